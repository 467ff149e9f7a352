/*
 * Turns a chunk's string lists into a single memory block: the StringsBlock, its entries, then the
 * characters they point to. computeSize and build both go through listsOf and characterBytes, so
 * the size reported and the space filled follow the same rules. A list is either packed
 * zero-terminated text or fixed 16-byte slots, and an entry can take one string from each.
 */
#include "engine/model/strings_block.h"

#include <cstring>
#include <new>

#include "engine/core/byte_order.h"
#include "engine/model/chunk_stream.h"
#include "engine/model/resource_name_hash.h"

namespace ovn {
namespace {

constexpr std::uint32_t kSlotSize = 16;
constexpr std::uint32_t kSTRL = fourCharTag("STRL");
constexpr std::uint32_t kSTRS = fourCharTag("STRS");

struct Lists {
  std::uint32_t count = 0;
  const std::uint8_t* list = nullptr;   // first "STRL"
  const std::uint8_t* slots = nullptr;  // first "STRS"
};

Lists listsOf(const std::uint8_t* chunk) {
  Lists lists;
  ChunkCursor cursor(chunk);
  // Without a head the count stays 0, and build then makes no entries.
  if (const std::uint8_t* head = cursor.head(4)) lists.count = loadLittleEndian32(head);
  while (const std::uint8_t* child = cursor.next()) {
    const std::uint32_t tag = ChunkCursor::tagOf(child);
    if (tag == kSTRL && !lists.list) lists.list = child;
    if (tag == kSTRS && !lists.slots) lists.slots = child;
  }
  return lists;
}

// A slot filled to the end has no zero byte and counts as 16 characters.
std::uint64_t slotLength(const std::uint8_t* slot) {
  const void* zero = std::memchr(slot, 0, kSlotSize);
  return zero ? static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(zero) - slot) : kSlotSize;
}

// Must agree with what build writes, since build advances its output without a bounds check. A
// 10-byte "STRL" plus slots of 3 and 16 characters gives 10 + 4 + 17 = 31.
std::uint64_t characterBytes(const Lists& lists) {
  std::uint64_t bytes = lists.list ? ChunkCursor::sizeOf(lists.list) : 0;
  if (lists.slots) {
    const std::uint8_t* payload = ChunkCursor::payloadOf(lists.slots);
    const std::uint32_t slots = ChunkCursor::sizeOf(lists.slots) / kSlotSize;
    for (std::uint32_t i = 0; i < slots; ++i) bytes += slotLength(payload + kSlotSize * i) + 1;
  }
  return bytes;
}

}  // namespace

std::uint64_t StringsBlock::computeSize(const std::uint8_t* chunk) {
  const Lists lists = listsOf(chunk);
  return roundUp16(sizeof(StringsBlock) + sizeof(Entry) * std::uint64_t{lists.count} + characterBytes(lists));
}

StringsBlock* StringsBlock::build(BuildRegion& region, const std::uint8_t* chunk) {
  const Lists lists = listsOf(chunk);
  const std::uint64_t head = sizeof(StringsBlock) + sizeof(Entry) * std::uint64_t{lists.count};
  auto* at = static_cast<std::uint8_t*>(region.place(head + characterBytes(lists)));
  if (!at) return nullptr;
  auto* block = new (at) StringsBlock();
  block->count_ = lists.count;
  block->entries_ = reinterpret_cast<Entry*>(at + sizeof(StringsBlock));
  // An index that no list reaches keeps hash 0 and null strings.
  for (std::uint32_t i = 0; i < lists.count; ++i) new (block->entries_ + i) Entry{0, nullptr, nullptr};

  // The list that comes first in the chunk gives the primary strings.
  const bool slotsFirst = lists.slots && (!lists.list || lists.slots < lists.list);
  char* out = reinterpret_cast<char*>(at + head);
  for (int pass = 0; pass < 2; ++pass) {
    // With slotsFirst set, pass 0 takes the slots and pass 1 the packed list; otherwise the
    // reverse. A list that is alone is therefore primary, and the other pass is skipped.
    const bool slots = (pass == 0) == slotsFirst;
    const std::uint8_t* chunkOfList = slots ? lists.slots : lists.list;
    if (!chunkOfList) continue;
    const bool primary = pass == 0;
    const auto assign = [&](std::uint32_t index, const char* text) {
      // Strings past the count get no entry, though their characters are still copied.
      if (index >= lists.count) return;
      Entry& entry = block->entries_[index];
      (primary ? entry.primary : entry.secondary) = text;
      // The hash follows the string assigned last, so an index present in both lists ends with its
      // secondary string's hash.
      entry.hash = resourceNameHash(text);
    };
    const std::uint8_t* payload = ChunkCursor::payloadOf(chunkOfList);
    const std::uint32_t size = ChunkCursor::sizeOf(chunkOfList);
    if (slots) {
      for (std::uint32_t i = 0; i < size / kSlotSize; ++i) {
        const std::uint64_t length = slotLength(payload + kSlotSize * i);
        std::memcpy(out, payload + kSlotSize * i, length);
        out[length] = 0;
        assign(i, out);
        out += length + 1;
      }
    } else {
      // Each zero byte ends a string; bytes after the last one belong to
      // no string but are copied all the same.
      std::memcpy(out, payload, size);
      std::uint32_t index = 0;
      std::uint32_t start = 0;
      // For the bytes a, b, 0, c, 0, d, string 0 starts at 0 and string 1 at 3; d gets no entry.
      // Two zeros in a row make an empty string that still uses up an index.
      for (std::uint32_t k = 0; k < size; ++k) {
        if (out[k] != 0) continue;
        assign(index++, out + start);
        start = k + 1;
      }
      out += size;
    }
  }
  region.align();
  return block;
}

}  // namespace ovn
