#include <limits>

#include "fuzz/seeds.h"
#include "tests/support/actor_sync_writer.h"

OVN_FUZZ_SEEDS(model_sync) {
  std::vector<ovn::fuzz::Seed> seeds;
  // Motion packets: a new motion, the update-only form, a layer and a mode
  // past the model's, a motion it lacks.
  using Packet = ovn::test::MotionPacketFields;
  for (const Packet& packet : {Packet{.netIndex = 1, .layerMode = 3, .loop = true, .layer = 1, .motion = 2,
                                      .blendTime = 20, .frame = 1250, .speed = 150, .weight = 100},
                               Packet{.layerMode = 2, .sameMotion = true, .layer = 0, .motion = 1, .speed = 50},
                               Packet{.layerMode = 2, .layer = 9, .motion = 1},
                               Packet{.layerMode = 15, .layer = 1, .motion = 1},
                               Packet{.layerMode = 2, .layer = 1, .motion = 0xFFFF, .frame = -32768}}) {
    seeds.push_back(ovn::fuzz::selected(0, ovn::test::writeMotionPacket(packet)));
  }
  // Motion records: layers stopped and playing, a mode past 9, values that
  // are no numbers, skip set.
  ovn::test::SyncMotionFields motion;
  motion.layerMode = 4;
  motion.layers[1] = {.motion = 2, .loop = true, .frameBits = 7u << 6, .speed = 1.5f, .weight = 0.5f};
  seeds.push_back(ovn::fuzz::selected(1, ovn::test::writeSyncMotionRecord(motion)));
  motion.layerMode = 200;
  seeds.push_back(ovn::fuzz::selected(1, ovn::test::writeSyncMotionRecord(motion)));
  motion.layerMode = 4;
  motion.layers[2] = {.motion = 3, .speed = std::numeric_limits<float>::quiet_NaN()};
  motion.layers[3].frameBits = 0x7FFFF;
  seeds.push_back(ovn::fuzz::selected(1, ovn::test::writeSyncMotionRecord(motion)));
  motion.skip = 1;
  seeds.push_back(ovn::fuzz::selected(1, ovn::test::writeSyncMotionRecord(motion)));
  // Transform records: a snap with the part's state, no part, a value that
  // is no number.
  ovn::test::SyncTransformFields transform;
  transform.position[0] = 2.0f;
  transform.snap = 1;
  transform.parts[0] = {.id = 2, .valueB = 1, .valueA = 4};
  seeds.push_back(ovn::fuzz::selected(2, ovn::test::writeSyncTransformRecord(transform)));
  transform.parts[0].id = -1;
  transform.rotation[2] = std::numeric_limits<float>::infinity();
  seeds.push_back(ovn::fuzz::selected(2, ovn::test::writeSyncTransformRecord(transform)));
  return seeds;
}
