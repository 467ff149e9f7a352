// The mission script's character and actor commands: what each posts, in
// which order, and the composites that look at the roster, the job types
// and the hero entries.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "game/database/game_databases.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/rules/message_control_script_work.h"
#include "game/sound/bgm_names.h"
#include "tests/game/rules/script_host_fixture.h"
#include "tests/support/hero_table_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace vask::test {
namespace mission_chara_test {

// Checks mission script commands by the messages they cause. posts wraps a few Lua lines in a
// one-control mission, runs it with a small roster and returns the messages with codes from 40000
// up; expectPosts then compares these, in order, with a list of Post values. Names travel as
// CRC-32 ids, so expectations are built with the same hash. Whatever the commands consult, such as
// the hero tables or the event manager, has to be set up before posts is called.
std::int32_t id(const char* text) { return message::idToInt(ovn::crc32String(text)); }

// Copies into a std::vector so that a whole payload list can be compared and printed by one
// EXPECT_EQ.
template <class T>
std::vector<T> list(const message::InlineList<T>& values) {
  std::vector<T> out;
  for (std::uint32_t i = 0; i < values.size(); ++i) out.push_back(values.at(i));
  return out;
}

// An expected message: u is compared with intsA, i with intsB, f with floats and b with bools. A
// list left out must be empty in the message too; it is not ignored. For example {200043, {ch,
// ar}, {}, {0.25f}} wants two ids, one float and nothing else.
struct Post {
  std::int32_t code;
  std::vector<std::int32_t> u;
  std::vector<std::int32_t> i = {};
  std::vector<float> f = {};
  std::vector<std::uint8_t> b = {};
};

class MissionCharaTest : public ScriptHostTest {
protected:
  void TearDown() override {
    // Only tests that called loadHeroData have databases to release, and they are released before
    // the base fixture is torn down.
    if (heroData_) destroyHeroData();
    ScriptHostTest::TearDown();
  }
  // Hero 5 whose boss-appearance event (field 5 of its hero entry) is
  // "ev_boss_ch005".
  void loadHeroData() {
    // Set before anything is loaded, so TearDown still cleans up when the assertion at the end
    // returns early.
    heroData_ = true;
    using ovn::test::DbRecord;
    DbRecord path = DbRecord(760).text(0, "ch005");
    path.text(32, "ch005.chr").text(112, "c05_00").text(192, "Name c05_00");
    // This text at offset 744 is what heroEntryName(5, 0, 5) reads back below.
    path.text(744, "ev_boss_ch005");
    // The combo table stays empty, and the only path record belongs to ch005; other heroes
    // therefore have no event of their own.
    const auto file = ovn::test::writeKeyedRecordFile(
        10, {ovn::test::heroParameterTable({DbRecord(256).text(0, "ch005"), DbRecord(256)}),
             ovn::test::heroComboTable({}), ovn::test::heroPathTable({path})});
    platform::file::addMemoryFile(HeroDB::kParameterPath, file.bytes.data(), file.bytes.size());
    startDatabaseLoad();
    ovn::Loader* loader = ovn::Loader::getInstance();
    // loadHeroDatabases returns true while there is more to do, and the loader has to be pumped
    // between its steps. Both loops are bounded, so a load that never finishes ends in the failed
    // assertion below instead of a hang.
    for (int i = 0; i < 1000 && loadHeroDatabases(); ++i) {
      for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
    }
    // Checks that the load really arrived, and that the stored name comes back with ".event"
    // appended. The tests rely on this full name for ids and loaders.
    ASSERT_STREQ(heroEntryName(5, 0, 5), "ev_boss_ch005.event");
  }
  // Runs body in the auto-started control "M/C" with a roster of one
  // master ("master", kind 301), one ally ("ally", kind 40) and a boss
  // ("boss", kind 5); the posts
  // of the control's commands (codes from 40000) in order.
  std::vector<messageData> posts(const std::string& body) {
    // The body goes after the control is created, because its commands address 'M' and 'C', and
    // before the starting mission is named.
    addScript("ms_chara.luac", "function startRegisterMission()\n"
                               "  CreateNewMission('M')\n"
                               "  CreateNewControl('M', 'C', '', 0, 0, 0)\n" +
                                   body + "  SetStartingMissionName('M')\nend\n");
    Host* host = create("ms_chara");
    // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded here
    // and the empty result makes the caller's size check fail as well.
    EXPECT_NE(host, nullptr);
    if (!host) return {};
    ovn::SimpleVector<CharaData> roster;
    // These kinds reappear in the expected messages, such as 40 for the ally. A name outside the
    // roster, such as 'nobody' or 'stranger', is expected with kind -1.
    for (const auto& [name, kind] : {std::pair{"master", 301}, std::pair{"ally", 40}, std::pair{"boss", 5}}) {
      CharaData entry;
      entry.charaId_ = kind;
      std::snprintf(entry.charaName, sizeof entry.charaName, "%s", name);
      // The commands carry hashed names, so the id has to be the hash of the same text as
      // charaName.
      entry.charaNameId = ovn::crc32String(name);
      roster.push(entry);
    }
    // The roster has to be in place before the control runs, since the job-type and boss commands
    // put a character's kind into their messages.
    host->setCharaRoster(roster);
    EXPECT_GT(runUntilActive(host), 0);
    // Gives the started control a few frames to work through its steps.
    frames(4);
    std::vector<messageData> out;
    for (const messageData& m : seen_) {
      // Lower codes are dropped, so a command that posted one would go unnoticed here.
      if (m.code >= 40000) out.push_back(m);
    }
    return out;
  }
  // Compares complete messages in order; what labels the failure.
  static void expectPosts(const std::vector<messageData>& got, const std::vector<Post>& wanted, const std::string& what) {
    // Has to stop on a different count, as the loop indexes wanted with positions taken from got.
    ASSERT_EQ(got.size(), wanted.size()) << what;
    for (std::size_t n = 0; n < got.size(); ++n) {
      const Post& w = wanted[n];
      EXPECT_EQ(got[n].code, w.code) << what << " #" << n;
      // Each block of 20000 codes has its own category bit: 200043 / 20000 is 10, so 1024, and
      // 100035 / 20000 is 5, so 32.
      EXPECT_EQ(got[n].category, 1 << (w.code / 20000)) << what << " #" << n;
      EXPECT_EQ(list(got[n].data.intsA), w.u) << what << " #" << n;
      EXPECT_EQ(list(got[n].data.intsB), w.i) << what << " #" << n;
      // Compared exactly, without a tolerance. The tables keep to values such as 0.5, 1.5 and -2.5
      // that a float holds exactly.
      EXPECT_EQ(list(got[n].data.floats), w.f) << what << " #" << n;
      EXPECT_EQ(list(got[n].data.bools), w.b) << what << " #" << n;
    }
  }

  bool heroData_ = false;
};

// All rows run in one control, so this checks the order across commands as well as each payload.
TEST_F(MissionCharaTest, EachFunctionPostsItsPayload) {
  const std::int32_t ch = id("ch");
  const std::int32_t ar = id("ar");
  const std::int32_t t = id("t");
  const std::int32_t p = id("p");
  const std::int32_t s = id("s");
  // A rate left out gives an empty float list, not a 0. The first value in intsB tells the forms
  // of 200013 apart: 1 goes with a named target, 2 with a number as in {2, 4}, and an empty list
  // with a list of areas. Some commands share a code and differ only in payload: 200025 carries a
  // strength of 3 or -1 for the ignored character. Arguments given as 'x' do not reach the
  // message; a 0 stands in their place.
  const struct {
    const char* call;
    std::vector<Post> posts;
  } rows[] = {
      {"AddCommandSetNpGaugeRaiseRate('M', 'C')", {{180060, {}}}},
      {"AddCommandActorSetNpGaugeRaiseRate('M', 'C', 0.5)", {{180060, {}, {}, {0.5f}}}},
      {"AddCommandSetDriveGaugeRaiseRate('M', 'C')", {{180061, {}}}},
      {"AddCommandActorSetDriveGaugeRaiseRate('M', 'C', 1.5)", {{180061, {}, {}, {1.5f}}}},
      {"AddCommandActorSetNpGaugeDecreaseRate('M', 'C', 2)", {{180062, {}, {}, {2.0f}}}},
      {"AddCommandActorSetDriveGaugeDecreaseRate('M', 'C', 3)", {{180063, {}, {}, {3.0f}}}},
      {"AddCommandActorRequsetFillupNpGauge('M', 'C')", {{180064, {}}}},
      {"AddCommandActorRequsetFillupDriveGauge('M', 'C')", {{180065, {}}}},
      {"AddCommandActorSetEnableNpGauge('M', 'C', true)", {{180096, {}, {}, {}, {1}}}},
      {"AddCommandActorSetEnableDriveGauge('M', 'C', false)", {{180097, {}, {}, {}, {0}}}},
      {"AddCommandActorSetEnableOverdrive('M', 'C', true)", {{180098, {}, {}, {}, {1}}}},
      {"AddCommandActorSetEnableDriveUltimate('M', 'C', true)", {{180099, {}, {}, {}, {1}}}},
      {"AddCommandActorSetEnableUltimate('M', 'C', false)", {{180100, {}, {}, {}, {0}}}},
      {"AddCommandActorSetEnableReiju('M', 'C', true)", {{180094, {}, {}, {}, {1}}}},
      {"AddCommandActorSetEnableCharmSkill('M', 'C', false)", {{180095, {}, {}, {}, {0}}}},
      {"AddCommandSetCharaRampageLevel('M', 'C', 'ch', 2)", {{180082, {ch, 2}}}},
      {"AddSetCharaGimmickBufCommand('M', 'C', 'ch', 1)", {{180083, {ch, 1}}}},
      {"AddCommandSetCharaBehavior('M', 'C', 'ch', 4)", {{180105, {ch, 4}}}},
      {"AddCommandSetCharaBehaviorSentry('M', 'C', 'ch', true)", {{180106, {ch}, {}, {}, {1}}}},
      {"AddCommandSetCharaWithminonFlag('M', 'C', 'ch', false)", {{180112, {ch}, {}, {}, {0}}}},
      {"AddCommandAppearCharacter('M', 'C', 'ch', 'ar')", {{200043, {ch, ar}}}},
      {"AddCommandAppearCharacterWithHp('M', 'C', 'ch', 'ar', 0.25)", {{200043, {ch, ar}, {}, {0.25f}}}},
      {"AddCommandAppearCharacterWithSpawnPoint('M', 'C', 'ch', 'ar', 'pt')", {{200043, {ch, ar, id("pt")}}}},
      {"AddCommandDisappearCharacter('M', 'C', 'ch')", {{200044, {ch}}}},
      {"AddCommandTranslateCharacter('M', 'C', 'ch', {'a1', 'a2'}, 1, 2, 3)",
       {{200013, {ch, id("a1"), id("a2")}, {}, {1, 2, 3}}}},
      {"AddCommandTranslateCharacter2('M', 'C', 'ch', 't', 1, 2, 3)", {{200013, {ch, t}, {1}, {1, 2, 3}}}},
      {"AddCommandTranslateCharacter3('M', 'C', 'ch', 4, 1, 2, 3)", {{200013, {ch}, {2, 4}, {1, 2, 3}}}},
      {"AddCommandTranslateBoss('M', 'C', 'ch')", {{200013, {ch, id("lead_hero")}, {1}, {20, 20, 0}, {1}}}},
      {"AddCommandEscapeChara('M', 'C', 'ch', 5, 6)", {{200013, {ch, 0}, {}, {5, 5, 6}}}},
      {"AddCommandAbsEscapeChara('M', 'C', 'ch')", {{200016, {ch}}}},
      {"AddCommandSetCharaWithdrawMode('M', 'C', 'ch', 1, 0.5)", {{200063, {ch, 1}, {}, {0.5f}}}},
      {"AddCommandImmidiateWithdraw('M', 'C', 'ch', 2)", {{200063, {ch, 2}, {}, {-1.0f}}}},
      {"AddCommandResetCharaWithdrawMode('M', 'C', 'ch')", {{200063, {ch}}}},
      {"AddCommandSetCharaStalemate('M', 'C', 'ch', -2.5)", {{200019, {ch}, {}, {-2.5f}}}},
      {"AddCommandSetCharaStrength('M', 'C', 'ch', 3)", {{200025, {ch}, {3}}}},
      {"AddCommandSetIgnoreCharaForAreaAggressor('M', 'C', 'ch')", {{200025, {ch}, {-1}}}},
      {"AddCommandSetCharaHpDecrementCoefficient('M', 'C', 'ch', 0.5)", {{200054, {ch}, {}, {0.5f}}}},
      {"AddCommandResetCharaHpDecrementCoefficient('M', 'C', 'ch')", {{200055, {ch}}}},
      {"AddCommandSetCharaDefeatFlag('M', 'C', 'ch')", {{200158, {ch}}}},
      {"AddCommandHealCharasHpInMasterArea('M', 'C')", {{200156, {id("master")}, {}, {1.0f}}}},
      {"AddCommandAppearPlant('M', 'C', 'p')", {{200026, {p}}}},
      {"AddCommandResetNoSpawnFlag('M', 'C', 'p')", {{200026, {p}}}},
      {"AddCommandSetInfinitySpawnFlag('M', 'C', 's', true)", {{200154, {s}, {}, {}, {1}}}},
      {"AddCommandStackHeroInPlant('M', 'C', 'p', 'h')", {{200033, {p, id("h")}}}},
      {"AddCommandLounchPlantMobSpawner('M', 'C', 'p', 3, 1.5)", {{200034, {p}, {3}, {1.5f}}}},
      {"AddCommandSetCharaGimmickSpanwer('M', 'C', 'ch', 's')", {{200056, {ch, s}}}},
      {"AddCommandStartCharaGimmickSpanwer('M', 'C', 'ch')", {{200057, {ch}}}},
      {"AddCommandSetCharaRemoteAttackTarget('M', 'C', 'ch', 't')", {{200064, {ch, t}}}},
      {"AddCommandStartCharaRemoteAttack('M', 'C', 'ch', 1.5, 3, 2.5)", {{200065, {ch, 3}, {}, {1.5f, 2.5f}}}},
      {"AddCommandFireRemoteAttackFromChara('M', 'C', 'ch', 't', 9)", {{200128, {ch, t}, {}, {9}}}},
      {"AddCommandFireRemoteAttackFromArea('M', 'C', 'x', 'ar', 9)", {{200128, {0, ar}, {}, {9}}}},
      {"AddCommandSetCannonAttackTarget('M', 'C', 'c', 't')", {{200066, {id("c"), t}}}},
      {"AddCommandStartCannonAttack('M', 'C', 'c', 1, 2, 3)", {{200067, {id("c"), 2}, {}, {1, 3}}}},
      {"AddCommandSetGitaiParam('M', 'C', 'ch', 'a', 'b', 0.5, 1)", {{200068, {ch, id("a"), id("b"), 1}, {}, {0.5f}}}},
      {"AddCommandStartGitai('M', 'C', 'ch', 'a', 'b')", {{200069, {ch, id("a"), id("b")}}}},
      {"AddCommandSetDoukaParam('M', 'C', 'ch', 'a', 'b')", {{200081, {ch, id("a"), id("b")}, {}, {}, {0}}}},
      {"AddCommandAbsDouka('M', 'C', 'ch', 'a')", {{200081, {ch, id("a"), 0}, {}, {}, {1}}}},
      {"AddCommandStartDoukaTurn('M', 'C')", {{200082, {}}}},
      {"AddCommandStartDouka('M', 'C', 'ch', 3, 2, 1.5)", {{200083, {ch, 3, 2}, {}, {1.5f}}}},
      {"AddCommandStartKenkyo('M', 'C', 'k', 'ar', 'ch', -1)",
       {{200152, {ar, ch, id("k")}, {}, {-1.0f}}, {180026, {id("k"), ch}, {}, {}, {0}}}},
      {"AddCommandAppearAuctritus('M', 'C', 'ch')", {{200027, {ch}}}},
      {"AddCommandShiftPartiallyDestroyedAuctritus('M', 'C', 'ch', 'p')", {{200028, {ch}}, {200026, {p}}}},
      {"AddCommandShiftCompletelyDestroyedAuctritus('M', 'C', 'ch')", {{200028, {ch}}}},
      {"AddStopMinionSpawnCommand('M', 'C', 's')", {{80028, {s}, {}, {}, {0}}}},
      {"AddCommandInitializeAuctritus('M', 'C', 'ch', 'b')", {{40076, {id("b"), id("lead_hero"), ch}}}},
      {"AddCommandFinalizeAuctritus('M', 'C')", {}},
      {"AddResetSuitenNikoBufCommand('M', 'C', 'ch', 'x')", {{180084, {ch, 0}}, {200019, {ch}, {}, {0.0f}}}},
      {"AddCommandPanishMaster('M', 'C', 'ch')", {{200044, {ch}}, {180095, {}, {}, {}, {0}}, {180094, {}, {}, {}, {0}}}},
      {"AddCommandReturnMaster('M', 'C', 'ch', 'ar', 'pt')",
       {{200043, {ch, ar, id("pt")}}, {180095, {}, {}, {}, {1}}, {180094, {}, {}, {}, {1}}}},
      {"AddCommandSetGameOverTriggerText('M', 'C', 't')", {{220083, {t}}}},
  };
  std::string body;
  std::vector<Post> all;
  for (const auto& row : rows) {
    body += std::string("  ") + row.call + "\n";
    // Commands with several messages keep their inner order: the Kenkyo row expects 200152 before
    // 180026, and the two list the same names in a different order.
    all.insert(all.end(), row.posts.begin(), row.posts.end());
  }
  // The #n in a failure counts messages, not rows. The FinalizeAuctritus row adds none and the
  // ReturnMaster row adds three, so the two numberings drift apart.
  expectPosts(posts(body), all, "every row");
}

// Each command first posts the job change with the character's kind, then the panel. Jobs 511 and
// 501 have a row and show its texts with 180114, while the unknown job 999 and the clearing
// command hide the panel with 180115. In the shown panels, 511 leaves the first text at 0, whereas
// 501 names NONE there.
TEST_F(MissionCharaTest, JobTypesShowTheirRowsTextsOrHideThePanel) {
  const std::int32_t ally = id("ally");
  expectPosts(posts("  AddCommandSetCharaJobType('M', 'C', 'ally', 511)\n"
                    "  AddCommandSetCharaJobType('M', 'C', 'ally', 501)\n"
                    "  AddCommandSetCharaJobType('M', 'C', 'nobody', 999)\n"
                    "  AddCommandClearCharaJobType('M', 'C', 'ally', 508)\n"),
              {
                  {220009, {511, ally}, {40}},
                  {180114, {ally, 0, id("SYS_MES_outer_info_escort_target")}, {1, 1}, {}, {1, 1}},
                  {220009, {501, ally}, {40}},
                  {180114, {ally, id("NONE"), id("SYS_PN_jobname_messenger")}, {1, 0}, {}, {0, 1}},
                  {220009, {999, id("nobody")}, {-1}},
                  {180115, {id("nobody")}, {1}},
                  {220010, {508, ally}, {40}},
                  {180115, {ally}, {1}},
              },
              "job types");
}

TEST_F(MissionCharaTest, ABossAppearsWithItsEventOrWithoutOne) {
  // Has to exist before the script runs, because the boss command registers its event loader and
  // music with it.
  Event3dManager* events = Event3dManager::createInstance(&root_);
  ASSERT_NE(events, nullptr);
  // An unknown role gets the default event at position 0, loaded with the
  // default boss BGM; the lead (kind 7) has no hero entry here, so only its
  // placement is made.
  const std::vector<messageData> got = posts(
      "  AddCommandAppearBoss('M', 'C', 'stranger', 'ar')\n"
      "  AddCommandAppearBossWithSpawnPoint('M', 'C', 'lead_hero', 'ar', 'pt')\n");
  // The id is taken from the name including its ".event" ending; hashing the bare name would give
  // another id.
  const std::int32_t event = id("en_ch004_01.event");
  // The event is posted before the placement, with -1 as the kind of the unknown role. The third
  // id of a placement is 0 when no spawn point is given.
  expectPosts(got,
              {{100035, {event, id("stranger"), id("ar")}, {-1}},
               {200043, {id("stranger"), id("ar"), 0}},
               {200043, {id("lead_hero"), id("ar"), id("pt")}}},
              "the boss");
  EXPECT_TRUE(events->hasLoader("en_ch004_01.event"));
  // A single loader shows that the lead's appearance did not ask for an event.
  EXPECT_EQ(events->loaderCount(), 1u);
  ASSERT_NE(events->findBgmOverride(id("en_ch004_01.event")), nullptr);
  EXPECT_STREQ(events->findBgmOverride(id("en_ch004_01.event")), bossBgmName(-1));
}

// The number 5 ties the pieces together: it is the boss's kind in the roster, the hero whose entry
// names the event, and the index of the music. A change to one of them has to be made in the
// others.
TEST_F(MissionCharaTest, AKnownBossPlaysTheEventOfItsHeroEntryWithItsMusic) {
  // The event name is taken from the hero tables, so they are loaded before the script runs.
  loadHeroData();
  Event3dManager* events = Event3dManager::createInstance(&root_);
  ASSERT_NE(events, nullptr);
  const std::vector<messageData> got = posts("  AddCommandAppearBoss('M', 'C', 'boss', 'ar')\n");
  expectPosts(got,
              {{100035, {id("ev_boss_ch005.event"), id("boss"), id("ar")}, {5}}, {200043, {id("boss"), id("ar"), 0}}},
              "the boss");
  EXPECT_TRUE(events->hasLoader("ev_boss_ch005.event"));
  ASSERT_NE(events->findBgmOverride(id("ev_boss_ch005.event")), nullptr);
  EXPECT_STREQ(events->findBgmOverride(id("ev_boss_ch005.event")), bossBgmName(5));
}

// Covers three things in one script: a buff that posts less for the lead than for others, a load
// request that keeps its control waiting, and a command for a control that does not exist.
TEST_F(MissionCharaTest, TheLeadsOwnBuffLeavesTheStalemateOutAndALoadRequestOpensAPhase) {
  const std::int32_t lead = id("lead_hero");
  const std::vector<messageData> got = posts(
      "  AddSetSuitenNikoBufCommand('M', 'C', 'lead_hero', 'x')\n"
      "  AddSetSuitenNikoBufCommand('M', 'C', 'ally', 'x')\n"
      "  AddCommandLoadActorRequest('M', 'C', {'a', 'b'}, true)\n"
      "  AddCommandSetCharaBehavior('M', 'nothing', 'ch', 1)\n");
  // The command for the unknown control leaves one error notice and no message, which is why four
  // messages are expected below and not five.
  EXPECT_EQ(ovn::test::countErrorNotices("MissionError: no control M/nothing"), 1);
  expectPosts(got,
              {{180083, {lead, 0}},
               {180083, {id("ally"), 0}},
               {200019, {id("ally")}, {}, {1.0f}},
               {180076, {id("a"), id("b")}, {}, {}, {1}}},
              "the buffs, then the request");
  // The request holds its control until 180077 comes.
  const ControlCommand& control = Host::getInstance()->findMission("M")->findControl("C")->command();
  // Four frames have already passed inside posts, so the control is still running because of the
  // open request and not for lack of time.
  EXPECT_TRUE(control.isRunning());
  // The answer repeats the request's tag. got[3] is the load request, after one message for the
  // lead's buff and two for the ally's.
  post(512, 180077, got[3].data.tag);
  frames(4);
  EXPECT_FALSE(control.isRunning());
}

}  // namespace mission_chara_test
}  // namespace vask::test
