/*
 * Builds the vertices of a deformed base primitive on the CPU and writes them into a mapped GPU
 * buffer. mixBlendShapes checks the input and, for each stream, maps the buffer, copies the base
 * vertices in and calls mixStream. That function pairs base and target attributes by kind, lets
 * addDifferences accumulate one target after another, and renormalises the normals last. The order
 * matters: the sums start from the copied base, and a normal has its final direction only once
 * every target has been added.
 */
#include "engine/model/blend_shape_mixing.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/vector_math.h"
#include "engine/model/scene_graph.h"
#include "engine/model/shader_variant_sets.h"
#include "engine/model/vertex_stream.h"
#include "engine/render/device/mesh_geometry.h"
#include "engine/render/device/render_context.h"
#include "engine/render/device/vertex_buffer.h"
#include "engine/render/resource/shader_object.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {
namespace d3d = platform::d3d11;
namespace {

constexpr std::uint32_t kOther = 0;
constexpr std::uint32_t kPosition = 1;
constexpr std::uint32_t kNormal = 2;
constexpr std::uint32_t kFloat3 = 6;  // DXGI R32G32B32_FLOAT
constexpr std::uint32_t kFloat3Bytes = 12;

// One vertex attribute as the mixer sees it: kind decides whether it takes part, and offset is
// counted in bytes from the start of its vertex.
struct Attribute {
  std::uint32_t kind;
  std::uint32_t semanticIndex;
  std::uint32_t offset;
  std::uint32_t format;
  std::uint32_t size;
};

// The attributes of stream i: its described elements, named by the vertex
// shader's input of the same position. Only three-float attributes that fit
// their vertex keep a mixing kind.
std::uint32_t attributesOf(const VertexStreamDesc& desc, std::uint32_t i, const VertexShader* shader,
                           Attribute (&out)[VertexStreamDesc::kMaxElements]) {
  std::uint32_t count = 0;
  const std::uint32_t stride = desc.streams[i].stride;
  // The loop covers all elements, not just those of stream i, because j is also the index of the
  // shader input that names the element.
  for (std::uint32_t j = 0; j < VertexStreamDesc::kMaxElements; ++j) {
    const VertexStreamDesc::Element& e = desc.elements[j];
    if (e.inputSlot != i) continue;
    Attribute& a = out[count++];
    a = {kOther, 0, e.byteOffset, e.format, e.byteSize};
    const char* name = shader ? shader->getInputName(j, &a.semanticIndex) : nullptr;
    // The sum is formed in 64 bits so that a huge offset cannot wrap and pass. With a stride of
    // 24, offset 12 ends at exactly 24 and is kept, while offset 16 would end at 28 and stays
    // kOther.
    if (!name || e.format != kFloat3 || std::uint64_t{e.byteOffset} + kFloat3Bytes > stride) continue;
    if (std::strcmp(name, "POSITION") == 0) a.kind = kPosition;
    if (std::strcmp(name, "NORMAL") == 0) a.kind = kNormal;
  }
  return count;
}

// Null when the primitive has no material or effect; attributesOf then finds no names and leaves
// every attribute unmixed.
const VertexShader* vertexShaderOfPrimitive(const Primitive& primitive) {
  const Material* material = primitive.material;
  return material && material->effect ? vertexShaderOf(material->effect->vertexCode) : nullptr;
}

// Copying the bytes avoids any alignment or aliasing demand on the vertex data, whose offsets come
// from the stream description.
float loadFloat(const std::uint8_t* p) {
  float f;
  std::memcpy(&f, p, sizeof(f));
  return f;
}

void storeFloat(std::uint8_t* p, float f) { std::memcpy(p, &f, sizeof(f)); }

// A base attribute and the target attribute of the same kind it moves to.
struct MixPair {
  std::uint32_t baseOffset;
  std::uint32_t targetOffset;
};

// out[v].a += (target[v].b - base[v].a) x weight for every pair, over n
// vertices, in one pass over the vertices. Each component is loaded and
// stored on its own, so nothing waits on a wider store just made.
void addDifferences(std::uint8_t* out, const std::uint8_t* base, std::uint32_t stride, const std::uint8_t* target,
                    std::uint32_t targetStride, const MixPair* pairs, std::uint32_t pairCount, std::uint32_t n,
                    float weight) {
  for (std::uint32_t v = 0; v < n; ++v) {
    std::uint8_t* o = out + std::uint64_t{v} * stride;
    const std::uint8_t* b = base + std::uint64_t{v} * stride;
    const std::uint8_t* t = target + std::uint64_t{v} * targetStride;
    for (std::uint32_t p = 0; p < pairCount; ++p) {
      std::uint8_t* at = o + pairs[p].baseOffset;
      const std::uint8_t* from = b + pairs[p].baseOffset;
      const std::uint8_t* to = t + pairs[p].targetOffset;
      for (std::uint32_t k = 0; k < 12; k += 4) {
        // The difference is taken from the untouched base, not from the running sum, so targets do
        // not influence each other. For a base value of 1, a target of 3 at weight 0.5 gives 2,
        // and a second target of 0 at weight 0.25 then gives 2 + (0 - 1) x 0.25 = 1.75.
        storeFloat(at + k, loadFloat(at + k) + (loadFloat(to + k) - loadFloat(from + k)) * weight);
      }
    }
  }
}

void renormalize(std::uint8_t* out, std::uint32_t stride, std::uint32_t offset, std::uint32_t n) {
  for (std::uint32_t v = 0; v < n; ++v) {
    std::uint8_t* at = out + std::uint64_t{v} * stride + offset;
    const float x = loadFloat(at), y = loadFloat(at + 4), z = loadFloat(at + 8);
    const float s = x * x + y * y + z * z;
    // Written as a negated test so that a NaN sum is skipped along with a zero length; in both
    // cases the stored normal is left as it was mixed.
    if (!(s > 0.0f)) continue;
    const float e = math::reciprocalSqrt(s);
    const float c[3] = {x * e, y * e, z * e};
    // Covers a component that turns into NaN in the scaling itself.
    for (std::uint32_t k = 0; k < 3; ++k) storeFloat(at + 4 * k, std::isnan(c[k]) ? 0.0f : c[k]);
  }
}

// Mixes stream i of the base into the mapped bytes out.
void mixStream(std::uint8_t* out, const VertexStreamDesc& base, std::uint32_t i, const VertexShader* baseShader,
               const Primitive* const* targets, const float* weights, std::uint32_t targetCount) {
  const VertexStreamDesc::Stream& stream = base.streams[i];
  const auto* from = static_cast<const std::uint8_t*>(stream.vertexData);
  Attribute baseAttributes[VertexStreamDesc::kMaxElements];
  const std::uint32_t baseCount = attributesOf(base, i, baseShader, baseAttributes);
  VertexStreamDesc target;
  for (std::uint32_t t = 0; t < targetCount; ++t) {
    // A missing target is passed over without shifting the others, since weights are looked up by
    // the same index t.
    if (!targets[t] || !targets[t]->vertexStream) continue;
    describeVertexStream(*targets[t]->vertexStream, &target);
    if (i >= target.streamCount || !target.streams[i].vertexData) continue;
    Attribute targetAttributes[VertexStreamDesc::kMaxElements];
    const std::uint32_t count = attributesOf(target, i, vertexShaderOfPrimitive(*targets[t]), targetAttributes);
    // If the base has 100 vertices and the target 80, the last 20 keep their base values.
    const std::uint32_t n = std::min(stream.vertexCount, target.streams[i].vertexCount);
    const auto* to = static_cast<const std::uint8_t*>(target.streams[i].vertexData);
    // Pairs in the order the attributes are met, so a base attribute that
    // two target attributes share sums both differences.
    MixPair pairs[VertexStreamDesc::kMaxElements * VertexStreamDesc::kMaxElements];
    std::uint32_t pairCount = 0;
    for (std::uint32_t a = 0; a < baseCount; ++a) {
      if (baseAttributes[a].kind == kOther) continue;
      for (std::uint32_t b = 0; b < count; ++b) {
        if (targetAttributes[b].kind == baseAttributes[a].kind) {
          pairs[pairCount++] = {baseAttributes[a].offset, targetAttributes[b].offset};
        }
      }
    }
    if (pairCount > 0) {
      addDifferences(out, from, stream.stride, to, target.streams[i].stride, pairs, pairCount, n, weights[t]);
    }
  }
  for (std::uint32_t a = 0; a < baseCount; ++a) {
    if (baseAttributes[a].kind == kNormal) {
      // Runs over the whole stream, so normals that no target moved are brought to unit length
      // too.
      renormalize(out, stream.stride, baseAttributes[a].offset, stream.vertexCount);
    }
  }
}

}  // namespace

void mixBlendShapes(BlendVertexBuffer& buffer, RenderContext& context, const Primitive& base,
                    const Primitive* const* targets, const float* weights, std::uint32_t targetCount) {
  if (!buffer.isComplete() || targetCount == 0 || !targets || !weights || !base.vertexStream) return;
  if (base.vertexStream->streamCount_ > 2) return;
  VertexBufferDX11* slot = buffer.slot(currentBlendSlot());
  VertexStreamDesc desc;
  describeVertexStream(*base.vertexStream, &desc);
  const VertexShader* shader = vertexShaderOfPrimitive(base);
  d3d::DeviceContext* device = context.getContext();
  for (std::uint32_t i = 0; i < desc.streamCount; ++i) {
    const VertexStreamDesc::Stream& stream = desc.streams[i];
    d3d::Buffer* target = i < slot->streamCount ? slot->buffers[i] : nullptr;
    const std::uint64_t bytes = std::uint64_t{stream.vertexCount} * stream.stride;
    // A stream that cannot be written is skipped on its own; the remaining streams are still
    // mixed.
    if (!target || !stream.vertexData || bytes == 0) continue;
    d3d::BufferDesc bufferDesc;
    target->getDesc(&bufferDesc);
    // The buffer must hold the whole base stream, because the copy below writes that many bytes
    // without a further check.
    if (bufferDesc.byteWidth < bytes) continue;
    d3d::MappedSubresource mapped;
    if (d3d::failed(device->map(target, 0, d3d::kMapWriteDiscard, 0, &mapped)) || !mapped.data) continue;
    auto* out = static_cast<std::uint8_t*>(mapped.data);
    // Write-discard does not preserve the buffer's earlier contents, so every vertex has to be
    // written, including those that no target changes.
    std::memcpy(out, stream.vertexData, bytes);
    mixStream(out, desc, i, shader, targets, weights, targetCount);
    device->unmap(target, 0);
  }
}

}  // namespace ovn
