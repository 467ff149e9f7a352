/*
 * Builds three layouts in memory and returns them paired with their file names; the panel and the
 * arrow share one builder, which adds the tag references only for the panel.
 */
#include "tests/support/charm_skill_layout_writer.h"

#include "tests/support/d2b_writer.h"

namespace ovn::test {
namespace {

constexpr float kCharmSkillLayoutWriterEnd = 50.0f;

std::vector<std::uint8_t> inLoopOut(bool tags) {
  D2bLayout layout;
  layout.sections = {{"in", 0, 10}, {"loop", 10, 20}, {"out", 20, 30}};
  if (tags) {
    for (std::uint16_t n = 0; n < 3; ++n) {
      D2bObject tag = d2bReference(static_cast<std::uint16_t>(n + 1), "hud_cc_tag", "hud_cc_tag");
      // Lies beyond the panel's last section, which ends at frame 30.
      tag.dispEnd = kCharmSkillLayoutWriterEnd;
      layout.objects.push_back(tag);
    }
  }
  return writeD2b(layout);
}

std::vector<std::uint8_t> tag() {
  D2bLayout layout;
  std::uint32_t start = 0;
  for (const char* label : {"in", "loop", "out", "none", "not_passive", "not_active", "passive", "active", "active_set"}) {
    layout.sections.push_back({label, start, start + 4});
    // Sections run 0-4, 5-9 and so on to 40-44, so start is 45 after the nine labels and the
    // picture below gets 45.
    start += 5;
  }
  layout.objects.push_back(d2bKeyed(0, 1, "t_suuji", 0.0f, 0.0f, 32.0f, 32.0f, static_cast<float>(start)));
  return writeD2b(layout);
}

}  // namespace

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> charmSkillLayoutFiles() {
  return {{"hud_cc_base.d2b", inLoopOut(true)}, {"hud_cc_tag.d2b", tag()}, {"hud_cc_yajirushi.d2b", inLoopOut(false)}};
}

}  // namespace ovn::test
