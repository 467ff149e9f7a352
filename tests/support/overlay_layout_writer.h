#pragma once
// The layouts of the saving indicator and the unlock notice.
//
// Saving indicator, "startup_g_msg_saving_00.d2b": "in" over frames 0 to
// 10, "loop" 10 to 20, "out" 20 to 30; the circle's reference
// "com_p_circle_cyber_00" (its own layout "com_p_circle_cyber_00.d2b",
// "loop" 0 to 20: the ring kSavingRingPicture turning once), the word
// "m_saving_00" (font 1, its w channel the measuring size 32), the clear
// group of dots "n_saving" at x = kSavingDotsX (the word's x plus the 120
// units the code authors a word for) and in it the three dot texts
// "m_dot_saving_00" to "_02".
//
// Unlock notice, "com_l_unlock_00.d2b": the reference "com_p_unlock_00" to
// "com_p_unlock_00.d2b" at (kUnlockNoticeX, 120), which plays "in" 0 to 10,
// "loop" 10 to 20 and "out" 20 to 30 and holds the notice text
// "m_unlock_00" on a dark band kUnlockNoticeWidth wide ("n_unlock_back",
// with the rule "n_unlock_rule"), all fading in and out.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ovn::test {

inline constexpr float kSavingDotsX = 1820.0f;
inline constexpr float kSavingWordSize = 32.0f;
inline constexpr const char* kSavingRingPicture = "ui_com_circle_busy_00_00";
inline constexpr float kUnlockNoticeX = 560.0f;
inline constexpr float kUnlockNoticeWidth = 800.0f;

// File name and bytes, in the order above.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> savingLayoutFiles();
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> unlockLayoutFiles();
// The ring's picture (".dds" name), for the tree's textures.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> savingPictureFiles();

}  // namespace ovn::test
