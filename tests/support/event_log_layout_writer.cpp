#include "tests/support/event_log_layout_writer.h"

#include "tests/support/d2b_writer.h"

namespace ovn::test {
namespace {

constexpr float kEventLogLayoutWriterLength = 60.0f;

D2bObject eventLogLayoutWriterReference(std::uint16_t id, const std::string& file) {
  D2bObject o = d2bReference(id, file, file);
  o.dispEnd = kEventLogLayoutWriterLength;
  for (int c = 0; c < 5; ++c) o.pos[c] = d2bValue(c == 2 || c == 3 ? 1.0f : 0.0f);
  for (int c = 0; c < 4; ++c) o.color[c] = d2bValue(255.0f);
  return o;
}

D2bObject frame(std::uint16_t id, const std::string& name, float x, float y) {
  return d2bKeyed(2, id, name, x, y, 1.0f, 1.0f, kEventLogLayoutWriterLength);
}

D2bObject eventLogLayoutWriterTexture(std::uint16_t id, const std::string& name, float x, float y, float w, float h) {
  return d2bKeyed(0, id, name, x, y, w, h, kEventLogLayoutWriterLength);
}

// A plate of the white texture in a colour (alpha, red, green, blue).
D2bObject eventLogLayoutWriterPlate(std::uint16_t id, const std::string& name, float x, float y, float w, float h,
                                    const float argb[4]) {
  D2bObject o = eventLogLayoutWriterTexture(id, name, x, y, w, h);
  o.texName = "sys_white";
  for (int c = 0; c < 4; ++c) o.color[c] = d2bValue(argb[c]);
  return o;
}

// A mark of the row: a cell of the marks' picture, whose cell the log
// picks by the line's kind (the speaker's, the voice's), untinted.
D2bObject eventLogLayoutWriterMark(std::uint16_t id, const std::string& name, float x, float y, float w, float h) {
  D2bObject o = eventLogLayoutWriterTexture(id, name, x, y, w, h);
  o.texName = kBacklogMarksPicture;
  for (int c = 0; c < 4; ++c) o.color[c] = d2bValue(255.0f);
  return o;
}

// A plate drawn behind the row's marks and texts.
D2bObject eventLogLayoutWriterBehind(D2bObject o) {
  o.pos[4] = d2bValue(5.0f);
  return o;
}

// The log's colours: a dark veil over the screen, the rows' word and name
// plates, their rule and the chosen row's light.
constexpr float kVeil[4] = {215.0f, 6.0f, 10.0f, 22.0f};
constexpr float kWordsPlate[4] = {170.0f, 22.0f, 32.0f, 62.0f};
constexpr float kNamePlate[4] = {230.0f, 40.0f, 66.0f, 130.0f};
constexpr float kRule[4] = {255.0f, 120.0f, 160.0f, 230.0f};
constexpr float kChosenLight[4] = {80.0f, 130.0f, 180.0f, 255.0f};

// A text of the row: glyphs of glyph units at (x, y), its top there,
// inside a window of width x height that shrinks a longer line into it.
D2bObject eventLogLayoutWriterMessage(std::uint16_t id, const std::string& name, float x, float y, float glyph,
                                      float width, float height, float lineSpace) {
  D2bObject o = d2bKeyed(1, id, name, x, y, glyph, glyph, kEventLogLayoutWriterLength);
  o.window[0] = width;
  o.window[1] = height;
  o.flags = 0x20u;
  o.lineSpace = lineSpace;
  return o;
}

D2bLayout eventLogLayoutWriterLayoutOf(std::vector<D2bSection> sections, std::vector<D2bObject> objects) {
  D2bLayout layout;
  layout.sections = std::move(sections);
  layout.objects = std::move(objects);
  return layout;
}

// The scroll bar right of the rows, its track 0.9 of its own length.
D2bObject backlogScrollBar() {
  D2bObject o = eventLogLayoutWriterReference(2, "com_p_scrollbar_00");
  o.pos[0] = d2bValue(kBacklogOriginX + 1440.0f);
  o.pos[1] = d2bValue(kBacklogOriginY);
  o.pos[3] = d2bValue(0.9f);
  return o;
}

}  // namespace

std::vector<TheaterLayoutFile> backlogLayoutFiles(bool withSharedParts) {
  std::vector<TheaterLayoutFile> files;
  auto add = [&files](const std::string& name, const D2bLayout& layout, const std::string& parent) {
    files.push_back({name + ".d2b", writeD2b(layout), parent.empty() ? parent : parent + ".d2b"});
  };
  const std::string window = "event_l_backlog_00";
  add(window,
      eventLogLayoutWriterLayoutOf({{"in", 0, 10}, {"loop", 10, 20}, {"out", 20, 30}},
                                   {frame(1, "n_attach_log", kBacklogOriginX, kBacklogOriginY),
                                    backlogScrollBar(),
                                    eventLogLayoutWriterReference(3, "event_p_backlog_bg_00")}),
      "");
  if (withSharedParts) {
    D2bLayout bar = eventLogLayoutWriterLayoutOf({}, {frame(1, "n_all", 0, 0), frame(2, "n_handle_anim", 0, 0)});
    bar.objects[0].dispEnd = bar.objects[1].dispEnd = 100.0f;
    add("com_p_scrollbar_00", bar, window);
  }
  add("event_p_backlog_bg_00",
      eventLogLayoutWriterLayoutOf({{"loop", 0, 10}}, {eventLogLayoutWriterPlate(1, "t_bg_00", 0, 0, 1920, 1080, kVeil)}),
      window);
  const std::string row = "event_g_backlog_log_00";
  add(row,
      eventLogLayoutWriterLayoutOf({{"loop", 0, 10}, {"exe_active_btndown", 10, 15}, {"exe_active_btnup", 15, 20}},
                                   {frame(1, "n_upper", 0, 0), frame(2, "n_lower", 0, 100), frame(3, "n_icon", 10, 10),
                                    frame(4, "n_icon_voice", 60, 10), frame(5, "n_msg_name", 100, 5),
                                    eventLogLayoutWriterMark(6, "t_icon_00", 14, 24, 32, 32),
                                    eventLogLayoutWriterMark(7, "t_icon_voice_00", 58, 30, 20, 20),
                                    eventLogLayoutWriterBehind(
                                        eventLogLayoutWriterPlate(8, "t_bg_msg_words_00", 0, 0, 1400, 80, kWordsPlate)),
                                    eventLogLayoutWriterBehind(
                                        eventLogLayoutWriterPlate(9, "t_bg_msg_name_00", 0, 0, 300, 80, kNamePlate)),
                                    eventLogLayoutWriterPlate(10, "t_line_00", 0, 78, 1400, 2, kRule),
                                    // The words right of the name's plate, the name
                                    // right of the icons on it: one line each in
                                    // the middle of the 80-unit row.
                                    eventLogLayoutWriterMessage(11, "m_msg_words_00_anim", 330, 26, 28, 1040, 40, 40),
                                    eventLogLayoutWriterMessage(12, "m_msg_words_01_anim", 330, 26, 28, 1040, 40, 40),
                                    eventLogLayoutWriterMessage(13, "m_msg_name_00_anim", 96, 28, 24, 196, 30, 0),
                                    eventLogLayoutWriterMessage(14, "m_msg_name_01_anim", 96, 28, 24, 196, 30, 0),
                                    eventLogLayoutWriterReference(15, "event_p_backlog_msg_00"),
                                    eventLogLayoutWriterReference(16, "com_g_cursor_01")}),
      "");
  add("event_p_backlog_msg_00",
      eventLogLayoutWriterLayoutOf(
          {{"to_active", 0, 10}, {"loop_active", 10, 20}, {"to_passive", 20, 30}, {"loop_passive", 30, 40}},
          {frame(1, "n_upper", 0, kBacklogUpperOffset)}),
      row);
  add("com_g_cursor_01",
      eventLogLayoutWriterLayoutOf({{"in", 0, 10}, {"out", 10, 20}},
                                   {eventLogLayoutWriterReference(1, "com_p_cursor_01")}),
      row);
  add("com_p_cursor_01",
      eventLogLayoutWriterLayoutOf(
          {{"loop_active", 0, 10}, {"to_disable", 10, 20}, {"loop_disable", 20, 30}, {"disable_to_active", 30, 40}},
          {eventLogLayoutWriterPlate(1, "t_cursor_00", 0, 0, 1400, 80, kChosenLight)}),
      "com_g_cursor_01");
  return files;
}

std::vector<TheaterLayoutFile> selectionLayoutFiles() {
  std::vector<TheaterLayoutFile> files;
  auto add = [&files](const std::string& name, const D2bLayout& layout, const std::string& parent) {
    files.push_back({name + ".d2b", writeD2b(layout), parent.empty() ? parent : parent + ".d2b"});
  };
  const std::string button = "event_g_btn_select_00";
  // The button stands on its centre: its text centred on it in 36-unit
  // glyphs, over its highlight. It fades in over "in" and out over "out":
  // at frame 0, where a view without a choice rests, nothing of it shows.
  D2bObject text = d2bKeyed(1, 1, "m_msg_00_anim", 0.0f, -24.0f, 36.0f, 36.0f, kEventLogLayoutWriterLength);
  text.align = 1;
  text.window[0] = 760.0f;
  text.window[1] = 48.0f;
  std::vector<D2bObject> parts = {eventLogLayoutWriterReference(2, "event_p_btn_select_00"), text,
                                  eventLogLayoutWriterReference(3, "com_g_eff_cyber_00"),
                                  eventLogLayoutWriterReference(4, "com_g_eff_cyber_00")};
  for (D2bObject& part : parts) part.color[0].keys = {{0, 0.0f, 0}, {6, 255.0f, 0}, {12, 255.0f, 0}, {20, 0.0f, 0}};
  add(button, eventLogLayoutWriterLayoutOf({{"in", 0, 10}, {"out", 10, 20}}, parts), "");
  // The highlight: a dark plate while passive, a light blue one with a
  // bright edge from "to_active" to the end of the press (no label ends on
  // a frame another shows otherwise).
  D2bObject plate = eventLogLayoutWriterTexture(1, "t_btn_select_00", -400, -44, 800, 88);
  plate.flags = 0x400;
  const float passive[3] = {22.0f, 30.0f, 60.0f};
  const float active[3] = {60.0f, 100.0f, 190.0f};
  for (int c = 0; c < 3; ++c) {
    plate.color[c + 1].keys = {{0, passive[c], 0},  {5, active[c], 0},  {15, active[c], 0}, {18, 160.0f, 0},
                               {25, active[c], 0}, {30, passive[c], 0}, {40, passive[c], 0}};
  }
  plate.color[0] = d2bValue(225.0f);
  D2bObject edge = eventLogLayoutWriterTexture(2, "t_cursor_00", -400, -44, 10, 88);
  edge.flags = 0x400;
  edge.color[1] = d2bValue(255.0f);
  edge.color[2] = d2bValue(224.0f);
  edge.color[3] = d2bValue(128.0f);
  edge.color[0].keys = {{0, 0.0f, 0}, {5, 255.0f, 0}, {25, 255.0f, 0}, {30, 0.0f, 0}, {40, 0.0f, 0}};
  add("event_p_btn_select_00",
      eventLogLayoutWriterLayoutOf({{"to_active", 0, 5},
                                    {"loop_active", 5, 15},
                                    {"exe_active_btndown", 15, 20},
                                    {"exe_active_btnup", 20, 25},
                                    {"to_passive", 25, 30},
                                    {"loop_passive", 30, 40}},
                                   {plate, edge}),
      button);
  add("com_g_eff_cyber_00",
      eventLogLayoutWriterLayoutOf({{"loop", 0, 10}}, {eventLogLayoutWriterReference(1, "com_p_eff_cyber_00"),
                                                       eventLogLayoutWriterReference(2, "com_p_eff_cyber_01")}),
      button);
  for (const char* layer : {"com_p_eff_cyber_00", "com_p_eff_cyber_01"}) {
    add(layer,
        eventLogLayoutWriterLayoutOf({{"to_active", 0, 4},
                                      {"loop_active_A", 4, 20},
                                      {"loop_active_B", 4, 20},
                                      {"exe_active_btndown", 20, 24},
                                      {"exe_active_btnup", 24, 30}},
                                     {frame(1, "n_cyber", 0, 0)}),
        "com_g_eff_cyber_00");
  }
  return files;
}

}  // namespace ovn::test
