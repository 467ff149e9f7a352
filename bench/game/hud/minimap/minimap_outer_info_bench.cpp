// The minimap's side panels for one frame: 16 shown panels (area, character
// and gadget kinds and message panels, half of them with badge and gauge)
// rebuild their vertex batch and draw (leader line, badge, gauge frame and
// bar, the batch, the cell picture) into the DrawHelper, the frame ended
// (its flush and memory rotation), against Dear ImGui's ImDrawList
// building the same quads (one AddImageQuad a batch quad or turned quad,
// AddImage for the badge and cell, nine AddImage for the gauge frame,
// AddRectFilled for its bar). No font is loaded, so neither side draws
// titles.

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/side_by_side.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "game/hud/minimap/minimap_outer_info_kinds.h"

namespace {

using ovn::DrawHelper;
using vask::MinimapOuterInfoPanel;

// Times two ways of turning the same sixteen panels into quads. One fixture owns the engine
// singletons, the panels and a bare ImDrawList, and both timed paths read those same panel
// objects. Each path calls rebuildGeometry on a panel before using its vertices, so that cost sits
// in both figures. Our path then draws and ends the frame, while the peer reads the panels'
// getters and issues matching ImDrawList calls. The singletons must exist before the panels and
// are destroyed after them, in reverse order of creation.
constexpr int kPanels = 16;

struct Panels {
  Panels() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::RenderManager::create();
    layers = ovn::RenderManager::getInstance()->getLayerManager();
    layers->setup(4 * 1024 * 1024);
    DrawHelper::create();
    helper = DrawHelper::getInstance();
    helper->init(8 * 1024 * 1024, 8 * 1024 * 1024);
    helper->setLayerIndex(ovn::LayerManager::k2DObject);
    for (int i = 0; i < kPanels; ++i) {
      const float anchor[2] = {-254.0f, -76.0f + 62.0f * static_cast<float>(i)};
      const float target[2] = {40.0f * static_cast<float>(i % 5), -150.0f + 20.0f * static_cast<float>(i)};
      std::unique_ptr<MinimapOuterInfoPanel> p;
      // The four types alternate, four panels of each. The even-index test below therefore gives
      // badge and gauge to cases 0 and 2 only, the two area types.
      switch (i % 4) {
        case 0: p = std::make_unique<vask::MinimapOuterInfoAreaKind>(1 + i % 14, anchor, target, i, 100 + i, false); break;
        case 1: p = std::make_unique<vask::MinimapOuterInfoCharaKind>(15 + i % 10, anchor, target, i, 200 + i, true, false, 12); break;
        case 2: p = std::make_unique<vask::MinimapOuterInfoAreaPanel>(anchor, target, 300 + i, i, 2 + i % 4, false, true, false); break;
        default: p = std::make_unique<vask::MinimapOuterInfoCharaPanel>(anchor, target, 400 + i, i, 3 + i % 4, true, false, false, 12, false); break;
      }
      if (i % 2 == 0) {
        p->setBadgeVisible(true);
        p->setGaugeVisible(true);
        // Rates run from 0.25 at i = 0 to 0.81 at i = 14, so each gauge bar has a different width
        // and none reaches full.
        p->setGaugeRate(0.25f + 0.04f * static_cast<float>(i));
      }
      // Past the opening: shown, with the whole leader line.
      for (int frame = 0; frame < 30; ++frame) p->update(1.0f / 30.0f);
      panels.push_back(std::move(p));
    }
    shared.ClipRectFullscreen = ImVec4(0.0f, 0.0f, 1920.0f, 1080.0f);
    // The list keeps the pointer to shared, so shared has to outlive it; the destructor deletes
    // the list while the member still exists.
    list = new ImDrawList(&shared);
  }
  ~Panels() {
    delete list;
    panels.clear();
    DrawHelper::destroy();
    ovn::RenderManager::destroy();
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
  }

  void ours() {
    for (const auto& p : panels) {
      p->rebuildGeometry();
      p->draw(1.0f / 30.0f);
    }
    helper->flushFrame();
    // Steps through three slots: 0, 1, 2, then (2 + 1) % 3 = 0 again.
    layers->rotateFrame((layers->listSlot() + 1) % 3);
    helper->swap();
  }

  // v is the first of a quad's six vertices. That vertex's colour is used for the whole quad,
  // since AddImageQuad takes a single colour.
  void quad(const MinimapOuterInfoPanel& p, int v) {
    const auto at = [&](int k) { return ImVec2(p.getVertexPosition(v + k)[0], p.getVertexPosition(v + k)[1]); };
    const auto uv = [&](int k) { return ImVec2(p.getVertexUv(v + k)[0], p.getVertexUv(v + k)[1]); };
    // Corners (-,-), (+,-), (-,+), (+,-), (+,+), (-,+): the quad is 0, 1, 4, 2.
    list->AddImageQuad(texture, at(0), at(1), at(4), at(2), uv(0), uv(1), uv(4), uv(2), p.getVertexColor(v));
  }
  void turned(float cx, float cy, float w, float h, float angle, ImU32 colour) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    ImVec2 corners[4];
    const float xs[4] = {-w / 2, w / 2, w / 2, -w / 2};
    const float ys[4] = {-h / 2, -h / 2, h / 2, h / 2};
    // Rotates each corner offset about the centre. With w = 40, h = 16 and a quarter turn, the
    // corner (-20, -8) lands at (cx + 8, cy - 20).
    for (int k = 0; k < 4; ++k) corners[k] = ImVec2(cx + xs[k] * c - ys[k] * s, cy + xs[k] * s + ys[k] * c);
    list->AddImageQuad(texture, corners[0], corners[1], corners[2], corners[3], ImVec2(0, 0), ImVec2(1, 0),
                       ImVec2(1, 1), ImVec2(0, 1), colour);
  }
  void peer() {
    // The reset empties the buffers but keeps their capacity, so later passes reuse the memory. It
    // also clears the clip and texture stacks, hence the two pushes after it.
    list->_ResetForNewFrame();
    list->PushClipRectFullScreen();
    list->PushTextureID(texture);
    for (const auto& ptr : panels) {
      MinimapOuterInfoPanel& p = *ptr;
      p.rebuildGeometry();
      float left[2];
      p.getLeftPosition(left);
      const float* t = p.getTarget();
      const float* a = p.getAnchor();
      // The line is centred halfway from the left position towards the target: an anchor of (-254,
      // -76) and a target of (0, -150) give an offset of (127, -37).
      turned(left[0] + (t[0] - a[0]) / 2.0f, left[1] + (t[1] - a[1]) / 2.0f, p.getLineLength(), 16.0f,
             p.getLineAngle(), 0xFFDCDCDCu);
      if (p.isBadgeVisible()) {
        const float* b = p.getBadgePosition();
        for (int k = 0; k < 2; ++k) list->AddImage(texture, ImVec2(b[0] - 32, b[1] - 32), ImVec2(b[0] + 32, b[1] + 32));
      }
      if (p.isGaugeVisible()) {
        const ovn::NineSliceDesc& f = p.getGaugeFrame();
        for (int k = 0; k < 9; ++k) {
          // Column is k % 3 and row is k / 3: k = 5 is column 2, row 1, at centerX + 22 and
          // centerY - 12.
          const float x = f.centerX - 70.0f + 46.0f * static_cast<float>(k % 3);
          const float y = f.centerY - 34.0f + 22.0f * static_cast<float>(k / 3);
          list->AddImage(texture, ImVec2(x, y), ImVec2(x + 46.0f, y + 22.0f));
        }
        const float* bar = p.getGaugeBarPosition();
        // The right edge stays put and the bar grows leftwards; a rate of 0.25 makes it 31 wide.
        list->AddRectFilled(ImVec2(bar[0] - 124.0f * p.getGaugeRate(), bar[1]), ImVec2(bar[0], bar[1] + 7.0f),
                            0xFFFFDC00u);
      }
      // Six quads, or five when the marker is hidden, which leaves out the last one.
      const int vertices = p.isMarkerHidden() ? 30 : 36;
      for (int v = 0; v < vertices; v += 6) quad(p, v);
      const float* cell = p.getCellPosition();
      list->AddImage(texture, ImVec2(cell[0] - 32, cell[1] - 32), ImVec2(cell[0] + 32, cell[1] + 32));
    }
    benchmark::DoNotOptimize(list->VtxBuffer.Data);
  }

  ovn::LayerManager* layers = nullptr;
  DrawHelper* helper = nullptr;
  std::vector<std::unique_ptr<MinimapOuterInfoPanel>> panels;
  ImDrawListSharedData shared;
  ImDrawList* list = nullptr;
  // An arbitrary non-null id. The lists are built but not rendered here, so it is only stored and
  // compared.
  ImTextureID texture = reinterpret_cast<ImTextureID>(std::uintptr_t{1});
};

void BM_MinimapOuterInfoPanelsAgainstImDrawList(benchmark::State& state) {
  Panels panels;
  ovn::bench::sideBySide(state, 100, [&] { panels.ours(); }, [&] { panels.peer(); });
}
BENCHMARK(BM_MinimapOuterInfoPanelsAgainstImDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace
