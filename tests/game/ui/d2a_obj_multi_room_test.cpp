/*
 * Drives the room widget through slot numbers and reads the outcome from the layout tasks beneath
 * it: first keys, display flags, states and frames. Slots run from 0 to 7; even and odd slots form
 * the two sides, and slot / 2 is the place in the team. Relative calls also take the local
 * player's slot and put that player's side in team 0, while absolute calls use the slot alone.
 * SetUp loads fresh layouts and texts before a test builds its widget, and tests that need time to
 * pass step the layout and the widget together.
 */
#include "game/ui/d2a_obj_multi_room.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/load/loader.h"
#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/core/unicode_helper.h"
#include "engine/text/d2a_common.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/d2a_common_hero_icon.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

using ovn::D2aTask;
using Button = D2aObjRoomPlayerButton;
using Balloon = D2aObjRoomBalloon;
constexpr float kRoomFrameTime = 1.0f / 30.0f;

class MultiRoomTest : public test::D2aLayoutFiles {
protected:
  // The order matters: the files must be added before the room layout is loaded, and the texts
  // must be in before a test builds a widget, because a new widget already shows texts such as the
  // room name. A failed ASSERT here makes gtest skip the test body, so the tests use room_ without
  // checking it.
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    ovn::UnicodeHelper::create();
    for (auto files : {ovn::test::heroIconLayoutFiles(), ovn::test::roomLayoutFiles(), ovn::test::roomTestLayoutFiles()}) {
      for (const ovn::test::MenuLayoutFile& file : files) addFile(file.name, file.bytes);
    }
    addFile("com_g_icon_chara_00.d2b", ovn::test::heroIconFrameLayout());
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) {
      if (name == "com_g_cursor_00.d2b" || name == "com_p_cursor_00.d2b" || name == "com_p_icon_new_00.d2b") {
        addFile(name, bytes);
      }
    }
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({{.key = "SYS_COMMON_net_ai", .text = u"AI"},
                                                                         {.key = "SYS_COMMON_net_connecting", .text = u"Connecting"},
                                                                         {.key = "SYS_COMMON_net_want_participant", .text = u"Wanted"},
                                                                         {.key = "SYS_COMMON_net_room", .text = u"Room"},
                                                                         {.key = "SYS_COMMON_word_3p_leader", .text = u"..."}});
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
    room_ = loadFile("test_g_room_00.d2b");
    ASSERT_EQ(room_->childCount(), 3u);
  }
  // The text database and the Unicode helper are created anew by each SetUp and live outside the
  // fixture, so they have to go here, in reverse order, before the base fixture is torn down.
  void TearDown() override {
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::UnicodeHelper::destroy();
    D2aLayoutFiles::TearDown();
  }
  // Gives "?" for a missing object or a text channel without keys, so that a check for an empty
  // text cannot pass because of a wrong object name. A key whose string is null counts as empty.
  // The cast is unchecked: the name must belong to a message object.
  static std::u16string textOf(D2aTask* task, const char* object) {
    const auto* m = static_cast<const ovn::D2aMessage*>(task->data().findObjectByHash(ovn::crc32String(object)));
    if (!m || m->varString.channels[0].count() == 0) return u"?";
    const char16_t* text = m->varString.channels[0].keyAt(0)->value.c_str();
    return text ? text : u"";
  }
  // Reads the first key as it is stored, not a value worked out for the current frame. Nothing is
  // checked for null, so the object must exist in the task's layout and the channel must have a
  // key.
  static float posKey(D2aTask* task, const char* object, int channel) {
    return task->data().findObjectByHash(ovn::crc32String(object))->varPos.channels[channel].keyAt(0)->value;
  }
  static bool displayed(const D2aObjBase& part) { return part.task()->flags_ & D2aTask::kFlagDisplay; }
  static std::u16string nameOf(Button* button) { return textOf(button->account().task(), "m_psn_id_00"); }
  // The room layout stepped, then the widget, n frames.
  void step(D2aObjMultiRoom& room, int frames) {
    for (int i = 0; i < frames; ++i) {
      room_->update(kRoomFrameTime);
      room.update(kRoomFrameTime);
    }
  }
  // Loaded again for each test. The widget works on this task's own children, so a test can
  // prepare or read a button through either of them.
  D2aTask* room_ = nullptr;
};

TEST_F(MultiRoomTest, SlotsOutsideTheRoomAreIgnored) {
  D2aObjMultiRoom room(room_);
  D2aRoomPlayerEntry entry;
  entry.heroKindId = 3;
  // A negative slot once reached place 0 (-1 / 2 is 0).
  for (auto [slot, local] : {std::pair{-1, 0}, {-2, 0}, {8, 0}, {0, -1}, {1, 8}}) {
    room.setPlayer(slot, local, "ghost", entry, false, true);
    room.setConnecting(slot, local);
    room.setReadiness(slot, local, true, true);
    EXPECT_EQ(room.getTeamRelative(slot, local), nullptr);
  }
  for (std::int32_t slot : {-1, -2, 8, 9}) {
    room.selectSlot(slot);
    room.setSlotState(slot, Button::kPressDown);
    EXPECT_FALSE(room.isSlotPressed(slot, true));
    EXPECT_EQ(room.getTeamAbsolute(slot), nullptr);
  }
  // None of the ignored calls may have landed on a real place, so all eight buttons must still
  // have an empty name and no running animation.
  for (std::int32_t t = 0; t < 2; ++t) {
    for (std::int32_t i = 0; i < 4; ++i) {
      Button* b = room.team(t)->getSlot(i);
      EXPECT_EQ(nameOf(b), u"") << t << i;
      EXPECT_FALSE(b->isPlaying()) << t << i;
    }
  }
  EXPECT_EQ(room.team(0)->getSlot(4), nullptr);
  EXPECT_EQ(room.team(2), nullptr);
  EXPECT_FALSE(D2aObjMultiRoom::sideOfSlot(-1));
}

TEST_F(MultiRoomTest, RelativeSlotsPutTheLocalSideInBlue) {
  D2aObjMultiRoom room(room_);
  // The team is 0 when slot and local slot are both even or both odd, otherwise 1. Slot 5 seen
  // from local slot 2 gives team 1, seen from 3 it gives team 0, and both times the place is 5 / 2
  // = 2. The name is built from both numbers and differs in each row, so one left by an earlier
  // row cannot satisfy a later check.
  struct Case {
    std::int32_t slot, local, team, place;
  };
  const Case cases[] = {{5, 2, 1, 2}, {5, 3, 0, 2}, {0, 7, 1, 0}, {6, 6, 0, 3}};
  for (const Case& c : cases) {
    D2aRoomPlayerEntry entry;
    entry.heroKindId = 2;
    const std::string name = "p" + std::to_string(c.slot) + std::to_string(c.local);
    room.setPlayer(c.slot, c.local, name.c_str(), entry, false, false);
    Button* b = room.team(c.team)->getSlot(c.place);
    EXPECT_EQ(nameOf(b), std::u16string(name.begin(), name.end())) << c.slot << " " << c.local;
    EXPECT_EQ(room.getTeamRelative(c.slot, c.local), room.team(c.team));
    EXPECT_TRUE(displayed(*b));
  }
  // Absolute addressing: slot 5 is always red, place 2.
  room.setSlotState(5, Button::kLoopActive);
  EXPECT_TRUE(room.team(1)->isSlotState(2, Button::kLoopActive));
  EXPECT_EQ(room.getTeamAbsolute(5), room.team(1));
  EXPECT_EQ(room.getTeamAbsolute(4), room.team(0));
}

TEST_F(MultiRoomTest, ASlotPlaysItsStatesForwardsAndForced) {
  D2aObjMultiRoom room(room_);
  Button* b = room.team(1)->getSlot(2);
  room.selectSlot(5);
  EXPECT_TRUE(b->isState(Button::kToActive));
  EXPECT_TRUE(b->cursor().window().isPlaying());
  step(room, 3);
  const float advanced = b->getFrame();
  EXPECT_GT(advanced, b->task()->getLabelStart("to_active"));
  // To passive and blank are never played; to active restarts, unforced.
  b->setState(Button::kToPassive, false, true);
  b->setState(Button::kLoopBlank, false, true);
  EXPECT_TRUE(b->isState(Button::kToActive));
  EXPECT_EQ(b->getFrame(), advanced);
  // This asks for reverse play without force, while the same state is already running. The frame
  // still returns to the start of the label and the speed stays positive, so neither flag holds
  // the button back from a forward restart.
  b->setState(Button::kToActive, true, false);
  EXPECT_EQ(b->getFrame(), b->task()->getLabelStart("to_active"));
  EXPECT_GT(b->getSpeed(), 0.0f);

  // A press goes on to the release and stays there.
  room.setSlotState(5, Button::kPressDown);
  // With false only the press down counts as pressed; with true the release that follows it counts
  // too. Seven frames later the state is kPressUp, and the two calls give different answers.
  EXPECT_TRUE(room.isSlotPressed(5, false));
  step(room, 7);
  EXPECT_TRUE(b->isState(Button::kPressUp));
  EXPECT_FALSE(room.isSlotPressed(5, false));
  EXPECT_TRUE(room.isSlotPressed(5, true));
  step(room, 10);
  EXPECT_EQ(b->state(), Button::kPressUp);

  room.unselectSlot(5);
  EXPECT_TRUE(b->isState(Button::kLoopPassive));
  EXPECT_TRUE(b->cursor().window().isState(D2aObjSimpleInOut::kOut));
  // A closed cursor is not closed again.
  step(room, 15);
  EXPECT_FALSE(b->cursor().isPlaying());
  // The fifteen frames have let the closing animation run out, so a cursor playing after this call
  // could only have been started again by it.
  room.closeSlotCursor(5);
  EXPECT_FALSE(b->cursor().isPlaying());
}

TEST_F(MultiRoomTest, TheRoomNumberAndLockShowTheInformation) {
  D2aObjMultiRoom room(room_);
  D2aObjRoomInfo& info = room.info();
  EXPECT_EQ(textOf(info.task(), "m_room_00"), u"Room");
  EXPECT_EQ(textOf(info.task(), "m_room_01"), u"Room");
  // The rows run in order on one widget and depend on each other. Number 7 is padded to four
  // digits, 12345 is shown in full, and -1 means no number: the state becomes kKey and the old
  // text "0007" stays in place. The information is hidden only in the row that has neither a lock
  // nor a number.
  struct Case {
    bool lock;
    std::int32_t number;
    std::int32_t state;
    bool shown, lockShown;
    std::u16string text;
  };
  const Case cases[] = {{false, 7, D2aObjRoomInfo::kIdKey, true, false, u"0007"},
                        {false, -1, D2aObjRoomInfo::kKey, false, false, u"0007"},
                        {true, -1, D2aObjRoomInfo::kKey, true, true, u"0007"},
                        {true, 12345, D2aObjRoomInfo::kIdKey, true, true, u"12345"}};
  for (const Case& c : cases) {
    room.setRoomState(c.lock, c.number);
    EXPECT_TRUE(info.isState(c.state)) << c.number;
    EXPECT_EQ(displayed(info), c.shown) << c.lock << c.number;
    EXPECT_EQ(displayed(info.lockMark()), c.lockShown);
    EXPECT_EQ(info.lockMark().isState(D2aObjSimpleInLoopOut2::kLoop), c.lock);
    EXPECT_EQ(textOf(info.task(), "m_room_id_00"), c.text);
  }
  // The backgrounds follow the name from the layout's name boxes: a second
  // name does not add to the first; an empty one changes nothing.
  info.setRoomName(u"A long room name");
  const float width = posKey(info.task(), "t_bg_00", 2);
  EXPECT_EQ(width, posKey(info.task(), "t_bg_01", 2));
  info.setRoomName(u"A long room name");
  EXPECT_EQ(posKey(info.task(), "t_bg_00", 2), width);
  info.setRoomName(u"");
  EXPECT_EQ(posKey(info.task(), "t_bg_00", 2), width);
  EXPECT_EQ(textOf(info.task(), "m_room_00"), u"");
}

TEST_F(MultiRoomTest, PlayersAiAndMessagesFillASlot) {
  D2aTask* buttonTask = room_->getChild(1)->getChild(2);
  // Must come before the widget is built, because the constructor places the button's parts
  // relative to this root priority. From 50 the balloon and the flash get 49, and the cursor and
  // the host icon get 48.
  buttonTask->setObjectPosByHash(ovn::crc32String("_root_"), 50.0f, 4, 0);
  D2aObjMultiRoom room(room_);
  EXPECT_EQ(posKey(buttonTask, "multi_p_icon_baloon_00", 4), 49.0f);
  EXPECT_EQ(posKey(buttonTask, "t_flash_00", 4), 49.0f);
  EXPECT_EQ(posKey(buttonTask, "com_g_cursor_00", 4), 48.0f);
  EXPECT_EQ(posKey(buttonTask, "multi_p_icon_host_00", 4), 48.0f);
  for (int pass = 0; pass < 400 && !room.isLoaded(); ++pass) ovn::Loader::getInstance()->update();
  ASSERT_TRUE(room.isLoaded());

  // Slot 5 seen from local slot 1: blue team, place 2 (the button above).
  Button* b = room.team(0)->getSlot(2);
  ASSERT_EQ(b->task(), buttonTask);
  D2aRoomPlayerEntry host;
  host.title = ovn::SimpleStringWide(u"Captain");
  host.heroKindId = 4;
  host.own = true;
  host.isFriend = true;
  host.host = true;
  room.setPlayer(5, 1, "Alice", host, true, true);
  EXPECT_EQ(nameOf(b), u"Alice");
  EXPECT_EQ(textOf(b->account().task(), "m_title_00"), u"Captain");
  EXPECT_TRUE(b->account().isState(D2aObjRoomAccount::kAccount));
  // The pointer leads into the account task's live data and is used again after setAi, where it
  // shows the value as it then stands.
  const ovn::D2aVarUv* uv = b->account().task()->findTextureUv(ovn::crc32String("t_bg_00"));
  EXPECT_EQ(uv->channels[2].keyAt(0)->value, 0.5f);
  EXPECT_TRUE(displayed(b->balloon()));
  EXPECT_TRUE(b->balloon().isState(Balloon::kIn));
  EXPECT_TRUE(b->hostMark().isState(D2aObjSimpleInLoopOut2::kLoop));
  EXPECT_EQ(b->heroIcon()->selectedKind(), 4);
  EXPECT_EQ(b->heroIcon()->friendMark()->state(), 5);

  // An AI: its name, no title, balloon or host mark, the normal size.
  room.setAi(5, 1, 7, true, true);
  EXPECT_EQ(nameOf(b), u"AI");
  EXPECT_EQ(textOf(b->account().task(), "m_title_00"), u"");
  EXPECT_FALSE(displayed(b->balloon()));
  EXPECT_FALSE(displayed(b->hostMark()));
  EXPECT_EQ(b->heroIcon()->selectedKind(), 7);
  EXPECT_EQ(uv->channels[0].keyAt(0)->value, 0.5f);

  // A message: the other plate, no hero.
  for (auto [set, text] : {std::pair{&D2aObjMultiRoom::setConnecting, u"Connecting"},
                           {&D2aObjMultiRoom::setWantParticipant, u"Wanted"}}) {
    // A full player entry goes in first in each round, so that the message call has a hero, a host
    // mark and a balloon state to clear. The button itself must stay displayed.
    room.setPlayer(5, 1, "Bob", host, false, true);
    (room.*set)(5, 1);
    EXPECT_TRUE(b->account().isState(D2aObjRoomAccount::kOther));
    EXPECT_EQ(textOf(b->account().task(), "m_other_00"), text);
    EXPECT_FALSE(b->balloon().isPlaying());
    EXPECT_EQ(b->balloon().getFrame(), 0.0f);
    EXPECT_FALSE(displayed(b->hostMark()));
    EXPECT_EQ(b->heroIcon()->selectedKind(), -1);
    EXPECT_TRUE(displayed(*b));
  }
  room.dimSlot(5, 1);
  const ovn::D2aCommon* account = buttonTask->data().findObjectByHash(ovn::crc32String("n_account"));
  EXPECT_EQ(account->varColor.channels[0].keyAt(0)->value, 180.0f);
  room.undimSlot(5, 1);
  EXPECT_EQ(account->varColor.channels[0].keyAt(0)->value, 255.0f);
  room.hideSlot(5, 1);
  EXPECT_FALSE(displayed(*b));
  // No expectation follows. The frames and the icon drawing only have to run through while one
  // slot is hidden.
  step(room, 20);
  room.drawIcons();
}

TEST_F(MultiRoomTest, ReadinessAnimatesOnlyWhenTheBitChanged) {
  D2aObjMultiRoom room(room_);
  Button* b = room.team(0)->getSlot(1);
  // The rows share one balloon, so the order counts. With atOnce the balloon goes straight to its
  // resting state; without it the transition kToReadiness plays, forwards to become ready and
  // backwards to return to progress. In the second row the balloon is already ready and the
  // transition still plays.
  struct Case {
    bool ready, atOnce;
    std::int32_t state;
    bool reverse;
    std::int32_t after;  // the state once the transition has played
  };
  const Case cases[] = {{true, true, Balloon::kReadiness, false, Balloon::kReadiness},
                        {true, false, Balloon::kToReadiness, false, Balloon::kReadiness},
                        {false, true, Balloon::kProgress, false, Balloon::kProgress},
                        {false, false, Balloon::kToReadiness, true, Balloon::kProgress}};
  for (const Case& c : cases) {
    b->balloon().stop();
    room.setReadiness(2, 0, c.ready, c.atOnce);
    EXPECT_TRUE(b->isBalloonState(c.state)) << c.ready << c.atOnce;
    EXPECT_EQ(b->balloon().getSpeed() < 0.0f, c.reverse);
    step(room, 8);
    EXPECT_TRUE(b->isBalloonState(c.after)) << c.ready << c.atOnce;
    // The reversed transition left the speed negative, so reaching kProgress has to turn it
    // positive again.
    EXPECT_GT(b->balloon().getSpeed(), 0.0f);
  }
  // "in" played back to its start stops; "out" played out stops.
  b->setBalloonState(Balloon::kIn, true, true);
  step(room, 8);
  EXPECT_FALSE(b->balloon().isPlaying());
  b->setBalloonState(Balloon::kOut, false, true);
  step(room, 8);
  EXPECT_FALSE(b->balloon().isPlaying());
  EXPECT_EQ(b->balloon().state(), Balloon::kOut);
  // The dots are the text SetUp stores under SYS_COMMON_word_3p_leader.
  EXPECT_EQ(textOf(b->balloon().task(), "m_progress_00"), u"...");
}

TEST_F(MultiRoomTest, AccountNamesAreReadWithinTheirBuffers) {
  D2aObjMultiRoom room(room_);
  Button* b = room.team(0)->getSlot(0);
  D2aRoomPlayerEntry entry;
  struct Case {
    std::string bytes;  // the name buffer's 64 bytes, then more
    std::u16string shown;
  };
  const std::string a62(62, 'a');
  // At most 63 bytes are read, and fewer if a zero comes first. After 62 letters the bytes C3 A9
  // are the 63rd and 64th, so the character is cut and must vanish whole; after 61 letters they
  // are the 62nd and 63rd and still fit. The last row needs its zero appended as a separate
  // string, because a plain literal would end there and lose "junk".
  const Case cases[] = {
      // No terminator: 63 bytes are read.
      {a62 + "aatail", std::u16string(63, u'a')},
      // A two-byte character across the 63rd byte is left out.
      {a62 + "\xC3\xA9" + std::string(8, 'b'), std::u16string(62, u'a')},
      {a62.substr(0, 61) + "\xC3\xA9" + std::string(8, 'b'), std::u16string(61, u'a') + u"\u00e9"},
      {std::string("Z\xE2\x82\xAC", 4) + std::string(1, '\0') + "junk", u"Z\u20ac"},
  };
  for (const Case& c : cases) {
    room.setPlayer(0, 0, c.bytes.c_str(), entry, false, false);
    EXPECT_EQ(nameOf(b), c.shown) << c.bytes.size();
  }
  // A null name is allowed and clears the one left by the last row.
  room.setPlayer(0, 0, nullptr, entry, false, false);
  EXPECT_EQ(nameOf(b), u"");
}

TEST_F(MultiRoomTest, BothTeamsTakeRelativeSlots) {
  // The texts from SetUp lack the two side titles, so the database is replaced before the widget
  // is built and reads them. The AI text is added again because setAi needs it below; TearDown
  // destroys the replacement.
  ovn::TextDatabaseSystem::destroyInstance();
  ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
  const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(
      {{.key = "SYS_MENU_7-2_preview_title_1", .text = u"Allies"}, {.key = "SYS_MENU_7-2_preview_title_2", .text = u"Rivals"},
       {.key = "SYS_COMMON_net_ai", .text = u"AI"}});
  ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  D2aTask* task = loadFile("test_g_both_teams_00.d2b");
  D2aObjMultiBothTeams teams(task, true);
  EXPECT_EQ(textOf(task, "m_side_blue_00"), u"Allies");
  EXPECT_EQ(textOf(task, "m_side_red"), u"Rivals");
  D2aRoomPlayerEntry entry;
  entry.heroKindId = 9;
  teams.setPlayer(3, 0, "Carol", entry);
  Button* b = teams.getTeam(3, 0)->getSlot(1);
  // Slots 3 and 0, like 1 and 2, are one odd and one even, so both pairs lead to the opposing
  // team.
  EXPECT_EQ(teams.getTeam(3, 0), teams.getTeam(1, 2));
  EXPECT_EQ(nameOf(b), u"Carol");
  EXPECT_FALSE(displayed(b->balloon()));
  EXPECT_EQ(b->heroIcon()->frameState(), D2aCommonHeroIcon::kLooping);
  // The language index is not part of the fixture, so it is saved and put back straight after the
  // one call that needs 13. Otherwise later tests would run with that index.
  const std::int32_t language = ovn::getLanguageIndex();
  ovn::setLanguageIndex(13);
  teams.setAi(3, 0, 5, true);
  ovn::setLanguageIndex(static_cast<std::uint32_t>(language));
  EXPECT_EQ(nameOf(b), u"AI");
  EXPECT_EQ(posKey(b->account().task(), "m_psn_id_00", 2), 27.3f);
  EXPECT_EQ(posKey(b->account().task(), "m_psn_id_00", 3), 27.3f);
  teams.hideSlot(3, 0);
  EXPECT_FALSE(displayed(*b));
  // Local slot 9 is out of range. Nothing is checked afterwards; the call only has to return.
  teams.hideSlot(3, 9);
  EXPECT_EQ(teams.getTeam(-1, 0), nullptr);
}

}  // namespace
}  // namespace vask
