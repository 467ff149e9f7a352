#include "tests/support/menu_entry_layout_writer.h"

#include <cstdio>
#include <utility>

#include "tests/support/d2b_writer.h"
#include "tests/support/menu_layout_writer.h"

namespace ovn::test {
namespace {

// Labels placed one after the other, objects keyed at frame 0 and shown
// over the whole timeline, references to files without a start section; a
// frame object 10 frames past the last label sets the timeline's length.
struct MenuEntryBuilder {
  D2bLayout layout;
  std::uint32_t end = 0;
  std::uint16_t id = 1;

  MenuEntryBuilder& label(const char* name, std::uint32_t frames) {
    layout.sections.push_back({name, end, end + frames});
    end += frames;
    return *this;
  }
  D2bObject& object(std::uint16_t type, const std::string& name) {
    layout.objects.push_back(d2bKeyed(type, id++, name, 0.0f, 0.0f, 10.0f, 10.0f, 1000.0f));
    return layout.objects.back();
  }
  // A reference draws its layout at its own size (scale 1 x 1) from (x, y).
  MenuEntryBuilder& reference(const std::string& file, float x = 0.0f, float y = 0.0f) {
    layout.objects.push_back(d2bReference(id++, file, file));
    D2bObject& o = layout.objects.back();
    o.dispEnd = 1000.0f;
    const float box[5] = {x, y, 1.0f, 1.0f, 0.0f};
    for (int c = 0; c < 5; ++c) o.pos[c] = d2bValue(box[c]);
    for (D2bChannel& c : o.color) c = d2bValue(255.0f);  // opaque white: its layout's own colours
    return *this;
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

MenuEntryBuilder menuEntryLayoutWriterInLoopOut() {
  MenuEntryBuilder b;
  b.label("in", 10).label("loop", 30).label("out", 10);
  return b;
}

std::string numbered(const char* stem, int n) {
  char name[64];
  std::snprintf(name, sizeof(name), "%s_%02d", stem, n);
  return name;
}

}  // namespace

MenuEntryLayouts writeMainMenuEntryLayouts() {
  MenuEntryLayouts files;
  // The five buttons stand in a column at the screen's left (1920 x 1080);
  // the entries' own layouts are the windows that slide in beside the
  // chosen one, empty here.
  MenuEntryBuilder menu = menuEntryLayoutWriterInLoopOut();
  for (int i = 0; i < 5; ++i) menu.reference("mainmenu_g_btn_00", 90.0f, 300.0f + 110.0f * static_cast<float>(i));
  for (const char* entry : {"mainmenu_p_story_00", "mainmenu_g_extra_00", "mainmenu_g_multi_00", "mainmenu_p_gallery_00",
                            "mainmenu_g_option_00"}) {
    menu.reference(entry);
  }
  files.emplace_back("mainmenu_l_mainmenu_00.d2b", menu.bytes());
  for (MenuLayoutFile& button : mainMenuButtonLayoutFiles()) files.emplace_back(button.name, std::move(button.bytes));
  files.emplace_back("mainmenu_p_story_00.d2b", menuEntryLayoutWriterInLoopOut().bytes());
  files.emplace_back("mainmenu_p_gallery_00.d2b", menuEntryLayoutWriterInLoopOut().bytes());
  MenuEntryBuilder extra = menuEntryLayoutWriterInLoopOut();
  extra.reference("mainmenu_p_extra_hougu_00");
  files.emplace_back("mainmenu_g_extra_00.d2b", extra.bytes());
  MenuEntryBuilder loop;
  loop.label("loop", 60);
  files.emplace_back("mainmenu_p_extra_hougu_00.d2b", loop.bytes());
  MenuEntryBuilder multi = menuEntryLayoutWriterInLoopOut();
  for (int n = 0; n < 4; ++n) {
    multi.reference(numbered("mainmenu_p_multi_network", n));
    files.emplace_back(numbered("mainmenu_p_multi_network", n) + ".d2b", loop.bytes());
  }
  files.emplace_back("mainmenu_g_multi_00.d2b", multi.bytes());
  MenuEntryBuilder option = menuEntryLayoutWriterInLoopOut();
  MenuEntryBuilder gear;
  gear.label("in", 6).label("loop", 24);
  for (int n = 0; n < 3; ++n) {
    option.reference(numbered("mainmenu_p_option_gear", n));
    files.emplace_back(numbered("mainmenu_p_option_gear", n) + ".d2b", gear.bytes());
  }
  files.emplace_back("mainmenu_g_option_00.d2b", option.bytes());
  return files;
}

MenuEntryLayouts writeStageLocatorLayouts() {
  MenuEntryBuilder b;
  b.label("in", 55).label("loop", 30).label("out", 10);
  // The two points are groups that draw nothing: the line, the place's
  // name and the second end mark hang under the left one, the first end
  // mark under the right one.
  for (const char* point : {"n_locator_left", "n_locator_right"}) {
    D2bObject& group = b.object(5, point);
    group.pos[2] = group.pos[3] = d2bValue(1.0f);  // a group's scale
  }
  // The line: a pale blue bar 3 units thick, untextured.
  D2bObject& line = b.object(0, "t_line_00_anim");
  line.flags = 0x400;
  line.pos[0].keys = {{0, 0.0f, 0}, {45, 0.0f, 0}, {55, 0.0f, 0}};
  line.pos[2].keys = {{0, 1.0f, 0}, {55, 1.0f, 0}};
  line.pos[3] = d2bValue(3.0f);
  const float lineColour[3] = {170.0f, 200.0f, 255.0f};
  for (int c = 0; c < 3; ++c) line.color[c + 1] = d2bValue(lineColour[c]);
  line.rotation = d2bValue(0.0f);
  // The place's name ending left of the line's start, in 28-unit glyphs.
  D2bObject& name = b.object(1, "m_name_place_00");
  name.window[0] = 400.0f;
  name.window[1] = 40.0f;
  name.align = 2;
  const float place[4] = {-24.0f, 24.0f, 28.0f, 28.0f};
  for (int c = 0; c < 4; ++c) name.pos[c] = d2bValue(place[c]);
  b.reference("story_p_stage_locator_00").reference("story_p_stage_locator_00");
  b.layout.objects[0].children = {3, 4, 6};
  b.layout.objects[1].children = {5};
  return {{"story_g_stage_locator_00.d2b", b.bytes()}};
}

}  // namespace ovn::test
