#pragma once
// Small helpers the post effects share for their targets and inputs.
//
// Threads: each reads only what it is given (views hold their own
// references); call on the thread that owns the context.

#include <cstdint>
#include <span>

#include "engine/core/matrix.h"
#include "engine/render/resource/post_shader.h"

namespace platform::d3d11 {
class RenderTargetView;
class ShaderResourceView;
}  // namespace platform::d3d11

namespace ovn {

class RenderContext;
class TextureSurface;
namespace memory {
class MemoryAllocatorVirtual;
}

namespace postfx {

// The graphics context's render size (0 x 0 without one).
void renderSize(std::uint32_t* width, std::uint32_t* height);
// The orthographic projection of a w x h target (left 0, right w, bottom
// h, top 0, near -1, far 1); the identity for an empty size.
math::Matrix4 targetProjection(std::uint32_t width, std::uint32_t height);
// The quad scaled to w x h, then projected by targetProjection: the
// unit-quad transform.
math::Matrix4 quadTransform(std::uint32_t width, std::uint32_t height);
// A value of the render settings that is a number, else its default.
inline float finiteOr(float value, float fallback) { return value - value == 0.0f ? value : fallback; }
// Clears target to (0, 0, 0, 0) on the immediate context: for targets that
// a pass reads before it first writes them. Call while the render thread
// is idle (set-up); nothing without a target.
void clearAtCreation(TextureSurface& target);

// Makes pair from vs and ps: allocated under tag from allocator unless it
// exists, created unless it is. False when the block or either shader
// cannot be made (what was made stays for the destructor).
bool createPair(PostShader*& pair, const char* tag, memory::MemoryAllocatorVirtual* allocator, const ShaderBytecode& vs,
                const ShaderBytecode& ps);
// Destroys and frees pair and clears it; nothing for null.
void releasePair(PostShader*& pair);

// One full-screen pass: sets target (no depth), binds pair over the quad of
// resource, copies the lists, binds inputs at pixel slots 0 on with the
// linear-clamp sampler, draws and unbinds the inputs and the target. A null
// pair, or one not created, draws nothing while the target is still set and
// unbound; a null target skips the pass.
void runPass(RenderContext& context, PostFxResource& resource, PostShader* pair,
             platform::d3d11::RenderTargetView* target, const ShaderParamList& vertexList,
             const ShaderParamList& pixelList, std::span<platform::d3d11::ShaderResourceView* const> inputs);

// The mip-0 size of the 2D texture under a view; false (both 0) for a null
// view or a view of anything else.
bool textureSize(platform::d3d11::ShaderResourceView* view, std::uint32_t* width, std::uint32_t* height);
bool targetSize(platform::d3d11::RenderTargetView* view, std::uint32_t* width, std::uint32_t* height);
// The size of the colour target bound on context; false when none is.
bool colorTargetSize(const RenderContext& context, std::uint32_t* width, std::uint32_t* height);
// Binds the device's linear-clamp sampler at pixel slots 0 to count - 1
// (the stand-in's kernels sample texture n through sampler n).
void bindLinearClamp(RenderContext& context, std::uint32_t count);
// Unbinds pixel-shader resource slots 0 to count - 1.
void unbindPixelResources(RenderContext& context, std::uint32_t count);

}  // namespace postfx
}  // namespace ovn
