// Key-glyph marks in 1,000 help texts (two or three lines of words, colour
// tags around some, a run of dashes in every tenth, a blank where the glyph
// goes): locateGlyphMark over a message object of a layout, measuring with
// a bitmap font of the ASCII characters, beside HarfBuzz shaping each line
// of the same text (its colour tags left out) with FreeType's advances
// (DejaVu Sans, hb-ft) and summing the advances before the mark. The ratio
// reports ours / peer (the target is at most 2).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/latin_shaper.h"
#include "bench/side_by_side.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "engine/text/font.h"
#include "game/ui/d2a_key_glyph_overlay.h"
#include "tests/support/d2b_writer.h"
#include "tests/support/glyph_file_writer.h"

namespace {

constexpr int kTexts = 1000;
constexpr float kSize = 16.0f;

struct HelpText {
  vask::KeyGlyphMark mark;
  // The lines without their colour tags, and the mark's line and place in
  // it.
  std::vector<std::u16string> lines;
  std::size_t markLine = 0;
  std::size_t markColumn = 0;
};

struct Texts {
  Texts() {
    ovn::Font::create();
    ovn::Font* font = ovn::Font::getInstance();
    font->findOrCreateFont(0, false);
    const std::vector<std::uint8_t> glyphs = ovn::test::writeGly(ovn::test::asciiGlyphFont(16));
    font->loadGlyphFile(0, 0, glyphs.data(), static_cast<std::uint32_t>(glyphs.size()), nullptr);

    ovn::test::D2bLayout file;
    ovn::test::D2bObject text;
    text.type = 1;
    text.uniqueId = 1;
    text.nameId = ovn::crc32String("m_help");
    text.font = 0;
    text.pos[2] = ovn::test::d2bValue(kSize);
    text.pos[3] = ovn::test::d2bValue(kSize);
    text.text.push_back({0, u"", 0});
    file.objects.push_back(text);
    bytes = ovn::test::writeD2b(file);
    layout.setupData(bytes.data(), static_cast<std::uint32_t>(bytes.size()), true);
    entry.layout = &layout;
    entry.objectName.assignCStr("m_help");

    const char* words[] = {"press", "to", "open", "the", "menu", "select", "a", "hero", "and", "decide"};
    for (int t = 0; t < kTexts; ++t) {
      HelpText help;
      std::u16string tagged;
      std::u16string line;
      const int lineCount = 2 + t % 2;
      std::int32_t visible = 0;
      for (int l = 0; l < lineCount; ++l) {
        for (int w = 0; w < 6; ++w) {
          const std::string word = words[(t + l * 3 + w) % 10];
          std::u16string wide(word.begin(), word.end());
          if (t % 10 == 0 && w == 2) wide = u"---";
          if (w > 0) {
            tagged += u' ';
            line += u' ';
            ++visible;
          }
          if (l == 1 && w == 3) {
            // The glyph's blank, after this word.
            help.markLine = static_cast<std::size_t>(l);
            help.markColumn = line.size() + wide.size() + 1;
            help.mark.charIndex = visible + static_cast<std::int32_t>(wide.size()) + 2;
          }
          tagged += w == 1 ? u"<$14>" + wide + u"</>" : wide;
          line += wide;
          visible += static_cast<std::int32_t>(wide.size());
        }
        help.lines.push_back(line);
        line.clear();
        if (l + 1 < lineCount) tagged += u'\n';
      }
      help.mark.text.assignCStr(tagged.c_str());
      help.mark.keyKind = 0;
      texts.push_back(help);
    }
  }
  ~Texts() { ovn::Font::destroy(); }

  // Shapes every line; the advances before the mark's column of its line,
  // in pixels.
  float peerMark(const HelpText& help) {
    float x = 0.0f;
    for (std::size_t l = 0; l < help.lines.size(); ++l) {
      const unsigned int count = shaper.shape(help.lines[l]);
      float width = 0.0f;
      for (unsigned int g = 0; g < count; ++g) {
        const float advance = shaper.advance(g);
        if (l == help.markLine && shaper.cluster(g) + 1 < help.markColumn) x += advance;
        width += advance;
      }
      benchmark::DoNotOptimize(width);
    }
    return x;
  }

  std::vector<std::uint8_t> bytes;
  ovn::D2aTask layout;
  vask::KeyGlyphEntry entry;
  std::vector<HelpText> texts;
  ovn::bench::LatinShaper shaper{kSize};
};

void BM_GlyphMarksBesideHarfBuzz(benchmark::State& state) {
  Texts t;
  if (!t.shaper.ready()) {
    state.SkipWithError("DejaVu Sans (fonts-dejavu-core) is missing");
    return;
  }
  double ours = 0.0;
  double peer = 0.0;
  ovn::bench::sideBySide(
      state, 2,
      [&] {
        for (HelpText& help : t.texts) {
          vask::locateGlyphMark(t.entry, help.mark);
          ours += help.mark.position[0];
        }
        benchmark::DoNotOptimize(ours);
      },
      [&] {
        for (const HelpText& help : t.texts) peer += t.peerMark(help);
        benchmark::DoNotOptimize(peer);
      });
  state.counters["mark x"] = t.texts[1].mark.position[0];
  state.counters["peer mark x"] = t.peerMark(t.texts[1]);
}
BENCHMARK(BM_GlyphMarksBesideHarfBuzz)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
