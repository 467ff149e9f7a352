// The character commands: looking the character up by name at every step,
// and placing, turning, scaling and spinning it over the event's time.
#include "game/event/command/event_command_character.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/game/event/command/character_command_fixture.h"

namespace vask::test {
namespace event_command_character_test {

using namespace character_fixture;

// The missing 'ghost' costs only its own command: the error line names it, and the next command
// still moves hero.
TEST_F(CharacterCommandTest, AMissingCharacterIsReportedAndLeftOutWhileTheEventPlaysOn) {
  gMissing.push_back("ghost");
  play("character_setPosition('ghost', {1, 2, 3}, 0)" + at(1) + "character_setPosition('hero', {4, 5, 6}, 0)" +
       at(2));
  EXPECT_NE(std::string(EventCommandBase::lastErrorLine()).find("Actor [ghost] is not found"), std::string::npos);
  expectNear(actor("hero")->position, {4.0f, 5.0f, 6.0f, 0.0f});
}

// The event is started by hand instead of through play, because hero has to exist and be busy
// before the first command looks it up.
TEST_F(CharacterCommandTest, ABusyCharacterHoldsTheEventUntilItIsReady) {
  addEvent("ev_chara", "character_setPosition('hero', {4, 5, 6}, 0)" + at(1));
  loadEvents({"ev_chara"});
  static_cast<FakeActor*>(createFake(nullptr, 14, "hero", -1, 0))->busy = true;
  ASSERT_TRUE(invoker_->startEvent("ev_chara", 0, false, 0));
  for (int i = 0; i < 3; ++i) frame(kDt);
  // Three frames have passed and hero is still at the origin, so a busy character delays the
  // command instead of losing it.
  expectNear(actor("hero")->position, {});
  actor("hero")->busy = false;
  for (int i = 0; i < 3; ++i) frame(kDt);
  expectNear(actor("hero")->position, {4.0f, 5.0f, 6.0f, 0.0f});
}

// A missing component and an unusable one differ. {1, 2} has no third value and makes the whole
// vector zero, while {'x', 2, 3} loses only its x. The 0/0 given as the duration also counts as 0,
// so that move is done at once.
TEST_F(CharacterCommandTest, VectorsWithANilKeyAreZeroAndNonNumbersReadAsZero) {
  play("character_setPosition('a', {1, 2}, 0)" + at(1) + "character_setPosition('b', {'x', 2, 3}, 0)" + at(2) +
       "character_setPosition('c', {0/0, 1/0, 3}, 0/0)" + at(3));
  expectNear(actor("a")->position, {});
  expectNear(actor("b")->position, {0.0f, 2.0f, 3.0f, 0.0f});
  // Non-finite script numbers count as 0.
  expectNear(actor("c")->position, {0.0f, 0.0f, 3.0f, 0.0f});
}

// The first move would take x to 8 in two seconds, but the second starts after one, at about x 4,
// and leads to z 4.
TEST_F(CharacterCommandTest, ASecondMoveCancelsTheFirstWithoutASnapBack) {
  play("character_setPosition('hero', {8, 0, 0}, 2)" + at(1) + "character_setPosition('hero', {0, 0, 4}, 1)" +
       at(2, 1.0f));
  for (int i = 0; i < 3; ++i) frame(kDt);  // the first moves to x 4 by 1 s
  EXPECT_GT(actor("hero")->position.x, 0.5f);
  for (int i = 0; i < 12; ++i) frame(kDt);
  expectNear(actor("hero")->position, {0.0f, 0.0f, 4.0f, 0.0f});
  // A cancelled move must not jump to its goal on the way out, so no recorded warp may reach x 8.
  for (const Vector4& w : actor("hero")->warps) EXPECT_LT(w.x, 8.0f);
}

TEST_F(CharacterCommandTest, TurningTowardAnAttachedActorTakesTheShorterWayThroughHalfATurn) {
  play("character_setPosRot('hero', {0, 0, 0}, {0, 170, 0})" + at(1) +
       "character_setRotation('hero', {0, -170, 0}, 1, false)" + at(2, 0.5f) +
       "common_attachPosition(0, 'gadget_post', '', '', false) " + kHold);
  // Facing the post at the origin is yaw 0; the asked yaw is -170 degrees.
  actor("hero")->position = {0.0f, 0.0f, -5.0f, 0.0f};
  std::vector<float> yaws;
  // Every frame's yaw is kept, because the final angle alone would not show which way round the
  // character turned.
  for (int i = 0; i < 8; ++i) {
    frame(kDt);
    yaws.push_back(actor("hero")->rotation.y / kDeg);
  }
  // From 170 it turns 20 degrees through 180, never back through 0.
  for (float yaw : yaws) EXPECT_GE(yaw, 169.9f) << yaw;
  // The yaw runs on past 180 and is not wrapped: -170 is reached as 190, which is 170 plus 20.
  EXPECT_NEAR(yaws.back(), 190.0f, 1e-2f);
}

// With no attached actor, the relative flag makes no difference. Yaw goes from 20 to 50 with the
// flag false, and pitch from 10 to 15 with it true.
TEST_F(CharacterCommandTest, TurningWithoutAnAttachmentAddsAndRelativeAdds) {
  play("character_setPosRot('hero', {0, 0, 0}, {10, 20, 0})" + at(1) +
       "character_setRotation('hero', {0, 30, 0}, 0, false)" + at(2) +
       "character_setRotation('hero', {5, 0, 0}, 0, true)" + at(3));
  expectNear(actor("hero")->rotation, {15.0f * kDeg, 50.0f * kDeg, 0.0f, 0.0f});
}

// The warp starts at half a second, which leaves time to place the gadget after play. The gadget's
// y of 3 and the argument -1 give hero a y of 4.
TEST_F(CharacterCommandTest, WarpStandsAboveTheGadgetAndSpinNeverCompletes) {
  play("character_worp('hero', 'gadget_door', -1)" + at(1, 0.5f) + "character_spin('top', {0, 50, 0}, false)" +
       at(2));
  actor("gadget_door")->position = {2.0f, 3.0f, 4.0f, 0.0f};
  for (int i = 0; i < 3; ++i) frame(kDt);
  expectNear(actor("hero")->position, {2.0f, 4.0f, 4.0f, 0.0f});
  for (int i = 0; i < 12; ++i) frame(kDt);
  ASSERT_NE(command(1), nullptr);
  // The spin has no end of its own, so its command is never finalized and keeps the event active.
  EXPECT_NE(command(1)->state_, EventCommandBase::kStateFinalized);
  EXPECT_TRUE(task("ev_chara") && task("ev_chara")->isActive());
  EXPECT_GT(std::fabs(actor("top")->rotation.y), 0.1f);
}

class CharacterCameraTest : public CharacterCommandTest {
protected:
  // Set in the constructor because gtest runs SetUp only afterwards, so the flag is already in
  // place when the fixture is prepared.
  CharacterCameraTest() { withCamera_ = true; }
};

TEST_F(CharacterCameraTest, WarpCutsTheCameraAndLetsTheCharacterSettle) {
  // Only the gadget is missing. The character 'ghost_walker' can be found, so its empty warp list
  // comes from the failed gadget lookup.
  gMissing.push_back("no_gadget");
  play("character_worp('hero', 'gadget_door', -1)" + at(1) + "character_worp('ghost_walker', 'no_gadget', 0)" +
       at(2));
  for (int i = 0; i < 3; ++i) frame(kDt);
  ASSERT_NE(gCamera, nullptr);
  // Both cut the camera; only the one with its gadget moves its character.
  EXPECT_EQ(gCamera->blendCancels, 2);
  EXPECT_EQ(actor("hero")->settles, 1);
  EXPECT_EQ(actor("ghost_walker")->settles, 0);
  EXPECT_TRUE(actor("ghost_walker")->warps.empty());
}

// Played through to the end, the scale reaches 2 in its own time and the reset leaves position and
// motion untouched.
TEST_F(CharacterCommandTest, SkipResetActsOnlyWhenTheEventIsSkipped) {
  const std::string body = "character_setScale('hero', {2, 2, 2}, 4)" + at(1) +
                           "character_skipReset('hero', {7, 0, 0}, {0, 90, 0}, {0, 0, 0}, 'EVT_IDLE1', 7)" + at(2);
  play(body);
  for (int i = 0; i < 24; ++i) frame(kDt);
  expectNear(actor("hero")->scale, {2.0f, 2.0f, 2.0f, 0.0f});
  expectNear(actor("hero")->position, {});
  EXPECT_TRUE(actor("hero")->motions.empty());
}

// kHold keeps the event alive for the skip. Three frames are far short of the scale's four
// seconds, so the full size of 2 shows that a skip takes running commands to their end values.
TEST_F(CharacterCommandTest, ASkipPutsTheCharacterAtItsResetPlace) {
  play("character_setScale('hero', {2, 2, 2}, 4)" + at(1) +
       "character_skipReset('hero', {7, 0, 0}, {0, 90, 0}, {0, 0, 0}, 'EVT_IDLE1', 7)" + at(2) + kHold);
  task("ev_chara")->pushRequestSkip(true);
  for (int i = 0; i < 3; ++i) frame(kDt);
  expectNear(actor("hero")->scale, {2.0f, 2.0f, 2.0f, 0.0f});
  expectNear(actor("hero")->position, {7.0f, 0.0f, 0.0f, 0.0f});
  expectNear(actor("hero")->rotation, {0.0f, 90.0f * kDeg, 0.0f, 0.0f});
  EXPECT_EQ(actor("hero")->motions, std::vector<std::string>{"EVT_IDLE1"});
}

TEST_F(CharacterCommandTest, ShowingEntersTheEventStateInABlockingEventAndAllPostsTheDrawSwitch) {
  play("character_setVisible('hero', true)" + at(1) + "character_setVisible('ALL', false)" + at(2),
       "setCoroutineNormalFlag()");
  // The stage acknowledges the blocking event's entry.
  const std::int32_t acks[] = {EventInvoker::kCodeActorAckA, EventInvoker::kCodeActorAckB, EventInvoker::kCodeGadgetAck};
  for (std::int32_t code : acks) message::sendMessage({0x20, code, -1}, message::ROUTE_LOCAL, false, {});
  // Stops at the first frame that shows hero, with ten frames as the limit, so the state is read
  // right after the change.
  for (int i = 0; i < 10 && !actor("hero")->visible; ++i) frame(kDt);
  EXPECT_TRUE(actor("hero")->visible);
  EXPECT_EQ(actor("hero")->state, EventCommandCharacter_SetVisible::kEventState);
  // Gives the second command's message one more frame to arrive before it is looked for.
  frame(kDt);
  const auto posted = seen(EventCommandCharacter_SetVisible::kDrawAllCode);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].data.bools.size(), 1u);
  // 0 is the false that was passed with 'ALL'.
  EXPECT_EQ(posted[0].data.bools.at(0), 0u);
  EXPECT_FALSE(actor("PLAYER")->visible);
}

}  // namespace event_command_character_test
}  // namespace vask::test
