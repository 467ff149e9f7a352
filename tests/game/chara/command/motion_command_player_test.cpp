/*
 * Runs small motion-command lists through the player and checks where each track stands and what
 * reaches the recording actor. Lists are written as bytes, loaded through the pool and started by
 * name or id; step then runs the tracks, and postStep carries out the effect and sound requests
 * queued since. A step first drops requests left from before it, so the request tests queue and
 * then call postStep with no step in between. Track positions count words from the start of the
 * track's stream, and a waiting track rests on the command it waits for.
 */
#include "game/chara/command/motion_command_player.h"

#include <gtest/gtest.h>

#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_task.h"
#include "game/stage/game_task.h"
#include "tests/game/chara/command/motion_command_player_fixture.h"

namespace vask::test {
namespace {

using namespace ovn::test;  // NOLINT: the writer's command helpers

using PlayerFrames = MotionCommandPlayerFixture;
using PlayerFlow = MotionCommandPlayerFixture;
using PlayerRequests = MotionCommandPlayerFixture;
using PlayerLists = MotionCommandPlayerFixture;

// ---- Starting, stopping, owners ------------------------------------------------------------

TEST_F(PlayerLists, StartsOnlyKnownListsAndRestartsOnlyWhenAsked) {
  // B has no commands at all; it is here only as a known name, so that the play lock is what
  // refuses it further down.
  loadLists({{"A", {mcomMotion("MOT_0001", true, 0.0f, -1.0f), mcomFrameWait(30.0f)}}, {"B", {}}});
  EXPECT_FALSE(play("MISSING"));
  EXPECT_FALSE(player_->isPlaying());
  // Nothing run yet counts as ended: a state waiting for the end of a list
  // the file lacks goes on.
  EXPECT_TRUE(player_->isEnded());
  ASSERT_TRUE(play("A"));
  EXPECT_FALSE(player_->isEnded());
  EXPECT_TRUE(player_->isPlaying());
  EXPECT_TRUE(player_->isPlayingList("A"));
  EXPECT_EQ(player_->currentListId(), ovn::crc32String("A"));
  EXPECT_STREQ(player_->currentListName(), "A");
  EXPECT_STREQ(player_->lastStartedListName(), "A");
  player_->step(kDt);
  // MOTION takes 7 words and starts at 0, so the FRAMEWAIT after it sits at 7. FRAMEWAIT itself
  // takes 3 words, so later tests read 10 after one has fired and 13 after two.
  EXPECT_EQ(player_->trackPosition(0), 7);  // waits on FRAMEWAIT 30

  // The same list without restart: refused, still where it was.
  EXPECT_FALSE(player_->playById(ovn::crc32String("A"), 1, false, false));
  EXPECT_EQ(player_->trackPosition(0), 7);
  // With restart: from position 0 again.
  EXPECT_TRUE(player_->playById(ovn::crc32String("A"), 1, true, false));
  EXPECT_EQ(player_->trackPosition(0), 0);
  const std::uint32_t a = ovn::crc32String("A");
  // A restart reports the end of the running list before the new start. Neither the unknown list
  // nor the refused start reached the callbacks, or there would be more than three entries.
  EXPECT_EQ(actor_->log, (std::vector<std::string>{"start " + std::to_string(a), "end " + std::to_string(a),
                                                   "start " + std::to_string(a)}));

  // A play lock refuses every start; a stop ends the list.
  player_->setPlayLock(true);
  EXPECT_FALSE(play("B"));
  player_->setPlayLock(false);
  player_->stop(1, false, 0);
  EXPECT_FALSE(player_->isPlaying());
  EXPECT_TRUE(player_->isEnded());
  EXPECT_EQ(player_->currentListName(), nullptr);
  // A stop also forgets the list started last, unlike a branch by PLAY_MC, which leaves it as it
  // was.
  EXPECT_EQ(player_->lastStartedListId(), 0u);
  EXPECT_EQ(player_->entryIndex(), -1);
  ASSERT_TRUE(play("A"));
  player_->reset();
  EXPECT_TRUE(player_->isEnded());
}

// The player finds its file by container id, so it has to notice during a step that the id no
// longer leads to a file. The list then ends, and a state that waits for isEnded is not left
// hanging.
TEST_F(PlayerLists, AReleasedFileStopsTheListAtTheNextStep) {
  const std::uint32_t id = loadLists({{"A", {mcomFrameWait(30.0f)}}});
  ASSERT_TRUE(play("A"));
  ovn::MotionCommandPool::getInstance()->release(id);
  player_->step(kDt);
  EXPECT_FALSE(player_->isPlaying());
  EXPECT_TRUE(player_->isEnded());
}

TEST_F(PlayerLists, TheActorStepsItsRuntimeAndOwnsIt) {
  loadLists({{"A", {mcomFrameWait(30.0f)}}});
  ASSERT_TRUE(play("A"));
  // The actor's frame: updateModel steps, animate runs the requests.
  MotionEffectRequest* request = player_->newEffectRequest();
  // A new request has kind play unless set otherwise, so a key is enough to make it one.
  request->request.key = 128;
  frame(actor_);
  EXPECT_TRUE(actor_->effects.empty());  // the step dropped the early request
  EXPECT_GT(player_->elapsedTime(), 0.0f);
  // Queued after the step this time, so animate finds it still in the queue and hands it to the
  // actor.
  player_->newEffectRequest()->request.key = 128;
  actor_->animate(kDt);
  ASSERT_EQ(actor_->effects.size(), 1u);
  // Foot events carry the runtime's event id.
  player_->setCallbackHash(77);
  // The event goes through the model actor's own handling, which asks the runtime for its id and
  // passes that to onFootEvent.
  actor_->onActorEvent(6);
  EXPECT_EQ(actor_->feet, std::vector<std::uint32_t>{77});
  EXPECT_EQ(actor_->getMotionCommandEventId(), 77u);
  // The actor's reset stops the list.
  actor_->reset();
  EXPECT_FALSE(player_->isPlaying());
}

// Slot 0 stands for no group: two calls give two different ids. Any other slot keeps its first id
// until clearAttackIds, so hits that share a slot share one id; taking an id for slot 0 in between
// does not disturb slot 3.
TEST_F(PlayerLists, AttackIdsOfAGroupLastUntilCleared) {
  const std::int32_t group3 = player_->attackIdForSlot(3);
  EXPECT_NE(group3, 0);
  EXPECT_EQ(player_->attackIdForSlot(3), group3);
  const std::int32_t fresh = player_->attackIdForSlot(0);
  EXPECT_NE(player_->attackIdForSlot(0), fresh);
  EXPECT_EQ(player_->attackIdForSlot(3), group3);
  player_->clearAttackIds();
  EXPECT_NE(player_->attackIdForSlot(3), group3);
}

// ---- The frame check ---------------------------------------------------------------------

TEST_F(PlayerFrames, CommandsFireWhenTheFramePassesThem) {
  // The waits are passed in stream order: the track holds at the first one that does not fire, so
  // 12 is not looked at before 10 has fired, and 30 still holds it at 13 (7 + 3 + 3).
  loadLists({{"A",
              {mcomMotion("MOT_0001", true, 0.0f, -1.0f), mcomFrameWait(10.0f), mcomFrameWait(12.0f),
               mcomFrameWait(30.0f)}}});
  ASSERT_TRUE(play("A"));
  player_->step(kDt);  // the motion starts at 0
  EXPECT_EQ(player_->trackPosition(0), 7);
  stepAt(9.0f);
  EXPECT_EQ(player_->trackPosition(0), 7);
  // 9 to 13: both 10 and 12 fire in this step.
  stepAt(13.0f);
  EXPECT_EQ(player_->trackPosition(0), 13);
  EXPECT_EQ(firedLines(), 2);
  EXPECT_FLOAT_EQ(player_->previousFrame(), 13.0f);
}

// The window of a step runs from the previous frame to the current one and both ends belong to it,
// except that a window of no length fires nothing. A command on the border still fires once,
// because the track has moved past it by the next step.
TEST_F(PlayerFrames, AFrameFiresOnceTheWindowStartsOrEndsOnIt) {
  loadLists({{"A", {mcomMotion("MOT_0001", true, 0.0f, -1.0f), mcomFrameWait(10.0f), mcomFrameWait(50.0f)}}});
  ASSERT_TRUE(play("A"));
  player_->step(kDt);
  stepAt(10.0f);  // 0 to 10: 10 fires at the window's end
  EXPECT_EQ(player_->trackPosition(0), 10);

  // A is still the current list, so without restart this start would be refused and the track
  // would stay at 10.
  ASSERT_TRUE(player_->playById(ovn::crc32String("A"), 1, true, false));
  player_->step(kDt);
  // Set by hand so that the next window starts exactly on the command's frame; the step above left
  // the motion at its start.
  player_->setPreviousFrame(10.0f);
  stepAt(10.0f);  // 10 to 10: nothing passes
  EXPECT_EQ(player_->trackPosition(0), 7);
  stepAt(10.5f);  // 10 to 10.5
  EXPECT_EQ(player_->trackPosition(0), 10);
}

// When the frame goes backwards in a looping motion, the window is made of two pieces: from the
// previous frame to the range's end, and from its start to the current frame. Here that is 38 to
// 40 and 0 to 2, so 20 lies outside and holds the track.
TEST_F(PlayerFrames, ALoopingMotionFiresAcrossItsWrap) {
  loadLists({{"A",
              {mcomMotion("MOT_0001", true, 0.0f, 40.0f), mcomFrameWait(39.0f), mcomFrameWait(1.0f),
               mcomFrameWait(20.0f)}}});
  ASSERT_TRUE(play("A"));
  player_->step(kDt);
  // The wrap is worked out from this end, so the frames below mean nothing if the motion runs to
  // another one.
  ASSERT_FLOAT_EQ(model()->getMotionEndFrame(0), 40.0f);
  // The window 0 to 38 contains frame 1, but that command stands behind the one for 39 and is not
  // reached yet.
  stepAt(38.0f);
  EXPECT_EQ(player_->trackPosition(0), 7);
  stepAt(2.0f);  // 38 to 2 over the end at 40: 39 and 1 fire
  EXPECT_EQ(player_->trackPosition(0), 13);
  EXPECT_EQ(firedLines(), 2);
}

// With an empty range no frame could ever pass a FRAMEWAIT, and the list would hang. The player
// lets all of them through instead, even 500.
TEST_F(PlayerFrames, NegativeFramesAndEmptyRangesFireAtOnce) {
  loadLists({{"A", {mcomFrameWait(-1.0f), mcomFrameWait(5.0f), mcomFrameWait(500.0f)}},
             {"B", {mcomMotion("NO_SUCH_MOTION", false, 3.0f, 9.0f), mcomFrameWait(5.0f), mcomFrameWait(500.0f)}}});
  // No MOTION yet: the range is 0 to 0 and everything fires.
  ASSERT_TRUE(play("A"));
  player_->step(kDt);
  EXPECT_FALSE(player_->isPlaying());
  // A motion the model lacks leaves the range at 0 to 0.
  ASSERT_TRUE(play("B"));
  player_->step(kDt);
  EXPECT_FALSE(player_->isPlaying());
  // The 3 and 9 given in the MOTION command are not kept when the model has no such motion.
  EXPECT_EQ(player_->rangeEnd(), 0.0f);
  // Waits that fall through this way write no "[time]" line, so firedLines counts only those
  // passed by a real window.
  EXPECT_EQ(firedLines(), 0);
}

// WAIT takes no frame of its own but ends with the motion's range: 15 is short of 20, and 20
// itself is enough. The FRAMEWAIT of -1 behind it fires at once, so the list ends in that same
// step.
TEST_F(PlayerFrames, WaitHoldsTheTrackUntilTheRangesEnd) {
  loadLists({{"A", {mcomMotion("MOT_0001", false, 0.0f, 20.0f), mcomWait(), mcomFrameWait(-1.0f)}}});
  ASSERT_TRUE(play("A"));
  player_->step(kDt);
  stepAt(15.0f);
  EXPECT_TRUE(player_->isPlaying());
  stepAt(20.0f);
  EXPECT_FALSE(player_->isPlaying());
}

// ---- Flow -----------------------------------------------------------------------------------

TEST_F(PlayerFlow, GotosOfTwoTracksMakeOneJumpToEachTracksLabel) {
  McomFileSpec spec;
  // Every entry has one slot for each of these tracks; a track without commands is given as
  // nullopt.
  spec.trackCount = 3;
  McomTrack zero;
  zero.commands = {mcomMotion("MOT_0001", true, 0.0f, -1.0f), mcomLoopLabel(1, 3), mcomFrameWait(50.0f)};
  McomTrack one;
  one.commands = {mcomGoto(1), mcomLabel(1), mcomFrameWait(51.0f)};
  McomTrack two;
  two.commands = {mcomGoto(1), mcomComment("x"), mcomLabel(1), mcomFrameWait(52.0f)};
  spec.entries.push_back(McomEntry{"A", {zero, one, two}});
  loadFile(writeMotionCommandFile(spec));
  ASSERT_TRUE(play("A"));
  player_->step(kDt);
  // One GOTO took the loop counter down once; the other waited for the jump.
  EXPECT_EQ(player_->loopCounter(), 2);
  // The label is looked up in each track by itself: after MOTION and the 4-word LOOPLABEL in track
  // 0 (11), after GOTO and LABEL in track 1 (3 + 3), and after GOTO, COMMENT and LABEL in track 2
  // (3 + 3 + 3).
  EXPECT_EQ(player_->trackPosition(0), 11);
  EXPECT_EQ(player_->trackPosition(1), 6);
  EXPECT_EQ(player_->trackPosition(2), 9);
}

TEST_F(PlayerFlow, ALoopLabelRunsItsBodyCountTimes) {
  loadLists({{"A",
              {mcomMotion("MOT_0001", true, 0.0f, -1.0f), mcomLoopLabel(0, 3), mcomFrameWait(0.5f), mcomGoto(0),
               mcomFrameWait(50.0f)}}});
  ASSERT_TRUE(play("A"));
  player_->step(kDt);
  EXPECT_EQ(firedLines(), 0);
  // The window 0 to 1 stays the same for the whole step, so the wait for 0.5 fires again after
  // each jump and all three runs fit in one step. The counter of 3 allows two jumps; the third
  // GOTO falls through to the last wait at 17.
  stepAt(1.0f);
  // The body's FRAMEWAIT fired on each of the three runs (two jumps).
  EXPECT_EQ(firedLines(), 3);
  EXPECT_EQ(player_->trackPosition(0), 17);
}

// Guards the counter against overflow: taking 1 from the lowest 32-bit value is undefined in C++,
// so the count has to be tested before it is lowered.
TEST_F(PlayerFlow, ALoopLabelOfTheLowestWordRunsItsBodyOnce) {
  loadLists({{"A",
              {mcomMotion("MOT_0001", true, 0.0f, -1.0f), mcomLoopLabel(0, INT32_MIN), mcomFrameWait(0.5f),
               mcomGoto(0), mcomFrameWait(50.0f)}}});
  ASSERT_TRUE(play("A"));
  player_->step(kDt);
  stepAt(1.0f);
  // Any count below 1 ends the loop at its first GOTO; the counter stays.
  EXPECT_EQ(firedLines(), 1);
  EXPECT_EQ(player_->loopCounter(), INT32_MIN);
  EXPECT_EQ(player_->trackPosition(0), 17);
}

// A list ends when all its tracks have ended. Track 2 has no stream and counts as ended from the
// start, track 0 ends after its MOTION, and track 1 alone keeps the list playing until frame 20 is
// passed.
TEST_F(PlayerFlow, EndWaitsForEveryTrackWithAStream) {
  McomFileSpec spec;
  spec.trackCount = 3;
  McomTrack zero;
  zero.commands = {mcomMotion("MOT_0001", true, 0.0f, -1.0f)};
  McomTrack one;
  one.commands = {mcomFrameWait(20.0f)};
  spec.entries.push_back(McomEntry{"A", {zero, one, std::nullopt}});
  loadFile(writeMotionCommandFile(spec));
  ASSERT_TRUE(play("A"));
  player_->step(kDt);
  EXPECT_TRUE(player_->isPlaying());
  EXPECT_TRUE(player_->isTrackEnded(0));
  EXPECT_TRUE(player_->isTrackEnded(2));
  stepAt(21.0f);
  EXPECT_FALSE(player_->isPlaying());
}

// LABEL and GOTO chase each other without ever waiting, so the player must cut the step off by
// itself or it would never return. The list stays current and runs into the same limit in the
// second step, but the notice is not repeated.
TEST_F(PlayerFlow, AListThatNeverWaitsEndsTheStepWithOneNotice) {
  loadLists({{"A", {mcomLabel(0), mcomGoto(0)}}});
  ASSERT_TRUE(play("A"));
  player_->step(kDt);
  player_->step(kDt);
  EXPECT_TRUE(player_->isPlaying());
  int notices = 0;
  ovn::ErrorMessage* list = ovn::ErrorMessage::instance_;
  for (std::uint64_t i = 0; list && i < list->count(); ++i) {
    // The notice names the list, so the text is compared whole.
    notices += std::string(list->entry(i)->text) == "MotionCommand: A runs without waiting";
  }
  EXPECT_EQ(notices, 1);
}

TEST_F(PlayerFlow, StopHaltsInPlaceAndBreakRestsUntilTheNextStep) {
  loadLists({{"A", {mcomBreak(), mcomComboNext(), mcomStop()}}});
  ASSERT_TRUE(play("A"));
  player_->step(kDt);
  // BREAK moves the track past its own 2 words before it rests; otherwise the next step would meet
  // the same BREAK again.
  EXPECT_EQ(player_->trackPosition(0), 2);
  player_->step(kDt);
  EXPECT_EQ(player_->trackPosition(0), 4);
  EXPECT_TRUE(player_->isFlagOn(MotionCommandPlayer::kFlagComboNext));
  player_->step(kDt);
  // STOP leaves the position on itself at 4 and the track does not count as ended, so the list
  // goes on playing until something else stops or replaces it.
  EXPECT_TRUE(player_->isHalted());
  EXPECT_TRUE(player_->isPlaying());
  EXPECT_EQ(player_->trackPosition(0), 4);
}

TEST_F(PlayerFlow, PlayMcStartsTheListBeforeTheOtherTracksRun) {
  McomFileSpec spec;
  spec.trackCount = 2;
  McomTrack zero;
  zero.commands = {mcomMotion("MOT_0001", true, 0.0f, -1.0f), mcomFrameWait(5.0f), mcomPlayMc("B")};
  McomTrack one;
  one.commands = {mcomFrameWait(3.0f)};
  McomTrack b;
  b.commands = {mcomMotion("MOT_0001", true, 0.0f, -1.0f), mcomFrameWait(40.0f)};
  spec.entries.push_back(McomEntry{"A", {zero, one}});
  spec.entries.push_back(McomEntry{"B", {b, std::nullopt}});
  loadFile(writeMotionCommandFile(spec));
  ASSERT_TRUE(play("A"));
  player_->step(kDt);
  // The window 0 to 6 passes both 5 in track 0 and 3 in track 1. Track 0 runs first and its
  // PLAY_MC replaces the list, so track 1 of A loses its turn.
  stepAt(6.0f);
  EXPECT_EQ(player_->currentListId(), ovn::crc32String("B"));
  // Track 1 of A (whose FRAMEWAIT 3 would have fired too) did not run.
  EXPECT_EQ(firedLines(), 1);
  // The branch keeps the list started last.
  EXPECT_EQ(player_->lastStartedListId(), ovn::crc32String("A"));
  // B's MOTION already ran within the step that started it, and its track now waits for 40.
  EXPECT_EQ(player_->trackPosition(0), 7);
}

// ---- Branches -------------------------------------------------------------------------------

TEST_F(PlayerFlow, LandingStartsTheLandingListWithItsEffect) {
  loadLists({{"JUMP", {mcomMotion("MOT_0001", true, 0.0f, -1.0f), mcomLandCancel2("LAND", "dust"), mcomWait()}},
             {"LAND", {mcomMotion("MOT_0002", true, 0.0f, -1.0f), mcomWait()}}});
  ASSERT_TRUE(play("JUMP"));
  player_->step(kDt);
  EXPECT_TRUE(player_->hasLandCancel());
  ovn::math::Vector4 landing;
  // Within the grace time the ground is asked for (none here).
  player_->checkLandCancel(0.05f, landing);
  player_->step(kDt);
  EXPECT_EQ(player_->currentListId(), ovn::crc32String("JUMP"));
  // Past it an actor off the ground has landed.
  player_->checkLandCancel(0.06f, landing);
  // The list is changed in a step, not by the landing check alone. The dust effect has to be
  // queued in that same step, since a step drops whatever was queued before it, and postStep then
  // plays it.
  player_->step(kDt);
  EXPECT_EQ(player_->currentListId(), ovn::crc32String("LAND"));
  player_->postStep(kDt);
  ASSERT_EQ(actor_->effects.size(), 1u);
  EXPECT_EQ(actor_->effects[0].effect, ovn::crc32String("dust"));
  EXPECT_EQ(actor_->effects[0].key, 304u);
  EXPECT_EQ(actor_->effects[0].attach, EffectRequest::kAttachGround);
}

TEST_F(PlayerFlow, AHitBranchesAHeroUnlessAnEventPlays) {
  // The hit branch is tested for a hero here, so the plain test actor needs the class bit before
  // its list runs.
  actor_->setClassBits(ActorBase::kClassHero);
  const McomCommand motion = mcomMotion("MOT_0001", true, 0.0f, -1.0f);
  loadLists({{"ATTACK", {motion, mcomHitBranchSet("HIT", 0), mcomWait()}},
             {"HIT", {motion, mcomWait()}},
             {"MISS", {motion, mcomNoHitBranch("HIT"), mcomWait()}}});
  McomActor* other = new ("McomActor") McomActor(root_);

  // An event of mode 0 playing disarms the branch.
  EventManager* events = EventManager::createInstance(root_);
  ASSERT_NE(events, nullptr);
  EventTask* event = EventInvoker::getInstance()->addEventTask("ev.lua", 0, 0, nullptr, false, {});
  event->setCoroutineMode(EventTask::kModeNormal);
  event->setState(EventTask::kStateRunning);
  EXPECT_TRUE(events->isEventPlayingByMode(0));
  EXPECT_FALSE(events->isEventPlayingByMode(1));
  EXPECT_FALSE(events->isEventModeActive());
  ASSERT_TRUE(play("ATTACK"));
  player_->step(kDt);
  // The hit is recorded even while the event plays; only the branch is held back, which the step
  // below shows.
  player_->setHitTarget(other, 3, false);
  EXPECT_TRUE(player_->hasHitTarget());
  EXPECT_EQ(player_->hitKinds().count(), 1u);
  player_->step(kDt);
  EXPECT_EQ(player_->currentListId(), ovn::crc32String("ATTACK"));

  // Without the event the hit starts the branch's list.
  event->setState(EventTask::kStateLoaded);
  // ATTACK never left, so only a restart runs its HITBRANCH_SET again, this time with no event
  // playing.
  ASSERT_TRUE(player_->playById(ovn::crc32String("ATTACK"), 1, true, false));
  player_->step(kDt);
  player_->setHitTarget(other, 3, false);
  player_->step(kDt);
  EXPECT_EQ(player_->currentListId(), ovn::crc32String("HIT"));

  // NO_HITBRANCH branches when nothing was hit.
  ASSERT_TRUE(play("MISS"));
  player_->step(kDt);
  EXPECT_EQ(player_->currentListId(), ovn::crc32String("HIT"));
}

// The jump command runs in the first step and the track then rests in WAIT. The button comes only
// later and still causes the jump, so the check stays armed after its command has been passed.
TEST_F(PlayerFlow, AnInstantPadJumpFollowsTheHeldButton) {
  const McomCommand motion = mcomMotion("MOT_0001", true, 0.0f, -1.0f);
  loadLists({{"A", {motion, mcomHoldJumpInstant("PAD_A", true, "B"), mcomWait()}}, {"B", {motion, mcomWait()}}});
  ASSERT_TRUE(play("A"));
  player_->step(kDt);
  player_->step(kDt);
  EXPECT_EQ(player_->currentListId(), ovn::crc32String("A"));
  actor_->getController()->getCommandInput().addButtons(32);
  player_->step(kDt);
  EXPECT_EQ(player_->currentListId(), ovn::crc32String("B"));
}

// ---- Requests -------------------------------------------------------------------------------

TEST_F(PlayerRequests, RequestsOfOneKeyMergeAndAStopAfterThemIsDropped) {
  // The recording actor only notes the plays and starts no emitters. Those checked at the end are
  // the ones started here, and they show which stops were carried out.
  startEmitters(128);
  startEmitters(144);
  MotionEffectRequest* stopBefore = player_->newEffectRequest();
  stopBefore->kind = MotionEffectRequest::kStop;
  stopBefore->request.key = 144;
  MotionEffectRequest* effect = player_->newEffectRequest();
  effect->request.effect = ovn::crc32String("slash");
  effect->request.key = 128;
  MotionEffectRequest* speed = player_->newEffectRequest();
  speed->kind = MotionEffectRequest::kSpeed;
  speed->request.key = 128;
  speed->request.speed = 2.0f;
  MotionEffectRequest* stopAfter = player_->newEffectRequest();
  stopAfter->kind = MotionEffectRequest::kStop;
  stopAfter->request.key = 128;
  MotionEffectRequest* play144 = player_->newEffectRequest();
  play144->request.key = 144;
  player_->postStep(kDt);

  ASSERT_EQ(actor_->effects.size(), 2u);
  EXPECT_EQ(actor_->effects[0].key, 128u);
  // The flags tell which kinds were merged into the request: 1 for a play, 2 for a speed, 4 for a
  // forward and 8 for a user bit. A play with a speed gives 1 + 2 = 3.
  EXPECT_EQ(actor_->effects[0].requestFlags, 3);
  EXPECT_EQ(actor_->effects[0].effect, ovn::crc32String("slash"));
  EXPECT_EQ(actor_->effects[0].speed, 2.0f);
  EXPECT_EQ(actor_->effects[1].key, 144u);
  // The stop after the play of 128 was dropped; the stop queued before the
  // play of 144 ran after it, in the second sweep.
  EXPECT_TRUE(emitting(128));
  EXPECT_FALSE(emitting(144));
  EXPECT_EQ(player_->effectCount(), 0);
  // Key 144 stays among the started keys although a stop ran for it, because its play was queued
  // later than that stop.
  EXPECT_EQ(player_->startedKeys().count(), 2u);
}

TEST_F(PlayerRequests, UserBitsAndForwardsJoinAPlayOfTheirKey) {
  MotionEffectRequest* play = player_->newEffectRequest();
  play->request.key = 128;
  MotionEffectRequest* bit = player_->newEffectRequest();
  bit->kind = MotionEffectRequest::kUserBit;
  bit->request.key = 128;
  // For a user bit the attach field carries the number of the bit, not a place to attach to.
  bit->request.attach = 3;
  MotionEffectRequest* bit2 = player_->newEffectRequest();
  bit2->kind = MotionEffectRequest::kUserBit;
  bit2->request.key = 128;
  bit2->request.attach = 33;  // modulo 32
  MotionEffectRequest* skip = player_->newEffectRequest();
  skip->kind = MotionEffectRequest::kForward;
  skip->request.key = 128;
  skip->request.advance = 0.5f;
  MotionEffectRequest* lone = player_->newEffectRequest();
  lone->kind = MotionEffectRequest::kForward;
  lone->request.key = 160;
  lone->request.advance = 0.5f;
  player_->postStep(kDt);
  ASSERT_EQ(actor_->effects.size(), 2u);
  EXPECT_EQ(actor_->effects[0].requestFlags, 1 | 4 | 8);
  // 33 modulo 32 is bit 1, so bits 3 and 1 give 8 + 2 = 10. Both requests add to the mask; the
  // second does not replace the first.
  EXPECT_EQ(actor_->effects[0].userBits, (1u << 3) | (1u << 1));
  EXPECT_EQ(actor_->effects[0].advance, 0.5f);
  // A forward alone reaches the owner with mask 4, which plays nothing.
  EXPECT_EQ(actor_->effects[1].requestFlags, 4);
  // Only 128 was played. A forward without a play does not make 160 a started key, so a later stop
  // has nothing to do for it.
  EXPECT_EQ(player_->startedKeys().count(), 1u);
}

// Requests belong to the frame that queued them. If postStep is not called before the next step,
// they are lost and not played late.
TEST_F(PlayerRequests, TheNextStepDropsRequestsNotYetRun) {
  loadLists({{"A", {mcomFrameWait(500.0f)}}});
  ASSERT_TRUE(play("A"));
  player_->newEffectRequest()->request.key = 128;
  player_->newSoundRequest()->cue = 5;
  player_->step(kDt);
  player_->postStep(kDt);
  EXPECT_TRUE(actor_->effects.empty());
  EXPECT_TRUE(actor_->sounds.empty());
}

TEST_F(PlayerRequests, QueuesStartAtTenAndDouble) {
  for (int i = 0; i < 10; ++i) player_->newSoundRequest();
  EXPECT_EQ(player_->soundCapacity(), 10u);
  MotionSoundRequest* eleventh = player_->newSoundRequest();
  EXPECT_EQ(player_->soundCapacity(), 20u);
  // A new request has no name index. Index 0 could be a real name of the file, so -1 has to mark
  // that none is set, in slots gained by growing the queue as well.
  EXPECT_EQ(eleventh->cueNameIndex, -1);
  for (int i = 0; i < 11; ++i) player_->newEffectRequest();
  EXPECT_EQ(player_->effectCapacity(), 20u);
  EXPECT_EQ(player_->effectCount(), 11);
}

TEST_F(PlayerRequests, SoundsPlayByNameIdOrPositionAndAreaJumpsAreMarkedForThePlayer) {
  loadLists({{"A", {mcomComment("VOICE_AREA_JUMP_01"), mcomFrameWait(500.0f)}}});
  GameTask* game = GameTask::createInstance(root_);
  ASSERT_NE(game, nullptr);
  // COMMENT keeps the index of its text in its third word, which gives the test a name index that
  // is valid in this file.
  const std::int32_t cueIndex = ovn::MotionCommandPool::getInstance()
                                    ->find(player_->containerId())
                                    ->getStream(0, 0)[2];  // the comment's name index
  const auto queue = [&](std::int32_t bank, const char* name, std::int32_t nameIndex, std::int32_t cue, bool at) {
    MotionSoundRequest* sound = player_->newSoundRequest();
    sound->bank = bank;
    sound->cueName = name;
    sound->cueNameIndex = nameIndex;
    sound->cue = cue;
    sound->atPosition = at ? 1 : 0;
  };
  // The three ways to name a sound: by an index into the file's names, by a cue id when neither
  // name nor index is set, and by a name given directly, here with a position.
  queue(-2, nullptr, cueIndex, 0, false);
  queue(-1, nullptr, -1, 9, false);
  queue(3, "AT_HERE", -1, 0, true);
  player_->postStep(kDt);
  ASSERT_EQ(actor_->sounds.size(), 3u);
  EXPECT_EQ(actor_->sounds[0].name, "VOICE_AREA_JUMP_01");
  EXPECT_EQ(actor_->sounds[0].flags, 0u);  // not the player's actor
  EXPECT_EQ(actor_->sounds[1].cue, 9u);
  EXPECT_EQ(actor_->sounds[2].atPosition, true);

  game->setPlayer(actor_);
  queue(-2, nullptr, cueIndex, 0, false);
  queue(-2, "PLAIN", -1, 0, false);
  player_->postStep(kDt);
  ASSERT_EQ(actor_->sounds.size(), 5u);
  // The mark needs both: the actor must be the game's player, and the cue must be an area jump.
  // The same cue had flags 0 before setPlayer, and PLAIN has 0 after it.
  EXPECT_EQ(actor_->sounds[3].flags, 1u);
  EXPECT_EQ(actor_->sounds[4].flags, 0u);

  // A cue of a file released before the request runs plays nothing.
  queue(-2, nullptr, cueIndex, 0, false);
  ovn::MotionCommandPool::getInstance()->release(player_->containerId());
  player_->postStep(kDt);
  EXPECT_EQ(actor_->sounds.size(), 5u);
}

TEST_F(PlayerRequests, DelayKeysStopAShortWhileAfterTheOthers) {
  startEmitters(128);
  startEmitters(208);
  // stopEffects works from the keys the player has started. The emitters above were started past
  // it, so each key also needs a play request of its own.
  startKey(128);
  startKey(208);
  ASSERT_EQ(player_->startedKeys().count(), 2u);
  player_->stopEffects(0, false);
  // The list of started keys is emptied at once, also for the key whose stop is still to come;
  // from here on only the timer remembers it.
  EXPECT_EQ(player_->startedKeys().count(), 0u);
  EXPECT_FALSE(emitting(128));
  EXPECT_TRUE(emitting(208));
  // One postStep of 0.03 is too short for the delay and the second, 0.06 in all, is enough. The
  // timer is then back at 0, so no stop is left pending for effects started later.
  player_->postStep(0.03f);
  EXPECT_TRUE(emitting(208));
  player_->postStep(0.03f);
  EXPECT_FALSE(emitting(208));
  EXPECT_EQ(player_->delayedStopTimer(), 0.0f);

  // Immediate: every key at once.
  startEmitters(224);
  startKey(224);
  // No postStep follows before the check: with the immediate flag the stop happens inside the call
  // and the timer is not started.
  player_->stopEffects(0, true);
  EXPECT_FALSE(emitting(224));
  EXPECT_EQ(player_->delayedStopTimer(), 0.0f);
}

}  // namespace
}  // namespace vask::test
