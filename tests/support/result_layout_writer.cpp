#include "tests/support/result_layout_writer.h"

#include <array>
#include <initializer_list>
#include <utility>

#include "tests/support/d2b_writer.h"
#include "tests/support/dds_writer.h"
#include "tests/support/pixel_font_writer.h"

namespace ovn::test {
namespace {

// A layout of the given sections, a frame object over the whole timeline
// and the objects added; every object shows over the whole timeline.
struct ResultLayoutWriterBuilder {
  D2bLayout layout;
  std::uint16_t id = 1;
  float length = 0.0f;

  explicit ResultLayoutWriterBuilder(std::vector<D2bSection> sections) {
    layout.sections = std::move(sections);
    for (const D2bSection& section : layout.sections) {
      if (static_cast<float>(section.end) > length) length = static_cast<float>(section.end);
    }
  }
  // Frames anchor and draw nothing (alpha 0).
  void object(std::uint16_t type, const char* name, float x = 0.0f, float y = 0.0f) {
    layout.objects.push_back(d2bKeyed(type, id++, name, x, y, 10.0f, 10.0f, length + 10.0f));
    if (type == 2) layout.objects.back().color[0] = d2bValue(0.0f);
  }
  // A message at (x, y) whose glyphs are size units tall.
  void text(const char* name, float x, float y, float size) {
    layout.objects.push_back(d2bKeyed(1, id++, name, x, y, size, size, length + 10.0f));
    layout.objects.back().window[0] = 600.0f;
    layout.objects.back().window[1] = size * 1.5f;
  }
  // A panel of one colour (a texture object without a picture, untextured
  // so that it asks for none), behind the texts at depth 5.
  void panel(const char* name, float x, float y, float w, float h, std::initializer_list<float> argb) {
    layout.objects.push_back(d2bKeyed(0, id++, name, x, y, w, h, length + 10.0f));
    D2bObject& o = layout.objects.back();
    o.flags |= 0x400;
    o.pos[4] = d2bValue(5.0f);
    int c = 0;
    for (float v : argb) o.color[c++] = d2bValue(v);
  }
  void reference(const char* file, float x = 0.0f, float y = 0.0f) {
    D2bObject o = d2bReference(id++, file, file);
    const float box[5] = {x, y, 1.0f, 1.0f, 0.0f};
    for (int c = 0; c < 5; ++c) o.pos[c] = d2bValue(box[c]);
    for (int c = 0; c < 4; ++c) o.color[c] = d2bValue(255.0f);
    o.dispEnd = length + 10.0f;
    layout.objects.push_back(o);
  }
  std::vector<std::uint8_t> bytes() {
    D2bObject frame;
    frame.type = 2;
    frame.uniqueId = id++;
    frame.dispEnd = length + 10.0f;
    layout.objects.push_back(frame);
    return writeD2b(layout);
  }
};

const std::vector<D2bSection> kRowSections = {{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}};

// The screen (1920 x 1080 units): its caption at the top left, the rank
// panel's rows on the left, the gain panel's on the right, a dark backdrop
// over the battle behind it. The rows' references stand at their panel-
// relative places (the screen adds the panel's place where it needs a
// row's), so a row's own layout draws its texts and backdrop at its
// panel's place on the screen; its anchors stay panel-relative.
std::vector<std::uint8_t> resultLayoutWriterScreen() {
  ResultLayoutWriterBuilder b({{"in", 0, 45}, {"loop", 45, 90}, {"out", 90, 100}});
  b.text("m_caption_00", 100.0f, 80.0f, 52.0f);
  b.object(2, "n_result_rank_left_anim", kResultRankPanelX, kResultRankPanelY);
  b.object(2, "n_result_get_right_anim", kResultGetPanelX, kResultGetPanelY);
  const char* rankRows[] = {"result_p_rank_ko_00", "result_p_rank_combo_00", "result_p_rank_sectors_00",
                            "result_p_rank_damage_00"};
  for (int i = 0; i < 4; ++i) b.reference(rankRows[i], 0.0f, kResultRowStep * static_cast<float>(i));
  const char* getRows[] = {"result_p_rank_clear_00", "result_p_get_lv_00", "result_p_get_qp_00",
                           "result_p_get_craft_item_00", "result_p_get_iskill_00"};
  for (int i = 0; i < 5; ++i) b.reference(getRows[i], 0.0f, kResultRowStep * static_cast<float>(i));
  b.reference("result_p_bg_left_00");
  b.reference("result_p_detail_stage_00");
  return b.bytes();
}

// Where a row of a panel draws its parts, before its reference's own
// place (its step down the panel) is added.
struct RowPlace {
  float x;
  float y;
};
RowPlace rankRowPlace(int) { return {kResultRankPanelX, kResultRankPanelY}; }
RowPlace getRowPlace(int) { return {kResultGetPanelX, kResultGetPanelY}; }

void rowBackdrop(ResultLayoutWriterBuilder& b, RowPlace at) {
  b.panel("t_bg_row_00", at.x, at.y, 820.0f, 70.0f, {210.0f, 26.0f, 38.0f, 74.0f});
}

std::vector<std::uint8_t> rankRow(bool sectors, int n) {
  const RowPlace at = rankRowPlace(n);
  ResultLayoutWriterBuilder b(kRowSections);
  rowBackdrop(b, at);
  b.text("m_result_title_00", at.x + 24.0f, at.y + 18.0f, 32.0f);
  if (sectors) {
    // Held, a fixed slash, counted.
    b.text("m_result_number_left_00", at.x + 380.0f, at.y + 18.0f, 32.0f);
    b.text("m_slash_00", at.x + 425.0f, at.y + 18.0f, 32.0f);
    b.layout.objects.back().text = {{0, u"/", 0}};
    b.text("m_result_number_right_00", at.x + 460.0f, at.y + 18.0f, 32.0f);
  } else {
    b.text("m_result_number_00", at.x + 380.0f, at.y + 18.0f, 32.0f);
  }
  b.object(2, "n_attach_icon", kResultIconX, kResultIconY);
  return b.bytes();
}

std::vector<std::uint8_t> clearRow() {
  const RowPlace at = getRowPlace(0);
  ResultLayoutWriterBuilder b({{"in", 20, 30}, {"loop", 30, 60}, {"out", 60, 70}});
  rowBackdrop(b, at);
  b.text("m_rank_number_00", at.x + 24.0f, at.y + 18.0f, 32.0f);
  b.text("m_title_time_00", at.x + 290.0f, at.y + 18.0f, 32.0f);
  // The time reads as one "mm:ss": the minutes end just before the colon
  // and the seconds begin just after it.
  b.text("m_number_tminute_00", at.x + 446.0f, at.y + 18.0f, 32.0f);
  b.layout.objects.back().align = 2;
  b.text("m_time_colon_00", at.x + 449.0f, at.y + 18.0f, 32.0f);
  b.layout.objects.back().text = {{0, u":", 0}};
  b.text("m_number_second_00", at.x + 460.0f, at.y + 18.0f, 32.0f);
  // The overall rank's pictures at the row's icon place (where rank icon
  // 4 stands over them): the EX one with its own picture, the other one
  // with the rank's, which the screen sets. Their flashes draw nothing.
  const float iconX = at.x + kResultIconX;
  const float iconY = at.y + kResultIconY;
  for (const bool ex : {true, false}) {
    b.object(0, ex ? "t_icon_rank_ex_00_anim" : "t_icon_rank_other_00_anim", iconX, iconY);
    D2bObject& picture = b.layout.objects.back();
    picture.pos[2] = d2bValue(56.0f);
    picture.pos[3] = d2bValue(56.0f);
    if (ex) picture.texName = "ui_result_icon_rank_ex_00_00";
  }
  for (const char* name : {"t_icon_rank_flash_ex_00_anim", "t_eff_flash_ex_00_anim", "t_eff_flash_ex_01_anim",
                           "t_icon_rank_flash_other_00_anim", "t_eff_flash_other_00_anim"}) {
    b.object(0, name);
    b.layout.objects.back().color[0] = d2bValue(0.0f);
  }
  b.object(2, "n_attach_icon", kResultIconX, kResultIconY);
  return b.bytes();
}

const std::vector<D2bSection> kGainSections = {{"in", 30, 40}, {"loop", 40, 70}, {"out", 70, 80}};

std::vector<std::uint8_t> levelRow(bool withPadded, int n) {
  const RowPlace at = getRowPlace(n);
  ResultLayoutWriterBuilder b(kGainSections);
  rowBackdrop(b, at);
  b.text("m_result_title_00", at.x + 24.0f, at.y + 18.0f, 32.0f);
  if (withPadded) {
    // The level's numbers padded to three digits, dim, under the plain
    // ones: both end at the same right edge, so the plain digits cover the
    // padded number's last ones and its leading zeros show dim.
    const float right[2] = {at.x + 440.0f, at.x + 560.0f};
    const char* padded[2] = {"m_number_before_01", "m_number_after_01"};
    const char* plain[2] = {"m_number_before_00", "m_number_after_00"};
    for (int i = 0; i < 2; ++i) {
      b.text(padded[i], right[i], at.y + 18.0f, 32.0f);
      b.layout.objects.back().window[0] = -1.0f;  // no window: aligned at the place
      b.layout.objects.back().align = 2;
      b.layout.objects.back().color[0] = d2bValue(90.0f);
    }
    for (int i = 0; i < 2; ++i) {
      b.text(plain[i], right[i], at.y + 18.0f, 32.0f);
      b.layout.objects.back().window[0] = -1.0f;
      b.layout.objects.back().align = 2;
    }
  } else {
    b.text("m_number_before_00", at.x + 380.0f, at.y + 18.0f, 32.0f);
    b.text("m_number_after_00", at.x + 500.0f, at.y + 18.0f, 32.0f);
  }
  b.object(2, "n_attach_eff_get", kResultIconX, kResultIconY);
  return b.bytes();
}

std::vector<std::uint8_t> craftRow(int n) {
  const RowPlace at = getRowPlace(n);
  ResultLayoutWriterBuilder b(kGainSections);
  rowBackdrop(b, at);
  b.text("m_result_title_00", at.x + 24.0f, at.y + 18.0f, 32.0f);
  b.object(2, "n_result", 10.0f, 0.0f);
  const char* items[] = {"b", "a", "ex"};
  for (int i = 0; i < 3; ++i) {
    const std::string item = items[i];
    const float x = at.x + 300.0f + 160.0f * static_cast<float>(i);
    b.object(2, ("n_item_" + item).c_str(), 100.0f * static_cast<float>(i), 0.0f);
    b.object(2, ("n_attach_eff_get_" + item).c_str(), 5.0f, 5.0f);
    b.text(("m_number_before_" + item + "_00").c_str(), x, at.y + 18.0f, 32.0f);
    b.text(("m_number_after_" + item + "_00").c_str(), x + 70.0f, at.y + 18.0f, 32.0f);
  }
  return b.bytes();
}

std::vector<std::uint8_t> skillRow() {
  const RowPlace at = getRowPlace(4);
  ResultLayoutWriterBuilder b({{"loop", 0, 40}});
  rowBackdrop(b, at);
  b.text("m_result_title_00", at.x + 24.0f, at.y + 18.0f, 32.0f);
  return b.bytes();
}

// The dark backdrop over the whole screen, behind the rows.
std::vector<std::uint8_t> backdrop() {
  ResultLayoutWriterBuilder b({{"loop", 0, 40}});
  b.panel("t_bg_left_00", 0.0f, 0.0f, 1920.0f, 1080.0f, {225.0f, 8.0f, 12.0f, 30.0f});
  b.layout.objects.back().pos[4] = d2bValue(20.0f);
  return b.bytes();
}

std::vector<std::uint8_t> stageDetail() {
  ResultLayoutWriterBuilder b({{"loop", 0, 40}});
  b.text("m_stage_title_00", 1000.0f, 96.0f, 40.0f);
  b.text("m_days_00", 1500.0f, 100.0f, 32.0f);
  b.text("m_number_00", 1580.0f, 100.0f, 32.0f);
  b.object(1, "m_number_00_us");
  b.object(1, "m_days_00_us");
  return b.bytes();
}

// A rank icon's pictures start as a light ring (kResultRankRing), which the
// rank rows replace by their rank's picture; the overall rank's icon keeps
// it around the clear row's own picture.
std::vector<std::uint8_t> small(const std::vector<D2bSection>& sections, const std::vector<const char*>& textures) {
  ResultLayoutWriterBuilder b(sections);
  b.object(2, "_root_");
  for (const char* name : textures) {
    b.object(0, name);
    D2bObject& picture = b.layout.objects.back();
    picture.pos[2] = d2bValue(56.0f);  // a rank picture beside its row's number
    picture.pos[3] = d2bValue(56.0f);
    picture.texName = kResultRankRing;
  }
  return b.bytes();
}

// The dimmer behind the dialogs: a dark veil over the whole screen, so a
// dialog reads over the result screen it covers.
std::vector<std::uint8_t> resultDimmer() {
  ResultLayoutWriterBuilder b({{"in", 0, 10}, {"loop", 10, 40}, {"out", 40, 50}});
  b.object(2, "_root_");
  b.panel("t_filter_00", 0.0f, 0.0f, 1920.0f, 1080.0f, {170.0f, 0.0f, 2.0f, 8.0f});
  return b.bytes();
}

}  // namespace

std::vector<ResultLayoutFile> resultLayoutFiles() {
  return {
      {"result_l_result_00.d2b", resultLayoutWriterScreen()},
      {"result_p_rank_ko_00.d2b", rankRow(false, 0)},
      {"result_p_rank_combo_00.d2b", rankRow(false, 1)},
      {"result_p_rank_sectors_00.d2b", rankRow(true, 2)},
      {"result_p_rank_damage_00.d2b", rankRow(false, 3)},
      {"result_p_rank_clear_00.d2b", clearRow()},
      {"result_p_get_lv_00.d2b", levelRow(true, 1)},
      {"result_p_get_qp_00.d2b", levelRow(false, 2)},
      {"result_p_get_craft_item_00.d2b", craftRow(3)},
      {"result_p_get_iskill_00.d2b", skillRow()},
      {"result_p_bg_left_00.d2b", backdrop()},
      {"result_p_detail_stage_00.d2b", stageDetail()},
      // The rank icon's opening holds its sound frame (20): its rank sounds
      // once, as it appears.
      {"result_p_icon_rank_00.d2b",
       small({{"in", 0, 24}, {"loop", 24, 54}, {"out", 54, 64}}, {"t_icon_rank_00_anim", "t_icon_rank_flash_00_anim"})},
      {"result_p_eff_get_00.d2b", small({{"in", 0, 30}}, {})},
      {"result_p_filter_00.d2b", resultDimmer()},
  };
}

std::vector<ResultLayoutFile> resultRankTextures() {
  std::vector<ResultLayoutFile> files;
  // Each rank a square of its own colour inside a light frame, its letters
  // stamped large and dark in the middle, so the rank can be read.
  struct Rank {
    const char* name;
    const char* letters;
    std::array<std::uint8_t, 4> colour;
  };
  const Rank ranks[] = {{"ex", "EX", {250, 200, 60, 255}},
                        {"a", "A", {240, 90, 90, 255}},
                        {"b", "B", {90, 170, 250, 255}},
                        {"c", "C", {140, 200, 120, 255}}};
  constexpr std::uint32_t kSide = 32;
  constexpr std::uint32_t kFrame = 2;
  const std::array<std::uint8_t, 4> ink = {20, 24, 40, 255};
  for (const Rank& rank : ranks) {
    DdsFile picture = makeDds2D(kSide, kSide, 1, 28);
    const std::string letters = rank.letters;
    // One letter in pixels of 3 texels, two in pixels of 2, centred.
    const int pixel = letters.size() == 1 ? 3 : 2;
    const int inkWidth = (static_cast<int>(letters.size()) * (kPixelGlyphColumns + 1) - 1) * pixel;
    const int inkHeight = kPixelGlyphAscent * pixel;
    const int left = (static_cast<int>(kSide) - inkWidth) / 2;
    const int top = (static_cast<int>(kSide) - inkHeight) / 2;
    for (std::uint32_t texel = 0; texel < kSide * kSide; ++texel) {
      const std::uint32_t x = texel % kSide;
      const std::uint32_t y = texel / kSide;
      const bool frame = x < kFrame || y < kFrame || x >= kSide - kFrame || y >= kSide - kFrame;
      bool letter = false;
      const int gx = static_cast<int>(x) - left;
      const int gy = static_cast<int>(y) - top;
      if (!frame && gx >= 0 && gy >= 0 && gx < inkWidth && gy < inkHeight) {
        const int column = gx / pixel;
        const std::size_t character = static_cast<std::size_t>(column / (kPixelGlyphColumns + 1));
        letter = pixelGlyphInk(letters[character], column % (kPixelGlyphColumns + 1), gy / pixel);
      }
      for (int c = 0; c < 4; ++c) {
        const std::size_t channel = static_cast<std::size_t>(c);
        picture.pixels[texel * 4 + channel] = frame ? 235 : letter ? ink[channel] : rank.colour[channel];
      }
    }
    files.push_back({std::string("ui_result_icon_rank_") + rank.name + "_00_00.dds", picture.bytes()});
  }
  // The ring: the light frame over a clear middle.
  DdsFile ring = makeDds2D(8, 8, 1, 28);
  for (std::uint32_t texel = 0; texel < 64; ++texel) {
    const std::uint32_t x = texel % 8;
    const std::uint32_t y = texel / 8;
    const bool frame = x == 0 || y == 0 || x == 7 || y == 7;
    for (int c = 0; c < 4; ++c) ring.pixels[texel * 4 + c] = frame ? 235 : 0;
  }
  files.push_back({std::string(kResultRankRing) + ".dds", ring.bytes()});
  return files;
}

}  // namespace ovn::test
