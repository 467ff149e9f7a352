#pragma once
// The renderer started as the application starts it, with the DrawHelper's
// pools at test size, and readers of the commands queued into a layer of
// the frame being built. The 2D depth mode is restored after each test.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/relaxed_access.h"
#include "engine/render/draw/draw_commands.h"
#include "engine/render/draw/draw_helper.h"
#include "tests/engine/render/frame/frame_fixture.h"

namespace ovn::test {

class DrawTest : public FrameTest {
protected:
  static constexpr std::int32_t kCommandPool = 64 * 1024;
  static constexpr std::int32_t kVertexPool = 2 * 1024 * 1024;

  void SetUp() override {
    FrameTest::SetUp();
    DrawHelper::create();
    helper_ = DrawHelper::getInstance();
    ASSERT_NE(helper_, nullptr);
    helper_->init(kCommandPool, kVertexPool);
    savedDepthMode_ = readSetting(GraphicsContext::getSettings().drawFlag2D);
  }
  void TearDown() override {
    writeSetting(GraphicsContext::getSettings().drawFlag2D, savedDepthMode_);
    DrawHelper::destroy();
    FrameTest::TearDown();
  }

  void setDepthMode(bool on) { writeSetting(GraphicsContext::getSettings().drawFlag2D, on ? 1u : 0u); }

  // The entries of a layer's list in the frame being built.
  std::vector<const RenderCommand*> entries(std::int32_t layerId = LayerManager::k2DObject) const {
    std::vector<const RenderCommand*> out;
    for (const RenderCommand* e = layers_->getCommandList(layers_->listSlot(), layers_->getPosition(layerId)); e;
         e = e->next) {
      out.push_back(e);
    }
    return out;
  }
  template <class T>
  std::vector<const T*> commands(std::int32_t layerId = LayerManager::k2DObject) const {
    std::vector<const T*> out;
    for (const RenderCommand* e : entries(layerId)) out.push_back(static_cast<const T*>(e->item));
    return out;
  }
  const RenderCommand* lastEntry(std::int32_t layerId = LayerManager::k2DObject) const {
    const std::vector<const RenderCommand*> all = entries(layerId);
    return all.empty() ? nullptr : all.back();
  }
  // Starts the next frame slot's (empty) lists without rendering.
  void nextLists() { layers_->rotateFrame((layers_->listSlot() + 1) % 3); }

  DrawHelper* helper_ = nullptr;
  std::uint32_t savedDepthMode_ = 1;
};

}  // namespace ovn::test
