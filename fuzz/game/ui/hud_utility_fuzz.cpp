// The HUD helpers on any input: the colour-tag conversion and the
// replacement scan over UTF-16 (unpaired surrogates, nested and broken
// tags), the nine-slice builder and the segment crossing test over any
// floats (NaN and infinities among them).
//
// The input: a kind byte (kinds -1 to 6), the pattern's and the
// replacement's lengths (0 to 7 units), 22 floats (a nine-slice source and
// two segments, missing bytes reading 0), then UTF-16 units, low byte
// first: the pattern, the replacement and the text.
//
// The conversion leaves no "</color>" and no colour tag of a kind that has
// them; the replacement matches a scan of its own, and an empty pattern
// keeps the text. Cells are finite for finite inputs of HUD sizes
// (|x| <= 1e6); the crossing test does not depend on which segment comes
// first, and a NaN coordinate never crosses.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/simple_string_wide.h"
#include "fuzz/check.h"
#include "game/ui/hud_utility.h"

namespace {

using ovn::fuzz::require;

constexpr std::size_t kFloatCount = 22;
constexpr std::size_t kHeader = 3;

OVN_FUZZ_UNTRACED std::u16string textOf(const ovn::SimpleStringWide& text) {
  return text.empty() ? std::u16string() : std::u16string(text.c_str(), text.length());
}

// Every occurrence replaced, left to right, comparing unit by unit.
OVN_FUZZ_UNTRACED std::u16string replacedByScan(std::u16string_view text, std::u16string_view pattern,
                                                std::u16string_view replacement) {
  if (pattern.empty()) return std::u16string(text);
  std::u16string out;
  std::size_t i = 0;
  while (i < text.size()) {
    bool match = i + pattern.size() <= text.size();
    for (std::size_t k = 0; match && k < pattern.size(); ++k) match = text[i + k] == pattern[k];
    if (match) {
      out += replacement;
      i += pattern.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

OVN_FUZZ_UNTRACED bool inHudRange(const float* values, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (!(std::fabs(values[i]) <= 1e6f)) return false;
  }
  return true;
}

OVN_FUZZ_UNTRACED bool anyNan(const float* values, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (std::isnan(values[i])) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::int32_t kind = size > 0 ? static_cast<std::int32_t>(data[0] % 8) - 1 : 0;
  const std::size_t patternLength = size > 1 ? data[1] % 8 : 0;
  const std::size_t replacementLength = size > 2 ? data[2] % 8 : 0;
  float values[kFloatCount] = {};
  const std::size_t floatBytes = size > kHeader ? std::min(size - kHeader, sizeof(values)) : 0;
  if (floatBytes > 0) std::memcpy(values, data + kHeader, floatBytes);
  std::u16string units;
  for (std::size_t i = kHeader + sizeof(values); i + 1 < size; i += 2) {
    units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  // A terminator ends a wide C string, as in the game's texts.
  const std::size_t end = units.find(u'\0');
  if (end != std::u16string::npos) units.resize(end);
  const std::u16string pattern = units.substr(0, std::min(patternLength, units.size()));
  units.erase(0, pattern.size());
  const std::u16string replacement = units.substr(0, std::min(replacementLength, units.size()));
  units.erase(0, replacement.size());
  const ovn::SimpleStringWide text(units.c_str());

  ovn::SimpleStringWide colored;
  vask::hudUtility::makeColoredText(colored, text, kind);
  const std::u16string coloredText = textOf(colored);
  require(coloredText.find(u"</color>") == std::u16string::npos);
  if (kind == 0 || kind == 1 || kind == 2 || kind == 4) {
    for (const char16_t* tag : {u"<color/BLUE>", u"<color/RED>", u"<color/GREEN>", u"<color/YELLOW>"}) {
      require(coloredText.find(tag) == std::u16string::npos);
    }
  }

  ovn::SimpleStringWide replaced;
  vask::hudUtility::replaceAll(replaced, text, pattern.c_str(), replacement.c_str());
  require(textOf(replaced) == replacedByScan(units, pattern, replacement));
  ovn::SimpleStringWide inPlace = text;
  vask::hudUtility::replaceAll(inPlace, inPlace, pattern.c_str(), replacement.c_str());
  require(textOf(inPlace) == textOf(replaced));

  vask::NineSliceSource source;
  std::memcpy(source.uv, values, sizeof(source.uv));
  std::memcpy(source.centre, values + 4, sizeof(source.centre));
  std::memcpy(source.size, values + 6, sizeof(source.size));
  std::memcpy(source.borders, values + 8, sizeof(source.borders));
  std::memcpy(source.textureSize, values + 12, sizeof(source.textureSize));
  vask::NineSliceQuads quads;
  vask::hudUtility::buildNineSliceQuads(quads, source);
  if (inHudRange(values, 14)) {
    for (const vask::NineSliceQuads::Cell& cell : quads.cells) {
      for (float v : cell.uv) require(std::isfinite(v));
      for (float v : cell.centre) require(std::isfinite(v));
      for (float v : cell.size) require(std::isfinite(v));
    }
  }

  const float* a1 = values + 14;
  const float* a2 = values + 16;
  const float* b1 = values + 18;
  const float* b2 = values + 20;
  const bool crossing = vask::hudUtility::segmentsIntersect(a1, a2, b1, b2);
  require(crossing == vask::hudUtility::segmentsIntersect(b1, b2, a1, a2));
  if (anyNan(values + 14, 8)) require(!crossing);
  return 0;
}
