#pragma once
// The text benchmarks' peer: HarfBuzz shaping one line of Latin text (left
// to right, English) with FreeType's advances of DejaVu Sans at a size
// (hb-ft; libharfbuzz-dev, libfreetype-dev, fonts-dejavu-core). A shaper
// whose font did not open is not ready and shapes nothing.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <cstdint>
#include <string>

namespace ovn::bench {

class LatinShaper {
public:
  static constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  explicit LatinShaper(float size) {
    ready_ = FT_Init_FreeType(&library_) == 0 && FT_New_Face(library_, kDejaVu, 0, &face_) == 0 &&
             FT_Set_Char_Size(face_, 0, static_cast<FT_F26Dot6>(size * 64), 72, 72) == 0;
    if (!ready_) return;
    font_ = hb_ft_font_create_referenced(face_);
    buffer_ = hb_buffer_create();
  }
  ~LatinShaper() {
    if (buffer_) hb_buffer_destroy(buffer_);
    if (font_) hb_font_destroy(font_);
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }
  LatinShaper(const LatinShaper&) = delete;
  LatinShaper& operator=(const LatinShaper&) = delete;

  bool ready() const { return ready_; }
  // Shapes line; the glyphs and their positions stay valid until the next
  // call. The glyph count.
  unsigned int shape(const std::u16string& line) {
    hb_buffer_clear_contents(buffer_);
    hb_buffer_add_utf16(buffer_, reinterpret_cast<const std::uint16_t*>(line.data()), static_cast<int>(line.size()), 0,
                        static_cast<int>(line.size()));
    hb_buffer_set_direction(buffer_, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer_, HB_SCRIPT_LATIN);
    hb_buffer_set_language(buffer_, hb_language_from_string("en", 2));
    hb_shape(font_, buffer_, nullptr, 0);
    unsigned int count = 0;
    info_ = hb_buffer_get_glyph_infos(buffer_, &count);
    positions_ = hb_buffer_get_glyph_positions(buffer_, &count);
    return count;
  }
  // Of the glyphs of the last shape: the source unit and the advance in
  // pixels.
  std::uint32_t cluster(unsigned int glyph) const { return info_[glyph].cluster; }
  float advance(unsigned int glyph) const { return static_cast<float>(positions_[glyph].x_advance) / 64.0f; }

private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  hb_font_t* font_ = nullptr;
  hb_buffer_t* buffer_ = nullptr;
  const hb_glyph_info_t* info_ = nullptr;
  const hb_glyph_position_t* positions_ = nullptr;
  bool ready_ = false;
};

}  // namespace ovn::bench
