// The capture tools' image writer beside the stb image writer: a 2048 x
// 2048 TGA of 32-bit pixels (the minimap's export) written to a scratch
// folder, each side from its own buffer, through the whole file write
// (ours: header, pixels, footer; stb: uncompressed, rows as given). Target:
// ours within 1.5x of stb's time.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/side_by_side.h"
#include "engine/core/load/loader.h"
#include "tests/support/temp_directory.h"
#include "tools/debug/capture/debug_image.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

void TgaRatio(benchmark::State& state) {
  constexpr int kSide = 2048;
  ovn::test::TempDirectory folder;
  ovn::Loader::create();
  const std::string root = folder.path() + "/";
  ovn::Loader::getInstance()->setRoot(root.c_str());
  std::vector<std::uint8_t> pixels(std::size_t{kSide} * kSide * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 31u);
  // The writer makes work/temp/ on its first call.
  ovn::saveDebugImage("warm.tga", pixels.data(), kSide, kSide, ovn::kDebugImageTga);
  const std::string peerPath = root + "work/temp/peer.tga";
  stbi_write_tga_with_rle = 0;
  ovn::bench::sideBySide(
      state, 2, [&] { benchmark::DoNotOptimize(ovn::saveDebugImage("ours.tga", pixels.data(), kSide, kSide, ovn::kDebugImageTga)); },
      [&] { benchmark::DoNotOptimize(stbi_write_tga(peerPath.c_str(), kSide, kSide, 4, pixels.data())); });
  ovn::Loader::destroy();
}
BENCHMARK(TgaRatio)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
