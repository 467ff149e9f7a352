#pragma once
// The mission timer's layouts in the binary D2a form: the window
// "hud_mission_tl.d2b" ("in" frames 0-10, "loop" 10-20, "out" 20-30) with
// a reference to the digits "hud_mission_tl_suji.d2b" ("loop" 0-10,
// "red_loop" 10-20), which holds the twelve digit texture objects (three
// for each of minutes ones and tens, seconds ones and tens) over the whole
// white system texture.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct MissionTimeLayoutFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

std::vector<MissionTimeLayoutFile> missionTimeLayoutFiles();

}  // namespace ovn::test
