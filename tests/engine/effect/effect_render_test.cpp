// The effect manager as a render item of the frame pipeline (the graphics
// device stand-in, the render manager and its layer threads): the layers it
// enters, the passes that reach the emitters of each draw layer, and the
// emitter states the draw walk reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/effect/effect_handle.h"
#include "engine/effect/effect_manager.h"
#include "platform/file/file.h"
#include "tests/engine/render/frame/frame_fixture.h"
#include "tests/support/effect_file_writer.h"

namespace ovn {
namespace {

class EffectRenderTest : public test::FrameTest {
protected:
  static constexpr float kDt = 1.0f / 30.0f;

  void SetUp() override {
    FrameTest::SetUp();
    ErrorMessage::create();
    Loader::create();
    mask_ = EffectEmitterSystem::selectionMask();
    EffectEmitterSystem::setSelectionMask(std::uint64_t{0x1F} << 39);
    EffectManager::create(16, 64, 16, false);
    effects_ = EffectManager::getInstance();
    test::EffectFileWriter w;
    w.addImage();
    test::addPlayableEpm(w)
        .f32s(offsetof(NB_EPM, emitterMoveMult), {1.0f, 1.0f, 1.0f})
        .i32(offsetof(NB_EPM, lifeFrames), 10)
        .i32(offsetof(NB_EPM, emitFrames), 1000);
    const std::vector<std::uint8_t> bytes = w.bytes();
    platform::file::addMemoryFile("fx/long.eff", bytes.data(), bytes.size());
    effect_.load("fx/long.eff");
    for (int pass = 0; pass < 1000 && effect_.isLoading(); ++pass) Loader::getInstance()->update();
    ASSERT_NE(effect_.data(), nullptr);
  }
  void TearDown() override {
    manager_->waitForRenderIdle();
    effect_.release();
    EffectManager::destroyInstance();
    Loader::destroy();
    platform::file::clearMemoryFiles();
    EffectEmitterSystem::setSelectionMask(mask_);
    ErrorMessage::destroy();
    FrameTest::TearDown();
  }

  // A frame of the game as the collision-parallel task drives the effects:
  // the update and the registration while the frame is built, the
  // post-update in the swap step, then the render thread's frame.
  void effectFrame() {
    effects_->update(kDt);
    effects_->registerDraw();
    manager_->waitForRenderIdle();
    effects_->postUpdate();
    manager_->swapFrame();
    manager_->update(kDt);
    manager_->submitFrame();
    manager_->waitForSubmit();
    manager_->Render();
  }
  EffectEmitter* start(std::int32_t id, std::int32_t drawLayer) {
    EXPECT_NE(effects_->playEffect(&effect_, -1, 0, nullptr, nullptr, nullptr, 1.0f, nullptr, this, id, 0, 0, -1), 0u);
    effects_->setDrawLayer(this, id, drawLayer);
    EffectEmitter* last = effects_->emitterSystem().liveEmitters();
    while (last && last->next) last = last->next;
    return last;
  }
  // The layers whose list in the frame being built holds the manager, with
  // the key of its entry.
  std::vector<std::pair<std::int32_t, float>> registered() const {
    std::vector<std::pair<std::int32_t, float>> out;
    for (std::int32_t id = 0; id < LayerManager::kLayerCount; ++id) {
      for (const RenderCommand* e = layers_->getCommandList(layers_->listSlot(), layers_->getPosition(id)); e;
           e = e->next) {
        if (e->item == effects_) out.emplace_back(id, e->key);
      }
    }
    return out;
  }

  EffectManager* effects_ = nullptr;
  EffectHandle effect_;
  std::uint64_t mask_ = 0;
};

TEST_F(EffectRenderTest, TheManagerEntersTheEffectLayersAndTheOnesItsDrawLayersNeed) {
  using Entries = std::vector<std::pair<std::int32_t, float>>;
  effects_->registerDraw();
  EXPECT_EQ(registered(), (Entries{{19, 0.0f}, {20, 0.0f}, {21, 0.0f}}));
  struct Case {
    std::int32_t drawLayer;
    std::int32_t layer;
    float key;
  } cases[] = {{16, 28, 10.0f}, {20, 31, 10.0f}, {21, 27, 10000.0f}, {22, 30, 10.0f}};
  std::int32_t id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drawLayer);
    start(++id, c.drawLayer);
    effectFrame();  // the retire pass gathers the draw layers
    effects_->registerDraw();
    const Entries entries = registered();
    EXPECT_NE(std::find(entries.begin(), entries.end(), std::make_pair(c.layer, c.key)), entries.end());
    effects_->stop(this, id, false);
    effectFrame();
  }
  effects_->registerCompositeDraw(true);
  effects_->registerCompositeDraw(false);
  effects_->registerClear2DDraw();
  const Entries entries = registered();
  for (const auto& expected : Entries{{1, -10000.0f}, {2, -10000.0f}, {10, 10.0f}}) {
    EXPECT_NE(std::find(entries.begin(), entries.end(), expected), entries.end()) << expected.first;
  }
}

TEST_F(EffectRenderTest, EachLayersPassDrawsTheEmittersOfItsDrawLayer) {
  EffectEmitter* scene = start(1, 0);
  EffectEmitter* overlay = start(2, 21);
  effectFrame();  // started, stepped, made ready
  effectFrame();  // drawn in the frame rendered at its end
  EXPECT_TRUE(scene->drawn.load());
  EXPECT_TRUE(overlay->drawn.load());
  // Hidden emitters are not drawn; the walk follows the swap, not the flag.
  effects_->setFlags(this, 1, EffectEmitter::kHidden);
  effectFrame();
  EXPECT_FALSE(scene->drawn.load());
  EXPECT_TRUE(overlay->drawn.load());
  const std::vector<std::u16string> markers = beginMarkers();
  EXPECT_NE(std::find(markers.begin(), markers.end(), u"DrawEffDirector"), markers.end());
}

TEST_F(EffectRenderTest, SpeedZeroIsDrawnNotAgedAndAfterDrawWaitsForADraw) {
  EffectEmitter* still = start(1, 0);
  EffectEmitter* waiting = start(2, 0);
  effectFrame();
  effects_->setSpeed(this, 1, 0.0f);
  effects_->setFlags(this, 2, EffectEmitter::kAfterDraw);
  // Draw layer 17 is drawn only by the left composite layer: not here.
  effects_->setDrawLayer(this, 2, 17);
  const float stillAge = still->ageFrames;
  const float waitingAge = waiting->ageFrames;
  effectFrame();  // drawn in the frame before: one step
  effectFrame();  // not drawn since: none
  EXPECT_EQ(still->ageFrames, stillAge);
  EXPECT_TRUE(still->drawn.load());
  EXPECT_EQ(waiting->ageFrames, waitingAge + 1.0f);
  effects_->setDrawLayer(this, 2, 0);
  effectFrame();  // drawn at the end of this frame
  EXPECT_EQ(waiting->ageFrames, waitingAge + 1.0f);
  effectFrame();
  EXPECT_EQ(waiting->ageFrames, waitingAge + 2.0f);
}

// Light particles in the game's frames, the light manager there (each
// particle holds a light): each burst's particles stay to their life, 1,000
// frames, so the bursts add up.
TEST_F(EffectRenderTest, LightParticlesLiveTheirLifeFrames) {
  test::EffectFileWriter w;
  w.addImage();
  test::addPlayableEpm(w, std::uint64_t{1} << 3)
      .i32(offsetof(NB_EPM, startFrame), 10)
      .i32(offsetof(NB_EPM, emitInterval), 5)
      .i32(offsetof(NB_EPM, emitCount), 2)
      .i32(offsetof(NB_EPM, lifeFrames), 1000);
  const std::vector<std::uint8_t> bytes = w.bytes();
  platform::file::addMemoryFile("fx/lights.eff", bytes.data(), bytes.size());
  EffectHandle lights;
  lights.load("fx/lights.eff");
  for (int pass = 0; pass < 1000 && lights.isLoading(); ++pass) Loader::getInstance()->update();
  ASSERT_NE(lights.data(), nullptr);
  ASSERT_NE(effects_->playEffect(&lights, -1, 0, nullptr, nullptr, nullptr, 1.0f, nullptr, this, 1, 0, 0, -1), 0u);
  const EffectEmitter* emitter = effects_->emitterSystem().liveEmitters();
  ASSERT_NE(emitter, nullptr);
  std::vector<std::uint32_t> counts;
  std::uint32_t lit = 0;
  for (int frame = 0; frame <= 20; ++frame) {
    effectFrame();
    if (frame < 10) continue;
    std::uint32_t n = 0;
    for (const EffectParticle* p = emitter->particles; p; p = p->next) {
      ++n;
      if (p->state & EffectParticle::kLight) ++lit;
    }
    counts.push_back(n);
  }
  EXPECT_EQ(counts, (std::vector<std::uint32_t>{2, 2, 2, 2, 2, 4, 4, 4, 4, 4, 6}));
  EXPECT_EQ(lit, 2u * 5 + 4u * 5 + 6u);
  effects_->stopEffectFile(&lights);
  effectFrame();
  manager_->waitForRenderIdle();
  lights.release();
}

}  // namespace
}  // namespace ovn
