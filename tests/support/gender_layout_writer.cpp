/*
 * Builds, as bytes in memory, the layouts of the two figure groups and of the board that shows
 * them side by side, and the pictures they name. The constants at the top hold label ranges and
 * alpha keys whose frames have to agree, as a fade is keyed to the frames of its label. Files
 * refer to one another by name only: a reference object carries the name of another layout, and
 * each layout file carries its parent's file name, so both have to be spelled alike.
 * genderSelectLayoutFiles() joins the other layout functions' results into one list, while
 * masterPictureFiles() stands apart and yields the textures.
 */
#include "tests/support/gender_layout_writer.h"

#include <cstdio>

#include "tests/support/menu_layout_writer.h"
#include "tests/support/ui_layout_parts.h"
#include "tests/support/ui_picture_writer.h"

namespace ovn::test {
namespace {

// The ranges adjoin, each starting on the frame where the one before ends, and kActiveAlpha has
// keys on these frames. Moving a label here means moving its keys there.
const std::vector<D2bSection> kButton = {{"to_active", 0, 5},           {"loop_active", 5, 15},
                                         {"to_passive", 15, 20},        {"loop_passive", 20, 30},
                                         {"exe_active_btndown", 30, 35}, {"exe_active_btnup", 35, 40}};
const std::vector<D2bSection> kGenderLayoutWriterInLoopOut = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};
// Shown while active: rising over "to_active", held, falling over
// "to_passive", clear while passive and again lit for the press.
const std::vector<std::pair<std::int32_t, float>> kActiveAlpha = {{0, 0.0f},   {5, 255.0f}, {15, 255.0f}, {20, 0.0f},
                                                                  {29, 0.0f},  {30, 255.0f}, {40, 255.0f}};
// A board or group that fades in over "in" and out over "out".
const std::vector<std::pair<std::int32_t, float>> kBoardAlpha = {{0, 0.0f}, {10, 255.0f}, {40, 255.0f}, {50, 0.0f}};
// The group's own timing: its "out" runs 35-45, not 40-50 as on the board, so kBoardAlpha would
// start the fade five frames late and leave it unfinished at frame 45.
const std::vector<std::pair<std::int32_t, float>> kGroupAlpha = {{0, 0.0f}, {10, 255.0f}, {35, 255.0f}, {45, 0.0f}};

// Frames an object lasts. The latest label here ends at 50, so objects outlive each label by at
// least ten frames.
constexpr float kLength = 60.0f;

// Only 1 gives "f"; any other value falls back to "m".
const char* genderLetter(std::int32_t gender) { return gender == 1 ? "f" : "m"; }

// Fills the gender's letter into a name pattern, which must hold exactly one %s:
// "story_g_gender_%s_00" with 1 gives "story_g_gender_f_00". Names longer than 63 characters are
// cut off.
std::string part(const char* pattern, std::int32_t gender) {
  char name[64];
  std::snprintf(name, sizeof(name), pattern, genderLetter(gender));
  return name;
}

// These names differ in their number, not in a gender letter, so part() cannot build them.
std::string standOf(std::int32_t gender) { return gender == 1 ? "charapic_g_stand_ch302_m01_00" : "charapic_g_stand_ch301_m01_00"; }

D2bLayout layoutOf(const std::vector<D2bSection>& sections, std::vector<D2bObject> objects) {
  D2bLayout layout;
  layout.sections = sections;
  layout.objects = std::move(objects);
  return layout;
}

}  // namespace

std::vector<std::uint8_t> masterGroupLayout(std::int32_t gender) {
  // The figure's plate (kMasterPlateWidth x kMasterPlateHeight) with the
  // icon in its top left corner; the effects pop up along its sides and the
  // mark effects beside the icon.
  std::vector<D2bObject> objects;
  // Ids run on through the whole group, from 1 to 16, so an object added in between shifts the ids
  // of those after it.
  std::uint16_t id = 1;
  char name[32];
  for (int n = 1; n <= 8; ++n) {
    std::snprintf(name, sizeof(name), "n_pos_eff_%02d", n);
    // Odd numbers go to the left side (x 16), even ones to the right (x 304). The integer division
    // puts two on each row: 1 and 2 at y 120, 3 and 4 at 220, 7 and 8 at 420.
    const float side = n % 2 == 1 ? 16.0f : kMasterPlateWidth - 16.0f;
    objects.push_back(uiAnchor(id++, name, side, 120.0f + 100.0f * static_cast<float>((n - 1) / 2), kLength));
  }
  for (int n = 1; n <= 4; ++n) {
    std::snprintf(name, sizeof(name), "n_pos_eff_mark_%02d", n);
    // The four marks stand in a row at x 160, 200, 240 and 280.
    objects.push_back(uiAnchor(id++, name, 120.0f + 40.0f * static_cast<float>(n), 56.0f, kLength));
  }
  objects.push_back(uiRef(id++, part("story_p_icon_gender_%s_00", gender), 0, 0, kLength));
  objects.push_back(uiRef(id++, part("story_p_standpic_gender_%s_00", gender), 0, 0, kLength));
  objects.push_back(uiRef(id++, "story_p_eff_sidelight_00", 0, 0, kLength));
  // The stand picture's depth is set on the group (it names the plate's
  // reference); it draws nothing itself.
  D2bObject stand = uiAnchor(id++, standOf(gender), 0, 0, kLength);
  objects.push_back(stand);
  for (D2bObject& o : objects) {
    // Only objects of type 5 take the group's fade; the others keep the alpha their helper gave
    // them.
    if (o.type == 5) uiAlphaKeys(o, kGroupAlpha);
  }
  return writeD2b(layoutOf({{"in", 0, 10},
                            {"loop_passive", 10, 20},
                            {"to_active", 20, 25},
                            {"exe_active_btndown", 25, 30},
                            {"to_passive", 30, 35},
                            {"out", 35, 45}},
                           objects));
}

// Returns the icon, the plate and the side light, each with parent as its parent file. The side
// light's name has no gender letter, so calls for both genders return that name twice and the
// caller has to drop one.
std::vector<TheaterLayoutFile> masterPartLayoutFiles(std::int32_t gender, const std::string& parent) {
  const std::string plate = part("story_p_standpic_gender_%s_00", gender);
  // The icon: the gender's mark and its name beside it.
  D2bLayout icon = layoutOf(kButton, {uiPicture(1, "t_icon_gender_00", part("ui_story_icon_gender_%s_00_00", gender), 24,
                                                24, 72, 72, kLength, -2.0f),
                                      uiText(2, "m_gender_00", 108, 38, 40, 200, kLength,
                                             gender == 1 ? u"Female" : u"Male"),
                                      uiAnchor(3, "n_icon", 0, 0, kLength)});
  // Index 1 is the name's text, so the order of the list above matters. It gets the same -2 that
  // the mark's picture is given.
  icon.objects[1].pos[4] = d2bValue(-2.0f);
  // The plate: its ground, the stand picture's layout (its figure at half
  // its size, 200 x 400 from (60, 110)) and the frame that marks the chosen
  // plate.
  D2bObject frame = uiPicture(2, "t_active_00", "ui_story_select_gender_00_00", -6, -6, kMasterPlateWidth + 12,
                              kMasterPlateHeight + 12, kLength, -1.0f);
  // The frame reaches 6 units past the plate on each side and is lit only by these keys, which is
  // why it shares the button's labels.
  uiAlphaKeys(frame, kActiveAlpha);
  // At half size the body's corner lies kStandBodyX / 2 and kStandBodyY / 2 from the reference's
  // origin; subtracting these brings it to (60, 110). A figure 200 wide then leaves 60 units free
  // on both sides of the 320 wide plate. The offset and the 0.5 scale have to change together.
  D2bObject stand = uiRef(4, standOf(gender), 60.0f - kStandBodyX / 2, 110.0f - kStandBodyY / 2, kLength);
  stand.pos[2] = stand.pos[3] = d2bValue(0.5f);
  D2bLayout plateLayout = layoutOf(kButton, {uiPicture(1, "t_plate_00", "ui_story_plate_gender_00_00", 0, 0,
                                                       kMasterPlateWidth, kMasterPlateHeight, kLength, 2.0f),
                                             frame, uiAnchor(3, "n_plate", 0, 0, kLength), stand});
  // The side light under the chosen figure.
  D2bObject light = uiPicture(1, "t_light_00", "ui_story_glow_gender_00_00", 20, kMasterPlateHeight - 70, 280, 48,
                              kLength, 0.5f);
  // Not kActiveAlpha: this layout has no press labels and ends at 30, where those keys would light
  // up again.
  uiAlphaKeys(light, {{0, 0.0f}, {5, 255.0f}, {15, 255.0f}, {20, 0.0f}, {30, 0.0f}});
  D2bLayout lightLayout =
      layoutOf({{"to_active", 0, 5}, {"loop_active", 5, 15}, {"to_passive", 15, 20}, {"loop_passive", 20, 30}},
               {light, uiAnchor(2, "n_light", 0, 0, kLength)});
  return {{part("story_p_icon_gender_%s_00", gender) + ".d2b", writeD2b(icon), parent},
          {plate + ".d2b", writeD2b(plateLayout), parent},
          {"story_p_eff_sidelight_00.d2b", writeD2b(lightLayout), parent}};
}

// The decoration comes first in the result, with the caller's parent; the rule and the four
// circuits follow with the decoration as theirs.
std::vector<TheaterLayoutFile> decoDeltaLayoutFiles(const std::string& parent) {
  const std::vector<std::string> circuits = {"com_p_deco_circuit_left_00", "com_p_deco_circuit_left_01",
                                             "com_p_deco_circuit_right_00", "com_p_deco_circuit_right_01"};
  // A rule under the caption and two thin lines down each side of the
  // screen, which fade in and out with the board.
  std::vector<D2bObject> objects = {uiAnchor(1, "n_frame", 0, 0, kLength), uiRef(2, "com_p_deco_delta_01", 0, 0, kLength)};
  // One x for each entry of circuits, in the same order. The pairs mirror each other about x 960:
  // 72 with 1848, 88 with 1832.
  const float lineX[4] = {72, 88, 1832, 1848};
  for (std::size_t i = 0; i < circuits.size(); ++i) {
    // Ids 1 and 2 are taken by the frame and the rule, so the circuits get 3 to 6.
    objects.push_back(uiRef(static_cast<std::uint16_t>(3 + i), circuits[i], lineX[i], 0, kLength));
  }
  for (D2bObject& o : objects) uiAlphaKeys(o, kBoardAlpha);
  const std::string deco = "com_g_deco_delta_00.d2b";
  std::vector<TheaterLayoutFile> files = {
      {deco, writeD2b(layoutOf(kGenderLayoutWriterInLoopOut, objects)), parent},
      {"com_p_deco_delta_01.d2b",
       writeD2b(layoutOf(kGenderLayoutWriterInLoopOut,
                         {uiBar(1, "n_delta", 120, 262, 1680, 3, {220, 120, 170, 255}, kLength)})),
       deco}};
  for (std::size_t i = 0; i < circuits.size(); ++i) {
    // Names ending in _00 start at y 300 and those in _01 at 340. The bar's own x stays 0 because
    // the decoration's reference already places it.
    const float top = i % 2 == 0 ? 300.0f : 340.0f;
    files.push_back({circuits[i] + ".d2b",
                     writeD2b(layoutOf({{"loop_A", 0, 20}, {"loop_B", 20, 40}},
                                       {uiBar(1, "n_line", 0, top, 2, 560, {140, 120, 170, 255}, kLength)})),
                     deco});
  }
  return files;
}

// Collects the board, then each group followed by its parts, then the decoration: 14 files once
// the doubled side light is gone. The board has an empty parent, as nothing refers to it.
std::vector<TheaterLayoutFile> genderSelectLayoutFiles() {
  const std::string board = "story_l_gender_00.d2b";
  std::vector<D2bObject> objects = {uiText(1, "m_caption_00", 120, 150, 52, 1680, kLength),
                                    uiText(2, "m_gender_select_00", 124, 218, 32, 1680, kLength),
                                    uiRef(3, "story_g_gender_m_00", kGenderGroupX[0], kGenderGroupY, kLength),
                                    uiRef(4, "story_g_gender_f_00", kGenderGroupX[1], kGenderGroupY, kLength),
                                    uiRef(5, "com_g_deco_delta_00", 0, 0, kLength)};
  for (D2bObject& o : objects) uiAlphaKeys(o, kBoardAlpha);
  std::vector<TheaterLayoutFile> files = {{board, writeD2b(layoutOf(kGenderLayoutWriterInLoopOut, objects)), ""}};
  for (std::int32_t gender : {0, 1}) {
    const std::string group = part("story_g_gender_%s_00", gender) + ".d2b";
    // The group's file name serves twice, as the name of this file and as the parent of its parts,
    // and without ".d2b" it has to match the board's reference.
    files.push_back({group, masterGroupLayout(gender), board});
    for (TheaterLayoutFile& file : masterPartLayoutFiles(gender, group)) files.push_back(std::move(file));
  }
  // Both groups name the side light: one file.
  for (auto it = files.begin(); it != files.end(); ++it) {
    // The copy under the "m" group stays and the one from the "f" group goes. Erasing invalidates
    // the iterator, so the loop has to stop here; one copy is all there is to remove.
    if (it->name == "story_p_eff_sidelight_00.d2b" && it->parent != "story_g_gender_m_00.d2b") {
      files.erase(it);
      break;
    }
  }
  for (TheaterLayoutFile& file : decoDeltaLayoutFiles(board)) files.push_back(std::move(file));
  return files;
}

// Each name is the picture name used in the layouts plus ".dds", so renaming a picture takes a
// change in both places.
std::vector<TheaterLayoutFile> masterPictureFiles() {
  const UiColour gold = {240, 200, 90, 255};
  std::vector<TheaterLayoutFile> files = {
      {"ui_story_plate_gender_00_00.dds", makeUiPlateDds(128, 256, {22, 30, 58, 215}, {120, 150, 210, 255}).bytes(), ""},
      {"ui_story_select_gender_00_00.dds", makeUiSelectionFrameDds(128, gold).bytes(), ""},
      {"ui_story_glow_gender_00_00.dds", makeUiGlowDds(64, 16, gold).bytes(), ""}};
  // Indexed by gender, 0 then 1, the two values the loop below runs through.
  const UiColour mark[2] = {{90, 140, 220, 255}, {220, 110, 140, 255}};
  for (std::int32_t gender : {0, 1}) {
    files.push_back({part("ui_story_icon_gender_%s_00_00", gender) + ".dds",
                     makeUiGenderMarkDds(64, gender, mark[gender]).bytes(), ""});
  }
  return files;
}

}  // namespace ovn::test
