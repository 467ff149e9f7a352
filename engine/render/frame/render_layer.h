#pragma once
// IRenderLayer: one step of the frame. The layer manager owns one layer
// object per row of its table; the screen walks the layers in position order
// and calls, for each layer it runs, begin, then render and renderLate with
// the layer's command list of the frame being drawn, then end; before that,
// on the screen's own context, it calls prepare for every layer it will run.
//
// This header holds the interface and the layer classes of the 2D, clear,
// shadow and post-effect rows; the 3D and effect layers are in layer_3d.h.
//
// Conventions shared by the classes:
// - Screen filter: the context's screen draws an entry when the entry's mask
//   holds the screen's bit (passesScreenFilter). Classes documented as
//   "filtered" skip the others; the rest draw every entry.
// - 2D depth: test off, compare always, no writes. Default depth: test on,
//   compare less-equal, writes on.
// - The scene targets are the screen's sub-buffer 4 with its depth buffer.
// - Targets are never restored: a layer that unbinds at its end leaves no
//   colour and no depth target bound.
//
// Threads: prepare runs on the screen's own thread, the other operations on
// the one layer sub-thread that records the layer's position band; the
// per-frame members (alwaysRun_, sliceCount_, clearedOnce_, lateCount_) are
// therefore written by one thread at a time, and the frame's events order
// them before the screen reads them again.

#include <atomic>
#include <cstdint>

#include "engine/render/frame/irender.h"
#include "engine/render/resource/texture.h"

namespace platform::d3d11 {
class DepthStencilView;
class DeviceContext;
class RenderTargetView;
}  // namespace platform::d3d11

namespace ovn {

class RenderContext;
class Screen;

class IRenderLayer {
public:
  // Bit 0 of targetFlags_: begin binds the layer's own targets; bit 1: end
  // unbinds them. A layer whose value is 1 or 2 runs even without items.
  static constexpr std::int32_t kBindTargets = 1;
  static constexpr std::int32_t kUnbindTargets = 2;

  IRenderLayer(const char* name, std::int32_t targetFlags, bool alwaysRun)
      : name_(name), targetFlags_(targetFlags), alwaysRun_(alwaysRun ? 1 : 0) {}
  virtual ~IRenderLayer() = default;
  IRenderLayer(const IRenderLayer&) = delete;
  IRenderLayer& operator=(const IRenderLayer&) = delete;

  // head: the first entry of the layer's list for the frame slot being
  // drawn, or null.
  virtual void prepare(RenderContext&, RenderCommand*) {}
  virtual void render(RenderContext& context, RenderCommand* head) = 0;
  virtual void renderLate(RenderContext&, RenderCommand*) {}
  virtual void begin(RenderContext& context) = 0;
  virtual void end(RenderContext& context) = 0;
  virtual void requestClear() {}
  virtual bool isEffectLayer() const { return false; }

  // The layer's display name (also its debug switch's label).
  const char* name_;
  std::int32_t targetFlags_;
  // When set, the screen runs the layer even when its list is empty.
  std::uint8_t alwaysRun_;
  // Set while the layer has a debug switch in the render settings.
  std::uint8_t registered_ = 0;
};

// ---- Helpers shared by the layer classes ----

// 255 for a context without a screen or a screen of index -1, else the
// screen's bit.
std::uint32_t screenBitsOf(const RenderContext& context);
// The screen the context records for, else the calling thread's current
// screen of the render manager (null without either).
Screen* screenOf(const RenderContext& context);
// Render on every entry that has an item; with filter, only on entries that
// pass the context's screen filter. Returns the number of items drawn.
std::uint32_t renderEntries(RenderContext& context, RenderCommand* head, bool filter);
// prepare on the same entries.
void prepareEntries(RenderContext& context, RenderCommand* head, bool filter);
// Depth states of the layers.
void set2DDepth(RenderContext& context);
void setDefaultDepth(RenderContext& context);
// GraphicsDevice::setRenderTargets / unbindRenderTargets (the context's own
// binding when no graphics device exists).
void bindLayerTargets(RenderContext& context, platform::d3d11::RenderTargetView* color,
                      platform::d3d11::DepthStencilView* depth);
void unbindLayerTargets(RenderContext& context);

// ---- The shared composite texture of the composite layers ----

// Creates it (format 87, width x height render target), replacing the one
// before. False when the texture cannot be made.
bool createCompositeTexture(std::uint32_t width, std::uint32_t height);
// Releases it; the layer manager's destructor calls it. Returns true.
bool releaseCompositeTexture();
// The texture while it exists, else null.
Texture* getCompositeTextureObject();

// ---- Layer classes ----

// Row 0: draws every entry; no targets.
class LayerPrecompute final : public IRenderLayer {
public:
  using IRenderLayer::IRenderLayer;
  void render(RenderContext& context, RenderCommand* head) override;
  void begin(RenderContext&) override {}
  void end(RenderContext&) override {}
};

// Rows 1 (left half, target flags 1) and 2 (right half, flags 2): draw into
// the shared composite texture side by side (2D projection mode 2).
class LayerComposite final : public IRenderLayer {
public:
  using IRenderLayer::IRenderLayer;
  void render(RenderContext& context, RenderCommand* head) override;
  void begin(RenderContext& context) override;
  void end(RenderContext& context) override;
};

// Row 3: draws into the screen's output depth target.
class LayerOffsetShadow final : public IRenderLayer {
public:
  using IRenderLayer::IRenderLayer;
  void render(RenderContext& context, RenderCommand* head) override;
  void begin(RenderContext& context) override;
  void end(RenderContext& context) override;
  // The screen's output depth view and device sampler 2 to the pixel-stage
  // slot.
  void bindOffsetShadow(RenderContext& context, std::int32_t slot);
};

// Row 4: the shadow map, a depth texture array; every item draws once per
// slice with the screen's shadow slot set to the slice.
class LayerShadow final : public IRenderLayer {
public:
  using IRenderLayer::IRenderLayer;
  void render(RenderContext& context, RenderCommand* head) override;
  void begin(RenderContext& context) override;
  void end(RenderContext& context) override;

  // Depth array of width x height x slices (format 40) with a view per
  // slice, and its sampler: point filtering while the render manager's
  // cascadedShadows_ is set, else linear comparison (less); border, border,
  // clamp; border colour (1, 1, 1, 1). False when the texture cannot be made.
  bool createShadowMap(std::int32_t width, std::int32_t height, std::int32_t slices);
  void releaseShadowMap();
  // Steps 2 to 4 of a slice: bias, depth clip off, the slice's depth view,
  // its viewport.
  void beginSlice(RenderContext& context, std::int32_t slice);
  // The shadow map's view and sampler to the pixel-stage slot.
  void bindShadowMap(platform::d3d11::DeviceContext* context, std::int32_t slot);

  std::uint32_t sliceCount_ = 0;
  Texture shadowMap_;
};

// Row 6: clears the screen's depth buffer while the render manager's
// separateDepthClear_ is set; its list is ignored.
class LayerDepthClear final : public IRenderLayer {
public:
  using IRenderLayer::IRenderLayer;
  void render(RenderContext& context, RenderCommand* head) override;
  void begin(RenderContext& context) override;
  void end(RenderContext&) override {}
};

// Row 7: the depth pre-pass; draws every entry with back faces culled.
class LayerDepth final : public IRenderLayer {
public:
  using IRenderLayer::IRenderLayer;
  void render(RenderContext& context, RenderCommand* head) override;
  void begin(RenderContext& context) override;
  void end(RenderContext&) override {}
};

// Row 9: binds the scene targets and clears the colour to the render
// settings' clear colour with alpha 1 (and depth unless the render manager
// clears depth separately); its list is ignored.
class LayerClear final : public IRenderLayer {
public:
  using IRenderLayer::IRenderLayer;
  void render(RenderContext& context, RenderCommand* head) override;
  void begin(RenderContext& context) override;
  void end(RenderContext&) override {}
};

// Rows 8, 15, 16, 22, 24, 29: items that bind their own targets (post
// effects, light culling). Filtered.
class LayerPostFx final : public IRenderLayer {
public:
  using IRenderLayer::IRenderLayer;
  void prepare(RenderContext& context, RenderCommand* head) override;
  void render(RenderContext& context, RenderCommand* head) override;
  void begin(RenderContext& context) override;
  void end(RenderContext& context) override;
};

// Row 23: the character mask in sub-buffer 3, cleared once in the first
// frame's prepare pass. Filtered.
class LayerCharaMask final : public IRenderLayer {
public:
  using IRenderLayer::IRenderLayer;
  void prepare(RenderContext& context, RenderCommand* head) override;
  void render(RenderContext& context, RenderCommand* head) override;
  void begin(RenderContext& context) override;
  void end(RenderContext& context) override;

  std::uint8_t clearedOnce_ = 0;
};

// Rows 10, 25, 27, 28, 30, 31, 32: 2D items into sub-buffer 5 when target
// flag bit 0 is set. Filtered. resolveAtBegin_ (row 25 only) first copies
// the scene buffer into sub-buffer 5, unless the post effects do it.
class Layer2D : public IRenderLayer {
public:
  Layer2D(const char* name, std::int32_t targetFlags, bool alwaysRun, bool resolveAtBegin = false)
      : IRenderLayer(name, targetFlags, alwaysRun), resolveAtBegin_(resolveAtBegin ? 1 : 0) {}
  void render(RenderContext& context, RenderCommand* head) override;
  void begin(RenderContext& context) override;
  void end(RenderContext& context) override;

  std::uint8_t resolveAtBegin_;
};

// Row 5: the outline-font commands bind their own glyph target (2D
// projection mode 4).
class Layer2DOutlineFont final : public Layer2D {
public:
  using Layer2D::Layer2D;
  void begin(RenderContext& context) override;
  void end(RenderContext& context) override;
};

// Row 26: draws into the render manager's 2D render target (2D projection
// mode 3); clears it once after requestClear.
class Layer2DRenderTex final : public Layer2D {
public:
  using Layer2D::Layer2D;
  void begin(RenderContext& context) override;
  void end(RenderContext& context) override;
  // Main side (the render manager's update); read at the next begin.
  void requestClear() override { clearRequested_.store(1, std::memory_order_relaxed); }

  std::atomic<std::uint8_t> clearRequested_{0};
};

}  // namespace ovn
