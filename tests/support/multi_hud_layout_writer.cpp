#include "tests/support/multi_hud_layout_writer.h"

#include "tests/support/d2b_writer.h"

namespace ovn::test {
namespace {

D2bLayout multiHudLayoutWriterLabelled(const std::vector<const char*>& labels) {
  D2bLayout layout;
  std::uint32_t start = 0;
  for (const char* label : labels) {
    layout.sections.push_back({label, start, start + kMultiHudLabelFrames});
    start += kMultiHudLabelFrames;
  }
  return layout;
}

float multiHudLayoutWriterLengthOf(const D2bLayout& layout) {
  return layout.sections.empty() ? 0.0f : static_cast<float>(layout.sections.back().end);
}

void addText(D2bLayout& layout, std::uint16_t id, const char* name, float x, float y) {
  layout.objects.push_back(d2bKeyed(1, id, name, x, y, 48.0f, 48.0f, multiHudLayoutWriterLengthOf(layout)));
}

std::vector<std::uint8_t> countDown() {
  D2bLayout layout =
      multiHudLayoutWriterLabelled({"in_num", "loop_num", "in_start", "loop_start", "out_start", "in_end", "loop_end",
                                    "out_end", "in_extra", "loop_extra", "out_extra"});
  addText(layout, 1, "m_num_count_03", 912.0f, 500.0f);
  addText(layout, 2, "m_num_count_start_00", 760.0f, 500.0f);
  addText(layout, 3, "m_num_count_end_00", 760.0f, 500.0f);
  addText(layout, 4, "m_num_count_extra_00", 760.0f, 500.0f);
  // Each text shows only through its own three labels (the number through
  // its two), so that the end message never stands over the start's.
  const float label = static_cast<float>(kMultiHudLabelFrames);
  const float spans[4][2] = {{0.0f, 2.0f}, {2.0f, 5.0f}, {5.0f, 8.0f}, {8.0f, 11.0f}};
  for (std::size_t i = 0; i < 4; ++i) {
    layout.objects[i].dispStart = spans[i][0] * label;
    layout.objects[i].dispEnd = spans[i][1] * label;
  }
  return writeD2b(layout);
}

D2bObject multiHudLayoutWriterReference(std::uint16_t id, const char* file, float length) {
  D2bObject object = d2bReference(id, file, file);
  object.dispEnd = length;
  return object;
}

// The panel: "in" and eight slot references.
std::vector<std::uint8_t> infoPlayer() {
  D2bLayout layout = multiHudLayoutWriterLabelled({"in", "loop"});
  for (std::uint16_t i = 0; i < 8; ++i)
    layout.objects.push_back(
        multiHudLayoutWriterReference(i + 1, "hud_multi_g_info_player_00", multiHudLayoutWriterLengthOf(layout)));
  return writeD2b(layout);
}

// A slot: "in", "out"; the name and numbers and the four part references.
std::vector<std::uint8_t> infoSlot() {
  D2bLayout layout = multiHudLayoutWriterLabelled({"in", "out"});
  addText(layout, 1, "m_name_player_00", 0.0f, 0.0f);
  addText(layout, 2, "m_num_pt_00", 0.0f, 20.0f);
  addText(layout, 3, "m_num_kill_00", 40.0f, 20.0f);
  addText(layout, 4, "m_num_death_00", 80.0f, 20.0f);
  std::uint16_t id = 5;
  for (const char* part : {"hud_multi_p_icon_chara_00", "hud_multi_p_icon_class_00", "hud_multi_p_buff_00",
                           "hud_multi_p_chat_balloon_00"}) {
    layout.objects.push_back(multiHudLayoutWriterReference(id++, part, multiHudLayoutWriterLengthOf(layout)));
  }
  return writeD2b(layout);
}

std::vector<std::uint8_t> multiHudLayoutWriterPart(const std::vector<const char*>& labels,
                                                   const std::vector<const char*>& textures) {
  D2bLayout layout = multiHudLayoutWriterLabelled(labels);
  std::uint16_t id = 1;
  for (const char* texture : textures) {
    layout.objects.push_back(
        d2bKeyed(0, id++, texture, 0.0f, 0.0f, 32.0f, 32.0f, multiHudLayoutWriterLengthOf(layout)));
  }
  return writeD2b(layout);
}

// The area gauge: its loops, the area name and the timer and two bars.
std::vector<std::uint8_t> kohGauge() {
  D2bLayout layout = multiHudLayoutWriterLabelled({"in", "loop_stop", "loop_blue", "loop_red", "out"});
  addText(layout, 1, "m_name_gauge_00", 860.0f, 40.0f);
  std::uint16_t id = 2;
  for (const char* child : {"hud_l_timer_00", "hud_multi_p_koh_gauge_00", "hud_multi_p_koh_gauge_01"}) {
    layout.objects.push_back(multiHudLayoutWriterReference(id++, child, multiHudLayoutWriterLengthOf(layout)));
  }
  return writeD2b(layout);
}

std::vector<std::uint8_t> kohTimer() {
  D2bLayout layout = multiHudLayoutWriterLabelled({"in", "loop", "out"});
  addText(layout, 1, "m_num_timer_min_00", 900.0f, 80.0f);
  addText(layout, 2, "m_num_timer_sec_00", 960.0f, 80.0f);
  return writeD2b(layout);
}

// A bar: the fill picture, the fill marker (x keyed at frame 110) and the
// two caps (colour keyed at frames 11 and 110).
std::vector<std::uint8_t> kohBar() {
  D2bLayout layout = multiHudLayoutWriterLabelled({"stop", "in_flash", "loop_flash", "out_flash", "loop"});
  const float length = multiHudLayoutWriterLengthOf(layout);
  D2bObject fill = d2bKeyed(0, 1, "t_gauge_00", 0.0f, 0.0f, 712.0f, 24.0f, length);
  fill.texName = kKohGaugeTexture;
  D2bObject marker = d2bKeyed(2, 2, "n_pos_percent_anim_x", 0.0f, 0.0f, 1.0f, 1.0f, length);
  marker.pos[0] = {{{110, -712.0f, 0}}};
  D2bObject startCap = d2bKeyed(0, 3, "t_frame_start_00_anim_a", 0.0f, 0.0f, 8.0f, 24.0f, length);
  D2bObject endCap = d2bKeyed(0, 4, "t_frame_end_00_anim_a", 704.0f, 0.0f, 8.0f, 24.0f, length);
  for (int c = 0; c < 4; ++c) {
    startCap.color[c] = {{{11, 255.0f, 0}}};
    endCap.color[c] = {{{110, 255.0f, 0}}};
  }
  for (D2bObject* cap : {&startCap, &endCap}) cap->texName = kKohGaugeTexture;
  layout.objects = {fill, marker, startCap, endCap};
  return writeD2b(layout);
}

}  // namespace

std::vector<MultiHudLayoutFile> multiHudLayoutFiles() {
  return {{"hud_multi_l_count_00.d2b", countDown()},
          {"hud_multi_l_info_player_00.d2b", infoPlayer()},
          {"hud_multi_g_info_player_00.d2b", infoSlot()},
          {"hud_multi_p_icon_chara_00.d2b",
           multiHudLayoutWriterPart({"loop_passive", "loop_disable", "to_passive", "to_disable"},
                                    {"t_icon_chara_00", "t_icon_circle_color_00"})},
          {"hud_multi_p_icon_class_00.d2b",
           multiHudLayoutWriterPart(
               {"blue_loop", "red_loop", "blue_loop_tower", "red_loop_tower"},
               {"t_icon_class_glow_00_anim_rgb", "t_icon_class_frame_00_anim", "t_icon_class_00_anim_rgb"})},
          {"hud_multi_p_buff_00.d2b", multiHudLayoutWriterPart({"loop_atk", "loop_def", "loop_atk_def"}, {})},
          {"hud_multi_p_chat_balloon_00.d2b", multiHudLayoutWriterPart({"in", "loop", "out"}, {"t_icon_chat_00"})},
          {"hud_multi_l_koh_gauge_00.d2b", kohGauge()},
          {"hud_l_timer_00.d2b", kohTimer()},
          {"hud_multi_p_koh_gauge_00.d2b", kohBar()},
          {"hud_multi_p_koh_gauge_01.d2b", kohBar()}};
}

}  // namespace ovn::test
