/*
 * Fills a D2bLayout with three adjoining sections and two objects, then has writeD2b turn it into
 * bytes.
 */
#include "tests/support/acthelp_layout_writer.h"

#include "engine/core/name_id.h"
#include "tests/support/d2b_writer.h"

namespace ovn::test {

std::vector<std::uint8_t> writeActhelpLayout() {
  // Equals the end frame of "out", so both objects stay displayed through the last section; the
  // two must change together.
  constexpr float kEnd = 50.0f;
  D2bLayout layout;
  layout.sections = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};
  D2bObject background = d2bTexture(1, "t_bg_00", "sys_white", 0.0f, 0.0f, 400.0f, 40.0f);
  background.dispEnd = kEnd;
  layout.objects.push_back(background);
  D2bObject text;
  text.type = 1;
  text.uniqueId = 2;
  text.nameId = crc32String("m_acthelp_00");
  text.dispEnd = kEnd;
  text.pos[0] = d2bValue(20.0f);
  text.pos[1] = d2bValue(10.0f);
  text.pos[2] = d2bValue(kActhelpTextSize);
  text.pos[3] = d2bValue(kActhelpTextSize);
  for (std::int32_t c = 0; c < 4; ++c) text.color[c] = d2bValue(255.0f);
  text.text.push_back({0, u"", 0});
  layout.objects.push_back(text);
  return writeD2b(layout);
}

}  // namespace ovn::test
