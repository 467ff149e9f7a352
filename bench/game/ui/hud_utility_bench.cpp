// The HUD helpers side by side with their peers: makeColoredText (kind 0:
// four colour tags, then "</color>") and replaceAll ("[value]" into a
// number) over 10,000 texts of 20 to 120 units, beside ICU's
// UnicodeString::findAndReplace doing the same replacements on the same
// texts; segmentsIntersect over 10,000 random segment pairs beside
// boost::geometry::intersects. Each side builds its own output texts.
#include <benchmark/benchmark.h>

#include <boost/geometry.hpp>
#include <unicode/unistr.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench/side_by_side.h"
#include "engine/core/simple_string_wide.h"
#include "game/ui/hud_utility.h"

namespace {

// Also the number of segment pairs, so one pass of a benchmark here makes 10,000 operations on
// each side.
constexpr int kTexts = 10000;

// Texts are built from whole pieces, so no tag is cut. <color/GREEN> is not among them, so the
// peer's search for it in BM_MakeColoredText finds nothing.
const char16_t* const kWords[] = {u"Gold ", u"<color/RED>", u"</color>", u"[value]", u"Level up ", u"<color/BLUE>",
                                  u"\x30E1\x30CB\x30E5\x30FC ", u"items ", u"<color/YELLOW>", u"<$12>", u"</>"};

// The seed is fixed, so a build draws the same texts on each run. The last piece is never cut, so
// a text can pass its target: at 19 of 20 units, <color/YELLOW> (14 units) makes it 33.
std::vector<std::u16string> makeTexts() {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> word(0, static_cast<int>(std::size(kWords)) - 1);
  std::uniform_int_distribution<int> length(20, 120);
  std::vector<std::u16string> texts(kTexts);
  for (std::u16string& text : texts) {
    const std::size_t target = static_cast<std::size_t>(length(random));
    while (text.size() < target) text += kWords[word(random)];
  }
  return texts;
}

// plain must stay declared before the constructor's work needs it: the body fills the other two
// from it. Index i is the same text in all three, which lets the benchmarks pair the sides.
struct Texts {
  std::vector<std::u16string> plain = makeTexts();
  std::vector<ovn::SimpleStringWide> ours;
  std::vector<icu::UnicodeString> peers;
  Texts() {
    for (const std::u16string& text : plain) {
      ours.emplace_back(text.c_str());
      peers.emplace_back(text.data(), static_cast<int32_t>(text.size()));
    }
  }
};

// Built on the first call and shared by both text benchmarks, which fetch it before their timed
// part.
const Texts& texts() {
  static const Texts shared;
  return shared;
}

icu::UnicodeString unicode(const char16_t* text) { return icu::UnicodeString(text); }

void BM_MakeColoredText(benchmark::State& state) {
  const Texts& in = texts();
  const icu::UnicodeString tags[4] = {unicode(u"<color/BLUE>"), unicode(u"<color/RED>"), unicode(u"<color/GREEN>"),
                                      unicode(u"<color/YELLOW>")};
  // Paired with tags by index: <color/RED>Gold </color> ends as <$62>Gold </>.
  const icu::UnicodeString marks[4] = {unicode(u"<$61>"), unicode(u"<$62>"), unicode(u"<$63>"), unicode(u"<$64>")};
  const icu::UnicodeString close = unicode(u"</color>");
  const icu::UnicodeString shortClose = unicode(u"</>");
  std::vector<ovn::SimpleStringWide> ours(kTexts);
  std::vector<icu::UnicodeString> peers(kTexts);
  ovn::bench::sideBySide(
      state, 3,
      [&] {
        for (int i = 0; i < kTexts; ++i) vask::hudUtility::makeColoredText(ours[i], in.ours[i], 0);
      },
      [&] {
        for (int i = 0; i < kTexts; ++i) {
          // findAndReplace edits in place, so each pass starts again from the untouched text;
          // without this copy, which counts in the peer's time, later passes would find no tags
          // left.
          peers[i] = in.peers[i];
          for (int t = 0; t < 4; ++t) peers[i].findAndReplace(tags[t], marks[t]);
          peers[i].findAndReplace(close, shortClose);
        }
      });
  benchmark::DoNotOptimize(ours.data());
  benchmark::DoNotOptimize(peers.data());
}
BENCHMARK(BM_MakeColoredText)->Unit(benchmark::kMillisecond);

void BM_ReplaceAll(benchmark::State& state) {
  const Texts& in = texts();
  // Built before the timing, so the peer pays for the copy and the replacing only. Each match
  // shortens a text by two units, seven out and five in.
  const icu::UnicodeString pattern = unicode(u"[value]");
  const icu::UnicodeString number = unicode(u"12345");
  std::vector<ovn::SimpleStringWide> ours(kTexts);
  std::vector<icu::UnicodeString> peers(kTexts);
  ovn::bench::sideBySide(
      state, 3,
      [&] {
        for (int i = 0; i < kTexts; ++i) vask::hudUtility::replaceAll(ours[i], in.ours[i], u"[value]", u"12345");
      },
      [&] {
        for (int i = 0; i < kTexts; ++i) {
          peers[i] = in.peers[i];
          peers[i].findAndReplace(pattern, number);
        }
      });
  benchmark::DoNotOptimize(ours.data());
  benchmark::DoNotOptimize(peers.data());
}
BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMillisecond);

namespace bg = boost::geometry;
using Point = bg::model::d2::point_xy<float>;
using Segment = bg::model::segment<Point>;

void BM_SegmentsIntersect(benchmark::State& state) {
  std::mt19937 random(5);
  std::uniform_real_distribution<float> coordinate(0.0f, 1920.0f);
  // Eight floats a pair, x and y of four end points. Segment s starts at float 4 * s, so pair 3 is
  // floats 24 to 31 for ours and segments 6 and 7 for the peer.
  std::vector<float> points(static_cast<std::size_t>(kTexts) * 8);
  for (float& p : points) p = coordinate(random);
  std::vector<Segment> segments;
  segments.reserve(static_cast<std::size_t>(kTexts) * 2);
  for (int i = 0; i < kTexts * 2; ++i) {
    const float* p = &points[static_cast<std::size_t>(i) * 4];
    segments.emplace_back(Point(p[0], p[1]), Point(p[2], p[3]));
  }
  // Summed over all passes without a reset; the sums only give the results a use.
  int ours = 0;
  int peers = 0;
  ovn::bench::sideBySide(
      state, 20,
      [&] {
        for (int i = 0; i < kTexts; ++i) {
          const float* p = &points[static_cast<std::size_t>(i) * 8];
          ours += vask::hudUtility::segmentsIntersect(p, p + 2, p + 4, p + 6) ? 1 : 0;
        }
      },
      [&] {
        for (int i = 0; i < kTexts; ++i) peers += bg::intersects(segments[2 * i], segments[2 * i + 1]) ? 1 : 0;
      });
  benchmark::DoNotOptimize(ours);
  benchmark::DoNotOptimize(peers);
}
BENCHMARK(BM_SegmentsIntersect)->Unit(benchmark::kMicrosecond);

}  // namespace
