// One frame of a layout of 300 texture objects: the task's update (the
// frame advanced), the frame applied to every channel and every object
// drawn into the recording DrawHelper (the batches flushed at the frame's
// end), beside rlottie's render tree of a composition of 300 solid layers
// with as many animated properties and key frames: each object and each
// layer moves (x and y), fades and turns between two keys over 60 frames.
// rlottie builds its tree of paths and paints without rasterising, as the
// DrawHelper records commands without drawing them.
// D2aFrameRatio reports ours / rlottie (below 1 means ours is faster).

#include <benchmark/benchmark.h>
#include <rlottie.h>
#include <rlottiecommon.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/side_by_side.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/render/draw/draw_commands.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/d2a_common.h"
#include "engine/text/d2a_manager.h"
#include "engine/text/d2a_task.h"
#include "tests/support/d2b_writer.h"

namespace {

constexpr int kObjects = 300;
constexpr int kFrames = 60;
constexpr float kDt = 1.0f / 30.0f;

float startX(int i) { return static_cast<float>((i % 20) * 60); }
float startY(int i) { return static_cast<float>((i / 20) * 40); }

std::vector<std::uint8_t> layoutBytes() {
  using ovn::test::D2bKey;
  ovn::test::D2bLayout layout;
  layout.sections = {{"loop", 0, kFrames}};
  for (int i = 0; i < kObjects; ++i) {
    ovn::test::D2bObject o =
        ovn::test::d2bTexture(static_cast<std::uint16_t>(i + 1), "t" + std::to_string(i), "", 0, 0, 64, 32);
    o.flags = ovn::D2aCommon::kFlagUntextured;
    o.dispEnd = static_cast<float>(kFrames);
    o.pos[0].keys = {D2bKey{0, startX(i), 0}, D2bKey{kFrames, startX(i) + 40.0f, 0}};
    o.pos[1].keys = {D2bKey{0, startY(i), 0}, D2bKey{kFrames, startY(i) + 20.0f, 0}};
    o.color[0].keys = {D2bKey{0, 255.0f, 0}, D2bKey{kFrames, 128.0f, 0}};
    o.rotation.keys = {D2bKey{0, 0.0f, 0}, D2bKey{kFrames, 90.0f, 0}};
    layout.objects.push_back(o);
  }
  return ovn::test::writeD2b(layout);
}

// The same composition as Lottie JSON: linear easing, two keys a property.
std::string lottieJson() {
  std::string json = "{\"v\":\"5.5.2\",\"fr\":30,\"ip\":0,\"op\":" + std::to_string(kFrames) +
                     ",\"w\":1280,\"h\":720,\"layers\":[";
  const std::string ease = "\"i\":{\"x\":[1],\"y\":[1]},\"o\":{\"x\":[0],\"y\":[0]}";
  auto animated = [&](const std::string& from, const std::string& to) {
    return "{\"a\":1,\"k\":[{\"t\":0,\"s\":[" + from + "],\"e\":[" + to + "]," + ease + "},{\"t\":" +
           std::to_string(kFrames) + "}]}";
  };
  for (int i = 0; i < kObjects; ++i) {
    char from[64];
    char to[64];
    std::snprintf(from, sizeof(from), "%g,%g,0", startX(i), startY(i));
    std::snprintf(to, sizeof(to), "%g,%g,0", startX(i) + 40.0f, startY(i) + 20.0f);
    if (i > 0) json += ",";
    json += "{\"ddd\":0,\"ind\":" + std::to_string(i + 1) + ",\"ty\":1,\"sc\":\"#ff8040\",\"sw\":64,\"sh\":32,";
    json += "\"ip\":0,\"op\":" + std::to_string(kFrames) + ",\"st\":0,\"sr\":1,\"ks\":{";
    json += "\"o\":" + animated("100", "50") + ",\"r\":" + animated("0", "90") + ",\"p\":" + animated(from, to);
    json += ",\"a\":{\"a\":0,\"k\":[0,0,0]},\"s\":{\"a\":0,\"k\":[100,100,100]}}}";
  }
  return json + "]}";
}

struct Frame {
  Frame() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::D2aManager::create();
    ovn::RenderManager::create();
    layers = ovn::RenderManager::getInstance()->getLayerManager();
    layers->setup(4 * 1024 * 1024);
    ovn::DrawHelper::create();
    helper = ovn::DrawHelper::getInstance();
    helper->init(8 * 1024 * 1024, 8 * 1024 * 1024);
    const std::vector<std::uint8_t> bytes = layoutBytes();
    task = std::make_unique<ovn::D2aTask>();
    task->setupData(bytes.data(), static_cast<std::uint32_t>(bytes.size()), true);
    while (!task->checkLoaded()) ovn::Loader::getInstance()->update();
    task->playLabel("loop", true, false, 1.0f, true);
    animation = rlottie::Animation::loadFromData(lottieJson(), "bench", "", false);
  }
  ~Frame() {
    task.reset();
    ovn::DrawHelper::destroy();
    ovn::RenderManager::destroy();
    ovn::D2aManager::destroy();
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
  }
  void record() {
    task->update(kDt);
    task->draw();
    helper->flushFrame();
  }
  void endFrame() {
    layers->rotateFrame((layers->listSlot() + 1) % 3);
    helper->swap();
  }
  void ours() {
    record();
    endFrame();
  }
  // The quads one frame records into the task's layer.
  std::uint32_t recordedQuads() {
    record();
    std::uint32_t vertices = 0;
    const std::int32_t position = layers->getPosition(ovn::D2aTask::kDefaultLayer);
    for (const ovn::RenderCommand* e = layers->getCommandList(layers->listSlot(), position); e; e = e->next) {
      if (const auto* quads = dynamic_cast<const ovn::DrawHelper::ComDrawTexCommon*>(e->item)) {
        vertices += quads->vertexCount_;
      }
    }
    endFrame();
    return vertices / 4;
  }
  // The layers of rlottie's tree that hold paths.
  std::size_t paintedLayers() {
    const LOTLayerNode* root = animation->renderTree(0, 1280, 720);
    std::size_t count = 0;
    for (std::size_t i = 0; root && i < root->mLayerList.size; ++i) count += root->mLayerList.ptr[i]->mNodeList.size > 0;
    return count;
  }
  void peer() {
    benchmark::DoNotOptimize(animation->renderTree(lottieFrame, 1280, 720));
    lottieFrame = (lottieFrame + 1) % kFrames;
  }

  ovn::LayerManager* layers = nullptr;
  ovn::DrawHelper* helper = nullptr;
  std::unique_ptr<ovn::D2aTask> task;
  std::unique_ptr<rlottie::Animation> animation;
  std::size_t lottieFrame = 0;
};

Frame& frame() {
  static Frame shared;
  return shared;
}

void D2aFrame_Ours(benchmark::State& state) {
  Frame& f = frame();
  if (f.recordedQuads() != kObjects) state.SkipWithError("the frame does not draw every object");
  for (auto _ : state) f.ours();
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(D2aFrame_Ours)->Unit(benchmark::kMicrosecond);

void D2aFrame_Rlottie(benchmark::State& state) {
  Frame& f = frame();
  if (!f.animation || f.paintedLayers() != kObjects) state.SkipWithError("the composition does not paint every layer");
  for (auto _ : state) f.peer();
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(D2aFrame_Rlottie)->Unit(benchmark::kMicrosecond);

void D2aFrameRatio(benchmark::State& state) {
  Frame& f = frame();
  if (!f.animation || f.task->state() != ovn::D2aTask::kStateReady) state.SkipWithError("not loaded");
  ovn::bench::sideBySide(
      state, 16, [&] { f.ours(); }, [&] { f.peer(); });
}
BENCHMARK(D2aFrameRatio)->Unit(benchmark::kMicrosecond);

}  // namespace
