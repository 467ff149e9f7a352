#include "tests/support/principal_info_layout_writer.h"

#include "tests/support/d2b_writer.h"
#include "tests/support/hud_common_layout_writer.h"

namespace ovn::test {
namespace {

// Objects show for the whole timeline, which ends with "out".
constexpr float kPrincipalInfoLayoutWriterTimelineEnd = 50.0f;

// The game over's band (x, y, width, height) and text (x, y, size), on the
// layouts' 1920 x 1080 screen.
constexpr float kGameOverBand[4] = {0.0f, 465.0f, 1920.0f, 150.0f};
constexpr float kGameOverText[3] = {778.0f, 505.0f, 64.0f};
// The mission and conquer banners: a band across the middle of the screen
// with its text centred on it, at the size the panel measures it by (36).
constexpr float kMissionBand[4] = {0.0f, 420.0f, 1920.0f, 120.0f};
constexpr float kMissionText[3] = {960.0f, 462.0f, 36.0f};
// The target banner: a thinner band above it; its text and icon hang on a
// group at the band's middle, so that the panel's x for the icon (left of
// the text by half the text's width) is taken from the screen's centre.
constexpr float kTargetBand[4] = {0.0f, 296.0f, 1920.0f, 64.0f};
constexpr float kTargetAnchor[2] = {960.0f, 309.0f};
constexpr float kTargetTextSize = 38.0f;
// The dark of the bands and the light blue of their frames, which the
// mission banner's colour schemes replace for the mission's start, clear
// and failure.
constexpr float kBandDark[3] = {0.0f, 10.0f, 20.0f};
constexpr float kFrameBlue[3] = {120.0f, 190.0f, 255.0f};

const std::vector<D2bSection> kBannerSections = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};

D2bObject shown(D2bObject object) {
  object.dispEnd = kPrincipalInfoLayoutWriterTimelineEnd;
  return object;
}

void setRgb(D2bObject& object, const float (&rgb)[3]) {
  for (std::size_t c = 1; c < 4; ++c) object.color[c] = d2bValue(rgb[c - 1]);
}

struct PrincipalInfoLayoutWriterBuilder {
  D2bLayout layout;
  std::uint16_t id = 1;
  explicit PrincipalInfoLayoutWriterBuilder(const std::vector<D2bSection>& sections) { layout.sections = sections; }
  PrincipalInfoLayoutWriterBuilder& text(const char* name) {
    layout.objects.push_back(shown(hudLayoutMessage(id++, name, 0.0f, 0.0f, u"")));
    return *this;
  }
  // A text centred across at (x, y) of the given size, its colour grey (0
  // black, 255 white).
  PrincipalInfoLayoutWriterBuilder& text(const char* name, float x, float y, float size, float grey) {
    D2bObject message = hudLayoutMessage(id++, name, x, y, u"");
    message.pos[2] = d2bValue(size);
    message.pos[3] = d2bValue(size);
    for (std::size_t c = 1; c < 4; ++c) message.color[c] = d2bValue(grey);
    message.align = 1;
    layout.objects.push_back(shown(message));
    return *this;
  }
  // A band (x, y, width, height) of colour rgb at alpha.
  PrincipalInfoLayoutWriterBuilder& band(const char* name, const float (&box)[4], const float (&rgb)[3] = kBandDark,
                                         float alpha = 170.0f) {
    D2bObject band = d2bTexture(id++, name, "sys_white", box[0], box[1], box[2], box[3]);
    band.color[0] = d2bValue(alpha);
    setRgb(band, rgb);
    layout.objects.push_back(shown(band));
    return *this;
  }
  // A white band that fades out over the "in" section: the banner's flash.
  PrincipalInfoLayoutWriterBuilder& flash(const char* name, const float (&box)[4]) {
    D2bObject band = d2bTexture(id++, name, "sys_white", box[0], box[1], box[2], box[3]);
    band.color[0].keys = {{0, 140.0f, 0}, {10, 0.0f, 0}};
    layout.objects.push_back(shown(band));
    return *this;
  }
  PrincipalInfoLayoutWriterBuilder& child(const char* file) {
    layout.objects.push_back(shown(d2bReference(id++, file, file)));
    return *this;
  }
  BannerLayoutFile file(const char* name) const { return {std::string(name) + ".d2b", writeD2b(layout)}; }
};

// The mission and conquer banners' band: its dark ground, a tint the
// mission's scheme colours, the edges above and below, the wings at its
// ends and the lines between them; then the text with its shadow (and the
// second text, clear, which only the scheme's colours reach).
void missionBand(PrincipalInfoLayoutWriterBuilder& banner) {
  banner.band("t_bg_00_anim", kMissionBand).band("t_bg_color_00_anim", kMissionBand, kFrameBlue, 40.0f);
  const float top = kMissionBand[1];
  const float bottom = kMissionBand[1] + kMissionBand[3];
  banner.band("t_line_upper_00_anim", {0.0f, top, 1920.0f, 3.0f}, kFrameBlue, 255.0f)
      .band("t_line_lower_00_anim", {0.0f, bottom - 3.0f, 1920.0f, 3.0f}, kFrameBlue, 255.0f)
      .band("t_wind_left_00", {360.0f, top + 12.0f, 12.0f, kMissionBand[3] - 24.0f}, kFrameBlue, 255.0f)
      .band("t_wind_right_00", {1548.0f, top + 12.0f, 12.0f, kMissionBand[3] - 24.0f}, kFrameBlue, 255.0f)
      .band("t_line_left_00", {372.0f, top + 12.0f, 588.0f, 2.0f}, kFrameBlue, 200.0f)
      .band("t_line_right_00", {960.0f, top + 12.0f, 588.0f, 2.0f}, kFrameBlue, 200.0f)
      .band("t_line_left_01", {372.0f, bottom - 14.0f, 588.0f, 2.0f}, kFrameBlue, 200.0f)
      .band("t_line_right_01", {960.0f, bottom - 14.0f, 588.0f, 2.0f}, kFrameBlue, 200.0f);
  banner.text("m_mission_shadow_00", kMissionText[0] + 3.0f, kMissionText[1] + 3.0f, kMissionText[2], 0.0f)
      .text("m_mission_00", kMissionText[0], kMissionText[1], kMissionText[2], 255.0f)
      .text("m_mission_01", kMissionText[0], kMissionText[1], kMissionText[2], 255.0f);
  banner.layout.objects.back().color[0] = d2bValue(0.0f);
}

}  // namespace

std::vector<BannerLayoutFile> principalInfoLayoutFiles() {
  std::vector<BannerLayoutFile> files;
  PrincipalInfoLayoutWriterBuilder mission(kBannerSections);
  missionBand(mission);
  mission.child("hud_p_principal_info_eff_flash_00");
  files.push_back(mission.file("hud_p_principal_info_mission_00"));

  PrincipalInfoLayoutWriterBuilder conquer(kBannerSections);
  missionBand(conquer);
  conquer.child("hud_p_principal_info_eff_flash_00");
  files.push_back(conquer.file("hud_p_principal_info_conquer_00"));

  // The target: its band, then the group at the band's middle holding the
  // text and the icon (an amber mark the panel moves left of the text).
  PrincipalInfoLayoutWriterBuilder target(kBannerSections);
  target.band("t_bg_00_anim", kTargetBand);
  const std::uint16_t groupId = target.id++;
  const std::uint16_t textId = target.id++;
  const std::uint16_t iconId = target.id++;
  D2bObject group = d2bKeyed(5, groupId, "n_target_00", kTargetAnchor[0], kTargetAnchor[1], 1.0f, 1.0f,
                             kPrincipalInfoLayoutWriterTimelineEnd);
  group.refType = 0;
  group.children = {textId, iconId};
  target.layout.objects.push_back(group);
  D2bObject caption = hudLayoutMessage(textId, "m_target_00", 0.0f, 0.0f, u"");
  caption.pos[2] = d2bValue(kTargetTextSize);
  caption.pos[3] = d2bValue(kTargetTextSize);
  caption.align = 1;
  target.layout.objects.push_back(shown(caption));
  D2bObject mark = d2bTexture(iconId, "n_target_icon_anim", "sys_white", 0.0f, 3.0f, 32.0f, 32.0f);
  setRgb(mark, {255.0f, 190.0f, 60.0f});
  target.layout.objects.push_back(shown(mark));
  target.child("hud_p_principal_info_target_eff_00").child("hud_p_principal_info_target_eff_01");
  target.child("hud_p_battle_icon_00");
  files.push_back(target.file("hud_g_principal_info_target_00"));

  // The victory as the game over: the band and its text centred on it,
  // the shadow below and right of it, the two flash copies clear.
  PrincipalInfoLayoutWriterBuilder victory(kBannerSections);
  victory.band("t_bg_00_anim", kGameOverBand, {0.0f, 0.0f, 0.0f});
  for (const char* flash : {"m_info_flash_00", "m_info_flash_01"}) {
    victory.text(flash, 960.0f, kGameOverText[1], kGameOverText[2], 255.0f);
    victory.layout.objects.back().color[0] = d2bValue(0.0f);
  }
  victory.text("m_info_shadow_00", 963.0f, kGameOverText[1] + 3.0f, kGameOverText[2], 0.0f)
      .text("m_info_00", 960.0f, kGameOverText[1], kGameOverText[2], 255.0f);
  victory.child("hud_p_principal_info_eff_square_00").child("hud_p_principal_info_eff_square_00");
  files.push_back(victory.file("hud_l_victory_00"));

  // The game over: a dark band across the middle of the screen under its
  // text, large (the shadow a little below and right of it).
  PrincipalInfoLayoutWriterBuilder gameOver(kBannerSections);
  gameOver.band("t_bg_00_anim", kGameOverBand, {0.0f, 0.0f, 0.0f});
  gameOver.text("m_info_shadow_00_anim", kGameOverText[0] + 3.0f, kGameOverText[1] + 3.0f, kGameOverText[2], 0.0f)
      .text("m_info_00_anim", kGameOverText[0], kGameOverText[1], kGameOverText[2], 255.0f);
  for (std::size_t i = gameOver.layout.objects.size() - 2; i < gameOver.layout.objects.size(); ++i) {
    gameOver.layout.objects[i].align = 0;
  }
  gameOver.child("hud_p_principal_info_eff_square_01").child("hud_p_principal_info_eff_square_01");
  files.push_back(gameOver.file("hud_l_gameover_00"));

  // The effects flash over the band of the banner that plays them.
  const struct {
    const char* file;
    const float (&box)[4];
  } effects[] = {{"hud_p_principal_info_eff_flash_00", kMissionBand},
                 {"hud_p_principal_info_target_eff_00", kTargetBand},
                 {"hud_p_principal_info_target_eff_01", kTargetBand},
                 {"hud_p_principal_info_eff_square_00", kGameOverBand},
                 {"hud_p_principal_info_eff_square_01", kGameOverBand}};
  for (const auto& effect : effects) {
    PrincipalInfoLayoutWriterBuilder child(kBannerSections);
    child.flash("t_effect_00", effect.box);
    files.push_back(child.file(effect.file));
  }
  // The battle icon's captions, which its labels choose between, stay
  // clear: the target's text names what the banner is about.
  PrincipalInfoLayoutWriterBuilder icon(
      {{"none", 0, 5}, {"loop_ag", 5, 10}, {"loop_boss", 10, 15}, {"loop_target", 15, 20}, {"loop_escort", 20, 25}});
  icon.text("m_target_00").text("m_boss_00");
  for (D2bObject& caption : icon.layout.objects) caption.color[0] = d2bValue(0.0f);
  files.push_back(icon.file("hud_p_battle_icon_00"));
  return files;
}

}  // namespace ovn::test
