/*
 * Bakes the colour and alpha gradient of an epm into a small RGBA texture. create picks the size
 * from the curve flags: one row for a fixed gradient, a square with time running down the rows
 * when a part is animated. bakeOnce fills it on first use through bake and computeTexels, which
 * gets the keys of each row from sampleGradKeys. release clears the baked state, so a recreated
 * gradient is baked again.
 */
#include "engine/effect/grad_buffer.h"

#include "engine/core/memory.h"
#include "engine/core/thread.h"
#include "engine/core/value_packing.h"
#include "engine/effect/effect_graph.h"
#include "engine/render/device/render_context.h"
#include "platform/d3d11/types.h"

namespace ovn::effect {
namespace {

constexpr std::uint32_t kBitColorKeys = 12;
constexpr std::uint32_t kBitColorMid = 13;
constexpr std::uint32_t kBitAlphaKeys = 14;
constexpr std::uint32_t kBitAlphaMid = 15;
constexpr std::uint32_t kBitColorOff = 16;
constexpr std::uint32_t kBitAlphaOff = 17;

float ramp(float start, float end, float middle, float position, bool middleAnimated, float w) {
  // Two straight pieces meet at middle. With start 0, end 1, middle 0.8 and position 0.25, w =
  // 0.125 gives 0.4 and w = 0.625 gives 0.9. The strict bounds keep both divisors above 0. Outside
  // them a fixed middle is ignored, while an animated one replaces the start or the end.
  if (position > 0.0f && position < 1.0f) {
    if (w <= position) return start + (middle - start) * w / position;
    return middle + (end - middle) * (w - position) / (1.0f - position);
  }
  if (!middleAnimated) return start + (end - start) * w;
  if (position <= 0.0f) return middle + (end - middle) * w;
  return start + (middle - start) * w;
}

// One lock for every gradient's first bake: taken only while the gradient
// is not baked, which is once per record and effect load.
thread::Mutex& bakeMutex() {
  static thread::Mutex mutex("GradBufferBake");
  return mutex;
}

std::uint8_t toByte(float value) {
  // Fractions are cut, not rounded, and only the low eight bits are kept, so an integer 256 would
  // become 0.
  return static_cast<std::uint8_t>(static_cast<std::uint32_t>(math::truncateSaturated(value * 255.0f)) & 0xFFu);
}

}  // namespace

void sampleGradKeys(float time, std::uint32_t epmIndex, const EffectData& effect, GradKeys& keys) {
  const NB_EPM& epm = effect.epms[epmIndex];
  const EFF_GRAPH* graphs = effect.graphs[epmIndex].graph;
  const float* recordColors[3] = {epm.gradColor0, epm.gradColor1, epm.gradColor2};
  for (std::uint32_t k = 0; k < 3; ++k) {
    for (std::uint32_t c = 0; c < 4; ++c) {
      // Animated keys win over the off bit, which wins over the record's values. Key k reads
      // graphs 27 + 3k to 29 + 3k, so key 2 uses 33 to 35. Keys 0, 1 and 2 are the start, end and
      // middle passed to ramp.
      if (effect.curveBit(epmIndex, kBitColorKeys)) {
        keys.color[k][c] = c == 3 ? 1.0f : readGraph(graphs[27 + 3 * k + c], time);
      } else if (effect.curveBit(epmIndex, kBitColorOff)) {
        keys.color[k][c] = c == 3 || k == 1 ? 1.0f : 0.0f;
      } else {
        keys.color[k][c] = recordColors[k][c];
      }
    }
    if (effect.curveBit(epmIndex, kBitAlphaKeys)) {
      keys.alpha[k] = readGraph(graphs[37 + k], time);
    } else if (effect.curveBit(epmIndex, kBitAlphaOff)) {
      keys.alpha[k] = k == 1 ? 1.0f : 0.0f;
    } else {
      keys.alpha[k] = epm.gradAlpha[k];
    }
  }
  keys.colorMid = effect.curveBit(epmIndex, kBitColorMid) ? readGraph(graphs[36], time) : epm.gradColorMid;
  keys.alphaMid = effect.curveBit(epmIndex, kBitAlphaMid) ? readGraph(graphs[40], time) : epm.gradAlphaMid;
}

void GradBufferArray::create(std::uint32_t epmIndex, const EffectData& effect) {
  release();
  epmIndex_ = static_cast<std::int32_t>(epmIndex);
  const std::uint32_t animated = effect.curveFlags[epmIndex] & 0xF000u;  // bits 12-15
  twoDimensional_ = animated != 0;
  width_ = kWidth;
  height_ = twoDimensional_ ? kWidth : 1;
  byteSize_ = 4 * width_ * height_;
  if (!texture_.create(width_, height_, platform::d3d11::kFormatR8G8B8A8Unorm, 1)) texture_.release();
}

void GradBufferArray::computeTexels(std::uint32_t epmIndex, const EffectData& effect, std::uint8_t* out) const {
  const bool colorOff = effect.curveBit(epmIndex, kBitColorOff);
  const bool alphaOff = effect.curveBit(epmIndex, kBitAlphaOff);
  const bool colorMidAnimated = effect.curveBit(epmIndex, kBitColorMid);
  const bool alphaMidAnimated = effect.curveBit(epmIndex, kBitAlphaMid);
  for (std::uint32_t i = 0; i < height_; ++i) {
    GradKeys keys;
    // The first row is time 0 and the last time 1; a single row uses 0, which avoids dividing by
    // height_ - 1 = 0.
    sampleGradKeys(height_ > 1 ? static_cast<float>(i) / static_cast<float>(height_ - 1) : 0.0f, epmIndex, effect,
                   keys);
    for (std::uint32_t j = 0; j < width_; ++j) {
      const float w = static_cast<float>(j) / static_cast<float>(width_ - 1);
      std::uint8_t* texel = out + 4 * (j + i * width_);
      for (int c = 0; c < 3; ++c) {
        texel[c] = toByte(colorOff ? 1.0f
                                   : ramp(keys.color[0][c], keys.color[1][c], keys.color[2][c], keys.colorMid,
                                          colorMidAnimated, w));
      }
      texel[3] = toByte(alphaOff ? 1.0f
                                 : ramp(keys.alpha[0], keys.alpha[1], keys.alpha[2], keys.alphaMid, alphaMidAnimated, w));
    }
  }
}

void GradBufferArray::bake(RenderContext& context, std::uint32_t epmIndex, const EffectData& effect) {
  if (!isReady()) return;
  auto* texels = static_cast<std::uint8_t*>(
      memory::allocateZeroedFrom(1, byteSize_, "SimpleVector", memory::getCurrentAllocator()));
  // baked_ stays false on this path, so a later bakeOnce tries again.
  if (!texels) return;
  computeTexels(epmIndex, effect, texels);
  texture_.update(context.getContext(), texels);
  memory::release(texels);
  baked_.store(true, std::memory_order_release);
}

void GradBufferArray::bakeOnce(RenderContext& context, std::uint32_t epmIndex, const EffectData& effect) {
  if (isBaked()) return;
  // The second look at baked_ can be relaxed because the mutex already orders it after the bake of
  // the previous holder.
  thread::ScopedLock lock(bakeMutex());
  // Another recording thread may have baked it while this one waited.
  if (!baked_.load(std::memory_order_relaxed)) bake(context, epmIndex, effect);
}

void GradBufferArray::release() {
  texture_.release();
  baked_.store(false, std::memory_order_release);
}

}  // namespace ovn::effect
