#pragma once
// The records of a model's GPU resource table, viewed in place in the bound
// table segment. Offsets inside records are record-area offsets (0xFFFFFFFF
// = none) or string-area offsets; 8-byte pointer slots are filled by the
// table's bind. A record handed out by a bound table lies inside its record
// area with every byte of its layout below, and every offset it holds names
// a record of the right kind or a terminated string (GpuResourceTable checks
// them at bind), so the accessors here need no further bounds.
//
// The vertex stream ("VXST"), index buffer ("IXBF") and vertex buffer
// ("VXBF") records are the renderer's MeshGeometry, MeshIndexStream and
// MeshVertexStream.
//
// Threads: written only by the bind on the loader thread; read-only after.

#include <cstdint>

#include "engine/model/four_char_tag.h"
#include "engine/render/device/mesh_geometry.h"

namespace ovn {

inline constexpr std::uint32_t kGpuNone = 0xFFFFFFFFu;

// One 32-byte entry of the table, in file order.
struct GpuResourceEntry {
  std::uint32_t tag;
  std::uint32_t name;        // string offset, kGpuNone = unnamed
  std::uint32_t nameHash;    // written at bind; 0 for an unnamed entry
  std::uint32_t record;      // record-area offset, kGpuNone = none
  std::uint32_t bound;       // written at bind: 1 usable, 0 skipped
  std::uint32_t bulkOffset;  // inside the selected segment, kGpuNone = none
  std::uint32_t bulkSize;    // bytes
  std::uint32_t segment;     // 0 VRAM, 1 main, 2 auxiliary; other = none
};
static_assert(sizeof(GpuResourceEntry) == 32);

// "VXSH", "PXSH": a stage's shader bytecode (20 bytes).
struct ShaderCodeRecord {
  const std::uint8_t* bytecode;  // the entry's bulk data; null without
  const char* strings;           // the table's string area
  std::uint32_t bytecodeSize;    // bytes; never more than the bulk data
};

// "SHBI", "SHMI": a constant or resource table of a shader stage (24 bytes
// and 12 per item).
struct UniformTableRecord {
  struct Item {
    std::uint32_t name;    // string offset
    std::uint32_t first;   // constant: byte offset; resource: register
    std::uint32_t second;  // constant: byte size; resource: not used
  };

  std::uint8_t* records;  // the table's record area
  const char* strings;    // the table's string area
  std::uint32_t count;
  std::uint32_t reserved;

  const Item* items() const { return reinterpret_cast<const Item*>(this + 1); }
  const char* itemName(const Item& item) const { return strings + item.name; }
  // The first item whose name equals name byte for byte; null for none or a
  // null name.
  const Item* find(const char* name) const;
};
static_assert(sizeof(UniformTableRecord) == 24);

// "VXSB", "PXSB": what a stage binds (20 bytes).
struct ShaderBindingRecord {
  std::uint8_t* records;        // the table's record area
  std::uint32_t codeRecord;     // the stage's ShaderCodeRecord
  std::uint32_t constantTable;  // a UniformTableRecord, kGpuNone = none
  std::uint32_t resourceTable;  // a UniformTableRecord, kGpuNone = none

  // The stage's code record; null when it names none.
  const ShaderCodeRecord* shaderCode() const;
  // The constant table item's first value (byte offset), kGpuNone when
  // absent; its second value (byte size), 0 when absent.
  std::uint32_t constantOffset(const char* name) const;
  std::uint32_t constantSize(const char* name) const;
  // The resource table item's first value (register), kGpuNone when absent;
  // its second value, 0 when absent.
  std::uint32_t resourceSlot(const char* name) const;
  std::uint32_t resourceValue(const char* name) const;

private:
  const UniformTableRecord* table(std::uint32_t offset) const;
};

// "SMST": a sampler state as the tool chain stores it (28 bytes).
struct SamplerStateRecord {
  std::uint32_t minFilter;  // 0 point, 1 linear, 85 anisotropic
  std::uint32_t magFilter;  // 0 point, 1 linear
  std::uint32_t mipFilter;  // 0 point, 1 linear
  std::uint32_t reserved;
  std::uint32_t addressU;   // Direct3D 11 texture address modes
  std::uint32_t addressV;
  std::uint32_t lodBiasCode;  // bias = (code - 31) / 8
};

// "SHCO": the default bytes of one shader constant follow the first word;
// how many the record area holds is GpuResourceTable::recordBytes - 4.
struct ShaderConstantRecord {
  std::uint32_t reserved;
  const std::uint8_t* defaults() const { return reinterpret_cast<const std::uint8_t*>(this + 1); }
};

// "VXBO": a primitive's bounds (112 bytes).
struct VertexBufferObjectRecord {
  float sphere[4];  // centre x, y, z, radius
  std::uint8_t opaque[48];
  float boxRotation[4];  // quaternion x, y, z, w
  float boxCenter[4];    // x, y, z, unused
  float boxHalfExtents[4];
};
static_assert(sizeof(VertexBufferObjectRecord) == 112);

}  // namespace ovn
