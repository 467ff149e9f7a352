/*
 * Repacks the vertices of a scene graph's first variation into one interleaved stream per
 * primitive and hands the results out by primitive index. createShadowVertexBuffers runs the
 * sequence: it drops the old list, installs a list of empty entries in the graph, then has
 * buildShadowVertices fill them one at a time. The primitive's own vertex shader decides which
 * stream element feeds which attribute. Release, binding and the field queries all work from the
 * list stored in the graph.
 */
#include "engine/model/shadow_vertex_buffer.h"

#include <cstring>
#include <new>

#include "engine/core/memory.h"
#include "engine/model/scene_graph.h"
#include "engine/model/shader_variant_sets.h"
#include "engine/model/vertex_stream.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/graphics_heap.h"
#include "engine/render/device/mesh_geometry.h"
#include "engine/render/resource/shader_object.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {
namespace {

constexpr std::uint32_t kAttributes = 5;
// The order here is the packed order, and index 0 must stay POSITION because buildShadowVertices
// treats a missing attribute 0 as a failure. kMissingBytes runs parallel to it.
constexpr const char* kSemantics[kAttributes] = {"POSITION", "NORMAL", "TEXCOORD", "BLENDINDICES", "BLENDWEIGHT"};
// Zero bytes written for a missing attribute (POSITION cannot be missing).
constexpr std::uint32_t kMissingBytes[kAttributes] = {0, 12, 4, 4, 4};

// Falls back to the current allocator when there is no graphics allocator; the casts give both
// branches one type.
memory::MemoryAllocator* shadowAllocator() {
  memory::MemoryAllocatorVirtual* heap = graphics::getAllocator();
  return heap ? static_cast<memory::MemoryAllocator*>(heap)
              : static_cast<memory::MemoryAllocator*>(memory::getCurrentAllocator());
}

// Where one attribute of the shadow layout comes from.
struct Source {
  const std::uint8_t* data = nullptr;  // null: zero bytes
  std::uint32_t stride = 0;
  std::uint32_t offset = 0;
  std::uint32_t bytes = 0;
};

// The vertices the index data uses: the largest index other than the
// restart value, plus one (1 for no indices).
std::uint64_t usedVertexCount(const void* indices, std::uint32_t count, std::uint32_t format) {
  // Held in 64 bits so that adding one cannot wrap: the largest 32-bit index that counts,
  // 0xFFFFFFFE, gives 0xFFFFFFFF, which still fits the entry's 32-bit vertexCount. With 16-bit
  // indices 0, 1, 2, 0xFFFF, 5 the restart value is skipped and the result is 6.
  std::uint64_t largest = 0;
  const auto* bytes = static_cast<const std::uint8_t*>(indices);
  for (std::uint32_t i = 0; bytes && i < count; ++i) {
    if (format == MeshGeometry::kIndexFormat32) {
      std::uint32_t index;
      std::memcpy(&index, bytes + 4 * std::uint64_t{i}, 4);
      if (index != 0xFFFFFFFFu && index > largest) largest = index;
    } else {
      std::uint16_t index;
      std::memcpy(&index, bytes + 2 * std::uint64_t{i}, 2);
      if (index != 0xFFFFu && index > largest) largest = index;
    }
  }
  return largest + 1;
}

// The range check behind binding and the field queries; a graph without a list gives null for
// every index.
ShadowVertexBuffer* entry(const SceneGraph& graph, std::uint32_t i) {
  return graph.shadowBuffers && i < graph.shadowBufferCount ? &graph.shadowBuffers[i] : nullptr;
}

// Leaves indexData alone, because those bytes belong to the primitive. Resetting the entry keeps
// no pointer to what was just released.
void releaseEntry(ShadowVertexBuffer& e) {
  memory::release(e.vertexData);
  GraphicsDevice::destroyVertexBuffer(e.vertexBuffers);
  GraphicsDevice::releaseIndexBuffer(e.indexBuffer);
  e = ShadowVertexBuffer{};
}

}  // namespace

void* buildShadowVertices(const Primitive& primitive, ShadowVertexBuffer* out) {
  if (!out || !primitive.vertexStream || !primitive.material || !primitive.material->effect) return nullptr;
  const VertexShader* shader = vertexShaderOf(primitive.material->effect->vertexCode);
  if (!shader) return nullptr;
  VertexStreamDesc desc;
  describeVertexStream(*primitive.vertexStream, &desc);

  Source sources[kAttributes];
  // Grows by each attribute's size: a 12-byte POSITION with the other four missing gives 12 + 12 +
  // 4 + 4 + 4 = 36.
  std::uint64_t stride = 0;
  const std::uint64_t vertexCount = usedVertexCount(desc.indexData, desc.indexCount, desc.indexFormat);
  for (std::uint32_t a = 0; a < kAttributes; ++a) {
    const std::int32_t reg = shader->findInputRegister(kSemantics[a], 0);
    if (reg < 0) {
      if (a == 0) return nullptr;
      sources[a].bytes = kMissingBytes[a];
      stride += sources[a].bytes;
      continue;
    }
    // The shader's input register doubles as the index into the described elements, so it has to
    // be below their count before it is used.
    if (static_cast<std::uint32_t>(reg) >= desc.streams[0].elementCount) return nullptr;
    // The attribute's bytes must lie inside its vertex, and every vertex the
    // indices use inside its stream.
    const VertexStreamDesc::Element& element = desc.elements[reg];
    if (element.inputSlot >= desc.streamCount) return nullptr;
    const VertexStreamDesc::Stream& stream = desc.streams[element.inputSlot];
    Source& source = sources[a];
    source.bytes = dxgiFormatByteSize(element.format);
    // The sum is taken in 64 bits so a large offset cannot wrap past the test. A 12-byte attribute
    // at offset 12 needs a stride of at least 24, and indices that reach vertex 5 need a stream of
    // at least 6 vertices.
    if (!stream.vertexData || vertexCount > stream.vertexCount ||
        std::uint64_t{element.byteOffset} + source.bytes > stream.stride) {
      return nullptr;
    }
    source.data = static_cast<const std::uint8_t*>(stream.vertexData);
    source.stride = stream.stride;
    source.offset = element.byteOffset;
    stride += source.bytes;
  }

  // The checks that reject a primitive all come before this allocation, so those exits have
  // nothing to free and leave out untouched.
  auto* copy = static_cast<std::uint8_t*>(memory::allocateFrom(vertexCount * stride, "SHADOW_VB", shadowAllocator()));
  if (!copy) return nullptr;
  std::uint8_t* to = copy;
  for (std::uint64_t v = 0; v < vertexCount; ++v) {
    for (const Source& source : sources) {
      if (source.data) {
        // Sources stand in packed order, so the write position just moves on by each size. For
        // vertex 2 of a stream with stride 32 and offset 12 the read starts at byte 2 * 32 + 12 =
        // 76.
        std::memcpy(to, source.data + v * source.stride + source.offset, source.bytes);
      } else {
        std::memset(to, 0, source.bytes);
      }
      to += source.bytes;
    }
  }
  out->vertexData = copy;
  out->vertexCount = static_cast<std::uint32_t>(vertexCount);
  out->stride = static_cast<std::uint32_t>(stride);
  out->indexFormat = desc.indexFormat;
  out->vertexBuffers = GraphicsDevice::createVertexBuffer(copy, out->stride, out->vertexCount);
  out->indexBuffer = primitive.indexBuffer;
  // The entry holds its own reference, which releaseEntry gives back.
  if (out->indexBuffer) out->indexBuffer->addRef();
  return copy;
}

bool createShadowVertexBuffers(SceneGraph& graph) {
  // Must come first: the list pointer is overwritten below, and the earlier entries could no
  // longer be released.
  releaseShadowVertexBuffers(graph);
  const std::uint64_t count = graph.variationCount ? graph.variations[0].primitiveCount : 0;
  if (count > 0xFFFFFFFFu) return false;
  // Asks for at least one entry, so a null result means a failed allocation even for a graph
  // without primitives; such a graph ends up built with a count of 0.
  auto* entries = static_cast<ShadowVertexBuffer*>(
      memory::allocateAlignedFrom(alignof(ShadowVertexBuffer), (count ? count : 1) * sizeof(ShadowVertexBuffer),
                                  "SimpleVector", memory::getCurrentAllocator()));
  if (!entries) return false;
  // All entries are constructed and the list is installed in the graph before any is filled, so
  // that when primitive i fails, the release call finds the finished entries and sees the later
  // ones as empty.
  for (std::uint64_t i = 0; i < count; ++i) new (entries + i) ShadowVertexBuffer();
  graph.shadowBuffers = entries;
  graph.shadowBufferCount = static_cast<std::uint32_t>(count);
  for (std::uint64_t i = 0; i < count; ++i) {
    const Primitive& primitive = graph.variations[0].primitives[i];
    ShadowVertexBuffer& e = entries[i];
    if (!buildShadowVertices(primitive, &e)) {
      releaseShadowVertexBuffers(graph);
      return false;
    }
    // buildShadowVertices does not set these three fields. The index bytes are borrowed, so the
    // primitive's index data has to outlive the entry.
    e.indexData = primitive.vertexStreamIndexData();
    e.indexCount = primitive.vertexStreamIndexCount();
    e.skinKind = primitive.skinKind;
  }
  graph.shadowBuffersBuilt = 1;
  return true;
}

void releaseShadowVertexBuffers(SceneGraph& graph) {
  for (std::uint32_t i = 0; graph.shadowBuffers && i < graph.shadowBufferCount; ++i) {
    releaseEntry(graph.shadowBuffers[i]);
  }
  memory::release(graph.shadowBuffers);
  graph.shadowBuffers = nullptr;
  graph.shadowBufferCount = 0;
  graph.shadowBuffersBuilt = 0;
}

void bindShadowVertexBuffers(const SceneGraph& graph, RenderContext& context, std::uint32_t i) {
  const ShadowVertexBuffer* e = entry(graph, i);
  if (!e) return;
  GraphicsDevice::setVertexBuffers(context, e->vertexBuffers);
  // 42 is DXGI's 32-bit unsigned index format and 57 its 16-bit one.
  GraphicsDevice::setIndexBuffer(context, e->indexBuffer, e->indexFormat == MeshGeometry::kIndexFormat32 ? 42 : 57);
}

const void* shadowVertexData(const SceneGraph& graph, std::uint32_t i) {
  const ShadowVertexBuffer* e = entry(graph, i);
  return e ? e->vertexData : nullptr;
}

const void* shadowIndexData(const SceneGraph& graph, std::uint32_t i) {
  const ShadowVertexBuffer* e = entry(graph, i);
  return e ? e->indexData : nullptr;
}

std::uint32_t shadowIndexCount(const SceneGraph& graph, std::uint32_t i) {
  const ShadowVertexBuffer* e = entry(graph, i);
  return e ? e->indexCount : 0;
}

std::uint32_t shadowSkinKind(const SceneGraph& graph, std::uint32_t i) {
  const ShadowVertexBuffer* e = entry(graph, i);
  return e ? e->skinKind : 0;
}

// The 0 for an index out of range matches neither DXGI index format.
std::uint32_t shadowIndexFormat(const SceneGraph& graph, std::uint32_t i) {
  const ShadowVertexBuffer* e = entry(graph, i);
  return e ? e->indexFormat : 0;
}

}  // namespace ovn
