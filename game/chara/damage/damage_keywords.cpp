/*
 * Turns damage keywords and numeric codes into the kind, sub-kind and attribute numbers, using
 * constant tables and no state. A kind and its sub-kind come from separate calls on the same text
 * or code, so the tables behind each pair of calls must agree.
 */
#include "game/chara/damage/damage_keywords.h"

#include <cstring>

#include "game/chara/damage/keyword_table.h"

namespace vask {
namespace {

using keywords::Keyword;
using keywords::lookup;

constexpr Keyword kKinds[] = {{"NORMAL", 0},  {"COMBO", 1},   {"DOWN", 2},       {"FLOAT", 3},
                              {"SUCTIONFLOAT", 4}, {"SMASH", 5}, {"CATCH", 6},    {"TORNADO", 7},
                              {"HORTORNADO", 8},   {"IRONMAIDEN", 9}, {"SPSTART", 10}};

// Holds the same names as kSubKinds, there mapped to the sub-kind; a name added to one table
// belongs in both.
constexpr Keyword kSubKindKinds[] = {
    {"COMBO_POWER", 1},        {"COMBO_TURN", 1},        {"COMBO_SHORT", 1},   {"COMBO_SUCK", 1},
    {"FLOAT_POWER", 3},        {"FLOAT_TURN", 3},        {"FLOAT_RAND", 3},    {"SUCTIONFLOAT_POWER", 4},
    {"SUCTIONFLOAT_TURN", 4},  {"TORNADO_POWER", 7},     {"TORNADO_TURN", 7},  {"HORTORNADO_POWER", 8},
    {"HORTORNADO_TURN", 8}};

// Numbers are unique only within a kind: FLOAT_TURN and COMBO_TURN are both 2.
constexpr Keyword kSubKinds[] = {
    {"FLOAT_POWER", 1},   {"FLOAT_TURN", 2},       {"FLOAT_RAND", 3},       {"SUCTIONFLOAT_POWER", 1},
    {"SUCTIONFLOAT_TURN", 2}, {"COMBO_POWER", 1},  {"COMBO_TURN", 2},       {"COMBO_SHORT", 4},
    {"COMBO_SUCK", 5},    {"TORNADO_POWER", 1},    {"TORNADO_TURN", 2},     {"HORTORNADO_POWER", 1},
    {"HORTORNADO_TURN", 2}};

constexpr Keyword kAttributes[] = {{"NORMAL", 0},  {"FIRE", 1},      {"ICE", 2},        {"POISON", 3},
                                   {"THUNDER", 4}, {"STONE", 5},     {"STUN", 6},       {"STUN_HERO", 7},
                                   {"STUN_IVY", 8}, {"STUN_VIRUS", 9}, {"STUN_BRANNOC", 10}, {"GRAVITY", 11}};

// Kind and sub-kind of codes 0 to 21.
constexpr std::int32_t kCodeKinds[22][2] = {{6, 0}, {1, 0}, {1, 4}, {1, 5}, {1, 2}, {3, 0}, {3, 0}, {3, 3},
                                            {3, 2}, {8, 2}, {9, 0}, {0, 0}, {5, 0}, {10, 0}, {4, 0}, {4, 1},
                                            {4, 2}, {7, 0}, {7, 1}, {7, 2}, {13, 0}, {0, 0}};

// Any kind not listed here reports sub-kind 0, whatever its kCodeKinds row holds.
bool keepsSubKind(std::int32_t kind) {
  return kind == 1 || kind == 3 || kind == 4 || kind == 7 || kind == 8 || kind == 13;
}

}  // namespace

// ALL and an unknown word both give -1, so callers cannot tell them apart by the result.
std::int32_t parseDamageKind(const char* text) {
  if (text && std::strcmp(text, "ALL") == 0) return -1;
  return lookup(kKinds, text, -1);
}

// Plain kinds are tried first, then sub-kind names: COMBO_TURN gives 1. Unknown words end as 0,
// the same value as NORMAL.
std::int32_t parseDamageKindAny(const char* text) {
  const std::int32_t kind = lookup(kKinds, text, -1);
  return kind >= 0 ? kind : lookup(kSubKindKinds, text, 0);
}

std::int32_t parseDamageSubKind(const char* text) { return lookup(kSubKinds, text, 0); }

std::int32_t parseAttackAttribute(const char* text) { return lookup(kAttributes, text, 0); }

std::int32_t damageKindFromCode(std::int32_t code) { return code >= 0 && code < 22 ? kCodeKinds[code][0] : 0; }

std::int32_t damageSubKindFromCode(std::int32_t code) {
  const std::int32_t kind = damageKindFromCode(code);
  // Code 8 has row {3, 2} and gives 2; code 12 has kind 5 and gives 0. The range test comes first,
  // so the table is not read for codes outside 0 to 21.
  return code >= 0 && code < 22 && keepsSubKind(kind) ? kCodeKinds[code][1] : 0;
}

}  // namespace vask
