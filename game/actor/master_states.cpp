/*
 * Runs a master's idle and walking behaviour from its state callbacks. State_WAIT fetches the
 * character's home-base record on enter; its update then counts motion loops and follows the
 * owner's idle set, and both can lead to applyNextItem. State_WALK splits its work: control reads
 * the stick, moves between the walking and stopping phases and sets speedBase_ and boost_, while
 * update turns those into a move speed and a motion speed. Motion lists are played through the
 * owner's motion command runtime, which may be null.
 */
#include "game/actor/master_states.h"

#include <algorithm>

#include "engine/core/name_id.h"
#include "game/actor/actor_master.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/damage/chara_collision.h"
#include "game/database/hero_data.h"
#include "game/resource/animated_model.h"

namespace vask {
namespace {

using ovn::math::Vector4;

constexpr const char* kIdleLists[2] = {"STAY", "STAY_001"};
constexpr const char* kStopLists[2] = {"WALK_END", "WALK_END_001"};
constexpr std::int32_t kMasterStatesStopModeRestart = 1;

// The wait-motion index of the owner's setup record (0 or 1).
std::int32_t waitMotionIndex(Actor_Master& owner) { return owner.getSetupCount() == 1 ? 1 : 0; }

float moveAmount(const ActorBase& owner) {
  const ControllerBase* controller = owner.getController();
  return controller ? controller->getCommandInput().getStickAmount() : 0.0f;
}

// The shared empty set of a master without an idle set.
const BasecampMotionGroup& emptyGroup() {
  static const BasecampMotionGroup group;
  return group;
}

// Compared in 64 bits before narrowing, so a huge count becomes the capacity instead of wrapping
// to a small number.
std::uint32_t clampCount(std::uint64_t count, std::uint32_t capacity) {
  return count < capacity ? static_cast<std::uint32_t>(count) : capacity;
}

}  // namespace

// ---- State_WAIT ---------------------------------------------------------------------------------

State_WAIT::State_WAIT(Actor_Master* owner, std::uint32_t id) : StateBase(owner, "STATE_WAIT", id) {}

Actor_Master* State_WAIT::master() const { return static_cast<Actor_Master*>(owner_); }

// Sets are numbered from 1, so set 3 is groups[2]. Set 0 and numbers past the clamped group count
// give the empty group.
const BasecampMotionGroup& State_WAIT::currentGroup() const {
  const std::uint32_t sets = clampCount(homeRecord_.groupCount, BasecampMotionSet::kMaxGroups);
  if (currentSet_ < 1 || static_cast<std::uint32_t>(currentSet_) > sets) return emptyGroup();
  return homeRecord_.groups[currentSet_ - 1];
}

std::uint32_t State_WAIT::itemCount() const {
  return clampCount(currentGroup().entryCount, BasecampMotionGroup::kMaxEntries);
}

const BasecampSightEntry* State_WAIT::currentEntry() const {
  // The sign test comes first because currentItem_ is -1 until an item has been applied, and the
  // cast would turn that into a huge number.
  if (currentItem_ < 0 || static_cast<std::uint32_t>(currentItem_) >= itemCount()) return nullptr;
  return &currentGroup().entries[currentItem_];
}

void State_WAIT::enter(std::int32_t) {
  Actor_Master* owner = master();
  if (!owner) return;
  owner->removeFlags3(Actor_Master::kWalking | Actor_Master::kJumpRise | Actor_Master::kExtraVelocityMoves);
  owner->extraVelocity() = Vector4{};
  if (MotionCommandRuntime* runtime = owner->getMotionCommand()) {
    runtime->playByName(kIdleLists[waitMotionIndex(*owner)], kMasterStatesStopModeRestart, true, false);
  }
  owner->setMoveSpeed(0.0f);
  // Without a Basecamp instance homeRecord_ keeps its previous contents.
  if (const Basecamp* basecamp = Basecamp::getInstance()) homeRecord_ = basecamp->findMotionSet(owner->getCharaId());
}

bool State_WAIT::hasIdleVariation() const {
  const Actor_Master* owner = master();
  return itemCount() > 1 && owner && !owner->isPartner() &&
         (owner->getClassBits() & ActorBase::kClassPadMaster) == 0;
}

float State_WAIT::currentLookBlend() const {
  if (currentSet_ < 1 || !master()) return 0.0f;
  const BasecampSightEntry* entry = currentEntry();
  return entry ? entry->rate : 0.0f;
}

const char* State_WAIT::idleListName() const {
  const BasecampSightEntry* entry = currentEntry();
  if (entry && entry->name[0]) return entry->name;
  Actor_Master* owner = master();
  if (!owner) return kIdleLists[0];
  if (homeRecord_.name[0]) return homeRecord_.name;
  return kIdleLists[waitMotionIndex(*owner)];
}

void State_WAIT::applyNextItem() {
  Actor_Master* owner = master();
  // From -1 or 1 this gives 0, and from 0 it gives 1, so a reset to -1 starts the set at item 0.
  // It must change before idleListName and currentEntry are called below, since both read it.
  currentItem_ = currentItem_ != 0 ? 0 : 1;
  if (MotionCommandRuntime* runtime = owner->getMotionCommand()) {
    runtime->playByName(idleListName(), kMasterStatesStopModeRestart, true, false);
  }
  const BasecampSightEntry* entry = currentEntry();
  if (currentSet_ >= 1 && entry) {
    owner->setSightLimits(-1, Vector4{entry->minAngle[0], entry->minAngle[1], 0.0f, 0.0f},
                          Vector4{entry->maxAngle[0], entry->maxAngle[1], 0.0f, 0.0f});
    const std::uint32_t joints = clampCount(entry->boneCount, BasecampSightEntry::kMaxBones);
    for (std::uint32_t i = 0; i < joints; ++i) {
      owner->setSightJoint(entry->bones[i].boneId, entry->bones[i].factor[0], entry->bones[i].factor[1], 0.0f);
    }
  } else {
    owner->refreshSightControl(-1);
  }
  owner->resetLook();
}

void State_WAIT::update(float) {
  Actor_Master* owner = master();
  if (!owner) return;
  AnimatedModel* model = owner->getModel(-1);
  // Loop count step.
  if (itemCount() >= 2 && owner->getMotionCommand() && !owner->isPartner() && model &&
      (model->getMotionFrame(0) < lastFrame_ || model->isMotionEnd(0))) {
    // A frame lower than the last update's means the motion wrapped. With a repeat count of 2, the
    // first wrap makes loopCount_ 1 and the second makes it 2 and switches items. A count of 0
    // acts like 1, and a negative one keeps the item until the set changes or a reset is
    // requested.
    ++loopCount_;
    const BasecampSightEntry* entry = currentEntry();
    const std::int32_t repeat = entry ? entry->value : 0;
    if (repeat >= 0 && loopCount_ >= repeat) {
      applyNextItem();
      loopCount_ = 0;
    }
  }
  // Set tracking step.
  if (model) lastFrame_ = model->getMotionFrame(0);
  const std::int32_t set = owner->isPartner() ? 0 : owner->getIdleSet();
  if (set != currentSet_ || owner->isIdleResetRequested()) {
    currentSet_ = set;
    owner->requestIdleReset(false);
    currentItem_ = -1;
    // Loops counted under the old set must not shorten the new set's first item.
    loopCount_ = 0;
    applyNextItem();
  }
}

// ---- State_WALK ---------------------------------------------------------------------------------

State_WALK::State_WALK(Actor_Master* owner, std::uint32_t id) : StateBase(owner, "STATE_WALK", id) {}

Actor_Master* State_WALK::master() const { return static_cast<Actor_Master*>(owner_); }

void State_WALK::enter(std::int32_t) {
  Actor_Master* owner = master();
  if (!owner) return;
  owner->setActionMode(3);
  if (CharaMoveCollision* collision = owner->getMoveCollision()) collision->setGravityOn(true);
  owner->addFlags3(Actor_Master::kWalking);
  owner->removeFlags3(Actor_Master::kAirControl | Actor_Master::kExtraVelocityMoves);
  owner->removeActorFlags(ActorBase::kActorAirborne);
  walkListId_ = ovn::crc32String("WALK");
  // The speed stays 0 until control first sees the stick moved, since update multiplies by
  // speedBase_.
  speedBase_ = 0.0f;
  if (MotionCommandRuntime* runtime = owner->getMotionCommand()) {
    runtime->stop(kMasterStatesStopModeRestart, false, 0);
    runtime->playById(walkListId_, kMasterStatesStopModeRestart, true, false);
  }
  walkPhase_ = kPhaseWalking;
  boost_ = 0.0f;
}

void State_WALK::exit(std::uint32_t) {
  Actor_Master* owner = master();
  if (!owner) return;
  if (MotionCommandRuntime* runtime = owner->getMotionCommand()) {
    runtime->stop(kMasterStatesStopModeRestart, false, 0);
    runtime->setInterpolateSkip(false);
  }
  // update scales the speed of this motion slot, and the scale would otherwise outlast the walk.
  if (AnimatedModel* model = owner->getModel(-1)) model->setMotionSpeed(0, 1.0f);
}

void State_WALK::control(float dt) {
  Actor_Master* owner = master();
  if (!owner) return;
  const float amount = moveAmount(*owner);
  const HeroMovementBlock* walk = heroParameterBlock(kWalkParameterChara, 0);
  MotionCommandRuntime* runtime = owner->getMotionCommand();
  if (walkPhase_ == kPhaseWalking) {
    if (amount != 0.0f) {
      // Remembered for update, which keeps moving by this amount through the stop phase, when the
      // stick reads 0.
      lastAmount_ = amount;
      boost_ = amount;
      speedBase_ = walk ? walk->move0 : 0.0f;
      return;
    }
    boost_ = std::max(0.0f, boost_ - dt);
    if (runtime) {
      const std::uint32_t stopList = ovn::crc32String(kStopLists[waitMotionIndex(*owner)]);
      // Without a stop list there is no motion whose end could finish the stop phase, so the walk
      // goes idle at once.
      if (!runtime->rowHasList(stopList, 0)) {
        owner->resetToIdle(false);
        return;
      }
      runtime->playById(stopList, kMasterStatesStopModeRestart, true, false);
    }
    walkPhase_ = kPhaseStopping;
    return;
  }
  if (amount != 0.0f) {
    if (runtime) runtime->playById(walkListId_, kMasterStatesStopModeRestart, true, false);
    walkPhase_ = kPhaseWalking;
    return;
  }
  boost_ = std::max(0.0f, boost_ - dt);
  // Falls by 2 per second: from a move0 of 2 the walk takes one second to glide to a halt, unless
  // the stop motion ends first.
  speedBase_ = std::max(0.0f, speedBase_ - 2.0f * dt);
  if (runtime && runtime->isEnded()) owner->resetToIdle(false);
}

void State_WALK::update(float) {
  Actor_Master* owner = master();
  if (!owner) return;
  const HeroMovementBlock* walk = heroParameterBlock(kWalkParameterChara, 0);
  float amount = moveAmount(*owner);
  if (amount != 0.0f) {
    // A non-zero amount proves that a controller exists, as moveAmount returns 0 without one.
    owner->setMoveDirection(owner->getController()->getCommandInput().stickHeading);
    amount = std::max(amount, kMinAmount);
  } else if (walkPhase_ == kPhaseStopping) {
    amount = lastAmount_;
  }
  // The top boost is the run speed multiplier (extra 2), as the heroes' run
  // reads it; extra 1 is the run's charge time.
  const float topBoost = walk ? walk->extra2 : 1.0f;
  // A top boost below 1 counts as 1 and adds nothing; extra2 1.5 with boost_ 0.5 gives a factor of
  // 1.25.
  const float boostFactor = std::max(0.0f, topBoost - 1.0f) * boost_ + 1.0f;
  const float divisor = walk ? walk->move0 : 0.0f;
  // While the stick is held, control sets speedBase_ to move0 and the division gives 1; in the
  // stop phase it shrinks. With move0 2, move1 3, amount 1 and factor 1.25, speedBase_ 2 gives
  // 3.75 and speedBase_ 1 gives 1.875. A missing block leaves divisor at 0, so walk is not
  // dereferenced.
  const float speed = divisor != 0.0f ? speedBase_ / divisor * walk->move1 * amount * boostFactor : 0.0f;
  owner->setMoveSpeed(speed);
  if (AnimatedModel* model = owner->getModel(-1)) {
    const float motionSpeed = walk ? walk->move2 : 1.0f;
    // The walk motion is scaled by the same factors as the movement so that the steps keep pace;
    // the stop motion runs at its plain speed.
    model->setMotionSpeed(0, walkPhase_ == kPhaseStopping ? motionSpeed : motionSpeed * boostFactor * amount);
  }
}

}  // namespace vask
