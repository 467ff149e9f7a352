// The event-stack works and the commands they serve: event scripts and A
// events, the player, NPC and versus set-up, the game clear in its variants,
// the cover fade, the conversion of character reports into meeting and
// defeat events, and where the stage-rule manager puts each of them.
#include "game/rules/event_stack_works.h"

#include <string>
#include <vector>

#include "engine/app/color_fade_task.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "game/database/game_databases.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "game/rules/event_playback_commands.h"
#include "game/rules/game_clear_event.h"
#include "game/rules/message_control_manager.h"
#include "game/rules/module_mutex_manager.h"
#include "game/rules/stage_start_commands.h"
#include "game/sound/bgm.h"
#include "platform/file/file.h"
#include "tests/game/rules/rules_fixture.h"
#include "tests/support/hero_table_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace vask::test {
namespace {

std::vector<std::int32_t> intsA(const messageData& m) {
  std::vector<std::int32_t> out;
  for (std::uint32_t i = 0; i < m.data.intsA.size(); ++i) out.push_back(m.data.intsA.at(i));
  return out;
}
std::vector<std::int32_t> intsB(const messageData& m) {
  std::vector<std::int32_t> out;
  for (std::uint32_t i = 0; i < m.data.intsB.size(); ++i) out.push_back(m.data.intsB.at(i));
  return out;
}
std::vector<std::int32_t> bools(const messageData& m) {
  std::vector<std::int32_t> out;
  for (std::uint32_t i = 0; i < m.data.bools.size(); ++i) out.push_back(m.data.bools.at(i));
  return out;
}
std::int32_t id(const char* name) { return static_cast<std::int32_t>(ovn::crc32String(name)); }

appendData ints(std::initializer_list<std::int32_t> a, std::initializer_list<std::int32_t> b = {},
                std::initializer_list<std::uint8_t> flags = {}) {
  appendData data;
  for (std::int32_t v : a) data.pushInt(v);
  for (std::int32_t v : b) data.intsB.push(v);
  for (std::uint8_t v : flags) data.bools.push(v);
  return data;
}

class EventStackTest : public RulesTest {
protected:
  void SetUp() override {
    RulesTest::SetUp();
    ModuleMutexManager::create(&root_);
    fade_ = ovn::ColorFadeTask::create(&root_);
  }
  void TearDown() override {
    RulesTest::TearDown();
    if (heroData_) {
      destroyHeroData();
      ovn::Loader::destroy();
      platform::file::clearMemoryFiles();
    }
  }
  // A frame with the fade's channel update (without a renderer the tree
  // never runs it).
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      frame();
      fade_->postExecute(kFrame);
    }
  }
  // Frames until code has been seen n times (at most 60).
  bool until(std::int32_t code, std::size_t n = 1) {
    for (int i = 0; i < 60 && seen(code).size() < n; ++i) step();
    return seen(code).size() >= n;
  }
  MessageControlManager* manager(const char* setName, bool online) {
    set_.name_ = setName;
    return MessageControlManager::create(&root_, setName, &set_, online, 1, nullptr, 0, false, &map_);
  }
  template <class T>
  T* child(ovn::TaskBase* parent) {
    for (ovn::TaskBase* t = parent->firstChild(); t; t = t->nextSibling()) {
      if (auto* found = dynamic_cast<T*>(t)) return found;
    }
    return nullptr;
  }
  // Hero 5 with its meeting event (record field 2) in costume 0 and, as
  // "ev_meet_ch005_b", in the costume the map gives it.
  void loadHeroData() {
    heroData_ = true;
    ovn::Loader::create();
    using ovn::test::DbRecord;
    DbRecord path = DbRecord(760).text(0, "ch005");
    path.text(32, "ch005.chr").text(112, "c05_00").text(192, "Name c05_00");
    path.text(40, "ch005_m99_b.chr").text(120, "c05_01").text(200, "Name c05_01");
    path.text(712, "ev_meet_ch005").text(720, "ev_meet_ch005_b");
    const auto file = ovn::test::writeKeyedRecordFile(
        10, {ovn::test::heroParameterTable({DbRecord(256).text(0, "ch005"), DbRecord(256)}),
             ovn::test::heroComboTable({}), ovn::test::heroPathTable({path})});
    platform::file::addMemoryFile(HeroDB::kParameterPath, file.bytes.data(), file.bytes.size());
    startDatabaseLoad();
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int i = 0; i < 1000 && loadHeroDatabases(); ++i) {
      for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
    }
    ASSERT_STREQ(heroEntryName(5, 0, 2), "ev_meet_ch005.event");
  }

  ovn::ColorFadeTask* fade_ = nullptr;
  StageData set_;
  CharaMap map_;
  bool heroData_ = false;
};

// ------------------------------------------------------------ event playback

TEST_F(EventStackTest, AnEventScriptAsksWithItsWordsUnderTheCoverAndRepliesItsId) {
  manager("st001", false);
  post(32, 100029, 0, ints({77}));
  step();
  EXPECT_TRUE(fade_->isCovering(1));  // the cover comes first
  EXPECT_TRUE(seen(100027).empty());
  ASSERT_TRUE(until(100027));
  EXPECT_EQ(intsA(seen(100027)[0]), (std::vector<std::int32_t>{77, 0, 0, 0, 0}));
  ASSERT_EQ(seen(100024).size(), 1u);
  EXPECT_EQ(bools(seen(100024)[0]), std::vector<std::int32_t>{1});
  ASSERT_EQ(seen(100022).size(), 1u);
  EXPECT_EQ(bools(seen(100022)[0]), std::vector<std::int32_t>{1});
  step(3);
  EXPECT_TRUE(seen(100031).empty());
  post(32, 100028);
  ASSERT_TRUE(until(100031));
  EXPECT_EQ(intsA(seen(100031)[0]), std::vector<std::int32_t>{77});
  EXPECT_TRUE(bools(seen(100031)[0]).empty());  // no result byte
  step(2);
  EXPECT_TRUE(fade_->isUncovering(1));  // the channel is free: uncovered

  // Skip and fast forward allowed by the request: both posted as 0.
  post(32, 100029, 0, ints({5, 1, 2, 3, 4}, {}, {1, 1}));
  ASSERT_TRUE(until(100027, 2));
  EXPECT_EQ(intsA(seen(100027)[1]), (std::vector<std::int32_t>{5, 1, 2, 3, 4}));
  EXPECT_EQ(bools(seen(100024)[1]), std::vector<std::int32_t>{0});
  EXPECT_EQ(bools(seen(100022)[1]), std::vector<std::int32_t>{0});
}

TEST_F(EventStackTest, AnAEventAsksKind4AndRepliesWhenTheEventEnds) {
  manager("st001", false);
  post(32, 100035, 0, ints({7}));
  ASSERT_TRUE(until(100032));
  EXPECT_EQ(intsA(seen(100032)[0]), (std::vector<std::int32_t>{0, 4, 0, 7}));
  EXPECT_EQ(intsB(seen(100032)[0]), std::vector<std::int32_t>{0});
  post(32, 100005, 3);  // another tag is not the end
  step(3);
  EXPECT_TRUE(seen(100037).empty());
  post(32, 100005);
  ASSERT_TRUE(until(100037));
  EXPECT_EQ(bools(seen(100037)[0]), std::vector<std::int32_t>{0});

  // The quick work: no cover.
  post(32, 100036, 0, ints({1, 2, 3}, {4}));
  step();
  EXPECT_FALSE(fade_->isCovering(1));
  ASSERT_TRUE(until(100032, 2));
  EXPECT_EQ(intsA(seen(100032)[1]), (std::vector<std::int32_t>{2, 4, 3, 1}));
  EXPECT_EQ(intsB(seen(100032)[1]), std::vector<std::int32_t>{4});
}

// ------------------------------------------------------------ character reports

TEST_F(EventStackTest, AHeroMeetingPlaysOnceAndMasterDefeatsPlayTheirEvent) {
  loadHeroData();
  map_.push({5, static_cast<std::int32_t>(ovn::crc32String("c05_01"))});
  manager("st001", false);
  auto report = [](std::int32_t kind, std::int32_t actor, std::int32_t chara, std::int32_t side,
                   std::uint8_t flag3 = 0) { return ints({kind, 40, 0, actor}, {0, chara, side}, {0, 0, 0, flag3}); };
  post(32, 100034, 0, ints({7}, {}, {0}));  // actor 7 may play no event
  post(1024, 200097, 0, report(13, 7, 6, 2));
  post(1024, 200097, 0, report(13, 9, 291, 2));  // a shadow hero
  post(1024, 200097, 0, report(13, 9, 5, 1));    // not the other side
  post(1024, 200097, 0, report(13, 9, 5, 2, 1));  // flag3
  post(1024, 200097, 0, report(12, 9, 5, 2));     // another kind
  step(15);
  EXPECT_TRUE(seen(100032).empty());
  EXPECT_FALSE(fade_->isCovering(1));  // refused: no trace

  post(1024, 200097, 0, report(13, 9, 5, 2));
  post(1024, 200097, 0, report(13, 9, 5, 2));  // played already
  ASSERT_TRUE(until(100032));
  // The hero's meeting event of the costume the scene's map gives it.
  EXPECT_EQ(intsA(seen(100032)[0]), (std::vector<std::int32_t>{9, 4, 40, id("ev_meet_ch005_b.event")}));
  EXPECT_EQ(intsB(seen(100032)[0]), std::vector<std::int32_t>{5});
  post(32, 100005);
  step(15);
  ASSERT_EQ(seen(100032).size(), 1u);

  // Defeats of a master are not limited.
  for (int i = 0; i < 2; ++i) {
    post(1024, 200097, 0, report(10, 3, 301, 2));
    ASSERT_TRUE(until(100032, 2 + i));
    EXPECT_EQ(intsA(seen(100032)[1 + i]), (std::vector<std::int32_t>{3, 4, 40, id("de_ch301.event")}));
    post(32, 100005);
    step(2);
  }
}

// ------------------------------------------------------------ stage start

TEST_F(EventStackTest, SetUpFlagsChooseTheTriggersAndNeedNoCover) {
  manager("st001", false);
  // A screen covered by someone else: no cover of the work's own, but the
  // release uncovers it.
  const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  fade_->startFade(1, false, black, 0.0f, false);
  step();
  EXPECT_FALSE(fade_->isFading(1));
  post(1, 81, 0, ints({4}));  // music only
  step();
  EXPECT_FALSE(fade_->isFading(1));
  ASSERT_TRUE(until(77));
  step(2);
  EXPECT_TRUE(seen(82).empty());
  EXPECT_TRUE(seen(84).empty());
  EXPECT_TRUE(fade_->isUncovering(1));  // the release uncovers all the same

  post(1, 81, 0, ints({0}));  // nothing
  step(4);
  EXPECT_EQ(seen(77).size(), 1u);
  EXPECT_TRUE(seen(82).empty());

  post(1, 81);  // all three
  ASSERT_TRUE(until(84));
  EXPECT_EQ(seen(77).size(), 2u);
  ASSERT_EQ(seen(82).size(), 1u);
  ASSERT_EQ(seen(220060).size(), 1u);
  ASSERT_EQ(seen(9).size(), 1u);
  post(1, 85);
  post(1, 180113, 0, ints({1, 2, 3}));  // waits for the set-up to end
  step(4);
  EXPECT_TRUE(seen(180012).empty());
  EXPECT_FALSE(fade_->isCovering(1));  // no cover for the NPC set-up either
  post(1, 83);
  ASSERT_TRUE(until(180012));
  EXPECT_EQ(intsA(seen(180012)[0]), (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(bools(seen(180012)[0]), std::vector<std::int32_t>{0});
  ASSERT_EQ(seen(180012)[0].data.floats.size(), 1u);  // an absent L2 sends 0.0
  EXPECT_EQ(seen(180012)[0].data.floats.at(0), 0.0f);
  EXPECT_EQ(seen(180012)[0].category, 512);
}

TEST_F(EventStackTest, TheVersusSceneStartsTheBattleOnlyAfterTheCountdown) {
  auto* work = new ("MessageControlMultiEventControlStackWork") MessageControlMultiEventControlStackWork(&root_, nullptr);
  work->addCommandForCode(new ("MessageControlVsScene") MessageControlVsScene(nullptr), stage_start::kVsScene);
  post(544, 100043);
  ASSERT_TRUE(until(77));
  ASSERT_TRUE(until(100027));
  // Without a name the event asked for is the name id of a missing name.
  EXPECT_EQ(intsA(seen(100027)[0]), (std::vector<std::int32_t>{-1, 0, 0, 0, 0}));
  EXPECT_EQ(bools(seen(100024)[0]), std::vector<std::int32_t>{0});
  EXPECT_EQ(bools(seen(100022)[0]), std::vector<std::int32_t>{0});
  post(32, 100028);
  ASSERT_TRUE(until(82));
  post(1, 83);
  ASSERT_TRUE(until(220061));  // after the 0.5 s fade in
  EXPECT_EQ(intsA(seen(220061)[0]), (std::vector<std::int32_t>{3, 1}));
  EXPECT_EQ(seen(220061)[0].category, 2048);
  step(5);
  EXPECT_TRUE(seen(9).empty());
  post(2048, 220062);
  ASSERT_TRUE(until(84));
  EXPECT_EQ(seen(9).size(), 1u);
  EXPECT_EQ(seen(220060).size(), 1u);
  EXPECT_TRUE(seen(100044).empty());
  post(1, 85);
  ASSERT_TRUE(until(100044));
  EXPECT_EQ(seen(100044)[0].category, 544);
  EXPECT_EQ(seen(100044)[0].data.bools.size(), 0u);
}

// ------------------------------------------------------------ game clear

TEST_F(EventStackTest, TheFullGameClearPlaysVictoryResultFadeAndEnd) {
  auto* work = new ("MessageControlMultiStackWork") MessageControlMultiStackWork(&root_);
  work->addCommandForCode(new ("MessageControlGameClearEvent")
                              MessageControlGameClearEvent(false, nullptr, false, false),
                          game_clear::kRequest);
  post(32, 100041);
  ASSERT_TRUE(until(100032));
  EXPECT_EQ(bools(seen(100026)[0]), std::vector<std::int32_t>{0});
  // No player actor: its word is 0.
  EXPECT_EQ(intsA(seen(100032)[0]), (std::vector<std::int32_t>{0, 1, 0}));
  EXPECT_EQ(intsB(seen(100032)[0]), std::vector<std::int32_t>{0});
  EXPECT_EQ(bools(seen(100024)[0]), std::vector<std::int32_t>{0});
  ASSERT_EQ(seen(50).size(), 1u);
  EXPECT_EQ(intsB(seen(50)[0]), std::vector<std::int32_t>{0});
  step(3);
  EXPECT_TRUE(seen(51).empty());  // the victory holds the phase
  post(32, 100033);
  ASSERT_TRUE(until(51));
  EXPECT_EQ(intsB(seen(51)[0]), std::vector<std::int32_t>{0});
  post(1, 52);
  step(2);
  EXPECT_TRUE(fade_->isCovering(1));
  EXPECT_TRUE(seen(10).empty());
  ASSERT_TRUE(until(10));
  post(1, 11);
  ASSERT_TRUE(until(100042));
  EXPECT_EQ(bools(seen(100042)[0]), std::vector<std::int32_t>{0});

  // The request's L0[0] and L1[0] reach the victory and the result.
  post(32, 100041, 0, ints({6}, {3}));
  ASSERT_TRUE(until(100032, 2));
  EXPECT_EQ(intsA(seen(100032)[1]), (std::vector<std::int32_t>{6, 1, 0}));
  EXPECT_EQ(intsB(seen(100032)[1]), std::vector<std::int32_t>{3});
  EXPECT_EQ(intsB(seen(50)[1]), std::vector<std::int32_t>{3});
}

TEST_F(EventStackTest, TheOnlineVictoryStartsTheResultMusicAndTheShortOneOnlyFades) {
  auto* work = new ("MessageControlMultiStackWork") MessageControlMultiStackWork(&root_);
  auto* online = new ("MessageControlGameClearEvent") MessageControlGameClearEvent(true, "ev_vs_win", false, false);
  work->addCommandForCode(online, game_clear::kRequest);
  // Started by hand: the music waits for the versus victory trigger.
  const std::uint32_t before = bgmRequestCount();
  online->start(messageData());
  EXPECT_EQ(bgmRequestCount(), before);
  online->update(kFrame);
  EXPECT_EQ(bgmRequestCount(), before + 1);
  EXPECT_EQ(lastBgmRequest().cueId, ovn::crc32String("BGM_RESULT"));
  EXPECT_EQ(lastBgmRequest().layer, 4);
  frame();
  ASSERT_EQ(seen(100027).size(), 1u);
  EXPECT_EQ(intsA(seen(100027)[0]), std::vector<std::int32_t>{id("ev_vs_win")});
  EXPECT_TRUE(seen(100032).empty());
  post(32, 100045);
  ASSERT_TRUE(until(51));
  EXPECT_EQ(bgmRequestCount(), before + 1);
  root_.destroyChildren();
  seen_.clear();
  ModuleMutexManager::create(&root_);
  fade_ = ovn::ColorFadeTask::create(&root_);

  work = new ("MessageControlMultiStackWork") MessageControlMultiStackWork(&root_);
  work->addCommandForCode(new ("MessageControlGameClearEvent") MessageControlGameClearEvent(false, nullptr, true, false),
                          game_clear::kRequest);
  post(32, 100041);
  ASSERT_TRUE(until(10));
  EXPECT_TRUE(fade_->isCovering(1) || fade_->channel(1).cover == 1.0f);
  for (std::int32_t code : {100026, 100032, 100027, 100024, 50, 51}) EXPECT_TRUE(seen(code).empty()) << code;
  EXPECT_EQ(bgmRequestCount(), before + 1);
}

// ------------------------------------------------------------ the manager's works

TEST_F(EventStackTest, OfflineSt025KeepsItsGameClearOnChannel10) {
  MessageControlManager* rules = manager("st025", false);
  auto* stack = child<MessageControlMultiStackWork>(rules);
  ASSERT_NE(stack, nullptr);
  EXPECT_EQ(stack->channel(), 10);
  ASSERT_EQ(stack->commandCount(), 1);
  EXPECT_NE(dynamic_cast<MessageControlGameClearEvent*>(stack->getCommand(0)), nullptr);
  auto* multi = child<MessageControlMultiEventControlStackWork>(rules);
  ASSERT_NE(multi, nullptr);
  EXPECT_EQ(multi->commandCount(), 5);  // no game clear there
  post(32, 100041);
  ASSERT_TRUE(until(50));  // the result-only variant: no skip switch, no victory
  EXPECT_TRUE(seen(100026).empty());
  EXPECT_TRUE(stack->isChannelHeld());
  EXPECT_FALSE(fade_->isCovering(1));
  root_.destroyChildren();

  // Elsewhere offline the game clear is the multi work's; online too, with
  // no versus scene without the game-rule database.
  for (bool online : {false, true}) {
    rules = manager("st001", online);
    EXPECT_EQ(child<MessageControlMultiStackWork>(rules), nullptr);
    multi = child<MessageControlMultiEventControlStackWork>(rules);
    ASSERT_EQ(multi->commandCount(), 6);
    EXPECT_NE(dynamic_cast<MessageControlGameClearEvent*>(multi->getCommand(multi->commandIndexFor(100041))), nullptr);
    EXPECT_EQ(multi->commandIndexFor(100043), 0);
    root_.destroyChildren();
  }
}

}  // namespace
}  // namespace vask::test
