// The stand-in kit's mixing of 64 voices (mono 16-bit at 22050 Hz, pitched,
// panned, gains ramping; then at 48 kHz, unpitched) into one 48 kHz stereo
// block of 1/60 s, beside a
// plain loop that sums the same 64 buffers, already at the output rate,
// into a stereo block. A second of output is 60 blocks; at most 2% of a
// core is 0.33 ms a block.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/side_by_side.h"
#include "platform/audio/mixer.h"

namespace {

using platform::audio::VoiceJob;
using platform::audio::Wave;

constexpr int kVoices = 64;
constexpr std::uint32_t kFrames = 800;

struct Voices {
  std::vector<VoiceJob> jobs;
  std::vector<std::vector<float>> plain;  // per voice, the block at the output rate
  // Waves at rate, pitched a little apart when pitched.
  Voices(std::int32_t rate = 22050, bool pitched = true) {
    for (int v = 0; v < kVoices; ++v) {
      auto wave = std::make_shared<Wave>();
      wave->rate = rate;
      wave->frames = static_cast<std::uint32_t>(rate);
      wave->samples.resize(wave->frames);
      std::uint32_t state = 1u + static_cast<std::uint32_t>(v);
      for (std::int16_t& s : wave->samples) {
        state = state * 1664525u + 1013904223u;
        s = static_cast<std::int16_t>(state >> 16);
      }
      VoiceJob job;
      job.wave = wave;
      job.position = v * 100.0;
      job.step = rate / 48000.0 * (pitched ? 1.0 + v * 0.001 : 1.0);
      job.loopEnd = wave->frames;
      job.startGain[0] = 0.01f;
      job.startGain[1] = 0.02f;
      job.endGain[0] = 0.02f;
      job.endGain[1] = 0.01f;
      jobs.push_back(job);
      std::vector<float> block(kFrames);
      for (std::uint32_t i = 0; i < kFrames; ++i) block[i] = wave->samples[i] * (1.0f / 32768.0f);
      plain.push_back(std::move(block));
    }
  }
};

// The kit's mix of voices beside the plain sum of their blocks.
void mixBesidePlainSum(benchmark::State& state, const Voices& voices) {
  std::vector<float> left(kFrames);
  std::vector<float> right(kFrames);
  std::vector<std::int16_t> out(kFrames * 2);
  ovn::bench::sideBySide(
      state, 50,
      [&] {
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        platform::audio::mixVoices(voices.jobs.data(), voices.jobs.size(), kFrames, left.data(), right.data());
        platform::audio::saturate(left.data(), right.data(), kFrames, out.data());
        benchmark::DoNotOptimize(out.data());
      },
      [&] {
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        for (const std::vector<float>& block : voices.plain) {
          for (std::uint32_t i = 0; i < kFrames; ++i) {
            left[i] += block[i] * 0.015f;
            right[i] += block[i] * 0.015f;
          }
        }
        platform::audio::saturate(left.data(), right.data(), kFrames, out.data());
        benchmark::DoNotOptimize(out.data());
      });
}

void BM_MixSixtyFourVoices(benchmark::State& state) {
  static const Voices voices;
  mixBesidePlainSum(state, voices);
}
BENCHMARK(BM_MixSixtyFourVoices);

// The same 64 voices at the output rate, unpitched: the mix's fast path.
void BM_MixSixtyFourVoicesAtTheOutputRate(benchmark::State& state) {
  static const Voices voices(48000, false);
  mixBesidePlainSum(state, voices);
}
BENCHMARK(BM_MixSixtyFourVoicesAtTheOutputRate);

}  // namespace
