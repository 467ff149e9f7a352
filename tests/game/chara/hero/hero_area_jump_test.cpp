// The sector jump over paths the area loader holds: paths of no length are
// refused (no jump offered, and a state entered regardless hands the hero
// back to idle); a hero beyond the end of a path enters at its end and
// glides no distance; a two-point path glides to its end only when run in
// reverse; the drop always takes 0.38 s and leaves the hero standing; the
// player's hero watches through its own camera unit; online a local hero
// tells its peers (packet 31).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/online/packet_manager.h"
#include "game/actor/actor_manager.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_handles.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/state/hero_area_jump_state.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_task.h"
#include "game/stage/area/area_loader.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"
#include "tests/game/database/database_fixture.h"
#include "tests/game/net/online_room.h"
#include "tests/support/queued_packets.h"

namespace vask::test {
namespace {

using hero::State_AREAJUMP;
using ovn::math::Vector4;

// Exact in binary; the 0.38 s drop passes in its fourth frame.
constexpr float kJumpFrame = 0.125f;
constexpr std::int32_t kJumpCommand = 5;

struct P {
  float x, y, z;
};

std::string vectorJson(const P& p) {
  return "{\"x\":" + std::to_string(p.x) + ",\"y\":" + std::to_string(p.y) + ",\"z\":" + std::to_string(p.z) + "}";
}

// One path: its curve, and a box of edge 2 around the point the hero
// starts from (its end box when atEnd).
std::string pathJson(const std::vector<P>& curve, const P& box, bool atEnd) {
  std::string text = "[{\"path_name\":\"P\",\"curve\":[";
  for (std::size_t i = 0; i < curve.size(); ++i) text += (i ? "," : "") + vectorJson(curve[i]);
  text += "],\"collision\":[{\"position\":" + vectorJson(box) + ",\"rotation\":" + vectorJson({0, 0, 0}) +
          ",\"size\":" + vectorJson({2, 2, 2}) + ",\"end\":" + (atEnd ? "true" : "false") + "}]}]";
  return text;
}

class HeroAreaJumpTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    ActorManager::createInstance(&root_);
    AreaFileList files;
    std::snprintf(files.name, sizeof files.name, "%s", "stage");
    loader_ = AreaLoader::createInstanceFromFiles(&root_, files, Vector4{});
    ASSERT_NE(loader_, nullptr);
  }
  void TearDown() override {
    root_.destroyChildren();
    room_.reset();
    DatabaseFixture::TearDown();
  }
  Hero* makeHero(std::uint32_t flags) {
    auto* made = new ("Hero") Hero(&root_, "K01", 0, flags, 1, SpawnDescription{});
    made->setActive(true);
    made->setMotionCommand(new FakeMotionRuntime());
    made->registerStates();
    return made;
  }
  // The hero stands in the box at start (or at the end), finds the path
  // and, placed at `at` when given, enters the sector jump.
  State_AREAJUMP* enter(Hero* hero, const std::vector<P>& curve, bool atEnd, const P* at = nullptr) {
    const P box = atEnd ? curve.back() : curve.front();
    loader_->reloadPaths(pathJson(curve, box, atEnd).c_str());
    hero->setPosition(Vector4{box.x, box.y, box.z, 0.0f});
    hero->addFlags5(0x10);  // the AI's request: any facing will do
    hero->probeJumpPoint(0.0f);
    EXPECT_EQ(hero->canAreaJump(), 1);
    if (at) hero->setPosition(Vector4{at->x, at->y, at->z, 0.0f});
    hero->dispatchCommand(kJumpCommand, 0, 0.0f);
    EXPECT_EQ(hero->getCurrentStateId(), State_AREAJUMP::kId);
    return static_cast<State_AREAJUMP*>(hero->getCurrentState());
  }
  static void runUntil(Hero* hero, State_AREAJUMP* state, std::int32_t phase) {
    for (int i = 0; i < 400 && hero->getCurrentState() == state && state->getPhase() != phase; ++i) {
      state->update(kJumpFrame);
    }
    ASSERT_EQ(state->getPhase(), phase);
  }
  void goOnline(Hero* hero, bool driven) {
    room_ = std::make_unique<test::OnlineRoom>(0, std::initializer_list<std::int32_t>{0, 1});
    ASSERT_NE(ovn::PacketManager::getInstance(), nullptr);
    NetTask* net = NetTask::create(&root_);
    net->setOnlineFlag(0, true);
    net->setSessionFlag(true);
    hero->addActorFlags(ActorBase::kActorNetworkSynced);
    hero->setNetIndices(driven ? 1 : 0, 0);
    if (driven) hero->changeController(CON_NETWORK);
  }
  static std::vector<ovn::test::QueuedPacket> jumpPackets() {
    std::vector<ovn::test::QueuedPacket> out;
    for (const ovn::test::QueuedPacket& p : ovn::test::queuedPackets()) {
      if (p.type == Hero::kEventTypeAreaJump) out.push_back(p);
    }
    return out;
  }

  AreaLoader* loader_ = nullptr;
  std::unique_ptr<test::OnlineRoom> room_;
};

TEST_F(HeroAreaJumpTest, APathWithoutLengthIsRefused) {
  Hero* hero = makeHero(0);
  const std::vector<std::vector<P>> refused = {{}, {{0, 0, 0}}, {{0, 0, 0}, {0, 0, 0}}};
  for (const std::vector<P>& curve : refused) {
    SCOPED_TRACE(curve.size());
    loader_->reloadPaths(pathJson(curve, {0, 0, 0}, false).c_str());
    hero->setPosition(Vector4{});
    hero->addFlags5(0x10);
    hero->probeJumpPoint(0.0f);
    EXPECT_EQ(hero->canAreaJump(), 0);
    hero->dispatchCommand(kJumpCommand, 0, 0.0f);  // an ordinary jump
    EXPECT_NE(hero->getCurrentStateId(), State_AREAJUMP::kId);
    hero->changeState(Hero::kStateWait, true, 0);
  }
  // Entered regardless (the path went in between): nothing runs, the hero
  // is back at idle after one frame.
  enter(hero, {{0, 0, 0}, {0, 0, 10}}, false);
  loader_->reloadPaths("[]");
  hero->changeState(Hero::kStateWait, true, 0);
  hero->changeState(State_AREAJUMP::kId, false, 0);
  auto* state = static_cast<State_AREAJUMP*>(hero->getCurrentState());
  EXPECT_EQ(state->getPhase(), State_AREAJUMP::kRefused);
  EXPECT_FALSE(hero->hasActorFlag(Hero::kInvincibleMark));
  state->update(kJumpFrame);
  EXPECT_EQ(hero->getCurrentStateId(), Hero::kStateWait);
}

TEST_F(HeroAreaJumpTest, AHeroBeyondTheEndOfAForwardPathEntersAtItsEndAndGlidesNoDistance) {
  Hero* hero = makeHero(0);
  const P beyond{0, 0, 30};
  State_AREAJUMP* state = enter(hero, {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}}, false, &beyond);
  ASSERT_EQ(hero->getCurrentStateId(), State_AREAJUMP::kId);
  EXPECT_EQ(state->getProgress(), 1.0f);
  EXPECT_EQ(state->getEndProgress(), 0.5f);
  EXPECT_EQ(state->getLeapTarget().z, 20.0f);
  EXPECT_EQ(hero->getActionMode(), State_AREAJUMP::kActionClass);
  EXPECT_NE(hero->getFlags3() & Hero::kMoveFlying, 0u);
  runUntil(hero, state, State_AREAJUMP::kDrop);
  EXPECT_EQ(state->getProgress(), 1.0f);
  EXPECT_EQ(state->getPathPosition().z, 20.0f);
}

// A two-point path: forward its only segment is the last one, so the glide
// ends at once; in reverse it runs to the path's end.
TEST_F(HeroAreaJumpTest, ATwoPointPathGlidesToItsEndOnlyInReverse) {
  struct Case {
    bool reverse;
    float endProgress;
  };
  for (const Case& c : {Case{false, 0.0f}, Case{true, 1.0f}}) {
    SCOPED_TRACE(c.reverse);
    Hero* hero = makeHero(0);
    State_AREAJUMP* state = enter(hero, {{0, 0, 0}, {0, 0, 40}}, c.reverse);
    ASSERT_EQ(hero->getCurrentStateId(), State_AREAJUMP::kId);
    EXPECT_EQ(state->isReverse(), c.reverse);
    EXPECT_EQ(state->getProgress(), 0.0f);
    EXPECT_EQ(state->getEndProgress(), c.endProgress);
    runUntil(hero, state, State_AREAJUMP::kDrop);
    if (c.reverse) {
      EXPECT_EQ(state->getProgress(), 1.0f);
      EXPECT_EQ(state->getLandingPoint().z, 0.0f);  // below the first point
    } else {
      EXPECT_LT(state->getProgress(), 0.1f);
      EXPECT_EQ(state->getLandingPoint().z, 40.0f);
    }
    hero->destroyNow();
  }
}

TEST_F(HeroAreaJumpTest, TheDropTakesTheSameTimeFromAnyHeight) {
  for (float end : {0.0f, -60.0f, 8.0f}) {
    SCOPED_TRACE(end);
    Hero* hero = makeHero(0);
    State_AREAJUMP* state = enter(hero, {{0, 10, 0}, {0, 10, 10}, {0, end, 20}}, false);
    runUntil(hero, state, State_AREAJUMP::kDrop);
    const Vector4 start = hero->getPosition();
    for (int frame = 0; frame < 3; ++frame) state->update(kJumpFrame);
    EXPECT_EQ(state->getPhase(), State_AREAJUMP::kDrop);
    // Ballistic: at 0.375 s almost the whole height is behind it.
    const float fallen = (hero->getPosition().y - start.y) / (end - 1.0f - start.y);
    EXPECT_NEAR(fallen, 0.375f * 0.375f / (0.38f * 0.38f), 1e-3f);
    state->update(kJumpFrame);
    EXPECT_EQ(hero->getCurrentStateId(), Hero::kStateLanding);
    const Vector4 landed = hero->getPosition();
    EXPECT_EQ(landed.y, end - 1.0f);  // 1 below the path's end without ground
    EXPECT_EQ(landed.z, 20.0f);
    EXPECT_EQ(hero->getSectorArrival().y, end - 1.0f);
    EXPECT_EQ(hero->getFlags3() & Hero::kMoveFlying, 0u);
    EXPECT_FALSE(hero->hasActorFlag(Hero::kInvincibleMark));
    // Landed, it stands: its start jump's air control no longer drives it
    // on at the jump's speed.
    hero->updateAirControl(kJumpFrame);
    const Vector4 moving = hero->getDirectMove();
    EXPECT_EQ(moving.x * moving.x + moving.y * moving.y + moving.z * moving.z, 0.0f);
    hero->destroyNow();
  }
}

TEST_F(HeroAreaJumpTest, ThePlayersHeroWatchesTheFlightThroughItsOwnCamera) {
  CameraController::createInstance(&root_);
  Hero* hero = makeHero(Hero::kSpawnPlayer);
  State_AREAJUMP* state = enter(hero, {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}}, false);
  const CameraUnitPtr& camera = state->getCamera();
  ASSERT_TRUE(camera);
  EXPECT_STREQ(camera->name(), "AREAJUMP");
  EXPECT_EQ(camera->kindCode(), kCameraXsca);
  EXPECT_EQ(camera->record().priority, 9);
  EXPECT_TRUE(isCameraUnitActive(camera));
  // Six behind the path's start, half a unit above the hero.
  const Vector4 eye = getCameraUnitEye(camera);
  EXPECT_NEAR(eye.z, -6.0f, 1e-5f);
  EXPECT_NEAR(eye.y, 0.5f, 1e-5f);
  EXPECT_EQ(camera->followSettings().followRate, 0.9f);
  EXPECT_EQ(hero->getJumpDestination().z, 0.0f);
  runUntil(hero, state, State_AREAJUMP::kGlide);
  EXPECT_EQ(camera->followSettings().blendSeconds, 0.5f);
  EXPECT_EQ(camera->followSettings().zoom, 60.0f);
  state->update(kJumpFrame);
  EXPECT_GT(getCameraUnitEye(camera).z, eye.z);  // it follows the flight
  runUntil(hero, state, State_AREAJUMP::kDrop);
  EXPECT_FALSE(isCameraUnitActive(camera));  // the view goes back for the drop
}

TEST_F(HeroAreaJumpTest, OnlineALocalHeroTellsItsPeersAndACopyDoesNot) {
  for (bool driven : {false, true}) {
    SCOPED_TRACE(driven);
    Hero* hero = makeHero(0);
    goOnline(hero, driven);
    enter(hero, {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}}, false);
    hero->setPosition(Vector4{1.0f, 2.0f, 3.0f, 0.0f});
    hero->changeState(Hero::kStateWait, true, 0);
    const std::vector<ovn::test::QueuedPacket> sent = jumpPackets();
    if (driven) {
      EXPECT_TRUE(sent.empty());
    } else {
      ASSERT_EQ(sent.size(), 2u);
      std::vector<std::uint8_t> leave(Hero::kAreaJumpPacketSize);
      Hero::packAreaJumpPacket(leave.data(), 0, true, Vector4{});
      std::vector<std::uint8_t> back(Hero::kAreaJumpPacketSize);
      Hero::packAreaJumpPacket(back.data(), 0, false, Vector4{1.0f, 2.0f, 3.0f, 0.0f});
      EXPECT_EQ(sent[0].payload, leave);
      EXPECT_EQ(sent[1].payload, back);
    }
    hero->destroyNow();
    room_.reset();
  }
}

}  // namespace
}  // namespace vask::test
