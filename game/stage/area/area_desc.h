#pragma once
// The area description of a stage, read in place from its json2bin document
// (magic "json2bin", record count at 16, records from 32) by AreaDescCore.
//
// Record layout (little-endian; a text field is 8 bytes holding a string
// index, a list field 16 bytes: u32 count, 4 unused bytes, u64 index of the
// first element in its section). Sections and their element sizes:
//   0 AreaDescResource 64, 1 AreaDescPath 64, 2 curve point 16,
//   3 AreaDescPathBox 112, 4 32-bit integer 4, 5 AreaDescArea 80,
//   6 AreaDescRegion 48.
//   AreaDescRoot (64): 0 resources (0), 16 paths (1), 32 common resource
//     indices (4), 48 areas (5).
//   AreaDescResource: 0 resource_name, 8 resource_type, 16 resource_id
//     (texts), 32 offset_position, 48 offset_rotation in degrees (4 floats).
//   AreaDescPath: 0 path_name, 8 event_id (texts), 16 is_boss_path (u8),
//     24 team_id (text), 32 curve (2), 48 collision (3).
//   AreaDescPathBox: 0 position, 16 rotation (degrees), 32 size, 48
//     use_effect_offset (u8), 64 effect_position, 80 effect_rotation, 96 end
//     (u8), 97 disable_path_effect1 (u8).
//   AreaDescArea: 0 area_name (text), 8 regions (6), 24 resources (4), 40
//     neighbor_areas (4), 56 neighbor_types (4), 72 load_group (i32), 76
//     is_boss_map (u8).
//   AreaDescRegion: position, rotation (degrees), size (4 floats each).
//
// Relocation (AreaDescCore::onLoaded, on the loader thread) turns every text
// field into the address of its string and every list field's index into
// the address of its first element, in the loaded image. It first checks
// each field: a text index must name a string, a list's index plus count
// (64-bit) must lie within its section, whose elements must be of the
// list's size; one bad field fails the whole document (LoadError). Every
// element of sections 0, 1 and 5 is relocated once, whether a record lists
// it or not, so lists that overlap cannot relocate an element twice.
//
// Views: records sit at any alignment in the image, so the view classes
// below copy every value out through memcpy. A view over null reads as an
// empty record ("" texts, zero values, empty lists). Views and the texts
// they return are valid while a handle holds the ready core.
//
// Threads: the core relocates on the loader thread; views are used once the
// handle reports READY.

#include <cstdint>

#include "engine/core/json2bin.h"
#include "engine/core/vector_math.h"

namespace vask {

// A box of an area: centre, orientation in degrees, full edge lengths.
struct AreaDescRegion {
  ovn::math::Vector4 position;
  ovn::math::Vector4 rotation;
  ovn::math::Vector4 size;
};

// A collision box of an area-jump path.
struct AreaDescPathBox {
  ovn::math::Vector4 position;
  ovn::math::Vector4 rotation;  // degrees
  ovn::math::Vector4 size;
  bool useEffectOffset = false;
  ovn::math::Vector4 effectPosition;
  ovn::math::Vector4 effectRotation;  // degrees
  bool end = false;                   // the box stands at the path's end
  bool disablePathEffect1 = false;
};

class AreaDescResource {
public:
  static constexpr std::uint32_t kSize = 64;
  explicit AreaDescResource(const std::uint8_t* bytes = nullptr) : bytes_(bytes) {}
  const char* resourceName() const;
  const char* resourceType() const;
  const char* resourceId() const;
  ovn::math::Vector4 offsetPosition() const;
  ovn::math::Vector4 offsetRotation() const;  // degrees

private:
  const std::uint8_t* bytes_;
};

class AreaDescPath {
public:
  static constexpr std::uint32_t kSize = 64;
  explicit AreaDescPath(const std::uint8_t* bytes = nullptr) : bytes_(bytes) {}
  const char* pathName() const;
  const char* eventId() const;
  bool isBossPath() const;
  const char* teamId() const;
  std::uint32_t curveCount() const;
  ovn::math::Vector4 curvePoint(std::uint32_t i) const;  // zero past the count
  std::uint32_t collisionCount() const;
  AreaDescPathBox collision(std::uint32_t i) const;  // empty past the count

private:
  const std::uint8_t* bytes_;
};

class AreaDescArea {
public:
  static constexpr std::uint32_t kSize = 80;
  explicit AreaDescArea(const std::uint8_t* bytes = nullptr) : bytes_(bytes) {}
  const char* areaName() const;
  std::uint32_t regionCount() const;
  AreaDescRegion region(std::uint32_t i) const;  // zero past the count
  // The lists of 32-bit integers: element i, 0 past the count.
  std::uint32_t resourceCount() const;
  std::int32_t resource(std::uint32_t i) const;
  std::uint32_t neighborAreaCount() const;
  std::int32_t neighborArea(std::uint32_t i) const;
  std::uint32_t neighborTypeCount() const;
  std::int32_t neighborType(std::uint32_t i) const;
  std::int32_t loadGroup() const;
  bool isBossMap() const;

private:
  const std::uint8_t* bytes_;
};

class AreaDescRoot {
public:
  static constexpr std::uint32_t kSize = 64;
  explicit AreaDescRoot(const std::uint8_t* bytes = nullptr) : bytes_(bytes) {}
  bool isValid() const { return bytes_ != nullptr; }
  std::uint32_t resourceCount() const;
  AreaDescResource resource(std::uint32_t i) const;  // empty past the count
  std::uint32_t pathCount() const;
  AreaDescPath path(std::uint32_t i) const;
  std::uint32_t commonResourceCount() const;
  std::int32_t commonResource(std::uint32_t i) const;
  std::uint32_t areaCount() const;
  AreaDescArea area(std::uint32_t i) const;

private:
  const std::uint8_t* bytes_;
};

class AreaDescCore final : public ovn::Json2BinCore {
public:
  // Section numbers.
  enum Section : std::uint32_t {
    kResources = 0,
    kPaths = 1,
    kCurvePoints = 2,
    kPathBoxes = 3,
    kIntegers = 4,
    kAreas = 5,
    kRegions = 6,
    kSectionCount = 7,
  };

  explicit AreaDescCore(const char* path) : Json2BinCore(path) {}

  std::uint32_t blockCount() const override { return kSectionCount; }
  std::int32_t headerKind() const override { return 2; }
  std::uint32_t headerRecordSize() const override { return AreaDescRoot::kSize; }
  // The checked relocation described above; false (the document fails)
  // at the first field that does not fit.
  bool onLoaded() override;

  // Record i as a root view (invalid past the count).
  AreaDescRoot root(std::uint32_t i = 0) const { return AreaDescRoot(headerRecord(i)); }
};

}  // namespace vask
