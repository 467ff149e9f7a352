#include "engine/core/load/pack_directory.h"

#include <cstdio>
#include <cstring>

#include "engine/core/byte_order.h"
#include "engine/core/file_list.h"
#include "engine/core/memory.h"

namespace ovn {

namespace {

// Record fields (words of a directory record).
constexpr std::uint32_t kFirstSubdirectory = 2;
constexpr std::uint32_t kSubdirectoryCount = 3;
constexpr std::uint32_t kFirstFile = 4;
constexpr std::uint32_t kFileCount = 5;
constexpr std::uint32_t kRecordWords = 6;

// Room for a listed path and its terminator, as FileList keeps them.
constexpr std::uint64_t kTextCapacity = FileList::kMaxPath + 1;
// Levels a recursive listing descends. Each level lengthens the listed path
// by a '/' and a name, so no listable path is this deep; only a chain of
// empty names under the root keeps the path short, and a damaged file of
// such a chain must not run the stack out.
constexpr std::uint32_t kMaxListDepth = FileList::kMaxPath;

void storeNative(std::uint8_t* p, std::uint32_t value) { std::memcpy(p, &value, 4); }

// Checks every structural rule of the file (see the header). Reads only.
bool isSound(const std::uint8_t* data, std::uint64_t size) {
  if (!data || size < PackDirectory::kHeaderSize) return false;
  const std::uint64_t directories = loadBigEndian32(data + 8);
  const std::uint64_t files = loadBigEndian32(data + 12);
  if (directories == 0) return false;
  const std::uint64_t poolOffset = PackDirectory::kHeaderSize + 28 * directories + 4 * files;
  if (poolOffset > size) return false;

  // Every name offset must reach a terminator inside the pool, that is lie
  // at or before the pool's last NUL.
  const std::uint8_t* pool = data + poolOffset;
  const std::uint64_t poolSize = size - poolOffset;
  std::uint64_t lastNul = poolSize;
  for (std::uint64_t i = poolSize; i > 0; --i) {
    if (pool[i - 1] == 0) {
      lastNul = i - 1;
      break;
    }
  }
  if (lastNul == poolSize) return false;  // no name can be terminated
  const std::uint8_t* names = data + PackDirectory::kHeaderSize + PackDirectory::kRecordSize * directories;
  for (std::uint64_t i = 0; i < directories + files; ++i) {
    if (loadBigEndian32(names + 4 * i) > lastNul) return false;
  }

  // Ranges within their tables, and a tree: a record is the subdirectory of
  // at most one record, which comes before it.
  auto* hasParent = static_cast<std::uint8_t*>(
      memory::allocateZeroedFrom(directories, 1, "PackFile", memory::getCurrentAllocator()));
  if (!hasParent) return false;
  bool sound = true;
  for (std::uint64_t r = 0; sound && r < directories; ++r) {
    const std::uint8_t* record = data + PackDirectory::kHeaderSize + PackDirectory::kRecordSize * r;
    const std::uint64_t firstSub = loadBigEndian32(record + 4 * kFirstSubdirectory);
    const std::uint64_t subCount = loadBigEndian32(record + 4 * kSubdirectoryCount);
    const std::uint64_t firstFile = loadBigEndian32(record + 4 * kFirstFile);
    const std::uint64_t fileCount = loadBigEndian32(record + 4 * kFileCount);
    if (firstFile + fileCount > files) sound = false;
    if (subCount == 0) continue;
    if (firstSub <= r || firstSub + subCount > directories) {
      sound = false;
      continue;
    }
    for (std::uint64_t c = firstSub; c < firstSub + subCount; ++c) {
      if (hasParent[c]) {
        sound = false;
        break;
      }
      hasParent[c] = 1;
    }
  }
  memory::release(hasParent);
  return sound;
}

}  // namespace

bool PackDirectory::open(std::uint8_t* data, std::uint64_t size) {
  close();
  if (!isSound(data, size)) return false;
  directoryCount_ = loadBigEndian32(data + 8);
  fileCount_ = loadBigEndian32(data + 12);
  poolOffset_ = kHeaderSize + 28ull * directoryCount_ + 4ull * fileCount_;
  // Header, records and both name offset tables are consecutive words.
  for (std::uint64_t offset = 0; offset < poolOffset_; offset += 4) {
    storeNative(data + offset, loadBigEndian32(data + offset));
  }
  data_ = data;
  return true;
}

void PackDirectory::close() {
  data_ = nullptr;
  directoryCount_ = 0;
  fileCount_ = 0;
  poolOffset_ = 0;
}

std::uint32_t PackDirectory::word(std::uint64_t index) const {
  std::uint32_t value;
  std::memcpy(&value, data_ + 4 * index, 4);
  return value;
}

std::uint32_t PackDirectory::recordWord(std::uint32_t record, std::uint32_t field) const {
  return word(kHeaderSize / 4 + std::uint64_t{kRecordWords} * record + field);
}

const char* PackDirectory::directoryName(std::uint32_t record) const {
  const std::uint64_t offsets = kHeaderSize / 4 + std::uint64_t{kRecordWords} * directoryCount_;
  return reinterpret_cast<const char*>(data_ + poolOffset_ + word(offsets + record));
}

const char* PackDirectory::fileName(std::uint32_t file) const {
  const std::uint64_t offsets = kHeaderSize / 4 + 7ull * directoryCount_;
  return reinterpret_cast<const char*>(data_ + poolOffset_ + word(offsets + file));
}

std::int32_t PackDirectory::list(FileList& list, const char* dir, const char* extension, std::uint32_t flags) const {
  if (!data_) return 0;
  if (!dir) dir = "";
  if (*dir == '/') ++dir;

  // Walk down from the root one whole component at a time.
  std::uint32_t record = 0;
  for (const char* at = dir; *at;) {
    const char* slash = std::strchr(at, '/');
    const std::uint64_t length = slash ? static_cast<std::uint64_t>(slash - at) : std::strlen(at);
    const std::uint32_t first = recordWord(record, kFirstSubdirectory);
    const std::uint32_t count = recordWord(record, kSubdirectoryCount);
    bool found = false;
    for (std::uint32_t c = first; c < first + count; ++c) {
      const char* name = directoryName(c);
      if (std::strncmp(name, at, length) == 0 && name[length] == '\0') {
        record = c;
        found = true;
        break;
      }
    }
    if (!found) return 0;
    at += length;
    if (*at == '/') ++at;
  }

  return listRecord(list, record, dir, extension, flags, 0);
}

std::int32_t PackDirectory::listRecord(FileList& list, std::uint32_t record, const char* dir, const char* extension,
                                        std::uint32_t flags, std::uint32_t depth) const {
  std::int32_t added = 0;
  char text[kTextCapacity];
  const std::uint32_t firstSub = recordWord(record, kFirstSubdirectory);
  const std::uint32_t subCount = recordWord(record, kSubdirectoryCount);
  for (std::uint32_t c = firstSub; c < firstSub + subCount; ++c) {
    const char* name = directoryName(c);
    if (list.find(name, 0) < 0) {
      const std::int32_t newCount = list.add("%s", name);
      if (newCount > 0) {
        list.entry(newCount - 1).kind = FileListEntry::kDirectory;
        ++added;
      }
    }
    if ((flags & FILELIST_RECURSIVE) && depth < kMaxListDepth) {
      // "dir/name"; under the root just the name (a listing drops the one
      // leading '/' the join would give). A path that would not fit is not
      // listed rather than cut.
      const int length = *dir ? std::snprintf(text, sizeof(text), "%s/%s", dir, name)
                              : std::snprintf(text, sizeof(text), "%s", name);
      if (length >= 0 && static_cast<std::uint64_t>(length) < sizeof(text)) {
        added += listRecord(list, c, text, extension, flags, depth + 1);
      }
    }
  }

  const bool anyExtension = !extension || std::strcmp(extension, "*") == 0;
  const std::uint32_t firstFile = recordWord(record, kFirstFile);
  const std::uint32_t fileCount = recordWord(record, kFileCount);
  for (std::uint32_t f = firstFile; f < firstFile + fileCount; ++f) {
    const char* name = fileName(f);
    if (!anyExtension) {
      const char* dot = std::strrchr(name, '.');
      if (std::strcmp(dot ? dot + 1 : "", extension) != 0) continue;
    }
    const char* entryText = name;
    if (flags & FILELIST_FULL_PATH) {
      const int length = std::snprintf(text, sizeof(text), "%s/%s", dir, name);
      if (length < 0 || static_cast<std::uint64_t>(length) >= sizeof(text)) continue;
      entryText = text;
    }
    if (list.find(entryText, 0) >= 0) continue;
    const std::int32_t newCount = list.add("%s", entryText);
    if (newCount > 0) {
      list.entry(newCount - 1).kind = FileListEntry::kFile;
      ++added;
    }
  }
  return added;
}

}  // namespace ovn
