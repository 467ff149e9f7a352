// Relocatable images from raw bytes (an 8-byte-aligned copy of exactly
// their size): the reader's checks and relocation, then the owners' fix-ups
// driven by the entries' types as a collision tree uses them (512: a header
// whose u64 at 16 is the root's offset; 513 nodes, 514 offset arrays, 515
// 80-byte records). A valid reader hands out only names and data inside the
// image; after the fix-ups the links and tables point inside it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/relocatable_image.h"
#include "fuzz/check.h"
#include "tests/support/exact_buffer.h"

namespace {

using ovn::fuzz::require;
using ovn::RelocatableImage;

const std::uint8_t* gBegin = nullptr;
const std::uint8_t* gEnd = nullptr;

std::uint64_t load64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

void inside(std::uint64_t address, std::uint64_t bytes) {
  const auto* at = reinterpret_cast<const std::uint8_t*>(address);
  require(at >= gBegin && at <= gEnd && bytes <= static_cast<std::uint64_t>(gEnd - at));
}

// Every link of a relocated tree points inside the image; the walk is
// bounded by the nodes the image can hold.
void checkTree(std::uint8_t* root) {
  std::vector<std::uint8_t*> pending = {root};
  std::uint64_t budget = static_cast<std::uint64_t>(gEnd - gBegin) / RelocatableImage::kOctreeNodeSize + 1;
  while (!pending.empty()) {
    require(budget-- > 0);
    std::uint8_t* node = pending.back();
    pending.pop_back();
    inside(reinterpret_cast<std::uint64_t>(node), RelocatableImage::kOctreeNodeSize);
    for (int i = 0; i < 8; ++i) {
      const std::uint64_t child = load64(node + 32 + 8 * i);
      if (child != 0) pending.push_back(reinterpret_cast<std::uint8_t*>(child));
    }
    const std::uint64_t table = load64(node + 96);
    if (table == 0) continue;
    const std::uint64_t count = load64(node);
    inside(table, 8 * count);
    for (std::uint64_t k = 0; k < count; ++k) inside(load64(reinterpret_cast<std::uint8_t*>(table) + 8 * k), 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ovn::test::ExactBuffer image(std::vector<std::uint8_t>(data, data + size));
  RelocatableImage reader;
  const bool valid = reader.init(image.data(), image.size(), 0x434F4840);
  require(valid == reader.isValid());
  if (!valid) {
    require(reader.entryCount() == 0 && !reader.findNthEntry(512, 0));
    require(size == 0 || std::memcmp(image.data(), data, size) == 0);  // untouched
    return 0;
  }
  gBegin = image.data();
  gEnd = gBegin + image.size();
  for (std::uint32_t i = 0; i < reader.entryCount(); ++i) {
    const RelocatableImage::Entry* entry = reinterpret_cast<const RelocatableImage::Entry*>(reader.entryTable() + 8) + i;
    if (entry->m_Name) {
      inside(entry->m_Name, 1);
      require(std::memchr(entry->name(), 0, static_cast<std::size_t>(gEnd - reinterpret_cast<const std::uint8_t*>(entry->name()))));
    }
    if (entry->m_Ptr) inside(entry->m_Ptr, entry->size);
    require(reader.findEntryByData(entry->m_Type, entry->data()) != nullptr);
  }

  // The owners' fix-ups; each may fail, and then the reader is invalid.
  const RelocatableImage::Entry* header = reader.findNthEntry(512, 0);
  if (header && header->data() && header->size >= 24) {
    std::uint8_t* rootField = header->data() + 16;
    if (load64(rootField) != 0 && reader.relocateOffsetArray(rootField, 1)) {
      auto* root = reinterpret_cast<std::uint8_t*>(load64(rootField));
      if (reader.relocateOctree(root)) checkTree(root);
    }
  }
  const RelocatableImage::Entry* records = reader.findNthEntry(515, 0);
  if (records && records->data()) {
    if (reader.relocateRecords(records->data(), records->size / 80)) {
      for (std::uint32_t r = 0; r < records->size / 80; ++r) {
        const std::uint64_t first = load64(records->data() + 80 * std::uint64_t{r});
        if (first != 1) inside(first, 0);
      }
    }
  }
  const RelocatableImage::Entry* table = reader.findNthEntry(514, 1);
  if (table && table->data()) {
    if (reader.relocateOffsetArray(table->data(), table->size / 8)) {
      for (std::uint32_t k = 0; k < table->size / 8; ++k) inside(load64(table->data() + 8 * std::uint64_t{k}), 0);
    }
  }
  return 0;
}
