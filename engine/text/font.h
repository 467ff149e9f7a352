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

private:
  Font() = default;
  ~Font() = default;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
};

}  // namespace ovn
