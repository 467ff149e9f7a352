#include "engine/core/load/pack_archive.h"

#include <cstring>
#include <string>

#include "engine/core/byte_order.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/load/pack_inflate.h"
#include "engine/core/name_id.h"
#include "engine/core/path.h"
#include "engine/core/thread.h"

namespace ovn {

namespace {

// The root directory of loose files: the loader's, or "./" without one.
const char* rootDirectory() {
  Loader* loader = Loader::getInstance();
  return loader ? loader->root() : "./";
}

}  // namespace

std::int32_t parsePackTable(std::uint8_t* data, std::uint64_t size, PackEntry** entries) {
  *entries = nullptr;
  if (!data || size < kPackTableHeader) return 0;
  const auto count = static_cast<std::int32_t>(loadBigEndian32(data));
  // A count the table cannot hold means the table is cut or damaged: none
  // of it is used, rather than entries read past its end.
  if (count <= 0 || static_cast<std::uint64_t>(count) > (size - kPackTableHeader) / kPackEntrySize) return 0;
  std::uint8_t* bytes = data + kPackTableHeader;
  for (std::int32_t i = 0; i < count; ++i) {
    std::uint8_t* at = bytes + kPackEntrySize * static_cast<std::uint64_t>(i);
    PackEntry entry;
    entry.nameId = loadBigEndian32(at);
    std::memcpy(&entry.unused, at + 4, 4);
    entry.offset = loadBigEndian64(at + 8);
    entry.size = loadBigEndian32(at + 16);
    entry.compressedSize = loadBigEndian32(at + 20);
    std::memcpy(at, &entry, sizeof(entry));
  }
  *entries = reinterpret_cast<PackEntry*>(bytes);
  return count;
}

std::int32_t findPackEntry(const PackEntry* entries, std::int32_t count, std::uint32_t key) {
  if (!entries || count < 1) return -1;
  // The first entry whose id is not below key. The lookups are of paths
  // in no order, so a branch on each comparison would be mispredicted half
  // the time: the comparison picks the half without a branch, and both of
  // the next probes are fetched ahead, since the table of a large archive
  // is far bigger than the caches.
  const PackEntry* base = entries;
  std::uint32_t length = static_cast<std::uint32_t>(count);
  while (length > 1) {
    const std::uint32_t half = length / 2;
    const std::uint32_t next = (length - half) / 2;
    __builtin_prefetch(&base[next].nameId);
    __builtin_prefetch(&base[half + next].nameId);
    base = base[half].nameId < key ? base + half : base;
    length -= half;
  }
  const auto first = static_cast<std::int32_t>(base - entries) + (base->nameId < key ? 1 : 0);
  return first < count && entries[first].nameId == key ? first : -1;
}

namespace {

// Where the lookup key of path starts, and its length.
const char* lookupKeyStart(const char* path, const char* root, std::uint64_t& length) {
  if (root && *root) {
    const std::uint64_t rootLength = std::strlen(root);
    if (std::strncmp(path, root, rootLength) == 0) path += rootLength;
  }
  length = std::strlen(path);
  if (const void* colon = std::memchr(path, ':', length)) {
    const char* after = static_cast<const char*>(colon) + 1;
    length -= static_cast<std::uint64_t>(after - path);
    path = after;
  }
  if (*path == '/' || *path == '\\') {
    ++path;
    --length;
  }
  return path;
}

char lowerKeyByte(char c) {
  if (c == '\\') return '/';
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// lowerKeyByte on each of the eight bytes of word at once.
std::uint64_t lowerKeyBytes(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHigh = kOnes * 0x80;
  constexpr std::uint64_t kLow = kOnes * 0x7F;
  // Bit 7 of a byte of the sums tells whether its low seven bits reach 'A'
  // and pass 'Z'; no sum carries into the next byte.
  const std::uint64_t low = word & kLow;
  const std::uint64_t fromA = low + kOnes * (0x80 - 'A');
  const std::uint64_t pastZ = low + kOnes * (0x80 - 'Z' - 1);
  const std::uint64_t upper = fromA & ~pastZ & ~word & kHigh;
  word ^= upper >> 2;  // 0x20: the lower-case letter
  const std::uint64_t x = word ^ (kOnes * '\\');
  const std::uint64_t backslash = ~(((x & kLow) + kLow) | x) & kHigh;
  return word ^ ((backslash >> 7) * ('\\' ^ '/'));
}

// Writes the lowered form of length bytes of text to out.
void lowerKey(const char* text, std::uint64_t length, char* out) {
  std::uint64_t i = 0;
  for (; length - i >= 8; i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text + i, sizeof(word));
    word = lowerKeyBytes(word);
    std::memcpy(out + i, &word, sizeof(word));
  }
  for (; i < length; ++i) out[i] = lowerKeyByte(text[i]);
}

}  // namespace

bool packLookupKey(char* key, std::uint64_t capacity, const char* path, const char* root) {
  if (!key || capacity == 0) return false;
  key[0] = '\0';
  if (!path) return false;
  std::uint64_t length = 0;
  const char* start = lookupKeyStart(path, root, length);
  if (length >= capacity) return false;
  lowerKey(start, length, key);
  key[length] = '\0';
  return true;
}

bool packLookupId(const char* path, const char* root, std::uint64_t capacity, std::uint32_t& id) {
  if (!path) return false;
  std::uint64_t length = 0;
  const char* start = lookupKeyStart(path, root, length);
  if (length >= capacity) return false;
  // The key is lowered and hashed a window at a time; it is never written
  // out whole.
  std::uint32_t state = kNameIdStart;
  char window[64];
  for (std::uint64_t done = 0; done < length;) {
    const std::uint64_t size = length - done < sizeof(window) ? length - done : sizeof(window);
    lowerKey(start + done, size, window);
    state = crc32Update(state, window, size);
    done += size;
  }
  id = ~state;
  return true;
}

bool packEntryWithin(const PackEntry& entry, std::uint64_t dataSize) {
  // offset + stored could wrap: compare with the room left after the offset.
  const std::uint64_t stored = entry.storedSize();
  return entry.offset <= dataSize && stored <= dataSize - entry.offset;
}

void PackPrivateHandle::load(const char* path, std::int32_t) {
  release(false);
  if (Loader* loader = Loader::getInstance()) take(loader->request<LoadCore>(path, false, nullptr, maxFileSize()));
}

PackFile::PackFile(const char* dataPath, const char* tablePath, std::uint32_t flags) {
  const char* path = dataPath ? dataPath : "";
  if (*path == '/') ++path;
  const std::uint64_t length = std::strlen(path);
  if (length >= sizeof(path_)) {
    // A data path that does not fit names no file of this pack: no entries.
    tableParsed_.store(1);
    return;
  }
  std::memcpy(path_, path, length + 1);
  pathId_ = crc32String(path_);

  if (flags & kAsyncTable) {
    tableHandle_.load(tablePath);
    return;
  }
  tableHandle_.loadSync(tablePath, 0);
  parseTable();
  if (entryCount_ < 1 || (flags & kNoDataFile)) return;

  const char* root = rootDirectory();
  std::string full = std::string(root) + path_;
  dataFile_ = platform::file::openRead(full.c_str());
  if (dataFile_ != platform::file::kInvalidHandle) {
    const std::int64_t size = platform::file::size(dataFile_);
    dataFileSize_ = size > 0 ? static_cast<std::uint64_t>(size) : 0;
  }
}

PackFile::~PackFile() {
  if (dataFile_ != platform::file::kInvalidHandle) platform::file::close(dataFile_);
  dataFile_ = platform::file::kInvalidHandle;
  directory_.close();
  tableHandle_.release(false);
  dataHandle_.release(false);
  directoryHandle_.release(false);
}

std::int32_t PackFile::find(const char* path) const {
  if (!tableParsed_.load() || entryCount_ < 1) return -1;
  std::uint32_t id = 0;
  if (!packLookupId(path, rootDirectory(), LoadCore::kPathCapacity, id)) return -1;
  return findPackEntry(entries_, entryCount_, id);
}

const PackEntry* PackFile::getEntry(std::int32_t index) const {
  if (!entries_ || index < 0 || index >= entryCount_) return nullptr;
  return &entries_[index];
}

bool PackFile::isEntryInArchive(std::int32_t index) const {
  const PackEntry* entry = getEntry(index);
  if (!entry) return false;
  if (dataFile_ != platform::file::kInvalidHandle) return packEntryWithin(*entry, dataFileSize_);
  return isDataReady() && packEntryWithin(*entry, dataHandle_.getSize());
}

const std::uint8_t* PackFile::getEntryData(std::int32_t index) const {
  const PackEntry* entry = getEntry(index);
  if (!entry || !isDataReady() || !packEntryWithin(*entry, dataHandle_.getSize())) return nullptr;
  return dataHandle_.getData() + entry->offset;
}

bool PackFile::readEntryFromMemory(std::int32_t index, std::uint8_t* buffer) const {
  const std::uint8_t* bytes = getEntryData(index);
  if (!bytes || !buffer) return false;
  const PackEntry& entry = entries_[index];
  if (entry.compressedSize) return inflatePackEntry(bytes, entry.compressedSize, buffer, entry.size);
  std::memcpy(buffer, bytes, entry.size);
  return true;
}

void PackFile::parseTable() {
  if (tableParsed_.load() || tableHandle_.isLoading()) return;
  PackEntry* entries = nullptr;
  std::uint8_t* table = tableHandle_.getData();
  const std::uint64_t tableSize = tableHandle_.getSize();
  const std::int32_t count = parsePackTable(table, tableSize, &entries);
  // A table read whole but refused (cut, or a count it cannot hold) leaves
  // the pack without entries: every lookup then misses, so say which table
  // it was. A table stating no entries is empty, not refused; one that could
  // not be read was reported by the loader.
  const bool statesNone = tableSize >= kPackTableHeader && loadBigEndian32(table) == 0;
  if (count == 0 && table && !statesNone && ErrorMessage::instance_) {
    ErrorMessage::instance_->addFormat("[PackFile]refused table: %s", tableHandle_.getPath());
  }
  entries_ = entries;
  entryCount_ = count;
  tableParsed_.store(1);
}

void PackFile::acquire() {
  Loader* loader = Loader::getInstance();
  if (!loader) {
    userCount_.fetch_add(1);
    return;
  }
  // Under the request mutex, as the per-frame upkeep decides about the data
  // by the user count under it.
  thread::ScopedLock lock(loader->requestMutex());
  userCount_.fetch_add(1);
  const LoadState state = dataHandle_.getState();
  if (state == LOAD_STATE_NONE || state == LOAD_STATE_FAILED) dataHandle_.load(path_);
}

void PackFile::acquireSync() {
  acquire();
  waitForData();
}

void PackFile::waitForData() {
  Loader* loader = Loader::getInstance();
  if (!loader) return;
  // The wait of LoadHandle::loadSync, outside the request mutex (the passes
  // take the update mutex first). Being a user, this pack's data is not
  // touched by the upkeep meanwhile.
  while (dataHandle_.isLoading()) {
    loader->update();
    if (dataHandle_.isLoading()) loader->waitForProgress(10);
  }
}

void PackFile::releaseUser() {
  std::int32_t count = userCount_.load();
  while (count > 0 && !userCount_.compare_exchange_weak(count, count - 1)) {
  }
}

bool PackFile::isBusy() const { return dataHandle_.isLoading() || !tableParsed_.load(); }

bool PackFile::isDataReady() const { return dataHandle_.isReady(); }

void PackFile::loadDirectory() {
  if (directoryLoaded_) return;
  directoryLoaded_ = 1;
  const char* tablePath = tableHandle_.getPath();
  if (!tablePath) return;
  const std::string path = changeExtension(std::string(tablePath), "pfs");
  directoryHandle_.loadSync(path.c_str(), 0);
  if (directoryHandle_.getData()) directory_.open(directoryHandle_.getData(), directoryHandle_.getSize());
}

void PackFile::releaseDirectory() {
  if (!directoryLoaded_) return;
  directoryLoaded_ = 0;
  directory_.close();
  directoryHandle_.release(false);
}

std::int32_t PackFile::listDirectory(FileList& list, const char* dir, const char* extension, std::uint32_t flags) {
  if (!directoryLoaded_ || !directoryHandle_.getData()) return 0;
  return directory_.list(list, dir, extension, flags);
}

}  // namespace ovn
