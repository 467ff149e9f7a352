// Name ids: the table form against the bit-by-bit form on names of the
// lengths the program hashes (short keys and resource paths).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/name_id.h"

namespace {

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
void BM_Crc32Bitwise(benchmark::State& state) { runHash<ovn::crc32StringBitwise>(state); }

BENCHMARK(BM_Crc32Table)->Arg(8)->Arg(48)->Arg(255);
BENCHMARK(BM_Crc32Bitwise)->Arg(8)->Arg(48)->Arg(255);

}  // namespace
