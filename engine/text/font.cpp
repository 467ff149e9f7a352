/*
 * Creates and destroys the one Font, keeps its table of fonts, runs its two frame steps and
 * converts narrow text to UTF-16 for drawTextW. The static drawing calls and the overlay hooks
 * reach the manager through the file's instance pointer and give up when it is null. Each frame,
 * update draws the outline fonts' pending glyphs, then swap tends those fonts and merges the glyph
 * cache. requestOutlineCache may shift glyph indices at any time between, so it works under
 * outlineLock_ and marks the font's cache dirty.
 */
#include "engine/text/font.h"

#include <new>
#include <string>

#include "engine/core/memory.h"
#include "engine/core/unicode_helper.h"
#include "engine/diag/mindows.h"
#include "engine/render/draw/profiler_canvas.h"
#include "engine/text/glyph_set.h"
#include "engine/text/outline_font.h"

namespace ovn {
namespace {

Font* instance = nullptr;

// The profiler overlay's text: font 0 with a one-pixel four-way outline.
void drawCanvasText(float x, float y, const char* text, float sizeX, float sizeY, std::uint32_t argb,
                    std::uint32_t outlineArgb) {
  Font::drawText(x, y, 0.0f, sizeX, sizeY, text, argb, 0, 0, 0.0f, 2, 1.0f, 1.0f, outlineArgb);
}

float measureCanvasText(const char* text, float size) {
  const UnicodeHelper* unicode = UnicodeHelper::instance_;
  if (!instance || !unicode || !text) return 0.0f;
  std::u16string wide;
  unicode->utf8ToWideStd(wide, text);
  return instance->measureText(size, wide.c_str(), true, 0, 0.0f);
}

// The hooks are compared by address in destroy, so this one object must be what create installs.
const CanvasTextHooks canvasText{&drawCanvasText, &measureCanvasText};

}  // namespace

void Font::create() {
  if (instance) return;
  // The block comes from the engine's allocator and is constructed in place, so destroy must run
  // the destructor by hand and then release it. A failed allocation leaves instance null, and a
  // later create tries again.
  void* block = memory::allocateFrom(sizeof(Font), "Font", memory::getCurrentAllocator());
  if (!block) return;
  instance = new (block) Font();
  setCanvasTextHooks(&canvasText);
}

void Font::destroy() {
  if (!instance) return;
  // Hooks that someone else has installed since create are left in place.
  if (getCanvasTextHooks() == &canvasText) setCanvasTextHooks(nullptr);
  instance->~Font();
  memory::release(instance);
  instance = nullptr;
}

Font* Font::getInstance() { return instance; }

Font::~Font() {
  // The counter is static and outlives the manager, so shapes remembered under the old generation
  // can't match glyphs of a later manager.
  mapGeneration_.fetch_add(1, std::memory_order_acq_rel);
  // The menu deletes its whole tree when it goes first.
  if (rootFolder_ && Mindows::getInstance()) Mindows::deleteItem(rootFolder_);
  rootFolder_ = fontFolder_ = nullptr;
  dropPendingLoads();
  for (OutlineFont*& outline : outlineFonts_) {
    if (!outline) continue;
    outline->~OutlineFont();
    memory::release(outline);
    outline = nullptr;
  }
  for (FontPack* font : fonts_) {
    font->~FontPack();
    memory::release(font);
  }
  fonts_.freeItems();
}

FontPack* Font::findFont(std::int32_t id) {
  for (FontPack* font : fonts_)
    if (font->id == id) return font;
  return nullptr;
}

// The non-const search only reads the table, so casting const away here modifies nothing.
const FontPack* Font::findFont(std::int32_t id) const { return const_cast<Font*>(this)->findFont(id); }

FontPack* Font::findOrCreateFont(std::int32_t id, bool outline) {
  // Keeps an id usable as an index into outlineFonts_ and cache_, which hold kMaxFonts entries: 16
  // passes, -1 and 17 do not.
  if (id < 0 || id >= kMaxFonts) return nullptr;
  if (FontPack* font = findFont(id)) return font;
  void* block = memory::allocateFrom(sizeof(FontPack), "FontPack", memory::getCurrentAllocator());
  if (!block) return nullptr;
  auto* font = new (block) FontPack();
  font->id = id;
  font->outline = outline;
  fonts_.push(font);
  return font;
}

void Font::update(float) {
  OutlineFont::forgetRenderTarget();
  // Runs before the loop, so that an outline glyph the view adds is still among the pending ones
  // drawn this frame.
  drawFontCheck();
  for (OutlineFont* outline : outlineFonts_)
    if (outline) outline->drawPending();
}

void Font::swap() {
  for (OutlineFont* outline : outlineFonts_)
    if (outline) outline->swap();
  OutlineFont::forgetRenderTarget();
  mergeGlyphCache();
}

void Font::requestOutlineCache(std::int32_t id) {
  OutlineFont* outline = getOutlineFont(id);
  FontPack* font = findFont(id);
  // A non-null outline also proves id in range, which the cache_ index below relies on.
  if (!outline || !font) return;
  std::lock_guard<std::recursive_mutex> hold(outlineLock_);
  // Set before any record moves, because references found earlier may point at an index that now
  // holds another glyph.
  cache_[id].dirty.store(true, std::memory_order_release);
  outline->requestReset();
  for (GlyphSet& set : font->sets) {
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < set.glyphs.count(); ++i) {
      // Resident records slide down over the dropped ones and keep their order: with residents at
      // 0, 2 and 3, they end at 0, 1 and 2.
      if (set.glyphs[i].flags & kGlyphResident) set.glyphs[kept++] = set.glyphs[i];
    }
    // Must come before the tail is erased, while count() is still the old total: 100 records with
    // 94 kept lower glyphCount by 6.
    set.glyphCount = static_cast<std::uint16_t>(set.glyphCount - (set.glyphs.count() - kept));
    while (set.glyphs.count() > kept) set.glyphs.eraseAt(set.glyphs.count() - 1);
  }
}

void Font::drawText(float x, float y, float sizeX, float sizeY, const char* text, std::uint32_t color,
                    std::uint32_t backColor) {
  drawText(x, y, 0.0f, sizeX, sizeY, text, color, 0, 0, 0.0f, 1, 1.0f, 1.0f, backColor);
}

void Font::drawText(float x, float y, float depth, float size, float height, const char* text, std::uint32_t color,
                    std::uint32_t flags, std::int32_t fontId, float spacing, std::int32_t effectKind, float dx,
                    float dy, std::uint32_t effectColor, float rotation, const Draw2DOptions* options,
                    const ClipRect* clip, const TextAlphaList* alpha) {
  const UnicodeHelper* unicode = UnicodeHelper::instance_;
  if (!instance || !unicode || !text) return;
  std::u16string wide;
  unicode->utf8ToWideStd(wide, text);
  // At a width rate of 0.5, a size of 20 is passed on as 10; flag 0x40 passes 20.
  if (!(flags & 0x40)) size *= instance->widthRate_;
  static constexpr float kOpaqueBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  drawTextW(x, y, depth, size, height, wide.c_str(), color, flags, fontId, spacing, effectKind, dx, dy, effectColor,
            rotation, nullptr, options, clip, alpha, kOpaqueBlack);
}

void Font::drawTextCodeTable(float x, float y, float depth, float size, float height, const char* text,
                             std::uint32_t color, std::uint32_t flags, std::int32_t fontId, float spacing,
                             std::int32_t effectKind, float dx, float dy, std::uint32_t effectColor, float rotation,
                             const TextAnimation* animation, const ClipRect* clip, const TextAlphaList* alpha) {
  const UnicodeHelper* unicode = UnicodeHelper::instance_;
  if (!instance || !unicode || !text) return;
  std::u16string wide;
  unicode->multiByteToWideStd(wide, text);
  if (!(flags & 0x40)) size *= instance->widthRate_;
  static constexpr float kOpaqueBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  drawTextW(x, y, depth, size, height, wide.c_str(), color, flags, fontId, spacing, effectKind, dx, dy, effectColor,
            rotation, animation, nullptr, clip, alpha, kOpaqueBlack);
}

}  // namespace ovn
