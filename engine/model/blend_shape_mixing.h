#pragma once
// Blend-shape mixing: writes a base primitive's vertices plus the weighted
// differences to its target shapes into this frame's slot of the
// primitive's BlendVertexBuffer (vertex_stream.h).
//
// Per stream of the base: the base vertices are copied into the slot's
// buffer (mapped for write-discard); then for each target with weight w,
// every base attribute the base vertex shader names exactly "POSITION"
// (kind 1) or "NORMAL" (kind 2) moves by (target - base) x w for each
// target attribute of the same kind, when both are three 32-bit floats
// (DXGI 6); other formats are copied, never mixed. Normals of format 6 are
// then renormalised (zero length stays zero, NaN components become 0).
// The base values are read from the base stream, not from the buffer being
// written, and a target mixes only the vertices both streams hold.
//
// Threads: runs where the blend-shape command records (render side), with
// that thread's context; reads only streams no thread writes after loading.

#include <cstdint>

namespace ovn {

class BlendVertexBuffer;
class RenderContext;
struct Primitive;

// Nothing unless all three slots exist, targetCount > 0 and the base
// stream has at most two streams.
void mixBlendShapes(BlendVertexBuffer& buffer, RenderContext& context, const Primitive& base,
                    const Primitive* const* targets, const float* weights, std::uint32_t targetCount);

}  // namespace ovn
