// The minimap's marks drawn for one frame: 16 versus markers (both blade
// sets, 24 vertices each), 30 talk balloons (three dots, 24 vertices each)
// and the jamming layer of two active groups (six masked quads), queued
// into the DrawHelper and the frame ended (its flush and memory rotation),
// against Dear ImGui's ImDrawList building the same quads (the same
// vertices, one AddImageQuad a quad, the layer's quads as AddImage).
// The marks' animation is advanced before the timing: both sides draw the
// same frame.

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdint>
#include <vector>

#include "bench/side_by_side.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "game/database/stage_data.h"
#include "game/hud/minimap/minimap_jamming_layer.h"
#include "game/hud/minimap/minimap_talk_balloon.h"
#include "game/hud/minimap/minimap_versus_marker.h"

namespace {

using ovn::DrawHelper;
using vask::MinimapJammingLayer;
using vask::MinimapTalkBalloon;
using vask::MinimapVersusMarker;

constexpr int kMarkers = 16;
constexpr int kBalloons = 30;

struct Marks {
  Marks() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::RenderManager::create();
    layers = ovn::RenderManager::getInstance()->getLayerManager();
    layers->setup(4 * 1024 * 1024);
    DrawHelper::create();
    helper = DrawHelper::getInstance();
    helper->init(8 * 1024 * 1024, 8 * 1024 * 1024);
    helper->setLayerIndex(ovn::LayerManager::k2DObject);

    for (int i = 0; i < kMarkers; ++i) {
      const float center[2] = {100.0f + 40.0f * static_cast<float>(i % 4), 100.0f + 40.0f * static_cast<float>(i / 4)};
      const float size[2] = {32.0f, 32.0f};
      markers.emplace_back(center, size);
      markers.back().setRect(center, size);
      markers.back().start();
    }
    for (int i = 0; i < kBalloons; ++i) {
      const float at[2] = {400.0f + 20.0f * static_cast<float>(i), 300.0f};
      balloons.emplace_back(at, i % 3);
      balloons.back().show();
    }
    // Both versus sets running, every balloon shown with its three dots.
    for (int frame = 0; frame < 30; ++frame) {
      for (MinimapVersusMarker& marker : markers) marker.update(1.0f / 30.0f);
      for (MinimapTalkBalloon& balloon : balloons) {
        const float at[2] = {400.0f, 300.0f};
        balloon.update(1.0f / 30.0f, at);
      }
    }
    stage.jammingAllMaskTextureName_ = "bench_all";
    stage.jammingGroupCount_ = 2;
    for (int g = 0; g < 2; ++g) {
      stage.jammingGroups[g].nameId = ovn::crc32String(g == 0 ? "a" : "b");
      stage.jammingGroups[g].sectorIds[0] = static_cast<std::uint32_t>(g + 1);
    }
    jamming.setup(stage);
    jamming.update(0.1f);

    shared.ClipRectFullscreen = ImVec4(0.0f, 0.0f, 1920.0f, 1080.0f);
    list = new ImDrawList(&shared);
  }
  ~Marks() {
    delete list;
    jamming.release();
    markers.clear();
    balloons.clear();
    DrawHelper::destroy();
    ovn::RenderManager::destroy();
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
  }

  void ours() {
    for (const MinimapVersusMarker& marker : markers) benchmark::DoNotOptimize(marker.draw());
    for (const MinimapTalkBalloon& balloon : balloons) benchmark::DoNotOptimize(balloon.draw());
    benchmark::DoNotOptimize(jamming.draw());
    helper->flushFrame();
    layers->rotateFrame((layers->listSlot() + 1) % 3);
    helper->swap();
  }

  // Six vertices a quad, corners 0, 1, 2 then 1, 3, 2: the quad is a, b, d, c.
  void quads(const float (*p)[4], const float (*uv)[4], const std::uint32_t* colors, int vertices) {
    for (int v = 0; v + 5 < vertices; v += 6) {
      list->AddImageQuad(texture, ImVec2(p[v][0], p[v][1]), ImVec2(p[v + 1][0], p[v + 1][1]),
                         ImVec2(p[v + 4][0], p[v + 4][1]), ImVec2(p[v + 2][0], p[v + 2][1]),
                         ImVec2(uv[v][0], uv[v][1]), ImVec2(uv[v + 1][0], uv[v + 1][1]),
                         ImVec2(uv[v + 4][0], uv[v + 4][1]), ImVec2(uv[v + 2][0], uv[v + 2][1]), colors[v]);
    }
  }
  void peer() {
    list->_ResetForNewFrame();
    list->PushClipRectFullScreen();
    list->PushTextureID(texture);
    for (const MinimapVersusMarker& marker : markers) {
      for (int s = 0; s < 2; ++s) {
        const vask::VersusBladeSet& set = marker.getSet(s);
        if (set.active) quads(set.vertexPositions, set.vertexUvs, set.vertexColors, 12);
      }
    }
    for (const MinimapTalkBalloon& balloon : balloons) {
      quads(balloon.getPositions(), balloon.getUvs(), balloon.getColors(), balloon.getVertexCount());
    }
    const float* uv = jamming.getNoiseUv();
    for (int q = 0; q < 6; q += 2) {
      list->AddImage(texture, ImVec2(1476.0f, 28.0f), ImVec2(1892.0f, 524.0f), ImVec2(uv[0], uv[1]),
                     ImVec2(uv[2], uv[3]));
      list->AddImage(texture, ImVec2(1476.0f, 28.0f), ImVec2(1892.0f, 524.0f));
    }
    benchmark::DoNotOptimize(list->VtxBuffer.Data);
  }

  ovn::LayerManager* layers = nullptr;
  DrawHelper* helper = nullptr;
  std::vector<MinimapVersusMarker> markers;
  std::vector<MinimapTalkBalloon> balloons;
  vask::StageData stage;
  MinimapJammingLayer jamming;
  ImDrawListSharedData shared;
  ImDrawList* list = nullptr;
  ImTextureID texture = reinterpret_cast<ImTextureID>(std::uintptr_t{1});
};

void BM_MinimapMarksAgainstImDrawList(benchmark::State& state) {
  Marks marks;
  ovn::bench::sideBySide(state, 100, [&] { marks.ours(); }, [&] { marks.peer(); });
}
BENCHMARK(BM_MinimapMarksAgainstImDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace
