/*
 * Runs the sound manager against the audio kit and checks both sides: what the manager answers and
 * what the kit then reports in its state. The tests share a fixture that hands them a started
 * manager_, and several load a small cue sheet into slot 0 and play cues from it. A play returns a
 * SoundHandle, which is empty when no voice could be had. Handles, the voices of the manager's
 * pool and the kit's playbacks are then compared with each other. Pauses, held kinds and the
 * listener are read back after a frame or an update, which carries them out.
 */
#include <atomic>
#include <cstring>
#include <thread>

#include "engine/core/tagged_object.h"
#include "tests/engine/sound/sound_fixture.h"

namespace ovn::sound {
namespace {

using ovn::test::CueSpec;
namespace kit = platform::audio;

using SoundManagerTest = test::SoundFixture;

TEST_F(SoundManagerTest, BootRecordReachesTheKit) {
  // This is a copy of the kit's state at this moment, so the binder check at the end has to ask
  // for the state again.
  const kit::State state = kit::state();
  ASSERT_TRUE(state.initialized);
  EXPECT_EQ(state.record.maxVoices[0], 143);
  EXPECT_EQ(state.record.maxPlaybacks[0], 286);
  EXPECT_EQ(state.record.maxSequences[3], 159);
  EXPECT_EQ(state.record.workSize, 2560);
  EXPECT_EQ(state.record.limitB, 12);
  EXPECT_EQ(state.record.memoryVoices, 64);
  EXPECT_EQ(state.record.serverFrequency[2], 60.0f);
  EXPECT_TRUE(state.pools[0].exists);
  EXPECT_EQ(state.pools[0].spec.voices, 64);
  EXPECT_EQ(state.pools[0].spec.maxRate, 192000);
  EXPECT_FALSE(state.pools[0].spec.streaming);
  EXPECT_EQ(state.pools[1].spec.voices, 7);
  EXPECT_EQ(state.pools[1].spec.maxChannels, 6);
  EXPECT_EQ(state.pools[1].spec.maxRate, 48000);
  EXPECT_TRUE(state.pools[1].spec.streaming);
  EXPECT_EQ(state.streamingStreams, 7);
  EXPECT_GT(state.acfSize, 0u);
  EXPECT_EQ(state.busSetting, "VASK_BUSS");
  EXPECT_TRUE(state.listenerExists);
  // The 64 memory voices of the first pool and the 7 streaming voices of the second make 71. The
  // tests that fill the pool count on this number.
  EXPECT_EQ(manager_->voiceCount(), 71u);
  EXPECT_EQ(manager_->getClockFrequency(), 48000u);
  // The kit's memory goes through the engine heaps under the kit's tags.
  EXPECT_GT(state.soundAllocations, 0u);
  ASSERT_NE(state.soundMemoryContext, nullptr);
  EXPECT_STREQ(static_cast<const AudioDeviceCri::KitHeap*>(state.soundMemoryContext)->tag, "cri snd");
  EXPECT_STREQ(static_cast<const AudioDeviceCri::KitHeap*>(state.fileSystemMemoryContext)->tag, "cri fs");
  // Creating a binder gives the kit's file system something to allocate; the count is read while
  // the binder still exists.
  kit::Binder* binder = kit::createBinder();
  EXPECT_GT(kit::state().fileSystemAllocations, 0u);
  kit::destroyBinder(binder);
}

TEST_F(SoundManagerTest, ShutdownClosesTheKitAndVoicesGoWithTheDevice) {
  // The base device answers null for its voices, unlike the kit device, whose 71 voices the
  // fixture starts with.
  EXPECT_EQ(AudioDevice(AudioDeviceConfig{}).createVoices(0), nullptr);
  manager_->shutdownDevice();
  EXPECT_FALSE(kit::state().initialized);
  EXPECT_EQ(manager_->voiceCount(), 0u);
  // With no voices left a play can still be asked for, and it answers an empty handle.
  EXPECT_TRUE(manager_->playCueById(0, 0, 1.0f).isEmpty());
  SoundManager::destroyInstance();
  EXPECT_EQ(SoundManager::getInstance(), nullptr);
}

TEST_F(SoundManagerTest, MissingConfigurationLeavesTheKitWithoutIt) {
  // The fixture has already started the device, so it is shut down before the second start with
  // another file name.
  manager_->shutdownDevice();
  AudioDeviceConfig config = test::bootConfig();
  std::snprintf(config.acfName, sizeof config.acfName, "%s", "missing.acf");
  manager_->initDevice(config);
  // A configuration file that cannot be found does not fail the start: the kit runs, with a size
  // of 0 and an empty bus setting where the normal start gives VASK_BUSS.
  EXPECT_TRUE(kit::state().initialized);
  EXPECT_EQ(kit::state().acfSize, 0u);
  EXPECT_EQ(kit::state().busSetting, "");
}

TEST_F(SoundManagerTest, BusyPoolStealsOnlyForHigherPriority) {
  ASSERT_EQ(loadSheet(0, "se.acb", {{1, "SE", 10000, 0, 0, {}}, {2, "LOOP", 1000, 0, 1000, {}}}), 0);
  std::vector<SoundHandle> held;
  // 71 plays use up the whole pool, so the next ordinary play is refused.
  for (int i = 0; i < 71; ++i) {
    held.push_back(manager_->playCueById(0, 1, 1.0f));
    ASSERT_FALSE(held.back().isEmpty()) << i;
  }
  EXPECT_TRUE(manager_->playCueById(0, 1, 1.0f).isEmpty());
  // Priority 99 takes the first voice, held or not.
  SoundHandle stolen = manager_->playStreamCueById(0, 1, 1.0f, 0.0, true);
  ASSERT_FALSE(stolen.isEmpty());
  EXPECT_EQ(stolen.core(), manager_->voice(0));
  // Voice 0 went to the last of the 71 plays, so this handle and the stolen one now name the same
  // core: stealing hands over the voice and leaves the old handle's pointer as it was.
  EXPECT_EQ(held[70].core(), manager_->voice(0));
  // Loops are never stolen: with every voice looping, nothing is free.
  for (SoundHandle& handle : held) handle.stop(0.0f, false);
  stolen.stop(0.0f, false);
  // The frame lets the stops take effect, so that the voices are free again when the loops ask for
  // them.
  frame();
  for (SoundHandle& handle : held) handle = manager_->playCueById(0, 2, 1.0f);
  EXPECT_TRUE(manager_->playStreamCueById(0, 2, 1.0f, 0.0, true).isEmpty());
}

// A hold of one playback kind pauses that kind's playing voices and plays
// on only what it paused: a voice of another kind and one paused before
// the hold are left as they were.
TEST_F(SoundManagerTest, AHoldPausesItsKindAndResumesOnlyWhatItPaused) {
  ASSERT_EQ(loadSheet(0, "se.acb", {{1, "SE", 10000, 0, 0, {}}}), 0);
  SoundHandle held = manager_->playCueById(0, 1, 1.0f);
  SoundHandle pausedBefore = manager_->playCueById(0, 1, 1.0f);
  SoundHandle other = manager_->playCueById(0, 1, 1.0f);
  ASSERT_FALSE(held.isEmpty() || pausedBefore.isEmpty() || other.isEmpty());
  // Kind 4 is the one to be held; the voice of kind 3 shows that the hold leaves other kinds
  // alone.
  held.setKind(4);
  pausedBefore.setKind(4);
  other.setKind(3);
  pausedBefore.pause(true);
  frame();
  manager_->setKindHeld(4, true);
  frame();
  EXPECT_TRUE(held.isPaused());
  EXPECT_TRUE(pausedBefore.isPaused());
  EXPECT_FALSE(other.isPaused());
  // A voice paused by the hold still counts as active.
  EXPECT_TRUE(held.isActive());
  manager_->setKindHeld(4, false);
  frame();
  EXPECT_FALSE(held.isPaused());
  EXPECT_TRUE(held.isPlaying());
  EXPECT_TRUE(pausedBefore.isPaused());
  EXPECT_FALSE(other.isPaused());
}

// Every voice busy with a full-scale square in phase: the sum runs far past
// full scale and saturates, never wrapping; a priority play steals one, and
// the kit then plays 70 of the squares and the new cue.
TEST_F(SoundManagerTest, AFullPoolOfLoudVoicesSaturatesTheMixAndStealsForPriority) {
  ovn::test::CueSound square;
  // 48 samples high and 48 low make a period of 96 samples, which is 500 Hz at a rate of 48000.
  for (int i = 0; i < 24000; ++i) square.samples.push_back((i / 48) % 2 ? -32768 : 32767);
  square.rate = 48000;
  ovn::test::CueSound quiet;
  quiet.samples.assign(24000, 1000);
  quiet.rate = 48000;
  ASSERT_TRUE(write("mix.acb", ovn::test::writeCueSheet({{1, "LOUD", 10000, 0, 0, {}}, {2, "QUIET", 10000, 0, 0, {}}},
                                                        false, {square, quiet})));
  ASSERT_EQ(manager_->loadCueSheet(0, "mix.acb"), 0);
  settle();
  // Capture is turned on before the first play, so that the mix of these voices is there to be
  // read.
  kit::setCaptureMix(true);
  std::vector<SoundHandle> held;
  for (int i = 0; i < 71; ++i) {
    held.push_back(manager_->playCueById(0, 1, 1.0f));
    ASSERT_FALSE(held.back().isEmpty()) << i;
  }
  EXPECT_TRUE(manager_->playCueById(0, 1, 1.0f).isEmpty());
  // True when every captured sample sits at one of the two limits. At unit gain 71 voices sum to
  // 71 * 32767 = 2326457; clamped that is 32767, while wrapping to 16 bits would leave 32697 and
  // fail the test for equality.
  const auto saturated = [] {
    kit::drainMix();
    const std::vector<std::int16_t> pcm = kit::takeMixed();
    std::size_t high = 0;
    std::size_t low = 0;
    for (const std::int16_t sample : pcm) {
      high += sample == 32767 ? 1 : 0;
      low += sample == -32768 ? 1 : 0;
    }
    // Both halves of the square must show up. A third rather than a half leaves room for a capture
    // that begins or ends inside a half-wave.
    return !pcm.empty() && high + low == pcm.size() && high > pcm.size() / 3 && low > pcm.size() / 3;
  };
  frame();
  frame();
  EXPECT_TRUE(saturated());
  // The quiet cue replaces one square, and the mix must still clip: at unit gain its high half is
  // 70 * 32767 + 1000 = 2294690.
  SoundHandle stolen = manager_->playStreamCueById(0, 2, 1.0f, 0.0, true);
  ASSERT_FALSE(stolen.isEmpty());
  frame();
  EXPECT_TRUE(saturated());
  // The cue each voice's kit playback plays.
  std::int32_t cues[3] = {};
  for (std::uint32_t i = 0; i < manager_->voiceCount(); ++i) {
    const auto* voice = static_cast<const SoundCoreCri*>(manager_->voice(i));
    std::int32_t cue = 0;
    // The status is tested first, so a playback the kit has removed is not asked for its cue. The
    // bounds on cue keep the index inside cues, whose element 0 stays unused.
    if (kit::getStatus(voice->playbackId()) != kit::kPlaybackRemoved &&
        kit::getSourceInfo(voice->playbackId(), &cue, nullptr) && cue >= 1 && cue <= 2) {
      ++cues[cue];
    }
  }
  EXPECT_EQ(cues[1], 70);
  EXPECT_EQ(cues[2], 1);
}

TEST_F(SoundManagerTest, UnheldLoopStopsAtTheNextUpdate) {
  ASSERT_EQ(loadSheet(0, "se.acb", {{1, "SE", 10000, 0, 0, {}}, {2, "LOOP", 1000, 0, 1000, {}}}), 0);
  // The temporary handles die at the end of their statements, so nothing holds either voice. The
  // bare pointers stay usable because the voices belong to the manager's pool.
  SoundCore* loop = manager_->playCueById(0, 2, 1.0f).core();
  SoundCore* once = manager_->playCueById(0, 1, 1.0f).core();
  ASSERT_TRUE(loop && once);
  EXPECT_TRUE(loop->isActive());
  // An update of zero seconds is enough: the loop stops because no handle holds it and not because
  // time has passed, while the one-shot, just as unheld, plays on.
  manager_->update(0.0f);
  EXPECT_FALSE(loop->isActive());
  EXPECT_TRUE(once->isActive());
}

TEST_F(SoundManagerTest, SheetsAreKeptByIdWithReferenceCounts) {
  writeSheet("a.acb", {{0, "A", 1000, 0, 0, {}}});
  const std::int32_t first = manager_->loadCueSheetAnySlot("a.acb");
  // An id of -1 asks whether any sheet at all is loading.
  EXPECT_TRUE(manager_->isCueSheetLoading(-1));
  EXPECT_TRUE(manager_->isCueSheetLoading(first));
  // Loading the same name again while the first load is still under way adds a reference to the
  // same record: one id, a count of 2, one sheet.
  const std::int32_t second = manager_->loadCueSheetAnySlot("a.acb");
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, static_cast<std::int32_t>(SoundManager::kAutoSheetId));
  EXPECT_EQ(manager_->sheetRefs(first), 2u);
  EXPECT_EQ(manager_->countSheets(first), 1);
  settle();
  EXPECT_FALSE(manager_->isCueSheetLoading(-1));
  EXPECT_EQ(manager_->getCueCount(first), 1);
  EXPECT_EQ(manager_->findSheetByName("a.acb"), first);
  // Release answers true only when it drops the last reference. From 2 to 1 it is false and the
  // record stays, from 1 to 0 it is true and the record goes, and without a record it is false
  // again.
  EXPECT_FALSE(manager_->releaseCueSheet(first));
  EXPECT_NE(manager_->findSoundData(first), nullptr);
  EXPECT_TRUE(manager_->releaseCueSheet(first));
  EXPECT_EQ(manager_->findSoundData(first), nullptr);
  EXPECT_FALSE(manager_->releaseCueSheet(first));
  // Requests without a record, a name or a voice play nothing.
  EXPECT_TRUE(manager_->playCueByName(5, "A", 1.0f).isEmpty());
  EXPECT_TRUE(manager_->playCueByName(5, "", 1.0f).isEmpty());
  EXPECT_TRUE(manager_->playWithoutSheet("A", 1.0f, 0.0, true).isEmpty());
}

TEST_F(SoundManagerTest, StatisticsAverageOncePerSecondAndKeepThePeak) {
  ASSERT_EQ(loadSheet(0, "se.acb", {{1, "SE", 100000, 0, 0, {}}}), 0);
  SoundHandle a = manager_->playCueById(0, 1, 1.0f);
  SoundHandle b = manager_->playCueById(0, 1, 1.0f);
  // 0.125 is exact in binary, so four updates make exactly 0.5 s and eight exactly 1 s. A step of
  // 0.1 would round and blur the limit tested below.
  for (int i = 0; i < 4; ++i) manager_->update(0.125f);
  EXPECT_EQ(manager_->statAverage(), 0u);
  EXPECT_EQ(manager_->statPeak(), 2u);
  b.stop(0.0f, false);
  for (int i = 0; i < 4; ++i) manager_->update(0.125f);
  EXPECT_EQ(manager_->statAverage(), 0u);  // a whole second, not more
  manager_->update(0.125f);
  // The ninth update brings the time to 1.125 s. The average is (4 * 2 + 5 * 1) / 9 = 13 / 9, and
  // the whole-number result drops the fraction.
  EXPECT_EQ(manager_->statAverage(), 1u);  // 4 frames of 2, 5 of 1
  EXPECT_EQ(manager_->statPeak(), 2u);
}

TEST_F(SoundManagerTest, ListenerFollowsTheManager) {
  manager_->listenerPosition_ = math::Vector4{1.0f, 2.0f, 3.0f, 1.0f};
  // The angle is in degrees: 90 gives a front of sin 90 = 1 in x and cos 90 = 0 in z. The checks
  // need a tolerance because float radians cannot hold the angle exactly.
  manager_->listenerAngle_ = 90.0f;
  manager_->update(0.0f);
  const kit::State state = kit::state();
  EXPECT_FLOAT_EQ(state.listenerPosition[2], 3.0f);
  EXPECT_NEAR(state.listenerFront[0], 1.0f, 1e-6);
  EXPECT_NEAR(state.listenerFront[2], 0.0f, 1e-6);
  // The update also records the position as the previous one, so after a single update it already
  // holds the new value.
  EXPECT_EQ(manager_->previousListenerPosition_.y, 2.0f);
}

TEST_F(SoundManagerTest, MixRequestsReachTheKit) {
  manager_->setCategoryVolume(3, 0.5f);
  manager_->setCategoryFlag(4, true);
  // A null name is allowed and leaves the kit with an empty snapshot name.
  manager_->applyBusSnapshot(nullptr, 1.0f);
  EXPECT_EQ(kit::state().snapshot, "");
  manager_->applyBusSnapshot("BATTLE", 0.5f);
  EXPECT_EQ(kit::state().snapshot, "BATTLE");
  // applyBusSnapshot takes seconds, so 0.5 arrives as 500; the Ms form below takes milliseconds.
  EXPECT_EQ(kit::state().snapshotMs, 500);
  manager_->applyBusSnapshotMs(nullptr, 20);
  EXPECT_EQ(kit::state().snapshot, "");
  EXPECT_FLOAT_EQ(kit::state().categoryVolumes[3], 0.5f);
  EXPECT_TRUE(kit::state().categoryFlags[4]);
}

// Plays from the collision update on a distribution thread race the frame's
// update and the main thread's handles: the pool and the use counts are
// under one lock, so no voice is handed out twice.
TEST_F(SoundManagerTest, PlaysFromTwoThreadsNeverShareAVoice) {
  ASSERT_EQ(loadSheet(0, "se.acb", {{1, "SE", 100000, 0, 0, {}}}), 0);
  // Two threads with 30 plays each need 60 of the 71 voices, so no play is refused for want of
  // one.
  constexpr int kPlays = 30;
  // Both vectors have their full size before the thread starts and each thread writes only its
  // own, so the two share nothing but the manager.
  std::vector<SoundHandle> mine(kPlays);
  std::vector<SoundHandle> theirs(kPlays);
  std::atomic<bool> go{false};
  std::thread other([&] {
    // Spinning on the flag, rather than starting at once, makes the two loops overlap.
    while (!go.load()) {
    }
    for (int i = 0; i < kPlays; ++i) {
      theirs[i] = manager_->playCueById(0, 1, 1.0f);
      manager_->update(0.0f);
    }
  });
  go.store(true);
  for (int i = 0; i < kPlays; ++i) {
    mine[i] = manager_->playCueById(0, 1, 1.0f);
    // The copy raises the voice's use count and lowers it again when it goes out of scope, while
    // the other thread plays and updates.
    SoundHandle copy = mine[i];
  }
  // theirs may be read here only after the join.
  other.join();
  for (const SoundHandle& a : mine) {
    ASSERT_FALSE(a.isEmpty());
    // Only the handle in mine is left, since a is a reference and no copy. Any other count would
    // mean that a change was lost between the threads.
    EXPECT_EQ(a.core()->useCount_, 1);
    for (const SoundHandle& b : theirs) EXPECT_NE(a.core(), b.core());
  }
}

}  // namespace
}  // namespace ovn::sound
