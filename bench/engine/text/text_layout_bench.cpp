// The layout of a tagged message of 10 visual lines (5 source lines that
// each wrap once in the box, a message-tag pair in every line) beside
// libunibreak's set_linebreaks_utf16 over the same text without its tags
// plus FreeType's advances of its characters (DejaVu Sans, unscaled, as
// read from the face's metrics) and a greedy fill of the lines at the
// permitted breaks. Ours lays out from the message's cached conversion
// into a reused run list, measuring with a bitmap font of the ASCII
// characters. The ratio reports ours / peer (the target is at most 2).

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include <linebreak.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/side_by_side.h"
#include "engine/text/d2a_message.h"
#include "engine/text/font.h"
#include "engine/text/text_layout.h"
#include "engine/text/text_tag_helper.h"
#include "tests/support/glyph_file_writer.h"

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kSize = 16.0f;
// Each side's box is this share of its widest source line, so that every
// source line wraps once on both.
constexpr float kBoxShare = 0.6f;

struct Message {
  Message() {
    ovn::Font::create();
    font = ovn::Font::getInstance();
    font->findOrCreateFont(0, false);
    const std::vector<std::uint8_t> glyphs = ovn::test::writeGly(ovn::test::asciiGlyphFont(16));
    font->loadGlyphFile(0, 0, glyphs.data(), static_cast<std::uint32_t>(glyphs.size()), nullptr);
    ovn::TextTagHelper::createInstance()->registerSystemSupportTag();
    message.textScale[0] = kSize;
    message.textScale[1] = kSize;
    message.font = 0;
    const char* words[] = {"the", "quick", "brown", "fox", "jumps", "over", "a", "lazy", "dog", "again"};
    for (int line = 0; line < 5; ++line) {
      std::u16string source;
      std::u16string bare;
      for (int w = 0; w < 14; ++w) {
        const std::string word = words[(line + w) % 10];
        const std::u16string wide(word.begin(), word.end());
        if (w > 0) {
          source += u' ';
          bare += u' ';
        }
        source += w == 4 ? u"<mestag/62>" + wide + u"</mestag>" : wide;
        bare += wide;
      }
      tagged += source + (line < 4 ? u"\n" : u"");
      plain += bare + (line < 4 ? u"\n" : u"");
      box = std::max(box, kBoxShare * font->measureText(kSize, bare.c_str(), true, 0, 0.0f));
    }
    text.assignCStr(tagged.c_str());
    init_linebreak();
    breaks.resize(plain.size());
    ready = FT_Init_FreeType(&library) == 0 && FT_New_Face(library, kDejaVu, 0, &face) == 0;
    if (!ready) return;
    unitsPerEm = static_cast<float>(face->units_per_EM);
    float width = 0.0f;
    for (char16_t c : plain) {
      width = c == u'\n' ? 0.0f : width + advance(c);
      peerBox = std::max(peerBox, kBoxShare * width);
    }
  }
  float advance(char16_t c) const {
    FT_Fixed units = 0;
    FT_Get_Advance(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_SCALE, &units);
    return static_cast<float>(units) * kSize / unitsPerEm;
  }
  ~Message() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
    ovn::TextTagHelper::destroyInstance();
    ovn::Font::destroy();
  }

  ovn::Font* font = nullptr;
  ovn::D2aMessage message{nullptr, 1, false};
  ovn::TextRunList runs;
  std::u16string tagged;
  std::u16string plain;
  ovn::SimpleStringWide text;
  std::vector<char> breaks;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  float unitsPerEm = 1.0f;
  float box = 0.0f;
  float peerBox = 0.0f;
  bool ready = false;
};

// Lines of the peer's layout: libunibreak's break opportunities, FreeType's
// advances, and a line ended at the last opportunity before the box edge.
int peerLayout(Message& m) {
  set_linebreaks_utf16(reinterpret_cast<const utf16_t*>(m.plain.data()), m.plain.size(), "en", m.breaks.data());
  int lines = 1;
  float x = 0.0f;
  float sinceBreak = 0.0f;
  for (std::size_t i = 0; i < m.plain.size(); ++i) {
    const float w = m.advance(m.plain[i]);
    x += w;
    sinceBreak += w;
    if (m.breaks[i] == LINEBREAK_MUSTBREAK) {
      ++lines;
      x = sinceBreak = 0.0f;
    } else if (x > m.peerBox) {
      ++lines;
      x = sinceBreak;
    }
    if (m.breaks[i] == LINEBREAK_ALLOWBREAK) sinceBreak = 0.0f;
  }
  return lines;
}

void BM_MessageLayoutBesideUnibreak(benchmark::State& state) {
  Message m;
  if (!m.ready) {
    state.SkipWithError("DejaVu Sans (fonts-dejavu-core) is missing");
    return;
  }
  ovn::layoutText(nullptr, m.runs, m.text, m.message, ovn::TextBox{m.box, -1.0f});
  const int lines = m.runs.empty() ? 0 : m.runs.back().line + 1;
  const int peerLines = peerLayout(m);
  ovn::bench::sideBySide(
      state, 200,
      [&] {
        ovn::layoutText(nullptr, m.runs, m.text, m.message, ovn::TextBox{m.box, -1.0f});
        benchmark::DoNotOptimize(m.runs.data());
      },
      [&] { benchmark::DoNotOptimize(peerLayout(m)); });
  state.counters["lines"] = lines;
  state.counters["peer lines"] = peerLines;
  state.counters["runs"] = static_cast<double>(m.runs.size());
}
BENCHMARK(BM_MessageLayoutBesideUnibreak)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
