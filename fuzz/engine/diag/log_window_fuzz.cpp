// The debug log window under arbitrary operation streams: prints of any
// text, colours, clears, scrolls by any amount, any size and font size (0,
// negative, not a number, huge), late allocation, and drawing; the indexes
// stay inside the ring and a draw shows no more rows than the ring holds.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/diag/debug_log_window.h"
#include "engine/diag/profiler.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"

namespace {

using ovn::fuzz::require;

// Drives one log window with operations picked by a byte modulo 10 and checks its indexes and
// visible row count after each of them. Drawing goes to this canvas, which paints nothing: it
// limits the length of each text and counts the texts, so that the loop can compare one draw with
// the window's line count.
class CountingCanvas final : public ovn::ProfilerCanvas {
public:
  ovn::LayerListElement* getLayer() override { return nullptr; }
  ovn::LayerListElement* setLayer(ovn::LayerListElement*) override { return nullptr; }
  ovn::LayerListElement* setLayerIndex(std::int32_t) override { return nullptr; }
  void drawRect(float, float, float, float, std::uint32_t) override {}
  void drawLine(float, float, float, float, std::uint32_t) override {}
  void drawText(float, float, const char* text, float, float, std::uint32_t, std::uint32_t) override {
    require(std::strlen(text) < 256);
    ++texts;
  }
  float measureText(const char* text, float size) override {
    // A size that is not finite counts as 1, so the canvas itself never returns NaN as a width.
    return static_cast<float>(std::strlen(text)) * (std::isfinite(size) ? size : 1.0f);
  }
  int texts = 0;
};

// Kinds 0 to 3 give fixed edge values; 4 and 5 read two more bytes and yield 0 to 8191.875 in
// steps of 1/8, so 100 becomes 12.5.
float number(ovn::fuzz::ByteReader& in) {
  const std::uint8_t kind = in.padded<std::uint8_t>();
  switch (kind % 6) {
    case 0:
      return 0.0f;
    case 1:
      return -12.0f;
    case 2:
      return NAN;
    case 3:
      return 1e30f;
    default:
      return static_cast<float>(in.padded<std::uint16_t>()) / 8.0f;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ovn::fuzz::ByteReader in(data, size);
  // From 0 to 39 lines; operation 7 may ask for another count later.
  const std::int32_t lines = in.padded<std::uint8_t>() % 40;
  ovn::DebugLogWindow window("LOG", lines);
  window.setVisible(true);
  int steps = 0;
  while (in.more() && steps++ < 4000) {
    switch (in.byte() % 10) {
      case 0: {
        const std::uint16_t length = in.padded<std::uint16_t>() % 400;
        std::string text(length, 'x');
        // Characters 32 to 126 include '%', so the text is passed as an argument and not as the
        // format.
        for (char& c : text) c = static_cast<char>(in.padded<std::uint8_t>() % 95 + 32);
        window.print("%s", text.c_str());
        break;
      }
      case 1:
        window.setLineColor(in.padded<std::uint32_t>());
        break;
      case 2:
        window.clear();
        break;
      case 3:
        window.clearVisibleRows();
        break;
      case 4:
        window.scrollBack(in.padded<std::int32_t>());
        break;
      case 5: {
        // Read in its own statement because the order in which call arguments are evaluated is not
        // fixed; the same bytes must always give the same width and height.
        const float width = number(in);
        window.setSize(width, number(in));
        break;
      }
      case 6:
        window.setFontSize(number(in));
        break;
      case 7:
        window.allocate(in.padded<std::uint8_t>() % 40);
        break;
      case 8:
        window.scrollToLatest();
        break;
      default: {
        // A new canvas for each draw, so the count covers that draw alone.
        CountingCanvas canvas;
        window.draw(canvas, 10.0f, 10.0f);
        require(canvas.texts <= 2 + window.getLineCount());
        break;
      }
    }
    const std::int32_t count = window.getLineCount();
    // With no lines there is no valid index to require; the row check below still applies and then
    // demands exactly 0.
    if (count > 0) {
      require(window.getWriteIndex() >= 0 && window.getWriteIndex() < count);
      require(window.getViewIndex() >= 0 && window.getViewIndex() < count);
    }
    require(window.visibleRows() >= 0 && window.visibleRows() <= count);
  }
  return 0;
}
