#include "tests/support/cooldown_layout_writer.h"

#include "engine/core/name_id.h"
#include "tests/support/d2b_writer.h"

namespace ovn::test {
namespace {

constexpr float kTimelineEnd = 240.0f;

D2bObject texture(std::uint16_t id, const char* name) {
  D2bObject object = d2bTexture(id, name, "sys_white", -32.0f, -32.0f, 64.0f, 64.0f);
  object.dispEnd = kTimelineEnd;
  for (std::int32_t c = 0; c < 4; ++c) object.color[c] = d2bValue(255.0f);
  return object;
}

D2bLayout layout() {
  D2bLayout out;
  out.sections = {{"loop", 0, static_cast<std::uint32_t>(kTimelineEnd)}};
  return out;
}

std::vector<std::uint8_t> cooldownLayoutWriterGauge() {
  D2bLayout root = layout();
  root.objects.push_back(texture(1, "t_gauge_cooldown_add_00"));
  root.objects.push_back(texture(2, "t_gauge_cooldown_add_01"));
  std::uint16_t id = 3;
  for (const char* child : {"hud_p_gauge_cooldown_00_00", "hud_p_gauge_cooldown_01_00"}) {
    D2bObject reference = d2bReference(id++, child, child);
    reference.dispEnd = kTimelineEnd;
    root.objects.push_back(reference);
  }
  return writeD2b(root);
}

std::vector<std::uint8_t> child() {
  D2bLayout out = layout();
  out.objects.push_back(texture(1, "t_gauge_cooldown_00"));
  out.objects.push_back(texture(2, "t_gauge_cooldown_01"));
  return writeD2b(out);
}

}  // namespace

std::vector<CooldownLayoutFile> cooldownLayoutFiles() {
  return {{"hud_g_cooldown_00_00.d2b", cooldownLayoutWriterGauge()},
          {"hud_g_cooldown_01_00.d2b", cooldownLayoutWriterGauge()},
          {"hud_p_gauge_cooldown_00_00.d2b", child()},
          {"hud_p_gauge_cooldown_01_00.d2b", child()}};
}

}  // namespace ovn::test
