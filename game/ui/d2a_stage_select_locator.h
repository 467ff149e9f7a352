#pragma once
// D2aStageSelectLocator: the pointer from a stage's panel to the stage's
// place on the story stage map: a window, two end marks (the second and
// the first child "story_p_stage_locator_00" of the layout) and the line
// "t_line_00_anim" drawn from the left point ("n_locator_left") to the
// right point ("n_locator_right"), with the place name "m_name_place_00".
//
// The line is turned to the points' direction (rotation in degrees), set
// off 14 along that direction and 1.5 across it, and stretched to the
// points' distance minus 50 (x scale at key 55; x offset at keys 0, 45 and
// 55, y offset at key 0).
//
// The owner keeps the layout (not owned; may be null, then every call does
// nothing) and calls update and draw each frame: the layout's active bit
// is set only for the locator's own update and draw, so that nothing else
// steps or draws it. The window and the end marks are allocated under
// "D2aObjSimpleInLoopOut2" and "D2aObjSimpleLoop2" and freed by the
// destructor.
//
// Threads: the owning view's task thread.

#include <cstdint>

#include "game/ui/d2a_obj_base.h"

namespace vask {

class D2aStageSelectLocator {
public:
  static constexpr const char* kEndMarkLayout = "story_p_stage_locator_00";
  static constexpr float kDefaultInFactor = 0.8333333f;
  static constexpr float kLineOffsetAlong = 14.0f;
  static constexpr float kLineOffsetAcross = 1.5f;
  static constexpr float kLineShortening = 50.0f;
  // "in" with an in factor this close to 0 plays at once.
  static constexpr float kInstantSpeed = 10000.0f;
  // The place name is cut to this many UTF-16 units.
  static constexpr std::uint32_t kPlaceNameUnits = 63;

  // Stops the layout at frame 0, builds the parts (the end marks loop, the
  // window runs from frame 0 into its "loop"), places the points at (0, 0)
  // and (500, 0) and clears the layout's active bit.
  explicit D2aStageSelectLocator(ovn::D2aTask* layout);
  ~D2aStageSelectLocator();
  D2aStageSelectLocator(const D2aStageSelectLocator&) = delete;
  D2aStageSelectLocator& operator=(const D2aStageSelectLocator&) = delete;

  // Steps the layout by dt seconds, then the parts, then the line.
  void update(float dt);
  // Only while the layout's display flag is set.
  void draw();
  // The window plays state with force: state 0 ("in") at the speed
  // 0.8333333 / in factor (10000 for a factor of about 0), others at 1.
  void playLocator(std::int32_t state);
  void setInDuration(float factor) { inFactor_ = factor; }
  // False only while the window plays state and has not finished it.
  bool isLocatorStateDone(std::int32_t state) const;
  void setLocatorLeft(float x, float y);
  void setLocatorRight(float x, float y);
  // Null is the empty name; longer names are cut to 63 units.
  void setPlaceName(const char16_t* text);
  void setDisplay(bool display);
  bool isDisplayed() const;

  ovn::D2aTask* layout() const { return layout_; }
  const D2aObjSimpleInLoopOut2* window() const { return window_; }
  const D2aObjSimpleLoop2* endMark(std::int32_t i) const { return i >= 0 && i < 2 ? endMarks_[i] : nullptr; }
  float inFactor() const { return inFactor_; }

  static float degreesToRadians(float degrees);

private:
  void updateLocatorLine();
  void setActiveBit(bool on);

  ovn::D2aTask* layout_ = nullptr;
  D2aObjSimpleInLoopOut2* window_ = nullptr;
  D2aObjSimpleLoop2* endMarks_[2] = {};
  float inFactor_ = kDefaultInFactor;
  float left_[2] = {};
  float right_[2] = {};
};

}  // namespace vask
