// The sound accessory: its record, the audible test, the sound-effect and
// stream forms, the shared BGM and its messages.

#include "game/stage/gadget/accessories_sound.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "engine/app/message/message_data.h"
#include "game/flow/action_part_task.h"
#include "game/flow/sequence_param.h"
#include "game/sound/bgm.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_stream.h"
#include "game/stage/gadget/gadget_kind.h"
#include "tests/game/stage/gadget/accessory_fixture.h"
#include "tests/support/gadget_bundle_writer.h"

namespace vask::test::accessories_sound_test {
namespace {

// Stands in for the player the gadgets listen with. Tests move it by writing `position`;
// getPlayerPosition returns a reference to that member, so the next isAudible call or frame sees
// the new place without another setPlayer.
class Listener final : public PlayerActor {
public:
  void markAsPlayer() override {}
  const ovn::WeakHandle& getSelfHandle() const override { return handle_; }
  std::int32_t getPlayerTeam() const override { return 0; }
  std::int32_t getPlayerAreaId() const override { return -1; }
  const ovn::math::Vector4& getPlayerPosition() const override { return position; }
  bool isActorSuspended() const override { return false; }
  ovn::math::Vector4 position;

private:
  ovn::WeakHandle handle_;
};

// The values add() writes into a record; a test changes just the fields it is about. As they stand
// they give a point sound effect outside the stream. The two fades differ (0.5 and 1.5), so a
// mix-up between them shows in a request.
struct SoundFields {
  const char* name = "ACS_SOUND";
  const char* label = "";
  const char* stream = "";
  const char* category = "SE";
  const char* shape = "POINT";
  const char* cue = "se_wind";
  // A percentage: 80 arrives in the gadget as volume_ 0.8, and the bundle test's 50 as 0.5.
  float volume = 80.0f;
  std::uint8_t playAtStart = 1;
  // Has a fraction on purpose: the gadget keeps an integer, and 3.7 must become 3, not 4.
  float bgmValue = 3.7f;
  float fadeIn = 0.5f;
  float fadeOut = 1.5f;
  std::uint8_t bgmFlag = 1;
  ovn::math::Vector4 position{0.0f, 0.0f, 0.0f, 0.0f};
  ovn::math::Vector4 size{1.0f, 1.0f, 1.0f, 0.0f};
  ovn::math::Vector4 rotation{0.0f, 0.0f, 0.0f, 0.0f};
  std::vector<ovn::math::Vector4> points;
};

// Each test fills SoundFields, lets add() turn them into a record and a gadget that is set up,
// then moves listener_ or posts a message and runs a frame. Results are read from the gadget's own
// fields and from where its requests end up: SoundManager for sound effects, the BGM requests, and
// stream_ for queued stops and the sub-BGM slots.
class AccessoriesSoundTest : public AccessoryFixture {
protected:
  void SetUp() override {
    AccessoryFixture::SetUp();
    ASSERT_NE(GameTask::createInstance(root_), nullptr);
    GameTask::getInstance()->setPlayer(&listener_);
    ASSERT_NE(SoundManager::createInstance(root_), nullptr);
    // The battle scene and the stream stay outside the frames: the scene
    // only has to be active, and the stream keeps its queue for the test.
    scene_ = new ("Scene") ovn::TaskBase(nullptr, "Scene", 0, 0);
    // The battle hangs under scene_, which has no parent, so TearDown has to destroy scene_
    // itself.
    battle_ = ActionPartTask::createInstance(scene_, ActionPartSequenceParam());
    ASSERT_NE(battle_, nullptr);
    // Gadgets play only while a battle or home base is active; without this flag the tests that
    // expect a request would see none.
    battle_->setFlags(ovn::TaskBase::kFlagActive);
    stream_ = SoundStream::createInstance();
    ASSERT_NE(stream_, nullptr);
  }
  void TearDown() override {
    // The game task holds a plain pointer to listener_, a member of this fixture, so it is cleared
    // before the rest is taken down.
    GameTask::getInstance()->setPlayer(nullptr);
    scene_->destroyNow();
    // The stream is a single shared instance; destroying it here keeps queued requests and slot
    // contents from reaching the next test.
    SoundStream::destroyInstance();
    AccessoryFixture::TearDown();
  }

  // Builds the record from f and returns the gadget with its set-up finished. The record holds
  // only a pointer to the points, so they are copied into points_ first; the caller may then clear
  // or reuse f.points, as the line test does, while the gadget still reads valid memory.
  Accessories_Sound* add(const SoundFields& f) {
    const std::vector<ovn::math::Vector4>& points = points_.emplace_back(f.points);
    // Offsets are byte positions in the record. Texts are stored as pointers, and the point list
    // takes a count at 156 and a pointer at 160, null when there are no points.
    AccessoryRecord& record = newRecord(Accessories_Sound::kRecordSize)
                                  .text(0, keep(f.name))
                                  .put(16, f.position)
                                  .put(32, f.size)
                                  .put(48, f.rotation)
                                  .text(64, keep(f.label))
                                  .text(80, keep(f.stream))
                                  .text(88, keep(f.category))
                                  .text(96, keep(f.shape))
                                  .text(104, keep(f.cue))
                                  .text(112, keep(""))
                                  .put(120, f.volume)
                                  .text(128, keep("aux"))
                                  .put(136, f.playAtStart)
                                  .put(140, f.bgmValue)
                                  .put(144, f.fadeIn)
                                  .put(148, f.fadeOut)
                                  .put(152, f.bgmFlag)
                                  .list(156, 160, points.empty() ? nullptr : points.data(),
                                        static_cast<std::uint32_t>(points.size()));
    auto* gadget = new ("Gadget")
        Accessories_Sound(group_, f.name, ActorBase::kCategoryGadget, group_->id(), record.data(), 1);
    // Runs up to 20 frames, in which the gadget may already start playing. Tests that count
    // requests therefore take their starting count after add(), not before.
    setUp(gadget);
    return gadget;
  }
  // The byte says whether sound is on: 0 mutes and 1 lets the gadget play again. It is posted, so
  // nothing changes until the messages are dispatched.
  void postMute(std::uint8_t on) {
    message::appendData data;
    data.bools.push(on);
    post(Accessories_Sound::kCodeMute, data);
  }
  // The stream's queued stop requests by the name cue; fade takes the
  // last one's fade time.
  int stopsOf(const char* cue, float* fade = nullptr) const {
    int count = 0;
    for (std::uint32_t i = 0; i < stream_->queuedCount(); ++i) {
      const SoundStream::BgmRequest r = stream_->queuedAt(i);
      // The queue holds play and stop requests for different cues, so both the kind and the name
      // have to match.
      if (r.isPlay || std::strcmp(r.name, cue) != 0) continue;
      ++count;
      // Each match overwrites the last, and with no match the caller's value stays as it was;
      // check the count before trusting the fade.
      if (fade) *fade = r.fadeOut;
    }
    return count;
  }

  Listener listener_;
  ovn::TaskBase* scene_ = nullptr;
  ActionPartTask* battle_ = nullptr;
  SoundStream* stream_ = nullptr;
  std::list<std::vector<ovn::math::Vector4>> points_;
};

TEST_F(AccessoriesSoundTest, RecordNamesCategoryShapeAndStreamByExactText) {
  struct Case {
    const char* stream;
    const char* category;
    const char* shape;
    std::int32_t streamed;
    std::int32_t categoryValue;
    std::int32_t shapeValue;
  };
  // The second row shows that case matters for the stream text: "stream" leaves streamed_ at 0
  // while "BGM" and "BOX" beside it still match.
  const Case cases[] = {
      {"STREAM", "ENVIRONMENT", "LINE", 1, 1, 1},
      {"stream", "BGM", "BOX", 0, 2, 2},
      {"", "bgm", "box", 0, 0, 0},  // no match keeps 0
  };
  for (const Case& c : cases) {
    SoundFields f;
    f.stream = c.stream;
    f.category = c.category;
    f.shape = c.shape;
    Accessories_Sound* sound = add(f);
    EXPECT_EQ(sound->streamed_, c.streamed) << c.stream;
    EXPECT_EQ(sound->category_, c.categoryValue) << c.category;
    EXPECT_EQ(sound->shape_, c.shapeValue) << c.shape;
  }
  SoundFields f;
  f.label = "river";
  Accessories_Sound* sound = add(f);
  EXPECT_EQ(sound->cueId_, ovn::crc32String("se_wind"));
  // The placement value is the cue's checksum reinterpreted as signed, so it may be negative.
  EXPECT_EQ(sound->placementValue_, static_cast<std::int32_t>(sound->cueId_));
  EXPECT_EQ(sound->labelId_, ovn::crc32String("river"));
  EXPECT_FLOAT_EQ(sound->volume_, 0.8f);
  EXPECT_EQ(sound->bgmValue_, 3);
  EXPECT_STREQ(sound->auxText_.c_str(), "aux");
  // A BGM value no integer holds is clamped, NaN is 0.
  const std::pair<float, std::int32_t> values[] = {{std::nanf(""), 0}, {1e20f, INT32_MAX}, {-1e20f, INT32_MIN}};
  // Converting a float that int32 cannot hold is undefined in C++, so the limits must be applied
  // before the cast. NaN compares false with both limits and needs its own answer.
  for (const auto& [value, expected] : values) {
    SoundFields odd;
    odd.bgmValue = value;
    EXPECT_EQ(add(odd)->bgmValue_, expected) << value;
  }
}

// The box is 4 by 6 on the ground and 2 high, centred at height 10. Turned by 90 degrees it
// reaches 3 along x and 2 along z, so x = 2.5 is inside and z = 2.5 is outside. Its height runs
// from 9 to 11, ends included.
TEST_F(AccessoriesSoundTest, BoxIsHeardInsideItsTurnedFootprintAndHeightWithBothEndsIncluded) {
  SoundFields f;
  f.shape = "BOX";
  f.position = {0.0f, 10.0f, 0.0f, 0.0f};
  f.size = {4.0f, 2.0f, 6.0f, 0.0f};
  f.rotation = {0.0f, 90.0f, 0.0f, 0.0f};
  Accessories_Sound* box = add(f);
  ASSERT_EQ(box->points_.count(), 4u);
  struct Case {
    ovn::math::Vector4 at;
    bool heard;
  };
  const Case cases[] = {
      {{2.5f, 10.0f, 0.0f, 0.0f}, true},    // the 6 along z now lies along x
      {{0.0f, 10.0f, 2.5f, 0.0f}, false},
      {{1.0f, 9.0f, 1.0f, 0.0f}, true},
      {{1.0f, 11.0f, 1.0f, 0.0f}, true},
      {{1.0f, 11.01f, 1.0f, 0.0f}, false},
      {{1.0f, 8.99f, 1.0f, 0.0f}, false},
  };
  // isAudible is asked directly, with no frame between, so these cases check the shape alone and
  // request no sound.
  for (const Case& c : cases) {
    listener_.position = c.at;
    EXPECT_EQ(box->isAudible(), c.heard) << c.at.x << " " << c.at.y << " " << c.at.z;
  }

  // Heard, it plays its cue of the stage sheet in 2D at its volume.
  listener_.position = {1.0f, 11.0f, 1.0f, 0.0f};
  const std::uint32_t before = SoundManager::getInstance()->requestCount();
  frame();
  EXPECT_EQ(SoundManager::getInstance()->requestCount(), before + 1);
  const SoundManager::CueRequest request = SoundManager::getInstance()->lastRequest();
  EXPECT_EQ(request.sheet, SoundManager::kStageSheet);
  EXPECT_EQ(request.cueId, ovn::crc32String("se_wind"));
  EXPECT_FALSE(request.hasPosition);
  EXPECT_FLOAT_EQ(request.volume, 0.8f);
  EXPECT_EQ(box->playing_, 1);

  // Without a running battle or home base nothing is played.
  battle_->clearFlags(ovn::TaskBase::kFlagActive);
  frame();
  EXPECT_EQ(SoundManager::getInstance()->requestCount(), before + 1);

  // In a moved group the footprint moves with the gadget once, as its
  // height does.
  group_->transform_.row[3] = {100.0f, 0.0f, 0.0f, 1.0f};
  // With the turn removed the box spans x from 98 to 102 and z from -3 to 3 around the group's
  // offset.
  f.rotation = {};
  Accessories_Sound* moved = add(f);
  listener_.position = {101.0f, 10.0f, 1.0f, 0.0f};
  EXPECT_TRUE(moved->isAudible());
  // Guards against adding the group's offset twice: the box would then lie around x = 200, from
  // 198 to 202, and this point would be heard.
  listener_.position = {201.0f, 10.0f, 1.0f, 0.0f};
  EXPECT_FALSE(moved->isAudible());
}

// Covers the six pairings of stream and category, all alive at once, through starting, muting and
// stopping. An empty cue must leave no trace in SoundManager, the BGM requests, the stream's queue
// or its slots.
TEST_F(AccessoriesSoundTest, AnEmptyCueNeverPlaysOrStopsAnything) {
  for (const char* stream : {"", "STREAM"}) {
    for (const char* category : {"SE", "ENVIRONMENT", "BGM"}) {
      SoundFields f;
      f.cue = "";
      f.stream = stream;
      f.category = category;
      add(f);
    }
  }
  const std::uint32_t sounds = SoundManager::getInstance()->requestCount();
  const std::uint32_t bgms = bgmRequestCount();
  frames(2);
  postMute(0);
  frames(2);
  post(Accessories_Sound::kCodeStop);
  frames(2);
  EXPECT_EQ(SoundManager::getInstance()->requestCount(), sounds);
  EXPECT_EQ(bgmRequestCount(), bgms);
  EXPECT_EQ(stream_->queuedCount(), 0u);
  // Slots are numbered from 1, so the last one is kSubBgmSlots itself. An empty name shows that no
  // gadget claimed the slot.
  for (std::int32_t slot = 1; slot <= SoundStream::kSubBgmSlots; ++slot) {
    EXPECT_EQ(stream_->subBgmSlot(slot)->name[0], '\0');
  }
}

TEST_F(AccessoriesSoundTest, ABgmHeldByAnotherLabelKeepsPlayingWhenOneGadgetGoesQuiet) {
  // The row's offset is zero, so it does not shift the boxes from their record positions.
  loadDatabase({{"ACS_BGM", {0.0f, 0.0f, 0.0f}, "SOUND"}});
  struct Case {
    const char* secondLabel;
    const char* cue;
    int stops;
  };
  // The gadgets of the first pass stay in the group during the second. A different cue keeps them
  // from holding the new BGM or adding to its stop count.
  for (const Case& c : {Case{"north", "bgm_field", 0}, Case{"south", "bgm_town", 1}}) {
    SoundFields f;
    f.name = "ACS_BGM";
    f.stream = "STREAM";
    f.category = "BGM";
    f.shape = "BOX";
    f.cue = c.cue;
    f.label = "south";
    f.size = {4.0f, 4.0f, 4.0f, 0.0f};
    f.bgmValue = 6.0f;
    Accessories_Sound* first = add(f);
    f.label = c.secondLabel;
    f.position = {3.0f, 0.0f, 0.0f, 0.0f};
    Accessories_Sound* second = add(f);
    // The first box covers x from -2 to 2 and the second from 1 to 5, so 1.5 lies in both and 4
    // below only in the second.
    listener_.position = {1.5f, 0.0f, 0.0f, 0.0f};  // in both boxes
    frame();
    EXPECT_EQ(first->playing_, 1);
    const BgmRequest& request = lastBgmRequest();
    EXPECT_EQ(request.cueId, ovn::crc32String(c.cue));
    EXPECT_EQ(request.level, 6);
    EXPECT_EQ(request.layer, 0);
    EXPECT_FLOAT_EQ(request.fadeIn, 0.5f);
    EXPECT_FLOAT_EQ(request.fadeOut, 1.5f);
    // Empties the queue so that stopsOf counts just what the first gadget causes by going quiet.
    stream_->clearRequests();

    listener_.position = {4.0f, 0.0f, 0.0f, 0.0f};  // in the second only
    frame();
    EXPECT_EQ(first->playing_, 0);
    EXPECT_EQ(second->playing_, 1);
    float fade = 0.0f;
    // Both gadgets share the cue. When the second has another label the music goes on and no stop
    // is queued; with the same label the first one's stop goes through.
    EXPECT_EQ(stopsOf(c.cue, &fade), c.stops) << c.secondLabel;
    if (c.stops) {
      // Going quiet by distance sends -1 as the fade, not the record's 1.5, which a stop message
      // does use.
      EXPECT_EQ(fade, -1.0f);
    }
  }
}

TEST_F(AccessoriesSoundTest, MuteStopsAnEnvironmentStreamOnTheNextFrameEvenWhileDisabled) {
  SoundFields f;
  f.stream = "STREAM";
  f.category = "ENVIRONMENT";
  f.cue = "env_river";
  f.position = {5.0f, 1.0f, 2.0f, 0.0f};
  Accessories_Sound* river = add(f);
  frame();
  // The pointer is kept for the whole test, and each later check reads the slot's current state
  // through it.
  const SoundStream::SubBgmSlot* slot = stream_->subBgmSlot(Accessories_Sound::kEnvironmentSlot);
  EXPECT_STREQ(slot->name, "env_river");
  EXPECT_EQ(slot->playing, 1);
  EXPECT_EQ(slot->positioned, 1);
  EXPECT_EQ(slot->position[0], 5.0f);
  EXPECT_FLOAT_EQ(slot->volume, 0.8f);

  // Outside its area it goes on while the player can hear it.
  river->areaActive_ = 0;
  frame();
  EXPECT_EQ(slot->playing, 1);
  // Posted while the area is inactive, so this proves that the gadget still handles a mute there
  // and ends its stream within one frame.
  postMute(0);
  frame();
  EXPECT_EQ(slot->playing, 0);
  EXPECT_EQ(river->playing_, 0);

  river->areaActive_ = 1;
  postMute(1);
  frame();
  EXPECT_EQ(slot->playing, 1);

  // The same category without "STREAM" is a positional sound effect.
  f.stream = "";
  add(f);
  const std::uint32_t before = SoundManager::getInstance()->requestCount();
  frame();
  EXPECT_EQ(SoundManager::getInstance()->requestCount(), before + 1);
  // Unlike the box's sound effect, an environment one carries its position.
  EXPECT_TRUE(SoundManager::getInstance()->lastRequest().hasPosition);
  EXPECT_EQ(SoundManager::getInstance()->lastRequest().position[0], 5.0f);
}

TEST_F(AccessoriesSoundTest, LinePointsArePlacedAndTheStreamStartsAtTheNearestPoint) {
  group_->transform_.row[3] = {100.0f, 0.0f, 0.0f, 1.0f};
  SoundFields f;
  f.stream = "STREAM";
  f.category = "ENVIRONMENT";
  f.shape = "LINE";
  f.cue = "env_shore";
  f.size = {2.0f, 1.0f, 1.0f, 0.0f};
  f.points = {{0.0f, 0.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 10.0f, 0.0f}};
  listener_.position = {113.0f, 0.0f, 4.0f, 0.0f};  // the stream starts as the set-up ends
  Accessories_Sound* line = add(f);
  ASSERT_EQ(line->points_.count(), 3u);
  EXPECT_EQ(line->points_[1].x, 110.0f);  // scaled by 2, then the group's offset
  EXPECT_EQ(line->points_[2].z, 10.0f);

  struct Case {
    ovn::math::Vector4 player;
    ovn::math::Vector4 nearest;
  };
  // The nearest point is found on the ground plane and takes the player's height, hence y = 3 in
  // the first row. In the last row the second segment is 3 away at (110, 4), while the first
  // segment's closest end is 5 away.
  const Case cases[] = {
      {{104.0f, 3.0f, -2.0f, 0.0f}, {104.0f, 3.0f, 0.0f, 0.0f}},  // beside the first segment, at its height
      {{95.0f, 0.0f, -1.0f, 0.0f}, {100.0f, 0.0f, 0.0f, 0.0f}},   // before it: the end
      {{113.0f, 0.0f, 4.0f, 0.0f}, {110.0f, 0.0f, 4.0f, 0.0f}},   // beside the second
  };
  for (const Case& c : cases) {
    const ovn::math::Vector4 got = line->nearestLinePoint(c.player);
    EXPECT_NEAR(got.x, c.nearest.x, 1e-4f) << c.player.x;
    EXPECT_NEAR(got.y, c.nearest.y, 1e-4f) << c.player.x;
    EXPECT_NEAR(got.z, c.nearest.z, 1e-4f) << c.player.x;
  }
  const SoundStream::SubBgmSlot* slot = stream_->subBgmSlot(Accessories_Sound::kEnvironmentSlot);
  EXPECT_STREQ(slot->name, "env_shore");
  // The direct calls above did not move the listener, so the slot still has the point found for
  // (113, 4) when the stream started.
  EXPECT_NEAR(slot->position[2], 4.0f, 1e-4f);

  // Fewer than two points give the origin; a line sound effect without
  // points counts as started and plays nothing.
  f.stream = "";
  f.points.clear();
  Accessories_Sound* empty = add(f);
  EXPECT_EQ(empty->nearestLinePoint({3.0f, 3.0f, 3.0f, 0.0f}).x, 0.0f);
  const std::uint32_t before = SoundManager::getInstance()->requestCount();
  frames(2);
  EXPECT_EQ(empty->playing_, 1);
  EXPECT_EQ(SoundManager::getInstance()->requestCount(), before);
}

// effect is a plain sound effect and music a streamed BGM, so one posted message shows how the two
// differ.
TEST_F(AccessoriesSoundTest, HideRequestsMuteSoundEffectsOnlyAndStopMutes) {
  Accessories_Sound* effect = add({});
  SoundFields f;
  f.stream = "STREAM";
  f.category = "BGM";
  Accessories_Sound* music = add(f);
  post(AccessoryGadgetBase::kCodeEventHide);
  // Dispatches the messages without running a frame, so the checks see what the handler itself
  // changed.
  messages_->dispatchMain(kFrame);
  EXPECT_EQ(effect->muted_, 1);
  EXPECT_EQ(music->muted_, 0);
  post(AccessoryGadgetBase::kCodeMenuShow);
  messages_->dispatchMain(kFrame);
  EXPECT_EQ(effect->muted_, 0);

  frame();
  EXPECT_EQ(music->playing_, 1);
  post(Accessories_Sound::kCodeStop);
  messages_->dispatchMain(kFrame);
  EXPECT_EQ(music->muted_, 1);
  // The stop takes effect inside the handler, whereas a mute waits for the next frame.
  EXPECT_EQ(music->playing_, 0);
  float fade = 0.0f;
  // Both gadgets use the cue "se_wind", but the effect plays through SoundManager, so the one stop
  // in the stream's queue belongs to music.
  EXPECT_EQ(stopsOf("se_wind", &fade), 1);
  EXPECT_EQ(fade, 1.5f);
}

TEST_F(AccessoriesSoundTest, ABundlesSoundRecordsBecomeSoundGadgets) {
  ovn::test::GadgetRecordWriter record(Accessories_Sound::kRecordSize);
  // In a bundle a text field holds an index into blob.texts, not a pointer: offset 104 holds 5,
  // which is "env_cave". The loader has to resolve these before the gadget reads its record.
  record.u64(0, 0).u64(64, 1).u64(80, 2).u64(88, 3).u64(96, 4).u64(104, 5).u64(112, 6).u64(128, 7);
  record.f32(16, 7.0f).f32(120, 50.0f).u32(136, 1).u32(156, 2).u64(160, 0);
  // Two points of 16 bytes each. The first stays at the origin, and writing at byte 16 sets the
  // second one's x to 3.
  std::vector<std::uint8_t> points(32, 0);
  const float x = 3.0f;
  std::memcpy(points.data() + 16, &x, sizeof x);
  ovn::test::GadgetBlobSpec blob;
  blob.recordSize = Accessories_Sound::kRecordSize;
  blob.records = {record.bytes()};
  blob.tables = {{16, 2, {}, points}};
  blob.texts = {"ACS_SOUND", "lbl", "STREAM", "ENVIRONMENT", "LINE", "env_cave", "", "aux"};
  addFile(std::string(GadgetManager::kGadgetFolder) + "snd.gdt",
          ovn::test::writeBundle({{"SOUND", ovn::test::writeGadgetBlob(blob)}}));
  manager_->loadGadgetFile("A1", "snd.gdt");
  Accessories_Sound* sound = madeGadget<Accessories_Sound>();
  ASSERT_NE(sound, nullptr);
  EXPECT_STREQ(sound->cueName_.c_str(), "env_cave");
  EXPECT_EQ(sound->streamed_, 1);
  EXPECT_EQ(sound->shape_, Accessories_Sound::kShapeLine);
  EXPECT_EQ(sound->labelId_, ovn::crc32String("lbl"));
  EXPECT_FLOAT_EQ(sound->volume_, 0.5f);
  ASSERT_EQ(sound->points_.count(), 2u);
}

}  // namespace
}  // namespace vask::test::accessories_sound_test
