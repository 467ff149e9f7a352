// EnemyMotionCommand: the list sources, starting and stopping lists, the
// step with its branches and commands, the time check, the effect keys and
// the queued requests.
#include "game/chara/command/enemy_motion_command.h"

#include <cmath>
#include <cstdio>

#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_major.h"
#include "game/actor/actor_simple_model.h"
#include "game/actor/enemy_side.h"
#include "game/chara/command/motion_command_player.h"
#include "game/chara/control/motion_command.h"
#include "game/chara/control/motion_command_loader_core.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/damage/attack_set.h"
#include "game/chara/damage/hit_serial.h"
#include "game/chara/hero/hero.h"
#include "game/event/runtime/event_manager.h"
#include "game/resource/animated_model.h"
#include "game/resource/effect_file_container.h"
#include "game/stage/battle_state.h"

namespace vask {
namespace {

// runCommands singles these ids out because they place or advance the stream position differently
// from ordinary commands, or stand in for an unreadable one.
constexpr std::int32_t kCommandGoto = static_cast<std::int32_t>(MotionCommandId::GOTO);
constexpr std::int32_t kCommandComboLoop = static_cast<std::int32_t>(MotionCommandId::COMBO_LOOP);
constexpr std::int32_t kCommandBreak = static_cast<std::int32_t>(MotionCommandId::BREAK);
constexpr std::int32_t kCommandEnd = static_cast<std::int32_t>(MotionCommandId::END);

// A start keeps the ended, playing, pad and trigger bits, the face, the
// interpolate skip, the hold and bits 23 to 31 of the first word.
constexpr std::uint64_t kStartKeeps = 0xFull | (1ull << 17) | (1ull << 19) | (1ull << 20) | 0xFF800000ull;

// Owner flag words the runtime touches.
constexpr std::uint32_t kPartsForceDraw = 0x1000u;      // flags2 of a model actor
// stop() clears this bit and sets the two below on a hero that is not a mob.
constexpr std::uint32_t kHeroReferenceCut = 0x10000000u;  // flags of a hero
constexpr std::uint32_t kHeroPadInput = 0x8u;             // flags2 of a hero
constexpr std::uint32_t kHeroStopMark = 0x4000u;          // flags4 of a hero
constexpr std::uint32_t kEnemyHidden = 0x20000u;          // flags of an enemy
// The effect manager's flags of an owner's key: hidden, off screen.
constexpr std::uint32_t kKeyHidden = 0x2u;
// A separate bit from the hidden one, so updateEffectVisibility can change either state without
// losing the other.
constexpr std::uint32_t kKeyOffScreen = 0x4u;
// The enemy runtime's attack slots (of the set's sixteen).
constexpr std::int32_t kRuntimeAttackSlots = 8;
// The part of an effect request on the current model.
constexpr std::uint32_t kNoPart = 0xFFFFFFFFu;
// The largest forward count of a queued effect forward (steps).
constexpr float kMaxForwardSteps = 32767.0f;

// Characters whose hit branch follows any hit-branch kind.
bool isBranchTargetKind(std::int32_t charaId) { return charaId == 603 || charaId == 604 || charaId == 605; }

}  // namespace

// Only a weak handle to the owner is kept, so the runtime never keeps its actor alive and every
// use has to go through owner() and accept null.
EnemyMotionCommand::EnemyMotionCommand(ActorBase* owner, std::int32_t traceLines) : trace_("MCOM", traceLines) {
  if (owner) owner_.assign(owner->getSelfHandle());
  hitDamageKinds_.setGrowth(2.0f);
  startedKeys_.setGrowth(2.0f);
  soundQueue_.resize(1);
  effectQueue_.resize(1);
  trace_.setSize(600.0f, 800.0f);
  trace_.setColors(0xFF404040u, 0xFFFFFFFFu, 0x99102030u, 0x99405060u);
  trace_.setFontSize(24.0f);
}

EnemyMotionCommand::~EnemyMotionCommand() {
  // A runtime that goes in the middle of its enemy stop (its actor removed
  // or the runtime replaced) must not leave the enemies and shots stopped.
  if (enemyStopActive_) setMotionEnemyStop(owner(), false);
}

// Both branches return a newly allocated runtime that the caller has to take ownership of.
MotionCommandRuntime* EnemyMotionCommand::makeForEnemy(ActorBase& enemy, bool binary) {
  if (binary) return new MotionCommandPlayer(&enemy, 0, true, 0);
  return new EnemyMotionCommand(&enemy, 0);
}

ActorBase* EnemyMotionCommand::owner() const { return owner_.isAlive() ? owner_.get<ActorBase>() : nullptr; }

AnimatedModel* EnemyMotionCommand::slotModel() const {
  ActorBase* actor = owner();
  return actor ? actor->getModel(modelSlot_) : nullptr;
}

// ---- List sources ---------------------------------------------------------------------------

void EnemyMotionCommand::addListSource(std::int32_t row, const ovn::LoadHandle* source, std::int32_t variant) {
  if (row < 0 || row >= kRows || !source) return;
  const auto* core = dynamic_cast<const MotionCommandLoaderCore*>(source->core());
  // A file still loading, or one without lists, would make every play fail.
  if (!core || source->getState() != ovn::LOAD_STATE_READY || core->listCount() == 0) return;
  // The source gets a load handle of its own, so the runtime does not depend on the caller's
  // handle staying around. Adding the same file twice gives two entries.
  ListSource added;
  added.handle = std::make_unique<LH_MotionCommand>();
  added.handle->assign(*source);
  added.variant = variant;
  sources_[row].push_back(std::move(added));
}

std::int32_t EnemyMotionCommand::sourceCount(std::int32_t row) const {
  return row >= 0 && row < kRows ? static_cast<std::int32_t>(sources_[row].size()) : 0;
}

// A bad row has a source count of 0, so the one range check also rejects it before sources_ is
// indexed.
std::int32_t EnemyMotionCommand::listCount(std::int32_t row, std::int32_t source) const {
  if (source < 0 || source >= sourceCount(row)) return 0;
  const MotionCommandLoaderCore* core = sources_[row][static_cast<std::size_t>(source)].handle->lists();
  return core ? core->listCount() : 0;
}

const char* EnemyMotionCommand::listName(std::int32_t row, std::int32_t source, std::int32_t index) const {
  if (source < 0 || source >= sourceCount(row)) return nullptr;
  const MotionCommandLoaderCore* core = sources_[row][static_cast<std::size_t>(source)].handle->lists();
  const MotionCommandList* list = core ? core->listAt(index) : nullptr;
  return list ? list->name : nullptr;
}

// Sources are searched in the order they were added, so when two matching sources hold the same id
// the first one added wins.
const MotionCommandList* EnemyMotionCommand::findList(std::uint32_t id, std::int32_t row, std::int32_t variant,
                                                      bool anyVariant) const {
  if (row < 0 || row >= kRows) return nullptr;
  for (const ListSource& source : sources_[row]) {
    if (!anyVariant && source.variant != variant) continue;
    const MotionCommandLoaderCore* core = source.handle->lists();
    if (const MotionCommandList* list = core ? core->findList(id) : nullptr) return list;
  }
  return nullptr;
}

// Accepts a list of any variant, so true does not promise that playById can start it: playById
// reads row 0 only, and for variant 0 it ignores sources of other variants.
bool EnemyMotionCommand::rowHasList(std::uint32_t id, std::int32_t row) const {
  return findList(id, row, 0, true) != nullptr;
}

// ---- Queries ----------------------------------------------------------------------------------

bool EnemyMotionCommand::isPlayingList(const char* name) const {
  // Compares the last list started without keepLastId, not the one running. When list A branches
  // to B with keepLastId set, this stays true for A and is false for B.
  return isPlaying() && startedListId_ == ovn::crc32String(name);
}

// stop() leaves currentList_ in place, so the name of a finished list is still returned until
// reset() or clearCurrentList().
const char* EnemyMotionCommand::currentListName() const { return currentList_ ? currentList_->name : "---"; }

// ---- Starting and stopping ------------------------------------------------------------------

bool EnemyMotionCommand::playById(std::uint32_t id, std::int32_t stopMode, bool restart, bool keepLastId) {
  // Only a list still running is kept: one that ended starts again.
  if (!restart && isPlaying() && currentList_ && currentList_->nameId == id) return false;
  ActorBase* actor = owner();
  if (!actor) return false;
  // A hero's lists of its variant come first; enemies only have variant 0.
  const std::int32_t variant = isHeroActor(actor) ? actor->getValue78() : 0;
  // A hero of variant 3 gets its variant 3 list first and then, if there is none, the first source
  // of any variant that has the id. Variant 0 has no second search.
  const MotionCommandList* list = findList(id, 0, variant, false);
  if (!list && variant != 0) list = findList(id, 0, 0, true);
  if (!list) return false;

  trace_.print(" ");
  trace_.setLineColor(kPlayColor);
  trace_.print("[PLAY] %s", list->name);
  // Set before stop(), so currentListName() already gives the new name while the owner is told
  // that the old list ends; currentListId_ still holds the old id then.
  currentList_ = list;
  stop(stopMode, keepLastId, 0);
  // By now the old list has been stopped, so a list without commands ends what was running and
  // starts nothing.
  if (!list->stream || list->length <= 0) return false;

  stream_ = list->stream;
  streamLength_ = list->length;
  labels_ = list->labels;
  position_ = 0;
  hitTarget_.release();
  hitBranchList_ = 0;
  actor->setArmorLevel(0);
  // During this call isPlaying() is still false and currentListId() does not yet name the new
  // list, as both are set further down.
  actor->onMotionCommandStart(id);
  actor->setControllable(true);

  currentListId_ = id;
  landTimer_ = 0.0f;
  blendTime_ = kDefaultBlendTime;
  // Clears bits 4 to 16, 18, 21, 22 and the whole second word, so a landing, hit or pad branch
  // armed by the old list cannot fire in the new one. The combo branch hold (bit 26) survives.
  flags_ &= kStartKeeps;
  setFlag(kFlagPlaying, true);
  setFlag(kFlagPad, true);
  setFlag(kFlagTrigger, true);
  setFlag(kFlagEnded, false);
  startedKeys_.clear();
  hitDamageKinds_.clear();
  loopCounter_ = 0;
  landCancelList_ = 0;
  landCancelEffect_ = 0;
  comboCounter_ = 0;
  totalTime_ = 0.0f;
  // Branches pass keepLastId, so the id stays that of the list the owner's state asked for,
  // however many branches follow.
  if (!keepLastId) startedListId_ = id;
  return true;
}

bool EnemyMotionCommand::playByName(const char* name, std::int32_t stopMode, bool restart, bool keepLastId) {
  return playById(ovn::crc32String(name), stopMode, restart, keepLastId);
}

// The hold has to be set after playById, because stop() inside it clears the flag. It is written
// even when playById returns false, and then applies to whatever list is still running.
void EnemyMotionCommand::playByIdHold(std::uint32_t id, bool hold, std::int32_t stopMode, bool restart) {
  playById(id, stopMode, restart, false);
  setFlag(kFlagHold, hold);
}

void EnemyMotionCommand::playByNameHold(const char* name, bool hold, std::int32_t stopMode, bool restart) {
  playByIdHold(ovn::crc32String(name), hold, stopMode, restart);
}

// Ends the running list and undoes what its commands may have left on the owner. Without a running
// list only the hold is cleared, so a second call does not tell the owner again. The third
// argument is not used.
void EnemyMotionCommand::stop(std::int32_t stopMode, bool keepLastId, std::uint32_t) {
  setFlag(kFlagHold, false);
  if (!flag(kFlagPlaying)) return;
  ActorBase* actor = owner();
  // Called first, while the playing flag, the list id and the callback values are still those of
  // the ending list, so the owner can read them.
  if (actor) actor->onMotionCommandEnd(currentListId_);
  callbackInt_ = 0;
  callbackFloat_ = 0.0f;
  callbackHash_ = 0;
  currentListId_ = 0;
  effectsHidden_ = 0;
  effectsShown_ = 1;
  ActorSimpleModel* model = modelOwner();
  if (model) model->removeFlags2(kPartsForceDraw);
  endAttacks();
  setFlag(kFlagEnded, true);
  setFlag(kFlagPlaying, false);
  setFlag(kFlagHalted, false);
  // Mobs are left out even when they pass the hero test.
  if (actor && isHeroActor(actor) && !(actor->getClassBits() & ActorBase::kClassMob)) {
    actor->removeActorFlags(kHeroReferenceCut);
    actor->addFlags2(kHeroPadInput);
    actor->addFlags4(kHeroStopMark);
    if (Hero* hero = heroOwner(actor)) hero->setGravityScale(1.0f);
  }
  // The face is put back only if it was marked as changed, so an expression set without that mark
  // is not overwritten.
  if (model && flag(kFlagFaceChanged)) {
    model->setExpression(0, 0.0f);
    setFlag(kFlagFaceChanged, false);
  }
  stopEffects(stopMode, false);
  if (actor) actor->removeActorFlags(ActorBase::kActorInvincible);
  // Clearing the mark here keeps the destructor from releasing the same enemy stop a second time.
  if (enemyStopActive_) {
    setMotionEnemyStop(actor, false);
    enemyStopActive_ = 0;
  }
  if (ActorMajor* major = majorOwner(actor)) major->clearActionFlags();
  // With keepLastId the attack ids stay too, so a list reached by a branch goes on using the hit
  // serials of the list before it.
  if (!keepLastId) clearAttackIds();
}

// Returns the runtime to its unused state, list sources included; they have to be added again
// before anything can play.
void EnemyMotionCommand::reset() {
  stop(1, false, 0);
  currentList_ = nullptr;
  if (ActorMajor* major = majorOwner(owner())) major->getAttackSet().resetSlots(kRuntimeAttackSlots);
  delayTimer_ = 0.0f;
  // stop() returns early when no list is running, so keys still recorded in that case are stopped
  // here.
  stopEffects(0, true);
  // The stream and label pointers are borrowed from the loaded lists, so they are dropped before
  // the sources that hold those files.
  stream_ = nullptr;
  streamLength_ = 0;
  labels_ = nullptr;
  position_ = 0;
  for (std::vector<ListSource>& row : sources_) row.clear();
  // Replaces both flag words, including the bits a start would keep, which leaves the same value
  // as in a new runtime.
  flags_ = std::uint64_t{1} << kFlagEnded;
}

// Cuts attacks and effects but leaves the list running: the playing flag and the position stay,
// and the next step goes on from the same command.
void EnemyMotionCommand::interrupt() {
  endAttacks();
  if (ActorBase* actor = owner()) actor->setControllable(true);
  stopEffects(0, true);
}

void EnemyMotionCommand::endAttacks() {
  ActorBase* actor = owner();
  if (ActorMajor* major = majorOwner(actor)) major->getAttackSet().endAll(kRuntimeAttackSlots);
  if (ActorSimpleModel* model = modelOwnerOf(actor)) model->stopJointSounds(-1);
}

// Only records the hit; runBranches decides on the next step whether it leads to another list. The
// damage kind is added even for a null actor, and the kinds collect until the next list starts.
void EnemyMotionCommand::setHitTarget(ActorBase* actor, std::int32_t damageKind, bool hitFlag) {
  if (actor) {
    hitTarget_.assign(actor->getSelfHandle());
  } else {
    hitTarget_.release();
  }
  hitTargetFlag_ = hitFlag ? 1 : 0;
  hitDamageKinds_.push(damageKind);
}

// Slots 1 to 15 keep one serial until clearAttackIds, so repeated attacks on a slot share it; 0
// marks an entry without one. Asking twice for slot 3 gives the same id, while slot 0 or 16 gives
// a new one each time.
std::int32_t EnemyMotionCommand::attackIdForSlot(std::int32_t slot) {
  if (slot <= 0 || slot >= kAttackIdSlots) return static_cast<std::int32_t>(nextHitSerial());
  if (attackIds_[slot] == 0) attackIds_[slot] = static_cast<std::int32_t>(nextHitSerial());
  return attackIds_[slot];
}

void EnemyMotionCommand::clearAttackIds() {
  for (std::int32_t& id : attackIds_) id = 0;
}

bool EnemyMotionCommand::playMotion(std::uint32_t motion, float start, float end, bool loop) {
  return startLayerMotion(static_cast<std::int32_t>(motion), start, end, loop, ": extMOTION %s %.2f,%.2f");
}

// ---- Effects ----------------------------------------------------------------------------------

void EnemyMotionCommand::flagKey(std::uint32_t key, std::uint32_t bits, bool on) const {
  const ActorBase* actor = owner();
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (!actor || !effects) return;
  if (on) {
    effects->setFlags(actor->effectOwner(), static_cast<std::int32_t>(key), bits);
  } else {
    effects->clearFlags(actor->effectOwner(), static_cast<std::int32_t>(key), bits);
  }
}

// A key started again keeps its single entry but has the hidden bit written again, so an effect
// started while the owner's effects are hidden is hidden as well. Key 0 is not tracked.
void EnemyMotionCommand::registerEffectKey(std::uint32_t key) {
  if (key == 0) return;
  bool known = false;
  for (std::uint32_t started : startedKeys_) known = known || started == key;
  if (!known) startedKeys_.push(key);
  flagKey(key, kKeyHidden, effectsHidden_ != 0);
}

// Stops the recorded keys and forgets them. Unless immediate is set, the delay keys are left
// running and only the timer is set; step() stops them when it runs out.
void EnemyMotionCommand::stopEffects(std::int32_t stopMode, bool immediate) {
  ActorBase* actor = owner();
  for (std::uint32_t key : startedKeys_) {
    const auto id = static_cast<std::int32_t>(key);
    if (isDelayEffectKey(id) && !immediate) {
      delayTimer_ = kDelayedStopTime;
    } else {
      stopOwnerEffectKey(actor, id, stopMode);
    }
  }
  startedKeys_.clear();
}

// Goes through the fixed table of delay keys, because stopEffects has already emptied startedKeys_
// when the timer runs out.
void EnemyMotionCommand::stopDelayKeys() {
  ActorBase* actor = owner();
  for (std::int32_t key : kDelayEffectKeys) stopOwnerEffectKey(actor, key, 1);
}

void EnemyMotionCommand::updateEffectVisibility() {
  if (!flag(kFlagPlaying)) return;
  ActorBase* actor = owner();
  if (!actor) return;
  // A stopped update hides the effects of any owner; the further reasons below count for enemies
  // only.
  bool hidden = actor->isUpdateStopped();
  if (actor->getClassBits() & ActorBase::kClassEnemy) {
    hidden = hidden || enemyHidesRuntimeEffects(actor) || !actor->isPresent() ||
             (actor->getActorFlags() & kEnemyHidden) != 0;
  }
  // The effect manager is called only when the state changes. Keys started between changes get the
  // hidden bit from registerEffectKey.
  if (hidden != (effectsHidden_ != 0)) {
    for (std::uint32_t key : startedKeys_) flagKey(key, kKeyHidden, hidden);
    effectsHidden_ = hidden ? 1 : 0;
  }
  // An enemy that is not present ends up with both bits set, since its absence also counts as
  // hidden above; other owners get only the off-screen bit.
  const bool onScreen = actor->isPresent();
  if (onScreen != (effectsShown_ != 0)) {
    for (std::uint32_t key : startedKeys_) flagKey(key, kKeyOffScreen, !onScreen);
    effectsShown_ = onScreen ? 1 : 0;
  }
}

// ---- Requests ---------------------------------------------------------------------------------

MotionSoundRequest* EnemyMotionCommand::newSoundRequest() {
  MotionSoundRequest* request = nextQueueRecord(soundQueue_, soundUsed_, 1);
  *request = MotionSoundRequest{};
  return request;
}

MotionEffectRequest* EnemyMotionCommand::newEffectRequest() {
  MotionEffectRequest* request = nextQueueRecord(effectQueue_, effectUsed_, 1);
  // Records are reused from step to step, so values of an earlier request have to be wiped before
  // the caller fills this one.
  request->clear();
  return request;
}

void EnemyMotionCommand::postStep(float) {
  runEffectRequests();
  runSoundRequests();
}

void EnemyMotionCommand::runEffectRequests() {
  ActorBase* actor = owner();
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  for (std::int32_t i = 0; i < effectUsed_; ++i) {
    MotionEffectRequest& request = effectQueue_[static_cast<std::uint32_t>(i)];
    const EffectRequest& r = request.request;
    const auto key = static_cast<std::int32_t>(r.key);
    // Without an owner the kind becomes -1 and falls to the default case, so the request is
    // dropped but its record is still cleared.
    switch (actor ? request.kind : -1) {
      case MotionEffectRequest::kPlay:
        actor->playAttachedEffect(r);
        // An untracked effect is left out of startedKeys_, so neither the end of the list nor a
        // visibility change reaches it through that list.
        if (!request.keepUntracked) registerEffectKey(r.key);
        break;
      case MotionEffectRequest::kResident:
        // Only an effect that was really started is recorded.
        if (playResidentEffect(*actor, r.effect, key)) registerEffectKey(r.key);
        break;
      case MotionEffectRequest::kStop:
        // The attach field carries the stop mode here, and the bit value for kUserBit below.
        stopOwnerEffectKey(actor, key, r.attach);
        break;
      case MotionEffectRequest::kSpeed:
        if (effects) effects->setSpeed(actor->effectOwner(), key, r.speed);
        break;
      case MotionEffectRequest::kForward:
        // Both values have to be positive, which also rules out a division by zero. An advance of
        // 30 at speed 0.5 becomes 60 steps; the cap keeps a tiny speed from producing a count too
        // large for the integer cast.
        if (effects && r.speed > 0.0f && r.advance > 0.0f) {
          const float steps = std::fmin(r.advance / r.speed, kMaxForwardSteps);
          effects->forwardFrames(actor->effectOwner(), key, static_cast<std::int32_t>(steps), r.speed);
        }
        break;
      case MotionEffectRequest::kUserBit:
        if (effects) effects->setUserBit(actor->effectOwner(), key, r.attach);
        break;
      default:
        // The time factor is the player's; an unknown kind does nothing.
        break;
    }
    request.clear();
  }
  effectUsed_ = 0;
}

void EnemyMotionCommand::runSoundRequests() {
  ActorBase* actor = owner();
  for (std::int32_t i = 0; i < soundUsed_; ++i) {
    MotionSoundRequest& request = soundQueue_[static_cast<std::uint32_t>(i)];
    if (actor) {
      // A position takes precedence over a cue name, and a name over the cue number. The position
      // is passed by address from the record, so the record is reset only after the call.
      if (request.atPosition) {
        actor->playSound(request.bank, static_cast<std::uint32_t>(request.cue), &request.position, 1.0f, 0);
      } else if (request.cueName) {
        actor->playVoice(request.bank, request.cueName, nullptr, 1.0f, 0);
      } else {
        actor->playSound(request.bank, static_cast<std::uint32_t>(request.cue), nullptr, 1.0f, 0);
      }
    }
    request = MotionSoundRequest{};
  }
  soundUsed_ = 0;
}

// ---- The step ---------------------------------------------------------------------------------

void EnemyMotionCommand::step(float dt) {
  // Requests that postStep has not run by the next step are dropped here.
  soundUsed_ = 0;
  effectUsed_ = 0;
  // Runs before the playing check, because the delay is usually started by the stop that ended the
  // list. With steps of 0.02 the 0.05 seconds run out on the third one.
  if (delayTimer_ > 0.0f) {
    delayTimer_ -= dt;
    if (delayTimer_ <= 0.0f) {
      delayTimer_ = 0.0f;
      stopDelayKeys();
    }
  }
  if (!flag(kFlagPlaying) || dt <= 0.0f) return;
  frameTime_ = dt;
  totalTime_ += dt;
  // The flag stays on until a place for the effect is found, so a failed attempt is repeated on
  // the next step with a running list.
  if (flag(kFlagRayEffect)) {
    ActorSimpleModel* model = modelOwner();
    EffectRequest request;
    if (model && placeRayEffect(*model, rayEffectHeight_, request)) {
      request.part = kNoPart;
      request.effect = rayEffect_;
      request.key = rayEffectKey_;
      model->playAttachedEffect(request);
      setFlag(kFlagRayEffect, false);
    }
  }
  // Branches go first, so a list that is being left does not run any more commands in this step.
  if (runBranches()) return;
  runCommands();
  // Saved after the commands, so they were tested against the span since the last step; the next
  // span starts at this frame and leaves no gap.
  if (const AnimatedModel* model = slotModel()) previousFrame_ = model->getMotionFrame(0);
}

// Tests landing, hit and pad hold in that order; the first one that starts a list wins and ends
// the step.
bool EnemyMotionCommand::runBranches() {
  ActorBase* actor = owner();
  if (!actor) return false;
  if (ActorSimpleModel* model = modelOwner(); model && flag(kFlagLanded)) {
    if (landCancelEffect_ != 0) {
      EffectRequest request;
      request.effect = landCancelEffect_;
      request.key = kLandEffectKey;
      request.part = kNoPart;
      request.attach = EffectRequest::kAttachGround;
      model->playAttachedEffect(request);
    }
    clearLandingFlags(*model);
    if (CharaMoveCollision* body = model->getMoveCollision()) body->setGravityOn(true);
    // Restart is set so that a landing list equal to the running one still starts from its
    // beginning.
    if (playById(landCancelList_, kBranchStopMode, true, true)) {
      // A step of zero empties the request queues and returns before any command, so the new list
      // runs its first command on the next step with a positive time.
      step(0.0f);
      return true;
    }
    // A landing list no source holds is dropped, or the landing would fire
    // again every step without a command running.
    setFlag(kFlagLanded, false);
    setFlag(kFlagLandArmed, false);
    landCancelList_ = 0;
  }
  // A hit branch that is pending when an event runs is discarded, not postponed.
  if (flag(kFlagHitBranch)) {
    const EventManager* events = EventManager::getInstance();
    if (events && (events->isEventModeActive() || events->isEventPlayingByMode(0) || events->isEventPlayingByMode(2))) {
      setFlag(kFlagHitBranch, false);
    }
  }
  if (flag(kFlagHitBranch) && hitTarget_.isAlive()) {
    // Cleared before the conditions are tested, so each hit gets one chance and a refused branch
    // is not tried again on later steps.
    setFlag(kFlagHitBranch, false);
    // Kind 0 accepts any target, while other kinds need one of the special characters: with kind
    // 2, character 604 passes and 610 does not. Owners that are not heroes never branch here.
    const ActorBase* hit = hitTarget_.get<ActorBase>();
    const BattleState* scene = BattleState::getInstance();
    // The hero's own choice of branch for the target replaces the list once
    // the hero class answers it.
    if (!(hitBranchSecondForm_ == 1 && hitTargetFlag_ == 1) && isHeroActor(actor) &&
        (hitBranchKind_ == 0 || isBranchTargetKind(hit->getCharaId())) && !(scene && scene->isUltimateActive()) &&
        playById(hitBranchList_, kBranchStopMode, true, true)) {
      step(0.0f);
      return true;
    }
  }
  // Unlike the hit branch, this flag stays on while the condition fails and is tested again on
  // each step; starting a list clears it through kStartKeeps.
  if (flag(kFlagPadHold) && padCondition() && playById(padHoldList_, kBranchStopMode, true, true)) {
    step(0.0f);
    return true;
  }
  return false;
}

bool EnemyMotionCommand::padCondition() const {
  const ActorSimpleModel* model = modelOwner();
  const ControllerBase* controller = model ? model->getController() : nullptr;
  if (!controller) return false;
  // One button of the mask is enough to count as held.
  const bool held = (controller->getCommandInput().getButtons() & padHoldButtons_) != 0;
  // A nonzero condition fires while a button is held, zero fires once none of them is. Without a
  // controller neither does.
  return padHoldCondition_ ? held : !held;
}

bool EnemyMotionCommand::labelPosition(std::int32_t label, std::int32_t& position) const {
  // A list has eight label slots. On false the caller's position is left unchanged.
  if (!labels_ || label < 0 || label > 7) return false;
  position = labels_[label];
  return true;
}

void EnemyMotionCommand::runCommands() {
  argumentCount_ = 0;
  std::int32_t jumps = 0;
  for (std::int32_t commands = 0;; ++commands) {
    // Both limits are there to end a list that loops without waiting, which would otherwise never
    // leave this loop.
    if (commands == kMaxCommandsPerStep || jumps > kMaxLabelJumps) {
      reportRunaway();
      return;
    }
    // A command is its id, its argument count and then the arguments. At position 10 with two
    // arguments it fills words 10 to 13, and the next one starts at 14; in a stream of 14 words
    // that is the last command that fits.
    const std::int32_t p = position_;
    // The loader keeps every command inside its list; a position or a count
    // outside it (raw words) reads as END.
    const bool inside = stream_ && p >= 0 && p <= streamLength_ - 2 && stream_[p + 1] >= 0 &&
                        stream_[p + 1] <= streamLength_ - p - 2;
    const std::int32_t id = inside ? stream_[p] : kCommandEnd;
    const MotionCommandArgs args{inside ? stream_ + p + 2 : nullptr, inside ? stream_[p + 1] : 0};
    argumentCount_ = args.count;
    // An id outside the handler table also ends the list, so the table is never read past its
    // bounds.
    const Handler handler = id >= 0 && id < kMotionCommandCount ? kHandlers[id] : &EnemyMotionCommand::cmdEnd;
    // True means the command is done and the next may run in this step. False means it waits: the
    // position stays and the same command is called again on the next step.
    if ((this->*handler)(args)) {
      // A command that stopped the list and still went on (a branch to a
      // list without commands, an owner callback) leaves the rest unrun.
      if (!flag(kFlagPlaying)) return;
      if (id == kCommandGoto) {
        // GOTO has placed the position itself (a jump or the next command).
        jumps += position_ <= p ? 1 : 0;
      } else {
        position_ = p + 2 + args.count;
      }
      continue;
    }
    if (!flag(kFlagPlaying)) return;
    // COMBO_LOOP returns false both when it waits and when it jumps; a changed position tells the
    // jump, which goes on in this same step.
    if (id == kCommandComboLoop && position_ != p) {
      ++jumps;
      continue;
    }
    // BREAK ends the step but not the list. Without moving past it, the next step would stop at
    // the same BREAK again.
    if (id == kCommandBreak) position_ = p + 2 + args.count;
    return;
  }
}

// The list is not stopped: its position stays, so the next step goes on from there. A long list
// name is cut to fit the buffer.
void EnemyMotionCommand::reportRunaway() {
  ovn::ErrorMessage* list = ovn::ErrorMessage::instance_;
  if (!list) return;
  char text[128];
  std::snprintf(text, sizeof text, "MotionCommand: %s runs without waiting", currentListName());
  list->add(text, true, false);
}

// ---- The time check and the landing test ----------------------------------------------------

bool EnemyMotionCommand::isDue(float time) {
  // A negative time is due at once, and so is every time while no motion range is set, because
  // there are no frames to wait for.
  bool due = time < 0.0f || (motionStart_ == 0.0f && motionEnd_ == 0.0f);
  if (!due) {
    const AnimatedModel* model = slotModel();
    float current = model ? model->getMotionFrame(0) : 0.0f;
    const float length = model ? model->getMotionEndFrame(0) : 0.0f;
    // The motion has looped since the last step, so the span is unrolled past its end. With length
    // 60, previous 55 and current 3, current becomes 63: time 1 becomes 61 and is due, 57 is due
    // as it stands, and 5 becomes 65 and waits.
    if (current < previousFrame_) {
      current += length;
      if (time < previousFrame_) time += length;
    }
    // Both ends count, so a time exactly on the border between two steps is not missed. A time
    // already behind the previous frame, such as 8 when the span starts at 10, waits until the
    // motion loops.
    due = previousFrame_ <= time && time <= current;
  }
  if (!due) return false;
  trace_.setLineColor(kTimeColor);
  // Shows the time since the list started, not the motion frame that was compared.
  trace_.print("[time] %.2f", static_cast<double>(totalTime_));
  return true;
}

// Only raises the landed flag; the switch to the landing list is made by runBranches in a later
// step. Once raised, the flag also keeps the ground from being probed again.
void EnemyMotionCommand::checkLandCancel(float dt, ovn::math::Vector4& landingPoint) {
  if (!flag(kFlagPlaying) || dt <= 0.0f || flag(kFlagLanded) || !flag(kFlagLandArmed)) return;
  landTimer_ += dt;
  if (landTimer_ > kLandGraceTime) landTimer_ = kLandGraceTime;
  ActorSimpleModel* model = modelOwner();
  // The last argument turns true once the grace time is over. With steps of 0.03 seconds it is
  // false for three calls and true from the fourth, where 0.12 is capped to 0.1.
  if (model && model->probeGroundBelow(landingPoint, landTimer_ >= kLandGraceTime)) setFlag(kFlagLanded, true);
}

}  // namespace vask
