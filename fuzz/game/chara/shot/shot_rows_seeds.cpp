/*
 * Builds shot table files as starting inputs for the shot rows target, from ordinary rows to
 * extreme ones. Each group of rows is described by its fields, turned into records by table() and
 * added to the list as one complete file. The target launches rows from the top and stops at its
 * own cap, so the order of rows in a table decides which are launched directly.
 */
#include <cmath>
#include <limits>

#include "fuzz/seeds.h"
#include "tests/support/shot_table_writer.h"

namespace {

using ovn::test::ShotRowFields;

ovn::fuzz::Seed table(const std::vector<ShotRowFields>& fields) {
  std::vector<ovn::test::DbRecord> rows;
  for (const ShotRowFields& f : fields) rows.push_back(ovn::test::shotRow(f));
  return ovn::test::writeKeyedRecordFile(10, {ovn::test::shotTable(rows)}).bytes;
}

}  // namespace

OVN_FUZZ_SEEDS(shot_rows) {
  // NaN fails every ordered comparison, so a range check written as "less than" or "greater than"
  // treats it unlike zero or a negative value.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<ovn::fuzz::Seed> seeds;
  // Each kind the factory makes, flying into the enemies.
  std::vector<ShotRowFields> kinds;
  // The lifetime of 2.0 outlasts the target's flight of 30 frames at 1/30 each. to_string takes
  // the kind as a number, giving names such as KIND10.
  for (std::int8_t kind : {0, 1, 3, 6, 10, 11, 15, 19}) {
    ShotRowFields f{.name = "KIND" + std::to_string(kind), .kind = kind, .speed = 8.0f, .lifetime = 2.0f,
                    .hitCount = 2, .reaction = "HIT"};
    // Kinds 1 and 3 get a negative homing time and the others 0, while the turn rates below are
    // the same for all.
    f.homingTime = kind == 1 || kind == 3 ? -1.0f : 0.0f;
    f.homingYawRate = 30.0f;
    f.homingPitchRate = 30.0f;
    f.kindParams[0] = kind == 6 ? 5.0f : 1.0f;
    kinds.push_back(f);
  }
  seeds.push_back(table(kinds));
  // Fans, lines and bursts of each order.
  seeds.push_back(table({{.name = "FAN", .pattern = 0, .count = 7, .spread = 10.0f, .reaction = "HIT"},
                         {.name = "LINE", .pattern = 1, .count = 4, .spread = 0.5f, .reaction = "HIT"},
                         {.name = "BURST1", .count = 4, .burstInterval = 0.1f, .burstOrder = 1, .reaction = "HIT"},
                         {.name = "BURST2", .pattern = 0, .count = 5, .spread = 5.0f, .burstInterval = 0.05f,
                          .burstOrder = 2, .reaction = "HIT"}}));
  // Children naming themselves and each other, fanning out, ending at once.
  seeds.push_back(table({{.name = "SELF", .childShot = "SELF", .pattern = 0, .count = 3, .spread = 20.0f,
                          .lifetime = 0.0f, .reaction = "HIT"},
                         {.name = "A", .childShot = "B", .count = 2, .lifetime = 0.0f},
                         {.name = "B", .childShot = "A", .count = 2, .burstInterval = 0.02f, .lifetime = 0.0f},
                         {.name = "WIDE", .childShot = "WIDE", .pattern = 0, .count = 127, .spread = 2.0f,
                          .lifetime = 0.05f, .radiusStart = 0.0f, .radiusEnd = 0.0f}}));
  // Odd values: NaN and negative speeds, radii and times, no lifetime.
  seeds.push_back(table({{.name = "NAN", .kind = 3, .speed = nan, .lifetime = nan, .radiusEnd = nan,
                          .homingDelay = nan, .homingTime = nan},
                         {.name = "NEG", .kind = 15, .speed = -90.0f, .acceleration = -5.0f, .lifetime = -1.0f,
                          .hitCount = -1, .radiusStart = -1.0f, .radiusEnd = -1.0f, .radiusGrowTime = -1.0f},
                         {.name = "ZERO", .kind = 1, .count = 0, .lifetime = 0.0f},
                         {.name = "GROUND", .kind = 19, .childShot = "MISSING", .childDelay = 0.1f, .stageCollision = 1,
                          .lifetime = 0.5f}}));
  // The orbiting, striking and sweeping kinds with lifetimes, speeds and
  // kind parameters of 0, negative and NaN, beside sane rows with one odd
  // parameter (eight rows a seed: the target launches the first eight).
  for (float odd : {0.0f, -3.0f, nan}) {
    // Three odd values times two sets of kinds give six tables. This kinds hides the outer vector
    // of rows, which has already been written out.
    for (const std::vector<std::int8_t>& kinds : {std::vector<std::int8_t>{2, 7, 8, 9}, std::vector<std::int8_t>{5, 13, 16, 17}}) {
      std::vector<ShotRowFields> rows;
      for (std::int8_t kind : kinds) {
        ShotRowFields f{.name = "ODD" + std::to_string(kind), .kind = kind, .childShot = "KID", .speed = odd,
                        .lifetime = odd, .hitCount = -1, .reaction = "HIT", .launchAngles = {0.0f, odd, 0.0f}};
        for (float& p : f.kindParams) p = odd;
        rows.push_back(f);
        // push_back copied the odd row, so f can be reused. Only the fields set here change:
        // hitCount stays -1, the child stays KID and kindParams[0] keeps the odd value.
        f.name = "SANE" + std::to_string(kind);
        f.speed = 8.0f;
        f.lifetime = 1.0f;
        f.launchAngles[1] = 20.0f;
        f.kindParams[1] = 2.0f;
        f.kindParams[2] = 1.0f;
        f.kindParams[3] = 1.0f;
        rows.push_back(f);
      }
      // The rows above all name KID as their child, so each table has to carry this row for the
      // name to be found.
      rows.push_back({.name = "KID", .lifetime = 0.1f, .reaction = "HIT"});
      seeds.push_back(table(rows));
    }
  }
  // Weapon gates and rays with zero, negative and NaN lifetimes, speeds and
  // kind parameters.
  std::vector<ShotRowFields> odd;
  for (std::int8_t kind : {12, 14, 18}) {
    for (float v : {0.0f, -2.0f, nan}) {
      // The size before the push keeps names distinct when a kind repeats: ODD12_0, ODD12_1,
      // ODD12_2, then ODD14_3, up to ODD18_8.
      ShotRowFields f{.name = "ODD" + std::to_string(kind) + "_" + std::to_string(odd.size()), .kind = kind,
                      .speed = v, .lifetime = v, .reaction = "HIT"};
      for (float& p : f.kindParams) p = v;
      odd.push_back(f);
    }
  }
  seeds.push_back(table(odd));
  // The same three kinds with positive lifetimes and parameters, as a counterpart to the odd rows.
  seeds.push_back(table({{.name = "DOME", .kind = 12, .lifetime = 2.0f, .kindParams = {1.0f, 5.0f, 1.0f, 50.0f}},
                         {.name = "GATLING", .kind = 14, .lifetime = 2.0f, .kindParams = {0.2f, 8.0f}},
                         {.name = "RAY", .kind = 18, .speed = 0.3f, .lifetime = 1.5f,
                          .kindParams = {2.0f, 0.2f, 1.0f, 2.0f}, .reaction = "HIT"}}));
  return seeds;
}
