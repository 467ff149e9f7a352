// The warp hole: the player's dwell before the warp request and the quiet
// after it, arrivals by the place request, appearing on a wake or activate
// request (effect, sound, collision, characters pushed off the spot, spawn
// points blocked), the state broadcast and the pause menu's warp lock.
#include "game/stage/gadget/parmanent_warp_hole.h"

#include <cstring>

#include "game/actor/enemy_side.h"
#include "game/event/runtime/event_manager.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "game/stage/gadget/gadget_kind.h"
#include "tests/game/stage/gadget/gimmick_fixture.h"
#include "tests/support/bundle_writer.h"
#include "tests/support/gadget_bundle_writer.h"

namespace vask::test {
namespace warp_hole_test {

using ovn::math::Vector4;

// A warp hole whose effect, sound and draw hooks write down their calls, so tests can check what
// would be played or drawn without any resources.
class RecordingHole final : public Parmanent_WarpHole {
public:
  using Parmanent_WarpHole::Parmanent_WarpHole;
  std::int32_t playEffect(const char* name, std::int32_t, float, std::int32_t) override {
    effects.emplace_back(name);
    return 1;
  }
  void drawHook() override { ++draws; }
  std::vector<std::string> effects;
  std::vector<std::string> cues;
  int draws = 0;
  std::uint32_t loops = 0;

protected:
  // Returns a new non-zero id per call when the row names a wait effect, and 0 otherwise. Tests
  // read loopEffectId() as "the loop is running" when it is not 0.
  std::uint32_t playLoopEffect() override { return gadgetData_ && gadgetData_->wait_effect[0] ? ++loops : 0; }
  void playWakeUpSound(const char* cue) override { cues.emplace_back(cue); }
};

// The player as the hole sees it: an actor with a position, an area and flags. It registers no
// states, so it stays where a test puts it unless the hole pushes it.
class WarpPlayer final : public ActorBase {
public:
  explicit WarpPlayer(ovn::TaskBase* parent) : ActorBase(parent, "PLAYER", kCategoryHero) {
    addActorFlags(kActorPresent);
  }
  void registerStates() override {}
};

// The enemy side's characters as points the warp hole may push, and its
// spawn points' blocking requests.
struct FakeEnemySide {
  // The hooks are plain function pointers without a context argument, so what they record has to
  // be static. SetUp empties both lists, or points from one test would show up in the next.
  static inline std::vector<Vector4> points;
  static inline std::int32_t clearedArea = 0;
  static inline std::vector<Vector4> blockedAt;
  // Offers all points to the hole's push function, which moves those that are too close in place.
  // Its result is ignored, because the tests compare the points themselves.
  static void clearSpot(std::int32_t areaId, const Vector4& centre, bool (*push)(const Vector4&, Vector4&)) {
    clearedArea = areaId;
    for (Vector4& p : points) push(centre, p);
  }
  static void blockSpawnPoints(const Vector4& centre, float radius) {
    // The blocked radius equals the clearance that pushOut() uses, so the spot is kept free out to
    // the distance characters are pushed to.
    EXPECT_FLOAT_EQ(radius, 3.5f);
    blockedAt.push_back(centre);
  }
};

class WarpHoleTest : public GimmickFixture {
protected:
  void SetUp() override {
    GimmickFixture::SetUp();
    // Adds the messages of category 0x200 to posted_, so that postedOf() also finds the character
    // placements.
    messages_->subscribe(0x200, [this](const message::messageData& m) { posted_.push_back(m); });
    ASSERT_NE(EventManager::createInstance(root_), nullptr);
    player_ = new ("WarpPlayer") WarpPlayer(root_);
    // The hole reacts to a player in its own area, so the player starts in the area of the group
    // that the holes belong to.
    player_->setArea(static_cast<std::int32_t>(group_->id()), 1);
    // Far outside the holes these tests add, so nothing triggers while a hole is still being set
    // up.
    player_->setPosition({50.0f, 0.0f, 50.0f, 1.0f});
    game_->setPlayer(player_);
    FakeEnemySide::points.clear();
    FakeEnemySide::blockedAt.clear();
    side_.clearSpot = &FakeEnemySide::clearSpot;
    side_.blockSpawnPoints = &FakeEnemySide::blockSpawnPoints;
    setEnemySide(&side_);
    group_->transform_ = ovn::math::matrixIdentity();
    row_ = gadgetRecord(GadgetGroup::kTypeParmanent, 0);
    // The trigger radius the tests measure against: a player 1.41 away is inside, one exactly 2
    // away is not.
    param("check_radius", "2");
    // Without a wait effect in the row, playLoopEffect() above would return 0 and the loop checks
    // could not tell a running hole from a halted one.
    std::strcpy(row_.wait_effect, "warp_loop");
  }
  void TearDown() override {
    // The registered side is a member of this fixture, so it is unregistered before the fixture
    // goes away and the global pointer would dangle.
    setEnemySide(nullptr);
    GimmickFixture::TearDown();
  }

  // A hole in the state text at position, labelled "warp_a", leading to
  // "warp_b"; with a box collision when collide.
  RecordingHole* addHole(const char* state, const Vector4& position = {0.0f, 0.0f, 0.0f, 1.0f},
                         bool collide = false, const char* label = "warp_a", const char* destination = "warp_b") {
    // Writes to the shared row before the hole is built from it. The setting is not undone, so
    // holes added later in the same test would get the box too.
    if (collide) {
      row_.col_type = static_cast<std::int32_t>(GadgetCollisionType::BOX);
      row_.col_size[0] = row_.col_size[1] = row_.col_size[2] = 1.0f;
    }
    std::uint8_t* bytes = records_.emplace_back(std::vector<std::uint8_t>(160)).data();
    // Stores the pointer itself in the record and not the characters. The text must therefore
    // outlive the hole, which holds for the string literals the tests pass.
    const auto text = [bytes](std::uint32_t offset, const char* value) {
      std::memcpy(bytes + offset, &value, sizeof value);
    };
    text(0, "warp");
    std::memcpy(bytes + 16, &position, 16);
    const Vector4 size{1.0f, 1.0f, 1.0f, 0.0f};
    std::memcpy(bytes + 32, &size, 16);
    text(96, label);
    text(Parmanent_WarpHole::kDestinationText, destination);
    text(Parmanent_WarpHole::kStateText, state);
    auto* hole = new ("Gadget")
        RecordingHole(group_, "warp", ActorBase::kCategoryGadget, group_->id(), bytes, 1);
    // Must come before the first frame, because the set-up in the loop below works from this row.
    hole->gadgetData_ = &row_;
    for (int i = 0; i < 20 && hole->isSettingUp(); ++i) frame();
    EXPECT_FALSE(hole->isSettingUp());
    // Drops what was sent during set-up, so counts start with a finished hole. It also drops
    // messages of earlier holes: a test that adds a second one counts from zero again.
    posted_.clear();
    return hole;
  }

  // A frame of dt with its post-execute, then what it sent is delivered.
  void step(float dt) {
    // The timer gets the same time step as the phases, so code that reads the timer and code that
    // uses its argument agree on how much time has passed.
    ovn::Timer::getInstance()->scaledDelta_ = dt;
    // Delivers what the test posted before the frame, so a request already takes effect in this
    // step's execute.
    messages_->dispatchMain(dt);
    ovn::test::runExecuteFrame(root_, dt);
    ovn::TaskBase::runPhase(root_, ovn::TaskBase::kPhasePostExecute, dt);
    messages_->dispatchMain(dt);
  }
  void steps(int count, float dt) {
    for (int i = 0; i < count; ++i) step(dt);
  }
  // ints go to intsA and bytes to bools, then a single frame runs. When this returns, the hole has
  // handled the request and has also had one execute with its new state.
  void sendToHole(std::int32_t code, std::initializer_list<std::int32_t> ints,
                  std::initializer_list<std::uint8_t> bytes) {
    message::appendData data;
    for (std::int32_t v : ints) data.intsA.push(v);
    for (std::uint8_t b : bytes) data.bools.push(b);
    post(code, data);
    step(kFrame);
  }
  static std::int32_t label() { return message::idToInt(ovn::crc32String("warp_a")); }
  std::size_t warps() const { return postedOf(Parmanent_WarpHole::kCodeWarp).size(); }

  WarpPlayer* player_ = nullptr;
  EnemySide side_;
};

// The match is exact and in capitals. Any other text, and a null pointer too, means invisible.
TEST_F(WarpHoleTest, StatesOfThePlacementText) {
  EXPECT_EQ(Parmanent_WarpHole::stateOfText("INVISIBLE"), 0);
  EXPECT_EQ(Parmanent_WarpHole::stateOfText("SLEEP"), 1);
  EXPECT_EQ(Parmanent_WarpHole::stateOfText("ACTIVE"), 2);
  EXPECT_EQ(Parmanent_WarpHole::stateOfText("active"), 0);
  EXPECT_EQ(Parmanent_WarpHole::stateOfText(nullptr), 0);
}

TEST_F(WarpHoleTest, ThePlayerInsideForTwoHundredthsAsksForTheWarpOnceThenItStaysQuietASecond) {
  RecordingHole* hole = addHole("ACTIVE");
  EXPECT_EQ(hole->checkRadius(), 2.0f);
  // The distance is the root of 2, about 1.41, and so inside the radius of 2. The first frame of
  // 0.01 s is half the dwell; the second completes 0.02 s and sends the request.
  player_->setPosition({1.0f, 0.0f, 1.0f, 1.0f});
  step(0.01f);
  EXPECT_EQ(warps(), 0u);
  step(0.01f);
  const auto sent = postedOf(Parmanent_WarpHole::kCodeWarp);
  ASSERT_EQ(sent.size(), 1u);
  // The request carries the id of the destination label and not that of the hole's own.
  EXPECT_EQ(message::intToId(sent[0].data.intsA.at(0)), ovn::crc32String("warp_b"));
  EXPECT_EQ(sent[0].category, 4);
  // 98 frames add 0.98 s, still within the quiet second. The five that follow reach 1.03 s, which
  // leaves room for the end of the quiet and another dwell of 0.02 s.
  steps(98, 0.01f);
  EXPECT_EQ(warps(), 1u);
  steps(5, 0.01f);  // the cooldown ran out; still inside
  EXPECT_EQ(warps(), 2u);
  EXPECT_EQ(hole->warpState(), Parmanent_WarpHole::kActive);
}

TEST_F(WarpHoleTest, NothingTriggersOutsideTheSphereInAnotherAreaOrWhileSleepingOrLocked) {
  RecordingHole* hole = addHole("ACTIVE");
  player_->setPosition({2.0f, 0.0f, 0.0f, 1.0f});  // on the sphere: not inside
  steps(3, kFrame);
  EXPECT_EQ(warps(), 0u);
  // From here the player stands well inside, so each block shows that one condition alone holds
  // the warp back: the area, the defeated flag, then the pause menu's lock.
  player_->setPosition({0.5f, 0.0f, 0.0f, 1.0f});
  player_->setArea(7, 1);
  steps(3, kFrame);
  EXPECT_EQ(warps(), 0u);
  player_->setArea(static_cast<std::int32_t>(group_->id()), 1);
  player_->addActorFlags(ActorBase::kActorDefeated);
  steps(3, kFrame);
  EXPECT_EQ(warps(), 0u);
  player_->removeActorFlags(ActorBase::kActorDefeated);
  IngamePauseMenuTask* pause = IngamePauseMenuTask::createInstance(root_, 0);
  ASSERT_NE(pause, nullptr);
  pause->setWarpLock(true);
  steps(3, kFrame);
  EXPECT_EQ(warps(), 0u);
  // The lock also keeps the menu's warp flag down. Once it is lifted, one frame is enough for both
  // the request and the flag.
  EXPECT_FALSE(pause->warpFlag());
  pause->setWarpLock(false);
  step(kFrame);
  EXPECT_EQ(warps(), 1u);
  EXPECT_TRUE(pause->warpFlag());
  // Adding this hole clears posted_, so the count of 0 below covers the sleeping hole alone. It
  // lies 100 away, which takes the player out of reach of the first one.
  RecordingHole* sleeping = addHole("SLEEP", {100.0f, 0.0f, 0.0f, 1.0f});
  player_->setPosition({100.0f, 0.0f, 0.0f, 1.0f});
  steps(3, kFrame);
  EXPECT_EQ(warps(), 0u);
  EXPECT_EQ(sleeping->warpState(), Parmanent_WarpHole::kSleeping);
  EXPECT_EQ(sleeping->loopEffectId(), 0u);
  EXPECT_NE(hole->loopEffectId(), 0u);
}

TEST_F(WarpHoleTest, HaltedHolesStopTheirLoopAndNeitherTriggerNorDrawAndInvisibleOnesAreNotDrawn) {
  RecordingHole* active = addHole("ACTIVE");
  RecordingHole* invisible = addHole("INVISIBLE", {50.0f, 0.0f, 0.0f, 1.0f});
  step(kFrame);
  // step() does not run the draw phase, so the test runs it by hand whenever it wants to see what
  // is drawn.
  ovn::TaskBase::runPhase(root_, ovn::TaskBase::kPhaseDraw, kFrame);
  EXPECT_GT(active->draws, 0);
  EXPECT_EQ(invisible->draws, 0);
  EXPECT_NE(active->loopEffectId(), 0u);
  post(20001);  // the manager halts the gadgets
  step(kFrame);
  // Taken after the halt has been delivered, so the comparison below shows that the later draw
  // phase added nothing.
  const int drawn = active->draws;
  player_->setPosition({0.5f, 0.0f, 0.0f, 1.0f});
  steps(3, kFrame);
  ovn::TaskBase::runPhase(root_, ovn::TaskBase::kPhaseDraw, kFrame);
  EXPECT_EQ(active->loopEffectId(), 0u);
  EXPECT_EQ(warps(), 0u);
  EXPECT_EQ(active->draws, drawn);
  // The player has been inside throughout the halt, and a single frame after the release sends the
  // request.
  post(20002);
  step(kFrame);
  EXPECT_EQ(warps(), 1u);
}

TEST_F(WarpHoleTest, APlaceRequestPutsTheCharacterAboveTheHoleWhichWaitsUntilThePlayerLeft) {
  RecordingHole* hole = addHole("ACTIVE", {4.0f, 2.0f, 0.0f, 1.0f});
  // Only 0.5 from the centre, so an active hole would ask for a warp and send the new arrival
  // straight back. The used state is what prevents it.
  player_->setPosition({4.0f, 2.5f, 0.0f, 1.0f});  // the player arrives as the request comes
  sendToHole(Parmanent_WarpHole::kCodePlace, {label(), 9, 0}, {1});
  const auto placed = postedOf(Parmanent_WarpHole::kCodePlaceCharacter);
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0].category, 0x200);
  EXPECT_EQ(placed[0].data.intsA.at(0), 9);
  // The character is placed 1 above the hole: 2 + 1 = 3.
  EXPECT_FLOAT_EQ(placed[0].data.vectors.at(0).y, 3.0f);
  EXPECT_FLOAT_EQ(placed[0].data.vectors.at(0).x, 4.0f);
  EXPECT_EQ(postedOf(Parmanent_WarpHole::kCodeArrived).size(), 1u);
  EXPECT_EQ(hole->warpState(), Parmanent_WarpHole::kUsed);
  steps(40, kFrame);
  EXPECT_EQ(warps(), 0u);
  EXPECT_EQ(hole->warpState(), Parmanent_WarpHole::kUsed);
  // Leaving the sphere is what ends the used state, not the passing of time: the 40 frames before
  // did not change it. After that, coming back in triggers as usual.
  player_->setPosition({40.0f, 0.0f, 0.0f, 1.0f});
  step(kFrame);
  EXPECT_EQ(hole->warpState(), Parmanent_WarpHole::kActive);
  player_->setPosition({4.0f, 2.5f, 0.0f, 1.0f});
  step(kFrame);
  EXPECT_EQ(warps(), 1u);
}

TEST_F(WarpHoleTest, TheWarpFadeOfTheRequestedDestinationPlacesThePlayerOnTheOtherHole) {
  // The two holes lead to each other's label, so the id in the request of the first must be the
  // label that the second answers to.
  addHole("ACTIVE", {0.0f, 0.0f, 0.0f, 1.0f}, false, "warp_a", "warp_b");
  RecordingHole* there = addHole("ACTIVE", {30.0f, 0.0f, 0.0f, 1.0f}, false, "warp_b", "warp_a");
  player_->setPosition({0.5f, 0.0f, 0.0f, 1.0f});
  step(kFrame);
  const auto asked = postedOf(Parmanent_WarpHole::kCodeWarp);
  ASSERT_EQ(asked.size(), 1u);
  // The warp request's receiver starts the fade towards the destination.
  message::appendData fade;
  // Passes on the id the hole really sent instead of a constant, so the test covers the whole way
  // from the request to the placement. The 5 is the character to place.
  fade.intsA.push(asked[0].data.intsA.at(0));
  fade.intsA.push(5);
  post(40084, fade);
  // This test creates no colour fade task, and the placement arrives within three frames.
  steps(3, kFrame);
  const auto placed = postedOf(Parmanent_WarpHole::kCodePlaceCharacter);
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0].data.intsA.at(0), 5);
  EXPECT_FLOAT_EQ(placed[0].data.vectors.at(0).x, 30.0f);
  EXPECT_EQ(postedOf(Parmanent_WarpHole::kCodeArrived).size(), 1u);
  // Nothing here moves the player, who so counts as gone at once.
  EXPECT_EQ(there->warpState(), Parmanent_WarpHole::kActive);
}

TEST_F(WarpHoleTest, PlaceRequestsForAnotherLabelOrGroupAreIgnoredAndAnEmptyByteListSendsNoArrival) {
  RecordingHole* hole = addHole("ACTIVE");
  // The first request has a foreign label and the second a foreign group. Neither places anyone,
  // and the hole stays active instead of becoming used.
  sendToHole(Parmanent_WarpHole::kCodePlace, {label() + 1, 9, 0}, {1});
  sendToHole(Parmanent_WarpHole::kCodePlace, {label(), 9, 12345}, {1});
  EXPECT_TRUE(postedOf(Parmanent_WarpHole::kCodePlaceCharacter).empty());
  EXPECT_EQ(hole->warpState(), Parmanent_WarpHole::kActive);
  sendToHole(Parmanent_WarpHole::kCodePlace, {label(), 9, message::idToInt(group_->id())}, {});
  EXPECT_EQ(postedOf(Parmanent_WarpHole::kCodePlaceCharacter).size(), 1u);
  EXPECT_TRUE(postedOf(Parmanent_WarpHole::kCodeArrived).empty());
  // With just the label in the list, the character and the group read as 0. A group of 0 is
  // accepted by any hole, so the placement goes out; the zero byte holds back the arrival.
  sendToHole(Parmanent_WarpHole::kCodePlace, {label()}, {0});  // missing entries read as 0
  EXPECT_EQ(postedOf(Parmanent_WarpHole::kCodePlaceCharacter).size(), 2u);
  EXPECT_TRUE(postedOf(Parmanent_WarpHole::kCodeArrived).empty());
}

TEST_F(WarpHoleTest, ActivatingAnInvisibleHoleMakesItAppearAndActiveInOneStep) {
  std::strcpy(row_.wakeup_effect, "warp_wake");
  std::strcpy(row_.wakeup_SE, "SE_WARP");
  RecordingHole* hole = addHole("INVISIBLE", {0.0f, 0.0f, 0.0f, 1.0f}, true);
  // An invisible hole has its box but keeps it switched off, so that nobody bumps into something
  // they cannot see.
  EXPECT_FALSE(hole->isCollisionEnabled());
  step(kFrame);
  auto states = postedOf(Parmanent_WarpHole::kCodeState);
  ASSERT_FALSE(states.empty());
  // The last message is taken because the state may have been sent more than once. Its byte is 0
  // while the hole is not active and 1 once it is.
  EXPECT_EQ(states.back().data.bools.at(0), 0);
  EXPECT_EQ(message::intToId(states.back().data.intsA.at(0)), group_->id());
  // At 3 the player is outside the trigger radius of 2 but within the clearance of 3.5, so he gets
  // pushed without asking for a warp.
  player_->setPosition({3.0f, 0.0f, 0.0f, 1.0f});
  // One point lies 3 away and must be pushed, the other 4 away and must stay.
  FakeEnemySide::points = {{0.0f, 0.0f, 3.0f, 1.0f}, {4.0f, 0.0f, 0.0f, 1.0f}};
  sendToHole(Parmanent_WarpHole::kCodeActivate, {label()}, {0});  // a zero byte activates nothing
  EXPECT_EQ(hole->warpState(), Parmanent_WarpHole::kInvisible);
  sendToHole(Parmanent_WarpHole::kCodeActivate, {label()}, {1});
  // A wake request leaves an invisible hole asleep, but an activate request goes through to active
  // in the same step, and the wake effect and sound are still played just once.
  EXPECT_EQ(hole->warpState(), Parmanent_WarpHole::kActive);
  EXPECT_EQ(hole->effects, std::vector<std::string>{"warp_wake"});
  EXPECT_EQ(hole->cues, std::vector<std::string>{"SE_WARP"});
  EXPECT_TRUE(hole->isCollisionEnabled());
  // Pushed outwards along x from 3 to the edge at 3.5 and raised by 0.1.
  EXPECT_FLOAT_EQ(player_->getPosition().x, 3.5f);
  EXPECT_FLOAT_EQ(player_->getPosition().y, 0.1f);
  EXPECT_EQ(FakeEnemySide::clearedArea, static_cast<std::int32_t>(group_->id()));
  EXPECT_FLOAT_EQ(FakeEnemySide::points[0].z, 3.5f);
  EXPECT_FLOAT_EQ(FakeEnemySide::points[0].y, 0.1f);
  EXPECT_FLOAT_EQ(FakeEnemySide::points[1].x, 4.0f);
  EXPECT_FLOAT_EQ(FakeEnemySide::points[1].y, 0.0f);
  EXPECT_FALSE(FakeEnemySide::blockedAt.empty());
  states = postedOf(Parmanent_WarpHole::kCodeState);
  EXPECT_EQ(states.back().data.bools.at(0), 1);
}

TEST_F(WarpHoleTest, WakeOnlyMakesAnInvisibleHoleSleepWhichActivateThenWakes) {
  RecordingHole* hole = addHole("INVISIBLE");
  sendToHole(Parmanent_WarpHole::kCodeWake, {label() + 1}, {});
  EXPECT_EQ(hole->warpState(), Parmanent_WarpHole::kInvisible);
  // A wake request needs no byte, unlike an activate request. The repeated one below leaves the
  // sleeping hole as it is, so it never wakes by being asked twice.
  sendToHole(Parmanent_WarpHole::kCodeWake, {label()}, {});
  EXPECT_EQ(hole->warpState(), Parmanent_WarpHole::kSleeping);
  sendToHole(Parmanent_WarpHole::kCodeWake, {label()}, {});
  EXPECT_EQ(hole->warpState(), Parmanent_WarpHole::kSleeping);
  hole->wakeUp();
  EXPECT_EQ(hole->warpState(), Parmanent_WarpHole::kActive);
  // The hole went through three states but still has a single record in the registry.
  EXPECT_EQ(manager_->gadgetStates().count(), 1u);
}

TEST_F(WarpHoleTest, PushOutMovesOnlyPointsWithinTheClearance) {
  struct Case {
    Vector4 p;
    bool moved;
    Vector4 expected;
  };
  // The centre is off the origin, so a push that forgot to add it back would show. From (13, 5,
  // 10) the offset is 3 along x; it is stretched to 3.5, giving x = 13.5, and y rises by 0.1 to
  // 5.1. The point (12, 8, 10) is 2 aside and 3 up, a distance of about 3.61, and stays.
  const Vector4 centre{10.0f, 5.0f, 10.0f, 1.0f};
  const Case cases[] = {
      {{13.0f, 5.0f, 10.0f, 1.0f}, true, {13.5f, 5.1f, 10.0f, 1.0f}},
      {{10.0f, 5.0f, 7.0f, 1.0f}, true, {10.0f, 5.1f, 6.5f, 1.0f}},
      {{14.0f, 5.0f, 10.0f, 1.0f}, false, {14.0f, 5.0f, 10.0f, 1.0f}},
      {{12.0f, 8.0f, 10.0f, 1.0f}, false, {12.0f, 8.0f, 10.0f, 1.0f}},   // 3D distance over 3.5
      {{10.0f, 7.0f, 10.0f, 1.0f}, false, {10.0f, 7.0f, 10.0f, 1.0f}},   // straight above: no direction
      {{13.5f, 5.0f, 10.0f, 1.0f}, false, {13.5f, 5.0f, 10.0f, 1.0f}},   // already at the edge
  };
  for (const Case& c : cases) {
    // pushOut() changes its argument, so it works on a copy. The coordinates are compared for
    // unmoved points too, to show that a false result leaves the point alone.
    Vector4 p = c.p;
    EXPECT_EQ(Parmanent_WarpHole::pushOut(centre, p), c.moved) << c.p.x << "," << c.p.y << "," << c.p.z;
    EXPECT_NEAR(p.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-5f);
    EXPECT_NEAR(p.z, c.expected.z, 1e-5f);
  }
}

TEST_F(WarpHoleTest, ABundlesWarpHoleRecordBecomesAWarpHoleWithItsDestinationAndState) {
  ovn::test::GadgetRecordWriter record(160);
  // As in a loaded file, the text fields hold indices into blob.texts: 1 is the label "lab", 2 the
  // destination "there" and 3 the state "SLEEP".
  record.u64(0, 0).f32(16, 3.0f).u64(96, 1).u64(Parmanent_WarpHole::kDestinationText, 2);
  record.u64(Parmanent_WarpHole::kStateText, 3);
  ovn::test::GadgetBlobSpec blob;
  blob.recordSize = 160;
  blob.tables = {ovn::test::Json2BinBlockSpec{}, ovn::test::Json2BinBlockSpec{}};
  blob.records = {record.bytes()};
  blob.texts = {"G_WARP", "lab", "there", "SLEEP"};
  addFile(std::string(GadgetManager::kGadgetFolder) + "warp.gdt",
          ovn::test::writeBundle({{"WARP_HOLE", ovn::test::writeGadgetBlob(blob)}}));
  manager_->loadGadgetFile("A1", "warp.gdt");
  Parmanent_WarpHole* made = nullptr;
  for (int i = 0; i < 10 && !made; ++i) {
    frame();
    for (ovn::TaskBase* t = group_->firstChild(); t && !made; t = t->nextSibling()) {
      // The cast picks the warp hole out of the group's children. It stays null until loading has
      // created the hole, which the loop allows ten frames for.
      made = dynamic_cast<Parmanent_WarpHole*>(t);
    }
  }
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->labelId_, ovn::crc32String("lab"));
  EXPECT_EQ(made->destinationId(), ovn::crc32String("there"));
  EXPECT_EQ(made->warpState(), Parmanent_WarpHole::kSleeping);
  EXPECT_EQ(made->getPosition().x, 3.0f);
}

}  // namespace warp_hole_test
}  // namespace vask::test
