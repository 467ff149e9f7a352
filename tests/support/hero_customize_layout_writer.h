#pragma once
// The hero customise screens of the home base in the binary form: the
// costume screen "basecamp_l_costume_00.d2b" ("in" 0-10, "out" 10-20) with
// its unlock panel "com_p_detail_costume_00" ("in" 0-10, "loop" 10-40,
// "out" 40-50; "m_costume_name_00", "m_release_name_00",
// "m_release_detail_00"), and the level-up screen
// "basecamp_l_levelup_00.d2b" ("loop" 0-30) with its level burst
// "hud_p_item_level_00" ("in" 0-20, the flash frame "n_flash_00").

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ovn::test {

using HeroCustomizeLayoutFiles = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

HeroCustomizeLayoutFiles heroCustomizeLayoutFiles();

}  // namespace ovn::test
