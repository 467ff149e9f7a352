// Any bytes as the font configuration, read by Font::loadFonts as the boot
// reads it. No loader exists, so every named file is missing: the rows still
// build fonts, rates, outline options and the outline proportions.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/memory.h"
#include "engine/text/font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 20) return 0;
  ovn::Font::create();
  ovn::Font* font = ovn::Font::getInstance();
  // An exact copy, so that reading past the text is seen.
  auto* bytes =
      static_cast<std::uint8_t*>(ovn::memory::allocateFrom(size ? size : 1, "fuzz", ovn::memory::getCurrentAllocator()));
  if (font && bytes) {
    std::memcpy(bytes, data, size);
    font->loadFonts(bytes, static_cast<std::uint32_t>(size));
    font->requestOutlineCache(1);
    font->update(1.0f / 30.0f);
    font->swap();
  }
  if (bytes) ovn::memory::release(bytes);
  ovn::Font::destroy();
  return 0;
}
