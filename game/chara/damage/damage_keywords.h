#pragma once
// The damage vocabulary that motion commands, attacks and shots parse:
// damage kinds and sub-kinds, attack attributes, and the kind codes of the
// damage reaction file. Keyword matches are exact, case-sensitive, whole
// strings; a null text matches nothing.
//
// Threads: constant tables, any thread.

#include <cstdint>

namespace vask {

// "ALL" -1, "NORMAL" 0, "COMBO" 1, "DOWN" 2, "FLOAT" 3, "SUCTIONFLOAT" 4,
// "SMASH" 5, "CATCH" 6, "TORNADO" 7, "HORTORNADO" 8, "IRONMAIDEN" 9,
// "SPSTART" 10; any other text -1.
std::int32_t parseDamageKind(const char* text);
// The kind keywords without "ALL", and the sub-kind names as the kind they
// belong to (COMBO_* 1, FLOAT_* 3, SUCTIONFLOAT_* 4, TORNADO_* 7,
// HORTORNADO_* 8); any other text 0.
std::int32_t parseDamageKindAny(const char* text);
// 1 power, 2 turn, 3 "FLOAT_RAND", 4 "COMBO_SHORT", 5 "COMBO_SUCK"; any other
// text 0.
std::int32_t parseDamageSubKind(const char* text);
// "NORMAL" 0, "FIRE" 1, "ICE" 2, "POISON" 3, "THUNDER" 4, "STONE" 5, "STUN" 6,
// "STUN_HERO" 7, "STUN_IVY" 8, "STUN_VIRUS" 9, "STUN_BRANNOC" 10,
// "GRAVITY" 11; any other text 0.
std::int32_t parseAttackAttribute(const char* text);
// The kind and sub-kind of a reaction file's kind code (0 to 21); other
// codes give 0. The sub-kind is kept only for kinds 1, 3, 4, 7, 8 and 13.
std::int32_t damageKindFromCode(std::int32_t code);
std::int32_t damageSubKindFromCode(std::int32_t code);

}  // namespace vask
