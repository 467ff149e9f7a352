#pragma once
// Shadow vertex buffers: when a model is loaded with them, every primitive
// of variation 0 of its scene graph gets a packed copy of its vertices in
// one layout, POSITION, NORMAL, TEXCOORD, BLENDINDICES, BLENDWEIGHT (each
// attribute at its format's size; a missing NORMAL as 12 zero bytes, any
// other missing one as 4), with a vertex buffer of its own, so the shadow
// passes draw every primitive with one vertex shader. The copy keeps its
// CPU bytes; the index data and index buffer are the primitive's.
//
// A copy covers the vertices the index data uses (largest index other than
// the restart value, plus one). The set is all or nothing: a primitive
// whose shader has no POSITION, whose attributes lie outside its streams'
// elements, or whose indices name vertices its streams do not hold makes
// the whole graph fall back to no shadow buffers.
//
// Ownership: the entries live in the scene graph's shadow list (tag
// "SimpleVector"), their copies in the renderer's graphics allocator (tag
// "SHADOW_VB"); releaseShadowVertexBuffers frees them, the vertex buffers
// and the index-buffer references. The list must be released before the
// graph's block is freed.
//
// Threads: built and released on the loader thread before the graph is
// drawn; bound on render threads.

#include <cstdint>

namespace platform::d3d11 {
class Buffer;
}

namespace ovn {

class RenderContext;
struct Primitive;
struct SceneGraph;
struct VertexBufferDX11;

struct ShadowVertexBuffer {
  void* vertexData = nullptr;       // the packed copy
  const void* indexData = nullptr;  // the primitive's index bytes
  std::uint32_t indexCount = 0;
  std::uint32_t skinKind = 0;     // the primitive's
  std::uint32_t indexFormat = 0;  // DXGI: 42 or 57
  std::uint32_t vertexCount = 0;
  std::uint32_t stride = 0;                        // bytes of one packed vertex
  VertexBufferDX11* vertexBuffers = nullptr;       // one stream over the copy
  platform::d3d11::Buffer* indexBuffer = nullptr;  // one reference of the primitive's
};

// Packs the primitive's vertices into out (vertexData, vertexCount, stride,
// indexFormat, vertexBuffers, indexBuffer) and returns the copy; null, with
// nothing kept, when the primitive cannot have one (see above).
void* buildShadowVertices(const Primitive& primitive, ShadowVertexBuffer* out);

// Releases any earlier set, then builds one entry per primitive of variation
// 0 and sets the graph's ready flag; false (no entries, flag clear) when any
// primitive fails.
bool createShadowVertexBuffers(SceneGraph& graph);
void releaseShadowVertexBuffers(SceneGraph& graph);
// Binds entry i's vertex buffer from slot 0 and its index buffer; nothing
// when i is out of range.
void bindShadowVertexBuffers(const SceneGraph& graph, RenderContext& context, std::uint32_t i);
// Entry i's fields; null or 0 out of range.
const void* shadowVertexData(const SceneGraph& graph, std::uint32_t i);
const void* shadowIndexData(const SceneGraph& graph, std::uint32_t i);
std::uint32_t shadowIndexCount(const SceneGraph& graph, std::uint32_t i);
std::uint32_t shadowSkinKind(const SceneGraph& graph, std::uint32_t i);
std::uint32_t shadowIndexFormat(const SceneGraph& graph, std::uint32_t i);

}  // namespace ovn
