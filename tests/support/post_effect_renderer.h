#pragma once
// The renderer and the post-effect chain that fuzz targets and benchmarks
// drive, made once per process: the graphics heap, the device at one render
// and display size, the render manager with its screens, and the chain.

#include <cstdint>

#include "engine/core/memory.h"
#include "engine/postfx/post_effect.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/graphics_heap.h"
#include "engine/render/frame/render_manager.h"

namespace ovn::test {

struct PostEffectRenderer {
  PostEffectRenderer(std::uint32_t width, std::uint32_t height) {
    ovn::graphics::initializeAllocator(ovn::memory::getDefaultAllocator());
    ovn::GraphicsDevice::create();
    ovn::GraphicsSettings settings;
    settings.renderWidth = width;
    settings.renderHeight = height;
    settings.displayWidth = width;
    settings.displayHeight = height;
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

}  // namespace ovn::test
