#pragma once
// ovn::D2aTask: one D2a layout file ready to play: it loads the file, builds
// the layout's data (the binary form for a path whose extension is exactly
// "d2b", the text form for any other), loads the layouts that its reference
// objects name as child tasks, advances the animation frame at 30 frames a
// second within a chosen section (label), reports the sound tags it passes
// and draws its objects into a render layer. Not a task of the task tree: a
// plain object that its owner updates in its update phase and draws in its
// draw phase; a child is updated and drawn by its parent.
//
// A child bound to its reference object (one whose referenced file names a
// start section) follows the parent's frame from the reference's first
// display frame on; an unbound child plays on its own.
//
// Threads: update and the setters run in the owner's update phase on one
// thread; draw runs in the draw phase, which may run tasks on the two
// distribution threads at once (each task drawn by one). The frame time
// that update stores for the draws is shared by every task (atomic).

#include <cstdint>

#include "engine/core/load/load_handle.h"
#include "engine/core/simple_array.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "engine/text/d2a_data.h"

namespace ovn {

class LayerListElement;
class Texture;

class D2aTask {
public:
  // Bits of flags_ (game code reads and writes them directly).
  enum Flag : std::uint8_t {
    kFlagActive = 0x01,     // update advances the frame; draw draws
    kFlagPlaying = 0x02,    // advanceFrame moves the frame
    kFlagLoop = 0x04,       // the range wraps
    kFlagDataReady = 0x08,  // the data has been built
    kFlagDisplay = 0x10,    // draw draws
    kFlagBinaryFile = 0x20,
    kFlagFractionalFrames = 0x40,
  };
  // Load states.
  enum State : std::int32_t { kStateIdle = 0, kStateLoading = 1, kStateBuilt = 2, kStateReady = 3, kStateFailed = 4 };
  // The render layer a task draws into until told otherwise.
  static constexpr std::int32_t kDefaultLayer = 27;
  // Layouts are small: a larger file is refused before it is read.
  static constexpr std::uint64_t kMaxFileSize = 8ull << 20;
  // Names longer than this are cut when copied (sound tags, paths).
  static constexpr std::uint32_t kNameCapacity = 256;

  // Sets active, playing, loop and display, fractionalFrames from bit 0 of
  // flags; starts load(path) when path is not null; takes render layer 27
  // (null without the render manager).
  D2aTask(const char* path, std::int32_t flags);
  D2aTask() : D2aTask(nullptr, 1) {}
  virtual ~D2aTask();
  D2aTask(const D2aTask&) = delete;
  D2aTask& operator=(const D2aTask&) = delete;

  // binaryFile when the text after the last '.' is exactly "d2b"; the path
  // through the loader's resolver (a path that does not fit is not
  // requested: the file then fails); state 1.
  void load(const char* path);
  // Drives loading; true once ready (3) or failed (4). A file that cannot
  // be read, or a binary file the reader refuses ("LoadError: <path>"),
  // fails. Once setupData has made the data, every referenced file starts
  // loading ("<file>.d2b") as a child; the task is ready when no object is
  // still loading its pictures and every child has finished (a child that
  // failed stays a child with no data), and the children are bound then.
  bool checkLoaded();
  // Builds the data from the file bytes: loadD2b for a binary file,
  // readD2aXml otherwise (its result is not consulted); the length, the
  // variables at the current frame; the file is released; state 2. False,
  // with state 4 and the data left empty, when the binary reader refused
  // the bytes.
  bool setupData(const std::uint8_t* bytes, std::uint32_t size, bool binary);
  void releaseFile();
  // One frame of playback: stores dt as the shared frame time; loading
  // until ready; then the frame advances while active, the sound tags
  // passed are reported to D2aManager::notifySoundTag (only while speed is
  // positive and the frame moved), and each child is updated while it is
  // unbound or its reference object is in its display range.
  void update(float dt);
  // While ready, displayed and active, unless the D2a manager has drawing
  // off: selects the task's layer on the DrawHelper, drawObjects, and
  // restores the previous layer.
  void draw();
  // The frame applied, the message tags and then each object drawn in
  // list order with the shared frame time, each reference's child right
  // after its object. Does nothing while the task holds no data (before
  // setupData, or after the reader refused the file).
  void drawObjects();
  // The variables and objects evaluated at the frame (truncated unless
  // fractionalFrames); does nothing while the task holds no data. A layout
  // whose frame did not move and whose keys no one changed since its last
  // evaluation here keeps its values (D2aVariableTable::evaluateChanged).
  void applyCurrentFrame();
  // The frame time the last update of any task stored (seconds).
  static float frameTime();

  // Moves the frame by dt x 30 x speed within the range (a wrap lands on
  // the other end); only while the task holds its data and plays.
  void advanceFrame(float dt);
  // Sets the frame, and the frame of every bound child offset by its
  // reference's first display frame (held on the child's range end - 1, or
  // wrapped when it loops).
  void setFrame(float frame);
  // speed >= 0: frame >= rangeEnd; else rangeStart >= frame.
  bool isAnimeEnd() const;
  // Plays the section name (the whole timeline for an unknown name); true
  // when the section or frame changed. In every case the loop flag, speed
  // and a zero loopCount are taken.
  bool playLabel(const char* name, bool loop, bool fromEnd, float speed, bool force);
  // playLabel here when the layout has that section, then on every child
  // below, recursively.
  void playLabelAll(const char* name, bool loop, bool fromEnd, float speed, bool force);
  bool hasLabel(const char* name) const;
  // The current section's name is name (false with none).
  bool isPlayingLabel(const char* name) const;
  // Start or end frame of the named section; 0 when there is none.
  float getLabelStart(const char* name) const;
  float getLabelEnd(const char* name) const;
  const d2a::SectionTable& getSections() const { return data_.sections; }

  void startChildLoads();
  // checkLoaded of every child (all are asked); true when all answer true.
  bool areChildrenLoaded();
  void bindChildren();
  // The child of the n-th (from 0) referenced file with that name id; null
  // when there are fewer.
  D2aTask* findChildByHash(std::uint32_t fileNameId, std::int32_t n);
  D2aTask* findChild(const char* fileName, std::int32_t n);
  // The child bound (or to be bound) to that reference object; null.
  D2aTask* findChildByObject(const D2aCommon* reference);
  // Null for an index outside the children.
  D2aTask* getChild(std::int32_t index);
  std::uint32_t childCount() const { return children_.count(); }
  // The clip rectangle of every object that is not a reference, and of the
  // children in place of their references, recursively; with the
  // exception list, objects whose name id is listed keep theirs.
  void setClipRect(const ClipRect& clip);
  void setClipRectExcept(const ClipRect& clip, const std::uint32_t* excluded, std::uint32_t count);

  // ---- The setters' forms for an object found before (by a caller that
  // sets the same objects often): what the by-name setters do to the
  // object they find; nothing for null or, where a kind is named, an
  // object of another kind.
  static void setObjectVisibleOf(D2aCommon* object, bool visible);
  static void setObjectPosOf(D2aCommon* object, float value, std::int32_t channel, std::int32_t key);
  // Texture objects only.
  static void setTextureUvOf(D2aCommon* object, const float uv[4], std::int32_t key);
  // Message objects only; a null text changes nothing. The frame-0 key of
  // the message's text channel.
  static void setTextOf(D2aCommon* object, const char16_t* text);

  // ---- Value setters: the first object of the data with the name (hashed
  // at each call) or name id, the n-th for the Nth forms; nothing when
  // there is none or it is not of the kind the setter needs. Channel
  // setters set the key at frame key (nothing without one there), or the
  // key at frame 0; AllKeys setters every key of the channel. Position
  // channels 0 x, 1 y, 2 w, 3 h, 4 pri; colour 0 a, 1 r, 2 g, 3 b (0 to
  // 255); UV 0 to 3.
  D2aCommon* setObjectVisible(const char* name, bool visible);
  D2aCommon* setObjectVisibleByHash(std::uint32_t nameId, bool visible, std::int32_t n);
  void setObjectPos(const char* name, float value, std::int32_t channel, std::int32_t key);
  void setObjectPosByHash(std::uint32_t nameId, float value, std::int32_t channel, std::int32_t key);
  void setObjectPosByHashNth(std::uint32_t nameId, std::int32_t n, float value, std::int32_t channel,
                             std::int32_t key);
  void setObjectTransform(const char* name, const float values[5], std::int32_t key);
  void setObjectTransformByHash(std::uint32_t nameId, const float values[5], std::int32_t key);
  // x, y and pri from values 0, 1 and 4.
  void setObjectPosXY(const char* name, const float values[5], std::int32_t key);
  void setObjectPosXYByHash(std::uint32_t nameId, const float values[5], std::int32_t key);
  void setObjectRotation(const char* name, float degrees, std::int32_t key);
  void setObjectRotationByHash(std::uint32_t nameId, float degrees, std::int32_t key);
  void setObjectBlendType(std::uint32_t nameId, std::int32_t value, std::int32_t key);

  void setObjectColorChannel(const char* name, float value, std::int32_t channel);
  void setObjectColorChannelByHash(std::uint32_t nameId, float value, std::int32_t channel, std::int32_t key);
  void setObjectColorChannelAllKeys(const char* name, float value, std::int32_t channel);
  void setObjectColorChannelAllKeysByHash(std::uint32_t nameId, float value, std::int32_t channel);
  // 0xAARRGGBB: alpha, red, green, blue.
  void setObjectColorU32ByName(const char* name, std::uint32_t color);
  void setObjectColorU32(std::uint32_t nameId, std::uint32_t color);
  void setObjectColorRGB(const char* name, float red, float green, float blue);
  void setObjectColorRGBByHash(std::uint32_t nameId, float red, float green, float blue);
  // Colours 0 to 1, times 255.
  void setObjectColorRGBf(const char* name, const float rgb[3]);
  void setObjectColorRGBfByHash(std::uint32_t nameId, const float rgb[3]);
  void setObjectColorRGBAllKeys(std::uint32_t nameId, const float rgb[3]);
  // {r, g, b, a} 0 to 1, times 255.
  void setObjectColor(std::uint32_t nameId, const float rgba[4], std::int32_t key);
  void setObjectShadowColorChannel(const char* name, float value, std::int32_t channel);
  void setObjectShadowColorChannelByHash(std::uint32_t nameId, float value, std::int32_t channel);
  void setObjectShadowColorChannelAllKeys(const char* name, float value, std::int32_t channel);
  void setObjectShadowColorChannelAllKeysByHash(std::uint32_t nameId, float value, std::int32_t channel);
  // The shadow's offset (both axes) at the key.
  void setObjectShadowOffsetByHash(std::uint32_t nameId, float value, std::int32_t key);
  // Shadow red, green and blue as given (unscaled).
  void setObjectShadowColorRGB(const char* name, const float rgb[3]);
  void setObjectShadowColorRGBByHash(std::uint32_t nameId, const float rgb[3]);
  void setObjectShadowColorRGBAllKeysByHash(std::uint32_t nameId, const float rgb[3]);

  // Texture objects only.
  void setTextureUvChannel(const char* name, float value, std::int32_t channel, std::int32_t key);
  void setTextureUvChannelByHash(std::uint32_t nameId, float value, std::int32_t channel, std::int32_t key);
  void setTextureUv(const char* name, const float uv[4], std::int32_t key);
  void setTextureUvByHash(std::uint32_t nameId, const float uv[4], std::int32_t key);
  void setMaskUv(const char* name, const float uv[4], std::int32_t key);
  void setMaskUvByHash(std::uint32_t nameId, const float uv[4], std::int32_t key);
  // The path through the loader's resolver (a path that does not fit loads
  // nothing), then into the next texture (mask) slot; an empty mask path
  // loads nothing.
  void setTexture(const char* name, const char* path);
  void setMaskTexture(const char* name, const char* path);
  // The next texture slot shows texture when it holds one.
  void setTextureObject(const char* name, const Texture& texture);
  void releaseTexture(const char* name);
  void releaseMaskTexture(const char* name);

  // Message objects only; a null text changes nothing. The frame-0 key of
  // the message's text channel.
  void setText(const char* name, const char16_t* text);
  void setTextByHash(std::uint32_t nameId, const char16_t* text);
  // Multibyte text through the engine's two-byte code table (at most 2047
  // characters).
  void setTextMb(const char* name, const char* text);
  void setTextMbByHash(std::uint32_t nameId, const char* text);
  // digits > 0: right-aligned in that width with blanks; < 0: with zeros in
  // -digits; 0: as it is. A wider number is written in full.
  void setTextNumber(const char* name, std::int32_t value, std::int32_t digits);
  void setTextNumberByHash(std::uint32_t nameId, std::int32_t value, std::int32_t digits);
  // "%f".
  void setTextFloat(const char* name, float value);
  void setTextFloatByHash(std::uint32_t nameId, float value);
  // The message's text from the D2a manager's message tables, " " when
  // none answers; nothing without the manager.
  void setTextById(const char* name, std::int32_t messageId);
  void setTextByIdHash(std::uint32_t nameId, std::int32_t messageId);

  // The first variable group of the kind with the name's id; frame-0 keys.
  void setVarPos(const char* name, const float values[5]);
  void setVarPosXY(const char* name, const float values[5]);
  void setVarFloat4(const char* name, const float values[4]);
  void setVarColorU32(const char* name, std::uint32_t color);
  void setVarColorRGB(const char* name, float red, float green, float blue);
  void setVarColorRGBf(const char* name, const float rgb[3]);
  void setVarString(const char* name, const char* text);
  void setVarNumber(const char* name, std::int32_t value, std::int32_t digits);
  void setVarFloat(const char* name, float value);

  // Queries: the channel blocks for direct edits (null when absent; UV of
  // texture objects only); the evaluated transform {x, y, w, h, pri} (all
  // zero when absent) and colour {r, g, b, a} in 0 to 1 ((1, 1, 1, 1) when
  // absent) at the data's current frame.
  D2aVarPos* findObjectVarPos(std::uint32_t nameId);
  D2aVarPos* findObjectVarPosNth(std::uint32_t nameId, std::int32_t n);
  D2aVarColor* findObjectVarColor(std::uint32_t nameId);
  D2aVarUv* findTextureUv(std::uint32_t nameId);
  void getObjectTransform(std::uint32_t nameId, float out[5]);
  void getObjectTransformNth(std::uint32_t nameId, std::int32_t n, float out[5]);
  void getObjectColor(std::uint32_t nameId, float out[4]);

  // ---- The loaded state, for an owner that keeps a layout across uses
  // instead of loading it again. keepLoadedState records, once the task is
  // ready, what loading gave it and each ready child (recursively): its
  // flags, speed, frame, loop count, section, range and render layer; the
  // data's current
  // frame; every key of every listed channel group (positions, colours,
  // UVs, floats, ints, texts); each object's flags, display range, parent,
  // clip object and rectangle, shadow type, anchor and depth settings; a
  // picture's names, texture slots and colour matrix; a message's reveal,
  // flow clocks and drawn colours and scale. Taken before the first frame,
  // that is a freshly loaded task's state. False (nothing recorded) unless
  // the task is ready; a second call records anew.
  bool keepLoadedState();
  // Gives all of that back, without reading or building anything, and
  // evaluates the channels at the restored frame as loading does; the
  // messages' layout caches and runs are emptied, as before a first draw.
  // False, changing nothing, without a
  // record, or when the layout no longer has the record's shape (objects,
  // channels, keys or children of other counts).
  bool resetToLoaded();
  bool hasLoadedState() const { return loaded_ != nullptr; }

  std::int32_t state() const { return state_; }
  float frame() const { return frame_; }
  std::int32_t loopCount() const { return loopCount_; }
  float rangeStart() const { return rangeStart_; }
  float rangeEnd() const { return rangeEnd_; }
  const D2aData& data() const { return data_; }
  D2aData& data() { return data_; }

  // Written directly by game code.
  std::uint8_t flags_ = 0;
  float speed_ = 1.0f;
  LayerListElement* layer_ = nullptr;

private:
  // One per child, in the same order: the name id of the file it loads,
  // the reference object of this layout it hangs under and whether it has
  // been bound to it.
  struct ChildBinding {
    std::uint32_t fileNameId = 0;
    D2aCommon* reference = nullptr;
    std::uint32_t bound = 0;
  };

  struct LoadedState;
  // Whether this task and its children still have the shape of their
  // records (resetToLoaded's check before it changes anything).
  bool matchesLoadedState() const;
  void restoreLoadedState();

  void reportSoundTags(float previousFrame, std::int32_t previousLoops);
  void applyClipRect(const ClipRect& clip, const std::uint32_t* excluded, std::uint32_t count);
  D2aData data_;
  LH_Binary file_{kMaxFileSize};
  std::int32_t state_ = kStateIdle;
  float frame_ = 0.0f;
  std::int32_t loopCount_ = 0;
  // Index of the current section in data_.sections; -1 for none.
  std::int32_t section_ = -1;
  float rangeStart_ = 0.0f;
  float rangeEnd_ = -1.0f;
  SimpleArray<D2aTask> children_;
  SimpleArray<ChildBinding> bindings_;
  // Made by keepLoadedState; owned.
  LoadedState* loaded_ = nullptr;
};

}  // namespace ovn
