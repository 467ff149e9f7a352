// Two machines' session managers, one per process: on the local network
// over loopback, then on the store's lobbies over the hub. Each runs its
// frames as the network task does (the manager, the packet layer, the
// session, then the waiting packets and sync records); the host hosts, the
// guest searches and joins (standing in for the room select page), both
// reach the room, trade "Member", "Room" and "Team", and fixture battle
// parts mirror each other's hero and the host's enemy through their streams.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/core/byte_order.h"
#include "engine/online/matching.h"
#include "engine/online/packet_manager.h"
#include "engine/online/socket.h"
#include "engine/online/user_service_manager.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_matching.h"
#include "game/net/net_object.h"
#include "game/net/net_task.h"
#include "game/net/sync_state_queue.h"
#include "platform/store/hub.h"
#include "platform/store/hub_client.h"
#include "platform/store/matchmaking.h"
#include "platform/store/store.h"
#include "platform/store/user.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_directory.h"

namespace vask {
namespace net_matching_two_process_test {

using Clock = std::chrono::steady_clock;
using ovn::test::say;

constexpr const char* kRoleVariable = "VASK_NET_MATCHING_ROLE";
constexpr std::uint64_t kHostUser = 76561198000000201ull;
constexpr std::uint64_t kGuestUser = 76561198000000202ull;
constexpr std::int32_t kEnemyObject = 900;

// A fixture battle part's actor: what its transform block carries.
struct FixtureActor {
  float x = 0.0f;
};

void writeFixtureSync(void* actor, std::int32_t block, std::uint8_t* record) {
  if (block == SyncStateQueue::kTransform) ovn::storeLittleEndianFloat(record + 4, static_cast<FixtureActor*>(actor)->x);
}

void applyFixtureSync(std::int32_t netIndex, std::int32_t block, const std::uint8_t* record, std::uint32_t length) {
  const NetMatching* match = NetMatching::getInstance();
  if (!match || block != SyncStateQueue::kTransform || length < 8) return;
  const ovn::WeakHandle handle = match->netActor(netIndex);
  if (handle.isAlive()) handle.get<FixtureActor>()->x = ovn::loadLittleEndianFloat(record + 4);
}

// The room receivers the two machines need here.
void onRoom(std::int32_t, const void* payload, std::uint32_t length) {
  if (NetMatching* match = NetMatching::getInstance()) match->receiveRoom(payload, length);
}
void onReqRoom(std::int32_t, const void*, std::uint32_t) {
  if (NetMatching* match = NetMatching::getInstance()) match->answerRoomRequest();
}
void onMember(std::int32_t sender, const void* payload, std::uint32_t length) {
  if (NetMatching* match = NetMatching::getInstance()) match->receiveMember(sender, payload, length);
}
void onTeam(std::int32_t, const void* payload, std::uint32_t length) {
  if (NetMatching* match = NetMatching::getInstance()) match->receiveSlotOrder(payload, length);
}

// One machine: its manager, its battle part's hero and enemy, and its
// view of the other's hero.
class Machine {
public:
  Machine(std::int32_t mode, bool host) : host_(host) {
    NetObject::setSyncWriter(&writeFixtureSync);
    SyncStateQueue::setApplier(&applyFixtureSync);
    match_ = NetMatching::createInstance();
    match_->setMode(mode);
    match_->setRole(host ? 1 : 2);
    match_->ownRecord() = MemberRecord();
    match_->ownRecord().version = MemberRecord::kVersion;
    match_->ownRecord().heroIndex = host ? 4 : 9;
    std::snprintf(match_->ownRecord().onlineId, sizeof match_->ownRecord().onlineId, "%s", host ? "hosting" : "guest");
    ovn::makeShared(heroOwner_, new FixtureActor{host ? 123.5f : 456.25f});
    ovn::makeShared(mirrorOwner_, new FixtureActor{});
    ovn::makeShared(enemyOwner_, new FixtureActor{host ? 777.0f : 0.0f});
  }
  ~Machine() {
    NetMatching::destroyInstance();
    NetObject::setSyncWriter(nullptr);
    SyncStateQueue::setApplier(nullptr);
  }

  // One frame of dt seconds, in the network task's order.
  void frame(float dt) {
    ++frames_;
    if (mode() == NetTask::kModeSteam) platform::store::runCallbacks();
    if (NetMatching* match = NetMatching::getInstance()) match->update(dt);
    if (ovn::PacketManager* packets = ovn::PacketManager::getInstance()) packets->update(dt);
    if (ovn::Matching* session = ovn::Matching::getInstance()) session->update(dt);
    EventPacketManager::deliverQueued();
    SyncStateQueue::deliver();
    if (!host_) joinFirstRoom();
  }
  // Frames until done holds: real time between frames, 2 ms to 0.1 s; false
  // after 20 s.
  bool runUntil(const std::function<bool()>& done) {
    auto last = Clock::now();
    const auto limit = last + std::chrono::seconds(20);
    while (!done()) {
      if (Clock::now() > limit) return false;
      const ovn::Socket* socket = ovn::Socket::getInstance();
      if (!socket || !socket->waitReceive(1)) std::this_thread::yield();
      const auto now = Clock::now();
      const float dt = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
      if (dt < 0.002f) continue;
      last = now;
      frame(dt);
    }
    return true;
  }

  // The room flow: the room receivers, the search, the room.
  void enter() {
    EventPacketManager::setReceiver(6, &onRoom);
    EventPacketManager::setReceiver(7, &onReqRoom);
    EventPacketManager::setReceiver(10, &onMember);
    EventPacketManager::setReceiver(11, &onTeam);
    match_->setSearchAllowed(true);
  }
  bool inRoom() const { return match_->state() == NetMatching::kStateInRoom; }
  // The battle part: every slot's player, this machine's hero, the other's
  // mirror and network enemy 0 (16), which the host drives.
  void startBattle() {
    match_->createNetPlayers();
    const std::int32_t own = ovn::Matching::getInstance()->getOwnIndex();
    heroOwner_.weakHandle(hero_);
    mirrorOwner_.weakHandle(mirror_);
    enemyOwner_.weakHandle(enemy_);
    match_->attachPlayerActor(hero_, own);
    match_->attachPlayerActor(mirror_, 1 - own);
    match_->addNetEnemy(kEnemyObject, 0, host_);
    match_->attachEnemyActor(enemy_, NetMatching::kFirstEnemyIndex);
  }
  float mirrorX() const { return mirrorOwner_.get<FixtureActor>()->x; }
  float enemyX() const { return enemyOwner_.get<FixtureActor>()->x; }
  bool enemyIndexed() const {
    const NetObject* enemy = match_->findNetObject(NetMatching::kFirstEnemyIndex);
    return enemy && enemy->netIndex() == 16 && match_->netActor(16).object() == enemyOwner_.object() &&
           match_->enemyCount() == 1;
  }
  NetMatching& match() { return *match_; }
  std::int32_t frames() const { return frames_; }
  std::int32_t mode() const { return match_ ? match_->mode() : 0; }

private:
  // The room select page's part: the first room found is joined.
  void joinFirstRoom() {
    ovn::Matching* session = ovn::Matching::getInstance();
    if (joined_ || !session || match_->state() != NetMatching::kStateEntering || session->getRoomCount() == 0) return;
    match_->setRoomListTaken(true);
    session->joinRoom(session->getRoom(0), nullptr, 0, 0);
    joined_ = true;
  }

  bool host_;
  bool joined_ = false;
  std::int32_t frames_ = 0;
  NetMatching* match_ = nullptr;
  ovn::SharedRef heroOwner_;
  ovn::SharedRef mirrorOwner_;
  ovn::SharedRef enemyOwner_;
  ovn::WeakHandle hero_;
  ovn::WeakHandle mirror_;
  ovn::WeakHandle enemy_;
};

// The guest's checks of what the host sent: its record, the room values
// and the slot order.
bool guestHasTheHostsRoom(NetMatching& match) {
  const MemberRecord* hostRecord = match.memberRecord(0);
  return hostRecord && hostRecord->isFilled() && hostRecord->heroIndex == 4 && match.roomValue(0) == 6 &&
         match.roomValue(3) == 0 && match.slotOrderReceived() && match.slotCount() == 2 &&
         match.getSlot(0)->member == 1 && std::strcmp(match.memberName(0), "hosting") == 0;
}

// ---- The guest: this program again, run by the host tests ----

TEST(NetMatchingGuest, Runs) {
  const char* role = std::getenv(kRoleVariable);
  if (role == nullptr) GTEST_SKIP() << "the guest of NetMatchingTwoProcess";
  const std::int32_t mode = std::atoi(role);
  ovn::UserServiceManager::createInstance();
  {
    Machine guest(mode, false);
    guest.frame(0.01f);
    GUEST_CHECK(guest.match().state() == NetMatching::kStateIdle);
    guest.enter();
    GUEST_CHECK(guest.runUntil([&] { return guest.inRoom(); }));
    GUEST_CHECK(ovn::Matching::getInstance()->getOwnIndex() == 1);
    say("in room");
    guest.match().requestRoom();
    guest.match().sendOwnRecord(false);
    GUEST_CHECK(guest.runUntil([&] { return guestHasTheHostsRoom(guest.match()); }));
    say("room taken");
    guest.startBattle();
    GUEST_CHECK(guest.enemyIndexed());
    GUEST_CHECK(guest.runUntil([&] { return guest.mirrorX() == 123.5f && guest.enemyX() == 777.0f; }));
    say("mirrored");
    // Frames go on until the host has seen this hero too.
    const std::string go = std::string(std::getenv("VASK_GO_FILE"));
    GUEST_CHECK(guest.runUntil([&] { return ::access(go.c_str(), F_OK) == 0; }));
    guest.match().setLeaveRequest(true);
    GUEST_CHECK(guest.runUntil([&] { return guest.match().state() == NetMatching::kStateIdle; }));
    say("left");
  }
  ovn::UserServiceManager::destroyInstance();
  std::_Exit(0);
}

// ---- The host: this process ----

class NetMatchingTwoProcess : public ::testing::Test {
protected:
  void SetUp() override {
    if (std::getenv(kRoleVariable) != nullptr) GTEST_SKIP();
    ovn::UserServiceManager::createInstance();
  }
  void TearDown() override {
    if (std::getenv(kRoleVariable) != nullptr) return;
    ovn::UserServiceManager::destroyInstance();
  }

  // Hosts a room of the mode while the guest program joins it; the room
  // exchange and the mirrored hero and enemy on both.
  void hostAndMirror(std::int32_t mode, const std::vector<std::string>& environment) {
    Machine host(mode, true);
    host.frame(0.01f);
    ASSERT_EQ(host.match().state(), NetMatching::kStateIdle);
    const std::int32_t values[6] = {6, 1, 2, 300, 4, 0};
    host.match().setRoomValues(values);
    host.match().resetSlotOrder();
    host.match().setSlotCount(2);
    host.match().swapSlots(0, 1);
    host.enter();
    ASSERT_TRUE(host.runUntil([&] { return host.inRoom(); }));
    std::vector<std::string> guestEnvironment = environment;
    guestEnvironment.push_back(std::string(kRoleVariable) + "=" + std::to_string(mode));
    guestEnvironment.push_back("VASK_GO_FILE=" + dir_.join("go-leave"));
    ovn::test::ChildProcess guest("/proc/self/exe", {"--gtest_filter=NetMatchingGuest.Runs"}, dir_.path(),
                                  guestEnvironment);
    ASSERT_TRUE(guest.started());
    auto failed = [&] {
      for (const auto& l : guest.output()) {
        if (l.text.find("guest failed") != std::string::npos) return true;
      }
      return false;
    };
    auto seen = [&](const char* line) {
      return host.runUntil([&] {
        for (const auto& l : guest.output()) {
          if (l.text.find(line) != std::string::npos || failed()) return true;
        }
        return guest.waitForOutput(line, std::chrono::milliseconds(1));
      }) && !failed();
    };
    auto report = [&] {
      std::string text;
      for (const auto& l : guest.output()) text += l.text + "\n";
      return text;
    };

    ASSERT_TRUE(seen("in room")) << report();
    // The guest's "ReqRoom" brings "Room" and the host's "Member"; the
    // slot order follows.
    ASSERT_TRUE(host.runUntil([&] { return host.match().memberRecord(1)->isFilled() || failed(); })) << report();
    EXPECT_EQ(host.match().memberRecord(1)->heroIndex, 9);
    EXPECT_STREQ(host.match().memberName(1), "guest");
    host.match().sendSlotOrder(true);
    ASSERT_TRUE(seen("room taken")) << report();

    host.startBattle();
    EXPECT_TRUE(host.enemyIndexed());
    ASSERT_TRUE(host.runUntil([&] { return host.mirrorX() == 456.25f || failed(); })) << report();
    EXPECT_EQ(host.mirrorX(), 456.25f);
    ASSERT_TRUE(seen("mirrored")) << report();
    EXPECT_EQ(host.enemyX(), 777.0f) << "the host drives the enemy";
    // Three hundred frames of both sessions at least (the threaded build
    // watches them), then both leave.
    const std::int32_t until = host.frames() + 300;
    host.runUntil([&] { return host.frames() >= until || failed(); });
    ASSERT_TRUE(dir_.writeFile("go-leave", "go"));
    ASSERT_TRUE(seen("left")) << report();
    host.match().setLeaveRequest(true);
    host.runUntil([&] { return host.match().state() == NetMatching::kStateIdle; });
    int code = -1;
    ASSERT_TRUE(guest.waitForExit(std::chrono::seconds(20), &code)) << report();
    EXPECT_EQ(code, 0) << report();
  }

  ovn::test::TempDirectory dir_;
};

std::uint16_t twoProcessPortBase() {
  // Below the kernel's ephemeral range, spread by the process id.
  for (std::uint32_t attempt = 0; attempt < 200; ++attempt) {
    const auto base = static_cast<std::uint16_t>(20000 + (::getpid() * 53u + attempt * 16u) % 12000);
    bool free = true;
    for (int p = 0; free && p <= 10; ++p) {
      const int fd = ::socket(AF_INET, p == 1 ? SOCK_STREAM : SOCK_DGRAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_port = htons(static_cast<std::uint16_t>(base + p));
      free = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
      if (fd >= 0) ::close(fd);
    }
    if (free) return base;
  }
  return 20000;
}

TEST_F(NetMatchingTwoProcess, OnTheLocalNetworkBothReachTheRoomAndMirrorEachOther) {
  const std::vector<std::string> environment = {"OVN_LAN_HELLO_ADDRESS=127.0.0.1",
                                                "OVN_LAN_PORT_BASE=" + std::to_string(twoProcessPortBase())};
  for (const std::string& entry : environment) {
    const auto eq = entry.find('=');
    ::setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
  }
  hostAndMirror(NetTask::kModeLan, environment);
  ::unsetenv("OVN_LAN_HELLO_ADDRESS");
  ::unsetenv("OVN_LAN_PORT_BASE");
}

TEST_F(NetMatchingTwoProcess, OnTheStoreLobbiesBothReachTheRoomAndMirrorEachOther) {
  platform::store::Hub hub;
  const std::string path = dir_.join("hub.sock");
  ASSERT_TRUE(hub.listen(path));
  std::thread server([&] { hub.serve(); });
  ::setenv(platform::store::kHubSocketVariable, path.c_str(), 1);
  platform::store::setUser(kHostUser, "Hosting");
  hostAndMirror(NetTask::kModeSteam,
                {std::string(platform::store::kHubSocketVariable) + "=" + path,
                 "OVN_STORE_USER_ID=" + std::to_string(kGuestUser), "OVN_STORE_PERSONA=Guest"});
  platform::store::disconnectHub();
  ::unsetenv(platform::store::kHubSocketVariable);
  platform::store::resetUser();
  hub.stop();
  server.join();
}

}  // namespace net_matching_two_process_test
}  // namespace vask
