// The help bar's marquee of a 200-character message, one frame a call: the
// scroll step and the message measured and drawn one character at a time
// (each character's width looked up, the fades at the window's edges, the
// characters inside the window queued into the DrawHelper), the frame
// ended; beside Dear ImGui's ImDrawList::AddText of the same text at the
// same size and position inside a clip rectangle of the message window.
// The parts' layouts are absent (a failed load counts as loaded): the bar
// takes its parts' passes but they draw nothing, so our side carries their
// cost on its own. The target is at most 2, with no allocation in a frame.

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/side_by_side.h"
#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/memory.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/font.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "tests/support/glyph_file_writer.h"
#include "tests/support/task_frames.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;
constexpr int kCharacters = 200;

std::string marqueeText() {
  const std::string words = "The stages you have cleared show their mark; new ones open as the story goes on. ";
  std::string text;
  while (text.size() < kCharacters) text += words;
  return text.substr(0, kCharacters);
}

struct Marquee {
  Marquee() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::RenderManager::create();
    layers = ovn::RenderManager::getInstance()->getLayerManager();
    layers->setup(8 * 1024 * 1024);
    ovn::DrawHelper::create();
    helper = ovn::DrawHelper::getInstance();
    helper->init(4 * 1024 * 1024, 16 * 1024 * 1024);
    ovn::Font::create();
    const std::vector<std::uint8_t> glyphs = ovn::test::writeGly(ovn::test::asciiGlyphFont(16));
    ovn::Font::getInstance()->findOrCreateFont(0, false);
    ovn::Font::getInstance()->loadGlyphFile(0, 0, glyphs.data(), static_cast<std::uint32_t>(glyphs.size()), nullptr);
    root = new ("BenchRoot") ovn::TaskBase(nullptr, "BenchRoot", 0, 0);
    bar = vask::D2AScrollInfo::createInstance(root);
    for (int i = 0; i < 1000 && !bar->isActive(); ++i) {
      ovn::Loader::getInstance()->update();
      ovn::test::runExecuteFrame(root);
    }
    const std::string text = marqueeText();
    const std::u16string wide(text.begin(), text.end());
    bar->open(true);
    bar->setMessageText(ovn::SimpleStringWide(wide.c_str()));
    // Into the loop, the glyphs looked up, the marquee moving.
    for (int i = 0; i < 90; ++i) ours();
    ready = bar->isActive() && bar->needsScroll() && bar->scrollState() != vask::D2AScrollInfo::kScrollWaitStart;

    ImFontAtlas& fonts = atlas;
    font = fonts.AddFontDefault();
    fonts.Build();
    fonts.TexID = texture;
    shared.Font = font;
    shared.FontSize = 32.0f;
    shared.TexUvWhitePixel = fonts.TexUvWhitePixel;
    shared.TexUvLines = fonts.TexUvLines;
    shared.ClipRectFullscreen = ImVec4(-4096.0f, -4096.0f, 4096.0f, 4096.0f);
    list = new ImDrawList(&shared);
    peerText = text;
    peerX = bar->startX();
  }
  ~Marquee() {
    delete list;
    root->destroyNow();
    ovn::Font::destroy();
    ovn::DrawHelper::destroy();
    ovn::RenderManager::destroy();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
  }

  void ours() {
    bar->execute(kFrame);
    bar->draw(kFrame);
    helper->flushFrame();
    layers->rotateFrame((layers->listSlot() + 1) % 3);
    helper->swap();
    ovn::Font::getInstance()->swap();
  }
  // The same text moving at the same speed, clipped to the same window.
  void peer() {
    peerX -= 50.0f * kFrame;
    if (peerX < bar->startX() - bar->messageWidth()) peerX = bar->startX() + bar->visibleWidth();
    list->_ResetForNewFrame();
    list->PushClipRect(ImVec2(bar->startX(), 0.0f), ImVec2(bar->startX() + bar->visibleWidth(), 2160.0f));
    list->PushTextureID(texture);
    list->AddText(font, 32.0f, ImVec2(peerX, bar->startY()), 0xFFFFFFFFu, peerText.c_str());
    benchmark::DoNotOptimize(list->VtxBuffer.Data);
  }

  ovn::LayerManager* layers = nullptr;
  ovn::DrawHelper* helper = nullptr;
  ovn::TaskBase* root = nullptr;
  vask::D2AScrollInfo* bar = nullptr;
  bool ready = false;
  ImFontAtlas atlas;
  ImFont* font = nullptr;
  ImDrawListSharedData shared;
  ImDrawList* list = nullptr;
  ImTextureID texture = reinterpret_cast<ImTextureID>(std::uintptr_t{1});
  std::string peerText;
  float peerX = 0.0f;
};

void BM_HelpBarMarqueeAgainstImDrawListAddText(benchmark::State& state) {
  Marquee marquee;
  if (!marquee.ready) {
    state.SkipWithError("the marquee does not run");
    return;
  }
  const std::uint64_t before = ovn::memory::threadAllocationCount();
  for (int i = 0; i < 100; ++i) marquee.ours();
  const std::uint64_t allocations = ovn::memory::threadAllocationCount() - before;
  ovn::bench::sideBySide(state, 50, [&] { marquee.ours(); }, [&] { marquee.peer(); });
  state.counters["allocations per frame"] = static_cast<double>(allocations) / 100.0;
}
BENCHMARK(BM_HelpBarMarqueeAgainstImDrawListAddText)->Unit(benchmark::kMicrosecond);

}  // namespace
