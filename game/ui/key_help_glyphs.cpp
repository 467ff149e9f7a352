#include "game/ui/key_help_glyphs.h"

namespace vask {

ovn::ButtonIconRect getKeyGlyphRect(std::uint32_t, std::int32_t) { return {}; }
ovn::ButtonIconRect getDirectionGlyphRect(std::int32_t) { return {}; }
ovn::ButtonIconRect getInputGlyphRect(std::uint64_t, std::int32_t) { return {}; }
ovn::ButtonIconRect getPadGlyphRect(std::int32_t, std::uint64_t) { return {}; }
float getButtonWidthFactor(std::uint32_t) { return 1.0f; }
ovn::ButtonIconRect getStickGlyphRect(std::int32_t) { return {}; }
ovn::ButtonIconRect getPadStickGlyphRect(std::int32_t, std::int32_t) { return {}; }

}  // namespace vask
