/*
 * Sends debug text to the font, to a recorder callback, or to both, and converts between UTF-8 and
 * UTF-16. The two draw functions turn a null text into an empty one, then serve each output that
 * exists. The recorder takes UTF-8, so 16-bit lines pass through toUtf8 on the way. Malformed
 * sequences do not stop a conversion but leave U+FFFD in the result.
 */
#include "tools/debug/test/debug_text.h"

#include <atomic>

#include "engine/text/font.h"

namespace ovn {
namespace {

std::atomic<DebugTextRecorder> recorder{nullptr};

// The first byte's high bits tell the length, and each following byte carries six bits: 0x20AC
// becomes E2 82 AC.
void appendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

void record(float x, float y, float depth, float width, float height, std::string text, std::uint32_t color) {
  // Loaded once into sink, so the pointer tested is the pointer called even if the recorder is
  // changed in between.
  if (DebugTextRecorder sink = recorder.load()) {
    DebugTextLine line{x, y, depth, width, height, color, std::move(text)};
    sink(line);
  }
}

}  // namespace

void setDebugTextRecorder(DebugTextRecorder sink) { recorder.store(sink); }

bool hasDebugTextOutput() { return Font::getInstance() != nullptr || recorder.load() != nullptr; }

void drawDebugText(float x, float y, float depth, float width, float height, const char* text, std::uint32_t color,
                   std::uint32_t flags) {
  if (!text) text = "";
  if (Font::getInstance()) Font::drawText(x, y, depth, width, height, text, color, flags);
  record(x, y, depth, width, height, text, color);
}

void drawDebugTextW(float x, float y, float depth, float width, float height, const char16_t* text,
                    std::uint32_t color, std::uint32_t flags) {
  static const char16_t kEmpty[1] = {0};
  if (!text) text = kEmpty;
  if (Font::getInstance()) Font::drawTextW(x, y, depth, width, height, text, color, flags);
  // Tested here as well as in record, to spare the UTF-8 conversion when nobody would read it.
  if (recorder.load()) record(x, y, depth, width, height, toUtf8(text), color);
}

std::string toUtf8(const char16_t* text) {
  std::string out;
  if (!text) return out;
  for (const char16_t* at = text; *at; ++at) {
    std::uint32_t code = *at;
    // Looking at at[1] stays inside the string: after the last unit it is the terminator, which
    // fails the range test. The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (code >= 0xD800 && code < 0xDC00 && at[1] >= 0xDC00 && at[1] < 0xE000) {
      code = 0x10000 + ((code - 0xD800) << 10) + (at[1] - 0xDC00);
      ++at;
    } else if (code >= 0xD800 && code < 0xE000) {
      code = 0xFFFD;
    }
    appendUtf8(out, code);
  }
  return out;
}

std::u16string toUtf16(const char* text) {
  std::u16string out;
  if (!text) return out;
  const auto* at = reinterpret_cast<const unsigned char*>(text);
  while (*at) {
    // Stays U+FFFD when the byte cannot start a sequence, such as a lone continuation byte; that
    // one byte is then consumed.
    std::uint32_t code = 0xFFFD;
    std::int32_t extra = 0;
    if (*at < 0x80) {
      code = *at;
    } else if ((*at & 0xE0) == 0xC0) {
      code = *at & 0x1F;
      extra = 1;
    } else if ((*at & 0xF0) == 0xE0) {
      code = *at & 0x0F;
      extra = 2;
    } else if ((*at & 0xF8) == 0xF0) {
      code = *at & 0x07;
      extra = 3;
    }
    ++at;
    for (std::int32_t i = 0; i < extra; ++i, ++at) {
      // The terminator fails this test too, so a sequence cut short does not run past the end.
      // Leaving the loop skips ++at, so the offending byte is read again as a new start: C3 41
      // gives U+FFFD and then "A".
      if ((*at & 0xC0) != 0x80) {
        code = 0xFFFD;
        break;
      }
      code = (code << 6) | (*at & 0x3F);
    }
    if (code >= 0x10000 && code <= 0x10FFFF) {
      // Splits the remaining 20 bits into two halves of ten: 0x1F600 leaves 0xF600, which gives
      // D83D and DE00.
      code -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (code >> 10));
      out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      out += static_cast<char16_t>(code > 0x10FFFF ? 0xFFFD : code);
    }
  }
  return out;
}

}  // namespace ovn
