// The system commands that tie an event to other event content: the
// master's entrance and exit script, encounter events, the territory's
// automatic starts and the wait for a 3D event's marker.
#include "game/event/command/event_command_system_master.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "game/event/runtime/command_argument.h"
#include "game/event/runtime/event_actor.h"
#include "game/event/runtime/event_actor_side.h"
#include "game/event/runtime/event_encounter_manager.h"
#include "game/event/subtask/event_sub_task_services.h"
#include "game/event/subtask/event_system.h"
#include "tests/game/event/event_fixture.h"

namespace vask::test {
namespace event_command_system_master_test {

// A quarter second is exact in binary, so frame times add up without rounding: 24 frames make
// exactly 6 s.
constexpr float kDt = 0.25f;
const std::string kHold = " test_pushCommand(0, 0, 0, 5, 0)";

// An event actor the test's factory makes: names starting "gadget" are of
// kind 3, the others take the kind asked for; it is character 5.
class FakeActor final : public EventActor {
public:
  FakeActor(std::int32_t kind, const char* name) : EventActor(kind, name, -1) {}
  bool isValid() const override { return true; }
  void setVisible(bool visible) override { visibility.push_back(visible); }
  // One character for every fake, gadgets included, so hasMet(5) alone cannot tell which actor
  // caused a meeting.
  std::int32_t getCharaId() const override { return 5; }
  std::int32_t getModelPattern() const override { return 0; }
  std::uint32_t getNameId() const override { return nameId(); }
  std::vector<bool> visibility;
};

// Owns the fakes. The pointers handed out stay good while the vector grows, because it moves the
// unique_ptrs and not the actors; they end at clear().
std::vector<std::unique_ptr<FakeActor>> gActors;
// Names the factory does not make (an actor missing from the stage).
std::vector<std::string> gMissing;
std::vector<std::pair<std::uint32_t, bool>> gSuppressed;

// The factory pointer is only a non-null handle made from an address. It must not be dereferenced,
// and the functions below ignore it or just pass it on.
EventActorFactory* createFactory() { return reinterpret_cast<EventActorFactory*>(&gActors); }
void destroyFactory(EventActorFactory*) {}
// Matches the name id alone. Kind and index are ignored, so one name gives one actor whatever kind
// a command asks for.
EventActor* findFake(EventActorFactory*, std::int32_t, std::uint32_t nameId, std::int32_t) {
  for (const auto& actor : gActors) {
    if (actor->nameId() == nameId) return actor.get();
  }
  return nullptr;
}
EventActor* createFake(EventActorFactory* factory, std::int32_t kind, const char* name, std::int32_t index,
                       std::int32_t) {
  // Checked before the lookup, so a name listed as missing yields null even if an actor with it
  // already exists.
  for (const std::string& missing : gMissing) {
    if (missing == name) return nullptr;
  }
  if (EventActor* found = findFake(factory, kind, ovn::crc32String(name), index)) return found;
  // rfind with position 0 can match only at the start: "gadget_box" gives 0 and so kind 3, "saber"
  // gives npos and keeps the kind asked for.
  const std::int32_t made = std::string(name).rfind("gadget", 0) == 0 ? 3 : kind;
  gActors.emplace_back(new ("FakeActor") FakeActor(made, name));
  return gActors.back().get();
}

FakeActor* actor(const char* name) {
  return static_cast<FakeActor*>(findFake(nullptr, 0, ovn::crc32String(name), -1));
}

class SystemMasterTest : public EventRuntimeTest {
protected:
  void SetUp() override {
    EventRuntimeTest::SetUp();
    side_.createFactory = &createFactory;
    side_.destroyFactory = &destroyFactory;
    side_.create = &createFake;
    side_.find = &findFake;
    setEventActorSide(&side_);
    system_ = EventSystem::setTask();
    ASSERT_NE(system_, nullptr);
    system_->startNow();
    services_.setAutoStartSuppressed = [](std::uint32_t nameId, bool suppressed) {
      gSuppressed.emplace_back(nameId, suppressed);
    };
    setEventSubTaskServices(&services_);
    // TearDown does not clear gMissing and gSuppressed, so clearing them here is what keeps one
    // test's entries out of the next.
    gActors.clear();
    gMissing.clear();
    gSuppressed.clear();
  }
  void TearDown() override {
    setEventSubTaskServices(nullptr);
    EventSystem::destroyInstance();
    EventRuntimeTest::TearDown();
    // The actor side stays installed until the base fixture is down, and the actors are freed
    // last, since events may still hold the raw pointers createFake returned.
    setEventActorSide(nullptr);
    gActors.clear();
  }
  // "ev_sys" running body beside the master's two scripts, each playing
  // for 5 s; one frame run.
  void play(const std::string& body, bool start = true) {
    addEvent("ev_sys", body);
    addEvent(EventCommandSystem_PlayMasterInOut::kScriptIn, kHold);
    addEvent(EventCommandSystem_PlayMasterInOut::kScriptOut, kHold);
    loadEvents({"ev_sys", EventCommandSystem_PlayMasterInOut::kScriptIn, EventCommandSystem_PlayMasterInOut::kScriptOut});
    if (!start) return;
    ASSERT_TRUE(invoker_->startEvent("ev_sys", 0, false, 0));
    frame(kDt);
  }
  // Written after the command it applies to: its id, then start 0 and end 0. The skip tests write
  // the call out with a start of 30 instead.
  static std::string at(int id) { return " EventCommandBase_SetCommonParameter(" + std::to_string(id) + ", 0, 0) "; }
  EventCommandBase* command(std::uint32_t i) const { return task("ev_sys") ? task("ev_sys")->commandAt(i) : nullptr; }
  bool running(const char* id) const { return task(id) && task(id)->isActive(); }

  EventActorSide side_;
  EventSystem* system_ = nullptr;
  EventSubTaskServices services_;
};

TEST_F(SystemMasterTest, MasterInCallsItsScriptWithTheActorsAndTheVariantsBits) {
  play("system_PlayMasterInOut('master', 'hero', true, 1)" + at(1) + kHold);
  // The call is taken by the invoker's next pass.
  frame(kDt);
  ASSERT_TRUE(running(EventCommandSystem_PlayMasterInOut::kScriptIn));
  EXPECT_FALSE(running(EventCommandSystem_PlayMasterInOut::kScriptOut));
  const EventTask* in = task(EventCommandSystem_PlayMasterInOut::kScriptIn);
  const CommandValueList* argument = in->findArgument(2, 7);
  ASSERT_NE(argument, nullptr);
  EXPECT_EQ(argument->intCount(), 2u);
  // The floats travel as their bits in an int, not converted: 0.5f arrives as 1056964608, where a
  // conversion would give 0.
  EXPECT_EQ(argument->getInt(0), std::bit_cast<std::int32_t>(0.5f));
  EXPECT_EQ(argument->getInt(1), std::bit_cast<std::int32_t>(1.2f));
  EXPECT_STREQ(in->replaceTextOf(ovn::crc32String("SYS_EVT_MASTER")), "master");
  EXPECT_STREQ(in->replaceTextOf(ovn::crc32String("SYS_EVT_INOUTMASTER_PLAYER")), "hero");
  // It holds the event until the called script has ended.
  auto* master = static_cast<EventCommandSystem_PlayMasterInOut*>(command(0));
  EXPECT_TRUE(master->hold_);
  EXPECT_TRUE(master->waitForEnd_);
  EXPECT_EQ(master->state_, EventCommandBase::kStateRunning);
  // 24 frames of 0.25 s make 6 s, one more than the called script's 5 s, which leaves room for the
  // frames that start and end it.
  for (int i = 0; i < 24; ++i) frame(kDt);
  EXPECT_FALSE(running(EventCommandSystem_PlayMasterInOut::kScriptIn));
  EXPECT_NE(master->state_, EventCommandBase::kStateRunning);
}

TEST_F(SystemMasterTest, AMissingActorOrAVariantOutsideTheTableRunsNoScript) {
  gMissing.push_back("hero");
  // The first command fails on its missing actor. The others name 'master' twice, so only the
  // variant can stop them: 3, then -1, then the smallest 32-bit int, which has no positive
  // counterpart.
  play("system_PlayMasterInOut('master', 'hero', true, 1)" + at(1) + "system_PlayMasterInOut('master', 'master', "
       "false, 3)" + at(2) + "system_PlayMasterInOut('master', 'master', false, -1)" + at(3) +
       "system_PlayMasterInOut('master', 'master', false, -2147483648)" + at(4) + kHold);
  frame(kDt);
  EXPECT_FALSE(running(EventCommandSystem_PlayMasterInOut::kScriptIn));
  EXPECT_FALSE(running(EventCommandSystem_PlayMasterInOut::kScriptOut));
  for (std::uint32_t i = 0; i < 4; ++i) {
    ASSERT_NE(command(i), nullptr);
    // Finalized, not just idle: a refused command does not hold up the event, or the later ones
    // would still be waiting.
    EXPECT_EQ(command(i)->state_, EventCommandBase::kStateFinalized) << i;
  }
}

TEST_F(SystemMasterTest, SkippedBeforeItsStartTheMasterIsShownOrHidden) {
  // A start of 30 s is far beyond the frames run here, so the skip reaches both commands before
  // they start.
  play("system_PlayMasterInOut('master', 'hero', false, 0) EventCommandBase_SetCommonParameter(1, 30, 0) "
       "system_PlayMasterInOut('lady', 'hero', true, 0) EventCommandBase_SetCommonParameter(2, 30, 0)" + kHold);
  task("ev_sys")->pushRequestSkip(true);
  for (int i = 0; i < 3; ++i) frame(kDt);
  // The command's flag and the visibility are opposites: false shows the actor, true hides it. One
  // entry each means setVisible ran once.
  EXPECT_EQ(actor("master")->visibility, std::vector<bool>{true});
  EXPECT_EQ(actor("lady")->visibility, std::vector<bool>{false});
  EXPECT_FALSE(running(EventCommandSystem_PlayMasterInOut::kScriptIn));
  EXPECT_FALSE(running(EventCommandSystem_PlayMasterInOut::kScriptOut));
}

TEST_F(SystemMasterTest, EncountersStartForCharacterActorsOnly) {
  play("system_startEncounterEvent('gadget_box', '', true)" + at(1) + "system_startEncounterEvent('saber', '', "
       "false)" + at(2) + kHold);
  frame(kDt);
  EventEncounterManager* encounters = EventEncounterManager::getInstance();
  ASSERT_NE(encounters, nullptr);
  // Only the character actor (character 5) met; without play talk no pair
  // talk is kept.
  EXPECT_TRUE(encounters->hasMet(5));
  // The gadget's command asked for play talk with true, so a count of 0 also shows that it left no
  // talk behind.
  EXPECT_EQ(encounters->talkActors().count(), 0u);
}

// Run alone because every fake is character 5: beside 'saber', a meeting caused by the gadget
// would go unnoticed.
TEST_F(SystemMasterTest, AGadgetActorStartsNoEncounter) {
  play("system_startEncounterEvent('gadget_box', '', true)" + at(1) + kHold);
  frame(kDt);
  EXPECT_FALSE(EventEncounterManager::getInstance()->hasMet(5));
}

TEST_F(SystemMasterTest, AnEncounterSkippedBeforeItsStartMeetsAsSkipping) {
  play("system_startEncounterEvent('saber', 'ev_none', true) EventCommandBase_SetCommonParameter(1, 30, 0)" + kHold);
  task("ev_sys")->pushRequestSkip(true);
  for (int i = 0; i < 3; ++i) frame(kDt);
  EXPECT_TRUE(EventEncounterManager::getInstance()->hasMet(5));
  // Skipping, the missing encounter entry is not looked up.
  EXPECT_FALSE(ovn::test::hasErrorNotice(EventEncounterManager::kMissingEventNotice));
  ASSERT_EQ(EventEncounterManager::getInstance()->talkActors().count(), 1u);
}

TEST_F(SystemMasterTest, AutoStartsAndAnUnloadedThreeDEventsMarker) {
  play("system_setAutoStartENEventFlag('en_saber', false)" + at(1) + "system_setAutoStartENEventFlag('en_saber', "
       "true)" + at(2) + "system_waitEvent3dMarker('de_none', 'MK_01')" + at(3) + kHold);
  frame(kDt);
  const std::uint32_t id = ovn::crc32String("en_saber");
  // The command's flag is the opposite of the service's: false suppresses the automatic start,
  // true lifts that again. The comparison also fixes the order of the calls.
  EXPECT_EQ(gSuppressed, (std::vector<std::pair<std::uint32_t, bool>>{{id, true}, {id, false}}));
  auto* wait = static_cast<EventCommandSystem_WaitEvent3dMarker*>(command(2));
  EXPECT_EQ(wait->event3dNameId_, ovn::crc32String("de_none"));
  EXPECT_EQ(wait->markerNameId_, ovn::crc32String("MK_01"));
  // hold_ is set, yet the state is final: with no 'de_none' loaded the wait ends at once instead
  // of blocking the event.
  EXPECT_TRUE(wait->hold_);
  EXPECT_EQ(wait->state_, EventCommandBase::kStateFinalized);
}

}  // namespace event_command_system_master_test
}  // namespace vask::test
