#pragma once
// RelocatableImage: the reader of a file image that is loaded as one block
// and used where it lies (the collision files are such images).
//
// Inside the image every reference is a 64-bit offset measured from the
// field that holds it. Image layout (little-endian):
//   bytes 0-19        the owner's header (not read)
//   byte 20           i32 offset of the entry table T, from byte 20
//   T + 0             u32 entry count; T + 4: u32 offset of the relocation
//                     table R, from T + 4; T + 8: entries of 24 bytes
//                     {u32 m_Type; u32 size; u64 m_Name; u64 m_Ptr}
//   R + 0             u32 slot count; R + 4: u32 offset of the body B, from
//                     R + 4; R + 8: slots of 8 bytes, each the offset (from
//                     the slot) of a 64-bit offset field to relocate
//   B + 0             u32 offset of the end of the body, from B
// Relocating a field replaces its value v by the field's address + v; a
// field holding 0 stays 0 (null). The images list every entry's m_Name and
// m_Ptr among the slots, so both hold addresses after init.
//
// The reader checks the image whole before it writes anything: every section
// and entry inside the image, the entry table 8-byte aligned in memory; every slot naming an 8-byte field inside the
// image that no other slot names and that overlaps none of the words the
// reader reads (the section words, the entries' type and size, the slots);
// every relocated target inside the image; every entry's name terminated
// inside the image and its data (m_Ptr, size bytes) inside it. Any failure
// leaves the reader invalid (isValid false, every search null, entryCount 0)
// and the image untouched; an owner whose reader is invalid fails its load.
//
// The three fix-ups relocate what the relocation table leaves to the owner
// (octree node offsets, offset arrays, 80-byte records). They check their
// whole walk inside the image first and relocate only then. The reader
// remembers every byte it has relocated or read as structure (entries,
// sections, nodes' counts and links), so that no field is relocated twice
// and no fix-up overwrites a word another walk relies on: a node reached
// twice (a cycle or a shared subtree), a field relocated twice or a write
// over such a word fails the fix-up and makes the reader invalid.
//
// Ownership: the reader does not own the image; it owns a bitmap of one bit
// per image byte (tag "RelocatableImage") until it is destroyed or
// re-initialised. Addresses taken from the image stay valid while the owner
// keeps the image.
//
// Threads: init and the fix-ups write into the image; no other thread may
// read the image while they run. The searches only read.

#include <cstdint>

namespace ovn {

class RelocatableImage {
public:
  // One entry of the entry table, as laid out in the image. After init,
  // m_Name and m_Ptr hold addresses (or 0).
  struct Entry {
    std::uint32_t m_Type;
    std::uint32_t size;  // bytes of the entry's data
    std::uint64_t m_Name;
    std::uint64_t m_Ptr;

    // The entry's zero-terminated name, or null.
    const char* name() const { return reinterpret_cast<const char*>(m_Name); }
    // The entry's data (size bytes inside the image), or null.
    std::uint8_t* data() const { return reinterpret_cast<std::uint8_t*>(m_Ptr); }
  };

  // An octree node as relocateOctree reads and writes it (the owners' nodes
  // may be longer; bytes 8 to 31 are theirs).
  struct OctreeNode {
    std::uint64_t triangleNum;  // offsets in the node's table
    std::uint8_t owner[24];
    std::uint64_t child[8];       // self-relative offsets; 0 = no child
    std::uint64_t triangleTable;  // self-relative offset; 0 = no table
  };

  static constexpr std::uint64_t kEntrySize = 24;
  static constexpr std::uint64_t kOctreeNodeSize = 104;
  static constexpr std::uint64_t kRecordSize = 80;
  // The first u64 of a record holding this value is never relocated.
  static constexpr std::uint64_t kUnrelocatedRecord = 1;

  RelocatableImage() = default;
  ~RelocatableImage();
  RelocatableImage(const RelocatableImage&) = delete;
  RelocatableImage& operator=(const RelocatableImage&) = delete;

  // Checks the image of size bytes (see above), then relocates every slot's
  // field and becomes valid. tag is the owner's four-character tag, stored
  // and never compared with the image. False, with the reader invalid and
  // the image unchanged, when the image does not hold together. A reader
  // may be initialised again over another image.
  bool init(std::uint8_t* image, std::uint64_t size, std::uint32_t tag);

  // The section walk of init without relocating anything: the end of the
  // body, or null when the sections do not fit in the image.
  static const std::uint8_t* walkSections(const std::uint8_t* image, std::uint64_t size);

  // Among the entries whose m_Type is type, in table order, the one at
  // position n (from 0); null when there is none or the reader is invalid.
  const Entry* findNthEntry(std::uint32_t type, std::uint32_t n) const;
  // The first entry of that type whose m_Ptr is data; null otherwise.
  const Entry* findEntryByData(std::uint32_t type, const void* data) const;
  // The entry count while valid, else 0.
  std::uint32_t entryCount() const;

  // Relocates the node's child offsets (each child's subtree before the next
  // child offset, depth first) and then its table field and every element of
  // its table (0 included). A null node is nothing to do. False (and the
  // reader invalid, the image unchanged by this call) when a node, table or
  // target lies outside the image or a node is met twice.
  bool relocateOctree(std::uint8_t* node);
  // Relocates each of the count u64 elements, 0 included. Null or count 0:
  // nothing. False as above.
  bool relocateOffsetArray(std::uint8_t* array, std::uint64_t count);
  // Relocates the first u64 of each of the count 80-byte records unless it
  // holds 1 (so 0 becomes the record's own address). Null or count 0:
  // nothing. False as above.
  bool relocateRecords(std::uint8_t* records, std::uint32_t count);

  bool isValid() const { return m_Valid != 0; }
  std::uint32_t tag() const { return m_Tag; }
  std::uint8_t* image() const { return m_Image; }
  std::uint64_t size() const { return m_Size; }
  std::uint8_t* entryTable() const { return m_EntryTable; }
  std::uint8_t* relocTable() const { return m_RelocTable; }
  std::uint8_t* body() const { return m_Body; }
  std::uint8_t* end() const { return m_End; }

protected:
  // Fails: invalid reader and no bitmap; returns false. For the owners'
  // readers whose own checks of the payload fail.
  bool fail();

private:
  struct Sections;

  void releaseClaims();
  // Marks bytes [offset, offset + length) of the image as taken; false when
  // any of them was taken already or the range leaves the image.
  bool claim(std::uint64_t offset, std::uint64_t length);
  // The image offset of p when [p, p + length) lies inside the image.
  bool offsetOf(const std::uint8_t* p, std::uint64_t length, std::uint64_t* offset) const;
  // Where a self-relative offset held at field points, when that is inside
  // the image (the end of the image included).
  bool targetOf(const std::uint8_t* field, std::uint64_t value, std::uint8_t** target) const;
  // The relocation pass itself, run by init once the image is checked.
  void applyRelocations();
  bool checkOctree(std::uint8_t* node);

  std::uint8_t m_Valid = 0;
  std::uint32_t m_Tag = 0;
  std::uint8_t* m_Image = nullptr;
  std::uint8_t* m_EntryTable = nullptr;
  std::uint8_t* m_RelocTable = nullptr;
  std::uint8_t* m_Body = nullptr;
  std::uint8_t* m_End = nullptr;
  std::uint64_t m_Size = 0;
  // One bit per image byte: relocated fields and the structure words read.
  std::uint64_t* claimed_ = nullptr;
};

}  // namespace ovn
