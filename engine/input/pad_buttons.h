/*
 * Gives each button its own bit, from bit 0 to bit 40 without gaps or overlaps, so buttons combine
 * with OR and are tested with AND. The word must stay 64 bits wide: cut to 32 bits it loses
 * everything from PAD_KEY_EXTRA0 up.
 */
#pragma once
// The button bits of a pad slot's 64-bit button word: the vocabulary of all
// input code. Bits 32 to 39 are the keyboard-only extra keys, bit 40 the
// Delete key (always bound on the keyboard pad).

#include <cstdint>

namespace ovn {

inline constexpr std::uint64_t PAD_SELECT = 0x1;
inline constexpr std::uint64_t PAD_START = 0x2;
// Diagonals are two bits at once: up and right together are 0x24.
inline constexpr std::uint64_t PAD_KEY_UP = 0x4;
inline constexpr std::uint64_t PAD_KEY_DOWN = 0x8;
inline constexpr std::uint64_t PAD_KEY_LEFT = 0x10;
inline constexpr std::uint64_t PAD_KEY_RIGHT = 0x20;
inline constexpr std::uint64_t PAD_L = 0x40;
inline constexpr std::uint64_t PAD_R = 0x80;
inline constexpr std::uint64_t PAD_TRIANGLE = 0x100;
inline constexpr std::uint64_t PAD_CROSS = 0x200;
inline constexpr std::uint64_t PAD_SQUARE = 0x400;
inline constexpr std::uint64_t PAD_CIRCLE = 0x800;
inline constexpr std::uint64_t PAD_L2 = 0x1000;
inline constexpr std::uint64_t PAD_R2 = 0x2000;
inline constexpr std::uint64_t PAD_L3 = 0x4000;
inline constexpr std::uint64_t PAD_R3 = 0x8000;
// The order here is left, right, down, up, unlike the PAD_KEY group, so no single shift turns one
// group into the other.
inline constexpr std::uint64_t PAD_EX_LEFT = 0x10000;
inline constexpr std::uint64_t PAD_EX_RIGHT = 0x20000;
inline constexpr std::uint64_t PAD_EX_DOWN = 0x40000;
inline constexpr std::uint64_t PAD_EX_UP = 0x80000;
// The order differs from PAD_TRIANGLE to PAD_CIRCLE as well; map these bits one by one.
inline constexpr std::uint64_t PAD_MENU_CIRCLE = 0x100000;
inline constexpr std::uint64_t PAD_MENU_CROSS = 0x200000;
inline constexpr std::uint64_t PAD_MENU_TRIANGLE = 0x400000;
inline constexpr std::uint64_t PAD_MENU_SQUARE = 0x800000;
// The stick directions keep the PAD_KEY order: PAD_KEY_UP shifted left by 22 gives PAD_LS_UP, and
// by 26 PAD_RS_UP.
inline constexpr std::uint64_t PAD_LS_UP = 0x1000000;
inline constexpr std::uint64_t PAD_LS_DOWN = 0x2000000;
inline constexpr std::uint64_t PAD_LS_LEFT = 0x4000000;
inline constexpr std::uint64_t PAD_LS_RIGHT = 0x8000000;
inline constexpr std::uint64_t PAD_RS_UP = 0x10000000;
inline constexpr std::uint64_t PAD_RS_DOWN = 0x20000000;
inline constexpr std::uint64_t PAD_RS_LEFT = 0x40000000;
inline constexpr std::uint64_t PAD_RS_RIGHT = 0x80000000;
// The one is widened before the shift, because shifting a 32-bit int by 32 is undefined.
inline constexpr std::uint64_t PAD_KEY_EXTRA0 = std::uint64_t{1} << 32;
inline constexpr std::uint64_t PAD_KEY_EXTRA1 = std::uint64_t{1} << 33;
inline constexpr std::uint64_t PAD_KEY_EXTRA2 = std::uint64_t{1} << 34;
inline constexpr std::uint64_t PAD_KEY_EXTRA3 = std::uint64_t{1} << 35;
inline constexpr std::uint64_t PAD_KEY_EXTRA4 = std::uint64_t{1} << 36;
inline constexpr std::uint64_t PAD_KEY_EXTRA5 = std::uint64_t{1} << 37;
inline constexpr std::uint64_t PAD_KEY_EXTRA6 = std::uint64_t{1} << 38;
inline constexpr std::uint64_t PAD_KEY_EXTRA7 = std::uint64_t{1} << 39;
inline constexpr std::uint64_t PAD_KEY_DELETE = std::uint64_t{1} << 40;

}  // namespace ovn
