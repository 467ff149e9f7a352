#include "tests/support/command_list_layout_writer.h"

#include <cstdio>

#include "tests/support/d2b_writer.h"

namespace ovn::test {
namespace {

constexpr float kCommandListX = 1000.0f;
constexpr float kCommandListY = 220.0f;
// A slot holds an item's title and, under it, its row of key glyphs.
constexpr float kCommandListPitch = 100.0f;

struct CommandListBuilder {
  D2bLayout layout;
  std::uint32_t end = 0;
  std::uint16_t id = 1;

  CommandListBuilder& label(const std::string& name, std::uint32_t frames) {
    layout.sections.push_back({name, end, end + frames});
    end += frames;
    return *this;
  }
  // A frame node's width and height channels are its scale, a message's its
  // characters' size.
  D2bObject& object(std::uint16_t type, const std::string& name, float x = 0.0f, float y = 0.0f,
                    float size = 10.0f) {
    layout.objects.push_back(d2bKeyed(type, id++, name, x, y, size, size, 1000.0f));
    return layout.objects.back();
  }
  D2bObject& reference(const std::string& file, float x = 0.0f, float y = 0.0f) {
    layout.objects.push_back(d2bReference(id++, file, file));
    D2bObject& r = layout.objects.back();
    r.dispEnd = 1000.0f;
    r.pos[0] = d2bValue(x);
    r.pos[1] = d2bValue(y);
    return r;
  }
  std::vector<std::uint8_t> bytes() const {
    D2bLayout written = layout;
    D2bObject frame;
    frame.type = 2;
    frame.uniqueId = id;
    frame.dispEnd = static_cast<float>(end + 10);
    written.objects.push_back(frame);
    return writeD2b(written);
  }
};

std::string named(const char* format, int a, int b = 0) {
  char name[32];
  std::snprintf(name, sizeof(name), format, a, b);
  return name;
}

}  // namespace

CommandListLayouts writeCommandListLayouts() {
  // The list stands right of the tutorial list's window, where a tutorial's
  // pages show, its items at their own size.
  CommandListBuilder list;
  list.label("in", 10).label("loop", 30).label("out", 10);
  list.object(1, "m_mode", kCommandListX, kCommandListY - 70.0f, 28.0f);
  for (int n = 0; n < 6; ++n) {
    D2bObject& slot =
        list.object(2, named("n_pos_%02d", n + 1), kCommandListX, kCommandListY + kCommandListPitch * static_cast<float>(n), 1.0f);
    if (n == 0) slot.color[0].keys = {{0, 0.0f, 0}, {10, 255.0f, 0}};
  }
  list.reference("command_g_listtag_00");

  CommandListBuilder item;
  for (int n = 0; n < 5; ++n) item.label(named("%d", n), 5);
  item.object(2, "_root_", 0.0f, 0.0f, 1.0f);
  item.object(1, "m_title_anim", 0.0f, 0.0f, 24.0f);
  // The title of branch rows no continuation item names, on the slot under
  // the item's own, where its first branch row stands.
  item.object(1, "m_title_branch_anim", 0.0f, kCommandListPitch, 24.0f);
  item.object(2, "command_p_msg_00", 0.0f, 0.0f, 1.0f);
  item.reference("command_p_tree_00", 20.0f, 30.0f);

  CommandListBuilder tree;
  tree.label("loop", 30);
  for (int r = 1; r <= 4; ++r) {
    // A branch row stands on the list slot under its item's, where the
    // continuation item's title names it.
    tree.object(2, named("n_%02d", r), 0.0f, kCommandListPitch * static_cast<float>(r - 1));
    for (int c = 1; c <= 8; ++c) tree.object(2, named("n_b_%d_%d", r, c), 60.0f * static_cast<float>(c - 1), 0.0f);
  }
  for (int c = 0; c < 8; ++c) tree.object(0, named("t_c_1_%d", c));
  for (int r = 1; r <= 4; ++r) {
    for (int c = 1; c <= 9; ++c) {
      D2bObject& connector = tree.object(0, named("t_d_%d_%d", r, c));
      for (D2bChannel& channel : connector.maskUv) channel = d2bValue(0.0f);
    }
  }

  CommandListBuilder tag;
  for (int n = 0; n < 5; ++n) tag.label(named("%d", n), 5);
  tag.object(2, "_root_");
  tag.object(1, "m_title");
  tag.object(2, "n_hud_command_tree");
  tag.reference("command_p_tree_00");
  tag.reference("command_p_msg_00");
  CommandListBuilder message;
  message.label("loop", 30);
  message.object(1, "m_msg");
  message.reference("hud_ms_icon");
  CommandListBuilder mark;
  mark.label("none", 5).label("new", 20).label("clear", 5);
  return {{"command_l_list_00.d2b", list.bytes()},       {"command_g_listtag_00.d2b", item.bytes()},
          {"command_p_tree_00.d2b", tree.bytes()},       {"hud_command_listtag.d2b", tag.bytes()},
          {"command_p_msg_00.d2b", message.bytes()},     {"hud_ms_icon.d2b", mark.bytes()}};
}

}  // namespace ovn::test
