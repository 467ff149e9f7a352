#include "tests/support/briefing_layout_writer.h"

#include "tests/support/d2b_writer.h"
#include "tests/support/ui_layout_parts.h"
#include "tests/support/ui_picture_writer.h"

namespace ovn::test {
namespace {

constexpr float kLength = 60.0f;
const std::vector<D2bSection> kLoop = {{"loop", 0, 30}};
const std::vector<D2bSection> kInLoopOut = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};

std::vector<std::uint8_t> layoutOf(const std::vector<D2bSection>& sections, std::vector<D2bObject> objects) {
  D2bLayout layout;
  layout.sections = sections;
  layout.objects = std::move(objects);
  return writeD2b(layout);
}

}  // namespace

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> briefingLayoutFiles() {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
  // Right of the page's button column: the stage's panel, its record and
  // its map under its caption in one column; the main hero with its
  // supports and the received orders in the next, over the menu's hero
  // detail panel (from y 700).
  const std::vector<float> ground = {205.0f, 16.0f, 24.0f, 50.0f};
  D2bObject map = uiPicture(1, "t_bg_stage_00", "", kBriefingMapBox[0], kBriefingMapBox[1], kBriefingMapBox[2],
                            kBriefingMapBox[3], kLength, 20.0f);
  files.emplace_back("basecamp_g_briefing_top_00.d2b",
                     layoutOf(kInLoopOut,
                              {map, uiBar(2, "t_bg_panel_00", 640, 130, 500, 150, ground, kLength, 30.0f),
                               uiRef(3, "basecamp_p_briefing_stage_00", 640, 130, kLength),
                               uiRef(4, "com_p_detail_header_00", kBriefingMapBox[0], kBriefingMapBox[1] - 48, kLength),
                               uiBar(5, "t_bg_chara_00", 1180, 160, 680, 500, ground, kLength, 30.0f),
                               uiRef(6, "basecamp_g_briefing_chara_00", 1200, 180, kLength),
                               uiRef(7, "sidemis_g_received_order_00", 1200, 500, kLength),
                               uiRef(8, "com_g_info_difficulty_00", 640, 300, kLength),
                               uiRef(9, "com_p_caption_days_00", 1640, 104, kLength),
                               uiAnchor(10, "n_attach_map", kBriefingMapBox[0] + 20, kBriefingMapBox[1] + 20, kLength)}));
  // The stage: its title, the difficulty and the recommended level.
  files.emplace_back("basecamp_p_briefing_stage_00.d2b",
                     layoutOf(kLoop, {uiText(1, "m_stage_title_00", 20, 14, 40, 460, kLength),
                                      uiText(2, "m_difficulty_00", 20, 80, 28, 200, kLength),
                                      uiText(3, "m_lv_rec_00", 230, 84, 24, 120, kLength),
                                      uiText(4, "m_number_rec_00", 350, 80, 28, 60, kLength),
                                      uiText(5, "m_lv_rec_01", 410, 84, 24, 80, kLength)}));
  // The main hero: the large icon, its name and level, the supports under.
  files.emplace_back("basecamp_g_briefing_chara_00.d2b",
                     layoutOf(kLoop, {uiRef(1, "com_p_icon_chara_large_00", 0, 0, kLength),
                                      uiText(2, "m_name_00", 180, 10, 30, 460, kLength),
                                      uiText(3, "m_number_chara_00", 180, 64, 28, 120, kLength),
                                      uiRef(4, "basecamp_g_support_chara_00", 0, 190, kLength)}));
  files.emplace_back("com_p_icon_chara_large_00.d2b",
                     layoutOf(kLoop, {uiPicture(1, "t_icon_chara", kBriefingIconPicture, 0, 0, 160, 160, kLength)}));
  // The story's day at the top right: its number and caption (the "_us"
  // twins stand in the same places for the other word order).
  files.emplace_back("com_p_caption_days_00.d2b",
                     layoutOf({{"in", 0, 10}, {"loop", 10, 30}},
                              {uiText(1, "m_number_00", 0, 8, 40, 80, kLength), uiText(2, "m_number_00_us", 120, 8, 40, 80, kLength),
                               uiText(3, "m_days_00", 60, 14, 30, 120, kLength),
                               uiText(4, "m_days_00_us", 0, 14, 30, 120, kLength)}));
  return files;
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> briefingPictureFiles() {
  return {{std::string(kBriefingIconPicture) + ".dds",
           makeUiPlateDds(32, 32, {24, 32, 64, 230}, {120, 150, 210, 255}).bytes()}};
}

}  // namespace ovn::test
