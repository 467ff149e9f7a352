#pragma once
// Render-time helpers the DrawHelper's command classes share. Included only
// by the draw commands' sources.
//
// Threads: a layer sub-thread with its own RenderContext.

#include <cstdint>

namespace ovn {

class RenderContext;
class ShaderProgram;
class Texture;

namespace draw_detail {

// The built-in program of id; null without the shader manager.
ShaderProgram* programOf(std::uint32_t id);
// Refreshes a texture's sampler that its owner marked stale, then binds the
// texture (the white one for null) to the pixel slot.
void bindTexture(RenderContext& context, ShaderProgram* program, std::uint32_t slot, const Texture* texture);

}  // namespace draw_detail
}  // namespace ovn
