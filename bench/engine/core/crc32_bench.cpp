// Name ids: the engine's form (eight bytes at a time through eight tables)
// beside the classic form of one table step per byte and the bit-by-bit
// form, on names of the lengths the program hashes (short keys, 32-byte
// names and resource paths). Crc32Ratio reports ours / the per-byte form
// (below 1 means ours is faster).

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench/ratio_clock.h"
#include "engine/core/name_id.h"

namespace {

// The classic table form, one dependent table step per byte, kept here as
// the yardstick.
constexpr std::array<std::uint32_t, 256> makeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t h = i << 24;
    for (int bit = 0; bit < 8; ++bit) h = (h & 0x80000000u) ? (h << 1) ^ 0x04C11DB7u : h << 1;
    table[i] = h;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kTable = makeTable();

std::uint32_t crc32PerByte(const char* text) {
  std::uint32_t h = 0xFFFFFFFFu;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    h = kTable[(h >> 24) ^ *p] ^ (h << 8);
  }
  return ~h;
}

std::vector<std::string> makeNames(int length) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> letter('a', 'z');
  std::vector<std::string> names(64);
  for (std::string& name : names) {
    name.resize(static_cast<std::size_t>(length));
    for (char& c : name) c = static_cast<char>(letter(random));
  }
  return names;
}

template <std::uint32_t (*Hash)(const char*)>
void runHash(benchmark::State& state) {
  const int length = static_cast<int>(state.range(0));
  const std::vector<std::string> names = makeNames(length);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Hash(names[i].c_str()));
    i = (i + 1) % names.size();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * length);
}

void BM_Crc32Table(benchmark::State& state) { runHash<ovn::crc32String>(state); }
void BM_Crc32PerByte(benchmark::State& state) { runHash<crc32PerByte>(state); }
void BM_Crc32Bitwise(benchmark::State& state) { runHash<ovn::crc32StringBitwise>(state); }

BENCHMARK(BM_Crc32Table)->Arg(8)->Arg(32)->Arg(48)->Arg(255);
BENCHMARK(BM_Crc32PerByte)->Arg(8)->Arg(32)->Arg(48)->Arg(255);
BENCHMARK(BM_Crc32Bitwise)->Arg(8)->Arg(48)->Arg(255);

template <std::uint32_t (*Hash)(const char*)>
double timeNames(const std::vector<std::string>& names, std::uint32_t& sink) {
  return ovn::bench::seconds([&] {
    for (int round = 0; round < 1000; ++round) {
      for (const std::string& name : names) sink += Hash(name.c_str());
    }
  });
}

void Crc32Ratio(benchmark::State& state) {
  const std::vector<std::string> names = makeNames(static_cast<int>(state.range(0)));
  double ours = 0, perByte = 0;
  std::uint32_t sink = 0;
  for (auto _ : state) {
    ours += timeNames<ovn::crc32String>(names, sink);
    perByte += timeNames<crc32PerByte>(names, sink);
  }
  benchmark::DoNotOptimize(sink);
  // Before the eight-table form the engine's id was the per-byte form
  // (ratio 1); at 32 bytes it must take at most half its time.
  state.SetLabel("before: 1.0 (the per-byte form). goal at 32 bytes: <= 0.5");
  state.counters["ours/per_byte"] = ours / perByte;
}
BENCHMARK(Crc32Ratio)->Arg(8)->Arg(32)->Arg(255);

}  // namespace
