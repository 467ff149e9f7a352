/*
 * Writes an effect model as header, tables and pools in one forward pass. The offsets are computed
 * from the element counts before anything is written, so each loop must emit exactly its fixed
 * record size or the later offsets would miss their tables. Indices and counts are not checked
 * against each other, so a spec can also describe an inconsistent model.
 */
#include "tests/support/effect_model_writer.h"

#include "tests/support/byte_writer.h"

namespace ovn::test {

std::vector<std::uint8_t> EffectModelSpec::bytes() const {
  constexpr std::uint64_t kHeader = 104, kMaterial = 208, kNode = 224, kPart = 120, kVertex = 24;
  // One material, node and part with three vertices give the offsets 104, 312, 536, 656 and 728,
  // and three indices end at 734.
  const std::uint64_t materialOffset = kHeader;
  const std::uint64_t nodeOffset = materialOffset + materials.size() * kMaterial;
  const std::uint64_t partOffset = nodeOffset + nodes.size() * kNode;
  const std::uint64_t vertexOffset = partOffset + parts.size() * kPart;
  const std::uint64_t indexOffset = vertexOffset + vertices.size() * kVertex;
  ByteWriter w;
  w.fill(8);
  for (std::uint32_t v : values) w.u32(v);
  w.u32(static_cast<std::uint32_t>(materials.size()))
      .u32(static_cast<std::uint32_t>(nodes.size()))
      .u32(static_cast<std::uint32_t>(parts.size()))
      .fill(12)
      .u64(materialOffset)
      .u64(nodeOffset)
      .u64(partOffset)
      .u64(vertexOffset)
      .u64(indexOffset)
      .u32(version)
      .fill(12);
  for (const Material& m : materials) {
    w.fill(68);
    // Cutting at 67 characters leaves at least one fill byte after the name in its 68-byte field.
    std::string name = m.texture.substr(0, 67);
    if (m.unterminated) {
      name.assign(68, 'x');
      w.text(name);
    } else {
      w.text(name).fill(68 - name.size());
    }
    w.u64(0);
    for (float c : m.diffuse) w.f32(c);
    for (int i = 0; i < 4; ++i) w.f32(0.5f);  // specular
    for (int i = 0; i < 4; ++i) w.f32(0.25f);  // ambient
    w.u8(m.addressU).u8(m.addressV).fill(14);
  }
  for (const Node& n : nodes) {
    w.fill(4).i32(n.firstChild).i32(n.nextSibling).fill(64);
    for (float f : n.local) w.f32(f);
    // A pairCount of 0 or more is written as it stands, even when it disagrees with the pairs; the
    // record has eight slots, unused ones 0.
    w.fill(16).i32(n.pairCount >= 0 ? n.pairCount : static_cast<std::int32_t>(n.pairs.size()));
    for (std::size_t i = 0; i < 8; ++i) {
      w.u32(i < n.pairs.size() ? n.pairs[i][0] : 0).u32(i < n.pairs.size() ? n.pairs[i][1] : 0);
    }
  }
  for (const Part& p : parts) {
    // The counts come before the starts here, unlike in the struct, and the starts are widened to
    // 64 bits.
    w.fill(80).u32(p.vertexCount).u32(p.indexCount).u64(p.firstVertex).u64(p.firstIndex).fill(16);
  }
  for (const auto& v : vertices) {
    w.f32(v[0]).f32(v[1]).f32(v[2]);
    w.u8(0).u8(0).u8(127).u8(0);        // normal +z
    w.u8(255).u8(255).u8(255).u8(255);  // white
    w.u16(0).u16(0);
  }
  for (std::uint16_t i : indices) w.u16(i);
  return w.bytes();
}

EffectModelSpec triangleModel(const std::string& texture) {
  EffectModelSpec spec;
  EffectModelSpec::Material material;
  material.texture = texture;
  spec.materials.push_back(material);
  EffectModelSpec::Node node;
  node.pairs.push_back({0, 0});
  spec.nodes.push_back(node);
  spec.parts.push_back(EffectModelSpec::Part{0, 3, 0, 3});
  spec.vertices = {{-1.0f, -1.0f, 0.0f}, {1.0f, -1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
  spec.indices = {0, 1, 2};
  return spec;
}

}  // namespace ovn::test
