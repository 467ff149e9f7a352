// The mission-script host: when it is made and what it asks for, the sides
// it answers, the run of "startRegisterMission" over the frames it yields,
// its failures and the start message, and the stage-starting events.
#include "game/rules/message_control_script_manager.h"

#include <lua.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "engine/app/script/script_binding.h"
#include "engine/app/script/script_system.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/rules/message_control_script_work.h"
#include "game/rules/module_mutex_manager.h"
#include "platform/file/file.h"
#include "tests/engine/app/script/script_test_support.h"
#include "tests/game/rules/rules_fixture.h"
#include "tests/game/rules/script_host_fixture.h"
#include "tests/support/error_notice.h"
#include "tests/support/lua_chunk_writer.h"
#include "tests/support/matching_stub.h"

namespace vask::test {
namespace {

TEST_F(ScriptHostTest, MadeOnceForANamedScriptWhichItAsksFor) {
  EXPECT_EQ(Host::createInstance(nullptr, "ms_a", "lead_hero", 7, false, false, {}), nullptr);
  EXPECT_EQ(create(nullptr), nullptr);
  EXPECT_EQ(create(""), nullptr);
  ModuleMutexManager* channels = ModuleMutexManager::getInstance();
  EXPECT_FALSE(channels->isEnabled(Host::kMissionChannel));

  Host* host = create("ms_a", {{3, 12}, {5, 1}});
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(Host::getInstance(), host);
  EXPECT_STREQ(host->scriptHandle().requestedPath(), "ms_a.luac");
  EXPECT_EQ(create("ms_b"), host);  // one at a time
  EXPECT_EQ(host->nextSibling(), nullptr);
  EXPECT_TRUE(channels->isEnabled(Host::kMissionChannel));
  EXPECT_EQ(host->leadCharaNameId(), ovn::crc32String("lead_hero"));
  EXPECT_EQ(host->lookupStageTable(3), 12);
  EXPECT_EQ(host->lookupStageTable(4), 0);

  root_.destroyChildren();
  EXPECT_EQ(Host::getInstance(), nullptr);
  ModuleMutexManager::create(&root_);
  for (const char* name : {"x.lua", "x.luac"}) {
    Host* kept = create(name);
    ASSERT_NE(kept, nullptr);
    EXPECT_STREQ(kept->scriptHandle().requestedPath(), name);
    kept->destroyNow();
  }
}

TEST_F(ScriptHostTest, SidesComeFromTheLeadTheRostersRolesAndTheAreas) {
  Host* host = create("ms_sides");
  ASSERT_NE(host, nullptr);
  const std::uint32_t lead = ovn::crc32String("lead_hero");
  EXPECT_EQ(host->getSide(lead, 0), 1);  // empty roster
  EXPECT_EQ(host->getSide(1, 0), -1);

  ovn::SimpleVector<CharaData> roster;
  const std::int32_t roles[] = {0, 9, 30, 49, 10, 29, 60, 69, 50, 70, 3};
  for (std::int32_t role : roles) {
    CharaData entry;
    entry.charaListIndex_ = role;
    entry.charaNameId = 1000u + static_cast<std::uint32_t>(role);
    std::memset(entry.charaName, 'n', sizeof entry.charaName);  // no terminator
    roster.push(entry);
  }
  roster[roster.count() - 1].charaNameId = 1000u;  // a second entry of role 0's id, role 3
  host->setCharaRoster(roster);
  host->addAreaSide(44, 2);
  host->addAreaSide(44, 1);
  const struct {
    std::uint32_t nameId;
    std::int32_t areaId;
    std::int32_t side;
  } cases[] = {
      {lead, 44, 1},   {1000, 0, 1},  {1009, 0, 1},  {1030, 0, 1},   {1049, 0, 1},  {1010, 0, 2},
      {1029, 0, 2},    {1060, 0, 2},  {1069, 0, 2},  {1050, 44, 2},  {1070, 0, -1}, {1050, 45, -1},
      {999, 44, 2},    {999, 0, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(host->getSide(c.nameId, c.areaId), c.side) << c.nameId << " " << c.areaId;
  // Names read bounded: each is cut to end within its field.
  ASSERT_EQ(host->charaRoster().count(), roster.count());
  EXPECT_EQ(std::strlen(host->charaRoster()[0].charaName), sizeof(CharaData::charaName) - 1);
  EXPECT_EQ(host->findRosterEntry(1000)->charaListIndex_, 0);  // the first
  EXPECT_EQ(host->findRosterEntry(5), nullptr);
}

TEST_F(ScriptHostTest, AScriptThatYieldsTwiceIsReadyOnTheThirdFrame) {
  addScript("ms_yield.luac",
            "function startRegisterMission() stage = 1 coroutine.yield() stage = 2 coroutine.yield() "
            "testSetStart('mission_a') stage = 3 end");
  Host* host = create("ms_yield");
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(runUntilActive(host), 3);
  EXPECT_EQ(ovn::test::globalNumber("stage"), 3.0);
  EXPECT_EQ(host->scriptHandle().script(), nullptr);  // the script object is gone
  deliver();
  const std::vector<messageData> starts = seen(Host::kCodeMissionStart);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].category, 1);
  EXPECT_EQ(starts[0].data.tag, message::idToInt(ovn::crc32String("mission_a")));
  EXPECT_EQ(starts[0].data.routing, message::ROUTE_LOCAL);
  EXPECT_EQ(starts[0].data.intsA.size() + starts[0].data.bools.size(), 0u);
  EXPECT_EQ(ovn::ErrorMessage::instance_->count(), 0u);
}

TEST_F(ScriptHostTest, FailuresEndTheRunAndAreReportedButTheStartIsPosted) {
  const struct {
    const char* source;
    const char* notice;  // after "ScriptError: ms_fail.luac: startRegisterMission: "
    bool start;
  } cases[] = {
      {"function startRegisterMission() testSetStart('mission_b') error('boom') end", "test:1: boom", true},
      {"function startRegisterMission() error({}) end", "an error without a message", false},
      {"x = 1", "no such function", false},
      {"error('the chunk fails first') function startRegisterMission() end", "no such function", false},
      {"function startRegisterMission() return 1 end", nullptr, false},
  };
  for (const auto& c : cases) {
    seen_.clear();
    ovn::test::clearErrorNotices();
    // An earlier stage's function is never run for a chunk that defines none.
    ASSERT_EQ(ovn::test::runText("function startRegisterMission() testSetStart('stale') end"), 0);
    platform::file::clearMemoryFiles();
    addScript("ms_fail.luac", c.source);
    Host* host = create("ms_fail");
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(runUntilActive(host), 1) << c.source;
    deliver();
    EXPECT_EQ(seen(Host::kCodeMissionStart).size(), c.start ? 1u : 0u) << c.source;
    const std::string prefix = "ScriptError: ms_fail.luac: startRegisterMission: ";
    EXPECT_EQ(ovn::test::countErrorNotices(prefix, true), c.notice ? 1 : 0) << c.source;
    if (c.notice) {
      EXPECT_TRUE(ovn::test::hasErrorNotice(prefix + c.notice)) << c.source;
    }
    host->destroyNow();
  }

  // A file that does not load runs nothing and starts nothing.
  seen_.clear();
  ovn::test::clearErrorNotices();
  Host* missing = create("ms_missing");
  EXPECT_EQ(runUntilActive(missing), 1);
  deliver();
  EXPECT_TRUE(seen(Host::kCodeMissionStart).empty());
  EXPECT_EQ(ovn::test::countErrorNotices("ScriptError", true), 0);
}

TEST_F(ScriptHostTest, OnAClientTheStartGoesToTheHost) {
  ovn::test::PeerSimulator session(2, 0, {0, 2});
  addScript("ms_client.luac", "function startRegisterMission() testSetStart('mission_c') end");
  Host* host = create("ms_client");
  EXPECT_EQ(runUntilActive(host), 1);
  deliver();
  EXPECT_TRUE(seen(Host::kCodeMissionStart).empty());  // not delivered here
  ASSERT_EQ(session.forwards().size(), 1u);
  const messageData& start = session.forwards()[0].message;
  EXPECT_EQ(start.code, Host::kCodeMissionStart);
  EXPECT_EQ(start.data.routing, message::ROUTE_HOST);
  EXPECT_EQ(start.data.tag, message::idToInt(ovn::crc32String("mission_c")));
}

TEST_F(ScriptHostTest, StageStartingEventsPlayOnceWhenReadyOrDone) {
  Host* host = create("ms_events");
  ASSERT_NE(host, nullptr);
  host->addStageStartingEvent(5, 50);
  host->addStageStartingEvent(6, 60);
  host->addStageStartingEvent(5, 51);
  host->addStageStartingEvent(8, 80);
  auto withEvent = [](std::int32_t eventId) {
    appendData data;
    data.pushInt(eventId);
    return data;
  };
  // What was played by the messages posted and by the posts they made.
  auto played = [this] {
    deliver();
    deliver();
    std::vector<std::int32_t> sets;
    for (const messageData& m : seen(Host::kCodePlayStartingEvents)) sets.push_back(m.data.intsA.at(0));
    seen_.clear();
    return sets;
  };
  post(32, Host::kCodeEventRequest, 0, withEvent(5));
  post(32, 100028, 0, withEvent(6));  // outside the codes followed
  post(32, 100032, 0, withEvent(6));
  EXPECT_EQ(played(), std::vector<std::int32_t>{});
  host->playReadyStageStartingEvents();
  EXPECT_EQ(played(), (std::vector<std::int32_t>{50, 51}));
  host->playReadyStageStartingEvents();
  EXPECT_EQ(played(), std::vector<std::int32_t>{});

  // Done while still requested: played at once, never again.
  post(32, Host::kCodeEventDone, 0, withEvent(6));
  EXPECT_EQ(played(), std::vector<std::int32_t>{60});
  host->playReadyStageStartingEvents();
  EXPECT_EQ(played(), std::vector<std::int32_t>{});
  // The quick request makes ready too; an event without an id is event 0.
  post(32, Host::kCodeEventQuickRequest, 0, withEvent(8));
  post(32, Host::kCodeEventRequest);
  deliver();
  EXPECT_EQ(host->stageStartingEvents()[3].state, Host::StageStartingEvent::kReady);
  host->playReadyStageStartingEvents();
  EXPECT_EQ(played(), std::vector<std::int32_t>{80});
}

TEST_F(ScriptHostTest, ItsEndClearsTheEventBgmOverrides) {
  ovn::TaskBase other(nullptr, "other", 0, 0);
  Event3dManager* events = Event3dManager::createInstance(&other);
  ASSERT_NE(events, nullptr);
  events->setEventBgm(11, 3);
  events->setEventBgm(11, 4);
  EXPECT_EQ(events->bgmOverrideCount(), 2u);
  Host* host = create("ms_bgm");
  host->destroyNow();
  EXPECT_EQ(events->bgmOverrideCount(), 0u);
  EXPECT_EQ(events->findBgmOverride(11), nullptr);
  other.destroyChildren();
}

// A defeat mission as the first play's stages write it: started by the
// host, its KO watch asks until the count is reached, then its final clear
// control raises the clear flag, asks for the victory banner and, once it
// has shown, for the clear event; 93 aborts the mission.
TEST_F(ScriptHostTest, ADefeatMissionsKoWatchStartsItsClearControlWhichClearsTheStage) {
  addScript("ms_defeat.luac",
      "function startRegisterMission()\n"
      "  CreateNewMission('m')\n"
      "  CreateNewControl('m', 'clear', '', 0, 0, 2)\n"
      "  CreateNewControl('nobody', 'clear', '', 0, 0, 2)\n"  // no such mission
      "  AddDefeatReachKOCount('m', 'clear', 6, 0)\n"
      "  AddCommandGameClearEffect('m', 'clear')\n"
      "  SetStartingMissionName('m')\n"
      "end\n");
  Host* host = create("ms_defeat");
  ASSERT_NE(host, nullptr);
  ASSERT_EQ(runUntilActive(host), 1);
  // Frames until a message of that code was delivered (at most 10).
  const auto until = [this](std::int32_t code) {
    for (int n = 0; n < 10 && seen(code).empty(); ++n) frame();
    return !seen(code).empty();
  };
  const auto answered = [](bool fired) {
    appendData data;
    if (fired) data.pushBool(true);
    return data;
  };
  ASSERT_EQ(host->missions().count(), 1u);
  MessageControlScriptWork* mission = host->missions()[0];
  EXPECT_EQ(mission->nameId(), ovn::crc32String("m"));
  ASSERT_EQ(mission->controls().count(), 1u);
  // The watch, then the abort sign, each in a phase of its own.
  EXPECT_EQ(mission->command().triggerCount(), 2);
  EXPECT_EQ(mission->command().abortSignPhase(), 2u);

  // Started by 17: the watch asks for six KOs under the mission's first key.
  ASSERT_TRUE(until(160025));
  const std::int32_t watchKey = message::idToInt(missionKey("m", "trigger", 1));
  const messageData ask = seen(160025)[0];
  EXPECT_EQ(ask.data.tag, watchKey);
  ASSERT_EQ(ask.data.intsA.size(), 1u);
  EXPECT_EQ(ask.data.intsA.at(0), 6);
  EXPECT_EQ(seen(MessageControlScriptWork::kCodeStartNotice).size(), 1u);

  // An answer that did not fire asks again; another key is not its answer.
  seen_.clear();
  post(256, 160026, watchKey, answered(false));
  post(256, 160026, watchKey + 1, answered(true));
  ASSERT_TRUE(until(160025));
  for (int n = 0; n < 5; ++n) frame();
  EXPECT_TRUE(seen(ControlCommand::kCodeStart).empty());

  // The count is reached: the final control starts and reports the win.
  post(256, 160026, watchKey, answered(true));
  ASSERT_TRUE(until(160034));
  const std::int32_t controlKey = message::idToInt(missionKey("m", "clear"));
  ASSERT_EQ(seen(ControlCommand::kCodeStart).size(), 1u);
  EXPECT_EQ(seen(ControlCommand::kCodeStart)[0].data.tag, controlKey);
  EXPECT_EQ(seen(160015).size(), 1u);
  ASSERT_EQ(seen(160016).size(), 1u);
  EXPECT_EQ(message::intToId(seen(160016)[0].data.intsA.at(0)), ovn::crc32String("m"));
  EXPECT_EQ(seen(160016)[0].data.intsA.at(1), 1);
  ASSERT_TRUE(until(220095));
  EXPECT_EQ(message::intToId(seen(220095)[0].data.intsA.at(0)), ovn::crc32String("SYS_MES_info_stg_clear"));
  EXPECT_EQ(seen(220095)[0].data.intsB.at(0), 0);
  // The clear event waits for the victory banner.
  for (int n = 0; n < 5; ++n) frame();
  EXPECT_TRUE(seen(100041).empty());
  post(2048, 220096, 0);
  ASSERT_TRUE(until(100041));
  const messageData clear = seen(100041)[0];
  EXPECT_EQ(clear.category, 32);
  EXPECT_EQ(message::intToId(clear.data.intsA.at(0)), ovn::crc32String("lead_hero"));
  EXPECT_EQ(clear.data.intsB.at(0), 7);

  // 93 with the mission's id aborts it: its reply carries true.
  EXPECT_TRUE(mission->command().isRunning());
  appendData abort;
  abort.pushId(ovn::crc32String("m"));
  post(1, MessageControlScriptWork::kCodeAbort, 0, abort);
  ASSERT_TRUE(until(MessageControlScriptWork::kCodeReply));
  EXPECT_FALSE(mission->command().isRunning());
  EXPECT_EQ(seen(MessageControlScriptWork::kCodeReply)[0].data.bools.at(0), 1);
}

}  // namespace
}  // namespace vask::test
