/*
 * Turns the active pad's state into what the owning actor uses each frame: a movement heading with
 * its strength, a look heading, a command and button bits. onUpdate drives the pass: it refreshes
 * the pad index, reads the look stick, clears the last frame's records and, unless input is
 * blocked, reads the movement stick and then the actions. That order matters, because the run time
 * built from the movement stick decides which attack commands readActions picks. Both sticks go
 * through stickToHeading, so both headings are relative to the camera.
 */
#include "game/chara/control/controller_pad.h"

#include <cmath>

#include "engine/app/cpad.h"
#include "engine/core/matrix.h"
#include "engine/input/controller.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/frame/render_manager.h"
#include "game/database/hero_db.h"
#include "game/stage/battle_state.h"

namespace vask {

namespace m = ovn::math;
using m::Vector4;

namespace {

// CPAD action codes the pad reads.
enum Action : std::uint32_t {
  kActionAttack = 8,
  kActionSpecial = 9,
  kActionJump = 10,
  kActionCancel = 11,
  kActionOverdrive = 12,
  kActionSkillModifier = 13,
  kActionSkill0 = 14,  // to 17
  kActionGuard = 18,
  kActionUltimate = 19,
  kActionCharm0 = 20,  // to 23
  kAction24 = 24,
  kActionMenu = 26,
  kAction27 = 27,
};

std::int32_t activePad() {
  const ovn::Controller* controller = ovn::Controller::getInstance();
  return controller ? static_cast<std::int32_t>(controller->getCurrentPad()) : 0;
}

// The stick of the pad as (x, 0, y, 0), y up.
Vector4 readStick(const ovn::CPAD* pad, std::int32_t index, std::int32_t stick) {
  if (!pad) return Vector4{};
  return Vector4{pad->getStickAxis(index, stick, 0), 0.0f, pad->getStickAxis(index, stick, 1), 0.0f};
}

}  // namespace

ControllerPad::ControllerPad(ControllerOwner* owner, std::int32_t kind)
    : ControllerBase(owner, kind), padIndex_(activePad()) {
  resetPadState();
}

// Clearing the run time matters as much as clearing the commands: a value left from before
// activation could turn the first attack into its running form.
void ControllerPad::resetPadState() {
  commandInput_.command = 0;
  skillInput_.command = 0;
  commandInput_.buttons = 0;
  runTime_ = 0.0f;
}

float ControllerPad::getLookInput(Vector4& out) {
  out = lookAngles_;
  return lookStrength_;
}

void ControllerPad::onUpdate(float dt) {
  padIndex_ = activePad();
  const ovn::CPAD* pad = ovn::CPAD::getInstance();
  stickFlicked_ = pad && pad->isStickFlick(padIndex_, 0) ? 1 : 0;
  // The look stick reads even while the player's input is blocked.
  updateLook(pad);
  frameTime_ = dt;
  // Cleared ahead of the blocked test, so a blocked frame leaves no command or button from the
  // frame before.
  commandInput_.command = 0;
  skillInput_.command = 0;
  commandInput_.buttons = 0;
  const ControllerOwner* owner = ownerView();
  if (owner && owner->isPlayerInputBlocked()) {
    setStick(0.0f, Vector4{});
    return;
  }
  Vector4 heading;
  const float amount = readMoveStick(pad, heading);
  setStick(amount, heading);
  if (amount != 0.0f && owner && owner_.isAlive()) {
    // Yaw 0 points along +z and a quarter turn along +x. With a limit of 0.9 the heading may stray
    // about 25 degrees from the facing before the run time goes back to 0.
    const Vector4 forward{std::sin(heading.y), 0.0f, std::cos(heading.y), 0.0f};
    if (m::dot3Scalar(forward, owner->getForward()) > kRunAlignment) {
      runTime_ += dt;
    } else {
      runTime_ = 0.0f;
    }
  } else {
    runTime_ = 0.0f;
  }
  if (pad) readActions(*pad);
}

// Each setCommand replaces the one before, so moving a test changes what simultaneous presses
// give: attack and jump in one frame set 7, then 5, and 5 stays.
void ControllerPad::readActions(const ovn::CPAD& pad) {
  const auto pressed = [&](std::uint32_t action) { return pad.isTrigger(padIndex_, action); };
  const auto held = [&](std::uint32_t action) { return pad.isHold(padIndex_, action); };
  const BattleState* battle = BattleState::getInstance();
  const HeroDB* heroDb = HeroDB::getInstance();
  // The run time already includes this frame. Without a hero database the limit is 0, so a single
  // aligned frame counts as running.
  const bool running = runTime_ > (heroDb ? heroDb->heroTableInt(0) : 0.0f);
  const ControllerOwner* owner = ownerView();
  InputRecord& input = commandInput_;

  if (held(kActionMenu)) input.addButtons(kButtonMenuHeld);
  if (pressed(kAction24)) input.addButtons(kButtonAction24Pressed);
  if (held(kActionGuard)) input.addButtons(kButtonGuard);
  if (pressed(kActionGuard)) input.addButtons(kButtonGuardPressed);
  if (held(kActionSkillModifier) && !(battle && battle->getHaltKind() != 0)) input.addButtons(kButtonSkillModifier);
  if (pressed(kAction27)) input.addButtons(kButtonAction27Pressed);
  if (pressed(kActionCancel)) input.setCommand(28);
  static constexpr std::int32_t kCharmCommands[4] = {16, 17, 14, 15};
  for (std::uint32_t i = 0; i < 4; ++i) {
    if (pressed(kActionCharm0 + i)) skillInput_.setCommand(kCharmCommands[i]);
  }
  if (pressed(kActionGuard)) input.setCommand(1);
  if (held(kActionAttack)) input.addButtons(kButtonAction8Held);
  if (held(kActionSpecial)) input.addButtons(kButtonAction9Held);
  if (pressed(kActionAttack)) input.setCommand(running ? 18 : 7);
  if (pressed(kActionUltimate)) input.setCommand(9);
  // Just after the end-of-battle hold is lifted, no ultimate.
  if (owner && owner->isInputLockRunning() && input.command == 9) input.setCommand(0);
  if (pressed(kActionJump)) input.setCommand(5);
  if (pressed(kActionSpecial)) input.setCommand(running ? 19 : 8);
  if (pressed(kActionOverdrive)) input.setCommand(owner && owner->getParameterForm() != 0 ? 10 : 13);
  for (std::uint32_t action : {kActionJump, kActionAttack, kActionSpecial, kActionCancel, kActionSkillModifier,
                               kActionOverdrive, kActionGuard}) {
    if (pressed(action)) {
      input.addButtons(kButtonActionPressed);
      break;
    }
  }
  // Has to follow the plain special test, whose 8 or 19 it replaces with 21, and needs the guard
  // bit set further up.
  if (pressed(kActionSpecial) && input.hasButton(kButtonGuard)) input.setCommand(21);
  if (input.hasButton(kButtonSkillModifier)) {
    for (std::uint32_t i = 0; i < 4; ++i) {
      if (pressed(kActionSkill0 + i)) input.setCommand(24 + static_cast<std::int32_t>(i));
    }
  }
}

float ControllerPad::readMoveStick(const ovn::CPAD* pad, Vector4& heading) {
  heading = Vector4{};
  const Vector4 v = readStick(pad, padIndex_, 0);
  const float length = std::sqrt(v.x * v.x + v.z * v.z);
  const float amount = length < 1.0f ? length : 1.0f;
  if (amount < deadZone_ || stickDisabled_) return 0.0f;
  commandInput_.setRawStick(v);
  heading = stickToHeading(v);
  return amount;
}

void ControllerPad::updateLook(const ovn::CPAD* pad) {
  const Vector4 v = readStick(pad, padIndex_, 1);
  const float s = v.x * v.x + v.z * v.z;
  // The squared length makes the look stick need a longer push than the movement stick: 0.4 gives
  // 0.16 and counts as rest, 0.5 gives 0.25 and passes.
  if (s < deadZone_) {
    lookStrength_ = 0.0f;
    lookAngles_ = Vector4{};
    lookActive_ = 0;
    lookStarted_ = 0;
    return;
  }
  // Reads lookActive_ before the next line sets it, which keeps lookStarted_ at 1 for only the
  // first frame of a push.
  lookStarted_ = lookActive_ ? 0 : 1;
  lookActive_ = 1;
  lookAngles_ = stickToHeading(v);
  lookStrength_ = s;
}

Vector4 ControllerPad::stickToHeading(const Vector4& v) {
  Vector4 forward{0.0f, 0.0f, 1.0f, 0.0f};
  Vector4 up{0.0f, 1.0f, 0.0f, 0.0f};
  ovn::RenderManager* render = ovn::RenderManager::getInstance();
  if (const ovn::RenderCamera* camera = render ? render->getCamera(0, -1) : nullptr) {
    forward = m::normalize3(m::clearW(camera->target_ - camera->eye_));
    up = m::clearW(camera->up_);
  }
  // The camera's orientation: its view direction forward, its up vector up.
  m::Matrix4 orientation = m::matrixIdentity();
  // The camera's up vector need not be at right angles to its view direction, so the rows are
  // orthonormalized before angles are taken from them.
  orientation.row[1] = up;
  orientation.row[2] = forward;
  m::orthonormalizeKeepZ(orientation);
  const Vector4 camera = m::matrixToEulerAngles(orientation);
  // Without the camera's roll, the stick's own direction.
  Vector4 a = m::transform3x3(v, m::makeRotationZMatrix(-camera.z));
  m::directionToAngles(a);
  return Vector4{a.x, camera.y - a.y, 0.0f, 0.0f};
}

}  // namespace vask
