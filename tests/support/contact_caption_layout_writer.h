#pragma once
// The contact window's caption "hud_p_contact_caption_00.d2b" in the binary
// D2a form, 171 frames long (no sections): the root "_root_", the caption
// group "n_top_contact_caption" holding the two language groups whose
// alpha keys (0 at frames 0, 44, 45, 80, 85, 89, 90, 165 and 170) the
// window sets to 255, each holding its caption text
// ("m_contact_caption_3line_eu_00" three lines, "m_contact_caption_2line_jp_00"
// two, 26 pixels a character in a window 640 wide), and the timeline's own
// texts "m_contact_caption_1line_00" and "m_contact_caption_2line_00".

#include <cstdint>
#include <vector>

namespace ovn::test {

inline constexpr float kContactCaptionFrames = 171.0f;
inline constexpr float kContactCaptionTextSize = 26.0f;
inline constexpr float kContactCaptionLineHeight = 32.0f;
inline constexpr float kContactCaptionWidth = 640.0f;
inline constexpr std::int32_t kContactCaptionAlphaFrames[] = {0, 44, 45, 80, 85, 89, 90, 165, 170};

std::vector<std::uint8_t> writeContactCaptionLayout();

}  // namespace ovn::test
