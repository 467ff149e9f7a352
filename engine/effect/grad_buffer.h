#pragma once
// Gradient textures: an emitter record with flag1 bit 55 colours its
// particles through a 32-texel ramp (colour and alpha, each from three keys
// with a movable middle key), one row, or 32 rows over time when any of the
// key graphs is animated (curveFlags bits 12 to 15). Each effect keeps one
// GradBufferArray per record (EffectData::gradBuffers).
//
// Threads: create and release run where the effect is set up and freed;
// bakeOnce runs on the render-recording threads, the first time an emitter
// of the record is drawn: layer threads recording at once bake it once
// (under one process-wide lock, taken only while it is not baked) and the
// others find it baked. bake itself is for one thread.

#include <atomic>
#include <cstdint>

#include "engine/effect/effect_file.h"
#include "engine/render/resource/texture.h"

namespace ovn {
class RenderContext;
}

namespace ovn::effect {

// The keys of one row: three colour keys (start, end, middle; RGBA, the
// alpha not read), the colour middle position, three alpha keys (start, end,
// middle) and the alpha middle position.
struct GradKeys {
  float color[3][4];
  float colorMid;
  float alpha[3];
  float alphaMid;
};

// The keys of EPM epmIndex at time: colour keys from graphs 27-35 with
// curveFlags bit 12 (alpha 1), else black, white, black with bit 16, else
// the record's; the middle from graph 36 with bit 13; alpha keys from graphs
// 37-39 with bit 14, else (0, 1, 0) with bit 17, else the record's; the
// alpha middle from graph 40 with bit 15.
void sampleGradKeys(float time, std::uint32_t epmIndex, const EffectData& effect, GradKeys& keys);

class GradBufferArray {
public:
  static constexpr std::uint32_t kWidth = 32;

  // Releases the texture, clears baked; two-dimensional (32 rows) when any of
  // curveFlags bits 12-15 is set, else one row; creates the RGBA8 texture
  // (format 28). A failed creation leaves the entry not ready.
  void create(std::uint32_t epmIndex, const EffectData& effect);
  // Fills and uploads the texels and sets baked; nothing while not ready.
  // Row i is sampled at i / (height - 1) (0 for one row), column j at
  // w = j / 31: the colour S, E, M with middle position e gives for
  // 0 < e < 1 S + (M - S) w / e up to e and M + (E - M)(w - e) / (1 - e)
  // beyond; otherwise S + (E - S) w when the middle is not animated, else
  // M + (E - M) w for e <= 0 and S + (M - S) w for e >= 1. curveFlags bit
  // 16 makes the colour white, bit 17 the alpha 1. Bytes are the low 8 bits
  // of trunc(value x 255).
  void bake(RenderContext& context, std::uint32_t epmIndex, const EffectData& effect);
  // bake unless baked, safe from several recording threads at once (see
  // Threads above); a thread that returns sees the texels uploaded.
  void bakeOnce(RenderContext& context, std::uint32_t epmIndex, const EffectData& effect);
  // The texels bake uploads (byteSize() bytes into out).
  void computeTexels(std::uint32_t epmIndex, const EffectData& effect, std::uint8_t* out) const;
  void release();
  bool isReady() const { return texture_.isReady(); }
  bool isBaked() const { return baked_.load(std::memory_order_acquire); }
  bool isTwoDimensional() const { return twoDimensional_; }
  std::uint32_t height() const { return height_; }
  std::uint32_t byteSize() const { return byteSize_; }
  Texture& texture() { return texture_; }

private:
  Texture texture_;
  std::atomic<bool> baked_{false};
  bool twoDimensional_ = false;
  std::int32_t epmIndex_ = -1;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  std::uint32_t byteSize_ = 0;
};

}  // namespace ovn::effect
