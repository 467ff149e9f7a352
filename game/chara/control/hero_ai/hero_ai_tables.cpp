/*
 * Turns the hero AI's command tables into lists of attack, evade, guard, wait and reaction
 * commands for each mode, and works out how likely each kind is. One table defines the commands;
 * the other offers them to an AI level and mode with a weight, and is joined to the first by name
 * id. Shared rows, one per mode and possibly absent, fill in blank cells. parseTables only
 * appends, so clear has to come before a second load, and computeShares needs the finished lists.
 * Most ranges are stored squared, for comparison with squared distances.
 */
#include "game/chara/control/hero_ai/hero_ai_tables.h"

#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "game/chara/control/controller_keywords.h"

namespace vask {
namespace {

using control_keywords::degrees;
// kDefine has one row per command; kProbability has one row per offer of a command.
constexpr std::int32_t kDefine = HeroCommandParam::kCommandDefine;
constexpr std::int32_t kProbability = HeroCommandParam::kCommandProbability;

// The name ids of a fixed list of names, computed once.
template <std::size_t N>
struct NameIds {
  // The position in the list is the result of find, so the order of the names carries meaning.
  std::uint32_t ids[N];
  explicit NameIds(const char* const (&names)[N]) {
    for (std::size_t i = 0; i < N; ++i) ids[i] = ovn::crc32String(names[i]);
  }
  std::int32_t find(std::uint32_t id) const {
    // 0 is the id of a blank cell and must not match a name.
    if (id == 0) return -1;
    for (std::size_t i = 0; i < N; ++i) {
      if (ids[i] == id) return static_cast<std::int32_t>(i);
    }
    return -1;
  }
};

// The position is the mode number that indexes the shared rows and the command lists, so a name
// can't be moved or added without them.
constexpr const char* kModeNames[] = {"normal",           "careful", "special", "rampage1", "rampage2",
                                      "rampage1_reverse", "rampage2_reverse"};
// The order has to match the kHeroAi constants used in parseTables; the last three names take its
// default case.
constexpr const char* kInputNames[] = {"attack",        "evade",          "guard",        "wait",
                                       "dash_reaction", "guard_reaction", "jump_reaction"};
constexpr const char* kTokenNames[] = {"J", "W", "S", "E", "P"};
// Kinds and codes run parallel to kTokenNames: "S" is at position 2 and gives kind 2 and code 8.
// Kind 3 is absent because numbers use it.
constexpr std::int32_t kTokenKinds[] = {0, 1, 2, 4, 5};
constexpr std::int32_t kTokenCodes[] = {5, 7, 8, 9, 10};
constexpr std::int32_t kNumberKind = 3;
constexpr std::int32_t kNumberCode = 24;

const NameIds<7>& modeIds() {
  // Built on the first call, so it doesn't depend on the order in which global objects are set up.
  static const NameIds<7> ids(kModeNames);
  return ids;
}
const NameIds<7>& inputIds() {
  static const NameIds<7> ids(kInputNames);
  return ids;
}
const NameIds<5>& tokenIds() {
  static const NameIds<5> ids(kTokenNames);
  return ids;
}

void copyText(char (&out)[kHeroAiNameLength], const char* text) {
  // Text that is too long is cut and still terminated; null gives an empty name.
  std::snprintf(out, sizeof out, "%s", text ? text : "");
}

// The fields every command record starts with.
template <class Record>
void fillHead(Record& record, const char* name, float weight, float guardChance, float guardLength) {
  copyText(record.name, name);
  record.weight = weight;
  record.guardChance = guardChance;
  record.guardLength = guardLength;
}

// A blank float cell (or one that is no number) takes the column's default.
float cellOr(const HeroCommandParam& file, std::int32_t table, std::int32_t column, std::int32_t row, float fallback) {
  const float value = file.getFloat(table, column, row);
  // NaN fails both comparisons and so takes the default too, as does anything beyond the limits,
  // such as the largest float.
  return value < 1.0e38f && value > -1.0e38f ? value : fallback;
}

// For cells whose value needs converting while their default does not, where cellOr can't be used.
bool hasCell(const HeroCommandParam& file, std::int32_t column, std::int32_t row) {
  const float value = file.getFloat(kDefine, column, row);
  return value < 1.0e38f && value > -1.0e38f;
}

float rowValue(const HeroSharedParam* row, std::int32_t column) { return row ? row->floatAt(column) : 0.0f; }

// A float of the shared rows as an integer, saturated.
std::int32_t toInt(float value) {
  // NaN is the one value unequal to itself. It and the limits are handled first because casting a
  // float that doesn't fit is undefined.
  if (!(value == value)) return 0;
  // 2147483520 is the largest float below 2 to the power 31, so everything from there on is
  // saturated.
  if (value >= 2147483520.0f) return 2147483647;
  if (value <= -2147483648.0f) return -2147483647 - 1;
  return static_cast<std::int32_t>(value);
}

// 1 to 9 decimal digits; their value in value.
bool readNumber(const char* text, std::int32_t& value) {
  if (!text) return false;
  std::int32_t length = 0;
  std::int32_t number = 0;
  for (; text[length] != '\0'; ++length) {
    // A tenth digit is refused: 999999999 fits 32 bits, while ten digits might not. Signs and
    // spaces are refused as well.
    if (length == 9 || text[length] < '0' || text[length] > '9') return false;
    number = number * 10 + (text[length] - '0');
  }
  if (length == 0) return false;
  value = number;
  return true;
}

// The button tokens of definition row `row` into the command's codes and
// one combo; true when the combo was kept. Tokens past the combo's steps are
// cut off; an unknown token is reported and skipped, and when it is the
// last one the combo is dropped.
bool parseTokens(const HeroCommandParam& file, std::int32_t row, HeroAiAttackCommand& command) {
  HeroAiCombo combo;
  copyText(combo.name, file.getString(kDefine, 0, row));
  // Counting stops at the first blank cell, so tokens after a gap are ignored.
  std::int32_t tokens = 0;
  while (tokens < kHeroAiTokenCells && file.getStringId(kDefine, tokens + 1, row) != 0) ++tokens;
  if (tokens > kHeroAiComboSteps) tokens = kHeroAiComboSteps;
  bool lastKnown = false;
  for (std::int32_t t = 0; t < tokens; ++t) {
    const std::uint32_t id = file.getStringId(kDefine, t + 1, row);
    const char* text = file.getString(kDefine, t + 1, row);
    std::int32_t kind = -1;
    std::int32_t code = 0;
    std::int32_t value = 0;
    // Names are tried before numbers. The cells "J", "12", "S" give codes 5, 24 and 8 and steps of
    // kinds 0, 3 and 2, the middle one with value 12.
    const std::int32_t named = tokenIds().find(id);
    if (named >= 0) {
      kind = kTokenKinds[named];
      code = kTokenCodes[named];
    } else if (readNumber(text, value)) {
      kind = kNumberKind;
      code = kNumberCode;
    }
    // Overwritten for each token, so after the loop it tells about the last one. With no tokens it
    // stays false and no combo is kept.
    lastKnown = kind >= 0;
    if (!lastKnown) {
      if (ovn::ErrorMessage::instance_) {
        char message[200];
        std::snprintf(message, sizeof message, "[HeroAI] error parsing table %s >> unknown input command '%s'",
                      file.getPath(), text ? text : "");
        ovn::ErrorMessage::instance_->add(message, true, false);
      }
      continue;
    }
    // Codes and ids keep the position of their cell, while the steps close up. With an unknown
    // second token of three, codes 0 and 2 are filled but the steps are 0 and 1.
    command.codes[t] = code;
    command.tokenIds[t] = id;
    HeroAiComboStep& step = combo.steps[combo.stepCount++];
    step.kind = kind;
    step.value = value;
    copyText(step.text, text);
  }
  if (lastKnown) command.combos.push(combo);
  return command.combos.count() != 0;
}

void fillEvadeParams(const HeroCommandParam& file, std::int32_t row, HeroAiEvadeCommand& evade) {
  std::int32_t first = 0;
  std::int32_t count = 0;
  // Each of these kinds has its own span of columns: 16 to 19, 20 to 27 and 28 to 33. Other kinds
  // get no parameters.
  switch (heroAiEvadeKind(evade.pattern)) {
    case 1: first = 16, count = 4; break;
    case 2: first = 20, count = 8; break;
    case 4: first = 28, count = 6; break;
    default: return;
  }
  // The angle pairs: the first two of far_away, the second and third of
  // jump_over, the last two of consecutive_jump.
  const std::int32_t angleFirst = first == 16 ? 16 : first == 20 ? 21 : 32;
  // Values are pushed in column order, so a reader finds them by offset. The angles end up at 0
  // and 1 for kind 1, at 1 and 2 for kind 2, and at 4 and 5 for kind 4.
  for (std::int32_t c = first; c < first + count; ++c) {
    const float value = cellOr(file, kDefine, c, row, 0.0f);
    evade.params.push(c == angleFirst || c == angleFirst + 1 ? degrees(value) : value);
  }
}

}  // namespace

std::int32_t heroAiEvadeKind(std::uint32_t patternId) {
  return control_keywords::kindOf(control_keywords::kHeroAiActions, patternId, 0);
}

void HeroAiTables::clear() {
  modeBlocks.clear();
  for (std::int32_t m = 0; m < kHeroAiModes; ++m) {
    decision[m] = HeroAiDecision();
    attackCommands[m].clear();
    evadeCommands[m].clear();
    waitCommands[m].clear();
    guardCommands[m].clear();
    reactionCommands[m].clear();
  }
}

void HeroAiTables::buildModeBlocks(const HeroAiModeRows& rows) {
  modeBlocks.clear();
  for (std::int32_t m = 0; m < kHeroAiModes; ++m) {
    // A mode without a shared row still gets a block, with the default values, so that the block's
    // index equals its mode.
    HeroAiModeBlock block;
    block.mode = m;
    if (const HeroSharedParam* row = rows.rows[m]) {
      block.hpThreshold = row->floatAt(2);
      block.specialPeriod = row->floatAt(3);
      block.hpPercentLimit = row->floatAt(4);
      block.specialEntries = toInt(row->floatAt(5));
      block.spare = row->floatAt(6);
      block.formDelay = row->floatAt(7);
      block.formStartTime = row->floatAt(8);
      block.turnLimit = row->floatAt(9);
      block.pressureCooldown = rows.fixed[0];
      block.getUpGuardTime = row->floatAt(10);
      block.airRecoverChance = row->floatAt(11);
      block.airRecoverDelay = row->floatAt(12);
      block.backOffChance = row->floatAt(13);
      block.backOffDistance = row->floatAt(14);
      // Squared here, while the other values go in as they stand.
      block.targetRange = rows.fixed[1] * rows.fixed[1];
      block.pressureLimit = row->floatAt(25);
      block.downGuardDelay = rows.fixed[3];
      block.ownerLimit = row->floatAt(23);
      block.statusValue = row->intAt(24);
    }
    modeBlocks.push(block);
  }
}

void HeroAiTables::parseTables(const HeroCommandParam& file, std::int32_t aiLevel, const HeroAiModeRows& rows) {
  std::unordered_map<std::uint32_t, std::int32_t> commandRows;
  const std::int32_t definitions = file.rowCount(kDefine);
  for (std::int32_t r = 0; r < definitions; ++r) {
    const std::uint32_t id = file.getStringId(kDefine, 0, r);
    // When two definitions share a name, the later row wins.
    if (id != 0) commandRows[id] = r;
  }
  // Already squared; the reactions below fall back on it without squaring it again.
  const float lookRange = rows.fixed[4] * rows.fixed[4];
  std::int32_t serials[kHeroAiModes] = {};

  const std::int32_t offers = file.rowCount(kProbability);
  for (std::int32_t r = 0; r < offers; ++r) {
    if (file.getInt(kProbability, 0, r) != aiLevel) continue;
    const std::int32_t mode = modeIds().find(file.getStringId(kProbability, 1, r));
    const std::int32_t kind = inputIds().find(file.getStringId(kProbability, 2, r));
    const auto found = commandRows.find(file.getStringId(kProbability, 3, r));
    // An offer with an unknown mode, kind or command is skipped without a message. A mode with no
    // shared row is accepted, and rowValue then supplies zeros.
    if (mode < 0 || kind < 0 || found == commandRows.end()) continue;
    const std::int32_t def = found->second;
    const HeroSharedParam* row = rows.rows[mode];
    const char* name = file.getString(kDefine, 0, def);
    const float weight = cellOr(file, kProbability, 4, r, 0.0f);
    const float range = cellOr(file, kProbability, 5, r, 0.0f);
    const float angle = degrees(cellOr(file, kProbability, 6, r, 0.0f));
    const float guardChance = cellOr(file, kProbability, 7, r, 0.0f);

    switch (kind) {
      case kHeroAiAttack: {
        HeroAiAttackCommand attack;
        fillHead(attack, name, weight, guardChance, rowValue(row, 21));
        // The number is taken before the tokens are read, so a dropped attack leaves a gap: if the
        // second of three fails, the others have 0 and 2.
        attack.serial = serials[mode]++;
        // This break leaves the switch, not the loop: the attack is dropped and the next offer is
        // read.
        if (!parseTokens(file, def, attack)) break;
        // A range cell of 6 is stored as 36.
        attack.range = range * range;
        attack.angle = angle;
        attack.delay = rowValue(row, 17);
        attack.lookDefault = rowValue(row, 18);
        attack.spareAngle = rowValue(row, 19);
        attack.lookTime = rowValue(row, 15);
        attack.lookLength = rowValue(row, 16);
        attack.lookRange = lookRange;
        // A blank cell counts as -1 and goes through the same conversion as a filled one.
        attack.aimLimit = degrees(cellOr(file, kDefine, 13, def, -1.0f));
        attackCommands[mode].push(attack);
        break;
      }
      case kHeroAiEvade: {
        HeroAiEvadeCommand evade;
        fillHead(evade, name, weight, guardChance, rowValue(row, 21));
        // The pattern has to be set before fillEvadeParams, which picks its columns by it.
        evade.pattern = file.getStringId(kDefine, 1, def);
        const float nearest = cellOr(file, kDefine, 14, def, 0.0f);
        const float farthest = cellOr(file, kDefine, 15, def, 0.0f);
        evade.minDistance = nearest * nearest;
        evade.maxDistance = farthest * farthest;
        fillEvadeParams(file, def, evade);
        evadeCommands[mode].push(evade);
        break;
      }
      case kHeroAiGuard: {
        HeroAiGuardCommand guard;
        fillHead(guard, name, weight, guardChance, rowValue(row, 21));
        // The command's own time comes first, then the mode's shared one.
        guard.guardTime = cellOr(file, kDefine, 38, def, rowValue(row, 22));
        guardCommands[mode].push(guard);
        break;
      }
      case kHeroAiWait: {
        HeroAiWaitCommand wait;
        fillHead(wait, name, weight, guardChance, rowValue(row, 21));
        // A wait with blank cells lasts 1 to 2 and uses distances 4 to 15. These distances are not
        // squared, unlike those of the evades.
        wait.minTime = cellOr(file, kDefine, 34, def, 1.0f);
        wait.maxTime = cellOr(file, kDefine, 35, def, 2.0f);
        wait.minDistance = cellOr(file, kDefine, 36, def, 4.0f);
        wait.maxDistance = cellOr(file, kDefine, 37, def, 15.0f);
        waitCommands[mode].push(wait);
        break;
      }
      default: {  // the three reactions
        // Reactions use the attack record, but most of their timing can be set per command in
        // columns 39 to 45, with the shared row behind it. They get no serial number.
        HeroAiAttackCommand reaction;
        fillHead(reaction, name, weight, guardChance, 0.0f);
        reaction.reactionKind =
            control_keywords::kindOf(control_keywords::kHeroAiReactions, file.getStringId(kProbability, 2, r), 2);
        if (!parseTokens(file, def, reaction)) break;
        reaction.range = range * range;
        reaction.angle = angle;
        reaction.delay = cellOr(file, kDefine, 43, def, rowValue(row, 17));
        reaction.lookDefault = cellOr(file, kDefine, 44, def, rowValue(row, 18));
        // Only the cell is converted from degrees; the shared value is used as it is. Passing both
        // through cellOr would treat them alike.
        reaction.spareAngle = hasCell(file, 45, def) ? degrees(file.getFloat(kDefine, 45, def)) : rowValue(row, 19);
        reaction.lookTime = cellOr(file, kDefine, 40, def, rowValue(row, 15));
        reaction.lookLength = cellOr(file, kDefine, 41, def, rowValue(row, 16));
        if (hasCell(file, 42, def)) {
          const float look = file.getFloat(kDefine, 42, def);
          // The cell holds a plain distance and is squared, while the fallback was squared before
          // the loop.
          reaction.lookRange = look * look;
        } else {
          reaction.lookRange = lookRange;
        }
        // Replaces the 0 that fillHead was given above.
        reaction.guardLength = cellOr(file, kDefine, 39, def, rowValue(row, 21));
        reactionCommands[mode].push(reaction);
        break;
      }
    }
  }

  for (std::int32_t m = 0; m < kHeroAiModes; ++m) {
    const HeroSharedParam* row = rows.rows[m];
    // Every mode ends up with at least one wait and one guard, even if nothing was offered at this
    // AI level or the mode has no shared row. The weight is whatever the record starts with.
    if (waitCommands[m].count() == 0) {
      HeroAiWaitCommand wait;
      copyText(wait.name, "wait_default");
      wait.guardLength = rowValue(row, 21);
      waitCommands[m].push(wait);
    }
    if (guardCommands[m].count() == 0) {
      HeroAiGuardCommand guard;
      copyText(guard.name, "guard_default");
      guard.guardLength = rowValue(row, 21);
      guard.guardTime = rowValue(row, 22);
      guardCommands[m].push(guard);
    }
  }
}

// Divides the summed weight of each kind by the total of the mode. Weights of 60 for attacks, 20
// for evades and 10 each for waits and guards give 0.6, 0.2, 0.1 and 0.1. Reactions are not part
// of the total.
void HeroAiTables::computeShares(const HeroAiModeRows& rows) {
  for (std::int32_t m = 0; m < kHeroAiModes; ++m) {
    const HeroSharedParam* row = rows.rows[m];
    // Without a shared row the mode's decision is left untouched, lists included.
    if (!row) continue;
    float sums[4] = {};
    for (const HeroAiAttackCommand& command : attackCommands[m]) sums[0] += command.weight;
    for (const HeroAiEvadeCommand& command : evadeCommands[m]) sums[1] += command.weight;
    for (const HeroAiWaitCommand& command : waitCommands[m]) sums[2] += command.weight;
    for (const HeroAiGuardCommand& command : guardCommands[m]) sums[3] += command.weight;
    const float total = sums[0] + sums[1] + sums[2] + sums[3];
    HeroAiDecision& out = decision[m];
    out.rowValue = row->intAt(1);
    // A total of zero gives four shares of 0 instead of a division by zero.
    out.attackShare = total > 0.0f ? sums[0] / total : 0.0f;
    out.evadeShare = total > 0.0f ? sums[1] / total : 0.0f;
    out.waitShare = total > 0.0f ? sums[2] / total : 0.0f;
    out.guardShare = total > 0.0f ? sums[3] / total : 0.0f;
    out.guardBonusStep = row->floatAt(20);
    out.attacks = attackCommands[m];
    out.evades = evadeCommands[m];
    out.waits = waitCommands[m];
    out.guards = guardCommands[m];
  }
}

}  // namespace vask
