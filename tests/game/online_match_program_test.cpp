// One online battle of two booted games, one per process, over the store's
// hub: this process hosts, the guest is this program again. Each boots the
// sample tree, the host hosts a room and the guest searches and joins it
// (the test stands in for the room pages: it lists both members, as the
// room's start does), both start the online battle of the sample tree's
// rule stage, whose versus start ends with its countdown and lets the
// heroes go, and each moves its own hero. Each machine then holds both
// members' heroes under their network indices, in the sync (its own driven
// here, the other's on the network controller), both agree where each hero
// stands (on the arena's floor), and both report the bytes they sent a
// second of game time. The host defeats the arena's guard, the guest's
// stream goes bad for a while, and the match runs to its time limit: the
// capture-point game decides it, both machines stop their game, show the
// end screen and the versus victory, and open the online result. A second
// pair loses its host mid-battle: the guest shows the disconnect notice and
// leaves the battle. A third plays the battle over the local network's
// matching on loopback.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "engine/online/matching.h"
#include "engine/online/packet_manager.h"
#include "engine/online/packet_record.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_manager.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/multi_game_task.h"
#include "game/flow/network_action_part_task.h"
#include "game/flow/sequence_param.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/net/net_tasks.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/event/command/event_command_system_requests.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/net/online_enemy_table.h"
#include "game/stage/gadget/gadget_manager.h"
#include "game/stage/gadget/gimmick_capture_point.h"
#include "game/stage/game_task.h"
#include "game/stage/step_echo.h"
#include "game/ui/d2a_network_views.h"
#include "game/ui/d2a_obj_multi_room.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/core/name_id.h"
#include "platform/store/hub.h"
#include "platform/store/hub_client.h"
#include "platform/store/hub_message.h"
#include "platform/store/matchmaking.h"
#include "platform/store/matchmaking.h"
#include "platform/store/store.h"
#include "platform/store/user.h"
#include "tests/game/net/net_matching_fixture.h"
#include "tests/game/sample_boot.h"
#include "tests/support/child_process.h"
#include "tests/support/packet_datagram.h"
#include "tests/support/sample_tree.h"
#include "tests/support/temp_directory.h"

namespace vask::test {
namespace {

namespace sample = ovn::test::sample;
using Clock = std::chrono::steady_clock;
using ovn::test::say;

constexpr const char* kRoleVariable = "VASK_ONLINE_MATCH_GUEST";
constexpr const char* kFolderVariable = "VASK_ONLINE_MATCH_FOLDER";
// The role variable's value for the host that goes away mid-battle, and
// for the guest on the local network.
constexpr const char* kLeavingHostRole = "leaving-host";
constexpr const char* kLanGuestRole = "lan-guest";
// The sample text of the network monitor's notice for a lost room.
constexpr const char* kDisconnectText = "The connection to the other players was lost.";
constexpr std::uint64_t kHostUser = 76561198000000301ull;
constexpr std::uint64_t kGuestUser = 76561198000000302ull;
// Frames the hero walks, and frames both stand before they report.
constexpr std::int32_t kWalkFrames = 60;
constexpr std::int32_t kStandFrames = 45;
// Frames the guest's stream is corrupted for.
constexpr std::int32_t kCorruptFrames = 600;
// The match's time limit in seconds: the clock starts as the countdown
// ends, and the walk, the guard's defeat and the corrupted stream take
// about 28 s of it.
constexpr std::int32_t kTimeLimit = 36;
// The time the host may take to notice a member whose process went away.
constexpr int kLostLimitSeconds = 10;
// The arena's guard: the network enemy of the territory's first special
// character.
constexpr std::int32_t kGuardIndex = NetMatching::kFirstEnemyIndex;
// How near the guest's copy of the defeated guard comes to where the
// host's fell before the guest reads its place: the copy reaches each state
// it receives, so it closes in on the last one.
constexpr float kGuardReach = 0.05f;

std::vector<std::string>& steps() {
  static std::vector<std::string> lines;
  return lines;
}
// The first step line that begins with prefix, or "" for none.
std::string stepLine(const std::string& prefix) {
  for (const std::string& line : steps()) {
    if (line.compare(0, prefix.size(), prefix) == 0) return line;
  }
  return "";
}
void recordStep(const char* line) {
  steps().emplace_back(line);
  std::printf("%s\n", line);
  std::fflush(stdout);
}

// The room's packets the two machines trade here (the room pages install
// these in the game).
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

// One machine: its booted game, its session and its pad.
class Machine {
public:
  Machine(SampleBoot& boot, bool host, std::int32_t mode = NetTask::kModeSteam) : boot_(boot), host_(host), mode_(mode) {}
  ~Machine() {
    for (std::int32_t type : {6, 7, 10, 11}) EventPacketManager::setReceiver(type, nullptr);
  }

  // Boots until the sequence controller is about to take its first scene:
  // the room is made before any scene runs (the session, its packet layer
  // and the room steps run as the network task runs them, frames of real
  // time), and the online battle is then the controller's first scene.
  bool booted() {
    return boot_.runUntil(
        [] {
          const GameSequenceController* controller = GameSequenceController::getInstance();
          return controller && controller->isActive() && GameTask::getInstance() && ActorManager::getInstance() &&
                 NetTask::getInstance();
        },
        3000);
  }

  // Frames of the session only (before the battle), or of the booted game
  // (once it runs), until done holds: each after 1/30 s of real time, the
  // game's own rate; false after seconds of real time.
  bool runUntil(const std::function<bool()>& done, int seconds = 30) {
    const auto limit = Clock::now() + std::chrono::seconds(seconds);
    auto last = Clock::now();
    while (!done()) {
      if (Clock::now() > limit) return false;
      while (Clock::now() - last < std::chrono::microseconds(33333)) std::this_thread::yield();
      last = Clock::now();
      if (gameRuns_) {
        boot_.runUntil([] { return false; }, 1);
      } else {
        sessionFrame(1.0f / 30.0f);
      }
      if (!host_) joinFirstRoom();
      trackGuard();
    }
    return true;
  }
  bool runFrames(std::int32_t count) {
    const std::int32_t until = boot_.frames() + count;
    return runUntil([&] { return boot_.frames() >= until; });
  }

  // The session over the hub and the room flow's search or hosting.
  void enterRoom() {
    match_ = NetMatching::createInstance();
    match_->setMode(mode_);
    match_->setRole(host_ ? 1 : 2);
    match_->ownRecord() = filledMemberRecord(0, 0, host_ ? "hosting" : "guest");
    for (auto [type, receiver] : {std::pair{6, &onRoom}, {7, &onReqRoom}, {10, &onMember}, {11, &onTeam}}) {
      EventPacketManager::setReceiver(type, receiver);
    }
    // A guest's network task is told it does not host, as the room pages
    // tell it when they join: its stage rules then leave the deciding to
    // the host.
    if (!host_) NetTask::getInstance()->setHostFlag(false);
    if (host_) {
      const std::int32_t values[6] = {2, 1, 2, 300, 4, 2};
      match_->setRoomValues(values);
      match_->resetSlotOrder();
      match_->setSlotCount(2);
    }
    match_->setSearchAllowed(true);
  }
  bool inRoom() const { return match_ && match_->state() == NetMatching::kStateInRoom; }
  NetMatching& match() { return *match_; }

  // The room's start: both members' records kept and ready, the battle's
  // members listed from the host's slot order (the host's on side 0, the
  // guest's on side 1), then the online battle of the sample tree's rule
  // stage on the own slot's side, started as the room starts it: by the
  // rule stage's name, which names its set too.
  void startBattle() {
    for (std::int32_t m = 0; m < 2; ++m) {
      if (!match_->memberRecord(m)->isFilled()) storeMemberRecord(*match_, m, 0, 0, m == 0 ? "hosting" : "guest");
      match_->setMemberReady(m, true);
    }
    match_->listSlotMembers();
    NetworkActionPartSequenceParam battle;
    battle.firstValue = match_->ownSide();
    battle.secondValue = kTimeLimit;
    battle.stageName.assignCStr(sample::kRuleStage);
    battle.setName.assignCStr(sample::kRuleStage);
    battle.setCharacter(sample::kHeroes[0].chara, 0);
    GameSequenceController::getInstance()->nextInfo().setSingle(battle);
    // The actors run only once a menu has been ready: the game's own road
    // passes its menus first, this start stands in for them.
    ActorManager::getInstance()->enableContainers();
    gameRuns_ = true;
  }
  static bool battleRuns() {
    const NetworkActionPartTask* scene = NetworkActionPartTask::getInstance();
    return scene && scene->loadState() == 5;
  }

  // Moves the own hero (member own) to a place of its own, in steps of a
  // unit a frame, then lets it stand.
  bool walk(std::int32_t own) {
    auto* hero = const_cast<ActorBase*>(heroOf(own));
    if (!hero) return false;
    // The versus start (its introduction and the three-second countdown)
    // lets the heroes go: the stage's start lets every hero go, the other's
    // copy too, where the end of the introduction event has let only the
    // own hero go, its countdown still to come.
    const auto released = [] {
      for (std::int32_t m = 0; m < 2; ++m) {
        const ActorBase* each = heroOf(m);
        if (!each || each->hasActorFlag(ActorBase::kActorInputBlocked)) return false;
      }
      return true;
    };
    if (!runUntil(released)) return false;
    ovn::math::Vector4 at = hero->getPosition();
    const float step = own == 0 ? 0.1f : -0.15f;
    for (std::int32_t i = 0; i < kWalkFrames; ++i) {
      at.x += step;
      at.z += 0.05f;
      hero->warpTo(at);
      if (!runFrames(1)) return false;
    }
    return runFrames(kStandFrames);
  }

  // The hero of member, as this machine has it; null for none.
  static const ActorBase* heroOf(std::int32_t member) {
    const NetworkActionPartTask* scene = NetworkActionPartTask::getInstance();
    const NetMatching* match = NetMatching::getInstance();
    if (!scene || !match) return nullptr;
    const ovn::WeakHandle handle = match->playerActor(member);
    return handle.isAlive() ? handle.get<ActorBase>() : nullptr;
  }
  // "hero M: x y z" for both members.
  static std::string heroLines() {
    std::string text;
    for (std::int32_t m = 0; m < 2; ++m) {
      const ActorBase* hero = heroOf(m);
      char line[96];
      if (hero) {
        const auto& p = hero->getPosition();
        std::snprintf(line, sizeof line, "hero %d: %.3f %.3f %.3f synced %d controller %d blocked %d\n", m, p.x, p.y,
                      p.z, hero->hasActorFlag(ActorBase::kActorNetworkSynced) ? 1 : 0, hero->getControllerKind(),
                      hero->hasActorFlag(ActorBase::kActorInputBlocked) ? 1 : 0);
      } else {
        std::snprintf(line, sizeof line, "hero %d: none\n", m);
      }
      text += line;
    }
    return text;
  }
  // "enemy N: x y z defeated D controller C" for every network enemy this
  // machine has an actor for, by network index.
  static std::string enemyLines() {
    std::string text;
    for (std::int32_t n = NetMatching::kFirstEnemyIndex; n < NetMatching::kFirstEnemyIndex + 16; ++n) {
      const ActorBase* enemy = OnlineEnemyTable::find(n);
      if (!enemy) continue;
      const auto& p = enemy->getPosition();
      char line[112];
      std::snprintf(line, sizeof line, "enemy %d: %.3f %.3f %.3f defeated %d controller %d\n", n, p.x, p.y, p.z,
                    enemy->hasActorFlag(ActorBase::kActorDefeated) ? 1 : 0, enemy->getControllerKind());
      text += line;
    }
    return text;
  }
  // The enemies this machine has defeated (each once).
  static std::int32_t defeats() {
    const EnemyManager* enemies = EnemyManager::getInstance();
    return enemies ? enemies->getEnemyDefeatCount() : 0;
  }
  // "guard N down at x y z, defeats D": where the arena's guard (network
  // enemy N) lies on this machine: the host's where its AI last moved it
  // before the defeat, the guest's copy where the host's states have put
  // it since (it follows them, defeated too, with their latency).
  std::string downLine() const {
    char line[112];
    std::snprintf(line, sizeof line, "guard %d down at %.3f %.3f %.3f, defeats %d\n", kGuardIndex, guardAt_.x,
                  guardAt_.y, guardAt_.z, defeats());
    return line;
  }
  // Bytes this machine's packet layer sent a second of game time since
  // sentFrom (bytes) at frame frameFrom.
  std::string rateLine(std::uint64_t sentFrom, std::int32_t frameFrom) const {
    const ovn::PacketManager* packets = ovn::PacketManager::getInstance();
    const double seconds = (boot_.frames() - frameFrom) / 30.0;
    const double bytes = packets ? static_cast<double>(packets->bytesSent() - sentFrom) : 0.0;
    char line[96];
    std::snprintf(line, sizeof line, "%s: bytes sent a second %.0f", host_ ? "host" : "guest",
                  seconds > 0 ? bytes / seconds : 0.0);
    return line;
  }
  static std::uint64_t bytesSent() {
    const ovn::PacketManager* packets = ovn::PacketManager::getInstance();
    return packets ? packets->bytesSent() : 0;
  }
  std::int32_t frames() const { return boot_.frames(); }
  // Whether this machine's guard lies within reach of at on every axis.
  bool guardWithin(const float at[3], float reach) const {
    const float here[3] = {guardAt_.x, guardAt_.y, guardAt_.z};
    for (int axis : {0, 1, 2}) {
      if (!(std::fabs(here[axis] - at[axis]) <= reach)) return false;
    }
    return true;
  }

private:
  // The room select page's part: the first room found is joined.
  void joinFirstRoom() {
    ovn::Matching* session = ovn::Matching::getInstance();
    if (joined_ || !match_ || !session || match_->state() != NetMatching::kStateEntering ||
        session->getRoomCount() == 0) {
      return;
    }
    match_->setRoomListTaken(true);
    session->joinRoom(session->getRoom(0), nullptr, 0, 0);
    joined_ = true;
  }
  // The network task's part of a frame.
  static void sessionFrame(float dt) {
    platform::store::runCallbacks();
    if (NetMatching* match = NetMatching::getInstance()) match->update(dt);
    if (ovn::PacketManager* packets = ovn::PacketManager::getInstance()) packets->update(dt);
    if (ovn::Matching* session = ovn::Matching::getInstance()) session->update(dt);
    EventPacketManager::deliverQueued();
  }

  void trackGuard() {
    const ActorBase* guard = OnlineEnemyTable::find(kGuardIndex);
    if (guard && (!host_ || !guard->hasActorFlag(ActorBase::kActorDefeated))) guardAt_ = guard->getPosition();
  }

  SampleBoot& boot_;
  bool host_;
  std::int32_t mode_;
  ovn::math::Vector4 guardAt_{};
  bool joined_ = false;
  bool gameRuns_ = false;
  NetMatching* match_ = nullptr;
};

// Three numbers of a "hero M: x y z" line.
bool readHero(const std::string& text, std::int32_t member, float out[3]) {
  const std::string key = "hero " + std::to_string(member) + ": ";
  const auto at = text.find(key);
  return at != std::string::npos && std::sscanf(text.c_str() + at + key.size(), "%f %f %f", &out[0], &out[1], &out[2]) == 3;
}

// One frame of a corrupted stream from member own to user to, over the
// store's datagrams: random bytes, sealed datagrams of records of any kind,
// type and sender, a record whose size runs past its datagram, the room and
// member packets with counts past any table, known event, one-time and sync
// types of the wrong length, and external reliable records out of order.
void sendCorruptFrame(std::mt19937& random, std::uint64_t to, std::int8_t own) {
  using ovn::test::Datagram;
  using ovn::test::RecordSpec;
  const auto byte = [&random] { return static_cast<std::uint8_t>(random()); };
  const auto bytes = [&](std::size_t count) {
    std::vector<std::uint8_t> out(count);
    for (std::uint8_t& b : out) b = byte();
    return out;
  };
  const auto send = [to](const std::vector<std::uint8_t>& datagram) {
    platform::store::SendP2PPacket(to, datagram.data(), static_cast<std::uint32_t>(datagram.size()), 0, 0);
  };
  send(bytes(1 + random() % platform::store::kHubMaxData));
  std::vector<RecordSpec> records;
  for (std::uint32_t i = random() % 6; i > 0; --i) {
    records.push_back({static_cast<std::uint16_t>(random()), byte(), random() % 4 ? own : static_cast<std::int8_t>(byte()),
                       static_cast<std::uint16_t>(random()), bytes(random() % 300)});
  }
  send(Datagram::build(records));
  // A record that claims more bytes than its datagram holds.
  std::vector<std::uint8_t> overrun = Datagram::build({{1, ovn::KIND_EVENT, own, 5, bytes(16)}});
  ovn::packet_record::setSize(overrun.data(), static_cast<std::uint16_t>(0xFFF0 + random() % 16));
  Datagram::seal(overrun);
  send(overrun);
  // The room's packets (types 6, 10, 11) and the other event types with
  // counts and lengths of any size, unordered so that each is handled.
  std::vector<std::uint8_t> counts = bytes(4 + random() % 64);
  std::memset(counts.data(), 0xFF, 4);
  const std::uint16_t types[] = {6, 10, 11, static_cast<std::uint16_t>(random() % 64), static_cast<std::uint16_t>(random())};
  std::vector<RecordSpec> events;
  for (std::uint16_t type : types) events.push_back({0, ovn::KIND_EVENT, own, type, counts});
  events.push_back({0, ovn::KIND_ONETIME, own, static_cast<std::uint16_t>(random() % 20), bytes(random() % 120)});
  // The heroes' and enemies' streams (ids 100 to 129 and 200 to 349) with
  // blocks of the wrong size.
  events.push_back({0, ovn::KIND_SYNC, own, static_cast<std::uint16_t>(100 + random() % 250), bytes(random() % 200)});
  send(Datagram::build(events));
  // An external reliable record older than the last one taken.
  send(Datagram::build({{static_cast<std::uint16_t>(random() % 4), ovn::kEventPacketKind, own,
                         static_cast<std::uint16_t>(0x8000 | (random() % 64)), bytes(8)}}));
}

bool fileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// A port base of the local network's matching whose hello, join and game
// ports are free now, below the kernel's ephemeral range, spread by the
// process id.
std::uint16_t freePortBase() {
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

// A store hub for the two machines of a test on a socket in folder, named in
// this process's environment, with this process's store user; all undone
// at its end.
class TestHub {
public:
  TestHub(const ovn::test::TempDirectory& folder, std::uint64_t user, const char* persona)
      : path_(folder.join("hub.sock")) {
    listening_ = hub_.listen(path_);
    if (listening_) server_ = std::thread([this] { hub_.serve(); });
    ::setenv(platform::store::kHubSocketVariable, path_.c_str(), 1);
    platform::store::setUser(user, persona);
  }
  ~TestHub() {
    platform::store::disconnectHub();
    ::unsetenv(platform::store::kHubSocketVariable);
    platform::store::resetUser();
    if (listening_) {
      hub_.stop();
      server_.join();
    }
  }
  TestHub(const TestHub&) = delete;
  TestHub& operator=(const TestHub&) = delete;
  bool listening() const { return listening_; }
  // The environment entry that sends another process to this hub.
  std::string socketEntry() const { return std::string(platform::store::kHubSocketVariable) + "=" + path_; }

private:
  platform::store::Hub hub_;
  std::string path_;
  bool listening_ = false;
  std::thread server_;
};

// The other machine: this program again, running the test of its role in
// folder; what it prints is read back.
class Peer {
public:
  Peer(const char* test, const ovn::test::TempDirectory& folder, std::vector<std::string> environment)
      : process_("/proc/self/exe", {std::string("--gtest_filter=OnlineMatchProgram.") + test}, folder.path(),
                 withFolder(std::move(environment), folder)) {}
  bool started() const { return process_.started(); }
  ovn::test::ChildProcess& process() { return process_; }
  std::string report() const {
    std::string text;
    for (const auto& l : process_.output()) text += l.text + "\n";
    return text;
  }
  bool failed() const { return report().find("guest failed") != std::string::npos; }
  // Runs machine's frames until the peer has printed line, at most seconds;
  // false as well when the peer failed.
  bool seen(Machine& machine, const char* line, int seconds = 60) {
    return machine.runUntil(
               [&] {
                 process_.waitForOutput(line, std::chrono::milliseconds(1));
                 return report().find(line) != std::string::npos || failed();
               },
               seconds) &&
           !failed();
  }

private:
  // The peer's own scratch folders (its sample tree, its user data) go
  // under folder too: the host kills a peer that still runs when the test
  // ends, so the peer's destructors never remove them; folder's do.
  static std::vector<std::string> withFolder(std::vector<std::string> environment,
                                             const ovn::test::TempDirectory& folder) {
    environment.push_back(std::string(kFolderVariable) + "=" + folder.path());
    environment.push_back("TMPDIR=" + folder.path());
    return environment;
  }
  ovn::test::ChildProcess process_;
};

class OnlineMatchProgram : public SampleTreeTest {
protected:
  void SetUp() override {
    SampleTreeTest::SetUp();
    steps().clear();
    setStepEcho(&recordStep);
  }
  void TearDown() override {
    setStepEcho(nullptr);
    SampleTreeTest::TearDown();
  }
};

// ---- The guest: this program again, run by the host's test ----

TEST_F(OnlineMatchProgram, Guest) {
  const char* folder = std::getenv(kFolderVariable);
  const char* role = std::getenv(kRoleVariable);
  if (role == nullptr || std::strcmp(role, "1") != 0 || folder == nullptr) {
    GTEST_SKIP() << "the guest of TwoMachinesPlayOneBattle";
  }
  const std::string go = folder;
  SampleBoot boot(tree_.path());
  GUEST_CHECK(boot.started());
  Machine guest(boot, false);
  GUEST_CHECK(guest.booted());
  say("booted");
  guest.enterRoom();
  GUEST_CHECK(guest.runUntil([&] { return guest.inRoom(); }));
  GUEST_CHECK(ovn::Matching::getInstance()->getOwnIndex() == 1);
  guest.match().requestRoom();
  guest.match().sendOwnRecord(false);
  GUEST_CHECK(guest.runUntil([&] { return guest.match().memberRecord(0)->isFilled() && guest.match().slotOrderReceived(); }));
  say("in room");
  GUEST_CHECK(guest.runUntil([&] { return fileExists(go + "/start"); }));
  guest.startBattle();
  GUEST_CHECK(guest.runUntil([] { return Machine::battleRuns(); }, 60));
  const std::uint64_t sent = Machine::bytesSent();
  const std::int32_t from = guest.frames();
  GUEST_CHECK(guest.walk(1));
  // Both stand: the host asks for the report once it stands too.
  GUEST_CHECK(guest.runUntil([&] { return fileExists(go + "/report"); }));
  std::printf("%s%s", Machine::heroLines().c_str(), Machine::enemyLines().c_str());
  say(guest.rateLine(sent, from).c_str());
  say("reported");
  // The host defeats the guard: its defeat reaches this machine's copy, and
  // the host's last states bring the copy to where the host's fell (the
  // file "fell" holds that place, written before "defeat"). The defeat travels apart from the states: when
  // it arrives the copy may still trail a moving guard by the states'
  // latency, so the place is read once the copy has come there, or at the
  // time limit, where it then lies.
  GUEST_CHECK(guest.runUntil([&] { return fileExists(go + "/defeat"); }));
  float fell[3];
  std::FILE* place = std::fopen((go + "/fell").c_str(), "r");
  GUEST_CHECK(place != nullptr);
  const int read = std::fscanf(place, "%f %f %f", &fell[0], &fell[1], &fell[2]);
  std::fclose(place);
  GUEST_CHECK(read == 3);
  GUEST_CHECK(guest.runUntil([] { return Machine::defeats() >= 1; }));
  GUEST_CHECK(guest.runFrames(15));
  if (!guest.runUntil([&] { return guest.guardWithin(fell, kGuardReach); }, 10)) {
    std::printf("guest: the guard's copy has not come to where the host's fell\n");
  }
  std::printf("%s", guest.downLine().c_str());
  say("guard down");
  GUEST_CHECK(guest.runUntil([&] { return fileExists(go + "/corrupt"); }));
  std::mt19937 random(1);
  for (std::int32_t i = 0; i < kCorruptFrames; ++i) {
    sendCorruptFrame(random, kHostUser, 1);
    GUEST_CHECK(guest.runFrames(1));
  }
  say("corrupted");
  // The match's time runs out: the host's rules decide it and this machine
  // stops, shows the end screen and opens its result.
  GUEST_CHECK(guest.runUntil([] { return !stepLine("result: online").empty(); }, 60));
  say("result shown");
  // Frames go on until the host ends this process without a leave.
  GUEST_CHECK(guest.runUntil([&] { return fileExists(go + "/drop"); }));
  say("dropping");
  std::_Exit(0);
}

// ---- The host: this process ----

// The text of a message object of a layout ("?" without it).
std::u16string layoutText(ovn::D2aTask* task, const char* object) {
  if (!task) return u"?";
  const auto* m = static_cast<const ovn::D2aMessage*>(task->data().findObjectByHash(ovn::crc32String(object)));
  if (!m || m->varString.channels[0].count() == 0) return u"?";
  const char16_t* text = m->varString.channels[0].keyAt(0)->value.c_str();
  return text ? text : u"";
}

// The stage introduction the battle scene made while it loaded: ready over
// the sample tree's layouts with its teams and map; the rule stage's versus
// event opens it (both members in their teams, the HUD minimap at the
// map's place), plays it out and closes it (the minimap back).
void checkStageIntroduction(Machine& host) {
  const NetworkActionPartTask* scene = NetworkActionPartTask::getInstance();
  ASSERT_NE(scene, nullptr);
  D2aNetworkStageIntroduction* intro = scene->stageIntro();
  ASSERT_NE(intro, nullptr);
  EXPECT_TRUE(intro->hasFlags(ovn::TaskBase::kFlagActive));
  EXPECT_EQ(intro->loadStep(), 2);
  ASSERT_NE(intro->layout(), nullptr);
  ASSERT_NE(intro->teams(), nullptr);
  EXPECT_NE(intro->map(), nullptr);
  // The rule stage's name and the rule the scene hands it (0) with its tips.
  EXPECT_EQ(layoutText(intro->stagePanel().task(), "m_stage_00"), u"Arena ring");
  EXPECT_EQ(layoutText(intro->rulePanel().task(), "m_rule_00"), u"Capture the points");
  EXPECT_EQ(layoutText(intro->tipsPanel().task(), "m_tips_00"), u"Hold more points than the other side");
  const MinimapHud* hud = MinimapHud::getInstance();
  ASSERT_NE(hud, nullptr);
  const float before[2] = {hud->getMapPosition()[0], hud->getMapPosition()[1]};
  // The rule stage's versus event opens it as the battle starts.
  ASSERT_TRUE(host.runUntil([intro] { return intro->isVisible(); }, 20));
  EXPECT_FLOAT_EQ(hud->getMapPosition()[0], intro->mapPosition()[0]);
  EXPECT_FLOAT_EQ(hud->getMapPosition()[1], intro->mapPosition()[1]);
  // The host on its own side, the guest (slot 1) on the other.
  D2aObjMultiTeam* own = intro->teams()->getTeam(0, 0);
  D2aObjMultiTeam* other = intro->teams()->getTeam(1, 0);
  ASSERT_TRUE(own && other && own->getSlot(0) && other->getSlot(0));
  EXPECT_EQ(layoutText(own->getSlot(0)->account().task(), "m_psn_id_00"), u"hosting");
  EXPECT_EQ(layoutText(other->getSlot(0)->account().task(), "m_psn_id_00"), u"guest");
  // The event plays it out and closes it.
  ASSERT_TRUE(host.runUntil([intro] { return !intro->isVisible(); }, 20));
  EXPECT_FLOAT_EQ(hud->getMapPosition()[0], before[0]);
  EXPECT_FLOAT_EQ(hud->getMapPosition()[1], before[1]);
}

TEST_F(OnlineMatchProgram, TwoMachinesPlayOneBattleOverTheHub) {
  if (std::getenv(kRoleVariable) != nullptr) GTEST_SKIP();
  ovn::test::TempDirectory scratch;
  TestHub hub(scratch, kHostUser, "Hosting");
  ASSERT_TRUE(hub.listening());
  Peer guest("Guest", scratch,
             {hub.socketEntry(), "OVN_STORE_USER_ID=" + std::to_string(kGuestUser), "OVN_STORE_PERSONA=Guest",
              std::string(kRoleVariable) + "=1"});
  ASSERT_TRUE(guest.started());
  const auto report = [&] { return guest.report(); };
  const auto failed = [&] { return guest.failed(); };

  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  Machine host(boot, true);
  ASSERT_TRUE(host.booted());
  host.enterRoom();
  ASSERT_TRUE(host.runUntil([&] { return host.inRoom(); }));
  const auto seen = [&](const char* line, int seconds = 60) { return guest.seen(host, line, seconds); };
  ASSERT_TRUE(host.runUntil([&] { return host.match().memberRecord(1)->isFilled() || failed(); }, 60)) << report();
  EXPECT_STREQ(host.match().memberName(1), "guest");
  host.match().sendSlotOrder(true);
  ASSERT_TRUE(seen("in room")) << report();

  ASSERT_TRUE(scratch.writeFile("start", "go"));
  host.startBattle();
  ASSERT_TRUE(host.runUntil([] { return Machine::battleRuns(); }, 60)) << report();
  checkStageIntroduction(host);
  const std::uint64_t sent = Machine::bytesSent();
  const std::int32_t from = host.frames();
  ASSERT_TRUE(host.walk(0));
  // The host's capture cycle finds the arena's capture point among the
  // gadget actors and switches it on.
  ASSERT_TRUE(host.runUntil([] {
    const GadgetManager* gadgets = GadgetManager::getInstance();
    const auto* point = dynamic_cast<const Gimmick_CapturePoint*>(
        gadgets ? gadgets->findGadgetById(ovn::crc32String(sample::kArenaCapturePoint)) : nullptr);
    return point && point->captureEnabled();
  })) << report();
  // The guest's battle runs too: both started the same stage.
  const std::string started = stepLine("stage: start ");
  ASSERT_NE(started, "");
  ASSERT_TRUE(scratch.writeFile("report", "go"));
  ASSERT_TRUE(seen("reported")) << report();
  const std::string hostHeroes = Machine::heroLines();
  const std::string guestHeroes = report();
  const std::string hostRate = host.rateLine(sent, from);
  const std::string hostEnemies = Machine::enemyLines();
  std::printf("%s%s%s\n", hostHeroes.c_str(), hostEnemies.c_str(), hostRate.c_str());
  std::printf("guest:\n%s\n", guestHeroes.c_str());
  // The guest's figure beside the host's: the per-player rate of the match.
  if (const auto at = guestHeroes.find("guest: bytes sent a second"); at != std::string::npos) {
    std::printf("%s\n", guestHeroes.substr(at, guestHeroes.find('\n', at) - at).c_str());
  }
  EXPECT_NE(guestHeroes.find(started), std::string::npos) << guestHeroes;

  // Each machine has both members' heroes under their network indices,
  // both in the sync: its own driven here (controller 1), the other's
  // mirrored (the network controller, 4).
  EXPECT_NE(hostHeroes.find("hero 0: "), std::string::npos);
  for (const auto& [text, own] : {std::pair{hostHeroes, 0}, {guestHeroes, 1}}) {
    for (std::int32_t m = 0; m < 2; ++m) {
      float at[3];
      EXPECT_TRUE(readHero(text, m, at)) << text;
      // The versus start's countdown has let both go.
      const std::string tail = m == own ? "synced 1 controller 1 blocked 0" : "synced 1 controller 4 blocked 0";
      const auto line = text.find("hero " + std::to_string(m) + ": ");
      EXPECT_NE(text.find(tail, line), std::string::npos) << "hero " << m << " of machine " << own << "\n" << text;
    }
  }
  // The two machines agree where each hero stands, on the arena's floor
  // too: the mirror took the driving machine's states.
  for (std::int32_t m = 0; m < 2; ++m) {
    float onHost[3];
    float onGuest[3];
    ASSERT_TRUE(readHero(hostHeroes, m, onHost) && readHero(guestHeroes, m, onGuest)) << hostHeroes << guestHeroes;
    for (int axis : {0, 1, 2}) {
      EXPECT_NEAR(onHost[axis], onGuest[axis], 0.5f) << "hero " << m << "\n" << hostHeroes << guestHeroes;
    }
  }
  // Both sent their heroes' streams.
  for (const std::string& text : {hostRate, report()}) {
    const auto at = text.find("bytes sent a second ");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_GT(std::atof(text.c_str() + at + 20), 100.0) << text;
  }

  // Both hold the arena's guard under the same network index: the host's
  // under its own AI, the guest's following the host (the network
  // controller, 4).
  for (const auto& [text, host] : {std::pair{hostEnemies, true}, {guestHeroes, false}}) {
    const auto at = text.find("enemy " + std::to_string(kGuardIndex) + ": ");
    ASSERT_NE(at, std::string::npos) << text;
    const std::string line = text.substr(at, text.find('\n', at) - at);
    EXPECT_EQ(line.find("controller 4") == std::string::npos, host) << line;
    EXPECT_NE(line.find("defeated 0"), std::string::npos) << line;
  }
  // The host's event defeats it: the guest's copy falls too, once, where
  // the host's fell.
  EXPECT_EQ(Machine::defeats(), 0);
  const ActorBase* guard = OnlineEnemyTable::find(kGuardIndex);
  ASSERT_NE(guard, nullptr);
  // The place it falls, for the guest to see its copy come there: whole
  // before the guest is told of the defeat.
  char fell[96];
  std::snprintf(fell, sizeof fell, "%.9g %.9g %.9g\n", guard->getPosition().x, guard->getPosition().y,
                guard->getPosition().z);
  EnemyManager::getInstance()->defeatUnitsByName(sample::kArenaGuard);
  ASSERT_TRUE(scratch.writeFile("fell", fell));
  ASSERT_TRUE(scratch.writeFile("defeat", "go"));
  ASSERT_TRUE(host.runUntil([] { return Machine::defeats() >= 1; }));
  ASSERT_TRUE(seen("guard down")) << report();
  const std::string hostDown = host.downLine();
  std::printf("%s", hostDown.c_str());
  const std::string guestText = report();
  const auto guestDown = guestText.find("guard " + std::to_string(kGuardIndex) + " down at ");
  ASSERT_NE(guestDown, std::string::npos) << guestText;
  std::printf("guest: %s\n", guestText.substr(guestDown, guestText.find('\n', guestDown) - guestDown).c_str());
  float onHost[3];
  float onGuest[3];
  std::int32_t hostDefeats = -1;
  std::int32_t guestDefeats = -1;
  const char* format = "guard %*d down at %f %f %f, defeats %d";
  ASSERT_EQ(std::sscanf(hostDown.c_str(), format, &onHost[0], &onHost[1], &onHost[2], &hostDefeats), 4);
  ASSERT_EQ(std::sscanf(guestText.c_str() + guestDown, format, &onGuest[0], &onGuest[1], &onGuest[2], &guestDefeats), 4);
  EXPECT_EQ(hostDefeats, 1);
  EXPECT_EQ(guestDefeats, hostDefeats);
  // The copy came to the host's place (the lines round to thousandths).
  for (int axis : {0, 1, 2}) {
    EXPECT_NEAR(onHost[axis], onGuest[axis], kGuardReach + 0.001f) << hostDown << guestText.substr(guestDown);
  }

  // The guest's stream goes bad: the host plays on, its own hero in the
  // battle, and its error list tells of the records it threw away.
  ASSERT_TRUE(scratch.writeFile("corrupt", "go"));
  ASSERT_TRUE(seen("corrupted", 90)) << report();
  ASSERT_TRUE(host.runFrames(30));
  EXPECT_TRUE(Machine::battleRuns());
  EXPECT_NE(Machine::heroOf(0), nullptr);
  const auto notices = boot.notices();
  EXPECT_NE(std::find_if(notices.begin(), notices.end(),
                         [](const std::string& n) { return n.find("external reliable packet") != std::string::npos; }),
            notices.end());

  // The match's time runs out after the corrupted stream: the host's
  // capture-point game decides it, both machines stop and open the
  // result, the same on both, after everything above.
  EXPECT_EQ(stepLine("result: online"), "");
  ASSERT_TRUE(host.runUntil([] { return !stepLine("result: online").empty(); }, 60)) << report();
  ASSERT_TRUE(seen("result shown")) << report();
  const std::string hostResult = stepLine("result: online");
  const std::string guestReport = report();
  const auto guestResult = guestReport.find("result: online");
  ASSERT_NE(guestResult, std::string::npos) << guestReport;
  EXPECT_GT(guestResult, guestReport.find("corrupted")) << guestReport;
  // The members play on two sides: the two machines agree on the winner,
  // so one shows the win and the other the loss.
  const std::string guestLine = guestReport.substr(guestResult, guestReport.find('\n', guestResult) - guestResult);
  std::printf("host %s\nguest %s\n", hostResult.c_str(), guestLine.c_str());
  const bool hostWon = hostResult.compare(0, 20, "result: online won, ") == 0;
  const bool guestWon = guestLine.compare(0, 20, "result: online won, ") == 0;
  EXPECT_NE(hostWon, guestWon) << hostResult << "\n" << guestLine;
  EXPECT_TRUE(hostWon || hostResult.compare(0, 21, "result: online lost, ") == 0) << hostResult;
  EXPECT_TRUE(guestWon || guestLine.compare(0, 21, "result: online lost, ") == 0) << guestLine;
  EXPECT_EQ(Machine::defeats(), 1);

  // The guest's process ends without a leave: the lobby tells the host the
  // member left, the host drops it and its hero plays on under the computer
  // (the AI controller, 2), the battle going on.
  const auto dropped = Clock::now();
  ASSERT_TRUE(scratch.writeFile("drop", "go"));
  int code = -1;
  ASSERT_TRUE(guest.process().waitForExit(std::chrono::seconds(20), &code)) << report();
  EXPECT_EQ(code, 0) << report();
  ASSERT_TRUE(host.runUntil(
      [] {
        const ovn::Matching* session = ovn::Matching::getInstance();
        return session && !session->isMemberPresent(1);
      },
      kLostLimitSeconds));
  const double lostAfter = std::chrono::duration<double>(Clock::now() - dropped).count();
  ASSERT_TRUE(host.runFrames(2));
  const ActorBase* left = Machine::heroOf(1);
  std::printf("host: member 1 lost after %.1f s, its hero under controller %d\n", lostAfter,
              left ? left->getControllerKind() : -1);
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->getControllerKind(), 2);
  EXPECT_TRUE(Machine::battleRuns());
  NetMatching::destroyInstance();
  boot.runFrames(5);
}


// ---- The host that goes away mid-battle: this program again, run by the
// guest's test ----

TEST_F(OnlineMatchProgram, LeavingHost) {
  const char* folder = std::getenv(kFolderVariable);
  const char* role = std::getenv(kRoleVariable);
  if (role == nullptr || std::strcmp(role, kLeavingHostRole) != 0 || folder == nullptr) {
    GTEST_SKIP() << "the host of AGuestWhoseHostGoesAwayMidBattleShowsTheDisconnectNotice";
  }
  const std::string go = folder;
  SampleBoot boot(tree_.path());
  GUEST_CHECK(boot.started());
  Machine host(boot, true);
  GUEST_CHECK(host.booted());
  host.enterRoom();
  GUEST_CHECK(host.runUntil([&] { return host.inRoom(); }));
  say("hosting");
  GUEST_CHECK(host.runUntil([&] { return host.match().memberRecord(1)->isFilled(); }, 60));
  host.match().sendSlotOrder(true);
  say("in room");
  GUEST_CHECK(host.runUntil([&] { return fileExists(go + "/start"); }));
  host.startBattle();
  GUEST_CHECK(host.runUntil([] { return Machine::battleRuns(); }, 60));
  say("battle runs");
  // The process ends mid-battle without a leave.
  GUEST_CHECK(host.runUntil([&] { return fileExists(go + "/leave"); }));
  std::_Exit(0);
}

// ---- The guest: this process ----

// The guest's online game task follows the battle as the room starts it;
// the host's process ends mid-battle: the session loses the room, the task
// reports the lost member after a second, the network monitor pauses the
// battle, shows its disconnect notice and ends the battle scene.
TEST_F(OnlineMatchProgram, AGuestWhoseHostGoesAwayMidBattleShowsTheDisconnectNotice) {
  if (std::getenv(kRoleVariable) != nullptr) GTEST_SKIP();
  ovn::test::TempDirectory scratch;
  TestHub hub(scratch, kGuestUser, "Guest");
  ASSERT_TRUE(hub.listening());
  Peer other("LeavingHost", scratch,
             {hub.socketEntry(), "OVN_STORE_USER_ID=" + std::to_string(kHostUser), "OVN_STORE_PERSONA=Hosting",
              std::string(kRoleVariable) + "=" + kLeavingHostRole});
  ASSERT_TRUE(other.started());
  const auto report = [&] { return other.report(); };

  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  Machine guest(boot, false);
  ASSERT_TRUE(guest.booted());
  const auto seen = [&](const char* line, int seconds = 60) { return other.seen(guest, line, seconds); };
  // The search finds the rooms there are when it runs: the host's first.
  ASSERT_TRUE(seen("hosting")) << report();
  guest.enterRoom();
  ASSERT_TRUE(guest.runUntil([&] { return guest.inRoom(); }, 60)) << report();
  guest.match().requestRoom();
  guest.match().sendOwnRecord(false);
  ASSERT_TRUE(seen("in room")) << report();
  ASSERT_TRUE(guest.runUntil([&] { return guest.match().slotOrderReceived(); })) << report();
  ASSERT_TRUE(scratch.writeFile("start", "go"));
  guest.startBattle();
  // The room's start hands the battle to the online game task.
  MultiGameTask* multi = MultiGameTask::createInstance(NetTask::getInstance());
  ASSERT_NE(multi, nullptr);
  multi->startMatch();
  ASSERT_TRUE(guest.runUntil([] { return Machine::battleRuns(); }, 60)) << report();
  ASSERT_TRUE(seen("battle runs")) << report();
  ASSERT_TRUE(guest.runFrames(15));
  EXPECT_EQ(multi->state(), 18);
  EXPECT_EQ(NetMonitorTask::getInstance()->reason(), NetMonitorTask::kNoReason);

  const auto left = Clock::now();
  ASSERT_TRUE(scratch.writeFile("leave", "go"));
  int code = -1;
  ASSERT_TRUE(other.process().waitForExit(std::chrono::seconds(20), &code)) << report();
  EXPECT_EQ(code, 0) << report();
  const auto noticed = [&] {
    const auto notices = boot.notices();
    return std::find_if(notices.begin(), notices.end(), [](const std::string& n) {
             return n.find(kDisconnectText) != std::string::npos;
           }) != notices.end();
  };
  ASSERT_TRUE(guest.runUntil(noticed, kLostLimitSeconds)) << "no disconnect notice";
  std::printf("guest: the host's loss shown after %.1f s\n", std::chrono::duration<double>(Clock::now() - left).count());
  EXPECT_EQ(NetMonitorTask::getInstance()->reason(), NetMonitorTask::kDisconnected);
  EXPECT_TRUE(NetMatching::getInstance()->testFlags(NetMatching::kFlagMemberLost));
  EXPECT_EQ(multi->state(), 10);
  // The notice closes, the battle scene ends: the flow leaves the battle.
  ASSERT_TRUE(guest.runUntil([] { return NetMonitorTask::getInstance()->state() == NetMonitorTask::kFinished; }, 10));
  ASSERT_TRUE(guest.runUntil([] { return !Machine::battleRuns(); }, 10));
  NetMatching::destroyInstance();
  boot.runFrames(5);
}


// ---- The local network: the guest, run by the host's test ----

TEST_F(OnlineMatchProgram, LanGuest) {
  const char* folder = std::getenv(kFolderVariable);
  const char* role = std::getenv(kRoleVariable);
  if (role == nullptr || std::strcmp(role, kLanGuestRole) != 0 || folder == nullptr) {
    GTEST_SKIP() << "the guest of TwoMachinesPlayOneBattleOnTheLocalNetwork";
  }
  const std::string go = folder;
  SampleBoot boot(tree_.path());
  GUEST_CHECK(boot.started());
  Machine guest(boot, false, NetTask::kModeLan);
  GUEST_CHECK(guest.booted());
  guest.enterRoom();
  GUEST_CHECK(guest.runUntil([&] { return guest.inRoom(); }));
  guest.match().requestRoom();
  guest.match().sendOwnRecord(false);
  GUEST_CHECK(guest.runUntil([&] { return guest.match().memberRecord(0)->isFilled() && guest.match().slotOrderReceived(); }));
  say("in room");
  GUEST_CHECK(guest.runUntil([&] { return fileExists(go + "/start"); }));
  guest.startBattle();
  GUEST_CHECK(guest.runUntil([] { return Machine::battleRuns(); }, 60));
  const std::uint64_t sent = Machine::bytesSent();
  const std::int32_t from = guest.frames();
  GUEST_CHECK(guest.walk(1));
  GUEST_CHECK(guest.runUntil([&] { return fileExists(go + "/report"); }));
  std::printf("%s", Machine::heroLines().c_str());
  say(guest.rateLine(sent, from).c_str());
  say("reported");
  GUEST_CHECK(guest.runUntil([&] { return fileExists(go + "/end"); }));
  std::_Exit(0);
}

// ---- The local network: the host, this process ----

// The same battle over the local network's matching on loopback (the hellos
// on UDP, the joins on TCP, at a port base free here): both reach the room,
// start the rule stage, each walks its own hero and both agree where the
// two heroes stand.
TEST_F(OnlineMatchProgram, TwoMachinesPlayOneBattleOnTheLocalNetwork) {
  if (std::getenv(kRoleVariable) != nullptr) GTEST_SKIP();
  ovn::test::TempDirectory scratch;
  const std::string base = std::to_string(freePortBase());
  ::setenv("OVN_LAN_HELLO_ADDRESS", "127.0.0.1", 1);
  ::setenv("OVN_LAN_PORT_BASE", base.c_str(), 1);
  struct Cleanup {
    ~Cleanup() {
      ::unsetenv("OVN_LAN_HELLO_ADDRESS");
      ::unsetenv("OVN_LAN_PORT_BASE");
    }
  } cleanup;
  Peer other("LanGuest", scratch,
             {"OVN_LAN_HELLO_ADDRESS=127.0.0.1", "OVN_LAN_PORT_BASE=" + base, std::string(kRoleVariable) + "=" + kLanGuestRole});
  ASSERT_TRUE(other.started());
  const auto report = [&] { return other.report(); };
  const auto failed = [&] { return other.failed(); };

  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  Machine host(boot, true, NetTask::kModeLan);
  ASSERT_TRUE(host.booted());
  host.enterRoom();
  ASSERT_TRUE(host.runUntil([&] { return host.inRoom(); }));
  const auto seen = [&](const char* line, int seconds = 60) { return other.seen(host, line, seconds); };
  ASSERT_TRUE(host.runUntil([&] { return host.match().memberRecord(1)->isFilled() || failed(); }, 60)) << report();
  host.match().sendSlotOrder(true);
  ASSERT_TRUE(seen("in room")) << report();
  ASSERT_TRUE(scratch.writeFile("start", "go"));
  host.startBattle();
  ASSERT_TRUE(host.runUntil([] { return Machine::battleRuns(); }, 60)) << report();
  const std::uint64_t sent = Machine::bytesSent();
  const std::int32_t from = host.frames();
  ASSERT_TRUE(host.walk(0));
  ASSERT_TRUE(scratch.writeFile("report", "go"));
  ASSERT_TRUE(seen("reported")) << report();
  const std::string hostHeroes = Machine::heroLines();
  const std::string guestHeroes = report();
  std::printf("%s%s\nguest:\n%s\n", hostHeroes.c_str(), host.rateLine(sent, from).c_str(), guestHeroes.c_str());
  const std::string started = stepLine("stage: start ");
  ASSERT_NE(started, "");
  EXPECT_NE(guestHeroes.find(started), std::string::npos) << guestHeroes;
  for (std::int32_t m = 0; m < 2; ++m) {
    float onHost[3];
    float onGuest[3];
    ASSERT_TRUE(readHero(hostHeroes, m, onHost) && readHero(guestHeroes, m, onGuest)) << hostHeroes << guestHeroes;
    for (int axis : {0, 1, 2}) EXPECT_NEAR(onHost[axis], onGuest[axis], 0.5f) << "hero " << m;
  }
  EXPECT_NE(guestHeroes.find("guest: bytes sent a second"), std::string::npos) << guestHeroes;
  ASSERT_TRUE(scratch.writeFile("end", "go"));
  int code = -1;
  ASSERT_TRUE(other.process().waitForExit(std::chrono::seconds(20), &code)) << report();
  EXPECT_EQ(code, 0) << report();
  NetMatching::destroyInstance();
  boot.runFrames(5);
}

}  // namespace
}  // namespace vask::test
