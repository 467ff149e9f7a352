// The capture point: its area from the placement record and parameters,
// who occupies it and who gains, its reports to the stage rules, the start
// and stop requests, the area effect it shows and the online split between
// the host, which measures, and the other machines, which take the
// capturer the host sends.

#include "game/stage/gadget/gimmick_capture_point.h"

#include <cstring>
#include <cmath>
#include <list>
#include <optional>
#include <string>

#include "engine/app/timer.h"
#include "engine/online/packet_manager.h"
#include "game/net/net_task.h"
#include "game/net/onetime_packet_manager.h"
#include "game/rules/rules_gadget_link.h"
#include "game/stage/game_task.h"
#include "tests/game/stage/gadget/gimmick_fixture.h"
#include "tests/support/bundle_writer.h"
#include "tests/support/gadget_bundle_writer.h"
#include "tests/support/matching_stub.h"
#include "tests/support/queued_packets.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

// The placement record's fields as a bundle gives them (texts relocated to
// pointers).
struct Placement {
  std::string name = "cp";
  Vector4 position;
  Vector4 size{4.0f, 1.0f, 2.0f, 1.0f};
  Vector4 rotationDegrees;
  std::string label = "point_a";
  std::uint8_t hidden = 0;
  std::string shape = "BOX";
};

// Records the area effects instead of playing them.
class RecordingPoint : public Gimmick_CapturePoint {
public:
  using Gimmick_CapturePoint::Gimmick_CapturePoint;
  std::int32_t playEffect(const char* name, std::int32_t effectId, float scale, std::int32_t) override {
    played.push_back(name);
    playedId = effectId;
    playedScale = scale;
    return effectId;
  }
  void stopEffects(std::int32_t, bool) override { ++stops; }
  std::vector<std::string> played;
  std::int32_t playedId = -1;
  float playedScale = 0.0f;
  int stops = 0;
};

class Hero final : public ActorBase {
public:
  using ActorBase::ActorBase;
  void registerStates() override {}
  // Stands where the test puts it.
  void execute(float) override {}
};

class TeamPlayer final : public PlayerActor {
public:
  void markAsPlayer() override {}
  const ovn::WeakHandle& getSelfHandle() const override { return handle_; }
  std::int32_t getPlayerTeam() const override { return team; }
  std::int32_t getPlayerAreaId() const override { return -1; }
  const Vector4& getPlayerPosition() const override { return position_; }
  bool isActorSuspended() const override { return false; }
  std::int32_t team = 0;

private:
  Vector4 position_;
  ovn::WeakHandle handle_;
};

class CapturePointTest : public GimmickWorld {
protected:
  void SetUp() override {
    GimmickWorld::SetUp();
    messages_->subscribe(1, [this](const message::messageData& m) { occupants_.push_back(m); });
    row_ = gadgetRecord(GadgetGroup::kTypeGimmick, GadgetGroup::kKindCapturePoint);
    param("standard_rad", "1");
    param("caputure_time", "30");
    param("effect_neutral", "cp_neutral");
    param("effect_friendly", "cp_friendly");
    param("effect_enemy", "cp_enemy");
  }

  // A point of the placement, loaded and placed (one frame).
  RecordingPoint* addPoint(const Placement& placement, GadgetGroup* group = nullptr) {
    group = group ? group : group_;
    Placement& kept = placements_.emplace_back(placement);
    std::uint8_t* record = records_.emplace_back(std::vector<std::uint8_t>(96)).data();
    const auto text = [record](std::uint32_t offset, const std::string& value) {
      const char* pointer = value.c_str();
      std::memcpy(record + offset, &pointer, sizeof pointer);
    };
    text(0, kept.name);
    std::memcpy(record + 16, &kept.position, 16);
    std::memcpy(record + 32, &kept.size, 16);
    std::memcpy(record + 48, &kept.rotationDegrees, 16);
    text(64, kept.label);
    record[72] = kept.hidden;
    text(80, kept.shape);
    auto* point = new ("Gadget") RecordingPoint(group, kept.name.c_str(), ActorBase::kCategoryGadget, group->id(),
                                                record, 1);
    point->gadgetData_ = &row_;
    for (int i = 0; i < 20 && point->isSettingUp(); ++i) frame();
    EXPECT_FALSE(point->isSettingUp());
    return point;
  }
  ActorBase* addHero(std::int32_t team, const Vector4& position, std::uint32_t area = 0) {
    const std::string name = "hero" + std::to_string(heroCount_++);
    auto* hero = new ("Hero") Hero(root_, name.c_str(), ActorBase::kCategoryHero);
    hero->setTeam(team);
    hero->setArea(static_cast<std::int32_t>(area ? area : group_->id()), 1);
    hero->setPosition(position);
    return hero;
  }
  void start(const Gimmick_CapturePoint& point, std::initializer_list<std::uint8_t> reset = {},
             std::initializer_list<float> time = {}) {
    message::appendData data;
    data.pushId(point.labelId_);
    for (std::uint8_t b : reset) data.bools.push(b);
    for (float t : time) data.pushFloat(t);
    post(Gimmick_CapturePoint::kCodeStart, data);
    frame();
  }
  std::vector<message::messageData> occupantsSent() const {
    std::vector<message::messageData> out;
    for (const message::messageData& m : occupants_) {
      if (m.code == Gimmick_CapturePoint::kCodeOccupants) out.push_back(m);
    }
    return out;
  }
  std::list<Placement> placements_;
  std::list<std::vector<std::uint8_t>> records_;
  std::vector<message::messageData> occupants_;
  int heroCount_ = 0;
};

TEST_F(CapturePointTest, PlacementReadsTheRecordAndBuildsTheBoxCorners) {
  GadgetGroup* moved = manager_->addGroup("A2");
  ovn::math::matrixIdentity(moved->transform_);
  moved->transform_.row[3] = {100.0f, 0.0f, 50.0f, 1.0f};
  Placement placement;
  placement.position = {10.0f, 3.0f, 0.0f, 1.0f};
  placement.rotationDegrees = {0.0f, 90.0f, 0.0f, 0.0f};
  param("standard_rad", "2");
  Gimmick_CapturePoint* point = addPoint(placement, moved);
  EXPECT_TRUE(point->hasActorFlag(ActorBase::kActorInvincible));
  EXPECT_EQ(point->labelId_, ovn::crc32String("point_a"));
  EXPECT_EQ(point->areaShape(), Gimmick_CapturePoint::kShapeBox);
  EXPECT_TRUE(point->ready_ && point->enabled_);
  EXPECT_FALSE(point->captureEnabled());
  const Vector4 extent = point->areaExtent();
  EXPECT_EQ(extent.x, 8.0f);
  EXPECT_EQ(extent.z, 4.0f);
  // Width 8 along x turned by 90 degrees lies along z, around the point's
  // world position (the group's offset added once).
  const auto& corners = point->areaCorners();
  ASSERT_EQ(corners.count(), 4u);
  const Vector4& world = point->getPosition();
  EXPECT_FLOAT_EQ(world.x, 110.0f);
  EXPECT_FLOAT_EQ(world.z, 50.0f);
  for (const Vector4& c : {corners[0], corners[1], corners[2], corners[3]}) {
    EXPECT_NEAR(std::fabs(c.x - world.x), 2.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(c.z - world.z), 4.0f, 1e-4f);
  }
  struct Case {
    Vector4 p;
    bool inside;
  };
  for (const Case& c : {Case{{110.0f, 50.0f, 50.0f, 1.0f}, true}, Case{{111.9f, -9.0f, 53.9f, 1.0f}, true},
                        Case{{113.0f, 3.0f, 50.0f, 1.0f}, false}, Case{{110.0f, 3.0f, 54.5f, 1.0f}, false}}) {
    EXPECT_EQ(point->isInside(c.p), c.inside) << c.p.x << ", " << c.p.z;
  }
  ASSERT_EQ(manager_->gadgetStates().count(), 1u);
  EXPECT_EQ(manager_->gadgetStates()[0].actorId, point->getNameHash());
  EXPECT_EQ(manager_->gadgetStates()[0].flag, 0);
}

TEST_F(CapturePointTest, ABundlesCapturePointRecordsBecomeCapturePoints) {
  ovn::test::GadgetRecordWriter record(96);
  record.u64(0, 0).f32(16, 3.0f).f32(24, -2.0f).f32(32, 6.0f).u64(64, 1).u32(72, 1).u64(80, 2);
  ovn::test::GadgetBlobSpec blob;
  blob.recordSize = 96;
  blob.records = {record.bytes()};
  blob.texts = {"CP_NORTH", "north", "SPHERE"};
  addFile(std::string(GadgetManager::kGadgetFolder) + "cp.gdt",
          ovn::test::writeBundle({{"CAPTURE_POINT", ovn::test::writeGadgetBlob(blob)}}));
  manager_->loadGadgetFile("A1", "cp.gdt");
  Gimmick_CapturePoint* point = nullptr;
  for (int i = 0; i < 10 && !point; ++i) {
    frame();
    for (ovn::TaskBase* t = group_->firstChild(); t && !point; t = t->nextSibling()) {
      point = dynamic_cast<Gimmick_CapturePoint*>(t);
    }
  }
  ASSERT_NE(point, nullptr);
  EXPECT_STREQ(point->getGadgetName(), "CP_NORTH");
  EXPECT_EQ(point->labelId_, ovn::crc32String("north"));
  EXPECT_EQ(point->areaShape(), Gimmick_CapturePoint::kShapeSphere);
  EXPECT_EQ(point->hiddenAtStart_, 1);
  EXPECT_EQ(point->scale_.x, 6.0f);
  EXPECT_EQ(point->getPosition().x, 3.0f);
  EXPECT_EQ(point->getPosition().z, -2.0f);
}

// The stage rules' capture cycle finds its points through the gadget
// manager's link: by label id, the first in the actor manager's order.
TEST_F(CapturePointTest, TheStageRulesFindAPointByItsLabelAmongTheGadgetActors) {
  GadgetGroup* second = manager_->addGroup("A2");
  Placement a;
  Placement b;
  b.name = "cp_b";
  b.label = "point_b";
  Placement twin = a;
  twin.name = "cp_twin";
  addPoint(a);
  Gimmick_CapturePoint* pointB = addPoint(b, second);
  addPoint(twin, second);
  RulesGadget found;
  EXPECT_FALSE(findRulesGadget(ovn::crc32String("point_b"), found));  // nothing installed
  installRulesGadgetLink(&GadgetManager::rulesLink());
  ASSERT_TRUE(findRulesGadget(ovn::crc32String("point_b"), found));
  EXPECT_EQ(found.kind, GadgetGroup::kKindCapturePoint);
  EXPECT_EQ(found.group, static_cast<std::int32_t>(second->id()));
  EXPECT_EQ(found.state, pointB->getGadgetState());
  EXPECT_TRUE(found.alive);
  ASSERT_TRUE(findRulesGadget(ovn::crc32String("point_a"), found));
  EXPECT_EQ(found.group, static_cast<std::int32_t>(group_->id()));  // the first of the two
  EXPECT_FALSE(findRulesGadget(ovn::crc32String("nothing"), found));
  EXPECT_FALSE(findRulesGadget(0, found));
  installRulesGadgetLink(nullptr);
  EXPECT_FALSE(findRulesGadget(ovn::crc32String("point_b"), found));
}

TEST_F(CapturePointTest, AreaShapesAndSizes) {
  Placement sphere;
  sphere.shape = "SPHERE";
  sphere.size = {5.0f, 0.0f, 0.0f, 0.0f};
  param("standard_rad", "2");
  Gimmick_CapturePoint* round = addPoint(sphere);
  EXPECT_EQ(round->areaShape(), Gimmick_CapturePoint::kShapeSphere);
  EXPECT_EQ(round->areaCorners().count(), 0u);
  EXPECT_TRUE(round->isInside({9.9f, 1000.0f, 0.0f, 1.0f}));  // a radius, at any height
  EXPECT_TRUE(round->isInside({0.0f, -50.0f, -9.9f, 1.0f}));
  EXPECT_FALSE(round->isInside({10.0f, 0.0f, 0.0f, 1.0f}));

  Placement odd;
  odd.name = "cp2";
  odd.shape = "sphere";  // names are case-sensitive: a box
  EXPECT_EQ(addPoint(odd)->areaShape(), Gimmick_CapturePoint::kShapeBox);

  // Without "standard_rad" the area has no size and holds nobody, even at
  // its centre.
  param("standard_rad", "0");
  Placement flat;
  flat.name = "cp3";
  Gimmick_CapturePoint* none = addPoint(flat);
  EXPECT_FALSE(none->isInside({0.0f, 0.0f, 0.0f, 1.0f}));
  Placement hidden;
  hidden.name = "cp4";
  hidden.hidden = 1;
  Gimmick_CapturePoint* later = addPoint(hidden);
  EXPECT_FALSE(later->ready_ || later->enabled_);
}

TEST_F(CapturePointTest, OneTeamCapturesFromItsSecondFrameAndTwoTeamsContest) {
  Gimmick_CapturePoint* point = addPoint(Placement());
  start(*point);
  ASSERT_TRUE(point->captureEnabled());
  EXPECT_EQ(point->requiredTime(), 30.0f);  // "caputure_time" without a value list
  frame();
  EXPECT_TRUE(occupantsSent().empty());  // nobody inside: no report

  ActorBase* a = addHero(1, {0.5f, 0.0f, 0.5f, 1.0f});
  addHero(1, {5.0f, 0.0f, 0.0f, 1.0f});                             // outside the box
  addHero(0, {0.0f, 0.0f, 0.0f, 1.0f}, ovn::crc32String("OTHER"));  // another area
  addHero(-1, {0.0f, 0.0f, 0.0f, 1.0f});                            // no team
  frame();
  EXPECT_EQ(point->capturer(), 1);
  EXPECT_EQ(point->progress(1), 0.0f);
  frame();
  EXPECT_FLOAT_EQ(point->progress(1), kFrame);
  EXPECT_EQ(point->getTeam(), 1);  // the actor's team follows the capturer
  EXPECT_EQ(point->getHostileTeams(), ~2u);
  std::vector<message::messageData> sent = occupantsSent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].data.intsB.at(0), 1);
  EXPECT_EQ(sent[0].data.floats.at(0), 0.0f);
  EXPECT_FLOAT_EQ(sent[1].data.floats.at(0), kFrame);
  ASSERT_EQ(sent[1].data.intsA.size(), 1u);
  EXPECT_EQ(sent[1].data.intsA.at(0), message::idToInt(a->getNameHash()));

  // A second team: nobody gains, the report still names everyone inside.
  occupants_.clear();
  ActorBase* b = addHero(0, {-0.5f, 0.0f, -0.5f, 1.0f});
  frame();
  frame();
  EXPECT_EQ(point->capturer(), -1);
  EXPECT_FLOAT_EQ(point->progress(1), kFrame);
  EXPECT_EQ(point->progress(0), 0.0f);
  sent = occupantsSent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].data.intsB.at(0), -1);
  EXPECT_EQ(sent[1].data.floats.at(0), 0.0f);
  EXPECT_EQ(sent[1].data.intsA.size(), 2u);

  // Team 1 leaves; team 0 takes over; team 1 returns alone and continues
  // from what it had.
  a->setPosition({9.0f, 0.0f, 0.0f, 1.0f});
  frames(3);
  EXPECT_FLOAT_EQ(point->progress(0), 2 * kFrame);
  b->setPosition({9.0f, 0.0f, 0.0f, 1.0f});
  a->setPosition({0.0f, 0.0f, 0.0f, 1.0f});
  frames(3);
  EXPECT_FLOAT_EQ(point->progress(1), 3 * kFrame);
  EXPECT_FLOAT_EQ(point->progress(0), 2 * kFrame);
}

TEST_F(CapturePointTest, ContestCountsEveryHeroWhileTheReportNamesSixteen) {
  Gimmick_CapturePoint* point = addPoint(Placement());
  start(*point);
  for (int i = 0; i < 16; ++i) addHero(2, {0.0f, 0.0f, 0.0f, 1.0f});
  frames(2);
  EXPECT_EQ(point->capturer(), 2);
  addHero(0, {0.0f, 0.0f, 0.0f, 1.0f});  // the seventeenth
  occupants_.clear();
  frame();
  EXPECT_EQ(point->capturer(), -1);
  const std::vector<message::messageData> sent = occupantsSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].data.intsB.at(0), -1);
  EXPECT_EQ(sent[0].data.intsA.size(), 16u);
}

TEST_F(CapturePointTest, StartStopAndProgressMessages) {
  Gimmick_CapturePoint* point = addPoint(Placement());
  Placement other;
  other.name = "cp2";
  other.label = "point_b";
  Gimmick_CapturePoint* second = addPoint(other);
  start(*point, {0}, {45.0f});
  EXPECT_EQ(point->requiredTime(), 45.0f);
  EXPECT_FALSE(second->captureEnabled());  // not named: disabled, takes the time
  EXPECT_EQ(second->requiredTime(), 45.0f);

  // 40048 sets the progress of the teams it lists (team 3 and the float
  // without a team are ignored).
  message::appendData progress;
  for (std::int32_t team : {2, 3, 0}) progress.intsB.push(team);
  for (float value : {7.0f, 8.0f, 9.0f, 10.0f}) progress.pushFloat(value);
  post(Gimmick_CapturePoint::kCodeProgress, progress);
  frame();
  EXPECT_EQ(point->progress(2), 7.0f);
  EXPECT_EQ(point->progress(0), 9.0f);
  // A start without the reset flag keeps it, with the byte list empty it resets.
  start(*point, {0});
  EXPECT_EQ(point->progress(0), 9.0f);
  start(*point);
  EXPECT_EQ(point->progress(0), 0.0f);

  // 40047: progress and a report that is not final.
  posted_.clear();
  post(Gimmick_CapturePoint::kCodeReportRequest);
  frame();
  ASSERT_EQ(postedOf(Gimmick_CapturePoint::kCodeReport).size(), 2u);  // both points answer
  EXPECT_EQ(postedOf(Gimmick_CapturePoint::kCodeReport)[0].data.bools.at(0), 0);
  EXPECT_EQ(postedOf(Gimmick_CapturePoint::kCodeProgress).size(), 2u);

  // 59 with four values: the first three are the final progress, reported
  // (teams 0 and 1) as finished; the point hides.
  posted_.clear();
  message::appendData final;
  for (float value : {1.5f, 2.5f, 3.5f, 4.5f}) final.pushFloat(value);
  messages_->post(1, Gimmick_CapturePoint::kCodeFinal, &final, 0, -1);
  frame();
  const std::vector<message::messageData> reports = postedOf(Gimmick_CapturePoint::kCodeReport);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].data.bools.at(0), 1);
  EXPECT_EQ(reports[0].data.intsB.at(0), 0);
  EXPECT_EQ(reports[0].data.intsB.at(1), 1);
  EXPECT_EQ(reports[0].data.floats.at(0), 1.5f);
  EXPECT_EQ(reports[0].data.floats.at(1), 2.5f);
  EXPECT_EQ(reports[0].data.floats.size(), 2u);  // team 2 is never reported
  EXPECT_FALSE(point->captureEnabled());
  EXPECT_FALSE(point->ready_ || point->enabled_);
  EXPECT_EQ(point->progress(2), 0.0f);
}

TEST_F(CapturePointTest, ProgressIsPostedEveryQuarterSecondUnlessPaused) {
  Gimmick_CapturePoint* point = addPoint(Placement());
  start(*point);
  posted_.clear();
  frames(6);  // with the start's frame 0.2333 s
  EXPECT_TRUE(postedOf(Gimmick_CapturePoint::kCodeProgress).empty());
  frame();  // 0.2667 s
  EXPECT_EQ(postedOf(Gimmick_CapturePoint::kCodeProgress).size(), 1u);

  addHero(0, {0.0f, 0.0f, 0.0f, 1.0f});
  frames(3);
  post(Gimmick_CapturePoint::kCodeActorStop);
  frames(3);
  const float held = point->progress(0);
  EXPECT_FLOAT_EQ(held, 2 * kFrame);
  post(Gimmick_CapturePoint::kCodeActorRestart);
  frames(2);
  EXPECT_GT(point->progress(0), held);
}

TEST_F(CapturePointTest, TheAreaEffectFollowsTheCapturerAndThePlayersTeam) {
  GameTask* game = GameTask::createInstance(root_);
  ASSERT_NE(game, nullptr);
  TeamPlayer player;
  player.team = 1;
  RecordingPoint* point = addPoint(Placement());
  point->draw(kFrame);
  EXPECT_TRUE(point->played.empty());  // not started
  start(*point);
  point->draw(kFrame);
  point->draw(kFrame);
  ASSERT_EQ(point->played.size(), 1u);  // once per capturer change
  EXPECT_EQ(point->played[0], "cp_neutral");
  EXPECT_EQ(point->playedId, Gimmick_CapturePoint::kAreaEffectId);
  EXPECT_EQ(point->playedScale, 4.0f);

  addHero(1, {0.0f, 0.0f, 0.0f, 1.0f});
  frame();
  point->draw(kFrame);
  EXPECT_EQ(point->played.back(), "cp_neutral");  // no player
  game->setPlayer(&player);
  ActorBase* enemy = addHero(0, {0.0f, 0.0f, 0.0f, 1.0f});
  frame();
  enemy->setPosition({9.0f, 0.0f, 0.0f, 1.0f});
  frame();
  point->draw(kFrame);
  EXPECT_EQ(point->played.back(), "cp_friendly");
  // Held by another team than the player's.
  player.team = 0;
  point->played.clear();
  enemy->setTeam(2);
  enemy->setPosition({0.0f, 0.0f, 0.0f, 1.0f});
  frame();  // contested
  enemy->setPosition({9.0f, 0.0f, 0.0f, 1.0f});
  frame();
  point->draw(kFrame);
  EXPECT_EQ(point->played.back(), "cp_enemy");
  // A stop takes the effect away.
  post(Gimmick_CapturePoint::kCodeStop);
  frame();
  const int stops = point->stops;
  point->draw(kFrame);
  EXPECT_GT(point->stops, stops);
  EXPECT_EQ(point->played.back(), "cp_enemy");
  game->clearPlayer(&player);
}

TEST_F(CapturePointTest, OnlineTheHostMeasuresAndSendsTheCapturerAndOthersTakeIt) {
  goOnline(true);
  Gimmick_CapturePoint* point = addPoint(Placement());
  start(*point);
  addHero(2, {0.0f, 0.0f, 0.0f, 1.0f});
  frames(8);
  EXPECT_EQ(point->capturer(), 2);
  std::vector<ovn::test::QueuedPacket> sent = ovn::test::queuedPackets();
  std::vector<ovn::test::QueuedPacket> captures;
  for (const auto& p : sent) {
    if (p.type == OnetimePacketManager::kTypeCaptureState) captures.push_back(p);
  }
  ASSERT_EQ(captures.size(), 1u);
  ASSERT_EQ(captures[0].payload.size(), 8u);
  std::int32_t fields[2];
  std::memcpy(fields, captures[0].payload.data(), 8);
  EXPECT_EQ(message::intToId(fields[0]), point->getNameHash());
  EXPECT_EQ(fields[1], 2);
  // The host does not take capture states.
  Gimmick_CapturePoint::applyCapturePacket(point->getNameHash(), 0);
  EXPECT_EQ(point->capturer(), 2);

  // Another machine measures nothing and takes the host's capturer.
  NetTask::getInstance()->setHostFlag(false);
  const float progress = point->progress(2);
  occupants_.clear();
  frames(2);
  EXPECT_EQ(point->progress(2), progress);
  EXPECT_TRUE(occupantsSent().empty());
  Gimmick_CapturePoint::applyCapturePacket(point->getNameHash(), 0);
  EXPECT_EQ(point->capturer(), 0);
  EXPECT_EQ(point->progress(0), 0.0f);
  Gimmick_CapturePoint::applyCapturePacket(ovn::crc32String("nothing"), 1);  // no such point
  EXPECT_EQ(point->capturer(), 0);
}

// The holder of the area point is told each change of capturer, on the
// host as it measures and on another machine as it takes the host's, and
// -1 when the point stops.
TEST_F(CapturePointTest, EachChangeOfCapturerTellsTheHolderOfTheAreaPoint) {
  static std::vector<std::int32_t> told;
  told.clear();
  Gimmick_CapturePoint::setHolderSink([](std::int32_t team) { told.push_back(team); });
  goOnline(true);
  Gimmick_CapturePoint* point = addPoint(Placement());
  start(*point);
  ActorBase* hero = addHero(2, {0.0f, 0.0f, 0.0f, 1.0f});
  frames(4);
  addHero(1, {0.2f, 0.0f, 0.0f, 1.0f});  // contested: nobody holds it
  frames(2);
  hero->setPosition({9.0f, 0.0f, 0.0f, 1.0f});
  frames(2);
  EXPECT_EQ(told, (std::vector<std::int32_t>{2, -1, 1}));
  NetTask::getInstance()->setHostFlag(false);
  Gimmick_CapturePoint::applyCapturePacket(point->getNameHash(), 0);
  Gimmick_CapturePoint::applyCapturePacket(point->getNameHash(), 0);  // no change: not told again
  post(Gimmick_CapturePoint::kCodeStop);
  frame();
  EXPECT_EQ(told, (std::vector<std::int32_t>{2, -1, 1, 0, -1}));
  Gimmick_CapturePoint::setHolderSink(nullptr);
}

}  // namespace
}  // namespace vask::test
