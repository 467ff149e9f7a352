#pragma once
// The charm-skill overlay's layouts in the binary D2a form: the panel
// "hud_cc_base.d2b" ("in" frames 0-10, "loop" 10-20, "out" 20-30) with
// three references to the slot tag "hud_cc_tag.d2b" (one section of 5
// frames for each tag state, "in" to "active_set"; the number picture
// "t_suuji"), and the arrow hint
// "hud_cc_yajirushi.d2b" ("in", "loop", "out").

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ovn::test {

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> charmSkillLayoutFiles();

}  // namespace ovn::test
