// The character commands that change a character's status and state, bring
// in temporary characters, steer enemy-hero units and switch stage
// features.
#include "game/event/command/event_command_character_status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/event/command/event_command_character_services.h"
#include "game/event/runtime/event_services.h"
#include "game/stage/game_task.h"
#include "tests/game/event/command/character_command_fixture.h"

namespace vask::test {
namespace event_command_character_status_test {

using namespace character_fixture;

// The fakes in SetUp capture nothing, so what they answer and record lives in these globals. A
// test sets them before play, because play already runs the event's first commands.
std::int32_t gPlayerChara = -1;
std::int32_t gPlayerAreaOwner = -1;
std::vector<std::uint32_t> gListed;  // name ids in a main area of owner 1, present
// One log shared by the fakes, in call order. Tests compare it whole, so an extra, missing or
// reordered call fails them.
std::vector<std::string> gCalls;
bool gEnemyManager = true;
bool gForced = false;  // the player's hero still has its forced action to take

// Puts fake services in place of the game's, so a test chooses what a command learns and reads
// back what it asked for.
class CharacterStatusTest : public CharacterCommandTest {
protected:
  // Globals outlive the fixture object that gtest makes for each test, so every one is reset here
  // before the fakes can use it.
  void SetUp() override {
    CharacterCommandTest::SetUp();
    gPlayerChara = -1;
    gPlayerAreaOwner = -1;
    gListed.clear();
    gCalls.clear();
    gEnemyManager = true;
    gForced = false;
    characters_.restartPlayerModeCounter = [] {
      gCalls.push_back("counter");
      return true;
    };
    // Turns on the flag that isPlayerActionForced reports. Only a test clears it again, which lets
    // a test decide how long a command has to wait.
    characters_.forcePlayerAction = [] {
      gCalls.push_back("force");
      gForced = true;
      return true;
    };
    characters_.isPlayerActionForced = [] { return gForced; };
    characters_.setPlayerMoveEnabled = [](bool on) {
      gCalls.push_back(on ? "move on" : "move off");
      return true;
    };
    // Ignores the id asked for: any query finds the one character in gPlayerChara. At -1 the
    // lookup fails and leaves out untouched.
    events_.findCharacterActor = [](std::int32_t, EventServices::CharacterActor* out) {
      if (gPlayerChara == -1) return false;
      out->charaId = gPlayerChara;
      return true;
    };
    setEventServices(&events_);
    characters_.actorManagerExists = [] { return true; };
    characters_.territoryExists = [] { return true; };
    // Owner -1 matches any area. The list stands for areas of owner 1, so a query for owner 0 or 2
    // finds nothing even for a listed name.
    characters_.isListedInArea = [](std::uint32_t nameId, bool, std::int32_t owner) {
      for (std::uint32_t id : gListed) {
        if (id == nameId && (owner == -1 || owner == 1)) return true;
      }
      return false;
    };
    characters_.playerAreaOwner = [] { return gPlayerAreaOwner; };
    characters_.enemyManagerExists = [] { return gEnemyManager; };
    characters_.startHeroPursuit = [](std::uint32_t id) { gCalls.push_back("pursue " + std::to_string(id)); };
    characters_.setHeroRampageLevel = [](std::uint32_t, std::int32_t level, bool add) {
      gCalls.push_back("rampage " + std::to_string(level) + (add ? " add" : ""));
    };
    // std::to_string writes a float with six decimals, so expectations build their text with the
    // same call: 0.3f gives "lock 0.300000".
    characters_.setHeroDamageLockHp = [](std::uint32_t, float ratio) {
      gCalls.push_back("lock " + std::to_string(ratio));
    };
    // The four values are written without separators: enable true, value 3, now true and refresh
    // false become "power 1310".
    characters_.setHeroPowerUpRender = [](std::uint32_t, bool enable, std::int32_t value, bool now, bool refresh) {
      gCalls.push_back("power " + std::to_string(enable) + std::to_string(value) + std::to_string(now) +
                       std::to_string(refresh));
    };
    characters_.callNoLoadHeroes = [](std::uint32_t) { gCalls.push_back("call"); };
    setEventCharacterServices(&characters_);
  }
  // Both registered pointers lead to members of this fixture, so they are cleared before the
  // object is destroyed.
  void TearDown() override {
    setEventCharacterServices(nullptr);
    setEventServices(nullptr);
    CharacterCommandTest::TearDown();
  }
  // "ev_chara" with body beside the events "ev_true" and "ev_false", which
  // move the markers of their names.
  void playBranching(const std::string& body) {
    addEvent("ev_true", "character_setPosition('true_marker', {1, 1, 1}, 0)" + at(1));
    addEvent("ev_false", "character_setPosition('false_marker', {1, 1, 1}, 0)" + at(1));
    addEvent("ev_chara", body);
    loadEvents({"ev_chara", "ev_true", "ev_false"});
    ASSERT_TRUE(invoker_->startEvent("ev_chara", 0, false, 0));
    for (int i = 0; i < 4; ++i) frame(kDt);
  }
  // The marker's x tells whether its event ran, since ev_true and ev_false place their markers at
  // x 1. A marker that has no actor counts as not moved.
  bool moved(const char* marker) { return actor(marker) && actor(marker)->position.x == 1.0f; }

  EventServices events_;
  EventCharacterServices characters_;
};

// The player's character stays 3 at first, and even a requested skip cannot end the wait. Once the
// lookup answers 5 the event finishes, and hero at x 9 proves that the command after the wait
// still ran.
TEST_F(CharacterStatusTest, WaitingForAnotherCharacterHoldsTheEventAndASkipStopsThere) {
  gPlayerChara = 3;
  play("character_generalFunction('hero', 0)" + at(1) + "character_generalFunction('hero', 1)" + at(2) +
       "character_setPosition('hero', {9, 0, 0}, 0)" + at(3, 0.5f));
  EXPECT_EQ(actor("hero")->functions, (std::vector<std::int32_t>{0, 1}));
  task("ev_chara")->pushRequestSkip(true);
  for (int i = 0; i < 8; ++i) frame(kDt);
  EXPECT_TRUE(running());
  gPlayerChara = 5;
  // The frame limit turns an event that never ends into a failed expectation instead of an endless
  // loop.
  for (int i = 0; i < 8 && running(); ++i) frame(kDt);
  EXPECT_FALSE(running());
  expectNear(actor("hero")->position, {9.0f, 0.0f, 0.0f, 0.0f});
}

TEST_F(CharacterStatusTest, StateBranchingCallsTheEventTheTerritoryChooses) {
  struct Case {
    const char* name;
    int state;
    bool listed;
    std::int32_t playerOwner;
    const char* movedMarker;  // null: no event called
  };
  // An unlisted 'saber' calls neither event. A listed one is found only for owner 1, so state 1
  // takes the true event while 0 and 2 take the false one. 'PLAYER' is judged by playerAreaOwner
  // instead of the list: state 2 with owner 2 is true, with owner -1 false.
  const Case cases[] = {
      {"saber", 0, false, -1, nullptr},       {"saber", 0, true, -1, "false_marker"},
      {"saber", 1, true, -1, "true_marker"},  {"saber", 2, true, -1, "false_marker"},
      {"PLAYER", 2, false, 2, "true_marker"}, {"PLAYER", 2, false, -1, "false_marker"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.state));
    // Gives each case a fresh fixture. Closing first keeps the calls paired: the first TearDown
    // ends the SetUp that gtest made, and gtest's own TearDown ends the last SetUp here.
    TearDown();
    SetUp();
    // Has to follow SetUp, which empties the list. Areas are asked by name id, the CRC-32 of the
    // name, so the hash goes in.
    if (c.listed) gListed.push_back(ovn::crc32String(c.name));
    gPlayerAreaOwner = c.playerOwner;
    playBranching("character_stateBranchingScript('" + std::string(c.name) + "', " + std::to_string(c.state) +
                  ", 'ev_true', 'ev_false')" + at(1));
    // The null check comes first because a std::string must not be built from a null pointer. With
    // null, both markers are expected to stay put.
    EXPECT_EQ(moved("true_marker"), c.movedMarker && std::string(c.movedMarker) == "true_marker");
    EXPECT_EQ(moved("false_marker"), c.movedMarker && std::string(c.movedMarker) == "false_marker");
  }
}

TEST_F(CharacterStatusTest, AStateOutsideZeroToThreeIsReported) {
  playBranching("character_stateBranchingScript('saber', 4, 'ev_true', 'ev_false')" + at(1));
  EXPECT_NE(lastError().find("CharaStateId is Invalid(4)"), std::string::npos);
  EXPECT_FALSE(moved("true_marker") || moved("false_marker"));
}

// The last float speed is given as 0/0, which is not a finite number, and is expected to arrive as
// 0.
TEST_F(CharacterStatusTest, StatesCampsAndInvincibility) {
  play("character_eventFloatDamageStart('a', {1, 0, 2}, 3, 4, 0/0)" + at(1) + "character_eventDeadStart('b')" +
       at(2) + "character_eventEnemySetCampColor('c', 1)" + at(3) + "character_setInvincible('c', true)" + at(4) +
       "character_changeControllerMode('c', 2)" + at(5));
  EXPECT_EQ(actor("a")->state, 47);
  expectNear(actor("a")->floatSource, {1.0f, 0.0f, 2.0f, 0.0f});
  expectNear(actor("a")->floatSpeeds, {3.0f, 4.0f, 0.0f, 0.0f});
  EXPECT_EQ(actor("b")->state, 50);
  EXPECT_EQ(actor("c")->camp, 1);
  EXPECT_TRUE(actor("c")->invincible);
  EXPECT_EQ(actor("c")->controller, 2);
}

// Hero numbers are turned into character indices before registration: 60 becomes 302, 2 becomes 3
// and 99 becomes 1. The last argument is not always passed through: 5 arrives as 0 for 'second'
// but as 5 for 'other'.
TEST_F(CharacterStatusTest, ATemporaryCharacterIsTheHeroNumbersCharacter) {
  GameTask* game = GameTask::createInstance(&root_);
  ASSERT_NE(game, nullptr);
  game->setGender(1);
  play("character_addTemporaryCharacter('guest', 60, 4)" + at(1) +
       "character_addTemporaryCharacter('second', 2, 5)" + at(2) +
       "character_addTemporaryCharacter('other', 99, 5)" + at(3) + "character_setVisible('guest', true)" + at(4));
  std::vector<std::string> mobs;
  // Other kinds of registration are left out, and the remaining ones keep the order of the
  // commands.
  for (const Registration& r : gRegistrations) {
    if (r.kind == 2) mobs.push_back(r.name + " " + std::to_string(r.index) + " " + std::to_string(r.value));
  }
  EXPECT_EQ(mobs, (std::vector<std::string>{"guest 302 4", "second 3 0", "other 1 5"}));
  EXPECT_TRUE(actor("guest")->visible);
}

TEST_F(CharacterStatusTest, UnitCommandsReachTheEnemyManagerAndSwitchesPostTheirMessages) {
  play("character_startPursue('U')" + at(1) + "character_setRampageLevel('U', 5, true)" + at(2) +
       "character_setDamageLockHpPercent('U', 30)" + at(3) + "character_setDamageLockHpPercent('U', -1)" + at(4) +
       "character_SetSVTPowerUpRender('U', true, 3, false, true, false)" + at(5) + "character_callNoLoadHero('U')" +
       at(6) + "character_SetShowBloodTempleSky(true)" + at(7) + "character_StartJamming(false)" + at(8) +
       "character_SetShowSkyCube(true)" + at(9) + "character_StopPlayerMove(true)" + at(10) +
       "enemy_addEventEnemy('a', 'b')" + at(11));
  frame(kDt);
  // A percentage becomes a ratio, 30 to 0.3, but -1 passes through as -1 and is not divided to
  // -0.01. Of the power-up's last three arguments only the middle one is true, and it arrives as
  // now.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"pursue " + std::to_string(ovn::crc32String("U")), "rampage 5 add",
                                              "lock " + std::to_string(0.3f), "lock " + std::to_string(-1.0f),
                                              "power 1310", "call", "move off"}));
  // The power-up posts nothing without its post flag; the sky does.
  ASSERT_EQ(seen(20006).size(), 1u);
  EXPECT_EQ(seen(20006)[0].category, 2);
  const auto gadgets = seen(40023);
  ASSERT_EQ(gadgets.size(), 1u);
  EXPECT_EQ(gadgets[0].category, 4);
  // The ASSERT on the size ends the test before at(0) could read an empty list.
  ASSERT_EQ(gadgets[0].data.intsA.size(), 1u);
  EXPECT_EQ(gadgets[0].data.intsA.at(0), 21);
  ASSERT_EQ(gadgets[0].data.bools.size(), 1u);
  EXPECT_EQ(gadgets[0].data.bools.at(0), 1u);
  ASSERT_EQ(seen(200060).size(), 1u);
  EXPECT_EQ(seen(200060)[0].category, 1024);
  EXPECT_EQ(seen(20009).size(), 1u);
  // 20005 is the power-up's message, so it must be absent here. The other two must stay out as
  // well, while 200060 and 20009 each arrive once.
  EXPECT_TRUE(seen(20005).empty() && seen(200059).empty() && seen(20008).empty());
}

// Only status 4, the command at index 3, forces the action and then waits. "force" appears once
// although several frames pass, so the waiting command does not repeat its request.
TEST_F(CharacterStatusTest, CharaStatusRestartsTheCounterAndHoldsUntilTheForcedActionIsTaken) {
  play("character_setCharaStatus('hero', 0)" + at(1) + "character_setCharaStatus('hero', 2)" + at(2) +
       "character_setCharaStatus('hero', 3)" + at(3) + "character_setCharaStatus('hero', 4)" + at(4) +
       "character_setCharaStatus('hero', 9)" + at(5));
  for (int i = 0; i < 4; ++i) frame(kDt);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"counter", "force"}));
  ASSERT_NE(command(3), nullptr);
  EXPECT_NE(command(3)->state_, EventCommandBase::kStateFinalized);
  EXPECT_TRUE(running());
  // Index 4 comes after the waiting command and is finished all the same, so the wait holds the
  // event's end but not its later commands.
  for (std::uint32_t i : {0u, 1u, 2u, 4u}) EXPECT_EQ(command(i)->state_, EventCommandBase::kStateFinalized) << i;
  gForced = false;  // the hero took it
  for (int i = 0; i < 4 && running(); ++i) frame(kDt);
  EXPECT_FALSE(running());
}

TEST_F(CharacterStatusTest, StopPlayerMoveSwitchesThePlayersMovementOffAndOn) {
  play("character_StopPlayerMove(true)" + at(1) + "character_StopPlayerMove(false)" + at(2, 0.5f));
  for (int i = 0; i < 4; ++i) frame(kDt);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"move off", "move on"}));
}

// Stopping an event returns the movement it took away, whereas an event that runs to its end
// leaves the movement as its commands set it.
TEST_F(CharacterStatusTest, AnEventStoppedWhileThePlayerCannotMoveGivesTheMovementBack) {
  // Static storage lets the lambdas use the variable without a capture. It also keeps its value
  // between cases, hence the reset at the top of the loop.
  static bool moveEnabled = true;
  // Replaces the fake from SetUp, so these switches change moveEnabled and no longer appear in
  // gCalls.
  characters_.setPlayerMoveEnabled = [](bool on) {
    moveEnabled = on;
    return true;
  };
  characters_.isPlayerMoveEnabled = [](bool* out) {
    *out = moveEnabled;
    return true;
  };
  struct Case {
    const char* what;
    const char* release;  // the event's own release of the movement
    bool stop;            // stopped while it holds, else it runs out
    bool movesBefore;     // before the stop or the end
    bool movesAfter;
  };
  const Case cases[] = {
      {"stopped before its own release", "character_StopPlayerMove(false)", true, false, true},
      {"stopped after its own release", "character_StopPlayerMove(false)", true, true, true},
      {"stopped without a release of its own", "", true, false, true},
      {"run to its end without a release", "", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    moveEnabled = true;
    // The release comes at once, or after the stop (at 5 s).
    const std::string release = c.release[0] ? c.release + at(2, c.movesBefore ? 0.0f : 5.0f) : "";
    // The stop cases end with kHold so that the event is still running when the stop request
    // comes. The last case has none and runs out by itself.
    addEvent("ev_move", "character_StopPlayerMove(true)" + at(1) + release + (c.stop ? kHold : ""));
    loadEvents({"ev_move"});
    ASSERT_TRUE(invoker_->startEvent("ev_move", 0, false, 0));
    frame(kDt);
    if (c.stop) {
      frame(kDt);
      // Proves the starting point: movement is back on only where the event's own release has
      // already run, so the later check shows what the stop itself did.
      EXPECT_EQ(moveEnabled, c.movesBefore);
      task("ev_move")->pushRequestStop();
    }
    for (int i = 0; i < 4 && task("ev_move")->isActive(); ++i) frame(kDt);
    EXPECT_FALSE(task("ev_move")->isActive());
    EXPECT_EQ(moveEnabled, c.movesAfter);
    // The next case uses the name ev_move again with another body, so the old event is cleared
    // first.
    invoker_->clearAll();
  }
}

// Without the manager the command neither calls setHeroPowerUpRender nor posts 20005.
TEST_F(CharacterStatusTest, APowerUpWithoutAnEnemyManagerPostsNothing) {
  gEnemyManager = false;
  play("character_SetSVTPowerUpRender('U', false, 0, true, false, false)" + at(1));
  frame(kDt);
  EXPECT_TRUE(gCalls.empty());
  EXPECT_TRUE(seen(20005).empty());
}

}  // namespace event_command_character_status_test
}  // namespace vask::test
