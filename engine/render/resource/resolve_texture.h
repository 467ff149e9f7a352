#pragma once
// ResolveTexture: a render-target texture into which a screen copies one of
// its colour buffers at a fixed point of the frame (the "resolve"),
// optionally through the chroma-key variant of the copy shader, so that the
// picture can be sampled later as an ordinary texture.
//
// The sources of a resolve belong to objects that are built elsewhere: the
// screens' render-target sets, the render manager's 2D target and
// full-screen triangle, and the post-effect chain (which sits above the
// renderer). Each installs its function into ResolveTexture::hooks at
// start-up, on the first thread, and clears it before it goes; a missing
// source makes the resolve return false and draw nothing.
//
// Threads: create on the owner's thread; resolve on the render thread (or
// the screen thread recording the frame) with that thread's RenderContext.
// hasFrameAdvanced may be asked from the owner's thread.

#include <cstdint>

#include "engine/render/resource/texture.h"

namespace platform::d3d11 {
class Buffer;
class ShaderResourceView;
}  // namespace platform::d3d11

namespace ovn {

class RenderContext;
struct VertexBufferDX11;

class ResolveTexture : public Texture {
public:
  // Source kinds of resolve.
  enum Kind : std::uint32_t {
    kSceneColor = 0,       // entry 10 of the context's render-target set
    kSceneLow = 1,         // entry 11
    kSceneLowKeyed = 2,    // entry 11
    kRenderTarget2D = 3,   // the render manager's "2DRenderTrgt"
    kBackBuffer = 4,       // the graphics context's current back buffer
  };
  // Built-in copy programs: plain, and with the chroma key.
  static constexpr std::int32_t kCopyShader = 1;
  static constexpr std::int32_t kKeyedCopyShader = 2;

  struct Hooks {
    // The view of entry (10 or 11) of the view table of the render-target
    // set current on context (the screens).
    platform::d3d11::ShaderResourceView* (*targetSetView)(RenderContext& context, std::uint32_t entry) = nullptr;
    // The view of the render manager's "2DRenderTrgt" texture.
    platform::d3d11::ShaderResourceView* (*renderTarget2DView)() = nullptr;
    // The render manager's full-screen triangle: three vertices and three
    // 16-bit indices.
    const VertexBufferDX11* (*fullScreenVertices)() = nullptr;
    platform::d3d11::Buffer* (*fullScreenIndices)() = nullptr;
    // The post-effect chain's flag byte; bit 0 keeps the source's alpha.
    std::uint8_t (*postEffectFlags)() = nullptr;
  };
  static Hooks hooks;

  ResolveTexture() = default;
  ResolveTexture(const ResolveTexture&) = default;
  ResolveTexture& operator=(const ResolveTexture&) = default;
  ~ResolveTexture() override = default;

  // Texture::release.
  void release() override;

  // A render target of width x height in the format of kind (1: 88
  // B8G8R8X8, 2: 10 R16G16B16A16_FLOAT, 3: 2 R32G32B32A32_FLOAT, others: 87
  // B8G8R8A8); sets created_, clears trackFrame_. label only describes the
  // texture ("CrossFadeTransitionTexture"). Returns true.
  bool create(std::uint32_t width, std::uint32_t height, const char* label, std::uint32_t kind);
  // create, then records the frame of every resolve (trackFrame_).
  bool createTracked(std::uint32_t width, std::uint32_t height, const char* label, std::uint32_t kind);
  // True once the GPU has finished the frame of the last resolve: the
  // graphics context's present count is at least lastResolveFrame_ plus the
  // frame-slot count.
  bool hasFrameAdvanced() const;
  // Copies the source of kind into this texture on context: false when the
  // texture was not created, the kind is above 4, the source or the copy
  // program is missing; true once drawn.
  bool resolve(RenderContext& context, std::uint32_t kind);

  // Resolve through the chroma-key copy (set by the owner).
  std::uint8_t keying_ = 0;
  // Record the present count at each resolve.
  std::uint8_t trackFrame_ = 0;
  std::uint64_t lastResolveFrame_ = 0;
};

}  // namespace ovn
