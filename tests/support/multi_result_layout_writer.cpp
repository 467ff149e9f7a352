#include "tests/support/multi_result_layout_writer.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "tests/support/d2b_writer.h"
#include "tests/support/pixel_font_writer.h"

namespace ovn::test {
namespace {

constexpr std::uint16_t kMultiResultLayoutWriterTexture = 0;
constexpr std::uint16_t kMultiResultLayoutWriterMessage = 1;
constexpr std::uint16_t kMultiResultLayoutWriterFrame = 2;

const std::vector<D2bSection> kMultiResultLayoutWriterInLoopOut = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};

// The screen's grid (layout units of the 1920 x 1080 screen): a player's
// row holds its panel (hero icon and account plate) at the left and its
// six records in the category columns right of it, each column's caption
// above the first row.
constexpr float kPanelLeft = 80.0f;
constexpr float kPlateLeft = 84.0f;
constexpr float kPlateWidth = 716.0f;
constexpr float kColumnsLeft = 900.0f;
constexpr float kColumnWidth = 165.0f;
constexpr float kCaptionTop = 300.0f;
constexpr float kNumberSize = 32.0f;
constexpr float kCaptionSize = 20.0f;

struct MultiResultLayoutWriterLayout {
  D2bLayout layout;
  std::uint16_t id = 1;

  explicit MultiResultLayoutWriterLayout(std::vector<D2bSection> sections) { layout.sections = std::move(sections); }
  float length() const { return layout.sections.empty() ? 1.0f : static_cast<float>(layout.sections.back().end); }
  D2bObject& add(std::uint16_t type, const std::string& name, float x = 0.0f, float y = 0.0f, float w = 100.0f,
                 float h = 20.0f) {
    layout.objects.push_back(d2bKeyed(type, id++, name, x, y, w, h, length()));
    return layout.objects.back();
  }
  // A panel of one colour (a, r, g, b): a texture that asks for no
  // picture.
  D2bObject& panel(const std::string& name, float x, float y, float w, float h, std::initializer_list<float> argb,
                   float depth = 0.0f) {
    D2bObject& o = add(kMultiResultLayoutWriterTexture, name, x, y, w, h);
    colour(o, argb);
    o.pos[4] = d2bValue(depth);
    o.flags |= 0x400;
    return o;
  }
  // A message of glyphs size units tall in a box width wide.
  D2bObject& text(const std::string& name, float x, float y, float size, float width,
                  std::initializer_list<float> argb = {255, 255, 255, 255}, const std::u16string& fixed = u"") {
    D2bObject& o = add(kMultiResultLayoutWriterMessage, name, x, y, size, size);
    o.window[0] = width;
    o.window[1] = size * 1.5f;
    if (!fixed.empty()) o.text = {{0, fixed, 0}};
    colour(o, argb);
    return o;
  }
  // A node that draws nothing: a reference naming no file, placing (w and
  // h 1) what hangs under it (children, by unique id) and hiding it with
  // itself.
  D2bObject& group(const std::string& name, float x, float y, std::vector<std::uint16_t> children = {}) {
    D2bObject object = d2bReference(id++, name, "");
    object.refType = 0;
    object.dispEnd = length();
    const float box[5] = {x, y, 1.0f, 1.0f, 0.0f};
    for (int c = 0; c < 5; ++c) object.pos[c] = d2bValue(box[c]);
    for (int c = 0; c < 4; ++c) object.color[c] = d2bValue(255.0f);
    object.children = std::move(children);
    layout.objects.push_back(object);
    return layout.objects.back();
  }
  D2bObject& refer(const std::string& file, float x = 0.0f, float y = 0.0f, float scale = 1.0f) {
    D2bObject object = d2bReference(id++, file, file);
    object.dispEnd = length();
    const float box[5] = {x, y, scale, scale, 0.0f};
    for (int c = 0; c < 5; ++c) object.pos[c] = d2bValue(box[c]);
    for (int c = 0; c < 4; ++c) object.color[c] = d2bValue(255.0f);
    layout.objects.push_back(object);
    return layout.objects.back();
  }
  static void colour(D2bObject& o, std::initializer_list<float> argb) {
    int c = 0;
    for (float value : argb) o.color[c++] = d2bValue(value);
  }
  MultiResultLayoutFile file(const std::string& name) const { return {name + ".d2b", writeD2b(layout)}; }
};

// The banner of a win or a lose: its band across the screen under the
// header, and its word's picture (both font objects, one over the other)
// centred on it, grouped under the name the view shows or hides.
void banner(MultiResultLayoutWriterLayout& l, const char* group, const char* band, const char* fonts[2],
            std::initializer_list<float> argb) {
  std::vector<std::uint16_t> children;
  children.push_back(l.id);
  l.panel(band, 0.0f, 130.0f, 1920.0f, 130.0f, argb, 3.0f);
  for (int n = 0; n < 2; ++n) {
    children.push_back(l.id);
    l.add(kMultiResultLayoutWriterTexture, fonts[n], 760.0f, 145.0f, 400.0f, 100.0f);
  }
  l.group(group, 0.0f, 0.0f, children);
}

MultiResultLayoutFile screen() {
  MultiResultLayoutWriterLayout l(kMultiResultLayoutWriterInLoopOut);
  // The table stands on a dark ground of its own, over the arena.
  l.panel("t_bg_result_00", 0.0f, 0.0f, 1920.0f, 1080.0f, {255, 12, 18, 38}, 6.0f);
  l.panel("t_bg_header_00", 0.0f, 0.0f, 1920.0f, 110.0f, {220, 14, 20, 44});
  const char* winFonts[2] = {"t_win_font_00_anim", "t_win_font_01_anim"};
  const char* loseFonts[2] = {"t_lose_font_00_anim", "t_lose_font_01_anim"};
  banner(l, "t_win_bg_00", "t_win_band_00", winFonts, {190, 20, 70, 160});
  banner(l, "t_lose_bg_00", "t_lose_band_00", loseFonts, {190, 140, 20, 30});
  // The anchors the MVP marks follow: each at the right end of its
  // player's plate, drawing nothing itself.
  for (int n = 1; n <= 4; ++n) {
    char name[32];
    std::snprintf(name, sizeof(name), "n_pos_bg_result_%02d", n);
    D2bObject& anchor = l.group(name, multiResultAnchorX(), multiResultAnchorY(n - 1));
    anchor.color[0] = d2bValue(kMultiResultAnchorAlpha);
  }
  l.refer("multi_g_result_bg_00");
  l.refer("multi_g_result_light_00");
  for (int n = 0; n < 4; ++n) l.refer("multi_p_bg_result_00", kPanelLeft, multiResultRowTop(n));
  return l.file("multi_l_result_00");
}

// A picture of the word, white on clear, for a banner.
DdsFile bannerWord(const char* word) {
  constexpr std::uint32_t kWidth = 192;
  constexpr std::uint32_t kHeight = 48;
  constexpr std::uint32_t kPixel = 4;
  DdsFile picture = makeDds2D(kWidth, kHeight, 1, 28);
  std::fill(picture.pixels.begin(), picture.pixels.end(), std::uint8_t{0});
  static constexpr std::uint8_t kInk[4] = {250, 250, 250, 255};
  const auto x = static_cast<std::int32_t>((kWidth - pixelTextWidth(word, kPixel)) / 2);
  stampPixelText(picture, x, static_cast<std::int32_t>((kHeight - 9 * kPixel) / 2), kPixel, word, kInk);
  return picture;
}

}  // namespace

float multiResultRowTop(int player) { return 350.0f + 124.0f * static_cast<float>(player); }
float multiResultAnchorX() { return kPanelLeft + kPlateLeft + kPlateWidth - 120.0f; }
float multiResultAnchorY(int player) { return multiResultRowTop(player) + 28.0f; }

std::vector<MultiResultLayoutFile> multiResultLayoutFiles() {
  std::vector<MultiResultLayoutFile> files = {screen()};

  // The record table: a column of each category (its caption above, its
  // four players' numbers at their rows), the best numbers lit.
  MultiResultLayoutWriterLayout background(kMultiResultLayoutWriterInLoopOut);
  for (int c = 0; c < 6; ++c) {
    background.refer("list_g_multi_result_caption_00", kColumnsLeft + kColumnWidth * static_cast<float>(c), kCaptionTop);
  }
  for (int c = 0; c < 6; ++c) {
    background.refer("list_g_multi_result_num_00", kColumnsLeft + kColumnWidth * static_cast<float>(c),
                     multiResultRowTop(0));
  }
  files.push_back(background.file("multi_g_result_bg_00"));
  MultiResultLayoutWriterLayout caption({{"loop", 0, 10}});
  caption.text("m_caption_00", 22.0f, 0.0f, kCaptionSize, kColumnWidth - 24.0f, {255, 200, 210, 235});
  caption.panel("t_icon_result_00", 0.0f, 4.0f, 16.0f, 16.0f, {255, 235, 200, 90});
  files.push_back(caption.file("list_g_multi_result_caption_00"));
  MultiResultLayoutWriterLayout numbers({{"active", 0, 10}});
  for (int p = 0; p < 4; ++p) numbers.refer("list_p_multi_result_num_00", 0.0f, multiResultRowTop(p) - multiResultRowTop(0));
  files.push_back(numbers.file("list_g_multi_result_num_00"));
  // A number: white, gold where it is its category's best.
  MultiResultLayoutWriterLayout cell({{"loop", 0, 10}, {"loop_better", 10, 20}});
  D2bObject& number = cell.text("m_num_00", 20.0f, 30.0f, kNumberSize, kColumnWidth - 30.0f);
  number.color[2].keys = {{0, 255.0f, 0}, {9, 255.0f, 0}, {10, 225.0f, 0}, {20, 225.0f, 0}};
  number.color[3].keys = {{0, 255.0f, 0}, {9, 255.0f, 0}, {10, 110.0f, 0}, {20, 110.0f, 0}};
  files.push_back(cell.file("list_p_multi_result_num_00"));

  MultiResultLayoutWriterLayout highlight(kMultiResultLayoutWriterInLoopOut);
  for (int c = 0; c < 6; ++c) {
    highlight.refer("list_g_multi_result_light_00", kColumnsLeft + kColumnWidth * static_cast<float>(c),
                    multiResultRowTop(0));
  }
  files.push_back(highlight.file("multi_g_result_light_00"));
  // A best number's light: a soft gold plate behind its cell.
  MultiResultLayoutWriterLayout lights({{"active", 0, 10}});
  for (int p = 0; p < 4; ++p) {
    lights.panel("list_p_multi_result_light_00", 4.0f, multiResultRowTop(p) - multiResultRowTop(0) + 8.0f,
                 kColumnWidth - 12.0f, 80.0f, {70, 235, 200, 90}, 4.0f);
  }
  files.push_back(lights.file("list_g_multi_result_light_00"));

  // A player's panel: the hero icon at the left of its account plate.
  MultiResultLayoutWriterLayout panel(kMultiResultLayoutWriterInLoopOut);
  panel.refer("multi_g_icon_player_result_00", 0.0f, 16.0f);
  panel.refer("multi_p_player_account_00", kPlateLeft, 0.0f);
  files.push_back(panel.file("multi_p_bg_result_00"));
  MultiResultLayoutWriterLayout icon({{"loop_passive", 0, 10}});
  icon.refer("com_g_icon_chara_00", 10.0f, 0.0f);
  files.push_back(icon.file("multi_g_icon_player_result_00"));

  // The MVP mark: "MVP" on a gold plate, all under "n_all", which the view
  // places at its player's anchor.
  MultiResultLayoutWriterLayout mvp(kMultiResultLayoutWriterInLoopOut);
  mvp.panel("t_mvp_bg_00", 0.0f, 0.0f, 96.0f, 40.0f, {255, 235, 200, 90}, 1.0f);
  mvp.text("m_mvp_00", 18.0f, 6.0f, 26.0f, 80.0f, {255, 40, 30, 10}, u"MVP");
  mvp.group("n_all", 0.0f, 0.0f, {1, 2});
  files.push_back(mvp.file("multi_p_mvp_00"));
  return files;
}

std::vector<MultiResultLayoutFile> multiResultBannerPictures() {
  return {{"ui_multi_win_00_00_jp.dds", bannerWord("VICTORY").bytes()},
          {"ui_multi_lose_00_00_jp.dds", bannerWord("DEFEAT").bytes()}};
}

}  // namespace ovn::test
