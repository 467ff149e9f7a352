#include "tests/support/help_bar_layout_writer.h"

#include "engine/core/name_id.h"
#include "tests/support/d2b_writer.h"

namespace ovn::test {
namespace {

// Colours as a, r, g, b: the lines' blue, the texts' near white (read on
// the dark bars and on any screen behind the caption), the caption line's
// dark and the bars' white (their picture is their colour).
constexpr float kHelpBarBlue[4] = {255.0f, 70.0f, 110.0f, 170.0f};
constexpr float kHelpBarText[4] = {255.0f, 236.0f, 240.0f, 250.0f};
constexpr float kHelpBarDark[4] = {200.0f, 20.0f, 28.0f, 48.0f};
constexpr float kHelpBarWhite[4] = {255.0f, 255.0f, 255.0f, 255.0f};
// The underbar's band: its top and height, and the line of its texts (the
// y a text of size 32 is drawn at so that its letters sit in the band's
// middle, clear of its bottom).
constexpr float kUnderbarTop = 1008.0f;
constexpr float kUnderbarHeight = 72.0f;
constexpr float kUnderbarTextY = 1018.0f;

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
  // The icon: the caption's emblem in its own colours.
  D2bObject emblem = helpBarObject(0, 4, "n_icon_anim", icon, kHelpBarWhite);
  emblem.texName = kCaptionIconPicture;
  const float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  for (int c = 0; c < 4; ++c) emblem.uv[c] = d2bValue(uv[c]);
  layout.objects = {helpBarObject(1, 1, "m_caption_00", caption, kHelpBarText),
                    helpBarObject(2, 2, "n_line_back", line, kHelpBarDark),
                    helpBarObject(2, 3, "n_line_front", line, kHelpBarBlue), emblem};
  return writeD2b(layout);
}

std::vector<std::uint8_t> underbarLayout(const std::string& barPicture) {
  D2bLayout layout;
  layout.sections = {{"in", 0, 10}, {"loop", 10, 40}};
  const float bar[4] = {0, kUnderbarTop, 1920, kUnderbarHeight};
  const float shortBar[4] = {0, kUnderbarTop, 480, kUnderbarHeight};
  const float keyHelp[4] = {1880, kUnderbarTextY, 1, 1};
  D2bObject wide = helpBarObject(0, 1, "t_underbar_00", bar, kHelpBarWhite);
  wide.texName = barPicture;
  wide.slice = 1;
  wide.borders[0] = wide.borders[1] = wide.borders[2] = wide.borders[3] = 4.0f;
  wide.sliceTexture[0] = 16;
  wide.sliceTexture[1] = 64;
  // The short bar stands under the key help alone: the game sets its width
  // to the key help's, and it grows leftwards from the screen's right edge,
  // as its group at that edge mirrors it (a width of -1).
  D2bObject narrow = helpBarObject(0, 2, "t_underbar_01", shortBar, kHelpBarWhite);
  narrow.texName = barPicture;
  for (D2bObject* picture : {&wide, &narrow}) {
    const float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (int c = 0; c < 4; ++c) picture->uv[c] = d2bValue(uv[c]);
  }
  const float edge[4] = {1920, 0, -1, 1};
  D2bObject rightEdge = helpBarObject(5, 5, "n_underbar_right", edge, kHelpBarWhite);
  rightEdge.children = {2};
  D2bObject reference = helpBarObject(5, 4, "com_p_keyhelp_underbar_00", keyHelp, kHelpBarWhite);
  reference.refType = 1;
  reference.file = "com_p_keyhelp_underbar_00";
  // The animated frame only lends the message its alpha: it has no height,
  // so no line runs past a short bar (the bars' picture draws their top).
  const float anim[4] = {0, kUnderbarTop, 1920, 0};
  layout.objects = {wide, narrow, helpBarObject(2, 3, "n_top_underbar_anim", anim, kHelpBarBlue), reference,
                    rightEdge};
  return writeD2b(layout);
}

std::vector<std::uint8_t> keyHelpLayout() {
  D2bLayout layout;
  // Right-aligned: the key help ends at its reference, inside the screen.
  const float text[4] = {0, 0, 32, 32};
  layout.objects = {helpBarObject(1, 1, "m_msg_00", text, kHelpBarText)};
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
