#include "tests/support/seamless_message_layout_writer.h"

#include "engine/core/name_id.h"
#include "platform/file/file.h"
#include "tests/support/d2b_writer.h"
#include "tests/support/dds_writer.h"

namespace ovn::test {
namespace {

constexpr std::uint32_t kSeamlessDdsFormat = 28;

D2bChannel seamlessTwoKeys(float atZero, float atTwenty) {
  D2bChannel channel;
  channel.keys = {{0, atZero, 0}, {20, atTwenty, 0}};
  return channel;
}

// A reference to the layout name shown over length frames at scale 1.
D2bObject seamlessPart(std::uint16_t id, const std::string& name, float length) {
  D2bObject reference = d2bReference(id, name, name);
  reference.dispEnd = length;
  for (int c = 0; c < 5; ++c) reference.pos[c] = d2bValue(c == 2 || c == 3 ? 1.0f : 0.0f);
  for (int c = 0; c < 4; ++c) reference.color[c] = d2bValue(255.0f);
  return reference;
}

std::vector<D2bSection> seamlessSections(const std::vector<std::string>& prefixes, const std::vector<std::string>& words) {
  std::vector<D2bSection> sections;
  std::uint32_t frame = 0;
  for (const std::string& prefix : prefixes) {
    for (const std::string& word : words) {
      sections.push_back({prefix + word, frame, frame + 10});
      frame += 10;
    }
  }
  return sections;
}

std::vector<std::uint8_t> seamlessWindowLayout() {
  D2bLayout layout;
  layout.sections = {{"in", 0, 10}, {"loop", 10, 20}, {"out", 20, 30}};
  D2bObject anchor = d2bKeyed(2, 2, "n_message_01", 0.0f, 0.0f, 1.0f, 1.0f, 40.0f);
  for (int c = 0; c < 5; ++c) anchor.pos[c] = seamlessTwoKeys(kSeamlessAnchor[c], kSeamlessAnchor[c] + 50.0f);
  layout.objects = {seamlessPart(1, "hud_message_name", 40.0f), anchor,
                    d2bKeyed(2, 3, "n_anim_msg", 0.0f, 0.0f, 8.0f, 8.0f, 40.0f),
                    d2bKeyed(1, 4, "m_message_base_01", 0.0f, 0.0f, 400.0f, 80.0f, 40.0f)};
  return writeD2b(layout);
}

std::vector<std::uint8_t> seamlessNameLayout() {
  D2bLayout layout;
  layout.sections = seamlessSections({"player_", "enemy_"}, {"in", "loop", "out"});
  layout.objects = {d2bKeyed(1, 1, "m_message_name", 0.0f, 0.0f, 200.0f, 30.0f, 70.0f),
                    seamlessPart(2, "hud_message_chara", 70.0f)};
  return writeD2b(layout);
}

std::vector<std::uint8_t> seamlessFaceLayout() {
  D2bLayout layout;
  layout.sections = seamlessSections({"player_", "enemy_"}, {"loop", "lose_loop"});
  std::uint16_t id = 1;
  for (const char* name : {"t_chara_base_02", "t_chara_waku", "t_chara_bg", "t_chara"}) {
    D2bObject face = d2bKeyed(0, id++, name, 0.0f, 0.0f, 1.0f, 1.0f, 50.0f);
    for (int c = 0; c < 4; ++c) face.pos[c] = seamlessTwoKeys(kSeamlessFacePlace[c], kSeamlessFacePlace[c] * 3.0f);
    face.pos[4] = seamlessTwoKeys(7.0f, 9.0f);
    layout.objects.push_back(face);
  }
  return writeD2b(layout);
}

std::vector<std::uint8_t> seamlessCaptionLayout(bool withSubWindow) {
  D2bLayout layout;
  layout.sections = {{"loop", 0, 10}};
  layout.objects = {withSubWindow ? seamlessPart(1, "hud_btl_msg_chara_sub", 100.0f)
                                  : d2bKeyed(2, 1, "n_caption", 0.0f, 0.0f, 8.0f, 8.0f, 100.0f)};
  return writeD2b(layout);
}

std::vector<std::uint8_t> seamlessSubWindowLayout() {
  D2bLayout layout;
  layout.sections = seamlessSections({"good_s_", "bad_s_", "_s_"}, {"in", "loop", "out"});
  layout.objects = {d2bKeyed(1, 1, "m_text", 0.0f, 0.0f, 300.0f, 30.0f, 100.0f),
                    d2bKeyed(2, 2, "n_01", 0.0f, 0.0f, 8.0f, 8.0f, 100.0f), seamlessPart(3, "hud_msg_chara_sub_ico", 100.0f)};
  return writeD2b(layout);
}

std::vector<std::uint8_t> seamlessSubIconLayout() {
  D2bLayout layout;
  layout.sections = seamlessSections({"player_", "enemy_"}, {"in", "loop", "out"});
  std::uint16_t id = 1;
  for (const char* name : {"t_line_01", "t_line_02", "t_line_03", "t_line_04"}) {
    D2bObject line = d2bKeyed(0, id, name, 0.0f, 0.0f, 1.0f, 1.0f, 70.0f);
    for (int c = 0; c < 4; ++c) line.pos[c] = seamlessTwoKeys(10.0f * id + c, 100.0f);
    ++id;
    layout.objects.push_back(line);
  }
  layout.objects.push_back(seamlessPart(id, "hud_message_chara", 70.0f));
  return writeD2b(layout);
}

}  // namespace

std::vector<SeamlessMessageFile> seamlessMessageFiles(bool withSubWindow) {
  std::vector<SeamlessMessageFile> files = {
      {"hud_btl_msg_chara.d2b", seamlessWindowLayout()},
      {"hud_message_name.d2b", seamlessNameLayout()},
      {"hud_message_chara.d2b", seamlessFaceLayout()},
      {"hud_btl_caption.d2b", seamlessCaptionLayout(withSubWindow)},
      {"hud_btl_msg_chara_sub.d2b", seamlessSubWindowLayout()},
      {"hud_msg_chara_sub_ico.d2b", seamlessSubIconLayout()},
  };
  for (const char* picture : {"hud_fm_icon_99.dds", "hud_cube.dds", "hud_btl_msg01_waku.dds", "hud_arrowicon_2.dds"}) {
    files.push_back({picture, makeDds2D(8, 8, 1, kSeamlessDdsFormat).bytes()});
  }
  return files;
}

void addSeamlessMessageMemoryFiles(bool withSubWindow) {
  for (const SeamlessMessageFile& f : seamlessMessageFiles(withSubWindow)) {
    platform::file::addMemoryFile(f.name.c_str(), f.bytes.data(), f.bytes.size());
  }
}

}  // namespace ovn::test
