// A whole battle HUD frame: both parallel passes of the in-game HUD root
// over the HUD manager's elements with their layouts and textures (the
// sample tree's files, served from memory), the sector information shown
// at rank 2 with its markers, a rush under way, the sector-leave prompt
// open, and the minimap over 16 sectors, 8 player markers and 40 unit
// icons; queued into the DrawHelper and the frame ended. Its peer is Dear
// ImGui's ImDrawList building the same geometry: every triangle batch our
// frame queued (its vertices harvested once before the timing) through
// PrimReserve and PrimWriteVtx, and every text run as an AddText of as many
// characters as the run has glyphs. Reported beside the times: the draw
// commands each side ends the frame with, the heap blocks our whole frame
// takes, and those the sector information's own passes take after its
// set-up (none expected). A second benchmark times the drawing passes alone
// against the same peer. The peer is a floor: it copies finished vertices,
// where our side places every element's layout parts (their parents,
// visibility and animated channels), clips them, sorts them into the render
// layers by depth and ends the frame, and its whole-frame side has none of
// the elements' updates (the minimap's icons and panels, the gauges, the
// prompt). The target is at most 4.

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/heap_blocks.h"
#include "bench/game/hud/hud_bench_parts.h"
#include "bench/side_by_side.h"
#include "engine/app/message/message_data.h"
#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/draw/draw_commands.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/resource/texture.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "game/database/stage_data.h"
#include "game/hud/battle_huds.h"
#include "game/hud/d2a_ingame_hud.h"
#include "game/hud/minimap/icon_chara.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/hud/panels/hud_sector_jump.h"
#include "game/hud/panels/sector_info_hud.h"
#include "game/stage/game_task.h"
#include "platform/file/file.h"
#include "platform/window/desktop.h"
#include "tests/support/dds_writer.h"
#include "tests/support/glyph_file_writer.h"
#include "tests/support/sample_tree.h"

namespace {

using ovn::DrawHelper;

constexpr float kFrame = 1.0f / 30.0f;
constexpr std::uint32_t kSectors = 16;
constexpr int kPlayers = 8;
constexpr int kUnits = 40;
constexpr const char* kMapTexture = "bench_hud_map";
const char* const kSectorNames[kSectors] = {"s00", "s01", "s02", "s03", "s04", "s05", "s06", "s07",
                                            "s08", "s09", "s10", "s11", "s12", "s13", "s14", "s15"};

void post(std::int32_t category, std::int32_t code, std::initializer_list<std::int32_t> ints,
          std::initializer_list<std::int32_t> second, std::initializer_list<bool> bools) {
  vask::message::appendData data;
  for (std::int32_t v : ints) data.pushInt(v);
  for (std::int32_t v : second) data.intsB.push(v);
  for (bool b : bools) data.pushBool(b);
  vask::message::sendMessage({category, code, -1}, vask::message::ROUTE_LOCAL, false, data);
}

// Built once for both benchmarks: it takes seconds (its sound banks).
const std::vector<ovn::test::SampleFile>& sampleFiles() {
  static const std::vector<ovn::test::SampleFile> files = ovn::test::buildSampleTree();
  return files;
}

// What our frame queued, for the peer to build again.
struct Harvest {
  std::vector<std::vector<ImDrawVert>> batches;  // triangle lists, three vertices a triangle
  std::vector<std::string> texts;                // a run of as many characters as glyphs
  std::uint32_t commands = 0;
  std::uint32_t glyphs = 0;
};

template <class Vertex>
std::vector<ImDrawVert> triangles(const Vertex* vertices, const std::uint16_t* indices, std::uint32_t vertexCount,
                                  std::uint32_t indexCount) {
  std::vector<ImDrawVert> out;
  const std::uint32_t n = indices && indexCount > 0 ? indexCount : vertexCount;
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t k = indices && indexCount > 0 ? indices[i] : i;
    if (k >= vertexCount) continue;
    const Vertex& v = vertices[k];
    out.push_back(ImDrawVert{ImVec2(v.x, v.y), ImVec2(v.u, v.v), v.color});
  }
  return out;
}

struct Frame {
  Frame() {
    platform::window::resetDesktop();
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::GraphicsDevice::create();
    ovn::GraphicsDevice::getInstance()->initialize(ovn::GraphicsSettings{});
    ovn::RenderManager::create();
    layers = ovn::RenderManager::getInstance()->getLayerManager();
    layers->setup(16 * 1024 * 1024);
    DrawHelper::create();
    helper = DrawHelper::getInstance();
    helper->init(16 * 1024 * 1024, 32 * 1024 * 1024);
    ovn::Font::create();
    const std::vector<std::uint8_t> glyphs = ovn::test::writeGly(ovn::test::asciiGlyphFont(16));
    for (std::int32_t id = 0; id < 16; ++id) {
      ovn::Font::getInstance()->findOrCreateFont(id, false);
      ovn::Font::getInstance()->loadGlyphFile(id, 0, glyphs.data(), static_cast<std::uint32_t>(glyphs.size()),
                                              nullptr);
    }
    messages = vask::message::MessageSystem::create(nullptr);
    addSampleFiles();
    const std::vector<std::uint8_t> map = ovn::test::makeDds2D(16, 16, 1, 28).bytes();
    platform::file::addMemoryFile((std::string(kMapTexture) + ".dds").c_str(), map.data(), map.size());
    texture.create(8, 8, 28, 1);

    root = new ("BenchRoot") ovn::TaskBase(nullptr, "BenchRoot", 0, 0);
    // The tree's top stands for the root task, which runs: the manager's
    // passes run only under active ancestors.
    root->setFlags(ovn::TaskBase::kFlagActive);
    vask::GameTask::createInstance(root);
    auto* scene = new ("BenchScene") ovn::TaskBase(root, "BenchScene", 0, 0);
    hudRoot = vask::D2AIngameHUD::createInstance(scene);
    manager = vask::D2APlayerHUD::createInstance(scene, vask::PlayerHudSetup{});
    minimap = vask::MinimapHud::getInstance();
    if (minimap) {
      vask::bench::fillGridStage(stage, kSectorNames, kSectors);
      stage.minimapTextureName_ = kMapTexture;
      minimap->buildMap(stage, 0);
      vask::MinimapHud::requestRefresh();
    }
    for (int i = 0; i < 10000 && !(hudRoot->isActive() && manager->isActive() && minimapReady()); ++i) {
      root->queryChildren();
      ovn::Loader::getInstance()->update();
    }
    manager->isAllReady();
    messages->dispatchMain(0.0f);
    if (minimapReady()) addMinimapIcons();

    // The HUD shown, as a battle's start leaves it; the sector panel at rank 2 with seven of twelve markers lit, a rush
    // started, the prompt opened.
    messages->post(vask::D2APlayerHUD::kCategory, vask::D2APlayerHUD::kCodeResume, 0, -1);
    messages->dispatchMain(0.0f);
    post(0x400, 200108, {1}, {12, 7, 1, 2, 3, 2, 2}, {true, true});
    post(0x800, 220121, {}, {}, {});
    messages->dispatchMain(0.0f);
    if (vask::HudSectorJump* prompt = vask::HudSectorJump::getInstance()) prompt->open();
    for (int i = 0; i < 30; ++i) ours();
    sector = vask::SectorInfoHud::getInstance();
    harvest();

  }
  ~Frame() {
    root->destroyNow();
    texture.release();
    messages->destroyNow();
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::Font::destroy();
    DrawHelper::destroy();
    ovn::RenderManager::destroy();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }

  // Every file of the sample tree under its own path and its bare name (the
  // layouts and textures are asked for by name); its text database loaded.
  void addSampleFiles() {
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    for (const ovn::test::SampleFile& file : sampleFiles()) {
      platform::file::addMemoryFile(file.path.c_str(), file.bytes.data(), file.bytes.size());
      const std::string::size_type slash = file.path.rfind('/');
      const std::string name = slash == std::string::npos ? file.path : file.path.substr(slash + 1);
      platform::file::addMemoryFile(name.c_str(), file.bytes.data(), file.bytes.size());
      if (name == "TarvisTextDB.bin") texts->addLoadedFile(file.bytes.data(), file.bytes.size());
    }
  }

  bool minimapReady() const { return !minimap || minimap->isSetUp(); }

  void addMinimapIcons() {
    vask::bench::addSectorIcons(*minimap, texture);
    for (int p = 0; p < kPlayers; ++p) {
      const float at[4] = {20.0f * static_cast<float>(p), 0.0f, 30.0f, 1.0f};
      minimap->setPlayerMarker(100 + p, 10, at, 0.3f * static_cast<float>(p), true, 0, p == 0);
    }
    for (int u = 0; u < kUnits; ++u) {
      const vask::IconCharaSource source{&texture, 200 + u};
      auto* icon = new vask::IconCharaHero(source, 10, u % 2 == 0, false);
      icon->setVisible(true);
      icon->setPosition(10.0f * static_cast<float>(u % 8), 12.0f * static_cast<float>(u / 8));
      minimap->addIcon(0, icon);
    }
  }

  void passes() {
    hudRoot->collisionParallelUpdate(kFrame);
    hudRoot->hudParallelUpdate(kFrame);
    hudRoot->collisionParallelPostUpdate(kFrame);
    hudRoot->hudParallelPostUpdate(kFrame);
  }
  void endFrame() {
    helper->flushFrame();
    layers->rotateFrame((layers->listSlot() + 1) % 3);
    helper->swap();
    // The glyphs looked up in this frame join the read map of the next, as
    // at the end of the game's frame.
    ovn::Font::getInstance()->swap();
  }
  [[gnu::noinline]] void ours() {
    passes();
    endFrame();
  }
  // The drawing alone: the post-update passes over the state the last
  // frame left.
  [[gnu::noinline]] void oursDrawing() {
    hudRoot->collisionParallelPostUpdate(kFrame);
    hudRoot->hudParallelPostUpdate(kFrame);
    endFrame();
  }

  // One more frame whose queued commands, on every layer, are kept.
  void harvest() {
    passes();
    helper->flush(-1);
    for (std::int32_t layer = 0; layer < ovn::LayerManager::kLayerCount; ++layer) {
      for (const ovn::RenderCommand* e = layers->getCommandList(layers->listSlot(), layers->getPosition(layer)); e;
           e = e->next) {
        ++drawn.commands;
        const auto* item = e->item;
        if (const auto* t = dynamic_cast<const DrawHelper::ComDrawTriangles*>(item)) {
          drawn.batches.push_back(triangles(t->vertices_, t->indices_, t->vertexCount_, t->indexCount_));
        } else if (const auto* m = dynamic_cast<const DrawHelper::ComDrawTextureMask*>(item)) {
          drawn.batches.push_back(triangles(static_cast<const ovn::MaskVertex*>(m->vertices_), m->indices_,
                                            m->vertexCount_, m->indexCount_));
        } else if (const auto* q = dynamic_cast<const DrawHelper::ComDrawTexCommon*>(item)) {
          drawn.batches.push_back(triangles(static_cast<const ovn::ColorTexVertex*>(q->vertices_), q->indices_,
                                            q->vertexCount_, q->indexCount_));
        } else if (const auto* f = dynamic_cast<const DrawHelper::ComDrawFontCommon*>(item)) {
          drawn.texts.emplace_back(f->glyphCount_, 'A');
          drawn.glyphs += f->glyphCount_;
        }
      }
    }
    endFrame();
  }

  void peer() {
    ImDrawList* list = imgui.list;
    list->_ResetForNewFrame();
    list->PushClipRectFullScreen();
    list->PushTextureID(imgui.texture);
    for (const std::vector<ImDrawVert>& batch : drawn.batches) {
      const int n = static_cast<int>(batch.size()) / 3 * 3;
      list->PrimReserve(n, n);
      for (int i = 0; i < n; ++i) {
        list->PrimWriteIdx(static_cast<ImDrawIdx>(list->_VtxCurrentIdx));
        list->PrimWriteVtx(batch[i].pos, batch[i].uv, batch[i].col);
      }
    }
    float y = 0.0f;
    for (const std::string& text : drawn.texts) {
      list->AddText(imgui.font, 28.0f, ImVec2(100.0f, y), 0xFFFFFFFFu, text.c_str());
      y += 4.0f;
    }
    benchmark::DoNotOptimize(list->VtxBuffer.Data);
  }

  // Heap blocks over frames of the whole HUD, and of the sector panel's own
  // passes.
  double blocksPerFrame(int frames) {
    const std::uint64_t before = ovn::bench::heapBlocks.load(std::memory_order_relaxed);
    for (int i = 0; i < frames; ++i) ours();
    return static_cast<double>(ovn::bench::heapBlocks.load(std::memory_order_relaxed) - before) / frames;
  }
  double sectorBlocksPerFrame(int frames) {
    if (!sector) return -1.0;
    std::uint64_t blocks = 0;
    for (int i = 0; i < frames; ++i) {
      const std::uint64_t before = ovn::bench::heapBlocks.load(std::memory_order_relaxed);
      sector->hudParallelUpdate(kFrame);
      sector->hudParallelPostUpdate(kFrame);
      blocks += ovn::bench::heapBlocks.load(std::memory_order_relaxed) - before;
      endFrame();
    }
    return static_cast<double>(blocks) / frames;
  }

  ovn::LayerManager* layers = nullptr;
  DrawHelper* helper = nullptr;
  vask::message::MessageSystem* messages = nullptr;
  ovn::TaskBase* root = nullptr;
  vask::D2AIngameHUD* hudRoot = nullptr;
  vask::D2APlayerHUD* manager = nullptr;
  vask::MinimapHud* minimap = nullptr;
  vask::SectorInfoHud* sector = nullptr;
  vask::StageData stage;
  ovn::Texture texture;
  Harvest drawn;
  vask::bench::ImDrawListPeer imgui;
};

bool cameUp(benchmark::State& state, const Frame& frame) {
  if (frame.minimapReady() && frame.sector && frame.sector->state() == vask::SectorInfoHud::kShown) return true;
  state.SkipWithError("the minimap or the sector panel did not come up");
  return false;
}

void reportDrawing(benchmark::State& state, Frame& frame) {
  state.counters["draw commands"] = frame.drawn.commands;
  state.counters["peer draw commands"] = frame.imgui.list->CmdBuffer.Size;
  state.counters["triangle batches"] = static_cast<double>(frame.drawn.batches.size());
  state.counters["glyphs"] = frame.drawn.glyphs;
}

// The whole frame: every element's update, then its drawing.
void BM_WholeHudFrameAgainstImDrawListFloor(benchmark::State& state) {
  Frame frame;
  if (!cameUp(state, frame)) return;
  ovn::bench::sideBySide(state, 20, [&] { frame.ours(); }, [&] { frame.peer(); });
  reportDrawing(state, frame);
  state.counters["heap blocks per frame"] = frame.blocksPerFrame(30);
  state.counters["sector panel heap blocks per frame"] = frame.sectorBlocksPerFrame(30);
}
BENCHMARK(BM_WholeHudFrameAgainstImDrawListFloor)->Unit(benchmark::kMicrosecond);

// The frame's drawing alone, the part the peer's work stands for.
void BM_WholeHudDrawingAgainstImDrawListFloor(benchmark::State& state) {
  Frame frame;
  if (!cameUp(state, frame)) return;
  ovn::bench::sideBySide(state, 20, [&] { frame.oursDrawing(); }, [&] { frame.peer(); });
  reportDrawing(state, frame);
}
BENCHMARK(BM_WholeHudDrawingAgainstImDrawListFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
