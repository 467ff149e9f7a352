// Seeds of the keyword table fuzz target: the file up to the end of its
// keyword entries, for a few entry counts and name lists.
#include "fuzz/seeds.h"
#include "tests/support/byte_writer.h"

namespace {

ovn::fuzz::Seed table(std::uint32_t count, const std::vector<const char*>& strings) {
  ovn::test::ByteWriter out;
  out.fill(12).u32(count);
  for (const char* text : strings) out.text(text, true);
  return out.bytes();
}

}  // namespace

OVN_FUZZ_SEEDS(blc_keywords) {
  return {
      table(0, {}),
      table(1, {"GROUND", "PLAYER_BODY|ENEMY_BODY", "STONE"}),
      table(3, {"PLAYER_BODY|ENEMY_BODY", "", "WATER", "GROUND|GROUND_CAMERATHROUGH", "PHYSICS|PHYSICS_IGNORE_PUSHOUT",
                "WOOD|AIR|FLOWER", "EYE_CHECK|GIMMICK_DAMAGE|TEAM3_DAMAGE", "|UNKNOWN|", "TATAMI|WINE|DESERT"}),
      table(2, {"PLAYER_BODY|ENEMY_BODY|", "GROUND", ""}),  // ends on a multiple of 16
  };
}
