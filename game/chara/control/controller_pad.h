#pragma once
// ControllerPad: the local player's game pad as the input record of the
// actor that carries it (the player's hero, the viewer actor, the
// pad-driven master). Once a frame it reads the active pad through the pad
// layer (CPAD), maps pad actions to commands and button bits, turns the
// movement stick into a heading relative to the camera, and the second
// stick into a look heading that the hero reads.
//
// Pad actions are CPAD action codes (0 to 27): the pad layer resolves them
// to buttons and keys through the player's key assignment.
//
// Commands of the command record, tested in this order (the last test that
// succeeds wins): action 11 pressed 28; 18 pressed 1; 8 pressed 18 after
// running along the facing longer than the hero database's dash-hold time
// (common parameter 0), else 7; 19 pressed 9, taken back while the actor
// manager's input-lock time runs; 10 pressed 5; 9 pressed 19 or 8 (as
// action 8); 12 pressed 10 in the overdrive form, else 13; 9 pressed while
// guarding 21; and with the skill modifier held, 14 to 17 pressed 24 to 27.
// Skill commands (the skill record): 20 to 23 pressed give 16, 17, 14, 15.
// Button bits: see InputButton. The skill modifier does not count while
// the battle scene is halted.
//
// Threads: the task tree's thread, inside the actor's update; it reads the
// pad layer's state of this frame.

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/chara/control/controller_base.h"

namespace ovn {
class CPAD;
}

namespace vask {

class ControllerPad : public ControllerBase {
public:
  // Both sticks: the movement stick compares its length with it, the look
  // stick its squared length.
  static constexpr float kDeadZone = 0.2f;
  // The heading's forward and the actor's facing count as one direction
  // above this dot product.
  static constexpr float kRunAlignment = 0.9f;

  // kind: the callers pass CON_PAD. The pad is the input layer's active one.
  ControllerPad(ControllerOwner* owner, std::int32_t kind);

  void onUpdate(float dt) override;
  void disableStick() override { stickDisabled_ = 1; }
  void activate() override { resetPadState(); }
  // Kept until the next onUpdate, which takes the active pad again.
  void setPadIndex(std::int32_t index) override { padIndex_ = index; }
  bool isStickFlicked() const override { return stickFlicked_ != 0; }
  // The look heading (yaw in y) into out; the look stick's squared
  // deflection, 0 inside the dead zone.
  float getLookInput(ovn::math::Vector4& out) override;
  // The look stick left the dead zone this frame.
  bool isLookStarted() const override { return lookStarted_ != 0; }
  std::int32_t getPadIndex() const override { return padIndex_; }

  // Commands of both records, the buttons and the run time to 0.
  void resetPadState();
  // Seconds the movement stick has kept pointing along the actor's facing.
  float getRunTime() const { return runTime_; }
  float getFrameTime() const { return frameTime_; }

  // The world heading (pitch, yaw, 0, 0) of a stick pushed toward v = (x,
  // 0, y) on screen (y up): the main camera's yaw less the stick's, so that
  // up walks away from the camera and right toward the screen's right.
  // Without a render manager or screen, a level camera looking along +z.
  static ovn::math::Vector4 stickToHeading(const ovn::math::Vector4& v);

private:
  // The movement stick's amount (0 inside the dead zone or once disabled),
  // with its heading into heading (zero with amount 0).
  float readMoveStick(const ovn::CPAD* pad, ovn::math::Vector4& heading);
  void updateLook(const ovn::CPAD* pad);
  // The command-record part of the read, in its fixed order.
  void readActions(const ovn::CPAD& pad);

  float frameTime_ = 0.0f;
  std::uint8_t stickDisabled_ = 0;
  std::uint8_t stickFlicked_ = 0;
  float deadZone_ = kDeadZone;
  float runTime_ = 0.0f;
  std::int32_t padIndex_ = 0;
  float lookStrength_ = 0.0f;
  ovn::math::Vector4 lookAngles_;
  std::uint8_t lookActive_ = 0;
  std::uint8_t lookStarted_ = 0;
};

}  // namespace vask
