// MotionCommandPlayer: starting and stopping lists, the motion range, the
// step with its branches and command passes, the frame check, and the
// operations of the runtime interface.
#include "game/chara/command/motion_command_player.h"

#include <cstdio>

#include "engine/app/boot_pools.h"
#include "engine/app/motion_command_container.h"
#include "engine/collision/physics/collision_hit.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/error_message.h"
#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_major.h"
#include "game/actor/actor_manager.h"
#include "game/actor/actor_simple_model.h"
#include "game/chara/control/motion_command.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/damage/hit_serial.h"
#include "game/chara/hero/hero.h"
#include "game/event/runtime/event_manager.h"
#include "game/resource/animated_model.h"
#include "game/stage/battle_state.h"

namespace vask {
namespace {

using ovn::math::Vector4;

// The command ids are held as plain integers because runTrack compares them with raw ids read from
// a stream.
constexpr std::int32_t kCommandMotion = static_cast<std::int32_t>(MotionCommandId::MOTION);
constexpr std::int32_t kCommandComboNext = static_cast<std::int32_t>(MotionCommandId::COMBO_NEXT);
constexpr std::int32_t kMotionPlayerCommandBreak = static_cast<std::int32_t>(MotionCommandId::BREAK);
constexpr std::int32_t kCommandPlayMc = static_cast<std::int32_t>(MotionCommandId::PLAYMC);
constexpr std::int32_t kCommandPadHold = static_cast<std::int32_t>(MotionCommandId::PADHOLD);
constexpr std::int32_t kCommandNoHitBranch = static_cast<std::int32_t>(MotionCommandId::NO_HITBRANCH);

// Owner flag bits the player sets and clears at a stop (the heroes' words).
constexpr std::uint32_t kMotionPlayerHeroReferenceCut = 0x10000000u;
constexpr std::uint32_t kMotionPlayerHeroPadInput = 0x8u;     // flags2
constexpr std::uint32_t kMotionPlayerHeroStopMark = 0x4000u;  // flags4
// Characters whose hit branch follows any hit-branch mode.
bool motionPlayerIsBranchTargetKind(std::int32_t charaId) { return charaId == 603 || charaId == 604 || charaId == 605; }

}  // namespace

// A containerId of 0 is accepted, but playById refuses each list until setContainerId has supplied
// a real id.
MotionCommandPlayer::MotionCommandPlayer(ActorBase* owner, std::uint32_t containerId, bool useOwnerTimeFactor,
                                         std::int32_t debugLines)
    : containerId_(containerId), useOwnerTimeFactor_(useOwnerTimeFactor ? 1 : 0), debugLog_("MCOM", debugLines) {
  if (owner) owner_.assign(owner->getSelfHandle());
  hitKinds_.setGrowth(2.0f);
  startedKeys_.setGrowth(2.0f);
  debugLog_.setSize(600.0f, 800.0f);
  debugLog_.setFontSize(24.0f);
  debugLog_.setColors(0xFF404040u, 0xFFFFFFFFu, 0x99102030u, 0x99405060u);
}

MotionCommandPlayer::~MotionCommandPlayer() {
  // A runtime that goes in the middle of its enemy stop (its actor removed
  // or the runtime replaced) must not leave the enemies and shots stopped.
  if (enemyStop_) setMotionEnemyStop(owner(), false);
}

// ---- Owner and file ---------------------------------------------------------------------

ActorBase* MotionCommandPlayer::owner() const { return owner_.isAlive() ? owner_.get<ActorBase>() : nullptr; }

ActorSimpleModel* MotionCommandPlayer::modelOwner() const {
  ActorBase* actor = owner();
  return actor && (actor->getClassBits() & ActorBase::kClassModel) ? static_cast<ActorSimpleModel*>(actor) : nullptr;
}

// A negative partIndex_ selects the actor's own model, and zero or above selects the model of that
// part. The result can be null, so callers test it.
AnimatedModel* MotionCommandPlayer::ownerModel() const {
  ActorBase* actor = owner();
  if (!actor) return nullptr;
  return partIndex_ < 0 ? actor->getModel(-1) : actor->getPartModel(partIndex_, -1);
}

ovn::MotionCommandContainer* MotionCommandPlayer::container() const {
  const ovn::MotionCommandPool* pool = ovn::MotionCommandPool::getInstance();
  return pool ? pool->find(containerId_) : nullptr;
}

const char* MotionCommandPlayer::nameAt(std::int32_t nameIndex) const {
  const ovn::MotionCommandContainer* file = container();
  return file ? file->getName(nameIndex) : nullptr;
}

// ---- Queries ------------------------------------------------------------------------------

bool MotionCommandPlayer::isPlayingList(const char* name) const {
  // The comparison uses lastStartedId_, not currentId_. When list A is started and a branch moves
  // to B with keepLastId, this stays true for A and is false for B, while currentListId gives B.
  return isPlaying() && ovn::crc32String(name) == lastStartedId_;
}

// The range test comes first because shifting a 64-bit word by a negative amount, or by 64 or
// more, is undefined.
bool MotionCommandPlayer::isFlagOn(std::int32_t bit) const { return bit >= 0 && bit < 64 && flag(bit); }

const char* MotionCommandPlayer::currentListName() const {
  const ovn::MotionCommandContainer* file = isPlaying() ? container() : nullptr;
  return file ? file->getEntryName(entry_) : nullptr;
}

std::uint32_t MotionCommandPlayer::currentListId() const {
  const ovn::MotionCommandContainer* file = isPlaying() ? container() : nullptr;
  return file ? file->getEntryNameId(entry_) : 0;
}

const char* MotionCommandPlayer::lastStartedListName() const {
  const ovn::MotionCommandContainer* file = isPlaying() ? container() : nullptr;
  return file ? file->findEntryName(lastStartedId_) : nullptr;
}

std::uint32_t MotionCommandPlayer::lastStartedListId() const { return isPlaying() ? lastStartedId_ : 0; }

bool MotionCommandPlayer::rowHasList(std::uint32_t id, std::int32_t) const {
  const ovn::MotionCommandPool* pool = ovn::MotionCommandPool::getInstance();
  ovn::MotionCommandContainer* file = nullptr;
  std::int32_t entry = -1;
  return pool && pool->findEntry(containerId_, id, file, entry);
}

// The owner's time factor and the list's multiplier are combined, so 0.5 and 2.0 give 1.0. With
// the end-of-battle switch on, or without an owner, both are ignored and the scale is exactly 1.
float MotionCommandPlayer::speedScale() const {
  const ActorManager* manager = ActorManager::getInstance();
  const ActorBase* actor = owner();
  if ((manager && manager->getEndOfBattleSwitch()) || !actor) return 1.0f;
  return actor->getTimeFactor() * speedMultiplier_;
}

// ---- Starting and stopping ----------------------------------------------------------------

bool MotionCommandPlayer::playById(std::uint32_t id, std::int32_t stopMode, bool restart, bool keepLastId) {
  ActorBase* actor = owner();
  // Every refusal happens before stop() is reached, so a start that returns false leaves the
  // running list as it was.
  if (!actor || !actor->getModel(-1) || playLock_) return false;
  // Without restart, asking for the list that is already current returns false and lets it run on.
  // False therefore does not mean that the file lacks the list.
  if (!restart && entry_ >= 0 && currentId_ == id) return false;
  const ovn::MotionCommandPool* pool = ovn::MotionCommandPool::getInstance();
  ovn::MotionCommandContainer* file = nullptr;
  std::int32_t entry = -1;
  if (containerId_ == 0 || !pool || !pool->findEntry(containerId_, id, file, entry)) return false;

  // The old list must be stopped before entry_ and currentId_ are written, since stop() clears
  // both. Passing id lets stop() keep a camera that was told to continue into this list.
  stop(stopMode, keepLastId, id);
  entry_ = entry;
  // A branch passes keepLastId, so the id of the list that began the chain and its attack count
  // carry over to the new list.
  if (!keepLastId) {
    lastStartedId_ = id;
    attackCounter_ = 0;
  }
  currentId_ = id;
  // The owner is told before the per-list state below is cleared and before the playing flag is
  // set. Switches such as the dodge cancel would be wiped again if they were set inside this call.
  actor->onMotionCommandStart(id);
  actor->setArmorLevel(0);
  actor->setControllable(true);
  for (std::int32_t t = 0; t < kMaxTracks; ++t) {
    position_[t] = 0;
    ended_[t] = false;
    motionMark_[t] = 0;
  }
  // A range of 0 to 0 means that no motion has been started yet. isFrameReached then passes at
  // once, so timed commands ahead of the first motion do not wait.
  rangeStart_ = 0.0f;
  rangeEnd_ = 0.0f;
  hitActor_.release();
  hitBranchMotion_ = 0;
  hitBranchMode_ = 0;
  hitKinds_.clear();
  startedKeys_.clear();
  // The whole word is cleared, which also drops the stopped bit and any armed branch. The three
  // bits set next are 1, 2 and 3, so a new list starts with the value 14.
  flags_ = 0;
  setFlag(kFlagPlaying, true);
  setFlag(kFlagPad, true);
  setFlag(kFlagTrigger, true);
  landTimer_ = 0.0f;
  elapsed_ = 0.0f;
  blendTime_ = kDefaultBlendTime;
  comboCounter_ = 0;
  loopCounter_ = 0;
  landMotion_ = 0;
  landEffect_ = 0;
  cameraFlipped_ = 0;
  padOverride_ = 0;
  dodgeCancel_ = 0;
  highComboBranch_ = 0;
  ignoreLockAim_ = 0;
  pending_.set = false;
  ownerMotionRequest_ = 0;
  cameraBlocked_ = 0;
  return true;
}

void MotionCommandPlayer::startExtraLayer(std::int32_t layer) {
  // The bound keeps the shift inside the 32-bit mask. Starting or stopping a list leaves
  // extraLayers_ alone, so a layer stays on until endExtraLayer is called for it.
  if (layer >= 0 && layer < 32) extraLayers_ |= 1u << layer;
}

void MotionCommandPlayer::endExtraLayer(std::int32_t layer) {
  if (layer >= 0 && layer < 32) extraLayers_ &= ~(1u << layer);
}

bool MotionCommandPlayer::playByName(const char* name, std::int32_t stopMode, bool restart, bool keepLastId) {
  return playById(ovn::crc32String(name), stopMode, restart, keepLastId);
}

void MotionCommandPlayer::playByIdHold(std::uint32_t id, bool hold, std::int32_t stopMode, bool restart) {
  playById(id, stopMode, restart, false);
  // The flag has to be set after playById, which clears the flag word. It is written whatever
  // playById answered, and the next playMotion uses it up for one start without blending.
  setFlag(kFlagNoBlend, hold);
}

void MotionCommandPlayer::playByNameHold(const char* name, bool hold, std::int32_t stopMode, bool restart) {
  playByIdHold(ovn::crc32String(name), hold, stopMode, restart);
}

void MotionCommandPlayer::stop(std::int32_t stopMode, bool keepLastId, std::uint32_t nextId) {
  // With nothing playing, the call changes nothing: effects, attack ids and the speed multiplier
  // keep their values. A multiplier set between lists therefore reaches the next list.
  if (!flag(kFlagPlaying)) return;
  ActorBase* actor = owner();
  attacksSuppressed_ = 0;
  setFlag(kFlagNoBlend, false);
  // entry_ and currentId_ are cleared only further down, so the owner can still ask which list is
  // ending.
  if (actor) actor->onMotionCommandEnd(currentId_);
  resetModelLayers();
  // The decision must be made before cameraContinueId_ is cleared below. With an id of 7, a stop
  // naming 7 or 0 as the next list leaves the camera alone, while a stop naming 9 restores it.
  // Clearing the id limits this to one hand-over.
  const bool cameraContinues =
      cameraContinueId_ != 0 && (nextId == 0 || nextId == static_cast<std::uint32_t>(cameraContinueId_));
  if (!cameraContinues) restoreCamera();
  cameraSuppressed_ = 0;
  cameraContinueId_ = 0;
  callbackInt_ = 0;
  callbackFloat_ = 0.0f;
  callbackHash_ = 0;
  speedMultiplier_ = 1.0f;
  if (ActorSimpleModel* model = modelOwner()) model->removeFlags2(ActorSimpleModel::kAlwaysDrawParts);
  entry_ = -1;
  currentId_ = 0;
  endAttacks();
  setFlag(kFlagStopped, true);
  setFlag(kFlagPlaying, false);
  setFlag(kFlagHalted, false);
  setFlag(kFlag22, false);
  if (actor) {
    actor->removeActorFlags(ActorBase::kActorInvincible);
    if (actor->getClassBits() & ActorBase::kClassMajor) static_cast<ActorMajor*>(actor)->clearActionFlags();
    if (actor->getClassBits() & ActorBase::kClassHero) {
      actor->removeActorFlags(kMotionPlayerHeroReferenceCut);
      actor->addFlags2(kMotionPlayerHeroPadInput);
      actor->addFlags4(kMotionPlayerHeroStopMark);
      if (auto* hero = dynamic_cast<Hero*>(actor)) hero->setGravityScale(1.0f);
    }
  }
  if (flag(kFlagFaceChanged)) {
    if (ActorSimpleModel* model = modelOwner()) model->setExpression(0, 0.0f);
    setFlag(kFlagFaceChanged, false);
  }
  stopEffects(stopMode, false);
  if (enemyStop_) {
    setMotionEnemyStop(actor, false);
    enemyStop_ = 0;
  }
  // On a branch the group ids survive, so attackIdForSlot gives the next list the same id for the
  // same group.
  if (!keepLastId) clearAttackIds();
}

void MotionCommandPlayer::reset() {
  // stop() has to run while the playing flag is still set, because it returns early otherwise.
  // Overwriting flags_ first would skip the owner's end call and the camera handling.
  stop(1, false, 0);
  ActorBase* actor = owner();
  if (actor && (actor->getClassBits() & ActorBase::kClassMajor)) {
    static_cast<ActorMajor*>(actor)->getAttackSet().resetSlots(kMotionAttackSlots);
  }
  entry_ = -1;
  lastStartedId_ = 0;
  currentId_ = 0;
  attackCounter_ = 0;
  delayedStopTimer_ = 0.0f;
  stopEffects(0, true);
  // Only the stopped bit remains, so isEnded() answers true and isPlaying() false after a reset.
  flags_ = std::uint64_t{1} << kFlagStopped;
  for (float& time : cameraRestoreTime_) time = kCameraRestoreTime;
}

// The list itself is not stopped: entry_, the track positions and the playing flag stay, so the
// next step carries on with its commands. Only its attacks and effects end, and the owner gets
// control back.
void MotionCommandPlayer::interrupt() {
  endAttacks();
  if (ActorBase* actor = owner()) actor->setControllable(true);
  stopEffects(0, true);
}

void MotionCommandPlayer::endAttacks() {
  ActorBase* actor = owner();
  if (actor && (actor->getClassBits() & ActorBase::kClassMajor)) {
    static_cast<ActorMajor*>(actor)->getAttackSet().endAll(kMotionAttackSlots);
  }
  if (ActorSimpleModel* model = modelOwner()) model->stopJointSounds(-1);
}

void MotionCommandPlayer::setHitTarget(ActorBase* actor, std::int32_t damageKind, bool hitFlag) {
  // A null actor forgets the target but keeps the damage kinds collected so far. hitKinds_ gains
  // one element per real hit, duplicates included, until playById clears it.
  if (!actor) {
    hitActor_.release();
    return;
  }
  hitActor_.assign(actor->getSelfHandle());
  hitFlag_ = hitFlag ? 1 : 0;
  hitKinds_.push(damageKind);
}

std::int32_t MotionCommandPlayer::attackIdForSlot(std::int32_t slot) {
  // Slots 1 to 15 are groups that share one id until clearAttackIds. Two calls for slot 3 return
  // the same id, while two calls for slot 0, or for 16 and above, draw two new serials. A stored 0
  // marks a group without an id.
  if (slot <= 0 || slot >= kAttackGroups) return static_cast<std::int32_t>(nextHitSerial());
  if (attackGroupIds_[slot] == 0) attackGroupIds_[slot] = static_cast<std::int32_t>(nextHitSerial());
  return attackGroupIds_[slot];
}

void MotionCommandPlayer::clearAttackIds() {
  for (std::int32_t& id : attackGroupIds_) id = 0;
}

// ---- Motions ------------------------------------------------------------------------------

bool MotionCommandPlayer::playMotion(std::uint32_t motion, float start, float end, bool loop) {
  AnimatedModel* model = ownerModel();
  if (!model) return false;
  const auto id = static_cast<std::int32_t>(motion);
  model->playMotion(0, id, 1.0f, start, end, loop, true);
  rangeStart_ = start;
  rangeEnd_ = end;
  // A negative id on layer 0 means that the model did not take the motion. The range goes back to
  // 0 to 0, and runPasses stops the list when it sees the failure.
  if (model->getMotionId(0) < 0) {
    rangeStart_ = 0.0f;
    rangeEnd_ = 0.0f;
    return false;
  }
  // A negative end asks for the motion's full length. From frame 10 with an end frame of 60 the
  // range becomes 10 to 60. If the model reports no positive end frame, the range collapses to 10
  // to 10.
  if (end < 0.0f) {
    end = model->getMotionEndFrame(0);
    if (end <= 0.0f) end = start;
  }
  // WAIT waits for the range's end: the motion's own end when none was given.
  rangeEnd_ = end;
  // An end before the start means backward play: a range of 40 to 10 sets the reverse flag and
  // negates the speed. isFrameReached depends on that flag to test its intervals the right way
  // round.
  const bool reverse = end < start;
  setFlag(kFlagReverse, reverse);
  model->setMotionFrame(0, start);
  const float speed = (reverse ? -1.0f : 1.0f) * speedMultiplier_;
  model->setMotionSpeed(0, speed);
  // The interpolate skip lasts until it is switched off, while the no-blend flag serves one motion
  // and is cleared here.
  if (flag(kFlagInterpolateSkip) || flag(kFlagNoBlend)) {
    model->setBlendTime(0.0f);
    setFlag(kFlagNoBlend, false);
  } else {
    model->setBlendTime(blendTime_);
  }
  ActorBase* actor = owner();
  // No null test is needed, since ownerModel() could only return a model through a living owner.
  actor->addFlags2(ActorSimpleModel::kRootRestart);
  if (ActorSimpleModel* modelActor = modelOwner()) modelActor->faceUpdate(id, speed);
  // The cache is refilled here so that the next pass of the same step tests its frames against the
  // new motion, not the one it replaced.
  cachedModel_ = model;
  cachedMotion_ = model->getMotionId(0);
  cachedFrame_ = model->getMotionFrame(0);
  cachedEnd_ = model->getMotionEndFrame(0);
  frameCacheValid_ = 1;
  previousFrame_ = rangeStart_;
  return true;
}

void MotionCommandPlayer::setMotionRange(float start, float end) {
  if (ActorBase* actor = owner()) actor->addFlags2(ActorSimpleModel::kRootRestart);
  rangeStart_ = start;
  if (end < 0.0f) {
    const AnimatedModel* model = ownerModel();
    end = model ? model->getMotionEndFrame(0) : 0.0f;
  }
  rangeEnd_ = end;
  setFlag(kFlagReverse, false);
  // With the previous frame at 0, a check made before step stores a newer one covers everything up
  // to the current frame. At frame 30, a command for frame 20 counts as passed.
  previousFrame_ = 0.0f;
}

void MotionCommandPlayer::requestOwnerMotion(std::int32_t id) {
  // The request shares pending_.set with a deferred MOTION, and a nonzero id makes runPasses
  // choose the owner's motion over pending_.motion. An id of 0 would play whatever pending_ holds.
  pending_.set = true;
  ownerMotionRequest_ = id;
}

void MotionCommandPlayer::resetModelLayers() {
  ActorBase* actor = owner();
  if (!actor) return;
  if (AnimatedModel* model = actor->getModel(-1); model && model->getBlendLayerCount() > 1) {
    model->setBlendLayerCount(1);
    model->setLayerWeight(0, 1.0f);
    model->setLayerWeight(1, 0.0f);
    model->stopMotion(1);
  }
  actor->stopLeanPose();
}

// ---- The step ------------------------------------------------------------------------------

void MotionCommandPlayer::step(float dt) {
  // Scaling comes before the test below, so an owner whose time factor is 0 runs no commands at
  // all. dt feeds only elapsed_ here; timed commands go by the model's frames.
  if (useOwnerTimeFactor_) dt *= speedScale();
  if (!flag(kFlagPlaying) || dt <= 0.0f) return;
  elapsed_ += dt;
  soundUsed_ = 0;
  effectUsed_ = 0;
  if (!container()) {
    stop(1, false, 0);
    return;
  }
  if (flag(kFlagRayEffect)) placeRayEffect();
  // When a branch starts a list, the step ends here and the new list's first commands run in the
  // next step.
  if (runBranches()) return;
  frameCacheValid_ = 0;
  runPasses();
  // The next step's interval must begin at the very frame the commands were tested against, or a
  // frame command could be missed or seen twice. The model is read only when nothing filled the
  // cache.
  if (frameCacheValid_) {
    previousFrame_ = cachedFrame_;
  } else if (const AnimatedModel* model = ownerModel()) {
    previousFrame_ = model->getMotionFrame(0);
  }
}

bool MotionCommandPlayer::runBranches() {
  ActorBase* actor = owner();
  if (!actor) return false;
  if (ActorSimpleModel* model = modelOwner(); model && flag(kFlagLanded)) {
    // The effect is queued before playById, which sets landEffect_ to 0.
    if (landEffect_ != 0) {
      MotionEffectRequest* request = newEffectRequest();
      request->request.effect = landEffect_;
      request->request.key = kLandEffectKey;
      request->request.attach = EffectRequest::kAttachGround;
      request->request.speed = speedScale();
    }
    clearLandingFlags(*model);
    if (model->getClassBits() & ActorBase::kClassHero) model->setModelHeldFlag(true);
    if (CharaMoveCollision* body = model->getMoveCollision()) body->setGravityOn(true);
    if (playById(landMotion_, kBranchStopMode, true, true)) return true;
    // A landing list the file lacks is dropped, or the test would land again
    // every step without a command running.
    setFlag(kFlagLanded, false);
    setFlag(kFlagLandArmed, false);
    landMotion_ = 0;
  }
  if (flag(kFlagHitBranch)) {
    const EventManager* events = EventManager::getInstance();
    if (events && (events->isEventModeActive() || events->isEventPlayingByMode(0) || events->isEventPlayingByMode(2))) {
      setFlag(kFlagHitBranch, false);
    }
  }
  if (flag(kFlagHitBranch) && hitActor_.isAlive()) {
    // The flag is cleared before the conditions are tested, so an armed hit branch gets one try.
    // If the hit does not qualify, the branch is gone.
    setFlag(kFlagHitBranch, false);
    const ActorBase* hit = hitActor_.get<ActorBase>();
    const BattleState* scene = BattleState::getInstance();
    // Variant 0 accepts any hit, and other variants need hitFlag_ to be 0. Mode 0 accepts any
    // target, and other modes only the three listed character ids.
    if ((hitBranchVariant_ == 0 || hitFlag_ == 0) && (actor->getClassBits() & ActorBase::kClassHero) &&
        (hitBranchMode_ == 0 || motionPlayerIsBranchTargetKind(hit->getCharaId())) &&
        !(scene && scene->isUltimateActive())) {
      // The hero's own choice of branch for the hit actor replaces the list
      // once the hero class answers it.
      if (playById(hitBranchMotion_, kBranchStopMode, true, true)) return true;
    }
  }
  // If the list cannot be started, the pad jump stays armed and is tested again in the next step.
  if (flag(kFlagPadJump) && padTest() && playById(padJumpList_, kBranchStopMode, true, true)) return true;
  return false;
}

bool MotionCommandPlayer::padTest() const {
  const ActorSimpleModel* model = modelOwner();
  const ControllerBase* controller = model ? model->getController() : nullptr;
  if (!controller) return false;
  // One button of the mask is enough to count as held. With mode off, the test passes only while
  // none of them is down, so an empty mask passes then and fails with mode on.
  const bool held = (controller->getCommandInput().getButtons() & padJumpMask_) != 0;
  return padJumpMode_ ? held : !held;
}

void MotionCommandPlayer::placeRayEffect() {
  ActorSimpleModel* model = modelOwner();
  if (!model) return;
  EffectRequest placed;
  // The qualifier is needed because the bare name would find this member function. On failure the
  // ray flag stays set, so the next step tries again until an effect has been queued.
  if (!vask::placeRayEffect(*model, rayHeightOffset_, placed)) return;
  MotionEffectRequest* request = newEffectRequest();
  request->request.effect = rayEffect_;
  request->request.key = static_cast<std::uint32_t>(rayEffectKey_);
  request->request.offset = placed.offset;
  request->request.direction = placed.direction;
  request->request.speed = speedScale();
  request->request.attach = placed.attach;
  setFlag(kFlagRayEffect, false);
}

void MotionCommandPlayer::requestJump(std::int32_t label) {
  // The counter skips 0 on wrap-around, going from 0xFFFFFFFF to 1, because jumpPending() reads a
  // serial of 0 as no jump.
  jumpCounter_ = jumpCounter_ + 1 == 0 ? 1 : jumpCounter_ + 1;
  jumpRequested_ = true;
  jumpLabel_ = label;
  jumpSerial_ = jumpCounter_;
}

void MotionCommandPlayer::runPasses() {
  // The count runs across all passes, so the command cap applies to the whole step and not to each
  // pass.
  std::int32_t commands = 0;
  for (std::int32_t pass = 0;; ++pass) {
    if (pass == kMaxPasses) {
      reportRunaway();
      return;
    }
    // The file is looked up again in each pass, because commands of the pass before may have led
    // to its release.
    const ovn::MotionCommandContainer* file = container();
    if (!file) {
      stop(1, false, 0);
      return;
    }
    jumpRequested_ = false;
    jumpLabel_ = 0;
    jumpSerial_ = 0;
    for (bool& blocked : blocked_) blocked = false;
    const std::int32_t tracks = file->getTrackCount();
    const std::int32_t entry = entry_;
    bool restart = false;
    for (std::int32_t t = 0; t < tracks && t < kMaxTracks; ++t) {
      if (!runTrack(*file, t, commands)) {
        restart = true;
        break;
      }
    }
    if (!flag(kFlagPlaying)) return;
    // This test must stand before the restart test. runTrack also returns false at the cap, and
    // continuing from there would spin through the remaining passes.
    if (commands >= kMaxCommandsPerStep) {
      reportRunaway();
      return;
    }
    // A branch command started another list: the new list's first pass.
    if (restart || entry_ != entry) continue;

    bool again = false;
    if (pending_.set) {
      pending_.set = false;
      if (ownerMotionRequest_ != 0) {
        ActorBase* actor = owner();
        const std::int32_t motion = actor ? actor->playOwnerMotion(ownerMotionRequest_) : -1;
        ownerMotionRequest_ = 0;
        refreshFrameCache();
        // The id the owner returned replaces the one read from the model, and tracks 1 and up
        // compare their marks with it.
        cachedMotion_ = motion;
      } else if (!playMotion(pending_.motion, pending_.start, pending_.end, pending_.loop)) {
        stop(1, false, 0);
        return;
      }
      // Another pass lets the commands behind the motion run in this same step.
      again = true;
    }
    // The end is settled before a label jump, so a jump asked for in a pass where all tracks have
    // ended is not carried out.
    if (flag(kFlagEndCheck)) {
      bool allEnded = true;
      for (std::int32_t t = 0; t < tracks && t < kMaxTracks; ++t) allEnded = allEnded && ended_[t];
      if (tracks == 0 || allEnded) {
        stop(1, false, 0);
        return;
      }
      setFlag(kFlagEndCheck, false);
    }
    if (jumpRequested_) {
      for (std::int32_t t = 0; t < kMaxTracks; ++t) {
        // A track past the file's count has no label: it starts at 0.
        position_[t] = t < tracks ? file->getLabelPosition(entry_, t, jumpLabel_) : 0;
        // A jump moves all tracks, so one that had already reached its end runs again from the
        // label.
        ended_[t] = false;
        motionMark_[t] = 0;
      }
      again = true;
    }
    if (!again) return;
  }
}

bool MotionCommandPlayer::runTrack(const ovn::MotionCommandContainer& file, std::int32_t t, std::int32_t& commands) {
  const std::int32_t* stream = file.getStream(entry_, t);
  // A track without a stream counts as ended, or it would keep the list from finishing.
  if (!stream) {
    ended_[t] = true;
    return true;
  }
  const std::int32_t length = file.getStreamLength(entry_, t);
  const std::int32_t entry = entry_;
  for (;;) {
    if (commands >= kMaxCommandsPerStep) return false;
    ++commands;
    // A command is laid out as id, argument count, arguments. At position 4 with 3 arguments, the
    // next command is at 4 + 2 + 3 = 9. In a stream of length 10 that fits, but a count of 5 would
    // reach 11 and reads as END.
    const std::int32_t p = position_[t];
    // The file's indexing keeps every command inside its stream; a position
    // or a count outside it reads as END.
    const bool inside = p >= 0 && p + 2 <= length && stream[p + 1] >= 0 && p + 2 + stream[p + 1] <= length;
    const std::int32_t id = inside ? stream[p] : static_cast<std::int32_t>(MotionCommandId::END);
    const MotionCommandArgs args{inside ? stream + p + 2 : nullptr, inside ? stream[p + 1] : 0};
    const Handler handler =
        id >= 0 && id < kMotionCommandCount ? kHandlers[id] : &MotionCommandPlayer::cmdEnd;
    // True means go on to the next command. The new position is worked out from p, so a handler
    // cannot move its own track by writing position_.
    if ((this->*handler)(args, t)) {
      position_[t] = p + 2 + args.count;
      continue;
    }
    // A handler may have stopped the list or started another.
    if (!flag(kFlagPlaying) || entry_ != entry) return false;
    // These commands end the track's turn but are stepped over, so the next pass resumes behind
    // them. Other waiting commands keep their position and are asked again.
    if (id == kMotionPlayerCommandBreak || id == kCommandComboNext || id == kCommandMotion) {
      position_[t] = p + 2 + args.count;
    } else if (id == kCommandPlayMc || id == kCommandPadHold || id == kCommandNoHitBranch) {
      return false;
    }
    return true;
  }
}

// This only reports. The list keeps playing from its current positions, so it can report again in
// the next step. A long name is cut to fit the buffer.
void MotionCommandPlayer::reportRunaway() {
  ovn::ErrorMessage* list = ovn::ErrorMessage::instance_;
  if (!list) return;
  char text[128];
  const char* name = currentListName();
  std::snprintf(text, sizeof text, "MotionCommand: %s runs without waiting", name ? name : "(list)");
  list->add(text, true, false);
}

// ---- The frame check ---------------------------------------------------------------------

void MotionCommandPlayer::refreshFrameCache() {
  cachedModel_ = ownerModel();
  cachedMotion_ = cachedModel_ ? cachedModel_->getMotionId(0) : -1;
  cachedFrame_ = cachedModel_ ? cachedModel_->getMotionFrame(0) : 0.0f;
  cachedEnd_ = cachedModel_ ? cachedModel_->getMotionEndFrame(0) : 0.0f;
  frameCacheValid_ = 1;
}

bool MotionCommandPlayer::isFrameReached(float frame, std::int32_t t, bool honourBlocks) {
  if (!frameCacheValid_) refreshFrameCache();
  if (t < 0 || t >= kMaxTracks) return false;
  if (frame < 0.0f || (rangeStart_ == 0.0f && rangeEnd_ == 0.0f)) {
    motionMark_[t] = 0;
    return true;
  }
  // While a MOTION is deferred, the timed commands behind it on track 0 belong to the new motion
  // and must not be tested against the old one.
  if (honourBlocks && ((pending_.set && t == 0) || blocked_[t])) return false;
  bool changed = false;
  // Tracks 1 and up remember the motion they began waiting in. If track 2 waits for frame 50 of
  // motion 12 and motion 13 takes over, the wait ends at once instead of hanging on a frame that
  // may never come.
  if (t != 0) {
    if (motionMark_[t] == 0) {
      motionMark_[t] = cachedMotion_;
    } else if (motionMark_[t] != cachedMotion_) {
      changed = true;
    }
  }
  const float f = frame;
  const float p = previousFrame_;
  float n = cachedFrame_;
  const float e = cachedEnd_;
  // Both ends count, but only when low is below high. A motion that has not moved fires nothing: a
  // command at start frame 0 passes once the frame has gone from 0 to 1.
  const auto within = [f](float low, float high) { return (low <= f && f < high) || (low < f && f <= high); };
  bool fired = false;
  if (!flag(kFlagReverse)) {
    if (p <= n) {
      fired = within(p, n);
    } else {
      // The frame went backwards, so the motion looped. From 58 to 3 with an end of 60, the first
      // test covers -2 to 3 and catches frame 1, and the second covers 58 to 63 and catches frame
      // 59.
      fired = within(p - e, n) || (!changed && within(p, n + e));
    }
  } else {
    const float s = rangeStart_;
    // In reverse play a rising frame means a wrap. With a start of 40 and a move from 12 to 38,
    // the first test covers 38 to 52 and catches frame 39. Then n becomes -2, and the last test
    // catches frame 11.
    if (n > p) {
      fired = within(n, s + p) || (!changed && within(e - (s - n), p));
      n -= s;
    }
    fired = fired || within(n, p);
  }
  if (!fired && !changed) return false;
  debugLog_.setLineColor(kFrameLogColor);
  debugLog_.print("[time] %.2f", static_cast<double>(elapsed_));
  // Clearing the mark lets the track's next waiting command record the motion that is current by
  // then.
  motionMark_[t] = 0;
  return true;
}

// ---- The landing test ---------------------------------------------------------------------

void MotionCommandPlayer::checkLandCancel(float dt, Vector4& landingPoint) {
  if (!flag(kFlagPlaying) || dt <= 0.0f || flag(kFlagLanded) || !flag(kFlagLandArmed)) return;
  // The timer is scaled here whether or not useOwnerTimeFactor_ is set. At scale 1 and steps of
  // 0.016 the grace time of 0.1 is reached in the seventh call, and from then on the probe is
  // passed true.
  landTimer_ += dt * speedScale();
  if (landTimer_ > kLandGraceTime) landTimer_ = kLandGraceTime;
  ActorSimpleModel* model = modelOwner();
  // Only the flag is set here. The landing list starts in runBranches during a following step.
  if (model && model->probeGroundBelow(landingPoint, landTimer_ >= kLandGraceTime)) setFlag(kFlagLanded, true);
}

}  // namespace vask
