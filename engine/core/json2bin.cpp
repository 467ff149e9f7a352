/*
 * Splits a binary document into header records, element blocks and two text pools in one forward
 * pass, keeping addresses into the caller's bytes rather than copies. process() chooses between
 * the loaded bytes and a slice, then parse() runs parseSections() and empties the sections if it
 * fails part-way. The virtual headerKind(), headerRecordSize() and blockCount() steer the pass,
 * and onLoaded() follows a successful one. The accessors at the end index what the pass stored.
 */
#include "engine/core/json2bin.h"

#include <cstring>

#include "engine/core/byte_order.h"

namespace ovn {

namespace {

constexpr char kJson2BinMagic[Json2BinCore::kMagicSize] = {'j', 's', 'o', 'n', '2', 'b', 'i', 'n'};
constexpr std::uint64_t kBlockHeadSize = 16;

// 62 becomes 64 and 64 stays. The result may lie up to 3 bytes past the document's end, so callers
// check it with fits() before reading.
std::uint64_t alignUp4(std::uint64_t offset) { return (offset + 3) & ~std::uint64_t{3}; }

// Offsets are 64-bit and every value read is at most 32-bit, so a sum of a
// few of them never wraps: each step is checked against the size.
bool fits(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
  // The first test keeps size - offset from wrapping. With size 24, offset 20 and length 4 fit
  // exactly; with size 23 only 3 bytes are left and they do not.
  return offset <= size && length <= size - offset;
}

}  // namespace

LoadState Json2BinCore::process() {
  if (state() != LOAD_STATE_READ) return state();
  // The flag decides, not the address, so a null slice fails in parse() instead of falling back to
  // the loaded bytes.
  const bool parsed = hasSlice_ ? parse(slice_, sliceSize_) : parse(data(), size());
  if (!parsed || !onLoaded()) return setState(LOAD_STATE_FAILED);
  return setState(LOAD_STATE_READY);
}

void Json2BinCore::takeSlice(std::uint8_t* data, std::uint32_t size) {
  hasSlice_ = true;
  slice_ = data;
  sliceSize_ = size;
  setState(LOAD_STATE_READ);
}

void Json2BinCore::clearSections() {
  headerCount_ = 0;
  recordSize_ = 0;
  header_ = nullptr;
  blocks_.clear();
  strings_.clear();
  wideStrings_.clear();
  document_ = nullptr;
  documentSize_ = 0;
}

bool Json2BinCore::parse(std::uint8_t* data, std::uint64_t size) {
  clearSections();
  if (!data || size < kMagicSize || std::memcmp(data, kJson2BinMagic, kMagicSize) != 0) return false;
  // Only a whole document is kept.
  if (!parseSections(data, size)) {
    clearSections();
    return false;
  }
  // Set only now, so document() is still null while parseSections() calls the owner's virtuals.
  document_ = data;
  documentSize_ = size;
  return true;
}

bool Json2BinCore::parseSections(std::uint8_t* data, std::uint64_t size) {
  // Header records.
  std::uint64_t h = 16;
  std::uint64_t count = 0;
  const std::int32_t kind = headerKind();
  if (kind == 1) {
    count = 1;
  } else if (kind == 2) {
    if (!fits(16, 4, size)) return false;
    count = loadLittleEndian32(data + 16);
    h = 32;
  }
  recordSize_ = headerRecordSize();
  // Both factors are below 2^32, so the 64-bit product cannot wrap. For kind 2 with 3 records of
  // 10 bytes, the records end at 32 + 30 = 62 and the block section starts at 64.
  const std::uint64_t records = count * recordSize_;
  if (!fits(h, records, size)) return false;
  // Stored before blockCount() is first asked, so an owner can derive its block count from the
  // header records.
  headerCount_ = static_cast<std::uint32_t>(count);
  header_ = data + h;

  // Block section: the unread word, then the blocks the owner asks for.
  std::uint64_t p = alignUp4(h + records);
  if (!fits(p, 4, size)) return false;
  p += 4;
  const std::uint64_t firstCount = blockCount();
  // Reserve no more than the bytes left can hold (16 per block head).
  const std::uint64_t room = (size - p) / kBlockHeadSize;
  // A corrupt count thus cannot force a huge allocation; the loop below still rejects it when the
  // bytes run out.
  blocks_.reserve(static_cast<std::uint32_t>(firstCount < room ? firstCount : room));
  for (std::uint32_t i = 0; i < blockCount(); ++i) {
    if (!fits(p, kBlockHeadSize, size)) return false;
    Json2BinBlock block;
    block.elementSize = loadLittleEndian32(data + p + 4);
    block.elementCount = loadLittleEndian32(data + p + 8);
    const std::uint64_t extra = loadLittleEndian32(data + p + 12);
    // Heads are not realigned: 6 bytes of extra and elements put the next head 22 bytes after this
    // one.
    p += kBlockHeadSize;
    if (!fits(p, extra, size)) return false;
    p += extra;
    if (block.elementSize != 0 && block.elementCount != 0) {
      const std::uint64_t bytes = std::uint64_t{block.elementSize} * block.elementCount;
      if (!fits(p, bytes, size)) return false;
      block.elements = data + p;
      p += bytes;
    }
    // Blocks without elements are kept too, so that later blocks keep their indices.
    blocks_.push(block);
  }

  // 8-bit string pool: each text takes at least its NUL.
  p = alignUp4(p);
  if (!fits(p, 8, size)) return false;
  const std::uint64_t stringTotal = loadLittleEndian32(data + p + 4);
  p += 8;
  if (stringTotal > size - p) return false;
  strings_.reserve(static_cast<std::uint32_t>(stringTotal));
  for (std::uint64_t i = 0; i < stringTotal; ++i) {
    // p equals size when the previous text ended on the last byte; a further text then has no
    // terminator and fails.
    const void* end = p < size ? std::memchr(data + p, 0, size - p) : nullptr;
    if (!end) return false;
    strings_.push(reinterpret_cast<const char*>(data + p));
    p = static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(end) - data) + 1;
  }

  // UTF-16 pool: each text takes at least its 16-bit terminator.
  p = alignUp4(p);
  if (!fits(p, 8, size)) return false;
  const std::uint64_t wideTotal = loadLittleEndian32(data + p + 4);
  p += 8;
  if (wideTotal > (size - p) / 2) return false;
  wideStrings_.reserve(static_cast<std::uint32_t>(wideTotal));
  for (std::uint64_t i = 0; i < wideTotal; ++i) {
    const std::uint64_t start = p;
    for (;;) {
      if (!fits(p, 2, size)) return false;
      // Steps by whole 16-bit units, so the zero high byte of a unit such as 41 00 does not end
      // the text.
      const bool terminator = data[p] == 0 && data[p + 1] == 0;
      p += 2;
      if (terminator) break;
    }
    wideStrings_.push(reinterpret_cast<const char16_t*>(data + start));
  }
  return true;
}

std::uint8_t* Json2BinCore::headerRecord(std::uint32_t index) const {
  if (!header_ || index >= headerCount_) return nullptr;
  return header_ + std::uint64_t{index} * recordSize_;
}

const Json2BinBlock* Json2BinCore::block(std::uint32_t index) const {
  return index < blocks_.count() ? &blocks_[index] : nullptr;
}

std::uint8_t* Json2BinCore::element(std::uint32_t blockIndex, std::uint64_t index) const {
  const Json2BinBlock* found = block(blockIndex);
  if (!found || !found->elements || index >= found->elementCount) return nullptr;
  return found->elements + index * found->elementSize;
}

const char* Json2BinCore::string(std::uint64_t index) const {
  // Compared in 64 bits before the cast, so an index of 2^32 gives null rather than text 0.
  return index < strings_.count() ? strings_[static_cast<std::uint32_t>(index)] : nullptr;
}

const char16_t* Json2BinCore::wideString(std::uint64_t index) const {
  return index < wideStrings_.count() ? wideStrings_[static_cast<std::uint32_t>(index)] : nullptr;
}

}  // namespace ovn
