#include "tests/support/option_widget_layout_writer.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "tests/support/d2b_writer.h"

namespace ovn::test {
namespace {

constexpr float kOptionWidgetLayoutWriterLength = 80.0f;
// A message object's width and height channels are its characters' size.
constexpr float kOptionWidgetText = 28.0f;
// The shared cursor's bar is a list row's width (list_layout_writer.h); a
// choice's cursor is scaled to at most kOptionCursorSpan of it.
constexpr float kOptionCursorWidth = 600.0f;
constexpr float kOptionCursorSpan = 480.0f;
// The cursor bar's height (list_layout_writer.h), the text field's too.
constexpr float kOptionFieldHeight = 40.0f;

D2bObject optionWidgetLayoutWriterRef(std::uint16_t id, const std::string& file, float x = 0.0f, float y = 0.0f) {
  D2bObject o = d2bReference(id, file, file);
  const float place[5] = {x, y, 1.0f, 1.0f, 0.0f};
  for (int c = 0; c < 5; ++c) o.pos[c] = d2bValue(place[c]);
  for (D2bChannel& channel : o.color) channel = d2bValue(255.0f);
  o.dispEnd = kOptionWidgetLayoutWriterLength;
  return o;
}

std::vector<D2bSection> buttonLabels() {
  const char* names[] = {"loop_passive", "to_active",  "loop_active", "exe_active_btndown",
                         "exe_active_btnup", "to_passive", "to_disable", "loop_disable",
                         "disable_to_passive", "loop_blank", "none"};
  std::vector<D2bSection> sections;
  std::uint32_t start = 0;
  for (const char* name : names) {
    sections.push_back({name, start, start + 5});
    start += 5;
  }
  return sections;
}

std::vector<std::uint8_t> optionWidgetLayoutWriterLayout(std::vector<D2bSection> sections,
                                                         std::vector<D2bObject> objects) {
  D2bLayout l;
  l.sections = std::move(sections);
  l.objects = std::move(objects);
  return writeD2b(l);
}

// A button: the label text, the cursor and the check mark. The shared
// cursor is a list row's width: scaled to the button's (cursorScale of the
// row's width), it marks the one chosen choice of a row. It lies under the
// text: its light bar would pale the text it covered (a key glyph's dark
// name on its light cap too).
std::vector<D2bObject> buttonObjects(const char* text, float cursorScale) {
  D2bObject cursor = optionWidgetLayoutWriterRef(1, "com_g_cursor_00");
  cursor.pos[2] = d2bValue(cursorScale);
  cursor.pos[4] = d2bValue(1.0f);
  return {d2bKeyed(1, 0, text, 0, 0, kOptionWidgetText, kOptionWidgetText, kOptionWidgetLayoutWriterLength), cursor,
          optionWidgetLayoutWriterRef(2, "option_p_checkbox_00")};
}

std::vector<std::uint8_t> button(const char* text, float cursorScale = 0.3f) {
  return optionWidgetLayoutWriterLayout(buttonLabels(), buttonObjects(text, cursorScale));
}

// One plate of the text field: its colour in the button's passive and
// active states, another while it is disabled ("to_disable" 30-35,
// "loop_disable" 35-40), clear when blank or "none" (45-55). It lies
// behind the text and the cursor.
D2bObject fieldPlate(std::uint16_t id, const char* name, float inset, float width, const float (&colour)[3],
                     const float (&disabled)[3], float depth) {
  D2bObject plate = d2bKeyed(0, id, name, inset, inset, width - 2.0f * inset, kOptionFieldHeight - 2.0f * inset,
                             kOptionWidgetLayoutWriterLength);
  plate.texName = "sys_white";
  plate.pos[4] = d2bValue(depth);
  plate.color[0].keys = {{0, 255.0f, 0}, {44, 255.0f, 0}, {45, 0.0f, 0}};
  for (int c = 0; c < 3; ++c) {
    plate.color[c + 1].keys = {{0, colour[c], 0},    {29, colour[c], 0}, {30, disabled[c], 0},
                               {39, disabled[c], 0}, {40, colour[c], 0}};
  }
  return plate;
}

// The single button is the text field's too (a row of one choice is
// otherwise unused): a framed field under the text where the cursor
// stands, so that an empty text reads as a field to fill in, focused or
// not.
std::vector<std::uint8_t> fieldButton(float cursorScale) {
  const float width = kOptionCursorWidth * cursorScale;
  const float rim[3] = {110.0f, 135.0f, 200.0f};
  const float rimDisabled[3] = {78.0f, 82.0f, 98.0f};
  const float fill[3] = {30.0f, 40.0f, 82.0f};
  const float fillDisabled[3] = {38.0f, 40.0f, 50.0f};
  std::vector<D2bObject> objects = buttonObjects("m_name_00_anim", cursorScale);
  // Its text stands nearly as high as the field: an assignment row's text
  // is a key cap, whose name ("Start", "Back") must read at the cap's size.
  objects[0].pos[2] = d2bValue(kOptionFieldHeight - 4.0f);
  objects[0].pos[3] = d2bValue(kOptionFieldHeight - 4.0f);
  objects.push_back(fieldPlate(3, "t_field_rim", 0.0f, width, rim, rimDisabled, 3.0f));
  objects.push_back(fieldPlate(4, "t_field", 2.0f, width, fill, fillDisabled, 2.0f));
  return optionWidgetLayoutWriterLayout(buttonLabels(), objects);
}

// The choices share the row's value column (from the row's pattern x to
// kOptionValueRight) in equal parts: a choice's text and the check mark
// before the next stay apart in the longest sample text of each count.
std::vector<std::uint8_t> host(const std::string& child, int count) {
  std::vector<D2bObject> objects;
  const float pitch = (kOptionValueRight - kOptionRowPatternX) / static_cast<float>(count);
  for (int i = 0; i < count; ++i)
    objects.push_back(optionWidgetLayoutWriterRef(static_cast<std::uint16_t>(i), child, pitch * i));
  return optionWidgetLayoutWriterLayout({{"loop", 0, 10}}, objects);
}

// The number box's plate over the track, so that its number reads apart
// from the line.
// It is lit while its row has the focus ("to_active" 5-10, "loop_active"
// 10-15), a light grey with the focus on a disabled bar
// ("loop_active_disable" 15-20), a dark grey disabled without it
// ("loop_disable" 30-35) and dark in the other states, each from its
// label's first frame: the bar sets its box's state and does not step the
// box's layout.
D2bObject floatBoxPlate() {
  D2bObject plate = d2bKeyed(0, 1, "t_floatbox_plate", -12.0f, -4.0f, 3.0f * kOptionWidgetText,
                             kOptionWidgetText + 8.0f, kOptionWidgetLayoutWriterLength);
  plate.texName = "sys_white";
  const float dark[3] = {70.0f, 86.0f, 140.0f};
  const float lit[3] = {130.0f, 160.0f, 235.0f};
  const float litGrey[3] = {175.0f, 180.0f, 205.0f};
  const float grey[3] = {75.0f, 78.0f, 92.0f};
  plate.color[0] = d2bValue(255.0f);
  for (int c = 0; c < 3; ++c) {
    plate.color[c + 1].keys = {{0, dark[c], 0},     {4, dark[c], 0},     {5, lit[c], 0},   {14, lit[c], 0},
                               {15, litGrey[c], 0}, {19, litGrey[c], 0}, {20, dark[c], 0}, {29, dark[c], 0},
                               {30, grey[c], 0},    {34, grey[c], 0},    {35, dark[c], 0}};
  }
  return plate;
}

// The side selector's focus mark: a light bar under its value and between
// its arrows, seen while the selector is active (it grows in over
// "to_active" and goes over "to_passive"), clear in its other states.
D2bObject sideFocusBar() {
  D2bObject bar = d2bKeyed(0, 3, "t_focus", -20.0f, -6.0f, 356.0f, kOptionWidgetText + 12.0f,
                           kOptionWidgetLayoutWriterLength);
  bar.texName = "sys_white";
  const float colour[3] = {120.0f, 145.0f, 215.0f};
  for (int c = 0; c < 3; ++c) bar.color[c + 1] = d2bValue(colour[c]);
  bar.color[0].keys = {{0, 0.0f, 0}, {5, 0.0f, 0}, {10, 200.0f, 0}, {25, 200.0f, 0}, {30, 0.0f, 0}};
  return bar;
}

// The left arrow: the common side arrow, which points right, mirrored.
D2bObject leftArrow() {
  D2bObject arrow = optionWidgetLayoutWriterRef(1, "com_p_cursor_side_00", -16.0f);
  arrow.pos[2] = d2bValue(-1.0f);
  return arrow;
}

// The row's own focus mark: a gold line under the row's title, which
// shows where the cursor stands on any row, a disabled one too (whose
// value widget shows no focus). The rows hold the mark's content active
// while focused and disabled while not: it is clear while disabled.
D2bObject lineCursorMark() {
  D2bObject mark = d2bKeyed(0, 0, "t_cursor", 0.0f, 36.0f, 240.0f, 4.0f, 80.0f);
  mark.texName = "sys_white";
  const float gold[3] = {240.0f, 196.0f, 70.0f};
  for (int c = 0; c < 3; ++c) mark.color[c + 1] = d2bValue(gold[c]);
  mark.color[0].keys = {{0, 255.0f, 0}, {10, 255.0f, 0}, {15, 0.0f, 0}, {25, 0.0f, 0}, {30, 255.0f, 0}};
  return mark;
}

// The mark's window shows it until its "out" (10-20), over which it fades:
// a row's window that never played stands on its first frame.
D2bObject lineCursorWindow(D2bObject content) {
  content.color[0].keys = {{0, 255.0f, 0}, {10, 255.0f, 0}, {20, 0.0f, 0}};
  return content;
}

}  // namespace

std::vector<MenuLayoutFile> optionWidgetLayoutFiles() {
  std::vector<MenuLayoutFile> files;
  const char* sizes[] = {"one", "half", "third", "quarter"};
  for (int i = 0; i < 4; ++i) {
    const std::string partName = std::string("list_p_option_") + sizes[i] + "_00";
    files.push_back({std::string("list_g_option_") + sizes[i] + "_00.d2b", host(partName, i + 1)});
    // The cursor spans its part of the column, a gap short of the next
    // (at most kOptionCursorSpan).
    const float part = (kOptionValueRight - kOptionRowPatternX) / static_cast<float>(i + 1);
    const float span = std::min(part - 40.0f, kOptionCursorSpan);
    files.push_back({partName + ".d2b", i == 0 ? fieldButton(span / kOptionCursorWidth)
                                               : button("m_name_00_anim", span / kOptionCursorWidth)});
  }
  // The check mark of the chosen choice: a gold square before its text,
  // seen while the check part is active (it grows in over "to_active" and
  // goes over "to_passive"), clear in its other states.
  D2bObject check = d2bKeyed(0, 0, "t_check", -20, 14, 12, 12, kOptionWidgetLayoutWriterLength);
  check.texName = "sys_white";
  const float gold[3] = {240.0f, 196.0f, 70.0f};
  for (int c = 0; c < 3; ++c) check.color[c + 1] = d2bValue(gold[c]);
  check.color[0].keys = {{0, 0.0f, 0}, {5, 0.0f, 0}, {10, 255.0f, 0}, {25, 255.0f, 0}, {30, 0.0f, 0}};
  files.push_back({"option_p_checkbox_00.d2b", optionWidgetLayoutWriterLayout(buttonLabels(), {check})});

  std::vector<D2bObject> bar;
  for (int i = 0; i < 11; ++i)
    bar.push_back(optionWidgetLayoutWriterRef(static_cast<std::uint16_t>(i), "option_g_checkbar_num_00", 50.0f * i));
  bar.push_back(optionWidgetLayoutWriterRef(11, "option_p_checkbar_grayout_00"));
  files.push_back({"option_g_checkbar_00.d2b", optionWidgetLayoutWriterLayout({{"loop", 0, 10}}, bar)});
  // A cell's cursor spans its number alone (the cells stand 50 apart).
  files.push_back({"option_g_checkbar_num_00.d2b", button("m_num_00", 0.06f)});
  files.push_back(
      {"option_p_checkbar_grayout_00.d2b",
       optionWidgetLayoutWriterLayout({{"loop_disable", 0, 10}},
                                      {d2bKeyed(2, 0, "t_grayout", 0, 0, 1, 1, kOptionWidgetLayoutWriterLength)})});

  // The bar's track runs under the number box's stops, through the middle of
  // its number.
  D2bObject track = d2bKeyed(0, 5, "t_bar_track", kFloatBoxLeftX, kFloatBarY + 0.5f * kOptionWidgetText - 2.0f,
                             kFloatBoxRightX - kFloatBoxLeftX + 2.0f * kOptionWidgetText, 4.0f,
                             kOptionWidgetLayoutWriterLength);
  track.texName = "sys_white";
  const float trackColour[4] = {200.0f, 90.0f, 110.0f, 160.0f};  // a, r, g, b
  for (int c = 0; c < 4; ++c) track.color[c] = d2bValue(trackColour[c]);
  files.push_back(
      {"option_g_floatbar_00.d2b",
       optionWidgetLayoutWriterLayout(
           {{"loop", 0, 10}},
           {track, d2bKeyed(2, 0, "n_bar", 0, kFloatBarY, 1, 1, kOptionWidgetLayoutWriterLength),
            d2bKeyed(2, 1, "n_attach_floatbox_00", kFloatBoxLeftX, 0, 1, 1, kOptionWidgetLayoutWriterLength),
            d2bKeyed(2, 2, "n_attach_floatbox_05", kFloatBoxCentreX, 0, 1, 1, kOptionWidgetLayoutWriterLength),
            d2bKeyed(2, 3, "n_attach_floatbox_10", kFloatBoxRightX, 0, 1, 1, kOptionWidgetLayoutWriterLength),
            optionWidgetLayoutWriterRef(4, "option_g_floatbar_grayout_00")})});
  files.push_back(
      {"option_g_floatbar_grayout_00.d2b",
       optionWidgetLayoutWriterLayout({{"loop_disable", 0, 10}},
                                      {d2bKeyed(2, 0, "t_grayout", 0, 0, 1, 1, kOptionWidgetLayoutWriterLength)})});
  files.push_back({"option_g_floatbox_num_00.d2b",
                   optionWidgetLayoutWriterLayout({{"loop", 0, 10}, {"loop_disable", 10, 20}},
                                                  {optionWidgetLayoutWriterRef(0, "option_p_floatbox_00")})});
  files.push_back(
      {"option_p_floatbox_00.d2b",
       optionWidgetLayoutWriterLayout({{"loop_passive", 0, 5},
                                       {"to_active", 5, 10},
                                       {"loop_active", 10, 15},
                                       {"loop_active_disable", 15, 20},
                                       {"to_passive", 20, 25},
                                       {"to_disable", 25, 30},
                                       {"loop_disable", 30, 35},
                                       {"disable_to_passive", 35, 40},
                                       {"none", 40, 45}},
                                      {floatBoxPlate(), d2bKeyed(1, 0, "m_num_00", 0, 0, kOptionWidgetText,
                                                                 kOptionWidgetText, kOptionWidgetLayoutWriterLength)})});

  files.push_back({"list_g_option_side_00.d2b", host("list_p_option_side_00", 1)});
  files.push_back(
      {"list_p_option_side_00.d2b",
       optionWidgetLayoutWriterLayout(buttonLabels(),
                                      {sideFocusBar(),
                                       d2bKeyed(1, 0, "m_name_00_anim", 0, 0, kOptionWidgetText, kOptionWidgetText, kOptionWidgetLayoutWriterLength),
                                       leftArrow(),
                                       optionWidgetLayoutWriterRef(2, "com_p_cursor_side_00", 340.0f)})});
  files.push_back(
      {"com_p_cursor_side_00.d2b",
       optionWidgetLayoutWriterLayout({{"loop", 0, 10},
                                       {"loop_passive", 10, 20},
                                       {"to_loop", 20, 25},
                                       {"to_passive", 25, 30},
                                       {"active", 30, 35},
                                       {"active_1", 35, 40}},
                                      {d2bKeyed(2, 0, "t_arrow", 0, 0, 1, 1, kOptionWidgetLayoutWriterLength)})});
  return files;
}

}  // namespace ovn::test

namespace ovn::test {

std::vector<MenuLayoutFile> optionRowLayoutFiles() {
  auto simple = [](std::vector<D2bSection> sections, std::vector<D2bObject> objects) {
    D2bLayout l;
    l.sections = std::move(sections);
    l.objects = std::move(objects);
    return writeD2b(l);
  };
  auto refTo = [](std::uint16_t id, const std::string& file) {
    D2bObject o = d2bReference(id, file, file);
    const float place[5] = {0.0f, 0.0f, 1.0f, 1.0f, 0.0f};
    for (int c = 0; c < 5; ++c) o.pos[c] = d2bValue(place[c]);
    for (D2bChannel& channel : o.color) channel = d2bValue(255.0f);
    o.dispEnd = 80.0f;
    return o;
  };
  return {
      {"option_g_list_all_00.d2b",
       simple({{"loop", 0, 10}},
              {d2bKeyed(2, 0, "n_pos_pattern", kOptionRowPatternX, 0, 1, 1, 80.0f), refTo(1, "option_p_underline_00"),
               refTo(2, "option_g_list_caption_00"), refTo(3, "option_g_linecursor_00")})},
      {"option_p_underline_00.d2b",
       simple({{"loop", 0, 10}, {"loop_yellow", 10, 20}, {"loop_short", 20, 30}, {"none", 30, 40}},
              {d2bKeyed(2, 0, "t_line", 0, 0, 1, 1, 80.0f)})},
      {"option_g_list_caption_00.d2b",
       simple({{"loop", 0, 10}, {"loop_disable", 10, 20}},
              {d2bKeyed(1, 0, "m_left_text_00", 0, 0, kOptionWidgetText, kOptionWidgetText, 80.0f), refTo(1, "option_p_list_caption_icon_00")})},
      {"option_p_list_caption_icon_00.d2b",
       simple({{"loop_blue", 0, 10}, {"loop_blue_grayout", 10, 20}, {"loop_yellow", 20, 30}, {"loop_yellow_grayout", 30, 40}},
              {d2bKeyed(2, 0, "t_icon", 0, 0, 1, 1, 80.0f)})},
      {"option_g_linecursor_00.d2b",
       simple({{"in", 0, 10}, {"out", 10, 20}}, {lineCursorWindow(refTo(0, "option_p_linecursor_00"))})},
      {"option_p_linecursor_00.d2b",
       simple({{"loop_active", 0, 10}, {"to_disable", 10, 15}, {"loop_disable", 15, 25}, {"disable_to_active", 25, 30}},
              {lineCursorMark()})},
  };
}

std::vector<MenuLayoutFile> optionListLayoutFiles() {
  // A dark panel behind the rows (its height the list's), over what the
  // page opens on: the screen's whole width, so the menu's hero panel at
  // the right shows through no row.
  // Placed by its centre: a page of fewer rows shortens it and moves it by
  // half of what it lost, so that its top stays under the page's header.
  D2bObject bg = d2bKeyed(0, 1, "t_bg_00_anim", 960.0f, kOptionBgY + 0.5f * kOptionBgScale, 1920, 1,
                          kOptionWidgetLayoutWriterLength);
  bg.flags |= 0x1;  // centred
  bg.texName = "sys_white";
  const float panel[4] = {235.0f, 16.0f, 22.0f, 44.0f};  // a, r, g, b
  for (int c = 0; c < 4; ++c) bg.color[c] = d2bValue(panel[c]);
  bg.pos[3].keys = {{0, 0.0f, 0},
                    {25, kOptionBgScale, 0},
                    {340, kOptionBgScale, 0},
                    {342, kOptionBgScale - kOptionBgDrop, 0}};
  bg.dispEnd = 400.0f;
  D2bObject window = optionWidgetLayoutWriterRef(2, "list_g_window_checkbox_00");
  window.dispEnd = 400.0f;
  return {
      // "in" ends as the background has grown to its height, "out" begins
      // as it drops: the list stands at its full height between them.
      {"option_l_com_00.d2b", optionWidgetLayoutWriterLayout({{"in", 0, 25}, {"out", 340, 350}}, {bg, window})},
      {"list_g_window_checkbox_00.d2b",
       optionWidgetLayoutWriterLayout(
           {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}},
           {d2bKeyed(2, 1, "n_attach_item_vertical", 0, 0, 1, 1, kOptionWidgetLayoutWriterLength),
            d2bKeyed(2, 2, "n_vertical_00", 0, 0, 1, 1, kOptionWidgetLayoutWriterLength),
            d2bKeyed(2, 3, "n_vertical_01", 0, kOptionRowPitch, 1, 1, kOptionWidgetLayoutWriterLength),
            optionWidgetLayoutWriterRef(4, "com_p_scrollbar_00", 1790.0f, 194.0f)})},
  };
}

std::vector<MenuLayoutFile> optionTopLayoutFiles() {
  // The preview's rows take this node's alpha: clear until the window
  // plays in and once it has played out.
  D2bObject alpha = d2bKeyed(2, 1, "n_option_top_anim_a", 0, 0, 1, 1, kOptionWidgetLayoutWriterLength);
  alpha.color[0].keys = {{0, 0.0f, 0}, {10, 255.0f, 0}, {40, 255.0f, 0}, {50, 0.0f, 0}};
  return {
      {"option_l_top_00.d2b",
       optionWidgetLayoutWriterLayout(
           {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}},
           {alpha, d2bKeyed(2, 2, "n_bace_00", kOptionPreviewX, kOptionPreviewY, 1, 1, kOptionWidgetLayoutWriterLength),
            optionWidgetLayoutWriterRef(3, "multi_g_detail_rule_overlay_00", 0.0f, kOptionPreviewY)})}};
}

std::vector<MenuLayoutFile> optionAssignLayoutFiles() {
  // The window: a framed dark panel in the middle of the screen, the
  // title at its top and the eight rows below it, all under one group
  // that is clear on the first frame of "in" (where the popup waits,
  // stopped, until it opens) and once "out" has played.
  constexpr float kTop = 190.0f;
  constexpr float kWidth = 760.0f;
  constexpr float kTitleHeight = 76.0f;
  constexpr float kHeight = kTitleHeight + 8.0f * kAssignRowPitch + 24.0f;
  auto panel = [](std::uint16_t id, const char* name, float x, float y, float w, float h, const float (&argb)[4],
                  float depth) {
    D2bObject o = d2bKeyed(0, id, name, x, y, w, h, 50.0f);
    o.flags |= 0x400;  // one colour, no picture
    for (int c = 0; c < 4; ++c) o.color[c] = d2bValue(argb[c]);
    o.pos[4] = d2bValue(depth);
    return o;
  };
  D2bObject window = d2bKeyed(5, 1, "n_window_anim", 960.0f - kWidth / 2.0f, kTop, 1, 1, 50.0f);
  window.refType = 0;
  window.color[0].keys = {{0, 0.0f, 0}, {10, 255.0f, 0}, {40, 255.0f, 0}, {50, 0.0f, 0}};
  const float rim[4] = {255.0f, 110.0f, 135.0f, 200.0f};
  const float fill[4] = {250.0f, 20.0f, 26.0f, 56.0f};
  const float rule[4] = {255.0f, 240.0f, 196.0f, 70.0f};
  std::vector<D2bObject> objects = {window,
                                    panel(2, "t_frame_00", 0, 0, kWidth, kHeight, rim, 3.0f),
                                    panel(3, "t_bg_00", 3, 3, kWidth - 6.0f, kHeight - 6.0f, fill, 2.0f),
                                    panel(4, "t_rule_00", 24, kTitleHeight - 12.0f, kWidth - 48.0f, 2, rule, 1.0f)};
  D2bObject title = d2bKeyed(1, 5, "m_name_act_00", 32, 20, kOptionWidgetText + 4.0f, kOptionWidgetText + 4.0f, 50.0f);
  objects.push_back(title);
  objects.push_back(d2bKeyed(2, 6, "t_key_00", kWidth - 80.0f, 20, 1, 1, 50.0f));
  std::vector<std::uint16_t> children = {2, 3, 4, 5, 6};
  for (int i = 0; i < 8; ++i) {
    const auto id = static_cast<std::uint16_t>(7 + i);
    objects.push_back(optionWidgetLayoutWriterRef(id, "list_p_option_assign_00", 40.0f,
                                                  kTitleHeight + kAssignRowPitch * static_cast<float>(i)));
    children.push_back(id);
  }
  objects[0].children = children;
  const std::vector<std::uint8_t> popup =
      optionWidgetLayoutWriterLayout({{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}}, objects);

  // A row: the check mark of the button held now before the glyph, which
  // is the row's text at the size of a key cap that names its button, and
  // the cursor on the row under both.
  D2bObject cursor = optionWidgetLayoutWriterRef(2, "com_g_cursor_00", 0, 0);
  cursor.pos[2] = d2bValue((kWidth - 80.0f) / kOptionCursorWidth);
  cursor.pos[3] = d2bValue(kAssignRowPitch / kOptionFieldHeight - 0.1f);
  cursor.pos[4] = d2bValue(1.0f);
  const std::vector<D2bObject> row = {
      d2bKeyed(1, 1, "m_name_00_anim", 56, 2, kAssignGlyphSize, kAssignGlyphSize, kOptionWidgetLayoutWriterLength),
      cursor, optionWidgetLayoutWriterRef(3, "option_p_checkbox_00", 32, 4)};
  return {{"option_l_assign_nx_00.d2b", popup},
          {"option_l_assign_00.d2b", popup},
          {"list_p_option_assign_00.d2b", optionWidgetLayoutWriterLayout(buttonLabels(), row)}};
}

std::vector<MenuLayoutFile> padDiagramLayoutFiles() {
  std::vector<MenuLayoutFile> files;
  std::vector<D2bObject> root;
  root.push_back(optionWidgetLayoutWriterRef(0, "option_g_controller_ps4_00"));
  root.push_back(optionWidgetLayoutWriterRef(1, "option_g_controller_vita_00"));
  root.push_back(optionWidgetLayoutWriterRef(2, "option_p_frame_controller_00"));
  root.push_back(d2bKeyed(2, 3, "n_pos_detail_anim", 0, 0, 1, 1, kOptionWidgetLayoutWriterLength));
  for (int i = 0; i < 7; ++i)
    root.push_back(
        optionWidgetLayoutWriterRef(static_cast<std::uint16_t>(4 + i), "option_g_list_all_00", 0, 600.0f + 60.0f * i));
  files.push_back({"option_l_controller_00.d2b",
                   optionWidgetLayoutWriterLayout({{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}}, root)});

  // The picture: four one-row labels and a two-row label on the left,
  // seven and one on the right, and the attach points of the locators.
  std::vector<D2bObject> picture;
  std::uint16_t id = 0;
  auto labels = [&](const char* name, int count, float x) {
    for (int i = 0; i < count; ++i)
      picture.push_back(optionWidgetLayoutWriterRef(id++, name, x, 100.0f * picture.size()));
  };
  labels("option_g_controller_set_left_00", 4, 100.0f);
  labels("option_g_controller_set_left_01", 1, 100.0f);
  labels("option_g_controller_set_right_00", 7, 1500.0f);
  labels("option_g_controller_set_right_01", 1, 1500.0f);
  char name[64];
  for (int side = 0; side < 2; ++side) {
    for (int n = 1; n <= (side == 0 ? 5 : 8); ++n) {
      std::snprintf(name, sizeof name, side == 0 ? "n_attach_locator_left_%02d" : "n_attach_locator_right_%02d", n);
      picture.push_back(
          d2bKeyed(2, id++, name, side == 0 ? 700.0f : 1200.0f, 80.0f * n, 1, 1, kOptionWidgetLayoutWriterLength));
    }
  }
  files.push_back({"option_g_controller_ps4_00.d2b", optionWidgetLayoutWriterLayout({{"loop", 0, 10}}, picture)});
  files.push_back({"option_g_controller_vita_00.d2b",
                   optionWidgetLayoutWriterLayout(
                       {{"loop", 0, 10}}, {d2bKeyed(0, 0, "t_vita", 0, 0, 1, 1, kOptionWidgetLayoutWriterLength)})});
  files.push_back(
      {"option_p_frame_controller_00.d2b",
       optionWidgetLayoutWriterLayout({{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}},
                                      {d2bKeyed(0, 0, "t_frame", 0, 0, 1, 1, kOptionWidgetLayoutWriterLength)})});
  for (int rows = 1; rows <= 2; ++rows) {
    std::vector<D2bObject> label = {d2bKeyed(2, 0, "n_locator", 20, 10, 1, 1, kOptionWidgetLayoutWriterLength),
                                    optionWidgetLayoutWriterRef(1, "option_g_controller_locator_00")};
    for (int r = 0; r < rows; ++r)
      label.push_back(optionWidgetLayoutWriterRef(static_cast<std::uint16_t>(2 + r), "list_g_item_option_controller_00",
                                                  0, 50.0f * r));
    for (const char* side : {"left", "right"}) {
      std::snprintf(name, sizeof name, "option_g_controller_set_%s_%02d.d2b", side, rows - 1);
      files.push_back({name, optionWidgetLayoutWriterLayout({{"loop", 0, 10}}, label)});
    }
  }
  files.push_back({"option_g_controller_locator_00.d2b",
                   optionWidgetLayoutWriterLayout(
                       {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}},
                       {d2bKeyed(2, 0, "n_pos_locator_anim", 5, 0, 1, 1, kOptionWidgetLayoutWriterLength),
                        optionWidgetLayoutWriterRef(1, "option_p_controller_locator_00")})});
  files.push_back({"option_p_controller_locator_00.d2b",
                   optionWidgetLayoutWriterLayout(
                       {{"loop", 0, 10}}, {d2bKeyed(0, 0, "t_line_00", 0, 0, 1, 1, kOptionWidgetLayoutWriterLength)})});
  files.push_back(
      {"list_g_item_option_controller_00.d2b",
       optionWidgetLayoutWriterLayout(
           buttonLabels(), {d2bKeyed(1, 0, "m_name_00_anim", 60, 0, kOptionWidgetText, kOptionWidgetText, kOptionWidgetLayoutWriterLength),
                            d2bKeyed(0, 1, "t_icon_00", 0, 0, 40, 40, kOptionWidgetLayoutWriterLength),
                            optionWidgetLayoutWriterRef(2, "com_g_cursor_00")})});
  return files;
}

}  // namespace ovn::test
