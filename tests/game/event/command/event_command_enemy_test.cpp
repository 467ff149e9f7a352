// The enemy commands: they wait for the enemy sub-task, reach the enemy
// manager by unit or area name ("ALL" ending in the sixth update), play and
// hold motion commands over running time, place and drive event enemy
// teams, and post the minion messages with their modifiers.
#include "game/event/command/event_command_enemy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "game/event/runtime/event_actor.h"
#include "game/event/runtime/event_actor_side.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/subtask/event_enemy.h"
#include "game/event/subtask/event_sub_task_services.h"
#include "tests/game/event/event_fixture.h"

namespace vask::test {
namespace event_command_enemy_test {

using ovn::math::Vector4;

// Shared by the fake teams and the service stubs, which append one line per call. Tests compare
// the whole vector, so the order of the calls is checked as well as their content.
std::vector<std::string> gCalls;
// The answer of the hasUnitMotionCommand stub for any unit and any motion.
bool gKnowsMotion = true;
// Set by the play stub and cleared by the stop stub, so it tells which of the two ran last.
bool gMotionPlaying = false;
// One switch for all fake teams; false plays a team whose members are still being made.
bool gTeamValid = true;

// Building a std::string from null is undefined, so null gets its own text. That also keeps it
// apart from an empty name: enemy_delete('') logs "delete (none)", while enemy_all_withdraw('')
// logs "withdrawArea " with nothing after the space.
std::string str(const char* s) { return s ? s : "(none)"; }
// %g drops trailing zeros, so 4.0 is logged as "4", where std::to_string would write "4.000000".
std::string num(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}

// A team of kind 10 that records what the commands ask of it.
class FakeTeam final : public EventActor {
public:
  FakeTeam(std::int32_t kind, const char* name, std::int32_t index) : EventActor(kind, name, index) {}
  bool isValid() const override { return gTeamValid; }
  void setActive(bool on) override { log("active " + std::to_string(on)); }
  // Only x and z are logged; the height and the second argument are dropped, so no test here
  // notices a change in them.
  void setPosition(const Vector4& p, float) override { log("at " + num(p.x) + "," + num(p.z)); }
  void lookAt(const Vector4& p) override { log("look " + num(p.x)); }
  void setVisible(bool on) override { log("visible " + std::to_string(on)); }
  void setSpread(float s) override { log("spread " + num(s)); }
  void setCampColor(bool other) override { log("camp " + std::to_string(other)); }
  // Stored but not logged, so the expected call lists have no line for it; tests read members
  // instead.
  void setMemberCount(std::int32_t n) override { members = n; }
  std::int32_t getMemberCount() const override { return members; }
  void teamFloatDamageStart(const Vector4& p, float a, std::int32_t b, std::int32_t c) override {
    log("float " + num(p.x) + " " + num(a) + " " + std::to_string(b) + " " + std::to_string(c));
  }
  void teamDeadStart() override { log("dead"); }
  void teamSpawnStart() override { log("spawn"); }
  void playMemberMotion(const char* name, std::int32_t member) override {
    log("member " + str(name) + " " + std::to_string(member));
  }
  void playMotion(const char* name) override { log("motion " + str(name)); }

  std::int32_t members = 0;

private:
  void log(const std::string& what) const { gCalls.push_back(std::string("team ") + name().c_str() + " " + what); }
};

// Owns the fake teams. Raw pointers to them are handed out, and holding each by unique_ptr keeps
// those addresses valid when the vector grows.
std::vector<std::unique_ptr<FakeTeam>>& teams() {
  static std::vector<std::unique_ptr<FakeTeam>> made;
  return made;
}

// Kind, name id and index must all match; otherwise the result is null. The factory argument is
// ignored.
EventActor* findTeam(EventActorFactory*, std::int32_t kind, std::uint32_t nameId, std::int32_t index) {
  for (const auto& team : teams()) {
    if (team->kind() == kind && team->nameId() == nameId && team->index() == index) return team.get();
  }
  return nullptr;
}

EventActor* createTeam(EventActorFactory* factory, std::int32_t kind, const char* name, std::int32_t index,
                       std::int32_t) {
  // The fake side makes teams only; a request for any other kind of actor gets null.
  if (kind != 10) return nullptr;
  // A second request for the same team returns the existing one, so several commands naming 'band'
  // act on one object and teams() counts distinct teams.
  if (EventActor* found = findTeam(factory, kind, ovn::crc32String(name), index)) return found;
  teams().emplace_back(new ("FakeTeam") FakeTeam(kind, name, index));
  return teams().back().get();
}

// Runs enemy commands through real event scripts, with a fake actor side below the teams and
// logging stubs in place of the enemy manager's services.
class EnemyCommandTest : public EventRuntimeTest {
protected:
  void SetUp() override {
    EventRuntimeTest::SetUp();
    // The log, the switches and the teams are globals that outlive a fixture, so each test has to
    // reset them or it would see the previous test's calls.
    gCalls.clear();
    teams().clear();
    gKnowsMotion = true;
    gMotionPlaying = false;
    gTeamValid = true;
    // The factory is only an opaque non-null pointer here: createTeam and findTeam never look
    // inside it, and destroyFactory frees nothing because teams() keeps ownership.
    side_.createFactory = [] { return reinterpret_cast<EventActorFactory*>(&teams()); };
    side_.destroyFactory = [](EventActorFactory*) {};
    side_.create = &createTeam;
    side_.find = &findTeam;
    setEventActorSide(&side_);
    services_.enemyManagerExists = [] { return true; };
    services_.isEnemyManagerActive = [] { return true; };
    services_.spawnUnit = [](const char* n) { gCalls.push_back("spawn " + str(n)); };
    services_.stopUnitSpawn = [](const char* n) { gCalls.push_back("stopSpawn " + str(n)); };
    services_.setVisible = [](bool on, std::int32_t f) {
      gCalls.push_back("visible " + std::to_string(on) + " " + std::to_string(f));
    };
    services_.deleteGroup = [](const char* a) { gCalls.push_back("deleteArea " + str(a)); };
    services_.deleteUnit = [](const char* n) { gCalls.push_back("delete " + str(n)); };
    services_.killGroup = [](const char* a) { gCalls.push_back("killArea " + str(a)); };
    services_.killUnit = [](const char* n) { gCalls.push_back("kill " + str(n)); };
    services_.deleteAllEnemies = [] { gCalls.push_back("deleteAll"); };
    // Logs whether the id is the hash of 'area_b', so the expected text is a plain 1 and no hash
    // value has to be written out.
    services_.removeReadyEntry = [](std::uint32_t id) {
      gCalls.push_back("ready " + std::to_string(id == ovn::crc32String("area_b")));
    };
    services_.setUnitHp = [](const char* n, std::int32_t p) { gCalls.push_back("hp " + str(n) + " " + std::to_string(p)); };
    services_.withdrawGroup = [](const char* a) { gCalls.push_back("withdrawArea " + str(a)); };
    services_.withdrawUnit = [](const char* n) { gCalls.push_back("withdraw " + str(n)); };
    services_.setUnitPosition = [](const char* n, const Vector4& p) { gCalls.push_back("pos " + str(n) + " " + num(p.x)); };
    services_.setUnitRotation = [](const char* n, const Vector4& r) { gCalls.push_back("rot " + str(n) + " " + num(r.y)); };
    services_.setUnitControlMode = [](const char* n, std::int32_t m) {
      gCalls.push_back("mode " + str(n) + " " + std::to_string(m));
    };
    // The area is logged as a match with 'area_a', but the sub-area id is logged raw: an empty
    // sub-area name is expected to arrive as 0.
    services_.setSubAreaActive = [](std::uint32_t area, std::uint32_t sub, std::int32_t v) {
      gCalls.push_back("sub " + std::to_string(area == ovn::crc32String("area_a")) + " " + std::to_string(sub) + " " +
                       std::to_string(v));
    };
    services_.callPlayerGuard = [] { gCalls.push_back("guard"); };
    // Marks the motion as playing until the stop stub runs, so the isUnitMotionCommandPlaying stub
    // gives an answer consistent with the calls made so far.
    services_.playUnitMotionCommand = [](const char* n, const char* c) {
      gCalls.push_back("play " + str(n) + " " + str(c));
      gMotionPlaying = true;
    };
    services_.stopUnitMotionCommand = [](const char* n) {
      gCalls.push_back("stop " + str(n));
      gMotionPlaying = false;
    };
    services_.hasUnitMotionCommand = [](const char*, const char*) { return gKnowsMotion; };
    services_.isUnitMotionCommandPlaying = [](const char*, const char*) { return gMotionPlaying; };
    setEventSubTaskServices(&services_);
    enemies_ = EventEnemy::setTask();
    ASSERT_NE(enemies_, nullptr);
    // Event commands are held until this sub-task has started; without this call the tests would
    // find an empty log.
    enemies_->startNow();
  }
  // The services are members of this fixture, so their registration is withdrawn before it goes.
  // The actor side stays registered through the base teardown and the teams are freed last, so
  // pointers the runtime still holds to them stay valid until then.
  void TearDown() override {
    EventEnemy::destroyInstance();
    setEventSubTaskServices(nullptr);
    EventRuntimeTest::TearDown();
    setEventActorSide(nullptr);
    teams().clear();
  }
  // Starts the event and runs one frame, in which commands with start time 0 already act, so tests
  // can read gCalls directly afterwards. A failed ASSERT here leaves only this helper, and the
  // calling test goes on.
  void play(const std::string& body) {
    addEvent("ev_enemy", body);
    loadEvents({"ev_enemy"});
    ASSERT_TRUE(invoker_->startEvent("ev_enemy", 0, false, 0));
    frame(kDt);
  }
  // Gives an id and a start time to the command written just before it. The spaces at both ends
  // let script pieces be joined without running into each other.
  static std::string at(int id, float start = 0.0f) {
    return " EventCommandBase_SetCommonParameter(" + std::to_string(id) + ", " + std::to_string(start) + ", 0) ";
  }
  // Null once the event's task is gone. Tests that read a command after it has finished add a
  // second, longer command to the script to keep the event present.
  EventCommandBase* command(std::uint32_t i) const {
    return task("ev_enemy") ? task("ev_enemy")->commandAt(i) : nullptr;
  }
  // A missing command counts as done, because the event may have ended and taken its commands with
  // it.
  bool done(std::uint32_t i) const {
    const EventCommandBase* c = command(i);
    return !c || c->state_ == EventCommandBase::kStateFinalized;
  }

  // A quarter is exact in binary, so sums of frames carry no rounding error: four frames are
  // exactly 1 s.
  static constexpr float kDt = 0.25f;
  EventActorSide side_;
  EventSubTaskServices services_;
  EventEnemy* enemies_ = nullptr;
};

TEST_F(EnemyCommandTest, TheFamiliesBindTheirNamesInOrder) {
  ASSERT_EQ(enemyCommandCount(), 39);
  EXPECT_STREQ(enemyCommandName(0), "enemy_wakeup");
  EXPECT_STREQ(enemyCommandName(21), "enemy_addEventEnemyTeam");
  EXPECT_STREQ(enemyCommandName(38), "enemy_disappearMinion");
  // One past the last index gives null rather than reading beyond the table.
  EXPECT_EQ(enemyCommandName(39), nullptr);
  lua_State* state = ovn::ScriptSystem::getInstance()->mainState();
  for (std::int32_t i = 0; i < 39; ++i) {
    lua_getglobal(state, enemyCommandName(i));
    EXPECT_TRUE(lua_iscfunction(state, -1)) << enemyCommandName(i);
    // Takes the global off again, so the Lua stack does not grow over the 39 rounds.
    lua_pop(state, 1);
  }
}

TEST_F(EnemyCommandTest, UnitAndAreaCommandsReachTheManagerByTheirNames) {
  play("enemy_wakeup('u') enemy_sleep('')" + at(1) + "enemy_spawn('u')" + at(2) + "enemy_stopSpawn('u')" + at(3) +
       "enemy_setVisible(false)" + at(4) + "enemy_setVisible_ex(true, 2)" + at(5) + "enemy_delete('')" + at(6) +
       "enemy_all_kill('area_a')" + at(7) + "enemy_kill('u')" + at(8) + "enemy_all_withdraw('')" + at(9) +
       "enemy_withdraw('u')" + at(10) + "delete_ready_enemy('area_b')" + at(11) + "set_enemy_hp('u', 150)" + at(12) +
       "set_enemy_hp('SUPPORT', 50)" + at(13) + "set_enemy_hp('u', -5)" + at(14) +
       "enemy_set_rot('u', {0, 2, 0})" + at(15) + "set_sub_area_active('area_a', '', true)" + at(16) +
       "call_player_guard()" + at(17) + "set_enemy_control_mode_id('u', 8)" + at(18) +
       "enemy_SpawnAscEnemyInEnemyArea('area_a') delete_way_point_by_type('area_a', 3) enemy_setCampsForEnemy(2)" +
       at(19) + "enemy_all_delete('all')" + at(20) + "enemy_drawAllHero(false)" + at(21));
  // Seven of the scripted commands leave no line: wakeup, sleep, the hp of 'SUPPORT',
  // SpawnAscEnemyInEnemyArea, delete_way_point_by_type, setCampsForEnemy and drawAllHero. An hp of
  // 150 is cut to 100 while -5 passes unchanged, and 'all' in lower case is an ordinary area name,
  // unlike 'ALL'.
  const std::vector<std::string> expected = {
      "spawn u", "stopSpawn u", "visible 0 0", "visible 1 2", "delete (none)", "killArea area_a", "kill u",
      "withdrawArea ", "withdraw u", "ready 1", "hp u 100", "hp u -5", "rot u 2", "sub 1 0 1", "guard", "mode u 8",
      "deleteArea all"};
  EXPECT_EQ(gCalls, expected);
  frame(kDt);
  EXPECT_FALSE(task("ev_enemy")->isActive());
  // The hero switch goes to the event manager's own field and not through a service, hence no line
  // in the log.
  EXPECT_EQ(EventManager::getInstance()->drawAllHeroes_, 0);
}

TEST_F(EnemyCommandTest, TheEventWaitsForTheSubTaskAndDeletingAllTakesSixUpdates) {
  EventEnemy::destroyInstance();
  enemies_ = EventEnemy::setTask();  // not started
  play("enemy_all_delete('ALL')" + at(1) + "test_pushCommand(0, 0, 0, 5, 0)" + at(2));
  frame(kDt);
  // Two frames have passed, one of them inside play, and the unstarted sub-task still holds the
  // command back.
  EXPECT_TRUE(gCalls.empty());
  enemies_->startNow();
  frame(kDt);
  ASSERT_EQ(gCalls, std::vector<std::string>{"deleteAll"});
  // The delete call is made once, in the first update; updates 2 to 5 only keep the command
  // running.
  for (int update = 2; update <= 5; ++update) {
    frame(kDt);
    EXPECT_EQ(command(0)->state_, EventCommandBase::kStateRunning) << update;
  }
  frame(kDt);  // the sixth update
  // At least, not equal: the command may have moved past its ended state within the same frame.
  EXPECT_GE(command(0)->state_, EventCommandBase::kStateEnded);
}

TEST_F(EnemyCommandTest, ASkipBeforeTheSpawnStillSpawns) {
  // The spawn is due at 3 s, so nothing is logged in the first frame; the skip must still produce
  // exactly one spawn.
  play("enemy_spawn('late')" + at(1, 3.0f) + "test_pushCommand(0, 0, 0, 5, 0)" + at(2));
  EXPECT_TRUE(gCalls.empty());
  task("ev_enemy")->pushRequestSkip(true);
  for (int i = 0; i < 3; ++i) frame(kDt);
  EXPECT_EQ(gCalls, std::vector<std::string>{"spawn late"});
}

TEST_F(EnemyCommandTest, AMotionWaitCountsRunningTimeAndAResumePlaysItAgain) {
  play("enemy_playMotionCommand('u', 'ATTACK', 2.5)" + at(1) + "test_pushCommand(0, 0, 0, 9, 0)" + at(2));
  ASSERT_EQ(gCalls, std::vector<std::string>{"play u ATTACK"});
  for (int i = 0; i < 4; ++i) frame(kDt);  // 1 s
  task("ev_enemy")->pushRequestPause();
  // Eight frames are 2 s. Were they counted, 1 + 2 = 3 s would exceed the 2.5 s wait and the
  // command would be done below.
  for (int i = 0; i < 8; ++i) frame(kDt);  // paused: does not count
  EXPECT_EQ(gCalls.back(), "stop u");
  EXPECT_FALSE(done(0));
  task("ev_enemy")->pushRequestResume();
  frame(kDt);
  EXPECT_EQ(gCalls.back(), "play u ATTACK");
  int frames = 0;
  // The bound keeps a wait that never ends from hanging the test.
  while (!done(0) && frames < 20) {
    frame(kDt);
    ++frames;
  }
  EXPECT_TRUE(done(0));
  // 2.5 s less the 1 s already run leaves 1.5 s, or six frames of 0.25 s; one frame either way is
  // allowed.
  EXPECT_GE(frames, 5);  // about 1.5 s more of running time
  EXPECT_LE(frames, 7);
  EXPECT_TRUE(gMotionPlaying);  // the wait's end leaves it playing
}

TEST_F(EnemyCommandTest, AnUnknownMotionIsReportedAndEndsAtOnce) {
  gKnowsMotion = false;
  play("enemy_playMotionCommand('u', 'DANCE', 0)" + at(1));
  EXPECT_STREQ(EventCommandBase::lastErrorLine(), "[error][ev_enemy|id01]MotionCommand [u|DANCE] is not exist\n");
  // No play call may be made for a motion the unit does not have.
  EXPECT_TRUE(gCalls.empty());
  EXPECT_FALSE(task("ev_enemy")->isActive());
}

TEST_F(EnemyCommandTest, ATeamIsPlacedOnceItsMembersExistAndItsActionsReachIt) {
  play("enemy_addEventEnemyTeam('band', 'label', 2, {1, 0, 2}, 4.0, {5, 0, 0}, 3)" + at(1) +
       "enemy_set_pos('band', {7, 0, 0})" + at(2) + "enemy_teamEventFloatDamageStart('band', {1, 0, 0}, 2, 3.5, 4)" +
       at(3) + "enemy_teamEventDeadStart('band')" + at(4) + "enemy_teamEventSpawnStart('band')" + at(5) +
       "enemy_teamEventShow('band', false)" + at(6) + "enemy_teamEventDeadStart('nobody')" + at(7));
  // The second team is 'nobody': an action on a name not seen before has the team made on the spot
  // and still reaches it.
  ASSERT_EQ(teams().size(), 2u);
  EXPECT_EQ(teams()[0]->members, 2);
  // The first seven lines come from placing the team, in this order, with the script's camp 3
  // arriving as 1. enemy_set_pos writes two lines, since it moves both the team and the unit of
  // that name, and the script's 3.5 reaches the integer parameter as 3.
  const std::vector<std::string> expected = {
      "team band spread 4", "team band at 1,2", "team band look 5", "team band camp 1", "team band visible 1",
      "team band active 1", "team band motion WAIT_1", "team band at 7,0", "pos band 7", "team band float 1 2 3 4",
      "team band dead", "team band spawn", "team band visible 0", "team nobody dead"};
  EXPECT_EQ(gCalls, expected);
}

TEST_F(EnemyCommandTest, TheEventWaitsForATeamThatIsStillMakingItsMembers) {
  gTeamValid = false;
  play("enemy_addEventEnemyTeam('band', '', 0, {0, 0, 0}, 0, {0, 0, 0}, 0)" + at(1));
  for (int i = 0; i < 3; ++i) frame(kDt);
  ASSERT_EQ(teams().size(), 1u);
  // The team object already exists, but none of its logged setup calls may run while isValid is
  // false.
  EXPECT_TRUE(gCalls.empty());
  EXPECT_TRUE(task("ev_enemy")->isActive());
  gTeamValid = true;
  frame(kDt);
  frame(kDt);
  ASSERT_FALSE(gCalls.empty());
  // Index 3 follows the spread, position and look lines of the placement.
  EXPECT_EQ(gCalls[3], "team band camp 0");  // camp 0 stays 0
  EXPECT_FALSE(task("ev_enemy")->isActive());
}

TEST_F(EnemyCommandTest, TeamMembersStartTheirMotionAsTheirDelaysAreCrossed) {
  play("enemy_addEventEnemyTeam('band', '', 3, {0, 0, 0}, 0, {0, 0, 0}, 1)" + at(1) +
       "enemy_teamEventPlayMotionCommand('band', 'CHEER', 0)" + at(2) +
       "enemy_teamEventPlayMotionCommand('band', 'BOW', -2)" + at(3, 1.0f) +
       "enemy_teamEventPlayMotionCommand('band', 'WAVE', 3)" + at(4, 2.0f));
  // Counts the members that have started a motion: each matching log line adds one.
  auto played = [](const char* motion) {
    int n = 0;
    for (const std::string& line : gCalls) n += line.find(std::string("member ") + motion) != std::string::npos;
    return n;
  };
  EXPECT_EQ(played("CHEER"), 3);  // every delay 0: the first update
  for (int i = 0; i < 5; ++i) frame(kDt);
  EXPECT_EQ(played("BOW"), 3);  // a negative largest delay counts as 0
  EXPECT_TRUE(done(1));
  EXPECT_TRUE(done(2));
  // Three delays drawn within 3 s: all played by 3 s after the start.
  auto* wave = static_cast<EventCommandEnemy_TeamPlayMotionCommand*>(command(3));
  // command returns null if the event is gone, and the cast keeps it null.
  ASSERT_NE(wave, nullptr);
  for (int i = 0; i < 20 && !wave->started_; ++i) frame(kDt);
  // One delay is drawn for each of the team's three members.
  ASSERT_EQ(wave->delays_.count(), 3u);
  for (std::uint32_t i = 0; i < 3; ++i) {
    // The delays are random, so only their range can be checked here; the crossing itself is
    // tested with fixed delays in the next test.
    EXPECT_GE(wave->delays_[i], 0.0f);
    EXPECT_LE(wave->delays_[i], 3.0f);
  }
  // Fourteen frames are 3.5 s, which covers the largest delay of 3 s with two frames to spare.
  for (int i = 0; i < 14 && !done(3); ++i) frame(kDt);
  EXPECT_EQ(played("WAVE"), 3);
  EXPECT_TRUE(done(3));
}

// Drives update directly, without an event or a start, so the two delays pushed by hand replace
// the drawn ones and the result is exact.
TEST(EnemyTeamMotion, EachMemberStartsInTheUpdateWhoseSpanCrossesItsDelay) {
  EventCommandEnemy_TeamPlayMotionCommand command("band", "WAVE", 3.0f);
  command.delays_.push(0.4f);
  command.delays_.push(2.9f);
  int updates = 0;
  std::vector<int> startedAt;
  while (!command.update(0.25f) && updates < 20) {
    ++updates;
    // Records at most one start per update, which is enough because the two delays lie far apart.
    if (static_cast<int>(startedAt.size()) < command.playedCount_) startedAt.push_back(updates);
  }
  // The update that returns true ends the loop before its body runs, so it is counted here and any
  // member it started is recorded below.
  ++updates;
  if (static_cast<int>(startedAt.size()) < command.playedCount_) startedAt.push_back(updates);
  EXPECT_EQ(startedAt, (std::vector<int>{2, 12}));  // [0.25, 0.5) and [2.75, 3.0)
  EXPECT_EQ(updates, 12);
}

// A modifier changes the appear command written before it. The second appear has none and carries
// the defaults of -1 for model and range, and the SetModelType(7) after the disappear command must
// alter neither message.
TEST_F(EnemyCommandTest, MinionMessagesCarryTheRequestAndItsModifiers) {
  play("enemy_appearMinion('squad', {1, 2, 3}, {4, 5, 6}, 3, true)"
       " enemy_appearMinion_SetSpawnRange(5.0) enemy_appearMinion_SetModelType(2)"
       " enemy_appearMinion_SetContinueStateFlag(true)" +
       at(1) + "enemy_appearMinion('squad', {0, 0, 0}, {0, 0, 0}, 0, false)" + at(2) +
       "enemy_disappearMinion('squad', true) enemy_appearMinion_SetModelType(7)" + at(3) +
       "titan_brannoc_stand_up()" + at(4));
  frame(kDt);
  const auto appear = seen(EventCommandEnemy_AppearMinion::kCodeAppear);
  ASSERT_EQ(appear.size(), 2u);
  const std::int32_t squad = static_cast<std::int32_t>(ovn::crc32String("squad"));
  struct Want {
    std::int32_t count, model;
    float range;
    std::uint8_t immediate, keep;
  } wants[] = {{3, 2, 5.0f, 1, 1}, {0, -1, -1.0f, 0, 0}};
  for (std::size_t i = 0; i < 2; ++i) {
    const message::messageData& m = appear[i];
    EXPECT_EQ(m.category, 16);
    ASSERT_EQ(m.data.intsA.size(), 1u);
    EXPECT_EQ(m.data.intsA.at(0), squad);
    ASSERT_EQ(m.data.intsB.size(), 2u);
    EXPECT_EQ(m.data.intsB.at(0), wants[i].count);
    EXPECT_EQ(m.data.intsB.at(1), wants[i].model);
    ASSERT_EQ(m.data.floats.size(), 1u);
    EXPECT_EQ(m.data.floats.at(0), wants[i].range);
    ASSERT_EQ(m.data.bools.size(), 2u);
    EXPECT_EQ(m.data.bools.at(0), wants[i].immediate);
    EXPECT_EQ(m.data.bools.at(1), wants[i].keep);
    ASSERT_EQ(m.data.vectors.size(), 2u);
  }
  // The second vector is the script's {4, 5, 6}, so its z is 6; the two vectors must not change
  // places.
  EXPECT_EQ(appear[0].data.vectors.at(1).z, 6.0f);
  const auto vanish = seen(EventCommandEnemy_DisappearMinion::kCodeDisappear);
  ASSERT_EQ(vanish.size(), 1u);
  EXPECT_EQ(vanish[0].data.intsA.at(0), squad);
  EXPECT_EQ(vanish[0].data.bools.at(0), 1);
  EXPECT_FALSE(task("ev_enemy")->isActive());
}

}  // namespace event_command_enemy_test
}  // namespace vask::test
