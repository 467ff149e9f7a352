/*
 * Steps a home-base character each frame and reacts to scene messages in between. The base class's
 * step runs first; the pending random idle jump, the bonus icon and the head-look blends then
 * build on the state and position it leaves. Messages enter through onMessage, which places or
 * shows the character, switches the icon, or hands a player's record to lookAtPlayer. That method
 * reads the blends updateLookBlend prepared and stores the position updateIcon falls back on. The
 * icon's layout is requested in the constructor and started from query, before the task counts as
 * set up.
 */
#include "game/actor/actor_npc.h"

#include <algorithm>
#include <cmath>

#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/render/frame/render_manager.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_manager.h"
#include "game/actor/actor_pad_master.h"
#include "game/actor/master_states.h"
#include "game/camera/camera_handles.h"
#include "game/camera/camera_unit_event.h"
#include "game/chara/control/controller_npc.h"
#include "game/chara/damage/chara_collision.h"
#include "game/resource/animated_model.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

using ovn::math::Vector4;

constexpr std::int32_t kMsgIcon = 180039;
constexpr std::int32_t kIconLayer = 27;
constexpr float kIconDepth = 10000.0f;
// Compared with the dt summed in lookTimer_: a look must last this long before its blend starts to
// move.
constexpr float kHeldBlendTime = 0.8f;
// Added once per call of updateLookBlend, not scaled by dt.
constexpr float kBlendStep = 0.025f;

// The angle (0 to pi) of two directions in the x-z plane; 0 when either has
// no horizontal length.
float horizontalAngleBetween(const Vector4& a, const Vector4& b) {
  const float la = std::sqrt(a.x * a.x + a.z * a.z);
  const float lb = std::sqrt(b.x * b.x + b.z * b.z);
  // Guards the division below. The 0 reads as "straight ahead" to updateIcon, so a camera right
  // above the character keeps the icon visible.
  if (la <= 0.0f || lb <= 0.0f) return 0.0f;
  // Rounding can push the quotient just past 1, where acos gives NaN. For example, (0, 0, 1) and
  // (1, 0, 0) give a cosine of 0 and so pi / 2.
  const float cosine = std::clamp((a.x * b.x + a.z * b.z) / (la * lb), -1.0f, 1.0f);
  return std::acos(cosine);
}

}  // namespace

ActorNpc::ActorNpc(ovn::TaskBase* parent, const char* name, std::int32_t charaId, std::int32_t costume,
                   std::int32_t team, std::uint8_t partner)
    : Actor_Master(parent, name, charaId, costume, team), partner_(partner) {
  // Only requests the layout; query polls it and holds the set-up back until it has an answer.
  bonusIcon_.task.load(kIconFile);
  addController(new ("ControllerNpc") ControllerNpc(this, CON_AI_BASECAMP_NPC, this));
}

ActorNpc::~ActorNpc() = default;

// The id check is what makes the static cast valid. Callers must expect null in any other state.
State_WAIT* ActorNpc::waitState() const {
  return currentStateId_ == kStateWait ? static_cast<State_WAIT*>(getCurrentState()) : nullptr;
}

// ---- Set-up -------------------------------------------------------------------------------------

bool ActorNpc::query() {
  if (!Actor_Master::query()) return false;
  // Later calls with the task in state 3 answer here and do not go through startIcon again.
  if (bonusIcon_.task.state() == 3) return true;
  if (!bonusIcon_.task.checkLoaded()) return false;
  // Done, loaded or failed: the icon starts once.
  startIcon();
  return true;
}

void ActorNpc::startIcon() {
  ovn::D2aTask& task = bonusIcon_.task;
  setD2aTreeLayerAndDepth(&task, kIconLayer, kIconDepth);
  task.flags_ |= ovn::D2aTask::kFlagDisplay;
  task.playLabel("loop", true, false, 1.0f, true);
  task.flags_ |= ovn::D2aTask::kFlagPlaying;
}

void ActorNpc::registerStates() {
  Actor_Master::registerStates();
  changeController(CON_AI_BASECAMP_NPC);
  // Registering the states switches the icon off; it stays off until a kMsgIcon message for this
  // character.
  bonusIcon_.shown = 0;
}

// ---- The frame ----------------------------------------------------------------------------------

void ActorNpc::execute(float dt) {
  // The move collision's partner switch joins with the collision's
  // operation that stores it.
  Actor_Master::execute(dt);
  // Tried again each frame until the idle motion exists, since the request can come before the
  // wait state has started one.
  if (randomIdle_) applyRandomIdleFrame();
  updateIcon(dt);
  updateLookBlend(dt);
}

void ActorNpc::resetModel() { resetModelPose(getModelSlot()); }

void ActorNpc::resetState() { resetToIdle(true); }

// Leaves a running wait state alone and only restarts its idle list; any other state is reset to
// idle first. The flag then waits for applyRandomIdleFrame.
void ActorNpc::startRandomIdle() {
  if (currentStateId_ != kStateWait) resetToIdle(false);
  requestIdleReset(true);
  randomIdle_ = 1;
}

void ActorNpc::applyRandomIdleFrame() {
  AnimatedModel* model = getModel(-1);
  // Waits for the wait state's idle motion.
  if (!model || !waitState() || model->getMotionId(0) < 0) return;
  const float end = model->getMotionEndFrame(0);
  // A motion without a positive end frame keeps its current frame, yet the request still counts as
  // served below.
  if (end > 0.0f) model->setMotionFrame(0, ovn::randomFloatMax(end));
  randomIdle_ = 0;
}

// Prepares the two blends of the head look: lookBlend_ for turning towards a target,
// lookReleaseBlend_ for letting go. A non-partner in a wait state with idle variation follows that
// state's own blend s; all other cases use fixed values.
void ActorNpc::updateLookBlend(float dt) {
  const State_WAIT* wait = waitState();
  const float s = wait ? wait->currentLookBlend() : 0.0f;
  if (!isPartner() && wait && wait->hasIdleVariation()) {
    if (lookingAtActor_) {
      if (lookTimer_ < kHeldBlendTime) {
        lookTimer_ += dt;
      } else if (s > lookBlend_) {
        // Rises in steps but falls at once. With s = 0.6 and a start of 0.5, the blend goes 0.525,
        // 0.55, 0.575, 0.6; with s = 0.3 it is 0.3 on the next call.
        lookBlend_ = std::min(s, lookBlend_ + kBlendStep);
      } else {
        lookBlend_ = s;
      }
    } else {
      lookTimer_ = 0.0f;
      // Runs before lookReleaseBlend_ takes the new s, so the release uses the previous frame's
      // value.
      resetLook();
    }
    lookReleaseBlend_ = s;
    return;
  }
  if (lookingAtActor_) {
    // The partner skips both the delay and the steps and gets 0.1 at once. Others keep 0.4 during
    // the delay and then drop to 0.1, because 0.4 is already above the stepping range.
    if (lookTimer_ < kHeldBlendTime && !isPartner()) {
      lookTimer_ += dt;
    } else if (lookBlend_ < 0.1f && !isPartner()) {
      lookBlend_ += kBlendStep;
    } else {
      lookBlend_ = 0.1f;
    }
  } else {
    lookBlend_ = 0.4f;
    lookTimer_ = 0.0f;
  }
  lookReleaseBlend_ = 0.4f;
}

void ActorNpc::resetLook() {
  releaseLook(lookReleaseBlend_);
  // Starting blend of the next look, from which updateLookBlend steps up or drops.
  lookBlend_ = 0.5f;
}

void ActorNpc::draw(float dt) {
  Actor_Master::draw(dt);
  // The scene's switch and the last camera test must both allow the icon.
  if (!isPartner() && iconVisible_ && bonusIcon_.shown) bonusIcon_.task.draw();
}

void ActorNpc::updateIcon(float dt) {
  if (!bonusIcon_.shown) return;
  iconVisible_ = 1;
  // Without a player actor, the distance is measured from the position last given to lookAtPlayer.
  Vector4 eye = targetPosition_;
  const ActorManager* manager = ActorManager::getInstance();
  const ActorBase* player = manager ? manager->getPlayerActor(false) : nullptr;
  if (player) {
    const CameraUnitPtr& unit = player->getCameraUnit();
    const Vector4 cameraEye = getCameraUnitEye(unit);
    const Vector4 view = getCameraUnitViewDirection(unit);
    // Behind the camera the icon is neither drawn nor advanced.
    if (horizontalAngleBetween(view, position_ - cameraEye) > ovn::math::kHalfPi) {
      iconVisible_ = 0;
      return;
    }
    eye = cameraEye;
  }
  Vector4 anchor;
  // A model without a "Head" node, or one not there yet, anchors the icon at the character's own
  // position.
  if (!getModelNodePosition(getModel(-1), ovn::crc32String("Head"), anchor)) anchor = position_;
  const float d = distanceBetween(position_, eye, false);
  // Raises the icon with distance: 0 up to 0.5 units away, 0.5 at 15.25, 1 from 30 on. With the
  // fixed 0.2 it floats 0.2 to 1.2 above the anchor.
  const float e = std::clamp((d - 0.5f) / 29.5f, 0.0f, 1.0f);
  const Vector4 point{anchor.x, anchor.y + 0.2f + e, anchor.z, 1.0f};
  Vector4 screen;
  ovn::RenderManager* render = ovn::RenderManager::getInstance();
  // If the projection fails, the icon keeps its last screen position but its animation still
  // advances.
  if (render && render->worldToScreen(screen, point, false, 0)) {
    const std::uint32_t root = ovn::crc32String("_root_");
    bonusIcon_.task.setObjectPosByHash(root, screen.x, 0, 0);
    bonusIcon_.task.setObjectPosByHash(root, screen.y, 1, 0);
  }
  bonusIcon_.task.update(dt);
}

// ---- Head look ----------------------------------------------------------------------------------

void ActorNpc::lookAtPlayer(const Vector4& position, std::uint32_t nameId) {
  // Stored before any early return, because updateIcon may need it even when no look starts.
  targetPosition_ = position;
  const ActorManager* manager = ActorManager::getInstance();
  if (!manager) return;
  const ControllerBase* controller = getController();
  // A character being steered lets go of the look, so the head does not stay turned while it
  // walks.
  if (controller && controller->getCommandInput().getStickAmount() > 0.0f) {
    releaseLook(lookReleaseBlend_);
    stopEyeLook(0.2f);
    return;
  }
  ActorBase* target = manager->findActorByNameHash(kCategory, nameId);
  // A look angle near 0 would make the division by half below blow up.
  if (!target || lookAngle_ < 0.0001f) return;
  const float a = horizontalAngleTo(target->getPosition());
  const float half = lookAngle_ * 0.5f * kDegreesToRadians;
  // The reach shrinks towards the edge of the view cone. With lookNear_ 2, lookFar_ 10 and
  // lookAngle_ 120, a target straight ahead is reached at 10 units, one at 30 degrees at 6 and one
  // at 60 degrees at 2.
  const float range = (1.0f - a / half) * (lookFar_ - lookNear_) + lookNear_;
  Vector4 offset{};
  bool eyesToCamera = false;
  if (target->getClassBits() & kClassPadMaster) {
    const auto* master = static_cast<const ActorMaster*>(target);
    // Another camera type, or none, gives null here and leaves the offset at zero before the head
    // height is added.
    if (const auto* unit = dynamic_cast<const CameraUnitEVENT2*>(master->getCameraUnitAt(1).get())) {
      offset = unit->getEyeOffset();
    }
    eyesToCamera = master->getViewMode() == ActorMaster::kViewFirstPerson;
  }
  offset.y += kHeadHeight;
  lookAtActorInRange(target, range, lookAngle_, lookBlend_, offset);
  if (eyesToCamera) {
    setEyeTarget(nullptr);
  } else {
    stopEyeLook(0.2f);
  }
}

// ---- Messages -----------------------------------------------------------------------------------

void ActorNpc::onMessage(const message::messageData& message) {
  const message::appendData& data = message.data;
  switch (message.code) {
    case kMessagePlace: {
      if (!placeFromMessage(data)) break;
      // Clears leftover stick input before activation, so the character does not walk off from its
      // new spot.
      if (ControllerBase* controller = getController()) controller->setStick(0.0f, Vector4{});
      restartPhysicsSettling();
      setActive(true);
      break;
    }
    case kMessageShow:
      hidden_ = data.bools.at(0) ? 0 : 1;  // an empty payload hides
      break;
    case kMessageActivate:
      setActive(true);
      changeState(kStateWait, false, 0);
      break;
    case kMsgIcon:
      // All characters of this category can receive the message, so each compares the id with its
      // own; the size check comes before the read.
      if (data.intsB.size() < 1 || data.intsB.at(0) != charaId_) break;
      bonusIcon_.shown = data.bools.at(0) ? 1 : 0;
      // A zero step sets the icon's position and visibility at once, without waiting for the next
      // frame.
      updateIcon(0.0f);
      break;
    case kMessageStateBatch: {
      const ActorManager* manager = ActorManager::getInstance();
      ActorStateRecord record;
      if (manager && manager->findPlayerState(record, data.intsB.at(0))) lookAtPlayer(record.position, record.nameHash);
      break;
    }
    default:
      break;
  }
}

}  // namespace vask
