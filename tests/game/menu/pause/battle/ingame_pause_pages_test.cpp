// The battle pause pages under the pause menu's page host: the top page's
// messages, counters and buttons; the battle details' snapshot of the HUD
// minimap, its switch keys (key 3 winning over key 10 in one frame) and
// the row kept on the way back; the legend's first 14 lines and its
// enlargement of the minimap, and every way out of the pause giving the
// minimap back its place and scale; the zone of control's lines, hidden
// with a hidden sector; the sector details of the selected sector, an
// index past the sectors skipped; and the player detail.

#include "game/menu/pause/battle/ingame_pause_pages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/app/cpad.h"
#include "engine/app/message/message_data.h"
#include "engine/app/message/message_send.h"
#include "engine/app/root_task.h"
#include "engine/core/name_id.h"
#include "engine/input/controller.h"
#include "engine/text/text_database_system.h"
#include "game/flow/pause_menu_pages.h"
#include "game/actor/actor_base.h"
#include "game/chara/hero/spawn_dress.h"
#include "game/chara/status/chara_status.h"
#include "game/database/hero_db.h"
#include "game/event/runtime/event_manager.h"
#include "game/hud/minimap/icon_chara.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/menu/pause/battle/battle_pause_page.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "game/menu/pause/pause_player_snapshot.h"
#include "game/stage/game_task.h"
#include "game/stage/pause_task.h"
#include "game/ui/d2a_common_hero_icon.h"
#include "game/ui/basecamp_menu_parts.h"
#include "game/ui/d2a_support_hero.h"
#include "game/ui/install_skill_data.h"
#include "game/ui/menu_input.h"
#include "tests/game/flow/flow_fixture.h"
#include "tests/game/hud/minimap/minimap_hud_fixture.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/basecamp_widget_layout_writer.h"
#include "tests/support/data_select_layout_writer.h"
#include "tests/support/dds_writer.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/minimap_data_writer.h"
#include "tests/support/network_view_layout_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/pause_layout_writer.h"
#include "tests/support/support_hero_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace {

const PauseMenuPages::Makers kBattlePages = [] {
  PauseMenuPages::Makers makers;
  makers.battle = IngamePausePages::add;
  return makers;
}();

// The game task's player: an actor with a status record and nothing else.
class StatusPlayer : public PlayerActor, public StatusOwner {
public:
  StatusPlayer() { status_.setMaxHp(120.0f); status_.setHp(30.0f, 0); }
  void markAsPlayer() override {}
  const ovn::WeakHandle& getSelfHandle() const override { return handle_; }
  std::int32_t getPlayerTeam() const override { return 0; }
  std::int32_t getPlayerAreaId() const override { return -1; }
  const ovn::math::Vector4& getPlayerPosition() const override { return position_; }
  bool isActorSuspended() const override { return false; }
  CharaStatus* getStatus() override { return &status_; }
  bool statusOwnerUndying() const override { return false; }
  void onDeath(std::uint32_t) override {}
  bool hpFloorHook(float, std::uint32_t) override { return false; }
  void onDamageApplied(float, std::uint32_t) override {}

private:
  ovn::WeakHandle handle_;
  ovn::math::Vector4 position_{};
  CharaStatus status_{this};
};

// A player character of a kind.
class KindPlayer final : public ActorBase {
public:
  KindPlayer(ovn::TaskBase* parent, std::int32_t kind) : ActorBase(parent, "KindPlayer", kCategoryHero), kind_(kind) {}
  void registerStates() override {}
  std::int32_t getType() const override { return 0; }
  std::int32_t getCharaId() const override { return kind_; }

private:
  std::int32_t kind_;
};

class IngamePausePagesTest : public FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    root_.setFlags(ovn::TaskBase::kFlagActive);
    ovn::RootTask::create();
    ovn::Controller::create();
    ASSERT_NE(PauseTask::createInstance(&root_), nullptr);
    PauseMenuTask::setPages(PauseMenuPages::pageTable());
    PauseMenuPages::setMakers(&kBattlePages);
    for (auto& [name, bytes] : ovn::test::pauseLayoutFiles()) addFile(("resource/common/d2anime/" + name).c_str(), bytes);
    for (auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(("resource/common/d2anime/" + name).c_str(), bytes);
    addFile(MinimapData::kPath, ovn::test::writeMinimapDataFile(9, ovn::test::sampleMinimapRows()));
    texts_ = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
        {.key = "SYS_COMMON_index_sector_num_a", .text = u"A"},
        {.key = "SYS_MENU_3-3-2_name_summon_kashtar", .text = u"Kashtar"},
        {.key = "SYS_COMMON_unknown_3", .text = u"???"},
    });
    ASSERT_TRUE(texts_->addLoadedFile(file.data(), file.size()));
    stage_ = minimapSectorStage(3);
    stage_.areas[0].neighbors[0] = 1;
    stage_.areas[0].neighbors[1] = 7;  // past the records
    stage_.areas[1].neighbors[0] = 0;
    stage_.areas[1].neighbors[1] = 2;
    stage_.areas[2].areaSide_ = 2;
    hud_ = MinimapHud::createInstance(&root_, false);
    hud_->buildMap(stage_, 0);
    menu_ = IngamePauseMenuTask::createInstance(&root_, 0);
    ASSERT_NE(menu_, nullptr);
    game_ = GameTask::createInstance(&root_);
    ASSERT_NE(game_, nullptr);
    game_->setPlayer(&player_);
  }
  void TearDown() override {
    if (game_) game_->setPlayer(nullptr);
    endTasks();
    if (ovn::RootTask* tree = ovn::RootTask::getInstance()) tree->destroyNow();
    ovn::Controller::destroy();
    ovn::TextDatabaseSystem::destroyInstance();
    PauseMenuTask::setPages(nullptr);
    PauseMenuPages::setMakers(nullptr);
    FlowTest::TearDown();
  }
  template <class Page>
  Page* page(std::int32_t id) {
    PauseMenuPages* host = PauseMenuPages::getInstance();
    return host ? dynamic_cast<Page*>(host->findPage(id)) : nullptr;
  }
  bool activeOn(std::int32_t pageId) {
    return runUntil([&] {
      deliver();
      PauseMenuPages* host = PauseMenuPages::getInstance();
      return host && host->currentPageId() == pageId && host->currentPageState() == MenuPageBase::kStateActive;
    });
  }
  bool openPause() {
    PauseTask* pause = PauseTask::getInstance();
    runUntil([&] {
      pause->swapStep();
      return !pause->isPaused() && !pause->isPauseRequested(PauseMenuTask::kPauseBit);
    });
    menu_->tryOpen();
    return menu_->isOpen() && activeOn(55);
  }
  void go(std::int32_t next) { PauseMenuPages::getInstance()->currentPage()->setNextPageId(next); }
  // Menu keys pressed for one frame.
  void press(std::initializer_list<std::int32_t> keys) {
    ovn::Controller* input = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    pad.pressed = 0;
    for (std::int32_t key : keys) {
      pad.pressed |= ovn::CPAD::getKeyboardMask(static_cast<std::uint32_t>(MENU_KEY_CODES[key]));
    }
    frame();
    pad.pressed = 0;
  }
  void closed() {
    runUntil([&] {
      deliver();
      return !menu_->isOpen();
    });
    frame();
    frame();
  }

  ovn::TextDatabaseSystem* texts_ = nullptr;
  StageData stage_;
  MinimapHud* hud_ = nullptr;
  IngamePauseMenuTask* menu_ = nullptr;
  StatusPlayer player_;
  GameTask* game_ = nullptr;
};

TEST_F(IngamePausePagesTest, TheTopPageGathersTheMissionAndDisablesSideMissionsWithoutThem) {
  ASSERT_TRUE(openPause());
  IngamePauseTop* top = page<IngamePauseTop>(55);
  ASSERT_NE(top, nullptr);
  EXPECT_FALSE(top->isButtonEnabled(2));  // the record's side-mission flag is clear
  PausePlayerSnapshot opened;
  opened.sideMissionFlag = 1;
  top->receiveSnapshot(opened);
  EXPECT_TRUE(top->isButtonEnabled(2));
  top->receiveSnapshot(PausePlayerSnapshot());
  EXPECT_FALSE(top->isButtonEnabled(2));
  EXPECT_FALSE(top->isButtonEnabled(5));
  EXPECT_TRUE(top->isButtonEnabled(0));
  EXPECT_EQ(top->buttonTarget(0), 56);
  // No goal counter before the battle sends one.
  EXPECT_FALSE(top->view().counters().shown);
  EXPECT_EQ(top->buttonTarget(4), 40);

  message::messageData limit;
  limit.category = 2048;
  limit.code = 220070;
  limit.data.pushInt(0);
  limit.data.pushInt(90);
  limit.data.pushBool(true);
  top->onMessage(limit);
  EXPECT_EQ(top->mission().timeLimit, 90);
  message::messageData off = limit;
  off.data = message::appendData();
  off.data.pushInt(0);
  top->onMessage(off);
  EXPECT_EQ(top->mission().timeLimit, -1);  // no byte list: 0, which reads as none

  message::messageData counts;
  counts.code = 220081;
  counts.data.pushInt(3);
  counts.data.pushInt(10);
  top->onMessage(counts);
  message::messageData kind;
  kind.code = 220082;
  kind.data.pushInt(2);
  top->onMessage(kind);
  message::messageData time;
  time.code = 220056;
  time.data.pushFloat(4000.0f);
  top->onMessage(time);
  message::messageData level;
  level.code = 220057;
  level.data.intsB.push(42);
  top->onMessage(level);
  EXPECT_EQ(top->level(), 42);
  top->onOpen();
  EXPECT_EQ(top->view().counters().remain, 7);
  EXPECT_EQ(top->view().shownMinutes(), 59);
  EXPECT_EQ(top->view().shownSeconds(), 59);
  message::messageData reset;
  reset.code = 220072;
  top->onMessage(reset);
  EXPECT_EQ(top->mission().countB, -1);
  EXPECT_EQ(top->mission().kind, 0);
  top->onOpen();
  EXPECT_FALSE(top->view().counters().shown);  // the reset took the count with its total
}

TEST_F(IngamePausePagesTest, TheSummaryShowsTheBattlesSupportHeroesOnItsPanel) {
  // The layouts where the loader finds them, so the summary loads.
  for (auto& [name, bytes] : ovn::test::pauseLayoutFiles()) addFile(name.c_str(), bytes);
  for (ovn::test::SupportHeroLayoutFile& file : ovn::test::supportHeroLayoutFiles("unused.d2b", true)) {
    addFile(file.name.c_str(), file.bytes);
  }
  for (const ovn::test::MenuLayoutFile& file : ovn::test::heroIconLayoutFiles()) addFile(file.name.c_str(), file.bytes);
  const std::int32_t ids[2] = {3, -1};
  const std::int32_t values[2] = {4, 0};
  menu_->setSupportHeroes(ids, values, 1);
  ASSERT_TRUE(openPause());
  IngamePauseTop* top = page<IngamePauseTop>(55);
  ASSERT_NE(top, nullptr);
  D2aSupportHero* panel = top->view().supportPanel();
  ASSERT_NE(panel, nullptr);  // made on the summary's child once the summary loaded
  EXPECT_FALSE(panel->isLoading());
  ASSERT_NE(panel->icon(0), nullptr);
  ASSERT_NE(panel->icon(1), nullptr);
  EXPECT_EQ(panel->icon(0)->selectedKind(), 3);
  EXPECT_EQ(panel->icon(1)->selectedKind(), -1);  // the second entry was not given
}

TEST_F(IngamePausePagesTest, BattleDetailsSnapshotTheSectorsAndSwitchOnTheirKeys) {
  hud_->findSector(minimapSectorId(1)).jammed = true;
  ASSERT_TRUE(openPause());
  go(56);
  ASSERT_TRUE(activeOn(56));
  auto* details = page<IngamePauseBattleDetails>(56);
  ASSERT_NE(details, nullptr);
  D2aSectorDetailScreen& view = details->view();
  ASSERT_EQ(view.entries().count(), 3u);
  EXPECT_TRUE(view.entries()[1].masked);
  EXPECT_EQ(view.entries()[2].owner, 2);
  EXPECT_TRUE(std::u16string(view.entries()[0].name.c_str()) == u"A");
  EXPECT_EQ(view.list().rowLook(1)->rowColour, 0xFF464646u);
  // Key 3 and key 10 in one frame: the legend.
  press({3, 10});
  ASSERT_TRUE(activeOn(57));
  press({3});
  ASSERT_TRUE(activeOn(56));
  press({10});
  ASSERT_TRUE(activeOn(59));
  press({10});
  ASSERT_TRUE(activeOn(56));
  // The cursor on the third row, decided: the sector details of index 2,
  // and back on the same row.
  view.list().setCursor(2);
  press({kMenuKeyDecide});
  ASSERT_TRUE(activeOn(58));
  EXPECT_EQ(menu_->selectedSector(), 2);
  EXPECT_EQ(page<IngamePauseSectorDetails>(58)->view().sector().owner, 2);
  press({PausePageBase::kCancelKey});
  ASSERT_TRUE(activeOn(56));
  EXPECT_EQ(view.list().getCurrentId(), 2);
}

// The battle details' list alone over the sample layouts: its six rows
// stand where its own placement puts them (by the window's place and the
// window's tall-row anchors), each whole inside the window under its
// caption, one pitch below the other; the character icons are clipped to
// the rows, not to the caption above them or the window's foot.
class SectorDetailListTest : public D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    for (auto& [name, bytes] : ovn::test::pauseLayoutFiles()) addFile(name, bytes);
    for (auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name, bytes);
  }

  // Steps the list's loading with the loader's; true once it has loaded.
  static bool loaded(D2aSectorDetailList& list) {
    bool loading = true;
    for (int pass = 0; pass < 400 && loading; ++pass) {
      loading = list.updateLoading();
      ovn::Loader::getInstance()->update();
    }
    return !loading;
  }
};

TEST_F(SectorDetailListTest, SixRowsStandInsideTheWindowOnePitchApart) {
  D2aSectorDetailList list;
  ASSERT_TRUE(loaded(list));
  ASSERT_NE(list.layout(), nullptr);
  list.layout()->applyCurrentFrame();
  ovn::SimpleVector<SectorDetailEntry> entries;
  for (int i = 0; i < 8; ++i) entries.push(SectorDetailEntry());
  entries[0].enemies.push(PauseUnitEntry());
  list.setEntries(entries);
  list.buildIconLayouts();
  for (int pass = 0; pass < 100 && (list.isBuildingList() || list.loadedIconCount() < 1); ++pass) {
    ovn::Loader::getInstance()->update();
    list.update(1.0f / 30.0f);
  }
  ASSERT_EQ(list.loadedIconCount(), 1);
  list.refreshRows();
  list.updateClipRects();
  list.update(1.0f / 30.0f);
  float window[5];
  float caption[5];
  list.layout()->getObjectTransform(ovn::crc32String("n_list_window_anim"), window);
  list.layout()->getObjectTransform(ovn::crc32String("list_p_caption_00"), caption);
  ASSERT_GT(window[3], 0.0f);
  float rows[D2aSectorDetailList::kRows][5];
  for (std::uint32_t i = 0; i < D2aSectorDetailList::kRows; ++i) {
    SCOPED_TRACE(i);
    PauseLayout* row = list.rowLayout(i);
    ASSERT_TRUE(row && row->isReady() && row->task());
    row->task()->applyCurrentFrame();
    row->task()->getObjectTransform(ovn::crc32String("t_bg_00"), rows[i]);
    ASSERT_GT(rows[i][3], 0.0f);
    EXPECT_GE(rows[i][0], window[0]);
    EXPECT_LE(rows[i][0] + rows[i][2], window[0] + window[2]);
    EXPECT_GE(rows[i][1], caption[1] + 48.0f);
    EXPECT_LE(rows[i][1] + rows[i][3], window[1] + window[3]);
    if (i > 0) {
      EXPECT_GE(rows[i][1], rows[i - 1][1] + rows[i - 1][3]);
      EXPECT_FLOAT_EQ(rows[i][1] - rows[i - 1][1], rows[1][1] - rows[0][1]);
    }
  }
  const ovn::D2aCommon* icon =
      list.iconLayout(0, true, 0)->task()->data().findObjectByHash(ovn::crc32String("t_icon_00"));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->clipRect.enable, 1);
  EXPECT_GE(icon->clipRect.top, caption[1] + 48.0f);
  EXPECT_LE(icon->clipRect.top, rows[0][1]);
  const float* last = rows[D2aSectorDetailList::kRows - 1];
  EXPECT_GE(icon->clipRect.bottom, last[1] + last[3]);
  EXPECT_LE(icon->clipRect.bottom, window[1] + window[3]);
}

// The icons rest on their first frame and are not stepped; one that is set
// playing is stepped on, and steps as it would alone.
TEST_F(SectorDetailListTest, AnIconLayoutSetPlayingIsSteppedWhileTheOthersRest) {
  D2aSectorDetailList list;
  ASSERT_TRUE(loaded(list));
  ovn::SimpleVector<SectorDetailEntry> entries;
  entries.push(SectorDetailEntry());
  entries[0].enemies.push(PauseUnitEntry());
  entries[0].enemies.push(PauseUnitEntry());
  list.setEntries(entries);
  list.buildIconLayouts();
  for (int pass = 0; pass < 100 && (list.isBuildingList() || list.loadedIconCount() < 2); ++pass) {
    ovn::Loader::getInstance()->update();
    list.update(1.0f / 30.0f);
  }
  ASSERT_EQ(list.loadedIconCount(), 2);
  PauseLayout* playing = list.iconLayout(0, true, 0);
  PauseLayout* resting = list.iconLayout(0, true, 1);
  ASSERT_TRUE(playing->rests() && resting->rests());
  playing->play(D2aObjSimpleInLoopOut2::kIn);
  EXPECT_FALSE(playing->rests());
  const float started = playing->task()->frame();
  const float rested = resting->task()->frame();
  for (int i = 0; i < 4; ++i) list.update(1.0f / 30.0f);
  EXPECT_GT(playing->task()->frame(), started);
  EXPECT_EQ(resting->task()->frame(), rested);
}

// A row is filled only when it shows another entry than before: scrolled,
// every row shows the entry now in its place, and entries set anew fill
// every row again.
TEST_F(SectorDetailListTest, ScrolledRowsShowTheEntriesNowInTheirPlace) {
  D2aSectorDetailList list;
  bool loading = true;
  for (int pass = 0; pass < 400 && (loading || list.isBuildingList()); ++pass) {
    loading = list.updateLoading();
    ovn::Loader::getInstance()->update();
    if (!loading) list.update(1.0f / 30.0f);
  }
  ASSERT_FALSE(loading || list.isBuildingList());
  const auto named = [&](char16_t mark) {
    ovn::SimpleVector<SectorDetailEntry> entries;
    for (char16_t i = 0; i < 8; ++i) {
      SectorDetailEntry e;
      const char16_t name[3] = {mark, static_cast<char16_t>(u'0' + i), 0};
      e.name.assignCStr(name);
      entries.push(e);
    }
    list.setEntries(entries);
  };
  const auto shown = [&](std::uint32_t row) {
    PauseLayout* layout = list.rowLayout(row);
    return layout && layout->task() ? vask::test::messageText(layout->task(), "m_stage_no_00") : u"-";
  };
  named(u'S');
  list.refreshRows();
  EXPECT_EQ(shown(0), u"S0");
  EXPECT_EQ(shown(5), u"S5");
  list.setCursor(7);  // the view scrolls to entries 2 to 7
  ASSERT_EQ(list.firstVisible(), 2);
  for (std::uint32_t row = 0; row < 6; ++row) {
    EXPECT_EQ(shown(row), std::u16string(u"S") + static_cast<char16_t>(u'2' + row)) << row;
  }
  list.refreshRows();
  EXPECT_EQ(shown(0), u"S2");
  named(u'T');
  list.refreshRows();
  EXPECT_EQ(shown(0), u"T2");
  EXPECT_EQ(shown(5), u"T7");
}

TEST_F(IngamePausePagesTest, EveryWayOutOfThePauseGivesTheMinimapBackItsPlaceAndScale) {
  const float home[2] = {hud_->getMapPosition()[0], hud_->getMapPosition()[1]};
  for (int way = 0; way < 3; ++way) {
    ASSERT_TRUE(openPause()) << way;
    go(56);
    ASSERT_TRUE(activeOn(56));
    press({way == 2 ? 10 : 3});
    const std::int32_t detail = way == 2 ? 59 : 57;
    ASSERT_TRUE(activeOn(detail));
    // Once the opening has played the map is enlarged.
    runUntil([&] { return hud_->getMapScale() == 1.5f; }, 60);
    EXPECT_FLOAT_EQ(hud_->getMapScale(), 1.5f) << way;
    if (way == 0) {
      press({PausePageBase::kPauseKey});  // the back key leaves the pause
    } else {
      menu_->forceClose();  // a forced close (the script's stop)
    }
    closed();
    EXPECT_FLOAT_EQ(hud_->getMapScale(), 1.0f) << way;
    EXPECT_FLOAT_EQ(hud_->getMapPosition()[0], home[0]) << way;
    EXPECT_FLOAT_EQ(hud_->getMapPosition()[1], home[1]) << way;
    EXPECT_EQ(hud_->getDisplayMode(), 1) << way;
  }
}

TEST_F(IngamePausePagesTest, TheZoneOfControlJoinsNeighboursOnceAndColoursTheLines) {
  ASSERT_TRUE(openPause());
  go(56);
  ASSERT_TRUE(activeOn(56));
  press({10});
  ASSERT_TRUE(activeOn(59));
  D2aZocDetail& view = page<IngamePauseZocDetail>(59)->view();
  ASSERT_EQ(view.lines().count(), 2u);  // 0-1 and 1-2; 1's 0 and 0's 7 add none
  EXPECT_TRUE(view.lines()[0].blue);
  EXPECT_FLOAT_EQ(view.lines()[0].depth, pauseBattle::kZocBlueDepth);
  EXPECT_EQ(view.lines()[1].first, 1);
  EXPECT_EQ(view.lines()[1].second, 2);
  EXPECT_TRUE(view.lines()[1].blue);  // one end on the own side
  EXPECT_TRUE(view.lines()[1].shown);

  // A sector hidden while the page is open hides its badge and every line
  // that touches it.
  hud_->findSector(minimapSectorId(2)).jammed = true;
  press({10});
  ASSERT_TRUE(activeOn(56));
  press({10});
  ASSERT_TRUE(activeOn(59));
  frame();
  EXPECT_FALSE(view.isBadgeShown(2));
  EXPECT_TRUE(view.isBadgeShown(1));
  EXPECT_FALSE(view.lines()[1].shown);
  EXPECT_TRUE(view.lines()[0].shown);
}

TEST_F(IngamePausePagesTest, TheLegendShowsItsFirstFourteenLinesAndTheFireWallAsAPair) {
  D2aIconDetailList list;
  ovn::SimpleVector<pauseBattle::IconLegendEntry> legend;
  for (std::int32_t c = 0; c < 16; ++c) {
    pauseBattle::IconLegendEntry entry;
    entry.category = c;
    entry.pair = c == 14 ? 1 : 0;
    legend.push(entry);
  }
  list.setLegend(legend);
  EXPECT_EQ(list.shownRows(), 14);
  EXPECT_NEAR(D2aIconDetailList::iconSize(list.legend()[14]), 34.67f, 0.01f);
  EXPECT_FLOAT_EQ(D2aIconDetailList::iconSize(list.legend()[3]), 104.0f);
}

TEST_F(IngamePausePagesTest, TheTopPageHoldsTheBacklogWhileItsSummaryIsShown) {
  EventManager* events = EventManager::createInstance(&root_);
  ASSERT_NE(events, nullptr);
  ASSERT_TRUE(openPause());
  ASSERT_TRUE(runUntil([&] { return events->isBacklogSuspended(); }));
  // Leaving the top page for another page gives the backlog back.
  go(56);
  ASSERT_TRUE(activeOn(56));
  EXPECT_FALSE(events->isBacklogSuspended());
  press({PausePageBase::kCancelKey});
  ASSERT_TRUE(activeOn(55));
  EXPECT_TRUE(runUntil([&] { return events->isBacklogSuspended(); }));
}

TEST_F(IngamePausePagesTest, SectorDetailsShowTheSelectedSectorAndItsHiddenSummons) {
  PauseUnitEntry summon;
  summon.kind = 601;
  summon.value = 2;
  summon.group = static_cast<std::int32_t>(minimapSectorId(0));
  summon.special = 0;  // hidden
  summon.flag = false;
  const_cast<ovn::SimpleVector<PauseUnitEntry>&>(menu_->specialUnits()).push(summon);
  ASSERT_TRUE(openPause());
  auto* details = page<IngamePauseSectorDetails>(58);
  ASSERT_NE(details, nullptr);
  menu_->setSelectedSector(20);
  EXPECT_FALSE(details->gather());  // past the sectors: skipped
  menu_->setSelectedSector(0);
  go(56);
  ASSERT_TRUE(activeOn(56));
  go(58);
  ASSERT_TRUE(activeOn(58));
  const D2aSectorDetailInfo& view = details->view();
  EXPECT_EQ(view.sector().owner, 1);
  // The own side's column on the left, the enemies' (the hidden summon) on
  // the right.
  const SectorCharaPanel& right = view.panel(true, 0);
  ASSERT_TRUE(right.shown);
  EXPECT_STREQ(right.nameKey, "SYS_MENU_3-3-2_name_summon_kashtar");
  EXPECT_EQ(right.kind, 601);
  EXPECT_EQ(right.iconFlags & 4, 4);
  EXPECT_FALSE(view.panel(true, 1).shown);
  EXPECT_TRUE(view.isPointerShown());  // three sectors
}

TEST_F(IngamePausePagesTest, SectorDetailsReadThePlayersLifeAndNameCharactersByTheirRole) {
  // The layouts where the loader finds them, so the row and the panels'
  // parts load.
  for (auto& [name, bytes] : ovn::test::pauseLayoutFiles()) addFile(name.c_str(), bytes);
  auto* agent = new IconCharaHero(IconCharaSource{nullptr, 7}, 10, true, false);
  agent->setSectorId(static_cast<std::int32_t>(minimapSectorId(0)));
  ASSERT_TRUE(hud_->addIcon(0, agent));
  agent->setVisible(true);
  agent->setRate(0.4f);
  ASSERT_NE(hud_->showOuterInfo(7, 28, false), nullptr);
  ASSERT_TRUE(openPause());
  auto* details = page<IngamePauseSectorDetails>(58);
  ASSERT_NE(details, nullptr);
  menu_->setSelectedSector(0);
  // Without the player's status record the view keeps what it showed.
  game_->setPlayer(nullptr);
  EXPECT_FALSE(details->gather());
  EXPECT_FALSE(details->view().panel(false, 0).shown);
  game_->setPlayer(&player_);
  go(56);
  ASSERT_TRUE(activeOn(56));
  go(58);
  ASSERT_TRUE(activeOn(58));
  const D2aSectorDetailInfo& view = details->view();
  EXPECT_FLOAT_EQ(view.playerLife, 0.25f);
  // The agent (an ally of the own sector) is named by its role.
  const SectorCharaPanel& left = view.panel(false, 0);
  ASSERT_TRUE(left.shown);
  EXPECT_STREQ(left.nameKey, "SYS_MES_outer_info_agent");
  // The agent at 40% of its life is in a pinch: its panel's status line
  // says so in red, and its gauge stands on 40%.
  EXPECT_EQ(left.status, 3);
  ASSERT_NE(left.statusLayout, nullptr);
  ovn::D2aTask* status = left.statusLayout->task();
  const ovn::SimpleStringWide pinch = pauseText("SYS_COMMON_index_pinch");
  EXPECT_EQ(messageText(status, "m_status_00"), std::u16string(pinch.empty() ? u"" : pinch.c_str()));
  EXPECT_EQ(objectColour(status, "m_status_00") & 0xFFFFFFu, 0xFF8040u);
  ovn::D2aTask* gauge = findD2aChild(left.layout->task(), "pause_p_gauge_chara_left_00", 0);
  ASSERT_NE(gauge, nullptr);
  EXPECT_FLOAT_EQ(gauge->frame(), 27.0f);
  // The sector's own row: an own sector not fought over shows its whole
  // gauge alone, on its rate, and no rank.
  ovn::D2aTask* row = view.sectorRow();
  ASSERT_NE(row, nullptr);
  const SectorDetailEntry& sector = view.sector();
  ASSERT_FALSE(sector.inBattle);
  for (std::int32_t n = 0; n < 3; ++n) {
    ovn::D2aTask* part = findD2aChild(row, "pause_p_gauge_sector_00", n);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ((part->flags_ & ovn::D2aTask::kFlagDisplay) != 0, n == 2) << n;
  }
  EXPECT_FLOAT_EQ(findD2aChild(row, "pause_p_gauge_sector_00", 2)->frame(), 25.0f + 5.0f * sector.rate);
  EXPECT_EQ(findD2aChild(row, "com_p_rank_sector_00", 0)->flags_ & ovn::D2aTask::kFlagDisplay, 0);
  // A maximum of 0 counts life 0, not a division by it.
  player_.getStatus()->setMaxHp(0.0f);
  float life = 1.0f;
  ASSERT_TRUE(pauseBattle::readPlayerLife(life));
  EXPECT_EQ(life, 0.0f);
}

TEST_F(IngamePausePagesTest, SectorDetailsNameACharacterOfTheBattlesClassNameByIt) {
  addRecordFile(HeroDB::kParameterPath,
                {ovn::test::dbRecordTable("HeroParameter", 256, {0}, {ovn::test::DbRecord(256).text(0, "ch007").i8(192, 3)}),
                 ovn::test::dbRecordTable("HeroComboList", 376, {8}, {}),
                 ovn::test::dbRecordTable("HeroPathData", 760, {0}, {})});
  HeroDB::createInstance();
  ASSERT_TRUE(load(*HeroDB::getInstance()));
  const std::vector<std::uint8_t> file =
      ovn::test::writeTextDatabase({{.key = "SYS_PN_class_name_common_2003", .text = u"Lancer"}});
  ASSERT_TRUE(texts_->addLoadedFile(file.data(), file.size()));
  auto* hero = new IconCharaHero(IconCharaSource{nullptr, 8}, 7, true, false);
  hero->setSectorId(static_cast<std::int32_t>(minimapSectorId(0)));
  ASSERT_TRUE(hud_->addIcon(0, hero));
  hero->setVisible(true);
  message::appendData named;
  named.intsB.push(7);
  message::sendMessage({0x400, 220134, -1}, message::ROUTE_LOCAL, false, named);
  deliver();
  ASSERT_TRUE(openPause());
  menu_->setSelectedSector(0);
  go(56);
  ASSERT_TRUE(activeOn(56));
  go(58);
  ASSERT_TRUE(activeOn(58));
  const SectorCharaPanel& left = page<IngamePauseSectorDetails>(58)->view().panel(false, 0);
  ASSERT_TRUE(left.shown);
  EXPECT_EQ(left.kind, 7);
  EXPECT_TRUE(std::u16string(left.name.c_str()) == u"Lancer");
  HeroDB::destroyInstance();
}

TEST_F(IngamePausePagesTest, ThePlayerDetailHidesTheNameUnderAClassNameAndDisablesEmptySkills) {
  D2aPausePlayerDetail view;
  const std::int32_t skills[4] = {11, 0, 13, 14};
  view.setSkills(skills);
  EXPECT_EQ(view.slotSkill(0), 0);  // order 1, 0, 2, 3
  EXPECT_TRUE(view.isSlotDisabled(0));
  EXPECT_EQ(view.slotSkill(1), 11);
  EXPECT_EQ(view.slotSkill(3), 14);
  view.setNameHidden(true);
  EXPECT_TRUE(std::u16string(view.shownName().c_str()) == u"???");
}

TEST_F(IngamePausePagesTest, ThePlayerDetailShowsTheSnapshotAndThePlayerCharacterOnOpening) {
  // The layouts where the loader finds them, with the sub layouts of the
  // widgets: resources, costume, active skills and the install-skill frame.
  for (auto& [name, bytes] : ovn::test::pauseLayoutFiles()) addFile(name.c_str(), bytes);
  for (auto files : {ovn::test::dataSelectLayoutFiles(), ovn::test::networkHeroCustomizeLayoutFiles(),
                     ovn::test::activeSkillLayoutFiles()}) {
    for (ovn::test::MenuLayoutFile& file : files) addFile(file.name.c_str(), file.bytes);
  }
  menu_->setHero(7, 12);
  ASSERT_TRUE(openPause());
  auto* page = this->page<IngamePausePlayerDetail>(60);
  ASSERT_NE(page, nullptr);
  D2aPausePlayerDetail& view = page->view();
  ASSERT_TRUE(runUntil([&] { return view.isLoaded(); }));
  // Every widget found its sub layout.
  EXPECT_NE(view.resourceWidget(), nullptr);
  EXPECT_NE(view.costumeWidget(), nullptr);
  EXPECT_NE(view.skillList(), nullptr);
  EXPECT_NE(view.circuitWidget(), nullptr);

  PausePlayerSnapshot snapshot;
  snapshot.bondLevel = 4;
  snapshot.bondValue = 300;
  snapshot.equipment.openSlots = 3;
  snapshot.equipment.pairs[0] = {5, 77};
  const std::int32_t skills[4] = {11, 0, 13, 14};
  for (int i = 0; i < 4; ++i) snapshot.activeSkills[i] = skills[i];
  snapshot.dress[2] = 9;
  page->receiveSnapshot(snapshot);
  const PlayerCircuitRecord& circuit = page->circuitRecord();
  EXPECT_EQ(circuit.openValue, 3);  // no bond-level table: the loadout's own value
  EXPECT_EQ(circuit.pairs[0].id, 5);
  EXPECT_EQ(circuit.pairs[0].value, 77);
  EXPECT_EQ(circuit.pairs[1].id, -1);
  EXPECT_EQ(circuit.further, -1);
  EXPECT_EQ(circuit.bondLevel, 4);
  EXPECT_EQ(circuit.bondValue, 300);
  EXPECT_EQ(view.bondLevel(), 4);
  EXPECT_EQ(view.dressValue(2), 9);

  // The fixture's player is no character: the opening changes nothing.
  page->onOpen();
  EXPECT_EQ(view.character(), 0);
  EXPECT_EQ(view.level(), 0);
  EXPECT_EQ(view.circuitSlots().openSlots, 0);

  auto* chara = new ("KindPlayer") KindPlayer(&root_, 7);  // the tree's
  game_->setPlayer(chara);
  page->onOpen();
  EXPECT_EQ(view.character(), 7);
  EXPECT_EQ(view.level(), 12);
  EXPECT_EQ(view.circuitSlots().openSlots, 3);
  EXPECT_EQ(view.circuitSlots().slots[0].index, 5);
  EXPECT_EQ(view.circuitSlots().slots[0].serial, 77);
  EXPECT_EQ(view.resourceLeading(), 0);  // no stage task
  ASSERT_EQ(view.resources().count(), 3u);
  EXPECT_EQ(view.resources()[0], 0);
  EXPECT_TRUE(view.isSlotDisabled(0));  // skill 0 in slot 0 (order 1, 0, 2, 3)
  EXPECT_EQ(view.slotSkill(1), 11);
  EXPECT_FALSE(view.isNameHidden());

  // The circuit waits for the panel's frame 5.
  view.update(0.0f);
  EXPECT_FALSE(view.isCircuitShown());
  // (Page 60 is not the current page: its view is driven here.)
  for (int i = 0; i < 60 && !view.isCircuitShown(); ++i) {
    EXPECT_LT(view.layout().anim().getFrame(), 5.0f);
    view.update(1.0f);
  }
  EXPECT_TRUE(view.isCircuitShown());
  EXPECT_GE(view.layout().anim().getFrame(), 5.0f);
  game_->setPlayer(&player_);
}

// Dress 900 carries charm skill 501 in slot 0 and nothing else.
bool makeDress900(DressInstance& out, std::int32_t id, bool) {
  if (id != 900) return false;
  out.dressId = id;
  out.flags = DressInstance::kMade;
  out.slots[0].charmSkillId = 501;
  out.slots[0].level = 2;
  return true;
}

std::uint32_t charmNameOf(std::int32_t id) { return ovn::crc32String(("NAME_" + std::to_string(id)).c_str()); }

TEST_F(IngamePausePagesTest, ThePlayerDetailShowsTheSnapshotsDressOnItsCostumePanel) {
  for (auto& [name, bytes] : ovn::test::pauseLayoutFiles()) addFile(name.c_str(), bytes);
  for (auto files : {ovn::test::dataSelectLayoutFiles(), ovn::test::networkHeroCustomizeLayoutFiles(),
                     ovn::test::activeSkillLayoutFiles()}) {
    for (ovn::test::MenuLayoutFile& file : files) addFile(file.name.c_str(), file.bytes);
  }
  // The whole dress panel, with its set list of charm-skill names.
  for (const auto& [name, bytes] : ovn::test::dressPanelLayoutFiles()) addFile(name.c_str(), bytes);
  const std::vector<std::uint8_t> names = ovn::test::writeTextDatabase({
      {.key = "SYS_COMMON_index_hidden", .text = u"---"},
      {.key = "NAME_501", .text = u"Spark"},
  });
  ASSERT_TRUE(texts_->addLoadedFile(names.data(), names.size()));
  InstallSkillData data;
  data.makeDress = &makeDress900;
  data.getNameTextId = &charmNameOf;
  setInstallSkillData(&data);
  menu_->setHero(7, 12);
  ASSERT_TRUE(openPause());
  auto* page = this->page<IngamePausePlayerDetail>(60);
  ASSERT_NE(page, nullptr);
  D2aPausePlayerDetail& view = page->view();
  ASSERT_TRUE(runUntil([&] { return view.isLoaded(); }));
  ASSERT_NE(view.costumeWidget(), nullptr);
  ovn::D2aTask* setList = view.costumeWidget()->task()->findChild("com_g_mcode_custom_setlist_00", 0);
  ASSERT_NE(setList, nullptr);

  // The snapshot's dress record is the slot's dress entry.
  DressInstance dress;
  makeDress900(dress, 900, false);
  const UserSlotData::DressBytes entry = encodeDressEntry(dress);
  PausePlayerSnapshot snapshot;
  std::memcpy(snapshot.dress, entry.bytes, sizeof snapshot.dress);
  page->receiveSnapshot(snapshot);
  auto* chara = new ("KindPlayer") KindPlayer(&root_, 7);  // the tree's
  game_->setPlayer(chara);
  page->onOpen();
  // Slot 0 sits at layout position 3; the empty slots show the hidden text.
  EXPECT_EQ(messageText(setList, "m_name_03"), u"Spark");
  EXPECT_EQ(messageText(setList, "m_name_00"), u"---");

  // No dress (an empty entry): every slot hidden.
  page->receiveSnapshot(PausePlayerSnapshot());
  page->onOpen();
  EXPECT_EQ(messageText(setList, "m_name_03"), u"---");
  setInstallSkillData(nullptr);
  game_->setPlayer(&player_);
}

}  // namespace
}  // namespace vask::test
