#pragma once
// ovn::D2aTask: one D2a layout file ready to play: it loads the file, keeps
// the layout's data, advances the animation frame within a chosen section
// (label) and draws into a render layer. Not a task of the task tree: a
// plain object that its owner updates in its update phase and draws in its
// draw phase.
//
// The file's bytes are not read into the layout data here: a loaded task's
// data holds its root object and the sections and referenced files put
// there by whoever fills it, so with none every label plays the whole
// timeline of length 1 and a layout has no children. The children are one
// child task per layout file the data names, loaded with the parent,
// updated and drawn by it and found by the file's name id.
//
// Threads: the owner's phases; no lock.

#include <cstdint>

#include "engine/core/load/load_handle.h"
#include "engine/core/simple_array.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "engine/text/d2a_data.h"

namespace ovn {

class LayerListElement;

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

  // Sets active, playing, loop and display, fractionalFrames from bit 0 of
  // flags; starts load(path) when path is not null; takes render layer 27
  // (null without the render manager).
  D2aTask(const char* path, std::int32_t flags);
  D2aTask() : D2aTask(nullptr, 1) {}
  virtual ~D2aTask() = default;
  D2aTask(const D2aTask&) = delete;
  D2aTask& operator=(const D2aTask&) = delete;

  // binaryFile when the text after the last '.' is exactly "d2b"; the path
  // through the loader's resolver (a path that does not fit is not
  // requested: the file then fails); state 1.
  void load(const char* path);
  // Drives loading; true once ready (3) or failed (4). Once the file is
  // read, one child per referenced file starts loading ("<file>.d2b");
  // the task is ready when every child has finished loading (a child that
  // failed stays a child with no data).
  bool checkLoaded();
  // One frame of playback: loading until ready, then the frame advances
  // while active, then every child's update.
  void update(float dt);
  // While ready, displayed and active: selects the task's layer on the
  // DrawHelper for the objects' drawing, draws the children and restores
  // the previous layer.
  void draw();

  // The child of the n-th (from 0) referenced file with that name id; null
  // when there are fewer.
  D2aTask* findChildByHash(std::uint32_t fileNameId, std::int32_t n);
  // Null for an index outside the children.
  D2aTask* getChild(std::int32_t index);
  std::uint32_t childCount() const { return children_.count(); }
  // Moves the frame by dt x 30 x speed within the range (wrapping when
  // looping); only while the data is built and playing.
  void advanceFrame(float dt);
  void setFrame(float frame) { frame_ = frame; }
  // speed >= 0: frame >= rangeEnd; else rangeStart >= frame.
  bool isAnimeEnd() const;
  // Plays the section name (the whole timeline for an unknown name); true
  // when the section or frame changed. See the runtime's label rules.
  bool playLabel(const char* name, bool loop, bool fromEnd, float speed, bool force);
  // Start or end frame of the named section; 0 when there is none.
  float getLabelStart(const char* name) const;
  float getLabelEnd(const char* name) const;

  // The key at frame key of position channel 0-4 (x, y, w, h, pri) of the
  // first object with that name id; nothing when the channel has no key
  // there.
  void setObjectPosByHash(std::uint32_t nameId, float value, std::int32_t channel, std::int32_t key);
  // The frame-0 colour keys of that object from 0xAARRGGBB (alpha, red,
  // green, blue), each channel that has one.
  void setObjectColorU32(std::uint32_t nameId, std::uint32_t color);

  std::int32_t state() const { return state_; }
  float frame() const { return frame_; }
  const D2aData& data() const { return data_; }
  D2aData& data() { return data_; }

  // Written directly by game code.
  std::uint8_t flags_ = 0;
  float speed_ = 1.0f;
  LayerListElement* layer_ = nullptr;

private:
  // One per child, in the same order: the name id of the file it loads
  // and whether it has been bound to its reference object.
  struct ChildBinding {
    std::uint32_t fileNameId = 0;
    std::uint32_t bound = 0;
  };

  void startChildLoads();
  bool areChildrenLoaded();

  D2aData data_;
  SimpleArray<D2aTask> children_;
  SimpleArray<ChildBinding> bindings_;
  LH_Binary file_{kMaxFileSize};
  std::int32_t state_ = kStateIdle;
  float frame_ = 0.0f;
  std::int32_t loopCount_ = 0;
  // Index of the current section in data_.sections; -1 for none.
  std::int32_t section_ = -1;
  float rangeStart_ = 0.0f;
  float rangeEnd_ = -1.0f;
};

}  // namespace ovn
