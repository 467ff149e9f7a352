#pragma once
// The channel-name vocabulary of D2a variables: the kinds of variable and
// the channel suffixes that formulas and the text form name them by.
//
//   kinds     "float" "pos" "uv" "color" "string" "int"   (6 for none)
//   position  ".x" ".y" ".w" ".h" ".pri"                   (5 for none)
//   UV        ".u0" ".v0" ".u1" ".v1"                      (4 for none)
//   colour    ".a" ".r" ".g" ".b"                          (4 for none)
//   value     ".val"                                       (1 for none)
//   parameter ".param0" ".param1" ".param2" ".param3"      (4 for none)
//
// A FromName lookup compares the part of a name from its last "." on with
// the entries ("cursor.pri" gives 4; a name without "." gives none); a
// FromKey lookup compares a whole key with the entries less their "."
// ("pri" gives 4). Null names give none. No state; any thread.

#include <cstdint>

namespace ovn {

std::int32_t posChannelFromName(const char* name);
std::int32_t uvChannelFromName(const char* name);
std::int32_t colorChannelFromName(const char* name);
std::int32_t valChannelFromName(const char* name);
std::int32_t paramChannelFromName(const char* name);
std::int32_t posChannelFromKey(const char* key);
std::int32_t uvChannelFromKey(const char* key);
std::int32_t colorChannelFromKey(const char* key);
std::int32_t valChannelFromKey(const char* key);
std::int32_t paramChannelFromKey(const char* key);
// The position of a whole word among the kinds; 6 for none.
std::int32_t variableKindFromName(const char* word);
// 0 (float) without ".", 1 for a position suffix, 2 UV, 3 colour, else 6.
std::int32_t channelVariableKind(const char* name);

}  // namespace ovn
