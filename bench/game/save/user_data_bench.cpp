// The save: finalising the 2,001,680-byte image (its CRC over 2,001,672
// bytes) and the copy the save process takes of it, beside zlib's crc32
// and libdeflate's over the same bytes. Those are the reflected CRC-32, a
// different variant from the image's, so they serve as anchors of what a
// CRC over this much data costs; the target is within 2x of zlib.
// FinalizeRatio reports ours / zlib (below 1 means ours is faster).

#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <cstring>
#include <memory>

#include "bench/side_by_side.h"
#include "game/save/vask_user_data.h"

namespace {

std::unique_ptr<vask::VaskUserData> filledImage() {
  auto image = std::make_unique<vask::VaskUserData>();
  image->currentSlot().resetForNewGame();
  for (std::int32_t i = 0; i < image->slotCount(); ++i) image->storeSlot(i);
  return image;
}

constexpr std::uint32_t kCovered = vask::VaskUserData::kChecksumOffset;

void Finalize(benchmark::State& state) {
  auto image = filledImage();
  for (auto _ : state) {
    image->finalize();
    benchmark::DoNotOptimize(image->checksum());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kCovered);
}
BENCHMARK(Finalize);

void FinalizeAndCopy(benchmark::State& state) {
  auto image = filledImage();
  auto buffer = std::make_unique<vask::VaskUserData>();
  for (auto _ : state) {
    image->finalize();
    *buffer = *image;
    benchmark::DoNotOptimize(buffer->bytes());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * vask::VaskUserData::kImageSize);
}
BENCHMARK(FinalizeAndCopy);

void ZlibCrc32(benchmark::State& state) {
  auto image = filledImage();
  for (auto _ : state) benchmark::DoNotOptimize(crc32(0L, image->bytes(), kCovered));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kCovered);
}
BENCHMARK(ZlibCrc32);

void LibdeflateCrc32(benchmark::State& state) {
  auto image = filledImage();
  for (auto _ : state) benchmark::DoNotOptimize(libdeflate_crc32(0, image->bytes(), kCovered));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kCovered);
}
BENCHMARK(LibdeflateCrc32);

void FinalizeRatio(benchmark::State& state) {
  auto image = filledImage();
  ovn::bench::sideBySide(
      state, 4, [&] { image->finalize(); benchmark::DoNotOptimize(image->checksum()); },
      [&] { benchmark::DoNotOptimize(crc32(0L, image->bytes(), kCovered)); });
}
BENCHMARK(FinalizeRatio);

}  // namespace
