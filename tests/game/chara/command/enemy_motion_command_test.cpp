// The enemy motion-command runtime on a model actor: lists of JSON command
// files (written by the JSON command-file writer, loaded through their
// handles) run against the frames of layer 0, with their loops, branches,
// effects and trace; and the enemy set-up that creates the runtime.
#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "game/actor/actor_major.h"
#include "game/chara/command/enemy_motion_command.h"
#include "game/chara/command/motion_command_player.h"
#include "game/chara/control/motion_command_loader_core.h"
#include "game/chara/damage/chara_collision.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "tests/game/chara/command/motion_command_player_fixture.h"
#include "tests/support/error_notice.h"
#include "tests/support/loaded_damage_reactions.h"
#include "tests/support/motion_command_json_writer.h"

namespace vask::test {
namespace {

using ovn::test::JsonCommandList;
using ovn::test::motionCommandJsonText;

// The fixture runs an enemy motion-command runtime on the model actor and judges it by what the
// actor recorded (sounds, effects, hooks, log) and by the runtime's own state. Lists are written
// as JSON text and loaded through a handle, whose address addSource gives to row 0 of the runtime.
// Then play starts a list by name, and stepAt places layer 0 on a frame before stepping, so a test
// decides which timed commands come due. The order is therefore SetUp, addSource, play, stepAt. A
// test may point runtime_ at another actor's runtime, and addSource and play then follow it.
class EnemyRuntime : public MotionCommandPlayerFixture {
protected:
  void SetUp() override {
    MotionCommandPlayerFixture::SetUp();
    runtime_ = new EnemyMotionCommand(actor_, 32);
    actor_->setMotionCommand(runtime_);  // the player goes
    // The player was given up when the actor took the new runtime, so the base fixture's pointer
    // to it is cleared rather than left dangling.
    player_ = nullptr;
  }
  void TearDown() override {
    // The handles are released before the base fixture's tear-down, while what that fixture set up
    // still exists.
    for (auto& handle : files_) handle.release(true);
    MotionCommandPlayerFixture::TearDown();
  }

  // A command file of the lists, loaded and added as a source of row 0.
  void addSource(const std::vector<JsonCommandList>& lists, std::int32_t variant = 0) {
    // The path takes the number of files loaded so far, so two sources in one test become
    // enemy0.json and enemy1.json and do not collide.
    const std::string path = "enemy" + std::to_string(files_.size()) + ".json";
    const std::string text = motionCommandJsonText(lists);
    addFile(path, Bytes(text.begin(), text.end()));
    LH_MotionCommand& handle = files_.emplace_back();
    handle.load(path.c_str());
    // A load may need several passes. The cap of 100 turns a load that never finishes into a
    // failed assertion instead of a hang.
    for (int pass = 0; pass < 100 && handle.isLoading(); ++pass) settle();
    // A fatal assertion leaves only this helper, not the test that called it, and the source is
    // then not added.
    ASSERT_NE(handle.lists(), nullptr);
    runtime_->addListSource(0, &handle, variant);
  }
  // The third argument is the restart switch. With false, a list that is still running is not
  // started again and the call returns false; tests that need a fresh start call playByName with
  // true.
  bool play(const char* name) { return runtime_->playByName(name, 1, false, false); }
  // The frame must be set before the step, because the step compares the command times with the
  // frame it finds on layer 0.
  void stepAt(float frame) {
    model()->setMotionFrame(0, frame);
    runtime_->step(kDt);
  }
  // The cues the owner played, and the name ids of names.
  std::vector<std::uint32_t> cues() const {
    std::vector<std::uint32_t> out;
    for (const McomActor::Sound& sound : actor_->sounds) out.push_back(sound.cue);
    return out;
  }
  // Hashes the names as the runtime's cue ids are hashed, so expected and recorded cues compare as
  // plain numbers, in playing order.
  static std::vector<std::uint32_t> cues(std::initializer_list<const char*> names) {
    std::vector<std::uint32_t> out;
    for (const char* name : names) out.push_back(ovn::crc32String(name));
    return out;
  }
  // The first line of the trace beginning with text, -1 when none does.
  std::int32_t traceLine(const std::string& text) const {
    // Searching backwards from position 0 can match only at the start of the line, which makes
    // this a prefix test. Lines without text are skipped.
    for (std::int32_t i = 0; i < runtime_->trace().getLineCount(); ++i) {
      const char* line = runtime_->trace().getLine(i);
      if (line && std::string(line).rfind(text, 0) == 0) return i;
    }
    return -1;
  }

  EnemyMotionCommand* runtime_ = nullptr;
  // A deque keeps the addresses of its elements when it grows at the end. The runtime was given
  // those addresses, and a vector could move the handles when a second source is added.
  std::deque<LH_MotionCommand> files_;
};

TEST_F(EnemyRuntime, ALoopingMotionsWindowWrapsAtItsEnd) {
  addSource({{"L",
              {{"MOTION", "3", "true", "0", "-1"},
               {"FRAMEWAIT", "28"},
               {"FLAG_ON", "29", "\"COMBO_BRANCH\""},
               {"PLAYVOICE", "1", "\"V1\""},
               {"PLAYVOICE", "5", "\"V5\""},
               {"END"}}}});
  ASSERT_TRUE(play("L"));
  stepAt(0.0f);
  EXPECT_GT(runtime_->motionEnd(), 28.0f);
  stepAt(28.0f);
  // COMBO_BRANCH is flag 8. FRAMEWAIT lets the list go on at 28, but FLAG_ON is timed at 29, so
  // the flag is still off here.
  EXPECT_FALSE(runtime_->isFlagOn(8));
  // 28 to 2 after the wrap: 29 and 1 (read as 31) are due, 5 (35) is not.
  stepAt(2.0f);
  EXPECT_TRUE(runtime_->isFlagOn(8));
  EXPECT_EQ(cues(), cues({"V1"}));
  // The frame is kept as 2, not as the unwrapped 32, so the next window is simply 2 to 5 and V5
  // comes due in it without any wrap.
  EXPECT_EQ(runtime_->previousFrame(), 2.0f);
  stepAt(5.0f);
  EXPECT_EQ(cues(), cues({"V1", "V5"}));
}

TEST_F(EnemyRuntime, TimedCommandsAreDueAtOnceBeforeAnyMotionOrAtMinusOne) {
  addSource({{"L", {{"PLAYVOICE", "40", "\"V1\""}, {"MOTION", "3", "false", "0", "-1"}, {"PLAYVOICE", "-1", "\"V2\""},
                    {"PLAYVOICE", "20", "\"V3\""}, {"STOP"}}},
             {"MISSING", {{"MOTION", "999", "false", "0", "-1"}, {"PLAYVOICE", "20", "\"V4\""}, {"END"}}}});
  ASSERT_TRUE(play("L"));
  stepAt(0.0f);
  // V1 stands before the MOTION, so its time 40 has no motion to wait on. V2 has time -1. V3 is
  // timed at frame 20 of the motion now running and holds the list.
  EXPECT_EQ(cues(), cues({"V1", "V2"}));
  // A motion the model lacks leaves no range: every time is due.
  ASSERT_TRUE(play("MISSING"));
  stepAt(0.0f);
  EXPECT_EQ(runtime_->motionStart(), 0.0f);
  // V3 is absent because starting MISSING dropped the first list while it was still waiting.
  EXPECT_EQ(cues(), cues({"V1", "V2", "V4"}));
  EXPECT_TRUE(runtime_->isEnded());
}

// The count is the total number of passes, not the number of jumps back: with 3 the body plays V7
// three times, and the third GOTO falls through to V9.
TEST_F(EnemyRuntime, LoopLabelRunsTheBodyItsCountThenFallsThrough) {
  addSource({{"L", {{"LOOPLABEL", "0", "3"}, {"PLAYVOICE", "-1", "\"V7\""}, {"GOTO", "0"}, {"PLAYVOICE", "-1", "\"V9\""},
                    {"GOTO", "9"}, {"STOP"}}}});
  ASSERT_TRUE(play("L"));
  stepAt(0.0f);
  // A label outside 0 to 7 goes nowhere: the list moves on to STOP.
  EXPECT_EQ(cues(), cues({"V7", "V7", "V7", "V9"}));
  EXPECT_TRUE(runtime_->isHalted());
}

TEST_F(EnemyRuntime, CountersOfTheLowestWordEndAtTheirFirstPass) {
  addSource({{"L", {{"LOOPLABEL", "0", "-2147483648"}, {"PLAYVOICE", "-1", "\"V7\""}, {"GOTO", "0"},
                    {"COMBO_LOOP_START", "1", "-2147483648"}, {"PLAYVOICE", "-1", "\"V8\""}, {"COMBO_LOOP", "1"},
                    {"PLAYVOICE", "-1", "\"V9\""}, {"STOP"}}}});
  ASSERT_TRUE(play("L"));
  // The request is made so that COMBO_LOOP really consults its counter. Without one it would go on
  // whatever the counter held, and the test would prove nothing about it.
  runtime_->requestComboLoop();
  stepAt(0.0f);
  EXPECT_EQ(cues(), cues({"V7", "V8", "V9"}));
  // Taking one from the lowest 32-bit value would overflow. The counter is expected to stay where
  // it was, with the body run once.
  EXPECT_EQ(runtime_->loopCounter(), INT32_MIN);
  EXPECT_TRUE(runtime_->isHalted());
}

TEST_F(EnemyRuntime, ComboLoopJumpsBackOnlyOnARequestWhileItsCounterLasts) {
  const std::vector<JsonCommandList> lists = {
      {"L", {{"COMBO_LOOP_START", "0", "2"}, {"PLAYVOICE", "-1", "\"V1\""}, {"CALLBACK", "-1", "\"FOOT_L\""},
             {"COMBO_LOOP", "0"}, {"PLAYVOICE", "-1", "\"V2\""}, {"STOP"}}}};
  addSource(lists);
  // A false answer holds the list at CALLBACK until the next step, a true one lets it pass. Each
  // pass through the loop therefore stops once, which gives the test a moment to make its request.
  actor_->answers = {false, true, false, true};
  ASSERT_TRUE(play("L"));
  // Plays V1, then the first answer, false, holds the list in front of COMBO_LOOP.
  stepAt(0.0f);
  runtime_->requestComboLoop();
  stepAt(0.0f);  // back to the label: the counter drops to 1
  EXPECT_EQ(cues(), cues({"V1", "V1"}));
  runtime_->requestComboLoop();
  stepAt(0.0f);  // the counter reaches 0: on
  EXPECT_EQ(cues(), cues({"V1", "V1", "V2"}));
  // Without a request it always goes on.
  actor_->sounds.clear();
  // A list halted at STOP still counts as playing, so it needs the restart. The answers are used
  // up by now and CALLBACK no longer holds, so one step reaches STOP.
  ASSERT_TRUE(runtime_->playByName("L", 1, true, false));
  stepAt(0.0f);
  EXPECT_EQ(cues(), cues({"V1", "V2"}));
}

TEST_F(EnemyRuntime, SourcesAreSearchedByVariant) {
  addSource({{"L", {{"PLAYVOICE", "-1", "\"V1\""}, {"STOP"}}}, {"ONLY0", {{"PLAYVOICE", "-1", "\"V3\""}, {"STOP"}}}}, 0);
  addSource({{"L", {{"PLAYVOICE", "-1", "\"V2\""}, {"STOP"}}}, {"ONLY2", {{"STOP"}}}}, 2);
  EXPECT_EQ(runtime_->sourceCount(0), 2);
  EXPECT_EQ(runtime_->listCount(0, 1), 2);
  EXPECT_STREQ(runtime_->listName(0, 1, 1), "ONLY2");
  // Row 1 was given no source, and the lookup answers null instead of reading past the row.
  EXPECT_EQ(runtime_->listName(1, 0, 0), nullptr);
  // This search ignores the variant: it finds ONLY2 in the variant 2 source, although the enemy
  // below cannot play it.
  EXPECT_TRUE(runtime_->rowHasList(ovn::crc32String("ONLY2"), 0));
  // An enemy (variant 0) finds only variant-0 sources.
  ASSERT_TRUE(play("L"));
  // The failed start leaves L running, which is why the next step still plays V1.
  EXPECT_FALSE(play("ONLY2"));
  stepAt(0.0f);
  // A hero of variant 2: its variant's source first, then any.
  actor_->setClassBits(ActorBase::kClassHero);
  actor_->variant = 2;
  // Both sources hold an L. The hero gets V2 from the variant 2 source, and ONLY0 below, which
  // that source lacks, falls back to the variant 0 source and plays V3.
  ASSERT_TRUE(runtime_->playByName("L", 1, true, false));
  stepAt(0.0f);
  ASSERT_TRUE(play("ONLY0"));
  stepAt(0.0f);
  EXPECT_EQ(cues(), cues({"V1", "V2", "V3"}));
}

TEST_F(EnemyRuntime, StartsKeepTheRunningListUnlessRestartedAndFailForUnknownLists) {
  addSource({{"L", {{"PLAYVOICE", "-1", "\"V1\""}, {"CALLBACK", "-1", "\"FOOT_L\""}, {"PLAYVOICE", "-1", "\"V2\""}, {"END"}}},
             {"EMPTY", {}}});
  // Holds L at its CALLBACK for one step, so the starts below meet a list that is still running.
  actor_->answers = {false};
  ASSERT_TRUE(play("L"));
  stepAt(0.0f);
  // Neither refused start disturbs the running list: the next step goes on to V2 instead of
  // playing V1 again.
  EXPECT_FALSE(play("L"));
  EXPECT_FALSE(play("NOWHERE"));
  EXPECT_TRUE(runtime_->isPlayingList("L"));
  EXPECT_STREQ(runtime_->currentListName(), "L");
  stepAt(0.0f);
  EXPECT_EQ(cues(), cues({"V1", "V2"}));
  EXPECT_TRUE(runtime_->isEnded());
  // A list that ended starts again without a restart.
  EXPECT_TRUE(play("L"));
  // An empty list stops the running one and does not start.
  EXPECT_FALSE(play("EMPTY"));
  EXPECT_FALSE(runtime_->isPlaying());
  // The stopped list is reported to the owner by the hash of its name, here L, the list that was
  // running and not the empty one asked for.
  EXPECT_EQ(actor_->log.back(), "end " + std::to_string(ovn::crc32String("L")));
  // A stop while idle only clears the hold.
  runtime_->playByNameHold("NOWHERE", true, 1, false);
  // The hold is set even though no list of that name exists, so a stop has to clear it while
  // nothing is playing.
  EXPECT_TRUE(runtime_->isFlagOn(EnemyMotionCommand::kFlagHold));
  runtime_->stop(1, false, 0);
  EXPECT_FALSE(runtime_->isFlagOn(EnemyMotionCommand::kFlagHold));
  EXPECT_TRUE(runtime_->isEnded());
  runtime_->reset();
  EXPECT_EQ(runtime_->sourceCount(0), 0);
  EXPECT_STREQ(runtime_->currentListName(), "---");
}

TEST_F(EnemyRuntime, NothingRunYetOrAResetCountsAsEnded) {
  // A state waiting for the end of a list the file lacks must go on.
  EXPECT_TRUE(runtime_->isEnded());
  addSource({{"L", {{"MOTION", "3", "true", "0", "-1"}, {"FRAMEWAIT", "28"}, {"END"}}}});
  // A start that finds no list does not turn an idle runtime into an unfinished one.
  EXPECT_FALSE(play("MISSING"));
  EXPECT_TRUE(runtime_->isEnded());
  ASSERT_TRUE(play("L"));
  EXPECT_FALSE(runtime_->isEnded());
  // The list is still waiting for frame 28 here, so it is the reset that makes the runtime count
  // as ended.
  runtime_->reset();
  EXPECT_TRUE(runtime_->isEnded());
}

TEST_F(EnemyRuntime, ABranchThatStopsTheListRunsNoFurtherCommand) {
  // PLAYMC to a list without commands stops the running list: what follows
  // the branch must not run on a stopped runtime (nothing would undo it).
  addSource({{"L", {{"PLAYMC", "\"EMPTY\""}, {"INVINCIBLE_ON"}, {"PLAYVOICE", "-1", "\"V1\""}, {"STOP"}}},
             {"EMPTY", {}}});
  ASSERT_TRUE(play("L"));
  stepAt(0.0f);
  EXPECT_FALSE(runtime_->isPlaying());
  EXPECT_TRUE(runtime_->isEnded());
  // INVINCIBLE_ON and PLAYVOICE both follow the branch. The missing flag and the empty sound list
  // show that neither ran.
  EXPECT_FALSE(actor_->hasActorFlag(ActorBase::kActorInvincible));
  EXPECT_TRUE(actor_->sounds.empty());
}

TEST_F(EnemyRuntime, ARuntimeGoneInItsEnemyStopLetsTheEnemiesGo) {
  EnemyManager* enemies = EnemyManager::create(root_);
  actor_->addActorFlags(ActorBase::kActorPlayer);
  addSource({{"L", {{"MOTION", "3", "true", "0", "-1"}, {"ENEMYSTOP", "true"}, {"FRAMEWAIT", "28"}, {"END"}}}});
  ASSERT_TRUE(play("L"));
  stepAt(0.0f);
  ASSERT_TRUE(enemies->isEnemyStop());
  // FRAMEWAIT keeps the list inside its enemy stop. No stop is called first, so releasing the
  // enemies has to come from the actor giving up its runtime.
  actor_->setMotionCommand(nullptr);
  runtime_ = nullptr;
  EXPECT_FALSE(enemies->isEnemyStop());
  EnemyManager::destroy();
}

TEST_F(EnemyRuntime, StopHaltsAndEndStopsEffectsWithTheDelayKeysLater) {
  addSource({{"L", {{"EFFECT", "-1", "\"E\"", "\"DELAY1\"", "0"}, {"EFFECT", "-1", "\"E\"", "\"SWORD\"", "0"},
                    {"CALLBACK", "-1", "\"FOOT_L\""}, {"END"}}},
             {"S", {{"STOP"}, {"PLAYVOICE", "-1", "\"V1\""}}}});
  ASSERT_TRUE(play("S"));
  stepAt(0.0f);
  // A second step shows that STOP holds for good: the list stays current, yet the PLAYVOICE behind
  // it does not run. END, by contrast, finishes the list.
  stepAt(0.0f);
  EXPECT_TRUE(runtime_->isPlaying());
  EXPECT_TRUE(runtime_->isHalted());
  EXPECT_TRUE(actor_->sounds.empty());

  // Holds the list between the effects and END, which gives the test one step to start emitters
  // for both keys before the end stops them.
  actor_->answers = {false};
  ASSERT_TRUE(play("L"));
  stepAt(0.0f);
  ASSERT_EQ(actor_->effects.size(), 2u);
  ASSERT_EQ(runtime_->startedKeys().count(), 2u);
  const auto delayKey = static_cast<std::int32_t>(runtime_->startedKeys()[0]);
  const auto otherKey = static_cast<std::int32_t>(runtime_->startedKeys()[1]);
  EXPECT_EQ(delayKey, kDelayEffectKeys[0]);
  startEmitters(delayKey);
  startEmitters(otherKey);
  // CALLBACK now passes and END runs. The SWORD effect stops at once, while the one on the delay
  // key is left to run on.
  stepAt(0.0f);
  EXPECT_FALSE(runtime_->isPlaying());
  EXPECT_TRUE(runtime_->isEnded());
  EXPECT_FALSE(emitting(otherKey));
  EXPECT_TRUE(emitting(delayKey));
  // The delay outlasts one step of 0.03 but not two, 0.06 in all. It is counted down by steps of a
  // runtime that has already ended, so such a runtime must still be stepped.
  runtime_->step(0.03f);
  EXPECT_TRUE(emitting(delayKey));
  runtime_->step(0.03f);
  EXPECT_FALSE(emitting(delayKey));
}

TEST_F(EnemyRuntime, StartedEffectsFollowTheOwnersVisibility) {
  addSource({{"L", {{"EFFECT", "-1", "\"E\"", "\"SWORD\"", "0"}, {"STOP"}}}});
  ASSERT_TRUE(play("L"));
  stepAt(0.0f);
  const auto key = static_cast<std::int32_t>(runtime_->startedKeys()[0]);
  startEmitters(key);
  // The flags of the key's emitters (all alike).
  const auto flags = [&] {
    for (const ovn::EffectEmitter* e = effects_->emitterSystem().liveEmitters(); e; e = e->next) {
      if (e->owner == actor_->effectOwner() && e->id == key) return static_cast<std::uint32_t>(e->flags);
    }
    // With no matching emitter the mask 0x6 yields 6, which equals neither value expected below,
    // so a missing emitter fails the test instead of passing unnoticed.
    return 0xFFFFu;
  };
  // Off screen: flag 4 on the started keys; an owner that is not an enemy
  // hides them only while its update is stopped.
  actor_->setPresent(false);
  runtime_->updateEffectVisibility();
  EXPECT_EQ(flags() & 0x6u, 0x4u);
  EXPECT_FALSE(runtime_->isEffectsHidden());
  actor_->setPresent(true);
  runtime_->updateEffectVisibility();
  EXPECT_EQ(flags() & 0x6u, 0u);
}

TEST_F(EnemyRuntime, AddedMotionsChooseTheirLayers) {
  addSource({{"L", {{"ADDMOTION", "1", "5", "true", "0", "-1"}, {"ADDMOTION_STOP", "4"}, {"STOP"}}},
             {"M", {{"ADDMOTION_STOP", "5"}, {"STOP"}}}});
  // Layer 7 is filled by hand so that ADDMOTION_STOP with 4 has a motion to clear. The command's
  // number is not the model's layer: 4 stands for layer 7 and 5 for layer 3.
  model()->playMotion(7, kMot0002, 1.0f, 0.0f, -1.0f, true, false);
  ASSERT_EQ(model()->getMotionId(7), kMot0002);
  ASSERT_TRUE(play("L"));
  stepAt(0.0f);
  EXPECT_EQ(model()->getMotionId(3), kMot0002);
  EXPECT_LT(model()->getMotionId(7), 0);
  // The owner's hook is told the motion, 1, and the model layer it went to, 3, not the 5 written
  // in the command.
  EXPECT_EQ(actor_->hooks.back(), "hook254 1 3");
  ASSERT_TRUE(play("M"));
  stepAt(0.0f);
  EXPECT_LT(model()->getMotionId(3), 0);
}

TEST_F(EnemyRuntime, BlendRateRampsTakeTheirDirectionFromTheWeights) {
  addSource({{"L", {{"BLEND_RATE_ANIM", "1", "1.0", "0.0", "0.5"}, {"BLEND_RATE_ANIM", "2", "0.0", "1.0", "0.5"},
                    {"BLEND_RATE_ANIM", "4", "0.0", "1.0", "0.5"}, {"STOP"}}}});
  ASSERT_TRUE(play("L"));
  stepAt(0.0f);
  // The last argument is the size of the rate and the two weights give its sign: 1.0 to 0.0 makes
  // -0.5, 0.0 to 1.0 makes 0.5.
  EXPECT_EQ(actor_->getLayerRamp(1).rate, -0.5f);
  EXPECT_EQ(actor_->getLayerRamp(2).rate, 0.5f);
  EXPECT_EQ(actor_->getLayerRamp(1).mode, ActorSimpleModel::kRampRunning);
  // No command names layer 0, and the one for 4 must not start a ramp on it either.
  EXPECT_EQ(actor_->getLayerRamp(0).mode, ActorSimpleModel::kRampIdle);
}

TEST_F(EnemyRuntime, TheTraceNamesEveryStartAndCommandInItsColours) {
  addSource({{"L", {{"MOTION", "0", "false", "0", "-1"}, {"PLAYVOICE", "-1", "\"V10\""}, {"END"}}}});
  ASSERT_TRUE(play("L"));
  stepAt(0.0f);
  const std::int32_t start = traceLine("[PLAY] L");
  ASSERT_GE(start, 0);
  EXPECT_EQ(runtime_->trace().getLineColor(start), 0xffff8080u);
  // The trace shows the motion by its table name, and numbers count from 0, so motion 0 is
  // MOT_0001. The trailing comma ends the start frame, printed with two decimals.
  const std::int32_t motion = traceLine(": MOTION MOT_0001 0.00,");
  ASSERT_GE(motion, 0);
  EXPECT_EQ(runtime_->trace().getLineColor(motion), 0xffffffc0u);
  EXPECT_GE(traceLine(": VOICE "), 0);
  EXPECT_GE(traceLine(": END"), 0);
  EXPECT_EQ(runtime_->trace().getLineColor(traceLine("[TOTAL Time] 0.03")), 0xff00ffc0u);
}

TEST_F(EnemyRuntime, RunawayListsEndTheStepWithANotice) {
  // The GOTO jumps straight back to its label and nothing in between waits, so the step would
  // never return if the runtime did not break it off.
  addSource({{"L", {{"LABEL", "0"}, {"GOTO", "0"}}}});
  // Notices left from earlier work would spoil the exact count of one below.
  ovn::test::clearErrorNotices();
  ASSERT_TRUE(play("L"));
  stepAt(0.0f);
  // Breaking off the step does not stop the list; it remains the current one.
  EXPECT_TRUE(runtime_->isPlaying());
  EXPECT_EQ(ovn::test::countErrorNotices("MotionCommand: L runs without waiting", true), 1);
}

TEST_F(EnemyRuntime, QueuedRequestsRunAfterTheStepAndGrowByDoubling) {
  EXPECT_EQ(runtime_->effectCapacity(), 1u);
  // Capacity starts at 1. The second request doubles it to 2, the third to 4, and the fourth below
  // still fits.
  for (int i = 0; i < 3; ++i) runtime_->newEffectRequest()->request.key = static_cast<std::uint32_t>(20 + i);
  // A time-factor request takes a place in the queue but starts no effect, so four requests give
  // three effects and three started keys.
  runtime_->newEffectRequest()->kind = MotionEffectRequest::kTimeFactor;
  EXPECT_EQ(runtime_->effectCapacity(), 4u);
  MotionSoundRequest* sound = runtime_->newSoundRequest();
  sound->bank = -1;
  sound->cue = 12;
  runtime_->postStep(kDt);
  EXPECT_EQ(actor_->effects.size(), 3u);
  EXPECT_EQ(runtime_->startedKeys().count(), 3u);
  EXPECT_EQ(cues(), std::vector<std::uint32_t>{12u});
  // A step drops what was queued before it.
  runtime_->newEffectRequest();
  // The step empties the queue first, so the request made just before it is gone by postStep and
  // the count stays at 3.
  runtime_->step(kDt);
  runtime_->postStep(kDt);
  EXPECT_EQ(actor_->effects.size(), 3u);
}

// An actor of the enemy category that has an attack set and registers no states of its own.
class EnemyMajor final : public ActorMajor {
public:
  explicit EnemyMajor(ovn::TaskBase* parent) : ActorMajor(parent, "MAJOR", 1, kCategoryEnemy, 0, "hero.msr") {}
  void registerStates() override {}
};

// ATK_START with slot, its time at once, the joint "Spine1", the reaction
// "HIT", size 1.5, percentage 25 and the attack-id slot idSlot.
ovn::test::JsonCommand atkStart(const char* slot, const char* idSlot) {
  // Names carry their own quotes because the fields go into the file as JSON text; bare fields are
  // numbers.
  ovn::test::JsonCommand command = {"ATK_START", slot, "-1", "\"Spine1\"", "\"HIT\"", "\"\"", "\"FIRE\"",
                                    "0",         "0",  "1.5", "25",             "0",        idSlot};
  // Thirteen entries are given, the command's name included. The other twenty are filled with
  // zeros to reach the full 33.
  command.resize(33, "0");
  return command;
}

TEST_F(EnemyRuntime, AttacksStartOnlyInTheSetsSlotsAndIdSlots) {
  LoadedDamageReactions reactions{"HIT"};
  auto* major = new ("EnemyMajor") EnemyMajor(root_);
  major->createModels(1, -1);
  ASSERT_TRUE(setUp(major));
  major->setActive(true);
  // From here runtime_ means the major's runtime, so addSource and play work on it. The test steps
  // it directly, since stepAt would move the frame of the fixture's own model.
  runtime_ = new EnemyMotionCommand(major, 0);
  major->setMotionCommand(runtime_);
  // The first attack is valid. The second asks for attack slot 20 and the third for id slot 16,
  // both out of range, so one attack is left. The refused commands do not keep the list from
  // reaching STOP.
  addSource({{"A", {atkStart("6", "5"), atkStart("20", "1"), atkStart("2", "16"), {"STOP"}}}});
  ASSERT_TRUE(play("A"));
  runtime_->step(kDt);
  const AttackList& attacks = major->getAttackSet().list();
  ASSERT_EQ(attacks.count(), 1u);
  EXPECT_EQ(attacks.at(0).slot, 6);
  EXPECT_FLOAT_EQ(attacks.at(0).radius, 1.5f);
  // The command gives a percentage and the attack keeps a fraction: 25 becomes 0.25.
  EXPECT_FLOAT_EQ(attacks.at(0).flatRatio, 0.25f);
  EXPECT_EQ(attacks.at(0).reactionId, ovn::crc32String("HIT"));
  // The attack takes its hit serial from the id slot it named, which is how attacks that share an
  // id slot can share a serial.
  EXPECT_EQ(static_cast<std::int32_t>(attacks.at(0).hitSerial), runtime_->attackIdForSlot(5));
  // The list's stop ends the runtime's attacks.
  runtime_->stop(1, false, 0);
  EXPECT_EQ(major->getAttackSet().slot(6).attackId, -1);
}

// The enemy's set-up: a JSON file named by the enemy makes it an enemy
// runtime, which holds the file once it is loaded.
class EnemySetUp : public ModelActorFixture {
protected:
  void SetUp() override {
    ModelActorFixture::SetUp();
    // The maker is static and is shared by all enemies, so it must be in place before an enemy is
    // set up and is taken out again in TearDown.
    Actor_EnemyBase::setMotionCommandMaker(&EnemyMotionCommand::makeForEnemy);
    const std::string text = motionCommandJsonText({{"WALK", {{"PLAYVOICE", "-1", "\"V4\""}, {"STOP"}}}});
    addFile("walk.json", Bytes(text.begin(), text.end()));
    const std::string land =
        motionCommandJsonText({{"JUMP", {{"LANDCANCEL", "\"LAND\""}, {"STOP"}}}, {"LAND", {{"STOP"}}}});
    addFile("land.json", Bytes(land.begin(), land.end()));
    ASSERT_NE(EnemyManager::create(root_), nullptr);
  }
  void TearDown() override {
    Actor_EnemyBase::setMotionCommandMaker(nullptr);
    ModelActorFixture::TearDown();
  }
  Actor_EnemyBase* enemy(const char* file) {
    auto* actor = new ("Actor_EnemyBase") Actor_EnemyBase(root_, "EN", "hero.msr");
    actor->createModels(1, -1);
    // The file must be named before the set-up, which creates the runtime from it. A null name
    // gives an enemy without a runtime.
    actor->setMotionCommandFile(file);
    // A fatal assertion cannot be used in a function that returns a value, so a failed set-up is
    // recorded and the actor is still returned.
    EXPECT_TRUE(setUp(actor));
    actor->setActive(true);
    return actor;
  }
};

TEST_F(EnemySetUp, AJsonFileGivesTheEnemyItsRuntimeWithTheFileAsSource) {
  Actor_EnemyBase* first = enemy("walk.json");
  Actor_EnemyBase* second = enemy("walk.json");
  Actor_EnemyBase* none = enemy(nullptr);
  Actor_EnemyBase* missing = enemy("missing.json");
  MotionCommandRuntime* runtime = first->getMotionCommand();
  ASSERT_NE(runtime, nullptr);
  EXPECT_EQ(runtime->runtimeKind(), MotionCommandRuntime::kEnemyRuntime);
  EXPECT_EQ(runtime->sourceCount(0), 1);
  EXPECT_EQ(none->getMotionCommand(), nullptr);
  // A file that fails to load leaves the set-up done with nothing to play.
  ASSERT_NE(missing->getMotionCommand(), nullptr);
  EXPECT_EQ(missing->getMotionCommand()->sourceCount(0), 0);

  // The manager plays a list on every enemy of the file.
  EnemyManager::getInstance()->playMotionCommandOnUnits("walk.json", "WALK");
  EXPECT_TRUE(runtime->isPlayingList("WALK"));
  EXPECT_TRUE(second->getMotionCommand()->isPlayingList("WALK"));
  // This enemy does have a runtime, but its file never became a source, so the manager's call
  // leaves it idle.
  EXPECT_FALSE(missing->getMotionCommand()->isPlaying());
}

// An enemy with a capsule of its own.
class BodiedEnemy final : public Actor_EnemyBase {
public:
  explicit BodiedEnemy(ovn::TaskBase* parent) : Actor_EnemyBase(parent, "EN", "hero.msr") {}
  void giveBody() {
    // The sizes are set before the collisions are created, so that these are made with them.
    collisionRadius_ = 0.5f;
    collisionHeight_ = 2.0f;
    createBodyCollisions();
  }
};

TEST_F(EnemySetUp, ALandingSwitchesTheMoveCollisionsGravityBackOn) {
  auto* actor = new ("BodiedEnemy") BodiedEnemy(root_);
  actor->createModels(1, -1);
  actor->setMotionCommandFile("land.json");
  ASSERT_TRUE(setUp(actor));
  actor->setActive(true);
  actor->giveBody();
  CharaMoveCollision* body = actor->getMoveCollision();
  ASSERT_NE(body, nullptr);
  // Gravity is switched off by hand, so finding it on at the end can only come from the landing.
  body->setGravityOn(false);
  MotionCommandRuntime* runtime = actor->getMotionCommand();
  ASSERT_NE(runtime, nullptr);
  ASSERT_TRUE(runtime->playByName("JUMP", 1, false, false));
  // One step runs LANDCANCEL, which arms the switch to LAND; until then a landing check has
  // nothing to act on.
  runtime->step(1.0f / 30.0f);
  ASSERT_TRUE(runtime->hasLandCancel());
  ovn::math::Vector4 landing;
  actor->removeActorFlags(ActorBase::kActorAirborne);
  runtime->checkLandCancel(0.11f, landing);  // past the grace, not falling
  // The list is read after one more step, which lets the switch asked for by the landing check
  // take effect.
  runtime->step(1.0f / 30.0f);
  // The downcast relies on the maker having built an enemy runtime for a JSON file.
  EXPECT_STREQ(static_cast<EnemyMotionCommand*>(runtime)->currentListName(), "LAND");
  EXPECT_TRUE(body->isGravityOn());
}

// The game's maker: a binary set runs on the player, a JSON file on the
// enemy runtime.
TEST_F(EnemySetUp, ABinarySetRunsOnThePlayerAndAJsonFileOnTheEnemyRuntime) {
  auto* actor = new ("Actor_EnemyBase") Actor_EnemyBase(root_, "EN");
  for (const bool binary : {true, false}) {
    // The maker is called directly and its result is not handed to the actor, so the test owns
    // each runtime and deletes it.
    MotionCommandRuntime* runtime = EnemyMotionCommand::makeForEnemy(*actor, binary);
    ASSERT_NE(runtime, nullptr);
    // The cast gives null for any other type, so the two checks together show that the wanted
    // runtime was made and the other was not.
    EXPECT_EQ(dynamic_cast<MotionCommandPlayer*>(runtime) != nullptr, binary);
    EXPECT_EQ(dynamic_cast<EnemyMotionCommand*>(runtime) != nullptr, !binary);
    delete runtime;
  }
}

}  // namespace
}  // namespace vask::test
