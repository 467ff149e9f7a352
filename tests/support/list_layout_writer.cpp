#include "tests/support/list_layout_writer.h"

#include "engine/core/name_id.h"
#include "tests/support/d2b_writer.h"

namespace ovn::test {
namespace {

// Object types of the binary form.
constexpr std::uint16_t kListLayoutWriterTexture = 0;
constexpr std::uint16_t kListLayoutWriterMessage = 1;
constexpr std::uint16_t kListLayoutWriterFrame = 2;
constexpr std::uint16_t kListLayoutWriterReference = 5;

struct Box {
  float x, y, w, h;
};

D2bObject listLayoutWriterKeyed(std::uint16_t type, std::uint16_t id, const char* name, Box box, float length) {
  return d2bKeyed(type, id, name, box.x, box.y, box.w, box.h, length);
}

D2bObject listLayoutWriterReference(std::uint16_t id, const char* name, const char* file, Box box, float length) {
  D2bObject o = listLayoutWriterKeyed(kListLayoutWriterReference, id, name, box, length);
  o.refType = 1;
  o.file = file;
  return o;
}

// An alpha channel from `from` at frame `start` to `to` at frame `end`.
D2bChannel fade(float from, float to, std::int32_t start, std::int32_t end) {
  D2bChannel channel;
  channel.keys = {{0, from, 0}, {start, from, 0}, {end, to, 0}};
  if (start == 0) channel.keys.erase(channel.keys.begin());
  return channel;
}

// A frame that only places what hangs on it: it draws nothing.
D2bObject listLayoutWriterAnchor(std::uint16_t id, const char* name, Box box, float length) {
  D2bObject o = listLayoutWriterKeyed(kListLayoutWriterFrame, id, name, box, length);
  o.color[0] = d2bValue(0.0f);
  return o;
}

// A frame of one colour (alpha, red, green, blue).
D2bObject listLayoutWriterPanel(std::uint16_t id, const char* name, Box box, float length, const float argb[4]) {
  D2bObject o = listLayoutWriterKeyed(kListLayoutWriterFrame, id, name, box, length);
  for (int c = 0; c < 4; ++c) o.color[c] = d2bValue(argb[c]);
  return o;
}

// A message at (x, y) in glyphs of size, its line width wide.
D2bObject listLayoutWriterText(std::uint16_t id, const char* name, float x, float y, float size, float width,
                               float length) {
  D2bObject o = listLayoutWriterKeyed(kListLayoutWriterMessage, id, name, {x, y, size, size}, length);
  o.window[0] = width;
  o.window[1] = size * 1.4f;
  return o;
}

// A row's ground, its press flash and its texts' colours: a dark plate, a
// light flash over the press only.
constexpr float kRowPlate[4] = {190.0f, 26.0f, 36.0f, 70.0f};
constexpr float kRowFlash[4] = {0.0f, 230.0f, 240.0f, 255.0f};

D2bObject rowFlash(std::uint16_t id, Box box, float length) {
  D2bObject o = listLayoutWriterPanel(id, "t_flash_00", box, length, kRowFlash);
  o.color[0].keys = {{0, 0.0f, 0}, {30, 0.0f, 0}, {32, 120.0f, 0}, {40, 0.0f, 0}};
  return o;
}

}  // namespace

std::vector<std::uint8_t> listItemLayout() {
  D2bLayout layout;
  layout.sections = {{"loop_passive", 0, 10},       {"to_active", 10, 20},          {"loop_active", 20, 30},
                     {"exe_active_btndown", 30, 35}, {"exe_active_btnup", 35, 40},   {"to_passive", 40, 50},
                     {"to_disable", 50, 55},         {"loop_disable", 55, 60},       {"disable_to_passive", 60, 65},
                     {"loop_blank", 65, 70}};
  constexpr float kLength = 70.0f;
  // A 600 x 40 row centred on the item's origin, where the list places the
  // middle of a row (and clips the rows it shows from the first one's top to
  // the last one's bottom): its plate, the icon (a save slot's mark) and the
  // number at its left, the name, the date and the amount in glyphs of 28
  // and 24 units. A blank row (a list's rows past its entries) shows no
  // plate.
  constexpr float kTop = -kListRowHalfHeight;
  D2bObject plate = listLayoutWriterPanel(1, "c_btn_00", {0, kTop, 600, 40}, kLength, kRowPlate);
  plate.color[0].keys = {{0, kRowPlate[0], 0}, {64, kRowPlate[0], 0}, {65, 0.0f, 0}, {70, 0.0f, 0}};
  // The cursor lies between the plate and the texts: over them, its light
  // bar paled the chosen row's name until it hardly read.
  plate.pos[4] = d2bValue(2.0f);
  D2bObject cursor = listLayoutWriterReference(8, "com_g_cursor_00", "com_g_cursor_00", {-8, kTop, 1, 1}, kLength);
  cursor.pos[4] = d2bValue(1.0f);
  // Nor its price's words: a blank row reads empty.
  D2bObject qpNumber = listLayoutWriterText(13, "m_qp_number_00_anim", 480, kTop + 8, 24, 80, kLength);
  D2bObject qpWord = listLayoutWriterText(14, "m_qp_00_anim", 560, kTop + 8, 24, 40, kLength);
  for (D2bObject* text : {&qpNumber, &qpWord}) {
    text->color[0].keys = {{0, 255.0f, 0}, {64, 255.0f, 0}, {65, 0.0f, 0}, {70, 0.0f, 0}};
  }
  layout.objects = {
      plate,
      listLayoutWriterAnchor(2, "n_bg", {0, kTop, 1, 1}, kLength),
      listLayoutWriterAnchor(3, "n_disable_anim", {0, kTop, 1, 1}, kLength),
      // The icon hangs here at the anchor's scale (1: its own size), on
      // the row's middle line as its row does.
      listLayoutWriterAnchor(4, "n_attach_icon", {16, 0, 1, 1}, kLength),
      listLayoutWriterText(5, "m_name_00_anim", 96, kTop + 6, 28, 320, kLength),
      listLayoutWriterText(6, "m_date_00_anim", 420, kTop + 8, 24, 170, kLength),
      rowFlash(7, {0, kTop, 600, 40}, kLength),
      cursor,
      listLayoutWriterText(9, "m_num_00_anim_a", 50, kTop + 8, 24, 40, kLength),
      listLayoutWriterAnchor(10, "n_icon", {-356, kTop, 1, 1}, kLength),
      listLayoutWriterAnchor(11, "n_msg_name", {60, kTop, 1, 1}, kLength),
      listLayoutWriterAnchor(12, "n_msg_qp", {480, kTop, 1, 1}, kLength),
      qpNumber,
      qpWord,
      // The class mark (40 units high) from the row's top.
      listLayoutWriterAnchor(15, "n_class_icon", {540, kTop, 1, 1}, kLength)};
  return writeD2b(layout);
}

std::vector<std::uint8_t> saveSlotIconLayout() {
  D2bLayout layout;
  layout.sections = {{"in", 0, 10},         {"loop_num", 10, 20},    {"loop_autosave", 20, 30},
                     {"loop_network", 30, 40}, {"to_disable", 40, 45}, {"loop_disable", 45, 55},
                     {"disable_to_active", 55, 60}};
  // The slot's mark: a small square, amber for the auto-save row's and the
  // network row's labels, blue for a numbered slot's, centred on the
  // icon's origin (a list places it on its row's middle line).
  const float mark[4] = {220.0f, 90.0f, 130.0f, 210.0f};
  D2bObject slot = listLayoutWriterPanel(1, "n_slot", {2, -12, 24, 24}, 60.0f, mark);
  slot.color[1].keys = {{0, 90.0f, 0}, {19, 90.0f, 0}, {20, 230.0f, 0}, {40, 230.0f, 0}, {41, 90.0f, 0}};
  slot.color[2].keys = {{0, 130.0f, 0}, {19, 130.0f, 0}, {20, 170.0f, 0}, {40, 170.0f, 0}, {41, 130.0f, 0}};
  slot.color[3].keys = {{0, 210.0f, 0}, {19, 210.0f, 0}, {20, 70.0f, 0}, {40, 70.0f, 0}, {41, 210.0f, 0}};
  layout.objects = {slot};
  return writeD2b(layout);
}

std::vector<std::uint8_t> listCursorLayout() {
  D2bLayout layout;
  layout.sections = {{"in", 0, 10}, {"out", 10, 20}};
  // The cursor fades in over "in" and out over "out": a list that waits
  // stopped on the first frame, before its page opens, shows none.
  D2bObject cursor = listLayoutWriterReference(1, "com_p_cursor_00", "com_p_cursor_00", {0, 0, 1, 1}, 20.0f);
  cursor.color[0].keys = {{0, 0.0f, 0}, {10, 255.0f, 0}, {20, 0.0f, 0}};
  layout.objects = {cursor};
  return writeD2b(layout);
}

std::vector<std::uint8_t> listCursorContentLayout() {
  D2bLayout layout;
  layout.sections = {{"loop_active", 0, 10}, {"to_disable", 10, 15}, {"loop_disable", 15, 25},
                     {"disable_to_active", 25, 30}};
  // A clear blue bar over the row with a bright edge at its left: the row
  // and its text show through it.
  D2bObject bar = listLayoutWriterKeyed(kListLayoutWriterFrame, 1, "n_cursor", {0, 0, 600, 40}, 30.0f);
  const float barColour[4] = {170.0f, 170.0f, 200.0f, 255.0f};
  D2bObject edge = listLayoutWriterKeyed(kListLayoutWriterFrame, 2, "n_cursor_edge", {0, 0, 6, 40}, 30.0f);
  const float edgeColour[4] = {255.0f, 250.0f, 225.0f, 150.0f};
  for (int c = 0; c < 4; ++c) {
    bar.color[c] = d2bValue(barColour[c]);
    edge.color[c] = d2bValue(edgeColour[c]);
  }
  layout.objects = {bar, edge};
  return writeD2b(layout);
}

std::vector<std::uint8_t> listWindowLayout() {
  D2bLayout layout;
  layout.sections = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};
  constexpr float kLength = 50.0f;
  // The window: a dark ground that fades in over "in" and a light rule
  // along its top that fades out over "out". Open, the ground is opaque:
  // what stands under the window does not show through it. It lies behind
  // the rest of the window, so that items a list draws at the window's own
  // depth (the hero select's grid) stand on it.
  const float ground[4] = {0.0f, 14.0f, 20.0f, 44.0f};
  D2bObject opening =
      listLayoutWriterPanel(1, "n_list_window_anim", {0, 0, 866, kListWindowGroundHeight}, kLength, ground);
  opening.color[0] = fade(0.0f, 255.0f, 0, 10);
  opening.pos[4] = d2bValue(5.0f);
  const float rule[4] = {0.0f, 140.0f, 170.0f, 225.0f};
  D2bObject closing = listLayoutWriterPanel(2, "n_frame_anim", {0, 0, 866, 3}, kLength, rule);
  closing.color[0] = fade(255.0f, 0.0f, 40, 50);
  layout.objects = {
      opening,
      closing,
      listLayoutWriterAnchor(3, "n_caption", {100, 0, 1, 1}, kLength),
      listLayoutWriterAnchor(4, "n_keyhelp", {700, 0, 1, 1}, kLength),
      listLayoutWriterText(5, "m_caption_00", 100, 10, 30, 600, kLength),
      // The first two row anchors, 40 apart. The list window lays its
      // first row's middle kListRowsBelowMark below the first (its rows
      // begin 46 under the caption band, and fourteen of them end 20 above
      // the ground's foot); the pause's legend hangs its rows from the
      // anchor itself, clear of the window's top rule.
      listLayoutWriterAnchor(6, "n_vertical_00", {40, kListRowsFirstMark, 1, 1}, kLength),
      listLayoutWriterAnchor(7, "n_vertical_01", {40, kListRowsFirstMark + 2 * kListRowHalfHeight, 1, 1}, kLength),
      // The tab keys' helps side by side past the caption's end: the
      // previous tab's key, then the next one's.
      listLayoutWriterReference(8, "list_p_btn_keyhelp_00", "list_p_btn_keyhelp_00", {790, 0, 1, 1}, kLength),
      listLayoutWriterReference(9, "list_p_btn_keyhelp_00", "list_p_btn_keyhelp_00", {830, 0, 1, 1}, kLength),
      listLayoutWriterReference(10, "list_p_caption_00", "list_p_caption_00", {100, 0, 1, 1}, kLength),
      // The scroll bar beside the rows, its track as long as fourteen of
      // them.
      listLayoutWriterReference(11, "com_p_scrollbar_00", "com_p_scrollbar_00",
                                {800, kListRowsFirstMark + kListRowsBelowMark - kListRowHalfHeight, 1,
                                 14 * 2 * kListRowHalfHeight / kScrollBarTrack},
                                kLength),
      // The grid's first two cells and the next row's: a grid lays its
      // first row's middle kListRowsBelowMark below "n_grid_00", so its
      // cells' tops stand 12 under the caption band (60 down), as close
      // as the rows' own 46.
      listLayoutWriterAnchor(12, "n_grid_00", {40, kGridFirstCellTop + kGridCellHalfHeight - kListRowsBelowMark, 1, 1},
                             kLength),
      listLayoutWriterAnchor(13, "n_grid_01", {200, kGridFirstCellTop + kGridCellHalfHeight - kListRowsBelowMark, 1, 1},
                             kLength),
      listLayoutWriterAnchor(14, "n_grid_02",
                             {40, kGridFirstCellTop + 100 + kGridCellHalfHeight - kListRowsBelowMark, 1, 1}, kLength),
      // The tall rows (the battle details' sectors): the first one's offset
      // and their pitch. The list centres its first row 278 right of the
      // window's x and 136 below twice its y, plus this offset: six rows
      // 88 apart then stand in the window from under its caption down,
      // 40 in from its left edge.
      listLayoutWriterAnchor(15, "n_vertical_02", {122, -148, 1, 1}, kLength),
      listLayoutWriterAnchor(16, "n_vertical_03", {122, -60, 1, 1}, kLength)};
  return writeD2b(layout);
}

std::vector<std::uint8_t> listKeyHelpLayout() {
  D2bLayout layout;
  layout.sections = {{"loop", 0, 10}, {"exe_active_btndown", 10, 15}, {"exe_active_btnup", 15, 20}, {"disable", 20, 30}};
  layout.objects = {listLayoutWriterText(1, "m_msg_00", 0, 8, 24, 200, 30.0f)};
  return writeD2b(layout);
}

std::vector<std::uint8_t> listCaptionLayout() {
  D2bLayout layout;
  layout.sections = {{"loop", 0, 30}};
  const float band[4] = {230.0f, 40.0f, 60.0f, 110.0f};
  const float line[4] = {230.0f, 150.0f, 180.0f, 235.0f};
  layout.objects = {listLayoutWriterPanel(1, "t_bg_00", {0, 0, 674, 48}, 30.0f, band),
                    listLayoutWriterPanel(2, "t_line_00", {0, 46, 674, 2}, 30.0f, line),
                    listLayoutWriterText(3, "m_caption_00", 16, 8, 30, 640, 30.0f)};
  return writeD2b(layout);
}

std::vector<std::uint8_t> scrollBarLayout() {
  // A track kScrollBarTrack long under "n_all" (whose vertical scale the
  // list sets to its length) and the handle under "n_handle_anim" (whose
  // vertical scale is the handle's share of the track): at frame f the
  // group stands f% down the track and the handle f% of its own length
  // back up, so its top travels from the track's top (frame 0) to where
  // its foot meets the track's foot (frame 100).
  D2bLayout layout;
  constexpr float kLength = 100.0f;
  constexpr float kTrack = kScrollBarTrack;
  const float track[4] = {170.0f, 60.0f, 74.0f, 120.0f};
  const float handle[4] = {255.0f, 150.0f, 180.0f, 240.0f};
  auto group = [](std::uint16_t id, const char* name, std::vector<std::uint16_t> children) {
    D2bObject o = listLayoutWriterKeyed(kListLayoutWriterReference, id, name, {0, 0, 1, 1}, kLength);
    o.refType = 0;
    o.children = std::move(children);
    return o;
  };
  D2bObject all = group(1, "n_all", {2, 3});
  // A handle an eighth of the track until a list sizes it (a gauge that
  // only moves it keeps that).
  D2bObject moving = group(3, "n_handle_anim", {4});
  moving.pos[1].keys = {{0, 0.0f, 0}, {100, kTrack, 0}};
  moving.pos[3] = d2bValue(0.125f);
  D2bObject bar = listLayoutWriterPanel(4, "t_handle_00", {-2, 0, 14, kTrack}, kLength, handle);
  bar.pos[1].keys = {{0, 0.0f, 0}, {100, -kTrack, 0}};
  bar.pos[4] = d2bValue(-1.0f);
  layout.objects = {all, listLayoutWriterPanel(2, "t_bar_bg_00", {0, 0, 10, kTrack}, kLength, track), moving, bar};
  return writeD2b(layout);
}

std::vector<std::uint8_t> multiRoomItemLayout() {
  D2bLayout layout;
  layout.sections = {{"loop_passive", 0, 10},       {"to_active", 10, 20},          {"loop_active", 20, 30},
                     {"exe_active_btndown", 30, 35}, {"exe_active_btnup", 35, 40},   {"to_passive", 40, 50},
                     {"to_disable", 50, 55},         {"loop_disable", 55, 60},       {"disable_to_passive", 60, 65},
                     {"loop_blank", 65, 70}};
  constexpr float kLength = 70.0f;
  const float lock[4] = {230.0f, 230.0f, 170.0f, 70.0f};
  // A row like the plain list's, centred on the item's origin.
  constexpr float kTop = -kListRowHalfHeight;
  layout.objects = {
      listLayoutWriterPanel(1, "c_btn_00", {0, kTop, 600, 40}, kLength, kRowPlate),
      listLayoutWriterPanel(2, "n_icon_rock", {540, kTop + 8, 24, 24}, kLength, lock),
      listLayoutWriterText(3, "m_name_00_anim", 60, kTop + 8, 24, 200, kLength),
      listLayoutWriterText(4, "m_room_id_00_anim", 8, kTop + 8, 24, 60, kLength),
      listLayoutWriterText(5, "m_comment_00_anim", 260, kTop + 8, 24, 200, kLength),
      listLayoutWriterText(6, "m_participant_00_anim", 460, kTop + 8, 24, 80, kLength),
      listLayoutWriterAnchor(7, "com_p_icon_list_00", {0, kTop, 1, 1}, kLength),
      listLayoutWriterReference(8, "com_p_icon_list_friend_00", "com_p_icon_list_friend_00", {570, kTop + 4, 1, 1},
                                kLength),
      listLayoutWriterReference(9, "com_g_cursor_00", "com_g_cursor_00", {-8, kTop, 1, 1}, kLength)};
  return writeD2b(layout);
}

std::vector<std::uint8_t> listIconLayout() {
  D2bLayout layout;
  layout.sections = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};
  // The parts hang half their height above the origin: the icon stands
  // centred on it, as a list places it on its row's middle line.
  constexpr float kTop = -kListIconHalfHeight;
  layout.objects = {listLayoutWriterReference(1, "com_p_icon_equip_00", "com_p_icon_equip_00", {0, kTop, 1, 1}, 50.0f),
                    listLayoutWriterReference(2, "com_p_icon_new_00", "com_p_icon_new_00", {0, kTop, 1, 1}, 50.0f),
                    listLayoutWriterReference(3, "com_p_icon_list_00", "com_p_icon_list_00", {0, kTop, 1, 1}, 50.0f)};
  return writeD2b(layout);
}

std::vector<std::uint8_t> listIconPartLayout() {
  D2bLayout layout;
  layout.sections = {{"to_passive", 0, 5},    {"loop_passive", 5, 15},  {"to_active", 15, 20},
                     {"loop_active", 20, 30}, {"to_disable", 30, 35},   {"loop_disable", 35, 45},
                     {"disable_to_passive", 45, 50}};
  // A gold mark: the cell of the item's kind in the list icons' picture,
  // authored on a diamond's (kind 4), which an item of no kind shows.
  D2bObject icon = listLayoutWriterKeyed(kListLayoutWriterTexture, 1, "t_icon_00", {4, 4, 24, 24}, 50.0f);
  icon.texName = kListIconPicture;
  const float diamondCell[4] = {0.75f, 0.0f, 1.0f, 0.25f};
  for (int c = 0; c < 4; ++c) icon.uv[c] = d2bValue(diamondCell[c]);
  const float gold[4] = {255.0f, 240.0f, 200.0f, 90.0f};
  for (int c = 0; c < 4; ++c) icon.color[c] = d2bValue(gold[c]);
  layout.objects = {icon};
  return writeD2b(layout);
}

std::vector<std::uint8_t> iconEquipLayout() {
  return writeD2bLayout({{"loop_active", 0, 10}, {"to_disable", 10, 15}, {"loop_disable", 15, 25},
                         {"disable_to_active", 25, 30}});
}

std::vector<std::uint8_t> iconNewLayout() {
  return writeD2bLayout({{"in", 0, 5}, {"loop_active", 5, 15}, {"to_disable", 15, 20}, {"loop_disable", 20, 30},
                         {"disable_to_active", 30, 35}});
}

std::vector<std::uint8_t> gridItemLayout() {
  D2bLayout layout;
  layout.sections = {{"loop_passive", 0, 10},       {"to_active", 10, 20},          {"loop_active", 20, 30},
                     {"exe_active_btndown", 30, 35}, {"exe_active_btnup", 35, 40},   {"to_passive", 40, 50},
                     {"to_disable", 50, 55},         {"loop_disable", 55, 60},       {"disable_to_passive", 60, 65},
                     {"loop_blank", 65, 70}};
  constexpr float kLength = 70.0f;
  // A 160 x 100 cell centred on the item's origin, where the grid places
  // its middle. A blank cell (a grid's cells past its entries) shows no
  // plate.
  constexpr float kTop = -kGridCellHalfHeight;
  D2bObject plate = listLayoutWriterPanel(1, "c_btn_00", {0, kTop, 160, 100}, kLength, kRowPlate);
  plate.color[0].keys = {{0, kRowPlate[0], 0}, {64, kRowPlate[0], 0}, {65, 0.0f, 0}, {70, 0.0f, 0}};
  // The skill's icon (centred on its origin) 4 units under the cell's top.
  constexpr float kIconY = kTop + 4 + kSkillIconHalfHeight;
  layout.objects = {
      plate,
      listLayoutWriterAnchor(2, "n_attach_icon", {20, kIconY, 1, 1}, kLength),
      listLayoutWriterText(3, "m_name_00_anim", 6, kTop + 72, 20, 150, kLength),
      listLayoutWriterReference(4, "com_g_icon_iskill_00", "com_g_icon_iskill_00", {20, kIconY, 1, 1}, kLength),
      // The row cursor's bar (600 x 40) scaled onto the cell's plate.
      listLayoutWriterReference(5, "com_g_cursor_00", "com_g_cursor_00", {0, kTop, 160.0f / 600.0f, 100.0f / 40.0f},
                                kLength)};
  return writeD2b(layout);
}

std::vector<std::uint8_t> skillIconLayout() {
  D2bLayout layout;
  layout.sections = {{"in", 0, 10}, {"loop", 10, 40}, {"to_disable", 40, 45}, {"loop_disable", 45, 55},
                     {"disable_to_active", 55, 60}};
  // The icon's 64 units stand centred on the origin (half above it), the
  // level ("+n") in their lower right corner, in front of them.
  constexpr float kTop = -kSkillIconHalfHeight;
  D2bObject plus = listLayoutWriterKeyed(kListLayoutWriterMessage, 1, "m_plus_00_anim", {34, kTop + 40, 22, 22}, 60.0f);
  plus.pos[4] = d2bValue(-2.0f);
  layout.objects = {plus,
                    listLayoutWriterReference(2, "com_p_icon_iskill_00", "com_p_icon_iskill_00", {0, kTop, 1, 1}, 60.0f),
                    listLayoutWriterReference(3, "com_p_icon_equip_00", "com_p_icon_equip_00", {0, kTop, 1, 1}, 60.0f),
                    listLayoutWriterReference(4, "com_p_icon_new_00", "com_p_icon_new_00", {0, kTop, 1, 1}, 60.0f)};
  return writeD2b(layout);
}

std::vector<std::uint8_t> skillSlotLayout() {
  D2bLayout layout;
  layout.sections = {{"to_active", 0, 5},    {"to_add_slot", 5, 10},   {"add_slot", 10, 15},
                     {"loop_active", 15, 25}, {"to_disable", 25, 30},   {"loop_passive", 30, 40},
                     {"loop_disable", 40, 50}, {"disable_to_active", 50, 55}};
  constexpr float kLength = 55.0f;
  D2bObject icons[2] = {
      listLayoutWriterKeyed(kListLayoutWriterTexture, 1, "t_icon_iskill_00_anim", {0, 0, 64, 64}, kLength),
      listLayoutWriterKeyed(kListLayoutWriterTexture, 2, "t_icon_iskill_01_anim", {0, 0, 64, 64}, kLength)};
  // The slot's picture in light blue, authored on its plain cell.
  const float slotColour[4] = {255.0f, 150.0f, 180.0f, 230.0f};
  const float plainCell[4] = {0.75f, 0.0f, 1.0f, 0.25f};
  const float frameCell[4] = {0.75f, 0.75f, 1.0f, 1.0f};
  for (D2bObject& icon : icons) {
    icon.texName = kSkillSlotPicture;
    for (int c = 0; c < 4; ++c) icon.color[c] = d2bValue(slotColour[c]);
    for (int c = 0; c < 4; ++c) icon.uv[c] = d2bValue(plainCell[c]);
  }
  // The plate the code colours in the skill's group colour: the frame
  // cell's rim, clear inside, so that it frames the icon in that colour
  // and never hides it.
  D2bObject flash = listLayoutWriterKeyed(kListLayoutWriterTexture, 5, "t_eff_active_flash_00", {0, 0, 64, 64}, kLength);
  flash.texName = kSkillSlotPicture;
  for (int c = 0; c < 4; ++c) flash.uv[c] = d2bValue(frameCell[c]);
  layout.objects = {icons[0], icons[1], listLayoutWriterAnchor(3, "n_eff_kai_anim", {0, 0, 1, 1}, kLength),
                    listLayoutWriterAnchor(4, "n_eff_shin", {0, 0, 1, 1}, kLength), flash};
  return writeD2b(layout);
}

std::vector<std::uint8_t> itemIconLayout() {
  D2bLayout layout;
  layout.sections = {{"in", 0, 10}, {"loop", 10, 40}};
  // Centred on the origin, as the list icon.
  constexpr float kTop = -kListIconHalfHeight;
  layout.objects = {listLayoutWriterReference(1, "com_p_icon_mcode_00", "com_p_icon_mcode_00", {0, kTop, 1, 1}, 40.0f),
                    listLayoutWriterReference(2, "com_p_icon_equip_00", "com_p_icon_equip_00", {0, kTop, 1, 1}, 40.0f),
                    listLayoutWriterReference(3, "com_p_icon_new_00", "com_p_icon_new_00", {0, kTop, 1, 1}, 40.0f)};
  return writeD2b(layout);
}

std::vector<std::uint8_t> itemCodeLayout() {
  D2bLayout layout;
  layout.sections = {{"in", 0, 5}, {"loop_active", 5, 15}, {"to_disable", 15, 20}, {"loop_disable", 20, 30},
                     {"disable_to_active", 30, 35}};
  // Authored on the atlas's clear cell: a kind the icon has no cell for
  // (a preset's) shows nothing.
  D2bObject code = listLayoutWriterKeyed(kListLayoutWriterTexture, 1, "t_icon_mcode_00_anim", {0, 0, 32, 32}, 35.0f);
  code.texName = kItemCodePicture;
  const float clearCell[4] = {0.75f, 0.75f, 1.0f, 1.0f};
  for (int c = 0; c < 4; ++c) code.uv[c] = d2bValue(clearCell[c]);
  layout.objects = {code};
  return writeD2b(layout);
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> listLayoutFiles() {
  return {{"list_g_item_vertical_00.d2b", listItemLayout()},  {"com_g_cursor_00.d2b", listCursorLayout()},
          {"com_p_cursor_00.d2b", listCursorContentLayout()}, {"list_g_window_00.d2b", listWindowLayout()},
          {"list_p_btn_keyhelp_00.d2b", listKeyHelpLayout()}, {"list_p_caption_00.d2b", listCaptionLayout()},
          {"com_p_scrollbar_00.d2b", scrollBarLayout()}, {"com_p_icon_dataselect_00.d2b", saveSlotIconLayout()},
          {"list_g_item_multi_room_00.d2b", multiRoomItemLayout()}, {"com_p_icon_list_friend_00.d2b", listIconPartLayout()},
          {"com_g_icon_list_00.d2b", listIconLayout()},           {"com_p_icon_list_00.d2b", listIconPartLayout()},
          {"com_p_icon_equip_00.d2b", iconEquipLayout()},         {"com_p_icon_new_00.d2b", iconNewLayout()},
          {"list_g_item_grid_00.d2b", gridItemLayout()},          {"com_g_icon_iskill_00.d2b", skillIconLayout()},
          {"com_p_icon_iskill_00.d2b", skillSlotLayout()},        {"com_g_icon_mcode_00.d2b", itemIconLayout()},
          {"com_p_icon_mcode_00.d2b", itemCodeLayout()}};
}

}  // namespace ovn::test
