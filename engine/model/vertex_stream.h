#pragma once
// Vertex streams: the operations on a model's vertex stream record (the
// renderer's MeshGeometry, the "VXST" record of the GPU resource table),
// the editable description of one, the per-frame BlendVertexBuffer of a
// blend-shape primitive, and the DXGI and topology helpers the model code
// shares. The draw entry point of a primitive is Primitive::drawPrimitive
// (scene_graph.h, defined in vertex_stream.cpp).
//
// A record names an index buffer and up to two vertex streams; the element
// list named by stream 0 lists the elements of both streams (each with its
// input slot) and is what input layouts and layout keys read. Element byte
// offsets are written into that list when an input layout is built
// (GraphicsDevice::buildVertexElements): per slot, each element starts at
// the running offset of its slot, which then moves past it to the next
// multiple of 4.
//
// describe hands out only what lies inside the record's streams: an element
// whose offset plus size passes its stream's stride is left out (its entry
// stays empty), at most 16 elements are described, and a stream count above
// two describes two. Readers of vertex bytes (shadow copies, blend mixing)
// therefore stay inside each vertex; they still check vertex indices
// against the stream's vertex count.
//
// Threads: describe and update on the thread that builds the model, before
// the record is drawn; drawing on the render thread or a layer sub-thread
// with that thread's context.

#include <cstdint>

namespace platform::d3d11 {
class Buffer;
}

namespace ovn {

class RenderContext;
struct MeshGeometry;
struct Primitive;
struct VertexBufferDX11;

struct VertexStreamDesc {
  static constexpr std::uint32_t kMaxStreams = 16;
  static constexpr std::uint32_t kMaxElements = 16;
  static constexpr std::uint32_t kEmptySlot = 0xFFFFFFFFu;

  struct Stream {
    const void* vertexData;
    std::uint32_t reserved0;
    std::uint32_t stride;        // bytes
    std::uint32_t elementCount;  // the count of the stream's element list, at most kMaxElements
    std::uint32_t reserved1;
    std::uint32_t vertexCount;
    std::uint32_t reserved2;
  };
  struct Element {
    std::uint32_t byteOffset;
    std::uint32_t reserved;
    std::uint32_t format;  // DXGI
    std::uint32_t byteSize;
    std::uint32_t inputSlot;  // kEmptySlot: no element here
  };

  std::uint32_t topology;  // Direct3D 11 primitive topology
  std::uint32_t indexCount;
  const void* indexData;  // null without an index buffer
  std::uint32_t reserved;
  std::uint32_t indexFormat;  // 42 32-bit, 57 16-bit; 0 without an index buffer
  std::uint32_t streamCount;
  Stream streams[kMaxStreams];
  // Entry j describes element j of the list (the vertex shader's input j).
  Element elements[kMaxElements];
};

// ---- The record ----

// Fills out from the record (see the header comment for what is left out).
void describeVertexStream(const MeshGeometry& record, VertexStreamDesc* out);
// Writes desc back: topology, index count and stream count, the index
// buffer's data and format, each stream's data, stride and vertex count,
// the element list counts and the elements whose slot is their stream.
// False, with nothing written, when desc asks for more streams than the
// record has, a stream the record has no buffer for, or more elements than
// a stream's list holds (the record's lists cannot grow).
bool updateVertexStream(MeshGeometry& record, const VertexStreamDesc& desc);
// Whether updateVertexStream would take desc (it checks nothing more).
bool canUpdateVertexStream(const MeshGeometry& record, const VertexStreamDesc& desc);
// The index bytes, or null without an index buffer.
const void* vertexStreamIndexData(const MeshGeometry& record);
// 42 when the record's index buffer holds 32-bit indices, else 57.
std::uint32_t vertexStreamIndexFormat(const MeshGeometry& record);
// Binds vertexBuffers from slot 0 and indexBuffer, sets the topology and
// draws indexCount indices from 0. Nothing without vertex or index buffers.
void drawVertexStream(const MeshGeometry& record, RenderContext& context, const VertexBufferDX11* vertexBuffers,
                      platform::d3d11::Buffer* indexBuffer);

// The input-layout key of the record's element list: crc32String of the
// decimal text "%d%d%d" of (format, byte size, input slot) of each element
// in list order (at most 255 characters). Offsets and semantics are not part
// of it.
std::uint32_t computeLayoutKey(const MeshGeometry& record);
// The key registered for the record when its shader sets were made
// (shader_variant_sets.h), 0 when none (or no shader manager).
std::uint32_t layoutKey(const MeshGeometry& record);
// Registers key for the record (replacing an earlier one); forgets it.
void registerLayoutKey(const MeshGeometry& record, std::uint32_t key);
void forgetLayoutKey(const MeshGeometry& record);

// ---- BlendVertexBuffer ----

// Three dynamic copies of a primitive's vertex buffers, one per render
// frame slot, so that blend-shape mixing rewrites one while the frames in
// flight still read the others. Owns its buffer sets (released by release
// and by the destructor).
class BlendVertexBuffer {
public:
  static constexpr std::uint32_t kSlotCount = 3;

  BlendVertexBuffer() = default;
  ~BlendVertexBuffer() { release(); }
  BlendVertexBuffer(const BlendVertexBuffer&) = delete;
  BlendVertexBuffer& operator=(const BlendVertexBuffer&) = delete;

  // Three null slots (forgets, does not release).
  void clear();
  // Releases the slots, then fills each with dynamic buffers made from the
  // primitive's vertex stream record (null when it has none or creation
  // fails).
  void create(const Primitive& primitive);
  void release();
  bool isComplete() const;
  // Slot i, null for i outside 0 to 2.
  VertexBufferDX11* slot(std::uint32_t i) const { return i < kSlotCount ? slots_[i] : nullptr; }

private:
  VertexBufferDX11* slots_[kSlotCount] = {};
};

// The slot blend mixing writes and the mesh pass draws this frame: the
// renderer's rendered-frame counter mod 3.
std::uint32_t currentBlendSlot();

// ---- Helpers ----

// Bytes of one element of a DXGI format (of one 4x4 block for compressed
// formats); 0 for 0 and formats above 88.
std::uint32_t dxgiFormatByteSize(std::uint32_t format);
// The topology of the primitive kind kept in bits 26-27 of a flag word:
// 0 triangle list (4), 0x4000000 line list (2), 0x8000000 point list (1),
// 0xC000000 triangle strip (5); any other value 0.
std::uint32_t topologyFromPrimitiveBits(std::uint32_t bits);
// Primitives of indexCount indices: line list / 2, triangle list / 3,
// triangle strip - 2 (0 below 2 indices), any other topology indexCount.
std::uint32_t primitiveCountForTopology(std::uint32_t indexCount, std::uint32_t topology);

}  // namespace ovn
