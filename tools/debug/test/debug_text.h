#pragma once
// The debug screens' text output: each line goes to the font manager
// (Font::drawText for multibyte text, Font::drawTextW for 16-bit text) when
// it exists, and to the recorder when one is installed, so that a check can
// read what a screen shows (its texts, places, sizes and colours) also
// where the font lacks the glyphs.
//
// Threads: the task tree's draw phase; the recorder is set before the
// screens run.

#include <cstdint>
#include <string>

namespace ovn {

struct DebugTextLine {
  float x = 0.0f;
  float y = 0.0f;
  float depth = 0.0f;
  float width = 0.0f;   // character size
  float height = 0.0f;
  std::uint32_t color = 0;
  std::string text;     // UTF-8
};

using DebugTextRecorder = void (*)(const DebugTextLine& line);
// Null removes it.
void setDebugTextRecorder(DebugTextRecorder recorder);

void drawDebugText(float x, float y, float depth, float width, float height, const char* text, std::uint32_t color,
                   std::uint32_t flags);
void drawDebugTextW(float x, float y, float depth, float width, float height, const char16_t* text,
                    std::uint32_t color, std::uint32_t flags);
// Whether a line drawn now goes anywhere (the font manager or a recorder).
bool hasDebugTextOutput();

// UTF-16 <-> UTF-8 for the screens' rows (unpaired surrogates become
// U+FFFD).
std::string toUtf8(const char16_t* text);
std::u16string toUtf16(const char* text);

}  // namespace ovn
