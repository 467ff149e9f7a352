// Model::combineFrom: one model's primitives become the union of placed
// copies of models of the same material structure.
//
// Everything is read and built first (the claims, every combined stream and
// index list) and only then installed, so a refusal at any point leaves the
// model as it was, and a model that is one of its own sources reads its old
// geometry throughout. The combined geometry is the model's own: each
// primitive gets a copy of the pack's primitive with a vertex stream record
// and buffers of its own, which the model draws in place of the pack's. The
// pack's records, which every other model of the pack draws, are only read.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/memory.h"
#include "engine/model/model.h"
#include "engine/model/model_bounds.h"
#include "engine/model/scene_graph.h"
#include "engine/model/shader_variant_sets.h"
#include "engine/model/vertex_stream.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/mesh_geometry.h"
#include "engine/render/resource/shader_object.h"

namespace ovn {

struct Model::CombinedGeometry {
  // A primitive of the pack copied with a record of its own: the record's
  // header, index descriptor, stream descriptors and element lists, laid
  // out in this object so that the record's offsets count from its start,
  // and its own vertex and index buffers.
  struct Copy {
    struct FormatList {
      MeshVertexFormatTable table;
      MeshVertexFormat entries[MeshVertexFormatTable::kMaxEntries];
    };

    explicit Copy(const Primitive& from) : primitive(from) {
      primitive.vertexBuffers = nullptr;  // the pack's, not this copy's
      primitive.indexBuffer = nullptr;
      primitive.vertexStream = &record;
      if (from.vertexStream) copyRecord(*from.vertexStream);
    }
    ~Copy() {
      primitive.setVertexBuffers(nullptr);
      primitive.setIndexBuffer(nullptr);
      if (keyed) forgetLayoutKey(record);
    }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    std::uint32_t offsetOf(const void* part) const {
      return static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(part) - base());
    }
    std::uint8_t* base() const { return reinterpret_cast<std::uint8_t*>(const_cast<Copy*>(this)); }

    // Only what the pack's record holds is read: a record carries the
    // entries of its streamCount_ streams and no more.
    void copyRecord(const MeshGeometry& from) {
      record.base_ = base();
      record.runtimeSlot_ = from.runtimeSlot_;
      record.reserved0_ = from.reserved0_;
      record.topology_ = from.topology_;
      record.indexCount_ = from.indexCount_;
      record.streamCount_ = from.streamCount_;
      record.reserved1_ = from.reserved1_;
      record.indexOffset_ = MeshGeometry::kNoRecord;
      if (const MeshIndexStream* i = from.indexStream()) {
        index = *i;
        record.indexOffset_ = offsetOf(&index);
      }
      const std::uint32_t streamCount = std::min(from.streamCount_, MeshGeometry::kMaxStreams);
      for (std::uint32_t k = 0; k < MeshGeometry::kMaxStreams; ++k) {
        record.streams_[k] = {MeshGeometry::kNoRecord, MeshGeometry::kNoRecord};
        if (k >= streamCount) continue;
        if (const MeshVertexStream* vertices = from.vertexStream(k)) {
          streams[k] = *vertices;
          record.streams_[k].streamOffset = offsetOf(&streams[k]);
        }
        const std::uint32_t at = from.streams_[k].formatTableOffset;
        if (at == MeshGeometry::kNoRecord) continue;
        // Streams naming one list keep sharing it.
        std::uint32_t owner = k;
        for (std::uint32_t e = 0; e < k; ++e) {
          if (from.streams_[e].formatTableOffset == at) owner = e;
        }
        if (owner == k) {
          auto* list = reinterpret_cast<MeshVertexFormatTable*>(from.base_ + at);
          lists[k].table.count = std::min(list->count, MeshVertexFormatTable::kMaxEntries);
          for (std::uint32_t j = 0; j < lists[k].table.count; ++j) lists[k].entries[j] = list->entries()[j];
        }
        record.streams_[k].formatTableOffset = offsetOf(&lists[owner].table);
      }
      // The input layouts of the pack's record serve the copy.
      if (const std::uint32_t key = layoutKey(from)) {
        registerLayoutKey(record, key);
        keyed = true;
      }
    }

    MeshIndexStream index{};
    MeshVertexStream streams[MeshGeometry::kMaxStreams]{};
    FormatList lists[MeshGeometry::kMaxStreams]{};
    MeshGeometry record{};
    Primitive primitive;
    bool keyed = false;
  };
  static_assert(offsetof(Copy::FormatList, entries) == sizeof(MeshVertexFormatTable));

  ~CombinedGeometry() {
    variations.clear();  // the records point into the blocks
    for (void* block : blocks) memory::release(block);
  }

  // By variation and primitive.
  std::vector<std::vector<std::unique_ptr<Copy>>> variations;
  std::vector<void*> blocks;
};

namespace {

constexpr std::uint32_t kCombineFloat3 = 6;  // DXGI R32G32B32_FLOAT
constexpr std::uint32_t kIndex32 = MeshGeometry::kIndexFormat32;
constexpr std::uint32_t kIndex16 = 57;
constexpr std::uint32_t kNoMaterial = 0xFFFFFFFFu;

enum class Kind { kOther, kPoint, kDirection };

// One source's record for a primitive of this model.
struct SourceSlot {
  std::int32_t primitiveIndex = -1;
  bool claimed = false;
};

std::uint32_t materialIdOf(const Primitive& p) { return p.material ? p.material->nameId : kNoMaterial; }

std::uint32_t variationCount(const Model& m) {
  return m.sceneGraph_ && m.sceneGraph_->variations ? static_cast<std::uint32_t>(m.sceneGraph_->variationCount) : 0;
}

const Variation& variationOf(const Model& m, std::uint32_t v) { return m.sceneGraph_->variations[v]; }

// The kinds of the vertex shader's inputs, element by element: "POSITION"
// moves as a point, "NORMAL" turns as a direction.
void elementKinds(const Primitive& p, Kind (&out)[VertexStreamDesc::kMaxElements]) {
  std::fill(std::begin(out), std::end(out), Kind::kOther);
  const Material* material = p.material;
  const VertexShader* shader = material && material->effect ? vertexShaderOf(material->effect->vertexCode) : nullptr;
  if (!shader) return;
  for (std::uint32_t j = 0; j < VertexStreamDesc::kMaxElements; ++j) {
    std::uint32_t semanticIndex = 0;
    const char* name = shader->getInputName(j, &semanticIndex);
    if (!name) continue;
    if (std::strcmp(name, "POSITION") == 0) out[j] = Kind::kPoint;
    if (std::strcmp(name, "NORMAL") == 0) out[j] = Kind::kDirection;
  }
}

void transformElement(std::uint8_t* at, const math::Matrix4& m, Kind kind) {
  float v[3];
  std::memcpy(v, at, sizeof(v));
  math::Vector4 r = math::transform(math::Vector4{v[0], v[1], v[2], kind == Kind::kPoint ? 1.0f : 0.0f}, m);
  if (kind == Kind::kDirection) {
    const float length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    if (length > 0.0f && std::isfinite(length)) r = r * (1.0f / length);
  }
  const float out[3] = {r.x, r.y, r.z};
  std::memcpy(at, out, sizeof(out));
}

// One source primitive that contributes to a combined primitive.
struct Part {
  const Model* source;
  const Primitive* primitive;
  std::uint32_t index;  // in the source's variation
  const math::Matrix4* placement;
  VertexStreamDesc desc;
  std::uint32_t vertexCount;  // of stream 0
  std::uint32_t indexCount;   // 0 without index data
};

// A combined primitive, built but not yet installed: primitive k of
// variation v, from the pack's primitive.
struct Result {
  std::uint32_t v, k;
  const Primitive* primitive;
  VertexStreamDesc desc;
};

// The smallest sphere holding both (c, r) and the accumulated (C, R).
math::Vector4 mergeSpheres(const math::Vector4& acc, const math::Vector4& add) {
  const math::Vector4 C{acc.x, acc.y, acc.z, 0.0f}, c{add.x, add.y, add.z, 0.0f};
  const float R = acc.w, r = add.w;
  const math::Vector4 delta = C - c;
  const float d = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
  if (R >= r + d) return acc;
  if (r >= R + d) return add;  // the added sphere holds the other
  const float merged = (d + r + R) * 0.5f;
  const math::Vector4 centre = c + delta * ((merged - r) / d);
  return math::Vector4{centre.x, centre.y, centre.z, merged};
}

}  // namespace

bool Model::combineFrom(Model* const* sources, std::uint32_t count, const math::Matrix4* matrices,
                        std::uint32_t matrixCount) {
  if (count == 0 || count != matrixCount || !sources || !matrices) return true;
  for (std::uint32_t j = 0; j < count; ++j) {
    if (!sources[j]) return true;
  }
  if (setup()) return true;
  for (std::uint32_t j = 0; j < count; ++j) {
    if (sources[j]->setup()) return true;
  }
  const std::uint32_t variations = variationCount(*this);
  if (variations == 0) return true;

  // Per variation and primitive: its material and one slot per source.
  struct Entry {
    std::uint32_t materialId;
    std::vector<SourceSlot> slots;
  };
  std::vector<std::vector<Entry>> entries(variations);
  for (std::uint32_t v = 0; v < variations; ++v) {
    const Variation& variation = variationOf(*this, v);
    for (std::uint64_t k = 0; k < variation.primitiveCount; ++k) {
      entries[v].push_back({materialIdOf(variation.primitives[k]), std::vector<SourceSlot>(count)});
    }
  }

  // Claims: each source primitive takes the first unclaimed entry of its
  // material in the same variation.
  for (std::uint32_t j = 0; j < count; ++j) {
    const Model& source = *sources[j];
    for (std::uint32_t v = 0; v < variationCount(source); ++v) {
      const Variation& variation = variationOf(source, v);
      for (std::uint64_t m = 0; m < variation.primitiveCount; ++m) {
        const std::uint32_t material = materialIdOf(variation.primitives[m]);
        if (v >= variations) return true;
        bool known = false;
        for (Entry& entry : entries[v]) {
          if (entry.materialId != material) continue;
          known = true;
          if (entry.slots[j].claimed) continue;
          entry.slots[j].claimed = true;
          if (source.isPrimitiveShown(static_cast<std::uint32_t>(m))) entry.slots[j].primitiveIndex = static_cast<std::int32_t>(m);
          break;
        }
        if (!known) return true;
      }
    }
  }

  // Every source has this model's shape.
  for (std::uint32_t j = 0; j < count; ++j) {
    if (variationCount(*sources[j]) != variations) return true;
    for (std::uint32_t v = 0; v < variations; ++v) {
      if (variationOf(*sources[j], v).primitiveCount != variationOf(*this, v).primitiveCount) return true;
    }
  }

  // Build every combined primitive before touching any.
  auto made = std::make_unique<CombinedGeometry>();
  std::vector<Result> results;
  const auto allocate = [&made](std::uint64_t bytes, const char* tag) -> std::uint8_t* {
    if (bytes == 0) return nullptr;
    void* block = memory::allocateZeroedFrom(1, bytes, tag, memory::getCurrentAllocator());
    if (block) made->blocks.push_back(block);
    return static_cast<std::uint8_t*>(block);
  };

  for (std::uint32_t v = 0; v < variations; ++v) {
    const Variation& variation = variationOf(*this, v);
    for (std::uint32_t k = 0; k < variation.primitiveCount; ++k) {
      const Primitive& target = variation.primitives[k];
      if (!target.vertexStream) return true;

      std::vector<Part> parts;
      std::uint64_t totalVertices = 0, totalIndices = 0;
      bool wide = false;
      for (std::uint32_t j = 0; j < count; ++j) {
        const std::int32_t m = entries[v][k].slots[j].primitiveIndex;
        if (m < 0) continue;
        const Primitive& p = *sources[j]->variationPrimitive(v, static_cast<std::uint32_t>(m));
        if (!p.vertexStream) continue;  // nothing to draw, nothing to add
        Part part{sources[j], &p, static_cast<std::uint32_t>(m), &matrices[j], {}, 0, 0};
        describeVertexStream(*p.vertexStream, &part.desc);
        if (part.desc.streamCount == 0 || !part.desc.streams[0].vertexData) continue;
        part.vertexCount = part.desc.streams[0].vertexCount;
        part.indexCount = part.desc.indexData ? part.desc.indexCount : 0;
        totalVertices += part.vertexCount;
        totalIndices += part.indexCount;
        wide = wide || part.desc.indexFormat == kIndex32;
        parts.push_back(part);
      }

      // The layout of the sources (the last one where they differ), or the
      // primitive's own when nothing contributes; the counts are the sums.
      Result result{v, k, &target, {}};
      VertexStreamDesc& out = result.desc;
      if (parts.empty()) {
        describeVertexStream(*target.vertexStream, &out);
      } else {
        out = parts.back().desc;
      }
      // Past 0xFFFF vertices the 16-bit indices cannot reach them all (and
      // would meet the strip cut value): such a primitive gets 32-bit indices.
      wide = wide || totalVertices > 0xFFFFu;
      if (totalVertices > std::numeric_limits<std::uint32_t>::max() ||
          totalIndices > std::numeric_limits<std::uint32_t>::max()) {
        return true;
      }
      out.indexFormat = wide ? kIndex32 : kIndex16;
      out.indexCount = static_cast<std::uint32_t>(totalIndices);
      out.indexData = nullptr;
      for (std::uint32_t i = 0; i < out.streamCount; ++i) {
        out.streams[i].vertexCount = static_cast<std::uint32_t>(totalVertices);
        out.streams[i].vertexData = nullptr;
      }
      if (!canUpdateVertexStream(*target.vertexStream, out)) return true;
      if (totalIndices > 0 && !target.vertexStream->indexStream()) return true;

      Kind kinds[VertexStreamDesc::kMaxElements];
      elementKinds(target, kinds);
      math::Matrix4 ownInverse = math::matrixIdentity();
      math::Matrix4 own;
      const bool undoOwn = !primitiveMatrix(k, own) && math::matrixNotEqual(own, math::matrixIdentity());
      if (undoOwn) ownInverse = math::matrixInverse(own);

      // Vertices, stream by stream, each source's after the previous ones.
      for (std::uint32_t i = 0; i < out.streamCount; ++i) {
        const std::uint32_t stride = out.streams[i].stride;
        const std::uint64_t bytes = std::uint64_t{stride} * totalVertices;
        if (bytes > std::numeric_limits<std::uint32_t>::max()) return true;
        std::uint8_t* data = allocate(bytes, "combinedVertexData");
        if (bytes && !data) return true;
        out.streams[i].vertexData = data;
        std::uint64_t first = 0;
        for (const Part& part : parts) {
          const VertexStreamDesc& in = part.desc;
          const auto* src = i < in.streamCount ? static_cast<const std::uint8_t*>(in.streams[i].vertexData) : nullptr;
          const std::uint32_t readable = src ? std::min(part.vertexCount, in.streams[i].vertexCount) : 0;
          math::Matrix4 place = *part.placement;
          math::Matrix4 sourceOwn;
          if (!part.source->primitiveMatrix(part.index, part.source->jointPalette_, sourceOwn)) {
            place = math::matrixMultiply(sourceOwn, place);
          }
          if (undoOwn) place = math::matrixMultiply(place, ownInverse);
          for (std::uint32_t e = 0; e < VertexStreamDesc::kMaxElements; ++e) {
            const VertexStreamDesc::Element& to = out.elements[e];
            const VertexStreamDesc::Element& from = in.elements[e];
            // An element the source lays out otherwise stays zero.
            if (to.inputSlot != i || from.inputSlot != i || from.format != to.format) continue;
            const std::uint32_t size = std::min(from.byteSize, to.byteSize);
            // An element that does not lie inside its vertex on both sides (a
            // file's stride too small for its elements) is not copied: it
            // would reach into the next vertex or past the buffers.
            if (size == 0 || std::uint64_t{to.byteOffset} + size > stride ||
                std::uint64_t{from.byteOffset} + size > in.streams[i].stride) {
              continue;
            }
            const bool moved = kinds[e] != Kind::kOther && to.format == kCombineFloat3 && size >= 12;
            for (std::uint32_t n = 0; n < readable; ++n) {
              std::uint8_t* at = data + (first + n) * stride + to.byteOffset;
              std::memcpy(at, src + std::uint64_t{n} * in.streams[i].stride + from.byteOffset, size);
              if (moved) transformElement(at, place, kinds[e]);
            }
          }
          first += part.vertexCount;
        }
      }

      // Indices, each source's moved past the vertices before it; the strip
      // cut value stays the cut value.
      const std::uint32_t indexBytes = wide ? 4 : 2;
      std::uint8_t* indices = allocate(totalIndices * indexBytes, "combinedIndexData");
      if (totalIndices && !indices) return true;
      out.indexData = indices;
      std::uint64_t written = 0, base = 0;
      for (const Part& part : parts) {
        const bool in32 = part.desc.indexFormat == kIndex32;
        const auto* src = static_cast<const std::uint8_t*>(part.desc.indexData);
        for (std::uint32_t n = 0; n < part.indexCount; ++n, ++written) {
          std::uint32_t index = 0;
          if (in32) {
            std::memcpy(&index, src + std::uint64_t{n} * 4, 4);
          } else {
            std::uint16_t half;
            std::memcpy(&half, src + std::uint64_t{n} * 2, 2);
            index = half == 0xFFFFu ? 0xFFFFFFFFu : half;
          }
          if (index != 0xFFFFFFFFu) index += static_cast<std::uint32_t>(base);
          if (wide) {
            std::memcpy(indices + written * 4, &index, 4);
          } else {
            const std::uint16_t half = static_cast<std::uint16_t>(index);
            std::memcpy(indices + written * 2, &half, 2);
          }
        }
        base += part.vertexCount;
      }
      results.push_back(result);
    }
  }

  // Install: each primitive draws from its copy, the pack's left as it is.
  made->variations.resize(variations);
  for (std::uint32_t v = 0; v < variations; ++v) made->variations[v].resize(variationOf(*this, v).primitiveCount);
  for (const Result& r : results) {
    auto copy = std::make_unique<CombinedGeometry::Copy>(*r.primitive);
    // The copy has the pack's record's shape, which the build checked.
    updateVertexStream(copy->record, r.desc);
    const bool drawable = r.desc.streamCount > 0 && r.desc.streams[0].vertexCount > 0 && r.desc.indexCount > 0;
    copy->primitive.setVertexBuffers(drawable ? GraphicsDevice::createVertexBuffers(copy->record) : nullptr);
    copy->primitive.setIndexBuffer(drawable ? GraphicsDevice::createIndexBuffer(copy->record) : nullptr);
    made->variations[r.v][r.k] = std::move(copy);
  }
  delete combinedGeometry_;
  combinedGeometry_ = made.release();

  // The sources' spheres, placed, merged into one.
  math::Vector4 sphere = transformSphere(matrices[0], sources[0]->boundingSphere_);
  for (std::uint32_t j = 1; j < count; ++j) {
    sphere = mergeSpheres(sphere, transformSphere(matrices[j], sources[j]->boundingSphere_));
  }
  boundingSphere_ = sphere;
  return false;
}

void Model::releaseCombinedGeometry() {
  delete combinedGeometry_;
  combinedGeometry_ = nullptr;
}

Primitive* Model::variationPrimitive(std::uint32_t variation, std::uint32_t index) const {
  if (!sceneGraph_ || !sceneGraph_->variations || variation >= sceneGraph_->variationCount) return nullptr;
  const Variation& v = sceneGraph_->variations[variation];
  if (index >= v.primitiveCount) return nullptr;
  if (combinedGeometry_) {
    const auto& copies = combinedGeometry_->variations;
    if (variation < copies.size() && index < copies[variation].size() && copies[variation][index]) {
      return &copies[variation][index]->primitive;
    }
  }
  return &v.primitives[index];
}

}  // namespace ovn
