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

}  // namespace

std::vector<TheaterLayoutFile> theaterLayoutFiles() {
  std::vector<TheaterLayoutFile> files;
  std::string parent;
  auto add = [&files, &parent](const std::string& name, const D2bLayout& layout) {
    files.push_back({name + ".d2b", writeD2b(layout), parent});
  };
  add("event_g_talk_00", theaterLayoutWriterLayoutOf(kTheaterLayoutWriterInLoopOut,
                                                     {theaterLayoutWriterReference(1, "event_p_msg_words_00"),
                                                      theaterLayoutWriterReference(2, "event_p_cursor_00"),
                                                      theaterLayoutWriterReference(3, "event_p_baloon_00"),
                                                      theaterLayoutWriterReference(4, "event_p_baloon_00")}));
  parent = "event_g_talk_00.d2b";
  add("event_p_msg_words_00", theaterLayoutWriterLayoutOf(kTheaterLayoutWriterInLoopOut,
                                                          {d2bKeyed(1, 1, "m_text_00_mtag", 0, 0, 600, 80, 60)}));
  add("event_p_cursor_00",
      theaterLayoutWriterLayoutOf(kTheaterLayoutWriterInLoopOut, {d2bKeyed(2, 1, "t_cursor_00", 0, 0, 16, 16, 60),
                                                                  d2bKeyed(2, 2, "n_all", 0, 0, 1, 1, 60)}));
  add("event_p_baloon_00",
      theaterLayoutWriterLayoutOf(kTheaterLayoutWriterInLoopOut, {d2bKeyed(2, 1, "t_baloon_00", 0, 0, 16, 16, 60)}));
  parent.clear();
  add("event_p_bg_msg_00",
      theaterLayoutWriterLayoutOf(kTheaterLayoutWriterInLoopOut, {d2bKeyed(2, 1, "t_bg_msg_00", 0, 0, 1280, 200, 60)}));
  add("event_g_chname_00", theaterLayoutWriterLayoutOf(kTheaterLayoutWriterInLoopOut,
                                                       {theaterLayoutWriterReference(1, "event_p_chname_00")}));
  parent = "event_g_chname_00.d2b";
  add("event_p_chname_00",
      theaterLayoutWriterLayoutOf({{"in", 0, 10}, {"loop", 10, 20}, {"out", 20, 30}, {"change", 30, 40}},
                                  {d2bKeyed(1, 1, "m_text_00_mtag_anim", 0, 0, 200, 30, 60)}));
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
  for (int slot = 0; slot < 2; ++slot) {
    const std::string window = std::string("event_l_novel_msgwindow_0") + static_cast<char>('0' + slot);
    files.push_back(
        {window + ".d2b",
         writeD2b(theaterLayoutWriterLayoutOf(
             kTheaterLayoutWriterInLoopOut, {d2bKeyed(2, 1, "t_base_middle", kTogakiBaseX, kTogakiBaseY, 1200, 200, 60),
                                             theaterLayoutWriterReference(2, "event_p_novel_buble_00"),
                                             theaterLayoutWriterReference(3, textParts[slot])})),
         ""});
    // One bubble part serves both windows.
    if (slot == 0) {
      files.push_back(
          {"event_p_novel_buble_00.d2b",
           writeD2b(theaterLayoutWriterLayoutOf({{"loop", 0, 10}}, {d2bKeyed(2, 1, "t_buble_00", 0, 0, 32, 32, 60)})),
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
