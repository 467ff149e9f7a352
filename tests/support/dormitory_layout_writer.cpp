#include "tests/support/dormitory_layout_writer.h"

#include <algorithm>
#include <utility>

#include "tests/support/d2b_widget_layout.h"
#include "tests/support/d2b_writer.h"

namespace ovn::test {
namespace {

// Labels of 5 frames each from frame 0.
std::vector<D2bSection> labels(const std::vector<const char*>& names) {
  std::vector<D2bSection> out;
  std::uint32_t start = 0;
  for (const char* name : names) {
    out.push_back({name, start, start + 5});
    start += 5;
  }
  return out;
}

const std::vector<D2bSection> kDormitoryLayoutWriterInLoopOut = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};

// The floor panel in the screen's 1920 x 1080 units: beside the floor
// buttons while a floor is chosen, slid left once the rooms are (the hero's
// picture and detail panel take the right then).
constexpr float kPanelFloorX = 700.0f;
constexpr float kPanelRoomX = 40.0f;
constexpr float kPanelY = 190.0f;
constexpr float kPanelWidth = 1100.0f;
constexpr float kPanelHeight = 700.0f;
// Rooms 0-4 along the top row and 5-9 along the bottom, left to right, the
// corridor between them.
constexpr float kRoomWidth = 160.0f;
constexpr float kRoomHeight = 210.0f;
constexpr float kTopRoomY = 110.0f;
constexpr float kBottomRoomY = 432.0f;

float columnX(std::int32_t column) { return 100.0f + 184.0f * static_cast<float>(column); }
float roomX(std::int32_t room) { return columnX(room % 5); }
bool topRow(std::int32_t room) { return room < 5; }

D2bWidgetObject panel(const char* name, std::vector<float> box, std::vector<float> argb) {
  D2bWidgetObject o(name, std::move(box));
  o.colour = std::move(argb);
  o.untextured = true;
  return o;
}

D2bWidgetObject text(const char* name, float x, float y, float size, float alpha = 255.0f) {
  return d2bWidgetColoured(name, {x, y, size, size}, {alpha, 255, 255, 255});
}

// The shift layout: "position" slides the floor panel from beside the
// floor buttons (its start) to the screen's left (its end).
std::vector<std::uint8_t> shiftLayout() {
  D2bLayout out;
  out.sections = {{"position", 0, 20}};
  const float length = 30.0f;
  D2bObject node = d2bKeyed(0, 1, "n_all", 0, 0, 64, 32, length);
  // A node only places: it shows nothing.
  node.color[0] = d2bValue(0.0f);
  out.objects.push_back(node);
  D2bObject panel = d2bReference(2, "basecamp_g_dormitory_00", "basecamp_g_dormitory_00");
  panel.dispEnd = length;
  panel.pos[0].keys = {{0, kPanelFloorX, 0}, {20, kPanelRoomX, 0}};
  const float rest[4] = {kPanelY, 1.0f, 1.0f, 0.0f};
  for (int c = 1; c < 5; ++c) panel.pos[c] = d2bValue(rest[c - 1]);
  for (int c = 0; c < 4; ++c) panel.color[c] = d2bValue(255.0f);
  out.objects.push_back(panel);
  return writeD2b(out);
}

}  // namespace

std::vector<DormitoryLayoutFile> dormitoryLayoutFiles(std::int32_t iconCount) {
  const std::vector<D2bSection> button =
      labels({"to_active", "loop_active", "to_passive", "loop_passive", "exe_active_btndown", "exe_active_btnup"});
  const std::vector<D2bSection> plate = labels(
      {"to_passive", "loop_passive", "to_active", "loop_active", "to_disable", "loop_disable", "disable_to_passive"});
  const std::vector<D2bSection> line =
      labels({"in", "to_active", "loop_active", "to_passive", "loop_passive", "out"});
  // Shown while a button label is active: lit from "to_active", out from
  // "to_passive", lit again on the press.
  const std::vector<std::pair<std::int32_t, float>> activeKeys = {{0, 0},   {5, 255}, {10, 255}, {15, 0},
                                                                  {20, 0},  {21, 255}, {30, 255}};

  std::vector<D2bWidgetObject> panelParts = {d2bWidgetRef("basecamp_g_dormitory_floor_00")};
  // Corridor lines, in the order their rooms count them.
  for (const auto& [name, rooms] : std::vector<std::pair<const char*, std::vector<std::int32_t>>>{
           {"basecamp_p_dormitory_line_00", {0, 2, 4}},
           {"basecamp_p_dormitory_line_01", {5, 7, 9}},
           {"basecamp_p_dormitory_line_02", {1, 3}},
           {"basecamp_p_dormitory_line_03", {6, 8}}}) {
    for (std::int32_t room : rooms) {
      panelParts.push_back(d2bWidgetRef(name, {roomX(room), topRow(room) ? 346.0f : 398.0f}));
    }
  }
  // Room n's icon inside its room.
  for (std::int32_t n = 0; n < iconCount; ++n) {
    const std::int32_t room = n % 10;
    panelParts.push_back(d2bWidgetRef(
        "com_g_icon_chara_00", {roomX(room) + 16.0f, (topRow(room) ? kTopRoomY : kBottomRoomY) + 56.0f}));
  }

  std::vector<D2bWidgetObject> floorParts = {
      panel("t_bg_floor_00", {0, 0, kPanelWidth, kPanelHeight, 6}, {225, 18, 26, 54}),
      panel("t_bg_corridor_00", {60, 358, kPanelWidth - 120.0f, 34, 5}, {255, 44, 56, 96}),
      panel("t_stair_left_00", {20, kTopRoomY, 40, kBottomRoomY + kRoomHeight - kTopRoomY, 4}, {255, 90, 110, 160}),
      panel("t_stair_right_00", {kPanelWidth - 60.0f, kTopRoomY, 40, kBottomRoomY + kRoomHeight - kTopRoomY, 4},
            {255, 90, 110, 160}),
      text("m_floor_00", 40, 24, 44),
      text("m_floor_f_00", 420, 36, 30)};
  // Room object n of "_00" is room 4 - n, of "_01" room n + 5.
  for (std::int32_t n = 0; n < 5; ++n) {
    floorParts.push_back(d2bWidgetRef("basecamp_g_dormitory_room_00", {roomX(4 - n), kTopRoomY}));
  }
  for (std::int32_t n = 0; n < 5; ++n) {
    floorParts.push_back(d2bWidgetRef("basecamp_g_dormitory_room_01", {roomX(n + 5), kBottomRoomY}));
  }
  // Door plate n is room 4 - n (0-4) or 14 - n (5-9), on the corridor side.
  for (std::int32_t n = 0; n < 10; ++n) {
    const std::int32_t room = n < 5 ? 4 - n : 14 - n;
    floorParts.push_back(
        d2bWidgetRef("basecamp_p_dormitory_room_00", {roomX(room), topRow(room) ? 322.0f : 408.0f}));
  }

  D2bWidgetObject lit = panel("t_bg_active_00", {0, 0, kRoomWidth, kRoomHeight, 2}, {255, 70, 110, 190});
  lit.alphaKeys = activeKeys;
  D2bWidgetObject mark = panel("t_cursor_00", {0, kRoomHeight - 8.0f, kRoomWidth, 8, 1}, {255, 255, 220, 120});
  mark.alphaKeys = activeKeys;
  D2bWidgetObject lineLit = panel("t_line_00", {0, 0, kRoomWidth, 6, 1}, {255, 255, 220, 120});
  lineLit.alphaKeys = {{0, 0}, {5, 160}, {10, 255}, {15, 255}, {20, 160}, {25, 160}, {30, 0}};

  std::vector<DormitoryLayoutFile> files = {
      {"basecamp_l_dormitory_room_00.d2b",
       writeD2bWidgetLayout(kDormitoryLayoutWriterInLoopOut,
                            {d2bWidgetRef("com_p_bg_shadow_right_00"),
                             D2bWidgetObject("n_dormitory_floor", {kPanelFloorX + 0.0f, kPanelY}),
                             d2bWidgetRef("com_g_charapic_menu_00", {1340, 0, 0.75f, 0.75f}),
                             d2bWidgetRef("com_g_detail_svnt_00", {1220, 700})})},
      {"basecamp_g_dormitory_shift_00.d2b", shiftLayout()},
      {"basecamp_g_dormitory_00.d2b", writeD2bWidgetLayout(kDormitoryLayoutWriterInLoopOut, panelParts)},
      {"basecamp_g_dormitory_floor_00.d2b", writeD2bWidgetLayout({{"loop", 0, 30}}, floorParts)},
      {"basecamp_p_dormitory_room_01.d2b",
       writeD2bWidgetLayout(button, {panel("t_bg_passive_00", {0, 0, kRoomWidth, kRoomHeight, 3}, {235, 36, 48, 86}),
                                     lit})},
      // The cursor (the shared 600 x 40 bar) across the room's foot, as
      // wide as the room: no wider, or it would lie over the next room.
      {"basecamp_g_dormitory_msg_00.d2b",
       writeD2bWidgetLayout(button,
                            {mark, d2bWidgetRef("com_g_cursor_00", {0, kRoomHeight - 40.0f, kRoomWidth / 600.0f, 1})})},
      {"basecamp_p_dormitory_room_00.d2b",
       writeD2bWidgetLayout(plate, {panel("t_plate_00", {0, 0, kRoomWidth, 20, 1}, {255, 230, 190, 90})})},
  };
  for (const char* room : {"basecamp_g_dormitory_room_00", "basecamp_g_dormitory_room_01"}) {
    files.push_back({std::string(room) + ".d2b",
                     writeD2bWidgetLayout({{"loop", 0, 30}},
                                          {d2bWidgetRef("basecamp_p_dormitory_room_01"),
                                           text("m_room_number_00", 14, 12, 28), text("m_room_active_00", 14, 12, 28, 0),
                                           d2bWidgetRef("basecamp_g_dormitory_msg_00")})});
  }
  for (const char* name : {"basecamp_p_dormitory_line_00", "basecamp_p_dormitory_line_01",
                           "basecamp_p_dormitory_line_02", "basecamp_p_dormitory_line_03"}) {
    files.push_back({std::string(name) + ".d2b",
                     writeD2bWidgetLayout(line, {panel("t_frame_00", {0, 0, kRoomWidth, 6, 1}, {255, 255, 255, 255}),
                                                 lineLit})});
  }
  return files;
}

}  // namespace ovn::test
