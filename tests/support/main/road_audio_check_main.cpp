// road_audio_check: reads the mix the game's program wrote to OVN_AUDIO_DUMP
// (a 16-bit PCM WAV file, platform/audio/mixer.cpp) and checks that music
// runs through it: of its whole seconds at most a tenth silent (RMS over
// both channels below 0.001 of full scale), fewer than 10 silent seconds in
// a row, and no sample at either end of the 16-bit range (the mix
// saturated there).
//
//   road_audio_check MIX.wav
//
// Prints the figures on standard output. Exit code 0 when all three hold,
// 1 otherwise (the reason on standard error, with the silent stretches), 2
// on a bad command line or a file that is no such WAV file.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::uint32_t u32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

constexpr double kSilentRms = 0.001;
constexpr std::uint32_t kLongestSilence = 10;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s MIX.wav\n", argv[0]);
    return 2;
  }
  std::FILE* file = std::fopen(argv[1], "rb");
  if (!file) {
    std::fprintf(stderr, "cannot read the mix %s\n", argv[1]);
    return 2;
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t block[65536];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) bytes.insert(bytes.end(), block, block + got);
  std::fclose(file);
  // The header the mixer writes: RIFF, WAVE, a 16-byte fmt chunk, then data.
  if (bytes.size() < 44 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" ||
      std::string(bytes.begin() + 8, bytes.begin() + 16) != "WAVEfmt " ||
      std::string(bytes.begin() + 36, bytes.begin() + 40) != "data" || u16(&bytes[20]) != 1 ||
      u16(&bytes[34]) != 16 || u16(&bytes[22]) == 0 || u32(&bytes[24]) == 0) {
    std::fprintf(stderr, "%s is no 16-bit PCM WAV file as the mixer writes it\n", argv[1]);
    return 2;
  }
  const std::uint32_t channels = u16(&bytes[22]);
  const std::uint32_t rate = u32(&bytes[24]);
  // A dump cut short keeps the samples it holds.
  const std::uint64_t held = (bytes.size() - 44) / 2;
  const std::uint64_t declared = u32(&bytes[40]) / 2;
  const std::uint64_t samples = declared < held ? declared : held;
  const std::uint8_t* data = bytes.data() + 44;
  const std::uint64_t perSecond = std::uint64_t{rate} * channels;
  const std::uint64_t seconds = samples / perSecond;

  std::uint64_t clipped = 0;
  std::uint64_t firstClip = 0;
  for (std::uint64_t i = 0; i < samples; ++i) {
    const auto value = static_cast<std::int16_t>(u16(data + i * 2));
    if (value == 32767 || value == -32768) {
      if (clipped++ == 0) firstClip = i;
    }
  }
  std::uint64_t silent = 0;
  std::uint32_t run = 0;
  std::uint32_t longest = 0;
  std::uint64_t longestEnd = 0;
  std::string stretches;
  for (std::uint64_t s = 0; s <= seconds; ++s) {
    bool quiet = false;
    if (s < seconds) {
      double sum = 0.0;
      for (std::uint64_t i = s * perSecond; i < (s + 1) * perSecond; ++i) {
        const double v = static_cast<std::int16_t>(u16(data + i * 2)) / 32768.0;
        sum += v * v;
      }
      quiet = std::sqrt(sum / static_cast<double>(perSecond)) < kSilentRms;
    }
    if (quiet) {
      ++silent;
      ++run;
      continue;
    }
    if (run > 0) {
      stretches += " " + std::to_string(s - run) + "-" + std::to_string(s) + " s";
      if (run > longest) {
        longest = run;
        longestEnd = s;
      }
    }
    run = 0;
  }
  std::printf("%llu s of mix, %llu s silent, longest silence %u s, %llu clipped samples\n",
              static_cast<unsigned long long>(seconds), static_cast<unsigned long long>(silent), longest,
              static_cast<unsigned long long>(clipped));
  bool good = seconds > 0;
  if (!good) std::fprintf(stderr, "%s holds no whole second of mix\n", argv[1]);
  if (silent * 10 > seconds) {
    std::fprintf(stderr, "%llu of %llu seconds are silent, more than a tenth; silent:%s\n",
                 static_cast<unsigned long long>(silent), static_cast<unsigned long long>(seconds), stretches.c_str());
    good = false;
  }
  if (longest >= kLongestSilence) {
    std::fprintf(stderr, "%u silent seconds in a row, up to second %llu; silent:%s\n", longest,
                 static_cast<unsigned long long>(longestEnd), stretches.c_str());
    good = false;
  }
  if (clipped > 0) {
    std::fprintf(stderr, "%llu samples at the end of the 16-bit range, the first at %.3f s\n",
                 static_cast<unsigned long long>(clipped),
                 static_cast<double>(firstClip / channels) / static_cast<double>(rate));
    good = false;
  }
  return good ? 0 : 1;
}
