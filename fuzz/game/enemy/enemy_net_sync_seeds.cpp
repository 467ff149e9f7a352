// Seeds of the online enemy's sync target: motion events of every length
// from 0 to 32 and of each refused kind, animation records of a new and an
// unknown motion and of a speed that is no number, and status records.
#include <cstdint>
#include <limits>

#include "fuzz/seeds.h"
#include "tests/support/actor_sync_writer.h"
#include "tests/support/enemy_sync_writer.h"

// Reader 0 (a motion event) sent by member 0, the host.
constexpr std::uint8_t kFromHost = 3;

OVN_FUZZ_SEEDS(enemy_net_sync) {
  std::vector<ovn::fuzz::Seed> seeds;
  using Event = ovn::test::EnemyMotionEventFields;
  const Event restart{.netIndex = 17, .layerFlag = 1, .motion = 1, .blendTime = 20, .frame = 1250, .speed = 150};
  for (const Event& event : {restart, Event{.netIndex = 17, .keep = 1, .motion = 0, .speed = -32768},
                             Event{.netIndex = 17, .keep = 1, .motion = 1, .frame = 32767},
                             Event{.netIndex = 17, .motion = 4095}, Event{.netIndex = 17, .motion = 0xFFFF},
                             Event{.netIndex = 16, .motion = 1}, Event{.netIndex = 99, .motion = 1},
                             Event{.netIndex = 2, .selector = 6, .motion = 1}}) {
    seeds.push_back(ovn::fuzz::selected(kFromHost, ovn::test::writeEnemyMotionEvent(event)));
  }
  // The same event from no member and from a member not hosting.
  for (std::uint8_t selector : {std::uint8_t{0}, std::uint8_t{6}}) {
    seeds.push_back(ovn::fuzz::selected(selector, ovn::test::writeEnemyMotionEvent(restart)));
  }
  const std::vector<std::uint8_t> whole = ovn::test::writeEnemyMotionEvent(restart);
  for (std::size_t length = 0; length <= 32; length += 4) {
    std::vector<std::uint8_t> cut(length, 0xA5);
    for (std::size_t i = 0; i < length && i < whole.size(); ++i) cut[i] = whole[i];
    seeds.push_back(ovn::fuzz::selected(kFromHost, cut));
  }
  for (std::size_t length : {std::size_t{11}, std::size_t{13}}) {
    std::vector<std::uint8_t> near = whole;
    near.resize(length, 0);
    seeds.push_back(ovn::fuzz::selected(kFromHost, near));
  }

  ovn::test::SyncMotionFields motion;
  motion.layers[0] = {.motion = 1, .loop = true, .frameBits = 7u << 6, .speed = 1.5f};
  seeds.push_back(ovn::fuzz::selected(1, ovn::test::writeSyncMotionRecord(motion)));
  motion.layers[0] = {.motion = 0xFFF, .frameBits = 0x7FFFF, .speed = 2.0f};
  seeds.push_back(ovn::fuzz::selected(1, ovn::test::writeSyncMotionRecord(motion)));
  motion.layers[0] = {.motion = 1, .speed = std::numeric_limits<float>::infinity()};
  seeds.push_back(ovn::fuzz::selected(1, ovn::test::writeSyncMotionRecord(motion)));

  for (std::uint32_t word : {0u, 0x1u | 0x2u | 1u << 2 | 1u << 12, 0xFFFFFFFFu, 0x2u}) {
    seeds.push_back(ovn::fuzz::selected(2, ovn::test::writeEnemyStatusRecord(word)));
  }
  std::vector<std::uint8_t> shortStatus = ovn::test::writeEnemyStatusRecord(0x3u);
  shortStatus.resize(39);
  seeds.push_back(ovn::fuzz::selected(2, shortStatus));
  return seeds;
}
