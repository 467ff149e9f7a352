#include "tests/support/pause_layout_writer.h"

#include "tests/support/d2b_widget_layout.h"
#include "tests/support/data_select_layout_writer.h"
#include "tests/support/d2b_writer.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/support_hero_layout_writer.h"
#include "tests/support/ui_picture_writer.h"

namespace ovn::test {
namespace {

const std::vector<D2bSection> kPauseLayoutWriterInLoopOut = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};
const std::vector<D2bSection> kColoured = {
    {"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}, {"loop_blue", 50, 60}, {"loop_red", 60, 70}};
constexpr float kPauseLength = 60.0f;
// A sector row's size.
constexpr float kPauseSectorRow[2] = {720.0f, 84.0f};

// The objects of a layout written object by object (groups whose children
// move with them), each keyed at frame 0 and shown all of kPauseLength.
struct PauseObjects {
  std::vector<D2bObject> objects;
  std::uint16_t next = 1;

  std::uint16_t keyed(std::uint16_t type, const char* name, float x, float y, float w, float h) {
    objects.push_back(d2bKeyed(type, next, name, x, y, w, h, kPauseLength));
    return next++;
  }
  // A group at (x, y) of the objects whose ids it is given later.
  std::uint16_t group(const char* name, float x, float y, float scale = 1.0f) {
    const std::uint16_t id = keyed(5, name, x, y, scale, scale);
    objects.back().refType = 0;
    return id;
  }
  void adopt(std::uint16_t group, std::vector<std::uint16_t> children) {
    for (D2bObject& o : objects) {
      if (o.uniqueId == group) o.children = std::move(children);
    }
  }
  // A picture of the tree, tinted (a, r, g, b).
  std::uint16_t picture(const char* name, const char* texture, float x, float y, float w, float h,
                        std::vector<float> argb = {255, 255, 255, 255}) {
    const std::uint16_t id = keyed(0, name, x, y, w, h);
    objects.back().texName = texture;
    objects.back().flags |= 0x10;  // clamped at its edges
    for (int c = 0; c < 4; ++c) objects.back().color[c] = d2bValue(argb[static_cast<std::size_t>(c)]);
    return id;
  }
  // A panel of one colour (a, r, g, b): it asks for no picture.
  std::uint16_t panel(const char* name, float x, float y, float w, float h, std::vector<float> argb) {
    const std::uint16_t id = keyed(0, name, x, y, w, h);
    objects.back().flags |= 0x400;
    for (int c = 0; c < 4; ++c) objects.back().color[c] = d2bValue(argb[static_cast<std::size_t>(c)]);
    return id;
  }
  // The layout file named (without ".d2b") at (x, y), scaled (sx, sy).
  std::uint16_t ref(const char* file, float x, float y, float sx = 1.0f, float sy = 1.0f) {
    D2bObject r = d2bReference(next, file, file);
    const float box[5] = {x, y, sx, sy, 0.0f};
    for (int c = 0; c < 5; ++c) r.pos[c] = d2bValue(box[c]);
    for (int c = 0; c < 4; ++c) r.color[c] = d2bValue(255.0f);
    r.dispEnd = kPauseLength;
    objects.push_back(r);
    return next++;
  }
  std::uint16_t text(const char* name, float x, float y, float size, float width) {
    const std::uint16_t id = keyed(1, name, x, y, size, size);
    objects.back().window[0] = width;
    objects.back().window[1] = size * 1.4f;
    return id;
  }
  std::vector<std::uint8_t> write(const std::vector<D2bSection>& sections) const {
    D2bLayout l;
    l.sections = sections;
    l.objects = objects;
    return writeD2b(l);
  }
};

// A sector row of the battle details, 720 x 84 about its origin (the list
// places a row by its centre): the plate the row's colour tints, the
// sector's letter, its rank, the two sides' statuses and its objective
// mark on the first line, the characters' icons below (placed by the list
// where the row's "n_icon_00" and "n_icon_04" stand) and the strength
// gauges along its foot (the two sides' while it is fought over, the whole
// row's otherwise). The rank, statuses, mark and gauges are layouts of
// their own.
std::vector<std::uint8_t> sectorRowLayout() {
  PauseObjects o;
  o.picture("t_bg_00", kPausePlatePicture, 0, 0, kPauseSectorRow[0], kPauseSectorRow[1]);
  // The letter's text names the sector whole ("Sector A"): the word the
  // row is also given stays clear.
  o.text("m_sector_00", 16, 6, 24, 100);
  o.objects.back().color[0] = d2bValue(0.0f);
  o.text("m_stage_no_00", 16, 2, 22, 160);
  o.ref("com_p_rank_sector_00", 176, 6);
  o.ref("pause_p_msg_status_00", 300, 6);
  o.ref("pause_p_msg_status_00", 430, 6);
  o.ref("pause_p_frame_accent_small_00", 552, 4);
  o.group("n_icon_00", 16, 30);
  o.group("n_icon_04", 376, 30);
  o.ref("pause_p_gauge_sector_00", 16, 79, 0.5f, 1.0f);
  o.ref("pause_p_gauge_sector_00", 368, 79, 0.5f, 1.0f);
  o.ref("pause_p_gauge_sector_00", 16, 79);
  // Written from the top-left corner, moved so that the origin is the
  // middle.
  for (D2bObject& object : o.objects) {
    for (D2bKey& key : object.pos[0].keys) key.value -= kPauseSectorRow[0] * 0.5f;
    for (D2bKey& key : object.pos[1].keys) key.value -= kPauseSectorRow[1] * 0.5f;
  }
  return o.write(kPauseLayoutWriterInLoopOut);
}

// A strength gauge, 688 x 4 (the panels' 300 x 8): a dark track the code
// tints in the side's colour (its picture darkens it) and the bar in that
// colour, as long as the frame the code holds: empty at 25, full at 30.
std::vector<std::uint8_t> gaugeLayout(const char* track, float width, float height) {
  PauseObjects o;
  o.picture(track, kPauseTrackPicture, 0, 0, width, height);
  o.panel("t_gauge_00", 0, 0, width, height, {255, 255, 255, 255});
  o.objects.back().pos[2].keys = {{0, 0.0f, 3}, {25, 0.0f, 0}, {30, width, 3}};
  o.objects.back().pos[4] = d2bValue(-1.0f);
  return o.write({{"loop", 0, 40}});
}

// A status line: its text in the colours the code gives, over a shadow.
std::vector<std::uint8_t> statusLayout() {
  PauseObjects o;
  o.text("m_status_00", 0, 0, 22, 150);
  D2bObject& t = o.objects.back();
  t.sdwType = 1;
  for (int c = 0; c < 4; ++c) t.sdwColor[c] = d2bValue(c == 0 ? 1.0f : 0.0f);
  t.sdwOffset = d2bValue(1.5f);
  return o.write({{"loop", 0, 40}});
}

// The rank block: the word and the number.
std::vector<std::uint8_t> rankLayout() {
  PauseObjects o;
  o.text("m_rank_00", 0, 0, 24, 70);
  o.text("m_rank_num_00_anim", 76, 0, 24, 40);
  return o.write({{"loop_red_rank", 0, 40}});
}

// The objective mark: its frame and word (the code tints both).
std::vector<std::uint8_t> accentLayout(float width, float height, float size) {
  PauseObjects o;
  o.picture("t_frame_square_00", kPauseFramePicture, 0, 0, width, height);
  o.text("m_accent_00", 10, (height - size) * 0.5f, size, width - 20);
  return o.write(kPauseLayoutWriterInLoopOut);
}

// A character icon of the battle details: the face and its frame (a cell
// of the frame atlas), both hung under "n_icon", which the list places.
std::vector<std::uint8_t> sectorIconLayout() {
  PauseObjects o;
  const std::uint16_t node = o.group("n_icon", 0, 0);
  o.adopt(node, {o.picture("t_icon_00", "", 0, 0, 48, 48),
                 o.picture("t_bg_icon_00", kPauseIconFramePicture, 0, 0, 48, 48)});
  return o.write(kPauseLayoutWriterInLoopOut);
}

// A row of the map legend, 720 x 40 from its top-left corner: the mark
// (two marks, side by side, for a pair) from the legend's atlas, each in
// a group at a third of the code's sizes, and its name.
std::vector<std::uint8_t> legendRowLayout() {
  PauseObjects o;
  // The row hangs from the window's row mark, a row's middle: its top is
  // half a list row above it.
  constexpr float kTop = -kListRowHalfHeight;
  const std::uint16_t first = o.group("n_icon_00", 20, kTop + 2, 0.36f);
  o.adopt(first, {o.picture("t_icon_00", kPauseLegendPicture, 0, 0, 104, 104)});
  const std::uint16_t second = o.group("n_icon_01", 40, kTop + 2, 0.36f);
  o.adopt(second, {o.picture("t_icon_01", kPauseLegendPicture, 0, 0, 104, 104)});
  o.text("m_name_00", 72, kTop + 6, 26, 600);
  return o.write(kPauseLayoutWriterInLoopOut);
}

// The enlarged map's frame: a dark plate under the map, which grows by 1.5
// about the plate's corner so that its middle comes to the plate's.
std::vector<std::uint8_t> largeMapLayout() {
  PauseObjects o;
  o.group("n_attach_map", 1080.0f + 320.0f / 1.5f, 300.0f + 240.0f / 1.5f);
  o.picture("t_bg_map_00", kPauseMapFramePicture, 1080, 300, 640, 480);
  return o.write(kPauseLayoutWriterInLoopOut);
}

// The sector details over the battle: a dark ground at the left, the
// sector's name, the two runs of character icons and the place-holders of
// the two columns of character panels (the owner's side on the left).
std::vector<std::uint8_t> sectorDetailsLayout() {
  PauseObjects o;
  o.panel("t_bg_00", 80, 110, 980, 950, {210, 14, 20, 44});
  for (const char* holder : {"pause_g_top_00", "com_p_caption_00", "com_g_underbar_00", "n_detail_anim"}) {
    o.group(holder, 0, 0);
  }
  // The sector's own row, as the battle details list it, then the two
  // columns of character panels under it.
  o.ref("pause_g_list_sector_vertical_00", 120.0f + kPauseSectorRow[0] * 0.5f * 1.25f,
        130.0f + kPauseSectorRow[1] * 0.5f * 1.35f, 1.25f, 1.35f);
  o.group("pause_g_detail_chara_left_00", 120, 270);
  o.group("pause_g_detail_chara_right_00", 600, 270);
  return o.write(kPauseLayoutWriterInLoopOut);
}

// A character panel of the sector details, 440 x 100: the plate its side's
// colour tints, the character's name, its life gauge under the name (the
// status line the view hangs beside it) and the objective mark at the
// right.
std::vector<std::uint8_t> characterPanelLayout(const char* gauge) {
  PauseObjects o;
  o.text("m_name_00", 24, 10, 30, 260);
  o.picture("t_bg_00", kPausePlatePicture, 0, 0, 440, 100);
  o.objects.back().pos[4] = d2bValue(10.0f);  // under the name
  o.group("n_detail_anim", 0, 0);
  o.ref(gauge, 24, 52);
  o.ref("pause_p_frame_accent_large_00", 296, 10);
  return o.write(kPauseLayoutWriterInLoopOut);
}

// The zone of control's rank badge, hung on "n_zoc_rank" (the sector's
// middle on the map): a plate blue in "loop_blue", red in "loop_red", and
// the rank.
std::vector<std::uint8_t> zocBadgeLayout() {
  PauseObjects o;
  const std::uint16_t node = o.group("n_zoc_rank", 0, 0);
  const std::uint16_t plate = o.panel("com_p_rank_sector_00", -22, -18, 44, 36, {230, 200, 40, 30});
  D2bObject& p = o.objects.back();
  p.color[1].keys = {{0, 200.0f, 0}, {49, 200.0f, 0}, {50, 30.0f, 0}, {59, 30.0f, 0}, {60, 200.0f, 0}};
  p.color[2].keys = {{0, 40.0f, 0}, {49, 40.0f, 0}, {50, 110.0f, 0}, {59, 110.0f, 0}, {60, 40.0f, 0}};
  p.color[3].keys = {{0, 30.0f, 0}, {49, 30.0f, 0}, {50, 210.0f, 0}, {59, 210.0f, 0}, {60, 30.0f, 0}};
  const std::uint16_t rank = o.text("m_rank_num_00_anim", -8, -14, 26, 40);
  o.adopt(node, {plate, rank});
  return o.write(kColoured);
}

// A line of the zone of control from one sector's middle to another's:
// "n_top_line" stands at the first and turns towards the second, the lines
// as long as the code makes them; the red one shows in "loop_red", the
// blue one in "loop_blue".
std::vector<std::uint8_t> zocLineLayout() {
  PauseObjects o;
  const std::uint16_t node = o.group("n_top_line", 0, 0);
  const std::uint16_t red = o.picture("t_line_red_00", kPauseLinePicture, 0, -4, 100, 8, {255, 255, 70, 50});
  o.objects.back().color[0].keys = {{0, 0.0f, 0}, {59, 0.0f, 0}, {60, 255.0f, 0}, {70, 255.0f, 0}};
  const std::uint16_t blue = o.picture("t_line_blue_00", kPauseLinePicture, 0, -4, 100, 8, {255, 60, 170, 255});
  o.objects.back().color[0].keys = {{0, 0.0f, 0}, {49, 0.0f, 0}, {50, 255.0f, 0}, {59, 255.0f, 0}, {60, 0.0f, 0}};
  o.adopt(node, {red, blue});
  return o.write(kColoured);
}

}  // namespace

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> pausePictureFiles() {
  return {
      {std::string(kPausePlatePicture) + ".dds", makeUiPlateDds(256, 32, {120, 120, 120, 210}, {235, 235, 235, 255}).bytes()},
      {std::string(kPauseFramePicture) + ".dds", makeUiSelectionFrameDds(32, {255, 255, 255, 255}).bytes()},
      {std::string(kPauseIconFramePicture) + ".dds", makeUiFrameAtlasDds(32, 4, 8, {235, 235, 235, 255}).bytes()},
      {std::string(kPauseLegendPicture) + ".dds", makeUiMarkAtlasDds(32, 4, 8).bytes()},
      {std::string(kPauseMapFramePicture) + ".dds", makeUiPlateDds(128, 96, {12, 20, 40, 200}, {150, 180, 230, 255}).bytes()},
      {std::string(kPauseLinePicture) + ".dds", makeUiGlowDds(32, 8, {255, 255, 255, 255}).bytes()},
      {std::string(kPauseTrackPicture) + ".dds", makeUiPlateDds(64, 8, {60, 60, 60, 170}, {110, 110, 110, 220}).bytes()},
  };
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> pauseLayoutFiles() {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
  auto add = [&](const char* name, const std::vector<D2bSection>& sections, std::vector<D2bWidgetObject> objects) {
    files.emplace_back(std::string(name) + ".d2b", writeD2bWidgetLayout(sections, objects));
  };
  // The summary on a dark panel in the screen's middle (1920 x 1080: the
  // common menu's buttons stand at its left), the large map at its right
  // (the stage's field, the top-right part of the map's square, ends near
  // its anchor); texts by their glyph size (26 units unless named), the
  // anchors without a box. The map stands far enough right that its
  // outer-info column (about 470 units left of the map's centre to 225)
  // lies between the summary and the map.
  auto text = [](const char* name, float x, float y, float size = 26.0f) {
    return D2bWidgetObject(name, {x, y, size, size});
  };
  auto anchor = [](const char* name, float x, float y) { return D2bWidgetObject(name, {x, y, 0, 0}); };
  // A text the layout holds itself (the play time's colon), which no code
  // writes.
  auto fixed = [](const char* name, float x, float y, const char16_t* value) {
    D2bWidgetObject o(name, {x, y, 26.0f, 26.0f});
    o.text = value;
    return o;
  };
  D2bWidgetObject summaryPanel = d2bWidgetColoured("t_bg_00", {640, 110, 470, 860, 10}, {230, 22, 32, 62});
  summaryPanel.untextured = true;
  add("pause_g_top_00", kPauseLayoutWriterInLoopOut,
      {summaryPanel,
       anchor("n_attach_map", 1640, 330),
       text("m_stage_title_00", 670, 140, 40),
       text("m_difficulty_00", 670, 200),
       text("m_lv_rec_00", 830, 200),
       text("m_number_rec_00", 960, 200),
       text("m_lv_rec_01", 1010, 200),
       text("m_name_00", 670, 270, 32),
       text("m_lv_chara_00", 670, 316),
       text("m_number_chara_00", 740, 316),
       d2bWidgetColoured("t_icon_chara", {1010, 262, 80, 80}, {255, 200, 210, 230}),
       text("m_time_progress_00", 670, 380),
       text("m_number_time_minute_00", 900, 380),
       fixed("m_time_colon_00", 936, 380, u":"),
       text("m_number_time_second_00", 950, 380),
       text("m_header_00", 670, 450, 32),
       anchor("n_mission_anim", 670, 500),
       text("m_mission_00", 670, 500),
       anchor("n_time_limit", 670, 560),
       text("m_time_limit_00", 670, 560),
       text("m_number_limit_minute_00", 900, 560),
       text("m_number_limit_second_00", 960, 560),
       anchor("n_achieve", 670, 620),
       text("m_achieve_00", 670, 620),
       text("m_number_achieve_left_00", 900, 620),
       text("m_achieve_slash_00", 950, 620),
       text("m_number_achieve_right_00", 975, 620),
       text("m_remain_00", 670, 680),
       text("m_number_remain_00", 900, 680),
       text("m_caption_00", 670, 760),
       text("m_defeat_00", 670, 810),
       d2bWidgetRef("basecamp_g_support_chara_00", {670, 870, 1, 1})});
  // The battle details: a shade over the battle behind the list window.
  D2bWidgetObject detailsShade = d2bWidgetColoured("t_bg_00", {0, 0, 1920, 1080, 20}, {110, 0, 6, 16});
  detailsShade.untextured = true;
  add("pause_l_battle_detail_top_00", kPauseLayoutWriterInLoopOut, {"pause_g_top_00", detailsShade});
  add("pause_p_map_pointer_00", kPauseLayoutWriterInLoopOut, {"n_top_pointer"});
  files.emplace_back("pause_g_list_sector_vertical_00.d2b", sectorRowLayout());
  files.emplace_back("pause_p_icon_margin_info_00.d2b", sectorIconLayout());
  files.emplace_back("pause_p_map_large_00.d2b", largeMapLayout());
  // The legend and the zone of control: a shade over the battle, beside
  // the list window or under the map's badges and lines.
  D2bWidgetObject legendShade = d2bWidgetColoured("t_bg_00", {0, 0, 1920, 1080, 20}, {110, 0, 6, 16});
  legendShade.untextured = true;
  add("pause_l_battle_detail_icon_00", kPauseLayoutWriterInLoopOut, {legendShade, d2bWidgetRef("pause_p_map_large_00")});
  files.emplace_back("pause_p_list_icon_vertical_00.d2b", legendRowLayout());
  files.emplace_back("pause_l_battle_detail_sector_00.d2b", sectorDetailsLayout());
  files.emplace_back("pause_g_detail_chara_left_00.d2b", characterPanelLayout("pause_p_gauge_chara_left_00"));
  files.emplace_back("pause_g_detail_chara_right_00.d2b", characterPanelLayout("pause_p_gauge_chara_right_00"));
  files.emplace_back("pause_p_gauge_sector_00.d2b", gaugeLayout("t_bg_00", 688, 4));
  files.emplace_back("pause_p_gauge_chara_left_00.d2b", gaugeLayout("t_gauge_bg_00", 300, 8));
  files.emplace_back("pause_p_gauge_chara_right_00.d2b", gaugeLayout("t_gauge_bg_00", 300, 8));
  files.emplace_back("pause_p_msg_status_00.d2b", statusLayout());
  files.emplace_back("com_p_rank_sector_00.d2b", rankLayout());
  files.emplace_back("pause_p_frame_accent_small_00.d2b", accentLayout(164, 30, 22));
  files.emplace_back("pause_p_frame_accent_large_00.d2b", accentLayout(128, 34, 22));
  D2bWidgetObject zocShade = d2bWidgetColoured("t_filter_bk_00", {0, 0, 1920, 1080}, {140, 0, 4, 12});
  zocShade.untextured = true;
  add("pause_l_zoc_detail_00", kPauseLayoutWriterInLoopOut, {zocShade, d2bWidgetRef("pause_p_map_large_00")});
  files.emplace_back("pause_g_zoc_rank_sector_00.d2b", zocBadgeLayout());
  files.emplace_back("pause_g_zoc_liner_00.d2b", zocLineLayout());
  // The player detail on a dark ground: the name, level and bond level at
  // the top, the resources at the top right, and three columns under their
  // captions: the active skills, the dress panel and the install skills'
  // circuit (about 650 x 440 units from its frame's attach point). The
  // active skills' names are the slots' own: the page's copies stay clear.
  D2bWidgetObject playerGround = d2bWidgetColoured("t_bg_00", {80, 110, 1760, 860, 20}, {215, 14, 20, 44});
  playerGround.untextured = true;
  std::vector<D2bWidgetObject> player = {playerGround,
                                         text("m_name_caption_00", 120, 144),
                                         text("m_name_00", 320, 138, 34),
                                         text("m_lv_caption_00", 120, 200),
                                         text("m_lv_num_00", 220, 200),
                                         text("m_bond_caption_00", 340, 200),
                                         text("m_bond_number_00", 520, 200),
                                         text("m_caption_00", 120, 270, 30),
                                         text("m_caption_01", 620, 270, 30),
                                         text("m_caption_02", 1140, 270, 30)};
  for (const char* name : {"m_askill_name_00", "m_askill_name_01", "m_askill_name_02", "m_askill_name_03"}) {
    player.push_back(text(name, 0, 0));
    player.back().colour[0] = 0.0f;
  }
  for (D2bWidgetObject o : {d2bWidgetRef("com_p_resource_player_00", {1420 - kPlayerResourceX, 140 - kPlayerResourceY}),
                            d2bWidgetRef("com_g_mcode_custom_00", {640, 330}),
                            d2bWidgetRef("com_g_askill_custom_00", {180, 320}),
                            d2bWidgetRef("com_p_iskill_custom_00", {1120, 320})}) {
    player.push_back(o);
  }
  add("pause_l_info_player_00", kPauseLayoutWriterInLoopOut, player);
  add("basecamp_g_circuit_00", kPauseLayoutWriterInLoopOut, {"n_board"});
  // The summary's support panel; its caption bar and icon frames are the
  // common ones the other menus' writers give the tree.
  std::vector<SupportHeroLayoutFile> support = supportHeroLayoutFiles("basecamp_g_support_chara_00.d2b", true);
  files.emplace_back(support[0].name, std::move(support[0].bytes));
  return files;
}

}  // namespace ovn::test
