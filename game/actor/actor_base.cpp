/*
 * Carries a game actor through registration, staged set-up, its frames and its removal. Set-up is
 * polled through query() until the controllers, an optional motion command and the components are
 * ready. Within a frame the current controller runs before the state's control step, then come the
 * status, the class body and the state's update; scene freezes and stop flags decide which of
 * these happen. The actor owns its controllers, picked by array index, and its states, picked by
 * id. Sounds and effects it starts are also sent to the session's other members, unless its
 * current controller is the network one, which keeps a received play from being sent back.
 */
#include "game/actor/actor_base.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "engine/animation/animation_controller.h"
#include "engine/app/message/message_system.h"
#include "engine/collision/physics/collision_hit.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/byte_order.h"
#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_add_effect.h"
#include "game/actor/actor_manager.h"
#include "game/actor/actor_packets.h"
#include "game/actor/state_base.h"
#include "game/camera/camera_handles.h"
#include "game/camera/target_point.h"
#include "game/chara/status/chara_status.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/net/onetime_packet_manager.h"
#include "game/resource/animated_model.h"
#include "game/resource/effect_file_container.h"
#include "game/resource/effect_pool.h"
#include "game/database/hero_data.h"
#include "game/sound/sound_manager.h"
#include "game/stage/battle_state.h"

namespace vask {

namespace {

using ovn::math::Vector4;

constexpr std::uint32_t kReservedStates = 64;
// Sound flags of playSound and playVoice.
constexpr std::uint32_t kSound2D = 0x1;
constexpr std::uint32_t kBaseSoundNoEcho = 0x2;
constexpr std::uint32_t kSoundMode2 = 0x4;
// Frames of effects run ahead are 1/30 s.
constexpr float kEffectStep = 1.0f / 30.0f;
constexpr float kMaxAdvance = 32767.0f;
// The ground under an effect of attach 2: a segment this far above and
// below the actor, against the stage geometry (collision mask 3).
constexpr float kGroundProbe = 0.1f;
constexpr std::uint16_t kStageMask = 3;
// Steeper than this (the normal's dot with the down axis above it), the
// effect points downhill; flatter, along the actor's forward.
constexpr float kFlatGround = -0.999f;
// The players this machine sends to: every other member.
constexpr std::int32_t kAllMembers = 8;
// The scene's sync test flags of sendStatusSync.
constexpr std::uint32_t kSyncDriven = 0x8;
constexpr std::uint32_t kSyncSkip = 0x10;
// Flag 2 of an effect owner's id: the effect is hidden.
constexpr std::uint32_t kEffectHiddenFlag = 0x2;

// Leaves w untested, so a vector with a bad w still passes.
bool isFinite(const Vector4& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Enemy kinds whose sounds are never dropped for their distance.
bool keepsDistantSounds(std::int32_t charaId) {
  // prepareSoundPlay gives these kinds play mode 0 where other enemies get 1. An explicit
  // kSoundMode2 flag overrides both.
  return charaId == 603 || charaId == 604 || charaId == 605 || charaId == 701;
}

// Takes a direction of any length and returns it as rotation angles. The w component is cleared
// first so that it has no part in the result.
Vector4 directionAngles(Vector4 direction) {
  direction = ovn::math::normalize3(ovn::math::clearW(direction));
  ovn::math::directionToAngles(direction);
  return direction;
}

}  // namespace

// ---- Construction and destruction -------------------------------------------------

ActorBase::ActorBase(ovn::TaskBase* parent, const char* name, std::int32_t category)
    : ovn::TaskBase(parent, name, kOptionTimeChannel, 0), category_(category) {
  states_.reserve(kReservedStates);
  // Numbered before it is held: the manager's lookups index the serial.
  serial_ = ActorManager::nextSerial();
  // Registration names the actor and binds selfHandle_, so it has to come before the components
  // are given that handle.
  if (ActorManager* manager = ActorManager::getInstance()) manager->registerActor(this, name);
  components_.bindOwner(selfHandle_);
  // The empty controller takes index 0, so getController() has something to return before a real
  // controller is added and chosen.
  addController(new ("ControllerNone") ControllerNone(this));
  currentController_ = 0;
}

ActorBase::~ActorBase() {
  // The manager's release below must not reach an actor being destroyed.
  setFlags(kFlagDetached);
  // Controllers and states were handed over through addController and addState, and are deleted
  // here. Code that adds one must neither delete it nor add the same pointer twice.
  for (ControllerBase* controller : controllers_) delete controller;
  controllers_.clear();
  for (StateBase* state : states_) delete state;
  states_.clear();
  delete motionCommand_;
  motionCommand_ = nullptr;
  if (ActorManager* manager = ActorManager::getInstance()) manager->removeActor(this);
  heldActors_.clear();
  releaseCameraUnit(cameraUnit_);
  target_.release();
  // The game task must not keep a player that is gone.
  if (GameTask* game = GameTask::getInstance()) game->clearPlayer(this);
}

void ActorBase::setMotionCommand(MotionCommandRuntime* runtime) {
  // Takes ownership of the runtime. Setting the one already held must do nothing, since the delete
  // below would otherwise free the very object about to be stored. Null simply drops the current
  // one.
  if (runtime == motionCommand_) return;
  delete motionCommand_;
  motionCommand_ = runtime;
}

// ---- Identity and flags -------------------------------------------------------------

void ActorBase::setName(const char* name) {
  // The buffer is zeroed and at most kNameCapacity - 1 characters are copied, so the name stays
  // terminated. A null name becomes the empty name.
  std::memset(name_, 0, sizeof(name_));
  if (name) std::strncpy(name_, name, kNameCapacity - 1);
  // The hash covers the stored, possibly shortened name. It has to be current before the manager
  // hears of the rename, and postState and showAddedEffects identify the actor by it.
  nameHash_ = ovn::crc32String(name_);
  // A held actor (registration binds the self handle after naming it).
  if (selfHandle_.isAlive()) {
    if (ActorManager* manager = ActorManager::getInstance()) manager->actorRenamed(*this);
  }
}

void ActorBase::setTeam(std::int32_t team) {
  team_ = team;
  // Every team but the actor's own becomes hostile: team 1 gives ~0x2, or 0xFFFFFFFD. The shift is
  // masked to 0..31, so team 33 would share bit 1. A negative team leaves the previous mask in
  // place.
  if (team >= 0) hostileTeams_ = ~(1u << (static_cast<std::uint32_t>(team) & 31u));
  onTeamChanged();
}

bool ActorBase::isFrozenByScene() const {
  const BattleState* scene = BattleState::getInstance();
  // A freeze needs a scene with a non-zero freeze word and an actor without the exemption. Even
  // then the manager's end-of-battle switch lifts it; with no manager the freeze holds.
  if (!scene || scene->getFreezeWord() == 0 || (flags_ & kActorFreezeExempt)) return false;
  const ActorManager* manager = ActorManager::getInstance();
  return !(manager && manager->getEndOfBattleSwitch());
}

bool ActorBase::isUpdateStopped() const { return isFrozenByScene() || (stopFlags_ & kStopFrozen); }

bool ActorBase::isActionMode12or13() const {
  const std::int32_t mode = getActionMode();
  return mode == 12 || mode == 13;
}

void ActorBase::setActive(bool on) {
  // Asking for the state already in force returns before setPresent and setControllable, so values
  // set separately through those two survive a repeated call.
  if (isActorActive() == on) return;
  if (on) {
    flags_ |= kActorActive;
  } else {
    flags_ &= ~kActorActive;
  }
  setPresent(on);
  setControllable(on);
}

void ActorBase::showModel(bool shown) {
  if (AnimatedModel* model = getModel(-1)) {
    model->setModelOpacity(shown ? 1.0f : 0.0f);
    model->setDrawEnabled(shown);
  }
}

void ActorBase::setPresent(bool on) {
  if (on) {
    flags_ |= kActorPresent;
  } else {
    flags_ &= ~kActorPresent;
  }
}

void ActorBase::setControllable(bool on) {
  if (on) {
    flags_ |= kActorControllable;
  } else {
    flags_ &= ~kActorControllable;
  }
}

void ActorBase::reset() {
  components_.resetAll();
  // Controllers, states and the current state id are not touched here; a caller that wants them
  // restarted has to do so itself. The flag timer is cleared along with the flags, so no old
  // countdown carries over.
  flags_ &= ~kResetFlags;
  flagTimer_ = 0.0f;
  heldActors_.clear();
}

void ActorBase::resetAll() {
  reset();
  resetExtra();
}

// ---- Transform ------------------------------------------------------------------------

void ActorBase::storePreviousPosition() {
  // Called as the last step of update, so during the next frame position_ minus previousPosition_
  // is the movement made since then.
  previousPosition_ = position_;
  savedPosition_ = position_;
}

void ActorBase::warpTo(const Vector4& position) {
  // Both positions are written so that the jump does not look like movement in the frame.
  // savedPosition_ keeps its old value until the next storePreviousPosition.
  position_ = position;
  previousPosition_ = position;
}

Vector4 ActorBase::getForward() const {
  // Turns the +Z unit vector by the actor's angles; with zero rotation, forward is +Z.
  return ovn::math::transform3x3(ovn::math::vectorUnitZ(), ovn::math::makeRotationFromAngles(rotation_));
}

bool ActorBase::isPlayerInputBlocked() const {
  const ActorManager* manager = ActorManager::getInstance();
  return manager && manager->isPlayerInputBlocked();
}

bool ActorBase::isInputLockRunning() const {
  const ActorManager* manager = ActorManager::getInstance();
  return manager && manager->getInputLockTimer() > 0.0f;
}

// Goes through warpTo, so the large distance is not seen as one frame's movement.
void ActorBase::moveAway() { warpTo(Vector4{10000.0f, -10000.0f, 10000.0f, 0.0f}); }

// ---- Controllers ----------------------------------------------------------------------

void ActorBase::addController(ControllerBase* controller) {
  // The order of adding matters, because currentController_ is an index into this array. Null is
  // ignored, which lets the loops over controllers_ skip a null test.
  if (controller) controllers_.push(controller);
}

ControllerBase* ActorBase::findController(std::int32_t kind) const {
  for (ControllerBase* controller : controllers_) {
    // With several controllers of one kind, the one added first is returned.
    if (controller->getKind() == kind) return controller;
  }
  return nullptr;
}

ControllerBase* ActorBase::getController() const {
  // The negative test comes before the cast, which would turn -1 into a huge unsigned index. An
  // index out of range gives null, and getControllerKind then reports CON_NONE.
  if (currentController_ < 0 || static_cast<std::uint32_t>(currentController_) >= controllers_.count()) {
    return nullptr;
  }
  return controllers_[static_cast<std::uint32_t>(currentController_)];
}

std::int32_t ActorBase::getControllerKind() const {
  const ControllerBase* controller = getController();
  return controller ? controller->getKind() : CON_NONE;
}

void ActorBase::restartControllers() {
  for (ControllerBase* controller : controllers_) controller->restart();
}

bool ActorBase::areControllersStarting() const {
  for (ControllerBase* controller : controllers_) {
    if (controller->isStartingUp()) return true;
  }
  return false;
}

void ActorBase::resetControllers() {
  for (ControllerBase* controller : controllers_) controller->reset();
}

void ActorBase::changeController(std::int32_t kind) {
  for (std::uint32_t i = 0; i < controllers_.count(); ++i) {
    // The running controller is skipped, so asking for its kind does nothing unless a second
    // controller of that kind exists. If none matches, the current controller stays active.
    if (static_cast<std::int32_t>(i) == currentController_ || controllers_[i]->getKind() != kind) continue;
    // The old controller is deactivated while it is still the current one, and the index moves
    // before activate(), so code called from either step sees the matching controller through
    // getController().
    if (ControllerBase* current = getController()) current->deactivate();
    currentController_ = static_cast<std::int32_t>(i);
    controllers_[i]->activate();
    return;
  }
}

// ---- States -----------------------------------------------------------------------------

void ActorBase::addState(StateBase* state) {
  if (state) states_.push(state);
}

// Id 0 means "no state" and is never looked up. The state is searched by id on each call, so no
// state pointer is kept that could go stale after a change.
StateBase* ActorBase::getCurrentState() const { return currentStateId_ == 0 ? nullptr : findState(currentStateId_); }

StateBase* ActorBase::findState(std::uint32_t id) const {
  for (StateBase* state : states_) {
    if (state->getId() == id) return state;
  }
  return nullptr;
}

bool ActorBase::isCurrentStateFinished() const {
  const StateBase* state = getCurrentState();
  // Having no state counts as finished, so a caller waiting for the end of a state is not held up
  // by an actor that runs none.
  return !state || state->isFinished();
}

bool ActorBase::changeState(std::uint32_t id, bool force, std::int32_t argument) {
  // Requesting the current state succeeds without exit or enter; force leaves and enters it again.
  // For example, changeState(35, false, 0) in state 35 does nothing, while with force it restarts
  // that state.
  if (id == currentStateId_ && !force) return true;
  // The old state exits while its id is still current and is told which id follows. The new id is
  // stored before enter(), so the entering state already sees itself as current.
  if (StateBase* old = getCurrentState()) old->exit(id);
  currentStateId_ = id;
  // Zero means the new state has not had its update yet; update() sets it to 1 after running one.
  stateRan_ = 0;
  // Going to state 0 only leaves the old state: nothing is entered and onStateChanged() is not
  // called.
  if (id == 0) return true;
  // With no such state the id stays: the actor runs no state until the
  // next change.
  StateBase* next = getCurrentState();
  if (!next) return false;
  // States are reused, so the mark from the last run has to go. Clearing it before enter() lets a
  // state finish itself while entering.
  next->setFinished(false);
  next->enter(argument);
  onStateChanged();
  return true;
}

void ActorBase::startFall() {
  constexpr std::uint32_t kStateFall = 35;
  // States that carry the actor through the air themselves, or hold it.
  constexpr std::uint32_t kKeep[] = {6, 8, 9, 13, 15, 18, 25, 26, 27, 30, 31, 35, 40, 45, 46, 47, 48, 50, 51};
  // An actor in one of the listed states keeps it, so calling this again while already falling in
  // 35 does not restart the fall. Other states, and 0, go to 35.
  for (std::uint32_t id : kKeep) {
    if (currentStateId_ == id) return;
  }
  changeState(kStateFall, false, 0);
}

// ---- Set-up and the frame ---------------------------------------------------------------

bool ActorBase::query() {
  // Moves on by at most one stage a call and returns true once the actor is ready. Without a
  // motion command the stages go 0, 1, 3, so the third call is the earliest that can succeed; with
  // one they go 0, 1, 2, 3 and it is the fourth. Later calls return true at once.
  switch (setupStage_) {
    case 0:
      restartControllers();
      setupStage_ = 1;
      return false;
    case 1:
      // The motion command is not created until every controller has started. Each wait returns
      // false and keeps the stage, so it is simply tried again on the next call.
      if (areControllersStarting()) return false;
      if (needsMotionCommand()) {
        createMotionCommand();
        setupStage_ = 2;
      } else {
        setupStage_ = 3;
      }
      return false;
    case 2:
      if (!isMotionCommandLoading()) setupStage_ = 3;
      return false;
    case 3:
      if (!components_.isReady()) return false;
      setupStage_ = kSetupReady;
      return true;
    default:
      return true;
  }
}

void ActorBase::suspend() {
  // The components are paused before the task itself is suspended, and resume() likewise handles
  // them before the task.
  components_.pause();
  TaskBase::suspend();
}

void ActorBase::resume() {
  components_.resume();
  TaskBase::resume();
}

void ActorBase::execute(float dt) {
  // Inactive heroes and enemies skip their frame.
  if (!isActorActive() && (classBits_ & (kClassHero | kClassEnemy))) return;
  // The time scales are set before update() so that controllers, states and components of this
  // frame all see the same values.
  updateTimeScale(dt);
  update(dt);
  // The stop test is made after update(), so a state that sets a stop flag there holds back the
  // model in the same frame. Components and afterUpdate still run for a frozen actor and have to
  // allow for that.
  if (!(stopFlags_ & kStopModelUpdate) && !isUpdateStopped()) updateModel(dt);
  components_.update(dt);
  afterUpdate(dt);
}

void ActorBase::postExecute(float dt) {
  postUpdate(dt);
  components_.postUpdate(dt);
}

void ActorBase::executePaused(float dt) {
  updatePaused(dt);
  components_.updatePaused(dt);
  // While paused, blocked input just skips the controller; update() instead calls clearInput() on
  // it. Held or stopped controllers are skipped in both.
  if ((flags_ & kActorInputBlocked) || (stopFlags_ & kStopControllers) || areControllersHeld()) return;
  if (ControllerBase* controller = getController()) controller->pausedUpdate(dt);
}

void ActorBase::postExecutePaused(float dt) {
  postUpdatePaused(dt);
  components_.postUpdatePaused(dt);
}

void ActorBase::draw(float dt) {
  const ActorManager* manager = ActorManager::getInstance();
  // A draw switch of 0 hides the actor, but a missing manager does not. Dead actors are not drawn.
  if ((manager && manager->getDrawSwitch() == 0) || isDead()) return;
  if (ControllerBase* controller = getController()) controller->draw(dt);
  drawBody(dt);
  drawDebug(dt);
  if (StateBase* state = getCurrentState()) state->draw(dt);
  components_.draw(dt);
}

void ActorBase::swap(float) {
  sendSyncMotion();
  resetModelFlags();
}

void ActorBase::update(float dt) {
  // A frozen actor returns before storePreviousPosition, and its timed flag does not count down
  // either.
  if (isFrozenByScene() || (stopFlags_ & kStopFrozen)) return;
  if (!isActorActive() && (classBits_ & (kClassHero | kClassEnemy))) return;
  preUpdate(dt);
  if (flags_ & kActorTimedFlag) {
    // The timed flag lasts until the timer reaches zero: 0.05 s at a dt of 1/30 leaves about 0.017
    // after one frame and clears the flag in the second. The timer is then set to exactly 0, so no
    // negative rest is carried into the next use.
    flagTimer_ -= dt;
    if (flagTimer_ <= 0.0f) {
      flags_ &= ~kActorTimedFlag;
      flagTimer_ = 0.0f;
    }
  }
  if (ControllerBase* controller = getController()) {
    // Blocked input is wiped on each frame, so buttons held before the block do not go on acting.
    // With kStopControllers or held controllers the controller is left as it is.
    if (flags_ & kActorInputBlocked) {
      controller->clearInput();
    } else if (!(stopFlags_ & kStopControllers) && !areControllersHeld()) {
      controller->update(dt);
    }
  }
  // control() runs right after the controller, so the state can act on this frame's input before
  // the status and the class body are updated.
  if (StateBase* state = getCurrentState()) state->control(dt);
  if (CharaStatus* status = getStatus()) status->update(dt);
  updateBody(dt);
  // Found again: a change made by the class body runs the new state now.
  if (StateBase* state = getCurrentState()) {
    state->update(dt);
    stateRan_ = 1;
  }
  // Stored last, after the controller, body and state have moved the actor. Movement made later in
  // execute(), by the model or the components, therefore counts towards the next frame.
  storePreviousPosition();
}

void ActorBase::updateTimeScale(float) {
  // Both scales start again from 1 each frame, so the end of slow motion needs no separate
  // clean-up.
  timeScale_ = 1.0f;
  frameTimeScale_ = 1.0f;
  const BattleState* scene = BattleState::getInstance();
  if (!scene || !scene->isSlowMotion()) return;
  // The scene's factor is the timer's time scale, which the time channel
  // has applied already.
  const float slow = scene->getSlowMotionFactor();
  // With a factor of 0.5, an ordinary actor gets timeScale_ 0.5. An exempt one keeps 1 and gets
  // frameTimeScale_ 2, which cancels the halved channel time: 0.5 * 2 = 1. A factor of 0 has no
  // reciprocal, so frameTimeScale_ then stays 1.
  if (!(flags_ & kActorSlowExempt)) {
    timeScale_ = slow;
  } else if (slow > 0.0f) {
    frameTimeScale_ = 1.0f / slow;
  }
}

// ---- Network ---------------------------------------------------------------------------

bool ActorBase::isOnline() const { return NetTask::isSessionActive(); }

void ActorBase::postState(bool playerFlag, bool padControlled) const {
  ActorManager* manager = ActorManager::getInstance();
  // Nothing is posted for a suspended actor, or while the manager or the message system does not
  // exist.
  if (!manager || isSuspended() || !message::MessageSystem::getInstance()) return;
  ActorStateRecord record;
  record.nameHash = nameHash_;
  record.charaId = charaId_;
  record.team = team_;
  record.position = position_;
  record.rotation = rotation_;
  record.playerFlag = playerFlag ? 1 : 0;
  record.padControlled = padControlled ? 1 : 0;
  manager->postState(record);
}

void ActorBase::getDamageFacts(DamageFacts& out) const {
  out.typeFlags = classBits_;
  out.kind = getCharaId();
  out.form = getParameterForm();
  out.actionKind = getActionMode();
  out.playerHero = (flags_ & kActorPlayer) != 0;
  const GameTask* game = GameTask::getInstance();
  out.onPlayerTeam = game && game->isPlayerTeam(team_);
  // onPlayerTeam is true only if game was found, so testing it first also guards the call through
  // game.
  out.localPlayerHero = (classBits_ & kClassHero) && out.onPlayerTeam && game->isPlayer(this);
  out.networkDriven = isNetworkDriven();
}

bool ActorBase::isNetworkDriven() const {
  // This and isNetworkLocal share the same conditions: the synced flag, a net index of at least 0
  // and a running session. When these hold exactly one of the two is true; otherwise, as when
  // offline, both are false.
  if (!(flags_ & kActorNetworkSynced) || getNetIndex() < 0 || !isOnline()) return false;
  return controllers_.count() > 0 && getControllerKind() == CON_NETWORK;
}

bool ActorBase::isNetworkLocal() const {
  if (!(flags_ & kActorNetworkSynced) || getNetIndex() < 0 || !isOnline()) return false;
  // An actor without controllers counts as local, since no network controller can be moving it.
  return controllers_.count() == 0 || getControllerKind() != CON_NETWORK;
}

void ActorBase::sendStatusSync(float value, std::uint32_t syncFlags) {
  // kSyncDriven swaps the side that may send: flags 0 send for a local actor, 0x8 for a
  // network-driven one. kSyncSkip blocks both, so 0x18 sends nothing.
  const bool pass = (syncFlags & kSyncDriven) ? isNetworkDriven() : isNetworkLocal();
  const CharaStatus* status = pass && !(syncFlags & kSyncSkip) ? getStatus() : nullptr;
  if (!status) return;
  std::uint8_t payload[kStatusSyncPacketSize];
  writeStatusSyncPacket(payload, getNetIndex(), (flags_ & kActorDefeated) != 0, status->getHp(), status->getMaxHp(),
                        value);
  EventPacketManager::send(kAllMembers, kEventTypeStatusSync, kStatusSyncPacketSize, payload);
}

void ActorBase::attachStatusEffect(std::int32_t kind, std::uint32_t effectId, std::int32_t node,
                                   std::int32_t instance) {
  ActorAddEffect* registry = ActorAddEffect::getInstance();
  if (!registry) return;
  AddEffectRequest request;
  request.kind = kind;
  request.actor = this;
  request.entryFlags = ActorAddEffect::kHiddenAtBattleEnd | ActorAddEffect::kPlaysEffect;
  request.effectId = effectId;
  // The instance travels in the value field. detachStatusEffect looks the entry up by actor, kind
  // and instance, so a caller has to pass the same pair again to remove it.
  request.value = instance;
  request.partId = node;
  registry->add(request);
}

void ActorBase::detachStatusEffect(std::int32_t kind, std::int32_t instance) {
  if (ActorAddEffect* registry = ActorAddEffect::getInstance()) registry->removeFor(this, kind, instance, false);
}

void ActorBase::showAddedEffects() {
  if (ActorAddEffect* registry = ActorAddEffect::getInstance()) registry->includeActor(nameHash_);
}

void ActorBase::writeSyncTransform(std::uint8_t* record) {
  // Six floats go to bytes 4 to 27 of the record, position first: position_.y lands at byte 8 and
  // rotation_.z at byte 24. Bytes 0 to 3 are left to the caller. readSyncTransform relies on the
  // same layout, so the two must change together.
  const float values[6] = {position_.x, position_.y, position_.z, rotation_.x, rotation_.y, rotation_.z};
  for (int i = 0; i < 6; ++i) ovn::storeLittleEndian32(record + 4 + 4 * i, std::bit_cast<std::uint32_t>(values[i]));
}

void ActorBase::readSyncTransform(const std::uint8_t* record) {
  if (isSyncSuppressed()) return;
  // All values are read and tested before one is applied, so a record with a single bad number
  // leaves the whole transform as it was.
  float values[6];
  for (int i = 0; i < 6; ++i) {
    values[i] = std::bit_cast<float>(ovn::loadLittleEndian32(record + 4 + 4 * i));
    // A peer's record is outside input: a position that is not finite
    // would carry into the physics world.
    if (!std::isfinite(values[i])) return;
  }
  // Warping sets the previous position too, so a correction from a peer is not taken for movement.
  warpTo(Vector4{values[0], values[1], values[2], 0.0f});
  rotation_ = Vector4{values[3], values[4], values[5], 0.0f};
}

// ---- Held actors --------------------------------------------------------------------------

void ActorBase::holdActor(const ActorBase* other) {
  // A network-driven actor keeps no held list of its own.
  if (!other || isNetworkDriven()) return;
  const ovn::WeakHandle& handle = other->selfHandle_;
  if (!handle.block()) return;
  for (const ovn::WeakHandle& held : heldActors_) {
    // Two handles to one actor share a control block, so comparing blocks finds a duplicate even
    // if that actor has since gone.
    if (held.block() == handle.block()) return;
  }
  heldActors_.push_back(handle);
}

void ActorBase::clearHeldActors(bool notify) {
  // The local list is cleared whether or not others are told. reset() clears it directly and so
  // sends no packet.
  heldActors_.clear();
  if (notify && isOnline()) {
    const std::uint8_t payload[kClearHeldPacketSize] = {};
    EventPacketManager::send(kAllMembers, kEventTypeClearHeld, kClearHeldPacketSize, payload);
  }
}

// ---- Target and camera ----------------------------------------------------------------------

ovn::WeakHandle ActorBase::getTargetRef() const {
  ovn::WeakHandle handle;
  // Without a target the returned handle is empty, which callers have to test for.
  if (target_.block()) target_.weakHandle(handle);
  return handle;
}

ovn::WeakHandle ActorBase::getTargetRef2() const { return getTargetRef(); }

void ActorBase::publishTransform() {
  // Copies the transform into the target point so that whoever follows it sees the actor's present
  // place. It does nothing if target_ yields no TargetPoint.
  if (TargetPoint* target = target_.get<TargetPoint>()) {
    target->position = position_;
    target->rotation = rotation_;
  }
}

void ActorBase::activateCamera(bool on, float blend) { activateCameraUnit(cameraUnit_, on, blend); }

// ---- Sounds -------------------------------------------------------------------------------------

bool ActorBase::maySound() const {
  // An absent, suspended or inactive actor makes no sound. playSound and playVoice ask this before
  // sending, so a sound refused here is not sent to the peers either.
  if (!isPresent() || isSuspended() || !isActorActive()) return false;
  if (!(classBits_ & kClassHero)) return true;
  // Heroes in another area than the player's are silent.
  const GameTask* game = GameTask::getInstance();
  // The player's own hero is always heard, as is any hero while no player is set. Otherwise the
  // area is compared only while the player is active.
  if (!game || game->isPlayer(this) || !game->getPlayer()) return true;
  const auto* player = static_cast<const ActorBase*>(game->getPlayer());
  return !player->isActorActive() || player->areaId_ == areaId_;
}

void ActorBase::echoSound(std::int32_t cueSheet, std::uint32_t cue, const Vector4* position,
                          std::uint32_t soundFlags) const {
  ActorSoundPacket sound;
  sound.netIndex = static_cast<std::uint8_t>(NetMatching::netIndexOf(this));
  // The sound flags 0x1, 0x2 and 0x4 fit in the packet's single byte; a new flag above 0x80 would
  // be cut off. The sheet is sent as the caller gave it, so -1 and -2 go out unresolved.
  sound.flags = static_cast<std::uint8_t>(soundFlags);
  sound.cueSheet = static_cast<std::int16_t>(cueSheet);
  sound.cue = cue;
  sound.hasPosition = position != nullptr;
  if (position) sound.position = *position;
  std::uint8_t payload[kActorSoundPacketSize];
  writeActorSoundPacket(payload, sound);
  OnetimePacketManager::send(kAllMembers, OnetimePacketManager::kTypeActorPlaySe, kActorSoundPacketSize, payload);
}

void ActorBase::prepareSoundPlay(SoundPlay& play, std::int32_t cueSheet, const Vector4* position, float parameter,
                                 std::uint32_t soundFlags) const {
  std::int32_t sheet = cueSheet;
  // -1 and -2 stand for the actor's own first and second cue sheets. Both tests look at the
  // argument rather than at sheet, so a slot that itself holds -1 is not resolved a second time.
  if (cueSheet == -1) sheet = cueSheets_[0];
  if (cueSheet == -2) sheet = cueSheets_[1];
  play.sheet = mapCueSheet(sheet);
  const GameTask* game = GameTask::getInstance();
  const bool isPlayer = game && game->getPlayer() && game->isPlayer(this);
  play.at = position ? *position : position_;
  // The pointer leads into play.at, so play has to stay alive and must not be copied until the
  // sound call is made. Null is passed for the player's own sounds and for 2D ones, which then
  // carry no position.
  play.position = (isPlayer || (soundFlags & kSound2D)) ? nullptr : &play.at.x;
  if (soundFlags & kSoundMode2) {
    play.mode = 2;
  } else {
    play.mode = ((classBits_ & kClassEnemy) && !keepsDistantSounds(charaId_)) ? 1u : 0u;
  }
  play.volume = isPresent() ? parameter : 0.0f;
}

void ActorBase::loadHeroCueSheets(std::int32_t charaId) {
  SoundManager* sound = SoundManager::getInstance();
  const HeroData* data = findHeroData(charaId);
  // The record of this character only (the lookup answers another
  // character's record for an unknown one).
  if (!sound || !data || data->charaNumber != charaId) return;
  // An empty name leaves its slot unchanged, so a character may have one sheet, two or none.
  if (data->firstCueSheet[0]) cueSheets_[0] = sound->loadCueSheetByName(data->firstCueSheet);
  if (data->secondCueSheet[0]) cueSheets_[1] = sound->loadCueSheetByName(data->secondCueSheet);
}

bool ActorBase::areCueSheetsLoading() const {
  SoundManager* sound = SoundManager::getInstance();
  // Without a sound manager nothing can be loading; answering false keeps a caller from waiting
  // for ever.
  if (!sound) return false;
  for (std::int32_t sheet : cueSheets_) {
    if (sheet >= 0 && sound->isCueSheetLoading(sheet)) return true;
  }
  return false;
}

void ActorBase::releaseCueSheets() {
  SoundManager* sound = SoundManager::getInstance();
  for (std::int32_t& sheet : cueSheets_) {
    if (sheet >= 0 && sound) sound->releaseCueSheet(sheet);
    // Each slot goes back to -1 even without a sound manager, so calling this twice does not
    // release a sheet twice.
    sheet = -1;
  }
}

ovn::sound::SoundHandle ActorBase::playSound(std::int32_t cueSheet, std::uint32_t cueId, const Vector4* position,
                                             float parameter, std::uint32_t soundFlags) {
  if (!maySound()) return {};
  // The echo is sent before the sound manager is looked up, so peers still hear the sound if this
  // machine has none.
  if (!(soundFlags & kBaseSoundNoEcho) && isNetworkLocal()) echoSound(cueSheet, cueId, position, soundFlags);
  SoundManager* sound = SoundManager::getInstance();
  if (!sound) return {};
  SoundPlay play{};
  prepareSoundPlay(play, cueSheet, position, parameter, soundFlags);
  return sound->playMappedCue(play.sheet, cueId, play.position, play.mode, play.volume);
}

ovn::sound::SoundHandle ActorBase::playVoice(std::int32_t cueSheet, const char* cueName, const Vector4* position,
                                             float parameter, std::uint32_t soundFlags) {
  if (!maySound()) return {};
  if (!(soundFlags & kBaseSoundNoEcho) && isNetworkLocal()) {
    // Voices share the packet of playSound, which has room for a 32-bit cue and not for a name, so
    // the CRC of the name is sent.
    echoSound(cueSheet, ovn::crc32String(cueName), position, soundFlags);
  }
  SoundManager* sound = SoundManager::getInstance();
  if (!sound) return {};
  SoundPlay play{};
  prepareSoundPlay(play, cueSheet, position, parameter, soundFlags);
  return sound->playCueByName(play.sheet, cueName, play.position, play.mode, play.volume);
}

// ---- Effects ------------------------------------------------------------------------------------

void ActorBase::applyEffectRequestAfterSteps(const EffectRequest& request) {
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (!effects) return;
  const auto key = static_cast<std::int32_t>(request.key);
  if (request.requestFlags & EffectRequest::kRequestApplySpeed) effects->setSpeed(this, key, request.speed);
  if (request.requestFlags & EffectRequest::kRequestApplyUserBits) {
    // Each set bit is passed on as its index: userBits 5 sets user bits 0 and 2. Bits that are
    // zero are not cleared on the effect.
    for (std::int32_t bit = 0; bit < 32; ++bit) {
      if (request.userBits & (1u << bit)) effects->setUserBit(this, key, bit);
    }
  }
}

std::int32_t ActorBase::playEffectWith(EffectFileContainer* container, std::int32_t index, AnimatedModel* model,
                                       const Vector4& position, const Vector4& direction,
                                       const EffectRequest& request, std::int32_t flags) {
  std::int32_t result = 0;
  // A request with no flags at all means a plain play. One that has flags but lacks kRequestPlay
  // starts nothing and just adjusts the effects already running under its key.
  const bool play = request.requestFlags == 0 || (request.requestFlags & EffectRequest::kRequestPlay);
  if (container && index >= 0 && play) {
    const float at[4] = {position.x, position.y, position.z, position.w};
    const float rotation[4] = {direction.x, direction.y, direction.z, direction.w};
    result = container->playWithOffsetForActor(static_cast<std::uint32_t>(index), this, model, at, rotation,
                                               request.value, static_cast<std::int32_t>(request.key),
                                               static_cast<std::uint32_t>(flags), request.speed);
    // The container answers -1 for an entry it cannot play.
    if (result < 0) result = 0;
  }
  applyEffectRequestAfterSteps(request);
  return result;
}

void ActorBase::stopEffectSynced(std::int32_t id, bool stopFlag) {
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    effects->clearFlags(effectOwner(), id, kEffectHiddenFlag);
    effects->stop(effectOwner(), id, stopFlag);
  }
  // The effect is stopped here first, online or not. An actor run by the network controller sends
  // nothing, or a stop received from a peer would be sent back.
  if (!isOnline() || getControllerKind() == CON_NETWORK || getNetIndex() == -1) return;
  std::uint8_t payload[kEffectStopPacketSize];
  writeEffectStopPacket(payload, NetMatching::netIndexOf(this), id, stopFlag);
  OnetimePacketManager::send(kAllMembers, OnetimePacketManager::kTypeActorEffectStop, kEffectStopPacketSize, payload);
}

void ActorBase::echoEffect(const EffectRequest& request, std::int32_t effectFlags) const {
  // A replayed play came from a peer; sending it on would pass it back and forth between the
  // machines.
  if ((effectFlags & EffectRequest::kEffectReplayed) || !isOnline()) return;
  if (getControllerKind() == CON_NETWORK || getNetIndex() == -1) return;
  std::uint8_t payload[kEffectPlayPacketSize];
  writeEffectPlayPacket(payload, NetMatching::netIndexOf(this), request);
  OnetimePacketManager::send(kAllMembers, OnetimePacketManager::kTypeActorEffectPlay, kEffectPlayPacketSize,
                             payload);
}

std::int32_t ActorBase::playAttachedEffect(const EffectRequest& request) {
  std::int32_t result = 0;
  const bool play = request.requestFlags == 0 || (request.requestFlags & EffectRequest::kRequestPlay);
  if (play) {
    // A request without flags of its own takes the actor's. The replayed mark is read from the
    // result of that choice.
    const std::int32_t effectFlags = request.effectFlags ? request.effectFlags : getEffectFlags();
    const bool replayed = (effectFlags & EffectRequest::kEffectReplayed) != 0;
    // A play replayed from a peer is outside input: it plays only with
    // finite values, and on a part or joint the actor has.
    if (replayed && (!isFinite(request.direction) || !isFinite(request.offset) || !std::isfinite(request.value) ||
                     !std::isfinite(request.advance) || !std::isfinite(request.speed))) {
      return 0;
    }
    AnimatedModel* model = getModel(-1);
    EffectPool::Found found;
    const EffectPool* pool = EffectPool::getInstance();
    const bool resident = pool && pool->find(request.effect, found);
    // An actor with a model gives up when the effect is not resident. Without a model it goes on,
    // but the play and the echo below are skipped all the same.
    if (model && !resident) return 0;

    Vector4 offset = request.offset;
    Vector4 direction = request.direction;
    // Works on copies, so the adjusted offset and direction reach the play below while the request
    // stays as the caller made it.
    getEffectTransform(request, offset, direction);
    // Stays null unless the effect is attached to the model or to a part. The ground, position and
    // joint cases work out a place in the world instead, and the effect does not follow a model.
    AnimatedModel* target = nullptr;
    Vector4 at = offset;
    switch (request.attach) {
      case EffectRequest::kAttachModel:
        target = model;
        break;
      case EffectRequest::kAttachGround:
        at = position_;
        direction = groundDirection();
        break;
      case EffectRequest::kAttachPosition:
        at = position_;
        direction = rotation_;
        break;
      case EffectRequest::kAttachPart:
        target = getPartModel(static_cast<std::int32_t>(request.part), -1);
        // A local play with a missing part goes on without a target; only a replayed one is
        // refused. The joint case below makes the same distinction.
        if (replayed && !target) return 0;
        break;
      case EffectRequest::kAttachJoint: {
        const ovn::math::Matrix4* joint = jointMatrix(model, request.joint);
        if (joint) {
          // The w of 1 makes the joint's translation count, which turns the offset from joint
          // space into a world position.
          at = ovn::math::transform(Vector4{offset.x, offset.y, offset.z, 1.0f}, *joint);
          const Vector4 down = ovn::math::transform(Vector4{0.0f, -1.0f, 0.0f, 1.0f}, *joint);
          const Vector4 origin = ovn::math::transform(Vector4{0.0f, 0.0f, 0.0f, 1.0f}, *joint);
          // Subtracting the moved origin removes the translation and leaves the joint's own down
          // axis. For a joint merely shifted by (5, 2, 0), down is (5, 1, 0) and origin (5, 2, 0),
          // which gives (0, -1, 0).
          direction = directionAngles(ovn::math::subtract(down, origin));
        } else if (replayed) {
          return 0;
        }
        break;
      }
      default:
        break;
    }

    if (resident) {
      result = playEffectWith(found.container, found.index, target, at, direction, request, effectFlags);
      if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
        const auto key = static_cast<std::int32_t>(request.key);
        // advance counts steps of 1/30 s; beyond the echo packet's range a
        // count would only stall the frame.
        if (request.advance > 0.0f) {
          // The limit is applied before the cast, so a huge value cannot overflow the integer. The
          // fraction is dropped: 45 runs the effect 1.5 s ahead, 2.7 runs it two steps and 0.5
          // none.
          effects->forwardFrames(this, key, static_cast<std::int32_t>(std::fmin(request.advance, kMaxAdvance)),
                                 kEffectStep);
        }
        // No slow-motion speed factor: the effects' frame time is the
        // scaled time channel, which carries the slow-down already (and a
        // factor would outlast it).
        effects->setSpeed(this, key, request.speed);
      }
      // The request goes out as it was given, not with the offset, direction or position worked
      // out above. Effects that are not resident here are not echoed.
      echoEffect(request, effectFlags);
    }
  }
  // Also reached by requests that play nothing, for which this is the only step.
  applyEffectRequestAfterSteps(request);
  return result;
}

Vector4 ActorBase::groundDirection() const {
  Vector4 direction;
  if (jux::CollisionManager* collision = jux::CollisionManager::instance_) {
    jux::CollisionHitList hits;
    const Vector4 from{position_.x, position_.y + kGroundProbe, position_.z, 0.0f};
    const Vector4 to{position_.x, position_.y - kGroundProbe, position_.z, 0.0f};
    // A hit needs ground within 0.1 above or below the actor. In the air, or without a collision
    // manager, direction keeps its initial value.
    if (collision->rayTestNearest(from, to, kStageMask, nullptr, &hits) && hits.count() > 0) {
      const Vector4 normal = ovn::math::clearW(hits.at(0).normal);
      const Vector4 down{0.0f, -1.0f, 0.0f, 0.0f};
      if (ovn::math::dot3Scalar(normal, down) > kFlatGround) {
        // The double cross product is the down axis laid into the ground plane. For the normal
        // (0.6, 0.8, 0) the dot is -0.8, above the limit, and the result is (0.48, -0.36, 0):
        // along +x and down, the way the slope falls. On level ground it would shrink to zero,
        // hence the separate flat case, which covers slopes up to about 2.6 degrees.
        direction = ovn::math::cross3(ovn::math::cross3(normal, down), normal);
      } else {
        direction = getForward();
      }
    }
  }
  return directionAngles(direction);
}

DeadCameraActor::State ActorBase::getDeadCameraState() const {
  DeadCameraActor::State state;
  state.kindId = getCharaId();
  state.flags = flags_;
  // The player bit is taken from flags_ and merged into the copy of flags2_ at the same bit
  // position; flags2_ itself does not change.
  state.flags2 = flags2_ | (flags_ & kActorPlayer);
  state.team = team_;
  state.suspended = isSuspended();
  state.position = position_;
  return state;
}

bool ActorBase::getDeadCameraNode(std::uint32_t nodeNameId, Vector4& out) {
  const ovn::math::Matrix4* joint = jointMatrix(getModel(getModelSlot()), nodeNameId);
  if (!joint) return false;
  // Row 3 of the joint matrix holds its translation, so this is the joint's position. If the joint
  // is not found, out is left untouched and false is returned.
  out = Vector4{joint->row[3].x, joint->row[3].y, joint->row[3].z, 0.0f};
  return true;
}

const ovn::math::Matrix4* ActorBase::jointMatrix(AnimatedModel* model, std::uint32_t joint) {
  // Accepts a null model, so callers can pass the result of getModel() directly. An unknown joint
  // also gives null, which every caller has to test.
  if (!model || !model->controller()) return nullptr;
  const std::int32_t index = model->controller()->findJointByHash(joint);
  return index >= 0 ? model->controller()->getJointMatrix(index) : nullptr;
}

}  // namespace vask
