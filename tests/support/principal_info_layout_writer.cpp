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

const std::vector<D2bSection> kBannerSections = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};

D2bObject shown(D2bObject object) {
  object.dispEnd = kPrincipalInfoLayoutWriterTimelineEnd;
  return object;
}

struct PrincipalInfoLayoutWriterBuilder {
  D2bLayout layout;
  std::uint16_t id = 1;
  explicit PrincipalInfoLayoutWriterBuilder(const std::vector<D2bSection>& sections) { layout.sections = sections; }
  PrincipalInfoLayoutWriterBuilder& text(const char* name) {
    layout.objects.push_back(shown(hudLayoutMessage(id++, name, 0.0f, 0.0f, u"")));
    return *this;
  }
  // A text at (x, y) of the given size, its colour grey (0 black, 255
  // white).
  PrincipalInfoLayoutWriterBuilder& text(const char* name, float x, float y, float size, float grey) {
    D2bObject message = hudLayoutMessage(id++, name, x, y, u"");
    message.pos[2] = d2bValue(size);
    message.pos[3] = d2bValue(size);
    for (std::size_t c = 1; c < 4; ++c) message.color[c] = d2bValue(grey);
    layout.objects.push_back(shown(message));
    return *this;
  }
  // A translucent black band (x, y, width, height).
  PrincipalInfoLayoutWriterBuilder& band(const char* name, const float (&box)[4]) {
    D2bObject band = d2bTexture(id++, name, "sys_white", box[0], box[1], box[2], box[3]);
    band.color[0] = d2bValue(170.0f);
    for (std::size_t c = 1; c < 4; ++c) band.color[c] = d2bValue(0.0f);
    layout.objects.push_back(shown(band));
    return *this;
  }
  PrincipalInfoLayoutWriterBuilder& target(const char* name) {
    layout.objects.push_back(shown(d2bTexture(id++, name, "sys_white", 0.0f, 0.0f, 32.0f, 32.0f)));
    return *this;
  }
  PrincipalInfoLayoutWriterBuilder& child(const char* file) {
    layout.objects.push_back(shown(d2bReference(id++, file, file)));
    return *this;
  }
  BannerLayoutFile file(const char* name) const { return {std::string(name) + ".d2b", writeD2b(layout)}; }
};

}  // namespace

std::vector<BannerLayoutFile> principalInfoLayoutFiles() {
  std::vector<BannerLayoutFile> files;
  PrincipalInfoLayoutWriterBuilder mission(kBannerSections);
  mission.text("m_mission_shadow_00").text("m_mission_00").text("m_mission_01");
  for (const char* name : {"t_bg_00_anim", "t_bg_color_00_anim", "t_wind_left_00", "t_wind_right_00", "t_line_left_00",
                           "t_line_right_00", "t_line_left_01", "t_line_right_01", "t_line_upper_00_anim",
                           "t_line_lower_00_anim"}) {
    mission.target(name);
  }
  mission.child("hud_p_principal_info_eff_flash_00");
  files.push_back(mission.file("hud_p_principal_info_mission_00"));

  PrincipalInfoLayoutWriterBuilder conquer(kBannerSections);
  conquer.text("m_mission_shadow_00").text("m_mission_00").text("m_mission_01");
  conquer.child("hud_p_principal_info_eff_flash_00");
  files.push_back(conquer.file("hud_p_principal_info_conquer_00"));

  PrincipalInfoLayoutWriterBuilder target(kBannerSections);
  target.text("m_target_00").target("n_target_icon_anim");
  target.child("hud_p_principal_info_target_eff_00").child("hud_p_principal_info_target_eff_01");
  target.child("hud_p_battle_icon_00");
  files.push_back(target.file("hud_g_principal_info_target_00"));

  // The victory as the game over: the band and its text centred on it,
  // the shadow below and right of it, the two flash copies clear.
  PrincipalInfoLayoutWriterBuilder victory(kBannerSections);
  victory.band("t_bg_00_anim", kGameOverBand);
  for (const char* flash : {"m_info_flash_00", "m_info_flash_01"}) {
    victory.text(flash, 960.0f, kGameOverText[1], kGameOverText[2], 255.0f);
    victory.layout.objects.back().color[0] = d2bValue(0.0f);
  }
  victory.text("m_info_shadow_00", 963.0f, kGameOverText[1] + 3.0f, kGameOverText[2], 0.0f)
      .text("m_info_00", 960.0f, kGameOverText[1], kGameOverText[2], 255.0f);
  for (std::size_t i = victory.layout.objects.size() - 4; i < victory.layout.objects.size(); ++i) {
    victory.layout.objects[i].align = 1;
  }
  victory.child("hud_p_principal_info_eff_square_00").child("hud_p_principal_info_eff_square_00");
  files.push_back(victory.file("hud_l_victory_00"));

  // The game over: a dark band across the middle of the screen under its
  // text, large and centred (the shadow a little below and right of it).
  PrincipalInfoLayoutWriterBuilder gameOver(kBannerSections);
  gameOver.band("t_bg_00_anim", kGameOverBand);
  gameOver.text("m_info_shadow_00_anim", kGameOverText[0] + 3.0f, kGameOverText[1] + 3.0f, kGameOverText[2], 0.0f)
      .text("m_info_00_anim", kGameOverText[0], kGameOverText[1], kGameOverText[2], 255.0f);
  gameOver.child("hud_p_principal_info_eff_square_01").child("hud_p_principal_info_eff_square_01");
  files.push_back(gameOver.file("hud_l_gameover_00"));

  for (const char* effect : {"hud_p_principal_info_eff_flash_00", "hud_p_principal_info_target_eff_00",
                             "hud_p_principal_info_target_eff_01", "hud_p_principal_info_eff_square_00",
                             "hud_p_principal_info_eff_square_01"}) {
    PrincipalInfoLayoutWriterBuilder child(kBannerSections);
    child.target("t_effect_00");
    files.push_back(child.file(effect));
  }
  PrincipalInfoLayoutWriterBuilder icon(
      {{"none", 0, 5}, {"loop_ag", 5, 10}, {"loop_boss", 10, 15}, {"loop_target", 15, 20}, {"loop_escort", 20, 25}});
  icon.text("m_target_00").text("m_boss_00");
  files.push_back(icon.file("hud_p_battle_icon_00"));
  return files;
}

}  // namespace ovn::test
