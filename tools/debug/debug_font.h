#pragma once
// DebugFont: the task ("debugfont") through which development displays put
// text on the screen, and which shows timed notice bands. The boot task makes
// the one instance in its system-tasks step (the program installs
// createInstance as that step's debug-font creator).
//
// Its text operations draw while the program shows them (showText: the
// program's debug menu does): print and printLine then draw what
// Font::drawText draws in font 0, proportional, into the calling thread's
// layer; otherwise they draw nothing, so listings cost their own formatting
// only. Notices (addNotice) are bands that fade in, stay their time, fade
// out, and push the older ones down 72 pixels each at 100 pixels a second;
// the band is drawn without its text.
//
// Threads: the instance is made and its notices are added and drawn on the
// MainThread; print may be called from any thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_vector.h"

namespace ovn {

class Font;

class DebugFont final : public TaskBase {
public:
  struct Notice {
    std::int32_t state = 1;  // 1 shown, 2 fading out, 0 finished
    float timeLeft = 0.0f;
    float alpha = 0.0f;
    float width = 1920.0f;  // of the text at glyph size 36
    char text[256] = {};
    std::int32_t rowsToMove = 0;
    float slide = 0.0f;  // progress within the current row, 0 to 72
    float y = 300.0f;    // top of the band
    std::uint32_t colour = 0;
  };

  // Makes the task under parent (tag "DebugFont") unless an instance exists.
  static void createInstance(TaskBase* parent);
  // Kills the instance (the tree deletes it; one made without a parent is
  // deleted at once) and clears the pointer.
  static void destroyInstance();
  static DebugFont* getInstance();

  // (x, y, depth, width, height) in screen units, the text (plain UTF-8
  // text: callers format it first) and its 0xAARRGGBB colour: drawn only
  // while the text is shown and the font manager exists.
  static void print(float x, float y, float z, float width, float height, const char* text, std::uint32_t colour);
  static void printLine(float x, float y, float z, float width, float height, const char* text,
                        std::uint32_t colour) {
    print(x, y, z, width, height, text, colour);
  }
  // Whether print draws: off until the program turns it on (before the
  // frames run).
  static void showText(bool shown);
  static bool isTextShown();
  // The debug displays that draw only for it (the mob displays): false.
  static bool isEnabled() { return false; }

  // A notice of seconds showing text (copied, at most 255 characters) in
  // colour; every older notice gets one more row to move down.
  void addNotice(float seconds, const char* text, std::uint32_t colour);
  // One frame of the notices (the draw phase's work, also for tests):
  // slide, fade, draw the unfinished bands, drop the finished ones.
  void updateNotices(float dt);
  const SimpleVector<Notice>& notices() const { return notices_; }

  bool query() override { return true; }
  void draw(float dt) override { updateNotices(dt); }

private:
  explicit DebugFont(TaskBase* parent);
  ~DebugFont() override;

  Font* font_;
  SimpleVector<Notice> notices_;
};

}  // namespace ovn
