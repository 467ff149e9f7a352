#pragma once
// The hero AI's per-character tables turned into what the AI decides with:
// per behaviour mode (0 normal, 1 careful, 2 special, 3 rampage1,
// 4 rampage2, 5 rampage1_reverse, 6 rampage2_reverse) the attack, evade,
// wait, guard and reaction commands it may offer, their shares, and the mode
// parameter blocks built from the shared hero AI rows.
//
// The command file ("SV_COMMAND_DEFINE", "SV_CMD_PROBABILITY") is outside
// data: every text copied from it is bounded, rows naming an unknown mode,
// input kind or command are skipped, and a command keeps at most
// kHeroAiComboSteps button tokens.
//
// Threads: the owner's (the task tree's).

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/database/hero_ai_param.h"

namespace vask {

inline constexpr std::int32_t kHeroAiModes = 7;
inline constexpr std::int32_t kHeroAiTokenCells = 12;
inline constexpr std::int32_t kHeroAiComboSteps = 10;
inline constexpr std::int32_t kHeroAiNameLength = 64;

// Input kinds of the probability rows.
enum HeroAiInputKind : std::int32_t {
  kHeroAiAttack = 0,
  kHeroAiEvade = 1,
  kHeroAiGuard = 2,
  kHeroAiWait = 3,
  kHeroAiDashReaction = 4,
  kHeroAiGuardReaction = 5,
  kHeroAiJumpReaction = 6,
};

// Evade kinds of the evade patterns ("far_away" 1, "jump_over" 2,
// "consecutive_jump" 4, "just_look" 5); 0 for any other name id.
std::int32_t heroAiEvadeKind(std::uint32_t patternId);

struct HeroAiComboStep {
  std::int32_t lead = 0;
  std::int32_t kind = 0;  // 0 J, 1 W, 2 S, 3 number, 4 E, 5 P
  std::int32_t spare = 0;
  char text[kHeroAiNameLength] = {};
  std::int32_t work[4] = {};
  std::int32_t value = 0;  // the number of a number token
};

struct HeroAiCombo {
  std::int32_t lead = 0;
  char name[kHeroAiNameLength] = {};
  std::int32_t stepCount = 0;
  std::int32_t spare = 0;
  std::int32_t markerLow = 0;
  std::int32_t markerHigh = 99;
  HeroAiComboStep steps[kHeroAiComboSteps];
};

// An attack command, or (with reactionKind >= 0 and no serial) a reaction.
struct HeroAiAttackCommand {
  char name[kHeroAiNameLength] = {};
  float weight = 0.0f;
  float guardChance = 0.0f;  // percent
  float guardLength = 0.0f;
  std::int32_t serial = -1;
  std::int32_t codes[kHeroAiTokenCells] = {};
  ovn::SimpleVector<HeroAiCombo> combos;
  std::uint32_t tokenIds[kHeroAiTokenCells] = {};
  std::int32_t reactionKind = -1;  // 0 jump, 1 dash, 2 guard reaction
  float range = 0.0f;              // squared
  float angle = 0.0f;              // radians
  float delay = 0.0f;              // attack or reaction delay
  float lookDefault = 0.0f;
  float spareAngle = 0.0f;
  float lookTime = 0.0f;
  float lookLength = 0.0f;
  float lookRange = 0.0f;  // squared
  float aimLimit = 0.0f;   // radians
  std::uint8_t tried = 0;
};

struct HeroAiEvadeCommand {
  char name[kHeroAiNameLength] = {};
  float weight = 0.0f;
  float guardChance = 0.0f;
  float guardLength = 0.0f;
  std::uint32_t pattern = 0;  // name id of the pattern name
  float minDistance = 0.0f;   // squared
  float maxDistance = 0.0f;   // squared
  ovn::SimpleVector<float> params;
};

struct HeroAiWaitCommand {
  char name[kHeroAiNameLength] = {};
  float weight = 0.0f;
  float guardChance = 0.0f;
  float guardLength = 0.0f;
  float minTime = 1.0f;
  float maxTime = 2.0f;
  float minDistance = 4.0f;
  float maxDistance = 15.0f;
};

struct HeroAiGuardCommand {
  char name[kHeroAiNameLength] = {};
  float weight = 0.0f;
  float guardChance = 0.0f;
  float guardLength = 0.0f;
  float guardTime = 0.0f;
};

// The parameters of one behaviour mode; the defaults are those of a mode
// without a shared row.
struct HeroAiModeBlock {
  std::int32_t mode = 8;
  float hpThreshold = 0.0f;
  float specialPeriod = -1.0f;
  float hpPercentLimit = 0.0f;
  std::int32_t specialEntries = -1;
  float spare = 0.0f;  // not read by the AI
  float formDelay = 0.0f;
  float formStartTime = 0.0f;
  float turnLimit = 0.0f;
  float pressureCooldown = 0.0f;
  float getUpGuardTime = 0.0f;
  float airRecoverChance = 0.0f;
  float airRecoverDelay = 0.0f;
  float backOffChance = 0.0f;
  float backOffDistance = 0.0f;
  float targetRange = 3.4028235e38f;  // squared
  float pressureLimit = 4.0f;
  float downGuardDelay = -1.0f;
  float ownerLimit = 0.0f;
  std::int32_t statusValue = 1;
};

struct HeroAiDecision {
  std::int32_t rowValue = 0;
  float attackShare = 0.0f;
  float evadeShare = 0.0f;
  float waitShare = 0.0f;
  float guardShare = 0.0f;
  float guardBonusStep = 0.0f;
  ovn::SimpleVector<HeroAiAttackCommand> attacks;
  ovn::SimpleVector<HeroAiEvadeCommand> evades;
  ovn::SimpleVector<HeroAiWaitCommand> waits;
  ovn::SimpleVector<HeroAiGuardCommand> guards;
};

// The shared rows of the seven modes for one owner (null where a mode has
// none) and the fixed parameters.
struct HeroAiModeRows {
  const HeroSharedParam* rows[kHeroAiModes] = {};
  float fixed[5] = {};
};

// Everything the controller parses out of its command file.
struct HeroAiTables {
  ovn::SimpleVector<HeroAiModeBlock> modeBlocks;
  HeroAiDecision decision[kHeroAiModes];
  ovn::SimpleVector<HeroAiAttackCommand> attackCommands[kHeroAiModes];
  ovn::SimpleVector<HeroAiEvadeCommand> evadeCommands[kHeroAiModes];
  ovn::SimpleVector<HeroAiWaitCommand> waitCommands[kHeroAiModes];
  ovn::SimpleVector<HeroAiGuardCommand> guardCommands[kHeroAiModes];
  ovn::SimpleVector<HeroAiAttackCommand> reactionCommands[kHeroAiModes];

  // Empties every list and resets the decision records.
  void clear();
  // Seven blocks, modes 0 to 6, from the modes' rows.
  void buildModeBlocks(const HeroAiModeRows& rows);
  // The command lists of the probability rows of aiLevel, then a
  // "wait_default" and a "guard_default" in every mode that has none. An
  // unknown button token is reported once to the error list and skipped.
  // A file without tables gives only the defaults.
  void parseTables(const HeroCommandParam& file, std::int32_t aiLevel, const HeroAiModeRows& rows);
  // The seven decision records: each share is its weight sum over the
  // mode's total (0 without weights); modes without a row keep theirs.
  void computeShares(const HeroAiModeRows& rows);
};

}  // namespace vask
