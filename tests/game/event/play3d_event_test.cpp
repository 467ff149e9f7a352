// Message 100032 as the event manager answers it: the event that plays 3D
// events, started with the event to play as its argument, and that event's
// command, whose play of an event the 3D event manager does not hold ends
// at once with the wait marker's message (a victory waits for it).
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "game/database/game_databases.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "game/event/command/event_command_system.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/subtask/event_system.h"
#include "platform/file/file.h"
#include "tests/game/event/event_fixture.h"
#include "tests/support/hero_table_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace vask::test {
namespace play3d_event_test {

constexpr float kDt = 0.5f;
constexpr const char* kPlay3d = EventInvoker::kPlay3dEventName;

class Play3dEventTest : public EventRuntimeTest {
protected:
  void SetUp() override {
    EventRuntimeTest::SetUp();
    events3d_ = Event3dManager::createInstance(&root_);
    ASSERT_NE(events3d_, nullptr);
    // The stage's system sub-task, which the system commands wait for.
    EventSystem::setTask()->startNow();
  }
  void TearDown() override {
    EventSystem::destroyInstance();
    EventRuntimeTest::TearDown();
  }
  // The event that plays 3D events, its function body given.
  void loadPlay3d(const std::string& body) {
    addEvent(kPlay3d, body);
    loadEvents({kPlay3d});
  }
  void ask(std::vector<std::int32_t> l0, std::int32_t chara) {
    message::appendData data;
    for (std::int32_t v : l0) data.pushInt(v);
    data.intsB.push(chara);
    message::sendMessage({32, EventManager::kCodePlay3dEvent, 0}, message::ROUTE_LOCAL, false, data);
  }
  Event3dManager* events3d_ = nullptr;
};

TEST_F(Play3dEventTest, ThePlayRequestStartsThe3dEventWithItsArgument) {
  // The command holds the event open for 2 s, so its argument can be read.
  loadPlay3d("test_pushCommand(0, 0, 0, 2, 0)");
  manager_->setStageEventConfig(ovn::crc32String("hero_a"), "SYSTEM_EVENT_MOB_PLAYER", 1, 0);
  struct Case {
    const char* what;
    std::vector<std::int32_t> l0;  // key, kind, extra
    std::int32_t chara;
    bool starts;
    const char* name;
    std::uint32_t nameId;
  };
  const Case cases[] = {
      {"kind 2: the character's own event", {0, 2, 40}, 7, true, "de_ch007", 0},
      {"kind 3: a character event, no 3D event", {0, 3, 0}, 7, false, "", 0},
      {"kind 1 without a hero record: nothing to play", {0, 1, 0}, 0, true, "", 0},
      {"the key of the player's entry names it",
       {static_cast<std::int32_t>(ovn::crc32String("hero_a")), 9, 5},
       1,
       true,
       "",
       ovn::crc32String("SYSTEM_EVENT_MOB_PLAYER")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EventTask* play = task(kPlay3d);
    ASSERT_NE(play, nullptr);
    ask(c.l0, c.chara);
    frame(kDt);
    EXPECT_EQ(play->isPlaying(), c.starts);
    if (!c.starts) continue;
    EXPECT_EQ(play->triggerKind(), 13);
    const CommandValueList* values = play->findArgument(10, 11);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->getInt(0), 13);
    EXPECT_EQ(static_cast<std::uint32_t>(values->getInt(1)), c.nameId);
    EXPECT_STREQ(values->getString(0), c.name);
    EXPECT_EQ(values->getInt(2), c.l0[2]);
    for (int i = 0; i < 10 && play->isActive(); ++i) frame(kDt);
    ASSERT_FALSE(play->isActive());
  }
}

TEST_F(Play3dEventTest, APlayWithNothingToPlayEndsAtOnceAndAnswersTheWait) {
  loadPlay3d("system_startEvent3dTask('', {1, 2, 3}, 90) EventCommandBase_SetCommonParameter(0, 0, 0)");
  ask({0, 1, 0}, 0);  // a victory for a character without an event
  for (int i = 0; i < 4 && seen(Event3dManager::kCodeWaitMarker).empty(); ++i) frame(kDt);
  const std::vector<message::messageData> waits = seen(Event3dManager::kCodeWaitMarker);
  ASSERT_EQ(waits.size(), 1u);
  EXPECT_EQ(waits[0].category, Event3dManager::kCategory);
  frame(kDt);
  EXPECT_EQ(task(kPlay3d)->state(), EventTask::kStateFinished);
  // A second request plays again, and answers again.
  ask({0, 2, 0}, 3);
  for (int i = 0; i < 4 && seen(Event3dManager::kCodeWaitMarker).size() < 2; ++i) frame(kDt);
  EXPECT_EQ(seen(Event3dManager::kCodeWaitMarker).size(), 2u);
}

TEST_F(Play3dEventTest, TheCommandTakesTheArgumentOverTheScript) {
  const auto command = [this] {
    return dynamic_cast<const EventCommandSystem_StartEvent3dTask*>(task(kPlay3d)->commandAt(0));
  };
  // Held open for 2 s by a second command.
  loadPlay3d(
      "system_startEvent3dTask('ev_script', {1, 2, 3}, 270) EventCommandBase_SetCommonParameter(0, 0, 0) "
      "test_pushCommand(0, 0, 0, 2, 0)");
  ASSERT_TRUE(invoker_->startEvent(kPlay3d, 0, false, 0));
  frame(kDt);
  ASSERT_NE(command(), nullptr);
  EXPECT_TRUE(command()->event3dName().equals("ev_script"));
  EXPECT_FLOAT_EQ(command()->position().x, 1.0f);
  EXPECT_FLOAT_EQ(command()->position().z, 3.0f);
  EXPECT_NEAR(command()->rotation().y, -std::numbers::pi_v<float> / 2.0f, 1e-5f);
  for (int i = 0; i < 10 && task(kPlay3d)->isActive(); ++i) frame(kDt);
  ASSERT_FALSE(task(kPlay3d)->isActive());

  CommandValueList values;
  values.addInt(13);
  values.addInt(21);
  values.addString("vi_ch021");
  values.addInt(2);
  values.addVector({4.0f, 5.0f, 6.0f, 0.0f});
  values.addVector({0.0f, 0.5f, 0.0f, 0.0f});
  CommandArgumentList arguments;
  arguments.add(10, 11, values);
  ASSERT_TRUE(invoker_->startEventWithArguments(kPlay3d, arguments, 13, false, 0));
  frame(kDt);
  ASSERT_NE(command(), nullptr);
  EXPECT_TRUE(command()->event3dName().equals("vi_ch021"));
  EXPECT_EQ(command()->charaId(), 21);
  EXPECT_EQ(command()->gadgetId(), 2);
  EXPECT_FLOAT_EQ(command()->position().y, 5.0f);
  EXPECT_FLOAT_EQ(command()->rotation().y, 0.5f);
}

// Heroes 5, 7 and 8 with an event of kind 3 (the form-1 row's kind-2
// column) and hero 6 without one.
class CharaEventTest : public Play3dEventTest {
protected:
  void SetUp() override {
    Play3dEventTest::SetUp();
    using ovn::test::DbRecord;
    std::vector<DbRecord> parameters;
    std::vector<DbRecord> paths;
    const std::pair<const char*, const char*> heroes[] = {
        {"ch005", "ev_ch005_after.luac"}, {"ch006", ""}, {"ch007", "ev_ch007_after.luac"}, {"ch008", "sc_ch008.event"}};
    for (const auto& [code, event] : heroes) {
      parameters.push_back(DbRecord(256).text(0, code));
      parameters.push_back(DbRecord(256));
      paths.push_back(DbRecord(760).text(0, code).text(32, std::string(code) + ".chr").text(112, "c00"));
      DbRecord second(760);
      if (event[0]) second.text(712, event);
      paths.push_back(second);
    }
    const auto file = ovn::test::writeKeyedRecordFile(
        10, {ovn::test::heroParameterTable(parameters), ovn::test::heroComboTable({}), ovn::test::heroPathTable(paths)});
    platform::file::addMemoryFile(HeroDB::kParameterPath, file.bytes.data(), file.bytes.size());
    startDatabaseLoad();
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int i = 0; i < 1000 && loadHeroDatabases(); ++i) {
      for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
    }
    ASSERT_STREQ(heroEntryName(5, 0, EventInvoker::kCharaEventKind), "ev_ch005_after.luac");
  }
  void TearDown() override {
    destroyHeroData();
    Play3dEventTest::TearDown();
  }
  // Asks the character event of chara; whether the manager took it.
  bool askCharaEvent(std::int32_t chara) {
    const std::uint32_t before = manager_->charaEventRequests();
    ask({0, EventInvoker::kCharaEventKind, 40}, chara);
    frame(kDt);
    return manager_->charaEventRequests() == before + 1;
  }
};

TEST_F(CharaEventTest, AKind3RequestPlaysTheCharactersDeclaredEvent) {
  addEvent("ev_ch005_after", "test_pushCommand(0, 0, 0, 1, 0)");
  // Hero 7's event is not declared by the stage's lists.
  addEvent(kPlay3d, "test_pushCommand(0, 0, 0, 1, 0)");
  loadEvents({"ev_ch005_after", kPlay3d});
  ASSERT_TRUE(askCharaEvent(5));
  EventTask* event = task("ev_ch005_after");
  ASSERT_NE(event, nullptr);
  EXPECT_TRUE(event->isPlaying());
  EXPECT_EQ(event->triggerKind(), EventInvoker::kCharaEventTrigger);
  const CommandValueList* values = event->findArgument(10, 11);
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(values->getInt(0), EventInvoker::kCharaEventTrigger);
  EXPECT_EQ(values->getInt(1), 0);  // no stage event entry of key 0
  EXPECT_STREQ(values->getString(0), "");
  EXPECT_FALSE(task(kPlay3d)->isActive());
  EXPECT_TRUE(manager_->isCharaEventPlaying());
  for (int i = 0; i < 10 && event->isActive(); ++i) frame(kDt);
  EXPECT_FALSE(manager_->isCharaEventPlaying());

  // Nothing plays for a character without one or with an undeclared one,
  // and nothing waits: the asker goes on.
  for (const std::int32_t chara : {6, 7, 99}) {
    SCOPED_TRACE(chara);
    ASSERT_TRUE(askCharaEvent(chara));
    EXPECT_FALSE(manager_->isCharaEventPlaying());
    EXPECT_FALSE(task(kPlay3d)->isActive());
  }
  // A 3D event of kind 3 plays through the event that plays 3D events.
  ASSERT_TRUE(askCharaEvent(8));
  EXPECT_TRUE(task(kPlay3d)->isPlaying());
  const CommandValueList* scene = task(kPlay3d)->findArgument(10, 11);
  ASSERT_NE(scene, nullptr);
  EXPECT_STREQ(scene->getString(0), "sc_ch008");
  EXPECT_TRUE(manager_->isCharaEventPlaying());
  manager_->resetStage();
  EXPECT_FALSE(manager_->isCharaEventPlaying());
}

TEST(Play3dEventAngles, DegreesWrapIntoMinusPiToPi) {
  const float pi = std::numbers::pi_v<float>;
  EXPECT_NEAR(wrappedRadians(270.0f), -pi / 2.0f, 1e-5f);
  EXPECT_NEAR(wrappedRadians(-270.0f), pi / 2.0f, 1e-5f);
  EXPECT_NEAR(wrappedRadians(90.0f), pi / 2.0f, 1e-5f);
  EXPECT_NEAR(wrappedRadians(720.0f + 45.0f), pi / 4.0f, 1e-5f);
}

}  // namespace play3d_event_test
}  // namespace vask::test
