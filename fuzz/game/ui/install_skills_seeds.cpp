// Seeds of the install-skill target: the sample tree's install skill (id 1,
// maximum level 3) filling the inventory past its 500 entries, merges with
// their excess, and sets of adjacent skills of one group, skills matching
// one trait, a composite skill and the count-scaled code, assigned to open
// and locked slots and at indexes outside the inventory, then evaluated.
#include "fuzz/seeds.h"
#include "tests/support/install_skill_writer.h"

namespace {

using ovn::test::InstallSkillOperation;
using ovn::test::InstallSkillRow;

// Operation kinds of the target.
enum : std::uint8_t { kAdd, kMerge, kAddList, kRemove, kAssign, kUnassign, kOpen, kReadAndBuild, kBuild, kActive };

InstallSkillRow row(std::int32_t id, std::uint8_t maxLevel, std::uint8_t group, std::uint8_t effect,
                    std::int8_t p0, std::int8_t p1) {
  InstallSkillRow r;
  r.id = id;
  r.maxLevel = maxLevel;
  r.group = group;
  r.effects[0] = effect;
  r.parameters[0] = p0;
  r.parameters[1] = p1;
  return r;
}

}  // namespace

OVN_FUZZ_SEEDS(install_skills) {
  std::vector<ovn::fuzz::Seed> seeds;
  const std::uint8_t noTraits[8] = {};
  // The sample tree's skill: 501 adds, merges at and below the maximum,
  // removals in and out of range.
  {
    std::vector<InstallSkillOperation> ops;
    for (int i = 0; i < 501; ++i) ops.push_back({kAdd, 0, static_cast<std::int16_t>(i % 5 - 1)});
    ops.push_back({kMerge, 0, 1});
    ops.push_back({kMerge, 0, 3});
    ops.push_back({kRemove, 0, -2});
    ops.push_back({kRemove, 0, 500});
    ops.push_back({kRemove, 0, 7});
    ops.push_back({kAddList, 0, (2 << 3) | 3});
    seeds.push_back(ovn::test::installSkillInput({row(1, 3, 0, 0xFF, 0, 0)}, 1, noTraits, ops));
  }
  // Merges of level 2 into an owned 5 of maxima 10 and 7, then the list.
  {
    std::vector<InstallSkillOperation> ops = {{kAdd, 0, 5}, {kAdd, 1, 5}, {kMerge, 0, 2},
                                              {kMerge, 1, 2}, {kAddList, 1, (2 << 3) | 1}, {kAddList, 2, 9}};
    seeds.push_back(
        ovn::test::installSkillInput({row(11, 10, 1, 0, 10, 0), row(12, 7, 1, 6, 5, 2)}, 1, noTraits, ops));
  }
  // A set: two adjacent skills of one group, a third two slots away, two
  // skills of one trait, a composite and the count-scaled code; slots open
  // and locked, indexes outside the inventory.
  {
    std::vector<InstallSkillRow> rows = {row(21, 10, 1, 0, 10, 0), row(22, 10, 1, 18, 10, 50),
                                         row(23, 10, 2, 7, 20, 5), row(24, 5, 1, 0, 1, 1)};
    rows[2].conditions[0] = 5;
    rows[3].conditions[0] = 5;
    rows[3].composite = true;
    rows[3].effects[0] = 0;  // its source: row 0
    rows[3].effects[1] = 2;
    const std::uint8_t traits[8] = {5, 31, 0, 0, 0, 0, 0, 0};
    std::vector<InstallSkillOperation> ops;
    for (std::int8_t r = 0; r < 4; ++r) ops.push_back({kAdd, r, static_cast<std::int16_t>(2 + r)});
    ops.push_back({kOpen, 5, 0});
    ops.push_back({kAssign, 0, 0});
    ops.push_back({kAssign, 1, 1});
    ops.push_back({kAssign, 3, 0});
    ops.push_back({kAssign, 4, 2});
    ops.push_back({kAssign, 2, 3});
    ops.push_back({kAssign, 6, 1});    // locked
    ops.push_back({kAssign, 8, 1});    // no slot
    ops.push_back({kAssign, 5, 600});  // past the inventory
    ops.push_back({kReadAndBuild, 0, 0});
    ops.push_back({kBuild, 0, 0});
    ops.push_back({kUnassign, 3, 0});
    ops.push_back({kUnassign, 3, 0});
    ops.push_back({kActive, 1, 0x0203});
    ops.push_back({kActive, 4, 0x0101});
    ops.push_back({kBuild, 0, 0});
    seeds.push_back(ovn::test::installSkillInput(rows, 16, traits, ops));
  }
  return seeds;
}
