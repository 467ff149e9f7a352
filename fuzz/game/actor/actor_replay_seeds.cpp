/*
 * Writes one peer payload per seed behind a selector byte that the harness takes modulo 3: 0
 * replays an effect, 1 plays a sound, 2 reads a transform. The packet writers supply the layout,
 * so each seed begins well formed.
 */
#include <cmath>
#include <limits>

#include "fuzz/seeds.h"
#include "tests/support/actor_packet_writer.h"
#include "tests/support/actor_sync_writer.h"

using ovn::test::ActorSoundPacketFields;
using ovn::test::EffectPlayPacketFields;

OVN_FUZZ_SEEDS(actor_replay) {
  std::vector<ovn::fuzz::Seed> seeds;
  // Every attach kind, with the after-step flags.
  for (std::uint8_t attach = 0; attach <= 6; ++attach) {
    EffectPlayPacketFields effect{.netIndex = 2, .part = 1, .attach = attach, .requestFlags = 0x0B};
    effect.effect = 0x12345678u;
    effect.direction[1] = 1.5f;
    effect.key = 5;
    effect.advance = 50;
    effect.userBits = 0x8001;
    seeds.push_back(ovn::fuzz::selected(0, ovn::test::writeEffectPlayPacket(effect)));
  }
  // NaN and infinity are valid float bit patterns, so a size check alone cannot stop them.
  EffectPlayPacketFields notFinite{.attach = 3};
  notFinite.offset[0] = std::numeric_limits<float>::quiet_NaN();
  notFinite.direction[2] = std::numeric_limits<float>::infinity();
  seeds.push_back(ovn::fuzz::selected(0, ovn::test::writeEffectPlayPacket(notFinite)));

  ActorSoundPacketFields positioned{.netIndex = 1, .flags = 0x4, .cueSheet = -2, .cue = 77};
  positioned.position[0] = 3.0f;
  seeds.push_back(ovn::fuzz::selected(1, ovn::test::writeActorSoundPacket(positioned)));
  // The harness ORs 0x2 into the flags before playing: 0x4 above becomes 0x6, 0x1 here 0x3.
  seeds.push_back(ovn::fuzz::selected(1, ovn::test::writeActorSoundPacket({.flags = 0x1, .cueSheet = 4, .cue = 9})));

  ovn::test::SyncTransformFields transform;
  transform.position[0] = 1.0f;
  transform.position[2] = 3.0f;
  transform.rotation[1] = 0.5f;
  // The record must be exactly kSyncTransformSize bytes, or the harness skips it.
  seeds.push_back(ovn::fuzz::selected(2, ovn::test::writeSyncTransformRecord(transform)));
  return seeds;
}
