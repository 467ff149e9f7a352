#pragma once
// Small helpers the post effects share for their targets and inputs.
//
// Threads: each reads only what it is given (views hold their own
// references); call on the thread that owns the context.

#include <cstdint>

namespace platform::d3d11 {
class RenderTargetView;
class ShaderResourceView;
}  // namespace platform::d3d11

namespace ovn {

class RenderContext;

namespace postfx {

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
