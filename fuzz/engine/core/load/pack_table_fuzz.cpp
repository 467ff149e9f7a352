// Pack archive table and lookup: the input is a table file and a data file
// (u32 little-endian table length, the table, then the data). The table is
// parsed and searched directly, then mounted through the loader as the game
// mounts its archive (the files served from memory), and a few paths are
// read through the I/O queue, stored and inflated.
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/core/load/load_handle.h"
#include "engine/core/load/loader.h"
#include "engine/core/load/pack_archive.h"
#include "platform/file/file.h"

namespace {

constexpr const char* kDataPath = "resource/target/win/pack/mount/retail/archive.pk";
constexpr const char* kDataFile = "./resource/target/win/pack/mount/retail/archive.pk";
constexpr const char* kTablePath = "resource/target/win/pack/mount/retail/archive.pkh";
constexpr const char* kPaths[] = {"resource/common/x.bin", "Resource\\Common\\Z.BIN", "host:/resource/common/g.bin",
                                  "resource/common/last.bin", "a.bin"};

void searchDirectly(const std::uint8_t* table, std::uint64_t tableSize, std::uint64_t dataSize) {
  // A copy of exactly the table's size, so an overread stays detectable.
  std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[tableSize ? tableSize : 1]);
  if (tableSize) std::memcpy(bytes.get(), table, tableSize);
  ovn::PackEntry* entries = nullptr;
  const std::int32_t count = ovn::parsePackTable(tableSize ? bytes.get() : nullptr, tableSize, &entries);
  volatile std::uint64_t sink = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t found = ovn::findPackEntry(entries, count, entries[i].nameId);
    if (found >= 0) sink = sink + entries[found].offset + ovn::packEntryWithin(entries[found], dataSize);
  }
  sink = sink + static_cast<std::uint64_t>(ovn::findPackEntry(entries, count, 0x12345678u) + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  std::uint32_t tableSize;
  std::memcpy(&tableSize, data, 4);
  if (tableSize > size - 4) tableSize = static_cast<std::uint32_t>(size - 4);
  const std::uint8_t* table = data + 4;
  const std::uint8_t* bytes = table + tableSize;
  const std::uint64_t dataSize = size - 4 - tableSize;
  searchDirectly(table, tableSize, dataSize);

  platform::file::addMemoryFile(kTablePath, table, tableSize);
  platform::file::addMemoryFile(kDataFile, bytes, dataSize);
  ovn::Loader::create();
  ovn::Loader* loader = ovn::Loader::getInstance();
  if (ovn::PackFile* pack = loader->mountPack(kDataPath, kTablePath)) {
    for (const char* path : kPaths) {
      ovn::LH_Binary handle;
      if (handle.loadSync(path, 0) == ovn::LOAD_STATE_READY) {
        // The bytes and the zero after them must be there.
        volatile std::uint8_t last = handle.getData()[handle.getSize()];
        (void)last;
      }
      volatile bool inArchive = pack->isEntryInArchive(pack->find(path));
      (void)inArchive;
    }
    loader->unmountPack(pack);
  }
  ovn::Loader::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
