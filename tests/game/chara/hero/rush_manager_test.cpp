// The rush manager over heroes of the actor manager, the hero database's
// rush tables and a scripted pad: requests and the choice of the opponent,
// the rush's bouts up to the last one, the time limit, the clash's presses
// against the automatic side, and the ends by event and by a lost hero.
// The heroes' side of the protocol (180068) is answered by the test.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/app/cpad.h"
#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/app/window_settings.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/name_id.h"
#include "engine/input/controller.h"
#include "engine/render/config/render_config.h"
#include "game/actor/actor_effect.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_handles.h"
#include "game/chara/hero/reijyu.h"
#include "game/chara/hero/rush_manager.h"
#include "game/database/hero_db.h"
#include "platform/input/virtual_board.h"
#include "tests/game/chara/hero/hero_manager_fixture.h"
#include "tests/game/chara/stage_boxes.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/input_window.h"

namespace vask::test {
namespace {

namespace board = platform::input::board;
using ovn::test::DbRecord;
using ovn::test::dbRecordTable;

constexpr std::uint32_t kPress = RushManager::kPressAction;

struct Seen {
  std::int32_t code;
  std::vector<std::int32_t> ints;
  std::vector<std::int32_t> values;
  std::vector<std::uint8_t> bytes;
};

class RushManagerTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    messages_ = message::MessageSystem::create(world_.root);
    recorder_ = std::make_unique<message::MessageSubscription>(0x1 | 0x200 | 0x800, [this](const message::messageData& m) {
      Seen s{m.code, {}, {}, {}};
      for (std::uint32_t i = 0; i < m.data.intsA.size(); ++i) s.ints.push_back(m.data.intsA.at(i));
      for (std::uint32_t i = 0; i < m.data.intsB.size(); ++i) s.values.push_back(m.data.intsB.at(i));
      for (std::uint32_t i = 0; i < m.data.bools.size(); ++i) s.bytes.push_back(m.data.bools.at(i));
      seen_.push_back(s);
    });
    pad_ = board::plugDirectInputPad(0x1234, 0x5678);
    ovn::CPAD::create(0);
    player_ = world_.hero(1, 0, Hero::kSpawnPlayer);
    other_ = world_.hero(2, 1);
    world_.game->setPlayer(player_);
    // The player's presses come from the pad its pad controller reads.
    player_->changeController(CON_PAD);
  }
  void TearDown() override {
    recorder_.reset();
    ovn::CPAD::destroy();
    HeroDB::destroyInstance();
    DatabaseFixture::TearDown();
  }
  // The hero database with rush bouts {presses, seconds}, the answer
  // window, and the clash's time and automatic press count.
  void loadTables(const std::vector<std::pair<std::int32_t, float>>& bouts, float answerWindow, float clashTime,
                  float autoCount) {
    std::vector<DbRecord> common(40, DbRecord(4));
    common[RushManager::kCommonAnswerWindow].f32(0, answerWindow);
    std::vector<DbRecord> rows;
    for (const auto& [presses, seconds] : bouts) rows.push_back(DbRecord(8).i32(0, presses).f32(4, seconds));
    addRecordFile(HeroDB::kParameterPath, {dbRecordTable("HeroCommonParameter", 4, {}, common),
                                           dbRecordTable("RushParameter", 8, {}, rows)});
    addRecordFile(HeroDB::kRushPath,
                  {dbRecordTable("counterRushCommon", 4, {}, {DbRecord(4), DbRecord(4).f32(0, clashTime)}),
                   dbRecordTable("counterRushParameter", 12, {}, {DbRecord(12).f32(4, autoCount)})});
    HeroDB::createInstance();
    ASSERT_TRUE(load(*HeroDB::getInstance()));
    manager_ = RushManager::createInstance(world_.root);
    ASSERT_NE(manager_, nullptr);
  }
  void request(const Hero* attacking, const Hero* struck, std::int32_t mode) {
    message::appendData data;
    data.pushId(attacking ? attacking->getNameHash() : 0);
    data.pushId(struck->getNameHash());
    data.intsB.push(mode);
    message::sendMessage({1, RushManager::kMessageRequest, -1}, message::ROUTE_LOCAL, false, data);
  }
  void motionDone(const Hero* hero, std::int32_t done) {
    message::postMessageIntValue({0x200, RushManager::kMessageMotionDone, -1}, static_cast<std::int32_t>(hero->getNameHash()),
                                 done, false);
  }
  // One frame: the pad (the press action down or not), the messages, the
  // manager.
  void frame(float dt, bool press = false) {
    board::setButton(pad_, ovn::Controller::defaultPadBindings()[pressBinding()], press);
    ovn::WindowSettings::padUpdate()();
    messages_->dispatchMain(dt);
    manager_->execute(dt);
  }
  static std::uint16_t pressBinding() {
    return ovn::Controller::bindingIndexOf(ovn::CPAD::getInstance()->getWorkMask(kPress));
  }
  std::vector<Seen> take(std::int32_t code) {
    messages_->dispatchMain(0.0f);
    std::vector<Seen> out;
    for (const Seen& s : seen_) {
      if (s.code == code) out.push_back(s);
    }
    return out;
  }
  // Runs the rush until its bouts run, pressing once.
  void answerRush() {
    request(player_, other_, RushManager::kModeRush);
    for (int i = 0; i < 10 && manager_->getState() != RushManager::kAnswerWindow; ++i) frame(0.25f);
    ASSERT_EQ(manager_->getState(), RushManager::kAnswerWindow);
    frame(0.01f, true);
    ASSERT_EQ(manager_->getState(), RushManager::kAnswered);
    frame(0.5f);
    frame(0.6f);
  }
  static std::int32_t id(const Hero* hero) { return static_cast<std::int32_t>(hero->getNameHash()); }

  ovn::test::InputWindow window_;
  HeroManagerWorld world_;
  board::PadId pad_ = 0;
  message::MessageSystem* messages_ = nullptr;
  std::unique_ptr<message::MessageSubscription> recorder_;
  std::vector<Seen> seen_;
  RushManager* manager_ = nullptr;
  Hero* player_ = nullptr;
  Hero* other_ = nullptr;
};

TEST_F(RushManagerTest, RequestsOfAnotherModeAreIgnoredAndTheLockedOnCandidateIsTheOpponent) {
  loadTables({{1, 1.0f}}, 1.0f, 1.0f, 1.0f);
  Hero* third = world_.hero(3, 1);
  player_->setLockTargetNameHash(third->getNameHash());
  request(player_, other_, RushManager::kModeClash);
  request(player_, third, RushManager::kModeClash);
  request(player_, other_, RushManager::kModeRush);  // another mode: dropped
  messages_->dispatchMain(0.0f);
  ASSERT_EQ(manager_->getCandidates().count(), 2u);
  EXPECT_EQ(manager_->getMode(), RushManager::kModeClash);
  manager_->execute(0.0f);
  EXPECT_EQ(manager_->getState(), RushManager::kClashIntro);
  EXPECT_EQ(manager_->getSecondId(), third->getNameHash());
  // The bout holds the first hero's command spells until it ends.
  EXPECT_NE(player_->getReijyu()->getLockBits() & Reijyu::kLockRush, 0);

  // An event ends it; a request without a first hero starts nothing and is
  // forgotten.
  message::postMessageIntValue({0x20, RushManager::kMessageEventStart, -1}, 0, 0, false);
  frame(0.0f);
  EXPECT_EQ(manager_->getState(), RushManager::kIdle);
  EXPECT_EQ(player_->getReijyu()->getLockBits() & Reijyu::kLockRush, 0);
  request(nullptr, other_, RushManager::kModeRush);
  frame(0.0f);
  EXPECT_EQ(manager_->getState(), RushManager::kIdle);
  EXPECT_EQ(manager_->getCandidates().count(), 0u);
  EXPECT_EQ(manager_->getMode(), 0);
}

TEST_F(RushManagerTest, ARushWhoseBoutsAreAllWonEndsAfterTheLastBoutWithTheFinalMotion) {
  loadTables({{1, 0.5f}}, 1.0f, 1.0f, 1.0f);
  answerRush();
  const std::uint32_t final = ovn::crc32String("RUSH_04_F");
  for (int frames = 0; frames < 400 && manager_->getState() != RushManager::kIdle; ++frames) {
    const std::int32_t state = manager_->getState();
    frame(0.1f, state == RushManager::kRushBout && frames % 2 == 0);
    if (manager_->getState() == RushManager::kBoutJudged) motionDone(player_, 0);
  }
  const std::vector<Seen> bouts = take(RushManager::kMessageBout);
  ASSERT_EQ(bouts.size(), 11u);  // bouts 0 to 9, then the final motion
  for (std::size_t i = 0; i + 1 < bouts.size(); ++i) {
    EXPECT_NE(static_cast<std::uint32_t>(bouts[i].ints[2]), final);
    EXPECT_EQ(bouts[i].bytes[0], 0);
  }
  EXPECT_EQ(static_cast<std::uint32_t>(bouts.back().ints[2]), final);
  EXPECT_EQ(bouts.back().bytes[0], 1);
  EXPECT_EQ(manager_->getBout(), RushManager::kLastBout);
  const std::vector<Seen> over = take(RushManager::kMessageOver);
  ASSERT_EQ(over.size(), 1u);
  EXPECT_EQ(over[0].ints, (std::vector<std::int32_t>{id(player_), id(other_)}));
  EXPECT_EQ(over[0].bytes[0], 0);
  EXPECT_EQ(take(RushManager::kMessageRushLastBout).size(), 1u);
}

TEST_F(RushManagerTest, ALostBoutOrTheTimeLimitGoesToTheFinish) {
  // Bout 0 needs 5 presses: none made, the final bout follows.
  loadTables({{5, 0.5f}}, 1.0f, 1.0f, 1.0f);
  answerRush();
  for (int frames = 0; frames < 40 && !manager_->isFinishing(); ++frames) {
    frame(0.1f);
    if (manager_->getState() == RushManager::kBoutJudged) motionDone(player_, 0);
  }
  EXPECT_EQ(manager_->getBout(), 0);
  frame(0.1f);
  std::vector<Seen> bouts = take(RushManager::kMessageBout);
  ASSERT_EQ(bouts.size(), 2u);
  EXPECT_EQ(bouts[1].bytes[0], 1);
  // The hero reports its final motion: the rush is over, not aborted.
  motionDone(player_, 1);
  frame(0.1f);
  EXPECT_EQ(manager_->getState(), RushManager::kIdle);
  ASSERT_EQ(take(RushManager::kMessageOver).size(), 1u);
}

TEST_F(RushManagerTest, BoutsLongerThanTwentySecondsEndTheRushAtTheNextJudgedBout) {
  loadTables({{1, 25.0f}}, 1.0f, 1.0f, 1.0f);
  answerRush();
  for (int frames = 0; frames < 30 && manager_->getState() != RushManager::kIdle; ++frames) frame(1.0f, frames % 2 == 0);
  EXPECT_EQ(manager_->getState(), RushManager::kIdle);
  EXPECT_EQ(take(RushManager::kMessageBout).size(), 1u);  // no wait for the hero's report
  const std::vector<Seen> over = take(RushManager::kMessageOver);
  ASSERT_EQ(over.size(), 1u);
  EXPECT_EQ(over[0].bytes[0], 0);
}

TEST_F(RushManagerTest, AMissedAnswerWindowEndsTheRushAtOnce) {
  loadTables({{1, 1.0f}}, 0.0f, 1.0f, 1.0f);  // a window of 0 closes in its first frame
  request(player_, other_, RushManager::kModeRush);
  frame(0.0f);
  frame(0.5f);
  ASSERT_EQ(manager_->getState(), RushManager::kAnswerWindow);
  frame(0.0f, true);
  EXPECT_EQ(manager_->getState(), RushManager::kIdle);
  const std::vector<Seen> over = take(RushManager::kMessageOver);
  ASSERT_EQ(over.size(), 1u);
  EXPECT_EQ(over[0].bytes[0], 0);
  EXPECT_TRUE(take(RushManager::kMessageAnswered).empty());
}

// The clash: the player's presses against two automatic presses in one
// second; ties go to the automatic side.
TEST_F(RushManagerTest, TheClashGoesToTheSideWithMorePressesAndTiesToTheAutomaticSide) {
  struct Case {
    int presses;
    bool playerWins;
  };
  for (const Case& c : {Case{1, false}, Case{2, false}, Case{3, true}}) {
    SCOPED_TRACE(c.presses);
    if (!manager_) loadTables({{1, 1.0f}}, 1.0f, 1.0f, 2.0f);
    seen_.clear();
    request(other_, player_, RushManager::kModeClash);
    for (int i = 0; i < 6 && manager_->getState() != RushManager::kClashBout; ++i) frame(0.5f);
    ASSERT_EQ(manager_->getState(), RushManager::kClashBout);
    EXPECT_EQ(manager_->getAutoInterval(), 0.5f);
    int pressed = 0;
    for (int frames = 0; frames < 8; ++frames) {
      const bool press = frames % 2 == 0 && pressed < c.presses;
      if (press) ++pressed;
      frame(0.125f, press);
    }
    ASSERT_EQ(manager_->getState(), RushManager::kClashOver);
    EXPECT_EQ(manager_->getPresses(), c.presses);
    EXPECT_EQ(manager_->getAutoPresses(), 2);
    const std::vector<Seen> won = take(RushManager::kMessageClashWon);
    const std::vector<Seen> lost = take(RushManager::kMessageClashLost);
    ASSERT_EQ(won.size(), 1u);
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(won[0].ints[0], id(c.playerWins ? player_ : other_));
    EXPECT_EQ(lost[0].ints[0], id(c.playerWins ? other_ : player_));
    EXPECT_EQ(take(RushManager::kMessageClashResult)[0].values, (std::vector<std::int32_t>{c.presses, 2}));
    motionDone(other_, 1);
    frame(0.0f);
    ASSERT_EQ(manager_->getState(), RushManager::kIdle);
  }
}

TEST_F(RushManagerTest, AnEventOrALostHeroAbortsTheRushInTheNextFrame) {
  loadTables({{1, 1.0f}}, 1.0f, 1.0f, 2.0f);
  request(other_, player_, RushManager::kModeClash);
  frame(0.0f);
  ASSERT_EQ(manager_->getState(), RushManager::kClashIntro);
  message::postMessageIntValue({0x20, RushManager::kMessageEventStart, -1}, 0, 0, false);
  frame(0.1f);
  EXPECT_EQ(manager_->getState(), RushManager::kIdle);
  std::vector<Seen> over = take(RushManager::kMessageOver);
  ASSERT_EQ(over.size(), 1u);
  EXPECT_EQ(over[0].bytes[0], 1);
  EXPECT_FALSE(manager_->isSuspended());

  seen_.clear();
  request(other_, player_, RushManager::kModeClash);
  frame(0.0f);
  ASSERT_EQ(manager_->getState(), RushManager::kClashIntro);
  other_->destroyNow();
  frame(0.1f);
  EXPECT_EQ(manager_->getState(), RushManager::kIdle);
  over = take(RushManager::kMessageOver);
  ASSERT_EQ(over.size(), 1u);
  EXPECT_EQ(over[0].bytes[0], 1);
}

// The message system holds at most 400 posts a frame: with the queue full
// the clash's own posts are dropped and counted, and the clash still runs
// to its result, which arrives once the queue has room.
TEST_F(RushManagerTest, AClashRunsOnWhileTheMessageQueueIsFull) {
  loadTables({{1, 1.0f}}, 1.0f, 1.0f, 2.0f);
  request(other_, player_, RushManager::kModeClash);
  for (int i = 0; i < 6 && manager_->getState() != RushManager::kClashBout; ++i) frame(0.5f);
  ASSERT_EQ(manager_->getState(), RushManager::kClashBout);
  seen_.clear();
  while (messages_->pendingMainCount() < 400) messages_->post(0x4000, 300000, nullptr, 0, -1);
  const std::uint64_t dropped = messages_->droppedCount();
  for (int frames = 0; frames < 3; ++frames) manager_->execute(0.125f);  // three progress posts
  EXPECT_EQ(messages_->droppedCount(), dropped + 3);
  messages_->dispatchMain(0.0f);
  for (int frames = 0; frames < 5; ++frames) frame(0.125f);
  ASSERT_EQ(manager_->getState(), RushManager::kClashOver);
  EXPECT_EQ(take(RushManager::kMessageClashWon).size(), 1u);
  EXPECT_EQ(take(RushManager::kMessageClashProgress).size(), 4u);
}

// ---- Staging ----------------------------------------------------------------------------------

// The rush camera over a camera controller whose view looks from behind
// the player's hero at the other, 3 ahead.
class RushStagingTest : public RushManagerTest {
protected:
  void SetUp() override {
    RushManagerTest::SetUp();
    CameraController::createInstance(world_.root);
    cameras_ = CameraController::getInstance();
    cameras_->setViewEyeAndTarget(Vector4{2.0f, 4.0f, -8.0f, 0.0f}, Vector4{0.0f, 1.0f, 3.0f, 0.0f}, 0);
    player_->setPosition(Vector4{});
    other_->setPosition(Vector4{0.0f, 0.0f, 3.0f, 0.0f});
    player_->registerStates();  // its own camera unit "HERO"
  }
  // The distance from the camera's target to its eye, its height taken off.
  float cameraDistance(std::int32_t mode) const {
    Vector4 eye = getCameraUnitEye(manager_->getCamera());
    eye.y -= manager_->getCameraParameters().height[mode];
    const Vector4 d = eye - getCameraUnitTarget(manager_->getCamera());
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  }
  Hero* ally(float x, float z) {
    Hero* hero = world_.hero(3 + static_cast<std::int32_t>(allies_.size()), 0);
    hero->setPosition(Vector4{x, 0.0f, z, 0.0f});
    hero->addFlags5(0x1000);  // at the player's side
    allies_.push_back(hero);
    return hero;
  }

  using Vector4 = ovn::math::Vector4;
  CameraController* cameras_ = nullptr;
  std::vector<Hero*> allies_;
};

TEST_F(RushStagingTest, TheRushCameraTakesTheViewAndGivesItBackAtTheEnd) {
  loadTables({{5, 0.5f}}, 1.0f, 1.0f, 1.0f);
  const CameraUnitPtr& camera = manager_->getCamera();
  ASSERT_TRUE(camera);
  EXPECT_STREQ(camera->name(), "RUSH");
  EXPECT_EQ(camera->kindCode(), kCameraXsca);
  EXPECT_EQ(camera->record().priority, RushManager::kCameraPriority);
  EXPECT_FALSE(isCameraUnitActive(camera));
  request(player_, other_, RushManager::kModeRush);
  frame(0.0f);
  EXPECT_TRUE(isCameraUnitActive(camera));
  EXPECT_FALSE(isCameraUnitFollowing(camera));
  EXPECT_EQ(getCameraUnitFov(camera), manager_->getCameraParameters().startFov);
  // Heroes without a skeleton stand their chests at the lowest height.
  answerRush();
  EXPECT_TRUE(isCameraUnitFollowing(camera));
  EXPECT_FALSE(manager_->isCameraPlaced());  // cleared again as the bouts begin
  EXPECT_EQ(manager_->getFirstChestHeight(), RushManager::kLowestChest);
  EXPECT_EQ(manager_->getSecondChestHeight(), RushManager::kLowestChest);
  // The first hero stands 1.7 before the second, facing it.
  EXPECT_NEAR(player_->getPosition().z, 3.0f - 1.7f, 1e-5f);
  EXPECT_NEAR(player_->getRotation().y, 0.0f, 1e-6f);
  EXPECT_TRUE(player_->hasActorFlag(Hero::kInvincibleMark));
  // The bout is lost: as the final bout starts the view goes back, the
  // player's own camera taking the rush camera's eye and target.
  const CameraUnitPtr& own = player_->getOwnCameraUnit();
  ASSERT_TRUE(own);
  Vector4 rushEye;
  Vector4 rushTarget;
  for (int frames = 0; frames < 40 && isCameraUnitActive(camera); ++frames) {
    rushEye = getCameraUnitEye(camera);
    rushTarget = getCameraUnitTarget(camera);
    frame(0.1f);
    if (manager_->getState() == RushManager::kBoutJudged) motionDone(player_, 0);
  }
  EXPECT_FALSE(isCameraUnitActive(camera));
  EXPECT_TRUE(manager_->isFinishing());
  const Vector4 eye = getCameraUnitEye(own);
  EXPECT_EQ(eye.x, rushEye.x);
  EXPECT_EQ(eye.z, rushEye.z);
  EXPECT_EQ(getCameraUnitTarget(own).z, rushTarget.z);
}

// Around the pair four spots (22.5 to 157.5 degrees off the line between
// them) are tried; walls on every side leave the camera looking as it does.
TEST_F(RushStagingTest, WithEverySpotBehindAWallTheCameraKeepsItsAngles) {
  for (bool walled : {false, true}) {
    SCOPED_TRACE(walled);
    if (!manager_) loadTables({{5, 0.5f}}, 1.0f, 1.0f, 1.0f);
    player_->setPosition(Vector4{});
    other_->setPosition(Vector4{0.0f, 0.0f, 3.0f, 0.0f});
    jux::CollisionManager::create();
    {
      StageBoxes walls;
      if (walled) {
        walls.add(Vector4{0.0f, 5.0f, 6.5f, 0.0f}, 12.0f, 10.0f, 0.5f);
        walls.add(Vector4{0.0f, 5.0f, -1.5f, 0.0f}, 12.0f, 10.0f, 0.5f);
        walls.add(Vector4{4.0f, 5.0f, 2.5f, 0.0f}, 0.5f, 10.0f, 12.0f);
        walls.add(Vector4{-4.0f, 5.0f, 2.5f, 0.0f}, 0.5f, 10.0f, 12.0f);
      }
      answerRush();
      const Vector4 home = manager_->getHomeAngles();
      const Vector4 angles = manager_->getCameraAngles();
      if (walled) {
        EXPECT_EQ(home.x, angles.x);
        EXPECT_EQ(home.y, angles.y);
      } else {
        // The spot nearest the old eye behind the player's hero: 157.5
        // degrees off the line to the other, level.
        EXPECT_NEAR(home.x, 0.0f, 1e-5f);
        EXPECT_NEAR(std::fabs(home.y), 157.5f * ovn::math::kPi / 180.0f, 1e-4f);
      }
    }
    jux::CollisionManager::destroy();
    message::postMessageIntValue({0x20, RushManager::kMessageEventStart, -1}, 0, 0, false);
    frame(0.0f);
    ASSERT_EQ(manager_->getState(), RushManager::kIdle);
  }
}

// Allies at the player's side stand beside the first hero as far from the
// second as it does; the camera stands back 1.7 times as far only for two
// or more.
TEST_F(RushStagingTest, TheCameraStandsFartherBackOnlyForTwoOrMoreAllies) {
  for (std::size_t count : {std::size_t{1}, std::size_t{2}}) {
    SCOPED_TRACE(count);
    if (!manager_) loadTables({{5, 0.5f}}, 1.0f, 1.0f, 1.0f);
    player_->setPosition(Vector4{});
    other_->setPosition(Vector4{0.0f, 0.0f, 3.0f, 0.0f});
    while (allies_.size() < count) ally(allies_.empty() ? 2.0f : -2.0f, 0.5f);
    answerRush();
    ASSERT_EQ(manager_->getAllies().count(), count);
    EXPECT_EQ(manager_->getCameraMode(), RushManager::kCameraRushWithAllies);
    for (Hero* hero : allies_) {
      const Vector4 d = hero->getPosition() - other_->getPosition();
      EXPECT_NEAR(std::sqrt(d.x * d.x + d.z * d.z), 3.0f, 1e-4f);
      EXPECT_NE(hero->getFlags5() & 0x200, 0u);
      EXPECT_EQ(hero->getRushPair().rushAlly, 1);
    }
    // The sides: the ally at +x stands at +x.
    EXPECT_GT(allies_[0]->getPosition().x, 0.0f);
    const float scale = count > 1 ? manager_->getCameraParameters().allyDistanceScale : 1.0f;
    EXPECT_NEAR(cameraDistance(RushManager::kCameraRushWithAllies),
                manager_->getCameraParameters().distance[1] * manager_->getCameraZoom() * scale, 1e-4f);
    message::postMessageIntValue({0x20, RushManager::kMessageEventStart, -1}, 0, 0, false);
    frame(0.0f);
    ASSERT_EQ(manager_->getState(), RushManager::kIdle);
  }
}

TEST_F(RushStagingTest, TheAnswerBlursTheScreenAroundTheStruckHero) {
  ovn::RenderConfig::create();
  struct Restore {
    ~Restore() {
      ovn::RenderConfig::hooks.worldToScreen = nullptr;
      ovn::RenderConfig::destroy();
    }
  } restore;
  // The point's x and z on the screen of 1920 x 1080.
  ovn::RenderConfig::hooks.worldToScreen = [](const ovn::math::Vector4& p) {
    return ovn::math::Vector4{p.x * 100.0f + 960.0f, p.y * 100.0f, 0.5f, 0.0f};
  };
  ovn::RenderConfig* config = ovn::RenderConfig::getInstance();
  config->radialBlurStopMinTime = 0.7f;
  loadTables({{5, 0.5f}}, 1.0f, 1.0f, 1.0f);
  answerRush();
  EXPECT_TRUE(config->radialBlurEnable);
  EXPECT_FLOAT_EQ(config->radialBlurCenter[0], 0.5f);
  EXPECT_FLOAT_EQ(config->radialBlurCenter[1], 100.0f / 1080.0f);  // 1.0 above its feet
  EXPECT_EQ(config->radialBlurMaxPower, 15.0f);
  EXPECT_EQ(config->radialBlurStopMagTime, 0.1f);
  EXPECT_EQ(config->radialBlurStartMinTime, 0.1f);
  EXPECT_EQ(config->radialBlurStopMinTime, 0.7f);  // left as it was
}

TEST_F(RushStagingTest, SparksFireOnConsecutiveFramesOnceTheirDelayPassed) {
  ActorEffect::create(world_.root);
  loadTables({{1, 1.0f}}, 1.0f, 2.0f, 2.0f);
  request(other_, player_, RushManager::kModeClash);
  for (int i = 0; i < 6 && manager_->getState() != RushManager::kClashBout; ++i) frame(0.5f);
  ASSERT_EQ(manager_->getState(), RushManager::kClashBout);
  frame(0.0f);
  const float count = manager_->getSparkCount();
  EXPECT_GE(count, 3.0f);
  EXPECT_LE(count, 7.0f);
  EXPECT_LE(manager_->getSparkTimer(), 0.5f);
  const ActorEffect* effects = ActorEffect::getInstance();
  std::uint32_t sparks = effects->busyEntryCount();
  constexpr float kStep = 1.0f / 64.0f;
  int frames = 0;
  while (manager_->getSparkTimer() - kStep > 0.0f && frames++ < 64) {
    frame(kStep);
    EXPECT_EQ(effects->busyEntryCount(), sparks);  // nothing before the delay
  }
  for (float left = count; left > 0.0f; left -= 1.0f) {
    frame(kStep);
    EXPECT_EQ(manager_->getSparkCount(), left - 1.0f);
    EXPECT_EQ(effects->busyEntryCount(), ++sparks);
  }
  const HitEffectEntry& spark = effects->entry(0);
  EXPECT_EQ(spark.impactSoundKind, 21);  // the clash's sound
  EXPECT_TRUE(spark.effectKind == 27 || spark.effectKind == 28);
}

TEST(RushManagerAttacks, ExcludedAttacksAreTheListedRanges) {
  for (std::int32_t id : {175, 179, 210, 214, 225, 229, 410, 414, 560, 564}) EXPECT_TRUE(RushManager::isClashExcludedAttack(id)) << id;
  for (std::int32_t id : {0, 174, 180, 209, 215, 409, 415, 559, 565}) EXPECT_FALSE(RushManager::isClashExcludedAttack(id)) << id;
}

}  // namespace
}  // namespace vask::test
