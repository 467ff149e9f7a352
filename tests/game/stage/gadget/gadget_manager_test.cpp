// The gadget manager: groups and the busy report, the shared cooldown, the
// state registry, the event gadget, its messages (halt, event block, the
// warp point, event mode's answer, the lost-matrix switch) and the warp
// fade over the colour-fade task.
#include <climits>

#include "engine/app/color_fade_task.h"
#include "tests/game/stage/gadget/gadget_fixture.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

class GadgetManagerTest : public GadgetFixture {};

TEST_F(GadgetManagerTest, OneInstanceUnderItsParent) {
  EXPECT_EQ(GadgetManager::createInstance(nullptr), manager_);
  EXPECT_EQ(GadgetManager::createInstance(root_), manager_);
  EXPECT_EQ(manager_->parent(), root_);
  // The first query makes the system group.
  EXPECT_EQ(manager_->groupCount(), 0u);
  frame();
  ASSERT_EQ(manager_->groupCount(), 1u);
  EXPECT_EQ(manager_->groupAt(0)->id(),
            ovn::crc32String("SYSTEM_GADGET_GROUP"));
  EXPECT_EQ(manager_->systemGroupId(), manager_->groupAt(0)->id());
  EXPECT_EQ(manager_->groupAt(0)->parent(), manager_);
}

TEST_F(GadgetManagerTest, BusyFromANewGroupUntilOneStepAfterAllAreReady) {
  addEmptyBundle("a.gdt");
  manager_->addGroup("A");
  EXPECT_TRUE(manager_->isLoading()); // ready at once: the step to 2
  EXPECT_FALSE(manager_->isLoading());
  EXPECT_FALSE(manager_->isLoading());
  // A file added to an existing group keeps the manager idle.
  EXPECT_NE(manager_->loadGadgetFile("A", "a.gdt"), 0u);
  EXPECT_FALSE(manager_->isLoading());
  // A new group with a file: busy until its file is in, then once more.
  manager_->loadGadgetFile("B", "a.gdt");
  EXPECT_TRUE(manager_->isLoading());
  GadgetGroup *b = manager_->findGroup(ovn::crc32String("B"));
  ASSERT_NE(b, nullptr);
  for (int i = 0; i < 10 && b->loadState() != GadgetGroup::kReady; ++i)
    frame();
  // The frames ran the manager's own steps; a new group starts it again.
  manager_->addGroup("C");
  EXPECT_TRUE(manager_->isLoading());
  EXPECT_FALSE(manager_->isLoading());
  EXPECT_EQ(manager_->getDataId("x/ACS_y"),
            ovn::crc32String("resource/common/gadget/x/ACS_y"));
}

TEST_F(GadgetManagerTest, RemovingAndClearingGroups) {
  manager_->addGroup("A");
  GadgetGroup *b = manager_->addGroup("B");
  manager_->addGroup("C");
  EXPECT_EQ(manager_->findGroupIndex(ovn::crc32String("C")), 2);
  EXPECT_EQ(manager_->findGroupIndex(ovn::crc32String("D")), -1);
  EXPECT_EQ(manager_->findGroup(ovn::crc32String("D")), nullptr);
  manager_->removeGroup(ovn::crc32String("B"));
  EXPECT_TRUE(b->isDead());
  ASSERT_EQ(manager_->groupCount(), 2u);
  EXPECT_EQ(manager_->findGroupIndex(ovn::crc32String("C")), 1);
  manager_->removeGroup(ovn::crc32String("D")); // unknown: nothing
  EXPECT_EQ(manager_->groupCount(), 2u);

  GadgetGroup *system = manager_->addGroup(GadgetManager::kSystemGroupName);
  GadgetGroup *a = manager_->findGroup(ovn::crc32String("A"));
  manager_->clearGroups();
  EXPECT_EQ(manager_->groupCount(), 0u);
  EXPECT_TRUE(system->isDead());
  EXPECT_FALSE(a->isDead()); // dies with the scene
}

TEST_F(GadgetManagerTest, TheSharedCooldownStopsAtZeroAndWaitsWhileGroupsLoad) {
  frames(3);
  manager_->setSharedCooldown(0.1f);
  manager_->loadGadgetFile("LOADING",
                           "never_there.gdt"); // busy until the file fails
  ovn::test::runExecuteFrame(root_, 0.05f);
  EXPECT_FLOAT_EQ(manager_->sharedCooldown(), 0.1f);
  for (int i = 0; i < 10 && manager_->loadState() != 0; ++i)
    frame(0.05f);
  const float before = manager_->sharedCooldown();
  EXPECT_GT(before, 0.0f);
  for (int i = 0; i < 10; ++i)
    frame(0.05f);
  EXPECT_EQ(manager_->sharedCooldown(), 0.0f);
}

TEST_F(GadgetManagerTest, TheRegistryAddsOnceAndRefreshesByActor) {
  GadgetGroup *g = manager_->addGroup("A");
  const GadgetData wall =
      gadgetRecord(GadgetGroup::kTypeGimmick, GadgetGroup::kKindSacredWall);
  GadgetBase *gadget = addGadget(g, 1, &wall, "wall_1");
  gadget->setPosition(Vector4{1.0f, 2.0f, 3.0f, 0.0f});
  EXPECT_TRUE(manager_->addGadgetState(*gadget, 1));
  gadget->setPosition(Vector4{4.0f, 5.0f, 6.0f, 0.0f});
  EXPECT_FALSE(manager_->addGadgetState(*gadget, 2)); // known: unchanged
  ASSERT_EQ(manager_->gadgetStates().count(), 1u);
  const GadgetStateRecord &record = manager_->gadgetStates()[0];
  EXPECT_EQ(record.kind, GadgetGroup::kKindSacredWall);
  EXPECT_EQ(record.groupId, static_cast<std::int32_t>(g->id()));
  EXPECT_EQ(record.actorId, gadget->getNameHash());
  EXPECT_STREQ(record.label.c_str(), "wall_1");
  EXPECT_EQ(record.team, -1);
  EXPECT_EQ(record.flag, 1);
  EXPECT_EQ(record.position.x, 1.0f);

  EXPECT_TRUE(manager_->updateGadgetState(*gadget, 3));
  EXPECT_EQ(manager_->gadgetStates()[0].position.x, 4.0f);
  EXPECT_EQ(manager_->gadgetStates()[0].flag, 3);
  GadgetBase *other = addGadget(g, 1); // no record: kind -1
  EXPECT_TRUE(manager_->updateGadgetState(*other, 0));
  ASSERT_EQ(manager_->gadgetStates().count(), 2u);
  EXPECT_EQ(manager_->gadgetStates()[1].kind, -1);
}

TEST_F(GadgetManagerTest,
       TheEventGadgetIsAnUnsuspendedPermanentMarkerLabelledEvent0) {
  GadgetGroup *g = manager_->addGroup("A");
  const GadgetData marker =
      gadgetRecord(GadgetGroup::kTypeParmanent, GadgetGroup::kKindMarker);
  const GadgetData gimmickMarker =
      gadgetRecord(GadgetGroup::kTypeGimmick, GadgetGroup::kKindMarker);
  addGadget(g, 1, &gimmickMarker, "event_0");
  addGadget(g, 1, &marker, "event_1");
  GadgetBase *asleep = addGadget(g, 1, &marker, "event_0");
  asleep->suspend();
  EXPECT_EQ(manager_->findEventGadget(g->id()), nullptr);
  GadgetBase *event = addGadget(g, 1, &marker, "event_0");
  EXPECT_EQ(manager_->findEventGadget(g->id()), event);
  EXPECT_EQ(manager_->findEventGadget(ovn::crc32String("B")), nullptr);
}

// A team base's spots: a marker is found by its label in its own group
// only, never a gadget of another type labelled the same.
TEST_F(GadgetManagerTest, AMarkerIsFoundByItsLabelInItsOwnGroup) {
  GadgetGroup *red = manager_->addGroup("base_red");
  GadgetGroup *blue = manager_->addGroup("base_blue");
  const GadgetData marker =
      gadgetRecord(GadgetGroup::kTypeParmanent, GadgetGroup::kKindMarker);
  const GadgetData wall =
      gadgetRecord(GadgetGroup::kTypeGimmick, GadgetGroup::kKindSacredWall);
  const std::uint32_t spot = ovn::crc32String("spot_0");
  addGadget(red, 1, &wall, "spot_0");
  EXPECT_EQ(manager_->findMarker(red->id(), spot), nullptr);
  GadgetBase *redSpot = addGadget(red, 1, &marker, "spot_0");
  GadgetBase *blueSpot = addGadget(blue, 1, &marker, "spot_0");
  EXPECT_EQ(manager_->findMarker(red->id(), spot), redSpot);
  EXPECT_EQ(manager_->findMarker(blue->id(), spot), blueSpot);
  EXPECT_EQ(manager_->findMarker(red->id(), ovn::crc32String("spot_1")), nullptr);
  EXPECT_EQ(manager_->findMarker(ovn::crc32String("base_green"), spot), nullptr);
}

TEST_F(GadgetManagerTest, KindAndLabelQueriesGatherReadyGroupsInOrder) {
  const GadgetData base =
      gadgetRecord(GadgetGroup::kTypeGimmick, GadgetGroup::kKindMagicBase);
  GadgetGroup *a = manager_->addGroup("A");
  GadgetGroup *b = manager_->addGroup("B");
  GadgetBase *inB = addGadget(b, 1, &base, "x");
  GadgetBase *inA = addGadget(a, 1, &base, "x");
  addGadget(a, 1, nullptr, "x");
  GadgetBase *secondInA = addGadget(a, 1, &base, "y");
  GadgetManager::HandleList kind =
      manager_->collectGadgetsOfKind(GadgetGroup::kKindMagicBase);
  ASSERT_EQ(kind.count(), 3u);
  EXPECT_EQ(kind[0].get<ActorBase>(), inA);
  EXPECT_EQ(kind[1].get<ActorBase>(), secondInA);
  EXPECT_EQ(kind[2].get<ActorBase>(), inB);
  EXPECT_EQ(manager_->collectGadgetsByLabel(ovn::crc32String("x")).count(), 3u);
  // By label id, the first group in list order holding one.
  EXPECT_EQ(manager_->findGadgetById(ovn::crc32String("x")), inA);
  EXPECT_EQ(manager_->findGadgetById(ovn::crc32String("y")), secondInA);
  EXPECT_EQ(manager_->findGadgetById(ovn::crc32String("z")), nullptr);
  // A group still loading is left out, except by the appending form.
  addEmptyBundle("b.gdt");
  manager_->loadGadgetFile("B", "b.gdt");
  EXPECT_EQ(manager_->collectGadgetsOfKind(GadgetGroup::kKindMagicBase).count(),
            2u);
  GadgetManager::HandleList all;
  manager_->appendGadgetsOfKind(all, GadgetGroup::kKindMagicBase);
  EXPECT_EQ(all.count(), 3u);
}

TEST_F(GadgetManagerTest, KindQueriesFollowNewRemovedAndRenamedGadgets) {
  const GadgetData base =
      gadgetRecord(GadgetGroup::kTypeGimmick, GadgetGroup::kKindMagicBase);
  GadgetGroup *a = manager_->addGroup("A");
  GadgetGroup *b = manager_->addGroup("B");
  GadgetBase *first = addGadget(b, 1, &base, "x");
  GadgetBase *second = addGadget(a, 1, &base, "x");
  const auto kinds = [&] {
    std::vector<const ActorBase *> out;
    for (const ovn::WeakHandle &handle :
         manager_->collectGadgetsOfKind(GadgetGroup::kKindMagicBase)) {
      out.push_back(handle.get<ActorBase>());
    }
    return out;
  };
  EXPECT_EQ(kinds(), (std::vector<const ActorBase *>{second, first}));
  // Made after a query: it comes in its group, after the older ones.
  GadgetBase *third = addGadget(b, 1, &base, "x");
  GadgetBase *fourth = addGadget(a, 1, &base, "x");
  EXPECT_EQ(kinds(), (std::vector<const ActorBase *>{second, fourth, first, third}));
  // Removed between two queries.
  first->destroyNow();
  EXPECT_EQ(kinds(), (std::vector<const ActorBase *>{second, fourth, third}));
  // A new name takes the record the gadget database gives it (none here).
  fourth->setGadgetName("renamed");
  EXPECT_EQ(kinds(), (std::vector<const ActorBase *>{second, third}));
  // It is now among the gadgets without a record (kind -1).
  GadgetManager::HandleList none = manager_->collectGadgetsOfKind(-1);
  ASSERT_EQ(none.count(), 1u);
  EXPECT_EQ(none[0].get<ActorBase>(), fourth);
}

TEST_F(GadgetManagerTest, KindQueriesFollowTheGroupListAndKeepKindsApart) {
  const GadgetData base =
      gadgetRecord(GadgetGroup::kTypeGimmick, GadgetGroup::kKindMagicBase);
  GadgetGroup *a = manager_->addGroup("A");
  GadgetBase *inA = addGadget(a, 1, &base, "x");
  // Of a group not listed yet (its task under the root, so that removing A
  // leaves it alive).
  auto *later = new ("Gadget") GadgetBase(
      root_, "later", ActorBase::kCategoryGadget, ovn::crc32String("LATER"), 1);
  later->gadgetData_ = &base;
  const auto kinds = [&](std::int32_t kind) {
    std::vector<const ActorBase *> out;
    for (const ovn::WeakHandle &handle : manager_->collectGadgetsOfKind(kind))
      out.push_back(handle.get<ActorBase>());
    return out;
  };
  const std::int32_t magic = GadgetGroup::kKindMagicBase;
  EXPECT_EQ(kinds(magic), (std::vector<const ActorBase *>{inA}));
  // Listed after a query: its gadgets come in its place, last.
  manager_->addGroup("LATER");
  EXPECT_EQ(kinds(magic), (std::vector<const ActorBase *>{inA, later}));
  manager_->removeGroup(ovn::crc32String("A"));
  EXPECT_EQ(kinds(magic), (std::vector<const ActorBase *>{later}));

  // Kinds far apart, negative and 0 among them, each answer its own.
  GadgetGroup *b = manager_->addGroup("B");
  const std::int32_t others[] = {0, 1, GadgetGroup::kKindMarker, 1 << 30,
                                 INT32_MIN, 12345};
  std::vector<GadgetData> records;
  for (std::int32_t kind : others)
    records.push_back(gadgetRecord(GadgetGroup::kTypeGimmick, kind));
  std::vector<const ActorBase *> made;
  for (const GadgetData &record : records)
    made.push_back(addGadget(b, 1, &record));
  const ActorBase *noRecord = addGadget(b, 1, nullptr);
  for (std::size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(others[i]);
    EXPECT_EQ(kinds(others[i]), (std::vector<const ActorBase *>{made[i]}));
  }
  EXPECT_EQ(kinds(-1), (std::vector<const ActorBase *>{noRecord}));
  EXPECT_TRUE(kinds(2).empty());
  EXPECT_EQ(kinds(magic), (std::vector<const ActorBase *>{later}));
}

TEST_F(GadgetManagerTest, MessagesSetTheHaltAndTheEventBlock) {
  struct Step {
    std::int32_t code;
    bool halted;
    bool blocked;
  };
  const Step steps[] = {
      {20001, true, false},   {20002, false, false}, {20003, true, false},
      {100006, false, false}, {100015, true, false}, {100016, false, false},
      {100001, false, false}, {180008, false, true}, {20010, false, true},
      {180010, false, true},  {20011, false, false}, {20010, false, true},
      {100005, false, false}, {20004, false, false}, {3, false, false},
  };
  for (const Step &step : steps) {
    post(step.code);
    messages_->dispatchMain(0.0f);
    EXPECT_EQ(manager_->isHalted(), step.halted) << step.code;
    EXPECT_EQ(manager_->isEventBlocked(), step.blocked) << step.code;
  }
  // Code 3 (category 1) is outside the manager's mask: the halt stays.
  post(20001);
  post(3);
  messages_->dispatchMain(0.0f);
  EXPECT_TRUE(manager_->isHalted());
  // Each 100001 was answered with 100004 of category 0x20.
  messages_->dispatchMain(0.0f);
  const std::vector<message::messageData> answers = postedOf(100004);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].category, 0x20);
}

TEST_F(GadgetManagerTest, TheWarpPointAndTheLostMatrixSwitch) {
  message::appendData warp;
  warp.vectors.push(Vector4{1.0f, 2.0f, 3.0f, 4.0f});
  warp.bools.push(1);
  warp.intsA.push(77);
  post(40079, warp);
  messages_->dispatchMain(0.0f);
  EXPECT_EQ(manager_->warpPoint().z, 3.0f);
  EXPECT_EQ(manager_->warpFlag(), 1);
  EXPECT_EQ(manager_->warpValue(), 77);

  GadgetGroup *g = manager_->addGroup("AREA_1");
  g->value_ = 5;
  const GadgetData matrix =
      gadgetRecord(GadgetGroup::kTypeGimmick, GadgetGroup::kKindLostMatrix);
  const GadgetData accessory =
      gadgetRecord(GadgetGroup::kTypeAccessories, GadgetGroup::kKindLostMatrix);
  GadgetBase *on = addGadget(g, 1, &matrix);
  GadgetBase *untouched = addGadget(g, 1, &accessory);
  message::appendData area;
  area.intsB.push(static_cast<std::int32_t>(g->id()));
  area.bools.push(1);
  post(40005, area);
  message::appendData unknown;
  unknown.intsB.push(12345);
  post(40005, unknown); // no such group: nothing, no answer
  messages_->dispatchMain(0.0f);
  EXPECT_EQ(on->enabled_, 1);
  EXPECT_EQ(untouched->enabled_, 0);
  messages_->dispatchMain(0.0f);
  const std::vector<message::messageData> answers = postedOf(40002);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(static_cast<std::uint32_t>(answers[0].data.intsB.at(0)), g->id());
  EXPECT_EQ(answers[0].data.intsB.at(1), 5);
}

class GadgetWarpTest : public GadgetFixture {
protected:
  void SetUp() override {
    GadgetFixture::SetUp();
    fade_ = ovn::ColorFadeTask::create(root_);
    ASSERT_NE(fade_, nullptr);
    frames(3); // the manager settles its own load state
  }
  // A frame in which the fade runs as well (its task waits for textures the
  // tests do not have).
  void fadeFrame() {
    frame();
    fade_->postExecute(kFrame);
  }
  void warp(std::int32_t code, std::int32_t first, std::int32_t second) {
    message::appendData data;
    data.intsA.push(first);
    data.intsA.push(second);
    post(code, data);
  }
  ovn::ColorFadeTask *fade_ = nullptr;
};

TEST_F(GadgetWarpTest, CoversWhiteThenPostsTheArrivalOnceThenUncovers) {
  warp(40084, 11, 22);
  fadeFrame();
  EXPECT_TRUE(manager_->isFadeBusy());
  EXPECT_TRUE(fade_->isCovering(1));
  EXPECT_FLOAT_EQ(fade_->channel(1).duration, 1.5f);
  for (int i = 0; i < 4; ++i)
    EXPECT_FLOAT_EQ(fade_->channelColor(1)[i], 1.0f);
  warp(40084, 33, 44); // a second request while busy is dropped
  int frames = 0;
  while (manager_->isFadeBusy() && frames < 400) {
    fadeFrame();
    ++frames;
  }
  EXPECT_FALSE(manager_->isFadeBusy());
  // 1.5 s covering, 5 s covered, 1.5 s uncovering, at 30 frames a second.
  EXPECT_NEAR(frames, 8 * 30, 6);
  const std::vector<message::messageData> arrivals = postedOf(40076);
  ASSERT_EQ(arrivals.size(), 1u);
  EXPECT_EQ(arrivals[0].data.intsA.at(0), 11);
  EXPECT_EQ(arrivals[0].data.intsA.at(1), 22);
  EXPECT_EQ(arrivals[0].data.intsA.at(2), 0);
  EXPECT_EQ(arrivals[0].data.bools.at(0), 1);
  EXPECT_GT(manager_->fadeTimer(), 5.0f);
}

TEST_F(GadgetWarpTest, TheEventWarpNamesEvent0AndSwapsItsValues) {
  warp(40085, 5, 6);
  for (int i = 0; i < 60 && postedOf(40076).empty(); ++i)
    fadeFrame();
  const std::vector<message::messageData> arrivals = postedOf(40076);
  ASSERT_EQ(arrivals.size(), 1u);
  EXPECT_EQ(static_cast<std::uint32_t>(arrivals[0].data.intsA.at(0)),
            ovn::crc32String("event_0"));
  EXPECT_EQ(arrivals[0].data.intsA.at(1), 6);
  EXPECT_EQ(arrivals[0].data.intsA.at(2), 5);
}

TEST_F(GadgetWarpTest, AnEarlyEndBeforeTheScreenIsCoveredPostsNoArrival) {
  warp(40084, 1, 2);
  fadeFrame();
  post(40086);
  for (int i = 0; i < 200 && manager_->isFadeBusy(); ++i)
    fadeFrame();
  EXPECT_FALSE(manager_->isFadeBusy());
  EXPECT_TRUE(fade_->isChannelIdle(1) || !fade_->isFading(1));
  EXPECT_TRUE(postedOf(40076).empty());
}

TEST_F(GadgetFixture, WithoutTheColourFadeTaskTheWarpArrivesAtOnce) {
  frames(3);
  ASSERT_EQ(ovn::ColorFadeTask::getInstance(), nullptr);
  message::appendData data;
  data.intsA.push(9);
  post(40084, data);
  frame();
  frame();
  EXPECT_FALSE(manager_->isFadeBusy());
  const std::vector<message::messageData> arrivals = postedOf(40076);
  ASSERT_EQ(arrivals.size(), 1u);
  EXPECT_EQ(arrivals[0].data.intsA.at(0), 9);
}

} // namespace
} // namespace vask::test
