#pragma once
// The renderer and the post-effect chain the post-effect targets drive,
// made once per process: the graphics heap, the device at a 64 x 36 render
// and display size, the render manager with its screens, and the chain.

#include "engine/core/memory.h"
#include "engine/postfx/post_effect.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/graphics_heap.h"
#include "engine/render/frame/render_manager.h"

namespace ovn::fuzz {

struct SmallRenderer {
  static constexpr std::uint32_t kWidth = 64;
  static constexpr std::uint32_t kHeight = 36;

  SmallRenderer() {
    ovn::graphics::initializeAllocator(ovn::memory::getDefaultAllocator());
    ovn::GraphicsDevice::create();
    ovn::GraphicsSettings settings;
    settings.renderWidth = kWidth;
    settings.renderHeight = kHeight;
    settings.displayWidth = kWidth;
    settings.displayHeight = kHeight;
    ovn::GraphicsDevice::getInstance()->initialize(settings);
    ovn::RenderManager::create();
    manager = ovn::RenderManager::getInstance();
    manager->setup(ovn::RenderManager::SetupParams{}, "", -1);
    chain = ovn::PostEffect::create(-1);
    config = ovn::RenderConfig::getInstance();
  }

  ovn::RenderManager* manager = nullptr;
  ovn::PostEffect* chain = nullptr;
  ovn::RenderConfig* config = nullptr;
};

}  // namespace ovn::fuzz
