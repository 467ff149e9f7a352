/*
 * Checks pack archives from the raw table bytes up to entries loaded through the loader. The
 * PackTable tests pass buffers straight to the parsing, lookup and bounds functions. The
 * PackArchiveLoad tests build a table and a data image with PackArchiveWriter, sometimes damage
 * them at the offsets the writer recorded, write both to disk, mount them and then request entries
 * through LH_Binary handles. A streamed pack reads its entries from an open data file, while a
 * memory pack, held by a PackRef, serves them from data already loaded. Mounting has to come
 * before the requests, and tests that mount the same paths again release and unmount first.
 */
#include "engine/core/load/pack_archive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/file_list.h"
#include "engine/core/load/load_handle.h"
#include "engine/core/load/loader.h"
#include "engine/core/load/pack_ref.h"
#include "engine/core/name_id.h"
#include "platform/file/file.h"
#include "tests/engine/core/load/loader_fixture.h"
#include "tests/support/exact_buffer.h"
#include "tests/support/pack_archive_writer.h"

namespace ovn {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::PackArchiveFiles;
using test::PackArchiveWriter;
using test::PackCompression;
using test::putBigEndian32;
using test::putBigEndian64;

// A table lies beside its data file under the same name with an "h" added; the memory pack tests
// build their table path from kMemoryPath in the same way.
constexpr const char* kDataPath = "resource/target/win/pack/mount/retail/archive.pk";
constexpr const char* kTablePath = "resource/target/win/pack/mount/retail/archive.pkh";
constexpr const char* kMemoryPath = "resource/common/pack/memory/m.pk";

// The same size and seed give the same bytes, so a test can rebuild the expected content instead
// of keeping it. The i / 5 term breaks up the even step of 31. For i = 10 and seed = 2 the sum is
// 310 + 14 + 2 = 326, stored as 70.
Bytes sampleBytes(std::size_t size, std::uint32_t seed) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 31 + seed * 7 + i / 5) & 0xFF);
  return bytes;
}

using TableBuffer = test::ExactBuffer;

// --- the table and its lookup, without the loader ---

TEST(PackTable, RefusesCountsTheTableCannotHold) {
  const Bytes table = PackArchiveWriter().add("a.bin", "a").add("b.bin", "bb").build().table;
  struct Case {
    const char* name;
    Bytes bytes;
    // -2 leaves the table's own count in place. -1 cannot serve as that marker because it is
    // itself one of the counts under test.
    std::int32_t count;  // written over the table's count
  };
  // Three bytes are too few even for the four-byte count. The intact table holds two entries, so a
  // count of 3 is the smallest that overruns it. A zero count gives the same result as a refusal:
  // 0 entries and a null pointer.
  const Case cases[] = {
      {"three bytes", Bytes(table.begin(), table.begin() + 3), -2},
      {"count one more than the entries", table, 3},
      {"count far past the table", table, 0x7FFFFFFF},
      {"negative count", table, -1},
      {"zero count", table, 0},
      {"last entry cut", Bytes(table.begin(), table.end() - 1), -2},
  };
  for (const Case& c : cases) {
    Bytes bytes = c.bytes;
    if (c.count != -2) putBigEndian32(bytes, 0, static_cast<std::uint32_t>(c.count));
    TableBuffer buffer(bytes);
    // Starts as a non-null dummy, never dereferenced, so the null check below proves that a
    // refusal overwrites the caller's pointer.
    PackEntry* entries = reinterpret_cast<PackEntry*>(1);
    EXPECT_EQ(parsePackTable(buffer.data(), buffer.size(), &entries), 0) << c.name;
    EXPECT_EQ(entries, nullptr) << c.name;
    EXPECT_EQ(buffer.bytes(), bytes) << c.name << ": a refused table must stay untouched";
  }
  PackEntry* entries = nullptr;
  EXPECT_EQ(parsePackTable(nullptr, 100, &entries), 0);
}

// The table is converted inside the caller's buffer. The entries point into it, right behind the
// four-byte count, so the buffer must outlive them.
TEST(PackTable, EntriesAreNativeInPlaceAndFoundByKey) {
  const Bytes zlibBytes = sampleBytes(400, 2);
  PackArchiveFiles files = PackArchiveWriter()
                               .gap(3)
                               .add("Resource/Common/X.BIN", "hello")
                               .add("resource/common/z.bin", zlibBytes, PackCompression::kZlib)
                               .build();
  TableBuffer buffer(files.table);
  PackEntry* entries = nullptr;
  ASSERT_EQ(parsePackTable(buffer.data(), buffer.size(), &entries), 2);
  ASSERT_EQ(reinterpret_cast<std::uint8_t*>(entries), buffer.data() + 4);
  // Entries are looked up by id and not by position, because the order in which files were added
  // need not be their order in the table.
  for (const PackArchiveFiles::Placed& placed : files.files) {
    const std::int32_t index = findPackEntry(entries, 2, placed.nameId);
    ASSERT_GE(index, 0) << placed.key;
    const PackEntry& entry = entries[index];
    EXPECT_EQ(entry.nameId, crc32String(placed.key.c_str()));
    EXPECT_EQ(std::uint64_t{entry.offset}, placed.dataOffset);  // a copy: the field is packed
    EXPECT_EQ(entry.storedSize(), placed.storedSize);
  }
  // This file was added as "Resource/Common/X.BIN", so finding it by the lower-case id shows that
  // ids are made from the lowered key. Its offset of 3 comes from the gap, and a compressed size
  // of 0 marks an entry stored as it is.
  const PackEntry& x = entries[findPackEntry(entries, 2, crc32String("resource/common/x.bin"))];
  EXPECT_EQ(std::uint64_t{x.offset}, 3u);
  EXPECT_EQ(x.size, 5u);
  EXPECT_EQ(x.compressedSize, 0u);
  const PackEntry& z = entries[findPackEntry(entries, 2, crc32String("resource/common/z.bin"))];
  EXPECT_EQ(z.size, 400u);
  EXPECT_EQ(z.compressedSize, files.files[1].storedSize);
}

TEST(PackTable, BinarySearchFindsEveryEntryAndNothingElse) {
  // One, two and three entries exercise the ends of the search range, where an off-by-one in a
  // binary search would show; 1000 entries take it through many halvings.
  for (std::int32_t count : {1, 2, 3, 7, 1000}) {
    PackArchiveWriter writer;
    for (std::int32_t i = 0; i < count; ++i) writer.add("f/" + std::to_string(i) + ".bin", "x");
    TableBuffer buffer(writer.build().table);
    PackEntry* entries = nullptr;
    ASSERT_EQ(parsePackTable(buffer.data(), buffer.size(), &entries), count);
    // Every id, including the first and last of the sorted table.
    for (std::int32_t i = 0; i < count; ++i) EXPECT_EQ(findPackEntry(entries, count, entries[i].nameId), i) << count;
    // Ids below, between and above the table's.
    for (std::uint32_t key : {0u, 0xFFFFFFFFu, entries[0].nameId - 1, entries[count - 1].nameId + 1}) {
      // A probe may happen to equal a real id, for example when the key next to the first id wraps
      // around. A hit is therefore accepted as long as the entry found carries exactly that id.
      const std::int32_t found = findPackEntry(entries, count, key);
      if (found >= 0) {
        EXPECT_EQ(entries[found].nameId, key);
      }
    }
    EXPECT_EQ(findPackEntry(entries, count, crc32String("f/missing.bin")), -1);
  }
  // The zeroed entry has id 0, the very key searched for, so -1 shows that a count of 0 keeps the
  // search from looking at it.
  PackEntry one{};
  EXPECT_EQ(findPackEntry(&one, 0, 0), -1);
  EXPECT_EQ(findPackEntry(nullptr, 5, 0), -1);
}

TEST(PackTable, LookupKeyOfEveryPathForm) {
  struct Case {
    const char* path;
    const char* root;
    const char* key;  // null: refused
  };
  // 9 + 250 = 259 characters, too many for the 256-byte key buffer below.
  const std::string longPath = "resource/" + std::string(250, 'a');
  // Text up to the first colon goes, then the given root or one leading separator, and the rest is
  // lowered with backslashes turned into slashes. "C:\game\..." thus becomes "game/...", "a:b:c"
  // keeps its second colon as "b:c", and "//double" keeps its second slash.
  const Case cases[] = {
      {"Resource\\Common\\X.BIN", nullptr, "resource/common/x.bin"},
      {"resource/common/x.bin", nullptr, "resource/common/x.bin"},
      {"host:/resource/common/x.bin", nullptr, "resource/common/x.bin"},
      {"/resource/common/x.bin", nullptr, "resource/common/x.bin"},
      {"\\Resource/common/x.bin", nullptr, "resource/common/x.bin"},
      {"./resource/common/x.bin", "./", "resource/common/x.bin"},
      {"/game/Resource/common/x.bin", "/game/", "resource/common/x.bin"},
      {"C:\\game\\resource\\common\\x.bin", nullptr, "game/resource/common/x.bin"},
      {"a:b:c", nullptr, "b:c"},
      {"//double", nullptr, "/double"},
      {"", nullptr, ""},
      {longPath.c_str(), nullptr, nullptr},
  };
  for (const Case& c : cases) {
    char key[256];
    const bool ok = packLookupKey(key, sizeof(key), c.path, c.root);
    EXPECT_EQ(ok, c.key != nullptr) << c.path;
    // A refused path must leave an empty string in the buffer, not a partial key.
    EXPECT_STREQ(key, c.key ? c.key : "") << c.path;
    std::uint32_t id = 0;
    // The id function writes no key but is given the same capacity, so it has to refuse exactly
    // the paths that the key function refuses.
    EXPECT_EQ(packLookupId(c.path, c.root, sizeof(key), id), ok) << c.path;
    if (ok) {
      EXPECT_EQ(id, crc32String(c.key)) << c.path;
    }
  }
  // Four bytes hold three characters and the terminator. "abcd" does not fit, while "/ABC", just
  // as long, does, because the limit applies to the key after its leading slash is dropped.
  char small[4];
  EXPECT_FALSE(packLookupKey(small, sizeof(small), "abcd", nullptr));
  EXPECT_TRUE(packLookupKey(small, sizeof(small), "/ABC", nullptr));
  EXPECT_STREQ(small, "abc");
}

// The id is made while the key is lowered, block by block: every byte of
// every length, case and separator must come out as the key's own id.
TEST(PackTable, LookupIdIsTheIdOfTheLookupKey) {
  // A fixed start value makes the generated paths the same on each run, so a failing length can be
  // reproduced.
  std::uint32_t state = 99;
  // Lengths run past the 256-byte buffer on purpose, so that both functions are also compared
  // where they refuse.
  for (std::uint32_t length = 0; length < 300; ++length) {
    std::string path(length, ' ');
    for (char& c : path) {
      state = state * 1664525u + 1013904223u;
      c = static_cast<char>(1 + (state >> 24) % 255);  // any byte but NUL, ':' included
    }
    char key[256];
    std::uint32_t id = 0;
    const bool ok = packLookupKey(key, sizeof(key), path.c_str(), nullptr);
    ASSERT_EQ(packLookupId(path.c_str(), nullptr, sizeof(key), id), ok) << length;
    if (ok) {
      ASSERT_EQ(id, crc32String(key)) << length;
    }
  }
  // Each letter and each separator, in every position of a block.
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ\\abcxyz@[`{/\x80\xC1\xDA\xDC";
  std::uint32_t id = 0;
  char key[256];
  // Prefixes of 0 to 7 characters move each letter through eight alignments. The neighbours of the
  // letter ranges, such as '@', '[', '`' and '{', must stay as they are. So must 0xC1, 0xDA and
  // 0xDC, which are 'A', 'Z' and the backslash with the top bit set: code that ignores that bit
  // would change them.
  for (std::size_t shift = 0; shift < 8; ++shift) {
    const std::string path = std::string(shift, 'q') + letters;
    ASSERT_TRUE(packLookupKey(key, sizeof(key), path.c_str(), nullptr));
    ASSERT_TRUE(packLookupId(path.c_str(), nullptr, sizeof(key), id));
    EXPECT_EQ(id, crc32String(key)) << shift;
    EXPECT_EQ(std::string(key).substr(shift), "abcdefghijklmnopqrstuvwxyz/abcxyz@[`{/\x80\xC1\xDA\xDC");
  }
  EXPECT_FALSE(packLookupId(nullptr, nullptr, sizeof(key), id));
}

TEST(PackTable, EntryWithinItsArchive) {
  struct Case {
    std::uint64_t offset;
    std::uint32_t size;
    std::uint32_t compressedSize;
    std::uint64_t dataSize;
    bool within;
  };
  // An entry fits when its offset plus the bytes it occupies does not pass the data size, so an
  // empty entry may sit exactly at the end. In the last two rows the sum wraps to 0x10 and would
  // look small. In the very last one the offset itself is in range, but only 15 bytes remain for
  // 32.
  const Case cases[] = {
      {0, 10, 0, 10, true},
      {0, 11, 0, 10, false},
      {10, 0, 0, 10, true},
      {11, 0, 0, 10, false},
      {5, 1000, 5, 10, true},  // a compressed entry occupies its compressed size
      {6, 1, 5, 10, false},
      {0xFFFFFFFFFFFFFFF0ull, 0x20, 0, 100, false},  // offset + size wraps
      {0xFFFFFFFFFFFFFFF0ull, 0x20, 0, 0xFFFFFFFFFFFFFFFFull, false},
  };
  for (const Case& c : cases) {
    PackEntry entry{};
    entry.offset = c.offset;
    entry.size = c.size;
    entry.compressedSize = c.compressedSize;
    EXPECT_EQ(packEntryWithin(entry, c.dataSize), c.within) << c.offset << " " << c.size << " " << c.dataSize;
  }
}

// --- mounted through the loader, on real files ---

class PackArchiveLoad : public test::LoaderFixture {
protected:
  Loader& loader() { return *loader_; }

  // Writes both files before mounting and returns null when that fails. A damaged table still
  // yields a pack, one without entries, so callers check entryCount_ as well as the pointer.
  PackFile* mount(const PackArchiveFiles& files) {
    if (!test::writePackArchive(kDataPath, kTablePath, files)) return nullptr;
    return loader().mountPack(kDataPath, kTablePath);
  }

  bool hasLoadError(const std::string& path) const { return hasNotice("LoadError: " + path); }

  // The fatal checks leave this helper but not the calling test. They run in this order so that
  // the bytes are compared only once the state, size and pointer are known to fit.
  static void expectBytes(const LH_Binary& handle, const Bytes& expected, const char* what) {
    ASSERT_EQ(handle.getState(), LOAD_STATE_READY) << what;
    ASSERT_EQ(handle.getSize(), expected.size()) << what;
    ASSERT_NE(handle.getData(), nullptr) << what;
    EXPECT_EQ(Bytes(handle.getData(), handle.getData() + handle.getSize()), expected) << what;
    // Reads one byte past the stated size, so a loaded buffer must hold size + 1 bytes.
    EXPECT_EQ(handle.getData()[handle.getSize()], 0) << what << ": a zero byte follows the data";
  }
};

TEST_F(PackArchiveLoad, CorruptArchivesFailTheCore) {
  const Bytes stored = sampleBytes(300, 1);
  const Bytes packed = sampleBytes(5000, 2);
  struct Case {
    const char* name;
    const char* file;  // the entry requested
    // Patches the built table or data before they are written. It is empty in the cases that rely
    // on the fault instead.
    std::function<void(PackArchiveFiles&)> damage;
    platform::file::Fault fault;
    // True when the whole table is rejected and the pack has no entries; false when the table is
    // accepted and only the load of the entry fails.
    bool tableRefused;
  };
  // Entries: x.bin stored, z.bin zlib, last.bin stored at the end.
  auto placed = [](PackArchiveFiles& f, const char* key) -> PackArchiveFiles::Placed& {
    for (auto& p : f.files) {
      if (p.key == key) return p;
    }
    // An unknown key falls back to the first file, so the keys in the cases below must match the
    // added names exactly.
    return f.files.front();
  };
  // Damage is written relative to an entry's place in the table: offset at + 8, size at + 16,
  // compressed size at + 20. The last three cases fill Fault by position, ending with failRead,
  // pendingPolls and shortBy.
  const Case cases[] = {
      {"count larger than the table", "resource/common/x.bin",
       [](PackArchiveFiles& f) { putBigEndian32(f.table, 0, 4); }, {}, true},
      {"table cut", "resource/common/x.bin",
       [](PackArchiveFiles& f) { f.table.resize(f.table.size() > 24 ? f.table.size() - 24 : 0); }, {}, true},
      {"empty table", "resource/common/x.bin", [](PackArchiveFiles& f) { f.table.clear(); }, {}, true},
      {"entry beyond the archive", "resource/common/x.bin",
       [&](PackArchiveFiles& f) {
         // The entry now starts exactly at the end of the data, so its 300 bytes all lie outside.
         putBigEndian64(f.table, placed(f, "resource/common/x.bin").tableOffset + 8, f.data.size());
       },
       {}, false},
      {"entry offset wraps", "resource/common/x.bin",
       [&](PackArchiveFiles& f) {
         // The offset is 256 below the 64-bit limit, so adding the 300 stored bytes wraps to 44,
         // which a plain comparison of the sum would accept.
         putBigEndian64(f.table, placed(f, "resource/common/x.bin").tableOffset + 8, 0xFFFFFFFFFFFFFF00ull);
       },
       {}, false},
      {"last entry runs past the end", "resource/common/last.bin",
       [](PackArchiveFiles& f) {
         if (!f.data.empty()) f.data.pop_back();
       },
       {}, false},
      {"bad deflate stream", "resource/common/z.bin",
       [&](PackArchiveFiles& f) {
         const auto& p = placed(f, "resource/common/z.bin");
         // Flips bits in 32 bytes from the eighth on and leaves the length alone. The entry still
         // passes the bounds check, and the failure has to come from decompression.
         for (std::uint64_t i = 8; i < 40; ++i) f.data[p.dataOffset + i] ^= 0xA5;
       },
       {}, false},
      {"deflate stream shorter than stated", "resource/common/z.bin",
       [&](PackArchiveFiles& f) { putBigEndian32(f.table, placed(f, "resource/common/z.bin").tableOffset + 16, 5001); },
       {}, false},
      {"stated size no stream of its length reaches", "resource/common/z.bin",
       [&](PackArchiveFiles& f) {
         // Nearly 4 GiB is stated for a stream of 5000 original bytes. Deflate expands by roughly
         // 1032 to 1 at best, so no input of this length could fill it.
         putBigEndian32(f.table, placed(f, "resource/common/z.bin").tableOffset + 16, 0xFFFF0000u);
       },
       {}, false},
      {"deflate stream longer than stated", "resource/common/z.bin",
       [&](PackArchiveFiles& f) { putBigEndian32(f.table, placed(f, "resource/common/z.bin").tableOffset + 16, 4999); },
       {}, false},
      {"deflate stream cut", "resource/common/z.bin",
       [&](PackArchiveFiles& f) {
         const auto& p = placed(f, "resource/common/z.bin");
         // Lowers the compressed size in the table and leaves the data whole, so the stream ends
         // three bytes early although the entry lies within the archive.
         putBigEndian32(f.table, p.tableOffset + 20, static_cast<std::uint32_t>(p.storedSize - 3));
       },
       {}, false},
      {"short read", "resource/common/x.bin", nullptr, {false, false, false, 0, 1}, false},
      {"short compressed read", "resource/common/z.bin", nullptr, {false, false, false, 2, 7}, false},
      {"failed read", "resource/common/x.bin", nullptr, {false, false, true, 1, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PackArchiveFiles files = PackArchiveWriter()
                                 .gap(16)
                                 .add("resource/common/x.bin", stored)
                                 .add("resource/common/z.bin", packed, PackCompression::kZlib)
                                 .add("resource/common/last.bin", stored)
                                 .build();
    if (c.damage) c.damage(files);
    // Without this the fault of an earlier case would still act on the same data path. Cases with
    // no fault of their own add a default Fault, which changes nothing.
    platform::file::clearFaults();
    // The data file only: the table is read through its own path.
    platform::file::addFault((std::string("./") + kDataPath).c_str(), c.fault);
    // Notices are numbered from zero, so the count before mounting is also the index of the first
    // notice that mounting adds.
    const std::uint64_t noticesBefore = ErrorMessage::instance_->count();
    PackFile* pack = mount(files);
    ASSERT_NE(pack, nullptr);
    if (c.tableRefused) {
      EXPECT_EQ(pack->entryCount_, 0);
      EXPECT_EQ(pack->dataFile_, platform::file::kInvalidHandle) << "a pack without entries opens no data file";
      // The table is named: by its load error when it cannot be read (the
      // empty file), else by the refusal.
      const std::string named = files.table.empty() ? "LoadError: " + std::string(kTablePath)
                                                     : "[PackFile]refused table: " + std::string(kTablePath);
      ASSERT_GT(ErrorMessage::instance_->count(), noticesBefore);
      EXPECT_EQ(ErrorMessage::instance_->entry(noticesBefore)->text, named);
    } else {
      EXPECT_EQ(pack->entryCount_, 3);
      EXPECT_NE(pack->dataFile_, platform::file::kInvalidHandle);
    }
    LH_Binary handle;
    EXPECT_EQ(handle.loadSync(c.file, 0), LOAD_STATE_FAILED);
    EXPECT_FALSE(handle.isReady());
    EXPECT_TRUE(hasLoadError(c.file));
    // The handle goes before its pack, and collect runs last, because the next case mounts the
    // same two paths and asks for the same entry names.
    handle.release(true);
    loader().unmountPack(pack);
    loader().collect(true);
  }
}

TEST_F(PackArchiveLoad, StreamedEntriesReadBackExactInEveryPathForm) {
  const Bytes stored = sampleBytes(777, 3);
  const Bytes zlib = sampleBytes(20000, 4);
  const Bytes gzip = sampleBytes(9000, 5);
  PackArchiveWriter writer;
  writer.gap(5);
  // Length and seed both depend on i, so loading the wrong neighbour shows up as a wrong size or
  // wrong bytes.
  for (int i = 0; i < 50; ++i) writer.add("resource/other/f" + std::to_string(i) + ".bin", sampleBytes(10 + i, i));
  writer.add("resource/common/x.bin", stored)
      .add("resource/common/zlib.bin", zlib, PackCompression::kZlib)
      .add("resource/common/gzip.bin", gzip, PackCompression::kGzip)
      .add("resource/common/empty.txt", Bytes{}, PackCompression::kZlib);
  PackFile* pack = mount(writer.build());
  ASSERT_NE(pack, nullptr);
  // 50 small files and the four named ones; the empty file counts as an entry too.
  EXPECT_EQ(pack->entryCount_, 54);
  EXPECT_NE(pack->dataFile_, platform::file::kInvalidHandle);
  EXPECT_STREQ(pack->path_, kDataPath);
  EXPECT_EQ(pack->pathId_, crc32String(kDataPath));

  struct Case {
    const char* path;
    const Bytes* expected;
  };
  const Case cases[] = {
      {"Resource\\Common\\X.BIN", &stored},     {"resource/common/x.bin", &stored},
      {"host:/resource/common/x.bin", &stored}, {"/resource/common/x.bin", &stored},
      {"./resource/common/x.bin", &stored},     {"resource/common/ZLIB.bin", &zlib},
      {"resource/common/gzip.bin", &gzip},
  };
  for (const Case& c : cases) {
    // find is given the path as written and brings it to the lookup form itself, so callers need
    // not normalize it.
    EXPECT_GE(pack->find(c.path), 0) << c.path;
    LH_Binary handle;
    EXPECT_EQ(handle.loadSync(c.path, 0), LOAD_STATE_READY) << c.path;
    expectBytes(handle, *c.expected, c.path);
  }
  EXPECT_EQ(pack->find("resource/common/missing.bin"), -1);
  // Steps of 7 from 0 to 49 sample eight files, including the first and the last one added.
  for (int i = 0; i < 50; i += 7) {
    const std::string path = "resource/other/f" + std::to_string(i) + ".bin";
    LH_Binary handle;
    handle.loadSync(path.c_str(), 0);
    expectBytes(handle, sampleBytes(10 + i, i), path.c_str());
  }
}

TEST_F(PackArchiveLoad, EntriesOfAStreamedPackAreBoundByItsDataFile) {
  PackArchiveFiles files = PackArchiveWriter().add("a.bin", "aaaa").add("b.bin", "bbbb").build();
  PackFile* pack = mount(files);
  ASSERT_NE(pack, nullptr);
  EXPECT_TRUE(pack->isEntryInArchive(pack->find("a.bin")));
  EXPECT_TRUE(pack->isEntryInArchive(pack->find("b.bin")));
  EXPECT_FALSE(pack->isEntryInArchive(-1));
  // With two entries the valid indices are 0 and 1, so 2 is the first one past the end.
  EXPECT_FALSE(pack->isEntryInArchive(2));
  EXPECT_EQ(pack->getEntry(2), nullptr);
  EXPECT_EQ(pack->getEntry(-1), nullptr);
  // A streamed pack has no in-memory data.
  EXPECT_EQ(pack->getEntryData(0), nullptr);
  loader().unmountPack(pack);
  loader().collect(true);

  // Data file cut by one byte: the last entry no longer lies within it.
  files.data.pop_back();
  pack = mount(files);
  ASSERT_NE(pack, nullptr);
  // The cut hits whichever file lies last in the data, so it is chosen by data offset and not by
  // the order of adding or by table index.
  const std::int32_t last = files.files[1].dataOffset > files.files[0].dataOffset ? pack->find("b.bin") : pack->find("a.bin");
  EXPECT_FALSE(pack->isEntryInArchive(last));
}

TEST_F(PackArchiveLoad, RemountingReadsAFreshTable) {
  // The table is rewritten in place; mounting it again while the old table
  // core is still kept must not see it rewritten twice.
  const PackArchiveFiles files = PackArchiveWriter().add("resource/common/x.bin", "payload").build();
  // On a little-endian machine a second conversion would swap the fields back: the count of 1
  // would read as 16777216 and the table would be refused.
  for (int round = 0; round < 3; ++round) {
    PackFile* pack = mount(files);
    ASSERT_NE(pack, nullptr);
    LH_Binary handle;
    EXPECT_EQ(handle.loadSync("resource/common/x.bin", 0), LOAD_STATE_READY) << round;
    expectBytes(handle, Bytes{'p', 'a', 'y', 'l', 'o', 'a', 'd'}, "remounted");
    handle.release(true);
    loader().unmountPack(pack);
    // A single frame step and not collect(true), so that the old table may still be kept when the
    // next round mounts the same path.
    loader().updateFrame();
  }
}

TEST_F(PackArchiveLoad, LooseFileModePrefersTheDisk) {
  PackFile* pack = mount(PackArchiveWriter().add("resource/common/x.bin", "from pack").add("resource/common/y.bin", "only pack").build());
  ASSERT_NE(pack, nullptr);
  ASSERT_TRUE(write("resource/common/x.bin", std::string("from disk")));
  // Has to be set before the requests. x exists in both places and must come from the disk; y has
  // no loose file, so its request must fall back to the pack.
  loader().setLooseFileMode(true);
  LH_Binary x;
  LH_Binary y;
  x.loadSync("resource/common/x.bin", 0);
  y.loadSync("resource/common/y.bin", 0);
  expectBytes(x, Bytes{'f', 'r', 'o', 'm', ' ', 'd', 'i', 's', 'k'}, "x");
  expectBytes(y, Bytes{'o', 'n', 'l', 'y', ' ', 'p', 'a', 'c', 'k'}, "y");
}

TEST_F(PackArchiveLoad, DirectoryFileListsThePackByFolder) {
  PackFile* pack = mount(PackArchiveWriter()
                             .withDirectory()
                             .add("resource/common/a.bin", "a")
                             .add("resource/common/sub/b.bin", "b")
                             .add("resource/common/c.txt", "c")
                             .add("resource/commonx/d.bin", "d")
                             .build());
  ASSERT_NE(pack, nullptr);
  FileList list;
  // Not listed before the directory file is loaded.
  EXPECT_EQ(pack->listDirectory(list, "resource/common", "*", 0), 0);
  loader().loadPackDirectories();
  EXPECT_EQ(pack->directoryLoaded_, 1);
  // The three are the folder "sub" and two .bin files. The pattern drops c.txt but not the folder,
  // and "resource/commonx" stays out although it begins with the same letters, since folder names
  // are matched whole.
  EXPECT_EQ(list.collect("/resource/common", "bin", FILELIST_RECURSIVE | FILELIST_FULL_PATH), 3);
  std::vector<std::string> paths;
  for (const FileListEntry& entry : list.entries()) paths.push_back(entry.path);
  // The order is part of the check: the folder, then what it contains, then the files beside it.
  // The folder appears by its bare name even though full paths were asked for.
  EXPECT_EQ(paths, (std::vector<std::string>{"sub", "resource/common/sub/b.bin", "resource/common/a.bin"}));
  loader().releasePackDirectories();
  EXPECT_EQ(pack->directoryLoaded_, 0);
  FileList after;
  EXPECT_EQ(pack->listDirectory(after, "resource/common", "*", 0), 0);
}

// --- memory packs ---

TEST_F(PackArchiveLoad, MemoryPackServesItsEntriesWhileReferenced) {
  const Bytes stored = sampleBytes(123, 8);
  const Bytes zlib = sampleBytes(4000, 9);
  PackArchiveFiles files = PackArchiveWriter()
                               .add("resource/common/m/stored.bin", stored)
                               .add("resource/common/m/zlib.bin", zlib, PackCompression::kZlib)
                               .add("resource/common/m/gzip.bin", zlib, PackCompression::kGzip)
                               .build();
  ASSERT_TRUE(test::writePackArchive(kMemoryPath, std::string(kMemoryPath) + "h", files));

  PackRef ref;
  ref.openSync(kMemoryPath, true);
  PackFile* pack = ref.pack();
  ASSERT_NE(pack, nullptr);
  EXPECT_EQ(pack->userCount_.load(), 1);
  EXPECT_TRUE(pack->isDataReady());
  EXPECT_FALSE(ref.isBusy());
  // The data is held in dataHandle_, so a memory pack keeps no file open.
  EXPECT_EQ(pack->dataFile_, platform::file::kInvalidHandle);
  // Opening the same reference again mounts nothing new and keeps one user.
  ref.openSync(kMemoryPath, true);
  EXPECT_EQ(ref.pack(), pack);
  EXPECT_EQ(pack->userCount_.load(), 1);
  EXPECT_EQ(loader().findMemoryPack("/resource/common/pack/memory/m.pk"), pack);

  const std::int32_t index = pack->find("resource/common/m/zlib.bin");
  ASSERT_GE(index, 0);
  EXPECT_TRUE(pack->isEntryInArchive(index));
  // The pointer leads into the pack's own data without a copy. For this entry it addresses the
  // compressed bytes, and it is valid only as long as the pack keeps that data.
  EXPECT_EQ(pack->getEntryData(index), pack->dataHandle_.getData() + pack->getEntry(index)->offset);

  // Taken after the pack has loaded, so just the entry loads below can change the count.
  const std::int32_t reads = static_cast<std::int32_t>(platform::file::readCount());
  // The zlib and gzip entries were made from the same source bytes, so both formats must decode to
  // one result.
  for (const auto& [path, expected] : {std::pair{"resource/common/m/stored.bin", &stored},
                                       std::pair{"Resource/Common/M/ZLIB.bin", &zlib},
                                       std::pair{"resource/common/m/gzip.bin", &zlib}}) {
    LH_Binary handle;
    EXPECT_EQ(handle.loadSync(path, 0), LOAD_STATE_READY) << path;
    expectBytes(handle, *expected, path);
  }
  EXPECT_EQ(platform::file::readCount(), reads) << "entries come from memory, not from the disk";

  // Released with autoUnmount: the next per-frame step unmounts it.
  EXPECT_EQ(ref.release(), pack);
  EXPECT_EQ(ref.pack(), nullptr);
  loader().updateFrame();
  EXPECT_EQ(loader().findMemoryPack(kMemoryPath), nullptr);
}

TEST_F(PackArchiveLoad, CorruptMemoryPackEntriesFailTheCore) {
  const Bytes zlib = sampleBytes(4000, 10);
  PackArchiveFiles files = PackArchiveWriter()
                               .add("resource/common/m/beyond.bin", "0123456789")
                               .add("resource/common/m/bad.bin", zlib, PackCompression::kZlib)
                               .add("resource/common/m/good.bin", "fine")
                               .build();
  for (auto& p : files.files) {
    // The entry starts four bytes before the end and holds ten, so it runs six bytes past the
    // data.
    if (p.key == "resource/common/m/beyond.bin") putBigEndian64(files.table, p.tableOffset + 8, files.data.size() - 4);
    // Changes one byte inside the compressed stream. The table stays correct, so this entry is
    // within the archive and fails only when it is decoded.
    if (p.key == "resource/common/m/bad.bin") files.data[p.dataOffset + 20] ^= 0xFF;
  }
  ASSERT_TRUE(test::writePackArchive(kMemoryPath, std::string(kMemoryPath) + "h", files));
  PackRef ref;
  ref.openSync(kMemoryPath, true);
  PackFile* pack = ref.pack();
  ASSERT_NE(pack, nullptr);
  EXPECT_FALSE(pack->isEntryInArchive(pack->find("resource/common/m/beyond.bin")));
  EXPECT_EQ(pack->getEntryData(pack->find("resource/common/m/beyond.bin")), nullptr);
  // Sized for bad.bin's 4000 uncompressed bytes. The call passes no length, so the caller has to
  // provide room for the whole entry.
  std::uint8_t buffer[4000];
  EXPECT_FALSE(pack->readEntryFromMemory(pack->find("resource/common/m/bad.bin"), buffer));
  EXPECT_FALSE(pack->readEntryFromMemory(-1, buffer));

  for (const char* path : {"resource/common/m/beyond.bin", "resource/common/m/bad.bin"}) {
    LH_Binary handle;
    EXPECT_EQ(handle.loadSync(path, 0), LOAD_STATE_FAILED) << path;
    EXPECT_TRUE(hasLoadError(path)) << path;
  }
  // Damage is confined to its entry: after two failed loads the same pack must still serve an
  // intact one.
  LH_Binary good;
  good.loadSync("resource/common/m/good.bin", 0);
  expectBytes(good, Bytes{'f', 'i', 'n', 'e'}, "good");
}

TEST_F(PackArchiveLoad, PackRefWithoutAPackStaysEmpty) {
  PackRef ref;
  // With false as the second argument a pack that is not mounted is not mounted now either, so the
  // reference stays empty, and releasing it is harmless and returns null.
  ref.open("resource/common/pack/memory/none.pk", false, true);
  EXPECT_EQ(ref.pack(), nullptr);
  EXPECT_FALSE(ref.isBusy());
  EXPECT_EQ(ref.release(), nullptr);
  // Mounting a pack whose table is missing gives a pack without entries.
  ref.openSync("resource/common/pack/memory/none.pk", true);
  ASSERT_NE(ref.pack(), nullptr);
  EXPECT_EQ(ref.pack()->entryCount_, 0);
  EXPECT_EQ(ref.pack()->find("anything"), -1);
  // 9 + 260 + 3 = 272 characters. Unlike a missing table, which still gives an empty pack, a path
  // this long gives no pack at all, even with mounting asked for.
  const std::string tooLong = "resource/" + std::string(260, 'p') + ".pk";
  PackRef other;
  other.open(tooLong.c_str(), true, true);
  EXPECT_EQ(other.pack(), nullptr);
}

}  // namespace
}  // namespace ovn
