// Effect files: the upgrade of a 1 MiB image from the oldest version to the
// current one followed by its set-up (MB/s of the old image), and the half
// floats of the graph textures: floatToHalf (truncating, branch-free) beside
// Imath's half (rounding) and the F16C instruction (truncating). The ratio
// benchmark reports ours / F16C (goal: at most 2) and ours / Imath.

#include <benchmark/benchmark.h>

#include <Imath/half.h>
#include <immintrin.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "bench/ratio_clock.h"
#include "engine/core/value_packing.h"
#include "engine/effect/effect_file.h"
#include "engine/effect/effect_upgrade.h"
#include "tests/support/effect_file_writer.h"

namespace {

// A version 0x0027 image of about 1 MiB: emitters with a few animated graphs.
std::vector<std::uint8_t> oldImage() {
  ovn::test::EffectFileWriter w = ovn::test::sampleEffect(0x27, 1);
  std::size_t emitters = 1;
  while (w.bytes().size() < (1u << 20)) {
    const std::size_t add = emitters;
    w = ovn::test::sampleEffect(0x27, emitters + add);
    emitters += add;
  }
  return w.bytes();
}

void BM_UpgradeAndSetUp(benchmark::State& state) {
  const std::vector<std::uint8_t> image = oldImage();
  std::vector<std::uint64_t> destination(image.size() / 2 + 1);  // 4 x the image
  auto* out = reinterpret_cast<std::uint8_t*>(destination.data());
  for (auto _ : state) {
    std::int32_t size = 0;
    const std::int32_t version = ovn::effUpdateVersion(out, 4 * image.size(), &size, 0x66, image.data(), image.size());
    ovn::EffectData data;
    const bool ok = version == 0x66 && ovn::buildEffectData(out, static_cast<std::uint64_t>(size), data, nullptr);
    if (!ok) {
      state.SkipWithError("the image did not upgrade");
      break;
    }
    ovn::releaseEffectData(data);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
  state.SetLabel(std::to_string(image.size()) + " bytes at 0x0027");
}
BENCHMARK(BM_UpgradeAndSetUp)->Unit(benchmark::kMillisecond);

std::vector<float> makeValues() {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> value(-300.0f, 300.0f);
  std::vector<float> values(4096);
  for (float& v : values) v = value(random);
  return values;
}

__attribute__((target("f16c"))) std::uint16_t f16cHalf(float x) {
  return static_cast<std::uint16_t>(_cvtss_sh(x, _MM_FROUND_TO_ZERO));
}

std::uint16_t imathHalf(float x) { return Imath::half(x).bits(); }

template <std::uint16_t (*Convert)(float)>
std::uint32_t convertAll(const std::vector<float>& values) {
  // The values may have changed since the last call: convert them afresh.
  benchmark::ClobberMemory();
  std::uint32_t sum = 0;
  for (float v : values) sum += Convert(v);
  return sum;
}

bool hasF16c() { return __builtin_cpu_supports("f16c"); }

template <std::uint16_t (*Convert)(float)>
void runHalf(benchmark::State& state) {
  const std::vector<float> values = makeValues();
  for (auto _ : state) benchmark::DoNotOptimize(convertAll<Convert>(values));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

void BM_FloatToHalf(benchmark::State& state) { runHalf<ovn::math::floatToHalf>(state); }
void BM_ImathHalf(benchmark::State& state) { runHalf<imathHalf>(state); }
void BM_F16cHalf(benchmark::State& state) {
  if (!hasF16c()) {
    state.SkipWithError("no F16C on this processor");
    return;
  }
  runHalf<f16cHalf>(state);
}
BENCHMARK(BM_FloatToHalf);
BENCHMARK(BM_ImathHalf);
BENCHMARK(BM_F16cHalf);

void HalfRatio(benchmark::State& state) {
  if (!hasF16c()) {
    state.SkipWithError("no F16C on this processor");
    return;
  }
  const std::vector<float> values = makeValues();
  double ours = 0, imath = 0, f16c = 0;
  std::uint32_t sink = 0;
  for (auto _ : state) {
    ours += ovn::bench::perCall(200, [&] { sink += convertAll<ovn::math::floatToHalf>(values); });
    imath += ovn::bench::perCall(200, [&] { sink += convertAll<imathHalf>(values); });
    f16c += ovn::bench::perCall(200, [&] { sink += convertAll<f16cHalf>(values); });
  }
  benchmark::DoNotOptimize(sink);
  state.SetLabel("goal: ours/f16c <= 2");
  state.counters["ours/f16c"] = ours / f16c;
  state.counters["ours/imath"] = ours / imath;
}
BENCHMARK(HalfRatio);

}  // namespace
