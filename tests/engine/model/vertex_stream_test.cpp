/*
 * Checks how a mesh's vertex stream is described, edited, keyed and drawn. The first tests work on
 * geometry records built in memory: describeVertexStream fills a plain description, which can be
 * changed and written back with updateVertexStream. The later ones need a device, and read the
 * draw log to see which buffers a primitive really used. The log is cleared before each group of
 * draws, so that the counts cover that group alone.
 */
#include "engine/model/vertex_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/model/shader_variant_sets.h"
#include "engine/render/device/vertex_buffer.h"
#include "tests/engine/model/model_fixture.h"
#include "tests/engine/render/device/mesh_geometry_builder.h"

namespace ovn {
namespace {

namespace d3d = platform::d3d11;
using test::BoundModel;
using test::GpuElement;
using test::GpuResourceWriter;
using test::MeshSpec;
using test::ModelTest;
using test::SceneStreamWriter;

MeshVertexFormat formatEntry(std::uint32_t offset, std::uint32_t slot, std::uint32_t size, std::uint32_t format) {
  return MeshVertexFormat{offset, slot, size, format};
}

// A triangle of three 32-byte vertices (POSITION, NORMAL, TEXCOORD).
MeshSpec streamTriangle(std::uint32_t indexFormat = test::kIndex16) {
  // The three elements add up to 12 + 12 + 8 = 32 bytes, the stride. The vertex contents are
  // uniform because the drawing test compares buffer identities and strides, not data.
  MeshSpec mesh;
  mesh.elements = {{0, 0, 12, test::kFloat3}, {12, 0, 12, test::kFloat3}, {24, 0, 8, test::kFloat2}};
  mesh.vertexCount = 3;
  mesh.stride = 32;
  mesh.vertices.assign(3 * 32, 0x11);
  mesh.indexFormat = indexFormat;
  // The width of the indices has to follow the format: three indices take 12 bytes as 32-bit
  // values and 6 bytes as 16-bit ones.
  mesh.indices =
      indexFormat == test::kIndex32 ? test::bytesOf<std::uint32_t>({0, 1, 2}) : test::bytesOf<std::uint16_t>({0, 1, 2});
  mesh.indexCount = 3;
  return mesh;
}

// A graph of one variation whose primitives name the streams given.
std::vector<std::uint8_t> sceneNamingStreams(const std::vector<const char*>& streams) {
  SceneStreamWriter w;
  std::vector<std::vector<std::uint32_t>> primitives;
  for (const char* stream : streams) primitives.push_back({w.str(stream), test::kNoString, 0, w.str(stream), 0, 0});
  w.variation(w.str("main"), primitives);
  return w.bytes();
}

// The vertex buffer a draw saw at slot 0.
d3d::BoundBuffer boundVertexBuffer(const d3d::DrawRecord& draw) {
  // The log pairs slots with buffers, so slot 0 is searched for and not assumed to come first.
  // With nothing bound there, a default value is returned.
  for (const auto& [slot, buffer] : draw.vertexBuffers) {
    if (slot == 0) return buffer;
  }
  return {};
}

// ---- Invalid input ----

TEST(VertexStream, DescriptionLeavesOutWhatLiesOutsideTheStreams) {
  std::vector<std::uint8_t> vertices(4 * 16);
  MeshGeometryBuilder builder;
  std::vector<MeshVertexFormat> entries = {formatEntry(0, 0, 12, 6), formatEntry(12, 0, 8, 16),
                                           formatEntry(0, 1, 4, 28)};
  // 15 more, 18 in all: only 16 are described.
  for (int i = 0; i < 15; ++i) entries.push_back(formatEntry(0, 0, 4, 28));
  builder.formats(entries).stream(vertices.data(), 4, 16);
  VertexStreamDesc desc;
  describeVertexStream(builder.geometry(), &desc);
  // Without an index buffer the description reports null and 0, while the separate format query
  // still answers 57, the 16-bit format.
  EXPECT_EQ(desc.indexData, nullptr);
  EXPECT_EQ(desc.indexFormat, 0u);
  EXPECT_EQ(vertexStreamIndexFormat(builder.geometry()), 57u);
  ASSERT_EQ(desc.streamCount, 1u);
  EXPECT_EQ(desc.streams[0].elementCount, 16u);
  EXPECT_EQ(desc.streams[0].vertexCount, 4u);
  EXPECT_EQ(desc.elements[0].inputSlot, 0u);
  // 12 + 8 passes the 16-byte stride; slot 1 has no stream.
  EXPECT_EQ(desc.elements[1].inputSlot, VertexStreamDesc::kEmptySlot);
  // Rejected elements keep their position and are marked with kEmptySlot instead of being removed,
  // so element i still corresponds to format entry i.
  EXPECT_EQ(desc.elements[2].inputSlot, VertexStreamDesc::kEmptySlot);
  EXPECT_EQ(desc.elements[15].inputSlot, 0u);

  // The record's lists cannot grow, nor its streams multiply.
  VertexStreamDesc grown = desc;
  // Seventeen is one more than the 16 elements described, and it is refused even though the
  // record's own table has 18 entries.
  grown.streams[0].elementCount = 17;
  EXPECT_FALSE(updateVertexStream(builder.geometry(), grown));
  // Starts again from the untouched description, so that this refusal can be due to the stream
  // count alone.
  grown = desc;
  grown.streamCount = 2;
  EXPECT_FALSE(updateVertexStream(builder.geometry(), grown));
  EXPECT_EQ(builder.geometry().formatTable()->count, 18u);
}

// ---- Stated values ----

TEST(VertexStream, HelperValues) {
  struct Case {
    std::uint32_t format, bytes;
  };
  // For the block-compressed formats 71, 77, 80 and 83 the size is that of a 4x4 block and not of
  // one pixel. A result of 0, as for 0 and 89, means that the function has no size to give.
  const Case sizes[] = {{0, 0},  {2, 16}, {6, 12},  {28, 4}, {89, 0},  {10, 8}, {57, 2}, {61, 1},
                        {66, 8}, {71, 8}, {77, 16}, {80, 8}, {83, 16}, {86, 2}, {88, 4}, {42, 4}};
  for (const Case& c : sizes) EXPECT_EQ(dxgiFormatByteSize(c.format), c.bytes) << c.format;

  // The choice sits in the two bits from bit 26 up: values 0, 1, 2 and 3 there give topologies 4,
  // 2, 1 and 5. The last case has a low bit set as well and gives 0, so other bits are not simply
  // masked away.
  const std::pair<std::uint32_t, std::uint32_t> bits[] = {
      {0, 4}, {0x4000000, 2}, {0x8000000, 1}, {0xC000000, 5}, {0x4000001, 0}};
  for (const auto& [value, topology] : bits) EXPECT_EQ(topologyFromPrimitiveBits(value), topology) << value;

  struct Count {
    std::uint32_t indices, topology, primitives;
  };
  // With 12 indices, a line list gives 12 / 2 = 6, a triangle list 12 / 3 = 4 and a strip 12 - 2 =
  // 10. A strip of one index or none must give 0, where an unsigned subtraction would wrap round.
  const Count counts[] = {{12, 2, 6}, {12, 4, 4}, {12, 5, 10}, {12, 1, 12}, {1, 5, 0}, {0, 5, 0}};
  for (const Count& c : counts) EXPECT_EQ(primitiveCountForTopology(c.indices, c.topology), c.primitives);
}

TEST(VertexStream, LayoutKeyNamesFormatsSizesAndSlotsOnly) {
  MeshGeometryBuilder a;
  a.formats({formatEntry(0, 0, 12, 6), formatEntry(0, 1, 16, 2)}).stream(nullptr, 0, 12).stream(nullptr, 0, 16);
  // The key is the CRC of format, size and slot written in decimal, one entry after another: 6,
  // 12, 0 gives "6120" and 2, 16, 1 gives "2161".
  EXPECT_EQ(computeLayoutKey(a.geometry()), crc32String("61202161"));
  MeshGeometryBuilder moved;
  // Just the offsets differ from the first stream. They are left out of the key, so streams that
  // differ in nothing else can share an input layout.
  moved.formats({formatEntry(40, 0, 12, 6), formatEntry(8, 1, 16, 2)}).stream(nullptr, 0, 12).stream(nullptr, 0, 16);
  EXPECT_EQ(computeLayoutKey(moved.geometry()), computeLayoutKey(a.geometry()));
  MeshGeometryBuilder b;
  b.formats({formatEntry(0, 0, 12, 6), formatEntry(12, 0, 4, 28)}).stream(nullptr, 0, 16);
  EXPECT_EQ(computeLayoutKey(b.geometry()), crc32String("61202840"));
}

TEST(VertexStream, UpdateWritesTheDescriptionBack) {
  std::vector<std::uint8_t> vertices(3 * 16);
  std::vector<std::uint8_t> other(5 * 20);
  const std::vector<std::uint16_t> indices = {0, 1, 2};
  MeshGeometryBuilder builder;
  builder.formats({formatEntry(0, 0, 12, 6), formatEntry(12, 0, 4, 28)})
      .stream(vertices.data(), 3, 16)
      .indices(indices.data(), 3, 57);
  VertexStreamDesc desc;
  // Describing first fills in the current values, so fields not changed below are written back as
  // they were.
  describeVertexStream(builder.geometry(), &desc);
  desc.topology = 5;
  desc.indexCount = 2;
  desc.indexFormat = 42;
  desc.streams[0].vertexData = other.data();
  desc.streams[0].vertexCount = 5;
  desc.streams[0].stride = 20;
  // The order here is offset, slot, format, size, with format before size, unlike in
  // MeshVertexFormat. The element ends at 16 + 4 = 20, just inside the new stride.
  desc.elements[1] = {16, 0, 10, 4, 0};
  ASSERT_TRUE(updateVertexStream(builder.geometry(), desc));
  const MeshGeometry& record = builder.geometry();
  EXPECT_EQ(record.topology_, 5u);
  EXPECT_EQ(record.indexCount_, 2u);
  EXPECT_EQ(record.indexStream()->format, 42u);
  // The record takes over the pointer and not a copy of the bytes, so the new vertex data has to
  // outlive its use by the record.
  EXPECT_EQ(record.vertexStream(0)->data, other.data());
  EXPECT_EQ(record.vertexStream(0)->stride, 20u);
  const MeshVertexFormat& written = builder.formatEntries()[1];
  EXPECT_EQ(written.alignedOffset, 16u);
  EXPECT_EQ(written.byteSize, 4u);
  EXPECT_EQ(written.dxgiFormat, 10u);
}

// ---- Drawing ----

TEST_F(ModelTest, PrimitiveDrawsItsOwnBuffersOrTheBlendSlotOfTheFrame) {
  GpuResourceWriter w;
  test::addMesh(w, "tri16", streamTriangle());
  test::addMesh(w, "tri32", streamTriangle(test::kIndex32));
  MeshSpec unindexed = streamTriangle();
  unindexed.withIndexBuffer = false;
  test::addMesh(w, "loose", unindexed);
  BoundModel model(sceneNamingStreams({"tri16", "tri32", "loose"}), w.bytes());
  ASSERT_EQ(model.bindResult, 0u);
  bindMaterials(*model.graph, model.searchList);
  Primitive& tri16 = model.primitive(0, 0);
  Primitive& tri32 = model.primitive(0, 1);
  Primitive& loose = model.primitive(0, 2);
  ASSERT_NE(tri16.vertexBuffers, nullptr);
  ASSERT_NE(tri16.indexBuffer, nullptr);
  EXPECT_EQ(loose.indexBuffer, nullptr);
  EXPECT_EQ(loose.vertexStreamIndexData(), nullptr);
  EXPECT_EQ(tri16.vertexStreamIndexCount(), 3u);
  EXPECT_EQ(tri16.vertexStreamTopology(), 4u);

  // The draws need a vertex shader; the stream's own layout goes with it.
  const std::vector<std::uint8_t> vs = test::vertexShaderBlob(
      {d3d::parameter("POSITION", 0, 0), d3d::parameter("NORMAL", 0, 1), d3d::parameter("TEXCOORD", 0, 2)});
  // Passing the stream's geometry files an input layout under its key, which the bind below looks
  // up again. The two other meshes have the same elements, so that layout suits them too.
  ASSERT_TRUE(createVpSet(tri16.vertexStream, vs.data(), vs.size(), nullptr));
  const ShaderCodeRecord code{vs.data(), nullptr, static_cast<std::uint32_t>(vs.size())};
  vertexShaderOf(&code)->bind(*context_, findInputLayout(&code, layoutKey(*tri16.vertexStream)));

  d3d::clearDrawLog(immediate_);
  tri16.drawPrimitive(*context_, nullptr);
  tri32.drawPrimitive(*context_, nullptr);
  loose.drawPrimitive(*context_, nullptr);  // no index buffer: nothing
  std::vector<d3d::DrawRecord> draws = d3d::drawLog(immediate_);
  // Three calls but two draws: the log holds tri16 and then tri32.
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].count, 3u);
  EXPECT_EQ(draws[0].indexFormat, 57u);
  EXPECT_EQ(draws[0].topology, 4u);
  EXPECT_EQ(draws[0].indexBuffer.id, d3d::objectId(tri16.indexBuffer));
  EXPECT_EQ(boundVertexBuffer(draws[0]).id, d3d::objectId(tri16.vertexBuffers->buffers[0]));
  EXPECT_EQ(boundVertexBuffer(draws[0]).stride, 32u);
  EXPECT_EQ(draws[1].indexFormat, 42u);

  BlendVertexBuffer blend;
  blend.create(tri16);
  ASSERT_TRUE(blend.isComplete());
  // The valid slots are 0 to 2, so 3 is the first out of range.
  EXPECT_EQ(blend.slot(3), nullptr);
  // The frame count picks the slot by its remainder: 4 modulo 3 is 1. It has to be stored before
  // the draw that reads it.
  renderedFrameCount.store(4);  // slot 1
  d3d::clearDrawLog(immediate_);
  tri16.drawPrimitive(*context_, &blend);
  draws = d3d::drawLog(immediate_);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(boundVertexBuffer(draws[0]).id, d3d::objectId(blend.slot(1)->buffers[0]));

  // A slot missing: the primitive's own buffers.
  GraphicsDevice::destroyVertexBuffer(blend.slot(2));
  // clear() forgets the vertex buffers without destroying them, so the two still alive are
  // remembered here and destroyed at the end of the test.
  VertexBufferDX11* kept[2] = {blend.slot(0), blend.slot(1)};
  blend.clear();
  EXPECT_FALSE(blend.isComplete());
  d3d::clearDrawLog(immediate_);
  // The blend buffer is still passed in, but being incomplete it is ignored; the draw goes ahead
  // with the primitive's own buffer instead of being dropped.
  tri16.drawPrimitive(*context_, &blend);
  draws = d3d::drawLog(immediate_);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(boundVertexBuffer(draws[0]).id, d3d::objectId(tri16.vertexBuffers->buffers[0]));
  for (VertexBufferDX11* set : kept) GraphicsDevice::destroyVertexBuffer(set);
  test::drainShaderSets(vs.data());
}

TEST_F(ModelTest, SkinKindFollowsTheVertexShadersInputs) {
  struct Case {
    std::vector<std::uint8_t> blob;
    std::uint32_t expected;
  };
  // POSITION with both blend inputs counts as skinned, and POSITION without blend inputs as rigid.
  // Blend weights without indices, or a shader that lacks POSITION, fall into kOtherInputs.
  const Case cases[] = {
      {test::vertexShaderBlob({d3d::parameter("POSITION", 0, 0), d3d::parameter("BLENDINDICES", 0, 1),
                               d3d::parameter("BLENDWEIGHT", 0, 2)}),
       Primitive::kSkinned},
      {test::vertexShaderBlob({d3d::parameter("POSITION", 0, 0), d3d::parameter("NORMAL", 0, 1)}), Primitive::kRigid},
      {test::vertexShaderBlob({d3d::parameter("POSITION", 0, 0), d3d::parameter("BLENDWEIGHT", 0, 1)}),
       Primitive::kOtherInputs},
      {test::vertexShaderBlob({d3d::parameter("NORMAL", 0, 0)}), Primitive::kOtherInputs},
  };
  for (const Case& c : cases) {
    // No geometry is passed, because classification needs the shader's inputs and not an input
    // layout.
    ASSERT_TRUE(createVpSet(nullptr, c.blob.data(), c.blob.size(), nullptr));
    const ShaderCodeRecord code{c.blob.data(), nullptr, static_cast<std::uint32_t>(c.blob.size())};
    Primitive primitive{};
    // The kind is both returned and stored in the primitive, and the two must match.
    EXPECT_EQ(primitive.classifySkinning(&code), c.expected);
    EXPECT_EQ(primitive.skinKind, c.expected);
    test::drainShaderSets(c.blob.data());
  }
  // A missing code record is accepted and gives kOtherInputs, so a primitive without a vertex
  // shader is not mistaken for a rigid one.
  Primitive primitive{};
  EXPECT_EQ(primitive.classifySkinning(nullptr), Primitive::kOtherInputs);
}

}  // namespace
}  // namespace ovn
