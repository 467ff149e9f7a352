#pragma once
// GpuResourceTable: the bound resource table of a model pack's GPU resource
// block (gpu_resource_file.h), and GpuResourceSearchList, the ordered list of
// tables that the material binding searches.
//
// Table segment (offsets from its start, little-endian):
//   0 reserved; 4 reserved; 8 entry array; 12 string area; 16 record area;
//   20 string offset of the table's name; 24 name hash (written at bind);
//   28 entry count; then the three areas. Entries are GpuResourceEntry
//   (gpu_resource_records.h); records live in the record area, strings
//   (NUL-terminated) in the string area. Each area runs from its offset to
//   the next area's offset or to the end of the segment.
//
// bind checks the table before it writes: the file's header, the areas and
// the entry array inside the table segment; for every entry its name (a
// string terminated inside the string area), its record (inside the record
// area with the whole layout of its tag, pointer-bearing records 8-byte
// aligned), its bulk data (inside the selected segment) and what its record
// states (a bytecode or vertex data size within the bulk data, a uniform
// table's items and their names, a vertex stream's element lists and the
// index and vertex buffer records it names, with the index data within that
// buffer's bulk data, a binding's code and uniform tables); no two records
// that bind writes or that others rely on may share bytes. An entry that
// fails is skipped (never found, never counted) with a notice on the error
// list; then bind writes the name hashes and fills the pointer slots, and
// creates a Texture (tag "TX2D" or "TXCU", current allocator) from each 2D
// or cube texture's DDS bulk data. A texture whose image the DDS reader
// refuses stays without a resource (it binds as the white texture) and is
// named on the error list with the reader's code (the first eight of a
// table; a count for the rest).
//
// Lookups hash the wanted name once and walk the usable entries: a match has
// the tag, a name, the stored hash and equal name bytes. An unbound table
// answers null, 0 or the empty name.
//
// Ownership: the table views the segments it was bound over; they must stay
// where they are until release, which destroys the textures bind created.
// Nothing else is allocated.
//
// Threads: bind and release on the loader thread; after bind the table is
// only read, from any thread.

#include <cstdint>

#include "engine/model/gpu_resource_records.h"

namespace ovn {

class GpuResourceFile;
class Texture;

// A placed segment: where the loader copied it and its size.
struct GpuResourceSegment {
  std::uint8_t* data = nullptr;
  std::uint64_t size = 0;
};

// One pair of listEntries.
struct GpuResourceListItem {
  const char* name;      // null for an unnamed entry
  std::uint8_t* record;  // null for an entry without a record
};

class GpuResourceTable {
public:
  // bind results.
  static constexpr std::uint32_t kBound = 0;  // 1 to 4: GpuResourceFile::checkHeader
  static constexpr std::uint32_t kTableDamaged = 5;
  static constexpr std::uint32_t kAlreadyBound = 6;

  // Tags.
  static constexpr std::uint32_t kTX2D = fourCharTag("TX2D");
  static constexpr std::uint32_t kTXCU = fourCharTag("TXCU");
  static constexpr std::uint32_t kVXSH = fourCharTag("VXSH");
  static constexpr std::uint32_t kPXSH = fourCharTag("PXSH");
  static constexpr std::uint32_t kVXSB = fourCharTag("VXSB");
  static constexpr std::uint32_t kPXSB = fourCharTag("PXSB");
  static constexpr std::uint32_t kSHBI = fourCharTag("SHBI");
  static constexpr std::uint32_t kSHMI = fourCharTag("SHMI");
  static constexpr std::uint32_t kSHCO = fourCharTag("SHCO");
  static constexpr std::uint32_t kVXST = fourCharTag("VXST");
  static constexpr std::uint32_t kIXBF = fourCharTag("IXBF");
  static constexpr std::uint32_t kVXBF = fourCharTag("VXBF");
  static constexpr std::uint32_t kSMST = fourCharTag("SMST");
  static constexpr std::uint32_t kRDST = fourCharTag("RDST");
  static constexpr std::uint32_t kVXBO = fourCharTag("VXBO");
  // Any tag beginning with "TX" is a texture.
  static constexpr std::uint32_t kTextureTag = fourCharTag("TX\0\0");
  static constexpr std::uint32_t kTextureMask = 0x0000FFFFu;

  GpuResourceTable() = default;
  // Does not touch the segments (they may be gone): release first.
  ~GpuResourceTable() = default;
  GpuResourceTable(const GpuResourceTable&) = delete;
  GpuResourceTable& operator=(const GpuResourceTable&) = delete;

  // Binds the table segment placed[GpuResourceFile::kTable] of file, with
  // the other placed segments (by kind; a null one holds no bulk data). 0
  // when bound; checkHeader's code (nothing bound) for a bad header;
  // kTableDamaged when the table itself does not fit its segment;
  // kAlreadyBound on a second call. Skipped entries do not fail the bind.
  std::uint32_t bind(const GpuResourceFile& file, const GpuResourceSegment placed[4]);
  // Destroys the textures bind created (their slots become null) and
  // unbinds. The segments must still be in place.
  void release();
  bool isBound() const { return table_ != nullptr; }

  // The table's name; "" when unbound or unnamed.
  const char* name() const;
  std::uint32_t entryCount() const { return entryCount_; }

  // ---- Lookups by name (direction per kind) ----
  // "TX.." first to last: the texture bind created (null for "TX1D",
  // "TXSF" and failed ones).
  Texture* findTextureResource(const char* name) const;
  const ShaderBindingRecord* findVertexShaderBinding(const char* name) const;  // last to first
  const ShaderBindingRecord* findPixelShaderBinding(const char* name) const;   // last to first
  MeshGeometry* findVertexStream(const char* name) const;                       // first to last
  const VertexBufferObjectRecord* findVertexBufferObject(const char* name) const;
  const ShaderConstantRecord* findShaderConstant(const char* name) const;
  const std::uint8_t* findRenderState(const char* name) const;
  const SamplerStateRecord* findSamplerState(const char* name) const;  // last to first
  // Entries whose (tag AND mask) equals tag: last to first for the tags
  // "PXSB", "VXSB", "PXSH", "VXSH", "SHBI", "SMST", first to last for others.
  const GpuResourceEntry* findEntry(const char* name, std::uint32_t tag, std::uint32_t mask) const;
  std::uint8_t* findRecord(const char* name, std::uint32_t tag, std::uint32_t mask) const;

  // ---- Counts and lists (entry order) ----
  std::uint32_t countEntries(std::uint32_t tag, std::uint32_t mask) const;
  // Writes at most capacity pairs and returns how many it wrote.
  std::uint32_t listEntries(std::uint32_t tag, std::uint32_t mask, GpuResourceListItem* out,
                            std::uint32_t capacity) const;
  std::uint32_t countTextures() const { return countEntries(kTextureTag, kTextureMask); }
  std::uint32_t listTextures(GpuResourceListItem* out, std::uint32_t capacity) const {
    return listEntries(kTextureTag, kTextureMask, out, capacity);
  }
  std::uint32_t countVertexShaderBindings() const { return countEntries(kVXSB, ~0u); }
  std::uint32_t listVertexShaderBindings(GpuResourceListItem* out, std::uint32_t capacity) const {
    return listEntries(kVXSB, ~0u, out, capacity);
  }
  std::uint32_t countVertexStreams() const { return countEntries(kVXST, ~0u); }
  std::uint32_t listVertexStreams(GpuResourceListItem* out, std::uint32_t capacity) const {
    return listEntries(kVXST, ~0u, out, capacity);
  }

  // Bytes from record to the end of the record area (a "SHCO" record's
  // defaults end there); 0 for a pointer outside it.
  std::uint64_t recordBytes(const void* record) const;

  // The entry's record, or null.
  std::uint8_t* recordOf(const GpuResourceEntry& entry) const;
  // The entry's name, or null when unnamed.
  const char* nameOf(const GpuResourceEntry& entry) const;

private:
  struct Checker;

  const GpuResourceEntry* find(const char* name, std::uint32_t tag, std::uint32_t mask, bool lastFirst) const;

  std::uint8_t* table_ = nullptr;
  GpuResourceEntry* entries_ = nullptr;
  std::uint32_t entryCount_ = 0;
  const char* strings_ = nullptr;
  const char* name_ = nullptr;
  std::uint8_t* records_ = nullptr;
  std::uint64_t recordSpan_ = 0;
};

// An ordered list of tables (null entries allowed): each find asks the
// tables in order and the first hit wins. The list views the caller's array.
class GpuResourceSearchList {
public:
  GpuResourceSearchList() = default;
  GpuResourceSearchList(const GpuResourceTable* const* tables, std::uint32_t count) : tables_(tables), count_(count) {}

  std::uint32_t count() const { return count_; }
  const GpuResourceTable* table(std::uint32_t i) const { return i < count_ ? tables_[i] : nullptr; }

  Texture* findTextureResource(const char* name) const;
  const ShaderBindingRecord* findVertexShaderBinding(const char* name) const;
  const ShaderBindingRecord* findPixelShaderBinding(const char* name) const;
  MeshGeometry* findVertexStream(const char* name) const;
  const VertexBufferObjectRecord* findVertexBufferObject(const char* name) const;
  const ShaderConstantRecord* findShaderConstant(const char* name) const;
  const std::uint8_t* findRenderState(const char* name) const;
  const SamplerStateRecord* findSamplerState(const char* name) const;
  const GpuResourceEntry* findEntry(const char* name, std::uint32_t tag, std::uint32_t mask) const;
  std::uint8_t* findRecord(const char* name, std::uint32_t tag, std::uint32_t mask) const;
  // GpuResourceTable::recordBytes of the first table whose record area
  // holds record; 0 when none does.
  std::uint64_t recordBytes(const void* record) const;

private:
  // The first non-null answer of (table->*find)(args...) over the tables.
  template <class Result, class... Args>
  Result first(Result (GpuResourceTable::*find)(Args...) const, Args... args) const;

  const GpuResourceTable* const* tables_ = nullptr;
  std::uint32_t count_ = 0;
};

}  // namespace ovn
