#pragma once
// Font: the engine's font manager singleton.
//
// Every text of the game is drawn and measured through it by font id. Each
// frame it runs two steps: update, on MainThread right after the task tree's
// draw phase, and swap, in the frame loop's swap step after the render
// thread has finished its frame. So far it is the singleton with those two
// steps and the text queue: the runs queued in a frame are kept (as given)
// until the swap and measured at the fixed advances of a font without
// glyphs; the font table, glyph cache and outline fonts come with the text
// drawing, and the steps then tend the outline fonts and the glyph cache.
//
// Threads: create and destroy run on the application's first thread while no
// frame runs; update on MainThread, swap on the frame loop's thread, never
// at the same time (MainThread is parked during the swap step).

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/simple_vector.h"

namespace ovn {

struct FontPack;
class Texture;

class Font {
public:
  // Nothing when the manager exists; otherwise allocates it from the current
  // allocator (tag "Font") and constructs it.
  static void create();
  // Destroys and frees the manager and clears the singleton.
  static void destroy();
  // The manager, or null.
  static Font* getInstance();

  // Font ids run from 0 to kMaxFonts - 1.
  static constexpr std::int32_t kMaxFonts = 16;

  // The font of id (linear search of the table), or null.
  FontPack* findFont(std::int32_t id);
  const FontPack* findFont(std::int32_t id) const;
  // The font of id, created when absent (tag "FontPack"; id and outline
  // stored, appended to the table); null for an id outside 0 to 15. An
  // existing font keeps its kind.
  FontPack* findOrCreateFont(std::int32_t id, bool outline);
  // The fonts in the order they were declared.
  std::uint32_t fontCount() const { return fonts_.count(); }
  FontPack* fontAt(std::uint32_t index) const { return index < fonts_.count() ? fonts_[index] : nullptr; }

  // Parses ".gly" bytes into set setIndex (0 to 7) of font fontId. texture
  // is the set's glyph texture, loaded already: versions before 0x1003 take
  // their cell height from its height. False, with the set unchanged, when
  // no font has the id, or the bytes are shorter than the header and the
  // records the count claims, or emSize or cellSize is 0. A count of 0
  // makes an empty set.
  bool loadGlyphFile(std::int32_t fontId, std::int32_t setIndex, const void* data, std::uint32_t size,
                     const Texture* texture);

  // Per-frame step after the task tree's draw phase; dt in seconds.
  void update(float dt);
  // Per-frame step of the swap: glyph cache upkeep; the frame's queued runs
  // are handed on (so far: dropped).
  void swap();

  // Takes the font configuration's bytes (the boot hands them over once
  // loaded). So far only their size is kept: the font table is built with
  // the text drawing.
  void loadFonts(const void* data, std::uint32_t size);
  std::uint32_t fontConfigSize() const { return fontConfigSize_; }
  // Marks outline font index's glyph cache for rebuilding; nothing for an
  // index without a cache (so far none has one). Counted.
  void requestOutlineCache(std::int32_t index);
  std::uint32_t outlineCacheRequests() const { return outlineCacheRequests_.load(); }
  // Advance width of one UTF-16 unit at a font size: 0 until the font table
  // exists (and always without the font manager).
  static float getCharSize(char16_t unit, float size);
  // Queues debug text at (x, y) with characters of sizeX x sizeY pixels in
  // colour (0xAARRGGBB) on backColor. Counted only: nothing is drawn until
  // the font table exists (and nothing at all without the font manager).
  static void drawText(float x, float y, float sizeX, float sizeY, const char* text, std::uint32_t color,
                       std::uint32_t backColor);
  std::uint32_t debugTextCount() const { return debugTexts_.load(); }
  // Queues one line of UTF-16 text (zero-terminated) with its top-left
  // corner at (x, y) on the current layer at depth: glyphs of font fontId,
  // size x height pixels, in colour (0xAARRGGBB; alpha 0 draws no text),
  // spacing pixels added after each character. Flags: bit 0 proportional,
  // bit 5 handed to the renderer, bit 6 no width rate, bit 7 no rounding.
  // effectKind 0 none, 1 shadow, 2 and 3 four- and eight-way outlines, 4
  // thick outline, 5 distance-field edge, 6 glow, at offset (dx, dy) in
  // effectColor (alpha 0: none); rotation in radians about (x, y).
  // Counted only: nothing is drawn until the font table exists (and
  // nothing at all without the font manager or for an empty text).
  static void drawTextW(float x, float y, float depth, float size, float height, const char16_t* text,
                        std::uint32_t color, std::uint32_t flags = 0, std::int32_t fontId = 0, float spacing = 0.0f,
                        std::int32_t effectKind = 0, float dx = 0.0f, float dy = 0.0f, std::uint32_t effectColor = 0,
                        float rotation = 0.0f);
  std::uint32_t wideTextCount() const { return wideTexts_.load(); }
  // drawTextW with UTF-8 text, converted while the engine's Unicode helper
  // exists (without it nothing is queued).
  static void drawText(float x, float y, float depth, float size, float height, const char* text,
                       std::uint32_t color, std::uint32_t flags = 0, std::int32_t fontId = 0, float spacing = 0.0f,
                       std::int32_t effectKind = 0, float dx = 0.0f, float dy = 0.0f, std::uint32_t effectColor = 0,
                       float rotation = 0.0f);

  // One run queued by drawTextW (or drawText) in the frame, as given.
  struct QueuedText {
    float x, y, depth, size, height;
    std::u16string text;
    std::uint32_t color, flags;
    std::int32_t fontId;
    float spacing;
    std::int32_t effectKind;
    float dx, dy;
    std::uint32_t effectColor;
    float rotation;
  };
  // At most this many runs are kept a frame; later ones are only counted.
  static constexpr std::uint32_t kQueueCapacity = 4096;
  // A copy of the runs queued since the last swap, in queue order.
  std::vector<QueuedText> queuedTexts() const;

  // Width of text (UTF-16, zero-terminated; null: 0) at size in font
  // fontId, spacing added after every character. Until the font table
  // exists no character has a glyph: each advances size / 2 up to U+00FF,
  // size above. useMetrics picks the glyph metrics once glyphs exist.
  float measureText(float size, const char16_t* text, bool useMetrics, std::int32_t fontId, float spacing) const;

private:
  Font() = default;
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  SimpleVector<FontPack*> fonts_;
  std::uint32_t fontConfigSize_ = 0;
  // Any thread may ask (the text box ends input from the window's thread).
  std::atomic<std::uint32_t> outlineCacheRequests_{0};
  std::atomic<std::uint32_t> debugTexts_{0};
  // Draw phases run on the distribution threads.
  std::atomic<std::uint32_t> wideTexts_{0};
  mutable std::mutex queueLock_;
  std::vector<QueuedText> queue_;
};

}  // namespace ovn
