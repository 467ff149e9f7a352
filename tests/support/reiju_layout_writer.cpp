#include "tests/support/reiju_layout_writer.h"

#include <string>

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

std::vector<std::uint8_t> menu() {
  ReijuLayoutWriterBuilder b;
  for (const char* name : {"in_caption", "in_btn", "loop", "out_btn", "out"}) b.label(name);
  for (const char* name : {"m_msg_reiju_00_anim", "m_count_left_00", "m_count_number_00", "m_count_right_00",
                           "m_count_colon_00"}) {
    b.object(1, name);
  }
  b.object(2, "t_icon_square_left_00");
  b.object(2, "t_icon_square_right_00");
  b.reference("com_p_filter_00");
  b.reference("hud_g_reiju_large_set_00");
  for (int i = 0; i < 3; ++i) b.reference("hud_g_btn_reiju_00");
  for (int i = 0; i < 3; ++i) b.reference("hud_p_reiju_detail_00");
  return b.bytes();
}

std::vector<std::uint8_t> filter() {
  ReijuLayoutWriterBuilder b;
  for (const char* name : {"in", "loop", "out"}) b.label(name);
  b.object(2, "t_bg_00");
  return b.bytes();
}

std::vector<std::uint8_t> markSet() {
  ReijuLayoutWriterBuilder b;
  b.label("loop");
  b.reference("hud_p_reiju_large_00");
  b.reference("hud_p_reiju_large_00");
  b.reference("hud_p_reiju_large_01");
  b.reference("hud_p_reiju_large_02");
  return b.bytes();
}

std::vector<std::uint8_t> mark() {
  ReijuLayoutWriterBuilder b;
  b.label("in");
  b.label("loop_passive");
  b.label("loop_active");
  b.label("exe_use", kReijuUseFrames);
  b.label("after_use");
  b.object(2, "t_reiju_before_00_anim");
  // The fresh look fades in over "in" from 0.4, apart from its full red.
  b.layout.objects.back().color[0].keys = {{0, 102.0f, 0}, {kReijuLabelFrames, 255.0f, 0}};
  b.object(2, "t_reiju_after_00_anim");
  b.layout.objects.back().color[0].keys = {{0, 255.0f, 0}, {230, 255.0f, 0}};
  return b.bytes();
}

std::vector<std::uint8_t> reijuLayoutWriterButton() {
  ReijuLayoutWriterBuilder b;
  for (const char* name : {"to_active", "loop_active", "to_passive", "loop_passive", "exe_active_btndown",
                           "exe_active_btnup", "to_disable", "loop_disable"}) {
    b.label(name);
  }
  b.object(1, "m_reiju_command_00_anim");
  b.object(1, "m_reiju_consume_00_anim");
  b.reference("com_g_cursor_00");
  return b.bytes();
}

std::vector<std::uint8_t> detail() {
  ReijuLayoutWriterBuilder b;
  b.label("loop");
  b.object(1, "m_detail_00");
  b.object(1, "m_detail_01");
  b.object(2, "t_bg_00");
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

std::vector<std::uint8_t> loopOnly() {
  ReijuLayoutWriterBuilder b;
  b.label("loop");
  return b.bytes();
}

// A stroke of the command-spell HUD: a red stroke while fresh ("before"),
// which fades to a grey one over "use" and stays grey ("after").
std::vector<std::uint8_t> hudTag() {
  ReijuLayoutWriterBuilder b;
  for (const char* name : {"before", "use", "after"}) b.label(name);
  constexpr float kUseStart = kReijuLabelFrames;
  constexpr float kUseEnd = 2.0f * kReijuLabelFrames;
  D2bObject fresh = d2bTexture(b.id++, "t_reiju_before_00", "sys_white", 0.0f, 0.0f, kReijuHudStroke, kReijuHudStroke);
  const float red[4] = {255.0f, 220.0f, 40.0f, 60.0f};
  for (int c = 0; c < 4; ++c) fresh.color[c] = d2bValue(red[c]);
  fresh.color[0].keys = {{0, 255.0f, 0}, {static_cast<std::int32_t>(kUseStart), 255.0f, 0},
                         {static_cast<std::int32_t>(kUseEnd), 0.0f, 0}};
  fresh.dispEnd = kUseEnd;
  b.layout.objects.push_back(fresh);
  D2bObject used = d2bTexture(b.id++, "t_reiju_after_00", "sys_white", 0.0f, 0.0f, kReijuHudStroke, kReijuHudStroke);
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
      {"story_p_stage_locator_00.d2b", loopOnly()},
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
