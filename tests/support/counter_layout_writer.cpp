/*
 * Builds two counter layouts and the number layout each one shows, all on one shared five-label
 * timeline. A counter holds its number as a reference named like the number's file without ".d2b",
 * so both names must change together. The number's own text object sits in the referenced layout,
 * the unit's in the counter itself.
 */
#include "tests/support/counter_layout_writer.h"

#include "engine/core/name_id.h"
#include "tests/support/d2b_writer.h"

namespace ovn::test {
namespace {

// Ten frames past the last label, which ends at 50, so objects are still displayed throughout
// every section.
constexpr float kCounterLayoutWriterEnd = 60.0f;

D2bObject message(std::uint16_t id, const char* name, float x, float y, float size) {
  D2bObject object;
  object.type = 1;
  object.uniqueId = id;
  // Only the CRC-32 of the name is set here, so a lookup must hash the exact same spelling.
  object.nameId = crc32String(name);
  object.dispEnd = kCounterLayoutWriterEnd;
  object.pos[0] = d2bValue(x);
  object.pos[1] = d2bValue(y);
  object.pos[2] = d2bValue(size);
  object.pos[3] = d2bValue(size);
  for (std::int32_t c = 0; c < 4; ++c) object.color[c] = d2bValue(255.0f);
  object.text.push_back({0, u"0", 0});
  return object;
}

D2bLayout counterLayoutWriterLabelled() {
  D2bLayout layout;
  std::uint32_t start = 0;
  // Each section starts where the one before ends, so the order sets the frames: "count", third,
  // runs from 20 to 30.
  for (const char* label : {"in", "loop", "count", "out", "instant_in"}) {
    layout.sections.push_back({label, start, start + 10});
    start += 10;
  }
  return layout;
}

std::vector<std::uint8_t> counter(const char* child, const char* unit) {
  D2bLayout layout = counterLayoutWriterLabelled();
  // The number at the root, drawn at full scale and opacity; the unit
  // after a count of four digits.
  D2bObject reference = d2bReference(1, child, child);
  reference.dispEnd = kCounterLayoutWriterEnd;
  reference.pos[2] = d2bValue(1.0f);
  reference.pos[3] = d2bValue(1.0f);
  for (D2bChannel& channel : reference.color) channel = d2bValue(255.0f);
  layout.objects.push_back(reference);
  if (unit) layout.objects.push_back(message(2, unit, 100.0f, 14.0f, 24.0f));
  return writeD2b(layout);
}

std::vector<std::uint8_t> counterLayoutWriterNumber(const char* text) {
  D2bLayout layout = counterLayoutWriterLabelled();
  layout.objects.push_back(message(1, text, 0.0f, 0.0f, 40.0f));
  return writeD2b(layout);
}

}  // namespace

std::vector<CounterLayoutFile> counterLayoutFiles() {
  return {{"hud_g_counter_combo_00.d2b", counter("hud_p_combo_num_00", "m_combo_unit_00")},
          {"hud_p_combo_num_00.d2b", counterLayoutWriterNumber("m_num_combo_00")},
          {"hud_g_counter_skill_kill_00.d2b", counter("hud_p_skill_kill_num_00", nullptr)},
          {"hud_p_skill_kill_num_00.d2b", counterLayoutWriterNumber("m_num_skill_kill_00")}};
}

}  // namespace ovn::test
