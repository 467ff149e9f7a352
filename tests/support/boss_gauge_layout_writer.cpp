#include "tests/support/boss_gauge_layout_writer.h"

#include "engine/core/name_id.h"
#include "tests/support/d2b_writer.h"

namespace ovn::test {
namespace {

constexpr float kEnd = 60.0f;

D2bLayout labelled(const std::vector<const char*>& labels) {
  D2bLayout layout;
  std::uint32_t start = 0;
  for (const char* label : labels) {
    layout.sections.push_back({label, start, start + 10});
    start += 10;
  }
  return layout;
}

// A frame object (type 2) with one key at frame 0 in each position channel.
D2bObject node(std::uint16_t id, const char* name, float w = 1.0f) {
  D2bObject object;
  object.type = 2;
  object.uniqueId = id;
  object.nameId = crc32String(name);
  object.dispEnd = kEnd;
  const float values[5] = {0.0f, 0.0f, w, 1.0f, 0.0f};
  for (std::int32_t c = 0; c < 5; ++c) object.pos[c] = d2bValue(values[c]);
  object.color[0] = d2bValue(255.0f);
  return object;
}

D2bObject reference(std::uint16_t id, const char* file) {
  D2bObject object = d2bReference(id, file, file);
  object.dispEnd = kEnd;
  return object;
}

std::vector<std::uint8_t> window() {
  D2bLayout layout = labelled({"in", "loop", "out"});
  layout.objects.push_back(reference(1, "hud_g_boss_gauge_00"));
  layout.objects.push_back(reference(2, "hud_g_boss_gauge_00"));
  return writeD2b(layout);
}

std::vector<std::uint8_t> gauge() {
  D2bLayout layout = labelled({"in", "loop", "out"});
  D2bObject name = node(1, "m_name_boss_00", kBossGaugeNameSize);
  name.type = 1;
  name.text.push_back({0, u"", 0});
  layout.objects.push_back(name);
  D2bObject plate = d2bTexture(2, "t_bg_name_00", "sys_white", 0.0f, 0.0f, 100.0f, 20.0f);
  plate.dispEnd = kEnd;
  layout.objects.push_back(plate);
  D2bObject icon = d2bTexture(3, "t_icon_boss_00", "sys_white", 0.0f, 0.0f, 32.0f, 32.0f);
  icon.dispEnd = kEnd;
  layout.objects.push_back(icon);
  layout.objects.push_back(reference(4, "hud_p_boss_gauge_00"));
  return writeD2b(layout);
}

std::vector<std::uint8_t> bar() {
  D2bLayout layout = labelled({"in", "in_flash", "loop_flash", "out_flash", "stop"});
  std::uint16_t id = 1;
  for (const char* name : {"n_pos_percent_anim_x", "n_frame_start_anim_a", "t_frame_end_00_anim_a", "n_pos_damage",
                           "n_pos_percent_damage_anim_xy", "n_mask_damage_anim_h"}) {
    layout.objects.push_back(node(id++, name));
  }
  return writeD2b(layout);
}

// The single boss gauge's and the team gauges' layout: the fill is the
// frame (the bar 400 wide at 30 and before, none at 130 and after), the in
// ends at 15 and the out starts at 155, over a dark plate. It stands where
// both screens' roots show it: the boss gauge's (0, 0) at scale 2 x 1.985
// puts it across the bottom of the screen (x 560 to 1360, y 973), the team
// gauges' (-160, -940) and (-160, -890) at scale 0.8 x 2 in the top-left
// corner (x 64 to 384, y 40 and 90).
std::vector<std::uint8_t> enemyHpGauge() {
  constexpr float kX = 280.0f;
  constexpr float kY = 490.0f;
  constexpr float kWidth = 400.0f;
  constexpr float kHeight = 16.0f;
  D2bLayout layout;
  layout.sections = {{"in", 0, 15}, {"loop", 15, 155}, {"out", 155, 170}};
  D2bObject plate = d2bTexture(3, "t_hp_bg", "", kX, kY, kWidth, kHeight);
  plate.flags = 0x400;  // untextured
  const float shade[3] = {50.0f, 60.0f, 85.0f};
  for (int c = 1; c < 4; ++c) plate.color[c] = d2bValue(shade[c - 1]);
  plate.color[0] = d2bValue(220.0f);
  plate.dispEnd = 170.0f;
  layout.objects.push_back(plate);
  D2bObject hp = d2bTexture(1, "t_hp", "sys_white", kX, kY, kWidth, kHeight);
  hp.pos[2].keys = {{0, kWidth, 0}, {30, kWidth, 0}, {130, 0.0f, 0}, {170, 0.0f, 0}};
  hp.dispEnd = 170.0f;
  layout.objects.push_back(hp);
  D2bObject name = node(2, "m_name", kBossGaugeNameSize);
  name.type = 1;
  name.dispEnd = 170.0f;
  name.pos[0] = d2bValue(kX);
  name.pos[1] = d2bValue(kY - 20.0f);
  name.text.push_back({0, u"", 0});
  layout.objects.push_back(name);
  return writeD2b(layout);
}

}  // namespace

std::vector<BossGaugeLayoutFile> bossGaugeLayoutFiles() {
  return {{"hud_l_boss_gauge_00.d2b", window()},
          {"hud_g_boss_gauge_00.d2b", gauge()},
          {"hud_p_boss_gauge_00.d2b", bar()},
          {"hud_enemy_gage_hp.d2b", enemyHpGauge()}};
}

}  // namespace ovn::test
