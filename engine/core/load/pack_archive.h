#pragma once
// PackFile: one mounted pack archive.
//
// An archive is a data file (".pk", the files' bytes one after another,
// stored or compressed) and a table file (".pkh") that lists the files by
// the name id of their lower-cased path. Table file, big-endian:
//   i32 entryCount, then entryCount 24-byte entries (PackEntry) sorted by
//   nameId as unsigned numbers.
// A compressed entry is a zlib stream (a gzip stream is accepted too) of
// compressedSize bytes that inflates to exactly size bytes (pack_inflate.h).
// An optional directory file (the table's path with the extension "pfs",
// pack_directory.h) lists the files by folder.
//
// Two kinds of pack are mounted into the loader (loader.h):
//   streamed packs (flags 0): the table is read at once and the data file
//     stays open; the I/O queue reads entries from dataFile_ at their offsets;
//   memory packs (flag kNoDataFile, with kAsyncTable unless the table is
//     wanted at once): the whole data file is read into dataHandle_ while
//     pack references (pack_ref.h) use it, and entries are copied or
//     inflated out of it.
//
// Everything read from the files is outside input and is checked before
// use: a table whose count does not fit in the table file is refused whole
// (the pack then has no entries), and an entry whose bytes do not lie
// within the data file (isEntryInArchive) or the in-memory data
// (getEntryData) is never read.
//
// Threads: packs are mounted, found and destroyed under the loader's request
// mutex; find() takes no lock, the table does not change once parsed.
// acquire() takes the request mutex itself. userCount_ may be changed by
// pack references on any thread.

#include <atomic>
#include <cstdint>

#include "engine/core/load/load_handle.h"
#include "engine/core/load/pack_directory.h"
#include "platform/file/file.h"

namespace ovn {

class FileList;

// One table entry, in native byte order once the table is parsed. The
// entries sit in the table file's bytes at 4 + 24 * index, so an entry is
// only 4-byte aligned.
struct __attribute__((packed, aligned(4))) PackEntry {
  std::uint32_t nameId;          // name id of the lookup key (packLookupKey)
  std::uint32_t unused;          // not read
  std::uint64_t offset;          // of the entry's bytes in the data file
  std::uint32_t size;            // bytes once uncompressed
  std::uint32_t compressedSize;  // 0 when stored, else bytes of the compressed stream

  // Bytes the entry occupies in the data file.
  std::uint64_t storedSize() const { return compressedSize ? compressedSize : size; }
};
static_assert(sizeof(PackEntry) == 24, "table entries are 24 bytes");

// The table's shape: the count is refused (0 entries) when the table file
// is shorter than 4 + 24 * count bytes or the count is negative.
inline constexpr std::uint64_t kPackTableHeader = 4;
inline constexpr std::uint64_t kPackEntrySize = 24;

// Checks a table file's bytes and, when they hold a table, turns its entries
// into native byte order in place. Returns the entry count and sets
// *entries to the first entry (null for no entries). A table of fewer than
// 4 bytes, a negative count and a count that does not fit in size bytes give
// 0 and leave the bytes untouched. Any thread; the bytes must not be parsed
// twice.
std::int32_t parsePackTable(std::uint8_t* data, std::uint64_t size, PackEntry** entries);

// The index of the entry whose nameId is key in a table sorted by nameId
// (unsigned), or -1; of several entries with that id, the first.
std::int32_t findPackEntry(const PackEntry* entries, std::int32_t count, std::uint32_t key);

// The lookup key of a path, written into key (capacity bytes): without the
// root directory root when the path starts with it, without everything up
// to and including the first ':', without one leading '/' or '\', then '\'
// turned into '/' and letters to lower case. False (key empty) when the key
// would not fit: a cut key would name another file. root may be null.
bool packLookupKey(char* key, std::uint64_t capacity, const char* path, const char* root);

// The name id of path's lookup key as packLookupKey would make it for a key
// buffer of capacity bytes, computed as the key is made without writing it
// out. False when the key would not fit (or path is null).
bool packLookupId(const char* path, const char* root, std::uint64_t capacity, std::uint32_t& id);

// True when an entry's stored bytes lie wholly within dataSize bytes.
bool packEntryWithin(const PackEntry& entry, std::uint64_t dataSize);

// The handle of a file whose bytes the pack rewrites in place (the table and
// the directory file): it always requests a core of its own, never a shared
// one, so a pack mounted again while the old core is still kept, or a
// second pack over the same table, never gets bytes already rewritten.
class PackPrivateHandle : public LH_Binary {
public:
  using LH_Binary::LH_Binary;
  // flag is ignored.
  void load(const char* path, std::int32_t flag = 0) override;
};

class PackFile {
public:
  // Constructor flags.
  static constexpr std::uint32_t kNoDataFile = 1;  // do not open the data file (memory packs)
  static constexpr std::uint32_t kAsyncTable = 2;  // load the table asynchronously; parseTable later
  // The largest table: 8 MiB of 24-byte entries lists some 350,000 files,
  // far more than any pack holds.
  static constexpr std::uint64_t kMaxTableSize = 8ull << 20;
  // The largest directory file: the folders and names of as many files.
  static constexpr std::uint64_t kMaxDirectorySize = 16ull << 20;

  // dataPath and tablePath are loader paths (relative, at most 255
  // characters). Without kAsyncTable the table is loaded now with
  // loadSync (the calling thread runs the loader's passes) and parsed; a
  // missing, empty or refused table leaves no entries and, then, the data
  // file closed. Without kNoDataFile the data file (the loader's root
  // followed by path_) is opened for overlapped reads and its size taken.
  PackFile(const char* dataPath, const char* tablePath, std::uint32_t flags);
  // Closes the data file when it is open and releases the three handles.
  virtual ~PackFile();
  PackFile(const PackFile&) = delete;
  PackFile& operator=(const PackFile&) = delete;

  // Index of the entry of path (any form packLookupKey accepts), or -1; -1
  // also until the table is parsed.
  std::int32_t find(const char* path) const;
  // The entry at index; null outside [0, entryCount_).
  const PackEntry* getEntry(std::int32_t index) const;
  // A streamed pack: true when the entry's stored bytes lie within the data
  // file as it was when opened. A memory pack: within the in-memory data,
  // false while it is not loaded. False for an index outside the table.
  bool isEntryInArchive(std::int32_t index) const;
  // The entry's stored bytes inside the in-memory data of a memory pack;
  // null unless that data is ready and holds all of them.
  const std::uint8_t* getEntryData(std::int32_t index) const;
  // Copies (stored) or inflates (compressed) entry index out of the
  // in-memory data into buffer, which holds the entry's size bytes. False
  // when the data is not ready, the entry lies outside it or does not
  // inflate to exactly its size.
  bool readEntryFromMemory(std::int32_t index, std::uint8_t* buffer) const;

  // Parses the table once it has loaded: does nothing when already parsed
  // or while tableHandle_ is loading. Caller holds the request mutex (or is
  // the constructor).
  void parseTable();

  // Memory packs: one user more; starts loading the data file (shared,
  // asynchronous) when dataHandle_ holds no core or a failed one. The Sync
  // form loads it with loadSync.
  void acquire();
  void acquireSync();
  // The wait of acquireSync: loader passes on the calling thread until the
  // data is no longer loading. Call it as a user (after acquire), without
  // the request mutex.
  void waitForData();
  // One user less (never below 0).
  void releaseUser();
  // True while the data is loading or the table is not parsed.
  bool isBusy() const;
  // True when dataHandle_ is ready with data.
  bool isDataReady() const;

  // Directory file: loaded with loadSync and checked (pack_directory.h);
  // listDirectory adds the entries under dir to list and returns how many,
  // 0 unless the directory file was loaded and is sound.
  void loadDirectory();
  void releaseDirectory();
  std::int32_t listDirectory(FileList& list, const char* dir, const char* extension, std::uint32_t flags);

  // The record (read by the loader's mounting, lookup and memory-pack
  // upkeep).
  std::int32_t entryCount_ = 0;        // 0 until the table is parsed
  PackEntry* entries_ = nullptr;       // inside tableHandle_'s bytes
  PackPrivateHandle tableHandle_{kMaxTableSize};  // the ".pkh"
  LH_Binary dataHandle_;               // the whole ".pk" of a memory pack
  std::uint8_t directoryLoaded_ = 0;   // 1 after the directory file was asked for
  PackPrivateHandle directoryHandle_{kMaxDirectorySize};  // the "pfs"
  platform::file::Handle dataFile_ = platform::file::kInvalidHandle;  // a streamed pack's open ".pk"
  std::uint32_t pathId_ = 0;           // name id of path_
  std::atomic<std::int32_t> userCount_{0};  // pack references using a memory pack
  char path_[LoadCore::kPathCapacity] = {};  // the data file's path without one leading '/'
  std::uint8_t autoUnmount_ = 1;       // unmounted by the per-frame step when unused
  // 1 once the table was parsed (or found empty); entryCount_ and entries_
  // are stored before it.
  std::atomic<std::uint8_t> tableParsed_{0};

private:
  std::uint64_t dataFileSize_ = 0;     // of the open data file; 0 when unknown
  PackDirectory directory_;            // view over directoryHandle_'s bytes
};

}  // namespace ovn
