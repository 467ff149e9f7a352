#pragma once
// The lock-on cursor "hud_p_battle_lockon_cursor.d2b" in the binary D2a
// form: "in" (frames 0 to 10) and "loop" (10 to 40), its group "n_all" the
// gauges move to the target.

#include <cstdint>
#include <vector>

namespace ovn::test {

std::vector<std::uint8_t> writeLockonCursorLayout();

}  // namespace ovn::test
