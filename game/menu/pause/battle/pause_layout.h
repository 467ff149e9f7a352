#pragma once
// PauseLayout: one D2a layout of a pause view (allocated under its tag,
// made with flag 1, its loop flag cleared) with a D2aObjSimpleInLoopOut2
// on its root: "in" (0), "loop" (1), "out" (2). The view polls isLoaded
// until the layout and its children have loaded (a layout that fails
// counts as loaded and then draws nothing), plays its states, and steps
// and draws it. Object writes go to the layout; without one they do
// nothing.
//
// Threads: the owning view's (the pause pages' task thread).

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "game/ui/d2a_obj_base.h"

namespace ovn {
class D2aTask;
class Texture;
}  // namespace ovn

namespace vask {

class PauseLayout {
public:
  static constexpr const char* kDefaultTag = "d2anime_";

  explicit PauseLayout(const char* file, const char* tag = kDefaultTag);
  ~PauseLayout();
  PauseLayout(const PauseLayout&) = delete;
  PauseLayout& operator=(const PauseLayout&) = delete;

  // True once loaded (or failed); the first true stops the layout on its
  // first frame and binds the state object.
  bool isLoaded();
  bool isReady() const { return bound_ != 0; }
  ovn::D2aTask* task() const { return task_; }
  D2aObjSimpleInLoopOut2& anim() { return anim_; }
  const D2aObjSimpleInLoopOut2& anim() const { return anim_; }
  // The state (forced).
  void play(std::int32_t state);
  bool isPlaying(std::int32_t state) const { return anim_.isState(state); }
  // "out" has played to its end (or there is nothing to play).
  bool isClosed() const { return !bound_ || anim_.ended_; }
  void update(float dt);
  // Bound, its layout ready, stopped and holding no layouts of its own: its
  // step changes nothing but the shared D2a frame time, which every other
  // layout stepped in the frame sets alike.
  bool rests() const;
  void draw();
  void setDisplay(bool display);
  void setLayerAndDepth(std::int32_t layer, float depth);

  void setText(const char* object, const ovn::SimpleStringWide& text);
  void setTextKey(const char* object, const char* key);
  void setNumber(const char* object, std::int32_t value, std::int32_t digits);
  void setVisible(const char* object, bool visible);
  void setPos(const char* object, float value, std::int32_t channel);
  void setColour(const char* object, std::uint32_t argb);
  // The evaluated position (x, y) of an object; false without it.
  bool objectPosition(const char* object, float out[2]);

private:
  ovn::D2aTask* task_ = nullptr;
  D2aObjSimpleInLoopOut2 anim_;
  std::uint8_t bound_ = 0;
};

// The text of a key (empty without the text database or for null).
ovn::SimpleStringWide pauseText(const char* key);
ovn::SimpleStringWide pauseTextById(std::uint32_t id);

}  // namespace vask
