#pragma once
// Font: the engine's font manager singleton.
//
// Every text of the game is drawn and measured through it by font id. Each
// frame it runs two steps: update, on MainThread right after the task tree's
// draw phase, and swap, in the frame loop's swap step after the render
// thread has finished its frame. So far it is the singleton with those two
// steps; the font table, glyph cache and outline fonts come with the text
// drawing, and the steps then tend the outline fonts and the glyph cache.
//
// Threads: create and destroy run on the application's first thread while no
// frame runs; update on MainThread, swap on the frame loop's thread, never
// at the same time (MainThread is parked during the swap step).

#include <atomic>
#include <cstdint>

namespace ovn {

class Font {
public:
  // Nothing when the manager exists; otherwise allocates it from the current
  // allocator (tag "Font") and constructs it.
  static void create();
  // Destroys and frees the manager and clears the singleton.
  static void destroy();
  // The manager, or null.
  static Font* getInstance();

  // Per-frame step after the task tree's draw phase; dt in seconds.
  void update(float dt);
  // Per-frame step of the swap: glyph cache upkeep.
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

private:
  Font() = default;
  ~Font() = default;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  std::uint32_t fontConfigSize_ = 0;
  // Any thread may ask (the text box ends input from the window's thread).
  std::atomic<std::uint32_t> outlineCacheRequests_{0};
  std::atomic<std::uint32_t> debugTexts_{0};
};

}  // namespace ovn
