// The battle HUD's frame with the HP gauges over models: both parallel
// passes of the in-game HUD root over the HUD manager's 19 elements and 200
// MdlEnemyHP gauges (update, then draw: their frames, bars and icons as two
// meshes and their names and job lines through the font with a shadow and
// an eight-way outline), queued into the DrawHelper and the frame ended,
// beside Dear ImGui's ImDrawList building the same quads (one AddImageQuad
// each) and the same texts (AddText of each line for the shadow, the eight
// outline copies and the fill, twice: after the shadow and after the
// outline). The elements' layouts are absent: they take their passes but
// queue nothing, so our side carries their pass cost on its own. The
// target is at most 2.

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdint>
#include <vector>

#include "bench/game/hud/hud_bench_parts.h"
#include "bench/side_by_side.h"
#include "engine/app/parallel_tasks.h"
#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/font.h"
#include "game/hud/battle_huds.h"
#include "game/hud/d2a_ingame_hud.h"
#include "game/stage/game_task.h"
#include "game/ui/mdl_enemy_hp.h"
#include "tests/support/glyph_file_writer.h"

namespace {

constexpr int kGauges = 200;
constexpr float kFrame = 1.0f / 30.0f;
constexpr std::uint32_t kAll =
    vask::MdlEnemyHP::kDrawFrameBar | vask::MdlEnemyHP::kDrawTexts | vask::MdlEnemyHP::kDrawIcons;

struct Frame {
  Frame() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::RenderManager::create();
    layers = ovn::RenderManager::getInstance()->getLayerManager();
    layers->setup(16 * 1024 * 1024);
    ovn::DrawHelper::create();
    helper = ovn::DrawHelper::getInstance();
    helper->init(16 * 1024 * 1024, 32 * 1024 * 1024);
    ovn::Font::create();
    const std::vector<std::uint8_t> glyphs = ovn::test::writeGly(ovn::test::asciiGlyphFont(16));
    for (std::int32_t id : {1, 7, 12}) {
      ovn::Font::getInstance()->findOrCreateFont(id, false);
      ovn::Font::getInstance()->loadGlyphFile(id, 0, glyphs.data(), static_cast<std::uint32_t>(glyphs.size()),
                                              nullptr);
    }

    root = new ("BenchRoot") ovn::TaskBase(nullptr, "BenchRoot", 0, 0);
    vask::GameTask::createInstance(root);
    auto* scene = new ("BenchScene") ovn::TaskBase(root, "BenchScene", 0, 0);
    hudRoot = vask::D2AIngameHUD::createInstance(scene);
    vask::D2APlayerHUD* hud = vask::D2APlayerHUD::createInstance(scene, vask::PlayerHudSetup{});
    hud->isAllReady();
    for (int i = 0; i < kGauges; ++i) {
      vask::MdlEnemyHP* gauge = vask::MdlEnemyHP::create(scene, 1, i % 2, 3, u"Soldier", u"Guard", false, false);
      gauges.push_back(gauge);
    }
    // Loaded (the textures and layouts are absent: a failed load counts as
    // loaded).
    for (int i = 0; i < 10000 && !hudRoot->isActive(); ++i) {
      root->queryChildren();
      ovn::Loader::getInstance()->update();
    }
    for (int i = 0; i < kGauges; ++i) {
      vask::MdlEnemyHP& gauge = *gauges[static_cast<std::size_t>(i)];
      gauge.setDisplayFlags(kAll, true);
      gauge.setMaxHp(1000.0f);
      gauge.setValueImmediate(400.0f + static_cast<float>(i));
      gauge.setDistanceToPlayerSq(static_cast<float>(i * 40));
      gauge.setPosition(ovn::math::Vector4{static_cast<float>(i % 20), 0.0f, static_cast<float>(i / 20), 1.0f});
    }
    // Faded in, and the texts measured, before the timing.
    for (int i = 0; i < 10; ++i) ours();
    for (const vask::MdlEnemyHP* gauge : gauges) drawing += gauge->lastDraw().meshA;

  }
  ~Frame() {
    root->destroyNow();
    ovn::Font::destroy();
    ovn::DrawHelper::destroy();
    ovn::RenderManager::destroy();
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
  }

  void ours() {
    hudRoot->collisionParallelUpdate(kFrame);
    hudRoot->hudParallelUpdate(kFrame);
    hudRoot->collisionParallelPostUpdate(kFrame);
    hudRoot->hudParallelPostUpdate(kFrame);
    helper->flushFrame();
    layers->rotateFrame((layers->listSlot() + 1) % 3);
    helper->swap();
    // The frame's swap, as the game's frame loop ends each frame: the
    // glyphs looked up in this frame join the read map of the next.
    ovn::Font::getInstance()->swap();
  }

  // Six vertices a quad, corners 0, 1, 2 then 1, 4, 2: the quad is 0, 1, 4, 2.
  void quads(const float (*p)[4], const float (*uv)[4], const std::uint32_t* colors) {
    for (int v = 0; v < vask::MdlEnemyHP::kVertices; v += 6) {
      imgui.list->AddImageQuad(imgui.texture, ImVec2(p[v][0], p[v][1]), ImVec2(p[v + 1][0], p[v + 1][1]),
                         ImVec2(p[v + 4][0], p[v + 4][1]), ImVec2(p[v + 2][0], p[v + 2][1]),
                         ImVec2(uv[v][0], uv[v][1]), ImVec2(uv[v + 1][0], uv[v + 1][1]),
                         ImVec2(uv[v + 4][0], uv[v + 4][1]), ImVec2(uv[v + 2][0], uv[v + 2][1]), colors[v]);
    }
  }
  // A line as ours draws it: the shadow and the fill, then eight outline
  // copies and the fill.
  void line(float x, float y, float size, const char* text) {
    static constexpr float kRing[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    imgui.list->AddText(imgui.font, size, ImVec2(x + 3.0f, y + 3.0f), 0xFF000000u, text);
    imgui.list->AddText(imgui.font, size, ImVec2(x, y), 0xFFFFFFFFu, text);
    for (const auto& d : kRing) {
      imgui.list->AddText(imgui.font, size, ImVec2(x + 2.0f * d[0], y + 2.0f * d[1]), 0xFF000000u, text);
    }
    imgui.list->AddText(imgui.font, size, ImVec2(x, y), 0xFFFFFFFFu, text);
  }
  void peer() {
    imgui.list->_ResetForNewFrame();
    imgui.list->PushClipRectFullScreen();
    imgui.list->PushTextureID(imgui.texture);
    for (const vask::MdlEnemyHP* gauge : gauges) {
      quads(gauge->meshPositions(0), gauge->meshUvs(0), gauge->meshColors(0));
      quads(gauge->meshPositions(1), gauge->meshUvs(1), gauge->meshColors(1));
      const vask::MdlEnemyHP::GaugeEntry& entry = gauge->getGaugeEntry();
      const float s = gauge->getScale();
      line(entry.namePos[0], entry.namePos[1], 28.0f * s, "Guard");
      line(entry.jobLinePos[0], entry.jobLinePos[1], 26.0f * s, "Soldier");
    }
    benchmark::DoNotOptimize(imgui.list->VtxBuffer.Data);
  }

  ovn::LayerManager* layers = nullptr;
  ovn::DrawHelper* helper = nullptr;
  ovn::TaskBase* root = nullptr;
  vask::D2AIngameHUD* hudRoot = nullptr;
  std::vector<vask::MdlEnemyHP*> gauges;
  int drawing = 0;  // gauges that drew their frame and bar before the timing
  vask::bench::ImDrawListPeer imgui;
};

void BM_HudFrameWithGaugesAgainstImDrawList(benchmark::State& state) {
  Frame frame;
  if (frame.drawing != kGauges) {
    state.SkipWithError("the gauges do not draw");
    return;
  }
  ovn::bench::sideBySide(state, 20, [&] { frame.ours(); }, [&] { frame.peer(); });
}
BENCHMARK(BM_HudFrameWithGaugesAgainstImDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace
