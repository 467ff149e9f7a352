// The effect resource manager on the device stand-in: its shared objects,
// and the deferred release that keeps an ended emitter's objects alive for
// the frames already recorded.
#include "engine/effect/effect_resource_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/tagged_object.h"
#include "engine/render/resource/shader_object.h"
#include "tests/engine/render/device/render_device_fixture.h"

namespace ovn::effect {
namespace {

namespace d3d = platform::d3d11;

// Records the order in which objects are released.
struct Tracked {
  Tracked(std::vector<int>* log, int id) : log(log), id(id) {}
  ~Tracked() { log->push_back(id); }
  std::vector<int>* log;
  int id;
};

class EffectResourceManagerTest : public RenderDeviceTest {
protected:
  void SetUp() override {
    RenderDeviceTest::SetUp();
    manager_ = EffectResourceManager::create(2048, 2048, 256, 0x8000, 0, 256, 0);
    ASSERT_NE(manager_, nullptr);
  }
  void TearDown() override {
    EffectResourceManager::destroyInstance();
    RenderDeviceTest::TearDown();
  }
  Tracked* tracked(int id) { return memory::createTagged<Tracked>("Tracked", memory::getCurrentAllocator(), &log_, id); }

  EffectResourceManager* manager_ = nullptr;
  std::vector<int> log_;
};

TEST_F(EffectResourceManagerTest, BuildsItsSharedObjectsOnce) {
  EXPECT_EQ(EffectResourceManager::create(0, 0, 0, 0, 0, 0, 0), manager_);
  for (PostShader* pair : {&manager_->updateShader(), &manager_->spriteShader(), &manager_->modelShader()}) {
    EXPECT_NE(pair->vertexShader(), nullptr);
    EXPECT_NE(pair->fragmentShader(), nullptr);
  }
  // The model layout matches the model-draw vertex shader's inputs.
  EXPECT_NE(manager_->modelInputLayout(), nullptr);
  EXPECT_NE(manager_->updateBlendState(), nullptr);
  for (DynamicUpdateBuffer* buffer : {&manager_->sceneConstants(), &manager_->modelConstants(),
                                      &manager_->modelDrawConstants(), &manager_->spriteDrawConstants()}) {
    ASSERT_NE(buffer->resource, nullptr);
    EXPECT_NE(buffer->resource->buffer, nullptr);
  }
  EXPECT_EQ(manager_->sceneConstants().resource->byteSize, 272u);
  EXPECT_EQ(manager_->spriteDrawConstants().resource->byteSize, 144u);
}

TEST_F(EffectResourceManagerTest, ANullObjectQueuesNothing) {
  manager_->enqueDeleter<Tracked>(nullptr);
  EXPECT_EQ(manager_->pendingDeleters(), 0u);
}

TEST_F(EffectResourceManagerTest, BatchesOfFiveFramesGoInOrderOnePerFlush) {
  // Frames 0-4 each queue objects 10n and 10n + 1 and flush; the batch of
  // frame n goes at the flush of frame n + 4, and the fifth flush after the
  // last queueing empties the queue.
  std::vector<int> expected;
  for (int frame = 0; frame < 9; ++frame) {
    if (frame < 5) {
      manager_->enqueDeleter(tracked(10 * frame));
      manager_->enqueDeleter(tracked(10 * frame + 1));
    }
    manager_->flush();
    if (frame >= 4) {
      expected.push_back(10 * (frame - 4));
      expected.push_back(10 * (frame - 4) + 1);
    }
    EXPECT_EQ(log_, expected) << "frame " << frame;
  }
  EXPECT_EQ(manager_->pendingDeleters(), 0u);
}

TEST_F(EffectResourceManagerTest, AnEmittersBufferIsReleasedWithItsHolder) {
  auto* holder = memory::createTagged<DynamicUpdateBuffer>("Emit GPU Resource", memory::getCurrentAllocator());
  createConstantBuffer(holder->resource, 128);
  d3d::Buffer* buffer = holder->resource->buffer;
  ASSERT_NE(buffer, nullptr);
  buffer->addRef();
  manager_->enqueDeleter(holder);
  for (int i = 0; i < EffectResourceManager::kDeferFrames - 1; ++i) manager_->flush();
  EXPECT_EQ(buffer->release(), 1u);  // still held by the queue
  buffer->addRef();
  manager_->flush();
  EXPECT_EQ(buffer->release(), 0u);
}

TEST_F(EffectResourceManagerTest, FrameParityAlternatesFromZero) {
  EXPECT_EQ(manager_->frameParity(), 0u);
  std::vector<std::uint32_t> seen;
  for (int i = 0; i < 3; ++i) {
    manager_->flush();
    seen.push_back(manager_->frameParity());
  }
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{1, 0, 1}));
}

TEST_F(EffectResourceManagerTest, QueuedObjectsGoWithTheManager) {
  manager_->enqueDeleter(tracked(7));
  EffectResourceManager::destroyInstance();
  EXPECT_EQ(log_, std::vector<int>{7});
  manager_ = EffectResourceManager::create(2048, 2048, 256, 0x8000, 0, 256, 0);
}

}  // namespace
}  // namespace ovn::effect
