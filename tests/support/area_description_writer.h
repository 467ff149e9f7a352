#pragma once
// Writes area descriptions (json2bin documents, magic "json2bin", record
// count at 16, 64-byte root records from 32, seven sections) for the tests,
// fuzz seeds and benchmarks of the area loader, and their JSON text form.
//
// Sections (element sizes): 0 resources (64), 1 paths (64), 2 curve points
// (16), 3 path boxes (112), 4 32-bit integers (4), 5 areas (80), 6 regions
// (48). A text field holds a string index; a list field {u32 count, u32
// unused, u64 index of its first element}. The writer puts every list's
// elements one after the other in its section, in the order the root lists
// them, and every text once per use in the string pool.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/json2bin_writer.h"

namespace ovn::test {

using AreaDescVec3 = std::array<float, 3>;

struct AreaDescResourceSpec {
  std::string name;
  std::string type;  // "resourceTypeMap", ... or any other text
  std::string id;
  AreaDescVec3 position{};
  AreaDescVec3 rotation{};  // degrees
};

struct AreaDescRegionSpec {
  AreaDescVec3 position{};
  AreaDescVec3 rotation{};  // degrees
  AreaDescVec3 size{};
};

struct AreaDescPathBoxSpec {
  AreaDescVec3 position{};
  AreaDescVec3 rotation{};
  AreaDescVec3 size{};
  bool end = false;
};

struct AreaDescPathSpec {
  std::string name;
  std::string eventId;
  bool bossPath = false;
  std::string teamId = "Team_0";
  std::vector<AreaDescVec3> curve;
  std::vector<AreaDescPathBoxSpec> boxes;
};

struct AreaDescAreaSpec {
  std::string name;
  std::vector<AreaDescRegionSpec> regions;
  std::vector<std::int32_t> resources;
  std::vector<std::int32_t> neighbors;
  std::vector<std::int32_t> neighborTypes;
  std::int32_t loadGroup = 0;
  bool bossMap = false;
};

struct AreaDescriptionSpec {
  std::vector<AreaDescResourceSpec> resources;
  std::vector<AreaDescPathSpec> paths;
  std::vector<std::int32_t> common;
  std::vector<AreaDescAreaSpec> areas;
};

// One root record describing spec; layout (when given) says where the
// writer put the document's parts.
std::vector<std::uint8_t> writeAreaDescription(const AreaDescriptionSpec& spec, Json2BinLayout* layout = nullptr);
// The same content as JSON text: an object with the members "resources",
// "paths", "common" ({"resources": [...]}) and "areas", keys as the record
// fields are named ("resource_name", "offset_position" {"x", "y", "z"}...).
std::string writeAreaDescriptionJson(const AreaDescriptionSpec& spec);

// A box area of the given centre and full size, holding resources, with
// neighbours of type 0.
AreaDescAreaSpec boxArea(const std::string& name, AreaDescVec3 centre, AreaDescVec3 size,
                         std::vector<std::int32_t> resources, std::vector<std::int32_t> neighbors = {},
                         std::int32_t loadGroup = 0);

}  // namespace ovn::test
