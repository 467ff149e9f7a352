// The effect area: its turned box, the effects it plays while the camera
// looks into the box (at the gadget or on the player), its intervals and
// its messages.

#include "game/stage/gadget/accessories_effect_area.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "game/camera/camera_controller.h"
#include "game/stage/gadget/accessories_player_effect.h"
#include "game/stage/area/area_loader.h"
#include "tests/game/stage/gadget/accessory_effects_fixture.h"

namespace vask::test::accessories_effect_area_test {
namespace {

using ovn::math::Vector4;

// The group whose name the area loader's one area of "stage_files" has.
constexpr const char* kAreaGroup = "stage_files";

// A player whose task is ready once ready is set.
class LoadingPlayer final : public ActorBase {
public:
  explicit LoadingPlayer(ovn::TaskBase* parent) : ActorBase(parent, "LOADING", kCategoryHero) {}
  void registerStates() override {}
  // The test flips this between frames, which gives a stretch where the game already points at the
  // new player but its task does not count as ready.
  bool query() override { return ready; }
  bool ready = false;
};

// The defaults describe a box that turns with yaw in degrees. Around the centre (0, 10, 0) it
// spans x -5 to 5, y 8 to 12 and z -3 to 3. The negative intervals ask for one play a visit.
struct AreaFields {
  const char* names = "fx_a";
  float minInterval = -1.0f;
  float maxInterval = -1.0f;
  std::uint8_t onPlayer = 0;
  Vector4 size{10.0f, 4.0f, 6.0f, 0.0f};
  float yaw = 0.0f;
};

class AccessoriesEffectAreaTest : public AccessoryEffectsFixture {
protected:
  void SetUp() override {
    AccessoryEffectsFixture::SetUp();
    AreaFileList files;
    // The loader's area and the gadget group must carry the same name, since the group added below
    // is looked up by it. The text is cut to the size of the name buffer.
    std::snprintf(files.name, sizeof files.name, "%s", kAreaGroup);
    AreaLoader* loader = AreaLoader::createInstanceFromFiles(root_, files, {});
    ASSERT_NE(loader, nullptr);
    // The loader needs some frames to turn active, and the loop gives up after 20 so that a stuck
    // loader cannot hang the test.
    for (int i = 0; i < 20 && !loader->isActive(); ++i) frame();
    CameraController::createInstance(root_);
    camera_ = CameraController::getInstance();
    // The target starts at the centre of the box, so an area made by add() is being looked into
    // from its first frame.
    lookAt({0.0f, 10.0f, 0.0f, 0.0f});
    area_ = manager_->addGroup(kAreaGroup);
    ASSERT_NE(area_, nullptr);
    // With an identity transform the record's positions are world positions, so the tests can
    // write camera targets directly in world units.
    area_->transform_ = ovn::math::matrixIdentity();
  }

  // An effect area at (0, 10, 0) in the area's group.
  Accessories_Effect_Area* add(const AreaFields& fields) {
    // Offsets used here: name at 0, centre at 16, size at 32, rotation in degrees at 48, effect
    // names at 72, shortest and longest interval at 80 and 84, and the on-player byte at 88.
    AccessoryRecord& record = newRecord(Accessories_Effect_Area::kRecordSize)
                                  .text(0, keep("ACS_AREA"))
                                  .put(16, Vector4{0.0f, 10.0f, 0.0f, 0.0f})
                                  .put(32, fields.size)
                                  .put(48, Vector4{0.0f, fields.yaw, 0.0f, 0.0f})
                                  .text(72, keep(fields.names))
                                  .put(80, fields.minInterval)
                                  .put(84, fields.maxInterval)
                                  .put(88, fields.onPlayer);
    auto* gadget = new ("Gadget") Accessories_Effect_Area(area_, "ACS_AREA", ActorBase::kCategoryGadget,
                                                         area_->id(), record.data(), 1);
    setUp(gadget);
    return gadget;
  }
  // The eye stays outside the box at z -20 and only the target moves. A target at z 30 counts as
  // looking away although the line of sight still crosses the box, so it is the target point that
  // decides.
  void lookAt(const Vector4& target) { camera_->setViewEyeAndTarget({0.0f, 10.0f, -20.0f, 0.0f}, target, 0); }
  // Holds only for an effect requested at the gadget itself. An effect put on the player has an id
  // too but no request here, so the on-player tests use playerHolds instead.
  bool playing(const Accessories_Effect_Area* gadget) const {
    return gadget->effectId_ != 0 && requestOf(gadget, gadget->effectId_) != nullptr;
  }

  CameraController* camera_ = nullptr;
  GadgetGroup* area_ = nullptr;
};

TEST_F(AccessoriesEffectAreaTest, TheBoxIsItsTurnedFootprintAndItsHeight) {
  AreaFields turned;
  // A quarter turn swaps the footprint's half sizes: 5 along x and 3 along z become 3 along x and
  // 5 along z, while the height is untouched.
  turned.yaw = 90.0f;
  const Accessories_Effect_Area* box = add(turned);
  ASSERT_EQ(box->corners_.count(), 4u);
  struct Case {
    Vector4 point;
    bool inside;
  };
  // The third point, (2.9, -4.9) on the ground plane, sits just within a corner of the turned
  // footprint, so a box that kept its unturned depth of 3 would fail it.
  const Case cases[] = {
      {{4.0f, 10.0f, 0.0f, 0.0f}, false},  // half the depth, 3, now lies along x
      {{0.0f, 10.0f, 4.0f, 0.0f}, true},
      {{2.9f, 10.0f, -4.9f, 0.0f}, true},
      {{0.0f, 8.0f, 0.0f, 0.0f}, true},  // both ends of the height count
      {{0.0f, 12.0f, 0.0f, 0.0f}, true},
      {{0.0f, 12.01f, 0.0f, 0.0f}, false},
      {{0.0f, 7.99f, 0.0f, 0.0f}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(box->isInBox(box->corners_, c.point), c.inside) << c.point.x << " " << c.point.y << " " << c.point.z;
  }
  const Accessories_Effect_Area* plain = add({});
  EXPECT_TRUE(plain->isInBox(plain->corners_, {4.0f, 10.0f, 0.0f, 0.0f}));  // unturned: 5 along x
}

TEST_F(AccessoriesEffectAreaTest, ANegativeIntervalPlaysOnceAVisitOfTheBox) {
  Accessories_Effect_Area* box = add({});
  frame();
  ASSERT_TRUE(playing(box));
  const std::int32_t first = box->effectId_;
  EXPECT_EQ(box->fired_, 1);
  // The camera has not moved, so fired_ has to hold back further plays; the unchanged id shows
  // that none was started under a new one.
  frames(5);
  EXPECT_EQ(box->effectId_, first);  // no second play

  lookAt({0.0f, 10.0f, 30.0f, 0.0f});
  frame();
  EXPECT_EQ(box->effectId_, 0);
  EXPECT_EQ(box->fired_, 0);  // re-armed
  // Any point of the box will do for the new visit: x 1 is within 5, y 9 lies between 8 and 12,
  // and z 1 is within 3.
  lookAt({1.0f, 9.0f, 1.0f, 0.0f});
  frame();
  EXPECT_TRUE(playing(box));
}

TEST_F(AccessoriesEffectAreaTest, EqualIntervalsReplaceTheEffectEveryThreeSecondsUnderOneId) {
  AreaFields fields;
  fields.names = "fx_a, fx_b;fx_c";
  // Equal bounds leave the random interval no room, so the wait is 3 seconds and can be measured.
  fields.minInterval = 3.0f;
  fields.maxInterval = 3.0f;
  Accessories_Effect_Area* box = add(fields);
  frame();
  ASSERT_TRUE(playing(box));
  const std::int32_t id = box->effectId_;
  EXPECT_GT(box->timer_, 2.9f);
  int replaced = 0;
  for (int i = 1; i <= 100 && !replaced; ++i) {
    // The timer runs down from frame to frame, so a value higher than before the frame can only
    // mean that it was set again by a new play.
    const float before = box->timer_;
    frame();
    if (box->timer_ > before) replaced = i;  // played again: the timer starts over
  }
  // Two frames of slack cover the frame in which the first play set the timer and the one in which
  // it runs out.
  EXPECT_NEAR(replaced * kFrame, 3.0f, 2 * kFrame);
  EXPECT_EQ(box->effectId_, id);
  EXPECT_TRUE(playing(box));

  AreaFields none;
  // Separators and blanks alone leave no name to pick, so the id stays 0 although the camera looks
  // into the box.
  none.names = " ,;";
  Accessories_Effect_Area* empty = add(none);
  frames(3);
  EXPECT_EQ(empty->effectId_, 0);
}

TEST_F(AccessoriesEffectAreaTest, OnThePlayerTheEffectIsAnAddedEffectThatLeavingTakesOff) {
  AreaFields fields;
  fields.onPlayer = 1;
  Accessories_Effect_Area* box = add(fields);
  frame();
  ASSERT_NE(box->effectId_, 0);
  EXPECT_TRUE(playerHolds(box->effectId_));
  EXPECT_EQ(requestOf(box, box->effectId_), nullptr);  // not at the gadget

  lookAt({0.0f, 10.0f, 30.0f, 0.0f});
  frame();
  EXPECT_EQ(playerEntries(), 0u);
  lookAt({0.0f, 10.0f, 0.0f, 0.0f});
  frame();
  ASSERT_EQ(playerEntries(), 1u);

  // A new player whose task is not ready: the effect is forgotten, not
  // taken off the old one; once ready, the new player gets it.
  auto* next = new ("LoadingPlayer") LoadingPlayer(root_);
  game_->setPlayer(next);
  // The box drops its id while the new player is not ready, yet the old player's entry stays,
  // which is why one entry is still counted.
  frames(2);
  EXPECT_EQ(box->effectId_, 0);
  EXPECT_EQ(playerEntries(), 1u);
  next->ready = true;
  frame();
  ASSERT_NE(box->effectId_, 0);
  EXPECT_TRUE(ActorAddEffect::getInstance()->has(next, 4, box->effectId_));
  // One entry is the old player's leftover, the other belongs to the new player.
  EXPECT_EQ(playerEntries(), 2u);
  const std::int32_t held = box->effectId_;
  // Destroying the gadget while its effect is held must take the entry off the player, or the
  // effect would outlive the box that could remove it.
  box->destroyNow();
  EXPECT_FALSE(ActorAddEffect::getInstance()->has(next, 4, held));
}

TEST_F(AccessoriesEffectAreaTest, AnOnPlayerEffectRefusedForAZonesEffectComesOnceTheZoneLetsGo) {
  // A player-effect zone around the player holds its kind-4 effect first.
  AccessoryRecord& zoneRecord = newRecord(Accessories_PlayerEffect::kRecordSize)
                                    .text(0, keep("ACS_PLAYER"))
                                    .text(64, keep("fx_b"))
                                    .put(72, 5.0f);
  auto* zone = new ("Gadget") Accessories_PlayerEffect(group_, "ACS_PLAYER", ActorBase::kCategoryGadget,
                                                      group_->id(), zoneRecord.data(), 1);
  setUp(zone);
  frame();
  ASSERT_TRUE(playerHolds(zone->effectId_));

  AreaFields fields;
  fields.onPlayer = 1;
  Accessories_Effect_Area* box = add(fields);
  frames(3);
  // A refused play must leave fired_ at 0. Were it set, the one play of this visit would be used
  // up and the effect would not come when the zone lets go.
  EXPECT_EQ(box->effectId_, 0);  // refused, and not taken as played
  EXPECT_EQ(box->fired_, 0);
  EXPECT_EQ(playerEntries(), 1u);

  // Moving the player away ends the zone's hold, while the camera still looks into the box, so the
  // waiting effect gets its turn without a new visit.
  player_->setPosition({30.0f, 0.0f, 0.0f, 0.0f});
  frames(2);
  EXPECT_EQ(zone->effectId_, 0);
  ASSERT_TRUE(playerHolds(box->effectId_));
  EXPECT_EQ(box->fired_, 1);

  // Played once: the same entry and effect request on later frames.
  const std::int32_t held = box->effectId_;
  // The request on the player is filed under the effect id plus 100 times the kind; id 7 with kind
  // 4, for instance, would give 407.
  const std::int32_t key = held + 100 * Accessories_Effect_Area::kAddEffectKind;
  const ovn::EffectPlayRequest* request = effects_->findRequest(player_->effectOwner(), key);
  ASSERT_NE(request, nullptr);
  // A replay under the same key would leave the id and the entry count as they are, so the serial
  // and the total number of requests are compared as well.
  const std::uint32_t serial = request->serial();
  const std::uint32_t requests = effects_->requestCount();
  frames(5);
  EXPECT_EQ(box->effectId_, held);
  EXPECT_EQ(playerEntries(), 1u);
  EXPECT_EQ(effects_->requestCount(), requests);
  request = effects_->findRequest(player_->effectOwner(), key);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->serial(), serial);
}

TEST_F(AccessoriesEffectAreaTest, EventRequestsOfItsGroupSwitchIsActiveAndTheGroupHideHolds) {
  loadDatabase({{"ACS_AREA", {0.0f, 0.0f, 0.0f}}});
  Accessories_Effect_Area* box = add({});
  frame();
  // Posts a message carrying two ids, in this order: the group, then a gadget name or 0. It also
  // runs a frame, so the checks after each call see the message handled.
  const auto post2 = [this](std::int32_t code, std::uint32_t a, std::uint32_t b) {
    message::appendData data;
    data.intsB.push(message::idToInt(a));
    data.intsB.push(message::idToInt(b));
    post(code, data);
    frame();
  };
  EXPECT_TRUE(box->isActive());
  // The id of another group must leave this gadget alone.
  post2(AccessoryGadgetBase::kCodeGroupEventShowEffectFlag, ovn::crc32String("elsewhere"), 0);
  EXPECT_TRUE(box->isActive());
  post2(AccessoryGadgetBase::kCodeGroupEventShowEffectFlag, area_->id(), 0);
  EXPECT_EQ(box->eventFlag_, 1);
  EXPECT_FALSE(box->isActive());
  post2(AccessoryGadgetBase::kCodeGroupEventShowEffect, area_->id(), 0);
  EXPECT_TRUE(box->isActive());

  post2(AccessoryGadgetBase::kCodeGroupHide, area_->id(), ovn::crc32String("ACS_AREA"));
  EXPECT_EQ(box->enabled_, 0);
  EXPECT_EQ(box->effectId_, 0);  // disabled: stopped
  // A plain show request does not lift a hide made through the group; only the matching group show
  // further down does.
  post(AccessoryGadgetBase::kCodeShow);
  frame();
  EXPECT_EQ(box->enabled_, 0);
  post2(AccessoryGadgetBase::kCodeGroupShow, area_->id(), ovn::crc32String("ACS_AREA"));
  EXPECT_EQ(box->enabled_, 1);
  // Hiding also ended the visit, so the box can play again although the camera never looked away.
  EXPECT_TRUE(playing(box));  // the next visit's play at once
}

}  // namespace
}  // namespace vask::test::accessories_effect_area_test
