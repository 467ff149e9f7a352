#pragma once
// OutlineFont: glyphs of a TrueType or OpenType face rendered with FreeType
// when text first needs them, packed into up to 8 square atlas pages and
// registered as glyph records in the glyph set of their page (set i is page
// i), so that lookup, measuring and drawing treat them like bitmap glyphs.
//
// Glyphs added while no dynamic glyph exists, with the resident flag, stay
// for good; later (dynamic) glyphs are dropped together by a reset, asked
// for when an atlas runs full or by Font::requestOutlineCache.
//
// Packing: shelves of cell height h stepping h + h / 3, a 2-pixel gap after
// each glyph; the glyph sits with its baseline at 7/8 of the cell.
//
// Threads: addCharacter runs on the drawing threads under the font
// manager's outline lock; setup, drawPending and swap on the main thread
// while no text is drawn. The pending list is shared with the render thread
// under lock_.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "engine/render/resource/texture.h"
#include "engine/text/load_font.h"

namespace ovn {

struct FontPack;
struct GlyphRecord;

class OutlineFont {
public:
  static constexpr std::int32_t kMaxPages = 8;
  // DXGI formats of the pages (B8G8R8A8) and of the glyph textures
  // (R8G8B8A8).
  static constexpr std::uint32_t kPageFormat = 87;
  static constexpr std::uint32_t kGlyphFormat = 28;

  // Result codes of setup and addCharacter.
  static constexpr std::int32_t kDone = 0;
  static constexpr std::int32_t kNoFace = 2;
  static constexpr std::int32_t kNoDevice = 4;
  static constexpr std::int32_t kNoBitmap = 5;
  static constexpr std::int32_t kAtlasFull = 6;
  static constexpr std::int32_t kNoGlyph = 7;
  static constexpr std::int32_t kResidentAfterDynamic = 8;
  static constexpr std::int32_t kNothingToDraw = 9;
  static constexpr std::int32_t kBadPixelSize = 10;
  static constexpr std::int32_t kResetPending = 11;

  struct FT_Holder;

  // A rendered glyph's texture; destroyed three swap steps after its glyph
  // was drawn into its page (commands in flight may still use it).
  struct FontBitmapTexture {
    Texture texture;
    std::uint8_t framesToLive = 3;
  };

  struct PendingGlyph {
    FontBitmapTexture* texture = nullptr;
    std::uint16_t x = 0, y = 0, page = 0, code = 0;
    std::uint8_t* bitmap = nullptr;  // coverage while the texture is made
    std::uint32_t bitmapWidth = 0, bitmapRows = 0;
    std::int32_t top = 0;
    std::uint8_t drawn = 0;
  };

  // path: the font file, resolved by the loader.
  OutlineFont(std::int32_t fontId, const char* path);
  virtual ~OutlineFont();
  OutlineFont(const OutlineFont&) = delete;
  OutlineFont& operator=(const OutlineFont&) = delete;

  // Asks the loader for the font file (setup then finds it loaded).
  void requestFile() { file_.load(path_.c_str(), 0); }
  bool isFileLoading() const { return file_.isLoading(); }
  // Loads the file unless requestFile did (waiting for it), opens face
  // faceIndex, sets the pixel height and creates pageCount (1 to 8)
  // render-target pages of atlasSize square. kDone, kNoFace (no bytes, or FreeType refused the face) or
  // kBadPixelSize (also without a face). Pages are made only with a
  // graphics device; packing and records work without.
  std::int32_t setup(std::int32_t fontId, std::int32_t pageCount, std::int32_t atlasSize, std::int32_t pixelSize,
                     std::int32_t faceIndex);
  // Renders code and stores its record in the set of the current page of
  // pack. The caller holds the font manager's outline lock.
  std::int32_t addCharacter(char16_t code, FontPack& pack, bool resident);
  // Shelf packing of glyph (its width) at cell height h: writes its x and y.
  // kDone or kAtlasFull.
  std::int32_t allocateCell(GlyphRecord& glyph, std::uint32_t h, bool resident);

  // Page index, or null from the page count on.
  Texture* getPageTexture(std::int32_t index);

  // Per-frame draw step (main thread, after the draw phase): pending glyphs
  // drawn into their pages; a requested reset runs.
  void drawPending();
  // Per-frame swap step (render thread idle): drawn glyphs retired, retired
  // textures aged and destroyed.
  void swap();

  // Asks for the dynamic glyphs to be dropped at the next draw step; until
  // then addCharacter answers kResetPending.
  void requestReset() { resetPending_ = true; }
  bool isResetPending() const { return resetPending_; }
  // Drops every dynamic glyph from the packing: the cursor returns to the
  // last resident glyph, pending glyphs retire.
  void reset();

  bool hasFace() const;
  std::int32_t fontId() const { return fontId_; }
  std::int32_t pageCount() const { return pageCount_; }
  std::int32_t pixelSize() const { return pixelSize_; }
  std::uint32_t atlasSize() const { return atlasSize_; }
  std::uint32_t cursorX() const { return cursorX_; }
  std::uint32_t cursorY() const { return cursorY_; }
  std::uint32_t page() const { return page_; }
  bool dynamicAdded() const { return dynamicAdded_; }
  std::uint32_t pendingCount() const;
  std::uint32_t retiredCount() const { return retired_.count(); }
  const char* path() const { return path_.c_str(); }

  // For tests and the font manager's setup of a page count without pages.
  void setCursor(std::uint32_t x, std::uint32_t y, std::uint32_t page) {
    cursorX_ = x;
    cursorY_ = y;
    page_ = page;
  }

private:
  std::int32_t loadFace(const void* bytes, std::uint32_t size, std::int32_t faceIndex);
  void closeFace();
  void retire(FontBitmapTexture* texture);

  FT_Holder* holder_ = nullptr;
  LH_Font file_;
  SimpleString path_;
  Texture pages_[kMaxPages];
  std::uint32_t cursorX_ = 0, cursorY_ = 0, page_ = 0;
  std::uint32_t residentX_ = 0, residentY_ = 0, residentPage_ = 0;
  std::int32_t fontId_ = 0;
  std::int32_t pageCount_ = 0;
  std::int32_t pixelSize_ = 0;
  std::uint32_t atlasSize_ = 0;
  // Set from any thread (Font::requestOutlineCache), read by the drawing
  // threads.
  std::atomic<bool> resetPending_{false};
  bool dynamicAdded_ = false;
  SimpleVector<FontBitmapTexture*> retired_;
  SimpleVector<PendingGlyph> pending_;
  mutable std::mutex lock_;
};

}  // namespace ovn
