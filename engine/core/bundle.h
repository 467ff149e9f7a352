#pragma once
// J2bDirectory: a bundle file (magic "j2bM" and a NUL) read through the
// resource loader, listing the named slices it packs.
//
// A bundle holds several converted documents (json2bin, json2bin.h), each
// under a name. The directory lists one J2bEntry per entry, in file order,
// and leaves the meaning of each slice to its subclass: onLoaded() (run once,
// on the loader thread, just before READY) typically hands every slice of a
// known name to a document core of its owner.
//
// File layout (little-endian, offsets from the start of the file):
//   0  "j2bM" and a NUL; 5: 3 bytes not read; 8: u32 entry count N;
//   12: 4 bytes not read; 16: N entries of 16 bytes
//     {i32 name offset; u32 data offset; u32 data size; 4 bytes not read}.
//   A name is a NUL-terminated 8-bit text anywhere in the file.
//
// Validation: the header, every entry, every name with its NUL and every
// data range lie inside the file; sums are computed in 64 bits, so no value
// of a damaged file can wrap a check. Any violation fails the whole load.
//
// Ownership: the entries describe the core's own bytes; slices stay valid
// while the core lives (that is, while a handle holds it).
// Threads: read, process and onLoaded run on the loader thread; readers use
// the entries once their handle reports READY.

#include <cstdint>

#include "engine/core/load/load_core.h"
#include "engine/core/simple_vector.h"

namespace ovn {

struct J2bEntry {
  std::uint32_t nameId = 0;      // crc32String of the entry's name
  std::uint32_t dataOffset = 0;  // from the start of the bundle
  std::uint32_t dataSize = 0;    // bytes; 0 for an entry without data
};

class J2bDirectory : public LoadCore {
public:
  // The magic's 5 bytes and the smallest bundle (a header without entries).
  static constexpr std::uint64_t kMagicSize = 5;
  static constexpr std::uint64_t kHeaderSize = 16;
  static constexpr std::uint64_t kEntrySize = 16;

  explicit J2bDirectory(const char* path) : LoadCore(path) {}
  ~J2bDirectory() override = default;

  // In READ: read() on the loaded bytes; true runs onLoaded() and stores
  // READY, false stores FAILED (with the "LoadError: " notice). Any other
  // state is only returned.
  LoadState process() override;
  // Converted parameter documents, as large as the parameter files (JSON)
  // they come from.
  static constexpr std::uint64_t kMaxFileSize = 16ull << 20;
  std::uint64_t maxFileSize() const override { return kMaxFileSize; }

  // Checks a bundle of size bytes and appends one entry per entry of it.
  // False when data is null, the bundle is shorter than its header or the
  // entry table, lacks its magic, or has a name (with its NUL) or a data
  // range outside size. Entries appended before a failure stay listed; the
  // core is failed then and they are never read.
  virtual bool read(const std::uint8_t* data, std::uint64_t size);

  // Runs once, on the transition from READ to READY.
  virtual void onLoaded() = 0;

  // --- the listed entries (every index is checked) ---

  std::uint32_t entryCount() const { return entries_.count(); }
  const SimpleVector<J2bEntry>& entries() const { return entries_; }
  // Entry index, or null when index is not below entryCount().
  const J2bEntry* entry(std::uint32_t index) const;
  // The first entry, in file order, whose name has nameId; null when none.
  const J2bEntry* findEntry(std::uint32_t nameId) const;
  // The first byte of entry index's slice in the loaded bytes (its size is
  // the entry's dataSize); null when index is out of range, the core holds
  // no bytes, or the slice does not lie inside them.
  std::uint8_t* entryData(std::uint32_t index) const;

protected:
  SimpleVector<J2bEntry> entries_;
};

}  // namespace ovn
