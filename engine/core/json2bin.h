#pragma once
// Json2BinCore: one converted document (magic "json2bin"), read through the
// resource loader or taken as a slice of a bundle (bundle.h).
//
// The core finds the document's sections; the owning subclass gives their
// meaning. It states the header kind (0: no header records, 1: one record,
// 2: a count at offset 16 and that many records from offset 32), the header
// record size S in bytes and the number of element blocks, and its
// onLoaded() turns the indices stored in the records into addresses (or
// refuses a document whose indices do not fit). Json2binHandle
// (json2bin_handle.h) is the typed handle of such a subclass.
//
// Document layout (little-endian, offsets from the document's start):
//   0: "json2bin" (no NUL); 8: 8 bytes not read; 16: u32 record count H
//   (kind 2 only); header records at 16 (kinds 0 and 1) or 32 (kind 2).
//   Then, each at the next multiple of 4:
//   1. blocks: a u32 not read, then per block a 16-byte head {u32 not read;
//      u32 element size E; u32 element count K; u32 extra length X}, X extra
//      bytes, and E x K bytes of elements only when E and K are non-zero;
//   2. the string pool: u32 not read, u32 count M, M NUL-terminated texts;
//   3. the wide string pool: u32 not read, u32 count W, W UTF-16 texts, each
//      ending in a 16-bit 0.
//
// Validation: every record, block head, extra run, element array, text and
// terminator lies inside the document; sums and products are computed in 64
// bits, and counts are bounded by the bytes left before anything is
// reserved. A document that breaks any of these is rejected as a whole: the
// core keeps no section of it.
//
// Addresses point into the document in place (nothing is copied) and are
// aligned as the document start is: a document read by the loader starts on
// a 16-byte boundary; a bundle slice starts where its bundle put it.
// Ownership: the loaded bytes belong to the core; a slice belongs to the
// bundle core that handed it over, which must outlive this core.
// Threads: parse, process and onLoaded run on the loader thread (or the
// thread of the bundle's onLoaded); owners read the sections once their
// handle reports READY.

#include <cstdint>

#include "engine/core/load/load_core.h"
#include "engine/core/simple_vector.h"

namespace ovn {

struct Json2BinBlock {
  std::uint32_t elementSize = 0;
  std::uint32_t elementCount = 0;
  // First element; null when elementSize or elementCount is 0.
  std::uint8_t* elements = nullptr;
};

class Json2BinCore : public LoadCore {
public:
  static constexpr std::uint64_t kMagicSize = 8;

  explicit Json2BinCore(const char* path) : LoadCore(path) {}
  ~Json2BinCore() override = default;

  // In READ: parses the loaded bytes (or the slice given to takeSlice); when
  // that and onLoaded() succeed stores READY, otherwise stores FAILED (with
  // the "LoadError: " notice). Any other state is only returned.
  LoadState process() override;
  // A converted parameter document, as large as the parameter file (JSON)
  // it comes from.
  static constexpr std::uint64_t kMaxFileSize = 16ull << 20;
  std::uint64_t maxFileSize() const override { return kMaxFileSize; }

  // Owner's layout. Block count: asked before the blocks and again after
  // each one, so it may depend on what was parsed so far (0 here).
  virtual std::uint32_t blockCount() const { return 0; }
  // Header kind 0, 1 or 2; any other value means no header records (0 here).
  virtual std::int32_t headerKind() const { return 0; }
  // Bytes of one header record (0 here). Owners with records give a size
  // above 0: a kind-2 count of records of 0 bytes fits any document.
  virtual std::uint32_t headerRecordSize() const { return 0; }
  // Runs once, after a successful parse, before READY is stored (nothing
  // here). False fails the document: the core stores FAILED and readers
  // never see its records, which may then be half rewritten.
  virtual bool onLoaded() { return true; }

  // Fills the sections from the document of size bytes at data. False, with
  // every section empty, when data is null, the magic is missing or any
  // section runs past size (see Validation above).
  bool parse(std::uint8_t* data, std::uint64_t size);

  // For document cores an owner makes itself (not through the loader): the
  // document is size bytes at data, owned by someone else; the state becomes
  // READ, so that process() parses it. Nothing is copied.
  void takeSlice(std::uint8_t* data, std::uint32_t size);

  // --- sections (every index is checked; null or 0 outside) ---

  // The document parsed (the loaded bytes or the slice) and its size.
  std::uint8_t* document() const { return document_; }
  std::uint64_t documentSize() const { return documentSize_; }

  std::uint32_t headerCount() const { return headerCount_; }
  // Header record index (headerRecordSize() bytes), or null when index is
  // not below headerCount().
  std::uint8_t* headerRecord(std::uint32_t index) const;

  std::uint32_t parsedBlockCount() const { return blocks_.count(); }
  const SimpleVector<Json2BinBlock>& blocks() const { return blocks_; }
  const Json2BinBlock* block(std::uint32_t index) const;
  // Element index of block blockIndex, or null when either is out of range
  // or the block has no elements: what an owner's onLoaded uses to turn a
  // stored element index into an address.
  std::uint8_t* element(std::uint32_t blockIndex, std::uint64_t index) const;

  std::uint32_t stringCount() const { return strings_.count(); }
  // Text index of the 8-bit pool, or null when out of range.
  const char* string(std::uint64_t index) const;

  std::uint32_t wideStringCount() const { return wideStrings_.count(); }
  // Text index of the UTF-16 pool, or null when out of range.
  const char16_t* wideString(std::uint64_t index) const;

protected:
  std::uint32_t headerCount_ = 0;
  std::uint8_t* header_ = nullptr;  // first header record
  SimpleVector<Json2BinBlock> blocks_;
  SimpleVector<const char*> strings_;
  SimpleVector<const char16_t*> wideStrings_;

private:
  void clearSections();
  bool parseSections(std::uint8_t* data, std::uint64_t size);

  std::uint32_t recordSize_ = 0;  // headerRecordSize() at the parse
  bool hasSlice_ = false;
  std::uint8_t* slice_ = nullptr;
  std::uint32_t sliceSize_ = 0;
  std::uint8_t* document_ = nullptr;
  std::uint64_t documentSize_ = 0;
};

}  // namespace ovn
