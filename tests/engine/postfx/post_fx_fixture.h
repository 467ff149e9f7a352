#pragma once
// The post-effect chain over the renderer as the application sets it up
// (the graphics heap first, then the render manager, then the chain), with
// readers of what the chain queued and of the pixels a draw left in a
// target.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/core/memory.h"
#include "engine/core/value_packing.h"
#include "engine/postfx/post_effect.h"
#include "engine/render/device/graphics_heap.h"
#include "engine/render/frame/screen.h"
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

  // The scene colour (screen 0's sub-buffer 1, 16-bit float RGBA) filled
  // with value (x, y, channel); false without it.
  bool writeScene(const std::function<float(std::uint32_t, std::uint32_t, std::uint32_t)>& value) {
    Screen* screen = manager_->getScreen(0);
    d3d::Resource* scene = nullptr;
    if (screen) screen->getSubBufferView(1)->getResource(&scene);
    if (!scene) return false;
    d3d::Texture2DDesc desc;
    static_cast<d3d::Texture2D*>(scene)->getDesc(&desc);
    std::vector<std::uint16_t> halves(static_cast<std::size_t>(desc.width) * desc.height * 4);
    for (std::size_t i = 0; i < halves.size(); ++i) {
      const auto x = static_cast<std::uint32_t>((i / 4) % desc.width);
      const auto y = static_cast<std::uint32_t>((i / 4) / desc.width);
      halves[i] = static_cast<std::uint16_t>(math::floatToHalf(value(x, y, static_cast<std::uint32_t>(i % 4))));
    }
    immediate_->updateSubresource(scene, 0, nullptr, halves.data(), desc.width * 8, 0);
    scene->release();
    return true;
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

  // Fills an 8-bit four-channel target (w x h) with texel(x, y) as its
  // four bytes in memory order; false without a resource.
  bool fill(const TextureSurface& surface,
            const std::function<std::array<std::uint8_t, 4>(std::uint32_t, std::uint32_t)>& texel) {
    if (!surface.resource_) return false;
    const std::uint32_t w = surface.getWidth();
    const std::uint32_t h = surface.getHeight();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(w) * h * 4);
    for (std::uint32_t y = 0; y < h; ++y) {
      for (std::uint32_t x = 0; x < w; ++x) {
        const std::array<std::uint8_t, 4> t = texel(x, y);
        std::memcpy(bytes.data() + (static_cast<std::size_t>(y) * w + x) * 4, t.data(), 4);
      }
    }
    immediate_->updateSubresource(surface.resource_, 0, nullptr, bytes.data(), w * 4, 0);
    return true;
  }
  std::vector<std::uint8_t> texels(const TextureSurface& surface) {
    std::uint32_t w = 0, h = 0;
    return surface.resource_ ? texels(surface.resource_, &w, &h) : std::vector<std::uint8_t>{};
  }

  PostEffect* chain_ = nullptr;
};

}  // namespace ovn::test
