/*
 * Checks a bundle's bytes and builds the table of its named slices. process() runs read() over the
 * bytes and calls the subclass hook only when every entry has passed. The table keeps a hash of
 * each name and offsets instead of pointers; entryData() turns an offset back into an address on
 * request.
 */
#include "engine/core/bundle.h"

#include <cstring>

#include "engine/core/byte_order.h"
#include "engine/core/name_id.h"

namespace ovn {

namespace {

constexpr char kBundleMagic[J2bDirectory::kMagicSize] = {'j', '2', 'b', 'M', '\0'};

}  // namespace

LoadState J2bDirectory::process() {
  if (state() != LOAD_STATE_READ) return state();
  if (!read(data(), size())) return setState(LOAD_STATE_FAILED);
  // Runs before READY is stored, so whoever sees READY also finds the hook's work done.
  onLoaded();
  return setState(LOAD_STATE_READY);
}

bool J2bDirectory::read(const std::uint8_t* data, std::uint64_t size) {
  if (!data || size < kHeaderSize) return false;
  if (std::memcmp(data, kBundleMagic, kMagicSize) != 0) return false;

  // The header and the whole entry table must fit; 64 bits, so a count near
  // 2^28 cannot wrap the product into a small number.
  const std::uint64_t count = loadLittleEndian32(data + 8);
  // The header is as long as one entry, hence count + 1: two entries need at least 48 bytes.
  if ((count + 1) * kEntrySize > size) return false;
  entries_.reserve(entries_.count() + static_cast<std::uint32_t>(count));

  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t at = kHeaderSize + i * kEntrySize;
    if (at + kEntrySize > size) return false;
    const std::int32_t nameOffset = static_cast<std::int32_t>(loadLittleEndian32(data + at));
    const std::uint64_t dataOffset = loadLittleEndian32(data + at + 4);
    const std::uint64_t dataSize = loadLittleEndian32(data + at + 8);
    // An empty slice may start exactly at the end of the bundle.
    if (dataOffset + dataSize > size) return false;
    if (nameOffset < 0 || static_cast<std::uint64_t>(nameOffset) >= size) return false;
    const std::uint8_t* name = data + nameOffset;
    // The NUL must lie inside the bundle: the loader's extra zero byte after
    // the data does not count.
    if (!std::memchr(name, 0, size - static_cast<std::uint64_t>(nameOffset))) return false;

    J2bEntry entry;
    entry.nameId = crc32String(reinterpret_cast<const char*>(name));
    entry.dataOffset = static_cast<std::uint32_t>(dataOffset);
    entry.dataSize = static_cast<std::uint32_t>(dataSize);
    entries_.push(entry);
  }
  return true;
}

const J2bEntry* J2bDirectory::entry(std::uint32_t index) const {
  return index < entries_.count() ? &entries_[index] : nullptr;
}

const J2bEntry* J2bDirectory::findEntry(std::uint32_t nameId) const {
  // Compares hashes only, so a later entry with the same hash is never returned.
  for (const J2bEntry& candidate : entries_) {
    if (candidate.nameId == nameId) return &candidate;
  }
  return nullptr;
}

std::uint8_t* J2bDirectory::entryData(std::uint32_t index) const {
  const J2bEntry* listed = entry(index);
  std::uint8_t* bytes = data();
  if (!listed || !bytes) return nullptr;
  // A slice of size 0 still gives a non-null pointer, which may be one past the last byte; check
  // dataSize before reading.
  if (std::uint64_t{listed->dataOffset} + listed->dataSize > size()) return nullptr;
  return bytes + listed->dataOffset;
}

}  // namespace ovn
