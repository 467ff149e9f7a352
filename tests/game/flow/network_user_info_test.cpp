// The online menu's user info page (68) over the layouts of the sample
// tree's writers: the local player's buttons, record pages and their
// turning, another member's page read from the session's record, and the
// title select's keys with its discard question.
#include "game/flow/network_user_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/app/cpad.h"
#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/input/controller.h"
#include "engine/text/text_database_system.h"
#include "game/chara/kind/command_list.h"
#include "game/database/user_title_db.h"
#include "game/flow/d2a_nickname_overlay.h"
#include "game/flow/network_menu_task.h"
#include "game/flow/room_setup_data.h"
#include "game/net/member_record.h"
#include "game/net/net_matching.h"
#include "game/save/user_options.h"
#include "game/save/user_slot_data.h"
#include "game/sound/sound_manager.h"
#include "game/ui/common_dialog.h"
#include "game/ui/menu_input.h"
#include "tests/game/flow/flow_fixture.h"
#include "tests/support/dialog_layout_writer.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;
using ovn::test::dbRecordTable;

constexpr std::uint32_t kHidden = ovn::crc32Constant("SYS_COMMON_index_hidden");

std::int32_t rosterAt(std::int32_t index) { return index + 1; }

void putValue(MemberRecord& record, std::int32_t n, std::int32_t value) {
  std::memcpy(record.battleData + n * 4, &value, 4);
}

// Summary value n is 100 + n; character slot i has used i times (slot 1
// never: -1) and won 10 + i times.
MemberRecord battleRecord() {
  MemberRecord r;
  r.version = MemberRecord::kVersion;
  for (std::int32_t n = 0; n < 9; ++n) putValue(r, n, 100 + n);
  for (std::int32_t i = 0; i < 32; ++i) {
    putValue(r, 9 + i, i == 1 ? -1 : i);
    putValue(r, 41 + i, 10 + i);
  }
  return r;
}

class UserInfoPageTest : public FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    // A language that separates words.
    language_ = ovn::getLanguageIndex();
    ovn::setLanguageIndex(1);
    ovn::Controller::create();
    sound_ = SoundManager::createInstance(&root_);
    // The command list holds the sixteen first heroes, not the additional
    // one (17).
    CommandList::createInstance()->fill(16, rosterAt);
    addRecordFile(UserTitleDB::kPath,
                  {dbRecordTable("DB_UserTitleData", UserTitleDB::kRecordSize, {0, 8, 16, 32},
                                 {DbRecord(40).text(0, "W0").text(8, "other"), DbRecord(40).text(0, "W1").text(8, "other"),
                                  DbRecord(40).text(0, "W2").text(8, "other").text(16, "WIN_NUM").i32(24, 4)})});
    ASSERT_TRUE(load(*UserTitleDB::createInstance()));
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(
        {{"W0", u"Quiet"}, {"W1", u"Storm"}, {"W2", u"Far"}, {"SYS_COMMON_index_hidden", u"---"}});
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
    for (const ovn::test::MenuLayoutFile& f : ovn::test::menuLayoutFiles()) addFile(f.name.c_str(), f.bytes);
    for (const ovn::test::MenuLayoutFile& f : ovn::test::userInfoLayoutFiles()) addFile(f.name.c_str(), f.bytes);
    for (const auto& f : ovn::test::confirmLayoutFiles()) addFile(f.name.c_str(), f.bytes);
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name.c_str(), bytes);

    // Titles 0 and 1 owned (title 2 asks a condition), 0 and 1 worn.
    options_.markTitle(0);
    options_.markTitle(1);
    options_.setSelectedTitle(0, 0);
    options_.setSelectedTitle(1, 1);
    data_.fillFromSaveData(record_, options_);
    match_ = NetMatching::createInstance();
    match_->ownRecord() = battleRecord();
    menu_ = NetworkMenuTask::setTask(&root_, -1);
  }
  void TearDown() override {
    root_.destroyChildren();
    NetMatching::destroyInstance();
    ovn::TextDatabaseSystem::destroyInstance();
    UserTitleDB::destroyInstance();
    CommandList::destroyInstance();
    ovn::Controller::destroy();
    ovn::setLanguageIndex(language_);
    FlowTest::TearDown();
  }
  bool settled() {
    return menu_->pendingPage() == MenuTaskBase::kNoPage &&
           (!menu_->currentPage() || menu_->currentPageState() == MenuPageBase::kStateActive);
  }
  // The page (made here when given, else by the online menu) reads the
  // room's data and becomes current.
  UserInfoAndRecord* show(UserInfoAndRecord* made = nullptr) {
    if (!runUntil([&] { return settled(); }, 1000)) return nullptr;
    if (made) menu_->addPage(made);
    auto* page = made ? made : dynamic_cast<UserInfoAndRecord*>(menu_->createPage(68));
    if (!page) return nullptr;
    page->readRoomSetup(data_);
    menu_->gotoPage(68);
    return runUntil([&] { return menu_->currentPageId() == 68 && settled(); }, 1000) ? page : nullptr;
  }
  void press(std::initializer_list<std::int32_t> keys, std::uint64_t bits = 0) {
    ovn::Controller* input = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    pad.pressed = bits;
    pad.repeat = bits;
    for (std::int32_t key : keys) pad.pressed |= ovn::CPAD::getKeyboardMask(static_cast<std::uint32_t>(MENU_KEY_CODES[key]));
    frame();
    pad.pressed = 0;
    pad.repeat = 0;
  }
  void answer(std::int32_t result) {
    CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(0);
    ASSERT_TRUE(isDialogOpen(0));
    dialog->setResult(result);
    dialog->setState(0);
    frame();
  }
  std::string lastSound() const { return sound_->requestCount() ? sound_->lastRequest().name : ""; }

  std::uint32_t language_ = 0;
  SoundManager* sound_ = nullptr;
  UserSlotData record_;
  UserOptions options_;
  RoomSetupData data_;
  NetMatching* match_ = nullptr;
  NetworkMenuTask* menu_ = nullptr;
};

TEST_F(UserInfoPageTest, TheLocalPlayersPagesHoldTheRecordsAndTheValuesAndTurnWrapping) {
  UserInfoAndRecord* page = show();
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->isOtherMember());
  ASSERT_EQ(page->buttonCount(), 2);
  EXPECT_EQ(page->button(0).kind, 0);
  EXPECT_EQ(page->button(0).targetPage, -1);
  EXPECT_EQ(page->button(1).targetPage, 72);
  ASSERT_NE(page->titleSelect(), nullptr);
  // 27 characters: three pages of records and three of values, and the
  // summary.
  EXPECT_EQ(page->recordPageCount(), 6);
  const UserInfoAndRecord::RecordPage& summary = *page->page(0);
  EXPECT_EQ(summary[0].label, ovn::crc32String("SYS_MENU_6-1_record_title_1"));
  EXPECT_EQ(summary[0].first, u"100");
  EXPECT_EQ(summary[8].first, u"108");
  EXPECT_FALSE(summary[8].hasSecond);
  EXPECT_EQ(summary[9].label, 0u);
  struct Row {
    std::int32_t page, row;
    std::uint32_t label;
    const char16_t* first;
    bool second;
  };
  const Row rows[] = {
      {1, 0, 1, u"10", true},       // character 1: wins over uses
      {1, 1, 2, u"11", false},      // character 2 never used: no second value
      {2, 6, 21, u"26", true},      // playable index 16 is character 21
      {3, 5, kHidden, u"", false},  // character 30 while it is not shown
      {3, 6, kHidden, u"", false},  // the additional character the command list lacks
      {4, 0, 1, u"0", false},       // the second half: character 1's ranking value
      {6, 5, kHidden, u"", false},
  };
  for (const Row& r : rows) {
    const UserInfoRecordEntry& e = (*page->page(r.page))[static_cast<std::size_t>(r.row)];
    EXPECT_EQ(e.label, r.label) << r.page << "/" << r.row;
    EXPECT_EQ(e.first, r.first) << r.page << "/" << r.row;
    EXPECT_EQ(e.hasSecond, r.second) << r.page << "/" << r.row;
  }
  EXPECT_EQ((*page->page(1))[0].second, u"0");
  EXPECT_EQ(page->pageTitle(0), ovn::crc32String("SYS_MENU_6-1_list_title_1"));
  EXPECT_EQ(page->pageTitle(3), ovn::crc32String("SYS_MENU_6-1_list_title_2"));
  EXPECT_EQ(page->pageTitle(4), ovn::crc32String("SYS_MENU_6-1_list_title_3"));

  // The previous tab from the summary wraps to the last page; the next tab
  // from there back to the summary; the rows slide between the two pages.
  ASSERT_EQ(page->recordPage(), 0);
  const std::int32_t shownFirst = page->recordList().shownFirstRow();
  press({}, kMenuMaskTabPrevious);
  EXPECT_EQ(page->recordPage(), 6);
  EXPECT_EQ(lastSound(), "SYS_CURSOLE");
  EXPECT_NE(page->recordList().shownFirstRow(), shownFirst);
  press({}, kMenuMaskTabNext);
  EXPECT_EQ(page->recordPage(), 0);
  press({}, kMenuMaskTabNext);
  EXPECT_EQ(page->recordPage(), 1);

  // Cancel goes back where the page was opened from.
  press({kMenuKeyCancel});
  EXPECT_EQ(page->nextPageId(), 64);
}

TEST_F(UserInfoPageTest, AnotherMembersPageHasNoButtonsReadsItsRecordWithinItsFieldsAndStillTurns) {
  MemberRecord member = battleRecord();
  member.heroIndex = 2;
  // A peer's name that fills its field without an end, and title ids the
  // title table lacks.
  std::memset(member.onlineId, 'x', sizeof member.onlineId);
  member.titleIds[0] = 1;
  member.titleIds[1] = 99999;
  match_->storeRecord(3, member);
  data_.setShownMember(3);
  auto* page = show(new ("NetworkMenuTop") UserInfoAndRecord(menu_, true));
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->isOtherMember());
  EXPECT_EQ(page->buttonCount(), 0);
  EXPECT_EQ(page->titleSelect(), nullptr);
  EXPECT_EQ(page->shownMember(), 3);
  EXPECT_EQ(page->recordPageCount(), 3);
  EXPECT_EQ(page->shownName(), std::string(MemberRecord::kOnlineIdSize - 1, 'x'));
  EXPECT_EQ((*page->page(1))[0].first, u"10");
  EXPECT_EQ(page->pageTitle(3), ovn::crc32String("SYS_MENU_6-1_list_title_2"));

  // The decide key does nothing; the tabs turn, wrapping over four pages.
  press({kMenuKeyDecide});
  EXPECT_EQ(page->mode(), UserInfoAndRecord::kModeNormal);
  EXPECT_EQ(page->nextPageId(), -1);
  press({}, kMenuMaskTabPrevious);
  EXPECT_EQ(page->recordPage(), 3);
  press({}, kMenuMaskTabNext);
  EXPECT_EQ(page->recordPage(), 0);
}

TEST_F(UserInfoPageTest, AMemberWithoutARecordShowsHiddenRows) {
  data_.setShownMember(5);
  auto* page = show(new ("NetworkMenuTop") UserInfoAndRecord(menu_, true));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ((*page->page(0))[0].label, kHidden);
  EXPECT_EQ((*page->page(2))[0].label, kHidden);
  EXPECT_EQ(page->shownName(), "");
}

TEST_F(UserInfoPageTest, TheTitleSelectTakesOwnedWordsAsksBeforeDiscardingAndConfirmsIntoTheData) {
  UserInfoAndRecord* page = show();
  ASSERT_NE(page, nullptr);
  UserTitleSelect* titles = page->titleSelect();
  ASSERT_NE(titles, nullptr);
  EXPECT_EQ(page->shownTitle(), u"Quiet Storm");
  press({kMenuKeyDecide});
  ASSERT_EQ(page->mode(), UserInfoAndRecord::kModeTitles);
  ASSERT_TRUE(titles->isActive());
  D2aNicknameOverlay& overlay = titles->overlay();
  runUntil([] { return false; }, 20);

  // Down to title 1 on the front list: decided, the header follows.
  press({}, ovn::PAD_LS_DOWN);
  ASSERT_EQ(overlay.cursor(0), 1);
  press({kMenuKeyDecide});
  EXPECT_EQ(overlay.frontTitle(), 1);
  frame();
  EXPECT_EQ(page->shownTitle(), u"Storm Storm");
  // Title 2 is not owned: refused.
  press({}, ovn::PAD_LS_DOWN);
  press({kMenuKeyDecide});
  EXPECT_EQ(lastSound(), "SYS_WARN");
  EXPECT_EQ(overlay.frontTitle(), 1);

  // Cancelling the change asks; no keeps the overlay with the new word.
  press({kMenuKeyBacklogCancel});
  ASSERT_TRUE(isDialogOpen(0));
  EXPECT_EQ(CommonFrexibleDialog::getInstance(0)->messageId(), ovn::crc32String("SYS_MENU_9-1_dialog_mes"));
  answer(2);
  frame();
  EXPECT_TRUE(titles->isActive());
  EXPECT_EQ(overlay.frontTitle(), 1);
  EXPECT_EQ(page->mode(), UserInfoAndRecord::kModeTitles);

  // Menu key 6 keeps the words; the page goes back to its buttons once the
  // overlay has closed and writes them into the data.
  press({kMenuKeySkip});
  EXPECT_FALSE(titles->isActive());
  EXPECT_EQ(titles->frontTitle(), 1);
  ASSERT_TRUE(runUntil([&] { return page->mode() == UserInfoAndRecord::kModeNormal; }, 120));
  page->writeRoomSetup(data_);
  EXPECT_EQ(data_.titleId(0), 1);
  EXPECT_EQ(data_.titleId(1), 1);

  // A change cancelled with yes goes back to the kept words.
  press({kMenuKeyDecide});
  ASSERT_EQ(page->mode(), UserInfoAndRecord::kModeTitles);
  runUntil([] { return false; }, 20);
  press({}, ovn::PAD_LS_UP);
  press({}, ovn::PAD_LS_UP);
  press({kMenuKeyDecide});
  ASSERT_EQ(overlay.frontTitle(), 0);
  press({kMenuKeyBacklogCancel});
  answer(1);
  frame();
  EXPECT_FALSE(titles->isActive());
  EXPECT_EQ(overlay.frontTitle(), 1);
  ASSERT_TRUE(runUntil([&] { return page->mode() == UserInfoAndRecord::kModeNormal; }, 120));
  EXPECT_EQ(page->shownTitle(), u"Storm Storm");
}

}  // namespace
}  // namespace vask::test
