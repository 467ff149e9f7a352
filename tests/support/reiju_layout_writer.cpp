#include "tests/support/reiju_layout_writer.h"

#include <initializer_list>
#include <string>
#include <utility>

#include "tests/support/d2b_writer.h"

namespace ovn::test {
namespace {

// A layout of the named labels, one after the other (lengths given, else
// kReijuLabelFrames), with a frame object over the whole timeline and the
// objects given.
struct ReijuLayoutWriterBuilder {
  D2bLayout layout;
  std::uint32_t end = 0;
  std::uint16_t id = 1;

  void label(const char* name, std::uint32_t frames = kReijuLabelFrames) {
    layout.sections.push_back({name, end, end + frames});
    end += frames;
  }
  void object(std::uint16_t type, const char* name) {
    layout.objects.push_back(d2bKeyed(type, id++, name, 0.0f, 0.0f, 10.0f, 10.0f, 1000.0f));
  }
  // Opaque white, as an authored reference is: its alpha is its children's.
  void reference(const char* file) {
    layout.objects.push_back(d2bReference(id++, file, file));
    layout.objects.back().dispEnd = 1000.0f;
    for (D2bChannel& channel : layout.objects.back().color) channel = d2bValue(255.0f);
  }
  std::vector<std::uint8_t> bytes() {
    D2bObject frame;
    frame.type = 2;
    frame.uniqueId = id++;
    frame.dispEnd = static_cast<float>(end + 10);
    layout.objects.push_back(frame);
    return writeD2b(layout);
  }
};

// Keys that hold each value from its frame on (the labels' states).
D2bChannel held(std::initializer_list<std::pair<std::int32_t, float>> keys) {
  D2bChannel channel;
  for (const auto& [frame, value] : keys) channel.keys.push_back({frame, value, 3});
  return channel;
}

// A panel of one colour (a, r, g, b) over the box, shown over the timeline:
// the picture given tinted, or a plain panel.
D2bObject reijuLayoutWriterPanel(std::uint16_t id, const char* name, float x, float y, float w, float h,
                                 const float (&argb)[4], const char* picture = "sys_white") {
  D2bObject panel = d2bTexture(id, name, picture, x, y, w, h);
  panel.dispEnd = 1000.0f;
  for (int c = 0; c < 4; ++c) panel.color[c] = d2bValue(argb[c]);
  return panel;
}

// A text of glyphs size units high at (x, y), aligned (0 left, 1 centre,
// 2 right of x).
D2bObject reijuLayoutWriterText(std::uint16_t id, const char* name, float x, float y, float size,
                                std::uint8_t align = 0, const char16_t* text = u"") {
  D2bObject message = d2bKeyed(1, id, name, x, y, size, size, 1000.0f);
  message.align = align;
  message.text = {{0, text, 0}};
  return message;
}

D2bObject reijuLayoutWriterPlaced(std::uint16_t id, const char* file, float x, float y) {
  D2bObject reference = d2bReference(id, file, file);
  reference.dispEnd = 1000.0f;
  const float place[5] = {x, y, 1.0f, 1.0f, 0.0f};
  for (int c = 0; c < 5; ++c) reference.pos[c] = d2bValue(place[c]);
  for (D2bChannel& channel : reference.color) channel = d2bValue(255.0f);
  return reference;
}

// The menu in 1920 x 1080: on a dark panel the question at the top, under
// it the strokes left (a group at the screen's centre line, whose texts
// and squares the menu places either side of it), the marks, and the three
// commands in a column, each with its detail panel at its right.
std::vector<std::uint8_t> menu() {
  ReijuLayoutWriterBuilder b;
  for (const char* name : {"in_caption", "in_btn", "loop", "out_btn", "out"}) b.label(name);
  std::vector<D2bObject>& objects = b.layout.objects;
  objects.push_back(reijuLayoutWriterPanel(b.id++, "t_bg_menu_00", 180.0f, 150.0f, 1560.0f, 700.0f,
                                           {225.0f, 12.0f, 16.0f, 34.0f}));
  objects.push_back(reijuLayoutWriterText(b.id++, "m_msg_reiju_00_anim", 960.0f, 180.0f, 44.0f, 1));
  D2bObject header = d2bKeyed(5, b.id++, "n_count_00", 960.0f, 262.0f, 1.0f, 1.0f, 1000.0f);
  header.refType = 0;
  std::vector<D2bObject> row = {
      reijuLayoutWriterText(b.id++, "m_count_left_00", 0.0f, 0.0f, 36.0f, 2),
      reijuLayoutWriterText(b.id++, "m_count_colon_00", 0.0f, 0.0f, 36.0f, 0, u":"),
      reijuLayoutWriterText(b.id++, "m_count_number_00", 0.0f, -2.0f, 40.0f),
      reijuLayoutWriterText(b.id++, "m_count_right_00", 0.0f, 0.0f, 36.0f),
  };
  const float square[4] = {255.0f, 220.0f, 40.0f, 60.0f};
  for (const char* name : {"t_icon_square_left_00", "t_icon_square_right_00"}) {
    row.push_back(reijuLayoutWriterPanel(b.id++, name, -4.0f, 4.0f, 28.0f, 28.0f, square, kReijuStrokePicture));
  }
  for (const D2bObject& object : row) header.children.push_back(object.uniqueId);
  objects.push_back(header);
  objects.insert(objects.end(), row.begin(), row.end());
  b.reference("com_p_filter_00");
  objects.push_back(reijuLayoutWriterPlaced(b.id++, "hud_g_reiju_large_set_00", 960.0f, 330.0f));
  for (int i = 0; i < 3; ++i) {
    objects.push_back(reijuLayoutWriterPlaced(b.id++, "hud_g_btn_reiju_00", 220.0f, 470.0f + 130.0f * i));
  }
  for (int i = 0; i < 3; ++i) {
    objects.push_back(reijuLayoutWriterPlaced(b.id++, "hud_p_reiju_detail_00", 860.0f, 560.0f + 130.0f * i));
  }
  return b.bytes();
}

std::vector<std::uint8_t> filter() {
  ReijuLayoutWriterBuilder b;
  for (const char* name : {"in", "loop", "out"}) b.label(name);
  b.object(2, "t_bg_00");
  return b.bytes();
}

// Four marks in a row about the set's place: the first stroke, the second
// and the third's two.
std::vector<std::uint8_t> markSet() {
  ReijuLayoutWriterBuilder b;
  b.label("loop");
  const char* marks[] = {"hud_p_reiju_large_02", "hud_p_reiju_large_01", "hud_p_reiju_large_00",
                         "hud_p_reiju_large_00"};
  for (int i = 3; i >= 0; --i) {
    b.layout.objects.push_back(reijuLayoutWriterPlaced(b.id++, marks[i], -186.0f + 100.0f * i, 0.0f));
  }
  return b.bytes();
}

// A mark: a red stroke while fresh, gone once used; under it the grey of a
// used one.
std::vector<std::uint8_t> mark() {
  ReijuLayoutWriterBuilder b;
  b.label("in");
  b.label("loop_passive");
  b.label("loop_active");
  b.label("exe_use", kReijuUseFrames);
  b.label("after_use");
  const float grey[4] = {255.0f, 90.0f, 90.0f, 100.0f};
  D2bObject used =
      reijuLayoutWriterPanel(b.id++, "t_reiju_after_00_anim", 0.0f, 0.0f, 72.0f, 72.0f, grey, kReijuStrokePicture);
  used.color[0].keys = {{0, 255.0f, 0}, {230, 255.0f, 0}};
  const float red[4] = {255.0f, 255.0f, 40.0f, 60.0f};
  D2bObject fresh =
      reijuLayoutWriterPanel(b.id++, "t_reiju_before_00_anim", 0.0f, 0.0f, 72.0f, 72.0f, red, kReijuStrokePicture);
  // The fresh look fades in over "in" from 0.4, apart from its full red,
  // and is gone from the use's end on.
  const std::int32_t used0 = 3 * static_cast<std::int32_t>(kReijuLabelFrames) + kReijuUseFrames;
  fresh.color[0].keys = {{0, 102.0f, 0}, {kReijuLabelFrames, 255.0f, 0}, {used0 - 1, 255.0f, 0}, {used0, 0.0f, 0}};
  b.layout.objects.push_back(used);
  b.layout.objects.push_back(fresh);
  return b.bytes();
}

// A command button, 600 x 84: its panel bright while active or pressed,
// dark while passive, grey and its texts dim while disabled; the command's
// name at its left, its cost at its right, over the list windows' cursor
// across its middle.
std::vector<std::uint8_t> reijuLayoutWriterButton() {
  ReijuLayoutWriterBuilder b;
  for (const char* name : {"to_active", "loop_active", "to_passive", "loop_passive", "exe_active_btndown",
                           "exe_active_btnup", "to_disable", "loop_disable"}) {
    b.label(name);
  }
  const auto at = [](int label) { return static_cast<std::int32_t>(kReijuLabelFrames) * label; };
  const float dark[4] = {255.0f, 30.0f, 40.0f, 72.0f};
  D2bObject panel = reijuLayoutWriterPanel(b.id++, "t_btn_bg_00", 0.0f, 0.0f, 600.0f, 84.0f, dark);
  const float active[3] = {60.0f, 84.0f, 150.0f};
  const float passive[3] = {30.0f, 40.0f, 72.0f};
  const float disabled[3] = {48.0f, 48.0f, 52.0f};
  for (int c = 0; c < 3; ++c) {
    panel.color[c + 1] = held({{0, active[c]}, {at(2), passive[c]}, {at(4), active[c]}, {at(6), disabled[c]}});
  }
  b.layout.objects.push_back(panel);
  b.layout.objects.push_back(reijuLayoutWriterPlaced(b.id++, "com_g_cursor_00", 0.0f, 22.0f));
  D2bObject command = reijuLayoutWriterText(b.id++, "m_reiju_command_00_anim", 28.0f, 24.0f, 34.0f);
  D2bObject consume = reijuLayoutWriterText(b.id++, "m_reiju_consume_00_anim", 572.0f, 28.0f, 28.0f, 2);
  for (D2bObject* text : {&command, &consume}) text->color[0] = held({{0, 255.0f}, {at(6), 110.0f}});
  b.layout.objects.push_back(command);
  b.layout.objects.push_back(consume);
  return b.bytes();
}

// A command's detail: its panel (whose height the menu sets from the
// lines) above the panel's place, the detail and under it the sub-detail
// (placed by the menu).
std::vector<std::uint8_t> detail() {
  ReijuLayoutWriterBuilder b;
  b.label("loop");
  b.layout.objects.push_back(reijuLayoutWriterPanel(b.id++, "t_bg_00", 0.0f, -96.0f, 860.0f, 96.0f,
                                                    {230.0f, 22.0f, 30.0f, 56.0f}));
  b.layout.objects.push_back(reijuLayoutWriterText(b.id++, "m_detail_00", 20.0f, -86.0f, 26.0f));
  D2bObject sub = reijuLayoutWriterText(b.id++, "m_detail_01", 20.0f, -58.0f, 24.0f);
  for (int c = 1; c < 4; ++c) sub.color[c] = d2bValue(200.0f);
  b.layout.objects.push_back(sub);
  return b.bytes();
}

std::vector<std::uint8_t> reijuLayoutWriterInLoopOut(const std::vector<const char*>& objects,
                                                     const std::vector<const char*>& refs) {
  ReijuLayoutWriterBuilder b;
  for (const char* name : {"in", "loop", "out"}) b.label(name);
  for (const char* name : objects) b.object(2, name);
  for (const char* file : refs) b.reference(file);
  return b.bytes();
}

std::vector<std::uint8_t> locator() {
  ReijuLayoutWriterBuilder b;
  for (const char* name : {"in", "loop", "out"}) b.label(name);
  b.object(2, "n_locator_left");
  b.object(2, "n_locator_right_anim");
  b.object(2, "t_line_00_anim");
  b.layout.objects.back().pos[2].keys = {{0, 1.0f, 0}, {45, 1.0f, 0}};
  b.reference("story_p_stage_locator_00");
  return b.bytes();
}

std::vector<std::uint8_t> locatorMark() {
  ReijuLayoutWriterBuilder b;
  b.label("loop");
  D2bObject ring = d2bTexture(b.id++, "t_mark_00", kLocatorMarkPicture, 0.0f, 0.0f, kLocatorMarkSize, kLocatorMarkSize);
  ring.flags |= 0x1;  // centred on the point
  ring.dispEnd = 1000.0f;
  b.layout.objects.push_back(ring);
  return b.bytes();
}

// A stroke of the command-spell HUD: a red stroke while fresh ("before"),
// which fades to a grey one over "use" and stays grey ("after").
std::vector<std::uint8_t> hudTag() {
  ReijuLayoutWriterBuilder b;
  for (const char* name : {"before", "use", "after"}) b.label(name);
  constexpr float kUseStart = kReijuLabelFrames;
  constexpr float kUseEnd = 2.0f * kReijuLabelFrames;
  D2bObject fresh =
      d2bTexture(b.id++, "t_reiju_before_00", kReijuStrokePicture, 0.0f, 0.0f, kReijuHudStroke, kReijuHudStroke);
  const float red[4] = {255.0f, 220.0f, 40.0f, 60.0f};
  for (int c = 0; c < 4; ++c) fresh.color[c] = d2bValue(red[c]);
  fresh.color[0].keys = {{0, 255.0f, 0}, {static_cast<std::int32_t>(kUseStart), 255.0f, 0},
                         {static_cast<std::int32_t>(kUseEnd), 0.0f, 0}};
  fresh.dispEnd = kUseEnd;
  b.layout.objects.push_back(fresh);
  D2bObject used =
      d2bTexture(b.id++, "t_reiju_after_00", kReijuStrokePicture, 0.0f, 0.0f, kReijuHudStroke, kReijuHudStroke);
  const float grey[4] = {200.0f, 90.0f, 90.0f, 100.0f};
  for (int c = 0; c < 4; ++c) used.color[c] = d2bValue(grey[c]);
  used.color[0].keys = {{static_cast<std::int32_t>(kUseStart), 0.0f, 0}, {static_cast<std::int32_t>(kUseEnd), 200.0f, 0}};
  used.dispStart = kUseStart;
  used.dispEnd = static_cast<float>(b.end + 10);
  b.layout.objects.push_back(used);
  return b.bytes();
}

// The command-spell HUD, authored in 960 x 544 (the HUD scales its root to
// the screen): under the group "_root_" a caption and the three strokes in
// a row across the middle.
std::vector<std::uint8_t> hud() {
  ReijuLayoutWriterBuilder b;
  for (const char* name : {"in", "loop", "out"}) b.label(name);
  const std::uint16_t root = b.id++;
  const std::uint16_t caption = b.id++;
  D2bObject group = d2bKeyed(5, root, "_root_", 0.0f, 0.0f, 1.0f, 1.0f, 1000.0f);
  group.refType = 0;
  group.children.push_back(caption);
  D2bObject text = d2bKeyed(1, caption, "m_reiju_caption_00", 404.0f, 196.0f, 16.0f, 16.0f, 1000.0f);
  text.text = {{0, u"Command spells", 0}};
  std::vector<D2bObject> strokes;
  for (int i = 0; i < 3; ++i) {
    const std::string name = "hud_reiju_tag_0" + std::to_string(i + 1);
    D2bObject stroke = d2bReference(b.id++, name, name);
    stroke.dispEnd = 1000.0f;
    const float place[5] = {390.0f + 66.0f * static_cast<float>(i), 226.0f, 1.0f, 1.0f, 0.0f};
    for (int c = 0; c < 5; ++c) stroke.pos[c] = d2bValue(place[c]);
    for (D2bChannel& channel : stroke.color) channel = d2bValue(255.0f);
    group.children.push_back(stroke.uniqueId);
    strokes.push_back(stroke);
  }
  b.layout.objects.push_back(group);
  b.layout.objects.push_back(text);
  for (const D2bObject& stroke : strokes) b.layout.objects.push_back(stroke);
  return b.bytes();
}

}  // namespace

NamedLayouts writeReijuWarpLayouts() {
  return {
      {"hud_l_reiju_list_00.d2b", reijuLayoutWriterInLoopOut({"t_bg_00"}, {"list_g_window_00"})},
      {"hud_g_reiju_locator_00.d2b", locator()},
      {"story_p_stage_locator_00.d2b", locatorMark()},
      {"pause_p_map_pointer_00.d2b", reijuLayoutWriterInLoopOut({"_root_"}, {})},
  };
}

NamedLayouts writeReijuHudLayouts() {
  return {
      {"hud_reiju.d2b", hud()},
      {"hud_reiju_tag_01.d2b", hudTag()},
      {"hud_reiju_tag_02.d2b", hudTag()},
      {"hud_reiju_tag_03.d2b", hudTag()},
  };
}

NamedLayouts writeReijuMenuLayouts() {
  return {
      {"hud_l_reiju_00.d2b", menu()},
      {"com_p_filter_00.d2b", filter()},
      {"hud_g_reiju_large_set_00.d2b", markSet()},
      {"hud_p_reiju_large_00.d2b", mark()},
      {"hud_p_reiju_large_01.d2b", mark()},
      {"hud_p_reiju_large_02.d2b", mark()},
      {"hud_g_btn_reiju_00.d2b", reijuLayoutWriterButton()},
      {"hud_p_reiju_detail_00.d2b", detail()},
  };
}

}  // namespace ovn::test
