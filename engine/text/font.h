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
class OutlineFont;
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

  // Adds set setIndex of font id: a bitmap font loads the texture from
  // texturePath and the glyph file from glyphPath (both waited for) into the
  // set; an outline font makes its OutlineFont over the font file glyphPath
  // (once: a font keeps its first file). The font is created when absent.
  // False when a path is null or empty, or id or setIndex is out of range.
  bool addGlyphSet(std::int32_t id, std::int32_t setIndex, const char* glyphPath, const char* texturePath,
                   bool outline);
  // The outline font of id, or null.
  OutlineFont* getOutlineFont(std::int32_t id) const {
    return id >= 0 && id < kMaxFonts ? outlineFonts_[id] : nullptr;
  }

  // Global horizontal scale of every text size.
  float widthRate() const { return widthRate_; }
  void setWidthRate(float rate) { widthRate_ = rate; }
  // Characters after which no letter spacing is added.
  void clearNoSpacingChars() { noSpacingList_.clear(); }
  void addNoSpacingChar(std::uint16_t code) { noSpacingList_.push(code); }
  bool isNoSpacingChar(std::uint16_t code) const;

  // Per-frame step after the task tree's draw phase; dt in seconds.
  void update(float dt);
  // Per-frame step of the swap: glyph cache upkeep; the frame's queued runs
  // are handed on (so far: dropped).
  void swap();

  // Reads the font configuration (comma-separated, CR LF lines; the boot
  // hands its bytes over once loaded): the header line and lines whose
  // first field is empty or starts with "#" or ";" are skipped. Rows:
  //   "Font", id, name, outline, 8 set names: addGlyphSet of each named set
  //     ("resource/common/fontglyph/" + set name + ".gly", without ".gly"
  //     for an outline font; "resource/target/win/texture/" + set name +
  //     ".dds"), then the font's name;
  //   "FontWRate", id, set, rate: the set's widthRate;
  //   "OutlineFontOption", id, pixel size, atlas size, page count, face:
  //     OutlineFont::setup, then the first page-count sets take the pixel
  //     size as emSize, nominalSize and cellSize.
  // Ignored: ids outside 0 to 15, rows of undeclared fonts, sets outside 0
  // to 7, options of bitmap fonts or of more than 8 pages, other keywords.
  // Then outline fonts take their cell proportions from bitmap font 7 (9
  // for outline font 2) and their baseline by language. True.
  bool loadFonts(const void* data, std::uint32_t size);
  // Drops the dynamic glyphs of outline font id (records without the
  // resident flag leave its sets) and asks its atlas for a reset; nothing
  // for other fonts. Any thread. Counted.
  void requestOutlineCache(std::int32_t id);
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

  // Outline font cell proportions and baselines from their reference
  // bitmap fonts, after the configuration's last row.
  void applyOutlineProportions();

  SimpleVector<FontPack*> fonts_;
  float widthRate_ = 1.0f;
  SimpleVector<std::uint16_t> noSpacingList_;
  OutlineFont* outlineFonts_[kMaxFonts] = {};
  // Serialises outline glyph addition and removal against readers of
  // outline sets.
  mutable std::mutex outlineLock_;
  // Any thread may ask (the text box ends input from the window's thread).
  std::atomic<std::uint32_t> outlineCacheRequests_{0};
  std::atomic<std::uint32_t> debugTexts_{0};
  // Draw phases run on the distribution threads.
  std::atomic<std::uint32_t> wideTexts_{0};
  mutable std::mutex queueLock_;
  std::vector<QueuedText> queue_;
};

}  // namespace ovn
