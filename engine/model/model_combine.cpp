// Model::combineFrom: one model's primitives become the union of placed
// copies of models of the same material structure.
//
// Everything is read and built first (the claims, every combined stream and
// index list) and only then written into the primitives' records and
// buffers, so a refusal at any point leaves the model as it was, and a model
// that is one of its own sources reads its old geometry throughout. The
// records keep pointing at the combined bytes, which the model owns until
// release puts the records' own descriptions back.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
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

// The records combineFrom rewrote, each with a copy of what it held before
// (every field that updating a record writes), and the bytes they point at
// now.
struct Model::CombinedGeometry {
  struct Original {
    static constexpr std::uint32_t kStreams = MeshGeometry::kMaxStreams;
    static constexpr std::uint32_t kEntries = MeshVertexFormatTable::kMaxEntries;

    explicit Original(MeshGeometry& r) : record(&r), topology(r.topology_), indexCount(r.indexCount_), streamCount(r.streamCount_) {
      if (const MeshIndexStream* i = r.indexStream()) index = *i;
      for (std::uint32_t k = 0; k < kStreams; ++k) {
        if (k < r.streamCount_ && r.streams_[k].streamOffset != MeshGeometry::kNoRecord) {
          streams[k] = *reinterpret_cast<const MeshVertexStream*>(r.base_ + r.streams_[k].streamOffset);
        }
        if (MeshVertexFormatTable* list = formatList(k)) {
          listCount[k] = list->count;
          for (std::uint32_t j = 0; j < kEntries && j < list->count; ++j) entries[k][j] = list->entries()[j];
        }
      }
    }
    // The element list of stream k, whatever the record's stream count says
    // now; null without one.
    MeshVertexFormatTable* formatList(std::uint32_t k) const {
      const std::uint32_t offset = record->streams_[k].formatTableOffset;
      return k < streamCount && offset != MeshGeometry::kNoRecord
                 ? reinterpret_cast<MeshVertexFormatTable*>(record->base_ + offset)
                 : nullptr;
    }
    void restore() const {
      MeshGeometry& r = *record;
      r.topology_ = topology;
      r.indexCount_ = indexCount;
      r.streamCount_ = streamCount;
      if (r.indexOffset_ != MeshGeometry::kNoRecord) *reinterpret_cast<MeshIndexStream*>(r.base_ + r.indexOffset_) = index;
      for (std::uint32_t k = 0; k < kStreams; ++k) {
        if (k < streamCount && r.streams_[k].streamOffset != MeshGeometry::kNoRecord) {
          *reinterpret_cast<MeshVertexStream*>(r.base_ + r.streams_[k].streamOffset) = streams[k];
        }
        if (MeshVertexFormatTable* list = formatList(k)) {
          list->count = listCount[k];
          for (std::uint32_t j = 0; j < kEntries && j < listCount[k]; ++j) list->entries()[j] = entries[k][j];
        }
      }
    }

    MeshGeometry* record;
    std::uint32_t topology, indexCount, streamCount;
    MeshIndexStream index{};
    MeshVertexStream streams[kStreams]{};
    std::uint32_t listCount[kStreams]{};
    MeshVertexFormat entries[kStreams][kEntries]{};
  };
  std::vector<Original> originals;
  std::vector<void*> blocks;

  void freeBlocks() {
    for (void* block : blocks) memory::release(block);
    blocks.clear();
  }
};

namespace {

constexpr std::uint32_t kFloat3 = 6;  // DXGI R32G32B32_FLOAT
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

// A combined primitive, built but not yet installed.
struct Result {
  Primitive* primitive;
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
  auto* made = new CombinedGeometry;
  std::vector<Result> results;
  const auto refuse = [&made]() {
    made->freeBlocks();
    delete made;
    return true;
  };
  const auto allocate = [&made](std::uint64_t bytes, const char* tag) -> std::uint8_t* {
    if (bytes == 0) return nullptr;
    void* block = memory::allocateZeroedFrom(1, bytes, tag, memory::getCurrentAllocator());
    if (block) made->blocks.push_back(block);
    return static_cast<std::uint8_t*>(block);
  };

  for (std::uint32_t v = 0; v < variations; ++v) {
    const Variation& variation = variationOf(*this, v);
    for (std::uint32_t k = 0; k < variation.primitiveCount; ++k) {
      Primitive& target = variation.primitives[k];
      if (!target.vertexStream) return refuse();

      std::vector<Part> parts;
      std::uint64_t totalVertices = 0, totalIndices = 0;
      bool wide = false;
      for (std::uint32_t j = 0; j < count; ++j) {
        const std::int32_t m = entries[v][k].slots[j].primitiveIndex;
        if (m < 0) continue;
        const Primitive& p = variationOf(*sources[j], v).primitives[m];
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
      Result result{&target, {}};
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
        return refuse();
      }
      out.indexFormat = wide ? kIndex32 : kIndex16;
      out.indexCount = static_cast<std::uint32_t>(totalIndices);
      out.indexData = nullptr;
      for (std::uint32_t i = 0; i < out.streamCount; ++i) {
        out.streams[i].vertexCount = static_cast<std::uint32_t>(totalVertices);
        out.streams[i].vertexData = nullptr;
      }
      if (!canUpdateVertexStream(*target.vertexStream, out)) return refuse();
      if (totalIndices > 0 && !target.vertexStream->indexStream()) return refuse();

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
        if (bytes > std::numeric_limits<std::uint32_t>::max()) return refuse();
        std::uint8_t* data = allocate(bytes, "combinedVertexData");
        if (bytes && !data) return refuse();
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
            const bool moved = kinds[e] != Kind::kOther && to.format == kFloat3 && size >= 12;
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
      if (totalIndices && !indices) return refuse();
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

  // Install: each record keeps its own description for release, then takes
  // the combined one, and the primitive draws from new buffers.
  CombinedGeometry* previous = combinedGeometry_;
  if (previous) made->originals = std::move(previous->originals);
  for (const Result& r : results) {
    MeshGeometry& record = *r.primitive->vertexStream;
    const bool known = std::any_of(made->originals.begin(), made->originals.end(),
                                   [&record](const CombinedGeometry::Original& o) { return o.record == &record; });
    if (!known) made->originals.emplace_back(record);
    updateVertexStream(record, r.desc);
    const bool drawable = r.desc.streamCount > 0 && r.desc.streams[0].vertexCount > 0 && r.desc.indexCount > 0;
    r.primitive->setVertexBuffers(drawable ? GraphicsDevice::createVertexBuffers(record) : nullptr);
    r.primitive->setIndexBuffer(drawable ? GraphicsDevice::createIndexBuffer(record) : nullptr);
  }
  if (previous) {
    previous->freeBlocks();
    delete previous;
  }
  combinedGeometry_ = made;

  // The sources' spheres, placed, merged into one.
  math::Vector4 sphere = transformSphere(matrices[0], sources[0]->boundingSphere_);
  for (std::uint32_t j = 1; j < count; ++j) {
    sphere = mergeSpheres(sphere, transformSphere(matrices[j], sources[j]->boundingSphere_));
  }
  boundingSphere_ = sphere;
  return false;
}

void Model::releaseCombinedGeometry() {
  CombinedGeometry* made = combinedGeometry_;
  if (!made) return;
  combinedGeometry_ = nullptr;
  for (const CombinedGeometry::Original& o : made->originals) o.restore();
  made->freeBlocks();
  delete made;
}

}  // namespace ovn
