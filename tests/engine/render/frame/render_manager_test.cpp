#include "engine/render/frame/render_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/core/thread.h"
#include "engine/render/frame/render_layer.h"
#include "engine/render/frame/screen.h"
#include "engine/render/resource/resolve_texture.h"
#include "platform/d3d11/inspect.h"
#include "platform/d3d11/raster.h"
#include "tests/engine/render/frame/frame_fixture.h"
#include "tests/platform/d3d11/validation_check.h"

namespace ovn {
namespace {

using test::FrameTest;
using test::MarkItem;
namespace d3d = platform::d3d11;

// The counters are process-wide and never reset: tests compare differences.
std::uint32_t inFlight() { return submittedFrameCount.load() - renderedFrameCount.load(); }

// The render manager alone, as the frame loop sees it before set-up: the
// hand-off works without a graphics device.
class RenderManagerTest : public ::testing::Test {
protected:
  platform::d3d11::ValidationWatch validation_;

  void SetUp() override {
    RenderManager::create();
    manager_ = RenderManager::getInstance();
    ASSERT_NE(manager_, nullptr);
  }
  void TearDown() override {
    RenderManager::destroy();
    d3d11_test::expectOnlyExpectedErrors(validation_);
  }

  RenderManager* manager_ = nullptr;
  test::Watchdog watchdog_{std::chrono::seconds(60)};
};

TEST(RenderManagerSingleton, CreateKeepsTheOneInstanceAndDestroyClearsIt) {
  EXPECT_EQ(RenderManager::getInstance(), nullptr);
  RenderManager::destroy();  // nothing to destroy
  RenderManager::create();
  RenderManager* first = RenderManager::getInstance();
  ASSERT_NE(first, nullptr);
  EXPECT_NE(RenderConfig::getInstance(), nullptr);
  RenderManager::create();
  EXPECT_EQ(RenderManager::getInstance(), first);
  RenderManager::destroy();
  EXPECT_EQ(RenderManager::getInstance(), nullptr);
  EXPECT_EQ(RenderConfig::getInstance(), nullptr);
}

// ---- Hand-off ----

TEST_F(RenderManagerTest, ANewManagerStartsWithNothingInFlightAtTheRenderThreadsSlot) {
  // A frame given to a render thread that stopped before drawing it.
  manager_->submitFrame();
  RenderManager::destroy();
  RenderManager::create();
  manager_ = RenderManager::getInstance();
  EXPECT_EQ(inFlight(), 0u);
  EXPECT_EQ(manager_->frameSlot(), submittedFrameCount.load() % 3);
  const std::uint32_t start = manager_->frameSlot();
  for (std::uint32_t i = 1; i <= 6; ++i) {
    manager_->swapFrame();
    EXPECT_EQ(manager_->frameSlot(), (start + i) % 3);
    EXPECT_EQ(manager_->getLayerManager()->listSlot(), (start + i) % 3);
  }
}

TEST_F(RenderManagerTest, SubmitBeforeTheRenderThreadWaitsIsNotLost) {
  ASSERT_EQ(inFlight(), 0u);
  manager_->submitFrame();
  EXPECT_EQ(inFlight(), 1u);
  manager_->waitForSubmit();  // returns at once: a frame is waiting
  manager_->Render();
  EXPECT_EQ(inFlight(), 0u);
  manager_->waitForRenderIdle();  // returns at once: nothing in flight
}

struct IdleProbe {
  RenderManager* manager;
  std::atomic<std::uint32_t> renderedAtReturn{0};
};

TEST_F(RenderManagerTest, RenderIdleWaitBlocksUntilTheFrameInFlightIsRendered) {
  const std::uint32_t before = renderedFrameCount.load();
  manager_->submitFrame();
  IdleProbe probe{manager_};
  thread::ThreadDescription description;
  description.entry = [](void* p) {
    auto* probe = static_cast<IdleProbe*>(p);
    probe->manager->waitForRenderIdle();
    probe->renderedAtReturn.store(renderedFrameCount.load());
  };
  description.argument = &probe;
  thread::Thread swapStep("AppRunThread", description);
  manager_->waitForSubmit();
  manager_->Render();
  swapStep.join();
  EXPECT_EQ(probe.renderedAtReturn.load(), before + 1);
}

// ---- Captures, aliases, system textures ----

TEST_F(RenderManagerTest, ACaptureListHoldsEightRequestsAFrame) {
  ResolveTexture targets[9];
  const std::uint32_t slot = manager_->frameSlot();
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(manager_->requestCapture(&targets[i], i % 5));
  EXPECT_FALSE(manager_->requestCapture(&targets[8], 0));
  ASSERT_EQ(manager_->getCaptureCount(slot), 8u);
  EXPECT_EQ(manager_->getCaptures(slot)[7].target, &targets[7]);
  EXPECT_EQ(manager_->getCaptures(slot)[7].kind, 2);
  for (int i = 0; i < 3; ++i) manager_->swapFrame();
  EXPECT_EQ(manager_->getCaptureCount(slot), 0u);  // the slot's next frame starts empty
}

TEST_F(RenderManagerTest, TextureAliasesReplaceTheBaseNameOrKeepItWithItsExtension) {
  struct Case {
    const char* path;
    const char* expected;
    bool found;
  };
  manager_->setTextureAlias(crc32String("tex_02"), "sky");
  manager_->setTextureAlias(crc32String("long"), std::string(100, 'n').c_str());
  const Case cases[] = {
      {"a/b/tex_01.dds", "tex_01.dds", false},
      {"a\\b\\tex_02.dds", "sky", true},
      {"tex_02", "sky", true},
      {"dir.v2/plain", "plain.", false},  // a dot in a directory is no extension
      {"x/y.abcdefghijklmnopqrst", "y.abcdefghijklmno", false},
  };
  for (const Case& c : cases) {
    std::string path = c.path;
    EXPECT_EQ(manager_->resolveTextureAlias(path), c.found) << c.path;
    EXPECT_EQ(path, c.expected) << c.path;
  }
  std::string path = "long.dds";
  EXPECT_TRUE(manager_->resolveTextureAlias(path));
  EXPECT_EQ(path.size(), 63u);
  manager_->setTextureAlias(crc32String("tex_02"), nullptr);
  path = "tex_02.dds";
  EXPECT_FALSE(manager_->resolveTextureAlias(path));
  manager_->clearTextureAliases();
  path = "long.dds";
  EXPECT_FALSE(manager_->resolveTextureAlias(path));
}

TEST_F(RenderManagerTest, AReleasedSystemTextureGoesAtTheThirdCollection) {
  void* block = manager_->allocateSystemTexture(256, "SysTex");
  ASSERT_NE(block, nullptr);
  manager_->addRefSystemTexture(block);
  manager_->releaseSystemTexture(block);
  for (int i = 0; i < 5; ++i) manager_->collectSystemTextures();
  EXPECT_EQ(manager_->getSystemTextureCount(), 1u);  // one reference left
  manager_->releaseSystemTexture(block);
  manager_->releaseSystemTexture(block);  // below zero: nothing
  manager_->collectSystemTextures();
  manager_->collectSystemTextures();
  EXPECT_EQ(manager_->getSystemTextureCount(), 1u);
  manager_->collectSystemTextures();
  EXPECT_EQ(manager_->getSystemTextureCount(), 0u);
}

// ---- Frames through the graphics device stand-in ----

class RenderManagerFrameTest : public FrameTest {};

TEST_F(RenderManagerFrameTest, SetUpGivesTwoScreensAndTheSceneScreenAsDefault) {
  ASSERT_EQ(manager_->getScreenCount(), 2);
  EXPECT_EQ(manager_->getScreen(0), manager_->getSceneScreen());
  EXPECT_EQ(manager_->getScreen(1), manager_->getOutputScreen());
  EXPECT_EQ(manager_->getScreen(2), nullptr);
  EXPECT_EQ(manager_->getCurrentScreen(), manager_->getSceneScreen());
  EXPECT_EQ(manager_->getSceneScreen()->mask_, 1u);
  EXPECT_EQ(manager_->getOutputScreen()->mask_, 2u);
  EXPECT_NE(manager_->getFullScreenVertices(), nullptr);
  EXPECT_NE(manager_->getFullScreenIndices(), nullptr);
  EXPECT_EQ(manager_->getCamera(7, -1), &manager_->getSceneScreen()->getCamera(0));
  EXPECT_EQ(manager_->getCamera(0, 5), nullptr);
}

// One frame: the screen's list (prepare pass), then the three bands in
// position order, each recorded on its own layer sub-thread, then the output
// pass with the resolve onto the back buffer, then one present.
TEST_F(RenderManagerFrameTest, AFrameRunsScreenThenBandsThenOutputAndPresents) {
  Screen* scene = manager_->getSceneScreen();
  MarkItem shadowBand(u"item0"), sceneBand(u"item1"), overlayBand(u"item2");
  queue(&overlayBand, 27);
  queue(&sceneBand, 11);
  queue(&shadowBand, 0);
  d3d::clearMarkerLog(immediate_);
  d3d::clearDrawLog(immediate_);
  const std::uint32_t lists = d3d::executedCommandListCount(immediate_);
  const std::size_t presents = d3d::presentLog(graphics_->swapChain_).size();
  frame();
  EXPECT_EQ(d3d::executedCommandListCount(immediate_) - lists, 5u);
  EXPECT_EQ(d3d::presentLog(graphics_->swapChain_).size() - presents, 1u);
  // The output screen was the render thread's current screen only while
  // the frame was drawn.
  EXPECT_EQ(RenderManager::getThreadScreen(), nullptr);

  const std::vector<std::u16string> markers = beginMarkers();
  const auto at = [&](const std::u16string& name) {
    for (std::size_t i = 0; i < markers.size(); ++i) {
      if (markers[i] == name) return static_cast<int>(i);
    }
    return -1;
  };
  ASSERT_GE(at(u"item0"), 0);
  EXPECT_LT(at(u"item0"), at(u"item1"));
  EXPECT_LT(at(u"item1"), at(u"item2"));
  EXPECT_LT(at(u"item2"), at(u"RenderManager::Render()"));
  EXPECT_EQ(markers.back(), u"resolveSubbuffer()");  // the output pass's resolve

  // Each band on its worker's context and thread.
  MarkItem* items[3] = {&shadowBand, &sceneBand, &overlayBand};
  for (int band = 0; band < 3; ++band) {
    EXPECT_EQ(items[band]->renders.load(), 1);
    EXPECT_EQ(items[band]->lastThread.load(), scene->workers_[band].thread->id()) << band;
    const std::vector<d3d::DrawRecord> draws =
        d3d::drawsInMarker(immediate_, items[band]->name_.c_str());
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].recordedOn, d3d::objectId(scene->workers_[band].deferredContext)) << band;
  }
  // The picture goes onto the back buffer with built-in program 20 (a
  // split screen's quad; a whole one is copied).
  manager_->splitScreen_ = 1;
  frame();
  manager_->splitScreen_ = 0;
  const std::vector<d3d::DrawRecord> output = d3d::drawsInMarker(immediate_, u"RenderManager::Render()");
  ASSERT_FALSE(output.empty());
  EXPECT_EQ(output.back().recordedOn, d3d::objectId(manager_->getOutputScreen()->deferredContext_));
  ASSERT_EQ(output.back().renderTargets.size(), 1u);
  EXPECT_EQ(output.back().renderTargets[0].second.id, d3d::objectId(graphics_->getBackBufferView()));
  EXPECT_EQ(output.back().count, 6u);
  // Nothing stays queued: the next frame draws nothing of these.
  frame();
  EXPECT_EQ(sceneBand.renders.load(), 1);
}

// Layers that edits put past the built-in table are recorded by the last
// band: an item in a layer at position 40 draws once, on worker 2.
TEST_F(RenderManagerFrameTest, TheLastBandRunsToTheEndOfTheTable) {
  std::vector<LayerListElement*> added;
  for (int i = 0; i < 8; ++i) {
    added.push_back(LayerManager::createElement(new Layer2D("Added", 0, false)));
    layers_->insertBack(added.back());
  }
  frame();  // the edits are applied at the swap
  ASSERT_EQ(layers_->getElementCount(), 41);
  ASSERT_EQ(added.back()->position, 40);
  Screen* scene = manager_->getSceneScreen();
  MarkItem late(u"late");
  layers_->insertCommand(&late, added.back(), 0.0f, 0xFF);
  frame();
  EXPECT_EQ(late.renders.load(), 1);
  EXPECT_EQ(late.lastThread.load(), scene->workers_[2].thread->id());
  for (LayerListElement* element : added) layers_->destroyElement(element);
  frame();
}

// Fills the scene colour (sub-buffer 2, half floats) with a pattern whose
// top row differs from the next and whose alphas include -0, then asks for
// the sub-buffer copy.
class SubbufferCopyItem : public IRender {
public:
  explicit SubbufferCopyItem(std::int32_t subbuffer) : subbuffer_(subbuffer) {}
  void Render(RenderContext& context) override {
    Screen* screen = context.getScreen();
    RenderManager* manager = RenderManager::getInstance();
    if (!screen || !manager) return;
    d3d::Resource* scene = nullptr;
    screen->getSubBufferTarget(Screen::kSceneBuffer)->getResource(&scene);
    d3d::Texture2D* texture = nullptr;
    ASSERT_FALSE(d3d::failed(scene->queryInterface(&texture)));
    d3d::Texture2DDesc desc;
    texture->getDesc(&desc);
    texture->release();
    bytes.assign(static_cast<std::size_t>(desc.width) * desc.height * 8, 0);
    for (std::size_t texel = 0; texel < bytes.size() / 8; ++texel) {
      const std::uint16_t top = texel < desc.width ? 0x0000 : 0x3C00;  // 0 on row 0, 1.0 below
      const std::uint16_t channels[4] = {top, static_cast<std::uint16_t>(0x3000 + texel % 97), 0x3800,
                                         static_cast<std::uint16_t>(texel % 3 == 0 ? 0x8000 : 0x3400)};
      std::memcpy(&bytes[texel * 8], channels, 8);
    }
    context.getContext()->updateSubresource(scene, 0, nullptr, bytes.data(), desc.width * 8, 0);
    scene->release();
    manager->RenderSubbuffer(context, subbuffer_, 0);
  }
  std::vector<std::uint8_t> bytes;

private:
  std::int32_t subbuffer_;
};

// While the post effects' exposure flag keeps alpha, the copy into a
// sub-buffer is the scene's texels as they are (its top row and its -0
// alphas too), made without a draw.
TEST_F(RenderManagerFrameTest, ASubbufferCopyThatKeepsAlphaIsTheScenesBytes) {
  const auto saved = ResolveTexture::hooks.postEffectFlags;
  ResolveTexture::hooks.postEffectFlags = [] { return std::uint8_t{1}; };
  d3d::ExecutionScope execution(1);
  SubbufferCopyItem item(1);
  queue(&item, LayerManager::kPostFx);
  d3d::clearDrawLog(immediate_);
  frame();
  ResolveTexture::hooks.postEffectFlags = saved;
  ASSERT_FALSE(item.bytes.empty());
  d3d::Resource* copy = nullptr;
  manager_->getSceneScreen()->getSubBufferTarget(1)->getResource(&copy);
  ASSERT_NE(copy, nullptr);
  const std::vector<std::uint8_t> bytes = d3d::readSubresource(copy, 0);
  copy->release();
  EXPECT_TRUE(bytes == item.bytes);
  EXPECT_TRUE(d3d::drawsInMarker(immediate_, u"RenderManager::RenderSubbuffer( 1)").empty());
  EXPECT_TRUE(manager_->getSceneScreen()->subBufferWritten_[1]);
}

// The same draw apart from when it ran and from the state objects, which the
// recording contexts make afresh every frame: the same shaders, targets,
// states, viewports and markers on the same context.
bool sameWork(const d3d::DrawRecord& a, const d3d::DrawRecord& b) {
  const auto views = [](const d3d::Slots<d3d::BoundView>& slots) {
    std::vector<std::uint64_t> ids;
    for (const auto& slot : slots) ids.push_back(slot.second.id);
    return ids;
  };
  return a.kind == b.kind && a.count == b.count && a.start == b.start && a.topology == b.topology &&
         a.recordedOn == b.recordedOn && a.vs.kernelId == b.vs.kernelId && a.ps.kernelId == b.ps.kernelId &&
         views(a.ps.resources) == views(b.ps.resources) && views(a.renderTargets) == views(b.renderTargets) &&
         a.depthTarget.id == b.depthTarget.id && a.blend == b.blend && a.depthStencil == b.depthStencil &&
         a.rasterizer == b.rasterizer && a.viewports == b.viewports && a.scissors == b.scissors &&
         a.markers == b.markers;
}

// The same items give the same command stream frame after frame.
TEST_F(RenderManagerFrameTest, EqualFramesRecordEqualDraws) {
  MarkItem items[4] = {MarkItem(u"a"), MarkItem(u"b"), MarkItem(u"c"), MarkItem(u"d")};
  const std::int32_t layerIds[4] = {4, 11, 13, 27};
  const auto queueAll = [&] {
    for (int i = 0; i < 4; ++i) queue(&items[i], layerIds[i], static_cast<float>(i));
  };
  queueAll();
  frame();  // the first frame also clears the new shadow map and the mask
  std::vector<std::vector<d3d::DrawRecord>> logs;
  for (int f = 0; f < 2; ++f) {
    d3d::clearDrawLog(immediate_);
    queueAll();
    frame();
    logs.push_back(d3d::drawLog(immediate_));
  }
  ASSERT_EQ(logs[0].size(), logs[1].size());
  ASSERT_GT(logs[0].size(), 7u);
  for (std::size_t i = 0; i < logs[0].size(); ++i) EXPECT_TRUE(sameWork(logs[0][i], logs[1][i])) << i;
}

// The frame loop's threads: a render thread drawing frames while this
// thread builds them from three builder threads and runs the swap step.
struct RenderLoop {
  RenderManager* manager;
  std::atomic<bool> running{true};
  std::atomic<std::uint32_t> frames{0};
};

struct Builder {
  LayerManager* layers;
  MarkItem* item;
  std::int32_t layerId;
  thread::Event* start;
  thread::Event* done;
  std::atomic<bool> stop{false};
};

TEST_F(RenderManagerFrameTest, AThousandThreadedFramesDrawEveryItemOnce) {
  constexpr std::uint32_t kFrames = 1000;
  RenderLoop loop{manager_};
  thread::ThreadDescription description;
  description.entry = [](void* p) {
    auto* loop = static_cast<RenderLoop*>(p);
    while (loop->running.load()) {
      loop->manager->waitForSubmit();
      loop->manager->Render();
      loop->frames.fetch_add(1);
    }
  };
  description.argument = &loop;
  thread::Thread render("RenderThread", description);

  MarkItem items[3] = {MarkItem(u"b0"), MarkItem(u"b1"), MarkItem(u"b2")};
  thread::Event starts[3] = {thread::Event("start", false, false), thread::Event("start", false, false),
                             thread::Event("start", false, false)};
  thread::Event dones[3] = {thread::Event("done", false, false), thread::Event("done", false, false),
                            thread::Event("done", false, false)};
  const std::int32_t layerIds[3] = {4, 13, 30};
  Builder builders[3] = {{layers_, &items[0], layerIds[0], &starts[0], &dones[0]},
                         {layers_, &items[1], layerIds[1], &starts[1], &dones[1]},
                         {layers_, &items[2], layerIds[2], &starts[2], &dones[2]}};
  thread::ThreadDescription build;
  build.entry = [](void* p) {
    auto* b = static_cast<Builder*>(p);
    for (;;) {
      b->start->wait(-1);
      if (b->stop.load()) return;
      b->layers->addCommand(b->item, b->layerId, 1.0f, 0xFF);
      b->done->set();
    }
  };
  std::vector<std::unique_ptr<thread::Thread>> threads;
  for (Builder& b : builders) {
    build.argument = &b;
    threads.push_back(std::make_unique<thread::Thread>("distThread", build));
  }

  const std::uint32_t start = submittedFrameCount.load();
  int violations = 0;
  for (std::uint32_t f = 0; f < kFrames; ++f) {
    for (thread::Event& e : starts) e.set();
    for (thread::Event& e : dones) e.wait(-1);
    manager_->waitForRenderIdle();
    if (inFlight() != 0) ++violations;
    manager_->swapFrame();
    manager_->update(1.0f / 30.0f);
    manager_->submitFrame();
  }
  manager_->waitForRenderIdle();
  loop.running.store(false);
  manager_->submitFrame();
  render.join();
  for (Builder& b : builders) b.stop.store(true);
  for (thread::Event& e : starts) e.set();
  for (auto& t : threads) t->join();

  EXPECT_EQ(violations, 0);
  EXPECT_EQ(submittedFrameCount.load() - start, kFrames + 1);
  // The release that stops the render thread may find it already leaving.
  EXPECT_GE(loop.frames.load(), kFrames);
  // The shadow item draws once per slice.
  EXPECT_EQ(items[0].renders.load(), static_cast<int>(3 * kFrames));
  EXPECT_EQ(items[1].renders.load(), static_cast<int>(kFrames));
  EXPECT_EQ(items[2].renders.load(), static_cast<int>(kFrames));
}

}  // namespace
}  // namespace ovn
