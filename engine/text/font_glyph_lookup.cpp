// Glyph lookup: the per-font cache (a read map fixed within a frame and a
// staging map filled under cacheLock_), the search over a font's sets, the
// bitmap fallback character and outline glyphs added on the spot.

#include <bit>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/localisation.h"
#include "engine/text/font.h"
#include "engine/text/glyph_set.h"
#include "engine/text/outline_font.h"

namespace ovn {
namespace {

// Binary search of the font's sets in order, stopping at the first set
// without glyph storage.
bool searchSets(FontPack& font, std::int32_t fontId, char16_t code, GlyphRef& out) {
  // The scan ends at the first set without storage, while a set that has storage but no records is
  // only skipped, so the sets after it are still searched.
  for (std::int32_t s = 0; s < FontPack::kSetCount; ++s) {
    const GlyphSet& set = font.sets[s];
    if (set.glyphs.capacity() == 0) break;
    if (code > set.lastCode || set.glyphs.count() == 0) continue;
    std::int32_t low = 0;
    std::int32_t high = static_cast<std::int32_t>(set.glyphs.count()) - 1;
    // Works only while records are sorted by ascending code. With codes 0x21, 0x30 and 0x41, a
    // search for 0x41 tries index 1, moves low to 2 and matches there.
    while (low <= high) {
      const std::int32_t mid = (low + high) / 2;
      const std::uint16_t at = set.glyphs[static_cast<std::uint32_t>(mid)].code;
      if (at == code) {
        out.set = s;
        out.index = mid;
        out.reserved = 0;
        out.fontId = fontId;
        out.pack = &font;
        out.record = set.glyphs[static_cast<std::uint32_t>(mid)];
        return true;
      }
      if (at < code) {
        low = mid + 1;
      } else {
        high = mid - 1;
      }
    }
  }
  return false;
}

}  // namespace

void Font::GlyphMap::assign(std::uint16_t code, const GlyphRef& ref) {
  // Keeps at least half the slots unused, so the probe below always reaches a free one. With 64
  // slots, 32 entries fit and the next assign grows the table to 128, even if it only replaces an
  // entry.
  if ((size_ + 1) * 2 > slots_.size()) {
    // Twice the room (64 slots at first), every entry placed again.
    std::vector<Slot> old = std::move(slots_);
    const std::uint32_t count = old.empty() ? 64u : static_cast<std::uint32_t>(old.size()) * 2;
    slots_.assign(count, Slot{});
    mask_ = count - 1;
    // The slot count stays a power of two, which both mask_ and this shift rely on: 64 slots give
    // a mask of 63 and a shift of 26.
    shift_ = 32 - static_cast<std::uint32_t>(std::countr_zero(count));
    size_ = 0;
    // Slot positions change with the table size, so entries are assigned afresh, which also
    // rewrites their indexes in direct_.
    for (const Slot& slot : old)
      if (slot.used) assign(slot.code, slot.ref);
  }
  for (std::uint32_t i = slotOf(code);; i = (i + 1) & mask_) {
    Slot& slot = slots_[i];
    if (slot.used && slot.code != code) continue;
    if (!slot.used) ++size_;
    slot.used = true;
    slot.code = code;
    slot.ref = ref;
    if (code < kDirect) direct_[code] = static_cast<std::int32_t>(i);
    return;
  }
}

void Font::GlyphMap::clear() {
  for (Slot& slot : slots_) slot.used = false;
  // direct_ holds slot indexes, so it is reset along with the slots; the slot storage itself is
  // kept for reuse.
  direct_ = filledDirect();
  size_ = 0;
}

bool Font::findGlyph(char16_t code, std::int32_t fontId, GlyphRef& out) {
  if (fontId < 0 || fontId >= kMaxFonts) return false;
  FontCacheEntry& entry = cache_[fontId];
  // While the entry is dirty the read map may no longer match the sets, so the lookup goes to the
  // sets themselves.
  if (!entry.dirty.load(std::memory_order_acquire)) {
    if (const GlyphRef* cached = entry.readMap.find(code)) {
      out = *cached;
      return true;
    }
  }
  out.fontId = fontId;
  out.pack = nullptr;
  FontPack* font = findFont(fontId);
  if (!font) return false;
  char16_t current = code;
  // Runs at most twice: once for the requested code, once for the fallback.
  for (;;) {
    bool found = false;
    if (font->outline) {
      // Outline sets grow and shrink under the lock: search and copy there.
      std::lock_guard<std::recursive_mutex> hold(outlineLock_);
      found = searchSets(*font, fontId, current, out);
    } else {
      found = searchSets(*font, fontId, current, out);
    }
    if (found) {
      std::lock_guard<std::mutex> hold(cacheLock_);
      // Stored under the code actually found. A character replaced by the fallback gets no entry
      // of its own, so its next lookup searches the sets again.
      entry.stagingMap[current] = out;
      return true;
    }
    // Outline fonts report the miss instead of substituting, which lets getGlyph try to add the
    // character.
    if (font->outline) return false;
    const char16_t fallback = getLanguageIndex() == 0 ? u'\u25A1' : u'*';
    if (current == fallback || current == u'\n' || current == u'\r') return false;
    current = fallback;
  }
}

bool Font::getGlyph(char16_t code, std::int32_t fontId, float, GlyphRef& out, std::int32_t* result) {
  if (findGlyph(code, fontId, out)) return true;
  FontPack* font = findFont(fontId);
  if (!font || !font->outline) return false;
  const char16_t text[2] = {code, 0};
  std::int32_t added = 0;
  {
    std::lock_guard<std::recursive_mutex> hold(outlineLock_);
    added = addOutlineCharacters(text, fontId, out, false);
  }
  if (added == 0) return true;
  // The star is looked up or added here but not handed back: the call still fails, with a null
  // pack and the code in result.
  if (added == OutlineFont::kNoGlyph) {
    GlyphRef star;
    if (!findGlyph(u'*', fontId, star)) {
      std::lock_guard<std::recursive_mutex> hold(outlineLock_);
      addOutlineCharacters(u"*", fontId, star, false);
    }
  }
  if (result) *result = added;
  out.pack = nullptr;
  return false;
}

bool Font::faceHasCharacter(char16_t code, std::int32_t fontId) {
  const OutlineFont* outline = getOutlineFont(fontId);
  if (!outline) return false;
  std::lock_guard<std::recursive_mutex> hold(outlineLock_);
  return outline->hasCharacter(code);
}

// Returns 0 once all characters are present, with out holding the last one. The first failure ends
// the loop, leaving later characters untried.
std::int32_t Font::addOutlineCharacters(const char16_t* text, std::int32_t fontId, GlyphRef& out, bool resident) {
  FontPack* font = findFont(fontId);
  OutlineFont* outline = getOutlineFont(fontId);
  if (!font || !font->outline || !outline) return 1;
  // The mutex must be recursive: callers already hold it, and the getGlyph call below locks it
  // again through findGlyph.
  std::lock_guard<std::recursive_mutex> hold(outlineLock_);
  // Set before the sets change, so lookups stop using the read map until mergeGlyphCache has
  // emptied it.
  cache_[fontId].dirty.store(true, std::memory_order_release);
  for (const char16_t* c = text; c && *c; ++c) {
    // Another thread may have added the character between the caller's
    // search and this lock: a second record of one code would be a
    // duplicate in the sorted set.
    if (searchSets(*font, fontId, *c, out)) continue;
    const std::int32_t added = outline->addCharacter(*c, *font, resident);
    if (added == OutlineFont::kAtlasFull) {
      requestOutlineCache(fontId);
      return added;
    }
    if (added != 0) return added;
    // The new record is now in the sets, so this lookup finds it, fills out and stages it.
    getGlyph(*c, fontId, 0.0f, out, nullptr);
  }
  return 0;
}

std::int32_t Font::cacheCharacters(const char16_t* text, std::int32_t fontId, bool resident) {
  GlyphRef scratch;
  std::lock_guard<std::recursive_mutex> hold(outlineLock_);
  return addOutlineCharacters(text, fontId, scratch, resident);
}

// Covers 94 characters per outline font, 0x21 to 0x7E, leaving out the space.
void Font::cachePrintableCharacters() {
  for (std::int32_t id = 0; id < kMaxFonts; ++id) {
    const OutlineFont* outline = getOutlineFont(id);
    if (!outline || !outline->hasFace()) continue;
    // One at a time: a character the face lacks stops only itself.
    for (char16_t code = 0x21; code <= 0x7E; ++code) {
      const char16_t text[2] = {code, 0};
      cacheCharacters(text, id, true);
    }
  }
}

std::atomic<std::uint64_t> Font::mapGeneration_{1};

// Rewrites the read maps without a lock, so no lookup may run at the same time.
void Font::mergeGlyphCache() {
  mapGeneration_.fetch_add(1, std::memory_order_acq_rel);
  for (FontCacheEntry& entry : cache_) {
    const bool dirty = entry.dirty.load(std::memory_order_acquire);
    if (!dirty) {
      for (const auto& staged : entry.stagingMap) entry.readMap.assign(staged.first, staged.second);
    }
    // A dirty entry loses both its read and staged glyphs, and later lookups refill it from the
    // sets. An oversized map is emptied too, including what was just merged.
    if (dirty || entry.readMap.size() > kReadMapLimit) {
      entry.readMap.clear();
      entry.dirty.store(false, std::memory_order_release);
    }
    entry.stagingMap.clear();
  }
}

// Counts merged glyphs only; staged ones appear after the next mergeGlyphCache.
std::uint32_t Font::cachedGlyphCount(std::int32_t fontId) const {
  return fontId >= 0 && fontId < kMaxFonts ? static_cast<std::uint32_t>(cache_[fontId].readMap.size()) : 0;
}

}  // namespace ovn
