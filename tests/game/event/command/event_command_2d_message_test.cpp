// The seamless message command over the event runtime, the text database
// and the seamless message event without its window: what the event's
// starter gives it, the message of each built-in situation, the captions,
// the area label and the flags it hands to the event, the progress message
// and a text with a skip tag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "game/event/command/event_command_2d.h"
#include "game/event/event2d/event2d_message.h"
#include "game/event/runtime/command_argument.h"
#include "tests/game/event/event_fixture.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace {

// An empty text becomes u"" without its c_str() being read, so it compares equal to an empty
// expectation.
std::u16string wide(const ovn::SimpleStringWide& text) { return text.empty() ? u"" : text.c_str(); }

class SeamlessCommandTest : public EventRuntimeTest {
protected:
  void SetUp() override {
    EventRuntimeTest::SetUp();
    // The database comes after the runtime and before the message view; TearDown takes them down
    // in the reverse order.
    ovn::TextDatabaseSystem* db = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
        {.key = "MSG", .text = u"Forward!"},
        {.key = "MSG_SKIPPED", .text = u"unseen<skip>"},
        {.key = "SYS_lose_withdraw_00000", .text = u"hero lost"},
        {.key = "SYS_lose_withdraw_00001", .text = u"withdrawn"},
        {.key = "SYS_lose_withdraw_00002", .text = u"base lost"},
        {.key = "SYS_lose_withdraw_00003", .text = u"lost"},
        {.key = "SYS_invasion_now_00000", .text = u"invasion"},
        {.key = "SYS_receive_attack_00000", .text = u"attacked"},
        {.key = "SYS_area_display_name_sector_000", .text = u"Sector "},
        {.key = "CAPTION_A", .text = u"First"},
        {.key = "OWN_TEXT", .text = u"own"},
    });
    // A failed ASSERT in SetUp makes GoogleTest skip the test body, so the tests can rely on the
    // texts and on view_.
    ASSERT_TRUE(db->addLoadedFile(file.data(), file.size()));
    // The seamless message event, started without its window: it takes the
    // lines and keeps them until the test ends them.
    view_ = Event2DMessage::setTask(nullptr);
    ASSERT_NE(view_, nullptr);
    view_->startNow();
  }
  void TearDown() override {
    Event2DMessage::destroyInstance();
    ovn::TextDatabaseSystem::destroyInstance();
    EventRuntimeTest::TearDown();
  }
  // The event "ev_msg" with one seamless message and its ExParam call,
  // started with the argument entry of the command's kind.
  EventCommand2DEvent_MessageEvent* play(const CommandValueList& values, const std::string& exParam = "") {
    // The window runs to 5 s, so after the single 0.1 s frame below the command is still there for
    // the test to inspect.
    addEvent("ev_msg", "setCommand_SetSeamlessMessageEvent('MSG', 2.5, 0) " + exParam +
                           " EventCommandBase_SetCommonParameter(0, 0.0, 5.0)");
    loadEvents({"ev_msg"});
    CommandArgumentList arguments;
    // The entry is labelled with the command's category and kind, which tie the values to the
    // message command.
    arguments.add(EventCommandBase::kCategory2dEvent, EventCommand2DEvent_TextEventBase::kKindMessage, values);
    EXPECT_TRUE(manager_->startEventWithArguments("ev_msg", arguments, 0, 0));
    frame(0.1f);
    EventTask* event = task("ev_msg");
    // Null if the event is gone or its first command has another type. The event owns the command,
    // so the pointer is good only while the event lives.
    return event ? dynamic_cast<EventCommand2DEvent_MessageEvent*>(event->commandAt(0)) : nullptr;
  }
  static CommandValueList battleArguments(std::int32_t icon, std::int32_t situation, bool flag1) {
    CommandValueList values;
    values.addWideString(u"North");
    // Positions matter. Counting from 0, integer 3 is the icon, 4 the speaker (7), 5 the situation
    // and 8 the extra value (42); the tests look for these numbers in the built info.
    for (std::int32_t v : {0, 0, 0, icon, 7, situation, 0, 0, 42, 0}) values.addInt(v);
    // flag1 is the second boolean; for situation 1 it chooses between "base lost" and "lost".
    for (bool b : {false, flag1, false, true, false}) values.addBool(b);
    return values;
  }

  Event2DMessage* view_ = nullptr;
};

TEST_F(SeamlessCommandTest, ThreeIntegersKeepTheIconAndTheSituationButTheAreaIsRead) {
  CommandValueList values;
  values.addWideString(u"North");
  // Three integers end before the icon's position, so icon and situation keep their defaults, -1
  // and 0, and the values 1, 2 and 3 must not show up there.
  for (std::int32_t v : {1, 2, 3}) values.addInt(v);
  EventCommand2DEvent_MessageEvent* command = play(values);
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->iconCharaId_, -1);
  EXPECT_EQ(command->situation_, 0);
  EXPECT_EQ(command->displayTime_, 2.5f);
  const SeamlessMessageInfo info = command->buildInfo();
  // The area label is the database text "Sector " followed by the "North" passed in the arguments.
  EXPECT_EQ(wide(info.name), u"Sector North");
  EXPECT_TRUE(info.subText.empty());
}

TEST_F(SeamlessCommandTest, EachSituationShowsItsMessageAndAMessageKeyWins) {
  struct Case {
    std::int32_t icon;
    std::int32_t situation;
    bool flag1;
    const char16_t* expected;
  };
  // Situation 1 depends on more than its number: icon 3 gives "hero lost", while icon 600 gives
  // "base lost" with flag1 and "lost" without. Situation 9 has no built-in message, so its text is
  // empty.
  const Case cases[] = {
      {3, 1, true, u"hero lost"},   {600, 1, true, u"base lost"}, {600, 1, false, u"lost"},
      {3, 2, false, u"withdrawn"},  {3, 3, false, u"invasion"},   {3, 4, false, u"attacked"},
      {3, 9, false, u""},
  };
  for (const Case& c : cases) {
    EventCommand2DEvent_MessageEvent* command = play(battleArguments(c.icon, c.situation, c.flag1),
                                                     "setCommand_SetSeamlessMessageEventExParam(false, true, true, "
                                                     "'CAPTION_A', nil, nil)");
    ASSERT_NE(command, nullptr);
    const SeamlessMessageInfo info = command->buildInfo();
    EXPECT_EQ(wide(info.subText), c.expected) << c.situation << " " << c.icon;
    EXPECT_EQ(wide(info.line1), u"First");
    // The second caption was passed as nil, which leaves its line empty.
    EXPECT_TRUE(info.line2.empty());
    EXPECT_EQ(info.playerSide, 0);
    EXPECT_EQ(info.speaker, 7);
    EXPECT_EQ(info.subFaceChara, c.icon);
    EXPECT_EQ(info.extraValue, 42);
    // A withdrawal never carries the third flag.
    EXPECT_EQ(info.extraFlags[1], c.situation == 2 ? 0 : 1) << c.situation;
    // Set on the live command after the first buildInfo, so the same situation is built twice and
    // the second result shows that the key wins.
    command->messageKey_.assignCStr("OWN_TEXT");
    EXPECT_EQ(wide(command->buildInfo().subText), u"own");
    // Clears the event so the next case can play "ev_msg" afresh; command is not used after this.
    invoker_->clearAll();
  }
}

TEST_F(SeamlessCommandTest, TheProgressModeSends220001AndASkipTagShowsNothing) {
  for (std::int32_t mode : {0, 1, 2, 3}) {
    // Emptied for each mode, so the count of one below cannot include a message from an earlier
    // pass.
    seen_.clear();
    EventCommand2DEvent_MessageEvent probe("MSG", 0);
    probe.progressMode_ = mode;
    probe.onRequestAccepted();
    frame(0.1f);
    const std::vector<message::messageData> sent = seen(EventCommand2DEvent_MessageEvent::kCodeProgress);
    // Mode 0 sends nothing. Of the others only 2 sends the value 1; modes 1 and 3 send 0.
    if (mode == 0) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_EQ(sent.size(), 1u) << mode;
    EXPECT_EQ(sent[0].category, 0x800);
    ASSERT_EQ(sent[0].data.intsB.size(), 1u);
    EXPECT_EQ(sent[0].data.intsB.at(0), mode == 2 ? 1 : 0) << mode;
  }
  EventCommand2DEvent_MessageEvent skipped("MSG_SKIPPED", 0);
  // Validation, the actor check and start are called by hand in this order, since no event drives
  // this command.
  ASSERT_TRUE(skipped.validate());
  ASSERT_TRUE(skipped.checkAttachedActors());
  skipped.start();
  // Done on the first update: the text "unseen<skip>" is never handed to the view, which therefore
  // has no request status and stays idle.
  EXPECT_TRUE(skipped.update(0.1f));
  EXPECT_EQ(view_->statusCount(), 0u);
  EXPECT_EQ(view_->lineState(), Event2DMessageBase::kIdle);
}

}  // namespace
}  // namespace vask::test
