#pragma once
// Writes pack archives: the data file (".pk"), its table (".pkh") and the
// optional directory file ("pfs"), for the loader's tests, fuzz seeds and
// benchmarks.
//
// Table: a big-endian signed entry count, then one 24-byte big-endian entry
// per file {u32 name id of the lower-cased '/'-separated path, 4 unused bytes,
// u64 offset in the data file, u32 size, u32 compressed size (0 when
// stored)}, sorted by name id as unsigned numbers.
// Directory file: big-endian u32 words {2 unused, directory count D, file
// count F}, D records of six words {2 unused, first subdirectory,
// subdirectory count, first file, file count}, D directory name offsets, F
// file name offsets, then the pool of NUL-terminated names. Record 0 is the
// root (empty name); the records are in breadth-first order, so every
// directory's subdirectories are contiguous and come after it.
//
// Memory packs use the same files; they are only mounted differently.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

enum class PackCompression : std::uint8_t { kStored, kZlib, kGzip };

// The lookup key of a path as the archive stores it: '\' turned into '/',
// ASCII letters in lower case. No other normalisation.
std::string packKey(const std::string& path);
// The name id of packKey(path).
std::uint32_t packNameId(const std::string& path);

// A complete zlib or gzip stream of bytes (best compression).
std::vector<std::uint8_t> zlibCompress(const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> gzipCompress(const std::vector<std::uint8_t>& bytes);

struct PackArchiveFiles {
  std::vector<std::uint8_t> data;       // ".pk"
  std::vector<std::uint8_t> table;      // ".pkh"
  std::vector<std::uint8_t> directory;  // "pfs"; empty unless asked for

  // Where each file of the writer went, in the order the files were added.
  struct Placed {
    std::string key;
    std::uint32_t nameId = 0;
    std::uint64_t tableOffset = 0;  // of its 24-byte entry in table
    std::uint64_t dataOffset = 0;   // of its stored bytes in data
    std::uint64_t storedSize = 0;   // bytes in data (compressed size or size)
  };
  std::vector<Placed> files;
};

class PackArchiveWriter {
public:
  // Adds a file under path (turned into its key). stored is written in the
  // data file as it is and is the compressed stream when compression is not
  // kStored; size is the entry's stated uncompressed size.
  PackArchiveWriter& addRaw(const std::string& path, std::vector<std::uint8_t> stored,
                            std::uint32_t size, PackCompression compression);
  // Adds a file's bytes, compressed as asked.
  PackArchiveWriter& add(const std::string& path, const std::vector<std::uint8_t>& bytes,
                         PackCompression compression = PackCompression::kStored);
  PackArchiveWriter& add(const std::string& path, const std::string& text,
                         PackCompression compression = PackCompression::kStored);
  // Bytes put before the first file and between files in the data file (the
  // offsets then differ from the positions a plain concatenation would give).
  PackArchiveWriter& gap(std::uint32_t bytes) {
    gap_ = bytes;
    return *this;
  }
  // Also build the directory file from the files' keys.
  PackArchiveWriter& withDirectory(bool on = true) {
    directory_ = on;
    return *this;
  }

  PackArchiveFiles build() const;

private:
  struct File {
    std::string key;
    std::vector<std::uint8_t> stored;
    std::uint32_t size = 0;
    PackCompression compression = PackCompression::kStored;
  };
  std::vector<File> files_;
  std::uint32_t gap_ = 0;
  bool directory_ = false;
};

// A directory file listing the given '/'-separated file paths (as given, no
// lower-casing), with the layout described above.
std::vector<std::uint8_t> writePackDirectory(const std::vector<std::string>& paths);

// A directory file of exactly the records given (record 0 is the root), for
// files of unusual or broken shape. directoryNames has one name per record;
// the pool holds the directory names, then the file names, in order.
struct PackDirectoryRecord {
  std::uint32_t firstSubdirectory = 0;
  std::uint32_t subdirectoryCount = 0;
  std::uint32_t firstFile = 0;
  std::uint32_t fileCount = 0;
};
std::vector<std::uint8_t> writePackDirectoryRecords(const std::vector<PackDirectoryRecord>& records,
                                                    const std::vector<std::string>& directoryNames,
                                                    const std::vector<std::string>& fileNames);
// Overwrites the big-endian word at offset of a table or directory file, for
// tests that damage them.
void putBigEndian32(std::vector<std::uint8_t>& bytes, std::uint64_t offset, std::uint32_t value);
void putBigEndian64(std::vector<std::uint8_t>& bytes, std::uint64_t offset, std::uint64_t value);

// Byte offsets of a directory file's parts, for tests that damage them.
inline std::uint64_t packDirectoryRecordOffset(std::uint64_t record) { return 16 + 24 * record; }
inline std::uint64_t packDirectoryNameOffset(std::uint64_t directories, std::uint64_t record) {
  return 16 + 24 * directories + 4 * record;
}
inline std::uint64_t packFileNameOffset(std::uint64_t directories, std::uint64_t file) {
  return 16 + 28 * directories + 4 * file;
}

// Writes data to dataPath, the table to tablePath and, when there is one, the
// directory file to tablePath with its extension replaced by "pfs"; false on
// any failure.
bool writePackArchive(const std::string& dataPath, const std::string& tablePath, const PackArchiveFiles& files);

}  // namespace ovn::test
