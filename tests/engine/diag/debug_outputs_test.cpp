// The debug outputs' drawing: the system information overlay's lines and the
// log window's rows, over a canvas that records what they draw.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/diag/debug_log_window.h"
#include "engine/diag/debug_print.h"
#include "engine/diag/profiler.h"
#include "engine/diag/system_info.h"
#include "platform/clock/clock.h"

namespace ovn {
namespace {

struct OutputDraw {
  float x, y, width, height;
  std::string text;  // empty for a rectangle
  std::uint32_t argb;
};

// Characters 10 pixels wide whatever their size.
class OutputCanvas final : public ProfilerCanvas {
public:
  LayerListElement* getLayer() override { return layer; }
  LayerListElement* setLayer(LayerListElement* next) override {
    LayerListElement* previous = layer;
    layer = next;
    return previous;
  }
  LayerListElement* setLayerIndex(std::int32_t id) override {
    layers.push_back(id);
    return setLayer(reinterpret_cast<LayerListElement*>(static_cast<std::intptr_t>(0x1000 + id)));
  }
  void drawRect(float x, float y, float width, float height, std::uint32_t argb) override {
    drawn.push_back({x, y, width, height, "", argb});
  }
  void drawLine(float, float, float, float, std::uint32_t) override {}
  void drawText(float x, float y, const char* text, float, float, std::uint32_t argb, std::uint32_t) override {
    drawn.push_back({x, y, 0.0f, 0.0f, text, argb});
  }
  float measureText(const char* text, float) override { return 10.0f * static_cast<float>(std::string(text).size()); }

  LayerListElement* layer = reinterpret_cast<LayerListElement*>(0x10);
  std::vector<std::int32_t> layers;
  std::vector<OutputDraw> drawn;
};

std::vector<OutputDraw> outputLines;
void recordOutputLine(float x, float y, float, float, float, const char* text, std::uint32_t colour) {
  outputLines.push_back({x, y, 0.0f, 0.0f, text, colour});
}

class SystemInfoOverlay : public ::testing::Test {
protected:
  void SetUp() override {
    platform::clock::setManual(true);
    SystemInfo::create();
    info_ = SystemInfo::getInstance();
    outputLines.clear();
  }
  void TearDown() override {
    setDebugPrintSink(nullptr);
    SystemInfo::destroy();
    platform::clock::setManual(false);
  }
  SystemInfo* info_ = nullptr;
};

TEST_F(SystemInfoOverlay, LinesShowTheRateTheHeapsTheVramAndTheEffects) {
  info_->stampFrameStart();
  platform::clock::advanceNs(33333 * 1000);
  info_->stampFrameStart();
  info_->setVramBytes(96u << 20, 16u << 20);
  info_->update();
  OutputCanvas canvas;
  info_->draw(canvas, nullptr);
  EXPECT_TRUE(canvas.drawn.empty());  // no debug font: nothing

  setDebugPrintSink(&recordOutputLine);
  info_->draw(canvas, nullptr);
  ASSERT_EQ(canvas.drawn.size(), 1u);
  EXPECT_EQ(canvas.drawn[0].y, 240.0f);
  EXPECT_EQ(canvas.drawn[0].width, 700.0f);
  EXPECT_EQ(canvas.drawn[0].height, 550.0f);
  EXPECT_EQ(canvas.drawn[0].argb, 0x80000000u);
  EXPECT_EQ(canvas.layers, std::vector<std::int32_t>{32});
  EXPECT_EQ(canvas.layer, reinterpret_cast<LayerListElement*>(0x10));  // restored
  // Without the effect manager the overlay ends with the VRAM line.
  ASSERT_EQ(outputLines.size(), 8u);
  EXPECT_EQ(outputLines[0].text, "30.00FPS");
  EXPECT_EQ(outputLines[1].text, "free/total(peak)");
  EXPECT_EQ(outputLines[7].text, "VRAM:           16.00/ 96.00( 80.00)");
  EXPECT_EQ(outputLines[7].y, 240.0f + 7 * 32.0f);

  // A free figure that rises again leaves the peak.
  info_->setVramBytes(96u << 20, 50u << 20);
  info_->update();
  EXPECT_EQ(info_->vram().peakUsed, 80.0f);

  outputLines.clear();
  SystemInfo::EffectCounts counts{1, 2, 3, 4, 5};
  info_->draw(canvas, &counts);
  ASSERT_EQ(outputLines.size(), 13u);
  EXPECT_EQ(outputLines[8].text, "Eff:Efp    =1");
  EXPECT_EQ(outputLines[8].y, 528.0f);  // one empty row after the VRAM
  EXPECT_EQ(outputLines[12].text, "Eff:Vertex =5");
}

TEST(DebugLogWindowDraw, RowsPackEmptyLinesAwayAndLongLinesAreCut) {
  DebugLogWindow window("CHECKLOG", 32);
  window.setSize(320.0f, 170.0f);
  window.setFontSize(24.0f);
  EXPECT_EQ(window.visibleRows(), 7);
  window.print("a");
  window.print("%s", "");
  window.setLineColor(0xFF00FFC0u);
  window.print("b");
  window.print("%s", std::string(40, 'x').c_str());  // 400 pixels: cut to 32 characters
  OutputCanvas canvas;
  window.draw(canvas, 100.0f, 50.0f);
  EXPECT_TRUE(canvas.drawn.empty());  // hidden
  window.setVisible(true);
  window.draw(canvas, 100.0f, 50.0f);
  ASSERT_EQ(canvas.drawn.size(), 7u);
  EXPECT_EQ(canvas.drawn[0].x, 98.0f);  // body, 2 left and 2 above, below the title bar
  EXPECT_EQ(canvas.drawn[0].y, 72.0f);
  EXPECT_EQ(canvas.drawn[2].text, "CHECKLOG");
  EXPECT_EQ(canvas.drawn[3].text, "1");
  EXPECT_EQ(canvas.drawn[4].text, "a");
  EXPECT_EQ(canvas.drawn[4].y, 74.0f);
  EXPECT_EQ(canvas.drawn[5].text, "b");
  EXPECT_EQ(canvas.drawn[5].y, 98.0f);  // the empty line takes no row
  EXPECT_EQ(canvas.drawn[5].argb, 0xFF00FFC0u);
  EXPECT_EQ(canvas.drawn[6].text, std::string(32, 'x'));
  EXPECT_EQ(canvas.layers, std::vector<std::int32_t>{32});

  // One character wider than the window: not drawn.
  window.setSize(5.0f, 170.0f);
  canvas.drawn.clear();
  window.draw(canvas, 0.0f, 0.0f);
  EXPECT_EQ(canvas.drawn.size(), 4u);
}

TEST(DebugLogWindowDraw, ScrollBackAndSizesStayInsideTheRing) {
  DebugLogWindow window("LOG", 4);
  for (const char* line : {"1", "2", "3", "4", "5"}) window.print("%s", line);
  EXPECT_EQ(window.getWriteIndex(), 1);
  window.scrollBack(1);
  EXPECT_EQ(window.getViewIndex(), 0);  // the newest line in the bottom row
  window.scrollBack(-7);
  EXPECT_GE(window.getViewIndex(), 0);
  EXPECT_LT(window.getViewIndex(), 4);
  window.scrollBack(1000000);
  EXPECT_LT(window.getViewIndex(), 4);
  // More rows than lines, or a font size of 0: the rows drawn stay in the ring.
  window.setSize(200.0f, 4000.0f);
  EXPECT_EQ(window.visibleRows(), 4);
  window.setFontSize(0.0f);
  EXPECT_EQ(window.visibleRows(), 0);
  window.setFontSize(12.0f);
  window.setVisible(true);
  OutputCanvas canvas;
  window.draw(canvas, 0.0f, 0.0f);
  EXPECT_EQ(canvas.drawn.size(), 4u + 4u);
  window.clearVisibleRows();
  EXPECT_STREQ(window.getLine(3), "");
  EXPECT_EQ(window.getWriteIndex(), 0);
}

}  // namespace
}  // namespace ovn
