// Any bytes as an outline font file, read as the boot reads the sample
// tree's: the font configuration names it, the loader reads it, the outline
// font opens and sizes its face, and characters the game's texts use are
// rendered and placed in the glyph pages (no device: nothing is drawn).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/load/loader.h"
#include "engine/core/memory.h"
#include "engine/text/font.h"
#include "engine/text/glyph_set.h"
#include "engine/text/outline_font.h"
#include "platform/file/file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4u << 20) return 0;
  // An exact copy, so that reading past the file is seen.
  auto* bytes =
      static_cast<std::uint8_t*>(ovn::memory::allocateFrom(size ? size : 1, "fuzz", ovn::memory::getCurrentAllocator()));
  if (!bytes) return 0;
  std::memcpy(bytes, data, size);
  platform::file::addMemoryFile("resource/common/fontglyph/fuzz.ttf", bytes, size);
  ovn::Loader::create();
  ovn::Font::create();
  if (ovn::Font* font = ovn::Font::getInstance()) {
    const std::string rows = "h\r\nFont,1,outline,1,fuzz.ttf\r\nOutlineFontOption,1,24,256,2,0\r\n";
    font->loadFonts(rows.data(), static_cast<std::uint32_t>(rows.size()));
    ovn::OutlineFont* outline = font->getOutlineFont(1);
    ovn::FontPack* pack = font->findFont(1);
    if (outline && pack && outline->hasFace()) {
      const char16_t codes[] = {u'A', u'g', u'|', u'_', u'\u00C9', u'\u00E7', u'\u3042', u'\u4E00', u'\uFF3F'};
      for (const char16_t code : codes) {
        (void)outline->hasCharacter(code);
        (void)outline->addCharacter(code, *pack, false);
      }
    }
  }
  ovn::Font::destroy();
  ovn::Loader::destroy();
  platform::file::clearMemoryFiles();
  ovn::memory::release(bytes);
  return 0;
}
