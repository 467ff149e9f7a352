#pragma once
// The post-effect chain over the renderer as the application sets it up
// (the graphics heap first, then the render manager, then the chain), with
// readers of what the chain queued and of the pixels a draw left in a
// target.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/memory.h"
#include "engine/postfx/post_effect.h"
#include "engine/render/device/graphics_heap.h"
#include "platform/d3d11/inspect.h"
#include "tests/engine/render/frame/frame_fixture.h"

namespace ovn::test {

struct QueuedEffect {
  const IRender* effect;
  std::int32_t layer;
  float key;
  bool operator==(const QueuedEffect&) const = default;
};

class PostFxTest : public FrameTest {
protected:
  void SetUp() override {
    ASSERT_TRUE(graphics::initializeAllocator(memory::getDefaultAllocator()));
    FrameTest::SetUp();
    chain_ = PostEffect::create(-1);
    ASSERT_NE(chain_, nullptr);
  }
  void TearDown() override {
    PostEffect::destroy();
    FrameTest::TearDown();
    graphics::finalizeAllocator();
  }

  // What the frame being built holds in the layers the chain uses, layer by
  // layer in list order.
  std::vector<QueuedEffect> queued() const {
    std::vector<QueuedEffect> out;
    for (std::int32_t id : {LayerManager::kDof, LayerManager::kSsao, LayerManager::kDof2, LayerManager::kPostFx,
                            LayerManager::k3DFinalize, LayerManager::k2DBlur}) {
      for (RenderCommand* c = layers_->getCommandList(manager_->frameSlot(), layers_->getPosition(id)); c;
           c = c->next) {
        out.push_back(QueuedEffect{c->item, id, c->key});
      }
    }
    return out;
  }

  // The RGBA8 texels of a 2D texture's first mip, row after row.
  std::vector<std::uint8_t> texels(d3d::Resource* resource, std::uint32_t* width, std::uint32_t* height) {
    d3d::Texture2DDesc desc;
    static_cast<d3d::Texture2D*>(resource)->getDesc(&desc);
    *width = desc.width;
    *height = desc.height;
    std::uint32_t rowPitch = 0;
    std::uint32_t depthPitch = 0;
    d3d::subresourcePitches(resource, 0, &rowPitch, &depthPitch);
    const std::vector<std::uint8_t> bytes = d3d::readSubresource(resource, 0);
    std::vector<std::uint8_t> out;
    for (std::uint32_t y = 0; y < desc.height; ++y) {
      const std::size_t at = static_cast<std::size_t>(y) * rowPitch;
      if (at + desc.width * 4 > bytes.size()) break;
      out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                 bytes.begin() + static_cast<std::ptrdiff_t>(at + desc.width * 4));
    }
    return out;
  }

  PostEffect* chain_ = nullptr;
};

}  // namespace ovn::test
