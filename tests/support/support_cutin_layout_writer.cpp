/*
 * Builds one icon and three texts in memory, with ids counting up from 1, and serialises them with
 * writeD2b.
 */
#include "tests/support/support_cutin_layout_writer.h"

#include "tests/support/d2b_writer.h"
#include "tests/support/hud_common_layout_writer.h"

namespace ovn::test {

std::vector<std::uint8_t> writeSupportCutInLayout() {
  // Must match the end of "out", the last section, so that the objects stay shown through it.
  constexpr float kEnd = 50.0f;
  D2bLayout layout;
  layout.sections = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};
  std::uint16_t id = 1;
  D2bObject icon = d2bTexture(id++, "t_chara_00", "sys_white", 0.0f, 0.0f, 128.0f, 128.0f);
  icon.dispEnd = kEnd;
  layout.objects.push_back(icon);
  for (const char* name : {"m_mission_00", "m_mission_01", "m_mission_shadow_00"}) {
    D2bObject text = hudLayoutMessage(id++, name, 160.0f, 0.0f, u"");
    text.dispEnd = kEnd;
    layout.objects.push_back(text);
  }
  return writeD2b(layout);
}

}  // namespace ovn::test
