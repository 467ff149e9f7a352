#pragma once
// DebugLogWindow: a small on-screen text console that a debug display
// embeds by value: a ring of lines of 256 characters with a colour per
// line, and the window's title, size, font size and colours. It holds what
// the debug tools show and draws nothing itself, so it sits below the game
// that writes it (the motion-command runtimes) and the tools that read it.
//
// A line count of 0 keeps no storage: every print and colour call then does
// nothing (the motion-command runtimes make theirs so).
//
// Threads: its owner's.

#include <cstdarg>
#include <cstdint>

namespace ovn {

class ProfilerCanvas;

class DebugLogWindow {
public:
  static constexpr std::int32_t kLineSize = 256;

  // Copies the title (at most 255 characters); lineCount > 0 allocates the
  // ring (tags "DebugLogWindow", "DebugLogWindowcolor"), zeroed.
  DebugLogWindow(const char* title, std::int32_t lineCount);
  ~DebugLogWindow() { release(); }
  DebugLogWindow(const DebugLogWindow&) = delete;
  DebugLogWindow& operator=(const DebugLogWindow&) = delete;

  // Allocates and zeroes the ring when count > 0 and none exists yet.
  void allocate(std::int32_t lineCount);
  void release();

  void setSize(float width, float height) {
    width_ = width;
    height_ = height;
  }
  void setFontSize(float size) { fontSize_ = size; }
  void setColors(std::uint32_t frame, std::uint32_t text, std::uint32_t body, std::uint32_t titleBar) {
    frameColor_ = frame;
    textColor_ = text;
    bodyColor_ = body;
    titleBarColor_ = titleBar;
  }
  // The colour of the line the next print writes.
  void setLineColor(std::uint32_t color);
  // printf-style into the slot at the write index (cut to 255 characters);
  // a slot without a colour takes the text colour; the write index moves on
  // (wrapping) and clears the next slot's colour; the view follows it.
  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Every line empty, write and view index 0; colours kept.
  void clear();
  // Write and view index 0; the lines the window shows (height / font size,
  // at most the line count) empty.
  void clearVisibleRows();
  // The bottom row shows the line n before the write index (n taken modulo
  // the line count); scrollToLatest the write index's.
  void scrollBack(std::int32_t n);
  void scrollToLatest() { viewIndex_ = writeIndex_; }
  // printf-style title with one int, at most 255 characters.
  void setTitle(const char* format, std::int32_t value);
  // The rows the window shows: height / font size, at most the line count,
  // 0 for a font size that is not positive.
  std::int32_t visibleRows() const;
  // The window with its top-left corner near (x, y) on render layer 32:
  // body, title bar, title, the marker "1", then the visible rows ending at
  // the view index, empty lines skipped, each cut at its end to fit the
  // width. Nothing without storage or while hidden. The canvas's layer is
  // restored.
  void draw(ProfilerCanvas& canvas, float x, float y) const;
  std::int32_t getViewIndex() const { return viewIndex_; }

  // Line i of the ring, or null without storage or out of range.
  const char* getLine(std::int32_t index) const;
  std::uint32_t getLineColor(std::int32_t index) const;
  std::int32_t getLineCount() const { return lines_ ? lineCount_ : 0; }
  std::int32_t getWriteIndex() const { return writeIndex_; }
  const char* getTitle() const { return title_; }
  float getWidth() const { return width_; }
  float getHeight() const { return height_; }
  float getFontSize() const { return fontSize_; }
  std::uint32_t getFrameColor() const { return frameColor_; }
  std::uint32_t getTextColor() const { return textColor_; }
  std::uint32_t getBodyColor() const { return bodyColor_; }
  std::uint32_t getTitleBarColor() const { return titleBarColor_; }
  // The owner shows and hides the window.
  bool isVisible() const { return visible_; }
  void setVisible(bool on) { visible_ = on; }

private:
  char* lines_ = nullptr;
  std::uint32_t* colors_ = nullptr;
  std::int32_t writeIndex_ = 0;
  std::int32_t viewIndex_ = 0;
  std::int32_t lineCount_ = 0;
  char title_[kLineSize] = {};
  bool visible_ = false;
  // The frame is drawn this far left of and above the draw position.
  float offsetX_ = 2.0f;
  float offsetY_ = 2.0f;
  float width_ = 200.0f;
  float height_ = 400.0f;
  float fontSize_ = 12.0f;
  std::uint32_t bodyColor_ = 0xAA102030u;
  std::uint32_t textColor_ = 0xFFFFFFFFu;
  std::uint32_t frameColor_ = 0xFF404040u;
  std::uint32_t titleBarColor_ = 0xAA405060u;
};

}  // namespace ovn
