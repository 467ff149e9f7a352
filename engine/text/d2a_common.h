#pragma once
// ovn::D2aCommon: the base of every object of a D2a layout (pictures,
// texts, frames, lines, windows, embedded layouts, message tags, hit areas).
// It carries identity, the place in the layout's tree, the display range,
// the flag word, the animated channel groups, anchor and clip settings, and
// computes the object's state at the layout's current frame with its
// parents folded in.
//
// Ownership: objects are constructed in place inside their layout data's
// object pool and destroyed in place when the data is cleared; they are
// never freed one by one. The channel groups belong to the object; the
// data's variable table lists them between setup and cleanup.
//
// Parent chains come from files, so they may loop: every walk up the chain
// stops after kMaxParentDepth parents and treats the object reached as the
// top of its tree.
//
// Threads: the owning D2a task's phases; no lock.

#include <cstdint>

#include "engine/render/draw/draw_helper.h"
#include "engine/text/d2a_variable.h"

namespace ovn {

class D2aData;

// An object's evaluated state: position, size and priority (depth);
// colour in 0 to 1; rotation in degrees and the renderer's blend mode;
// shadow offset and colour (the colour as its channels store it).
struct D2aObjectState {
  struct Transform {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    float pri = 0.0f;
  };
  struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
  };
  struct Shadow {
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    Color color;
  };
  Transform transform;
  Color color;
  float rotation = 0.0f;
  std::int32_t blendMode = 0;
  Shadow shadow;
};

// The shadow copies an object of shadow type sdwType draws around itself:
// type 1 one copy at the offset (x, y), 2 four along the axes (x, 0),
// (0, y), (-x, 0), (0, -y), 3 those four and the four diagonals; any other
// type none. Copies lie kDepthStep behind the object.
struct D2aShadowCopies {
  static constexpr float kDepthStep = 0.001f;
  D2aShadowCopies(std::int32_t sdwType, const D2aObjectState::Shadow& shadow);
  float offsets[8][2];
  std::int32_t first = 0;
  std::int32_t count = 0;
};

class D2aCommon {
public:
  // Object type codes (there is no class for 6).
  enum Type : std::uint16_t {
    kTypeTexture = 0,
    kTypeMessage = 1,
    kTypeFrame = 2,
    kTypeWindow = 3,
    kTypeLine = 4,
    kTypeReference = 5,
    kTypeMessageTag = 7,
    kTypeCollision = 8,
  };
  // Bits of flags.
  enum Flag : std::uint32_t {
    kFlagCentred = 0x1,           // the position names the box's centre
    kFlagMessageAdd = 0x4,        // messages: draw flag bit 5 of the text draw
    kFlagMask = 0x8,              // textures: a mask texture is drawn
    kFlagClamp = 0x10,            // textures: clamped coordinates
    kFlagWindowFix = 0x20,        // messages: shrink the text into its window
    kFlagMessageTag = 0x40,       // kept in the data's message-tag list
    kFlagNeverShown = 0x80,
    kFlagUntextured = 0x400,      // textures: drawn with the white texture
    kFlagNoParentScale = 0x100000,
    kFlagNoParentRotation = 0x200000,
    kFlagNoParentAlpha = 0x400000,
    kFlagAbsoluteDepth = 0x800000,
    kFlagHidden = 0x40000000,     // set and cleared by the show and hide setters
  };
  // Formula slots, one per channel in this order.
  enum Formula : std::int32_t { kFormulaX, kFormulaY, kFormulaW, kFormulaH, kFormulaPri, kFormulaA,
                                kFormulaR, kFormulaG, kFormulaB, kFormulaRotation, kFormulaCount };
  static constexpr std::int32_t kMaxParentDepth = 64;

  // uniqueId is kept as its low 16 bits (the root's -1 becomes 0xFFFF).
  // Display range 0 to 60, anchor scale (1, 1), every other member zero or
  // empty; type is set by the subclass.
  D2aCommon(D2aData* owner, std::int32_t uniqueId);
  virtual ~D2aCommon() = default;
  D2aCommon(const D2aCommon&) = delete;
  D2aCommon& operator=(const D2aCommon&) = delete;

  // Adds the channel groups to the owner's variable table: varPos to the
  // positions, varColor to the colours, varRotation to the floats,
  // varBlendType to the ints, varSdwCol to the colours, varSdwOfs to the
  // floats. Nothing without owner.
  virtual void setup();
  // Removes them again (a group not listed is ignored).
  virtual void cleanup();
  // Called for every object when the data is evaluated: by its task only
  // when the frame moved or a key changed (D2aTask::applyCurrentFrame), so
  // it computes from the channels and nothing else.
  virtual void evaluate() {}
  // deltaSeconds: the shared D2a frame time.
  virtual void draw(float deltaSeconds) { (void)deltaSeconds; }
  // True while the object still loads what it shows.
  virtual bool isBusy() { return false; }
  // Called for every object after a text-form load.
  virtual void onLoaded() {}
  // Whether a point (screen units of the evaluated box) hits the object.
  virtual bool hitTest(float x, float y) {
    (void)x;
    (void)y;
    return false;
  }

  // Hidden or never-shown flags, or a hidden parent (walking the parent
  // links; the root is not consulted), hide it; a message tag never shows
  // and a reference always does; any other object shows in its display
  // range.
  bool isVisible() const;
  // The owner's current frame f lies in [dispStart, dispEnd); an end within
  // float epsilon of the owner's timeline length is widened by 0.0001, so
  // an object ending with the timeline shows on its last frame. False
  // without owner.
  bool isInDisplayRange() const;
  // The state at the owner's current frame from the channels' current
  // values, with the parents' position, size, alpha, rotation, screen fit
  // and anchor offset folded in. pair, when given, is scaled by the
  // parent's size like the shadow offset.
  void getCurrentState(D2aObjectState& state, float* pair = nullptr) const;
  // The product of the w and h channels of the references from this object
  // up its parent links (1, 1 for an object that is no reference), stopping
  // at an object that does not take its parent's scale.
  void getReferenceScale(float& x, float& y) const;
  // parent = the given object. With useRoot, parentId = the parent's id, or
  // the owner's root's id when parent is null and this is not the root;
  // without useRoot, parentId changes only for a non-null parent.
  void setParent(D2aCommon* newParent, bool useRoot);
  // clipObject = object; clipId = its id when it is not null.
  void setClipObject(D2aCommon* object);
  // parent, or else the owner's root; null for the root itself and for an
  // object without owner.
  D2aCommon* getParentOrRoot() const;
  // Whether point (x, y) lies inside or on the edge of the quad whose
  // corners are given top-left, top-right, bottom-left, bottom-right (y
  // grows downwards): in triangle (2, 1, 0) or in triangle (1, 2, 3).
  static bool hitTestQuad(const float point[2], const float corners[4][2]);

  std::uint32_t nameId = 0;
  std::uint16_t type = 0;
  std::uint16_t uniqueId = 0;
  std::uint16_t parentId = 0;
  std::uint16_t clipId = 0;
  std::int16_t sdwType = 0;
  std::uint32_t flags = 0;
  float dispStart = 0.0f;
  float dispEnd = 60.0f;
  std::uint8_t absoluteDepth = 0;
  D2aVarPos varPos;
  D2aVarColor varColor;
  D2aVarColor varSdwCol;
  D2aVarFloat varSdwOfs;
  D2aVarFloat varRotation;
  D2aVarInt varBlendType;
  float anchor[2] = {0.0f, 0.0f};
  float anchorScale[2] = {1.0f, 1.0f};
  D2aData* owner = nullptr;
  D2aCommon* parent = nullptr;
  D2aCommon* clipObject = nullptr;
  // Starts of formulas inside the owner's byte code, null when absent; the
  // readers fill them, the state does not apply them.
  const std::uint8_t* formulas[kFormulaCount] = {};
  ClipRect clipRect;

private:
  // What a child reads of its parent's state.
  struct ParentFrame {
    D2aObjectState::Transform transform;
    float alpha = 0.0f;  // 0 to 1
    float rotation = 0.0f;
  };
  bool isVisibleWithin(std::int32_t depth) const;
  void stateWithin(D2aObjectState& state, float* pair, std::int32_t depth) const;
  void parentFrameWithin(ParentFrame& frame, std::int32_t depth) const;
  void foldParent(D2aObjectState::Transform& t, float& alpha, float& rotation, float* shadowOffset, float* pair,
                  const D2aCommon& up, const ParentFrame& p) const;
  void referenceScaleWithin(float& x, float& y, std::int32_t depth) const;
};

}  // namespace ovn
