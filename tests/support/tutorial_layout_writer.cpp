#include "tests/support/tutorial_layout_writer.h"

#include <string>

#include "tests/support/d2b_writer.h"

namespace ovn::test {
namespace {

constexpr float kTutorialLayoutWriterLength = 60.0f;

D2bObject tutorialLayoutWriterReference(std::uint16_t id, const std::string& file) {
  D2bObject o = d2bReference(id, file, file);
  o.dispEnd = kTutorialLayoutWriterLength;
  for (int c = 0; c < 5; ++c) o.pos[c] = d2bValue(c == 2 || c == 3 ? 1.0f : 0.0f);
  for (int c = 0; c < 4; ++c) o.color[c] = d2bValue(255.0f);
  return o;
}

D2bObject tutorialLayoutWriterFrame(std::uint16_t id, const std::string& name, float x, float y) {
  return d2bKeyed(2, id, name, x, y, 1.0f, 1.0f, kTutorialLayoutWriterLength);
}

D2bObject tutorialLayoutWriterTexture(std::uint16_t id, const std::string& name, float w, float h) {
  return d2bKeyed(0, id, name, 0.0f, 0.0f, w, h, kTutorialLayoutWriterLength);
}

D2bObject tutorialLayoutWriterMessage(std::uint16_t id, const std::string& name, float w, float h) {
  return d2bKeyed(1, id, name, 0.0f, 0.0f, w, h, kTutorialLayoutWriterLength);
}

D2bLayout tutorialLayoutWriterLayoutOf(std::vector<D2bSection> sections, std::vector<D2bObject> objects) {
  D2bLayout layout;
  layout.sections = std::move(sections);
  layout.objects = std::move(objects);
  return layout;
}

}  // namespace

std::vector<TheaterLayoutFile> tutorialLayoutFiles() {
  std::vector<TheaterLayoutFile> files;
  auto add = [&files](const std::string& name, const D2bLayout& layout, const std::string& parent) {
    files.push_back({name + ".d2b", writeD2b(layout), parent.empty() ? parent : parent + ".d2b"});
  };
  add("tutorial_l_com_00",
      tutorialLayoutWriterLayoutOf({{"in", 0, 10}, {"out", 10, 20}},
                                   {tutorialLayoutWriterFrame(1, "tutorial_g_main", kTutorialBackdropX, 0)}),
      "");
  // The tutorial list's screen: its in and out, the pause top's frame and
  // the page's frame, both of which the list hides.
  add("tutorial_l_select_00",
      tutorialLayoutWriterLayoutOf({{"in", 0, 10}, {"loop", 10, 20}, {"out", 20, 30}},
                                   {tutorialLayoutWriterFrame(1, "pause_g_top_00", 0, 0),
                                    tutorialLayoutWriterFrame(2, "tutorial_g_main", 0, 0)}),
      "");
  const std::vector<D2bSection> changes = {{"in", 0, 10},
                                           {"out", 10, 20},
                                           {"loop", 20, 30},
                                           {"change_next", kTutorialChangeStart, kTutorialChangeEnd},
                                           {"change_back", 40, 50}};
  const std::string page = "tutorial_g_main";
  std::vector<D2bObject> objects = {
      tutorialLayoutWriterFrame(1, "n_all", 0, 0),
      tutorialLayoutWriterTexture(2, "t_image", 400, 300),
      tutorialLayoutWriterTexture(3, "t_img_00", 400, 300),
      tutorialLayoutWriterMessage(4, "m_title_00", 800, 40),
      tutorialLayoutWriterMessage(5, "m_text_00", kTutorialBodyWidth, kTutorialBodyHeight),
      tutorialLayoutWriterMessage(6, "m_keyhelp", 800, 40),
      tutorialLayoutWriterReference(7, "tutorial_g_page_00")};
  for (std::uint16_t i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    objects.push_back(tutorialLayoutWriterFrame(static_cast<std::uint16_t>(8 + 2 * i), "n_image_text_0" + n, 0, 0));
    objects.push_back(
        tutorialLayoutWriterMessage(static_cast<std::uint16_t>(9 + 2 * i), "m_image_text_0" + n, 200, 40));
  }
  add(page, tutorialLayoutWriterLayoutOf(changes, objects), "");
  const std::string group = "tutorial_g_page_00";
  add(group,
      tutorialLayoutWriterLayoutOf({}, {tutorialLayoutWriterReference(1, "com_p_cursor_side_00"),
                                        tutorialLayoutWriterReference(2, "com_p_cursor_side_00"),
                                        tutorialLayoutWriterReference(3, "tutorial_p_page_00"),
                                        tutorialLayoutWriterMessage(4, "m_page_slash", 20, 40)}),
      page);
  add("com_p_cursor_side_00",
      tutorialLayoutWriterLayoutOf({{"loop", 0, 10}, {"loop_passive", 10, 20}, {"active_1", 20, 30}},
                                   {tutorialLayoutWriterTexture(1, "t_cursor_00", 40, 40)}),
      group);
  add("tutorial_p_page_00",
      tutorialLayoutWriterLayoutOf(changes, {tutorialLayoutWriterMessage(1, "m_page_00", 40, 40),
                                             tutorialLayoutWriterMessage(2, "m_page_01", 40, 40)}),
      group);
  return files;
}

}  // namespace ovn::test
