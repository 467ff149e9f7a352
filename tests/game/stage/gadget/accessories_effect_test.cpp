// The effect group: reading its record, bursts, the area rule and messages.

#include "game/stage/gadget/accessories_effect.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <numbers>

#include "engine/app/message/message_data.h"
#include "game/camera/camera_controller.h"
#include "game/stage/area/area_loader.h"
#include "game/stage/gadget/gadget_kind.h"
#include "tests/game/stage/gadget/accessory_fixture.h"
#include "tests/support/bundle_writer.h"
#include "tests/support/gadget_bundle_writer.h"

namespace vask::test::accessories_effect_test {
namespace {

// The group whose name the area loader's one area of "stage_files" has.
constexpr const char* kAreaGroup = "stage_files";

// Replaces only the call that starts an effect, so the real picking, timing and burst code runs
// while the test can read what would have been played, under which id and where.
class RecordingEffect final : public Accessories_Effect {
public:
  using Accessories_Effect::Accessories_Effect;
  struct Play {
    std::string name;
    std::int32_t id;
    ovn::math::Vector4 at;
  };
  // "unknown" is no effect of the pool; every other name plays under the
  // id asked for, or a new one.
  std::int32_t playSpawnedEffect(const char* name, const ovn::math::Vector4& position, const ovn::math::Vector4&,
                                 float, std::int32_t effectId) override {
    // Id 0 reports that nothing was played, and the attempt is not recorded.
    if (std::string(name) == "unknown") return 0;
    // An id of 0 asks for a new one. The first play of a burst therefore gets 7, and later plays
    // that pass 7 back stay under it.
    const std::int32_t id = effectId ? effectId : nextId_++;
    plays.push_back({name, id, position});
    return id;
  }
  std::vector<Play> plays;

private:
  std::int32_t nextId_ = 7;
};

// The defaults make a one-shot: one name at one point, played a single time because the intervals
// are negative. An empty label leaves the gadget out of reach of wake messages.
struct EffectSpec {
  const char* names = "fx_a";
  const char* mode = "FIXED";
  const char* label = "";
  std::int32_t minInterval = -1;
  std::int32_t maxInterval = -1;
  std::uint32_t repeat = 1;
  std::uint32_t points = 1;
};

class AccessoriesEffectTest : public AccessoryFixture {
protected:
  RecordingEffect* add(const EffectSpec& fields, GadgetGroup* group = nullptr) {
    group = group ? group : group_;
    // Each point takes 12 floats, which is 48 bytes. Those not set below stay 0.
    std::vector<float>& points = points_.emplace_back(std::size_t{fields.points} * 12, 0.0f);
    for (std::uint32_t i = 0; i < fields.points; ++i) {
      // The index as x lets a test tell from a recorded position which point was played.
      points[i * 12] = static_cast<float>(i);  // x = index
      points[i * 12 + 4] = 0.5f;               // start value
      points[i * 12 + 9] = 90.0f;              // rotation y, degrees
    }
    // Offsets used here: name at 0, effect names at 8, mode at 24, label at 32, intervals at 44
    // and 48 as integers, repeat count at 52, point count at 56 and the point list at 64. Without
    // points the list is null.
    AccessoryRecord& record = newRecord(Accessories_Effect::kRecordSize)
                                  .text(0, keep("ACS_FX"))
                                  .text(8, keep(fields.names))
                                  .text(24, keep(fields.mode))
                                  .text(32, keep(fields.label))
                                  .put(44, fields.minInterval)
                                  .put(48, fields.maxInterval)
                                  .put(52, fields.repeat)
                                  .list(56, 64, fields.points ? points.data() : nullptr, fields.points);
    auto* gadget = new ("Gadget")
        RecordingEffect(group, "ACS_FX", ActorBase::kCategoryGadget, group->id(), record.data(), 1);
    setUp(gadget);
    return gadget;
  }
  // Only posts: the caller chooses between dispatchMain, to see the handlers' result alone, and a
  // whole frame.
  void postIds(std::int32_t code, std::uint32_t a, std::uint32_t b) {
    message::appendData data;
    data.intsB.push(message::idToInt(a));
    data.intsB.push(message::idToInt(b));
    post(code, data);
  }
  // The label id travels with the ids and the awake byte with the bools; 0 puts the labelled
  // gadgets to sleep and 1 wakes them.
  void postWake(std::uint32_t labelId, std::uint8_t awake) {
    message::appendData data;
    data.pushId(labelId);
    data.bools.push(awake);
    post(Accessories_Effect::kCodeWake, data);
  }

  // The records are given pointers into these buffers, so they must live as long as the fixture. A
  // list keeps its elements in place when more gadgets are added.
  std::list<std::vector<float>> points_;
};

TEST_F(AccessoriesEffectTest, NameTextSplitsOnCommasAndSemicolonsDroppingBlanks) {
  struct Case {
    const char* text;
    std::vector<std::string> names;
  };
  // Blanks are dropped inside a name too, not just around it, so "fx one" comes out as "fxone".
  // Empty pieces between separators vanish.
  const Case cases[] = {
      {nullptr, {}},
      {"", {}},
      {"a,b;c", {"a", "b", "c"}},
      {",,a;;b,", {"a", "b"}},
      {" fx one\t,\nfx_two ", {"fxone", "fx_two"}},
      {"a\rb", {"a\rb"}},  // only spaces, tabs and line feeds are blanks
  };
  for (const Case& c : cases) {
    // A null text is swapped for a printable one, since streaming a null char pointer is
    // undefined.
    EXPECT_EQ(Accessories_Effect::splitEffectNames(c.text), c.names) << (c.text ? c.text : "(null)");
  }
}

TEST_F(AccessoriesEffectTest, RecordGivesModeIntervalsLabelAndTurnedPoints) {
  struct Case {
    const char* mode;
    std::int32_t expected;
  };
  // The mode is compared with its exact case: "random" and an empty text both fall back to fixed,
  // mode 0.
  for (const Case& c : {Case{"FIXED", 0}, Case{"RANDOM", 1}, Case{"random", 0}, Case{"", 0}}) {
    EffectSpec fields;
    fields.mode = c.mode;
    EXPECT_EQ(add(fields)->mode_, c.expected) << c.mode;
  }
  EffectSpec fields;
  fields.names = "fx_a; fx_b";
  fields.label = "lamp";
  fields.minInterval = 2;
  fields.maxInterval = 5;
  fields.repeat = 3;
  fields.points = 2;
  RecordingEffect* fx = add(fields);
  EXPECT_EQ(fx->effectNames_, (std::vector<std::string>{"fx_a", "fx_b"}));
  EXPECT_EQ(fx->labelId_, ovn::crc32String("lamp"));
  EXPECT_EQ(fx->minInterval_, 2.0f);
  EXPECT_EQ(fx->maxInterval_, 5.0f);
  EXPECT_EQ(fx->repeatCount_, 3);
  ASSERT_EQ(fx->spawnPoints_.size(), 2u);
  // The record's 90 degrees must arrive in radians, about 1.5708.
  EXPECT_NEAR(fx->spawnPoints_[1].rotation.y, std::numbers::pi_v<float> / 2, 1e-5f);
  EXPECT_EQ(fx->spawnPoints_[1].position.x, 1.0f);
  EXPECT_EQ(fx->getKindFlag(), 1);
  EXPECT_EQ(fx->playing_, 1);
}

TEST_F(AccessoriesEffectTest, FixedBurstPlaysEveryPointPerRepeatUnderOneId) {
  group_->transform_ = ovn::math::matrixIdentity();
  // The translation sits in row 3 of the matrix, so the group moves its points by 100 along x.
  group_->transform_.row[3] = {100.0f, 0.0f, 0.0f, 1.0f};
  EffectSpec fields;
  fields.points = 4;
  fields.repeat = 2;
  RecordingEffect* fx = add(fields);
  frame();
  // Fixed mode plays 4 points in each of 2 repeats, which makes 8 plays.
  ASSERT_EQ(fx->plays.size(), 8u);
  for (const RecordingEffect::Play& play : fx->plays) EXPECT_EQ(play.id, 7);
  // The fourth play is the point with x 3, and 3 + 100 gives 103.
  EXPECT_EQ(fx->plays[3].at.x, 103.0f);  // the group's transform applied
  EXPECT_EQ(fx->recordedCount_, 8u);
  EXPECT_EQ(fx->effectId_, 7);
  frames(5);
  EXPECT_EQ(fx->plays.size(), 8u);  // one-shot: fired
}

TEST_F(AccessoriesEffectTest, ABurstRecordsThirtyTwoEffectsAndTheThirtyThirdPlaysNothing) {
  EffectSpec fields;
  // 11 points in 3 repeats ask for 33 plays, one more than a burst can record.
  fields.points = 11;
  fields.repeat = 3;
  RecordingEffect* fx = add(fields);
  frame();
  EXPECT_EQ(fx->plays.size(), 32u);
  EXPECT_EQ(fx->recordedCount_, 32u);
  // The limit ends the burst: the shared id stays (leaving the area stops
  // the 32) and the one-shot counts as played, not replayed every frame.
  EXPECT_EQ(fx->effectId_, 7);
  EXPECT_EQ(fx->fired_, 1);
  frames(3);
  EXPECT_EQ(fx->plays.size(), 32u);

  // A huge repeat count ends with the limit too.
  fields.points = 1;
  // The largest 32-bit signed count: the burst has to stop at its limit, not run through the
  // remaining repeats doing nothing.
  fields.repeat = 0x7FFFFFFF;
  RecordingEffect* many = add(fields);
  frame();
  EXPECT_EQ(many->plays.size(), 32u);
}

TEST_F(AccessoriesEffectTest, BurstsWithNothingToPickOrAnUnknownNamePlayNothing) {
  struct Case {
    const char* names;
    const char* mode;
    std::uint32_t points;
  };
  // The cases are no names at all, separators only, no points in either mode, and a name that the
  // recorder refuses with id 0.
  for (const Case& c : {Case{"", "FIXED", 3}, Case{",;", "RANDOM", 3}, Case{"fx_a", "RANDOM", 0},
                        Case{"fx_a", "FIXED", 0}, Case{"unknown", "FIXED", 2}}) {
    EffectSpec fields;
    fields.names = c.names;
    fields.mode = c.mode;
    fields.points = c.points;
    RecordingEffect* fx = add(fields);
    // Several frames are run so that a burst that failed once is also seen to stay silent when
    // tried again.
    frames(3);
    EXPECT_TRUE(fx->plays.empty()) << c.names << " " << c.mode;
    EXPECT_EQ(fx->effectId_, 0);
  }
}

TEST_F(AccessoriesEffectTest, RandomBurstsPlayOnePickedPointPerRepeatAfterRandomIntervals) {
  EffectSpec fields;
  fields.names = "fx_a,fx_b";
  fields.mode = "RANDOM";
  fields.points = 5;
  fields.repeat = 3;
  fields.minInterval = 2;
  fields.maxInterval = 5;
  RecordingEffect* fx = add(fields);
  frame();
  // Random mode plays one point per repeat, so 3 repeats give 3 plays; fixed mode would have given
  // 5 times 3, or 15.
  ASSERT_EQ(fx->plays.size(), 3u);  // at once on the first frame
  for (const RecordingEffect::Play& play : fx->plays) {
    EXPECT_EQ(play.name, fx->plays[0].name);  // one name per burst
    // Points 0 to 4 have their index as x, so this range proves that the pick stays within the
    // list.
    EXPECT_GE(play.at.x, 0.0f);
    EXPECT_LE(play.at.x, 4.0f);
  }
  // The burst may have fired on the set-up's last frame: one frame of the
  // interval can have run already.
  EXPECT_GE(fx->timer_, 2.0f - kFrame);
  EXPECT_LE(fx->timer_, 5.0f);
  int frameOfSecond = 0;
  // Stops at the frame that brings the second burst, so its number times the frame length is the
  // wait that the bounds below check.
  for (int i = 1; i <= 200 && fx->plays.size() == 3; ++i) {
    frame();
    frameOfSecond = i;
  }
  EXPECT_EQ(fx->plays.size(), 6u);
  EXPECT_GE(frameOfSecond * kFrame, 2.0f - 1e-3f);
  EXPECT_LE(frameOfSecond * kFrame, 5.0f + 2 * kFrame);
}

TEST_F(AccessoriesEffectTest, OneShotPlaysOncePerVisitOfItsArea) {
  AreaFileList files;
  std::snprintf(files.name, sizeof files.name, "%s", kAreaGroup);
  AreaLoader* loader = AreaLoader::createInstanceFromFiles(root_, files, {});
  ASSERT_NE(loader, nullptr);
  for (int i = 0; i < 20 && !loader->isActive(); ++i) frame();
  ASSERT_NE(GameTask::createInstance(root_), nullptr);
  CameraController::createInstance(root_);
  CameraController* camera = CameraController::getInstance();
  // The gadget's point is at the origin of its group, and the target 10 units from it lies within
  // the area, so the first visit starts at once.
  camera->setViewEyeAndTarget({10.0f, 0.0f, -5.0f, 0.0f}, {10.0f, 0.0f, 0.0f, 0.0f}, 0);
  GadgetGroup* group = manager_->addGroup(kAreaGroup);
  ASSERT_NE(group, nullptr);
  group->transform_ = ovn::math::matrixIdentity();
  RecordingEffect* fx = add({}, group);
  frames(3);
  EXPECT_EQ(fx->plays.size(), 1u);

  // Only the target moves, far out along x; the eye stays where it was. That is enough to leave
  // the area and re-arm the one-shot.
  camera->setViewEyeAndTarget({10.0f, 0.0f, -5.0f, 0.0f}, {600000.0f, 0.0f, 0.0f, 0.0f}, 0);
  frames(3);
  EXPECT_EQ(fx->plays.size(), 1u);
  EXPECT_EQ(fx->fired_, 0);  // re-armed

  camera->setViewEyeAndTarget({10.0f, 0.0f, -5.0f, 0.0f}, {10.0f, 0.0f, 0.0f, 0.0f}, 0);
  frames(3);
  EXPECT_EQ(fx->plays.size(), 2u);
}

TEST_F(AccessoriesEffectTest, GroupHideHoldsAgainstShowRequestsUntilGroupShow) {
  loadDatabase({{"ACS_FX", {0.0f, 0.0f, 0.0f}}});
  RecordingEffect* fx = add({});
  frame();
  const std::uint32_t group = group_->id();
  const std::uint32_t name = ovn::crc32String("ACS_FX");

  // Both ids have to match: the right group with another gadget's name must change nothing.
  postIds(Accessories_Effect::kCodeGroupHide, group, ovn::crc32String("ACS_OTHER"));
  frame();
  EXPECT_EQ(fx->enabled_, 1);  // another gadget's name

  postIds(Accessories_Effect::kCodeGroupHide, group, name);
  // Dispatching alone runs the message handlers, so playing_ is seen to drop before the frame
  // after which enabled_ is checked.
  messages_->dispatchMain(kFrame);
  EXPECT_EQ(fx->playing_, 0);
  frame();
  EXPECT_EQ(fx->enabled_, 0);
  // All three kinds of show request are tried, since each of them would otherwise enable a gadget
  // that the group has hidden.
  for (std::int32_t show : {AccessoryGadgetBase::kCodeShow, AccessoryGadgetBase::kCodeMenuShow,
                            AccessoryGadgetBase::kCodeEventShow}) {
    post(show);
    frame();
    EXPECT_EQ(fx->enabled_, 0) << show;
  }
  postIds(Accessories_Effect::kCodeGroupShow, group, name);
  frame();
  EXPECT_EQ(fx->enabled_, 1);
  EXPECT_EQ(fx->hiddenByGroupEvent_, 0);

  // Plain hide and show requests.
  post(AccessoryGadgetBase::kCodeEventHide);
  frame();
  EXPECT_EQ(fx->enabled_, 0);
  post(AccessoryGadgetBase::kCodeEventShow);
  frame();
  EXPECT_EQ(fx->enabled_, 1);
}

TEST_F(AccessoriesEffectTest, WakeAndSleepByLabelAndFreeze) {
  EffectSpec labelled;
  labelled.label = "lamp";
  RecordingEffect* fx = add(labelled);
  RecordingEffect* unlabelled = add({});
  frame();

  postWake(ovn::crc32String("other"), 0);
  // A gadget without a label must not match the id 0, or this message would put every unlabelled
  // one to sleep.
  postWake(0, 0);  // no label: no gadget without a label is addressed
  frame();
  EXPECT_EQ(fx->enabled_, 1);
  EXPECT_EQ(unlabelled->enabled_, 1);

  postWake(ovn::crc32String("lamp"), 0);
  messages_->dispatchMain(kFrame);
  EXPECT_EQ(fx->playing_, 0);
  frame();
  EXPECT_EQ(fx->enabled_, 0);
  postWake(ovn::crc32String("lamp"), 1);
  frame();
  EXPECT_EQ(fx->enabled_, 1);

  // Freezing is addressed to no label or group; its byte alone says whether playing stops or
  // resumes.
  message::appendData freeze;
  freeze.bools.push(1);
  post(Accessories_Effect::kCodeFreeze, freeze);
  messages_->dispatchMain(kFrame);
  EXPECT_EQ(fx->playing_, 0);
  post(Accessories_Effect::kCodeFreeze);  // no byte: reads 0, thaws
  messages_->dispatchMain(kFrame);
  EXPECT_EQ(fx->playing_, 1);
}

TEST_F(AccessoriesEffectTest, ABundlesEffectGroupRecordsBecomeEffectGroups) {
  ovn::test::GadgetRecordWriter record(Accessories_Effect::kRecordSize);
  // In the file the text fields hold indices into the text list below, not pointers: 0 is the
  // gadget's name, 1 the effect names, 3 the mode and 4 the label. The 0 at offset 64 likewise
  // picks the first table.
  record.u64(0, 0).u64(8, 1).u64(16, 2).u64(24, 3).u64(32, 4).u32(44, 1).u32(48, 3).u32(52, 2).u32(56, 2).u64(64, 0);
  // Two points of 48 bytes each.
  std::vector<std::uint8_t> elements(96, 0);
  const float secondX = 6.0f;
  // Byte 48 begins the second point, whose first float is its x.
  std::memcpy(elements.data() + 48, &secondX, sizeof secondX);
  ovn::test::GadgetBlobSpec blob;
  blob.recordSize = Accessories_Effect::kRecordSize;
  blob.records = {record.bytes()};
  // The table states its element size and count, 48 and 2, which must agree with the bytes above
  // and with the count of 2 at offset 56 of the record.
  blob.tables = {{48, 2, {}, elements}};
  blob.texts = {"ACS_FX", "fx_a, fx_b", "", "RANDOM", "lamp"};
  addFile(std::string(GadgetManager::kGadgetFolder) + "fx.gdt",
          ovn::test::writeBundle({{"EFFECT_GROUP", ovn::test::writeGadgetBlob(blob)}}));
  manager_->loadGadgetFile("A1", "fx.gdt");
  Accessories_Effect* fx = madeGadget<Accessories_Effect>();
  ASSERT_NE(fx, nullptr);
  EXPECT_STREQ(fx->getGadgetName(), "ACS_FX");
  EXPECT_EQ(fx->effectNames_, (std::vector<std::string>{"fx_a", "fx_b"}));
  EXPECT_EQ(fx->mode_, Accessories_Effect::kModeRandom);
  EXPECT_EQ(fx->labelId_, ovn::crc32String("lamp"));
  EXPECT_EQ(fx->minInterval_, 1.0f);
  EXPECT_EQ(fx->maxInterval_, 3.0f);
  EXPECT_EQ(fx->repeatCount_, 2);
  ASSERT_EQ(fx->spawnPoints_.size(), 2u);
  EXPECT_EQ(fx->spawnPoints_[1].position.x, 6.0f);
}

}  // namespace
}  // namespace vask::test::accessories_effect_test
