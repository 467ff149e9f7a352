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

D2bObject tutorialLayoutWriterTexture(std::uint16_t id, const std::string& name, float w, float h) {
  return d2bKeyed(0, id, name, 0.0f, 0.0f, w, h, kTutorialLayoutWriterLength);
}

// A message whose glyphs are size units tall and wide, its lines broken
// within a window of width x height units.
D2bObject tutorialLayoutWriterMessage(std::uint16_t id, const std::string& name, float x, float y, float size, float width,
                                      float height) {
  D2bObject o = d2bKeyed(1, id, name, x, y, size, size, kTutorialLayoutWriterLength);
  o.window[0] = width;
  o.window[1] = height;
  return o;
}

// An untextured panel of one colour (alpha, red, green, blue).
D2bObject tutorialLayoutWriterPanel(std::uint16_t id, const std::string& name, float x, float y, float w, float h,
                                    const float argb[4]) {
  D2bObject o = d2bKeyed(0, id, name, x, y, w, h, kTutorialLayoutWriterLength);
  o.flags = 0x400;
  for (int c = 0; c < 4; ++c) o.color[c] = d2bValue(argb[c]);
  return o;
}

// A group (a reference without a file) at (x, y) holding children, which
// it draws nothing of its own for.
D2bObject tutorialLayoutWriterGroup(std::uint16_t id, const std::string& name, float x, float y,
                                    std::vector<std::uint16_t> children) {
  D2bObject o = d2bKeyed(5, id, name, x, y, 1.0f, 1.0f, kTutorialLayoutWriterLength);
  o.children = std::move(children);
  return o;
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
                                   {tutorialLayoutWriterGroup(1, "tutorial_g_main", kTutorialBackdropX, 0, {})}),
      "");
  // The tutorial list's screen: its in and out, the pause top's frame and
  // the page's frame, both of which the list hides.
  add("tutorial_l_select_00",
      tutorialLayoutWriterLayoutOf({{"in", 0, 10}, {"loop", 10, 20}, {"out", 20, 30}},
                                   {tutorialLayoutWriterGroup(1, "pause_g_top_00", 0, 0, {}),
                                    tutorialLayoutWriterGroup(2, "tutorial_g_main", 0, 0, {})}),
      "");
  const std::vector<D2bSection> changes = {{"in", 0, 10},
                                           {"out", 10, 20},
                                           {"loop", 20, 30},
                                           {"change_next", kTutorialChangeStart, kTutorialChangeEnd},
                                           {"change_back", 40, 50}};
  const std::string page = "tutorial_g_main";
  // The page's parts hang under its root "n_all" (which follows the
  // backdrop's frame) in a window of the 1920 x 1080 screen: the title over
  // a rule, the picture at the left with its captions over it (a caption's
  // place is relative to the picture's corner "n_image_00"), the body at
  // its right, the page counter under the body and the key help at the
  // window's foot.
  const float wx = kTutorialWindowX;
  const float wy = kTutorialWindowY;
  // Opaque: the talk window and name plates behind a page stay out of it.
  const float windowColour[4] = {255.0f, 16.0f, 28.0f, 60.0f};
  const float ruleColour[4] = {255.0f, 110.0f, 150.0f, 230.0f};
  // The stand-in picture of a page without one (the game's dummy picture).
  D2bObject picture = tutorialLayoutWriterTexture(2, "t_image", kTutorialPictureWidth, kTutorialPictureHeight);
  picture.texName = "test_ui_com_dummy_00_00";
  D2bObject image = tutorialLayoutWriterTexture(3, "t_img_00", kTutorialPictureWidth, kTutorialPictureHeight);
  for (D2bObject* o : {&picture, &image}) {
    o->pos[0] = d2bValue(wx + 40.0f);
    o->pos[1] = d2bValue(wy + 130.0f);
  }
  D2bObject counter = tutorialLayoutWriterReference(7, "tutorial_g_page_00");
  counter.pos[0] = d2bValue(kTutorialBodyX);
  counter.pos[1] = d2bValue(wy + kTutorialWindowHeight - 150.0f);
  std::vector<D2bObject> objects = {
      tutorialLayoutWriterGroup(1, "n_all", 0, 0, {14, 15, 2, 3, 16, 4, 5, 6, 7}),
      tutorialLayoutWriterPanel(14, "t_bg_00", wx, wy, kTutorialWindowWidth, kTutorialWindowHeight, windowColour),
      tutorialLayoutWriterPanel(15, "t_line_00", wx + 40.0f, wy + 96.0f, kTutorialWindowWidth - 80.0f, 3.0f,
                                ruleColour),
      picture,
      image,
      tutorialLayoutWriterGroup(16, "n_image_00", wx + 40.0f, wy + 130.0f, {8, 10, 12}),
      tutorialLayoutWriterMessage(4, "m_title_00", wx + 40.0f, wy + 34.0f, 44.0f, kTutorialWindowWidth - 80.0f, 56.0f),
      tutorialLayoutWriterMessage(5, "m_text_00", kTutorialBodyX, wy + 130.0f, kTutorialBodyTextSize,
                                  wx + kTutorialWindowWidth - 40.0f - kTutorialBodyX, 400.0f),
      tutorialLayoutWriterMessage(6, "m_keyhelp", wx + 40.0f, wy + kTutorialWindowHeight - 64.0f, 28.0f,
                                  kTutorialWindowWidth - 80.0f, 40.0f),
      counter};
  for (std::uint16_t i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    const auto caption = static_cast<std::uint16_t>(9 + 2 * i);
    objects.push_back(tutorialLayoutWriterGroup(static_cast<std::uint16_t>(8 + 2 * i), "n_image_text_0" + n, 0, 0,
                                                {caption}));
    objects.push_back(tutorialLayoutWriterMessage(caption, "m_image_text_0" + n, 0, 0, 26.0f, 400.0f, 40.0f));
  }
  add(page, tutorialLayoutWriterLayoutOf(changes, objects), "");
  // The page counter "N / M" between its two arrows.
  const std::string group = "tutorial_g_page_00";
  // The first arrow is the next page's (at the right), the second the
  // page before's.
  D2bObject next = tutorialLayoutWriterReference(1, "com_p_cursor_side_00");
  D2bObject back = tutorialLayoutWriterReference(2, "com_p_cursor_side_00");
  // The arrow points right: the page before's is mirrored.
  back.pos[2] = d2bValue(-1.0f);
  D2bObject number = tutorialLayoutWriterReference(3, "tutorial_p_page_00");
  next.pos[0] = d2bValue(200.0f);
  number.pos[0] = d2bValue(56.0f);
  add(group,
      tutorialLayoutWriterLayoutOf({}, {next, back, number, tutorialLayoutWriterMessage(4, "m_page_slash", 100.0f, 0.0f, 32.0f, 24.0f, 40.0f)}),
      page);
  const float arrowColour[4] = {255.0f, 150.0f, 190.0f, 255.0f};
  D2bObject arrow = tutorialLayoutWriterPanel(1, "t_cursor_00", 8.0f, 4.0f, 24.0f, 32.0f, arrowColour);
  // The common side arrow's picture, tinted.
  arrow.texName = kSideArrowPicture;
  arrow.flags = 0x10;
  // Dimmed while passive, bright while active; the option rows' selector
  // brightens it as its row takes the focus and dims it as it loses it.
  arrow.color[0].keys = {{0, 255.0f, 0},  {10, 255.0f, 0}, {11, 70.0f, 0},  {20, 70.0f, 0},
                         {21, 255.0f, 0}, {30, 255.0f, 0}, {31, 70.0f, 0},  {35, 255.0f, 0},
                         {36, 255.0f, 0}, {40, 70.0f, 0},  {41, 255.0f, 0}};
  add("com_p_cursor_side_00",
      tutorialLayoutWriterLayoutOf({{"loop", 0, 10},
                                    {"loop_passive", 11, 20},
                                    {"active_1", 21, 30},
                                    {"to_loop", 31, 35},
                                    {"to_passive", 36, 40},
                                    {"active", 41, 45}},
                                   {arrow}),
      group);
  D2bObject current = tutorialLayoutWriterMessage(1, "m_page_00", 0.0f, 0.0f, 32.0f, 40.0f, 40.0f);
  D2bObject count = tutorialLayoutWriterMessage(2, "m_page_01", 66.0f, 0.0f, 32.0f, 40.0f, 40.0f);
  current.align = 2;
  current.pos[0] = d2bValue(36.0f);
  add("tutorial_p_page_00", tutorialLayoutWriterLayoutOf(changes, {current, count}), group);
  return files;
}

}  // namespace ovn::test
