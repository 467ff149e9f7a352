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
// Packing: shelves of cell height h stepping h + h / 3 (a row holding a
// taller bitmap is as tall as it), a 2-pixel gap after each glyph; the glyph
// is drawn with its baseline at 7/8 of the cell, while its bitmap stays
// inside its cell on the page.
//
// Rendered glyphs reach their page on the render thread: the draw step
// queues, into the outline-font layer (LayerManager::kOutlineFont), a
// ComSetRenderTarget whenever the page to draw into changes and one textured
// quad per pending glyph; the glyph that caused a switch rides on that
// command, which marks it drawn when it runs. Until then the glyph is drawn
// again every frame. Commands take 32 bytes of one of three 3200-byte
// buffers (the one of the frame being built, rotated at the swap step): at
// most 100 a frame, later ones are not created, and what needed them waits
// for the next frame (a glyph stays pending, a reset stays pending).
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
#include "engine/render/frame/irender.h"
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

  // Render-thread commands of the outline-font layer, cut from the font's
  // command buffers (never destroyed one by one).
  class ComSetRenderTarget final : public IRender {
  public:
    ~ComSetRenderTarget() override = default;
    // Binds target as the only colour target (no depth); marks the carried
    // glyph drawn in whichever outline font still lists it.
    void Render(RenderContext& context) override;
    Texture* target = nullptr;
    // Another atlas page was the target before this one.
    std::uint8_t afterOtherTarget = 0;
    // The pending glyph that caused the switch, named by its texture (which
    // outlives the command, unlike the list slot), or null.
    const FontBitmapTexture* glyph = nullptr;
  };
  class ComClearRenderTarget final : public IRender {
  public:
    ~ComClearRenderTarget() override = default;
    // Clears the bound colour target to color (ARGB), then sets *flag.
    void Render(RenderContext& context) override;
    std::uint32_t color = 0;
    std::atomic<bool>* flag = nullptr;
  };
  static constexpr std::uint32_t kCommandSize = 32;
  static constexpr std::uint32_t kCommandBufferSize = 3200;
  static constexpr std::uint32_t kCommandBufferCount = 3;
  static constexpr std::uint32_t kClearColor = 0xFF000000u;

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
  // pack; a full-width form (U+FF01 to U+FF5E) the face lacks is composed
  // from its ASCII character's glyph, centred in a cell one em wide. The
  // caller holds the font manager's outline lock.
  std::int32_t addCharacter(char16_t code, FontPack& pack, bool resident);
  // Shelf packing of glyph (its width and height) at cell height h: writes
  // the top left of its cell, which spans width + 2 by the row's height.
  // kDone, kAtlasFull, or kNoBitmap for a glyph wider or taller than a page.
  std::int32_t allocateCell(GlyphRecord& glyph, std::uint32_t h, bool resident);

  // Page index, or null from the page count on.
  Texture* getPageTexture(std::int32_t index);

  // Per-frame draw step (main thread, after the draw phase): pending glyphs
  // drawn into their pages once the pages' first clear has run (a glyph
  // drawn before it would be cleared away); a requested reset runs, and
  // stays requested while its page clears could not all be queued.
  void drawPending();
  // Per-frame swap step (render thread idle): the pages' first clear queued
  // until it has run; drawn glyphs retired, retired textures aged and
  // destroyed; the sort key and the command buffer start over.
  void swap();
  // The manager's one current atlas target is forgotten: the next draw into
  // a page switches to it. The font manager calls it after the swap steps
  // (and at the start of the draw step), as each frame's outline-font layer
  // starts without a target.
  static void forgetRenderTarget();
  // Render thread: sets the drawn flag of the pending glyph of texture;
  // false when this font does not list it.
  bool markDrawn(const FontBitmapTexture* texture);
  // Set by the render thread once the first clear of the pages ran.
  bool pagesCleared() const { return pagesCleared_.load(std::memory_order_acquire); }
  // Sort key of the next command in the outline-font layer.
  float sortKey() const { return sortKey_; }
  // Bytes of the current command buffer taken this frame (may pass the
  // capacity: the commands that did are not created).
  std::uint32_t commandBytesUsed() const;

  // Asks for the dynamic glyphs to be dropped at the next draw step; until
  // then addCharacter answers kResetPending.
  void requestReset() { resetPending_ = true; }
  bool isResetPending() const { return resetPending_; }
  // Drops every dynamic glyph from the packing: the cursor returns to the
  // last resident glyph, the pages' space after it is cleared to black
  // (rectangles on the resident page, whole-page clears after it), pending
  // glyphs retire. False when a page's commands could not all be queued.
  bool reset();

  bool hasFace() const;
  // The face holds a glyph for code, or for the ASCII character of a
  // full-width form that addCharacter composes (false without a face); renders
  // nothing, so it answers also while a reset is pending.
  bool hasCharacter(char16_t code) const;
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
    rowHeight_ = 0;
  }
  // Height of the row at the cursor so far (0 before its first glyph).
  std::uint32_t rowHeight() const { return rowHeight_; }
  // A copy of pending glyph index (its bitmap pointer null), or an empty
  // glyph past the list's end.
  PendingGlyph pendingGlyph(std::uint32_t index) const;

private:
  // Results of setRenderTarget.
  enum class Target { kSet, kNoPage, kNoRoom };
  // Makes page the current atlas target, queueing a ComSetRenderTarget
  // carrying glyph (may be null) when it is not. kNoPage without the page's
  // texture or a renderer, kNoRoom when the command could not be created.
  Target setRenderTarget(std::uint32_t page, const FontBitmapTexture* glyph);
  // 32 bytes of the current command buffer, or null past its capacity.
  void* allocateCommand();
  ComSetRenderTarget* newSetTargetCommand();
  ComClearRenderTarget* newClearCommand();
  bool queueClear(std::atomic<bool>* flag);
  bool clearPage(std::uint32_t page);
  void resetSortKey() { sortKey_ = static_cast<float>((26 - fontId_) * 1000); }
  std::int32_t loadFace(const void* bytes, std::uint32_t size, std::int32_t faceIndex);
  void closeFace();
  void retire(FontBitmapTexture* texture);

  FT_Holder* holder_ = nullptr;
  LH_Font file_;
  SimpleString path_;
  Texture pages_[kMaxPages];
  std::uint32_t cursorX_ = 0, cursorY_ = 0, page_ = 0;
  std::uint32_t residentX_ = 0, residentY_ = 0, residentPage_ = 0;
  std::uint32_t rowHeight_ = 0, residentRowHeight_ = 0;
  std::int32_t fontId_ = 0;
  std::int32_t pageCount_ = 0;
  std::int32_t pixelSize_ = 0;
  std::uint32_t atlasSize_ = 0;
  // Set from any thread (Font::requestOutlineCache), read by the drawing
  // threads.
  std::atomic<bool> resetPending_{false};
  bool dynamicAdded_ = false;
  std::atomic<bool> pagesCleared_{false};
  // A glyph the face holds but FreeType cannot load or render is named once
  // per font (the drawing threads may meet it at once).
  std::atomic<bool> glyphFailureReported_{false};
  float sortKey_ = 0.0f;
  SimpleVector<FontBitmapTexture*> retired_;
  SimpleVector<PendingGlyph> pending_;
  std::uint8_t* commandBuffers_[kCommandBufferCount] = {};
  std::atomic<std::uint32_t> commandUsed_[kCommandBufferCount] = {};
  std::uint32_t commandIndex_ = 0;
  mutable std::mutex lock_;
};

}  // namespace ovn
