// Key-glyph marks over any text: locateTextCharacter with colour tags
// (whole, broken, unclosed), newlines and runs of dashes at any index, in
// any alignment and window, with a bitmap font of the ASCII characters
// (other characters measured by the font manager's fallback).
//
// The input: the mark's index (two bytes, -32768 to 32767), alignment and
// vertical alignment (a byte each, 0 to 3: 3 is no alignment), a flags
// byte (bit 0 fit into the window), the window width, line space, glyph
// size and line height (four floats, missing bytes reading 0), then the
// text's UTF-16 units, low byte first.
//
// Positions are finite for finite inputs of HUD sizes; an index of 0 or
// less sits where index 1 does, and an index past the text where the
// text's end does. Left and top aligned without a fit, marks never sit
// left of or above the text's origin, and later marks never sit above
// earlier ones.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/text/d2a_common.h"
#include "engine/text/d2a_message.h"
#include "engine/text/font.h"
#include "fuzz/check.h"
#include "game/ui/d2a_key_glyph_overlay.h"
#include "tests/support/glyph_file_writer.h"

namespace {

using ovn::fuzz::require;

constexpr std::size_t kHeader = 5;
constexpr std::size_t kFloatCount = 4;

void setUpFont() {
  static const bool ready = [] {
    ovn::Font::create();
    ovn::Font* font = ovn::Font::getInstance();
    font->findOrCreateFont(0, false);
    const std::vector<std::uint8_t> glyphs = ovn::test::writeGly(ovn::test::asciiGlyphFont(16));
    font->loadGlyphFile(0, 0, glyphs.data(), static_cast<std::uint32_t>(glyphs.size()), nullptr);
    return true;
  }();
  (void)ready;
}

OVN_FUZZ_UNTRACED bool inHudRange(const float* values, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (!(std::fabs(values[i]) <= 1e4f)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setUpFont();
  const std::int32_t index =
      size > 1 ? static_cast<std::int16_t>(static_cast<std::uint16_t>(data[0] | (data[1] << 8))) : 0;
  const std::uint8_t align = size > 2 ? data[2] % 4 : 0;
  const std::uint8_t alignV = size > 3 ? data[3] % 4 : 0;
  const bool fit = size > 4 && (data[4] & 1) != 0;
  float values[kFloatCount] = {};
  const std::size_t floatBytes = size > kHeader ? std::min(size - kHeader, sizeof(values)) : 0;
  if (floatBytes > 0) std::memcpy(values, data + kHeader, floatBytes);
  std::u16string text;
  for (std::size_t i = kHeader + sizeof(values); i + 1 < size; i += 2) {
    text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }

  ovn::D2aMessage message(nullptr, 0, false);
  message.font = 0;
  message.align = align;
  message.alignV = alignV;
  if (fit) message.flags |= ovn::D2aCommon::kFlagWindowFix;
  message.wnd_x = values[0];
  message.linespace = values[1];
  const float textSize[2] = {values[2], values[3]};

  auto at = [&](std::int32_t i, float out[2]) { vask::locateTextCharacter(message, textSize, text.data(), text.size(), i, out); };
  float position[2];
  at(index, position);
  const bool finiteInputs = inHudRange(values, kFloatCount);
  if (finiteInputs) require(std::isfinite(position[0]) && std::isfinite(position[1]));

  float first[2];
  at(1, first);
  if (index <= 1) require(std::memcmp(first, position, sizeof(first)) == 0);
  float end[2];
  const std::int32_t past = static_cast<std::int32_t>(text.size()) + 1;
  at(past, end);
  if (index >= past) require(std::memcmp(end, position, sizeof(end)) == 0);
  float beyond[2];
  at(past + 1000, beyond);
  require(std::memcmp(end, beyond, sizeof(end)) == 0);

  const bool plain = align == 0 && alignV == 0 && !fit;
  if (plain && finiteInputs && values[1] >= 0.0f && values[2] >= 0.0f && values[3] >= 0.0f) {
    require(position[0] >= 0.0f && position[1] >= 0.0f);
    float next[2];
    at(index + 1, next);
    require(next[1] >= position[1]);
  }
  return 0;
}
