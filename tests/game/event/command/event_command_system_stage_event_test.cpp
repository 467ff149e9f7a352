// "system_playStageEvent": a stage event's record from the stage set, its
// gadget files loaded into its group through the area loader (recorded)
// and placed by the stage-event transform, then its script called.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/database/stage_set.h"
#include "game/event/command/event_command_system_stage.h"
#include "game/event/subtask/event_system.h"
#include "tests/game/event/event_fixture.h"
#include "tests/support/database_cell_writer.h"
#include "tests/support/database_record_writer.h"

namespace vask::test {
namespace event_command_system_stage_event_test {

using ovn::test::DbRecord;
using ovn::test::dbCellTable;
using ovn::test::dbRecordTable;
using ovn::test::KeyedCell;

// A quarter second is exact in binary, so sums of frames carry no rounding error. Twelve such
// frames make 3 s, which stays under the 5 s that the test commands in the scripts last.
constexpr float kDt = 0.25f;

// What the stub services record and what they answer from. The stubs capture nothing, so this
// state has to sit at namespace scope, and SetUp() puts it back to these defaults for each test.
struct Loads {
  std::vector<std::string> groupLoads;
  std::int32_t pendingFrames = 0;  // answers pending, one a call
  bool pending = false;
  std::vector<std::uint32_t> removed;
  std::vector<std::string> added;
  ovn::math::Matrix4 placement;
  // -1 until a gadget is added, 1 once addGadgetResource has run, and 3 after the second
  // updateResources call. Only 3 makes areExtraResourcesReady answer true.
  std::int32_t groupState = -1;
  std::int32_t steps = 0;
};
Loads gLoads;

// Runs a calling event whose script plays a stage event, with the area loader and gadget manager
// replaced by stubs. SetUp() installs the stubs and writes the stage files to memory, play() loads
// and starts everything, and the tests then step frames and compare gLoads with the command's own
// fields.
class StageEventTest : public EventRuntimeTest {
protected:
  void SetUp() override {
    EventRuntimeTest::SetUp();
    gLoads = Loads{};
    stage_.areaLoaderExists = [] { return true; };
    stage_.loadGroupResources = [](const char* name) { gLoads.groupLoads.emplace_back(name); };
    // The count goes down only while the pending flag is off, because the || stops early. With
    // pendingFrames = 2 the first two calls answer true (2 > 0, 1 > 0) and the third answers
    // false.
    stage_.isGroupPending = [](std::uint32_t) { return gLoads.pending || gLoads.pendingFrames-- > 0; };
    stage_.gadgetManagerExists = [] { return true; };
    stage_.removeGadgetGroup = [](std::uint32_t id) { gLoads.removed.push_back(id); };
    stage_.addGadgetResource = [](const char* file, const char* group, const ovn::math::Matrix4& matrix) {
      gLoads.added.push_back(std::string(group) + "/" + file);
      // Each added file overwrites the matrix, so after a run this holds the placement of the last
      // one.
      gLoads.placement = matrix;
      gLoads.groupState = 1;
    };
    stage_.areExtraResourcesReady = [] { return gLoads.groupState == 3; };
    // Readiness takes two steps, so a command that stepped the resources once and moved on would
    // be caught.
    stage_.updateResources = [](float) {
      if (++gLoads.steps >= 2) gLoads.groupState = 3;
    };
    stage_.gadgetGroupState = [](std::uint32_t) { return gLoads.groupState; };
    // Registered before the test body runs. Some tests replace a member of stage_ afterwards and
    // count on the command seeing the new one.
    setEventStageServices(&stage_);
    writeStages();
  }
  void TearDown() override {
    // stage_ is a member of the fixture, so the registered pointer is dropped before the fixture
    // goes away.
    setEventStageServices(nullptr);
    Set::destroyInstance();
    EventRuntimeTest::TearDown();
  }
  // Two stage events: "stev_gadgets" loads two gadget files (of three
  // listed) into "GRP_EVENT"; "stev_plain" has no group.
  static void writeStages() {
    std::vector<DbRecord> rows;
    for (const char* name : {"stev_gadgets", "stev_plain"}) {
      DbRecord row(288);
      row.text(0, "st").text(40, name);
      rows.push_back(row);
    }
    std::vector<std::uint32_t> texts;
    // Text columns lie at 0, 8, ... 72, ten offsets in all. The name written at 40 is one of them,
    // and it is the key that findStageData() is later asked for.
    for (std::uint32_t at = 0; at <= 72; at += 8) texts.push_back(at);
    const std::vector<std::uint8_t> list =
        ovn::test::writeKeyedRecordFile(10, {dbRecordTable("StageDataStruct", 288, texts, rows)}).bytes;
    platform::file::addMemoryFile(Set::kStagePath, list.data(), list.size());
    // Writes one stage's own file, a table with a single row. Values pair with columns by
    // position, so both lists need the same length. The file is named after the stage event:
    // "stev_plain" becomes ".../set/stev_plain.bin".
    const auto set = [](const std::string& name, const std::vector<std::string>& columns,
                        const std::vector<std::string>& values) {
      std::vector<KeyedCell> cells;
      for (const std::string& value : values) cells.push_back(KeyedCell::string(value));
      const std::vector<std::uint8_t> bytes =
          ovn::test::writeKeyedCellFile(9, {dbCellTable("CommonBaseData", columns, {cells})}).bytes;
      const std::string path = "resource/common/database/set/" + name + ".bin";
      platform::file::addMemoryFile(path.c_str(), bytes.data(), bytes.size());
    };
    set("stev_gadgets", {"SLAResouceId_", "SLASkyMapFileName_", "SLAGroundMapFileName_", "SLAMinionFileName_"},
        {"GRP_EVENT", "sky.gdt", "ground.map", "minion.gdt"});
    set("stev_plain", {"stageNameId_"}, {"STAGE_PLAIN"});
  }
  // The order matters: stage set first, then the scripts, then the EventSystem, and the caller
  // last. A failed ASSERT in here leaves only this function and not the test, which is why the
  // tests check command() for null before using it.
  void play(const std::string& body) {
    Set* set = Set::createInstance();
    // Frames of zero length let loading go on without using up event time. The bound turns a load
    // that never ends into a failed assertion below instead of a hang.
    for (int i = 0; i < 50 && set->updateLoading(); ++i) frame(0.0f);
    ASSERT_NE(set->findStageData("stev_gadgets"), nullptr);
    addEvent("ev_caller", body);
    // The stage event's own script lasts 5 s, so it is still active when a test asks whether it
    // was started.
    addEvent("stev_gadgets", "test_pushCommand(0, 0, 0, 5, 0)");
    addEvent("stev_plain", "test_pushCommand(0, 0, 0, 5, 0)");
    ovn::SimpleVector<ovn::SimpleString> events;
    for (const char* id : {"ev_caller.luac", "stev_gadgets.luac", "stev_plain.luac"}) events.push(ovn::SimpleString(id));
    manager_->prepareStage(nullptr, {}, events, 0);
    for (int i = 0; i < 20 && invoker_->listLoadResult() != 1; ++i) frame(0.0f);
    ASSERT_EQ(invoker_->listLoadResult(), 1);
    ASSERT_NE(EventSystem::getInstance(), nullptr);
    EventSystem::getInstance()->startNow();
    ASSERT_TRUE(invoker_->startEvent("ev_caller", 0, false, 0));
  }
  // The cast is unchecked. It holds because the tests that use it put system_playStageEvent first
  // in the caller's script; the skip test, where it comes second, reads the caller's commands
  // itself.
  EventCommandSystem_PlayStageEvent* command() const {
    EventTask* caller = task("ev_caller");
    return caller ? static_cast<EventCommandSystem_PlayStageEvent*>(caller->commandAt(0)) : nullptr;
  }
  bool scriptStarted(const char* id) const {
    const EventTask* t = task(id);
    return t && t->isActive();
  }

  EventStageServices stage_;
};

// Follows the call it applies to and gives that command id 1 and a window from 0 without an end.
const std::string kAt = " EventCommandBase_SetCommonParameter(1, 0, 0)";

// Follows the whole path: the group stays pending for two polls, the old group is removed, the
// gadget files are added, the resources are stepped until ready, and then the script starts.
TEST_F(StageEventTest, GadgetFilesLoadIntoTheGroupAtTheOffsetThenTheScriptRuns) {
  gLoads.pendingFrames = 2;
  play("system_playStageEvent('stev_gadgets')" + kAt + " system_playStageEvent_setParamOffset({1, 2, 3}, 90)" +
       " test_pushCommand(0, 0, 0, 5, 0)");
  for (int i = 0; i < 12 && !scriptStarted("stev_gadgets"); ++i) frame(kDt);
  ASSERT_TRUE(scriptStarted("stev_gadgets"));
  ASSERT_NE(command(), nullptr);
  EXPECT_EQ(gLoads.groupLoads, (std::vector<std::string>{"GRP_EVENT"}));
  // The group goes by the CRC-32 of its name. It is removed once, though two files are added to
  // it.
  EXPECT_EQ(gLoads.removed, (std::vector<std::uint32_t>{ovn::crc32String("GRP_EVENT")}));
  // Only the "gdt" files, in the record's order.
  EXPECT_EQ(gLoads.added, (std::vector<std::string>{"GRP_EVENT/sky.gdt", "GRP_EVENT/minion.gdt"}));
  EXPECT_GE(gLoads.steps, 2);
  // No attached actor and no player: the identity (the offsets count only
  // with one of them), kept as the event's origin.
  EXPECT_EQ(gLoads.placement.row[3].x, 0.0f);
  EXPECT_EQ(gLoads.placement.row[0].x, 1.0f);
  EXPECT_EQ(command()->positionOffset_.z, 3.0f);
  // The script gives degrees and the command keeps radians: 90 becomes pi / 2.
  EXPECT_NEAR(command()->angleOffset_, 1.5707964f, 1e-6f);
  EXPECT_STREQ(command()->scriptName_.c_str(), "stev_gadgets");
  EXPECT_STREQ(command()->gadgetGroupName_.c_str(), "GRP_EVENT");
}

// With a player present the origin is the player's matrix, not the identity. The place stays at
// (10, 0, 5) although the position offset is {1, 2, 3}; the angle offset turns the axes.
TEST_F(StageEventTest, ThePlayersPlaceTurnedByTheAngleOffsetIsTheGadgetsOrigin) {
  stage_.playerWorldMatrix = [](ovn::math::Matrix4* out) {
    *out = ovn::math::translationMatrix(ovn::math::Vector4{10.0f, 0.0f, 5.0f, 0.0f});
    return true;
  };
  play("system_playStageEvent('stev_gadgets')" + kAt + " system_playStageEvent_setParamOffset({1, 2, 3}, 90)" +
       " test_pushCommand(0, 0, 0, 5, 0)");
  for (int i = 0; i < 12 && !scriptStarted("stev_gadgets"); ++i) frame(kDt);
  ASSERT_TRUE(scriptStarted("stev_gadgets"));
  EXPECT_EQ(gLoads.placement.row[3].x, 10.0f);
  EXPECT_EQ(gLoads.placement.row[3].z, 5.0f);
  // The translation vector was given with w = 0, yet the matrix row must still end in 1.
  EXPECT_EQ(gLoads.placement.row[3].w, 1.0f);
  EXPECT_NEAR(gLoads.placement.row[0].z, -1.0f, 1e-6f);  // x turned a quarter about y
  // The same origin is handed to the invoker, so the event plays where its gadgets stand.
  EXPECT_EQ(invoker_->eventWorldMatrix().row[3].x, 10.0f);
}

// "stev_plain" has no group column, so there is nothing to wait for and two frames are enough to
// start the script and finish the command.
TEST_F(StageEventTest, AnEmptyGroupSwitchesToTheScriptAtOnce) {
  play("system_playStageEvent('stev_plain')" + kAt + " test_pushCommand(0, 0, 0, 5, 0)");
  frame(kDt);
  frame(kDt);
  ASSERT_NE(command(), nullptr);
  EXPECT_TRUE(scriptStarted("stev_plain"));
  EXPECT_TRUE(gLoads.groupLoads.empty());
  EXPECT_TRUE(gLoads.added.empty());
  EXPECT_EQ(command()->state_, EventCommandBase::kStateFinalized);
}

TEST_F(StageEventTest, AnUnknownStageEventFailsItsCheck) {
  play("system_playStageEvent('stev_missing')" + kAt + " system_playStageEvent_setParamOffset({1, 2, 3}, 90)" +
       " test_pushCommand(0, 0, 0, 5, 0)");
  frame(kDt);
  frame(kDt);
  ASSERT_NE(command(), nullptr);
  EXPECT_FALSE(command()->actorsReady_);
  EXPECT_STREQ(command()->statusText_.c_str(), "EventStage [stev_missing] is not found");
  // The companion call fills the command while the script builds it, before the check runs, so the
  // offset is kept even though the check fails.
  EXPECT_EQ(command()->angleOffset_, 1.5707964f);
}

TEST_F(StageEventTest, WithoutAnAreaLoaderNothingIsPreparedOrCalled) {
  // Replaced after SetUp() and before play(), so the command meets the missing loader from its
  // first frame.
  stage_.areaLoaderExists = [] { return false; };
  play("system_playStageEvent('stev_gadgets')" + kAt + " test_pushCommand(0, 0, 0, 5, 0)");
  frame(kDt);
  frame(kDt);
  ASSERT_NE(command(), nullptr);
  EXPECT_FALSE(scriptStarted("stev_gadgets"));
  EXPECT_TRUE(gLoads.groupLoads.empty());
  EXPECT_EQ(command()->state_, EventCommandBase::kStateFinalized);
}

// A skip must not jump over a stage event whose gadgets are still loading, or the script would
// begin without them. The request stays open and takes effect once loading is done.
TEST_F(StageEventTest, ASkipWhileTheGadgetsLoadIsRefusedUntilTheScriptIsCalled) {
  // Keeps the group pending for as long as the test wants, where pendingFrames would run out by
  // itself.
  gLoads.pending = true;
  play("test_pushCommand(0, 0, 1, 5, 0) EventCommandBase_SetCommonParameter(1, 0, 0) "
       "system_playStageEvent('stev_gadgets') EventCommandBase_SetCommonParameter(2, 0, 0)"
       " test_pushCommand(0, 0, 0, 5, 0)");
  frame(kDt);
  EventTask* caller = task("ev_caller");
  ASSERT_NE(caller, nullptr);
  ASSERT_EQ(caller->commandCount(), 3u);
  caller->pushRequestSkip(true);
  frame(kDt);
  frame(kDt);
  EXPECT_FALSE(scriptStarted("stev_gadgets"));
  // Still the caller's own three commands, so the script's command has not joined them yet.
  ASSERT_EQ(caller->commandCount(), 3u);
  EXPECT_NE(caller->commandAt(1)->state_, EventCommandBase::kStateSkipped);
  // Once prepared, the skip switches to the script: its command joins the
  // caller's (a third test command) and the skip goes on to the event's
  // end.
  gLoads.pending = false;
  // The caller brings two test commands, the first and the last. A third record can only come from
  // the stage event's script.
  for (int i = 0; i < 12 && testCommandRecords().size() < 3; ++i) frame(kDt);
  EXPECT_EQ(gLoads.added.size(), 2u);
  ASSERT_EQ(testCommandRecords().size(), 3u);
  for (int i = 0; i < 12 && caller->isActive(); ++i) frame(kDt);
  EXPECT_FALSE(caller->isActive());
}

}  // namespace event_command_system_stage_event_test
}  // namespace vask::test
