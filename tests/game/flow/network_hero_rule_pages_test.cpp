// The online menu's hero select page (73) and rule editor (77) over the
// layouts of the sample tree's writers: which heroes another member's choice
// makes ask first under each hero rule, the view following the resting
// cursor, taking a hero at once from the top page or after the question in a
// room, and the rule editor's password row, its cancel question and its
// write-back that the rule preset page then shows in use.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/app/cpad.h"
#include "engine/input/controller.h"
#include "engine/text/text_database_system.h"
#include "game/flow/network_hero_select.h"
#include "game/flow/network_menu_task.h"
#include "game/flow/network_preset_pages.h"
#include "game/flow/network_rule_select.h"
#include "game/flow/room_setup_data.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/save/playable_chara.h"
#include "game/save/user_options.h"
#include "game/save/user_slot_data.h"
#include "game/sound/sound_manager.h"
#include "game/ui/common_dialog.h"
#include "game/ui/d2a_confirm_dialog.h"
#include "game/ui/d2a_flexible_list_menu.h"
#include "game/ui/d2a_hero_select.h"
#include "game/ui/d2a_network_hero_customize.h"
#include "game/ui/d2a_select_player_view.h"
#include "game/ui/dialog_services.h"
#include "game/ui/menu_input.h"
#include "tests/game/flow/flow_fixture.h"
#include "tests/support/circuit_layout_writer.h"
#include "tests/support/dialog_layout_writer.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/matching_stub.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/network_view_layout_writer.h"
#include "tests/support/option_widget_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace {

constexpr std::int32_t kSelectedHeroId = 2;
constexpr std::int32_t kEditedRulePreset = 4;

// Hero indices of the session's member records for character ids.
std::int32_t heroIndexOfChara(std::int32_t charaId) { return NetTask::heroIndexOf(charaId); }

class NetworkHeroSelectRule : public ::testing::Test {
protected:
  void TearDown() override {
    NetMatching::destroyInstance();
    room_.reset();
  }
  std::optional<ovn::test::MatchingStub> room_;
};

TEST_F(NetworkHeroSelectRule, AnotherMembersHeroAsksUnderRuleZeroOnlyOnTheOwnSideUnderRuleOneNeverUnderTwo) {
  EXPECT_TRUE(NetworkHeroSerect::isHeroFree(3));  // no session
  room_.emplace(0, 0, std::initializer_list<std::int32_t>{0, 1, 2});
  NetMatching* match = NetMatching::createInstance();
  // Own member 0 at position 0 plays hero 1; member 1 at position 1 (the
  // other side) plays hero 3, member 2 at position 2 (the own side) hero 4;
  // member 5 holds a record but no position.
  match->setSlot(0, {0, 0});
  match->setSlot(1, {1, 1});
  match->setSlot(2, {2, 0});
  match->setRecordHero(0, heroIndexOfChara(1));
  match->setRecordHero(1, heroIndexOfChara(3));
  match->setRecordHero(2, heroIndexOfChara(4));
  match->setRecordHero(5, heroIndexOfChara(6));
  struct Case {
    std::int32_t rule, hero;
    bool free;
  };
  const Case cases[] = {{0, 3, false}, {0, 4, false}, {0, 1, true}, {0, 6, true}, {0, 7, true},
                        {1, 3, true},  {1, 4, false}, {1, 1, true}, {2, 3, true}, {2, 4, true}};
  for (const Case& c : cases) {
    const std::int32_t values[NetMatching::kRoomValues] = {8, 0, 0, 0, 0, c.rule};
    match->setRoomValues(values);
    EXPECT_EQ(NetworkHeroSerect::isHeroFree(c.hero), c.free) << "rule " << c.rule << " hero " << c.hero;
  }
}

// A page of an id this menu builds no page for, standing in for the page
// being left.
class HeroRuleLeftStandIn final : public NetworkPageBase {
public:
  HeroRuleLeftStandIn(ovn::TaskBase* parent, std::int32_t id) : NetworkPageBase(parent, "HeroRuleLeftStandIn", 0, id) {}
};

class HeroRulePagesTest : public FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    ovn::Controller::create();
    sound_ = SoundManager::createInstance(&root_);
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file =
        ovn::test::writeTextDatabase({{.key = "SYS_COMMON_index_hidden", .text = u"---"},
                                      {.key = "SYS_MENU_6-3_dialog_mes", .text = u"Taken"},
                                      {.key = "SYS_MENU_9-1_dialog_mes", .text = u"Discard?"}});
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
    ovn::test::MenuLayoutOptions options;
    options.standKinds = {kSelectedHeroId};
    for (auto files : {ovn::test::menuLayoutFiles(options), ovn::test::networkHeroCustomizeLayoutFiles(),
                       ovn::test::activeSkillLayoutFiles(), ovn::test::selectPlayerLayoutFiles(),
                       ovn::test::heroIconLayoutFiles(), ovn::test::heroSelectLayoutFiles(),
                       ovn::test::optionWidgetLayoutFiles(), ovn::test::optionRowLayoutFiles(),
                       ovn::test::optionListLayoutFiles()}) {
      for (const ovn::test::MenuLayoutFile& layout : files) addFile(layout.name.c_str(), layout.bytes);
    }
    addFile("com_g_icon_chara_00.d2b", ovn::test::heroIconFrameLayout());
    for (const auto& layout : ovn::test::confirmLayoutFiles()) addFile(layout.name.c_str(), layout.bytes);
    for (const auto& [name, bytes] : ovn::test::circuitLayoutFiles()) addFile(name.c_str(), bytes);
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name.c_str(), bytes);

    // Hero 2 is selected with active preset 1 "A1" and install preset 2
    // "I2"; rule preset kEditedRulePreset is "R4" with the values 0, 1, 1, 1.
    record_.selectHero(kSelectedHeroId);
    HeroRecord& hero = record_.hero(kSelectedHeroId);
    hero.activePreset = 1;
    hero.activePresets[1].name.write(u"A1");
    hero.installPreset = 2;
    record_.installSkillPreset(2).name.write(u"I2");
    for (std::int32_t p = 0; p < RoomSetupData::kRulePresets; ++p) {
      record_.customRulePreset(p).name.write((u"R" + std::u16string(1, static_cast<char16_t>(u'0' + p % 10))).c_str());
    }
    record_.setCustomRulePresetNumber(1);
    data_.fillFromSaveData(record_, options_);
    RulePresetEntry* edited = data_.editRulePreset(kEditedRulePreset);
    ASSERT_NE(edited, nullptr);
    edited->comment = u"hello";
    edited->password = u"1234";
    edited->values[1] = 1;
    menu_ = NetworkMenuTask::setTask(&root_, -1);
    dialog_ = CommonFrexibleDialog::getInstance(0);
    if (!dialog_) dialog_ = CommonFrexibleDialog::createInstance(&root_, 0);
  }
  void TearDown() override {
    root_.destroyChildren();
    NetMatching::destroyInstance();
    room_.reset();
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::Controller::destroy();
    FlowTest::TearDown();
  }
  bool showPage(std::int32_t page) {
    const auto settled = [&] {
      return menu_->pendingPage() == MenuTaskBase::kNoPage &&
             (!menu_->currentPage() || menu_->currentPageState() == MenuPageBase::kStateActive);
    };
    if (!runUntil(settled, 1000)) return false;
    menu_->gotoPage(page);
    return runUntil([&] { return menu_->currentPageId() == page && settled(); }, 1000);
  }
  // The page of pageId read over the data while the page `from` is current,
  // then shown.
  template <class Page>
  Page* enter(std::int32_t pageId, std::int32_t from) {
    menu_->addPage(new ("HeroRuleLeftStandIn") HeroRuleLeftStandIn(menu_, from));
    if (!showPage(from)) return nullptr;
    auto* page = dynamic_cast<Page*>(menu_->createPage(pageId));
    if (!page) return nullptr;
    page->readRoomSetup(data_);
    return showPage(pageId) ? page : nullptr;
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
    dialog_->setResult(result);
    dialog_->setState(0);
  }
  // Frames until the page starts closing; then it writes the data as the
  // online menu has it write.
  bool leave(NetworkPageBase* page) {
    if (!runUntil([&] { return page->state() >= MenuPageBase::kStateClosing; }, 120)) return false;
    page->writeRoomSetup(data_);
    return true;
  }
  // A room of members 0 (this machine, position 0) and 2 (position 2, the
  // own side, playing hero) under the hero rule.
  void roomWithSideMember(std::int32_t rule, std::int32_t hero) {
    room_.emplace(0, 0, std::initializer_list<std::int32_t>{0, 2});
    NetMatching* match = NetMatching::createInstance();
    match->setSlot(0, {0, 0});
    match->setSlot(2, {2, 0});
    match->setRecordHero(2, heroIndexOfChara(hero));
    const std::int32_t values[NetMatching::kRoomValues] = {8, 0, 0, 0, 0, rule};
    match->setRoomValues(values);
  }
  std::string lastSound() const { return sound_->requestCount() ? sound_->lastRequest().name : ""; }

  SoundManager* sound_ = nullptr;
  CommonFrexibleDialog* dialog_ = nullptr;
  UserSlotData record_;
  UserOptions options_;
  RoomSetupData data_;
  NetworkMenuTask* menu_ = nullptr;
  std::optional<ovn::test::MatchingStub> room_;
};

TEST_F(HeroRulePagesTest, TheHeroSelectShowsTheRestingCursorsHeroAndFromTheTopTakesItAtOnce) {
  auto* page = enter<NetworkHeroSerect>(NetworkHeroSerect::kPageId, 72);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->rows().count(), static_cast<std::uint32_t>(playableCharaCount()));
  // Character 30 follows the data's playable flag; the rest may be chosen
  // without a roster.
  ASSERT_NE(page->rowOf(30), nullptr);
  EXPECT_FALSE(page->rowOf(30)->selectable);
  EXPECT_TRUE(page->rowOf(kSelectedHeroId)->selectable);
  D2aSelectPlayerView* view = page->view();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(runUntil([&] { return page->isInputEnabled(); }, 300));
  EXPECT_EQ(view->currentId(), kSelectedHeroId);
  EXPECT_EQ(view->shownHero(), kSelectedHeroId);
  EXPECT_EQ(view->shownText(0), u"A1");
  EXPECT_EQ(view->shownText(1), u"I2");
  // An unselectable hero's row shows the none hero and four hidden texts.
  view->showDetail(*page->rowOf(30), u"Dress");
  EXPECT_EQ(view->shownHero(), -1);
  for (std::int32_t i = 0; i < 4; ++i) EXPECT_EQ(view->shownText(i), u"---") << i;

  // The cursor moves on: the detail follows once it rests.
  press({}, ovn::PAD_LS_RIGHT);
  ASSERT_TRUE(runUntil([&] { return !view->isMoving() && view->currentId() != kSelectedHeroId; }, 60));
  frame();
  const std::int32_t next = view->currentId();
  EXPECT_EQ(view->shownHero(), page->rowOf(next)->selectable ? next : -1);
  // Reached from the top page (the menu's last network page), decide takes
  // the hero without a question, even one a room member plays, and the page
  // leaves after the confirmation.
  ASSERT_TRUE(page->rowOf(next)->selectable);
  roomWithSideMember(0, next);
  ASSERT_FALSE(NetworkHeroSerect::isHeroFree(next));
  press({kMenuKeyDecide});
  EXPECT_FALSE(page->isDialogPending());
  EXPECT_EQ(page->selectedHero(), next);
  ASSERT_TRUE(leave(page));
  EXPECT_EQ(page->nextPageId(), 72);
  EXPECT_EQ(data_.selectedHero(), next);
}

TEST_F(HeroRulePagesTest, InARoomAHeroOfTheOwnSideAsksNoKeepsTheCursorAndYesTakesIt) {
  roomWithSideMember(1, kSelectedHeroId);
  menu_->noteNetworkPage(67);
  auto* page = enter<NetworkHeroSerect>(NetworkHeroSerect::kPageId, 72);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(runUntil([&] { return page->isInputEnabled(); }, 300));
  ASSERT_EQ(page->view()->currentId(), kSelectedHeroId);
  press({kMenuKeyDecide});
  ASSERT_TRUE(page->isDialogPending());
  EXPECT_FALSE(page->isInputEnabled());
  EXPECT_TRUE(isAnyDialogOpen());
  EXPECT_EQ(dialog_->messageId(), nameId(NetworkHeroSerect::kTakenMessage));
  answer(0);
  ASSERT_TRUE(runUntil([&] { return !page->isDialogPending(); }, 10));
  EXPECT_TRUE(page->isInputEnabled());
  EXPECT_EQ(page->state(), MenuPageBase::kStateActive);
  EXPECT_EQ(page->view()->currentId(), kSelectedHeroId);
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(page->state(), MenuPageBase::kStateActive);

  press({kMenuKeyDecide});
  ASSERT_TRUE(page->isDialogPending());
  answer(kDialogResultYes);
  ASSERT_TRUE(leave(page));
  EXPECT_EQ(data_.selectedHero(), kSelectedHeroId);
}

TEST_F(HeroRulePagesTest, TheRuleEditorFillsItsRowsAndRoomKindTwoEnablesThePasswordRowAtOnce) {
  data_.setEditIndex(kEditedRulePreset);
  auto* page = enter<BattleRuleSelect>(BattleRuleSelect::kPageId, 76);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->rows().count(), 6u);
  EXPECT_EQ(page->editedIndex(), kEditedRulePreset);
  const OptionEntries& rows = page->rows();
  EXPECT_EQ(std::u16string(rows[0].text.c_str()), u"hello");
  EXPECT_EQ(rows[0].value, 2u);  // the name input kind of the comment
  EXPECT_EQ(page->roomKindRow(), 2);
  EXPECT_EQ(page->passwordRow(), 3);
  EXPECT_EQ(std::u16string(rows[3].text.c_str()), u"1234");
  EXPECT_EQ(rows[2].value, 1u);
  EXPECT_EQ(rows[3].disabled, 1);  // friends only: no password
  // Values a damaged save holds outside a row's choices come in held to
  // them.
  ASSERT_TRUE(showPage(64));
  data_.editRulePreset(kEditedRulePreset)->values[2] = -3;
  data_.editRulePreset(kEditedRulePreset)->values[3] = 99;
  page = enter<BattleRuleSelect>(BattleRuleSelect::kPageId, 76);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->rows()[4].value, 0u);
  EXPECT_EQ(page->rows()[5].value, page->rows()[5].choiceIds.count() - 1);
  D2aOptionMenuList* view = D2aOptionMenuList::getInstance();
  ASSERT_NE(view, nullptr);
  // The player sets the room kind to 2: the password row opens in the same
  // frame's update, and closes again away from 2.
  for (std::uint32_t kind : {2u, 0u}) {
    OptionListEntry roomKind = view->entries()[2];
    roomKind.value = kind;
    view->setEntry(roomKind, 2, true);
    frame();
    EXPECT_EQ(page->rows()[3].disabled, kind == 2 ? 0 : 1) << kind;
    EXPECT_EQ(view->entries()[3].disabled, kind == 2 ? 0 : 1) << kind;
  }
}

TEST_F(HeroRulePagesTest, CancellingTheRuleEditorAsksOnlyAfterAChangeAndYesWritesNothing) {
  data_.setEditIndex(kEditedRulePreset);
  auto* page = enter<BattleRuleSelect>(BattleRuleSelect::kPageId, 76);
  ASSERT_NE(page, nullptr);
  press({kMenuKeyCancel});
  EXPECT_FALSE(isAnyDialogOpen());
  ASSERT_TRUE(leave(page));
  EXPECT_EQ(page->nextPageId(), 76);
  ASSERT_TRUE(showPage(64));

  page = enter<BattleRuleSelect>(BattleRuleSelect::kPageId, 76);
  ASSERT_NE(page, nullptr);
  D2aOptionMenuList* view = D2aOptionMenuList::getInstance();
  OptionListEntry duplication = view->entries()[4];
  duplication.value = 2;
  view->setEntry(duplication, 4, true);
  frame();
  press({kMenuKeyCancel});
  EXPECT_EQ(page->state(), MenuPageBase::kStateConfirm);
  ASSERT_TRUE(isAnyDialogOpen());
  EXPECT_EQ(dialog_->messageId(), nameId("SYS_MENU_9-1_dialog_mes"));
  answer(kDialogResultYes);
  ASSERT_TRUE(leave(page));
  EXPECT_EQ(page->nextPageId(), 76);
  EXPECT_EQ(data_.rulePreset(kEditedRulePreset).values[2], 1);
  EXPECT_EQ(data_.rulePreset(kEditedRulePreset).comment, u"hello");
}

TEST_F(HeroRulePagesTest, KeySixWritesThePresetAndTheRulePresetPageShowsItInUse) {
  data_.setEditIndex(kEditedRulePreset);
  auto* page = enter<BattleRuleSelect>(BattleRuleSelect::kPageId, 76);
  ASSERT_NE(page, nullptr);
  D2aOptionMenuList* view = D2aOptionMenuList::getInstance();
  OptionListEntry time = view->entries()[5];
  time.value = 3;
  view->setEntry(time, 5, true);
  frame();
  // A cancel answered no keeps editing; the confirm after it writes.
  press({kMenuKeyCancel});
  ASSERT_TRUE(isAnyDialogOpen());
  answer(0);
  ASSERT_TRUE(runUntil([&] { return page->state() == MenuPageBase::kStateActive; }, 10));
  press({kMenuKeySkip});
  EXPECT_EQ(lastSound(), "SYS_SELECT_MENU");
  ASSERT_TRUE(leave(page));
  EXPECT_EQ(page->nextPageId(), 76);
  EXPECT_EQ(data_.rulePreset(kEditedRulePreset).values[3], 3);
  EXPECT_EQ(data_.rulePreset(kEditedRulePreset).values[1], 1);
  EXPECT_EQ(data_.rulePreset(kEditedRulePreset).password, u"1234");
  EXPECT_EQ(data_.pendingSelection(), kEditedRulePreset);
  ASSERT_TRUE(showPage(64));

  // Back on the rule preset page the edited preset is the one in use.
  auto* presets = enter<CustomRulePresetSelect>(CustomRulePresetSelect::kPageId, 77);
  ASSERT_NE(presets, nullptr);
  EXPECT_EQ(presets->inUseIndex(), kEditedRulePreset);
  EXPECT_EQ(presets->listItems()[kEditedRulePreset].isMarked, 1);
  EXPECT_EQ(presets->presets()[kEditedRulePreset].values[3], 3);
}

TEST_F(HeroRulePagesTest, TheRulePresetsFirstRuleRowIsItsCommentAndTheirListLeavesNothingUnderTheEditor) {
  // The rule list asks for the rule page's items as the game's dialog
  // services answer: items 37 to 42, no choices.
  struct RuleItems {
    RuleItems() {
      services.optionPageItems = [](std::int32_t page, DialogOptionItem* out, std::int32_t capacity) {
        std::int32_t n = 0;
        for (std::int32_t item = 37; page == D2aConfirmDialog::kRulePage && item <= 42 && n < capacity; ++item) {
          out[n++] = DialogOptionItem{static_cast<std::uint32_t>(item), item, nullptr, 0};
        }
        return n;
      };
      setDialogServices(&services);
    }
    ~RuleItems() { setDialogServices(nullptr); }
    DialogServices services;
  } ruleItems;
  data_.setEditIndex(kEditedRulePreset);
  auto* presets = enter<CustomRulePresetSelect>(CustomRulePresetSelect::kPageId, 77);
  ASSERT_NE(presets, nullptr);
  D2aNetworkHeroCustomize* view = D2aNetworkHeroCustomize::getInstance();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->ruleList(), nullptr);
  ASSERT_NE(view->presetList(), nullptr);
  // The preview's first row is what the editor's first row edits, the
  // comment others see beside the room (the name heads the part).
  ASSERT_GE(view->ruleList()->rows().count(), 1u);
  EXPECT_EQ(std::u16string(view->ruleList()->rows()[0].text.c_str()), u"hello");
  // Decide opens the editor: the preset list plays out and is hidden, so
  // that no window or caption of it stays under the editor's rows.
  ovn::D2aTask* list = view->presetList()->layout();
  ASSERT_NE(list, nullptr);
  EXPECT_NE(list->flags_ & ovn::D2aTask::kFlagDisplay, 0);
  press({kMenuKeyDecide});
  ASSERT_TRUE(leave(presets));
  EXPECT_EQ(presets->nextPageId(), BattleRuleSelect::kPageId);
  EXPECT_TRUE(runUntil([&] { return (list->flags_ & ovn::D2aTask::kFlagDisplay) == 0; }, 120));
}

}  // namespace
}  // namespace vask::test
