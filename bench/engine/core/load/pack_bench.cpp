// Pack archives: lookup of a path in a mounted table of 100,000 entries
// (normalised key, name id, binary search) beside the search alone and the
// standard library's lower_bound over the same table in place and over a
// compact copy of its ids, and PackRatio, which reports the ratios;
// inflation of archive entries beside zlib's own uncompress of the same
// streams.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/ratio_clock.h"
#include "engine/core/load/loader.h"
#include "engine/core/load/pack_archive.h"
#include "engine/core/load/pack_inflate.h"
#include "engine/core/name_id.h"
#include "platform/file/file.h"
#include "tests/support/pack_archive_writer.h"

namespace {

constexpr int kEntries = 100000;
// Lookups in no order and more of them than a branch predictor learns: a
// short cycle of keys repeated would let it learn every comparison of the
// searches and measure that instead.
constexpr int kLookups = 65536;
constexpr const char* kDataPath = "resource/target/win/pack/mount/retail/archive.pk";
constexpr const char* kTablePath = "resource/target/win/pack/mount/retail/archive.pkh";

std::string entryPath(int i) { return "Resource/Common/Folder" + std::to_string(i % 97) + "/File" + std::to_string(i) + ".BIN"; }

// One mounted archive of kEntries one-byte files, built once, served from
// memory files, and the paths and ids to look up, each side by side in
// memory (read in order, as the ids are).
struct MountedArchive {
  MountedArchive() {
    ovn::test::PackArchiveWriter writer;
    for (int i = 0; i < kEntries; ++i) writer.add(entryPath(i), "x");
    const ovn::test::PackArchiveFiles files = writer.build();
    platform::file::addMemoryFile(kTablePath, files.table.data(), files.table.size());
    std::string dataFile = "./";
    dataFile += kDataPath;
    platform::file::addMemoryFile(dataFile.c_str(), files.data.data(), files.data.size());
    ovn::Loader::create();
    pack = ovn::Loader::getInstance()->mountPack(kDataPath, kTablePath);
    for (int i = 0; i < kLookups; ++i) {
      const std::string path = entryPath((i * 7919) % kEntries);
      offsets.push_back(text.size());
      text += path;
      text += '\0';
      ids.push_back(ovn::test::packNameId(path));
    }
    for (std::int32_t e = 0; e < pack->entryCount_; ++e) sorted.push_back(pack->entries_[e].nameId);
  }
  const char* path(std::size_t i) const { return text.data() + offsets[i]; }

  ovn::PackFile* pack = nullptr;
  std::string text;
  std::vector<std::size_t> offsets;
  std::vector<std::uint32_t> ids;
  std::vector<std::uint32_t> sorted;  // the table's ids alone
};

MountedArchive& archive() {
  static MountedArchive instance;
  return instance;
}

void BM_PackFind(benchmark::State& state) {
  MountedArchive& a = archive();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(a.pack->find(a.path(i)));
    i = (i + 1) % a.offsets.size();
  }
}

void BM_PackSearchById(benchmark::State& state) {
  MountedArchive& a = archive();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ovn::findPackEntry(a.pack->entries_, a.pack->entryCount_, a.ids[i]));
    i = (i + 1) % a.ids.size();
  }
}

void BM_StdLowerBoundById(benchmark::State& state) {
  MountedArchive& a = archive();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::lower_bound(a.sorted.begin(), a.sorted.end(), a.ids[i]));
    i = (i + 1) % a.ids.size();
  }
}

// The same search with the standard library over the table in place.
void BM_StdLowerBoundOverTable(benchmark::State& state) {
  MountedArchive& a = archive();
  const ovn::PackEntry* begin = a.pack->entries_;
  const ovn::PackEntry* end = begin + a.pack->entryCount_;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::lower_bound(begin, end, a.ids[i], [](const ovn::PackEntry& entry, std::uint32_t id) {
      return entry.nameId < id;
    }));
    i = (i + 1) % a.ids.size();
  }
}

using ovn::bench::seconds;

// Every lookup once through each in turn; reports ours / the bare
// lower_bound over the ids alone (below 1 means ours is faster).
void PackRatio(benchmark::State& state) {
  MountedArchive& a = archive();
  double find = 0, search = 0, bare = 0;
  std::int64_t sink = 0;
  for (auto _ : state) {
    find += seconds([&] {
      for (std::size_t i = 0; i < a.offsets.size(); ++i) sink += a.pack->find(a.path(i));
    });
    search += seconds([&] {
      for (std::uint32_t id : a.ids) sink += ovn::findPackEntry(a.pack->entries_, a.pack->entryCount_, id);
    });
    bare += seconds([&] {
      for (std::uint32_t id : a.ids) sink += std::lower_bound(a.sorted.begin(), a.sorted.end(), id) - a.sorted.begin();
    });
  }
  benchmark::DoNotOptimize(sink);
  // The figures of the lookup through a lowered copy of the key and the
  // per-byte id, five runs of this benchmark, and the goal. Over a short
  // cycle of 1,024 paths (which the branch predictor and the caches learn,
  // so the bare search takes 11 ns) find was 9-14 x before and is 6-12 x.
  state.SetLabel("before: find 2.9-3.1 x, search by id 1.6-1.7 x lower_bound. goal: find <= 4 x");
  state.counters["find_ours/lower_bound"] = find / bare;
  state.counters["search_ours/lower_bound"] = search / bare;
}

BENCHMARK(BM_PackFind);
BENCHMARK(BM_PackSearchById);
BENCHMARK(BM_StdLowerBoundOverTable);
BENCHMARK(BM_StdLowerBoundById);
BENCHMARK(PackRatio)->Unit(benchmark::kMillisecond);

// Text-like data that compresses about as well as game tables do.
std::vector<std::uint8_t> entryBytes(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  std::uint32_t state = 12345;
  for (std::size_t i = 0; i < size; ++i) {
    state = state * 1103515245u + 12345u;
    bytes[i] = static_cast<std::uint8_t>("abcdefgh0123 \n"[(state >> 16) % 14]);
  }
  return bytes;
}

void BM_InflatePackEntry(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const std::vector<std::uint8_t> stream = ovn::test::zlibCompress(entryBytes(size));
  std::vector<std::uint8_t> out(size + 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ovn::inflatePackEntry(stream.data(), stream.size(), out.data(), size));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void BM_ZlibUncompress(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const std::vector<std::uint8_t> stream = ovn::test::zlibCompress(entryBytes(size));
  std::vector<std::uint8_t> out(size + 1);
  for (auto _ : state) {
    uLongf length = size;
    benchmark::DoNotOptimize(uncompress(out.data(), &length, stream.data(), stream.size()));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

BENCHMARK(BM_InflatePackEntry)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20);
BENCHMARK(BM_ZlibUncompress)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20);

}  // namespace
