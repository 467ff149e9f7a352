#pragma once
// The key-help pictures of the button names in texts: rectangles in the
// texture coordinates of the key-help sheet ("ui_com_keyhelp_win_00_00.dds"). The
// player's assignments and the controller types have no pictures of their
// own here: every lookup answers the empty rectangle and every button is
// one spacer wide (factor 1.0). The game installs these as the text's
// button queries (ovn::installButtonGameQueries).
//
// code: an action 0 to 27, or 0x10000 + n for menu key n; deviceKind 1 the
// pad (the keyboard while it is active), 2 the keyboard; stick 0 left,
// 1 right; direction 0 move, 1 camera.
//
// Threads: any; no state.

#include <cstdint>

#include "engine/text/button_names.h"

namespace vask {

ovn::ButtonIconRect getKeyGlyphRect(std::uint32_t code, std::int32_t deviceKind);
ovn::ButtonIconRect getDirectionGlyphRect(std::int32_t direction);
ovn::ButtonIconRect getInputGlyphRect(std::uint64_t padMask, std::int32_t flag);
ovn::ButtonIconRect getPadGlyphRect(std::int32_t controllerType, std::uint64_t padMask);
float getButtonWidthFactor(std::uint32_t padMask);
ovn::ButtonIconRect getStickGlyphRect(std::int32_t stick);
ovn::ButtonIconRect getPadStickGlyphRect(std::int32_t controllerType, std::int32_t stick);

}  // namespace vask
