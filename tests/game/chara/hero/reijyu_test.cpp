// The command-spell menu: which options a stroke count allows (and no menu
// without strokes), the refusals while an event holds the hero or message
// 180094 has locked it, the warp list built from the stage's areas with the
// own area refused, a recover chosen through the menu keys, the decline,
// the capped permission list and the cursor angle kept in range.
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/app/root_task.h"
#include "engine/input/pad_buttons.h"
#include "game/stage/pause_task.h"
#include "game/net/net_task.h"
#include "game/chara/hero/state/hero_down_states.h"
#include "game/database/hero_db.h"
#include "game/database/voice_data_db.h"
#include "game/hud/d2a_reiju.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_stream.h"
#include "tests/game/chara/hero/master_voice_tables.h"
#include "tests/game/chara/hero/reijyu_fixture.h"

namespace vask::test {
namespace reijyu_test {

class ReijyuTest : public ReijyuFixture {
protected:
  // The hero's action class: down (kind 1 needs a defeated hero there).
  void knockDown() {
    hero_->setActionMode(12);
    hero_->addActorFlags(ActorBase::kActorDefeated);
  }
};

TEST_F(ReijyuTest, StrokesLeftDecideTheOptionsAndNoneKeepTheMenuShut) {
  struct Case {
    std::int32_t used;
    bool restoreAll;
    bool recover;
  };
  for (const Case& c : {Case{0, true, true}, Case{1, false, true}, Case{3, false, false}}) {
    for (std::int32_t kind : {Reijyu::kOpenDown, Reijyu::kOpenWarp}) {
      SCOPED_TRACE(testing::Message() << "used " << c.used << " kind " << kind);
      TearDown();
      SetUp();
      knockDown();
      reijyu_->useStrokes(c.used);
      reijyu_->open(kind);
      // The warp kind offers recovery only to a hero waiting to respawn.
      const bool recover = c.recover && kind == Reijyu::kOpenDown;
      EXPECT_EQ(reijyu_->isOptionAvailable(Reijyu::kOptionRestoreAll), c.restoreAll);
      EXPECT_FALSE(reijyu_->isOptionAvailable(Reijyu::kOptionWarp));  // no stage: no destination
      EXPECT_EQ(reijyu_->isOptionAvailable(Reijyu::kOptionRecover), recover);
      EXPECT_EQ(hero_->isMenuOpen(), c.restoreAll || recover);
    }
  }
}

TEST_F(ReijyuTest, AnOpenMenuShowsTheOptions) {
  knockDown();
  reijyu_->useStrokes(1);
  reijyu_->open(Reijyu::kOpenDown);
  const D2aReijuMenu* menu = static_cast<D2aReijuMenu*>(reijyu_->getMenu());
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(menu->instantOpen());
  ASSERT_TRUE(framesUntil(3));
  EXPECT_TRUE(menu->isOpened());
  EXPECT_EQ(menu->markSet().count_, 2);
  EXPECT_FALSE(menu->commandEnabled(Reijyu::kOptionRestoreAll));
  EXPECT_TRUE(menu->commandEnabled(Reijyu::kOptionRecover));
  EXPECT_EQ(menu->cursor(), Reijyu::kOptionRecover);
  // A second open while it is up does nothing.
  reijyu_->open(Reijyu::kOpenDown);
  EXPECT_TRUE(menu->isOpened());
}

// The pause task lives under a RootTask of its own; its requests are
// recorded, not applied.
class ReijyuPauseTest : public ReijyuTest {
protected:
  void SetUp() override {
    ReijyuTest::SetUp();
    ovn::RootTask::create();
    pause_ = PauseTask::createInstance(&root_);
  }
  void TearDown() override {
    ovn::RootTask::getInstance()->destroyNow();
    ReijyuTest::TearDown();
  }
  PauseTask* pause_ = nullptr;
};

TEST_F(ReijyuPauseTest, TheMenuHoldsItsPauseWhileOpenAndNeverOverAnotherPause) {
  reijyu_->open(Reijyu::kOpenWarp);
  ASSERT_NE(reijyu_->getMenuState(), 0);
  EXPECT_TRUE(pause_->isPauseRequested(Reijyu::kPauseMenu));
  reijyu_->close();
  ASSERT_TRUE(framesUntil(0));
  EXPECT_NE(pause_->resumeRequestMask() & Reijyu::kPauseMenu, 0u);

  // Another holder's pause (bit 32) asked for: the menu stays shut.
  TearDown();
  SetUp();
  pause_->requestPause(Reijyu::kPauseBlocking);
  reijyu_->open(Reijyu::kOpenWarp);
  EXPECT_EQ(reijyu_->getMenuState(), 0);
  EXPECT_FALSE(pause_->isPauseRequested(Reijyu::kPauseMenu));
}

TEST_F(ReijyuTest, OpeningIsRefusedWhileAnEventHoldsTheHeroOrTheMenuIsLocked) {
  struct Case {
    const char* name;
    void (*hold)(Hero&, Reijyu&);
    void (*release)(Hero&, Reijyu&);
  };
  const Case cases[] = {
      {"event", [](Hero& h, Reijyu&) { h.addFlags4(Hero::kBusy); }, [](Hero& h, Reijyu&) { h.removeFlags4(Hero::kBusy); }},
      {"180094", [](Hero&, Reijyu& r) { r.setLockBits(Reijyu::kLockMessage); },
       [](Hero&, Reijyu& r) { r.clearLockBits(Reijyu::kLockMessage); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    c.hold(*hero_, *reijyu_);
    EXPECT_FALSE(reijyu_->canOpen());
    reijyu_->setInputHeld(true);  // the warp button
    frames(2);
    EXPECT_EQ(reijyu_->getMenuState(), 0);
    c.release(*hero_, *reijyu_);
    EXPECT_TRUE(reijyu_->canOpen());
    reijyu_->setInputHeld(true);
    frames(1);
    EXPECT_NE(reijyu_->getMenuState(), 0);  // the button opens it (restore all with three strokes)
  }
}

// Message 180094 with true hands the player the spells: the counter shows
// the strokes left (the used ones first) for two seconds, then closes and
// is hidden; the menu's opening hides it at once, and a blocked scene
// shows nothing.
TEST_F(ReijyuTest, TheStageHandingTheSpellsShowsTheStrokesLeftForAMoment) {
  const auto handOver = [this] {
    message::messageData m{};
    m.category = 0x200;
    m.code = 180094;  // the stage's command-spell switch
    m.data.pushBool(true);
    hero_->receiveMessage(m);
  };
  D2aReiju* counter = D2aReiju::getInstance();
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(static_cast<ReijuCounterView*>(counter), reijyu_->getCounter());
  reijyu_->useStrokes(1);
  handOver();
  EXPECT_EQ(reijyu_->getCounterStep(), 1);
  EXPECT_TRUE(counter->visible());
  EXPECT_TRUE(counter->isIdle());
  frames(59);
  EXPECT_EQ(reijyu_->getCounterStep(), 1);
  frames(1);
  EXPECT_EQ(reijyu_->getCounterStep(), 2);
  EXPECT_TRUE(counter->visible());
  // Without its layout the counter never reports its close: the limit ends
  // it.
  frames(60);
  EXPECT_EQ(reijyu_->getCounterStep(), 0);
  EXPECT_FALSE(counter->visible());

  handOver();
  ASSERT_TRUE(counter->visible());
  knockDown();
  reijyu_->open(Reijyu::kOpenDown);
  ASSERT_NE(reijyu_->getMenuState(), 0);
  EXPECT_EQ(reijyu_->getCounterStep(), 0);
  EXPECT_FALSE(counter->visible());
  reijyu_->close();
  for (int i = 0; i < 60 && reijyu_->getMenuState() != 0; ++i) frames(1);

  withStage({{"area_a", 1}});
  ActionPartTask::getInstance()->battleState().setCommandSpellBlock(true);
  handOver();
  EXPECT_EQ(reijyu_->getCounterStep(), 0);
  EXPECT_FALSE(counter->visible());
}

TEST_F(ReijyuTest, TheWarpListRefusesTheHerosOwnAreaWithNoChange) {
  withStage({{"area_a", 1}, {"area_b", 2}, {"area_c", 1}});
  const auto id = [](const char* name) { return static_cast<std::int32_t>(ovn::crc32String(name)); };
  hero_->setArea(id("area_a"), 1);
  for (const char* name : {"area_a", "area_b"}) reijyu_->setHeroFlag(id(name), 1);
  reijyu_->open(Reijyu::kOpenWarp);
  ASSERT_NE(reijyu_->getMenuState(), 0);
  ASSERT_EQ(reijyu_->getWarpRows().count, 3u);
  EXPECT_TRUE(reijyu_->isOptionAvailable(Reijyu::kOptionWarp));
  const D2aReijuWarp* list = static_cast<D2aReijuWarp*>(reijyu_->getWarpView());
  EXPECT_EQ(list->currentArea(), id("area_a"));
  EXPECT_EQ(list->currentIndex(), 0);
  EXPECT_EQ(reijyu_->getMenuFlags().count(), 3u);
  EXPECT_EQ(reijyu_->getMenuFlags()[2], 0);  // no permission recorded: not allowed
  // The list asks the minimap for each destination's map position.
  deliver();
  const auto asked = postedOf(D2aReijuWarp::kCodeAsk);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[1].int0, id("area_b"));

  const std::int32_t state = reijyu_->getMenuState();
  EXPECT_FALSE(reijyu_->chooseDestination(0));  // the own area
  EXPECT_FALSE(reijyu_->chooseDestination(2));  // not allowed
  EXPECT_FALSE(reijyu_->chooseDestination(3));  // past the rows
  EXPECT_EQ(reijyu_->getMenuState(), state);
  EXPECT_EQ(reijyu_->getChoice(), Reijyu::kChoiceNone);
  EXPECT_EQ(reijyu_->getWarpArea(), 0);

  EXPECT_TRUE(reijyu_->chooseDestination(1));
  EXPECT_EQ(reijyu_->getWarpArea(), id("area_b"));
  EXPECT_EQ(reijyu_->getChoice(), Reijyu::kOptionWarp);
}

TEST_F(ReijyuTest, AStageOfMoreAreasThanRowsFillsTheTwentyRows) {
  std::vector<std::pair<std::string, std::int32_t>> areas;
  for (int i = 0; i < 25; ++i) areas.emplace_back("area_" + std::to_string(i), 1);
  withStage(areas);
  reijyu_->setHeroFlag(static_cast<std::int32_t>(ovn::crc32String("area_24")), 1);  // past the rows
  reijyu_->open(Reijyu::kOpenWarp);
  EXPECT_EQ(reijyu_->getWarpRows().count, 20u);
  EXPECT_EQ(reijyu_->getMenuFlags().count(), 20u);
  EXPECT_FALSE(reijyu_->isOptionAvailable(Reijyu::kOptionWarp));
  deliver();
  EXPECT_TRUE(postedOf(D2aReijuWarp::kCodeAsk).empty());  // no warp: no list to fill
}

TEST_F(ReijyuTest, AWarpChosenThroughTheMenuAndTheListAsksTheHeroToWarpThere) {
  withStage({{"area_a", 1}, {"area_b", 2}, {"area_c", 1}});
  const auto id = [](const char* name) { return static_cast<std::int32_t>(ovn::crc32String(name)); };
  hero_->setArea(id("area_a"), 1);
  reijyu_->setHeroFlag(id("area_c"), 1);
  reijyu_->useStrokes(1);  // two left: the warp is the only option
  reijyu_->open(Reijyu::kOpenWarp);
  ASSERT_TRUE(framesUntil(3));
  press(ovn::PAD_MENU_CIRCLE);  // option 0, highlighted first
  EXPECT_EQ(reijyu_->getMenuState(), 4);
  ASSERT_TRUE(framesUntil(7));  // the menu closes, the list opens and is up
  EXPECT_FALSE(reijyu_->getMenu()->isScreenActive());
  EXPECT_TRUE(static_cast<D2aReijuWarp*>(reijyu_->getWarpView())->isOpened());
  press(ovn::PAD_KEY_UP);  // wraps to the last row, area_c
  press(ovn::PAD_MENU_CIRCLE);
  EXPECT_EQ(reijyu_->getMenuState(), 8);
  ASSERT_TRUE(framesUntil(9));  // the list closed: the menu consumes the warp's stroke
  const D2aReijuMenu* menu = static_cast<D2aReijuMenu*>(reijyu_->getMenu());
  EXPECT_TRUE(menu->isScreenActive());
  EXPECT_EQ(menu->usedStrokes(), 1);
  EXPECT_EQ(menu->markSet().count_, 1);
  while (reijyu_->getMenuState() == 9) frames(1);  // until the menu has closed
  frames(1);  // the warp
  EXPECT_TRUE(hero_->isWarping());
  EXPECT_EQ(hero_->getWarpFields().paid, 1);
  EXPECT_EQ(hero_->getWarpFallbackId(), id("area_c"));
  EXPECT_EQ(reijyu_->getSpellsLeft(), 2);  // paid when the warp arrives
  frames(1);
  EXPECT_EQ(reijyu_->getMenuState(), 0);
}

TEST_F(ReijyuTest, AnOnlineTeamSeesTheSidesSwapped) {
  withStage({{"area_a", 1}, {"area_b", 2}, {"area_c", 0}});
  hero_->setTeam(1);
  reijyu_->setHeroFlag(1, 1);
  reijyu_->open(Reijyu::kOpenWarp);
  const AreaDataList& rows = reijyu_->getWarpRows();
  ASSERT_EQ(rows.count, 3u);
  EXPECT_EQ(rows.entries[0].areaSide_, 2);
  EXPECT_EQ(rows.entries[1].areaSide_, 1);
  EXPECT_EQ(rows.entries[2].areaSide_, 0);
}

TEST_F(ReijyuTest, ARecoverChosenWithTheMenuKeysPostsTheSpellAndCloses) {
  knockDown();
  reijyu_->open(Reijyu::kOpenDown);
  ASSERT_TRUE(framesUntil(3));  // the opening cue, the open menu
  press(ovn::PAD_MENU_CIRCLE);  // decide on the highlighted recover
  EXPECT_EQ(reijyu_->getChoice(), Reijyu::kOptionRecover);
  const D2aReijuMenu* menu = static_cast<D2aReijuMenu*>(reijyu_->getMenu());
  ASSERT_TRUE(framesUntil(0));  // confirm, one stroke used, the menu closed, the recover
  deliver();
  const auto spells = postedOf(Reijyu::kCodeRestoreSpell);
  ASSERT_EQ(spells.size(), 1u);
  EXPECT_EQ(spells[0].int0, 0);
  EXPECT_EQ(static_cast<std::uint32_t>(spells[0].int1), hero_->getNameHash());
  EXPECT_EQ(menu->usedStrokes(), 1);
  EXPECT_FALSE(menu->isScreenActive());
}

// Character 1 of class 1: its command-spell cues are rows 4 + 9, 4 + 17 and
// 4 + 1 of the master table (groups 1 to 3).
class ReijyuVoiceTest : public ReijyuTest {
protected:
  void SetUp() override {
    ReijyuTest::SetUp();
    addRecordFile(HeroDB::kParameterPath, heroClassOneParameterTables());
    HeroDB::createInstance();
    ASSERT_TRUE(load(*HeroDB::getInstance()));
    addRecordFile(VoiceDataDB::kPath, masterVoiceTables());
    VoiceDataDB::createInstance();
    ASSERT_TRUE(load(*VoiceDataDB::getInstance()));
    sound_ = SoundManager::createInstance(&root_);
    stream_ = SoundStream::createInstance();
  }
  void TearDown() override {
    SoundStream::destroyInstance();
    VoiceDataDB::destroyInstance();
    HeroDB::destroyInstance();
    ReijyuTest::TearDown();
  }
  SoundManager* sound_ = nullptr;
  SoundStream* stream_ = nullptr;
};

TEST_F(ReijyuVoiceTest, TheMenuSpeaksInTheMastersVoiceAndClicks) {
  struct Case {
    bool male;
    const char* opening;
    const char* recover;
  };
  for (const Case& c : {Case{true, "m0", "m21"}, Case{false, "f0", "f21"}}) {
    SCOPED_TRACE(c.opening);
    TearDown();
    SetUp();
    hero_->setMasterMale(c.male);
    knockDown();
    reijyu_->open(Reijyu::kOpenDown);
    EXPECT_STREQ(stream_->voiceLineName(), c.opening);
    EXPECT_EQ(stream_->voiceLinePriority(), 3);
    frames(1);
    EXPECT_STREQ(sound_->lastRequest().name, "SYS_PAUSE");
    ASSERT_TRUE(framesUntil(3));
    press(ovn::PAD_MENU_CIRCLE);  // the recover, highlighted
    EXPECT_STREQ(sound_->lastRequest().name, "SYS_SELECT");
    EXPECT_STREQ(stream_->voiceLineName(), c.recover);
  }
}

TEST_F(ReijyuTest, CancellingWhileDownAsksOfflineAndDeclinesAtOnceOnline) {
  for (bool online : {false, true}) {
    SCOPED_TRACE(online ? "online" : "offline");
    TearDown();
    SetUp();
    if (online) NetTask::create(&root_)->setSessionFlag(true);
    knockDown();
    reijyu_->open(Reijyu::kOpenDown);
    ASSERT_TRUE(framesUntil(3));
    press(ovn::PAD_MENU_CROSS);
    EXPECT_EQ(reijyu_->getMenuState(), online ? 13 : 17);
    if (!online) {
      frames(1);  // no dialog answered yes: back to the menu
      EXPECT_EQ(reijyu_->getMenuState(), 3);
    }
  }
}

TEST_F(ReijyuTest, AnOnlineRecoveryEndsTheRespawnWaitForOneStroke) {
  NetTask::create(&root_)->setSessionFlag(true);
  hero_->setRespawnDelayKind(hero::State_Respawn::kImmediate);
  hero_->changeState(hero::State_Respawn::kId, false, 0);
  auto* work = static_cast<hero::State_Respawn::Work*>(hero_->getCurrentState()->getWork());
  ASSERT_GT(work->respawnTime, 0.0f);
  reijyu_->useStrokes(1);  // the recovery is the only option
  reijyu_->open(Reijyu::kOpenWarp);
  ASSERT_TRUE(framesUntil(3));
  EXPECT_TRUE(static_cast<D2aReijuMenu*>(reijyu_->getMenu())->instantOpen());
  press(ovn::PAD_MENU_CIRCLE);
  ASSERT_TRUE(framesUntil(0));
  EXPECT_EQ(work->respawnTime, 0.0f);
  EXPECT_EQ(reijyu_->getSpellsLeft(), 1);
  deliver();
  EXPECT_TRUE(postedOf(Reijyu::kCodeRestoreSpell).empty());  // online the hero is not told
}

TEST_F(ReijyuTest, CancellingTheMenuWithoutRecoveryDeclinesAtOnce) {
  reijyu_->open(Reijyu::kOpenWarp);  // three strokes: restore all only
  ASSERT_TRUE(framesUntil(3));
  press(ovn::PAD_MENU_CROSS);
  EXPECT_EQ(reijyu_->getMenuState(), 13);
  frames(1);
  deliver();
  ASSERT_EQ(postedOf(Reijyu::kCodeDownSpell).size(), 1u);
  frames(1);
  EXPECT_EQ(reijyu_->getMenuState(), 0);
}

TEST_F(ReijyuTest, TheMenuClosesWhenTheSceneForbidsCommandSpells) {
  withStage({{"area_a", 1}});
  reijyu_->open(Reijyu::kOpenWarp);
  ASSERT_NE(reijyu_->getMenuState(), 0);
  ActionPartTask::getInstance()->battleState().setCommandSpellBlock(true);
  frames(2);
  EXPECT_EQ(reijyu_->getMenuState(), 0);
  reijyu_->open(Reijyu::kOpenWarp);
  EXPECT_EQ(reijyu_->getMenuState(), 0);
}

TEST_F(ReijyuTest, AHitOnTheHeroClosesTheMenuAndAHeldGameClosesIt) {
  reijyu_->open(Reijyu::kOpenWarp);
  ASSERT_TRUE(framesUntil(3));
  hero_->setActionMode(12);  // damaged, not defeated
  frames(2);
  EXPECT_EQ(reijyu_->getMenuState(), 0);

  hero_->setActionMode(2);
  reijyu_->open(Reijyu::kOpenWarp);
  ASSERT_NE(reijyu_->getMenuState(), 0);
  ActorManager::getInstance()->setHoldMask(1);
  frames(2);
  EXPECT_EQ(reijyu_->getMenuState(), 0);
}

TEST_F(ReijyuTest, PermissionsKeepOneEntryPerIdAndAreCapped) {
  reijyu_->setHeroFlag(5, 1);
  reijyu_->setHeroFlag(5, 0);
  EXPECT_EQ(reijyu_->getHeroFlag(5), 0);
  reijyu_->setHeroFlag(5, 1);
  EXPECT_EQ(reijyu_->getHeroFlag(5), 1);
  EXPECT_EQ(reijyu_->getHeroFlag(6), 0);
  for (std::int32_t id = 100; id < 100 + 2 * static_cast<std::int32_t>(Reijyu::kMaxHeroFlags); ++id) {
    reijyu_->setHeroFlag(id, 1);
  }
  EXPECT_EQ(reijyu_->getHeroFlag(100), 1);
  EXPECT_EQ(reijyu_->getHeroFlag(100 + 2 * static_cast<std::int32_t>(Reijyu::kMaxHeroFlags) - 1), 0);
  reijyu_->setHeroFlag(5, 0);  // a known id still changes
  EXPECT_EQ(reijyu_->getHeroFlag(5), 0);
}

TEST_F(ReijyuTest, TheCursorAngleTurnsInTheUpdateAndStaysInRange) {
  frames(1, 0.25f);
  EXPECT_FLOAT_EQ(reijyu_->getCursorAngle(), 1.5f);
  for (int i = 0; i < 200; ++i) {
    frames(1, 0.37f);
    ASSERT_LE(reijyu_->getCursorAngle(), std::numbers::pi_v<float>);
    ASSERT_GT(reijyu_->getCursorAngle(), -std::numbers::pi_v<float>);
  }
}

}  // namespace reijyu_test
}  // namespace vask::test
