// The post-effect chain over arbitrary bytes; the first byte picks the
// reader:
//   0: a shader blob as the pixel shader of a pair with the common vertex
//      shader, and as a compute shader: created or refused, then every
//      variable the pair indexed and some that it does not know set with
//      counts of 0 to 20 elements, and committed;
//   1: records of eight floats (a world position and a probe point) through
//      the depth probe and the occlusion test, NaN, infinities and 0
//      included;
//   2: records of a field index and 4 value bytes written into the render
//      settings the chain reads, each followed by the chain's update (dt
//      from the record); then the chain's queue and one frame, which read
//      the settings as the records left them.
// The probe answers 0 to 1 for a finite copy, the flag word never leaves
// 0x1FF, and nothing reads outside what it was given.
// Heavy input: a frame (the screen's bands on its workers, the lights,
// every pass the settings switch on) takes about a millisecond under the
// sanitizers however small the render size: reader 2 renders one an input,
// and only when its records switch the chain on.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/memory.h"
#include "engine/diag/profiler.h"
#include "engine/core/relaxed_access.h"
#include "engine/postfx/post_effect.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/graphics_heap.h"
#include "engine/render/device/render_context.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/frame/screen.h"
#include "engine/render/resource/post_shader.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "tests/support/post_effect_renderer.h"

namespace {

using ovn::fuzz::require;
namespace m = ovn::math;

// The renderer at a small render size and the chain, made once, and its
// frame.
struct Services : ovn::test::PostEffectRenderer {
  Services() : PostEffectRenderer(64, 36) {}
  void frame() {
    // Frames stamp the profiler: without them its record fills and every
    // mark walks it.
    ovn::Profiler::beginFrame();
    manager->waitForRenderIdle();
    manager->swapFrame();
    manager->update(1.0f / 30.0f);
    manager->submitFrame();
    manager->waitForSubmit();
    manager->Render();
  }
};

Services& services() {
  static Services* s = new Services();
  return *s;
}

float floatOf(ovn::fuzz::ByteReader& in) { return in.value<float>(); }

void shaders(ovn::fuzz::ByteReader& in, const std::uint8_t* data, std::size_t size) {
  (void)in;
  ovn::RenderContext context(ovn::GraphicsContext::getInstance()->getImmediateContext(), nullptr);
  context.reset();
  const ovn::ShaderBytecode vs = ovn::postVertexShaderBytecode();
  // A copy of exactly the blob's size keeps an overread detectable.
  std::vector<std::uint8_t> blob(data, data + size);
  const float values[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  ovn::PostShader pair;
  if (pair.create(vs.data, vs.size, blob.data(), static_cast<std::uint32_t>(blob.size()))) {
    require(pair.isCreated() && pair.fragmentShader() != nullptr);
    if (pair.beginPixelConstants(context)) {
      std::int32_t count = 0;
      for (const auto& variable : pair.pixelConstants().variables()) {
        pair.setPixelConstant(variable.name.c_str(), count++ % 21, values);
      }
      pair.setPixelConstant("no such variable", 4, values);
      pair.setPixelConstant(nullptr, 4, values);
    }
    pair.commit(context);
    require(pair.pixelConstants().block() == nullptr);
    pair.bind(context, nullptr);
  } else {
    require(!pair.isCreated() && pair.vertexShader() == nullptr && pair.fragmentShader() == nullptr);
  }
  ovn::PostComputeShader compute;
  if (compute.create(blob.data(), static_cast<std::uint32_t>(blob.size())) && compute.beginConstants(context)) {
    for (const auto& variable : compute.constants().variables()) compute.setConstant(variable.name.c_str(), 16, values);
    compute.commit(context);
  }
}

void probes(ovn::fuzz::ByteReader& in) {
  Services& s = services();
  ovn::Screen* screen = s.manager->getScreen(0);
  require(screen != nullptr);
  while (in.has(32)) {
    m::Vector4 position{floatOf(in), floatOf(in), floatOf(in), floatOf(in)};
    m::Vector4 probe{floatOf(in), floatOf(in), floatOf(in), floatOf(in)};
    const float depth = s.chain->readDepth(screen->getDepthCopyView(), probe);
    require(depth >= 0.0f && depth <= 1.0f);
    s.chain->isOccluded(screen->getDepthCopyView(), position, true, 0);
    s.chain->isOccluded(screen->getDepthCopyView(), position, false, 0);
    require(!s.chain->isOccluded(nullptr, position, true, 0));
  }
}

void settings(ovn::fuzz::ByteReader& in) {
  Services& s = services();
  ovn::RenderConfig& c = *s.config;
  bool* switches[] = {&c.enablePostFx,     &c.postFxSuppressed, &c.bloomEnable,      &c.hazeEnable,
                      &c.damageEnable,     &c.radialBlurEnable, &c.hitBlurEnable,    &c.godrayEnable,
                      &c.ezdofEnable,      &c.sslrEnable,       &c.edgeBloomEnable,  &c.silhouetteEnable,
                      &c.blur2DEnable,     &c.autoExposure,     &c.negaPosiEnable,   &c.colorShiftEnable,
                      &c.postFx2DEnable_,  &c.fixedViewport_,   &c.glowPulseActive,  &c.drawPostFxList,
                      &c.hitBlurDebugDraw, &c.drawPointLight,   &c.ezdofWithEffect,  &c.colorMtxEnable};
  float* values[] = {&c.hazeWeight,           &c.hazeFade[0],           &c.hazeFade[1],
                     &c.damageWeight,         &c.damageFade[0],         &c.damageFade[1],
                     &c.damageParam[0],       &c.damageParam[1],        &c.radialBlurStopMagTime,
                     &c.radialBlurStartMinTime, &c.radialBlurStopMinTime, &c.radialBlurMaxPower,
                     &c.hitBlurEndTime,       &c.hitBlurStartScale,     &c.outlineFade[0],
                     &c.outlineFade[1],       &c.glowPulseDuration,     &c.glowPulseDecay,
                     &c.gaussVariance,        &c.exposureLimit[0],      &c.exposureLimit[1],
                     &c.exposureDelay,        &c.exposureSpeed,         &c.whiteness,
                     &c.transitionWeight,     &c.fixedViewportRect[2],  &c.fixedViewportRect[3]};
  constexpr std::size_t kSwitches = sizeof(switches) / sizeof(switches[0]);
  constexpr std::size_t kValues = sizeof(values) / sizeof(values[0]);
  // Every input starts from the settings as they were made.
  static bool switchDefaults[kSwitches];
  static float valueDefaults[kValues];
  static const bool saved = [&] {
    for (std::size_t i = 0; i < kSwitches; ++i) switchDefaults[i] = *switches[i];
    for (std::size_t i = 0; i < kValues; ++i) valueDefaults[i] = *values[i];
    return true;
  }();
  (void)saved;
  while (in.has(6)) {
    const std::uint8_t field = in.byte();
    const std::uint32_t raw = in.value<std::uint32_t>();
    const std::uint8_t step = in.byte();
    if (field % 3 == 0) {
      ovn::writeSetting(*switches[(field / 3) % kSwitches], (raw & 1) != 0);
    } else if (field % 3 == 1) {
      float v;
      std::memcpy(&v, &raw, 4);
      ovn::writeSetting(*values[(field / 3) % kValues], v);
    } else {
      ovn::writeSetting(c.outlineRequestMode, static_cast<std::int32_t>(raw % 4) - 1);
    }
    s.chain->update(static_cast<float>(step) / 64.0f);
  }
  // One frame an input: the passes read the settings the records left.
  // With "EnablePostFx" off the chain queues nothing, and a frame would
  // draw none of it.
  s.chain->queueCommands();
  require((s.chain->flags() & ~0x1FFu) == 0);
  if (ovn::readSetting(c.enablePostFx)) s.frame();
  for (std::size_t i = 0; i < kSwitches; ++i) ovn::writeSetting(*switches[i], switchDefaults[i]);
  for (std::size_t i = 0; i < kValues; ++i) ovn::writeSetting(*values[i], valueDefaults[i]);
  ovn::writeSetting(c.outlineRequestMode, 0);
  // The filters settle back on the requests.
  for (int i = 0; i < 2; ++i) s.chain->update(1000.0f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Services& s = services();
  (void)s;
  ovn::fuzz::ByteReader in(data, size);
  if (!in.has(1)) return 0;
  switch (in.byte() % 3) {
    case 0: shaders(in, data + 1, size - 1); break;
    case 1: probes(in); break;
    default: settings(in); break;
  }
  return 0;
}
