// One frame of the minimap's icons: 16 sector icons (each a masked fill and
// an outline, rotated), 8 player icons (halo and icon), 40 units (heroes
// and aggressors, one quad each), 30 gadgets (one sprite each) and 20
// outer-info panels (placed by the column; their look draws nothing),
// drawn in list order into the DrawHelper and the frame ended (its flush
// and memory rotation), against Dear ImGui's ImDrawList building the same
// quads (one AddImageQuad a quad, corners rotated on its side as ours
// are). The icons are placed and advanced before the timing: both sides
// draw the same frame. Then the column's relayout (its five passes) of 8
// to 64 panels.

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/game/hud/hud_bench_parts.h"
#include "bench/side_by_side.h"
#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/resource/texture.h"
#include "game/database/stage_data.h"
#include "game/hud/minimap/icon_chara.h"
#include "game/hud/minimap/icon_gadget.h"
#include "game/hud/minimap/icon_sector_color.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/stage/gadget/gadget_manager.h"
#include "platform/window/desktop.h"

namespace {

using ovn::DrawHelper;
using vask::IconCharaBase;
using vask::IconSectorColor;
using vask::MinimapHud;
using vask::MinimapIcon;

constexpr std::uint32_t kSectors = 16;
constexpr int kPlayers = 8;
constexpr int kUnits = 40;
constexpr int kGadgets = 30;
constexpr int kPanels = 20;
const char* const kNames[kSectors] = {"s00", "s01", "s02", "s03", "s04", "s05", "s06", "s07",
                                      "s08", "s09", "s10", "s11", "s12", "s13", "s14", "s15"};

struct Frame {
  Frame() {
    platform::window::resetDesktop();
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::GraphicsDevice::create();
    ovn::GraphicsDevice::getInstance()->initialize(ovn::GraphicsSettings{});
    ovn::RenderManager::create();
    layers = ovn::RenderManager::getInstance()->getLayerManager();
    layers->setup(4 * 1024 * 1024);
    DrawHelper::create();
    helper = DrawHelper::getInstance();
    helper->init(8 * 1024 * 1024, 8 * 1024 * 1024);
    helper->setLayerIndex(ovn::LayerManager::k2DObject);
    texture.create(8, 8, 28, 1);

    hud = MinimapHud::createInstance(&root, false);
    vask::bench::fillGridStage(stage, kNames, kSectors);
    hud->buildMap(stage, 0);
    hud->createIcons();
    vask::bench::addSectorIcons(*hud, texture);
    for (int p = 0; p < kPlayers; ++p) {
      const float at[4] = {20.0f * static_cast<float>(p), 0.0f, 30.0f, 1.0f};
      hud->setPlayerMarker(100 + p, 10, at, 0.3f * static_cast<float>(p), true, 0, p == 0);
    }
    for (int u = 0; u < kUnits; ++u) {
      const vask::IconCharaSource source{&texture, 200 + u};
      IconCharaBase* icon = u % 4 == 3 ? static_cast<IconCharaBase*>(new vask::IconCharaAggressor(source))
                                        : new vask::IconCharaHero(source, 10, u % 2 == 0, false);
      icon->setVisible(true);
      icon->setPosition(10.0f * static_cast<float>(u % 8), 12.0f * static_cast<float>(u / 8));
      hud->addIcon(0, icon);
    }
    for (int g = 0; g < kGadgets; ++g) {
      vask::GadgetStateRecord& record = gadgetRecords[g];
      // A virus sprinkler shows while spraying (state 3), a warp hole and
      // a magic base while open (state 1): each draws its one sprite.
      record.kind = g % 3 == 0 ? 25 : g % 3 == 1 ? 4 : 23;
      record.state = g % 3 == 0 ? 3 : 1;
      record.flag = 1;
      record.actorId = static_cast<std::uint32_t>(500 + g);
      record.position = {static_cast<float>(g * 7 - 100), 0.0f, static_cast<float>(g * 5 - 60), 1.0f};
      vask::IconGadgetBase* icon = MinimapHud::newGadgetIcon(record, &texture);
      icon->createMarkersAtGadget();
      float at[2];
      hud->worldToMap(record.position.x, record.position.y, record.position.z, at);
      icon->setPosition(at);
      hud->addIcon(0, icon);
    }
    for (int p = 0; p < kPanels; ++p) hud->showOuterInfo(200 + 2 * (p % 20), 3 + p / 20, false);
    for (int frame = 0; frame < 3; ++frame) hud->update(1.0f / 30.0f);
    for (MinimapIcon* icon : hud->currentIconSet().objects) {
      if (icon->getCategory() == MinimapIcon::kCategoryChara) {
        auto* chara = static_cast<IconCharaBase*>(icon);
        if (chara->getIconState() == IconCharaBase::kStateAggressor) static_cast<vask::IconCharaAggressor*>(chara)->resetUnplacedFrames();
      }
    }
    shared.ClipRectFullscreen = ImVec4(0.0f, 0.0f, 1920.0f, 1080.0f);
    list = new ImDrawList(&shared);
  }
  ~Frame() {
    delete list;
    root.destroyChildren();
    texture.release();
    DrawHelper::destroy();
    ovn::RenderManager::destroy();
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
  }

  // Out of line, as the peer's frame is: a profiler can count one frame.
  [[gnu::noinline]] void ours() {
    for (MinimapIcon* icon : hud->currentIconSet().objects) {
      if (hud->isDrawnInDisplayMode(icon)) icon->draw(1.0f / 30.0f);
    }
    helper->flushFrame();
    layers->rotateFrame((layers->listSlot() + 1) % 3);
    helper->swap();
  }

  // A w x h quad centred at (x, y), rotated by r.
  void quad(float x, float y, float w, float h, float r, std::uint32_t colour) {
    const float c = std::cos(r);
    const float s = std::sin(r);
    const float hx = w * 0.5f;
    const float hy = h * 0.5f;
    const auto corner = [&](float dx, float dy) { return ImVec2(x + dx * c - dy * s, y + dx * s + dy * c); };
    list->AddImageQuad(textureId, corner(-hx, -hy), corner(hx, -hy), corner(hx, hy), corner(-hx, hy), ImVec2(0, 0),
                       ImVec2(1, 0), ImVec2(1, 1), ImVec2(0, 1), colour);
  }
  void peer() {
    list->_ResetForNewFrame();
    list->PushClipRectFullScreen();
    list->PushTextureID(textureId);
    const float m = hud->getMapScale();
    for (MinimapIcon* icon : hud->currentIconSet().objects) {
      if (!icon->isVisible() && !icon->isForcedVisible()) continue;
      float at[2];
      if (icon->getCategory() == MinimapIcon::kCategorySector) {
        const auto* sector = static_cast<const IconSectorColor*>(icon);
        sector->getDrawCentre(at);
        const float w = m * sector->getImageSize()[0];
        const float h = m * sector->getImageSize()[1];
        quad(at[0], at[1], w, h, sector->getSectorRotation(), 0xD9FFFFFFu);
        quad(at[0], at[1], w, h, sector->getSectorRotation(), 0xFFFFFFFFu);
      } else if (icon->getCategory() == MinimapIcon::kCategoryGadget) {
        icon->getScreenPosition(at);
        quad(at[0], at[1], 64.0f, 64.0f, 0.0f, 0xFFFFFFFFu);
      } else if (icon->getCategory() == MinimapIcon::kCategoryChara) {
        const auto* chara = static_cast<const IconCharaBase*>(icon);
        icon->getScreenPosition(at);
        if (chara->getIconState() == IconCharaBase::kStatePlayer) {
          quad(at[0], at[1], 64.0f * 1.8f, 64.0f * 1.8f, icon->getRotation(), 0x80FFFFFFu);
          quad(at[0], at[1], 64.0f, 64.0f, icon->getRotation(), 0xFFFFFFFFu);
        } else if (chara->isShown()) {
          quad(at[0], at[1], 64.0f, 64.0f, 0.0f, 0xFFFFFFFFu);
        }
      }
    }
    benchmark::DoNotOptimize(list->VtxBuffer.Data);
  }

  ovn::TaskBase root{nullptr, "root", 0, 0};
  ovn::LayerManager* layers = nullptr;
  DrawHelper* helper = nullptr;
  ovn::Texture texture;
  vask::StageData stage;
  vask::GadgetStateRecord gadgetRecords[kGadgets];
  MinimapHud* hud = nullptr;
  ImDrawListSharedData shared;
  ImDrawList* list = nullptr;
  ImTextureID textureId = reinterpret_cast<ImTextureID>(std::uintptr_t{1});
};

void BM_MinimapFrameAgainstImDrawList(benchmark::State& state) {
  Frame frame;
  ovn::bench::sideBySide(state, 100, [&] { frame.ours(); }, [&] { frame.peer(); });
}
BENCHMARK(BM_MinimapFrameAgainstImDrawList)->Unit(benchmark::kMicrosecond);

// The column's five layout passes over n hero panels whose targets spread
// over the map.
void BM_MinimapRelayout(benchmark::State& state) {
  Frame frame;
  MinimapHud& hud = *frame.hud;
  hud.setMapMode(1, true);
  const int n = static_cast<int>(state.range(0));
  for (int u = 0; u < n; ++u) {
    auto* icon = new vask::IconCharaHero(vask::IconCharaSource{&frame.texture, 900 + u}, 10, true, false);
    icon->setVisible(true);
    icon->setPosition(static_cast<float>((u * 37) % 400), static_cast<float>((u * 53) % 480) - 480.0f);
    hud.addIcon(1, icon);
    hud.showOuterInfo(900 + u, 3, false);
  }
  for (auto _ : state) {
    vask::MinimapOuterInfoColumn column = hud.column();
    column.relayoutOuterInfos();
    benchmark::DoNotOptimize(hud.currentPanels().count());
  }
}
BENCHMARK(BM_MinimapRelayout)->Arg(8)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
