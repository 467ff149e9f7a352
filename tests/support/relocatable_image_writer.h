#pragma once
// Builds relocatable file images (the container the collision files use):
// a 20-byte owner header and the entry table offset at byte 20, the entry
// table at 24, the relocation table after it, then the body (its end word,
// then the blobs, each 16-byte aligned). Offsets inside the image are 64-bit
// and self-relative; a pointer is either listed in the relocation table
// (the reader relocates it) or left to the owner's fix-ups.
//
// Blobs are placed in the order they are added; a place in the image is
// named by a blob and a byte offset inside it.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct ImagePlace {
  int blob;  // a blob number, or kEntries: the entry array
  std::uint64_t offset = 0;
};

// The blob number of the entry array (entry i's m_Name is at 24 i + 8).
inline constexpr int kEntries = -2;

class RelocatableImageWriter {
public:
  static constexpr int kNone = -1;

  // The owner's 20 header bytes (zeros unless set).
  std::uint8_t header[20] = {};

  // A blob of bytes in the body; returns its number.
  int addBlob(const std::vector<std::uint8_t>& bytes);
  // A zero-terminated text as a blob.
  int addText(const std::string& text);
  // An entry of the table: its name and data blobs (kNone: 0), its size
  // the data blob's size unless given. Its m_Name and m_Ptr are listed
  // relocation slots (added to the slots now) unless listFields is false
  // (they then hold the raw offsets, or 0 without a blob).
  void addEntry(std::uint32_t type, int nameBlob, int dataBlob, bool listFields = true, std::int64_t size = -1);
  // Writes at field the offset of target from field; listed adds a slot.
  void addPointer(ImagePlace field, ImagePlace target, bool listed);
  // Writes a raw 64-bit value at field (for 0, 1 and damaged offsets).
  void setWord(ImagePlace field, std::uint64_t value);
  // A slot naming field, whatever it holds.
  void addSlot(ImagePlace field);

  // An octree node (104 bytes) with the given triangle count; its links
  // and table are set with linkChild and setTable, left to the owner.
  int addOctreeNode(std::uint64_t triangleNum);
  void linkChild(int node, int child, int slot);
  void setTable(int node, int table);

  // The whole image.
  std::vector<std::uint8_t> bytes() const;
  // Offsets in bytes() of a place, the entry table, entry i, the relocation
  // table, slot i and the body.
  std::uint64_t offsetOf(ImagePlace place) const;
  std::uint64_t entryTableOffset() const { return 24; }
  std::uint64_t entryOffset(std::size_t i) const { return 24 + 8 + 24 * i; }
  std::uint64_t relocTableOffset() const { return 24 + 8 + 24 * entries_.size(); }
  std::uint64_t slotOffset(std::size_t i) const { return relocTableOffset() + 8 + 8 * i; }
  std::uint64_t bodyOffset() const { return slotOffset(slots_.size()); }

private:
  struct Entry {
    std::uint32_t type;
    std::int64_t size;
  };
  struct Pointer {
    ImagePlace field;
    ImagePlace target;
  };
  struct Word {
    ImagePlace field;
    std::uint64_t value;
  };

  std::uint64_t blobOffset(int blob) const;

  std::vector<std::vector<std::uint8_t>> blobs_;
  std::vector<Entry> entries_;
  std::vector<Pointer> pointers_;
  std::vector<Word> words_;
  std::vector<ImagePlace> slots_;
  // Blob offsets as of the counts below.
  mutable std::vector<std::uint64_t> layout_;
  mutable std::size_t layoutBlobs_ = 0;
  mutable std::size_t layoutSlots_ = ~std::size_t{0};
  mutable std::size_t layoutEntries_ = 0;
};

}  // namespace ovn::test
