/*
 * Opens collision trees and collision objects as records read in place, and prints an image's
 * entries as text. Each open call has init take the block first, then finds the payload's header
 * entry and walks the links from it, failing on the first that leaves the image or is misaligned.
 * The tree reader also has to turn its offsets into addresses before that walk, while the object
 * reader goes straight to it. Code that follows the records later does no checks of its own and
 * relies on a successful open. The dump goes through the entry table instead of the links, so it
 * tests entry sizes itself.
 */
#include "engine/collision/hocb_reader.h"

#include <ostream>

#include "engine/core/byte_order.h"
#include "engine/core/memory.h"

namespace ovn {
namespace {

// Caps the table slots and triangle records printed for one entry; attribute records are printed
// in full.
constexpr std::uint64_t kDumpLimit = 10;

// [address, address + length) lies inside the reader's image and address is
// a multiple of alignment.
bool fits(const RelocatableImage& reader, std::uint64_t address, std::uint64_t length, std::uint64_t alignment) {
  const auto begin = reinterpret_cast<std::uint64_t>(reader.image());
  // Testing against begin first keeps the subtraction below from wrapping. A null address fails
  // here too.
  if (address < begin || address % alignment != 0) return false;
  const std::uint64_t at = address - begin;
  // Comparing length with the room left avoids adding address and length, which could wrap. With a
  // size of 100 and at = 96, a length of 8 fails because only 4 bytes are left. A length of 0
  // passes even at the very end.
  return at <= reader.size() && length <= reader.size() - at;
}

// One bit per 8-byte slot of the image.
class SlotSet {
public:
  // One word of bits covers 64 slots, that is 512 bytes of image, and the + 1 covers the
  // remainder: in an image of 1000 bytes the last slot, 124, falls in word 1.
  explicit SlotSet(const RelocatableImage& reader)
      : base_(reinterpret_cast<std::uint64_t>(reader.image())),
        bits_(static_cast<std::uint64_t*>(
            memory::allocateZeroed(reader.size() / 512 + 1, 8, "HcbObjectReader", 0))) {}
  ~SlotSet() { memory::release(bits_); }
  // A copy would share bits_ and release it a second time.
  SlotSet(const SlotSet&) = delete;
  SlotSet& operator=(const SlotSet&) = delete;

  // Must be asked before the first mark, which writes through bits_ without a test.
  bool ok() const { return bits_ != nullptr; }
  // Marks the slot of address (inside the image); false when it was marked.
  bool mark(std::uint64_t address) {
    // Offset 520 is slot 65, so bit 1 of word 1. The address must have passed fits, since nothing
    // here keeps the index within the bitmap.
    const std::uint64_t slot = (address - base_) / 8;
    std::uint64_t& word = bits_[slot / 64];
    const std::uint64_t bit = std::uint64_t{1} << (slot % 64);
    if (word & bit) return false;
    word |= bit;
    return true;
  }

private:
  std::uint64_t base_;
  std::uint64_t* bits_;
};

}  // namespace

// ---- Tree ----

bool OctcTreeReader::open(std::uint8_t* block, std::uint64_t size) {
  // Reset before anything can fail, so that a reader opened again does not keep pointers into its
  // previous image.
  header_ = nullptr;
  triangles_ = nullptr;
  triangleCount_ = 0;
  quiet_ = false;
  if (!init(block, size, kHocSignature)) return false;
  quiet_ = (loadLittleEndian32(block + kHocbFlagsOffset) & kHocbFlagQuiet) != 0;

  std::uint8_t* headerData = nullptr;
  // An image without a tree entry is not an error: headerData stays null, the octree steps are
  // passed over and root() returns null.
  if (const Entry* entry = findNthEntry(Type_OCTC_TREE, 0)) {
    headerData = entry->data();
    if (!headerData || entry->size < sizeof(OctcTreeHeader) || !fits(*this, entry->m_Ptr, entry->size, 8)) {
      return fail();
    }
  }
  std::uint8_t* triangleData = nullptr;
  std::uint64_t triangleCount = 0;
  if (const Entry* entry = findNthEntry(Type_OCTC_TRIANGLE, 0); entry && entry->data()) {
    triangleData = entry->data();
    // Rounds down to whole records: 200 bytes give 2 triangles of 80, and the last 40 bytes are
    // ignored.
    triangleCount = entry->size / sizeof(OctcTriangle);
    if (!fits(*this, entry->m_Ptr, triangleCount * sizeof(OctcTriangle), 8)) return fail();
  }

  // The root offset, then the nodes, their tables, and the attribute offsets
  // of the triangles (a failed fix-up leaves the reader invalid).
  if (headerData) {
    std::uint8_t* rootField = headerData + offsetof(OctcTreeHeader, oct);
    // Zero means no root and is left as it is; checkOctree and root() both read it that way.
    if (loadLittleEndian64(rootField) != 0) {
      // The root field comes first because the next call takes the root's address from it.
      if (!relocateOffsetArray(rootField, 1)) return false;
      if (!relocateOctree(reinterpret_cast<std::uint8_t*>(loadLittleEndian64(rootField)))) return false;
    }
  }
  if (!relocateRecords(triangleData, static_cast<std::uint32_t>(triangleCount))) return false;

  // The checks below read these members, so they are set first and taken back if a check fails.
  header_ = reinterpret_cast<const OctcTreeHeader*>(headerData);
  triangles_ = reinterpret_cast<const OctcTriangle*>(triangleData);
  triangleCount_ = triangleCount;
  if (!checkRecords() || !checkOctree()) {
    header_ = nullptr;
    triangles_ = nullptr;
    triangleCount_ = 0;
    return fail();
  }
  return true;
}

// Null both without a header and with a root word of 0, so callers need a single test.
const OctcNode* OctcTreeReader::root() const {
  const OctcTreeHeader* h = header();
  return h ? hocbPointer<OctcNode>(h->oct) : nullptr;
}

bool OctcTreeReader::checkRecords() {
  for (std::uint64_t i = 0; i < triangleCount_; ++i) {
    const std::uint64_t attribute = triangles_[i].attrFlag;
    // The value for no attribute is not an address and would fail fits, so it is let through
    // first. Alignment 4 is enough for a record whose widest field is 32 bits.
    if (attribute != kOctcNoAttribute && !fits(*this, attribute, sizeof(OctcAttribute), 4)) return false;
  }
  return true;
}

bool OctcTreeReader::checkOctree() {
  if (!header_ || header_->oct == 0) return true;
  // Without a triangle array base and triangleCount_ are both 0, so a table with any slot in it is
  // refused while an empty one passes.
  const auto base = reinterpret_cast<std::uint64_t>(triangles_);
  // The relocation met every node once, so the walk ends; its depth is
  // bounded here.
  struct Frame {
    const OctcNode* node;
    std::uint32_t nextChild;
  };
  // The frames hold the path from the root to the current node, so the tree may have kMaxDepth
  // levels, the root included.
  Frame stack[kMaxDepth];
  std::uint32_t depth = 0;
  const auto visit = [&](std::uint64_t address) {
    // The depth test comes before the push below and keeps it inside the stack.
    if (depth == kMaxDepth || !fits(*this, address, sizeof(OctcNode), 8)) return false;
    const OctcNode* node = hocbPointer<OctcNode>(address);
    // A negative count would become a huge one in the cast below.
    if (node->triangleNum < 0) return false;
    const auto count = static_cast<std::uint64_t>(node->triangleNum);
    if (node->triangleTable != 0) {
      // The first test keeps count * 8 from wrapping: a count of 2^61 would give a length of 0,
      // which fits accepts.
      if (count > size() / 8 || !fits(*this, node->triangleTable, count * 8, 8)) return false;
      const std::uint64_t* table = hocbPointer<std::uint64_t>(node->triangleTable);
      for (std::uint64_t i = 0; i < count; ++i) {
        // Each slot must name the start of a record. With base 1000, the word 1160 is record 2 and
        // needs at least 3 triangles; 1100 falls inside a record and is refused.
        if (table[i] < base || (table[i] - base) % sizeof(OctcTriangle) != 0 ||
            (table[i] - base) / sizeof(OctcTriangle) >= triangleCount_) {
          return false;
        }
      }
    }
    stack[depth++] = {node, 0};
    return true;
  };
  if (!visit(header_->oct)) return false;
  while (depth > 0) {
    // The reference stays good while visit pushes a frame, because the stack is a fixed array.
    Frame& top = stack[depth - 1];
    if (top.nextChild == 8) {
      --depth;
      continue;
    }
    // nextChild moves on before the visit, so the walk resumes at the following child when this
    // frame is on top again.
    const std::uint64_t child = top.node->child[top.nextChild++];
    if (child != 0 && !visit(child)) return false;
  }
  return true;
}

// ---- Object ----

bool HcbObjectReader::open(std::uint8_t* block, std::uint64_t size) {
  header_ = nullptr;
  if (!init(block, size, kHcbSignature)) return false;
  // As with the tree, an image without this entry opens with a null header and no root.
  if (const Entry* entry = findNthEntry(kHcbObjectType, 0)) {
    if (!entry->data() || entry->size < sizeof(HcbObjectHeader) || !fits(*this, entry->m_Ptr, entry->size, 8)) {
      return fail();
    }
    header_ = reinterpret_cast<const HcbObjectHeader*>(entry->data());
  }
  if (!checkHierarchy()) {
    header_ = nullptr;
    return fail();
  }
  return true;
}

const HcbNode* HcbObjectReader::root() const {
  const HcbObjectHeader* h = header();
  return h ? hocbPointer<HcbNode>(h->root) : nullptr;
}

bool HcbObjectReader::checkHierarchy() {
  if (!header_ || header_->root == 0) return true;
  SlotSet nodes(*this);
  SlotSet meshes(*this);
  // Running out of memory for the bitmaps makes open fail, since the walk could not detect a cycle
  // without them.
  if (!nodes.ok() || !meshes.ok()) return false;
  const auto checkMesh = [&](std::uint64_t address) {
    if (!fits(*this, address, sizeof(HcbMesh), 8)) return false;
    // A mesh may be shared, so a second meeting is no error and only saves checking its triangles
    // again.
    if (!meshes.mark(address)) return true;  // shared with a node seen before
    const HcbMesh* mesh = hocbPointer<HcbMesh>(address);
    if (mesh->triangles == 0 || mesh->triangleCount == 0) return true;
    // The count is widened before multiplying, so the byte length is computed in 64 bits and
    // cannot wrap.
    if (!fits(*this, mesh->triangles, std::uint64_t{mesh->triangleCount} * sizeof(HcbTriangle), 8)) return false;
    const HcbTriangle* triangles = hocbPointer<HcbTriangle>(mesh->triangles);
    for (std::uint32_t i = 0; i < mesh->triangleCount; ++i) {
      // There is no value for a missing attribute here, unlike in the tree: a 0 fails the test.
      if (!fits(*this, triangles[i].attribute, sizeof(OctcAttribute), 4)) return false;
    }
    return true;
  };

  // Depth first: the parents of the current node on the stack.
  const HcbNode* parents[kMaxDepth];
  std::uint32_t depth = 0;
  std::uint64_t current = header_->root;
  for (;;) {
    // The end of a sibling list returns to the parent and goes on with the parent's sibling. For a
    // root A with children B and C and a sibling D the order is A, B, C, D.
    if (current == 0) {
      if (depth == 0) return true;
      current = parents[--depth]->nextSibling;
      continue;
    }
    // fits must come first, as mark needs an address inside the image. A node met twice is
    // refused, which is what ends the walk on a cycle.
    if (!fits(*this, current, sizeof(HcbNode), 8) || !nodes.mark(current)) return false;
    const HcbNode* node = hocbPointer<HcbNode>(current);
    if (node->mesh != 0 && !checkMesh(node->mesh)) return false;
    if (node->firstChild != 0) {
      // The current node is at level depth + 1 and its child at depth + 2. If kMaxDepth were 4, a
      // child would be accepted at depth 2 and refused at depth 3.
      if (depth + 2 > kMaxDepth) return false;
      parents[depth++] = node;
      current = node->firstChild;
    } else {
      // Siblings replace the current node without using the stack, so a long list does not count
      // towards the depth.
      current = node->nextSibling;
    }
  }
}

// ---- Dump ----

namespace {

const char* typeName(std::uint32_t type) {
  switch (type) {
    case Type_OCTC_TREE: return "Type_OCTC_TREE";
    case Type_OCTC_NODE: return "Type_OCTC_NODE";
    case Type_OCTC_TRI_TABLE: return "Type_OCTC_TRI_TABLE";
    case Type_OCTC_TRIANGLE: return "Type_OCTC_TRIANGLE";
    case Type_OCTC_ATTRIBUTE: return "Type_OCTC_ATTRIBUTE";
    default: return nullptr;
  }
}

void writeFloats(std::ostream& out, const char* label, const float* v) {
  out << label << v[0] << ", " << v[1] << ", " << v[2] << ", " << std::endl;
}

// The name of the entry of type whose data is at address, or null.
const char* nameOf(const RelocatableImage& reader, std::uint32_t type, std::uint64_t address) {
  // Zero stands for no link, so it is not looked up.
  if (address == 0) return nullptr;
  const RelocatableImage::Entry* entry = reader.findEntryByData(type, reinterpret_cast<const void*>(address));
  return entry ? entry->name() : nullptr;
}

void dumpTree(const RelocatableImage& reader, const RelocatableImage::Entry& entry, std::ostream& out) {
  // Opening checks the size of the first tree entry only, and the dump meets them all.
  if (entry.size < sizeof(OctcTreeHeader)) return;
  const auto* h = reinterpret_cast<const OctcTreeHeader*>(entry.data());
  // std::hex stays set on the stream, so each hexadecimal value is followed by std::dec.
  out << "version : " << std::hex << h->version << std::dec << std::endl;
  out << "flag    : 0x" << std::hex << h->flag << std::dec << std::endl;
  writeFloats(out, "offset  : ", h->offset);
  const char* root = nameOf(reader, Type_OCTC_NODE, h->oct);
  out << "oct     : " << (root ? root : "") << std::endl;
}

void dumpNode(const RelocatableImage& reader, const RelocatableImage::Entry& entry, std::ostream& out) {
  if (entry.size < sizeof(OctcNode)) return;
  const auto* node = reinterpret_cast<const OctcNode*>(entry.data());
  out << "triangleNum : " << node->triangleNum << std::endl;
  writeFloats(out, "spos        : ", node->spos);
  writeFloats(out, "epos        : ", node->epos);
  for (int i = 0; i < 8; ++i) {
    const char* child = nameOf(reader, Type_OCTC_NODE, node->child[i]);
    // NULL is printed for a missing child and also for one whose address matches no named node
    // entry.
    out << "child[" << i << "]   : " << (child ? child : "NULL") << std::endl;
  }
  const char* table = nameOf(reader, Type_OCTC_TRI_TABLE, node->triangleTable);
  out << "triangleTable : " << (table ? table : "") << std::endl;
}

void dumpTable(const RelocatableImage& reader, const RelocatableImage::Entry& entry, std::ostream& out) {
  const RelocatableImage::Entry* triangles = reader.findNthEntry(Type_OCTC_TRIANGLE, 0);
  if (!triangles) return;
  // Table slots hold addresses, which are printed as positions counted from the first triangle
  // array.
  const std::uint64_t base = triangles->m_Ptr;
  const auto* slots = reinterpret_cast<const std::uint64_t*>(entry.data());
  const std::uint64_t count = entry.size / 8 < kDumpLimit ? entry.size / 8 : kDumpLimit;
  for (std::uint64_t i = 0; i < count; ++i) {
    if (slots[i] == 0) continue;
    // A table the tree does not use keeps its raw words: the difference
    // wraps rather than overflows.
    const auto difference = static_cast<std::int64_t>(slots[i] - base);
    // Positions count from 1: a slot 160 bytes past base prints 3. The 80 is the size of an
    // OctcTriangle.
    out << "image ptr : " << difference / 80 + 1 << std::endl;
  }
}

void dumpTriangles(const RelocatableImage::Entry& entry, std::ostream& out) {
  const auto* records = reinterpret_cast<const OctcTriangle*>(entry.data());
  const std::uint64_t all = entry.size / sizeof(OctcTriangle);
  const std::uint64_t count = all < kDumpLimit ? all : kDumpLimit;
  for (std::uint64_t i = 0; i < count; ++i) {
    const PackedTriangle& t = records[i].geometry;
    // Prints the word itself: a record's address, or 1 for no attribute.
    out << "attrFlag : " << std::hex << records[i].attrFlag << std::dec << std::endl;
    writeFloats(out, "v0       : ", t.v0);
    writeFloats(out, "v1       : ", t.v1);
    writeFloats(out, "v2       : ", t.v2);
    writeFloats(out, "normal   : ", t.normal);
    writeFloats(out, "center   : ", t.center);
    out << "radius   : " << t.radius << std::endl;
  }
}

void dumpAttributes(const RelocatableImage::Entry& entry, std::ostream& out) {
  const auto* records = reinterpret_cast<const OctcAttribute*>(entry.data());
  for (std::uint64_t i = 0; i < entry.size / sizeof(OctcAttribute); ++i) {
    out << "id      : " << records[i].id << std::endl;
    out << "color   : 0x" << std::hex << records[i].color << std::dec << std::endl;
    out << "bitFlag : 0x" << std::hex << records[i].bitFlag << std::dec << std::endl;
  }
}

}  // namespace

void dumpHocb(const RelocatableImage& reader, std::ostream& out) {
  // The header words and the entry table are read straight from the image, so an invalid reader
  // prints nothing.
  if (!reader.isValid()) return;
  const std::uint8_t* image = reader.image();
  out << "------- HOCB Header --------------------" << std::endl;
  out << "m_Version :" << std::hex << loadLittleEndian32(image + kHocbVersionOffset) << std::dec << std::endl;
  out << "m_FileSize :" << loadLittleEndian32(image + kHocbFileSizeOffset) << " bytes" << std::endl;
  // The entries start 8 bytes into the table.
  const auto* entries = reinterpret_cast<const RelocatableImage::Entry*>(reader.entryTable() + 8);
  for (std::uint32_t i = 0; i < reader.entryCount(); ++i) {
    const RelocatableImage::Entry& entry = entries[i];
    out << "---------------------------------------" << std::endl;
    const char* type = typeName(entry.m_Type);
    out << "m_Type :";
    if (type) {
      out << type;
    } else {
      // Types without a name, the object header's 520 among them, print as a number and get no
      // record dump below.
      out << entry.m_Type;
    }
    out << std::endl;
    if (entry.name()) out << "m_Name :" << entry.name() << std::endl;
    // The cast makes the stream print an address; a pointer to bytes would be printed as a string.
    out << "m_Ptr :" << static_cast<const void*>(entry.data()) << std::endl;
    out << std::endl;
    // Records are read in place: only entries whose data is aligned for them.
    if (!entry.data() || entry.m_Ptr % 8 != 0) continue;
    switch (entry.m_Type) {
      case Type_OCTC_TREE: dumpTree(reader, entry, out); break;
      case Type_OCTC_NODE: dumpNode(reader, entry, out); break;
      case Type_OCTC_TRI_TABLE: dumpTable(reader, entry, out); break;
      case Type_OCTC_TRIANGLE: dumpTriangles(entry, out); break;
      case Type_OCTC_ATTRIBUTE: dumpAttributes(entry, out); break;
      default: break;
    }
  }
}

void dumpHocbIf(const RelocatableImage* reader, std::ostream& out) {
  if (!reader || !reader->isValid()) return;
  // Reads the flag from the image itself, so it works for both kinds of reader. Flags of 5 contain
  // the bit 4 and print nothing; flags of 3 do not, and the dump runs.
  if (loadLittleEndian32(reader->image() + kHocbFlagsOffset) & kHocbFlagQuiet) return;
  dumpHocb(*reader, out);
}

}  // namespace ovn
