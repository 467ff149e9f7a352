// The battle details of 14 sectors with 30 characters each (15 allies and
// 15 enemies: 420 icon layouts), one frame a call: the view's update (its
// layouts, the list's rows and every icon layout stepped, the list's input
// and the map pointer) and its draw (the rows and the icons of the rows in
// view placed and queued into the DrawHelper), the frame ended; beside a
// Dear ImGui table of the same 420 cells, each a framed icon quad
// (ImDrawList::AddRectFilled and AddImage), in 14 rows. The peer is a
// floor: it leaves out what our side must do, each icon a layout of its own
// (a tree of parts whose visibility, display range and parents' place,
// size and alpha are folded into every part), the clip to the rows in view,
// the icons' render layer and depth, the rows' layouts and the list's
// update; its 840 quads share one texture, where ours change texture at
// each part. The target is at most 4. A layout resting on its frame with no
// key changed keeps its evaluated channels, so our side's time is the
// placing and queuing of the parts.

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "bench/side_by_side.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/app/task_base.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/hud/minimap/minimap_resource_pool.h"
#include "game/menu/pause/battle/ingame_pause_pages.h"
#include "platform/file/file.h"
#include "tests/support/dds_writer.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/minimap_data_writer.h"
#include "tests/support/pause_layout_writer.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;
constexpr int kSectors = 14;
constexpr int kCharacters = 30;

void addFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  platform::file::addMemoryFile(path.c_str(), bytes.data(), bytes.size());
}

struct Details {
  Details() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    // A device, so that the icons' pictures are textures the draws take.
    ovn::GraphicsDevice::create();
    ovn::GraphicsSettings settings;
    settings.renderWidth = settings.displayWidth = 64;
    settings.renderHeight = settings.displayHeight = 36;
    ovn::GraphicsDevice::getInstance()->initialize(settings);
    ovn::RenderManager::create();
    layers = ovn::RenderManager::getInstance()->getLayerManager();
    layers->setup(8 * 1024 * 1024);
    ovn::DrawHelper::create();
    helper = ovn::DrawHelper::getInstance();
    helper->init(4 * 1024 * 1024, 16 * 1024 * 1024);
    // The layouts as the bench's loader (no resource folders) names them.
    for (auto& [name, bytes] : ovn::test::pauseLayoutFiles()) addFile(name, bytes);
    for (auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name, bytes);
    // Their pictures (the rows' plates and frames), so that no part draws
    // the white stand-in and reports it every frame.
    for (auto& [name, bytes] : ovn::test::pausePictureFiles()) addFile(name, bytes);
    // The minimap's icon pictures, which the icons show.
    for (const char* name : vask::MinimapResourcePool::kBaseIconNames) addFile(name, picture);
    for (std::int32_t id : vask::MinimapResourcePool::kCharaIds) {
      char name[64];
      std::snprintf(name, sizeof name, vask::MinimapResourcePool::kCharaIconPattern, id);
      addFile(name, picture);
    }
    addFile(vask::MinimapResourcePool::kDefaultTextureName, picture);
    addFile(vask::MinimapData::kPath, ovn::test::writeMinimapDataFile(9, ovn::test::sampleMinimapRows()));
    root = new ("BenchRoot") ovn::TaskBase(nullptr, "BenchRoot", 0, 0);
    vask::MinimapHud* hud = vask::MinimapHud::createInstance(root, false);
    ovn::Loader& loader = *ovn::Loader::getInstance();
    for (int i = 0; i < 2000 && hud->getPool()->isLoading(); ++i) loader.update();
    view = new vask::D2aSectorDetailScreen(0);
    for (int i = 0; i < 2000 && !view->isReady(); ++i) loader.update();
    for (int s = 0; s < kSectors; ++s) {
      vask::SectorDetailEntry entry;
      entry.sectorIndex = s;
      entry.owner = 1 + s % 2;
      entry.inBattle = s % 3 == 0;
      entry.rate = 0.1f * static_cast<float>(s % 10);
      for (int c = 0; c < kCharacters; ++c) {
        vask::PauseUnitEntry unit;
        unit.kind = c % 7 == 0 ? 605 : 1 + c % 30;
        (c % 2 ? entry.enemies : entry.allies).push(unit);
      }
      view->addEntry(entry);
    }
    view->commitEntries();
    view->setDisplayState(0);
    // Every icon layout loaded, the opening played.
    for (int i = 0; i < 3000 && view->list().iconTaskCount() == kSectors * kCharacters; ++i) {
      loader.update();
      ours();
      if (loader.activeCount() == 0 && i > 60) break;
    }
    ready = view->isReady() && view->list().loadedIconCount() == kSectors * kCharacters;

    atlas.AddFontDefault();
    atlas.Build();
    atlas.TexID = texture;
    shared.Font = atlas.Fonts[0];
    shared.FontSize = 16.0f;
    shared.TexUvWhitePixel = atlas.TexUvWhitePixel;
    shared.TexUvLines = atlas.TexUvLines;
    shared.ClipRectFullscreen = ImVec4(-4096.0f, -4096.0f, 4096.0f, 4096.0f);
    list = new ImDrawList(&shared);
  }
  ~Details() {
    delete list;
    delete view;
    root->destroyNow();
    ovn::DrawHelper::destroy();
    ovn::RenderManager::destroy();
    ovn::GraphicsDevice::destroy();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
  }

  void ours() {
    view->update(kFrame);
    view->draw(kFrame);
    helper->flushFrame();
    layers->rotateFrame((layers->listSlot() + 1) % 3);
    helper->swap();
  }
  // The same 420 cells: a red frame and a white icon quad each.
  void peer() {
    list->_ResetForNewFrame();
    list->PushClipRect(ImVec2(0.0f, 0.0f), ImVec2(3840.0f, 2160.0f));
    list->PushTextureID(texture);
    for (int s = 0; s < kSectors; ++s) {
      for (int c = 0; c < kCharacters; ++c) {
        const ImVec2 a(100.0f + 48.0f * static_cast<float>(c), 100.0f + 100.0f * static_cast<float>(s));
        const ImVec2 b(a.x + 48.0f, a.y + 48.0f);
        list->AddRectFilled(a, b, 0xFF0000C8u);
        list->AddImage(texture, a, b, ImVec2(0.0f, 0.125f), ImVec2(0.25f, 0.25f), 0xFFFFFFFFu);
      }
    }
    benchmark::DoNotOptimize(list->VtxBuffer.Data);
  }

  ovn::LayerManager* layers = nullptr;
  ovn::DrawHelper* helper = nullptr;
  vask::D2aSectorDetailScreen* view = nullptr;
  ovn::TaskBase* root = nullptr;
  const std::vector<std::uint8_t> picture = ovn::test::makeDds2D(8, 8, 1, 28).bytes();
  bool ready = false;
  ImFontAtlas atlas;
  ImDrawListSharedData shared;
  ImDrawList* list = nullptr;
  ImTextureID texture = reinterpret_cast<ImTextureID>(std::uintptr_t{1});
};

void BM_BattleDetailsAgainstImDrawListTableFloor(benchmark::State& state) {
  Details details;
  if (!details.ready) {
    state.SkipWithError("the battle details do not load");
    return;
  }
  ovn::bench::sideBySide(state, 20, [&] { details.ours(); }, [&] { details.peer(); });
}
BENCHMARK(BM_BattleDetailsAgainstImDrawListTableFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
