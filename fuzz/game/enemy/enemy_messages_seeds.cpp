// Seeds of the enemy-message target: each code the enemy manager handles
// for the target's area and units, and the hostile forms a peer could send.
#include "engine/core/name_id.h"
#include "fuzz/seeds.h"
#include "tests/support/enemy_message_writer.h"

OVN_FUZZ_SEEDS(enemy_messages) {
  const auto id = [](const char* name) { return static_cast<std::int32_t>(ovn::crc32String(name)); };
  const ovn::test::EnemyMessageTargets targets{
      .area = id("st01_a"), .unitNameId = id("unit"), .gaugeUnitNameId = id("118_BB1_002")};
  std::vector<ovn::fuzz::Seed> out;
  for (const ovn::test::MessagePacketFields& fields : ovn::test::enemyManagerMessages(targets)) {
    out.push_back(ovn::test::writeMessagePacket(fields));
  }
  return out;
}
