// The gadget base's effect lists: comma lists split into names (blanks and
// quotes dropped, empty names between commas), registered with their name
// ids and attached flags, from texts or named parameters of the record; the
// fade, actor names, placement in the group's transform and activity.
#include <cstdio>
#include <cstring>
#include <functional>

#include "engine/app/boot_pools.h"
#include "engine/app/config.h"
#include "game/resource/animated_model.h"
#include "game/stage/gadget/gadget_kind.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"
#include "tests/game/stage/gadget/gadget_fixture.h"

namespace vask::test {
namespace {

// Blanks are dropped inside a name as well as around it, so "ef c" becomes "efc". An empty name
// counts when a comma closes it: ",a" gives two names and "," gives one, while "a," gives just "a"
// because nothing follows the last comma.
TEST(SplitGadgetNameList, SplitsAtCommasDroppingBlanksAndQuotes) {
  using Names = std::vector<std::string>;
  struct Case {
    const char* list;
    Names names;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {" ef_a , \"ef_b\"\t,\r\nef c", {"ef_a", "ef_b", "efc"}},
      {"a,,b", {"a", "", "b"}},
      {",a", {"", "a"}},
      {"a,", {"a"}},  // the last name only when not empty
      {"a, ", {"a"}},
      {",", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitGadgetNameList(c.list), c.names) << c.list;
  // A null list reads as an empty one, so callers may pass a missing text straight through.
  EXPECT_TRUE(splitGadgetNameList(nullptr).empty());
}

using GadgetBaseTest = GadgetFixture;

// Entries are kept in the order they are registered, and a question about a name is answered by
// its first entry. A name without an entry counts as attached, which is why the check passes
// before anything has been registered.
TEST_F(GadgetBaseTest, EffectsRegisterNonEmptyNamesWithTheirIdsAndAttachedFlags) {
  GadgetGroup* group = manager_->addGroup("AREA_1");
  GadgetData record = gadgetRecord(0, 0);
  GadgetParam param;
  std::snprintf(param.name, sizeof param.name, "%s", "fx_list");
  // The name and its id are set together, so the parameter is found whichever of the two a lookup
  // compares.
  param.nameId = ovn::crc32String("fx_list");
  param.value = "ef_p1,ef_p2";
  record.params.push(param);
  GadgetBase* gadget = addGadget(group, 1, &record);
  EXPECT_TRUE(gadget->isEffectAttached(ovn::crc32String("ef_a")));  // empty list

  // The splitter returns the empty name between the commas, but registering skips it. The count of
  // 5 below comes from two names here, two from "fx_list", none from "absent" and one from the
  // repeated "ef_a".
  gadget->registerEffects("ef_a,,ef_b", 0);
  gadget->registerEffectsFromParam("fx_list");
  gadget->registerEffectsFromParam("absent");
  gadget->registerEffects("ef_a", 1);  // a second entry: the first one answers
  ASSERT_EQ(gadget->effects_.count(), 5u);
  const char* names[] = {"ef_a", "ef_b", "ef_p1", "ef_p2", "ef_a"};
  for (std::uint32_t i = 0; i < 5; ++i) {
    EXPECT_STREQ(gadget->effects_[i].name.c_str(), names[i]);
    EXPECT_EQ(gadget->effects_[i].nameId, ovn::crc32String(names[i]));
  }
  // The first "ef_a" was registered with flag 0, and the later entry with flag 1 does not override
  // it. Names that come from a parameter are registered as attached, as "ef_p1" shows.
  EXPECT_FALSE(gadget->isEffectAttached(ovn::crc32String("ef_a")));
  EXPECT_TRUE(gadget->isEffectAttached(ovn::crc32String("ef_p1")));
  EXPECT_TRUE(gadget->isEffectAttached(ovn::crc32String("other")));
  EXPECT_STREQ(gadget->getParamText("fx_list"), "ef_p1,ef_p2");
  EXPECT_EQ(gadget->getParamInt("absent"), 0);

  // Without a record the getters fall back to an empty text and zero instead of failing, the same
  // answers a missing parameter gets.
  GadgetBase* bare = addGadget(group, 1);
  bare->registerEffectsFromParam("fx_list");  // no record: nothing
  EXPECT_EQ(bare->effects_.count(), 0u);
  EXPECT_STREQ(bare->getParamText("fx_list"), "");
  EXPECT_EQ(bare->getParamFloat("fx_list"), 0.0f);
}

}  // namespace
}  // namespace vask::test

namespace vask::test {
namespace {

// The timer and the alpha run in opposite directions: timer 0 goes with alpha 1, and the held
// timer of 0.25 goes with alpha 0.25. The draw key leaves 0 with the first growing step and
// returns to 0 once the timer has run back.
TEST_F(GadgetBaseTest, TheFadeTimerOvershootsOnceThenHoldsAndTheAlphaFollowsIt) {
  GadgetBase* gadget = addGadget(manager_->addGroup("AREA_1"), 1);
  EXPECT_EQ(gadget->alpha_, 1.0f);
  EXPECT_EQ(gadget->fadeDrawKey(), 0.0f);
  // The step from 0.2 lands on 0.3, past the limit, and the next call brings the timer back to
  // 0.25, where it stays. A test that expects the limit straight after 0.2 would be one call
  // early.
  const float growing[] = {0.1f, 0.2f, 0.3f, 0.25f, 0.25f};
  for (float timer : growing) {
    gadget->stepFade(0.1f, true);
    // Repeated additions of 0.1f gather rounding errors, so the timer is compared with a
    // tolerance.
    EXPECT_NEAR(gadget->fadeTimer_, timer, 1e-6f);
    EXPECT_EQ(gadget->fadeDrawKey(), GadgetBase::kFadeDrawKey);
  }
  EXPECT_NEAR(gadget->alpha_, 0.25f, 1e-6f);
  // The way down overshoots in the same manner: 0.05 goes to -0.05 for one call, and the next call
  // sets 0.
  const float shrinking[] = {0.15f, 0.05f, -0.05f, 0.0f};
  for (float timer : shrinking) {
    gadget->stepFade(0.1f, false);
    EXPECT_NEAR(gadget->fadeTimer_, timer, 1e-6f);
  }
  EXPECT_EQ(gadget->alpha_, 1.0f);  // clamped
  EXPECT_EQ(gadget->fadeDrawKey(), 0.0f);
}

}  // namespace
}  // namespace vask::test

namespace vask::test {
namespace {

// An element is twelve floats, 48 bytes: four for the offset, four for the size and four for the
// angles in degrees. The record holds a count and a direct pointer for each list, the form that
// relocation leaves behind.
TEST_F(GadgetBaseTest, ShapeListsOfARecordBecomeOcclusionAndKindShapesWithRadians) {
  GadgetBase* gadget = addGadget(manager_->addGroup("AREA_1"), 1);
  // Two elements in the first list, one in the second: offset, size, degrees.
  alignas(8) float first[24] = {1, 2, 3, 0, 4, 5, 0, 0, 90, 0, 180, 0, 6, 0, 0, 0, 1, 1, 0, 0, 0, 45, 0, 0};
  alignas(8) float second[12] = {7, 0, 0, 0, 2, 2, 0, 0, 0, 0, 360, 0};
  alignas(8) std::uint8_t record[96] = {};
  const float* lists[2] = {first, second};
  const std::uint32_t counts[2] = {2, 1};
  for (int l = 0; l < 2; ++l) {
    // The offsets come from kGadgetShapeLists, so the test follows the table if the record
    // changes. Copying bytes stores the 4-byte count and the pointer without treating the byte
    // array as another type.
    std::memcpy(record + kGadgetShapeLists[l].countOffset, &counts[l], 4);
    std::memcpy(record + kGadgetShapeLists[l].referenceOffset, &lists[l], sizeof lists[l]);
  }
  gadget->addShapesFromRecord(record);
  ASSERT_EQ(gadget->shapes_.count(), 3u);
  // The shape's kind is the index of the list it came from: both elements of the first list get 0,
  // and the one of the second list gets 1.
  EXPECT_EQ(gadget->shapes_[0].kind, 0);
  EXPECT_EQ(gadget->shapes_[0].offset.z, 3.0f);
  EXPECT_EQ(gadget->shapes_[0].size.y, 5.0f);
  // Degrees become radians on the way in: 90 gives 1.5707964, 180 gives 3.1415927 and, in the
  // second element, 45 gives 0.7853982.
  EXPECT_NEAR(gadget->shapes_[0].rotation.x, 1.5707964f, 1e-6f);
  EXPECT_NEAR(gadget->shapes_[0].rotation.z, 3.1415927f, 1e-6f);
  EXPECT_NEAR(gadget->shapes_[1].rotation.y, 0.7853982f, 1e-6f);
  EXPECT_EQ(gadget->shapes_[2].kind, 1);
  EXPECT_EQ(gadget->shapes_[2].offset.x, 7.0f);
  // Empty lists (count 0, no elements) and no record add nothing.
  std::uint8_t empty[96] = {};
  gadget->addShapesFromRecord(empty);
  gadget->addShapesFromRecord(nullptr);
  EXPECT_EQ(gadget->shapes_.count(), 3u);
}

// The joined name is the reversed group name, the reversed gadget name, a counter and the reversed
// data id, each part cut to the room left. For "WARP" with id 42 the last three parts are "PRAW",
// "0" and "24".
TEST_F(GadgetBaseTest, ActorNamesJoinReversedCutPartsOfGroupNameCounterAndDataId) {
  GadgetGroup* group = manager_->addGroup("ABCDEFGHIJKLMNOPQRST");  // 20 characters
  GadgetBase* first = addGadget(group, 42);
  first->setGadgetName("WARP");
  EXPECT_STREQ(first->getGadgetName(), "WARP");
  EXPECT_EQ(first->gadgetData_, nullptr);      // no database
  const std::string prefix = "MLKJIHGFEDCBA";  // first 13, reversed
  EXPECT_STREQ(first->getName(), (prefix + "PRAW" + "0" + "24").c_str());
  // The same group, gadget name and data id would give the same actor name twice, so the counter
  // moves from 0 to 1 to keep the two apart.
  GadgetBase* second = addGadget(group, 42);
  second->setGadgetName("WARP");
  EXPECT_STREQ(second->getName(), (prefix + "PRAW" + "1" + "24").c_str());
  // A long gadget name takes the 5 characters left of 18; the counter and
  // the data id share what is left of 21 and 31.
  GadgetBase* longName = addGadget(group, 1234567890);
  longName->setGadgetName("0123456789");
  // 13 characters of the group leave 5 for the gadget name, so "0123456789" is cut to "01234" and
  // then reversed. The counter starts again at 0 because this name has not been used, and the ten
  // digits of the id still fit: 18 + 1 + 10 is 29, below 31.
  EXPECT_STREQ(longName->getName(), (prefix + "43210" + "0" + "0987654321").c_str());

  // The gadget hangs under the root with a group id that belongs to no group. The group part then
  // falls back to the text "NO_GROUP", reversed to "PUORG_ON", followed by "WS", the counter 0 and
  // the id 7.
  auto* orphan = new ("Gadget") GadgetBase(root_, "o", ActorBase::kCategoryGadget, 12345, 7);
  orphan->setGadgetName("SW");
  EXPECT_STREQ(orphan->getName(), "PUORG_ONWS07");
  EXPECT_EQ(orphan->getGroup(), nullptr);
}

// setUpPlacement reads the position as local to the group and overwrites it with the world
// position, so the local values, the scale and hiddenAtStart_ must be set before the call.
TEST_F(GadgetBaseTest, PlacementTurnsLocalIntoWorldByTheGroupTransformAndEnablesUnlessHidden) {
  GadgetGroup* plain = manager_->addGroup("PLAIN");
  GadgetBase* kept = addGadget(plain, 1);
  kept->setPosition({1.0f, 2.0f, 3.0f, 1.0f});
  kept->setRotation({0.1f, 0.2f, 0.3f, 0.0f});
  kept->scale_ = {2.0f, 2.0f, 2.0f, 0.0f};
  // An empty group transform (third row zero) still faces +z.
  plain->transform_ = ovn::math::matrixIdentity();
  kept->setUpPlacement();
  EXPECT_NEAR(kept->getPosition().x, 1.0f, 1e-5f);
  EXPECT_NEAR(kept->getPosition().y, 2.0f, 1e-5f);
  EXPECT_NEAR(kept->getPosition().z, 3.0f, 1e-5f);
  EXPECT_NEAR(kept->getRotation().y, 0.2f, 1e-5f);
  // The scale at the time of placement is stored both as the initial and as the previous scale.
  EXPECT_EQ(kept->initialScale_.x, 2.0f);
  EXPECT_EQ(kept->prevScale_.x, 2.0f);
  EXPECT_EQ(kept->enabled_, 1);

  GadgetGroup* moved = manager_->addGroup("MOVED");
  moved->transform_ = ovn::math::matrixIdentity();
  // The fourth row holds the translation, so the local x of 1 becomes 1 + 10 = 11.
  moved->transform_.row[3] = {10.0f, 0.0f, 0.0f, 1.0f};
  GadgetBase* shifted = addGadget(moved, 1);
  shifted->setPosition({1.0f, 0.0f, 0.0f, 1.0f});
  shifted->hiddenAtStart_ = 1;
  shifted->setUpPlacement();
  EXPECT_NEAR(shifted->getPosition().x, 11.0f, 1e-5f);
  EXPECT_NEAR(shifted->getPosition().z, 0.0f, 1e-5f);
  EXPECT_EQ(shifted->enabled_, 0);
  // Readiness is set so that it cannot be the cause of the result: the gadget stays inactive
  // because placement left it disabled.
  shifted->setReady(1);
  EXPECT_FALSE(shifted->isActive());

  // A group turned a quarter about y (third row +x) turns the local +z onto +x.
  GadgetGroup* turned = manager_->addGroup("TURNED");
  turned->transform_ = ovn::math::matrixIdentity();
  // The third row is the direction that local +z maps to. With +x there, the local point (0, 0, 5)
  // ends at x = 5 and z = 0.
  turned->transform_.row[2] = {1.0f, 0.0f, 0.0f, 0.0f};
  GadgetBase* facing = addGadget(turned, 1);
  facing->setPosition({0.0f, 0.0f, 5.0f, 1.0f});
  facing->setUpPlacement();
  EXPECT_NEAR(facing->getPosition().x, 5.0f, 1e-4f);
  EXPECT_NEAR(facing->getPosition().z, 0.0f, 1e-4f);
}

// The test first reaches the active state, then switches one blocking condition on and off at a
// time. A failure therefore points to the one condition named in its row.
TEST_F(GadgetBaseTest, ActiveOnlyWhenEveryConditionHolds) {
  GadgetGroup* group = manager_->addGroup("AREA_1");
  GadgetBase* gadget = addGadget(group, 1);
  gadget->setUpPlacement();
  EXPECT_FALSE(gadget->isActive());  // not ready
  gadget->setReady(1);
  EXPECT_TRUE(gadget->isActive());
  // set(true) brings the blocking state on and set(false) takes it back. A new row must undo
  // itself completely, or the rows after it start from an inactive gadget.
  struct Row {
    const char* what;
    std::function<void(bool)> set;
  };
  const Row rows[] = {
      {"group loading", [&](bool on) { group->setLoadState(on ? GadgetGroup::kEffectsLoading : GadgetGroup::kReady); }},
      {"area inactive", [&](bool on) { gadget->areaActive_ = !on; }},
      {"out of area", [&](bool on) { gadget->outOfArea_ = on; }},
      {"disabled", [&](bool on) { gadget->enabled_ = !on; }},
      {"suspended", [&](bool on) { gadget->suspended_ = on; }},
      {"halted", [&](bool on) { post(on ? 20001 : 20002); messages_->dispatchMain(0.0f); }},
      {"event blocked",
       [&](bool on) {
         // The event mode message has to go out ahead of the blocking one, and a single dispatch
         // delivers both in that order. The posted messages take effect at dispatchMain, so the
         // row dispatches before it returns.
         if (on) post(100001);  // event mode
         post(on ? 20010 : 20011);
         messages_->dispatchMain(0.0f);
       }},
      {"DrawGadget off", [&](bool on) { ovn::Config::getInstance()->setSwitch(ovn::Config::kDrawGadget, !on); }},
  };
  // The last row sets a switch on the Config instance, so the instance must exist before the loop
  // and is destroyed after it.
  ovn::Config::createInstance();
  for (const Row& row : rows) {
    row.set(true);
    EXPECT_FALSE(gadget->isActive()) << row.what;
    row.set(false);
    EXPECT_TRUE(gadget->isActive()) << row.what;
  }
  ovn::Config::destroyInstance();
  // The task's own flag is a different thing: still off until the group runs it.
  EXPECT_TRUE(gadget->isSettingUp());
}

// Runs the loading machine until done (bounded), the loader working between calls.
int loadGadget(GadgetBase* gadget, ovn::Loader* loader) {
  // The result is the number of query calls needed, with 0 kept for a machine that did not finish,
  // so callers can test for more than 0. Both loops are bounded, so a stuck load ends as a test
  // failure instead of a hang.
  for (int call = 1; call <= 200; ++call) {
    if (gadget->query()) return call;
    for (int pass = 0; pass < 100 && loader->activeCount() > 0; ++pass) loader->update();
  }
  ADD_FAILURE() << "the loading machine never finished";
  return 0;
}

// Three records are loaded in turn: none at all, one that names effects but no model, and one that
// names a model, first without and then with a motion set. Each step of the loading machine
// depends on what the record names and on what the earlier steps have built.
TEST_F(GadgetBaseTest, LoadingRegistersTheRecordsEffectsAndBuildsOnlyWhatTheRecordNames) {
  GadgetGroup* group = manager_->addGroup("AREA_1");
  GadgetBase* bare = addGadget(group, 1);
  EXPECT_EQ(loadGadget(bare, loader_), 3);  // player, no record, done
  EXPECT_EQ(bare->effects_.count(), 0u);
  EXPECT_EQ(bare->getModel(), nullptr);

  GadgetData flat = gadgetRecord(1, 1);
  // The wakeup effects are registered before the ext ones: "w1", "w2" and "x1" make three entries,
  // with "x1" at index 2.
  std::snprintf(flat.wakeup_effect, sizeof flat.wakeup_effect, "w1,w2");
  std::snprintf(flat.ext_effect, sizeof flat.ext_effect, "x1");
  std::snprintf(flat.motion_set_list, sizeof flat.motion_set_list, "set.mtp");
  flat.col_type = static_cast<std::int32_t>(GadgetCollisionType::FILE);  // without a name: no collision
  GadgetBase* noModel = addGadget(group, 1, &flat);
  loadGadget(noModel, loader_);
  ASSERT_EQ(noModel->effects_.count(), 3u);
  EXPECT_STREQ(noModel->effects_[2].name.c_str(), "x1");
  EXPECT_EQ(noModel->getModel(), nullptr);  // no model: no motion set either
  EXPECT_EQ(noModel->motionCommandId_, 0u);

  // The pool must exist before a record with a motion command list is loaded, and it may go only
  // after the gadget has given its container back.
  ovn::MotionCommandPool::create();
  GadgetData full = gadgetRecord(1, 1);
  full.shadow = true;
  std::snprintf(full.mdl_name, sizeof full.mdl_name, "missing_box");
  std::snprintf(full.motion_command_list, sizeof full.motion_command_list, "box.mcl");
  GadgetBase* modelled = addGadget(group, 1, &full);
  EXPECT_GT(loadGadget(modelled, loader_), 0);  // files that fail stop loading
  ASSERT_NE(modelled->getModel(), nullptr);
  const std::uint32_t flags = modelled->getModel()->flags();
  // Comparing with the whole mask demands all of its bits. A plain test against zero would pass
  // with any single one of them.
  EXPECT_EQ(flags & 0x4206u, 0x4206u);
  EXPECT_NE(flags & AnimatedModel::kFlagNoController, 0u);  // no motion set: static
  // No motion set: the motion commands are skipped with it.
  EXPECT_EQ(modelled->motionCommandId_, 0u);
  modelled->destroyNow();

  std::snprintf(full.motion_set_list, sizeof full.motion_set_list, "box.mtp");
  GadgetBase* animated = addGadget(group, 1, &full);
  // The maker is static, shared by all gadgets, so it is installed just before the load that needs
  // it and cleared right after, to keep the fake runtime out of later tests.
  GadgetBase::setMotionCommandMaker([](ActorBase&) -> MotionCommandRuntime* { return new FakeMotionRuntime; });
  EXPECT_GT(loadGadget(animated, loader_), 0);
  GadgetBase::setMotionCommandMaker(nullptr);
  ASSERT_NE(animated->getMotionCommand(), nullptr);
  // The player runs the gadget's container once it has loaded.
  EXPECT_EQ(static_cast<FakeMotionRuntime*>(animated->getMotionCommand())->container, animated->motionCommandId_);
  EXPECT_EQ(animated->getModel()->flags() & AnimatedModel::kFlagNoController, 0u);
  // The id is copied out first because the gadget may not be read after destroyNow, yet the pool
  // is still asked about it below. It is the id of the full path, folder included, not of the bare
  // "box.mcl".
  const std::uint32_t commands = animated->motionCommandId_;
  EXPECT_EQ(commands, ovn::crc32String("resource/common/gadget/data/box.mcl"));
  EXPECT_NE(ovn::MotionCommandPool::getInstance()->find(commands), nullptr);
  animated->destroyNow();  // gives the container back
  EXPECT_EQ(ovn::MotionCommandPool::getInstance()->find(commands), nullptr);
  ovn::MotionCommandPool::destroy();
}

// The current transform is changed after placement, so the previous values can catch up only
// through postExecute. The first call shows that an unready gadget keeps its old values; the
// second copies the transform and clears the dirty mark.
TEST_F(GadgetBaseTest, PostExecuteCommitsTheTransformOnlyWhileActive) {
  GadgetBase* gadget = addGadget(manager_->addGroup("AREA_1"), 1);
  gadget->setUpPlacement();
  gadget->setPosition({1.0f, 2.0f, 3.0f, 1.0f});
  gadget->setRotation({0.0f, 0.5f, 0.0f, 0.0f});
  gadget->scale_ = {2.0f, 2.0f, 2.0f, 0.0f};
  gadget->postExecute(kFrame);  // not ready: nothing
  EXPECT_EQ(gadget->prevRotation_.y, 0.0f);
  EXPECT_EQ(gadget->getPreviousPosition().x, 0.0f);
  gadget->setReady(1);
  gadget->postExecute(kFrame);
  EXPECT_EQ(gadget->prevRotation_.y, 0.5f);
  EXPECT_EQ(gadget->prevScale_.x, 2.0f);
  EXPECT_EQ(gadget->getPreviousPosition().x, 1.0f);
  EXPECT_EQ(gadget->transformDirty_, 0);
}

TEST_F(GadgetBaseTest, ExecuteActivatesTheActorWhileEnabledInItsAreaAndRunsTheTimedFlagDown) {
  GadgetBase* gadget = addGadget(manager_->addGroup("AREA_1"), 1);
  // The gadget is enabled by setUpPlacement, so a frame that runs before it leaves the actor
  // inactive.
  gadget->execute(kFrame);
  EXPECT_FALSE(gadget->isActorActive());  // not enabled yet
  gadget->setUpPlacement();
  gadget->execute(kFrame);
  EXPECT_TRUE(gadget->isActorActive());
  gadget->areaActive_ = 0;
  gadget->execute(kFrame);
  EXPECT_FALSE(gadget->isActorActive());

  // The time of 0.05 outlasts one kFrame but not two, so the flag is seen after the first call and
  // is gone after the second, with the timer at exactly 0. The area is still inactive here, which
  // shows that the countdown does not depend on activity.
  gadget->setTimedFlag(0.05f);
  gadget->execute(kFrame);
  EXPECT_NE(gadget->getActorFlags() & ActorBase::kActorTimedFlag, 0u);
  gadget->execute(kFrame);
  EXPECT_EQ(gadget->getActorFlags() & ActorBase::kActorTimedFlag, 0u);
  EXPECT_EQ(gadget->getFlagTimer(), 0.0f);
}

TEST_F(GadgetBaseTest, OnlyActiveGadgetsDraw) {
  // The hook only counts its calls, which makes drawing visible without a renderer. The gadget is
  // created directly, as addGadget would not make this type.
  struct Counting : GadgetBase {
    using GadgetBase::GadgetBase;
    void drawHook() override { ++hooks; }
    int hooks = 0;
  };
  GadgetGroup* group = manager_->addGroup("AREA_1");
  auto* gadget = new ("Gadget") Counting(group, "c", ActorBase::kCategoryGadget, group->id(), 1);
  gadget->setUpPlacement();
  gadget->draw(kFrame);  // not ready
  EXPECT_EQ(gadget->hooks, 0);
  gadget->setReady(1);
  gadget->draw(kFrame);
  EXPECT_EQ(gadget->hooks, 1);
}

}  // namespace
}  // namespace vask::test
