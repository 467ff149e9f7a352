// Pack archives: lookup of a path in a mounted table of 100,000 entries
// (normalised key, name id, binary search) beside the search alone and the
// standard library's lower_bound over the same table in place and over a
// compact copy of its ids; inflation of archive entries beside zlib's own
// uncompress of the same streams.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/load/loader.h"
#include "engine/core/load/pack_archive.h"
#include "engine/core/load/pack_inflate.h"
#include "engine/core/name_id.h"
#include "platform/file/file.h"
#include "tests/support/pack_archive_writer.h"

namespace {

constexpr int kEntries = 100000;
constexpr const char* kDataPath = "resource/target/win/pack/mount/retail/archive.pk";
constexpr const char* kTablePath = "resource/target/win/pack/mount/retail/archive.pkh";

std::string entryPath(int i) { return "Resource/Common/Folder" + std::to_string(i % 97) + "/File" + std::to_string(i) + ".BIN"; }

// One mounted archive of kEntries one-byte files, built once, served from
// memory files.
struct MountedArchive {
  MountedArchive() {
    ovn::test::PackArchiveWriter writer;
    for (int i = 0; i < kEntries; ++i) writer.add(entryPath(i), "x");
    const ovn::test::PackArchiveFiles files = writer.build();
    platform::file::addMemoryFile(kTablePath, files.table.data(), files.table.size());
    platform::file::addMemoryFile((std::string("./") + kDataPath).c_str(), files.data.data(), files.data.size());
    ovn::Loader::create();
    pack = ovn::Loader::getInstance()->mountPack(kDataPath, kTablePath);
    for (int i = 0; i < 1024; ++i) paths.push_back(entryPath((i * 7919) % kEntries));
  }
  ovn::PackFile* pack = nullptr;
  std::vector<std::string> paths;
};

MountedArchive& archive() {
  static MountedArchive instance;
  return instance;
}

void BM_PackFind(benchmark::State& state) {
  MountedArchive& a = archive();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(a.pack->find(a.paths[i].c_str()));
    i = (i + 1) % a.paths.size();
  }
}

void BM_PackSearchById(benchmark::State& state) {
  MountedArchive& a = archive();
  std::vector<std::uint32_t> ids;
  for (const std::string& path : a.paths) ids.push_back(ovn::test::packNameId(path));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ovn::findPackEntry(a.pack->entries_, a.pack->entryCount_, ids[i]));
    i = (i + 1) % ids.size();
  }
}

void BM_StdLowerBoundById(benchmark::State& state) {
  MountedArchive& a = archive();
  std::vector<std::uint32_t> sorted;
  for (std::int32_t e = 0; e < a.pack->entryCount_; ++e) sorted.push_back(a.pack->entries_[e].nameId);
  std::vector<std::uint32_t> ids;
  for (const std::string& path : a.paths) ids.push_back(ovn::test::packNameId(path));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::lower_bound(sorted.begin(), sorted.end(), ids[i]));
    i = (i + 1) % ids.size();
  }
}

// The same search with the standard library over the table in place.
void BM_StdLowerBoundOverTable(benchmark::State& state) {
  MountedArchive& a = archive();
  const ovn::PackEntry* begin = a.pack->entries_;
  const ovn::PackEntry* end = begin + a.pack->entryCount_;
  std::vector<std::uint32_t> ids;
  for (const std::string& path : a.paths) ids.push_back(ovn::test::packNameId(path));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::lower_bound(begin, end, ids[i], [](const ovn::PackEntry& entry, std::uint32_t id) {
      return entry.nameId < id;
    }));
    i = (i + 1) % ids.size();
  }
}

BENCHMARK(BM_PackFind);
BENCHMARK(BM_PackSearchById);
BENCHMARK(BM_StdLowerBoundOverTable);
BENCHMARK(BM_StdLowerBoundById);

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
