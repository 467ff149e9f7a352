// Any bytes as a ".gly" glyph file read into set 0 of a bitmap font, then
// every record unpacked both ways; a second read over the same set replaces
// it.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/memory.h"
#include "engine/text/font.h"
#include "engine/text/glyph_set.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 20) return 0;
  ovn::Font::create();
  ovn::Font* font = ovn::Font::getInstance();
  ovn::FontPack* pack = font ? font->findOrCreateFont(0, false) : nullptr;
  // An exact copy, so that reading past the file is seen.
  auto* bytes =
      static_cast<std::uint8_t*>(ovn::memory::allocateFrom(size ? size : 1, "fuzz", ovn::memory::getCurrentAllocator()));
  if (pack && bytes) {
    std::memcpy(bytes, data, size);
    for (int pass = 0; pass < 2; ++pass) {
      if (!font->loadGlyphFile(0, 0, bytes, static_cast<std::uint32_t>(size), &pack->textures[0])) break;
      float sum = 0.0f;
      for (const ovn::GlyphRecord& r : pack->sets[0].glyphs) {
        ovn::GlyphMetrics m;
        ovn::unpackGlyphMetrics(m, r, pass == 1);
        sum += m.advanceWidth;
      }
      if (sum != sum) sum = 0.0f;
    }
  }
  if (bytes) ovn::memory::release(bytes);
  ovn::Font::destroy();
  return 0;
}
