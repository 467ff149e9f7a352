// Model data throughput: the scene-graph build (size pass and build) and the
// GPU resource table's bind (with the fresh copy of the table segment that
// binding needs, as the loader places it) over a generated data set of about
// 50 MB, against a plain memcpy of the same bytes. Both report bytes per
// second; their ratio is the cost of parsing and binding over copying.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/model/gpu_resource_table.h"
#include "engine/model/scene_graph.h"
#include "tests/support/gpu_resource_placement.h"
#include "tests/support/gpu_resource_writer.h"
#include "tests/support/scene_stream_writer.h"

namespace {

using namespace ovn::test;

// Two memory images, a scene stream and a GPU resource block, are generated once and shared by
// both benchmarks. Each pass of BM_ParseAndBind sizes and builds the graph, restores the table
// segment, binds it, looks up one stream and releases the table; BM_Memcpy copies both images into
// one buffer. Generation, placement and allocation happen before the timed loops. Both rates are
// computed from totalBytes(), so they can be divided directly.
constexpr std::uint32_t kMaterials = 1000;
constexpr std::uint32_t kPrimitives = 20000;
constexpr std::uint32_t kVariations = 100;
constexpr std::uint32_t kVertices = 47;
constexpr std::uint32_t kStride = 36;
constexpr std::uint32_t kIndices = 150;

struct DataSet {
  std::vector<std::uint8_t> stream;
  std::vector<std::uint8_t> block;
};

// Materials with their effects, pass states, sets and shaders; primitives
// with their streams, buffers and bounds.
DataSet makeDataSet() {
  SceneStreamWriter s;
  GpuResourceWriter g;
  const std::vector<std::uint8_t> code(512, 0x5A);
  for (std::uint32_t m = 0; m < kMaterials; ++m) {
    const std::string id = std::to_string(m);
    const std::uint32_t vs = g.shaderCode("VXSH", ("vs_code" + id).c_str(), code);
    const std::uint32_t ps = g.shaderCode("PXSH", ("ps_code" + id).c_str(), code);
    // The three fields leave no gap in 96 bytes: world at 0, color at 64, gloss at 80. The vertex
    // binding takes this table; the pixel binding takes the resource table and passes kGpuNoOffset
    // here.
    const std::uint32_t constants =
        g.uniformTable("SHBI", ("constants" + id).c_str(), {{"world", 0, 64}, {"color", 64, 16}, {"gloss", 80, 16}});
    const std::uint32_t resources = g.uniformTable("SHMI", ("resources" + id).c_str(), {{"diffuse", 0, 0}});
    g.shaderBinding("VXSB", ("vs" + id).c_str(), vs, constants, kGpuNoOffset);
    g.shaderBinding("PXSB", ("ps" + id).c_str(), ps, kGpuNoOffset, resources);
    g.shaderConstant(("color" + id).c_str(), std::vector<std::uint8_t>(16, 0x3F));
    g.samplerState(("linear" + id).c_str(), {1, 1, 1, 0, 1, 1, 31});

    s.passState({0, 1, 0, 0, s.str("Normal"), 0, 1, 1});
    // m works as an index here and in the material because each pass of the loop appends exactly
    // one pass state, effect, constant set and sampler set. A second one per pass would shift the
    // numbering.
    s.effect(s.str("effect" + id), s.str("lit" + id + ".fx"), kNoString,
             {kNoString, kNoString, m, s.str("vs" + id), s.str("ps" + id), kNoString});
    s.constantSet({{s.str("color"), s.str("color" + id)}, {s.str("gloss"), s.str("color" + id)}});
    s.samplerSet({{s.str("diffuse"), s.str("texture" + id + ".dds"), s.str("linear" + id)}});
    s.material(s.str("material" + id), kNoString, m, m, kNoString, kNoString, m);
  }
  // Offsets and sizes must add up to kStride: 12 + 12 + 8 + 4 = 36.
  const std::uint32_t elements = g.elementList({{0, 0, 12, 6}, {12, 0, 12, 6}, {24, 0, 8, 16}, {32, 0, 4, 28}});
  std::vector<std::uint8_t> vertices(kVertices * kStride);
  for (std::size_t i = 0; i < vertices.size(); ++i) vertices[i] = static_cast<std::uint8_t>(i * 7);
  std::vector<std::uint8_t> indices(kIndices * 2);
  // Only the low byte of each 16-bit index is written and the high byte stays zero, which holds
  // while kVertices is at most 256. Index 50 becomes 50 % 47 = 3.
  for (std::uint32_t i = 0; i < kIndices; ++i) indices[2 * i] = static_cast<std::uint8_t>(i % kVertices);
  std::vector<std::vector<std::uint32_t>> primitives;
  for (std::uint32_t p = 0; p < kPrimitives; ++p) {
    const std::string id = std::to_string(p);
    // The buffers are written again for every primitive, which gives the block its bulk: 1,692
    // vertex, 300 index and 112 opaque bytes, times 20,000, is about 42 MB.
    const std::uint32_t ib = g.indexBuffer(indices, 0);
    const std::uint32_t vb = g.vertexBuffer(vertices, kVertices, kStride);
    g.vertexStream(("stream" + id).c_str(), 4, kIndices, ib, {{elements, vb}});
    g.opaque("VXBO", ("stream" + id).c_str(), std::vector<std::uint8_t>(112, 0));
    primitives.push_back({s.str("primitive" + id), kNoString, 0, s.str("stream" + id), p % kMaterials, p});
    // A variation is flushed every 20000 / 100 = 200 primitives, first at p = 199. kVariations
    // must divide kPrimitives, or the last primitives would never reach the stream.
    if (primitives.size() == kPrimitives / kVariations) {
      s.variation(s.str("variation" + std::to_string(p)), primitives);
      primitives.clear();
    }
  }
  return {s.bytes(), g.bytes()};
}

const DataSet& dataSet() {
  static const DataSet made = makeDataSet();
  return made;
}

std::int64_t totalBytes() { return static_cast<std::int64_t>(dataSet().stream.size() + dataSet().block.size()); }

void BM_ParseAndBind(benchmark::State& state) {
  const DataSet& data = dataSet();
  PlacedGpuResources placed(data.block);
  ovn::GpuResourceSegment& tableSegment = placed.segments[ovn::GpuResourceFile::kTable];
  const std::uint8_t* tableSource = placed.file.segmentData(ovn::GpuResourceFile::kTable);
  const std::uint64_t graphSize = ovn::SceneGraph::computeSize(data.stream.data(), data.stream.size());
  // One allocation serves every iteration; each build overwrites the graph of the one before.
  void* graphMemory = std::aligned_alloc(16, graphSize);
  for (auto _ : state) {
    // Sized again inside the loop so that the size pass is part of the measured time.
    const std::uint64_t size = ovn::SceneGraph::computeSize(data.stream.data(), data.stream.size());
    ovn::SceneGraph* graph = ovn::SceneGraph::build(graphMemory, size, data.stream.data(), data.stream.size());
    // Must come before the bind, which would otherwise start from the table bytes the previous
    // iteration left.
    std::memcpy(tableSegment.data, tableSource, tableSegment.size);
    ovn::GpuResourceTable table;
    // A null graph short-circuits the bind. The break is needed because SkipWithError does not
    // leave the loop by itself.
    if (!graph || placed.bind(table) != ovn::GpuResourceTable::kBound) {
      state.SkipWithError("data set refused");
      break;
    }
    benchmark::DoNotOptimize(table.findVertexStream("stream0"));
    table.release();
  }
  std::free(graphMemory);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * totalBytes());
  state.counters["MB"] = static_cast<double>(totalBytes()) / 1e6;
}

void BM_Memcpy(benchmark::State& state) {
  const DataSet& data = dataSet();
  std::vector<std::uint8_t> copy(data.stream.size() + data.block.size());
  for (auto _ : state) {
    // The block lands directly behind the stream, so one pass writes exactly totalBytes() bytes.
    std::memcpy(copy.data(), data.stream.data(), data.stream.size());
    std::memcpy(copy.data() + data.stream.size(), data.block.data(), data.block.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * totalBytes());
}

BENCHMARK(BM_ParseAndBind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

}  // namespace
