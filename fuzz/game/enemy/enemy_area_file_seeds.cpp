// Seeds of the enemy-area-file target: a full area file (ranges of every
// type, a typeless polygon after an ATTACK_ONLY circle, triggers, spawn
// points, explicit limits, a guardee), one with indices outside 0 to 31 and
// polygons of too few vertices, and definition objects with a repeated
// index.
#include <string>
#include <vector>

#include "fuzz/seeds.h"
#include "tests/support/enemy_area_file_writer.h"

namespace vask::fuzz::enemy_area_file_seeds {

using ovn::test::EnmySubArea;

std::vector<std::uint8_t> bytes(std::uint8_t selector, const std::string& text) {
  return ovn::fuzz::selected(selector, std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::vector<EnmySubArea> fullFile() {
  EnmySubArea first;
  first.index = "3";
  first.defaultLimit = "false";
  first.createLimit = "12";
  first.showLimit = "8";
  first.targetExistLimit = "2";
  first.allPlains = "true";
  first.rangeCircles = {{{1, 2, 3}, 5.0f, "ATTACK_ONLY"}, {{0, 0, 0}, 2.0f, "SHOOT_ONLY"}};
  first.rangePolygons = {{{{0, 0, 0}, {12, 0, 0}, {0, 0, 12}}, ""}, {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, "NORMAL"}};
  first.triggerCircles = {{{4, 0, 4}, 3.0f, ""}};
  first.triggerPolygons = {{{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, ""}};
  first.spawnPoints = {{"gate", {1, 1, 1}, false}, {"hero", {2, 0, 0}, true}};
  first.comment = "\"left\"";
  first.name = "\"yard\"";
  first.active = "false";
  first.guardee = "\"guard\"";
  EnmySubArea second;
  second.index = "0";
  second.rangeCircles = {{{0, 0, 0}, 1.0f, "BOGUS"}};
  return {first, second};
}

OVN_FUZZ_SEEDS(enemy_area_file) {
  EnmySubArea outside;
  outside.index = "32";
  EnmySubArea negative;
  negative.index = "-1";
  EnmySubArea thin;
  thin.index = "31";
  thin.rangePolygons = {{{{0, 0, 0}, {1, 0, 0}}, ""}};
  thin.triggerPolygons = {{{}, ""}};
  EnmySubArea hero;
  hero.index = "2";
  hero.spawnPoints = {{"hero_a", {1, 2, 3}, true}};
  hero.name = "\"gate\"";
  hero.active = "false";
  return {bytes(0, ovn::test::writeEnemyAreaFile(fullFile())),
          bytes(0, ovn::test::writeEnemyAreaFile({outside, negative, thin})),
          bytes(1, ovn::test::writeSubAreaDefinitions({hero, hero, outside})),
          bytes(1, ovn::test::writeSubAreaDefinitions(fullFile()))};
}

}  // namespace vask::fuzz::enemy_area_file_seeds
