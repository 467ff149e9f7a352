/*
 * Queues files in memory and turns them into the bytes of a pack's data file, table and optional
 * directory file. Both add overloads end in addRaw, which stores the key, the bytes and the stated
 * size; build then lays the data out in the order of adding and sorts only the table by name id.
 * When a directory is wanted, writePackDirectory makes a tree of the keys and flattens it for
 * writePackDirectoryRecords. Nothing reaches the disk until writePackArchive is given build's
 * result.
 */
#include "tests/support/pack_archive_writer.h"

#include <zlib.h>

#include <algorithm>
#include <deque>

#include "engine/core/name_id.h"
#include "tests/support/byte_writer.h"

namespace ovn::test {

namespace {

// Compresses in a single deflate call, so the buffer must take the whole stream at once;
// deflateBound gives that worst case. windowBits also picks the wrapper. An empty result means
// failure, as even empty input yields a header and trailer.
std::vector<std::uint8_t> deflateStream(const std::vector<std::uint8_t>& bytes, int windowBits) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 64);
  stream.next_in = const_cast<Bytef*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return result == Z_STREAM_END ? out : std::vector<std::uint8_t>{};
}

// A directory while the tree is built. children doesn't own its nodes: they live in
// writePackDirectory's deque. files holds bare names without their path.
struct DirectoryNode {
  std::string name;
  std::vector<DirectoryNode*> children;
  std::vector<std::string> files;
};

}  // namespace

std::string packKey(const std::string& path) {
  std::string key = path;
  for (char& c : key) {
    if (c == '\\') c = '/';
    else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

std::uint32_t packNameId(const std::string& path) { return crc32String(packKey(path).c_str()); }

std::vector<std::uint8_t> zlibCompress(const std::vector<std::uint8_t>& bytes) { return deflateStream(bytes, 15); }

std::vector<std::uint8_t> gzipCompress(const std::vector<std::uint8_t>& bytes) {
  // In zlib, adding 16 to the window bits asks for a gzip wrapper instead of a zlib one.
  return deflateStream(bytes, 15 + 16);
}

// Neither size nor stored is checked against compression, and a path added twice becomes two
// entries.
PackArchiveWriter& PackArchiveWriter::addRaw(const std::string& path, std::vector<std::uint8_t> stored,
                                             std::uint32_t size, PackCompression compression) {
  files_.push_back({packKey(path), std::move(stored), size, compression});
  return *this;
}

PackArchiveWriter& PackArchiveWriter::add(const std::string& path, const std::vector<std::uint8_t>& bytes,
                                          PackCompression compression) {
  // Taken before compression, because the table states the uncompressed size.
  const auto size = static_cast<std::uint32_t>(bytes.size());
  switch (compression) {
    case PackCompression::kStored: return addRaw(path, bytes, size, compression);
    case PackCompression::kZlib: return addRaw(path, zlibCompress(bytes), size, compression);
    case PackCompression::kGzip: return addRaw(path, gzipCompress(bytes), size, compression);
  }
  return *this;
}

PackArchiveWriter& PackArchiveWriter::add(const std::string& path, const std::string& text,
                                          PackCompression compression) {
  return add(path, std::vector<std::uint8_t>(text.begin(), text.end()), compression);
}

PackArchiveFiles PackArchiveWriter::build() const {
  PackArchiveFiles out;
  ByteWriter data(true);
  for (const File& file : files_) {
    // The gap also precedes the first file: with a gap of 16, files of 10 and 5 stored bytes land
    // at offsets 16 and 42.
    data.fill(gap_, 0xA5);
    PackArchiveFiles::Placed placed;
    placed.key = file.key;
    placed.nameId = crc32String(file.key.c_str());
    placed.dataOffset = data.size();
    placed.storedSize = file.stored.size();
    data.raw(file.stored.data(), file.stored.size());
    out.files.push_back(placed);
  }
  out.data = data.bytes();

  // Indices are sorted instead of the files, so out.files keeps the order of adding and still
  // lines up with files_. The stable sort leaves entries with equal ids in that order too.
  std::vector<std::size_t> order(files_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return out.files[a].nameId < out.files[b].nameId; });
  ByteWriter table(true);
  table.i32(static_cast<std::int32_t>(files_.size()));
  for (std::size_t i : order) {
    const File& file = files_[i];
    PackArchiveFiles::Placed& placed = out.files[i];
    // Must be read before the entry is written. The count takes 4 bytes, so the entries start at
    // 4, 28, 52 and so on.
    placed.tableOffset = table.size();
    table.u32(placed.nameId).u32(0).u64(placed.dataOffset).u32(file.size);
    table.u32(file.compression == PackCompression::kStored ? 0u : static_cast<std::uint32_t>(file.stored.size()));
  }
  out.table = table.bytes();

  if (directory_) {
    std::vector<std::string> paths;
    for (const File& file : files_) paths.push_back(file.key);
    out.directory = writePackDirectory(paths);
  }
  return out;
}

std::vector<std::uint8_t> writePackDirectory(const std::vector<std::string>& paths) {
  // A deque, because its push_back leaves pointers to existing elements valid; a vector could move
  // the nodes and break children. The first node is the unnamed root.
  std::deque<DirectoryNode> nodes(1);
  for (const std::string& path : paths) {
    DirectoryNode* at = &nodes[0];
    std::size_t start = 0;
    // Walks down one directory per slash. For "a/b/c.bin" start goes 0, 2, 4, and the rest,
    // "c.bin", is filed under b.
    for (std::size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1) {
      const std::string component = path.substr(start, slash - start);
      auto found = std::find_if(at->children.begin(), at->children.end(),
                                [&](const DirectoryNode* child) { return child->name == component; });
      if (found == at->children.end()) {
        nodes.push_back({component, {}, {}});
        at->children.push_back(&nodes.back());
        at = &nodes.back();
      } else {
        at = *found;
      }
    }
    at->files.push_back(path.substr(start));
  }

  // Breadth-first numbering: each directory's children get consecutive
  // indices after every directory numbered before it.
  std::vector<const DirectoryNode*> byIndex{&nodes[0]};
  // byIndex grows while it is walked, so its size is read anew on each pass; the loop ends once
  // the last directory adds no children.
  for (std::size_t i = 0; i < byIndex.size(); ++i) {
    for (const DirectoryNode* child : byIndex[i]->children) byIndex.push_back(child);
  }
  std::vector<PackDirectoryRecord> records;
  std::vector<std::string> directoryNames;
  std::vector<std::string> fileNames;
  // Index 0 is the root, so children start at 1. If the root has two subdirectories they get 1 and
  // 2, and the next directory with children starts at 3.
  std::uint32_t nextChild = 1;
  for (const DirectoryNode* node : byIndex) {
    PackDirectoryRecord record;
    record.subdirectoryCount = static_cast<std::uint32_t>(node->children.size());
    record.firstSubdirectory = record.subdirectoryCount ? nextChild : 0;
    // Read before this node's names are appended below, so it is the index of the node's first
    // file.
    record.firstFile = static_cast<std::uint32_t>(fileNames.size());
    record.fileCount = static_cast<std::uint32_t>(node->files.size());
    nextChild += record.subdirectoryCount;
    records.push_back(record);
    directoryNames.push_back(node->name);
    fileNames.insert(fileNames.end(), node->files.begin(), node->files.end());
  }
  return writePackDirectoryRecords(records, directoryNames, fileNames);
}

std::vector<std::uint8_t> writePackDirectoryRecords(const std::vector<PackDirectoryRecord>& records,
                                                    const std::vector<std::string>& directoryNames,
                                                    const std::vector<std::string>& fileNames) {
  // Names "", "a" and "b.bin" get the offsets 0, 1 and 3, each counting the NULs before it.
  std::string pool;
  std::vector<std::uint32_t> offsets;
  for (const auto* names : {&directoryNames, &fileNames}) {
    for (const std::string& name : *names) {
      offsets.push_back(static_cast<std::uint32_t>(pool.size()));
      pool += name;
      pool += '\0';
    }
  }
  ByteWriter out(true);
  out.u32(0).u32(0).u32(static_cast<std::uint32_t>(records.size())).u32(static_cast<std::uint32_t>(fileNames.size()));
  for (const PackDirectoryRecord& r : records) {
    out.u32(0).u32(0).u32(r.firstSubdirectory).u32(r.subdirectoryCount).u32(r.firstFile).u32(r.fileCount);
  }
  // One name offset per record even when directoryNames is short.
  for (std::size_t i = 0; i < records.size(); ++i) out.u32(i < directoryNames.size() ? offsets[i] : 0);
  // File offsets follow those of the directory names given, so the shift is by
  // directoryNames.size(), not by the record count.
  for (std::size_t i = 0; i < fileNames.size(); ++i) out.u32(offsets[directoryNames.size() + i]);
  out.text(pool);
  return out.bytes();
}

void putBigEndian32(std::vector<std::uint8_t>& bytes, std::uint64_t offset, std::uint32_t value) {
  // at() throws std::out_of_range past the end; the vector is never grown.
  for (int i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

void putBigEndian64(std::vector<std::uint8_t>& bytes, std::uint64_t offset, std::uint64_t value) {
  putBigEndian32(bytes, offset, static_cast<std::uint32_t>(value >> 32));
  putBigEndian32(bytes, offset + 4, static_cast<std::uint32_t>(value));
}

bool writePackArchive(const std::string& dataPath, const std::string& tablePath, const PackArchiveFiles& files) {
  // Stops at the first failure, leaving files already written in place.
  if (!writeFile(dataPath, files.data) || !writeFile(tablePath, files.table)) return false;
  if (files.directory.empty()) return true;
  const std::size_t dot = tablePath.rfind('.');
  // "x.pkh" gives "x.pfs", and a path without a dot gets ".pfs" appended.
  const std::string directoryPath = (dot == std::string::npos ? tablePath + "." : tablePath.substr(0, dot + 1)) + "pfs";
  return writeFile(directoryPath, files.directory);
}

}  // namespace ovn::test
