// The motion packet (event type 30) and the online layer's fixed-point
// frames: what the encoder writes is what a reader of the same fields gets
// back, hundredths clamp instead of wrapping, and other sizes are refused.
#include <gtest/gtest.h>

#include <limits>

#include "game/net/actor_motion_packet.h"
#include "tests/support/actor_sync_writer.h"

namespace vask {
namespace {

TEST(ActorMotionPacketTest, WrittenAndReadBackGivesTheSameLayerMotionAndValues) {
  ActorMotionPacket packet;
  packet.netIndex = 3;
  packet.layerMode = 5;
  packet.loop = true;
  packet.layer = 4;
  packet.motion = 0x1234;
  packet.blendTime = 0.25f;
  packet.frame = 12.5f;
  packet.speed = -1.5f;
  packet.weight = 0.75f;
  std::uint8_t bytes[kActorMotionPacketSize];
  writeActorMotionPacket(bytes, packet);
  ovn::test::MotionPacketFields fields;
  ASSERT_TRUE(ovn::test::readMotionPacket({bytes, bytes + sizeof bytes}, fields));
  EXPECT_EQ(fields.netIndex, 3);
  EXPECT_EQ(fields.layerMode, 5);
  EXPECT_TRUE(fields.loop);
  EXPECT_FALSE(fields.sameMotion);
  EXPECT_EQ(fields.layer, 4);
  EXPECT_EQ(fields.motion, 0x1234);
  EXPECT_EQ(fields.blendTime, 25);
  EXPECT_EQ(fields.frame, 1250);
  EXPECT_EQ(fields.speed, -150);
  EXPECT_EQ(fields.weight, 75);

  ActorMotionPacket back;
  ASSERT_TRUE(readActorMotionPacket(ovn::test::writeMotionPacket(fields).data(), kActorMotionPacketSize, back));
  EXPECT_EQ(back.layer, 4);
  EXPECT_EQ(back.motion, 0x1234);
  EXPECT_EQ(back.frame, 12.5f);
  EXPECT_EQ(back.speed, -1.5f);
  EXPECT_EQ(back.weight, 0.75f);
  EXPECT_EQ(back.blendTime, 0.25f);
  EXPECT_TRUE(back.loop);

  // Frames past 327 clamp to the 16 bits; so does a value that is no number.
  packet.frame = 400.0f;
  packet.speed = -1.0e9f;
  packet.weight = std::numeric_limits<float>::quiet_NaN();
  writeActorMotionPacket(bytes, packet);
  ASSERT_TRUE(readActorMotionPacket(bytes, sizeof bytes, back));
  EXPECT_FLOAT_EQ(back.frame, 327.67f);
  EXPECT_FLOAT_EQ(back.speed, -327.68f);
  EXPECT_EQ(back.weight, 0.0f);

  EXPECT_FALSE(readActorMotionPacket(bytes, 15, back));
  EXPECT_FALSE(readActorMotionPacket(nullptr, kActorMotionPacketSize, back));
}

TEST(ActorMotionPacketTest, NetFramesKeepSixtyFourthsAndRefuseFramesPastTheirRange) {
  for (float frame : {0.0f, 12.5f, 327.984375f, 4095.0f, -7.25f}) {
    const std::uint32_t bits = encodeNetFrame(frame);
    EXPECT_LT(bits, 1u << kNetFrameBits) << frame;
    EXPECT_EQ(decodeNetFrame(bits), frame);
  }
  EXPECT_EQ(encodeNetFrame(4096.0f), 0u);
  EXPECT_EQ(encodeNetFrame(std::numeric_limits<float>::quiet_NaN()), 0u);
  // Bits above the field (a record's motion id and flag) are not read.
  EXPECT_EQ(decodeNetFrame(encodeNetFrame(3.5f) | 0xFFF80000u), 3.5f);
}

}  // namespace
}  // namespace vask
