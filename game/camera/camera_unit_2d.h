#pragma once
// CameraUnit2D (kind 6): the fixed camera of menu and stage-select scenes
// whose 3D content is laid out in front of a camera that never moves. Every
// update puts the eye 3 units out on +z looking at the origin with y up; the
// field of view and the clip distances keep what creation copied from the
// view (and what the field-of-view track or the record helpers set). The
// main menu's scene creates it as "MEMU2d", the stage-select scene as
// "StageSelect" (priority 4, interpolation 0, view 0), switched on with a
// 0-second blend.
//
// The update does not run while the unit is manual, so a manual unit keeps
// whatever its owner writes; the move, shake and sway components still apply
// after it.
//
// Threads: the camera pass's thread.

#include "game/camera/camera_unit.h"

namespace vask {

class CameraUnit2D final : public CameraUnitBase {
public:
  explicit CameraUnit2D(const char* name) : CameraUnitBase(name, kCamera2D) {}
  // Eye (0, 0, 3), target (0, 0, 0), up (0, 1, 0); dt is not used.
  void update(float dt) override;
  void debugDraw() override {}
};

}  // namespace vask
