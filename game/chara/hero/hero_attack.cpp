// The hero's attack table: which combo rows a command starts or continues,
// and the attack values a combo step hands to the hit processing.
#include <cstring>

#include "engine/app/message/message_send.h"
#include "game/chara/hero/hero.h"
#include "game/stage/game_task.h"
#include "game/database/hero_data.h"

namespace vask {
namespace {

// A hero in its boosted form (the second parameter block) hits at least
// this hard.
constexpr std::int32_t kBoostedDamageLevel = 9;

bool stepMatches(const HeroComboStep& step, std::int32_t kind, bool dash) {
  return step.button == kind && (step.dashFlag != 0) == dash;
}

// The i32 values of a step are f32 bits.
float stepValue(std::int32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace

bool Hero::attackCommandKind(std::int32_t command, std::int32_t& kind, bool& dash) {
  dash = command == 18 || command == 19;
  switch (command) {
    case 7:
    case 18:
      kind = 1;
      return true;
    case 8:
    case 19:
      kind = 2;
      return true;
    case 20:
    case 21:
      kind = 5;
      return true;
    case 28:
      kind = 3;
      return true;
    default:
      kind = 0;
      return false;
  }
}

std::int32_t Hero::selectAttackCandidates(std::int32_t step, std::int32_t command, bool airborne) {
  if ((airborne && (flags3_ & kMoveFalling) == 0) || (flags4_ & kBusy) || (flags3_ & kMoveBoosted)) {
    return kAttackNone;
  }
  if (status_.attackSeal()) return kAttackSealed;
  std::int32_t kind = 0;
  bool dash = false;
  // Commands 24 to 27 are the action table's skills (at any step, also the
  // skill-only lookup): on the ground, when its slot is ready; the player
  // needs the skill input lock, the AI and a support hero do not.
  if (HeroActionTable::commandSlot(command) >= 0 && command < 0x1000) {
    if (airborne) return kAttackNone;
    const std::int32_t controllerKind = getControllerKind();
    if (!actionTable_.isSkillReady(command, controllerKind != CON_AI && controllerKind != CON_SUPPORT_HERO)) return kAttackNone;
    const GameTask* game = GameTask::getInstance();
    if (game && game->isPlayer(this)) {
      message::appendData data;
      data.intsB.push(command);
      message::sendMessage({0x800, kMessageSkillTaken, -1}, message::ROUTE_LOCAL, false, data);
    }
    return kAttackSpecial;
  }
  if (!attackCommandKind(command, kind, dash) || step < 0 || step >= kComboSteps) return kAttackNone;

  if (step == 0) {
    attackCandidates_.clear();
    const ovn::SimpleVector<HeroComboEntry>* rows = attackTable();
    if (!rows) return kAttackNone;
    const std::int32_t level = status_.level();
    const auto collect = [&](bool withDash) {
      for (const HeroComboEntry& row : *rows) {
        if (level < row.lowestLevel || level > row.highestLevel || (row.flags[0] != 0) != airborne) continue;
        if (stepMatches(row.steps[0], kind, withDash)) attackCandidates_.push(&row);
      }
    };
    collect(dash);
    if (dash && attackCandidates_.count() == 0) collect(false);
  } else {
    bool withDash = dash;
    if (dash) {
      withDash = false;
      for (const HeroComboEntry* row : attackCandidates_) withDash |= stepMatches(row->steps[step], kind, true);
    }
    ovn::SimpleVector<const HeroComboEntry*> kept;
    for (const HeroComboEntry* row : attackCandidates_) {
      if (stepMatches(row->steps[step], kind, withDash)) kept.push(row);
    }
    // A command no candidate continues with leaves the chain as it was, so
    // that a later press may still continue it.
    if (kept.count() == 0) return kAttackNone;
    attackCandidates_ = kept;
  }
  return attackCandidates_.count() != 0 ? kAttackFound : kAttackNone;
}

std::uint32_t Hero::attackIdForCommand(std::int32_t step, std::int32_t command) const {
  std::int32_t kind = 0;
  bool dash = false;
  if (!attackCommandKind(command, kind, dash) || command == 21 || command == 28 || step < 0 || step >= kComboSteps) {
    return 0;
  }
  for (const bool withDash : {dash, false}) {
    for (const HeroComboEntry* row : attackCandidates_) {
      if (stepMatches(row->steps[step], kind, withDash)) return row->steps[step].motionNameId;
    }
    if (!dash) break;
  }
  return 0;
}

const HeroComboEntry* Hero::currentAttackRow() const {
  return attackCandidates_.count() != 0 ? attackCandidates_[0] : nullptr;
}

void Hero::setComboAttackValues(const HeroComboStep& step) {
  setAttackPower(stepValue(step.attackValueA));  // A
  setAttackPower2(stepValue(step.attackValueB));  // B
  setAttackCount(step.attackValueD);             // D
  setAttackValue3(stepValue(step.attackValueC));  // C
  std::int32_t level = static_cast<std::int8_t>(step.damageLevel);
  if (parameterForm_ != 0 && level < kBoostedDamageLevel) level = kBoostedDamageLevel;
  setAttackKind(level);
  setAttackCount2(step.hitReaction);
}

}  // namespace vask
