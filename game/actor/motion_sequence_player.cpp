/*
 * Turns a motion name into one or more lists on an actor's motion-command runtime. play hashes the
 * name, looks it up in a constant table of sequences and starts the first list; update then
 * applies the step rule of the chosen row until that rule answers false, and falls back to the
 * battle idle. The actor is held through a weak handle and resolved anew in each call, so one that
 * is gone stops the playing. Row, step, timer and the just-started mark are set by play and
 * advanced by the step rules, so update does nothing until a play has succeeded.
 */
#include "game/actor/motion_sequence_player.h"

#include "engine/core/name_id.h"
#include "game/actor/actor_simple_model.h"
#include "game/chara/control/motion_command_runtime.h"

namespace vask {

namespace {

using ovn::crc32Constant;

constexpr std::int32_t kStepCapacity = 3;
constexpr float kFirstFrame = 0.016f;
// The flag a combo attack raises where the next one may follow.
constexpr std::int32_t kComboFlag = 6;
// The character whose parts stay as they are in the idle and walk.
constexpr std::int32_t kKeepsPartsChara = 28;

constexpr std::uint32_t kBattleIdle = crc32Constant("AV_BATTLE_IDLE");
constexpr std::uint32_t kBasecampIdle = crc32Constant("AV_BASECAMP_IDLE");
constexpr std::uint32_t kBasecampIdle001 = crc32Constant("AV_BASECAMP_IDLE_001");
constexpr std::uint32_t kWalk = crc32Constant("AV_WALK");

// time is read by stepTimed alone: above 0 the step lasts that long whatever its list does, and 0
// means until the list has ended.
struct SequenceStep {
  std::uint32_t list;
  float time;
};

struct Sequence {
  std::uint32_t name;
  std::int32_t count;
  SequenceStep steps[kStepCapacity];
};

// Row 0 is a single list (any other name).
enum Row : std::int32_t { kRowSingle = 0, kRowCombo = 1, kRowTimed = 2, kRowChained = 3, kRowCount = 4 };

// Indexed by Row, so the order here must match the enum. Entries a row leaves out are zero, which
// startStep takes as no list.
constexpr Sequence kSequences[kRowCount] = {
    {0, 0, {}},
    {crc32Constant("AV_COMBO"),
     3,
     {{crc32Constant("ATK_A1"), 0.0f}, {crc32Constant("ATK_A2"), 0.0f}, {crc32Constant("ATK_A3"), 0.0f}}},
    {crc32Constant("AV_JUMP_ATTACK"), 2, {{crc32Constant("J_ATK_B1"), 1.0f}, {crc32Constant("J_ATK_B1_LANDING"), 0.0f}}},
    {crc32Constant("AV_JUMP"), 2, {{crc32Constant("JUMP"), 0.0f}, {crc32Constant("LANDING"), 0.0f}}},
};

}  // namespace

MotionSequencePlayer::~MotionSequencePlayer() { actor_.release(); }

void MotionSequencePlayer::setActor(ActorSimpleModel* actor) {
  if (actor) {
    actor_ = actor->getSelfHandle();
  } else {
    actor_.release();
  }
}

ActorSimpleModel* MotionSequencePlayer::actor() const {
  // The cast relies on setActor, which stores handles of ActorSimpleModel objects only.
  return actor_.isAlive() ? static_cast<ActorSimpleModel*>(actor_.get<ActorBase>()) : nullptr;
}

MotionCommandRuntime* MotionSequencePlayer::runtime() const {
  ActorSimpleModel* owner = actor();
  return owner ? owner->getMotionCommand() : nullptr;
}

void MotionSequencePlayer::resetActorParts() {
  ActorSimpleModel* owner = actor();
  if (!owner) return;
  owner->queryPartsShown(0);
  owner->delegateHook();
}

bool MotionSequencePlayer::play(const char* name) {
  ActorSimpleModel* owner = actor();
  MotionCommandRuntime* commands = owner ? owner->getMotionCommand() : nullptr;
  if (!commands || !name) return false;
  std::uint32_t id = ovn::crc32String(name);
  // Cleared before the list is looked up, so a name the runtime lacks leaves the player stopped.
  justStarted_ = 0;
  playing_ = 0;
  step_ = 0;
  timer_ = 0.0f;
  row_ = kRowSingle;
  for (std::int32_t row = kRowCombo; row < kRowCount; ++row) {
    if (kSequences[row].name != id) continue;
    row_ = row;
    // For example "AV_JUMP" selects row 3 and goes on with the id of "JUMP".
    id = kSequences[row].steps[0].list;
    break;
  }
  // A character whose set-up names wait motion 1 has an idle of its own.
  if (owner->getSetupCount() == 1 && id == kBasecampIdle) id = kBasecampIdle001;
  if (!commands->rowHasList(id, 0)) return false;
  owner->queryPartsShown(0);
  owner->delegateHook();
  commands->playByIdHold(id, true, 1, true);
  owner->restartPhysicsSettling();
  justStarted_ = 1;
  playing_ = 1;
  commands->step(kFirstFrame);
  if ((id == kBasecampIdle || id == kWalk) && owner->getCharaId() != kKeepsPartsChara) owner->resetPartsShown();
  return true;
}

void MotionSequencePlayer::update(float dt) {
  if (!playing_) return;
  MotionCommandRuntime* commands = runtime();
  if (!commands) {
    playing_ = 0;
    return;
  }
  bool going = false;
  switch (row_) {
    case kRowCombo: going = stepCombo(*commands, dt); break;
    case kRowTimed: going = stepTimed(*commands, dt); break;
    case kRowChained: going = stepChained(*commands, dt); break;
    default: going = stepSingle(*commands, dt); break;
  }
  playing_ = going ? 1 : 0;
  // playing_ is already 0 here, so the idle runs on without further updates from the player.
  if (!going && commands->rowHasList(kBattleIdle, 0)) commands->playById(kBattleIdle, 1, true, false);
}

bool MotionSequencePlayer::startStep(MotionCommandRuntime& commands, std::int32_t index) {
  const std::uint32_t id = index < kStepCapacity ? kSequences[row_].steps[index].list : 0;
  if (id == 0 || !commands.rowHasList(id, 0)) return false;
  commands.playById(id, 1, true, false);
  return true;
}

bool MotionSequencePlayer::stepSingle(MotionCommandRuntime& commands, float) { return !commands.isEnded(); }

bool MotionSequencePlayer::stepCombo(MotionCommandRuntime& commands, float) {
  if (justStarted_) {
    justStarted_ = 0;
    return true;
  }
  if (commands.isEnded()) return false;
  // step_ moves on even when the attack is missing, so the next flag tries the one after it. A
  // flag raised during the third attack makes step_ 3 and ends the combo.
  if (step_ < kSequences[row_].count && commands.isFlagOn(kComboFlag)) {
    step_ += 1;
    if (step_ >= kStepCapacity) return false;
    // A missing attack keeps the current one playing.
    startStep(commands, step_);
  }
  return true;
}

bool MotionSequencePlayer::stepTimed(MotionCommandRuntime& commands, float dt) {
  if (justStarted_) {
    justStarted_ = 0;
    return true;
  }
  // With dt 0.25 the first update only clears the mark; the next four bring timer_ to 1.0, and the
  // last of them starts "J_ATK_B1_LANDING". That step has time 0 and so waits for its list to end.
  const float time = kSequences[row_].steps[step_].time;
  if (time > 0.0f) {
    timer_ += dt;
    if (timer_ < time) return true;
  } else if (!commands.isEnded()) {
    return true;
  }
  step_ += 1;
  timer_ = 0.0f;
  if (step_ >= kSequences[row_].count) return false;
  return startStep(commands, step_);
}

bool MotionSequencePlayer::stepChained(MotionCommandRuntime& commands, float) {
  if (justStarted_) {
    justStarted_ = 0;
    return true;
  }
  if (!commands.isEnded()) return true;
  step_ += 1;
  if (step_ >= kSequences[row_].count) return false;
  return startStep(commands, step_);
}

}  // namespace vask
