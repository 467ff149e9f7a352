// DDS parse throughput: the reader's validation and subresource layout
// (readHeaders and fillSubresources, everything but the device's copy)
// against a plain memcpy of the same pixel bytes, for a block-compressed
// chain and for an array of uncompressed cubes.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/render/resource/dds.h"
#include "platform/d3d11/types.h"
#include "tests/support/dds_writer.h"

namespace {

namespace d3d = platform::d3d11;

std::vector<std::uint8_t> fileFor(int shape) {
  using namespace ovn::test;
  return shape == 0 ? makeDds2D(1024, 1024, 11, 71).bytes() : makeDdsDx10(3, 64, 64, 1, 7, 8, 87, true).bytes();
}

void BM_DdsParse(benchmark::State& state) {
  const std::vector<std::uint8_t> file = fileFor(static_cast<int>(state.range(0)));
  std::vector<d3d::SubresourceData> records(15 * 2048);
  for (auto _ : state) {
    ovn::dds::Header header;
    ovn::dds::HeaderDx10 dx10;
    bool hasDx10 = false;
    std::uint32_t offset = 0;
    if (!ovn::dds::readHeaders(file.data(), file.size(), &header, &dx10, &hasDx10, &offset)) {
      state.SkipWithError("header refused");
      break;
    }
    const std::uint32_t format = hasDx10 ? dx10.dxgiFormat : ovn::dds::formatFromPixelFormat(header.pixelFormat);
    const std::uint32_t slices = hasDx10 ? dx10.arraySize * ((dx10.miscFlag & 4) ? 6 : 1) : 1;
    std::uint32_t w = 0, h = 0, d = 0, skip = 0;
    const d3d::Result result =
        ovn::dds::fillSubresources(header.width, header.height, 1, header.mipMapCount, slices, format, 0,
                                   file.size() - offset, file.data() + offset, &w, &h, &d, &skip, records.data(),
                                   records.size());
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(records.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(file.size()));
}

void BM_Memcpy(benchmark::State& state) {
  const std::vector<std::uint8_t> file = fileFor(static_cast<int>(state.range(0)));
  std::vector<std::uint8_t> copy(file.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), file.data(), file.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(file.size()));
}

// 0: a 1024 x 1024 BC1 chain of 11 mips; 1: 8 cubes of 64 x 64 B8G8R8A8
// with 7 mips.
BENCHMARK(BM_DdsParse)->Arg(0)->Arg(1);
BENCHMARK(BM_Memcpy)->Arg(0)->Arg(1);

}  // namespace
