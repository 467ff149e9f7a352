// The 2D family's choice, tutorial, name input and war-situation commands
// over the event runtime: answers parsed in script order, the checks of
// their result events, the default result event, the backlog held by a
// normal event's tutorial and the name input, and the information's
// messages with their roles, skips and end.
#include "game/event/command/event_command_2d_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "game/event/command/event_command_2d.h"
#include "tests/game/event/event_fixture.h"

namespace vask::test {
namespace {

// Global because the service is a lambda without captures. It is read at the time of the call, so
// a test can flip it midway; SetUp restores true.
bool gChoicePanel = true;
// Passed on by address, so it has static lifetime and outlasts the tests that install it.
const TextCommandServices kChoiceServices = [] {
  TextCommandServices services;
  services.warSituationPanelExists = [] { return gChoicePanel; };
  return services;
}();

class ChoiceCommandTest : public EventRuntimeTest {
protected:
  void SetUp() override {
    EventRuntimeTest::SetUp();
    gChoicePanel = true;
    setTextCommandServices(&kChoiceServices);
    ovn::TextDatabaseSystem::createInstance();
  }
  void TearDown() override {
    // Undone before the base TearDown, the reverse of SetUp, which installs both on top of the
    // event runtime.
    setTextCommandServices(nullptr);
    ovn::TextDatabaseSystem::destroyInstance();
    EventRuntimeTest::TearDown();
  }
  // body: one command, given a window from 0 without an end; a blocking
  // event's entry is acknowledged as the stage does.
  void play(const std::string& id, const std::string& body, bool blocking = false) {
    // The common parameters follow the whole body and name command 0, so with several calls in a
    // body the command made first gets the window.
    addEvent(id, body + "\nEventCommandBase_SetCommonParameter(0, 0.0, 0.0)",
             blocking ? "setCoroutineNormalFlag()" : "setCoroutineSeamlessFlag()");
    // The result event plays for 5 s.
    addEvent("ev_next", "test_pushCommand(0, 0, 0, 5, 0)");
    // Both events are loaded but only id is started; ev_next runs only if the command under test
    // calls it.
    loadEvents({id, "ev_next"});
    ASSERT_TRUE(invoker_->startEvent(id.c_str(), 0, false, 0));
    frame(0.1f);
    if (!blocking) return;
    const std::int32_t acks[] = {EventInvoker::kCodeActorAckA, EventInvoker::kCodeActorAckB, EventInvoker::kCodeGadgetAck};
    for (std::int32_t code : acks) message::sendMessage({0x20, code, -1}, message::ROUTE_LOCAL, false, {});
    // Waits at most 10 frames, one second, for event mode 2. Running out is not reported here, so
    // the test's own checks have to show it.
    for (int i = 0; i < 10 && invoker_->eventMode() != 2; ++i) frame(0.1f);
  }
};

TEST_F(ChoiceCommandTest, AnswersKeepScriptOrderAndNilAnswersMoveTheLaterOnesUp) {
  ovn::SimpleVector<ovn::SimpleString> texts;
  ovn::SimpleVector<SelectionChoice> choices;
  // The cast gives nullptr the type of the other elements, so the list deduces as const char*.
  for (const char* answer : {"T_A/ev_a", static_cast<const char*>(nullptr), "T_C/ev_c", "plain", "T_E/ev/e"}) {
    EventCommand2dEvent_StartSelection::parseChoice(answer, texts, choices);
  }
  // Five answers give four choices: nil adds neither a choice nor a text, so "T_C/ev_c" moves from
  // third place to index 1.
  ASSERT_EQ(choices.count(), 4u);
  EXPECT_STREQ(choices[1].resultEvent.c_str(), "ev_c");
  EXPECT_EQ(choices[1].textIndex, 1);
  EXPECT_STREQ(texts[1].c_str(), "T_C");
  // "plain" has no slash. It keeps its place as a hidden choice with text index -1 and adds no
  // text, which is why texts[2] already belongs to "T_E".
  EXPECT_EQ(choices[2].hidden, 1);
  EXPECT_EQ(choices[2].textIndex, -1);
  // Split at the first "/".
  EXPECT_STREQ(texts[2].c_str(), "T_E");
  EXPECT_STREQ(choices[3].resultEvent.c_str(), "ev/e");
}

TEST_F(ChoiceCommandTest, AnAnswerWithoutItsEventFailsTheCheckAndTheEventGoesOn) {
  // The first answer is well formed, the second lacks its event. One bad answer is enough to fail
  // the check, so ev_next must not start either.
  play("ev_pick", "setCommand_startSelection('T_A/ev_next', 'no_slash', nil, nil, nil, '', false)");
  frame(0.1f);
  EXPECT_NE(std::string(EventCommandBase::lastErrorLine()).find("NextEvent == NULL"), std::string::npos)
      << EventCommandBase::lastErrorLine();
  EXPECT_FALSE(task("ev_next") && task("ev_next")->isActive());
}

TEST_F(ChoiceCommandTest, WithNothingToOfferTheDefaultResultEventIsCalled) {
  // Both answers' events are marked and hidden: the default event plays.
  manager_->markId(ovn::crc32String("ev_next"));
  play("ev_pick", "setCommand_startSelection('T_A/ev_next', 'T_B/ev_next', nil, nil, nil, 'ev_next', true)\n"
                  "setCommand_setSelectedNextStageId(2, 'st_far')\nsetCommand_startSelection_setOrderType(1)\n"
                  "setCommand_setSelectedNextStageId(1, 'st_near')");
  auto* command = dynamic_cast<EventCommand2dEvent_StartSelection*>(task("ev_pick")->commandAt(0));
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->layoutKind_, 1);
  // An index equal to the number of answers names none.
  EXPECT_TRUE(command->choices_[0].nextStageId.empty());
  // With two answers the valid indices are 0 and 1: "st_far" at 2 is dropped and "st_near" reaches
  // the second choice.
  EXPECT_STREQ(command->choices_[1].nextStageId.c_str(), "st_near");
  frame(0.1f);
  EXPECT_TRUE(task("ev_next") && task("ev_next")->isActive()) << "the default result event did not start";
  // No answer was picked, so no next stage may be announced, although one was set.
  EXPECT_TRUE(seen(EventCommand2dEvent_StartSelection::kCodeNextStage).empty());
}

TEST_F(ChoiceCommandTest, ANormalEventsTutorialHoldsTheBacklogUntilItEndsAndASeamlessOneLeavesIt) {
  play("ev_tut", "setCommand_SetTutorialMessageEvent(3)", true);
  EXPECT_TRUE(manager_->isBacklogSuspended());
  // The task disappears when the event ends; at most 10 frames are allowed for it.
  for (int i = 0; i < 10 && task("ev_tut"); ++i) frame(0.1f);
  EXPECT_FALSE(manager_->isBacklogSuspended());

  play("ev_tut_seamless", "setCommand_SetTutorialMessageEvent(3)");
  EXPECT_FALSE(manager_->isBacklogSuspended());
}

TEST_F(ChoiceCommandTest, TheNameInputHoldsTheBacklogForItsFrameOnly) {
  EventCommand2dEvent_NameInputEvent input(true);
  // Driven by hand without an event task, so the effect of single steps shows: start suspends the
  // backlog, the first update reports done, and onEnd lets go.
  input.start();
  EXPECT_TRUE(manager_->isBacklogSuspended());
  EXPECT_TRUE(input.update(0.1f));
  input.onEnd();
  EXPECT_FALSE(manager_->isBacklogSuspended());
  input.onAbort();
  EXPECT_TRUE(manager_->isBacklogSuspended());
}

TEST_F(ChoiceCommandTest, TheInformationNamesItsRolesAndEndsOn220101) {
  manager_->addStageEvent("hero_a", "actor_a", 3, 0, 5, 7);
  // The third argument (3, 11) comes back in the message's intsB and the fifth (5, 12) is the role
  // id the script asks for. The last is wider than a byte on purpose: 0x1FF must arrive as 0xFF.
  manager_->addStageEvent("hero_b", "actor_b", 11, 0, 12, 0x1FF);
  struct Role {
    std::int32_t id;
    std::int32_t kind;
  };
  // Takes the ids on both sides of the changes: 9 and 10, 39 and 40, 49 and 50. Roles 5 and 12
  // used below therefore differ in kind, 1 and 2.
  for (Role role : {Role{0, 1}, Role{9, 1}, Role{10, 2}, Role{39, 2}, Role{40, 1}, Role{45, 1}, Role{49, 1}, Role{50, 2}}) {
    EXPECT_EQ(EventCommand2dWarSituationInfomation::roleKindOf(role.id), role.kind) << role.id;
  }
  play("ev_info", "setCommand_SetWarSituationInfomation('INFO_BASE_LOST', 42)\n"
                  "setCommand_SetCharaReplaceRoleId(5, 12)");
  frame(0.1f);
  const std::vector<message::messageData> shown = seen(EventCommand2dWarSituationInfomation::kCodeShow);
  ASSERT_EQ(shown.size(), 1u);
  const message::appendData& data = shown[0].data;
  EXPECT_EQ(shown[0].category, 0x800);
  ASSERT_EQ(data.intsA.size(), 3u);
  // The message carries signed integers; the cast compares the same 32 bits as the unsigned name
  // id.
  EXPECT_EQ(static_cast<std::uint32_t>(data.intsA.at(0)), ovn::crc32String("INFO_BASE_LOST"));
  EXPECT_EQ(data.intsA.at(1), 0);  // role 1 of kind 1
  EXPECT_EQ(data.intsA.at(2), 3);  // role 2 of kind 2
  ASSERT_EQ(data.intsB.size(), 3u);
  EXPECT_EQ(data.intsB.at(0), 42);
  EXPECT_EQ(data.intsB.at(1), 3);
  EXPECT_EQ(data.intsB.at(2), 11);
  ASSERT_EQ(data.floats.size(), 1u);
  EXPECT_EQ(data.floats.at(0), 3.0f);
  ASSERT_EQ(data.bools.size(), 2u);
  EXPECT_EQ(data.bools.at(1), 0xFF);  // the low byte of the entry value

  // Two skips while it shows post one 220102 and wait; 220101 ends it.
  auto* command = dynamic_cast<EventCommand2dWarSituationInfomation*>(task("ev_info")->commandAt(0));
  ASSERT_NE(command, nullptr);
  // False means the command is not finished by the skip; it still waits for the answer of the
  // panel.
  EXPECT_FALSE(command->skip());
  EXPECT_FALSE(command->skip());
  frame(0.1f);
  ASSERT_EQ(seen(EventCommand2dWarSituationInfomation::kCodeSkip).size(), 1u);
  EXPECT_EQ(seen(EventCommand2dWarSituationInfomation::kCodeSkip)[0].data.bools.at(0), 1);
  EXPECT_NE(task("ev_info"), nullptr);
  // Still running after both skips, so the end seen below can be put down to the message sent
  // next.
  EXPECT_TRUE(command->running_);
  message::sendMessageData({0x800, EventCommand2dWarSituationInfomation::kCodeShown, -1});
  frame(0.1f);
  // The command ended, so the event ran on to its end and freed its commands:
  // `command` is not read again.
  EXPECT_FALSE(task("ev_info") && task("ev_info")->isActive()) << "the shown message did not end the information";
}

TEST_F(ChoiceCommandTest, AnInformationSkippedBeforeItStartedGoesToTheBacklogAndNoPanelEndsItAtOnce) {
  manager_->addStageEvent("hero_a", "actor_a", 3, 0, 5, 7);
  EventCommand2dWarSituationInfomation early("INFO_X", 1);
  // The command is built without a script, so the test fills in the role that a script call would
  // have set.
  early.roleName1_.assignCStr("hero_a");
  early.roleKind1_ = 1;
  // True, unlike a skip while it shows: nothing is on screen to wait for, so the command is
  // finished at once.
  EXPECT_TRUE(early.skip());
  frame(0.1f);
  const std::vector<message::messageData> logged = seen(EventCommand2dWarSituationInfomation::kCodeBacklog);
  ASSERT_EQ(logged.size(), 1u);
  ASSERT_EQ(logged[0].data.intsB.size(), 3u);
  EXPECT_EQ(logged[0].data.intsB.at(0), 5);
  EXPECT_EQ(logged[0].data.intsB.at(1), 0);
  EXPECT_EQ(logged[0].data.intsB.at(2), 2);
  // The key ends in the number hero_a was added with, 3, padded to four digits.
  EXPECT_EQ(static_cast<std::uint32_t>(logged[0].data.intsA.at(1)), ovn::crc32String("SYS_PN_char_name_short_0003"));
  EXPECT_TRUE(seen(EventCommand2dWarSituationInfomation::kCodeShow).empty());

  // The service now reports no panel. Nobody could answer, so the first update must end the
  // command instead of waiting.
  gChoicePanel = false;
  EventCommand2dWarSituationInfomation unanswered("INFO_X", 1);
  unanswered.start();
  EXPECT_TRUE(unanswered.update(0.1f));
}

}  // namespace
}  // namespace vask::test
