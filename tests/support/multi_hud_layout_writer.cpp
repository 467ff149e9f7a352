#include "tests/support/multi_hud_layout_writer.h"

#include "tests/support/d2b_writer.h"

#include <string>
#include <vector>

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

void addText(D2bLayout& layout, std::uint16_t id, const char* name, float x, float y, float size = 48.0f) {
  layout.objects.push_back(d2bKeyed(1, id, name, x, y, size, size, multiHudLayoutWriterLengthOf(layout)));
}

// The count and the battle's start, end and extra messages: each centred on
// the screen's middle over a dark band across the screen, the number large,
// so that they read over the arena's bright ground and the heroes.
std::vector<std::uint8_t> countDown() {
  D2bLayout layout =
      multiHudLayoutWriterLabelled({"in_num", "loop_num", "in_start", "loop_start", "out_start", "in_end", "loop_end",
                                    "out_end", "in_extra", "loop_extra", "out_extra"});
  addText(layout, 1, "m_num_count_03", 960.0f, 420.0f, 160.0f);
  addText(layout, 2, "m_num_count_start_00", 960.0f, 465.0f, 80.0f);
  addText(layout, 3, "m_num_count_end_00", 960.0f, 465.0f, 80.0f);
  addText(layout, 4, "m_num_count_extra_00", 960.0f, 465.0f, 80.0f);
  for (D2bObject& text : layout.objects) text.align = 1;
  // Each text shows only through its own three labels (the number through
  // its two), so that the end message never stands over the start's; each
  // band shows with its text.
  const float label = static_cast<float>(kMultiHudLabelFrames);
  const float spans[4][2] = {{0.0f, 2.0f}, {2.0f, 5.0f}, {5.0f, 8.0f}, {8.0f, 11.0f}};
  const float band[3] = {12.0f, 18.0f, 44.0f};
  std::vector<D2bObject> plates;
  for (std::uint16_t i = 0; i < 4; ++i) {
    layout.objects[i].dispStart = spans[i][0] * label;
    layout.objects[i].dispEnd = spans[i][1] * label;
    D2bObject plate = d2bTexture(static_cast<std::uint16_t>(5 + i), "t_count_band_0" + std::to_string(i), "", 0.0f,
                                 410.0f, 1920.0f, 200.0f);
    plate.flags = 0x400;  // untextured
    plate.color[0] = d2bValue(170.0f);
    for (int c = 1; c < 4; ++c) plate.color[c] = d2bValue(band[c - 1]);
    plate.dispStart = layout.objects[i].dispStart;
    plate.dispEnd = layout.objects[i].dispEnd;
    plates.push_back(plate);
  }
  // The bands under the texts.
  layout.objects.insert(layout.objects.begin(), plates.begin(), plates.end());
  return writeD2b(layout);
}

// A reference placed at (x, y), at its own size and opaque (a reference
// without its place, size and colour keys draws at size 0, unseen).
D2bObject multiHudLayoutWriterReference(std::uint16_t id, const char* file, float length, float x = 0.0f,
                                        float y = 0.0f) {
  D2bObject object = d2bReference(id, file, file);
  object.dispEnd = length;
  const float place[5] = {x, y, 1.0f, 1.0f, 0.0f};
  for (int c = 0; c < 5; ++c) object.pos[c] = d2bValue(place[c]);
  for (int c = 0; c < 4; ++c) object.color[c] = d2bValue(255.0f);
  return object;
}

// The panel: "in" and eight slot references, a column at the screen's
// left (a 1920 x 1080 screen) under the team gauges and above the
// player's own gauges, a slot every kInfoSlotPitch.
constexpr float kInfoSlotPitch = 40.0f;
std::vector<std::uint8_t> infoPlayer() {
  D2bLayout layout = multiHudLayoutWriterLabelled({"in", "loop"});
  for (std::uint16_t i = 0; i < 8; ++i)
    layout.objects.push_back(multiHudLayoutWriterReference(i + 1, "hud_multi_g_info_player_00",
                                                           multiHudLayoutWriterLengthOf(layout), 60.0f,
                                                           150.0f + kInfoSlotPitch * static_cast<float>(i)));
  return writeD2b(layout);
}

// A slot: "in", "out"; the character and class icons at its left, the
// name beside them and the points, defeats and downs after it, the buff
// marks and the chat balloon at its right end.
std::vector<std::uint8_t> infoSlot() {
  D2bLayout layout = multiHudLayoutWriterLabelled({"in", "out"});
  addText(layout, 1, "m_name_player_00", 80.0f, 4.0f, 24.0f);
  addText(layout, 2, "m_num_pt_00", 300.0f, 4.0f, 24.0f);
  addText(layout, 3, "m_num_kill_00", 360.0f, 4.0f, 24.0f);
  addText(layout, 4, "m_num_death_00", 410.0f, 4.0f, 24.0f);
  std::uint16_t id = 5;
  const std::pair<const char*, float> parts[] = {{"hud_multi_p_icon_chara_00", 0.0f},
                                                 {"hud_multi_p_icon_class_00", 36.0f},
                                                 {"hud_multi_p_buff_00", 460.0f},
                                                 {"hud_multi_p_chat_balloon_00", 500.0f}};
  for (const auto& [part, x] : parts) {
    layout.objects.push_back(multiHudLayoutWriterReference(id++, part, multiHudLayoutWriterLengthOf(layout), x, 0.0f));
  }
  return writeD2b(layout);
}

// A slot's part: its labels and its texture objects (name, picture), each
// 32 x 32 at the part's origin.
std::vector<std::uint8_t> multiHudLayoutWriterPart(const std::vector<const char*>& labels,
                                                   const std::vector<std::pair<const char*, const char*>>& textures) {
  D2bLayout layout = multiHudLayoutWriterLabelled(labels);
  std::uint16_t id = 1;
  for (const auto& [object, picture] : textures) {
    D2bObject texture = d2bKeyed(0, id++, object, 0.0f, 0.0f, 32.0f, 32.0f, multiHudLayoutWriterLengthOf(layout));
    texture.texName = picture;
    layout.objects.push_back(texture);
  }
  return writeD2b(layout);
}

// The area gauge (a 1920 x 1080 screen): its loops, the area name at the
// top, the timer under it and the two bars under that, the own team's left
// of the middle and the other's right of it, each at half its length, clear
// of the member panels at the left and the minimap at the right.
std::vector<std::uint8_t> kohGauge() {
  D2bLayout layout = multiHudLayoutWriterLabelled({"in", "loop_stop", "loop_blue", "loop_red", "out"});
  addText(layout, 1, "m_name_gauge_00", 860.0f, 40.0f);
  const float length = multiHudLayoutWriterLengthOf(layout);
  layout.objects.push_back(multiHudLayoutWriterReference(2, "hud_l_timer_00", length));
  const std::pair<const char*, float> bars[] = {{"hud_multi_p_koh_gauge_00", 600.0f}, {"hud_multi_p_koh_gauge_01", 1004.0f}};
  std::uint16_t id = 3;
  for (const auto& [bar, x] : bars) {
    D2bObject reference = multiHudLayoutWriterReference(id++, bar, length, x, 150.0f);
    reference.pos[2] = d2bValue(0.5f);
    layout.objects.push_back(reference);
  }
  return writeD2b(layout);
}

std::vector<std::uint8_t> kohTimer() {
  D2bLayout layout = multiHudLayoutWriterLabelled({"in", "loop", "out"});
  addText(layout, 1, "m_num_timer_min_00", 900.0f, 96.0f);
  addText(layout, 2, "m_num_timer_sec_00", 960.0f, 96.0f);
  return writeD2b(layout);
}

// A bar (712 x 24): a dark track, the fill picture seen through the bar's
// window and moved by the fill marker (x keyed at frame 110: -712 empty, 0
// full), and the two caps (colour keyed at frames 11 and 110).
std::vector<std::uint8_t> kohBar() {
  D2bLayout layout = multiHudLayoutWriterLabelled({"stop", "in_flash", "loop_flash", "out_flash", "loop"});
  const float length = multiHudLayoutWriterLengthOf(layout);
  D2bObject track = d2bTexture(1, "t_bg_gauge_00", "sys_white", -2.0f, -2.0f, 716.0f, 28.0f);
  track.dispEnd = length;
  const float dark[4] = {220.0f, 44.0f, 60.0f, 90.0f};
  for (int c = 0; c < 4; ++c) track.color[c] = d2bValue(dark[c]);
  D2bObject window = d2bTexture(2, "t_window_gauge_00", "sys_white", 0.0f, 0.0f, 712.0f, 24.0f);
  window.dispEnd = length;
  window.flags = 0x8 | 0x400;  // masked, untextured
  window.texName.clear();
  window.maskName = "sys_white";
  window.blend = d2bValue(-1.0f);
  window.clipId = 4;
  D2bObject marker = d2bKeyed(5, 3, "n_pos_percent_anim_x", 0.0f, 0.0f, 1.0f, 1.0f, length);
  marker.pos[0] = {{{110, -712.0f, 0}}};
  marker.children = {4};
  D2bObject fill = d2bKeyed(0, 4, "t_gauge_00", 0.0f, 0.0f, 712.0f, 24.0f, length);
  fill.texName = kKohGaugeTexture;
  fill.flags = 0x10 | 0x80;  // clamped, never shown by itself
  D2bObject startCap = d2bKeyed(0, 5, "t_frame_start_00_anim_a", 0.0f, 0.0f, 8.0f, 24.0f, length);
  D2bObject endCap = d2bKeyed(0, 6, "t_frame_end_00_anim_a", 704.0f, 0.0f, 8.0f, 24.0f, length);
  for (int c = 0; c < 4; ++c) {
    startCap.color[c] = {{{11, 255.0f, 0}}};
    endCap.color[c] = {{{110, 255.0f, 0}}};
  }
  for (D2bObject* cap : {&startCap, &endCap}) cap->texName = kKohGaugeTexture;
  layout.objects = {track, window, marker, fill, startCap, endCap};
  return writeD2b(layout);
}

}  // namespace

std::vector<MultiHudLayoutFile> multiHudLayoutFiles() {
  return {{"hud_multi_l_count_00.d2b", countDown()},
          {"hud_multi_l_info_player_00.d2b", infoPlayer()},
          {"hud_multi_g_info_player_00.d2b", infoSlot()},
          {"hud_multi_p_icon_chara_00.d2b",
           multiHudLayoutWriterPart({"loop_passive", "loop_disable", "to_passive", "to_disable"},
                                    {{"t_icon_chara_00", kMultiHudCharaPicture}, {"t_icon_circle_color_00", kMultiHudCirclePicture}})},
          {"hud_multi_p_icon_class_00.d2b",
           multiHudLayoutWriterPart({"blue_loop", "red_loop", "blue_loop_tower", "red_loop_tower"},
                                    {{"t_icon_class_glow_00_anim_rgb", kMultiHudClassPicture},
                                     {"t_icon_class_frame_00_anim", kMultiHudClassPicture},
                                     {"t_icon_class_00_anim_rgb", kMultiHudClassPicture}})},
          {"hud_multi_p_buff_00.d2b", multiHudLayoutWriterPart({"loop_atk", "loop_def", "loop_atk_def"}, {})},
          {"hud_multi_p_chat_balloon_00.d2b",
           multiHudLayoutWriterPart({"in", "loop", "out"}, {{"t_icon_chat_00", kMultiHudChatPicture}})},
          {"hud_multi_l_koh_gauge_00.d2b", kohGauge()},
          {"hud_l_timer_00.d2b", kohTimer()},
          {"hud_multi_p_koh_gauge_00.d2b", kohBar()},
          {"hud_multi_p_koh_gauge_01.d2b", kohBar()}};
}

}  // namespace ovn::test
