#include "tests/support/theater_layout_writer.h"

#include "engine/core/name_id.h"
#include "platform/file/file.h"
#include "tests/support/d2b_writer.h"

namespace ovn::test {
namespace {

const std::vector<D2bSection> kTheaterLayoutWriterInLoopOut = {{"in", 0, 10}, {"loop", 10, 20}, {"out", 20, 30}};

D2bObject theaterLayoutWriterReference(std::uint16_t id, const std::string& file) {
  D2bObject o = d2bReference(id, file, file);
  o.dispEnd = 60.0f;
  for (int c = 0; c < 5; ++c) o.pos[c] = d2bValue(c == 2 || c == 3 ? 1.0f : 0.0f);
  for (int c = 0; c < 4; ++c) o.color[c] = d2bValue(255.0f);
  return o;
}

D2bLayout theaterLayoutWriterLayoutOf(const std::vector<D2bSection>& sections, std::vector<D2bObject> objects) {
  D2bLayout layout;
  layout.sections = sections;
  layout.objects = std::move(objects);
  return layout;
}

D2bChannel ramp(float from, float to) {
  D2bChannel channel;
  channel.keys = {{0, from, 0}, {10, to, 0}};
  return channel;
}

// "n_top_act_anim" moving from (0, 0) to (x, y) and fading alpha over frames
// 0 to 10.
D2bObject actAnim(float x, float y, float alphaFrom, float alphaTo) {
  D2bObject o = d2bKeyed(2, 1, "n_top_act_anim", 0.0f, 0.0f, 1.0f, 1.0f, 60.0f);
  o.pos[0] = ramp(0.0f, x);
  o.pos[1] = ramp(0.0f, y);
  o.color[0] = ramp(alphaFrom, alphaTo);
  return o;
}

// An untextured panel of one colour (alpha, red, green, blue).
D2bObject theaterLayoutWriterPanel(std::uint16_t id, const char* name, const float box[4], const float argb[4]) {
  D2bObject o = d2bKeyed(0, id, name, box[0], box[1], box[2], box[3], 60.0f);
  o.flags = 0x400;
  for (int c = 0; c < 4; ++c) o.color[c] = d2bValue(argb[c]);
  return o;
}

// A frame of size x size at the origin that only places: it draws nothing
// (alpha 0).
D2bObject clearFrame(std::uint16_t id, const char* name, float size) {
  D2bObject o = d2bKeyed(2, id, name, 0.0f, 0.0f, size, size, 60.0f);
  o.color[0] = d2bValue(0.0f);
  return o;
}

// A message at (x, y) in glyphs of size, its lines broken within width x
// height.
D2bObject theaterLayoutWriterText(const char* name, float x, float y, float size, float width, float height) {
  D2bObject o = d2bKeyed(1, 1, name, x, y, size, size, 60.0f);
  o.window[0] = width;
  o.window[1] = height;
  return o;
}

}  // namespace

std::vector<TheaterLayoutFile> theaterLayoutFiles() {
  std::vector<TheaterLayoutFile> files;
  std::string parent;
  auto add = [&files, &parent](const std::string& name, const D2bLayout& layout) {
    files.push_back({name + ".d2b", writeD2b(layout), parent});
  };
  // The talk window stands at the foot of the 1920 x 1080 screen: its
  // background, the speaker's name plate on its top edge, the words inside
  // it and the page cursor at its lower right.
  // The window's panel is the window's own, so that the speakers' pictures
  // stand behind it and its words.
  const float window[4] = {kTheaterWindowX, kTheaterWindowY, kTheaterWindowWidth, kTheaterWindowHeight};
  const float windowColour[4] = {225.0f, 16.0f, 24.0f, 52.0f};
  D2bObject panel = theaterLayoutWriterPanel(5, "t_window_00", window, windowColour);
  panel.pos[4] = d2bValue(3.0f);
  panel.color[0].keys = {{0, 0.0f, 0}, {10, windowColour[0], 0}, {20, windowColour[0], 0}, {30, 0.0f, 0}};
  add("event_g_talk_00", theaterLayoutWriterLayoutOf(kTheaterLayoutWriterInLoopOut,
                                                     {theaterLayoutWriterReference(1, "event_p_msg_words_00"),
                                                      theaterLayoutWriterReference(2, "event_p_cursor_00"),
                                                      theaterLayoutWriterReference(3, "event_p_baloon_00"),
                                                      theaterLayoutWriterReference(4, "event_p_baloon_00"), panel}));
  parent = "event_g_talk_00.d2b";
  D2bObject words = theaterLayoutWriterText("m_text_00_mtag", kTheaterWordsX, kTheaterWordsY, kTheaterWordsSize,
                                            kTheaterWindowWidth - 2.0f * (kTheaterWordsX - kTheaterWindowX), 150.0f);
  words.lineSpace = 10.0f;
  add("event_p_msg_words_00", theaterLayoutWriterLayoutOf(kTheaterLayoutWriterInLoopOut, {words}));
  const float cursor[4] = {kTheaterWindowX + kTheaterWindowWidth - 48.0f, kTheaterWindowY + kTheaterWindowHeight - 40.0f,
                           18.0f, 18.0f};
  const float cursorColour[4] = {255.0f, 255.0f, 224.0f, 128.0f};
  D2bObject all = d2bKeyed(2, 2, "n_all", 0, 0, 1, 1, 60);
  all.color[0] = d2bValue(0.0f);
  add("event_p_cursor_00", theaterLayoutWriterLayoutOf(kTheaterLayoutWriterInLoopOut,
                                                       {theaterLayoutWriterPanel(1, "t_cursor_00", cursor, cursorColour), all}));
  // The balloons' tails draw nothing of their own.
  add("event_p_baloon_00", theaterLayoutWriterLayoutOf(kTheaterLayoutWriterInLoopOut, {clearFrame(1, "t_baloon_00", 16.0f)}));
  parent.clear();
  // The background behind the speakers: the scene dimmed under the window.
  const float shade[4] = {0.0f, kTheaterWindowY - 40.0f, 1920.0f, 1080.0f - kTheaterWindowY + 40.0f};
  const float shadeColour[4] = {110.0f, 0.0f, 0.0f, 8.0f};
  add("event_p_bg_msg_00", theaterLayoutWriterLayoutOf(kTheaterLayoutWriterInLoopOut,
                                                       {theaterLayoutWriterPanel(1, "t_bg_msg_00", shade, shadeColour)}));
  add("event_g_chname_00", theaterLayoutWriterLayoutOf(kTheaterLayoutWriterInLoopOut,
                                                       {theaterLayoutWriterReference(1, "event_p_chname_00")}));
  parent = "event_g_chname_00.d2b";
  // The plate sits on the window's top edge, above its panel.
  const float plate[4] = {kTheaterWindowX + 24.0f, kTheaterWindowY - 54.0f, 420.0f, 52.0f};
  const float plateColour[4] = {240.0f, 56.0f, 84.0f, 160.0f};
  D2bObject name = theaterLayoutWriterText("m_text_00_mtag_anim", kTheaterWindowX + 44.0f, kTheaterWindowY - 48.0f,
                                           kTheaterNameSize, 380.0f, 44.0f);
  name.uniqueId = 2;
  // The plate and its name fade in with "in" and out with "out" (they leave
  // with the talk window); "change" shows the next speaker's name at once.
  D2bObject plateBack = theaterLayoutWriterPanel(1, "t_bg_chname_00", plate, plateColour);
  plateBack.color[0].keys = {{0, 0.0f, 0}, {10, plateColour[0], 0}, {20, plateColour[0], 0},
                             {30, 0.0f, 0}, {31, plateColour[0], 0}, {40, plateColour[0], 0}};
  name.color[0].keys = {{0, 0.0f, 0}, {10, 255.0f, 0}, {20, 255.0f, 0}, {30, 0.0f, 0}, {31, 255.0f, 0}, {40, 255.0f, 0}};
  add("event_p_chname_00",
      theaterLayoutWriterLayoutOf({{"in", 0, 10}, {"loop", 10, 20}, {"out", 20, 30}, {"change", 30, 40}},
                                  {plateBack, name}));
  parent.clear();
  D2bObject attach = d2bKeyed(2, 1, "n_ch_attach_81.5%", 0.0f, kTheaterAttachY, kTheaterAttachScaleX,
                              kTheaterAttachScaleY, 60.0f);
  add("theater_p_reference_00", theaterLayoutWriterLayoutOf({{"loop", 0, 10}}, {attach}));
  add("theater_g_act_00",
      theaterLayoutWriterLayoutOf({{"loop", 0, 10}}, {theaterLayoutWriterReference(1, "theater_p_act_in_00"),
                                                      theaterLayoutWriterReference(2, "theater_p_act_out_00"),
                                                      theaterLayoutWriterReference(3, "theater_p_act_fadein_00"),
                                                      theaterLayoutWriterReference(4, "theater_p_act_fadeout_00")}));
  parent = "theater_g_act_00.d2b";
  add("theater_p_act_in_00",
      theaterLayoutWriterLayoutOf({{"in", 0, 10}, {"loop", 10, 20}}, {actAnim(kTheaterActX, kTheaterActY, 0, 255)}));
  add("theater_p_act_out_00", theaterLayoutWriterLayoutOf({{"out", 0, 10}}, {actAnim(0, 0, 255, 0)}));
  add("theater_p_act_fadein_00", theaterLayoutWriterLayoutOf({{"fade_in", 0, 10}}, {actAnim(0, 0, 0, 255)}));
  add("theater_p_act_fadeout_00", theaterLayoutWriterLayoutOf({{"fade_out", 0, 10}}, {actAnim(0, 0, 255, 0)}));
  return files;
}

std::vector<TheaterLayoutFile> togakiLayoutFiles() {
  std::vector<TheaterLayoutFile> files;
  const char* const textParts[2] = {"event_p_novel_msg_white_00", "event_p_novel_msg_black_00"};
  // The window's base: a dark panel under the white text, a pale one under
  // the black.
  const float togakiBase[4] = {kTogakiBaseX, kTogakiBaseY, 1200.0f, 200.0f};
  const float togakiColours[2][4] = {{225.0f, 16.0f, 24.0f, 52.0f}, {235.0f, 235.0f, 230.0f, 215.0f}};
  for (int slot = 0; slot < 2; ++slot) {
    const std::string window = std::string("event_l_novel_msgwindow_0") + static_cast<char>('0' + slot);
    // The base fades in with "in" and out with "out": a closed window leaves
    // nothing on the screen.
    D2bObject base = theaterLayoutWriterPanel(1, "t_base_middle", togakiBase, togakiColours[slot]);
    const float alpha = togakiColours[slot][0];
    base.color[0].keys = {{0, 0.0f, 0}, {10, alpha, 0}, {20, alpha, 0}, {30, 0.0f, 0}};
    files.push_back(
        {window + ".d2b",
         writeD2b(theaterLayoutWriterLayoutOf(
             kTheaterLayoutWriterInLoopOut, {base,
                                             theaterLayoutWriterReference(2, "event_p_novel_buble_00"),
                                             theaterLayoutWriterReference(3, textParts[slot])})),
         ""});
    // One bubble part serves both windows.
    if (slot == 0) {
      files.push_back(
          {"event_p_novel_buble_00.d2b",
           writeD2b(theaterLayoutWriterLayoutOf({{"loop", 0, 10}}, {clearFrame(1, "t_buble_00", 32.0f)})),
           window + ".d2b"});
    }
    D2bObject text =
        d2bKeyed(1, 1, "m_text_00_mtag", kTogakiTextX, kTogakiTextY, kTogakiTextSize, kTogakiTextHeight, 60);
    text.window[0] = kTogakiBoxWidth;
    text.window[1] = kTogakiBoxHeight;
    text.lineSpace = kTogakiLineSpace;
    files.push_back({std::string(textParts[slot]) + ".d2b",
                     writeD2b(theaterLayoutWriterLayoutOf(kTheaterLayoutWriterInLoopOut, {text})), window + ".d2b"});
  }
  return files;
}

void addTalkLayoutMemoryFiles() {
  for (const auto& files : {theaterLayoutFiles(), togakiLayoutFiles()}) {
    for (const TheaterLayoutFile& f : files) platform::file::addMemoryFile(f.name.c_str(), f.bytes.data(), f.bytes.size());
  }
}

}  // namespace ovn::test
