// Seeds of the area description fuzz target: four messages (16 bytes), then
// a description: two neighbouring areas with maps, gadgets and enemy data;
// three areas in load groups with a path and common resources; the same
// with bad indices and an unknown type; and a cut copy.
#include <cstdint>
#include <vector>

#include "fuzz/seeds.h"
#include "tests/support/area_description_writer.h"

namespace {

using ovn::test::AreaDescriptionSpec;
using ovn::test::boxArea;

ovn::fuzz::Seed areaSeed(std::vector<std::uint8_t> messages, const AreaDescriptionSpec& spec) {
  messages.resize(16);
  const std::vector<std::uint8_t> description = ovn::test::writeAreaDescription(spec);
  messages.insert(messages.end(), description.begin(), description.end());
  return messages;
}

}  // namespace

OVN_FUZZ_SEEDS(area_description) {
  AreaDescriptionSpec two;
  two.resources = {{"a.map", "resourceTypeMap", "AREA_A", {1, 2, 3}, {0, 90, 0}},
                   {"g.gdt", "resourceTypeGadget", "GADGETS", {}, {}},
                   {"e.enmy", "resourceTypeEnemy", "AREA_B", {}, {}},
                   {"w.wp", "resourceTypeWayPoint", "AREA_B", {}, {}}};
  two.common = {1};
  two.areas = {boxArea("AREA_A", {0, 0, 0}, {10, 10, 10}, {0}, {1}), boxArea("AREA_B", {10, 0, 0}, {10, 10, 10}, {2, 3}, {0})};

  AreaDescriptionSpec groups = two;
  groups.areas.push_back(boxArea("PATH_C", {0, 0, 20}, {10, 10, 10}, {0, 2}, {0, 1}, 2));
  groups.areas[0].loadGroup = 1;
  groups.areas[1].neighborTypes = {1};
  ovn::test::AreaDescPathSpec path;
  path.name = "PATH_1";
  path.curve = {{0, 0, 0}, {5, 0, 0}};
  path.boxes = {{{1, 0, 0}, {}, {2, 2, 2}, true}};
  groups.paths = {path};

  AreaDescriptionSpec bad = groups;
  bad.resources.push_back({"x.bin", "resourceTypeUnknown", "X", {}, {}});
  bad.areas[0].resources = {0, 7, -1, 4};
  bad.areas[1].neighbors = {5, -2};
  bad.areas[2].loadGroup = 40;
  bad.common = {9};

  std::vector<ovn::fuzz::Seed> seeds;
  seeds.push_back(areaSeed({0, 0, 0, 0, 1, 2, 1, 0, 4, 0, 0, 0, 5, 2, 1, 0}, two));
  seeds.push_back(areaSeed({5, 2, 0, 0, 5, 4, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0}, groups));
  seeds.push_back(areaSeed({4, 1, 0, 0, 2, 0, 0, 7, 3, 7, 1, 0, 5, 0, 1, 0}, bad));
  ovn::fuzz::Seed cut = seeds[1];
  cut.resize(cut.size() / 2);
  seeds.push_back(cut);
  return seeds;
}
