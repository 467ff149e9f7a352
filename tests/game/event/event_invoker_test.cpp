/*
 * Tests the event invoker's task lookup and starts, and the event manager's flags, toggles, stage
 * entries, spawns and texts. Creating the manager under the parent task also brings up the
 * invoker, and destroying the parent's children takes both down. The fixture creates no loader or
 * script host, so tests that need a loaded task set its state and mode by hand. Much of the
 * manager's data belongs to a stage and is emptied by resetStage(), which several tests check at
 * their end.
 */
#include "game/event/runtime/event_invoker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "engine/app/script/script_manager.h"
#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "engine/text/text_database_system.h"
#include "game/database/stage_data.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_task.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

// The text that findTask() must log, compared in full; %s stands for the name as it was asked for,
// extension included.
constexpr const char* kWarning = "[warning][EventInvoker] getEventTask() must process with eventId [%s]\n";

class EventInvokerTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    manager_ = EventManager::createInstance(&parent_);
    ASSERT_NE(manager_, nullptr);
    invoker_ = EventInvoker::getInstance();
    ASSERT_NE(invoker_, nullptr);
  }
  void TearDown() override {
    // The tasks go before the error list, in the reverse order of SetUp.
    parent_.destroyChildren();
    ovn::ErrorMessage::destroy();
  }
  // The count before a call is also the index of the next notice, which is how the lookup test
  // reads the warning it expects.
  std::uint64_t notices() const { return ovn::ErrorMessage::instance_->count(); }

  ovn::TaskBase parent_{nullptr, "parent", 0, 0};
  EventManager* manager_ = nullptr;
  EventInvoker* invoker_ = nullptr;
};

TEST_F(EventInvokerTest, FindsTasksByEventIdWithTheOldAndExtensionRules) {
  const EventInvoker::TaskOptions options;
  // One trailing ".luac" is cut to form the event id, so this task is "ev001". A name that ends in
  // it twice keeps one.
  EventTask* ev001 = invoker_->addEventTask("ev001.luac", 0, 0, nullptr, false, options);
  EventTask* ev004 = invoker_->addEventTask("ev004", 0, 0, nullptr, false, options);
  invoker_->addEventTask("old_ev004", 0, 0, nullptr, false, options);
  invoker_->addEventTask("ev006.luac", 0, 0, nullptr, false, options);
  invoker_->addEventTask("old_ev006.luac.luac", 0, 0, nullptr, false, options);  // event id "old_ev006.luac"
  EXPECT_EQ(invoker_->addEventTask("ev001", 0, 0, nullptr, false, options), ev001);  // same event id
  EXPECT_EQ(invoker_->addEventTask(nullptr, 0, 0, nullptr, false, options), nullptr);
  // Seven calls give five tasks: the repeated id returns the task that already exists, and a null
  // name adds none.
  EXPECT_EQ(invoker_->taskCount(), 5u);

  struct Case {
    const char* name;
    EventTask* expected;
    bool warns;
  };
  // A name with the extension falls back to the bare id and logs one warning, unless a task named
  // "old_" plus the full name exists. A lookup that finds nothing logs no warning.
  const Case cases[] = {
      {"ev001", ev001, false},
      {"ev001.luac", ev001, true},
      {"ev004", ev004, false},         // the exact id wins over the "old_" rule
      {"ev004.luac", ev004, true},
      {"ev006.luac", nullptr, false},  // "old_ev006.luac" exists: null
      {"missing.luac", nullptr, false},
      {"", nullptr, false},
      {nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    // Taken anew for each case, since the warnings of earlier cases stay in the list.
    const std::uint64_t before = notices();
    EXPECT_EQ(invoker_->findTask(c.name), c.expected);
    EXPECT_EQ(notices(), before + (c.warns ? 1 : 0));
    if (c.warns) {
      char expected[128];
      std::snprintf(expected, sizeof(expected), kWarning, c.name);
      EXPECT_STREQ(ovn::ErrorMessage::instance_->entry(before)->text, expected);
    }
  }
}

// The manager's mode query: the named task's coroutine mode, -1 while the
// script has set none, for an unknown name and for the executing task (none
// runs yet).
TEST_F(EventInvokerTest, TheEventModeOfANamedTask) {
  EventTask* task = invoker_->addEventTask("ev020", 0, 0, nullptr, false, EventInvoker::TaskOptions());
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(manager_->getEventMode("ev020"), -1);
  task->setCoroutineMode(EventTask::kModeSeamless);
  EXPECT_EQ(manager_->getEventMode("ev020"), EventTask::kModeSeamless);
  EXPECT_EQ(manager_->getEventMode("ev021"), -1);
  EXPECT_EQ(manager_->getEventMode(nullptr), -1);
}

TEST_F(EventInvokerTest, AnswersTheScriptManagersStateLookupWhileItExists) {
  EventTask* task = invoker_->addEventTask("ev010.luac", 0, 0, nullptr, false, EventInvoker::TaskOptions());
  // The lookup answers in the script manager's own state values, so the task's loaded state has to
  // come back as kEventTaskLoaded.
  task->setState(EventTask::kStateLoaded);
  ovn::ScriptManager::EventTaskLookup lookup = ovn::ScriptManager::eventTaskLookup();
  ASSERT_NE(lookup, nullptr);
  std::int32_t state = -1;
  EXPECT_TRUE(lookup("ev010", &state));
  EXPECT_EQ(state, ovn::ScriptManager::kEventTaskLoaded);
  EXPECT_FALSE(lookup("ev011", &state));

  manager_->destroyNow();  // the invoker goes with its manager
  EXPECT_EQ(EventInvoker::getInstance(), nullptr);
  EXPECT_EQ(EventManager::getInstance(), nullptr);
  // The lookup is withdrawn together with the invoker; a lookup left behind would lead to an
  // instance that no longer exists.
  EXPECT_EQ(ovn::ScriptManager::eventTaskLookup(), nullptr);
}

TEST_F(EventInvokerTest, ManagersAreSingletonsUnderTheirParent) {
  // An existing instance is returned whatever the parent. The 3D manager on the next line does not
  // exist yet, so without a parent nothing can be created and the answer is null.
  EXPECT_EQ(EventManager::createInstance(nullptr), manager_);
  EXPECT_EQ(Event3dManager::createInstance(nullptr), nullptr);
  Event3dManager* manager3d = Event3dManager::createInstance(&parent_);
  ASSERT_NE(manager3d, nullptr);
  EXPECT_EQ(Event3dManager::createInstance(&parent_), manager3d);
  EXPECT_EQ(manager3d->parent(), &parent_);
  EXPECT_EQ(manager3d->options(), ovn::TaskBase::kOptionTimeChannel);
}

TEST_F(EventInvokerTest, ReplacementTextsGoToTheTaskOfTheEvent) {
  EventTask* win = invoker_->addEventTask("win.luac", 0, 0, nullptr, false, {});
  ASSERT_NE(win, nullptr);
  manager_->setEventReplaceText("win", "A", "x");
  manager_->setEventReplaceText("win", "A", "w");  // replaces x
  manager_->setEventReplaceText("lose", "A", "z");  // no such task: nothing
  // A null event name is ignored and does not fall to the only task there is: the text stays "w",
  // not "v".
  manager_->setEventReplaceText(nullptr, "A", "v");
  EXPECT_STREQ(win->replaceTextOf(ovn::crc32String("A")), "w");
  EXPECT_EQ(win->replaceTextOf(ovn::crc32String("B")), nullptr);
}

// Event flags exist for 1 to 30 only; the hero kinds the events cast are
// their own list (17 to 20 are not among them).
TEST_F(EventInvokerTest, EventFlagsOutsideOneToThirtyAreIgnored) {
  manager_->setEventFlag(30, 5);
  // 31 and 0 are the nearest ids on either side of the range; writes to them are dropped and reads
  // give 0.
  manager_->setEventFlag(31, 5);
  manager_->setEventFlag(0, 5);
  EXPECT_EQ(manager_->getEventFlag(30), 5);
  EXPECT_EQ(manager_->getEventFlag(31), 0);
  EXPECT_EQ(manager_->getEventFlag(0), 0);
  // The ids sit at the edges of the accepted ranges, with their outside neighbours in the next
  // loop, so a range that is off by one fails here.
  for (std::int32_t id : {1, 16, 21, 30, 301, 302}) EXPECT_TRUE(EventManager::isHeroCharaId(id)) << id;
  for (std::int32_t id : {0, 17, 20, 31, 290, 303}) EXPECT_FALSE(EventManager::isHeroCharaId(id)) << id;
  // A wider list than the hero kinds: 17 and 291 belong to it though neither is a hero, while 18
  // to 20 are in neither list.
  for (std::int32_t id : {1, 17, 21, 30, 291, 294, 301, 302, 501, 601, 605, 930}) {
    EXPECT_TRUE(EventManager::isEventCharaId(id)) << id;
  }
  for (std::int32_t id : {0, 18, 19, 20, 31, 290, 295, 303, 500, 600, 606, 931}) {
    EXPECT_FALSE(EventManager::isEventCharaId(id)) << id;
  }
  // 602 and 605 are in, their neighbours 601 and 606 are out. 601 is an event character too, so
  // the two lists have to be kept apart.
  for (std::int32_t id : {602, 605}) EXPECT_TRUE(EventManager::isPortraitlessCharaId(id)) << id;
  for (std::int32_t id : {601, 606}) EXPECT_FALSE(EventManager::isPortraitlessCharaId(id)) << id;
}

TEST_F(EventInvokerTest, TogglesAndMarkedIds) {
  // A new id sets the state to 0 and a repeated id flips it. Three times 7 gives 0, 1, 0; the 8
  // then gives 0 again, where a plain flip would give 1.
  const std::uint8_t expected[] = {0, 1, 0, 0};
  const std::int32_t ids[] = {7, 7, 7, 8};
  for (int i = 0; i < 4; ++i) {
    manager_->toggleById(ids[i]);
    EXPECT_EQ(manager_->getToggleState(), expected[i]) << i;
  }
  manager_->markId(5);
  manager_->markId(5);
  EXPECT_TRUE(manager_->isIdMarked(5));
  EXPECT_FALSE(manager_->isIdMarked(6));
  manager_->resetStage();
  EXPECT_FALSE(manager_->isIdMarked(5));
}

TEST_F(EventInvokerTest, StageEventEntriesAnswerByNameIdAndSpawnId) {
  EXPECT_EQ(manager_->getStageEventValue(0), 0);
  // This entry answers in two ways: its name is found under the id 77, and its value 3 under the
  // hash of that name.
  manager_->setStageEventConfig(77, "SYSTEM_EVENT_MOB_PLAYER", 1, 3);
  manager_->addStageEvent("boss", "", 21, 4, 12, 1);        // no actor name
  manager_->addStageEvent("boss", "boss_actor", 22, 5, 13, 2);
  const std::uint32_t boss = ovn::crc32String("boss");
  EXPECT_STREQ(manager_->getStageEventName(77), "SYSTEM_EVENT_MOB_PLAYER");
  EXPECT_STREQ(manager_->getStageEventName(boss), "boss_actor");  // the first with an actor name
  EXPECT_EQ(manager_->getStageEventName(0), nullptr);
  EXPECT_EQ(manager_->getStageEventValue(ovn::crc32String("SYSTEM_EVENT_MOB_PLAYER")), 3);
  // Both boss entries share one hash, and the value comes from the first, 4. The name lookup above
  // passes over that entry because its actor name is empty.
  EXPECT_EQ(manager_->getStageEventValue(boss), 4);
  EXPECT_EQ(manager_->getStageEventValue(0), 0);
  EXPECT_EQ(manager_->getCharaIdByHash(boss), 21);
  EXPECT_EQ(manager_->getCharaIdByHash(1), -1);
  EXPECT_EQ(manager_->getCharaEntryValue(boss), 1);
  // Looked up by spawn id: 13 belongs to the second boss entry, and the answer is the event's
  // name, not the actor's.
  EXPECT_STREQ(manager_->getCharaName(13), "boss");
  EXPECT_EQ(manager_->getCharaName(14), nullptr);
  // Only 20 spawns are held. Ids 0 to 19 fill them and the last five are dropped, so 19 is found
  // and 20 is not.
  for (std::int32_t i = 0; i < 25; ++i) manager_->addCharaSpawn(i == 0 ? "first" : "other", i);
  EXPECT_STREQ(manager_->findSpawnName(0), "first");
  EXPECT_NE(manager_->findSpawnName(19), nullptr);
  EXPECT_EQ(manager_->findSpawnName(20), nullptr);  // past the 20 records
  // One reset empties the stage entries and the spawns and puts the configured character id back
  // to -1.
  manager_->resetStage();
  EXPECT_EQ(manager_->getStageEventName(boss), nullptr);
  EXPECT_EQ(manager_->findSpawnName(0), nullptr);
  EXPECT_EQ(manager_->stageEventConfig().charaId, -1);
}

TEST_F(EventInvokerTest, AStagesPreparationListsItsCharacterSpawnsBySlot) {
  StageData set;
  // The slots have gaps on purpose: the three characters lie at positions 0 to 2 of the array, but
  // have to be found by slot number.
  for (const std::int32_t slot : {0, 10, 52}) {
    CharaData& chara = set.charas[set.charaCount_++];
    chara.charaListIndex_ = slot;
    std::snprintf(chara.charaName, sizeof chara.charaName, "chara_ch%03d_idx%03d", 1, static_cast<int>(slot));
  }
  manager_->prepareStage(&set, {}, {}, 0);
  EXPECT_STREQ(manager_->findSpawnName(10), "chara_ch001_idx010");
  // 52 is above the limit of 20 spawns, which counts records and does not bound the slot number.
  EXPECT_STREQ(manager_->findSpawnName(52), "chara_ch001_idx052");
  // Position 1 of the array holds slot 10, so a lookup by position would wrongly find a name here.
  EXPECT_EQ(manager_->findSpawnName(1), nullptr);
  manager_->resetStage();
  EXPECT_EQ(manager_->findSpawnName(10), nullptr);
  manager_->prepareStage(nullptr, {}, {}, 0);  // no stage data: no spawns
  EXPECT_EQ(manager_->findSpawnName(0), nullptr);
}

TEST_F(EventInvokerTest, RotatingTextsWrapAfterTheLast) {
  manager_->addRotationKey("hints");
  // A rotation is registered by name but addressed by the name's hash, held as a signed number; a
  // hash above 2147483647 becomes negative with the same bits.
  const auto key = static_cast<std::int32_t>(ovn::crc32String("hints"));
  manager_->addRotationText(key, "a");
  manager_->addRotationText(key, "b");
  // The answer is the hash of the current text, not the text itself; an unknown key gives 0.
  EXPECT_EQ(manager_->getRotationText(key), ovn::crc32String("a"));
  manager_->advanceRotation(key);
  EXPECT_EQ(manager_->getRotationText(key), ovn::crc32String("b"));
  // With two texts, the second advance leads from b back to a.
  manager_->advanceRotation(key);
  EXPECT_EQ(manager_->getRotationText(key), ovn::crc32String("a"));
  EXPECT_EQ(manager_->getRotationText(1), 0u);
}

TEST_F(EventInvokerTest, RandomTextIdsDrawAmongTheVariantsFromZero) {
  ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
  ASSERT_NE(texts, nullptr);
  const std::vector<std::uint8_t> file =
      ovn::test::writeTextDatabase({{"ONLY_1"}, {"MANY_0"}, {"MANY_1"}, {"MANY_2"}});
  ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  char out[EventManager::kRandomTextSize];
  // The ids that fit the format are counted, and a number from 0 to the count less one is drawn.
  // The count is 1 here, so the result is ONLY_0 although the database holds ONLY_1: the ids are
  // expected to be numbered from 0.
  ASSERT_TRUE(manager_->pickRandomTextId(out, "ONLY_%d"));
  EXPECT_STREQ(out, "ONLY_0");  // one variant counted: the first number
  std::set<std::string> seen;
  // Three ids give the numbers 0 to 2. With an even draw, the chance that 64 tries miss one of
  // them is about 2 in 100 billion.
  for (int i = 0; i < 64; ++i) {
    ASSERT_TRUE(manager_->pickRandomTextId(out, "MANY_%d"));
    seen.insert(out);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"MANY_0", "MANY_1", "MANY_2"}));
  // Even without a variant the call succeeds: the number is left out and the doubled percent sign
  // becomes a single one.
  ASSERT_TRUE(manager_->pickRandomTextId(out, "NONE_%d_100%%"));
  EXPECT_STREQ(out, "NONE__100%");  // no variant: the format without its number
  // Formats that one number cannot fill are refused. The buffer is then an empty string and does
  // not keep the result of the call before.
  for (const char* unsafe : {"A_%s", "A_%d%d", "A_%n", "A_%"}) {
    EXPECT_FALSE(manager_->pickRandomTextId(out, unsafe)) << unsafe;
    EXPECT_STREQ(out, "") << unsafe;
  }
  ovn::TextDatabaseSystem::destroyInstance();
}

TEST_F(EventInvokerTest, AStartOverridesTheEffectDistancesUntilTheTaskGoes) {
  ASSERT_NE(ovn::EffectManager::create(8, 8, 8, false), nullptr);
  // The test waits for a list load result of 1 before it starts the event. Even two empty lists
  // may take a few manager steps to get there.
  invoker_->setScriptList({}, {});
  for (int i = 0; i < 4 && invoker_->listLoadResult() != 1; ++i) manager_->execute(0.0f);
  ASSERT_EQ(invoker_->listLoadResult(), 1);
  EventTask* task = invoker_->addEventTask("ev_distance.luac", 2, 0, nullptr, false, {});
  ASSERT_NE(task, nullptr);
  // No script is loaded here, so the state that a finished load would set is given by hand.
  task->setState(EventTask::kStateLoaded);
  task->setCoroutineMode(EventTask::kModeNormal);  // blocking: it waits in its starting state
  ASSERT_TRUE(invoker_->startEvent("ev_distance", 0, false, 0));
  // The checks follow one manager step after startEvent(). The task is still in its starting state
  // then, and the override already applies.
  manager_->execute(0.0f);
  const ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  EXPECT_FLOAT_EQ(effects->distanceValue(0), -97500.0f);
  EXPECT_FLOAT_EQ(effects->distanceValue(1), -99500.0f);
  invoker_->clearAll();  // a task deleted while it plays gives them back too
  // With the task gone, the distances are 10000 and 10 again, in place of the -97500 and -99500 of
  // the event.
  EXPECT_FLOAT_EQ(effects->distanceValue(0), 10000.0f);
  EXPECT_FLOAT_EQ(effects->distanceValue(1), 10.0f);
  // The fixture does not own the effect manager, so the test that creates it also destroys it.
  ovn::EffectManager::destroyInstance();
}

}  // namespace
}  // namespace vask
