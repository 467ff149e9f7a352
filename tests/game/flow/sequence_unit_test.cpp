// The sequence graph's units and the parameters that start scenes: the
// registered units and codes, an unknown code, the main menu's page and
// argument, the game mode each creator sets, the temporary units of the
// list's steps, a step that starts nothing, and what the stage parameters
// take from the user record.
#include "game/flow/sequence_unit.h"

#include <gtest/gtest.h>

#include "engine/core/error_message.h"
#include "game/flow/action_part_task.h"
#include "game/flow/event_sequence.h"
#include "game/flow/main_menu_sequence.h"
#include "game/flow/stage_select_task.h"
#include "game/flow/stage_sequence_base.h"
#include "game/flow/title_task.h"
#include "game/net/net_task.h"
#include "game/save/user_slot_data.h"
#include "tests/game/flow/flow_fixture.h"

namespace vask::test {
namespace {

// A basecamp scene of the test's own, as the game installs the real one.
class TestBasecamp final : public StageSequenceBase {
public:
  TestBasecamp(ovn::TaskBase* parent, const BasecampSequenceParam& param)
      : StageSequenceBase(parent, "TestBasecamp", param), third_(param.thirdName) {}
  ovn::SimpleString third_;
};

class SequenceUnitTest : public FlowTest {
protected:
  GameSequenceController* controller() {
    GameSequenceController* made = GameSequenceController::createInstance(&root_);
    frame();  // the units are set up once the children are ready
    EXPECT_TRUE(runUntil([&] { return made->isSetUp(); }));
    return made;
  }
  // Once its start-up check has run (it leaves code 0 queued).
  GameSequenceController* activeController() {
    GameSequenceController* made = GameSequenceController::createInstance(&root_);
    EXPECT_TRUE(runUntil([&] { return made->isActive(); }));
    return made;
  }
};

TEST_F(SequenceUnitTest, RegisteredUnitsAndCodes) {
  GameSequenceController* c = controller();
  const char* names[] = {"Lounch", "Title", "Main Menu", "Stage Select", "MultiPlay"};
  for (std::int32_t id = 0; id < 5; ++id) {
    ASSERT_NE(c->findUnit(id), nullptr) << id;
    EXPECT_TRUE(c->findUnit(id)->name().equals(names[id])) << id;
  }
  struct Code {
    std::int32_t code;
    std::int32_t unit;
  };
  for (const Code& code : {Code{0, 0}, Code{1, 1}, Code{2, 2}, Code{8, 3}, Code{4, 4}}) {
    ASSERT_NE(c->findUnitByCode(code.code), nullptr) << code.code;
    EXPECT_EQ(c->findUnitByCode(code.code)->id(), code.unit) << code.code;
  }
  EXPECT_EQ(c->findUnitByCode(3), nullptr);
  // An unknown code starts nothing.
  CodeSequenceParam(5).push(*c);
  EXPECT_EQ(c->current(), nullptr);
  CodeSequenceParam(1).push(*c);
  EXPECT_EQ(c->current(), TitleTask::getInstance());
  EXPECT_TRUE(c->currentUnitName().equals("Title"));
  EXPECT_EQ(getGameMode(), kGameModeTitle);
}

TEST_F(SequenceUnitTest, MainMenuPageAndArgument) {
  struct Case {
    std::int32_t page, argument, openedPage, openedArgument;
  };
  for (const Case& c : {Case{-1, 4, 1, 0}, Case{9, 4, 9, 4}, Case{3, 4, 3, 0}}) {
    GameSequenceController* made = controller();
    MainMenuSequenceParam param;
    param.page = c.page;
    param.argument = c.argument;
    param.extra = 7;
    setGameMode(kGameModeBattle);
    param.push(*made);
    MainMenuSequence* menu = MainMenuSequence::getInstance();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->page(), c.openedPage);
    EXPECT_EQ(menu->argument(), c.openedArgument);
    EXPECT_EQ(menu->extra(), 7);
    EXPECT_EQ(getGameMode(), kGameModeMainMenu);
    endTasks();
  }
  // The registered unit opens page 1 as well.
  GameSequenceController* made = controller();
  CodeSequenceParam(2).push(*made);
  ASSERT_NE(MainMenuSequence::getInstance(), nullptr);
  EXPECT_EQ(MainMenuSequence::getInstance()->page(), 1);
}

TEST_F(SequenceUnitTest, CreatorsSetTheGameModeAndBuildTheirScenes) {
  static bool released;
  released = false;
  // Static: the scenes still ask the services when the fixture ends them.
  static FlowServices services;
  services = FlowServices();
  services.releaseActors = [](bool) { released = true; };
  services.createBasecamp = [](ovn::TaskBase* parent, const BasecampSequenceParam& param) -> ovn::SequenceTask* {
    return new ("TestBasecamp") TestBasecamp(parent, param);
  };
  setFlowServices(&services);
  GameSequenceController* c = controller();

  StageSelectSequenceParam select;
  select.flag = false;
  select.push(*c);
  EXPECT_EQ(getGameMode(), kGameModeStageSelect);
  ASSERT_NE(StageSelectTask::getInstance(), nullptr);
  EXPECT_FALSE(StageSelectTask::getInstance()->flag());
  EXPECT_TRUE(released);

  ActionPartSequenceParam battle;
  battle.stageName.assignCStr("st201");
  battle.push(*c);
  EXPECT_EQ(getGameMode(), kGameModeBattle);
  ASSERT_NE(ActionPartTask::getInstance(), nullptr);
  EXPECT_TRUE(ActionPartTask::getInstance()->getStageName().equals("st201"));
  EXPECT_TRUE(c->currentUnitName().equals("SEQUENCE_TYPE_ACTION_PART_DIRECT_STAGEID"));

  BasecampSequenceParam basecamp;
  basecamp.thirdName.assignCStr("battle_set");
  basecamp.push(*c);
  EXPECT_EQ(getGameMode(), kGameModeBasecamp);
  auto* scene = dynamic_cast<TestBasecamp*>(c->current());
  ASSERT_NE(scene, nullptr);
  EXPECT_TRUE(scene->third_.equals("battle_set"));

  EventSequenceParam event;
  event.push(*c);
  EXPECT_EQ(getGameMode(), kGameModeEvent);
  ASSERT_NE(EventSequence::getInstance(), nullptr);
  EXPECT_EQ(c->current(), EventSequence::getInstance());
  // A second event scene while one runs is the running one.
  EXPECT_EQ(EventSequence::createInstance(&root_, event), EventSequence::getInstance());
}

// A step of the list started by the controller builds a temporary unit that
// carries a copy of the step; the scene keeps its own copies (read here
// after the unit and its copy are gone) and the step stays queued.
TEST_F(SequenceUnitTest, TemporaryUnitsLeaveTheStepQueued) {
  GameSequenceController* c = activeController();
  EventSequenceParam event;
  event.stageName.assignCStr("st201");
  event.setName.assignCStr("ev_st201_opening_of_the_second_chapter");
  event.eventId = static_cast<std::int32_t>(nameId("ev_st201_opening_of_the_second_chapter"));
  event.flag = true;
  event.isChainEnd = true;
  c->nextInfo().setSingle(event);
  ovn::SequenceController::start();
  ASSERT_TRUE(runUntil([&] { return c->state() == ovn::SequenceController::kStateRunning; }));

  EventSequence* scene = EventSequence::getInstance();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(c->current(), scene);
  EXPECT_TRUE(c->currentUnitName().equals("SEQUENCE_TYPE_EVENT_SEQUENCE_DIRECT_STAGEID"));
  EXPECT_EQ(getGameMode(), kGameModeEvent);
  EXPECT_TRUE(scene->getEventName().equals("ev_st201_opening_of_the_second_chapter"));
  EXPECT_TRUE(scene->getStageName().equals("st201"));
  EXPECT_EQ(scene->getEventId(), event.eventId);
  EXPECT_TRUE(scene->isViewOnly());
  EXPECT_EQ(scene->getFinishDelay(), 3);

  ASSERT_EQ(c->nextInfo().count(), 1);
  const auto* queued = dynamic_cast<const EventSequenceParam*>(c->nextInfo().at(0));
  ASSERT_NE(queued, nullptr);
  EXPECT_TRUE(queued->setName.equals("ev_st201_opening_of_the_second_chapter"));
  EXPECT_EQ(c->nextInfo().current(), 0);
}

// A code outside the code table starts nothing: the controller stays idle
// with the list unchanged, and the error list says which code did it, once.
TEST_F(SequenceUnitTest, AStepThatStartsNothingStaysQueuedAndIsReported) {
  struct Case {
    std::int32_t code;
    const char* notice;
  };
  for (const Case& step : {Case{9, "sequence: code 9 starts no scene"}, Case{-3, "sequence: code -3 starts no scene"}}) {
    GameSequenceController* c = activeController();
    c->nextInfo().setNextCode(step.code);
    const std::uint64_t before = noticeCount();
    ovn::SequenceController::start();
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(c->state(), ovn::SequenceController::kStateIdle) << step.code;
    EXPECT_EQ(c->current(), nullptr) << step.code;
    ASSERT_EQ(c->nextInfo().count(), 1) << step.code;
    EXPECT_EQ(c->nextInfo().at(0)->kind(), step.code);
    EXPECT_EQ(c->nextInfo().current(), 0);
    ASSERT_EQ(noticeCount(), before + 1) << step.code;
    EXPECT_TRUE(ovn::ErrorMessage::instance_->entry(noticeCount() - 1)->equals(step.notice)) << step.code;
    endTasks();
  }
}

TEST(SequenceParam, StageParametersTakeTheCharacterFromTheRecord) {
  UserSlotData record;
  record.selectHero(5);
  record.setHeroCostume(5, 3);
  record.setHeroOnlineCostume(5, 4);
  record.setMasterGender(1);

  ActionPartSequenceParam battle;
  battle.prepare(record);
  EXPECT_EQ(battle.characterKind, 5);
  EXPECT_EQ(battle.costume, 3);  // offline
  {
    // While online play is active: the online costume.
    ovn::TaskBase root(nullptr, "root", 0, 0);
    NetTask::create(&root)->setOnlineFlag(0, true);
    EventSequenceParam event;
    event.prepare(record);
    EXPECT_EQ(event.characterKind, 5);
    EXPECT_EQ(event.costume, 4);
    root.destroyChildren();
  }
  battle.setCharacter(9, 1);
  battle.prepare(record);
  EXPECT_EQ(battle.characterKind, 9);
  EXPECT_EQ(battle.costume, 1);

  // The basecamp always plays the master.
  BasecampSequenceParam basecamp;
  basecamp.setCharacter(5, 3);
  basecamp.prepare(record);
  EXPECT_EQ(basecamp.characterKind, 302);
  EXPECT_EQ(basecamp.costume, 0);
  record.setMasterGender(0);
  basecamp.prepare(record);
  EXPECT_EQ(basecamp.characterKind, 301);

  // Copies keep every field, the callbacks included.
  int called = 0;
  EventSequenceParam event;
  event.eventId = 42;
  event.onLeave = [&called](ISequenceParam&, bool) { ++called; };
  EventSequenceParam copy = event;
  copy.onLeave(copy, false);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(copy.branchId(), 42);
  EXPECT_EQ(copy.kind(), kSequenceEvent);
}

}  // namespace
}  // namespace vask::test
