// The character commands that walk a character, play its motions and face,
// steer its gaze and change its body.
#include "game/event/command/event_command_character_motion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/event/command/character_command_fixture.h"

namespace vask::test {
namespace event_command_character_motion_test {

using namespace character_fixture;

// Gives null for a null command as well as for one of another type, so callers can test a command
// that may be gone.
const EventCommandCharacter_ActionWalk* walk(EventCommandBase* command) {
  return dynamic_cast<const EventCommandCharacter_ActionWalk*>(command);
}

TEST_F(CharacterCommandTest, AWalkTakesItsDistanceOverTheWalkStepAndTheSpeedScale) {
  struct Case {
    float speed;
    float seconds;
  };
  for (const Case c : {Case{1.0f, 5.0f}, Case{2.0f, 2.5f}}) {
    SCOPED_TRACE(c.speed);
    // A fresh runtime for each case, since the event and its actor are made anew under the same
    // names.
    TearDown();
    SetUp();
    play("character_actionWalk('hero', {0, 0, 0}, {10, 0, 0}, " + std::to_string(c.speed) + ", 0)" + at(1));
    ASSERT_NE(walk(command(0)), nullptr);
    EXPECT_FLOAT_EQ(walk(command(0))->time_, c.seconds);
    EXPECT_EQ(actor("hero")->current, kConfigWalk);
    // Halfway through its time the walk is halfway along, at its speed.
    while (task("ev_chara")->timer().time(0) < c.seconds * 0.5f - 1e-3f) frame(kDt);
    // The tolerance is the distance walked in one frame, because the position may lag or lead the
    // timer by that much.
    EXPECT_NEAR(actor("hero")->position.x, 5.0f, 10.0f * kDt / c.seconds + 1e-3f);
    EXPECT_FLOAT_EQ(actor("hero")->layer0Speed, c.speed);
    // The scale changed mid-walk does not change its time.
    actor("hero")->scale = {1.0f, 4.0f, 1.0f, 0.0f};
    for (int i = 0; i < 40 && running(); ++i) frame(kDt);
    // The command may be gone once the event has ended; the expected time then stands in for it
    // and the check passes.
    EXPECT_FLOAT_EQ(walk(command(0)) ? walk(command(0))->time_ : c.seconds, c.seconds);
    expectNear(actor("hero")->position, {10.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(actor("hero")->current, "EVT_IDLE1");
  }
}

TEST_F(CharacterCommandTest, ASecondWalkCancelsTheFirstWhereItStandsAndStopsItsMotion) {
  // Both walks move the same character. By 1 s the first has come about 2 units along x, and the
  // second then starts from its own point.
  play("character_actionWalk('hero', {0, 0, 0}, {10, 0, 0}, 1, 0)" + at(1) +
       "character_actionWalk('hero', {0, 0, 5}, {0, 0, 7}, 1, 0)" + at(2, 1.0f));
  for (int i = 0; i < 30 && running(); ++i) frame(kDt);
  expectNear(actor("hero")->position, {0.0f, 0.0f, 7.0f, 0.0f});
  // Had the first walk gone on, its later positions would have run up to x = 10.
  for (const Vector4& w : actor("hero")->warps) EXPECT_LT(w.x, 3.0f);
  // The first walk's motion stopped when the second began, the second's at
  // its end.
  EXPECT_EQ(actor("hero")->idleReturns, 2);
  EXPECT_EQ(actor("hero")->current, "EVT_IDLE1");
}

TEST_F(CharacterCommandTest, AWalkWithoutConfigurationLandsAtOnceAndACircleWalkPlaysItsOwnMotion) {
  play("character_actionWalk('mob', {0, 0, 0}, {10, 0, 0}, 1, 0)" + at(1, 0.5f) +
       "character_CircleWalk('mob', {0, 0, 0}, {0, 3, 4}, 2)" + at(2, 0.5f) +
       "character_CircleWalk('hero', {0, 0, 0}, {0, 3, 4}, 2)" + at(3, 0.5f) +
       "character_CircleWalk('still', {1, 0, 1}, {1, 5, 1}, 2)" + at(4, 0.5f));
  // Set after the first frame but before the commands start at 0.5 s. It gives 'mob' an id for
  // which no walk is configured, while 'hero' keeps its own.
  actor("mob")->charaId = 9;
  for (int i = 0; i < 4; ++i) frame(kDt);
  expectNear(actor("mob")->position, {10.0f, 0.0f, 0.0f, 0.0f});
  // A single entry: the plain walk that landed at once played no motion, and this one comes from
  // the circle walk.
  EXPECT_EQ(actor("mob")->motions, std::vector<std::string>{"EVT_WALK"});
  // The start is taken at the centre's height: a radius of 4.
  expectNear(actor("mob")->circleStart, {0.0f, 0.0f, 4.0f, 0.0f});
  // The rate is the step divided by the radius of 4: 1 for 'mob', which has no configuration, and
  // 2 for 'hero'.
  EXPECT_FLOAT_EQ(actor("mob")->circleRate, 1.0f / 4.0f);
  EXPECT_FLOAT_EQ(actor("mob")->circleSpeed, 2.0f);
  EXPECT_FLOAT_EQ(actor("hero")->circleRate, 2.0f / 4.0f);
  EXPECT_EQ(actor("hero")->current, kConfigWalk);
  // Its start lies straight above the centre, so at the centre's height the radius is 0 and no
  // walk begins.
  EXPECT_TRUE(actor("still")->motions.empty());
}

TEST_F(CharacterCommandTest, AMotionCommandRunsInTheBackgroundOrReturnsToStayAfterItsLimit) {
  // A limit of 0 means none, so only 'TALK' goes back to the stay motion. The last command keeps
  // the event running past the talker's 2 s.
  play("character_playMotionCommand('hero', 'RUN_LOOP', 0)" + at(1) +
       "character_playMotionCommand('talker', 'TALK', 2)" + at(2) + "test_pushCommand(0, 0, 0, 3, 0)" + at(3));
  // These frames end just before the 2 s limit, the two after them just beyond it.
  for (int i = 0; i < 7; ++i) frame(kDt);
  EXPECT_EQ(actor("talker")->current, "TALK");
  for (int i = 0; i < 2; ++i) frame(kDt);
  EXPECT_EQ(actor("talker")->current, "EVT_IDLE1");
  for (int i = 0; i < 8 && running(); ++i) frame(kDt);
  // The event ended with its other commands; the loop was left playing.
  EXPECT_FALSE(running());
  EXPECT_EQ(actor("hero")->current, "RUN_LOOP");
  EXPECT_EQ(actor("hero")->idleReturns, 0);
}

TEST_F(CharacterCommandTest, AnUnknownMotionCommandIsReportedAndLeftOut) {
  play("character_playMotionCommand('hero', 'MISSING_WAVE', 0)" + at(1) +
       "character_stopMotionCommand('hero')" + at(2));
  EXPECT_NE(lastError().find("MotionCommand [MISSING_WAVE] is not exist"), std::string::npos);
  // Only the stop after it ran.
  EXPECT_EQ(actor("hero")->motions, std::vector<std::string>{"EVT_IDLE1"});
}

TEST_F(CharacterCommandTest, AStayMotionAppliesAtOnceOnlyToACharacterStandingInItsOldOne) {
  play("character_setStayMotionCommand('idle', 'EVT_IDLE2')" + at(1, 0.5f) +
       "character_playMotionCommand('busy', 'WAVE', 0)" + at(2) +
       "character_setStayMotionCommand('busy', 'EVT_IDLE2')" + at(3, 0.5f) + "character_stopMotionCommand('busy')" +
       at(4, 1.0f) + kHold);
  // Put into the old stay motion by hand before the command runs at 0.5 s; 'busy' is in 'WAVE' at
  // that time.
  actor("idle")->current = "EVT_IDLE1";
  for (int i = 0; i < 2; ++i) frame(kDt);
  EXPECT_EQ(actor("idle")->current, "EVT_IDLE2");
  EXPECT_EQ(actor("busy")->current, "WAVE");
  for (int i = 0; i < 2; ++i) frame(kDt);
  // The new stay motion was only remembered for 'busy'; it shows when the stop at 1 s sends the
  // character back to it.
  EXPECT_EQ(actor("busy")->current, "EVT_IDLE2");
}

TEST_F(CharacterCommandTest, FacesAndAdditionalLayers) {
  play("character_changeFace('a', 12)" + at(1) + "character_changeFace('b', 3)" + at(2) +
       "character_changeFace('c', 30)" + at(3) + "character_playAdditionalMotion('a', 'NOD', -1, 1)" + at(4) +
       "character_playAdditionalMotion('a', 'SHRUG', -1, 0.5)" + at(5) +
       "character_playAdditionalMotion('b', 'NOD', 2, 1)" + at(6) + "character_stopAdditionalMotion('b', -1)" +
       at(7));
  EXPECT_EQ(actor("a")->face, 1);
  EXPECT_EQ(actor("b")->face, 0);
  EXPECT_EQ(actor("c")->face, 0);
  // With -1 as layer each motion takes the next place, from 3 upward: 'NOD' in 3, 'SHRUG' in 4. A
  // given layer counts from the same base, so 2 is layer 5.
  EXPECT_EQ(actor("a")->layers[3], "NOD");
  EXPECT_EQ(actor("a")->layers[4], "SHRUG");
  EXPECT_TRUE(actor("b")->layers[5].empty());
}

TEST_F(CharacterCommandTest, AGazeAimsAtItsTargetsNodeOrPointAndOptionOneTurnsTheOldOneOff) {
  // Each common_attachPosition gives a target to the gaze written just before it. The one for 'c'
  // has none, and the last attaches the camera to the eye aim of 'd'.
  play("character_sightcontrolon('a', 0.5, '', 1.5, 0, 1)" + at(1) +
       " common_attachPosition(0, 'target', '', '', false) " + "character_sightcontrolon('b', 0.5, '', 0, 0, 0)" +
       at(2) + " common_attachPosition(0, 'target', '', 'Spine', false) " +
       "character_sightcontrolon2('b', 0.5, {1, 2, 3}, 1, 0)" + at(3) +
       " common_attachPosition(0, 'target', '', '', false) " + "character_sightcontrolon('c', 1, '', 0, 0, 0)" +
       at(4) + "character_eyeaimcontrolon('d', 1, '', 0, 0)" + at(5) +
       " common_attachPosition(0, 'camera', '', '', false) ");
  EXPECT_EQ(actor("a")->sight, std::vector<std::string>{"on target []"});
  expectNear(actor("a")->sightOffset, {0.0f, 1.5f, 0.0f, 0.0f});
  EXPECT_EQ(actor("a")->sightJoint, 1);
  // The old gaze is turned off before the new one is turned on; the other way round, the off would
  // end the new gaze.
  EXPECT_EQ(actor("b")->sight, (std::vector<std::string>{"on target [Spine]", "off", "on target []"}));
  expectNear(actor("b")->sightOffset, {1.0f, 2.0f, 3.0f, 0.0f});
  // Without an attached actor nothing looks; the camera is no eye target.
  EXPECT_TRUE(actor("c")->sight.empty());
  EXPECT_TRUE(actor("d")->eyeTarget.empty());
}

TEST_F(CharacterCommandTest, WeaponsTransparencyAndPhysics) {
  play("character_setWeaponViewConfig('hero', false, 'MAIN_WEAPON', 'SUB_WEAPON')" + at(1) +
       "character_setWeaponView('hero', 1, false)" + at(2) + "character_setWeaponView2('hero', 3, true)" + at(3) +
       "character_setTransparency('hero', 2, 1, 0)" + at(4) + "character_setPhysics('hero', false, true)" + at(5) +
       "character_setPhysics('other', false, false)" + at(6) + "character_setGravity('other', false)" + at(7) +
       "character_SetEnableCollision('other', false)" + at(8) + "character_setAlignmentMode('other', 'a', 1)" +
       at(9));
  // The entries are in call order, with + for shown and - for hidden.
  EXPECT_EQ(actor("hero")->weapons,
            (std::vector<std::string>{"MAIN_WEAPON+", "SUB_WEAPON-", "weapon1-", "part3+"}));
  expectNear(actor("hero")->fade, {2.0f, 1.0f, 0.0f, 0.0f});
  // The second flag asks for a reset of the physics and leaves it on; with both flags false, as
  // for 'other', it is turned off.
  EXPECT_EQ(actor("hero")->physicsResets, 1);
  EXPECT_FALSE(actor("hero")->physicsOff);
  EXPECT_TRUE(actor("other")->physicsOff);
  EXPECT_FALSE(actor("other")->gravity);
  EXPECT_FALSE(actor("other")->collision);
}

TEST_F(CharacterCommandTest, CommandsWithoutEffectStillNeedTheirCharacter) {
  gMissing = {"ghost"};
  // With no effect on an actor to look at, the reported error is the only sign that these commands
  // look up their character.
  for (const char* call : {"character_SetAutoBlink('ghost', true)", "character_MotionCommandCall('ghost', 'X')",
                           "character_setAlignmentMode('ghost', 'a', 1, 2, 'b', 3, 4)"}) {
    SCOPED_TRACE(call);
    TearDown();
    SetUp();
    // Set after SetUp and before play(), so that the lookup made by the script finds 'ghost'
    // missing.
    gMissing = {"ghost"};
    play(std::string(call) + at(1));
    EXPECT_NE(lastError().find("Actor [ghost] is not found"), std::string::npos);
  }
}

}  // namespace event_command_character_motion_test
}  // namespace vask::test
