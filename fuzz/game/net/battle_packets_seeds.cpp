#include "fuzz/seeds.h"
#include "tests/support/actor_sync_writer.h"
#include "tests/support/battle_packet_writer.h"
#include "tests/support/message_packet_writer.h"
#include "tests/support/online_packet_writer.h"

using ovn::test::BattlePacket;
using ovn::test::floatBits;
using ovn::test::kBattlePacketEndsFrame;
using ovn::test::kBattlePacketOnetime;
using ovn::test::kBattlePacketSync;
using ovn::test::packetWords;
using ovn::test::writeBattlePackets;

OVN_FUZZ_SEEDS(battle_packets) {
  // Member 1's hero: a motion layer, a hit on member 0's hero sent twice,
  // its hit points, a hold, a forwarded message; one-time effect, sound and
  // damage log packets.
  std::vector<std::uint8_t> motion = {1, 0x11, 0, 0, 12, 0, 0, 0, 100, 0, 100, 0, 100, 0, 0, 0};
  std::vector<std::uint8_t> attack(124, 0);
  attack[0] = 0;
  attack[1] = 1;
  attack[92] = 7;
  attack[96] = 9;
  std::vector<std::uint8_t> setHp = packetWords({1, floatBits(50.0f), floatBits(100.0f), floatBits(10.0f)});
  std::vector<std::uint8_t> effect(48, 0);
  effect[0] = 1;
  effect[4] = 0x34;
  std::vector<std::uint8_t> sound = packetWords({0x00070001u, 33, floatBits(1.0f), floatBits(2.0f), floatBits(3.0f)});
  const std::vector<std::uint8_t> message = ovn::test::writeMessagePacket({.category = 0x800, .code = 220058,
                                                                          .intsA = {1, 2}, .floats = {0.5f}});
  const BattlePacket battle[] = {
      {0, 30, 1, motion},
      {0, 21, 1, attack},
      {kBattlePacketEndsFrame, 21, 1, attack},
      {0, 23, 1, setHp},
      {0, 38, 1, packetWords({0})},
      {kBattlePacketEndsFrame, 49, 1, message},
      {kBattlePacketOnetime, 2, 1, effect},
      {kBattlePacketOnetime, 6, 1, sound},
      {kBattlePacketOnetime | kBattlePacketEndsFrame, 10, 1, packetWords({floatBits(120.0f), floatBits(1.5f)})},
  };
  // Room packets, short and unknown ones, senders outside the room.
  const BattlePacket odd[] = {
      {0, 6, 2, std::vector<std::uint8_t>(60, 0xFF)},
      {0, 11, 0, std::vector<std::uint8_t>(39, 1)},
      {0, 55, 1, std::vector<std::uint8_t>(600, 0x80)},
      {kBattlePacketOnetime, 1, 1, {}},
      {kBattlePacketOnetime, 14, -3, {1, 2, 3}},
      {kBattlePacketOnetime, 3, 9, packetWords({1, 2})},
  };
  // A maximum of almost no hit points for this machine's hero, then a hit
  // on it: the ratios of its hit points must stay numbers.
  const std::vector<std::uint8_t> tinyMax = packetWords({0, floatBits(0.9f), 0x2000, 0});
  const std::vector<std::uint8_t> hit = {
      0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x4E, 0x34, 0x76, 0x61, 0x73, 0x6B, 0x39, 0x32, 0x31, 0x5F, 0x5F, 0x76, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x11, 0x5F, 0x74, 0x79, 0x04, 0xFF, 0x5F, 0x69, 0x02, 0x31, 0x01, 0x96, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xB9, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x5C, 0x5C, 0x1C, 0x5C,
      0x5C, 0x5C, 0x5C, 0x00, 0xFF, 0xFF, 0xB9, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x9F, 0x86, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x9F, 0x86, 0x01, 0x00, 0xFF, 0xFF,
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x9F, 0x86, 0x01, 0x00,
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  const BattlePacket tiny[] = {{0, 23, 1, tinyMax}, {0, 21, 1, hit}};
  // Sync blocks: member 1's hero's transform, member 2's motion, member 3's
  // status, a short transform, and a block for this machine's own stream.
  ovn::test::SyncTransformFields moved;
  moved.position[0] = 3.0f;
  moved.rotation[1] = 1.5f;
  ovn::test::SyncMotionFields motions;
  motions.layers[0].motion = 2;
  ovn::test::HeroSyncFields status;
  status.hp = 40.0f;
  status.maxHp = 100.0f;
  const std::vector<std::uint8_t> transform = ovn::test::writeSyncTransformRecord(moved);
  const BattlePacket sync[] = {
      {kBattlePacketSync, 1, 1, transform},
      {kBattlePacketSync, 12, 2, ovn::test::writeSyncMotionRecord(motions)},
      {kBattlePacketSync | kBattlePacketEndsFrame, 23, 3, ovn::test::writeHeroSyncRecord(status)},
      {kBattlePacketSync, 3, 3, std::vector<std::uint8_t>(transform.begin(), transform.end() - 8)},
      {kBattlePacketSync, 0, 0, transform},
  };
  return {writeBattlePackets({battle, battle + 9}), writeBattlePackets({odd, odd + 6}),
          writeBattlePackets({tiny, tiny + 2}), writeBattlePackets({sync, sync + 5})};
}
