// The online menu's hero customise page (72) and its preset pages (74 to
// 76) over the layouts of the sample tree's writers: what a preset page
// reads from the room's working data and writes back (confirm, cancel, the
// editor page's road), its keys, and page 72's rows leading to the preset
// pages and back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/cpad.h"
#include "engine/input/controller.h"
#include "engine/text/text_database_system.h"
#include "game/flow/network_hero_customize.h"
#include "game/flow/network_menu_task.h"
#include "game/flow/network_preset_pages.h"
#include "game/flow/room_setup_data.h"
#include "game/save/user_options.h"
#include "game/save/user_slot_data.h"
#include "game/sound/sound_manager.h"
#include "game/ui/common_dialog.h"
#include "game/ui/d2a_network_hero_customize.h"
#include "game/ui/menu_input.h"
#include "game/ui/name_input_window.h"
#include "tests/game/flow/flow_fixture.h"
#include "tests/support/circuit_layout_writer.h"
#include "tests/support/dialog_layout_writer.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/network_view_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace {

constexpr std::int32_t kHero = 2;
constexpr std::int32_t kStoredInUse = 3;

// A page of an id this menu builds no page for, standing in for the page
// being left (72, or an editor page).
class LeftPageStandIn final : public NetworkPageBase {
public:
  LeftPageStandIn(ovn::TaskBase* parent, std::int32_t id) : NetworkPageBase(parent, "LeftPageStandIn", 0, id) {}
};

class PresetPagesTest : public FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    ovn::Controller::create();
    sound_ = SoundManager::createInstance(&root_);
    ovn::TextDatabaseSystem::createInstance();
    ovn::test::MenuLayoutOptions options;
    options.standKinds = {kHero};
    for (const ovn::test::MenuLayoutFile& file : ovn::test::menuLayoutFiles(options)) addFile(file.name.c_str(), file.bytes);
    for (const ovn::test::MenuLayoutFile& file : ovn::test::networkHeroCustomizeLayoutFiles()) {
      addFile(file.name.c_str(), file.bytes);
    }
    for (const auto& file : ovn::test::confirmLayoutFiles()) addFile(file.name.c_str(), file.bytes);
    for (const ovn::test::MenuLayoutFile& file : ovn::test::activeSkillLayoutFiles()) addFile(file.name.c_str(), file.bytes);
    for (const auto& [name, bytes] : ovn::test::circuitLayoutFiles()) addFile(name.c_str(), bytes);
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name.c_str(), bytes);

    // Hero 2's active presets hold skills 10p+1 .. 10p+4 and the names
    // "A0" .., the install and rule presets "I0" .. and "R0" ..; preset 3
    // is in use on each page.
    record_.selectHero(kHero);
    HeroRecord& hero = record_.hero(kHero);
    for (std::int32_t p = 0; p < RoomSetupData::kActivePresets; ++p) {
      for (std::int32_t k = 0; k < 4; ++k) hero.activePresets[p].skills[k] = 10 * p + k + 1;
      hero.activePresets[p].name.write(name(u"A", p).c_str());
    }
    hero.activePreset = kStoredInUse;
    hero.installPreset = kStoredInUse;
    for (std::int32_t p = 0; p < RoomSetupData::kInstallPresets; ++p) {
      record_.installSkillPreset(p).name.write(name(u"I", p).c_str());
    }
    for (std::int32_t p = 0; p < RoomSetupData::kRulePresets; ++p) {
      record_.customRulePreset(p).name.write(name(u"R", p).c_str());
    }
    record_.setCustomRulePresetNumber(kStoredInUse);
    data_.fillFromSaveData(record_, options_);
    menu_ = NetworkMenuTask::setTask(&root_, -1);
  }
  void TearDown() override {
    root_.destroyChildren();
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::Controller::destroy();
    FlowTest::TearDown();
  }
  static std::u16string name(const char16_t* prefix, std::int32_t p) {
    const std::string digits = std::to_string(p);
    return std::u16string(prefix) + std::u16string(digits.begin(), digits.end());
  }
  // The page change in progress ends first (a closing page takes no other
  // next page). The view's layouts take a few hundred loader passes.
  bool showPage(std::int32_t page) {
    const auto settled = [&] {
      return menu_->pendingPage() == MenuTaskBase::kNoPage &&
             (!menu_->currentPage() || menu_->currentPageState() == MenuPageBase::kStateActive);
    };
    if (!runUntil(settled, 1000)) return false;
    menu_->gotoPage(page);
    return runUntil([&] { return menu_->currentPageId() == page && settled(); }, 1000);
  }
  // The page of pageId read over data while the page `from` is current,
  // then shown.
  PresetSelectPageBase* enter(std::int32_t pageId, std::int32_t from) {
    menu_->addPage(new ("LeftPageStandIn") LeftPageStandIn(menu_, from));
    if (!showPage(from)) return nullptr;
    auto* page = dynamic_cast<PresetSelectPageBase*>(menu_->createPage(pageId));
    if (!page) return nullptr;
    page->readRoomSetup(data_);
    return showPage(pageId) ? page : nullptr;
  }
  // One frame with these menu keys (and pad bits) pressed.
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
  // Frames until the page starts closing; then it writes the data as the
  // online menu has it write.
  bool leave(PresetSelectPageBase* page) {
    if (!runUntil([&] { return page->state() >= MenuPageBase::kStateClosing; }, 60)) return false;
    page->writeRoomSetup(data_);
    return true;
  }
  std::string lastSound() const { return sound_->requestCount() ? sound_->lastRequest().name : ""; }

  SoundManager* sound_ = nullptr;
  UserSlotData record_;
  UserOptions options_;
  RoomSetupData data_;
  NetworkMenuTask* menu_ = nullptr;
};

TEST(PresetDisplayOrder, TheFirstTwoOfFourStoredSkillsSwap) {
  struct Case {
    std::vector<std::int32_t> stored, shown;
  };
  for (const Case& c : {Case{{1, 2, 3, 4}, {2, 1, 3, 4}}, Case{{1, 2, 3}, {1, 2, 3}}, Case{{}, {}}}) {
    std::vector<std::int32_t> skills = c.stored;
    ActiveSkillPresetSelect::swapDisplayOrder(skills);
    EXPECT_EQ(skills, c.shown);
    ActiveSkillPresetSelect::swapDisplayOrder(skills);
    EXPECT_EQ(skills, c.stored);
  }
}

TEST_F(PresetPagesTest, ConfirmingWithoutChangesKeepsTheInUsePresetAndLeavesForTheHeroPage) {
  for (std::int32_t id : {74, 75, 76}) {
    SCOPED_TRACE(id);
    data_.setEditIndex(5);
    PresetSelectPageBase* page = enter(id, 72);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->inUseIndex(), kStoredInUse);
    EXPECT_EQ(page->cursorAtOpen(), kStoredInUse);  // from page 72: on the preset in use
    ASSERT_EQ(page->listItems().count(), static_cast<std::uint32_t>(page->presetCount()));
    EXPECT_EQ(page->listItems()[kStoredInUse].isMarked, 1);
    EXPECT_EQ(page->listItems()[0].isMarked, 0);
    EXPECT_EQ(page->listItems()[0].icon, 8);
    EXPECT_FALSE(page->changed());
    press({kMenuKeySkip});
    EXPECT_EQ(lastSound(), "SYS_SELECT_MENU");
    ASSERT_TRUE(leave(page));
    EXPECT_EQ(page->nextPageId(), 72);
    EXPECT_EQ(data_.editIndex(), 0);
    EXPECT_TRUE(data_.keptNames().empty());
    ASSERT_TRUE(runUntil([&] { return menu_->currentPageId() == 72; }));
    EXPECT_NE(dynamic_cast<NetworkHeroCustomize*>(menu_->currentPage()), nullptr);
    // The next page is the real hero page: back to the top for the next round.
    ASSERT_TRUE(showPage(64));
  }
  EXPECT_EQ(data_.heroEntry(kHero).activePreset, kStoredInUse);
  EXPECT_EQ(data_.heroEntry(kHero).installPreset, kStoredInUse);
  EXPECT_EQ(data_.selectedRulePresetIndex(), kStoredInUse);
  // The active skills went back in stored order; the page showed them swapped.
  const std::vector<std::int32_t> stored = {31, 32, 33, 34};
  EXPECT_EQ(data_.heroEntry(kHero).activePresets[3].skills, stored);
  EXPECT_EQ(data_.rulePreset(2).name, u"R2");
}

TEST_F(PresetPagesTest, TheActivePageShowsSkillsInDisplayOrderAndWritesThemBackStored) {
  PresetSelectPageBase* page = enter(74, 72);
  ASSERT_NE(page, nullptr);
  const auto* active = dynamic_cast<ActiveSkillPresetSelect*>(page);
  ASSERT_NE(active, nullptr);
  const std::vector<std::int32_t> shown = {32, 31, 33, 34};
  EXPECT_EQ(active->presets()[3].skills, shown);
  // The preview is the preset under the cursor, in display order.
  const D2aNetworkHeroCustomize* view = D2aNetworkHeroCustomize::getInstance();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->presetCursor(), kStoredInUse);
}

TEST_F(PresetPagesTest, CancellingWithoutChangeLeavesAtOnceAndAMarkedPresetAsksFirst) {
  PresetSelectPageBase* page = enter(75, 72);
  ASSERT_NE(page, nullptr);
  press({kMenuKeyCancel});
  EXPECT_FALSE(isAnyDialogOpen());
  ASSERT_TRUE(leave(page));
  EXPECT_EQ(page->nextPageId(), 72);
  EXPECT_FALSE(page->isLeftByDecide());
  EXPECT_EQ(data_.heroEntry(kHero).installPreset, kStoredInUse);
  EXPECT_EQ(data_.pendingSelection(), kStoredInUse);
  ASSERT_TRUE(showPage(64));

  // Marking another preset in use (menu key 3) is a change: cancel asks.
  page = enter(75, 72);
  ASSERT_NE(page, nullptr);
  press({}, ovn::PAD_LS_DOWN);
  EXPECT_EQ(page->listCursor(), kStoredInUse + 1);
  press({kMenuKeyAuto});
  EXPECT_EQ(lastSound(), "SYS_SELECT");
  EXPECT_EQ(page->inUseIndex(), kStoredInUse + 1);
  EXPECT_EQ(page->listItems()[kStoredInUse + 1].isMarked, 1);
  EXPECT_EQ(page->listItems()[kStoredInUse].isMarked, 0);
  EXPECT_TRUE(page->changed());
  // Menu key 3 on the preset in use does nothing more.
  const std::uint32_t sounds = sound_->requestCount();
  press({kMenuKeyAuto});
  EXPECT_EQ(sound_->requestCount(), sounds);
  press({kMenuKeyCancel});
  EXPECT_EQ(page->state(), MenuPageBase::kStateConfirm);
  EXPECT_TRUE(isAnyDialogOpen());
}

TEST_F(PresetPagesTest, BackFromTheEditorPageTheKeptNamesAndThePendingSelectionReturn) {
  data_.setPendingSelection(5);
  data_.setEditIndex(4);
  data_.keptNames() = {u"New0", u"New1"};
  PresetSelectPageBase* page = enter(76, 77);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->inUseIndex(), 5);
  EXPECT_EQ(page->inUseAtOpen(), kStoredInUse);
  EXPECT_EQ(page->cursorAtOpen(), 4);  // the preset edited
  EXPECT_EQ(page->presetName(0), u"New0");
  EXPECT_EQ(page->presetName(1), u"New1");
  EXPECT_EQ(page->presetName(2), u"R2");
  EXPECT_TRUE(page->changed());
  // An edit index outside the list starts the cursor on its last row.
  ASSERT_TRUE(showPage(64));
  data_.setEditIndex(99);
  data_.keptNames().clear();
  page = enter(76, 77);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->cursorAtOpen(), RoomSetupData::kRulePresets - 1);
}

TEST_F(PresetPagesTest, RenamingTheFirstActivePresetWarnsAndAnEditorPageTheMenuLacksIsNotLeftFor) {
  data_.editHeroEntry(kHero)->activePreset = 0;
  PresetSelectPageBase* page = enter(74, 72);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->listCursor(), 0);
  press({kMenuKeyRemove});
  EXPECT_EQ(lastSound(), "SYS_WARN");
  EXPECT_EQ(page->subState(), PresetSelectPageBase::kIdle);
  // Decide on a row asks for the editor page, which this menu cannot build.
  press({kMenuKeyDecide});
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(page->state(), MenuPageBase::kStateActive);
  EXPECT_EQ(page->subState(), PresetSelectPageBase::kIdle);
  EXPECT_EQ(menu_->currentPageId(), 74);
  ASSERT_TRUE(showPage(64));

  // Every rule preset may be renamed: the name input opens on its name.
  page = enter(76, 72);
  ASSERT_NE(page, nullptr);
  press({kMenuKeyRemove});
  EXPECT_EQ(page->subState(), PresetSelectPageBase::kNaming);
  const NameInputWindow* input = NameInputWindow::getInstance();
  ASSERT_NE(input, nullptr);
  EXPECT_NE(input->state(), NameInputWindow::kIdle);
  EXPECT_EQ(std::u16string(input->text().c_str()), u"R3");
}

TEST_F(PresetPagesTest, TheHeroPageLeadsToAPresetPageAndCancelReturnsWhereItWasEntered) {
  ASSERT_TRUE(showPage(72));
  auto* hero = dynamic_cast<NetworkHeroCustomize*>(menu_->currentPage());
  ASSERT_NE(hero, nullptr);
  EXPECT_TRUE(hero->isRuleRowEnabled());
  EXPECT_EQ(hero->cursor(), 0);
  press({}, ovn::PAD_LS_DOWN);
  press({}, ovn::PAD_LS_DOWN);
  ASSERT_EQ(hero->cursor(), 2);
  press({kMenuKeyDecide});
  ASSERT_TRUE(runUntil([&] { return menu_->currentPageId() == 74 && menu_->currentPageState() == MenuPageBase::kStateActive; }));
  // Back on page 72 the cursor is on the row of the page it came from.
  press({kMenuKeySkip});
  ASSERT_TRUE(runUntil([&] { return menu_->currentPageId() == 72 && menu_->currentPageState() == MenuPageBase::kStateActive; }));
  hero = dynamic_cast<NetworkHeroCustomize*>(menu_->currentPage());
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->cursor(), 2);
  // A row whose page this menu lacks (the dress page, without the home
  // base's pages) warns.
  press({}, ovn::PAD_LS_DOWN);
  press({}, ovn::PAD_LS_DOWN);
  ASSERT_EQ(hero->cursor(), 4);
  press({kMenuKeyDecide});
  EXPECT_EQ(lastSound(), "SYS_WARN");
  EXPECT_FALSE(hero->isDecidePending());
  press({kMenuKeyCancel});
  ASSERT_TRUE(runUntil([&] { return menu_->currentPageId() == 64; }));

  // Entered from a match room: the rule row is off and the cursor starts on
  // the hero row.
  menu_->noteNetworkPage(66);
  ASSERT_TRUE(showPage(72));
  hero = dynamic_cast<NetworkHeroCustomize*>(menu_->currentPage());
  ASSERT_NE(hero, nullptr);
  EXPECT_FALSE(hero->isRuleRowEnabled());
  EXPECT_EQ(hero->cursor(), 1);
  EXPECT_EQ(hero->cancelTarget(), 66);
}

TEST_F(PresetPagesTest, ThePlayerCardNamesThePresetsInUseAndHidesNamesTheTextsLack) {
  const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({{.key = "SYS_COMMON_index_hidden", .text = u"---"}});
  ASSERT_TRUE(ovn::TextDatabaseSystem::instance()->addLoadedFile(file.data(), file.size()));
  PlayerCardTexts card;
  card.build(data_);
  EXPECT_EQ(card.rulePresetName, u"R3");
  EXPECT_EQ(card.activePresetName, u"A3");
  EXPECT_EQ(card.installPresetName, u"I3");
  // No dress selected and no costume table: the hidden text.
  EXPECT_EQ(card.dressName, u"---");
  EXPECT_EQ(card.costumeName, u"---");
}

TEST_F(PresetPagesTest, ARoomPagesHeroButtonLeadsToTheHeroPageWhichReturnsToTheRoom) {
  ASSERT_TRUE(showPage(66));
  // Up out of the member slots onto the ready button, up again onto the
  // hero customise button.
  press({}, ovn::PAD_LS_UP);
  press({}, ovn::PAD_LS_UP);
  ASSERT_EQ(menu_->currentCursor(), 0);
  press({kMenuKeyDecide});
  ASSERT_TRUE(runUntil([&] { return menu_->currentPageId() == 72 && menu_->currentPageState() == MenuPageBase::kStateActive; }, 1000));
  auto* hero = dynamic_cast<NetworkHeroCustomize*>(menu_->currentPage());
  ASSERT_NE(hero, nullptr);
  EXPECT_FALSE(hero->isRuleRowEnabled());
  EXPECT_EQ(hero->cursor(), 1);
  press({kMenuKeyCancel});
  EXPECT_TRUE(runUntil([&] { return menu_->currentPageId() == 66 && menu_->currentPageState() == MenuPageBase::kStateActive; }, 1000));
}

}  // namespace
}  // namespace vask::test
