#pragma once
// ovn::D2aTexture: the picture object of a D2a layout (type 0): a quad
// showing a texture through key-framed UV rectangles, with an optional mask
// texture, nine-slice borders and a colour matrix. Its two UV groups join
// the data's UV list with the common groups.
//
// Textures load into three slots used in turn (three more for the mask), so
// that the picture shown stays until the next one has arrived: every new
// picture goes to the next slot (0, 1, 2, 0, ...), which becomes current at
// once while its file loads (isBusy reports the wait). A file is named by
// its bare name (the text after the last '/' or '\' without its
// extension), a final "_jp" turned into "_xx", and ".dds"; an empty name
// shows "sys_white.dds". The texture loader resolves the bare name.
//
// UV channels may carry formulas (starts inside the owner's formula block):
// getUv evaluates them with the channel's value as "this".
//
// The draw queues the object's quad into the calling thread's DrawHelper
// layer: centred on its position with the centre flag (0x1), else on the
// middle of the box whose top-left corner the position names (the anchor,
// the pivot of rotation, then counts from that corner); masked with the
// mask flag (0x8), in the white texture with the untextured flag (0x400)
// (both: the mask's shape in the colour), nine-sliced with slicing on,
// through the colour matrix when it is switched on; then the shadow copies
// of shadow type 1 (one), 2 (four) or 3 (eight) in the white texture one
// depth step behind. A negative blend type draws with blending off (mode
// 7); masked and untextured, it draws nothing. A clip object that is a
// texture with its picture ready is drawn first, its picture shown through
// this object's mask.
//
// Ownership and threads: as every D2a object (d2a_common.h); the object
// owns its six texture slots. The slot operations and isBusy run on the
// thread that updates the layout; getUv, getParentSize and hitTest only
// read, and run on any thread that draws it.

#include <cstddef>
#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/render/resource/texture.h"
#include "engine/text/d2a_common.h"

namespace ovn {

// The bare name of path into out (capacity bytes, terminator included):
// the text after its last '\' or '/', cut at its last '.'. False, with out
// empty, when it does not fit.
bool getFileNameOfPath(char* out, std::size_t capacity, const char* path);

class D2aTexture : public D2aCommon {
public:
  // Room for a slot's file name, ".dds" and the terminator.
  static constexpr std::size_t kFileNameCapacity = 256;
  static constexpr std::size_t kMaxBareName = kFileNameCapacity - 5;

  // Type 0, empty UV groups, slice settings off, identity colour matrix,
  // filter (1, 1, 1, 0), the first slot of each kind current.
  D2aTexture(D2aData* owner, std::int32_t uniqueId);
  ~D2aTexture() override = default;

  // The common groups, then varUv_ and varUvMask_ in the UV list.
  void setup() override;
  void cleanup() override;
  // The current texture slot, or with the mask flag (0x8) the current mask
  // slot, is still loading (asking finishes a slot whose file arrived).
  bool isBusy() override;
  // Nothing while invisible, while the current picture or mask still
  // loads, or when the colour's alpha packs to 0 (shadows neither).
  void draw(float deltaSeconds) override;
  // The evaluated w x h box, centred on (x, y) with the centre flag and
  // with (x, y) as its top-left corner otherwise, turned by the rotation
  // about its centre.
  bool hitTest(float x, float y) override;

  // texName = name; the next texture slot becomes current and, with load,
  // starts loading name's file. True when a load was started.
  bool setTexture(const char* name, bool load);
  // maskName = name; an empty name changes nothing else (false); otherwise
  // as setTexture on the mask slots.
  bool setMaskTexture(const char* name, bool load);
  // The shared step: slot loads name's file (or, allowWhite, the white
  // texture for an empty bare name) with wrapped addressing. Without load,
  // or for a bare name over kMaxBareName characters, nothing changes
  // (false).
  static bool loadTextureSlot(Texture& slot, const char* name, bool allowWhite, bool load);
  // Release every slot of one kind; its index returns to 0 (the current
  // slot stays where it was).
  void releaseTextures();
  void releaseMaskTextures();
  // Shows an already loaded texture: the next slot shares it (its load
  // handle, surface and sampler) and becomes current; the slot, or null
  // and nothing changed when texture is not ready.
  Texture* setTextureObject(const Texture& texture);
  // The same taking only the texture's surface, not its load handle.
  Texture* setTextureResource(const Texture& texture);
  Texture* setMaskTextureObject(const Texture& texture);

  // The current values of varUv_ and varUvMask_ (u0, v0, u1, v1 each), a
  // channel with a formula replaced by the formula's result on its value.
  void getUv(float uv[4], float maskUv[4]) const;
  // With nine-slicing on and a parent (or the owner's root): the parent's
  // evaluated w and h into size; otherwise size is left alone.
  void getParentSize(float size[2]) const;
  // Formula starts (inside the owner's formula block) for channel 0 to 3;
  // other channels are ignored.
  void setUvFormula(const std::uint8_t* formula, std::int32_t channel);
  void setMaskUvFormula(const std::uint8_t* formula, std::int32_t channel);

  D2aVarUv varUv_;
  D2aVarUv varUvMask_;
  // Nine-slice mode: the borders in pixels of a texture of slice_tex_w x
  // slice_tex_h.
  std::uint8_t enable = 0;
  float border_l = 0.0f;
  float border_r = 0.0f;
  float border_t = 0.0f;
  float border_b = 0.0f;
  std::uint32_t slice_tex_w = 0;
  std::uint32_t slice_tex_h = 0;
  SimpleString texName;
  SimpleString maskName;
  Texture textures_[3];
  Texture maskTextures_[3];
  std::int32_t textureIndex_ = 0;
  std::int32_t maskIndex_ = 0;
  Texture* currentTexture_ = nullptr;
  Texture* currentMask_ = nullptr;
  // Formula starts in the owner's byte code for u0, v0, u1, v1; null = none.
  const std::uint8_t* uvFormulas_[4] = {};
  const std::uint8_t* maskUvFormulas_[4] = {};
  float colorMatrix_[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                            0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
  float colorFilter_[4] = {1.0f, 1.0f, 1.0f, 0.0f};
  std::uint8_t colorMatrixEnable_ = 0;

private:
  // The next slot of a kind: index advances modulo 3 and current follows.
  static Texture* advance(Texture* slots, std::int32_t& index, Texture*& current);
  Texture* share(const Texture& texture, Texture* slots, std::int32_t& index, Texture*& current, bool handle);
};

}  // namespace ovn
