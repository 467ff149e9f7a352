// The online menu's views over the layouts of the sample tree's writers: the
// network status view, the room view and the hero customise view, with a
// room of MatchingStub and the session manager's records.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/core/unicode_helper.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/text/d2a_common.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/net/member_record.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/ui/d2a_active_skill.h"
#include "game/ui/d2a_confirm_dialog.h"
#include "game/ui/d2a_hero_stand.h"
#include "game/ui/d2a_list_scroll_base.h"
#include "game/ui/d2a_network_hero_customize.h"
#include "game/ui/d2a_network_room.h"
#include "game/ui/d2a_network_room_list.h"
#include "game/ui/d2a_network_views.h"
#include "game/ui/d2a_obj_install_circuit.h"
#include "game/ui/d2a_network_status.h"
#include "game/ui/d2a_obj_multi_room.h"
#include "game/ui/delay_delete_task.h"
#include "game/ui/install_skills.h"
#include "game/ui/item_slot_table.h"
#include "game/ui/network_view_services.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/circuit_layout_writer.h"
#include "tests/support/dialog_layout_writer.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/matching_stub.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/network_view_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

constexpr float kViewFrame = 1.0f / 30.0f;

// What the room sequence and the databases answer in these tests.
struct ViewAnswers {
  // False stands for a missing room sequence: the status callback then fails and leaves its
  // outputs untouched.
  bool room = true;
  std::int32_t mode = 0;
  float timer = 300.0f;
  // Counts the calls that prepare a member's hero. Tests set it to 0 or remember its value first,
  // so that they see only the calls of one refresh.
  std::int32_t prepared = 0;
  std::int32_t preparedCostume = -1;
};
// The callbacks below capture nothing and share this global with the tests.
// NetworkViewsTest::SetUp() puts a fresh value in it, so that no answer or count carries over from
// one test to the next.
ViewAnswers viewAnswers;

// Only the address of this table is handed on, so it has to live as long as it is set; at
// namespace scope it outlives every test. StageIntroTest copies it and replaces or adds single
// callbacks.
const NetworkViewServices kViewTestServices = [] {
  NetworkViewServices s;
  s.roomStatus = [](std::int32_t& mode, float& timer) {
    // Returns before either output is written, so a caller that goes on must do so with the mode
    // and timer it had.
    if (!viewAnswers.room) return false;
    mode = viewAnswers.mode;
    timer = viewAnswers.timer;
    return true;
  };
  s.prepareMemberHero = [](std::int32_t, std::int32_t, std::int32_t costume) {
    ++viewAnswers.prepared;
    viewAnswers.preparedCostume = costume;
  };
  // Costume 100 + kind belongs to hero kind; others are unknown.
  s.costumeCharaId = [](std::int32_t costume) { return costume >= 100 ? costume - 100 : -1; };
  // Puts both ids into one readable text, so that a test can tell from the plate which ids were
  // asked for: front 0 and back 7 give "T0-7".
  s.titleText = [](std::int32_t front, std::int32_t back, ovn::SimpleStringWide& out) {
    const std::string text = "T" + std::to_string(front) + "-" + std::to_string(back);
    out = ovn::SimpleStringWide(std::u16string(text.begin(), text.end()).c_str());
  };
  return s;
}();

// Reads back the first text key of a message object. A missing task, object or key gives "?" and
// an empty text gives "", so a test that expects an empty text does not pass merely because the
// object is not there.
std::u16string textOf(ovn::D2aTask* task, const char* object) {
  if (!task) return u"?";
  // The cast is unchecked, so the name has to be that of a text object.
  const auto* m = static_cast<const ovn::D2aMessage*>(task->data().findObjectByHash(ovn::crc32String(object)));
  if (!m || m->varString.channels[0].count() == 0) return u"?";
  const char16_t* text = m->varString.channels[0].keyAt(0)->value.c_str();
  return text ? text : u"";
}

class NetworkViewsTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    ovn::UnicodeHelper::create();
    for (auto files : {ovn::test::heroIconLayoutFiles(), ovn::test::roomLayoutFiles(),
                       ovn::test::networkStatusLayoutFiles(), ovn::test::networkRoomLayoutFiles(),
                       ovn::test::networkRoomListLayoutFiles(), ovn::test::networkStageIntroLayoutFiles()}) {
      for (const ovn::test::MenuLayoutFile& file : files) addFile(file.name, file.bytes);
    }
    addFile("com_g_icon_chara_00.d2b", ovn::test::heroIconFrameLayout());
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) {
      if (name == "com_g_cursor_00.d2b" || name == "com_p_cursor_00.d2b" || name == "com_p_icon_new_00.d2b") {
        addFile(name, bytes);
      }
    }
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    // The first text has "[num]" twice, which lets the status test see that only one of them is
    // filled in. The third and fifth texts of a kind are not interchangeable: the rule ids 0, 1
    // and 4 are matched to "Rule A", "Rule B" and "Rule C" further down.
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(
        {{.key = "SYS_COMMON_net_communication_status_1", .text = u"Waiting [num]/[max_num] [num]"},
         {.key = "SYS_COMMON_net_communication_status_2", .text = u"Ready [num]/[max_num]"},
         {.key = "SYS_COMMON_net_communication_status_3", .text = u"Prepared"},
         {.key = "SYS_COMMON_net_communication_status_4", .text = u"Going"},
         {.key = "SYS_COMMON_word_colon_half", .text = u":"},
         {.key = "SYS_COMMON_net_ai", .text = u"AI"},
         {.key = "SYS_COMMON_net_connecting", .text = u"Connecting"},
         {.key = "SYS_COMMON_net_want_participant", .text = u"Wanted"},
         {.key = "SYS_MENU_6-6-1_preview_mes_4_1", .text = u"Rule A"},
         {.key = "SYS_MENU_6-6-1_preview_mes_4_2", .text = u"Rule B"},
         {.key = "SYS_MENU_6-6-1_preview_mes_4_3", .text = u"Rule C"},
         {.key = "SYS_MENU_7-2_preview_title_3", .text = u"Tips A"},
         {.key = "STAGE_NAME_RING", .text = u"The ring"}});
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
    viewAnswers = ViewAnswers();
    setNetworkViewServices(&kViewTestServices);
  }
  void TearDown() override {
    // The order matters: the callbacks go first, then the matching instance before the room stub
    // that was set up ahead of it, and the base comes last because it destroys the loader and the
    // error list.
    setNetworkViewServices(nullptr);
    NetMatching::destroyInstance();
    room_.reset();
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::UnicodeHelper::destroy();
    D2aLayoutFiles::TearDown();
  }
  // A room of slots slots with these members present; this machine is
  // member own, member m placed at position m.
  NetMatching* beginRoom(std::int32_t own, std::initializer_list<std::int32_t> present, std::int32_t slots) {
    // The stub has to be in place before the matching instance is created. Its second use in one
    // test would replace the room, as emplace() destroys the old value first.
    room_.emplace(own, 0, present);
    NetMatching* match = NetMatching::createInstance();
    // The first value is the number of slots; the others stay 0.
    std::int32_t values[NetMatching::kRoomValues] = {slots, 0, 0, 0, 0, 0};
    match->setRoomValues(values);
    // Even members get 0 and odd ones 1 as their second value, so member 2 is the second of the
    // even side and member 3 the second of the odd one. The tests find a row by the same rule, as
    // slot position / 2.
    for (std::int32_t m = 0; m < 8; ++m) match->setSlot(m, {m, m % 2});
    return match;
  }
  // Makes the record of a real player: the version marks it as filled, while a default record
  // keeps version -1 and is taken for an AI hero. An id too long for the field is cut and still
  // terminated.
  static MemberRecord filled(const char* id, std::int32_t heroIndex) {
    MemberRecord r;
    r.version = MemberRecord::kVersion;
    r.heroIndex = heroIndex;
    std::snprintf(r.onlineId, sizeof(r.onlineId), "%s", id);
    return r;
  }
  template <class View>
  static void loadView(View* view) {
    // Each pass needs both calls: query() moves the view's own load steps on, and the loader's
    // update brings in the files they wait for. The limit of 200 turns a view that never gets
    // ready into a failure instead of a hang.
    for (int pass = 0; pass < 200 && !view->query(); ++pass) ovn::Loader::getInstance()->update();
    // Asks once more after the loop, so a view must keep answering true once it is ready. A fatal
    // failure here leaves only this helper, not the test that called it.
    ASSERT_TRUE(view->query());
  }
  std::optional<ovn::test::MatchingStub> room_;
};

// ------------------------------------------------------------ user titles

// A title's words apart in a language that separates words, and in words
// of such a script under the index of one that does not; together in kana
// or ideographs; a missing word leaves no blank.
TEST(UserTitleWords, JoinWithABlankWhereTheTextLanguageSeparatesWords) {
  struct Case {
    const char16_t* front;
    const char16_t* back;
    bool languageSeparates;
    std::u16string expected;
  };
  // The words decide when the language does not separate: two Latin words get a blank even with
  // the flag false, while "Arden" after an ideographic word gets none, so one such word is enough
  // to join them. An empty or null word adds neither text nor blank.
  const Case cases[] = {
      {u"Newcomer", u"Arden's friend", true, u"Newcomer Arden's friend"},
      {u"Newcomer", u"Arden's friend", false, u"Newcomer Arden's friend"},
      {u"\u65B0\u4EBA", u"\u30A2\u30FC\u30C7\u30F3", false, u"\u65B0\u4EBA\u30A2\u30FC\u30C7\u30F3"},
      {u"\u65B0\u4EBA", u"Arden", false, u"\u65B0\u4EBAArden"},
      {u"", u"Arden's friend", false, u"Arden's friend"},
      {u"Newcomer", nullptr, true, u"Newcomer"},
  };
  for (const Case& c : cases) {
    ovn::SimpleStringWide out;
    network_view::joinTitleWords(c.front, c.back, c.languageSeparates, out);
    EXPECT_EQ(std::u16string(out.c_str() ? out.c_str() : u""), c.expected)
        << (c.languageSeparates ? "separating" : "joining");
  }
}

// ------------------------------------------------------------ status view

TEST_F(NetworkViewsTest, StatusFillsTheCountsAndRebuildsOnlyWhenOneChanges) {
  beginRoom(0, {0, 1, 2}, 8);
  D2aNetworkStatus* status = D2aNetworkStatus::setTask(root_);
  ASSERT_NE(status, nullptr);
  // A second request returns the view that exists and makes no other, so the pointer can be
  // fetched this way at any time.
  EXPECT_EQ(D2aNetworkStatus::setTask(root_), status);
  loadView(status);
  ovn::D2aTask* layout = status->layout();
  EXPECT_EQ(textOf(status->countLayout(), "m_num_colon_00"), u":");

  status->show();
  viewAnswers.mode = 1;
  // The mode is taken from the room sequence in execute(), not in show(), so the text is looked at
  // only after this step.
  status->execute(kViewFrame);
  // Only the first "[num]" takes the count.
  EXPECT_EQ(textOf(layout, "m_status_network_00"), u"Waiting 3/8 [num]");
  EXPECT_EQ(textOf(layout, "m_status_network_01"), u"Waiting 3/8 [num]");

  // The same numbers leave the text as it is (a text set from outside
  // stays); a fourth member rebuilds it.
  layout->setTextByHash(ovn::crc32String("m_status_network_00"), u"kept");
  status->execute(kViewFrame);
  EXPECT_EQ(textOf(layout, "m_status_network_00"), u"kept");
  // Member 5 joins, which makes four present. The changed count is what brings the text back from
  // "kept".
  room_->setPresent(5, true);
  status->execute(kViewFrame);
  EXPECT_EQ(textOf(layout, "m_status_network_00"), u"Waiting 4/8 [num]");

  // Room full: the ready records among the room's slots; a peer's slot
  // count of 99 is taken as 8.
  NetMatching* match = NetMatching::getInstance();
  MemberRecord ready = filled("a", 1);
  ready.flags = MemberRecord::kFlagReady;
  match->storeRecord(0, ready);
  match->storeRecord(2, ready);
  std::int32_t values[NetMatching::kRoomValues] = {99, 0, 0, 0, 0, 0};
  match->setRoomValues(values);
  viewAnswers.mode = 2;
  // Mode 2 counts ready records and not members: four are present but only 0 and 2 are ready,
  // which gives 2, and the slot count of 99 is held to 8.
  status->execute(kViewFrame);
  EXPECT_EQ(textOf(layout, "m_status_network_00"), u"Ready 2/8");
  EXPECT_EQ(status->maxCount(), 8);

  viewAnswers.mode = 0;
  status->execute(kViewFrame);
  EXPECT_EQ(textOf(layout, "m_status_network_00"), u"");
  // Destroying the view also clears the instance pointer; otherwise the next setTask() would hand
  // out a dead view.
  status->destroyNow();
  EXPECT_EQ(D2aNetworkStatus::getInstance(), nullptr);
}

TEST_F(NetworkViewsTest, StatusTimerRoundsUpToWholeSeconds) {
  struct Case {
    float seconds;
    std::int32_t minutes, rest;
  };
  // The time is rounded up before it is split: 59.2 becomes 60 and gives 1 and 0, not 0 and 60.
  // The smallest rest, 0.1, still shows 1, and a negative time counts as 0.
  const Case cases[] = {{59.2f, 1, 0}, {0.0f, 0, 0}, {-4.0f, 0, 0}, {61.0f, 1, 1}, {300.0f, 5, 0}, {0.1f, 0, 1}};
  for (const Case& c : cases) {
    // Starting from -1 shows that both outputs are written even when the result is 0.
    std::int32_t minutes = -1;
    std::int32_t rest = -1;
    D2aNetworkStatus::splitTimer(c.seconds, minutes, rest);
    EXPECT_EQ(minutes, c.minutes) << c.seconds;
    EXPECT_EQ(rest, c.rest) << c.seconds;
  }

  beginRoom(0, {0}, 8);
  D2aNetworkStatus* status = D2aNetworkStatus::setTask(root_);
  loadView(status);
  status->show();
  viewAnswers.mode = 1;
  viewAnswers.timer = 59.2f;
  status->execute(kViewFrame);
  EXPECT_EQ(textOf(status->countLayout(), "m_num_min_00"), u"1");
  // Seconds are padded to two digits and minutes are not: 1 and 00.
  EXPECT_EQ(textOf(status->countLayout(), "m_num_sec_00"), u"00");

  // Without the room sequence neither the mode nor the timer changes.
  viewAnswers.room = false;
  // Would show 10 seconds if it were read, but the callback now returns false and the old 1:00
  // stays.
  viewAnswers.timer = 10.0f;
  status->execute(kViewFrame);
  EXPECT_EQ(status->mode(), 1);
  EXPECT_EQ(textOf(status->countLayout(), "m_num_sec_00"), u"00");
  status->destroyNow();
}

TEST_F(NetworkViewsTest, StatusHidesWithTheOutOfItsState) {
  beginRoom(0, {0}, 8);
  D2aNetworkStatus* status = D2aNetworkStatus::setTask(root_);
  loadView(status);
  struct Case {
    std::int32_t mode, out;
  };
  // The label that hides the view depends on the mode it was in: mode 4 leaves with kOutCount and
  // mode 1 with kOut.
  for (const Case c : {Case{4, D2aNetworkStatus::kOutCount}, Case{1, D2aNetworkStatus::kOut}}) {
    viewAnswers.mode = c.mode;
    status->show();
    // Lets the opening run out, so that hide() starts from a settled state.
    for (int i = 0; i < 20; ++i) status->execute(kViewFrame);
    status->hide();
    EXPECT_EQ(status->statusPart().state(), c.out) << c.mode;
    // hide() only starts the label. The view counts as shown until that label has ended, which the
    // loop below waits for, at most 20 frames.
    EXPECT_TRUE(status->isShown());
    for (int i = 0; i < 20 && status->isShown(); ++i) status->execute(kViewFrame);
    EXPECT_FALSE(status->isShown()) << c.mode;
    EXPECT_EQ(status->mode(), c.mode);
    // Brings the view back in mode 0 between the cases, so that the second does not start from the
    // first one's mode 4.
    viewAnswers.mode = 0;
    status->show();
    status->execute(kViewFrame);
  }
  status->destroyNow();
}

// --------------------------------------------------------- room list view

class RoomListViewTest : public NetworkViewsTest {
protected:
  void loadList() {
    for (int pass = 0; pass < 300 && !list_.load(); ++pass) ovn::Loader::getInstance()->update();
    // Step 5 means that loading is over, not that everything was found: a layout without the list
    // group gets there too. That is why the group is checked separately.
    ASSERT_EQ(list_.loadStep(), 5);
    ASSERT_NE(list_.listGroup(), nullptr);
  }
  // Rows fill the players from 0 on and the rest stay at their defaults. The caller must not pass
  // more rows than the record has players, as nothing here checks it.
  static RoomDetailRecord room(bool locked, const char16_t* comment, std::initializer_list<RoomListPlayerRow> rows) {
    RoomDetailRecord r;
    r.locked = locked ? 1 : 0;
    r.comment = ovn::SimpleStringWide(comment);
    std::int32_t i = 0;
    for (const RoomListPlayerRow& row : rows) {
      r.players[i].shown = row.shown;
      r.players[i].name = row.name;
      r.players[i].heroKind = row.heroKind;
      r.players[i].isFriend = row.isFriend;
      ++i;
    }
    return r;
  }
  static RoomListPlayerRow shown(const char* name, std::int32_t kind, bool isFriend) {
    RoomListPlayerRow row;
    row.shown = 1;
    row.name = ovn::SimpleString(name);
    row.heroKind = kind;
    row.isFriend = isFriend ? 1 : 0;
    return row;
  }
  // Gives "-" for a part that does not play, so a stopped part that still holds the expected state
  // does not pass for a playing one.
  static const char* playing(const D2aObjBase& part) { return part.isPlaying() ? part.labelName(part.state()) : "-"; }
  // The view frees its layout and icons through the loader, which the base's
  // tear down destroys: the view goes first, or its textures' loads stay held.
  void TearDown() override {
    held_.reset();
    NetworkViewsTest::TearDown();
  }
  // An optional, so that TearDown() can destroy the view while the loader still exists; as a plain
  // member it would live until after the base's tear down.
  std::optional<D2aNetworkRoomList> held_{std::in_place};
  // Refers into held_ and must be declared after it, since members are set up in order. It is not
  // usable once TearDown() has reset held_.
  D2aNetworkRoomList& list_ = *held_;
};

TEST_F(RoomListViewTest, RowsLocksAndTheCommentFollowTheRoomsShown) {
  loadList();
  // The players sit on the left and right objects in turn.
  EXPECT_EQ(list_.player(0).task(), list_.listGroup()->findChildByHash(ovn::crc32String("multi_g_room_player_left_00"), 0));
  // Player 3 is the second on the right: 3 / 2 = 1 is the occurrence of the object, and an odd
  // number stands for the right side.
  EXPECT_EQ(list_.player(3).task(), list_.listGroup()->findChildByHash(ovn::crc32String("multi_g_room_player_right_00"), 1));
  EXPECT_STREQ(playing(list_.listLoop()), "loop");
  list_.open();
  EXPECT_STREQ(playing(list_.view()), "in");
  // isClosed() speaks of closing only. It is true here while the view is still opening, turns
  // false at startClose() and is true again when the closing has ended.
  EXPECT_TRUE(list_.isClosed());

  RoomDetailRecord first = room(true, u"hello", {shown("<olfont>ann</olfont>", 3, true), shown("bo", 5, false)});
  // The record is read and written: the view puts the wrapped comment into it and clears the rows
  // that are not shown. A caller that needs the original text has to keep its own copy.
  list_.showRoom(first);
  // The comment comes back wrapped; the lock plays in for the first locked room.
  EXPECT_NE(first.comment.c_str(), nullptr);
  const std::u16string wrapped = first.comment.c_str();
  EXPECT_NE(wrapped.find(u"hello"), std::u16string::npos);
  // Holds the word but is not equal to it, so the wrapping has added something even to a comment
  // this short.
  EXPECT_NE(wrapped, u"hello");
  EXPECT_EQ(textOf(list_.listGroup(), "m_caption_00"), wrapped);
  EXPECT_STREQ(playing(list_.lockIcon()), "in");
  EXPECT_EQ(textOf(list_.player(0).task(), "m_psn_id_00"), u"<olfont>ann</olfont>");
  // A new row plays blank_to_passive with its friend mark coming in.
  EXPECT_STREQ(playing(list_.player(0)), "blank_to_passive");
  // The icon is looked at through this pointer below, and a view without its layout has none.
  ASSERT_NE(list_.player(0).icon(), nullptr);
  EXPECT_EQ(list_.player(0).icon()->friendMark()->state(), 1);
  EXPECT_STREQ(playing(list_.player(2)), "loop_blank");

  // The same rows again: loop_passive; the lock loops; the friend mark holds.
  RoomDetailRecord second = room(true, u"again", {shown("<olfont>ann</olfont>", 3, true), shown("bo", 5, false)});
  list_.showRoom(second);
  EXPECT_STREQ(playing(list_.player(0)), "loop_passive");
  EXPECT_EQ(list_.player(0).icon()->friendMark()->state(), 5);
  EXPECT_STREQ(playing(list_.lockIcon()), "loop");

  // A row that goes: passive_to_blank, the caller's row reset, the friend
  // mark out; an unlocked room hides the lock.
  RoomDetailRecord third = room(false, u"", {shown("x", 3, false)});
  // A row that is not shown but still carries a name, a hero and a friend mark. The view must go
  // by the shown flag alone and clear the leftovers.
  third.players[0].shown = 0;
  third.players[0].isFriend = 1;
  list_.showRoom(third);
  EXPECT_STREQ(playing(list_.player(0)), "passive_to_blank");
  // The reset is seen in the caller's own record: -1 for no hero, 0 for no friend and an empty
  // name.
  EXPECT_EQ(third.players[0].heroKind, -1);
  EXPECT_EQ(third.players[0].isFriend, 0);
  EXPECT_EQ(third.players[0].name.c_str() ? std::string(third.players[0].name.c_str()) : std::string(), "");
  EXPECT_EQ(list_.player(0).icon()->friendMark()->state(), 2);
  EXPECT_FALSE(list_.lockIcon().isDisplayed());
  // The state runs on to loop_blank.
  for (int i = 0; i < 20; ++i) list_.update(kViewFrame);
  EXPECT_STREQ(playing(list_.player(0)), "loop_blank");

  list_.startClose();
  EXPECT_FALSE(list_.isClosed());
  for (int i = 0; i < 30 && !list_.isClosed(); ++i) list_.update(kViewFrame);
  EXPECT_TRUE(list_.isClosed());
}

TEST_F(RoomListViewTest, WithoutItsLayoutTheViewLoadsAndIgnoresRequests) {
  D2aNetworkRoomList empty;
  // Stored under the name the view loads, this layout has the two labels but no list group, so the
  // load comes to its end with nothing to bind the parts to.
  addFile(D2aNetworkRoomList::kLayoutFile, ovn::test::writeD2bLayout({{"in", 0, 10}, {"out", 10, 20}}));
  for (int pass = 0; pass < 300 && !empty.load(); ++pass) ovn::Loader::getInstance()->update();
  EXPECT_EQ(empty.loadStep(), 5);
  EXPECT_EQ(empty.listGroup(), nullptr);
  RoomDetailRecord r = room(true, u"c", {shown("a", 1, true)});
  empty.showRoom(r);
  // The request is dropped before any part is touched, so a row that should be shown gets no icon
  // and the lock of a locked room does not play.
  EXPECT_EQ(empty.player(0).icon(), nullptr);
  EXPECT_FALSE(empty.lockIcon().isPlaying());
}

// ------------------------------------------------------ stage introduction

// A map that answers still-loading for a given number of steps and records
// where it was placed.
struct MapRecord {
  // How often the map still answers that it is loading. Tests change it between queries to hold a
  // view back or let it go.
  std::int32_t loadingSteps = 0;
  // Stays at -1 until the map is placed, a value that the positions used here do not take.
  float placed[2] = {-1.0f, -1.0f};
  bool shown = false;
  std::int32_t updates = 0;
};
MapRecord mapRecord;
class RecordingMap final : public StageIntroMap {
public:
  // True means still loading. The count is compared before it goes down, so 2 gives true, true,
  // false, and at 0 or below the answer stays false.
  bool loadStep(float) override { return mapRecord.loadingSteps-- > 0; }
  void place(const float p[2]) override {
    mapRecord.placed[0] = p[0];
    mapRecord.placed[1] = p[1];
  }
  void setShown(bool shown) override { mapRecord.shown = shown; }
  void update(float) override { ++mapRecord.updates; }
  void draw(float) override {}
};
// Stands in for the position of the HUD's minimap. The view reads it and writes it back through
// the two callbacks set in SetUp().
float hudPosition[2] = {0.0f, 0.0f};
bool hudCaption = false;

class StageIntroTest : public NetworkViewsTest {
protected:
  void SetUp() override {
    NetworkViewsTest::SetUp();
    // Copied from the common table, so the room, costume and title callbacks stay as they are and
    // only the map, minimap and caption ones are added.
    services_ = kViewTestServices;
    services_.makeStageIntroMap = []() -> StageIntroMap* { return new RecordingMap(); };
    services_.minimapPosition = [](float out[2]) {
      out[0] = hudPosition[0];
      out[1] = hudPosition[1];
      return true;
    };
    services_.setMinimapPosition = [](const float p[2]) {
      hudPosition[0] = p[0];
      hudPosition[1] = p[1];
    };
    services_.showHelpCaption = [](bool shown) { hudCaption = shown; };
    // Replaces the table that the base's SetUp() has just set. The copy is a member of the
    // fixture, and TearDown() takes the pointer away before the member goes.
    setNetworkViewServices(&services_);
    mapRecord = MapRecord();
    hudPosition[0] = 1684.0f;
    hudPosition[1] = 276.0f;
    hudCaption = false;
  }
  NetworkViewServices services_;
};

TEST_F(StageIntroTest, TheRuleIdNamesTheRuleAndItsTips) {
  struct Case {
    std::int32_t rule;
    const char16_t* ruleText;
    const char16_t* tips;
  };
  // Rule 5 has no row: both texts stay as the layout has them (none).
  for (const Case c : {Case{0, u"Rule A", u"Tips A"}, Case{1, u"Rule B", u""}, Case{4, u"Rule C", u""},
                       Case{5, u"", u""}}) {
    // The stage's name is handed over as the CRC-32 of its text key and looked up by the view,
    // which gives "The ring" in every case.
    D2aNetworkStageIntroduction* intro =
        D2aNetworkStageIntroduction::createInstance(root_, 7, ovn::crc32String("STAGE_NAME_RING"), c.rule);
    ASSERT_NE(intro, nullptr);
    loadView(intro);
    EXPECT_EQ(intro->stageId(), 7u);
    EXPECT_EQ(textOf(intro->stagePanel().task(), "m_stage_00"), u"The ring") << c.rule;
    EXPECT_EQ(textOf(intro->rulePanel().task(), "m_rule_00"), c.ruleText) << c.rule;
    EXPECT_EQ(textOf(intro->tipsPanel().task(), "m_tips_00"), c.tips) << c.rule;
    // Each case needs a view of its own, as the rule is given only when the view is created.
    intro->destroyNow();
  }
  // Without a parent task no view is made, and the result is null.
  EXPECT_EQ(D2aNetworkStageIntroduction::createInstance(nullptr, 1, 0, 0), nullptr);
}

TEST_F(StageIntroTest, ItWaitsForItsMapAndMovesTheHudMinimapWhileOpen) {
  // Members 0 to 2 are present, and each gets a different record below: the local player, a peer
  // and an AI hero.
  NetMatching* match = beginRoom(0, {0, 1, 2}, 8);
  match->storeRecord(0, filled("own", 1));
  match->storeRecord(1, filled("peer", 2));
  MemberRecord ai;  // version -1: an AI hero
  ai.heroIndex = 5;
  match->storeRecord(2, ai);
  NetTask* net = NetTask::create(root_);
  ASSERT_NE(net, nullptr);

  // More than the 200 passes below use up, so the map is still loading when the view's own files
  // are done.
  mapRecord.loadingSteps = 1000;
  D2aNetworkStageIntroduction* intro = D2aNetworkStageIntroduction::createInstance(root_, 7, 0, 0);
  for (int pass = 0; pass < 200; ++pass) {
    intro->query();
    ovn::Loader::getInstance()->update();
  }
  // Its own steps are done; the map still loads.
  EXPECT_EQ(intro->loadStep(), 2);
  EXPECT_FALSE(intro->query());
  // The next answer of the map is that it has finished, and the view is ready in that same query.
  mapRecord.loadingSteps = 0;
  EXPECT_TRUE(intro->query());

  intro->open();
  EXPECT_TRUE(intro->isVisible());
  EXPECT_TRUE(hudCaption);
  // The two keys' positions added: (1520 + 40, 560 + 20).
  EXPECT_FLOAT_EQ(mapRecord.placed[0], 1560.0f);
  EXPECT_FLOAT_EQ(mapRecord.placed[1], 580.0f);
  EXPECT_TRUE(mapRecord.shown);
  // open() remembers where the HUD minimap stood, because the position may change while the view
  // is open and close() has to put it back.
  EXPECT_FLOAT_EQ(intro->savedMinimapPosition()[0], 1684.0f);
  EXPECT_STREQ(intro->view().labelName(intro->view().state()), "in");
  // Member 2's empty record shows as an AI row with heroKindAt's hero.
  D2aObjMultiTeam* team = intro->teams()->getTeam(2, 0);
  ASSERT_NE(team, nullptr);
  // Member 2 is the second on the even side: 2 / 2 = 1. The peer, member 1, is the first on the
  // odd side and so has slot 0.
  D2aObjRoomPlayerButton* button = team->getSlot(1);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(textOf(button->account().task(), "m_psn_id_00"), u"AI");
  ASSERT_NE(button->heroIcon(), nullptr);
  // A record holds an index into the heroes and not a kind; heroKindAt() turns one into the other,
  // and the icon shows the kind.
  EXPECT_EQ(button->heroIcon()->selectedKind(), NetTask::heroKindAt(5));
  // The peer's row: its online id.
  D2aObjMultiTeam* other = intro->teams()->getTeam(1, 0);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(textOf(other->getSlot(0)->account().task(), "m_psn_id_00"), u"peer");

  intro->execute(kViewFrame);
  EXPECT_EQ(mapRecord.updates, 1);
  hudPosition[0] = hudPosition[1] = 5.0f;  // moved by the map while open
  intro->startClose();
  EXPECT_STREQ(intro->view().labelName(intro->view().state()), "out");
  // startClose() only plays "out"; it is close() that hides the view, the map and the caption and
  // restores the minimap, without waiting for the label to end.
  intro->close();
  EXPECT_FALSE(intro->isVisible());
  EXPECT_FALSE(hudCaption);
  EXPECT_FALSE(mapRecord.shown);
  // The position saved by open() comes back, not the 5, 5 that was set in the meantime.
  EXPECT_FLOAT_EQ(hudPosition[0], 1684.0f);
  EXPECT_FLOAT_EQ(hudPosition[1], 276.0f);
  intro->execute(kViewFrame);
  EXPECT_EQ(mapRecord.updates, 1);  // nothing while invisible
  // The view goes before the net task, in the reverse of their creation.
  intro->destroyNow();
  net->destroyNow();
}

// -------------------------------------------------------------- room view

TEST_F(NetworkViewsTest, RoomLooksFollowTheRecordsAndTheRoomSize) {
  NetTask* net = NetTask::create(root_);
  // Four slots, with members 0 and 2 present. Only 0 gets a filled record, so 2 is seen as
  // joining; 1 is absent without a record, and 3 is absent but gets an AI hero's record below.
  NetMatching* match = beginRoom(0, {0, 2}, 4);
  match->storeRecord(0, filled("host", 3));
  MemberRecord ai;
  ai.heroIndex = 5;
  match->storeRecord(3, ai);

  D2aNetworkRoom* view = D2aNetworkRoom::create(root_, 0);
  ASSERT_NE(view, nullptr);
  // As with the other views, no parent task means no view.
  EXPECT_EQ(D2aNetworkRoom::create(nullptr, 0), nullptr);
  loadView(view);
  view->open(true);
  view->refreshMembers(false);

  EXPECT_EQ(view->slotLook(0), D2aNetworkRoom::kLookMember);
  EXPECT_EQ(view->slotLook(1), D2aNetworkRoom::kLookEmpty);
  EXPECT_EQ(view->slotLook(2), D2aNetworkRoom::kLookJoining);
  // Without the AI heroes shown, an absent member's hero is not drawn.
  EXPECT_EQ(view->slotLook(3), D2aNetworkRoom::kLookEmpty);
  // Positions from the room's size up to 7 exist in the layout but are closed in a room of four,
  // and so are positions outside 0 to 7, which are answered and not refused.
  for (std::int32_t pos = 4; pos < 8; ++pos) EXPECT_EQ(view->slotLook(pos), D2aNetworkRoom::kLookClosed) << pos;
  EXPECT_EQ(view->slotLook(8), D2aNetworkRoom::kLookClosed);
  EXPECT_EQ(view->slotLook(-1), D2aNetworkRoom::kLookClosed);
  EXPECT_FALSE(view->slotReady(-1));
  EXPECT_FALSE(view->slotReady(8));

  D2aObjMultiRoom* widget = view->widget();
  ASSERT_NE(widget, nullptr);
  // Finds the plate of a position: the widget picks the team, and position / 2 is the row in it,
  // so position 2 is row 1. It checks no pointer on the way and must only be used for positions
  // the layout has.
  auto plate = [widget](std::int32_t pos) { return widget->getTeamRelative(pos, 0)->getSlot(pos / 2)->account().task(); };
  EXPECT_EQ(textOf(plate(2), "m_other_00"), u"Connecting");
  EXPECT_EQ(textOf(plate(1), "m_other_00"), u"Wanted");
  EXPECT_EQ(textOf(plate(0), "m_title_00"), u"T0-0");
  EXPECT_EQ(view->slotRecord(0)->heroKind, NetTask::heroKindAt(3));
  // A closed position is also hidden in the widget: position 4 is row 2 of its team.
  EXPECT_FALSE(widget->getTeamRelative(4, 0)->getSlot(2)->isDisplayed());

  // With the AI heroes shown the absent member's hero is prepared and drawn.
  view->setShowAiHeroes(true);
  // Remembered so that only the next refresh is counted. Exactly one call more means that the
  // host, whose record has not changed, is not prepared again.
  const std::int32_t before = viewAnswers.prepared;
  view->refreshMembers(false);
  EXPECT_EQ(view->slotLook(3), D2aNetworkRoom::kLookAiHero);
  EXPECT_EQ(view->slotRecord(3)->heroKind, NetTask::heroKindAt(5));
  EXPECT_EQ(viewAnswers.prepared, before + 1);

  // A peer's room size outside 0 to 8 is held to it.
  for (std::int32_t size : {-3, 99}) {
    // Size -3 counts as 0, so even the host's position is closed. Size 99 counts as 8, so position
    // 7 is open and empty and the host shows again.
    std::int32_t values[NetMatching::kRoomValues] = {size, 0, 0, 0, 0, 0};
    match->setRoomValues(values);
    view->refreshMembers(false);
    EXPECT_EQ(view->slotLook(0), size < 0 ? D2aNetworkRoom::kLookClosed : D2aNetworkRoom::kLookMember) << size;
    EXPECT_EQ(view->slotLook(7), size < 0 ? D2aNetworkRoom::kLookClosed : D2aNetworkRoom::kLookEmpty) << size;
  }
  view->destroyNow();
  net->destroyNow();
}

TEST_F(NetworkViewsTest, RoomWaitsForACostumeOfTheHeroAndRedrawsOnChanges) {
  NetTask* net = NetTask::create(root_);
  NetMatching* match = beginRoom(0, {0, 1}, 8);
  // The kind behind hero index 2. The costume callback takes costume 100 + kind as this hero's, so
  // one more than that belongs to another kind.
  const std::int32_t kind = NetTask::heroKindAt(2);
  MemberRecord guest = filled("guest", 2);
  guest.onlineCostume = 100 + kind + 1;  // another hero's
  match->storeRecord(1, guest);
  D2aNetworkRoom* view = D2aNetworkRoom::create(root_, 1);
  loadView(view);
  view->refreshMembers(false);
  // The member is present and has a filled record, yet nothing is drawn while hero and costume do
  // not match, since the two may arrive at different times.
  EXPECT_EQ(view->slotLook(1), D2aNetworkRoom::kLookNone);

  guest.onlineCostume = 100 + kind;
  match->storeRecord(1, guest);
  view->refreshMembers(false);
  EXPECT_EQ(view->slotLook(1), D2aNetworkRoom::kLookMember);
  // The hero is prepared with the costume from the record, not with a default one.
  EXPECT_EQ(viewAnswers.preparedCostume, 100 + kind);

  // Only the costume: prepared again, nothing redrawn; a title: the title.
  viewAnswers.prepared = 0;
  // The callback knows no hero for costume 0, yet the member is not held back as with another
  // hero's costume: 0 is taken as it is.
  guest.onlineCostume = 0;
  guest.titleIds[1] = 7;
  match->storeRecord(1, guest);
  view->refreshMembers(false);
  // Costume and title change in one record, but the hero is prepared only once.
  EXPECT_EQ(viewAnswers.prepared, 1);
  EXPECT_EQ(view->slotRecord(1)->costume, 0);
  EXPECT_EQ(view->slotRecord(1)->titleIds[1], 7);
  D2aObjMultiRoom* widget = view->widget();
  EXPECT_EQ(textOf(widget->getTeamRelative(1, 0)->getSlot(0)->account().task(), "m_title_00"), u"T0-7");

  // Ready marks of filled records, then the sides.
  guest.flags = MemberRecord::kFlagReady;
  match->storeRecord(1, guest);
  view->refreshReady();
  EXPECT_TRUE(view->slotReady(1));
  // Member 0 is present but has no filled record, so it cannot be ready.
  EXPECT_FALSE(view->slotReady(0));
  view->refreshSides();
  // Sides are told relative to the local member. Member 0 is on the even side and the guest on the
  // odd one, which gives 1.
  EXPECT_EQ(view->slotRecord(1)->relativeSide, 1);

  // The local member changes sides: the member is redrawn once.
  viewAnswers.prepared = 0;
  match->swapSlots(0, 1);
  view->refreshMembers(false);
  // How many calls the change of sides takes is left open. What matters is that there is at least
  // one and that the same refreshes add none afterwards.
  const std::int32_t redrawn = viewAnswers.prepared;
  EXPECT_GE(redrawn, 1);
  view->refreshSides();
  view->refreshMembers(false);
  EXPECT_EQ(viewAnswers.prepared, redrawn);
  view->destroyNow();
  net->destroyNow();
}

TEST_F(NetworkViewsTest, RoomOfAnotherKindNeverBecomesReadyAndIgnoresRequests) {
  // Kinds 0 and 1 load in the tests above, while a view of kind 2 is created but does not get
  // ready, so every request below meets a view without a widget.
  D2aNetworkRoom* view = D2aNetworkRoom::create(root_, 2);
  for (int pass = 0; pass < 20; ++pass) ovn::Loader::getInstance()->update();
  EXPECT_FALSE(view->query());
  view->open(true);
  view->refreshMembers(true);
  view->focusSlot(0);
  view->showMember(0, 0, "x", u"", 1, true, 0, true, true);
  // With no widget no slot can be pressed, and the answer is false.
  EXPECT_FALSE(view->isSlotPressed(0, true));
  view->execute(kViewFrame);
  view->draw(kViewFrame);
  view->destroyNow();
}

// ---------------------------------------------------- hero customise view

class HeroCustomizeViewTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    ovn::UnicodeHelper::create();
    ovn::test::MenuLayoutOptions options;
    // Stand pictures exist for heroes 2 and 4 only, the two kinds that the picture test asks for.
    options.standKinds = {2, 4};
    for (const ovn::test::MenuLayoutFile& file : ovn::test::menuLayoutFiles(options)) addFile(file.name, file.bytes);
    for (const ovn::test::MenuLayoutFile& file : ovn::test::networkHeroCustomizeLayoutFiles()) {
      addFile(file.name, file.bytes);
    }
    for (const auto& file : ovn::test::confirmLayoutFiles()) addFile(file.name, file.bytes);
    for (const ovn::test::MenuLayoutFile& file : ovn::test::activeSkillLayoutFiles()) addFile(file.name, file.bytes);
    for (const auto& [name, bytes] : ovn::test::circuitLayoutFiles()) addFile(name, bytes);
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name, bytes);
    ovn::TextDatabaseSystem::createInstance();
  }
  void TearDown() override {
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::UnicodeHelper::destroy();
    D2aLayoutFiles::TearDown();
  }
  D2aNetworkHeroCustomize* loadView() {
    D2aNetworkHeroCustomize* view = D2aNetworkHeroCustomize::setTask(root_);
    // Returns the view even when 400 passes were not enough. The tests check for load state 6
    // themselves before they use its parts.
    for (int pass = 0; pass < 400 && !view->query(); ++pass) ovn::Loader::getInstance()->update();
    return view;
  }
  // The delayed deletes under the fixture's root.
  std::vector<const DelayDeleteTask*> deleters() const {
    // Looks at the direct children of the root only, which is where the view puts its delayed
    // deletes. They are listed in the order of the children.
    std::vector<const DelayDeleteTask*> found;
    for (ovn::TaskBase* t = root_->firstChild(); t; t = t->nextSibling()) {
      if (const auto* d = dynamic_cast<const DelayDeleteTask*>(t)) found.push_back(d);
    }
    return found;
  }
  static void settle(D2aNetworkHeroCustomize* view) {
    // Gives the loader up to 200 passes and returns either way, so a caller has to check
    // isPictureLoading() afterwards.
    for (int pass = 0; pass < 200 && view->isPictureLoading(); ++pass) ovn::Loader::getInstance()->update();
  }
};

TEST_F(HeroCustomizeViewTest, ThePictureIsReplacedOnlyForAnotherHeroOrCostume) {
  D2aNetworkHeroCustomize* view = loadView();
  ASSERT_EQ(view->loadState(), 6);
  EXPECT_EQ(D2aNetworkHeroCustomize::setTask(root_), view);
  EXPECT_FALSE(view->isPictureLoading());

  view->setHeroPicture(2, 0);
  D2aHeroStand* first = view->picture();
  ASSERT_NE(first, nullptr);
  view->setHeroPicture(2, 0);
  // The same hero and costume again keep the very same picture, so nothing is loaded anew and
  // nothing is handed over for deletion.
  EXPECT_EQ(view->picture(), first);
  EXPECT_TRUE(deleters().empty());

  // Another costume: exactly one delayed delete, holding the old picture.
  view->setHeroPicture(2, 5);
  // Checked fatally, because the next line reads the first entry.
  ASSERT_EQ(deleters().size(), 1u);
  EXPECT_EQ(deleters()[0]->object(), first);
  // The old picture is still held by its delayed delete, so the new one cannot have been given the
  // same address and the comparison is meaningful.
  EXPECT_NE(view->picture(), first);
  // Another hero in the same costume also counts as a change. Nothing has run the tasks in
  // between, so the first delayed delete is still there beside the second.
  view->setHeroPicture(4, 5);
  EXPECT_EQ(deleters().size(), 2u);
  settle(view);
  EXPECT_FALSE(view->isPictureLoading());
  view->destroyNow();
  EXPECT_EQ(D2aNetworkHeroCustomize::getInstance(), nullptr);
}

TEST_F(HeroCustomizeViewTest, PartsShowAndPlaceOnlyWhileShown) {
  D2aNetworkHeroCustomize* view = loadView();
  ASSERT_EQ(view->loadState(), 6);
  ASSERT_NE(view->settingMenu(), nullptr);
  ASSERT_NE(view->ruleList(), nullptr);
  ASSERT_NE(view->circuitLayout(), nullptr);
  // Nothing steps before it is shown, and nothing is drawn before the
  // first update.
  view->execute(kViewFrame);
  EXPECT_FALSE(view->updatedOnce());

  view->show();
  // show() only starts the opening; it takes the steps of the loop below to finish it.
  EXPECT_FALSE(view->openingDone());
  for (int i = 0; i < 15; ++i) view->execute(kViewFrame);
  EXPECT_TRUE(view->updatedOnce());
  EXPECT_TRUE(view->openingDone());

  // The circuit follows its attach point; while the install caption plays
  // it is clipped to the caption's window.
  view->showPart(D2aNetworkHeroCustomize::kRowInstall, false);
  // The circuit is placed and clipped in execute(), so one step is needed before its position can
  // be read.
  view->execute(kViewFrame);
  const std::uint32_t root = ovn::crc32String("_root_");
  // The install caption stands at the detail parts' place: the attach
  // point 40, 60 into it, the clip from its "n_pos_iskill" (0, 50).
  const float detailX = ovn::test::kNetworkHeroCustomizeDetailAt[0];
  const float detailY = ovn::test::kNetworkHeroCustomizeDetailAt[1];
  EXPECT_FLOAT_EQ(d2aPosKey(view->circuitLayout(), root, 0), detailX + 40.0f);
  EXPECT_FLOAT_EQ(d2aPosKey(view->circuitLayout(), root, 1), detailY + 60.0f);
  // The circuit's objects take the clip (its first one after the root
  // stands for all).
  ASSERT_GT(view->circuitLayout()->data().objects.count(), 1u);
  const ovn::ClipRect& clip = view->circuitLayout()->data().objects[1]->clipRect;
  EXPECT_TRUE(clip.enable);
  // The clip runs from 2 to 890 across and from 2 to 652 down, measured from the anchor at 0, 50,
  // so it is 888 wide and 650 high. The 50 goes into top and bottom only.
  EXPECT_EQ(clip.left, static_cast<int>(detailX) + 2);
  EXPECT_EQ(clip.top, static_cast<int>(detailY) + 50 + 2);
  EXPECT_EQ(clip.right, static_cast<int>(detailX) + 890);
  EXPECT_EQ(clip.bottom, static_cast<int>(detailY) + 50 + 652);

  view->pressRow(2);
  EXPECT_TRUE(view->isRowPressing(2));
  EXPECT_FALSE(view->isRowPressing(1));
  view->hidePart(D2aNetworkHeroCustomize::kRowInstall, false);
  EXPECT_TRUE(view->caption(D2aNetworkHeroCustomize::kRowInstall)->isState(D2aObjSimpleInLoopOut2::kOut));
  // The hero row has no caption and gives null, so code that goes over the rows has to check each
  // one.
  EXPECT_EQ(view->caption(D2aNetworkHeroCustomize::kRowHero), nullptr);

  // The detail captions draw their names in the outline font.
  view->setActiveSkillCaption(u"Mine");
  view->setDressCaption(u"Cape");
  // Captions are indexed by row: 2 takes the active skills' name, 4 the dress, 3 the circuit and 0
  // the rule preset. The text is set here without the part being shown first.
  EXPECT_EQ(textOf(view->caption(2)->task(), "m_caption_page_00"), u"<olfont>Mine</olfont>");
  EXPECT_EQ(textOf(view->caption(4)->task(), "m_caption_page_00"), u"<olfont>Cape</olfont>");
  // The install part: the circuit of a loadout, its connections locked
  // unless both slots are open.
  ASSERT_NE(view->circuitWidget(), nullptr);
  ItemSlotTable items;
  InstallSlotAssignment open;
  // Opens the slots on both ends of every connection looked at here; the assignment used for the
  // comparison keeps its default.
  open.openSlots = 8;
  view->showCircuit(items, open, 2, u"Set");
  const std::int32_t passive = view->circuitWidget()->connect(0)->state();
  InstallSlotAssignment shut;
  view->showCircuit(items, shut, 2, u"Set");
  // Compared with the state of the open circuit, so the test does not depend on which number the
  // locked state has.
  EXPECT_NE(view->circuitWidget()->connect(0)->state(), passive);
  EXPECT_EQ(textOf(view->caption(3)->task(), "m_caption_page_00"), u"<olfont>Set</olfont>");

  RoomRuleRecord rules;
  rules.ruleName = u"Open to all";
  view->showRulePreset(rules, u"Rules");
  view->showPart(D2aNetworkHeroCustomize::kRowRule, false);
  view->execute(kViewFrame);
  EXPECT_EQ(textOf(view->caption(0)->task(), "m_caption_page_00"), u"<olfont>Rules</olfont>");

  // The active skill part: filled slots passive with their icon and name,
  // an empty slot hidden, nameless and not selected, even when the record
  // names it.
  D2aObjActiveSkillSetList* skills = view->activeSkillWidget();
  ASSERT_NE(skills, nullptr);
  ASSERT_EQ(skills->getSlotCount(), 4);
  ActiveSkillSetRecord record;
  record.heroId = 2;
  record.skills[0] = 11;
  // Id 0 marks an empty slot. It gets a name below all the same, which the view must not show.
  record.skills[1] = 0;
  record.skills[2] = 12;
  record.skills[3] = 13;
  record.skillNames[0] = u"Slash";
  record.skillNames[1] = u"Stale";
  record.skillNames[2] = u"Guard";
  record.name = u"Set A";
  view->showPart(D2aNetworkHeroCustomize::kRowActive, false);
  view->showActiveSkills(record);
  using B = D2aObjActiveSkillSetButton;
  for (std::int32_t slot : {0, 2, 3}) {
    EXPECT_TRUE(skills->isSlotState(slot, B::kLoopPassive)) << slot;
    EXPECT_TRUE(skills->button(slot).icon().isDisplayed()) << slot;
  }
  EXPECT_TRUE(skills->isSlotState(1, B::kNotSelect));
  EXPECT_FALSE(skills->button(1).icon().isDisplayed());
  EXPECT_EQ(textOf(skills->button(0).task(), "m_name_00_anim"), u"Slash");
  EXPECT_EQ(textOf(skills->button(1).task(), "m_name_00_anim"), u"");
  // Slot 3 is filled but its record has no name: it is passive and shows its icon, and only the
  // name stays empty.
  EXPECT_EQ(textOf(skills->button(3).task(), "m_name_00_anim"), u"");
  // The record's name replaces the "Mine" that was set directly before.
  EXPECT_EQ(textOf(view->caption(2)->task(), "m_caption_page_00"), u"<olfont>Set A</olfont>");
  view->hidePart(D2aNetworkHeroCustomize::kRowActive, false);
  EXPECT_TRUE(view->caption(D2aNetworkHeroCustomize::kRowActive)->isState(D2aObjSimpleInLoopOut2::kOut));

  view->hide();
  for (int i = 0; i < 15; ++i) view->execute(kViewFrame);
  EXPECT_TRUE(view->closingDone());
  view->stop(false);
  EXPECT_FALSE(view->isShown());
  // stop() ends the showing but does not take back that the view has been updated once.
  EXPECT_TRUE(view->updatedOnce());
  view->destroyNow();
}

}  // namespace
}  // namespace vask
