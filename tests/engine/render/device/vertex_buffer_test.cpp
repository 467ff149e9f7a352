/*
 * Creates vertex and index buffers through GraphicsDevice and checks them from outside: by their
 * descriptions, the bytes read back, the draw log and the number of live device objects.
 * MeshGeometryBuilder supplies the records, in which a stream is given as data, vertex count and
 * stride. Vertex buffers come wrapped in a VertexBufferDX11 with a buffer and a stride per stream,
 * index buffers come bare, and each kind goes back through its own release call.
 */
#include "engine/render/device/vertex_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/device/render_context.h"
#include "tests/engine/render/device/mesh_geometry_builder.h"
#include "tests/engine/render/device/render_device_fixture.h"

namespace ovn {
namespace {

namespace d3d = platform::d3d11;

class VertexBufferTest : public RenderDeviceTest {
protected:
  d3d::BufferDesc describe(d3d::Buffer* buffer) {
    d3d::BufferDesc desc;
    buffer->getDesc(&desc);
    return desc;
  }
};

// ---- Invalid input ----

TEST_F(VertexBufferTest, RecordsWithMoreStreamsThanTwoOrWithoutIndicesGiveNothing) {
  const float vertices[12] = {};
  MeshGeometryBuilder builder;
  builder.stream(vertices, 1, 12).stream(vertices, 1, 12);
  // Two streams were added, so the count is raised by hand to make a record that claims three.
  // Both vertex calls must refuse it, while the index call fails for its own reason.
  builder.geometry().streamCount_ = 3;
  const std::uint32_t live = d3d::liveObjectCount(device_);
  EXPECT_EQ(GraphicsDevice::createVertexBuffers(builder.geometry()), nullptr);
  EXPECT_EQ(GraphicsDevice::createDynamicVertexBuffers(builder.geometry()), nullptr);
  EXPECT_EQ(GraphicsDevice::createIndexBuffer(builder.geometry()), nullptr);  // no index descriptor
  EXPECT_EQ(d3d::liveObjectCount(device_), live);
  // Null is accepted by both release calls; there is nothing to expect here beyond their
  // returning.
  GraphicsDevice::destroyVertexBuffer(nullptr);
  GraphicsDevice::releaseIndexBuffer(nullptr);
}

// Failure of a later stream has to undo the earlier ones, since the caller gets null and so has
// nothing to release. The last check multiplies 65536 by 65536: 4294967296 would wrap to 0 in 32
// bits.
TEST_F(VertexBufferTest, AFailedStreamReleasesTheStreamsBeforeIt) {
  const float vertices[6] = {1, 2, 3, 4, 5, 6};
  MeshGeometryBuilder builder;
  builder.stream(vertices, 2, 12).stream(vertices, 3, 8);
  const std::uint32_t live = d3d::liveObjectCount(device_);
  // The first buffer is created and the second create call fails, so an unchanged live count shows
  // that the first was released.
  d3d::failNthCall(d3d::FaultOp::Create, 2, d3d::kOutOfMemory);
  EXPECT_EQ(GraphicsDevice::createVertexBuffers(builder.geometry()), nullptr);
  EXPECT_EQ(d3d::liveObjectCount(device_), live);
  // A size past 32 bits is refused before the device sees it.
  EXPECT_EQ(GraphicsDevice::createVertexBuffer(nullptr, 0x10000, 0x10000), nullptr);
}

// ---- Stated values ----

TEST_F(VertexBufferTest, IndexBufferSizeFollowsTheIndexFormat) {
  struct Case {
    std::uint32_t format;
    std::uint32_t expectedBytes;
  };
  // 300 indices take 1200 bytes at format 42, which is 4 bytes each, and 600 at format 57, which
  // is 2 each. Format 0 is sized like 57.
  const Case cases[] = {{42, 1200}, {57, 600}, {0, 600}};
  for (const Case& c : cases) {
    MeshGeometryBuilder builder;
    builder.indices(nullptr, 300, c.format);
    d3d::Buffer* buffer = GraphicsDevice::createIndexBuffer(builder.geometry());
    ASSERT_NE(buffer, nullptr) << c.format;
    const d3d::BufferDesc desc = describe(buffer);
    EXPECT_EQ(desc.byteWidth, c.expectedBytes) << c.format;
    EXPECT_EQ(desc.bindFlags, d3d::kBindIndexBuffer);
    EXPECT_EQ(desc.usage, d3d::kUsageDefault);
    GraphicsDevice::releaseIndexBuffer(buffer);
  }
}

TEST_F(VertexBufferTest, DynamicBuffersAreWritableByTheCpu) {
  struct Case {
    const char* what;
    d3d::Buffer* buffer;
    std::uint32_t expectedBytes;
    std::uint32_t expectedBind;
    bool dynamic;
  };
  VertexBufferDX11* one = GraphicsDevice::createVertexBuffer(nullptr, 20, 4);
  VertexBufferDX11* dynamicOne = GraphicsDevice::createDynamicVertexBuffer(nullptr, 20, 4);
  // Checked before the table below, which reads buffers[0] through both pointers.
  ASSERT_NE(one, nullptr);
  ASSERT_NE(dynamicOne, nullptr);
  d3d::Buffer* index16 = GraphicsDevice::createIndexBuffer16(nullptr, 6);
  d3d::Buffer* dynamicIndex16 = GraphicsDevice::createDynamicIndexBuffer16(nullptr, 6);
  // 20 bytes times 4 vertices gives 80, and 6 indices of 2 bytes give 12; the dynamic variants are
  // expected to differ only in usage and CPU access.
  const Case cases[] = {
      {"vertex", one->buffers[0], 80, d3d::kBindVertexBuffer, false},
      {"dynamic vertex", dynamicOne->buffers[0], 80, d3d::kBindVertexBuffer, true},
      {"index16", index16, 12, d3d::kBindIndexBuffer, false},
      {"dynamic index16", dynamicIndex16, 12, d3d::kBindIndexBuffer, true},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.buffer, nullptr) << c.what;
    const d3d::BufferDesc desc = describe(c.buffer);
    EXPECT_EQ(desc.byteWidth, c.expectedBytes) << c.what;
    EXPECT_EQ(desc.bindFlags, c.expectedBind) << c.what;
    EXPECT_EQ(desc.usage, c.dynamic ? d3d::kUsageDynamic : d3d::kUsageDefault) << c.what;
    EXPECT_EQ(desc.cpuAccessFlags, c.dynamic ? std::uint32_t{d3d::kCpuAccessWrite} : 0u) << c.what;
    EXPECT_EQ(desc.miscFlags, 0u) << c.what;
  }
  EXPECT_EQ(one->streamCount, 1u);
  EXPECT_EQ(one->strides[0], 20u);
  GraphicsDevice::destroyVertexBuffer(one);
  GraphicsDevice::destroyVertexBuffer(dynamicOne);
  GraphicsDevice::releaseIndexBuffer(index16);
  GraphicsDevice::releaseIndexBuffer(dynamicIndex16);
}

// ---- Scenarios ----

TEST_F(VertexBufferTest, StreamsAreFilledFromTheRecordAndBoundTogether) {
  const d3d::ExpectErrors expected({d3d::ErrorCode::DrawWithoutVertexShader});  // only the buffers are looked at
  const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const std::uint8_t colors[12] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
  const std::uint32_t indices[3] = {0, 1, 2};
  MeshGeometryBuilder builder;
  builder.stream(positions, 3, 12).stream(colors, 3, 4).indices(indices, 3, 42);
  // Taken before the first buffer, so the last check can show that everything created here is
  // gone.
  const std::uint32_t live = d3d::liveObjectCount(device_);
  VertexBufferDX11* buffers = GraphicsDevice::createVertexBuffers(builder.geometry());
  ASSERT_NE(buffers, nullptr);
  d3d::Buffer* indexBuffer = GraphicsDevice::createIndexBuffer(builder.geometry());
  ASSERT_NE(indexBuffer, nullptr);
  ASSERT_EQ(buffers->streamCount, 2u);
  EXPECT_EQ(buffers->strides[0], 12u);
  EXPECT_EQ(buffers->strides[1], 4u);
  const std::vector<std::uint8_t> first = d3d::readSubresource(buffers->buffers[0], 0);
  ASSERT_EQ(first.size(), sizeof(positions));
  EXPECT_EQ(std::memcmp(first.data(), positions, sizeof(positions)), 0);
  EXPECT_EQ(d3d::readSubresource(indexBuffer, 0).size(), sizeof(indices));

  {
    RenderContext context(immediate_, nullptr);
    // Drops earlier records, so the single draw expected below is the one made here.
    d3d::clearDrawLog(immediate_);
    GraphicsDevice::setVertexBuffers(context, buffers);
    GraphicsDevice::setIndexBuffer(context, indexBuffer, 42);
    GraphicsDevice::drawIndexed(context, d3d::kTopologyTriangleList, 0, 3);
    const std::vector<d3d::DrawRecord> draws = d3d::drawLog(immediate_);
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].vertexBuffers.size(), 2u);
    EXPECT_EQ(draws[0].vertexBuffers[0].first, 0u);
    EXPECT_EQ(draws[0].vertexBuffers[0].second.stride, 12u);
    EXPECT_EQ(draws[0].vertexBuffers[1].second.stride, 4u);
    EXPECT_EQ(draws[0].indexFormat, 42u);
    // Unbinds both streams and the index buffer; a context keeps references to what is bound, and
    // these would hold the live count up after the release calls.
    context.getContext()->clearState();
  }

  GraphicsDevice::destroyVertexBuffer(buffers);
  GraphicsDevice::releaseIndexBuffer(indexBuffer);
  EXPECT_EQ(d3d::liveObjectCount(device_), live);
}

}  // namespace
}  // namespace ovn
