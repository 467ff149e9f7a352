// Two game processes, each booted over its own sample tree on its virtual
// board, meet on the store's hub: the host (this process) picks the quick
// match from the online top page and waits in its room; the guest (this
// program again) picks it too and joins; each moves its cursor up to the
// ready button and decides; the host presses the start key; after the
// 1.5 s countdown both leave the room unit for the network battle of the
// same stage, each with its own hero and side, the host with the time limit
// 600 and the guest with 0.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/boot_task.h"
#include "engine/app/cpad.h"
#include "engine/online/matching.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/menu_task.h"
#include "game/flow/network_menu_task.h"
#include "game/flow/network_room_task.h"
#include "game/flow/sequence_param.h"
#include "game/flow/title_task.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/save/user_slot_data.h"
#include "game/ui/common_dialog.h"
#include "game/ui/menu_input.h"
#include "platform/clock/clock.h"
#include "platform/input/virtual_board.h"
#include "platform/store/hub.h"
#include "platform/store/hub_client.h"
#include "platform/store/matchmaking.h"
#include "platform/store/user.h"
#include "tests/game/hub_boot.h"
#include "tests/game/sample_boot.h"
#include "tests/support/child_process.h"
#include "tests/support/sanitized_build.h"
#include "tests/support/temp_directory.h"

namespace vask::test {
namespace network_match_test {

namespace board = platform::input::board;
namespace store = platform::store;
using Clock = std::chrono::steady_clock;
using ovn::test::say;

constexpr const char* kRoleVariable = "VASK_ONLINE_MATCH_GUEST";
constexpr const char* kFolderVariable = "VASK_ONLINE_MATCH_FOLDER";
constexpr std::uint64_t kHostUser = 76561198000000301ull;
constexpr std::uint64_t kGuestUser = 76561198000000302ull;
constexpr std::uint8_t kDown = 0xD0;
constexpr std::uint8_t kUp = 0xC8;
constexpr std::uint8_t kEnter = 0x1C;
constexpr const char* kBattleUnit = "SEQUENCE_TYPE_NETWORK_ACTION_PART_DIRECT_STAGEID";

// One machine: the booted game, its frames on the manual clock: 1/30 s
// each while it boots alone, then (paced) moved on by the real time between
// them, at most 0.1 s a frame, so that both machines' session timers agree
// with each other's pace.
class Machine {
public:
  explicit Machine(const std::string& tree) : boot_(tree) { last_ = Clock::now(); }

  bool started() const { return boot_.started(); }
  void setPaced() {
    paced_ = true;
    last_ = Clock::now();
  }
  void frame() {
    const auto now = Clock::now();
    auto ns = paced_ ? std::chrono::duration_cast<std::chrono::nanoseconds>(now - last_).count() : 1000000000 / 30;
    last_ = now;
    if (ns < 1000000) ns = 1000000;
    if (ns > 100000000) ns = 100000000;
    platform::clock::advanceNs(static_cast<std::uint64_t>(ns));
    boot_.runFrames(1);
  }
  // Frames until done, at most seconds of real time (stretched in a
  // sanitized build).
  bool runUntil(const std::function<bool()>& done, int seconds) {
    const auto limit = Clock::now() + ovn::test::sanitizerScaled(std::chrono::seconds(seconds));
    while (!done()) {
      if (Clock::now() > limit) return false;
      frame();
    }
    return true;
  }
  // A key pressed for three frames and let go for three.
  void tap(std::uint8_t key) {
    board::setKey(key, true);
    for (int i = 0; i < 3; ++i) frame();
    board::setKey(key, false);
    for (int i = 0; i < 3; ++i) frame();
  }
  SampleBoot& boot() { return boot_; }

private:
  SampleBoot boot_;
  Clock::time_point last_;
  bool paced_ = false;
};

// Once the boot has ended (its end starts the controller's next sequence:
// a main menu asked for before it would be replaced, and a slower build's
// record is there before its boot ends), the record opens the multiplayer
// item and has seen the online menu's first tutorials; the main menu's third entry starts the room sequence,
// whose network-kind dialog takes the internet; the top page opens.
bool reachTopPage(Machine& m) {
  GameSequenceController* controller = nullptr;
  if (!m.runUntil(
          [&controller] {
            controller = GameSequenceController::getInstance();
            return ovn::isBootFinished() && controller && controller->isActive() && controller->currentRecord();
          },
          120)) {
    return false;
  }
  UserSlotData* record = controller->currentRecord();
  record->setProfileRegistered(true);
  record->setFlagAt(1, 1);
  markOnlineTutorialsSeen(*record);
  controller->nextInfo().setSingle(MainMenuSequenceParam());
  ovn::SequenceController::start();
  if (!m.runUntil([] {
        const MenuTask* menu = MenuTask::getInstance();
        return menu && menu->currentPageState() == MenuPageBase::kStateActive;
      },
                  120)) {
    return false;
  }
  // The network-kind question answered here rather than by the boot: the
  // internet, its second choice.
  m.boot().setAnswerDialogs(false);
  m.tap(kDown);
  m.tap(kEnter);
  const bool asked = m.runUntil(
      [] {
        const NetworkRoomTask* room = NetworkRoomTask::getInstance();
        const CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(0);
        return room && room->phase() == 1 && dialog && dialog->state() == 2 && dialog->localInput();
      },
      120);
  if (asked) {
    m.tap(kDown);
    m.tap(kEnter);
  }
  m.boot().setAnswerDialogs(true);
  if (!asked) return false;
  const bool reached = m.runUntil(
      [] {
        const NetworkRoomTask* room = NetworkRoomTask::getInstance();
        const NetworkMenuTask* menu = NetworkMenuTask::getInstance();
        return room && room->state() == NetworkRoomTask::kRoomTopMenu && menu &&
               menu->currentPageId() == NetworkMenuTask::kTopPage &&
               menu->currentPageState() == MenuPageBase::kStateActive && room->isInputAllowed(64) &&
               !menu->currentPage()->isTutorialWaiting();
      },
      120);
  m.setPaced();
  return reached;
}

// Where a machine stands, for a failure's message.
std::string describe() {
  char text[256];
  const NetworkRoomTask* room = NetworkRoomTask::getInstance();
  const NetworkMenuTask* menu = NetworkMenuTask::getInstance();
  const ovn::Matching* session = ovn::Matching::getInstance();
  const NetMatching* match = NetMatching::getInstance();
  std::snprintf(text, sizeof text, "room %d/%d menu %d/%d session %d room %d host %d errors %x match %d/%d/%d",
                room ? room->phase() : -1, room ? room->state() : -1, menu ? menu->currentPageId() : -9,
                menu ? menu->currentPageState() : -1, session ? session->getState() : -1,
                session ? session->isInRoom() : -1, session ? session->isHost() : -1, session ? session->errorFlags() : 0,
                match ? match->state() : -1, match ? match->hostStep() : -1, match ? match->guestStep() : -1);
  return text;
}

bool inRoomPage(std::int32_t page) {
  const NetworkRoomTask* room = NetworkRoomTask::getInstance();
  const NetworkMenuTask* menu = NetworkMenuTask::getInstance();
  return room && room->state() == NetworkRoomTask::kRoomInRoom && menu && menu->currentPageId() == page &&
         menu->currentPageState() == MenuPageBase::kStateActive;
}

bool ownReady() {
  NetMatching* match = NetMatching::getInstance();
  return match && match->ownRecord().isReady();
}

// Up from the own member slot to the ready button, then decide (again
// while a joining member's record has not arrived: the button refuses).
bool getReady(Machine& m) {
  m.tap(kUp);
  return m.runUntil(
      [&m] {
        if (ownReady() && NetworkRoomTask::getInstance()->state() == NetworkRoomTask::kRoomInRoom) return true;
        if (!ownReady() && NetworkRoomTask::getInstance()->state() == NetworkRoomTask::kRoomInRoom) m.tap(kEnter);
        return false;
      },
      30);
}

// The keyboard key bound to a menu key (the options' key assignment).
std::uint8_t keyOfMenuKey(std::int32_t menuKey) {
  const ovn::CPAD* pad = ovn::CPAD::getInstance();
  if (!pad) return 0;
  ovn::SimpleVector<ovn::CPADAssignment> list;
  pad->getAssignment(static_cast<std::uint32_t>(MENU_KEY_CODES[menuKey]), list, 2);
  return list.count() == 0 ? 0 : static_cast<std::uint8_t>(list[0].value & 0xFF);
}

// What the room hands the battle: the stage, hero and side, the time limit.
struct BattleStart {
  std::string stage;
  std::int32_t hero = -1;
  std::int32_t side = -1;
  std::int32_t timeLimit = -1;
};
bool readBattleStart(BattleStart& out) {
  NetworkRoomTask* room = NetworkRoomTask::getInstance();
  if (!room) return false;
  GameSequenceController::NextSequenceInfo info;
  room->selectNext(info);
  if (info.count() != 3 || info.at(1)->kind() != kSequenceNetworkActionPart) return false;
  const auto* battle = static_cast<const NetworkActionPartSequenceParam*>(info.at(1));
  out.stage = battle->stageName.c_str();
  out.hero = battle->characterKind;
  out.side = battle->firstValue;
  out.timeLimit = battle->secondValue;
  return true;
}

bool leftForBattle() {
  const GameSequenceController* controller = GameSequenceController::getInstance();
  return controller && std::string(controller->currentUnitName().c_str()) == kBattleUnit;
}

class NetworkMatchTwoGames : public SampleTreeTest {};

// ---- The guest: this program again ----

TEST_F(NetworkMatchTwoGames, GuestRuns) {
  if (std::getenv(kRoleVariable) == nullptr) GTEST_SKIP() << "the guest of NetworkMatchTwoGames";
  const std::string folder = std::getenv(kFolderVariable);
  const auto go = [&folder](const char* name) { return ::access((folder + "/" + name).c_str(), F_OK) == 0; };
  {
    Machine guest(tree_.path());
    GUEST_CHECK(guest.started());
    GUEST_CHECK(reachTopPage(guest));
    say("top page");
    GUEST_CHECK(guest.runUntil([&] { return go("host-in-room"); }, 120));
    guest.tap(kEnter);  // quick match
    if (!guest.runUntil([] { return inRoomPage(66); }, 60)) std::printf("guest at %s\n", describe().c_str());
    GUEST_CHECK(inRoomPage(66));
    GUEST_CHECK(!ovn::Matching::getInstance()->isHost());
    say("in room");
    GUEST_CHECK(getReady(guest));
    say("ready");
    BattleStart start;
    GUEST_CHECK(guest.runUntil(
        [&] {
          const NetworkRoomTask* room = NetworkRoomTask::getInstance();
          return room && room->state() == NetworkRoomTask::kRoomLeavingForBattle && readBattleStart(start);
        },
        120));
    std::printf("guest battle stage=%s hero=%d side=%d limit=%d\n", start.stage.c_str(), start.hero, start.side,
                start.timeLimit);
    std::fflush(stdout);
    GUEST_CHECK(guest.runUntil(&leftForBattle, 60));
    say("left for battle");
  }
  std::_Exit(0);
}

// ---- The host: this process ----

class NetworkMatchHost : public SampleTreeTest {
protected:
  void SetUp() override {
    if (std::getenv(kRoleVariable) != nullptr) GTEST_SKIP();
    SampleTreeTest::SetUp();
    path_ = folder_.join("hub.sock");
    ASSERT_TRUE(hub_.listen(path_));
    server_ = std::thread([this] { hub_.serve(); });
    ::setenv(store::kHubSocketVariable, path_.c_str(), 1);
    store::setUser(kHostUser, "Host");
  }
  void TearDown() override {
    if (std::getenv(kRoleVariable) != nullptr) return;
    SampleTreeTest::TearDown();
    TitleTask::resetFirstTitle();
    store::disconnectHub();
    store::resetUser();
    ::unsetenv(store::kHubSocketVariable);
    hub_.stop();
    if (server_.joinable()) server_.join();
  }

  ovn::test::TempDirectory folder_;
  std::string path_;
  store::Hub hub_;
  std::thread server_;
};

TEST_F(NetworkMatchHost, AQuickMatchOfTwoGamesStartsTheSameBattleOnBoth) {
  Machine host(tree_.path());
  ASSERT_TRUE(host.started());
  ovn::test::ChildProcess guest("/proc/self/exe", {"--gtest_filter=NetworkMatchTwoGames.GuestRuns"}, folder_.path(),
                                {std::string(store::kHubSocketVariable) + "=" + path_,
                                 std::string(kRoleVariable) + "=1", std::string(kFolderVariable) + "=" + folder_.path(),
                                 "OVN_STORE_USER_ID=" + std::to_string(kGuestUser), "OVN_STORE_PERSONA=Guest",
                                 // the guest is killed when the test ends: its scratch folders go under
                                 // folder_, which this side removes
                                 "TMPDIR=" + folder_.path()});
  ASSERT_TRUE(guest.started());
  auto failed = [&] {
    for (const auto& l : guest.output()) {
      if (l.text.find("guest failed") != std::string::npos) return true;
    }
    return false;
  };
  // The host's frames run until the guest prints line, or fails, or ends.
  // The wait has no bound of its own: the guest bounds each of its waits,
  // and when one fails, its failure line shows here.
  auto seen = [&](const char* line) {
    for (;;) {
      guest.read(std::chrono::milliseconds(1));
      for (const auto& l : guest.output()) {
        if (l.text.find(line) != std::string::npos) return true;
      }
      if (failed() || guest.ended()) return false;
      host.frame();
    }
  };
  // The guest's lines, then what it wrote to standard error (a sanitizer's
  // report goes there).
  auto report = [&] {
    std::string text;
    for (const auto& l : guest.output()) text += l.text + "\n";
    for (const auto& l : guest.errors()) text += l.text + "\n";
    return text;
  };

  ASSERT_TRUE(reachTopPage(host));
  ASSERT_TRUE(seen("top page")) << report();
  host.tap(kEnter);  // quick match: no room yet, so this machine hosts
  ASSERT_TRUE(host.runUntil([] { return inRoomPage(66); }, 60)) << describe() << "\n" << report();
  ASSERT_TRUE(ovn::Matching::getInstance()->isHost());
  ASSERT_TRUE(folder_.writeFile("host-in-room", "go"));
  ASSERT_TRUE(seen("in room")) << report();
  ASSERT_TRUE(getReady(host)) << report();
  ASSERT_TRUE(seen("ready")) << report();
  // Both ready on the host's side too: the start key.
  ASSERT_TRUE(host.runUntil(
      [] {
        const NetMatching* match = NetMatching::getInstance();
        return match && match->memberRecord(1)->isReady();
      },
      30))
      << report();
  const std::uint8_t startKey = keyOfMenuKey(6);
  ASSERT_NE(startKey, 0);
  host.tap(startKey);
  BattleStart start;
  ASSERT_TRUE(host.runUntil(
      [&] {
        const NetworkRoomTask* room = NetworkRoomTask::getInstance();
        return room && room->state() == NetworkRoomTask::kRoomLeavingForBattle && readBattleStart(start);
      },
      60))
      << report();
  ASSERT_TRUE(seen("left for battle")) << report();
  ASSERT_TRUE(host.runUntil(&leftForBattle, 60)) << report();
  EXPECT_EQ(start.timeLimit, 600);
  std::string guestLine;
  for (const auto& l : guest.output()) {
    if (l.text.find("guest battle") != std::string::npos) guestLine = l.text;
  }
  char stage[64] = {};
  int hero = -1, side = -1, limit = -1;
  ASSERT_EQ(std::sscanf(guestLine.c_str(), "guest battle stage=%63s hero=%d side=%d limit=%d", stage, &hero, &side,
                        &limit),
            4)
      << report();
  EXPECT_EQ(start.stage, stage);
  EXPECT_EQ(limit, 0);
  EXPECT_GE(start.hero, 1);
  EXPECT_GE(hero, 1);
  EXPECT_NE(start.side, side);
  int code = -1;
  ASSERT_TRUE(guest.waitForExit(ovn::test::sanitizerScaled(std::chrono::seconds(30)), &code)) << report();
  EXPECT_EQ(code, 0) << report();
}

}  // namespace network_match_test
}  // namespace vask::test
