#include "tests/support/help_bar_layout_writer.h"

#include "engine/core/name_id.h"
#include "tests/support/d2b_writer.h"

namespace ovn::test {
namespace {

constexpr float kHelpBarBlue[4] = {255.0f, 70.0f, 110.0f, 170.0f};
constexpr float kHelpBarDark[4] = {200.0f, 20.0f, 28.0f, 48.0f};

D2bObject helpBarObject(std::uint16_t type, std::uint16_t id, const char* name, const float box[4],
                        const float argb[4]) {
  D2bObject o;
  o.type = type;
  o.uniqueId = id;
  o.nameId = crc32String(name);
  for (int c = 0; c < 4; ++c) o.pos[c] = d2bValue(box[c]);
  o.pos[4] = d2bValue(0.0f);
  for (int c = 0; c < 4; ++c) o.color[c] = d2bValue(argb[c]);
  o.dispEnd = 40.0f;
  // A message's text key, which the game's texts replace.
  if (type == 1) o.text = {{0, u"", 0}};
  return o;
}

std::vector<std::uint8_t> captionLayout() {
  D2bLayout layout;
  layout.sections = {{"in", 0, 10}, {"loop", 10, 40}};
  const float caption[4] = {144, 36, 32, 32}, line[4] = {0, 96, 1920, 3}, icon[4] = {48, 36, 48, 48};
  layout.objects = {helpBarObject(1, 1, "m_caption_00", caption, kHelpBarBlue),
                    helpBarObject(2, 2, "n_line_back", line, kHelpBarDark),
                    helpBarObject(2, 3, "n_line_front", line, kHelpBarBlue),
                    helpBarObject(2, 4, "n_icon_anim", icon, kHelpBarBlue)};
  return writeD2b(layout);
}

std::vector<std::uint8_t> underbarLayout(const std::string& barPicture) {
  D2bLayout layout;
  layout.sections = {{"in", 0, 10}, {"loop", 10, 40}};
  const float bar[4] = {0, 1030, 1920, 50}, shortBar[4] = {1440, 1030, 480, 50}, keyHelp[4] = {1880, 1040, 1, 1};
  const float white[4] = {255.0f, 255.0f, 255.0f, 255.0f};
  D2bObject wide = helpBarObject(0, 1, "t_underbar_00", bar, kHelpBarDark);
  wide.texName = barPicture;
  wide.slice = 1;
  wide.borders[0] = wide.borders[1] = wide.borders[2] = wide.borders[3] = 4.0f;
  wide.sliceTexture[0] = wide.sliceTexture[1] = 16;
  D2bObject narrow = helpBarObject(0, 2, "t_underbar_01", shortBar, kHelpBarDark);
  narrow.texName = barPicture;
  for (D2bObject* picture : {&wide, &narrow}) {
    const float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (int c = 0; c < 4; ++c) picture->uv[c] = d2bValue(uv[c]);
  }
  D2bObject reference = helpBarObject(5, 4, "com_p_keyhelp_underbar_00", keyHelp, white);
  reference.refType = 1;
  reference.file = "com_p_keyhelp_underbar_00";
  const float anim[4] = {0, 1030, 1920, 2};
  layout.objects = {wide, narrow, helpBarObject(2, 3, "n_top_underbar_anim", anim, kHelpBarBlue), reference};
  return writeD2b(layout);
}

std::vector<std::uint8_t> keyHelpLayout() {
  D2bLayout layout;
  // Right-aligned: the key help ends at its reference, inside the screen.
  const float text[4] = {0, 0, 32, 32};
  layout.objects = {helpBarObject(1, 1, "m_msg_00", text, kHelpBarBlue)};
  layout.objects[0].align = 2;
  return writeD2b(layout);
}

}  // namespace

std::vector<HelpBarLayoutFile> helpBarLayoutFiles(const std::string& barPicture) {
  return {{"com_p_caption_00.d2b", captionLayout()},
          {"com_g_underbar_00.d2b", underbarLayout(barPicture)},
          {"com_p_keyhelp_underbar_00.d2b", keyHelpLayout()}};
}

}  // namespace ovn::test
