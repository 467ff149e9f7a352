#pragma once
// Builds the GPU resource block of a model pack: the 56-byte file header,
// then the table, main, VRAM and auxiliary segments (each 16-byte aligned).
// The table segment holds its 32-byte header, the entry array, the string
// area (the table's name last) and the record area (16-byte aligned).
//
// Records and strings are added first and named by their offsets; entries
// then point at them. The typed helpers add a record and its entry at once
// and return the record's offset. Everything is public enough for a test to
// damage a file after bytes().

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace ovn::test {

inline constexpr std::uint32_t kGpuNoOffset = 0xFFFFFFFFu;

// Bulk data selectors of an entry.
inline constexpr std::uint32_t kBulkVram = 0;
inline constexpr std::uint32_t kBulkMain = 1;
inline constexpr std::uint32_t kBulkAux = 2;

struct GpuBulk {
  std::uint32_t selector = 0xFFFFFFFFu;  // none
  std::uint32_t offset = kGpuNoOffset;
  std::uint32_t size = 0;
};

struct GpuElement {
  std::uint32_t offset;
  std::uint32_t slot;
  std::uint32_t size;
  std::uint32_t format;
};

struct GpuUniformItem {
  std::string name;
  std::uint32_t first;
  std::uint32_t second;
};

class GpuResourceWriter {
public:
  std::string tableName = "model_table";
  // Header words, for damaged files.
  std::uint32_t magic = 0x00525047u;
  std::uint32_t platform = 0x31315844u;
  std::uint32_t version = 0x20081001u;
  std::uint32_t headerWord = 48;

  // ---- Raw parts ----
  std::uint32_t addString(const std::string& text);
  // A record of these bytes at the next multiple of alignment.
  std::uint32_t addRecord(const std::vector<std::uint8_t>& bytes, std::uint32_t alignment = 16);
  GpuBulk addBulk(std::uint32_t selector, const std::vector<std::uint8_t>& bytes);
  // An entry; name null for an unnamed one. Returns its index.
  std::uint32_t addEntry(const char* tag, const char* name, std::uint32_t record, GpuBulk bulk = {});

  // ---- Records with their entries (each returns the record offset) ----
  // "TX2D", "TXCU", "TX1D", "TXSF": the image in the VRAM segment.
  std::uint32_t texture(const char* tag, const char* name, const std::vector<std::uint8_t>& image);
  // "VXSH", "PXSH": the bytecode in the main segment.
  std::uint32_t shaderCode(const char* tag, const char* name, const std::vector<std::uint8_t>& bytecode);
  // "SHBI", "SHMI".
  std::uint32_t uniformTable(const char* tag, const char* name, const std::vector<GpuUniformItem>& items);
  // "VXSB", "PXSB".
  std::uint32_t shaderBinding(const char* tag, const char* name, std::uint32_t codeRecord,
                              std::uint32_t constantTable, std::uint32_t resourceTable);
  std::uint32_t shaderConstant(const char* name, const std::vector<std::uint8_t>& defaults);
  // "IXBF" (unnamed) with the data in the main segment; format 42 = 32-bit.
  std::uint32_t indexBuffer(const std::vector<std::uint8_t>& indices, std::uint32_t format);
  // "VXBF" (unnamed) with the data in the main segment.
  std::uint32_t vertexBuffer(const std::vector<std::uint8_t>& vertices, std::uint32_t count, std::uint32_t stride);
  // A vertex element list (no entry of its own).
  std::uint32_t elementList(std::initializer_list<GpuElement> elements);
  std::uint32_t elementList(const std::vector<GpuElement>& elements);
  struct Stream {
    std::uint32_t elementList;
    std::uint32_t vertexBuffer;
  };
  // "VXST".
  std::uint32_t vertexStream(const char* name, std::uint32_t topology, std::uint32_t indexCount,
                             std::uint32_t indexBufferRecord, const std::vector<Stream>& streams);
  // "SMST": the seven words.
  std::uint32_t samplerState(const char* name, std::initializer_list<std::uint32_t> words);
  // Any tag with opaque bytes ("RDST", "VXBO", "VXAR", ...).
  std::uint32_t opaque(const char* tag, const char* name, const std::vector<std::uint8_t>& bytes);

  // ---- Output ----
  std::vector<std::uint8_t> bytes() const;
  // Offsets in bytes(): the table segment, its entry i, its string and
  // record areas.
  std::uint64_t tableOffset() const { return 64; }
  std::uint64_t entryOffset(std::uint32_t i) const { return tableOffset() + 32 + 32 * std::uint64_t{i}; }
  std::uint64_t stringAreaOffset() const { return entryOffset(static_cast<std::uint32_t>(entries_.size())); }
  std::uint64_t recordAreaOffset() const;
  std::uint32_t entryCount() const { return static_cast<std::uint32_t>(entries_.size()); }

private:
  struct Entry {
    std::uint32_t tag;
    std::uint32_t name;
    std::uint32_t record;
    GpuBulk bulk;
  };

  std::vector<std::uint8_t> strings_;
  std::vector<std::uint8_t> records_;
  std::vector<std::uint8_t> bulk_[3];
  std::vector<Entry> entries_;
};

}  // namespace ovn::test
