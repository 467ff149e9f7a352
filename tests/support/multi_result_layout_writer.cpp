#include "tests/support/multi_result_layout_writer.h"

#include <cstdio>

#include "tests/support/d2b_writer.h"

namespace ovn::test {
namespace {

constexpr std::uint16_t kMultiResultLayoutWriterTexture = 0;
constexpr std::uint16_t kMultiResultLayoutWriterMessage = 1;
constexpr std::uint16_t kMultiResultLayoutWriterFrame = 2;

const std::vector<D2bSection> kMultiResultLayoutWriterInLoopOut = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};

struct MultiResultLayoutWriterLayout {
  D2bLayout layout;
  std::uint16_t id = 1;

  explicit MultiResultLayoutWriterLayout(std::vector<D2bSection> sections) { layout.sections = std::move(sections); }
  float length() const { return layout.sections.empty() ? 1.0f : static_cast<float>(layout.sections.back().end); }
  D2bObject& add(std::uint16_t type, const std::string& name, float x = 0.0f, float y = 0.0f) {
    layout.objects.push_back(d2bKeyed(type, id++, name, x, y, 100.0f, 20.0f, length()));
    return layout.objects.back();
  }
  void refer(const std::string& file, int count = 1) {
    for (int i = 0; i < count; ++i) {
      D2bObject object = d2bReference(id++, file, file);
      object.dispEnd = length();
      layout.objects.push_back(object);
    }
  }
  MultiResultLayoutFile file(const std::string& name) const { return {name + ".d2b", writeD2b(layout)}; }
};

MultiResultLayoutFile screen() {
  MultiResultLayoutWriterLayout l(kMultiResultLayoutWriterInLoopOut);
  // The header band and the win and lose bands: panels of their colour
  // (they ask for no picture), the band across the screen's middle under
  // the banner.
  struct Band {
    const char* name;
    float box[4];
    float argb[4];
  };
  for (const Band& band : {Band{"t_bg_header_00", {0, 0, 1920, 110}, {220, 14, 20, 44}},
                           Band{"t_win_bg_00", {0, 400, 1920, 220}, {170, 20, 70, 160}},
                           Band{"t_lose_bg_00", {0, 400, 1920, 220}, {170, 140, 20, 30}}}) {
    D2bObject& o = l.add(kMultiResultLayoutWriterTexture, band.name, band.box[0], band.box[1]);
    o.pos[2] = d2bValue(band.box[2]);
    o.pos[3] = d2bValue(band.box[3]);
    for (int c = 0; c < 4; ++c) o.color[c] = d2bValue(band.argb[c]);
    o.flags |= 0x400;
  }
  for (const char* texture : {"t_win_font_00_anim", "t_win_font_01_anim", "t_lose_font_00_anim", "t_lose_font_01_anim"}) {
    l.add(kMultiResultLayoutWriterTexture, texture);
  }
  for (int n = 1; n <= 4; ++n) {
    char name[32];
    std::snprintf(name, sizeof(name), "n_pos_bg_result_%02d", n);
    l.add(kMultiResultLayoutWriterFrame, name, 100.0f + 300.0f * static_cast<float>(n - 1), 600.0f).color[0] =
        d2bValue(kMultiResultAnchorAlpha);
  }
  l.refer("multi_g_result_bg_00");
  l.refer("multi_g_result_light_00");
  l.refer("multi_p_bg_result_00", 4);
  return l.file("multi_l_result_00");
}

}  // namespace

std::vector<MultiResultLayoutFile> multiResultLayoutFiles() {
  std::vector<MultiResultLayoutFile> files = {screen()};

  MultiResultLayoutWriterLayout background(kMultiResultLayoutWriterInLoopOut);
  background.refer("list_g_multi_result_caption_00", 6);
  background.refer("list_g_multi_result_num_00", 6);
  files.push_back(background.file("multi_g_result_bg_00"));
  MultiResultLayoutWriterLayout caption({{"loop", 0, 10}});
  caption.add(kMultiResultLayoutWriterMessage, "m_caption_00");
  caption.add(kMultiResultLayoutWriterTexture, "t_icon_result_00");
  files.push_back(caption.file("list_g_multi_result_caption_00"));
  MultiResultLayoutWriterLayout numbers({{"active", 0, 10}});
  numbers.refer("list_p_multi_result_num_00", 4);
  files.push_back(numbers.file("list_g_multi_result_num_00"));
  MultiResultLayoutWriterLayout cell({{"loop", 0, 10}, {"loop_better", 10, 20}});
  cell.add(kMultiResultLayoutWriterMessage, "m_num_00");
  files.push_back(cell.file("list_p_multi_result_num_00"));

  MultiResultLayoutWriterLayout highlight(kMultiResultLayoutWriterInLoopOut);
  highlight.refer("list_g_multi_result_light_00", 6);
  files.push_back(highlight.file("multi_g_result_light_00"));
  MultiResultLayoutWriterLayout lights({{"active", 0, 10}});
  for (int player = 0; player < 4; ++player)
    lights.add(kMultiResultLayoutWriterTexture, "list_p_multi_result_light_00", 300.0f * player);
  files.push_back(lights.file("list_g_multi_result_light_00"));

  MultiResultLayoutWriterLayout panel(kMultiResultLayoutWriterInLoopOut);
  panel.refer("multi_g_icon_player_result_00");
  panel.refer("multi_p_player_account_00");
  files.push_back(panel.file("multi_p_bg_result_00"));
  MultiResultLayoutWriterLayout icon({{"loop_passive", 0, 10}});
  icon.refer("com_g_icon_chara_00");
  files.push_back(icon.file("multi_g_icon_player_result_00"));

  MultiResultLayoutWriterLayout mvp(kMultiResultLayoutWriterInLoopOut);
  mvp.add(kMultiResultLayoutWriterFrame, "n_all");
  files.push_back(mvp.file("multi_p_mvp_00"));
  return files;
}

}  // namespace ovn::test
