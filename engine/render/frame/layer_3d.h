#pragma once
// Layer3D: the layer class of the 3D passes ("3D Object", "3D AlphaTest",
// "3D Alpha", "2D Pre", "Layer3DDebug"). It draws its items into the scene
// targets in key order, except that items whose key is at most -1e7 are held
// back and drawn after all others of the layer, in the order they were held
// back. The effect layers derive from it: the particle-effect system asks
// them at what resolution to draw.
//
// Threads: one layer sub-thread records a layer per frame (render_layer.h),
// so the held-back list is written and read by that thread only.

#include <cstdint>

#include "engine/render/frame/render_layer.h"
#include "engine/render/resource/texture_surface.h"

namespace ovn {

class Layer3D : public IRenderLayer {
public:
  // Keys at or below this are held back.
  static constexpr float kLateKey = -10000000.0f;
  static constexpr std::uint32_t kLateCapacity = 16;

  Layer3D(const char* name, std::int32_t targetFlags) : IRenderLayer(name, targetFlags, false) {}

  // Stencil test on, then prepare on every entry that passes the filter.
  void prepare(RenderContext& context, RenderCommand* head) override;
  // Draws the entries that pass the filter in list order, holding back those
  // with a key at or below kLateKey (a NaN key is never held back).
  void render(RenderContext& context, RenderCommand* head) override;
  // Draws the held-back entries that pass the filter in the order they were
  // held back, then switches the stencil test off. The first kLateCapacity
  // come from lateEntries_; any further ones are found again in the list,
  // so none is lost.
  void renderLate(RenderContext& context, RenderCommand* head) override;
  // With target flag bit 0 the scene targets; 2D projection mode 0 for "2D
  // Pre", else 1; lateCount_ = 0.
  void begin(RenderContext& context) override;
  // 2D projection mode 0; with target flag bit 1 unbinds the targets.
  void end(RenderContext& context) override;

  // Held back in this frame (all of them, also beyond kLateCapacity).
  std::uint64_t lateCount_ = 0;
  RenderCommand* lateEntries_[kLateCapacity] = {};
};

// The effect layers: isEffectLayer and the three queries of the particle
// effects.
class LayerEffect3D : public Layer3D {
public:
  // No reduced buffer.
  static constexpr std::int32_t kNoReduction = 8;

  using Layer3D::Layer3D;
  // As Layer3D's, without touching the stencil test.
  void prepare(RenderContext& context, RenderCommand* head) override;
  bool isEffectLayer() const override { return true; }
  virtual std::int32_t getReductionIndex() const { return kNoReduction; }
  // 0 effect, 1 effect with scene copy, 2 reduced resolution.
  virtual std::int32_t getEffectKind() const { return 0; }
  // The render size (width, height) of the graphics context.
  virtual void getRenderSize(float* width, float* height) const;
};

// Row 21 "EffectEx": refreshes a half-size copy of the scene colour at begin
// for the effects that sample it.
class LayerEffectEx3D final : public LayerEffect3D {
public:
  LayerEffectEx3D(const char* name, std::int32_t targetFlags);
  ~LayerEffectEx3D() override { sceneCopy_.release(); }

  std::int32_t getEffectKind() const override { return 1; }
  // Copies the screen's sub-buffer 4 into sceneCopy_ with a full-screen
  // triangle, then Layer3D::begin.
  void begin(RenderContext& context) override;
  // Releases sceneCopy_ and creates it again at half the render size.
  void recreateTarget();

  // Half the render size, format 10, one level.
  TextureSurface sceneCopy_;
};

// An effect layer that draws at half resolution into its own targets and is
// composited over the bound target afterwards (drawResult). The built-in
// table does not hold one; a table edit can add it.
class LayerReductionEffect3D final : public LayerEffect3D {
public:
  LayerReductionEffect3D(std::int32_t reductionIndex, const char* name, std::int32_t targetFlags);
  ~LayerReductionEffect3D() override;

  std::int32_t getReductionIndex() const override { return reductionIndex_; }
  std::int32_t getEffectKind() const override { return 2; }
  void getRenderSize(float* width, float* height) const override;
  // Reduces the scene depth into reducedDepth_, clears reducedColor_ and
  // draws the items into both (Layer3D::render), then unbinds.
  void render(RenderContext& context, RenderCommand* head) override;
  // Releases and recreates both targets at half the render size.
  void recreateTargets();
  // Blends reducedColor_ over the bound target.
  void drawResult(RenderContext& context);

  std::int32_t reductionIndex_;
  TextureSurface reducedColor_;
  TextureSurface reducedDepth_;
};

}  // namespace ovn
