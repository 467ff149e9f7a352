#pragma once
// d2a_obj_master_locator: the marker of the player's master on the story
// stage map: the master's picture in a frame ("story_p_icon_mstr_00.d2b",
// its own layout, looping "loop"), moved as a whole by the position of its
// "n_all" object. The screen places it beside the selected stage, makes it
// follow the stage node's fade and picks which of the two masters
// (character kinds 301 and 302) it shows. Each frame the screen calls
// update and then step with the same elapsed seconds.
//
// Positions are in the layout's coordinates. The locator owns its layout.
//
// Threads: the owning screen's task thread.

#include <cstdint>

#include "game/ui/d2a_obj_base.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class d2a_obj_master_locator {
public:
  static constexpr const char* kLayout = "story_p_icon_mstr_00.d2b";
  static constexpr const char* kFirstMasterIcon = "ui_ch301_m01_charaicon_00_10.dds";
  static constexpr const char* kSecondMasterIcon = "ui_ch302_m01_charaicon_00_10.dds";
  // The share of the remaining way closed per second of step.
  static constexpr float kApproachRate = 4.0f;
  // Closer than this (squared distance, 3 units) the marker snaps.
  static constexpr float kSnapDistanceSquared = 9.0f;

  d2a_obj_master_locator();
  ~d2a_obj_master_locator();
  d2a_obj_master_locator(const d2a_obj_master_locator&) = delete;
  d2a_obj_master_locator& operator=(const d2a_obj_master_locator&) = delete;

  // The layout and all its children have loaded (or failed).
  bool isLoaded();
  void update(float dt);
  void draw();
  void setVisible(bool visible);
  // Places the marker at once and ends a move.
  void setPosition(float x, float y);
  void moveTo(float x, float y);
  // Glides toward the target by dt seconds (a step of 0.25 s or more
  // arrives) and writes the position into "n_all".
  void step(float dt);
  // a from 0 to 1.
  void setAlpha(float a);
  void setPriority(float p);
  void setMasterIcon(bool secondMaster);

  bool isMoving() const { return moving_; }
  float x() const { return current_[0]; }
  float y() const { return current_[1]; }
  ovn::D2aTask* task() const { return task_; }
  const D2aObjSimpleInLoopOut2& animation() const { return animation_; }

private:
  void writePosition();

  ovn::D2aTask* task_ = nullptr;
  D2aObjSimpleInLoopOut2 animation_;
  bool moving_ = false;
  float current_[2] = {};
  float target_[2] = {};
};

}  // namespace vask
