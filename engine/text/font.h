#pragma once
// Font: the engine's font manager singleton.
//
// Every text of the game is drawn and measured through it by font id. Each
// frame it runs two steps: update, on MainThread right after the task tree's
// draw phase (outline glyphs drawn into their atlas pages), and swap, in the
// frame loop's swap step after the render thread has finished its frame
// (outline pages tended, the glyph cache merged).
//
// It owns the font table (one FontPack per id, in declaration order), the
// outline fonts and the glyph cache. Text is laid out from the glyph
// records' metrics and drawn as one DrawHelper font command per pass.
//
// Threads: create, destroy, loadFonts, update and swap run while no text is
// drawn (update on MainThread, swap on the frame loop's thread, MainThread
// parked meanwhile). Lookups, drawing and measuring run on any drawing
// thread at once: the read maps are only read, the staging maps are written
// under cacheLock_, outline sets change and are searched under outlineLock_
// (taken before cacheLock_, and again by its owner).

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include <unordered_map>

#include "engine/core/simple_vector.h"
#include "engine/text/glyph_set.h"

namespace ovn {

struct ClipRect;
struct Draw2DOptions;
struct FontPack;
class MindowsFolder;
class OutlineFont;
class Texture;
struct TextAnimation;

// Per-character alpha of a run: character i's alpha is multiplied by
// values[i + offset] (indices outside 0 to count - 1 leave it).
struct TextAlphaList {
  const float* values = nullptr;
  std::uint32_t count = 0;
  std::int32_t offset = 0;
};

class Font {
public:
  // Nothing when the manager exists; otherwise allocates it from the current
  // allocator (tag "Font") and constructs it.
  static void create();
  // Destroys and frees the manager and clears the singleton.
  static void destroy();
  // The manager, or null.
  static Font* getInstance();

  // Font ids run from 0 to kMaxFonts - 1: 0 to 15 for the texts of the
  // layouts and menus, and 16, the numbers' font that the battle HUD draws
  // its counters, timers and captions in.
  static constexpr std::int32_t kMaxFonts = 17;

  // The font of id (linear search of the table), or null.
  FontPack* findFont(std::int32_t id);
  const FontPack* findFont(std::int32_t id) const;
  // The font of id, created when absent (tag "FontPack"; id and outline
  // stored, appended to the table); null for an id outside 0 to 16. An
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

  // Adds set setIndex of font id: a bitmap font requests the texture from
  // texturePath and the glyph file from glyphPath for the set (taken in by
  // updateFontLoading; a glyph file refused by the reader is reported as a
  // load error); an outline font makes its OutlineFont over the font file
  // glyphPath and requests the file (once: a font keeps its first file).
  // The font is created when absent. False when a path is null or empty,
  // or id or setIndex is out of range.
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
  // The list takes part in the glyphs' shapes: a change is a new generation.
  void clearNoSpacingChars() {
    noSpacingList_.clear();
    mapGeneration_.fetch_add(1, std::memory_order_acq_rel);
  }
  void addNoSpacingChar(std::uint16_t code) {
    noSpacingList_.push(code);
    mapGeneration_.fetch_add(1, std::memory_order_acq_rel);
  }
  bool isNoSpacingChar(std::uint16_t code) const {
    for (std::uint16_t c : noSpacingList_)
      if (c == code) return true;
    return false;
  }

  // ---- Glyph lookup ----
  // The glyph of code in font fontId: the read map while the font's cache
  // is clean, else the sets searched in order up to the first set without
  // storage (the find staged for the next frame). A bitmap font lacking the
  // code answers its fallback (U+25A1 in language 0, "*" otherwise); the
  // fallback itself, LF and CR are not retried. out.pack is null on false.
  bool findGlyph(char16_t code, std::int32_t fontId, GlyphRef& out);
  // findGlyph, then for an outline font the glyph rendered on the spot.
  // On false *result (when given) is the outline result code (7: the face
  // lacks it, and "*" was added in its place); size is not used.
  bool getGlyph(char16_t code, std::int32_t fontId, float size, GlyphRef& out, std::int32_t* result = nullptr);
  // Outline font fontId's face holds a glyph for code; false for a font
  // that is no outline font or has no face. Renders nothing: it answers
  // also while the font's glyph cache waits for its rebuild.
  bool faceHasCharacter(char16_t code, std::int32_t fontId);
  // Renders every character of text (zero-terminated) into outline font
  // fontId, out the last one's glyph: 0, 1 for a font that is not an
  // outline font, or the first failing OutlineFont result (6 drops the
  // dynamic glyphs: requestOutlineCache).
  std::int32_t addOutlineCharacters(const char16_t* text, std::int32_t fontId, GlyphRef& out, bool resident);
  // addOutlineCharacters with a scratch reference: the way to add resident
  // glyphs.
  std::int32_t cacheCharacters(const char16_t* text, std::int32_t fontId, bool resident);
  // Every outline font's printable ASCII characters (U+0021 to U+007E) as
  // resident glyphs, in code order, once its face is set up: the place of
  // each in its atlas is then the same in every run. Added on first use,
  // the drawing threads' order would place them, and a glyph sampled at
  // another place of its page may draw a pixel one level apart.
  void cachePrintableCharacters();
  // Entries of font fontId's read map.
  std::uint32_t cachedGlyphCount(std::int32_t fontId) const;
  // A read map past this many entries is emptied at the swap.
  static constexpr std::uint32_t kReadMapLimit = 5000;

  // Per-frame step after the task tree's draw phase (the font check view,
  // then the outline fonts' pending glyphs); dt in seconds.
  void update(float dt);
  // Per-frame step of the swap: outline pages tended, the atlas target
  // forgotten, glyph cache merged (staged finds become readable unless the
  // font's indices moved).
  void swap();

  // The debug menu's "Font" folder, under folder, or with null once under
  // the menu's root (removed again by the destructor): "WidthRate" and the
  // "Font Check" folder ("Enable", "BlackBG", "Font Type"). Nothing while the
  // menu does not exist (always, in the game). The configuration later adds
  // a "FontType<id>" folder per font with a "WRate" item per set in use.
  void addDebugItems(MindowsFolder* folder);
  // The font check view, while "Enable" is on: every glyph of one set of
  // the "Font Type" font in a grid on the debug layer, paged and sized by
  // the current pad's d-pad and shoulder buttons. Main thread, no text
  // drawn meanwhile.
  void drawFontCheck();
  // The view's settings, as its debug items edit them.
  struct FontCheck {
    bool enable = false;
    bool blackBackground = true;
    std::uint8_t size = 24;  // 5 to 200
    std::int8_t set = 0;
    std::int16_t first = 0;     // first glyph index shown
    std::int16_t previous = 0;  // first of the page before the last page step
    std::int32_t fontId = 0;    // 0 to kMaxFonts - 1
  };
  FontCheck& fontCheck() { return check_; }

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
  // Ignored: ids outside 0 to 16, rows of undeclared fonts, sets outside 0
  // to 7, options of bitmap fonts or of more than 8 pages, other keywords.
  // Then outline fonts take their cell proportions from bitmap font 7 (9
  // for outline font 2) and their baseline by language. True.
  // The files the rows name are loaded before it returns (the loader's
  // passes run on the calling thread).
  bool loadFonts(const void* data, std::uint32_t size);
  // The same rows, with their files only requested: updateFontLoading,
  // once a frame, takes each file in as it arrives (glyph files, textures,
  // outline font files and their setup) and answers true while any is still
  // loading; the outline proportions follow the last.
  // False when the text is no configuration (NUL bytes) or a row of a
  // known kind lacks a field it needs (a file cut inside a row): the rows
  // that are whole are used all the same, and the caller reports the file.
  bool requestFonts(const void* data, std::uint32_t size);
  bool updateFontLoading();
  // Drops the dynamic glyphs of outline font id (records without the
  // resident flag leave its sets) and asks its atlas for a reset; nothing
  // for other fonts. Any thread.
  void requestOutlineCache(std::int32_t id);
  // Advance of one character at size in font fontId, as measureText counts
  // it without spacing.
  float getCharSize(float size, char16_t code, bool useMetrics, std::int32_t fontId) const;
  // Debug text (UTF-8) at (x, y) with characters of sizeX x sizeY pixels in
  // colour (0xAARRGGBB) over a one-pixel shadow in backColor: drawText in
  // font 0 at depth 0.
  static void drawText(float x, float y, float sizeX, float sizeY, const char* text, std::uint32_t color,
                       std::uint32_t backColor);
  // Draws one line of UTF-16 text (zero-terminated) with its top-left
  // corner at (x, y) into the calling thread's DrawHelper layer at depth:
  // glyphs of font fontId, size (times the width rate unless flags bit 6) x
  // height pixels, in colour (0xAARRGGBB; alpha 0 draws no text), spacing
  // pixels added after each character. Flags: bit 0 proportional, bit 5
  // additive, bit 6 no width rate, bit 7 no rounding. effectKind 0 none, 1
  // shadow, 2 and 3 four- and eight-way outlines, 4 thick outline, 5
  // distance-field edge, 6 glow (in glowColor, RGBA), at offset (dx, dy) in
  // effectColor (alpha 0: none), drawn before the text; rotation in radians
  // about (x, y). A pass of n characters at p positions draws only while
  // n x p <= 1024. Nothing without the manager, the font or a text.
  static void drawTextW(float x, float y, float depth, float size, float height, const char16_t* text,
                        std::uint32_t color, std::uint32_t flags = 0, std::int32_t fontId = 0, float spacing = 0.0f,
                        std::int32_t effectKind = 0, float dx = 0.0f, float dy = 0.0f, std::uint32_t effectColor = 0,
                        float rotation = 0.0f, const TextAnimation* animation = nullptr,
                        const Draw2DOptions* options = nullptr, const ClipRect* clip = nullptr,
                        const TextAlphaList* alpha = nullptr, const float* glowColor = nullptr);
  static constexpr std::uint32_t kMaxRunQuads = 1024;
  // drawTextW with UTF-8 text, converted while the engine's Unicode helper
  // exists (without it nothing is drawn): no animation, the draw options,
  // clip rectangle and per-character alpha passed on, an opaque black glow.
  static void drawText(float x, float y, float depth, float size, float height, const char* text,
                       std::uint32_t color, std::uint32_t flags = 0, std::int32_t fontId = 0, float spacing = 0.0f,
                       std::int32_t effectKind = 0, float dx = 0.0f, float dy = 0.0f, std::uint32_t effectColor = 0,
                       float rotation = 0.0f, const Draw2DOptions* options = nullptr,
                       const ClipRect* clip = nullptr, const TextAlphaList* alpha = nullptr);

  // drawTextW with text in code page 932 (the engine's two-byte code form),
  // at most 2,047 units after conversion; nothing is drawn without the
  // engine's Unicode helper. Default draw options, opaque black glow. Like
  // drawText it applies the width rate before drawTextW does (unless flags
  // bit 6).
  static void drawTextCodeTable(float x, float y, float depth, float size, float height, const char* text,
                                std::uint32_t color, std::uint32_t flags = 0, std::int32_t fontId = 0,
                                float spacing = 0.0f, std::int32_t effectKind = 0, float dx = 0.0f, float dy = 0.0f,
                                std::uint32_t effectColor = 0, float rotation = 0.0f,
                                const TextAnimation* animation = nullptr, const ClipRect* clip = nullptr,
                                const TextAlphaList* alpha = nullptr);

  // Width of text (UTF-16, zero-terminated; null: 0) at size (times the
  // width rate) in font fontId, spacing added after every character but
  // those of the no-spacing list. With useMetrics a character with a glyph
  // (an outline glyph may be added) counts its full advance; any other
  // size / 2 up to U+00FF, size above.
  float measureText(float size, const char16_t* text, bool useMetrics, std::int32_t fontId, float spacing) const;

private:
  Font() = default;
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Outline font cell proportions and baselines from their reference
  // bitmap fonts, after the configuration's last row.
  void applyOutlineProportions();
  // The "FontType<id>" folders with their sets' "WRate" items, once the
  // configuration's files are in.
  void addWidthRateItems();
  bool readFontRows(const void* data, std::uint32_t size);

  // Files of the configuration still loading.
  struct PendingGlyphSet;
  struct PendingOutlineSetup {
    std::int32_t id, pageCount, atlasSize, pixelSize, faceIndex;
  };
  std::vector<PendingGlyphSet*> pendingSets_;
  void dropPendingLoads();
  std::vector<PendingOutlineSetup> pendingSetups_;
  bool proportionsPending_ = false;

  // One pass's shared arguments.
  struct RunArgs {
    FontPack* font = nullptr;
    const char16_t* text = nullptr;
    const GlyphRef* const* refs = nullptr;
    std::uint32_t length = 0;
    float size = 0, height = 0, depth = 0;
    std::uint32_t flags = 0;
    float spacing = 0, rotation = 0;
    const TextAnimation* animation = nullptr;
    const Draw2DOptions* options = nullptr;
    const ClipRect* clip = nullptr;
    // Bit k: a glyph of the run is in set k.
    std::uint32_t usedSets = ~0u;
  };
  struct RunLayout;
  struct GlyphBox;
  struct GlyphShape;
  struct ShapeMemo;
  // What the run's passes share, but their colour: the pages, the sets the
  // run uses, the rotation and the animation's values.
  void beginRun(const RunArgs& run, bool edged, RunLayout& layout);
  static void setRunColor(RunLayout& layout, std::uint32_t color);
  // The calling thread's shapes of its current run's plain passes.
  static ShapeMemo& shapeMemo();
  // What the glyph of ref for character c (with merged dash characters
  // after it) takes from the run whatever the pen.
  void shapeGlyph(const RunArgs& run, const RunLayout& layout, const GlyphRef& ref, char16_t c,
                  std::uint32_t merged, GlyphShape& shape) const;
  // Lays character i out at the pen (merged dash characters skipped, i
  // left on the last): false for a missing glyph. The pen moves by the
  // advance and the spacing; growth gathers the animation's growth. With
  // a memo, a glyph's shape is worked out once a pass.
  bool layoutGlyph(const RunArgs& run, const RunLayout& layout, ShapeMemo* memo, std::uint32_t& i, float& pen,
                   float& growth, GlyphBox& box);
  // Every glyph of the run laid out and handed to emit (box, packed colour
  // with the animation's and the list's alpha); the total growth.
  template <class Emit>
  float layoutRun(const RunArgs& run, const RunLayout& layout, ShapeMemo* memo, const TextAlphaList* alpha,
                  Emit&& emit);
  // The run at each of positionCount positions in color: one font command.
  // layout is the run's plain layout (beginRun), the shape memo's pass
  // begun with it.
  void drawGlyphRun(const RunArgs& run, RunLayout& layout, const float (*positions)[2],
                    std::uint32_t positionCount, std::uint32_t color, const TextAlphaList* alpha);
  // The run at position with a distance-field edge (edgeWidth in texels of
  // the field's padding), or plain when the font's first set has no field.
  void drawGlyphRunEdged(const RunArgs& run, const float (*position)[2], std::uint32_t color,
                         std::uint32_t edgeColor, float edgeWidth, const TextAlphaList* alpha);
  void mergeGlyphCache();
  // Counts the read maps' changes (each swap), the no-spacing list's and
  // the fonts' ends: within one generation a glyph reference names one
  // glyph and its shape stays.
  static std::atomic<std::uint64_t> mapGeneration_;

  // Glyph references by code: open addressing over a power-of-two table at
  // most half full, so that a find takes no division.
  class GlyphMap {
  public:
    const GlyphRef* find(std::uint16_t code) const {
      if (code < kDirect) return direct_[code] < 0 ? nullptr : &slots_[static_cast<std::uint32_t>(direct_[code])].ref;
      if (size_ == 0) return nullptr;
      for (std::uint32_t i = slotOf(code);; i = (i + 1) & mask_) {
        const Slot& slot = slots_[i];
        if (!slot.used) return nullptr;
        if (slot.code == code) return &slot.ref;
      }
    }
    void assign(std::uint16_t code, const GlyphRef& ref);
    // Empties the table; its room stays.
    void clear();
    std::uint32_t size() const { return size_; }

  private:
    struct Slot {
      GlyphRef ref;
      std::uint16_t code = 0;
      bool used = false;
    };
    // The slot of each code below kDirect (-1: none), kept with the slots,
    // so that the codes most text is made of take no probe.
    static constexpr std::uint16_t kDirect = 128;
    std::array<std::int32_t, kDirect> direct_ = filledDirect();
    static constexpr std::array<std::int32_t, kDirect> filledDirect() {
      std::array<std::int32_t, kDirect> none{};
      none.fill(-1);
      return none;
    }
    std::uint32_t slotOf(std::uint16_t code) const {
      return static_cast<std::uint32_t>((std::uint32_t{code} * 0x9E3779B1u) >> shift_) & mask_;
    }
    std::vector<Slot> slots_;
    std::uint32_t size_ = 0;
    std::uint32_t mask_ = 0;
    std::uint32_t shift_ = 31;
  };

  struct FontCacheEntry {
    // Read without a lock; changed only by the swap.
    GlyphMap readMap;
    // Filled under cacheLock_.
    std::unordered_map<std::uint16_t, GlyphRef> stagingMap;
    // The font's glyph indices may have moved this frame.
    std::atomic<bool> dirty{false};
  };

  SimpleVector<FontPack*> fonts_;
  float widthRate_ = 1.0f;
  SimpleVector<std::uint16_t> noSpacingList_;
  OutlineFont* outlineFonts_[kMaxFonts] = {};
  // Serialises outline glyph addition and removal against readers of
  // outline sets.
  mutable std::recursive_mutex outlineLock_;
  FontCacheEntry cache_[kMaxFonts];
  std::mutex cacheLock_;
  FontCheck check_;
  // The "Font" folder, and the same when this manager made it under the
  // menu's root (its to remove).
  MindowsFolder* rootFolder_ = nullptr;
  MindowsFolder* fontFolder_ = nullptr;
};

// Font::getCharSize through the manager; 0 without it.
float getCharSize(float size, char16_t code, bool useMetrics, std::int32_t fontId);

}  // namespace ovn
