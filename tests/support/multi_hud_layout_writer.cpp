#include "tests/support/multi_hud_layout_writer.h"

#include "tests/support/d2b_writer.h"

namespace ovn::test {
namespace {

D2bLayout labelled(const std::vector<const char*>& labels) {
  D2bLayout layout;
  std::uint32_t start = 0;
  for (const char* label : labels) {
    layout.sections.push_back({label, start, start + kMultiHudLabelFrames});
    start += kMultiHudLabelFrames;
  }
  return layout;
}

float lengthOf(const D2bLayout& layout) {
  return layout.sections.empty() ? 0.0f : static_cast<float>(layout.sections.back().end);
}

void addText(D2bLayout& layout, std::uint16_t id, const char* name, float x, float y) {
  layout.objects.push_back(d2bKeyed(1, id, name, x, y, 48.0f, 48.0f, lengthOf(layout)));
}

std::vector<std::uint8_t> countDown() {
  D2bLayout layout = labelled({"in_num", "loop_num", "in_start", "loop_start", "out_start", "in_end", "loop_end",
                               "out_end", "in_extra", "loop_extra", "out_extra"});
  addText(layout, 1, "m_num_count_03", 912.0f, 500.0f);
  addText(layout, 2, "m_num_count_start_00", 760.0f, 500.0f);
  addText(layout, 3, "m_num_count_end_00", 760.0f, 500.0f);
  addText(layout, 4, "m_num_count_extra_00", 760.0f, 500.0f);
  return writeD2b(layout);
}

}  // namespace

std::vector<MultiHudLayoutFile> multiHudLayoutFiles() { return {{"hud_multi_l_count_00.d2b", countDown()}}; }

}  // namespace ovn::test
