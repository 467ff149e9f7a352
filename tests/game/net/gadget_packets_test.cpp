// The gadget packets' receivers: what reaches the installed appliers through
// the one-time packet layer, and what is refused.

#include "game/net/gadget_packets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "engine/app/task_base.h"
#include "game/net/net_task.h"
#include "game/net/onetime_packet_manager.h"
#include "tests/support/matching_stub.h"
#include "tests/support/packed_bytes.h"

namespace vask {
namespace {

using ovn::test::packBytes;

// One call of the capture applier, kept in the order of its arguments.
struct Captured {
  std::uint32_t nameId;
  std::int32_t capturer;
};
struct Health {
  float health;
  float maxHealth;
  std::uint32_t nameHash;
};
// The appliers installed in SetUp capture nothing, so what they get goes into these
// namespace-scope lists. The lists outlive a test, which is why SetUp empties them first.
std::vector<Captured> captures;
std::vector<Health> healths;

// This machine is member 1 of a room that member 0 hosts, online.
class GadgetPacketsTest : public ::testing::Test {
protected:
  void SetUp() override {
    captures.clear();
    healths.clear();
    net_ = NetTask::create(&root_);
    // A new NetTask starts with its host flag set, so a client has to clear it.
    net_->setHostFlag(false);
    net_->setOnlineFlag(0, true);
    CapturePacketReceiver::install([](std::uint32_t id, std::int32_t capturer) { captures.push_back({id, capturer}); });
    HealthPacketReceiver::install([](float hp, float max, std::uint32_t hash) { healths.push_back({hp, max, hash}); });
  }
  void TearDown() override {
    // The appliers are installed in static receivers, not in the fixture. Passing null here keeps
    // them from staying in place for the next test.
    CapturePacketReceiver::install(nullptr);
    HealthPacketReceiver::install(nullptr);
    root_.destroyChildren();
  }
  static bool dispatch(std::int32_t type, std::int32_t sender, const std::vector<std::uint8_t>& bytes) {
    return OnetimePacketManager::dispatch(type, sender, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  }

  ovn::TaskBase root_{nullptr, "Root", 0, 0};
  NetTask* net_ = nullptr;
  // The arguments are this machine's member index, the host's index and the members present. An
  // optional holds the stub so that a test can end the session early with reset().
  std::optional<ovn::test::MatchingStub> session_{std::in_place, 1, 0, std::initializer_list<std::int32_t>{0, 1, 2}};
};

TEST_F(GadgetPacketsTest, TheHostsPacketsReachTheAppliers) {
  EXPECT_EQ(CapturePacketReceiver::lastCapturer(), -1);
  // The packet is 8 bytes, the name id and then the capturer. The explicit int32_t keeps the
  // second field four bytes wide and signed.
  ASSERT_TRUE(dispatch(OnetimePacketManager::kTypeCaptureState, 0, packBytes(0xCAFEF00Du, std::int32_t{2})));
  ASSERT_EQ(captures.size(), 1u);
  EXPECT_EQ(captures[0].nameId, 0xCAFEF00Du);
  EXPECT_EQ(captures[0].capturer, 2);
  EXPECT_EQ(CapturePacketReceiver::lastCapturer(), 2);

  // 12 bytes: health, maximum health and name hash, handed to the applier in that order.
  ASSERT_TRUE(dispatch(OnetimePacketManager::kTypeBaseHealth, 0, packBytes(40.5f, 100.0f, 0x1234u)));
  ASSERT_EQ(healths.size(), 1u);
  EXPECT_EQ(healths[0].health, 40.5f);
  EXPECT_EQ(healths[0].maxHealth, 100.0f);
  EXPECT_EQ(healths[0].nameHash, 0x1234u);

  // Uninstalled, the types are free again.
  CapturePacketReceiver::install(nullptr);
  HealthPacketReceiver::install(nullptr);
  EXPECT_FALSE(dispatch(OnetimePacketManager::kTypeCaptureState, 0, packBytes(1u, std::int32_t{0})));
  EXPECT_FALSE(dispatch(OnetimePacketManager::kTypeBaseHealth, 0, packBytes(1.0f, 1.0f, 1u)));
}

// Calls the receivers directly so that each verdict is visible. Most refused rows spoil one
// property of an otherwise good packet: the sender, the length or one value.
TEST_F(GadgetPacketsTest, RefusesOtherSendersLengthsAndUnsoundValues) {
  constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    bool capture;
    std::int32_t sender;
    std::vector<std::uint8_t> bytes;
    bool accepted;
  };
  // Capturer -1 is accepted, but -2 is not, and neither is 3, which is no member of this room. An
  // accepted capture has 8 bytes, so 6 and 9 are refused; an accepted health packet has 12, so 8
  // and 16 are refused. Health 0 of 0 marks the lower edge: zero is allowed, while a negative, NaN
  // or infinite value is not.
  const std::vector<Case> cases = {
      {"capturer -1", true, 0, packBytes(7u, std::int32_t{-1}), true},
      {"capturer -2", true, 0, packBytes(7u, std::int32_t{-2}), false},
      {"capturer 3", true, 0, packBytes(7u, std::int32_t{3}), false},
      {"capture from a client", true, 2, packBytes(7u, std::int32_t{0}), false},
      {"capture from no member", true, -1, packBytes(7u, std::int32_t{0}), false},
      {"capture short", true, 0, packBytes(7u, std::int16_t{0}), false},
      {"capture long", true, 0, packBytes(7u, std::int32_t{0}, std::uint8_t{0}), false},
      {"capture empty", true, 0, {}, false},
      {"health 0 of 0", false, 0, packBytes(0.0f, 0.0f, 7u), true},
      {"health NaN", false, 0, packBytes(kNan, 10.0f, 7u), false},
      {"maximum infinite", false, 0, packBytes(1.0f, kInf, 7u), false},
      {"health negative", false, 0, packBytes(-1.0f, 10.0f, 7u), false},
      {"maximum negative", false, 0, packBytes(1.0f, -10.0f, 7u), false},
      {"health from a client", false, 1, packBytes(1.0f, 10.0f, 7u), false},
      {"health short", false, 0, packBytes(1.0f, 10.0f), false},
      {"health long", false, 0, packBytes(1.0f, 10.0f, 7u, 0u), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    captures.clear();
    healths.clear();
    const std::uint32_t length = static_cast<std::uint32_t>(c.bytes.size());
    const bool accepted = c.capture ? CapturePacketReceiver::receive(c.sender, c.bytes.data(), length)
                                    : HealthPacketReceiver::receive(c.sender, c.bytes.data(), length);
    EXPECT_EQ(accepted, c.accepted);
    // The verdict and the applier must agree: one recorded call when accepted, none when refused.
    // Both lists were emptied above, so their sum is enough.
    EXPECT_EQ(captures.size() + healths.size(), c.accepted ? 1u : 0u);
  }
  // The length is right here, so the null pointer itself has to be refused.
  EXPECT_FALSE(CapturePacketReceiver::receive(0, nullptr, CapturePacketReceiver::kLength));
}

TEST_F(GadgetPacketsTest, NothingIsAcceptedWithoutASession) {
  // The sender is the host's index and the length is right, so the missing session is what refuses
  // the packet.
  session_.reset();
  const std::vector<std::uint8_t> bytes = packBytes(7u, std::int32_t{0});
  EXPECT_FALSE(CapturePacketReceiver::receive(0, bytes.data(), CapturePacketReceiver::kLength));
  EXPECT_TRUE(captures.empty());
}

}  // namespace
}  // namespace vask
