#include "engine/core/relocatable_image.h"

#include <cstring>

#include "engine/core/byte_order.h"
#include "engine/core/memory.h"

namespace ovn {
namespace {

constexpr std::uint64_t kEntryTableField = 20;
constexpr std::uint64_t kNodeChildren = 32;       // offset of child[0] in a node
constexpr std::uint64_t kNodeTableField = 96;     // offset of triangleTable
constexpr std::uint64_t kNodeLinksLength = 72;    // child[0..7] and triangleTable

std::uint64_t load64(const std::uint8_t* p) { return loadLittleEndian64(p); }

void store64(std::uint8_t* p, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Relocates the field at p: its value becomes p's address plus the value.
void relocateField(std::uint8_t* p) { store64(p, reinterpret_cast<std::uint64_t>(p) + load64(p)); }

}  // namespace

// Section offsets of an image, from its first byte.
struct RelocatableImage::Sections {
  std::uint64_t entryTable = 0;
  std::uint64_t entryCount = 0;
  std::uint64_t relocTable = 0;
  std::uint64_t slotCount = 0;
  std::uint64_t body = 0;
  std::uint64_t end = 0;

  // The walk of init, every step checked against size (64-bit sums).
  bool walk(const std::uint8_t* image, std::uint64_t size) {
    if (!image || size < kEntryTableField + 4) return false;
    const auto tableDelta = static_cast<std::int32_t>(loadLittleEndian32(image + kEntryTableField));
    const std::int64_t table = static_cast<std::int64_t>(kEntryTableField) + tableDelta;
    if (table < 0 || static_cast<std::uint64_t>(table) > size || size - static_cast<std::uint64_t>(table) < 8) {
      return false;
    }
    entryTable = static_cast<std::uint64_t>(table);
    entryCount = loadLittleEndian32(image + entryTable);
    if (entryCount > (size - entryTable - 8) / kEntrySize) return false;
    relocTable = entryTable + 4 + loadLittleEndian32(image + entryTable + 4);
    if (relocTable > size || size - relocTable < 8) return false;
    slotCount = loadLittleEndian32(image + relocTable);
    if (slotCount > (size - relocTable - 8) / 8) return false;
    body = relocTable + 4 + loadLittleEndian32(image + relocTable + 4);
    if (body > size || size - body < 4) return false;
    end = body + loadLittleEndian32(image + body);
    return end <= size;
  }

  std::uint64_t entriesBegin() const { return entryTable + 8; }
  std::uint64_t entriesEnd() const { return entryTable + 8 + entryCount * kEntrySize; }
  std::uint64_t slotsEnd() const { return relocTable + 8 + slotCount * 8; }
};

RelocatableImage::~RelocatableImage() { releaseClaims(); }

void RelocatableImage::releaseClaims() {
  memory::release(claimed_);
  claimed_ = nullptr;
}

bool RelocatableImage::fail() {
  m_Valid = 0;
  releaseClaims();
  return false;
}

bool RelocatableImage::claim(std::uint64_t offset, std::uint64_t length) {
  if (!claimed_ || offset > m_Size || length > m_Size - offset) return false;
  for (std::uint64_t i = offset; i < offset + length; ++i) {
    std::uint64_t& word = claimed_[i / 64];
    const std::uint64_t bit = std::uint64_t{1} << (i % 64);
    if (word & bit) return false;
    word |= bit;
  }
  return true;
}

bool RelocatableImage::offsetOf(const std::uint8_t* p, std::uint64_t length, std::uint64_t* offset) const {
  const std::uint64_t at = reinterpret_cast<std::uint64_t>(p) - reinterpret_cast<std::uint64_t>(m_Image);
  if (!p || at > m_Size || length > m_Size - at) return false;
  *offset = at;
  return true;
}

bool RelocatableImage::targetOf(const std::uint8_t* field, std::uint64_t value, std::uint8_t** target) const {
  // Unsigned wrap-around: a negative offset points backwards.
  const std::uint64_t at = reinterpret_cast<std::uint64_t>(field) - reinterpret_cast<std::uint64_t>(m_Image) + value;
  if (at > m_Size) return false;
  *target = m_Image + at;
  return true;
}

const std::uint8_t* RelocatableImage::walkSections(const std::uint8_t* image, std::uint64_t size) {
  Sections sections;
  return sections.walk(image, size) ? image + sections.end : nullptr;
}

bool RelocatableImage::init(std::uint8_t* image, std::uint64_t size, std::uint32_t tag) {
  releaseClaims();
  m_Valid = 0;
  m_Tag = tag;
  m_Image = image;
  m_Size = size;
  m_EntryTable = m_RelocTable = m_Body = m_End = nullptr;

  Sections s;
  if (!s.walk(image, size)) return fail();
  // Entries are read in place as Entry records.
  if ((reinterpret_cast<std::uint64_t>(image) + s.entryTable) % 8 != 0) return fail();
  // The entries are read after relocation, so no other structure word may
  // share their bytes.
  const auto intersects = [&](std::uint64_t begin, std::uint64_t end) {
    return begin < s.entriesEnd() && s.entriesBegin() < end;
  };
  if (intersects(kEntryTableField, kEntryTableField + 4) || intersects(s.relocTable, s.slotsEnd()) ||
      intersects(s.body, s.body + 4)) {
    return fail();
  }

  claimed_ = static_cast<std::uint64_t*>(memory::allocateZeroed(size / 64 + 1, 8, "RelocatableImage", 0));
  if (!claimed_) return fail();
  if (!claim(kEntryTableField, 4) || !claim(s.entryTable, 8) || !claim(s.relocTable, s.slotsEnd() - s.relocTable) ||
      !claim(s.body, 4)) {
    return fail();
  }
  for (std::uint64_t e = s.entriesBegin(); e < s.entriesEnd(); e += kEntrySize) {
    if (!claim(e, 8)) return fail();
  }

  // Every slot names an 8-byte field of its own, inside the image; inside the
  // entry table only an entry's m_Name or m_Ptr; its target inside the image.
  for (std::uint64_t i = 0; i < s.slotCount; ++i) {
    const std::uint64_t slot = s.relocTable + 8 + 8 * i;
    const std::uint64_t field = slot + load64(image + slot);  // wraps for negative offsets
    if (field > size || size - field < 8) return fail();
    if (field >= s.entriesBegin() && field < s.entriesEnd()) {
      const std::uint64_t inEntry = (field - s.entriesBegin()) % kEntrySize;
      if (inEntry != 8 && inEntry != 16) return fail();
    }
    if (!claim(field, 8)) return fail();
    const std::uint64_t value = load64(image + field);
    std::uint8_t* target = nullptr;
    if (value != 0 && !targetOf(image + field, value, &target)) return fail();
  }

  // Names end inside the image: at or before its last zero byte.
  std::uint64_t lastZero = size;
  for (std::uint64_t i = size; i > 0; --i) {
    if (image[i - 1] == 0) {
      lastZero = i - 1;
      break;
    }
  }
  // Where each entry's m_Name and m_Ptr will point (kNull for 0): a listed
  // field (its bits are claimed by its slot alone, the entries sharing no
  // other structure) becomes an address; an unlisted one must hold 0.
  constexpr std::uint64_t kNull = ~std::uint64_t{0};
  const auto relocatedOffset = [&](std::uint64_t field, std::uint64_t* target) {
    const std::uint64_t value = load64(image + field);
    *target = value == 0 ? kNull : field + value;  // inside the image: checked with the slots
    const bool listed = (claimed_[field / 64] >> (field % 64)) & 1;
    return listed || (value == 0 && claim(field, 8));
  };
  for (std::uint64_t e = s.entriesBegin(); e < s.entriesEnd(); e += kEntrySize) {
    const std::uint64_t dataSize = loadLittleEndian32(image + e + 4);
    std::uint64_t name = kNull;
    std::uint64_t data = kNull;
    if (!relocatedOffset(e + 8, &name) || !relocatedOffset(e + 16, &data)) return fail();
    if (name != kNull && (lastZero == size || name > lastZero)) return fail();
    if (data != kNull && dataSize > size - data) return fail();
  }

  m_EntryTable = image + s.entryTable;
  m_RelocTable = image + s.relocTable;
  m_Body = image + s.body;
  m_End = image + s.end;
  applyRelocations();
  m_Valid = 1;
  return true;
}

void RelocatableImage::applyRelocations() {
  const std::uint32_t slots = loadLittleEndian32(m_RelocTable);
  const std::uint64_t table = static_cast<std::uint64_t>(m_RelocTable - m_Image);
  for (std::uint32_t i = 0; i < slots; ++i) {
    const std::uint64_t slot = table + 8 + 8 * std::uint64_t{i};
    // Offsets in 64-bit arithmetic: a backward one wraps around.
    std::uint8_t* field = m_Image + (slot + load64(m_Image + slot));
    if (load64(field) != 0) relocateField(field);
  }
}

std::uint32_t RelocatableImage::entryCount() const { return m_Valid ? loadLittleEndian32(m_EntryTable) : 0; }

const RelocatableImage::Entry* RelocatableImage::findNthEntry(std::uint32_t type, std::uint32_t n) const {
  const std::uint32_t count = entryCount();
  std::uint32_t seen = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto* entry = reinterpret_cast<const Entry*>(m_EntryTable + 8 + kEntrySize * i);
    if (entry->m_Type != type) continue;
    if (seen == n) return entry;
    ++seen;
  }
  return nullptr;
}

const RelocatableImage::Entry* RelocatableImage::findEntryByData(std::uint32_t type, const void* data) const {
  const std::uint32_t count = entryCount();
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto* entry = reinterpret_cast<const Entry*>(m_EntryTable + 8 + kEntrySize * i);
    if (entry->m_Type == type && entry->m_Ptr == reinterpret_cast<std::uint64_t>(data)) return entry;
  }
  return nullptr;
}

bool RelocatableImage::relocateOffsetArray(std::uint8_t* array, std::uint64_t count) {
  if (!array || count == 0) return true;
  std::uint64_t at = 0;
  if (!m_Valid || count > m_Size / 8 || !offsetOf(array, count * 8, &at)) return fail();
  for (std::uint64_t i = 0; i < count; ++i) {
    std::uint8_t* target = nullptr;
    if (!claim(at + 8 * i, 8) || !targetOf(array + 8 * i, load64(array + 8 * i), &target)) return fail();
  }
  for (std::uint64_t i = 0; i < count; ++i) relocateField(array + 8 * i);
  return true;
}

bool RelocatableImage::relocateRecords(std::uint8_t* records, std::uint32_t count) {
  if (!records || count == 0) return true;
  std::uint64_t at = 0;
  if (!m_Valid || !offsetOf(records, kRecordSize * count, &at)) return fail();
  for (std::uint64_t i = 0; i < count; ++i) {
    std::uint8_t* record = records + kRecordSize * i;
    const std::uint64_t value = load64(record);
    std::uint8_t* target = nullptr;
    if (!claim(at + kRecordSize * i, 8)) return fail();
    if (value != kUnrelocatedRecord && !targetOf(record, value, &target)) return fail();
  }
  for (std::uint64_t i = 0; i < count; ++i) {
    std::uint8_t* record = records + kRecordSize * i;
    if (load64(record) != kUnrelocatedRecord) relocateField(record);
  }
  return true;
}

namespace {

// One node of the depth-first walk and the next child slot to look at.
struct OctreeFrame {
  std::uint8_t* node;
  std::uint32_t nextChild;
};

// Walks the tree under root depth first, child 0 to 7 each before the next,
// a node's table after its children. visitNode runs when a node is first
// reached (false stops the walk), childOf gives the node a child field leads
// to (null stops the walk), visitTable runs once a node's children are done.
template <class VisitNode, class ChildOf, class VisitTable>
bool walkOctree(std::uint8_t* root, OctreeFrame* stack, std::uint64_t capacity, VisitNode visitNode, ChildOf childOf,
                VisitTable visitTable) {
  if (!visitNode(root)) return false;
  std::uint64_t depth = 0;
  stack[depth++] = {root, 0};
  while (depth > 0) {
    OctreeFrame& top = stack[depth - 1];
    if (top.nextChild < 8) {
      std::uint8_t* field = top.node + kNodeChildren + 8 * top.nextChild++;
      if (load64(field) == 0) continue;
      std::uint8_t* child = childOf(field);
      if (!child || depth == capacity || !visitNode(child)) return false;
      stack[depth++] = {child, 0};
      continue;
    }
    if (!visitTable(top.node)) return false;
    --depth;
  }
  return true;
}

}  // namespace

bool RelocatableImage::checkOctree(std::uint8_t* root) {
  // Nodes cannot share their claimed bytes, so no two start closer than a
  // node's length: the walk is never deeper than this.
  const std::uint64_t capacity = m_Size / kOctreeNodeSize + 1;
  auto* stack = static_cast<OctreeFrame*>(
      memory::allocate(capacity * sizeof(OctreeFrame), "RelocatableImage", 0));
  if (!stack) return false;
  const auto visitNode = [this](std::uint8_t* node) {
    std::uint64_t at = 0;
    // The count and the links are claimed: a node met twice fails here.
    return offsetOf(node, kOctreeNodeSize, &at) && claim(at, 8) && claim(at + kNodeChildren, kNodeLinksLength);
  };
  const auto childOf = [this](std::uint8_t* field) -> std::uint8_t* {
    std::uint8_t* child = nullptr;
    return targetOf(field, load64(field), &child) ? child : nullptr;
  };
  const auto visitTable = [this](std::uint8_t* node) {
    std::uint8_t* field = node + kNodeTableField;
    if (load64(field) == 0) return true;
    std::uint8_t* table = nullptr;
    std::uint64_t at = 0;
    const std::uint64_t count = load64(node);
    if (!targetOf(field, load64(field), &table) || count > m_Size / 8 || !offsetOf(table, count * 8, &at)) {
      return false;
    }
    for (std::uint64_t i = 0; i < count; ++i) {
      std::uint8_t* target = nullptr;
      if (!claim(at + 8 * i, 8) || !targetOf(table + 8 * i, load64(table + 8 * i), &target)) return false;
    }
    return true;
  };
  const bool ok = walkOctree(root, stack, capacity, visitNode, childOf, visitTable);
  memory::release(stack);
  return ok;
}

bool RelocatableImage::relocateOctree(std::uint8_t* node) {
  if (!node) return true;
  if (!m_Valid || !checkOctree(node)) return fail();
  const std::uint64_t capacity = m_Size / kOctreeNodeSize + 1;
  auto* stack = static_cast<OctreeFrame*>(
      memory::allocate(capacity * sizeof(OctreeFrame), "RelocatableImage", 0));
  if (!stack) return fail();
  // The check claimed every field once, so each read below sees the value
  // the check saw.
  walkOctree(
      node, stack, capacity, [](std::uint8_t*) { return true; },
      [](std::uint8_t* field) {
        relocateField(field);
        return reinterpret_cast<std::uint8_t*>(load64(field));
      },
      [](std::uint8_t* n) {
        std::uint8_t* field = n + kNodeTableField;
        if (load64(field) == 0) return true;
        relocateField(field);
        auto* table = reinterpret_cast<std::uint8_t*>(load64(field));
        const std::uint64_t count = load64(n);
        for (std::uint64_t i = 0; i < count; ++i) relocateField(table + 8 * i);
        return true;
      });
  memory::release(stack);
  return true;
}

}  // namespace ovn
