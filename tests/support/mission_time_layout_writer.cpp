/*
 * Builds two small layout files in memory: a window whose single object refers to the digits
 * layout by name, and that digits layout itself.
 */
#include "tests/support/mission_time_layout_writer.h"

#include <cstdio>

#include "tests/support/d2b_writer.h"

namespace ovn::test {
namespace {

// Past the last section of both layouts (30 and 20), so the objects' display end doesn't come
// before the sections are over.
constexpr float kMissionTimeLayoutWriterEnd = 40.0f;

std::vector<std::uint8_t> missionTimeLayoutWriterWindow() {
  D2bLayout layout;
  layout.sections = {{"in", 0, 10}, {"loop", 10, 20}, {"out", 20, 30}};
  D2bObject digits = d2bReference(1, "hud_mission_tl_suji", "hud_mission_tl_suji");
  digits.dispEnd = kMissionTimeLayoutWriterEnd;
  layout.objects.push_back(digits);
  return writeD2b(layout);
}

std::vector<std::uint8_t> digits() {
  D2bLayout layout;
  layout.sections = {{"loop", 0, 10}, {"red_loop", 10, 20}};
  // Ids run from 1 to 12 and also space the textures: 40 * id is 40 for the first,
  // t_suji_min_light_01, and 480 for the last, t_suji_sec_10.
  std::uint16_t id = 1;
  for (const char* unit : {"min", "sec"}) {
    for (const char* place : {"01", "10"}) {
      for (const char* kind : {"t_suji_%s_light_%s", "t_waku_%s_%s", "t_suji_%s_%s"}) {
        char name[40];
        std::snprintf(name, sizeof name, kind, unit, place);
        D2bObject object = d2bTexture(id, name, "sys_white", 40.0f * id, 0.0f, 32.0f, 48.0f);
        object.dispEnd = kMissionTimeLayoutWriterEnd;
        layout.objects.push_back(object);
        ++id;
      }
    }
  }
  return writeD2b(layout);
}

}  // namespace

std::vector<MissionTimeLayoutFile> missionTimeLayoutFiles() {
  return {{"hud_mission_tl.d2b", missionTimeLayoutWriterWindow()}, {"hud_mission_tl_suji.d2b", digits()}};
}

}  // namespace ovn::test
