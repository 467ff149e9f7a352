// Emitters and particles on their own pools: starts with their limits,
// selection switches and attachments, operations by key, emission timing,
// the particle's death, trails, floor physics, channels and the draws of a
// seeded spawn.
#include "engine/effect/effect_emitter_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/random.h"
#include "engine/effect/effect_load.h"
#include "engine/effect/effect_step.h"
#include "engine/render/config/render_config.h"
#include "tests/support/effect_file_writer.h"
#include "tests/support/error_notice.h"

namespace ovn {
namespace {

namespace m = math;
using test::EffectFileWriter;
using test::RecordBytes;

constexpr std::uint64_t kSelectable = std::uint64_t{0x1F} << 39;  // every switch setting
std::uint64_t bit(std::uint32_t n) { return std::uint64_t{1} << n; }

RecordBytes& addEmitter(EffectFileWriter& w, std::uint64_t flag1 = 0) { return test::addPlayableEpm(w, flag1); }

EffectFileWriter withImage() {
  EffectFileWriter w;
  w.addImage();
  return w;
}

class EmitterTest : public ::testing::Test {
protected:
  void SetUp() override {
    ErrorMessage::create();
    mask_ = EffectEmitterSystem::selectionMask();
    EffectEmitterSystem::setSelectionMask(kSelectable);
    seed_ = randomSeed.load();
    system_.initPools(16, 64, false);
  }
  void TearDown() override {
    system_.freePools();
    for (EffectData& d : built_) releaseEffectData(d);
    EffectEmitterSystem::setSelectionMask(mask_);
    randomSeed = seed_;
    ErrorMessage::destroy();
  }
  // Sets the image up; its slots look loaded (particles need one).
  const EffectData& build(const EffectFileWriter& w) {
    images_.push_back(w.bytes());
    EffectData data;
    EXPECT_TRUE(buildEffectData(images_.back().data(), images_.back().size(), data, "fx/test.eff"));
    for (std::uint32_t i = 0; i < data.imageCount; ++i) data.imageSlots[i].textures = &textures_;
    built_.push_back(data);
    return built_.back();
  }
  std::uint32_t start(const EffectData& effect, std::int32_t filter = -1, std::int32_t kind = 0,
                      const void* target = nullptr, const float p[4] = nullptr) {
    return system_.startEffect(&effect, filter, kind, target, p, nullptr, 1.0f, nullptr, 0, -1);
  }
  // One frame: the update by dt, then the retire pass.
  void frame(float dt) {
    system_.updateEmitters(dt);
    system_.retireAndCount();
  }
  std::uint32_t particleCount(const EffectEmitter& e) const {
    std::uint32_t n = 0;
    for (const EffectParticle* p = e.particles; p; p = p->next) ++n;
    return n;
  }
  EffectEmitter& first() { return *system_.liveEmitters(); }

  EffectEmitterSystem system_;
  std::deque<std::vector<std::uint8_t>> images_;
  std::deque<EffectData> built_;
  MultiTexture textures_;
  std::uint64_t mask_ = 0;
  std::uint32_t seed_ = 0;
};

// ---- Pools and starts ----

TEST_F(EmitterTest, DoubledPoolsOfTheApplicationsSizes) {
  EffectEmitterSystem system;
  system.initPools(1024, 4096, true);
  EXPECT_EQ(system.maxEmitters(), 2048u);
  EXPECT_EQ(system.maxParticles(), 8192u);
  EXPECT_EQ(system.historyChunks(), 288u);
  EXPECT_EQ(system.liveEmitterCount(), 0u);
  EXPECT_EQ(system.freeParticleCount(), 8192u);
}

TEST_F(EmitterTest, FiltersSerialsAndDisabledRecords) {
  EffectFileWriter w = withImage();
  for (int i = 0; i < 3; ++i) addEmitter(w).i32(offsetof(NB_EPM, emitFrames), 10);
  const EffectData& effect = build(w);
  EXPECT_EQ(start(effect, 3), 0u);  // no fourth record
  EXPECT_EQ(system_.liveEmitterCount(), 0u);
  EXPECT_EQ(start(effect), 1u);
  EXPECT_EQ(system_.liveEmitterCount(), 3u);
  EXPECT_EQ(start(effect, 1), 2u);
  EXPECT_EQ(system_.liveEmitterCount(), 4u);
  EXPECT_EQ(system_.startEffect(nullptr, -1, 0, nullptr, nullptr, nullptr, 1.0f, nullptr, 0, -1), 0u);

  // A start that makes nothing still counts its serial; 100000 wraps to 1.
  effect.epmEnabled[0] = 0;
  for (int i = 2; i < 100000; ++i) start(effect, 0);
  EXPECT_EQ(start(effect, 1), 1u);
}

TEST_F(EmitterTest, LimitedRecordsAreRefusedWhileHalfThePoolWasInUse) {
  EffectEmitterSystem system;
  system.initPools(2048, 64, false);
  EffectFileWriter w = withImage();
  addEmitter(w).i32(offsetof(NB_EPM, emitFrames), 100);
  addEmitter(w, bit(21)).i32(offsetof(NB_EPM, emitFrames), 100);
  const EffectData& effect = build(w);
  for (int i = 0; i < 1024; ++i) {
    ASSERT_NE(system.startEffect(&effect, 0, 0, nullptr, nullptr, nullptr, 1.0f, nullptr, 0, -1), 0u);
  }
  system.retireAndCount();
  EXPECT_TRUE(system.limits().emitterHalf);
  EXPECT_FALSE(system.limits().emitterFull);
  // The limited record is refused with a notice, the other one starts.
  EXPECT_NE(system.startEffect(&effect, -1, 0, nullptr, nullptr, nullptr, 1.0f, nullptr, 0, -1), 0u);
  EXPECT_EQ(system.liveEmitterCount(), 1025u);
  EXPECT_TRUE(test::hasErrorNotice("Effect : Emitter Limit Over!!!"));
  // Repeated refusals list the notice once and count the rest.
  EXPECT_EQ(system.startEffect(&effect, 1, 0, nullptr, nullptr, nullptr, 1.0f, nullptr, 0, -1), 0u);
  EXPECT_EQ(ErrorMessage::instance_->count(), 1u);
  EXPECT_EQ(system.droppedLimitNotices(), 1u);
  system.freePools();
}

TEST_F(EmitterTest, SelectionSwitchesPickTheRecords) {
  EffectFileWriter w = withImage();
  w.addEpm().u64(offsetof(NB_EPM, flag1), 0).f32(offsetof(NB_EPM, emitterSpeed), 1.0f);  // bits 39, 40 clear
  w.addEpm().u64(offsetof(NB_EPM, flag1), bit(40)).f32(offsetof(NB_EPM, emitterSpeed), 1.0f);
  const EffectData& effect = build(w);
  EffectEmitterSystem::setSelectionMask(bit(39));  // switch 0 on, switch 1 off
  EXPECT_EQ(start(effect, 0), 0u);
  EXPECT_EQ(start(effect, 1), 0u);
  system_.setSelectionSwitch(1, true);
  EXPECT_EQ(start(effect, 0), 0u);
  EXPECT_NE(start(effect, 1), 0u);
  // A record must have every bit of 41-43 that the mask has.
  system_.setSelectionSwitch(2, true);
  EXPECT_TRUE(system_.selectionSwitch(2));
  EXPECT_EQ(start(effect, 1), 0u);
  system_.setSelectionSwitch(2, false);
  EXPECT_FALSE(system_.selectionSwitch(2));
  EXPECT_EQ(EffectEmitterSystem::selectionMask(), bit(39) | bit(40));
}

const m::Matrix4* boneMatrix(const void* model, std::uint32_t bone, std::int32_t steps) {
  static m::Matrix4 matrices[8];
  if (!model) return nullptr;
  matrices[steps] = m::translationMatrix(m::Vector4{static_cast<float>(bone), static_cast<float>(steps), 0.0f, 1.0f});
  return &matrices[steps];
}

TEST_F(EmitterTest, ABoneTrailOnABoneChainsItsAncestors) {
  EffectFileWriter w = withImage();
  addEmitter(w, bit(16)).f32s(offsetof(NB_EPM, scale), {3.0f, 10.0f, 1.0f}).i32(offsetof(NB_EPM, emitFrames), 5);
  const EffectData& effect = build(w);
  system_.hooks().boneMatrix = &boneMatrix;
  int model = 0;
  const BoneTarget target{&model, 7};
  ASSERT_NE(start(effect, -1, 4, &target), 0u);
  const EffectEmitter& e = first();
  EXPECT_EQ(e.attachment.attachKind, 6);
  ASSERT_EQ(e.boneChain.count(), 5u);
  const float expected[5] = {0, 0, 1, 2, 3};  // the bone twice, then three ancestors
  for (std::uint32_t k = 0; k < 5; ++k) EXPECT_EQ(e.boneChain[k]->row[3].y, expected[k]) << k;
  // Without a callback the emitter follows nothing.
  system_.hooks().boneMatrix = nullptr;
  start(effect, -1, 4, &target);
  EXPECT_EQ(first().next->attachment.attachKind, 0);
}

// A start writes only what every emitter uses: what some records add (bone
// arrays, node-offset rows, a batched emitter's values) is given back or
// reset, so the next emitter of the same slot never sees it.
TEST_F(EmitterTest, AReusedSlotStartsWithoutWhatItsLastEmitterHeld) {
  EffectFileWriter w;
  w.addImage().i32(offsetof(NB_IMAGE, kind), 3);  // effect models, with one node offset
  w.addImage();
  w.nodeOffsets.emplace_back(40);
  // 0: a batched bone trail of the model image; 1: a bone trail of the sprite image.
  addEmitter(w, bit(16) | bit(60)).f32s(offsetof(NB_EPM, scale), {3.0f, 10.0f, 1.0f}).i32(offsetof(NB_EPM, lifeFrames), 5);
  addEmitter(w, bit(16)).u32(offsetof(NB_EPM, imageIndex), 1).i32(offsetof(NB_EPM, lifeFrames), 5);
  const EffectData& effect = build(w);
  EffectEmitterSystem one;
  one.initPools(1, 64, false);
  one.hooks().boneMatrix = &boneMatrix;
  const auto retire = [&] {
    one.finishAll();
    one.retireAndCount();
    one.retireAndCount();  // the full-pool flag of the pass before
  };
  int model = 0;
  const BoneTarget bone{&model, 7};
  ASSERT_NE(one.startEffect(&effect, 0, 4, &bone, nullptr, nullptr, 1.0f, nullptr, 0, -1), 0u);
  EffectEmitter& slot = *one.liveEmitters();
  EXPECT_EQ(slot.boneChain.count(), 5u);
  EXPECT_NE(slot.nodeOffsetRandoms, nullptr);
  EXPECT_EQ(slot.nodeOffsetSlots, 1u);
  slot.colorUv = m::Vector4{1.0f, 2.0f, 3.0f, 4.0f};
  slot.graph46 = 5.0f;
  slot.cameraMask = 0x6;  // as a request's mask would set it
  retire();

  const m::Matrix4 bones[2] = {m::translationMatrix(m::Vector4{1.0f, 0.0f, 0.0f, 1.0f}), m::matrixIdentity()};
  SimpleArray<const m::Matrix4*> list;
  list.resize(2);
  list[0] = &bones[0];
  list[1] = &bones[1];
  ASSERT_NE(one.startEffect(&effect, 1, 5, &list, nullptr, nullptr, 1.0f, nullptr, 0, -1), 0u);
  ASSERT_EQ(one.liveEmitters(), &slot);
  EXPECT_EQ(slot.boneChain.count(), 0u);  // a bone trail without a chain records nothing of the last one's
  EXPECT_EQ(slot.boneList.count(), 2u);
  EXPECT_EQ(slot.nodeOffsetRandoms, nullptr);
  EXPECT_EQ(slot.nodeOffsetSlots, 0u);
  one.updateEmitters(1.0f);
  one.retireAndCount();
  retire();

  ASSERT_NE(one.startEffect(&effect, 0, 0, nullptr, nullptr, nullptr, 1.0f, nullptr, 0, -1), 0u);
  EXPECT_EQ(slot.boneList.count(), 0u);
  EXPECT_EQ(slot.boneChain.count(), 0u);
  EXPECT_EQ(slot.colorUv.x, 0.0f);
  EXPECT_EQ(slot.colorUv.w, 0.0f);
  EXPECT_EQ(slot.graph46, 0.0f);
  EXPECT_EQ(slot.cameraMask, 0);  // a start does not inherit the last emitter's cameras
  one.freePools();
}

TEST_F(EmitterTest, SoftStopsFinishStopAtOnceRecordsAndLetOthersDrain) {
  EffectFileWriter w = withImage();
  addEmitter(w, bit(15)).i32(offsetof(NB_EPM, lifeFrames), 50);
  addEmitter(w).i32(offsetof(NB_EPM, lifeFrames), 50);
  const EffectData& effect = build(w);
  const auto atOnce = static_cast<std::int32_t>(start(effect, 0));
  const auto draining = static_cast<std::int32_t>(start(effect, 1));
  frame(1.0f);
  ASSERT_EQ(particleCount(first()), 1u);
  system_.stopBySerial(atOnce, true);
  system_.stopBySerial(draining, true);
  EXPECT_FALSE(system_.isSerialAlive(atOnce));
  EXPECT_TRUE(system_.isSerialAlive(draining));
  frame(1.0f);
  ASSERT_EQ(system_.liveEmitterCount(), 1u);  // removed with its particles at frame end
  EXPECT_EQ(first().emitting & 0x7F, 0);
  EXPECT_EQ(particleCount(first()), 1u);
  for (int i = 0; i < 60; ++i) frame(1.0f);
  EXPECT_EQ(system_.liveEmitterCount(), 0u);
  EXPECT_EQ(system_.freeParticleCount(), 64u);
}

TEST_F(EmitterTest, KeysOfOwnerAndId) {
  EffectFileWriter w = withImage();
  addEmitter(w).i32(offsetof(NB_EPM, emitFrames), 10);
  const EffectData& effect = build(w);
  int owner = 0;
  for (std::int32_t id : {1, 2}) {
    system_.setCurrentOwner(&owner, id);
    start(effect);
  }
  system_.setCurrentOwner(nullptr, 1);
  start(effect);
  system_.setSpeed(&owner, 2, 3.0f);
  EXPECT_EQ(first().speed, 1.0f);
  EXPECT_EQ(first().next->speed, 3.0f);
  system_.setSpeed(&owner, EffectEmitterSystem::kAllIds, 0.5f);
  EXPECT_EQ(first().speed, 0.5f);
  EXPECT_EQ(first().next->speed, 0.5f);
  EXPECT_EQ(first().next->next->speed, 1.0f);  // another owner
  EXPECT_FALSE(system_.hasEmitters(&owner, -1));
  EXPECT_TRUE(system_.hasEmitters(&owner, 2));
  system_.setFlags(&owner, -1, EffectEmitter::kHidden);  // id -1 matches nothing
  EXPECT_EQ(first().flags & EffectEmitter::kHidden, 0);
  EXPECT_EQ(system_.stopEmitters(&owner, EffectEmitterSystem::kAllIds, false), 2);
  frame(1.0f);
  EXPECT_EQ(system_.liveEmitterCount(), 1u);
}

// Each start is placed at its own angles, also when the angles of the start
// before it differ only in a sign of zero or come back.
TEST_F(EmitterTest, StartsArePlacedAtTheirOwnAngles) {
  EffectFileWriter w = withImage();
  addEmitter(w);
  const EffectData& effect = build(w);
  const float p[4] = {1.0f, 2.0f, 3.0f, 0.0f};
  const float turns[][4] = {{0.5f, -1.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {-0.0f, 0.0f, -0.0f, 0.0f},
                            {0.5f, -1.0f, 2.0f, 0.0f}, {0.5f, -1.0f, 2.5f, 0.0f}};
  for (const float* r : turns) {
    ASSERT_NE(system_.startEffect(&effect, -1, 0, nullptr, p, r, 1.0f, nullptr, 0, -1), 0u);
  }
  const EffectEmitter* e = system_.liveEmitters();
  for (const float* r : turns) {
    ASSERT_NE(e, nullptr);
    m::Matrix4 want = m::rotationMatrixFromAngles(m::Vector4{r[0], r[1], r[2], 0.0f});
    want.row[3] = m::Vector4{1.0f, 2.0f, 3.0f, 1.0f};
    EXPECT_EQ(std::memcmp(&e->baseMatrix, &want, sizeof want), 0) << r[0] << " " << r[1] << " " << r[2];
    e = e->next;
  }
}

// What a start makes of its emitter, as bytes: every value a start writes
// (the pointers as what they point at), the side arrays it fills, in live
// order, and the process-wide generator after it, whose draws are part of
// what a start makes.
class StartedBytes {
public:
  explicit StartedBytes(const EffectData& effect, std::vector<const void*> known)
      : effect_(effect), known_(std::move(known)) {}
  void add(const EffectEmitter& e) {
    tag(e.epm);
    value(e.flags);
    value(e.emitting);
    value(e.finished);
    value(e.speed);
    value(e.color);
    value(e.attachment.attachKind);
    value(e.attachment.attachFlags);
    tag(e.attachment.target == &e.boneList ? static_cast<const void*>(&known_) : e.attachment.target);
    value(e.detachFrame);
    value(e.ageFrames);
    value(e.lastEmission);
    value(e.jitter);
    tag(e.effectHandle);
    tag(e.owner);
    value(e.id);
    value(e.tag);
    value(e.nodeKey);
    value(e.startSerial);
    value(e.group);
    value(e.drawLayer);
    value(e.graph47);
    value(e.cameraMask);
    value(e.drawn.load());
    value(e.sideMemory);
    value(e.matrix);
    value(e.baseMatrix);
    value(e.worldPosition);
    value(e.parentMatrix);
    value(e.baseScale);
    value(e.scale);
    tag(e.effect);
    value(e.epmIndex);
    value(e.depthBias);
    value(e.gpuBuffer != nullptr);
    value(e.gpuParticles != nullptr);
    tag(e.particles);
    tag(e.lastParticle);
    value(e.particleCount);
    value(e.previousParticleCount);
    value(e.extraVelocity);
    value(e.lodValues);
    value(e.rotation);
    value(e.dyingFirst == nullptr && e.dyingLast == nullptr && e.dyingCount == 0 && e.dyingHolds == 0);
    for (const math::Vector4* v : {&e.colorUv, &e.alphaUv, &e.distortionUv}) value(*v);
    value(e.graph46);
    for (const effect::TextureAnimation* a : {&e.animation, &e.animationDraw}) {
      tag(a->image());
      for (std::uint32_t t = 0; t < effect::TextureAnimation::kTrackCount; ++t) {
        const auto track = static_cast<effect::TextureAnimation::Track>(t);
        value(a->startOffset(track));
        value(a->frame(track));
        if (track != effect::TextureAnimation::kModel) value(*reinterpret_cast<const float(*)[4]>(a->uv(track)));
      }
    }
    for (const SimpleArray<const math::Matrix4*>* bones : {&e.boneList, &e.boneChain}) {
      value(bones->count());
      for (std::uint32_t k = 0; k < bones->count(); ++k) tag((*bones)[k]);
    }
    value(e.nodeOffsetRandoms != nullptr);
    value(e.nodeOffsetSlots);
  }
  // FNV-1a over the bytes and the generator's state.
  std::uint64_t hash() const {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (std::uint8_t b : bytes_) h = (h ^ b) * 0x100000001B3ull;
    const std::uint32_t seed = randomSeed.load();
    for (int k = 0; k < 4; ++k) h = (h ^ ((seed >> (8 * k)) & 0xFF)) * 0x100000001B3ull;
    return h;
  }

private:
  template <class T>
  void value(const T& v) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(&v);
    bytes_.insert(bytes_.end(), b, b + sizeof v);
  }
  // A pointer as what it points at: null, the effect or one of its records
  // or images, or one of the known addresses the test gave (first: the
  // emitter's own bone list); any other as "somewhere else".
  void tag(const void* p) {
    std::int32_t t = -1;
    const auto* bytes = static_cast<const std::uint8_t*>(p);
    const auto within = [&](const auto* first, std::uint32_t n) {
      const auto* begin = reinterpret_cast<const std::uint8_t*>(first);
      return first && bytes >= begin && bytes < begin + n * sizeof *first
                 ? static_cast<std::int32_t>((bytes - begin) / sizeof *first)
                 : -1;
    };
    if (!p) {
      t = 0;
    } else if (p == &effect_) {
      t = 1;
    } else if (const std::int32_t i = within(effect_.epms, effect_.epmCount); i >= 0) {
      t = 100 + i;
    } else if (const std::int32_t j = within(effect_.images, effect_.imageCount); j >= 0) {
      t = 200 + j;
    } else if (p == &known_) {
      t = 2;
    } else if (auto it = std::find(known_.begin(), known_.end(), p); it != known_.end()) {
      t = 300 + static_cast<std::int32_t>(it - known_.begin());
    }
    value(t);
  }
  const EffectData& effect_;
  std::vector<const void*> known_;
  std::vector<std::uint8_t> bytes_;
};

// A varied set of starts (every attach kind, placements, keys, the records'
// scales, colour multiplier, own and scaled distances, batched values, bone
// trails, model images with node offsets), into fresh slots and into slots
// their last emitters left, makes the emitters it made before: the start's
// work moved or shared between starts must not change what it writes.
TEST_F(EmitterTest, AVariedSetOfStartsMakesThePinnedEmitters) {
  const bool ownsConfig = !RenderConfig::getInstance();
  if (ownsConfig) RenderConfig::create();
  const float distanceScale = RenderConfig::getInstance()->effectDistanceScale;
  RenderConfig::getInstance()->effectDistanceScale = 0.75f;
  EffectFileWriter w;
  w.params[0] = 10.0f;
  w.params[1] = 20.0f;
  w.params[2] = 300.0f;
  w.params[3] = 400.0f;
  w.addImage()
      .i32(offsetof(NB_IMAGE, colorFrames), 4)
      .i32(offsetof(NB_IMAGE, colorRandomStart), 1)
      .i32(offsetof(NB_IMAGE, alphaFrames), 3)
      .i32(offsetof(NB_IMAGE, alphaRandomStart), 1)
      .f32s(offsetof(NB_IMAGE, colorU), {0.25f, 0.5f, 0.125f, 0.25f});
  w.addImage().i32(offsetof(NB_IMAGE, kind), 3);  // effect models, with two node offsets
  w.nodeOffsets.emplace_back(40).u32(0, 1);
  w.nodeOffsets.emplace_back(40).u32(0, 1);
  addEmitter(w).f32(offsetof(NB_EPM, emitterScale), 2.5f).i32(offsetof(NB_EPM, emitIntervalRandom), 7);
  addEmitter(w, bit(effect::kFlag1ColorMultiplier) | bit(effect::kFlag1OwnDistances))
      .f32s(offsetof(NB_EPM, paramOverride), {1.0f, 2.0f, 3.0f, 4.0f})
      .i32(offsetof(NB_EPM, emitIntervalRandom), 3);
  addEmitter(w, bit(effect::kFlag1Batched)).u64(offsetof(NB_EPM, flag2), bit(effect::kFlag2PositionOnly));
  addEmitter(w)
      .u32(offsetof(NB_EPM, distanceFlags), effect::kDistanceNoGlobalScale)
      .u32(offsetof(NB_EPM, imageIndex), 1);
  addEmitter(w, bit(effect::kFlag1BoneTrail)).f32s(offsetof(NB_EPM, scale), {3.0f, 1.0f, 1.0f});
  const EffectData& effect = build(w);
  ASSERT_EQ(effect.epmCount, 5u);

  EffectEmitterSystem system;
  system.initPools(24, 32, false);
  system.hooks().boneMatrix = &boneMatrix;
  system.hooks().colorMultiplier = m::Vector4{0.5f, 0.25f, 2.0f, 1.0f};
  int model = 0;
  const BoneTarget bone{&model, 3};
  const m::Matrix4 node = m::translationMatrix(m::Vector4{4.0f, 5.0f, 6.0f, 1.0f});
  const m::Matrix4 bones[2] = {m::translationMatrix(m::Vector4{1.0f, 0.0f, 0.0f, 1.0f}), m::matrixIdentity()};
  SimpleArray<const m::Matrix4*> list;
  list.resize(2);
  list[0] = &bones[0];
  list[1] = &bones[1];
  const float position[4] = {1.0f, -2.0f, 3.0f, 9.0f};
  const float target[4] = {7.0f, 8.0f, 9.0f, 1.0f};
  char owners[3] = {};
  std::vector<const void*> known = {&bone, &node, &list, target, &bones[0], &bones[1], &owners[0], &owners[1],
                                    &owners[2]};
  for (int k = 0; k < 8; ++k) known.push_back(boneMatrix(&model, bone.boneId, k));
  struct Start {
    std::int32_t filter, kind;
    const void* target;
    const float* p;
    float r[4];
    float s;
    float c[4];
    std::int32_t attachFlags, detachFrame;
  };
  const Start starts[] = {
      {-1, 0, nullptr, nullptr, {}, 1.0f, {1.0f, 1.0f, 1.0f, 1.0f}, 0, -1},
      {-1, 0, nullptr, position, {0.5f, -1.0f, 2.0f, 0.0f}, 2.0f, {0.5f, 0.5f, 0.25f, 1.0f}, 8, 30},
      {1, 1, nullptr, position, {0.5f, -1.0f, 2.0f, 0.0f}, 0.5f, {1.0f, 0.0f, 0.0f, 0.5f}, 16, -1},
      {-1, 4, &bone, nullptr, {0.0f, 0.25f, 0.0f, 0.0f}, 1.0f, {1.0f, 1.0f, 1.0f, 1.0f}, 2, 5},
      {-1, 5, &list, position, {}, 3.0f, {0.0f, 1.0f, 0.0f, 1.0f}, 0, -1},
      {3, 6, &node, nullptr, {1.0f, 0.0f, 0.0f, 0.0f}, 1.5f, {1.0f, 1.0f, 1.0f, 0.25f}, 9, -1},
      {2, 7, target, position, {}, 1.0f, {1.0f, 1.0f, 1.0f, 1.0f}, 1, 0},
  };
  randomSeed = 12345;
  StartedBytes made(effect, known);
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < std::size(starts); ++i) {
      const Start& st = starts[i];
      system.setCurrentOwner(&owners[i % 3], static_cast<std::int32_t>(i) - 1);
      system.setCurrentTag(static_cast<std::int32_t>(i) * 3);
      system.setCurrentNodeKey(static_cast<std::int32_t>(100 + i));
      system.setCurrentGroup(static_cast<std::int32_t>(i % 2));
      system.setCurrentDrawLayer(static_cast<std::int32_t>(i % 4));
      ASSERT_NE(system.startEffect(&effect, st.filter, st.kind, st.target, st.p, st.r, st.s, st.c, st.attachFlags,
                                   st.detachFrame),
                0u);
    }
    for (const EffectEmitter* e = system.liveEmitters(); e; e = e->next) made.add(*e);
    // The second round starts in the slots this one leaves.
    system.finishAll();
    system.retireAndCount();
    system.retireAndCount();
  }
  system.freePools();
  RenderConfig::getInstance()->effectDistanceScale = distanceScale;
  if (ownsConfig) RenderConfig::destroy();
  EXPECT_EQ(made.hash(), 0xc63a779f90710b1aull);
}

// The live list's tail and the owner index stay in step through starts,
// retires at the head, in the middle and at the tail, whole owners stopped
// and freed emitters taken again: the live list keeps start order and every
// keyed call reaches exactly what a walk of the live list matches.
TEST_F(EmitterTest, KeyedCallsReachWhatTheLiveListMatchesThroughRetiresAndReuse) {
  EffectFileWriter w = withImage();
  addEmitter(w).i32(offsetof(NB_EPM, emitFrames), 1000);
  const EffectData& effect = build(w);
  int owners[3] = {};
  std::int32_t nextTag = 0;
  const auto startFor = [&](int o, std::int32_t id) {
    system_.setCurrentOwner(&owners[o], id);
    system_.setCurrentTag(nextTag++);
    return start(effect);
  };
  const auto liveTags = [&] {
    std::vector<std::int32_t> tags;
    for (const EffectEmitter* e = system_.liveEmitters(); e; e = e->next) tags.push_back(e->tag);
    return tags;
  };
  const auto finishTags = [&](std::initializer_list<std::int32_t> tags) {
    for (EffectEmitter* e = system_.liveEmitters(); e; e = e->next) {
      for (std::int32_t t : tags) e->finished |= e->tag == t ? 1 : 0;
    }
    frame(1.0f);
  };
  // Every (owner, id, all ids) key: a unique speed, then each emitter's
  // speed against the walk's answer, and hasEmitters against it.
  const auto checkKeys = [&](const char* when) {
    float speed = 2.0f;
    for (int o = 0; o < 3; ++o) {
      for (std::int32_t id : {0, 1, 2, EffectEmitterSystem::kAllIds}) {
        bool any = false;
        for (EffectEmitter* e = system_.liveEmitters(); e; e = e->next) {
          e->speed = 1.0f;
          any |= e->owner == &owners[o] && (id == EffectEmitterSystem::kAllIds || e->id == id);
        }
        system_.setSpeed(&owners[o], id, speed);
        EXPECT_EQ(system_.hasEmitters(&owners[o], id), any) << when << " owner " << o << " id " << id;
        for (const EffectEmitter* e = system_.liveEmitters(); e; e = e->next) {
          const bool match = e->owner == &owners[o] && (id == EffectEmitterSystem::kAllIds || e->id == id);
          EXPECT_EQ(e->speed, match ? speed : 1.0f) << when << " tag " << e->tag << " owner " << o << " id " << id;
        }
        speed += 1.0f;
      }
    }
  };

  for (int i = 0; i < 12; ++i) ASSERT_NE(startFor(i % 3, i % 2), 0u);  // (owner, id) pairs repeat
  checkKeys("started");
  finishTags({0, 5, 11});
  EXPECT_EQ(liveTags(), (std::vector<std::int32_t>{1, 2, 3, 4, 6, 7, 8, 9, 10}));
  checkKeys("retired");
  for (int i = 0; i < 3; ++i) ASSERT_NE(startFor(i, 1), 0u);
  EXPECT_EQ(liveTags(), (std::vector<std::int32_t>{1, 2, 3, 4, 6, 7, 8, 9, 10, 12, 13, 14}));
  checkKeys("reused");
  EXPECT_EQ(system_.stopEmitters(&owners[1], EffectEmitterSystem::kAllIds, false), 5);  // tags 1, 4, 7, 10, 13
  frame(1.0f);
  EXPECT_EQ(liveTags(), (std::vector<std::int32_t>{2, 3, 6, 8, 9, 12, 14}));
  EXPECT_FALSE(system_.hasEmitters(&owners[1], EffectEmitterSystem::kAllIds));
  checkKeys("owner stopped");
  // The pool fills to its last emitter and refuses the next.
  for (int i = 0; i < 9; ++i) ASSERT_NE(startFor(i % 3, 2), 0u) << i;
  EXPECT_EQ(startFor(0, 2), 0u);
  EXPECT_EQ(system_.liveEmitterCount(), 16u);
  EXPECT_EQ(liveTags().back(), 23);
  checkKeys("full");
}

// ---- Emission ----

TEST_F(EmitterTest, BurstsComeAtTheStartFrameThenEveryInterval) {
  EffectFileWriter w = withImage();
  addEmitter(w)
      .i32(offsetof(NB_EPM, startFrame), 10)
      .i32(offsetof(NB_EPM, emitInterval), 5)
      .i32(offsetof(NB_EPM, emitCount), 2)
      .i32(offsetof(NB_EPM, lifeFrames), 100);
  const EffectData& effect = build(w);
  start(effect);
  std::vector<float> burstAges;
  std::uint32_t before = 0;
  for (int i = 0; i < 20; ++i) {
    const float age = first().ageFrames;
    frame(1.0f);
    const std::uint32_t now = particleCount(first());
    if (now != before) {
      EXPECT_EQ(now - before, 2u) << age;
      burstAges.push_back(age);
    }
    before = now;
  }
  EXPECT_EQ(burstAges, (std::vector<float>{10.0f, 15.0f}));
}

TEST_F(EmitterTest, AnIntervalOfZeroCatchesUpWithinALongStep) {
  EffectFileWriter w = withImage();
  addEmitter(w).i32(offsetof(NB_EPM, lifeFrames), 100);
  const EffectData& effect = build(w);
  start(effect);
  frame(3.5f);
  EXPECT_EQ(particleCount(first()), 1u);
  frame(3.5f);
  ASSERT_EQ(particleCount(first()), 4u);
  // Offsets 0.5, 1.5 and 2.5 within the second step, each aged by that step.
  std::vector<float> ages;
  for (const EffectParticle* p = first().particles; p; p = p->next) ages.push_back(p->age);
  EXPECT_EQ(ages, (std::vector<float>{7.0f, 4.0f, 5.0f, 6.0f}));
  EXPECT_EQ(first().lastEmission, 3.0f);  // the remainder 0.5 carried
}

TEST_F(EmitterTest, EmissionEndsAtItsLengthAndAFullPoolOnlyStopsTheBursts) {
  EffectFileWriter w = withImage();
  addEmitter(w).i32(offsetof(NB_EPM, emitFrames), 30).i32(offsetof(NB_EPM, lifeFrames), 100);
  addEmitter(w).i32(offsetof(NB_EPM, emitFrames), 0).i32(offsetof(NB_EPM, emitIntervalRandom), 3);
  const EffectData& effect = build(w);
  start(effect, 0);
  for (int i = 0; i < 30; ++i) {
    EXPECT_NE(first().emitting & 0x7F, 0) << i;
    system_.updateEmitters(1.0f);
  }
  system_.updateEmitters(1.0f);  // elapsed 30
  EXPECT_EQ(first().emitting & 0x7F, 0);
  EXPECT_EQ(particleCount(first()), 30u);
  system_.finishAll();
  system_.retireAndCount();

  start(effect, 1);
  EffectEmitterSystem::Limits full;
  full.particleFull = true;
  system_.setLimits(full);
  const std::uint32_t before = randomSeed.load();
  system_.updateEmitters(1.0f);
  EXPECT_EQ(particleCount(first()), 0u);
  EXPECT_EQ(first().lastEmission, 0.0f);  // the burst was due and counted
  EXPECT_NE(randomSeed.load(), before);   // the jitter drawn again
}

TEST_F(EmitterTest, BurstsStopAtAnEmptyPool) {
  // A count from the file far beyond the pool: the burst ends with the pool.
  EffectFileWriter w = withImage();
  addEmitter(w).i32(offsetof(NB_EPM, emitCount), 0x7FFFFFFF).i32(offsetof(NB_EPM, lifeFrames), 5);
  const EffectData& effect = build(w);
  start(effect);
  system_.updateEmitters(1.0f);
  EXPECT_EQ(particleCount(first()), 64u);
  EXPECT_EQ(system_.freeParticleCount(), 0u);
}

TEST_F(EmitterTest, AnEmptyBoneListLeavesTheParentAsItWas) {
  EffectFileWriter w = withImage();
  addEmitter(w).i32(offsetof(NB_EPM, lifeFrames), 5);
  const EffectData& effect = build(w);
  const SimpleArray<const m::Matrix4*> none;
  const float at[4] = {1.0f, 2.0f, 3.0f, 0.0f};
  ASSERT_NE(system_.startEffect(&effect, -1, 5, &none, at, nullptr, 1.0f, nullptr, 0, -1), 0u);
  frame(1.0f);
  ASSERT_EQ(particleCount(first()), 1u);
  EXPECT_EQ(first().particles->sim.worldPosition.z, 3.0f);
  EXPECT_EQ(first().particles->boneIndex, 0);
}

// 40 chunks span two map words, the second one partly: chunks come first
// free, a freed chunk is the next one taken, a full pool gives no storage.
TEST(HistoryChunkPool, TakesTheFirstFreeChunkAcrossMapWords) {
  HistoryChunkPool<TrailPoint> pool;
  pool.resize(40);
  std::vector<HistoryRing<TrailPoint>> rings(41);
  for (auto& ring : rings) pool.take(ring);
  for (std::uint32_t i = 0; i < 40; ++i) EXPECT_EQ(rings[i].data, rings[0].data + i * pool.kChunkSize) << i;
  EXPECT_EQ(rings[40].data, nullptr);
  EXPECT_EQ(rings[40].capacity, 0u);
  EXPECT_EQ(pool.usedChunks(), 40u);
  TrailPoint* const freed = rings[35].data;
  pool.give(rings[35]);
  pool.give(rings[3]);
  HistoryRing<TrailPoint> again;
  pool.take(again);
  EXPECT_EQ(again.data, rings[0].data + 3 * pool.kChunkSize);
  pool.take(again);
  EXPECT_EQ(again.data, freed);
  pool.take(again);
  EXPECT_EQ(again.data, nullptr);
}

TEST(CatmullRom, RunsThroughItsMiddlePoints) {
  const m::Vector4 p{0, 0, 0, 1}, q{1, 0, 0, 1}, r{2, 1, 0, 1}, s{3, 1, 0, 1};
  const m::Vector4 start = catmullRomPoint(p, q, r, s, 0.0f);
  const m::Vector4 end = catmullRomPoint(p, q, r, s, 1.0f);
  EXPECT_FLOAT_EQ(start.x, 1.0f);
  EXPECT_FLOAT_EQ(end.x, 2.0f);
  EXPECT_FLOAT_EQ(end.y, 1.0f);
  EXPECT_FLOAT_EQ(catmullRomPoint(p, q, r, s, 0.5f).y, 0.5f);
  EXPECT_EQ(end.w, 0.0f);
}

TEST_F(EmitterTest, ADetachFrameOfZeroDetachesInTheFirstStep) {
  EffectFileWriter w = withImage();
  addEmitter(w).i32(offsetof(NB_EPM, emitFrames), 10).i32(offsetof(NB_EPM, lifeFrames), 10);
  const EffectData& effect = build(w);
  m::Matrix4 node = m::translationMatrix(m::Vector4{5.0f, 0.0f, 0.0f, 1.0f});
  system_.startEffect(&effect, -1, 6, &node, nullptr, nullptr, 1.0f, nullptr, 0, 0);
  system_.updateEmitters(1.0f);
  EXPECT_EQ(first().attachment.attachKind, 0);
  EXPECT_EQ(first().detachFrame, -1);
  EXPECT_EQ(first().matrix.row[3].x, 5.0f);
  node.row[3].x = 9.0f;  // no longer followed
  system_.updateEmitters(1.0f);
  EXPECT_EQ(first().worldPosition.x, 5.0f);
}

// ---- Particles ----

// Light particles of a long life, stepped a frame at a time, stay to their
// life: each burst adds to what the earlier ones left, whether the record's
// image has textures or none (a light alone keeps its particles going), and
// an emission that ends keeps what it made.
TEST_F(EmitterTest, ParticlesLiveTheirLifeFrames) {
  for (const bool textured : {true, false}) {
    SCOPED_TRACE(textured ? "textured" : "no textures");
    EffectFileWriter w = withImage();
    const std::uint64_t light = bit(effect::kFlag1Light);
    addEmitter(w, light)
        .i32(offsetof(NB_EPM, startFrame), 10)
        .i32(offsetof(NB_EPM, emitInterval), 5)
        .i32(offsetof(NB_EPM, emitCount), 2)
        .i32(offsetof(NB_EPM, lifeFrames), 1000)
        .f32s(offsetof(NB_EPM, color), {255.0f, 255.0f, 255.0f, 255.0f});
    addEmitter(w, light)
        .i32(offsetof(NB_EPM, startFrame), 10)
        .i32(offsetof(NB_EPM, emitInterval), 5)
        .i32(offsetof(NB_EPM, emitCount), 2)
        .i32(offsetof(NB_EPM, emitFrames), 30)
        .i32(offsetof(NB_EPM, lifeFrames), 1000)
        .f32s(offsetof(NB_EPM, color), {255.0f, 255.0f, 255.0f, 255.0f});
    EffectData& effect = const_cast<EffectData&>(build(w));
    if (!textured) effect.imageSlots[0].textures = nullptr;
    for (const std::int32_t record : {0, 1}) {
      start(effect, record);
      std::vector<std::uint32_t> counts;
      for (int i = 0; i < 41; ++i) {
        frame(1.0f);
        if (i >= 10 && i <= 20) counts.push_back(particleCount(first()));
        if (i == 30) counts.push_back(particleCount(first()));
        if (i == 40) counts.push_back(particleCount(first()));
      }
      if (record == 0) {
        EXPECT_EQ(counts, (std::vector<std::uint32_t>{2, 2, 2, 2, 2, 4, 4, 4, 4, 4, 6, 10, 14}));
      } else {
        // Bursts every 5 frames of its 30 from the start frame, then none.
        EXPECT_EQ(counts, (std::vector<std::uint32_t>{2, 2, 2, 2, 2, 4, 4, 4, 4, 4, 6, 10, 12}));
      }
      system_.finishAll();
      system_.retireAndCount();
    }
  }
}

// A light particle holds its light and draws nothing: its draw flags lack
// bit 2, which a plain particle of the same record has, so no sprite of it
// reaches the screen.
TEST_F(EmitterTest, ALightParticleIsNotDrawnWhereAPlainOneIs) {
  EffectFileWriter w = withImage();
  addEmitter(w, bit(effect::kFlag1Light)).i32(offsetof(NB_EPM, emitFrames), 1).i32(offsetof(NB_EPM, lifeFrames), 10);
  addEmitter(w).i32(offsetof(NB_EPM, emitFrames), 1).i32(offsetof(NB_EPM, lifeFrames), 10);
  const EffectData& effect = build(w);
  for (const std::int32_t record : {0, 1}) {
    SCOPED_TRACE(record == 0 ? "light" : "plain");
    start(effect, record);
    frame(1.0f);
    ASSERT_NE(first().particles, nullptr);
    EXPECT_EQ((first().particles->drawFlags & bit(2)) != 0, record == 1);
    system_.finishAll();
    system_.retireAndCount();
  }
}

TEST_F(EmitterTest, AParticleDiesOfBlackNotOfTransparency) {
  EffectFileWriter w = withImage();
  // Colour from graphs: white to black over the life; alpha 0 throughout.
  addEmitter(w).i32(offsetof(NB_EPM, emitFrames), 1).i32(offsetof(NB_EPM, lifeFrames), 10);
  addEmitter(w).i32(offsetof(NB_EPM, emitFrames), 1).i32(offsetof(NB_EPM, lifeFrames), 0)
      .f32s(offsetof(NB_EPM, color), {255.0f, 255.0f, 255.0f, 0.0f});
  w.curveFlags = {0x30u, 0u};
  w.graphs.resize(1);
  w.graphs[0].resize(7);
  for (int c = 3; c < 6; ++c) w.graphs[0][c].points = {{0.0f, 255.0f}, {0.5f, 0.0f}, {1.0f, 0.0f}};
  w.graphs[0][6].points = {{0.0f, 0.0f}};
  for (int c = 3; c < 7; ++c) w.graphs[0][c].params = {0, 0, 0, 0x3F800000u};  // time scale 1
  const EffectData& effect = build(w);
  start(effect);
  int died = -1;
  for (int i = 0; i < 200; ++i) {
    frame(1.0f);
    if (died < 0 && particleCount(first()) == 0) died = i;
  }
  // Black at half the life (age 5), dead in that step; the transparent
  // particle of lifeFrames 0 never dies of age.
  EXPECT_EQ(died, 6);
  ASSERT_EQ(system_.liveEmitterCount(), 1u);
  EXPECT_EQ(particleCount(first()), 1u);
  EXPECT_EQ(first().particles->sim.color.w, 0.0f);
}

TEST_F(EmitterTest, TrailsRecordOnePointPerSubstep) {
  EffectFileWriter w = withImage();
  addEmitter(w, bit(17) | bit(54))
      .i32(offsetof(NB_EPM, emitFrames), 1)
      .i32(offsetof(NB_EPM, lifeFrames), 100)
      .i32(offsetof(NB_EPM, substepLimit), 4)
      .f32s(offsetof(NB_EPM, scale), {1.0f, 60.0f, 1.0f})
      .f32s(offsetof(NB_EPM, speed), {1.0f, 0.0f, 0.0f});
  const EffectData& effect = build(w);
  start(effect);
  frame(1.0f);  // spawned: one point
  const EffectParticle& p = *first().particles;
  EXPECT_EQ(p.cold->trail.count, 0u);  // the spawn's point is pending, not recorded
  system_.updateEmitters(4.0f);  // a long frame at 30 per second
  EXPECT_EQ(p.pendingCount, 4u);
  EXPECT_EQ(p.cold->pending[3].position.x, p.sim.worldPosition.x);
  system_.retireAndCount();
  EXPECT_EQ(p.cold->trail.count, 4u);
  system_.updateEmitters(1.0f);
  EXPECT_EQ(p.pendingCount, 1u);
  EXPECT_EQ(system_.trailPointPool().usedChunks(), 1u);
}

// A particle's cold part (its pending points, draw copy and trail ring) is
// its own through deaths and the reuse of freed particles: after each swap
// every live particle's draw copy is its own state, its newest trail point
// its own position, and its ring holds no point of the particle that had the
// slot before it.
// The draw copy holds, bit for bit, what the particle's step left.
void expectDrawCopyOf(const EffectEmitter& e, const EffectParticle& p) {
  const ParticleDrawState& d = p.cold->draw;
  const EffectParticleExtras extras = EffectEmitterSystem::extrasOf(e, p);
  const auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  const struct {
    const char* name;
    bool equal;
  } fields[] = {
      {"draw flags", same(d.drawFlags, p.drawFlags)},
      {"roll angle", same(d.rollAngle, extras.rollAngle)},
      {"moving", same(d.moving, p.moving)},
      {"colour uv", same(d.colorUv, extras.colorUv)},
      {"colour", same(d.color, p.sim.color)},
      {"emissive", same(d.emissive, p.sim.emissive)},
      {"position", same(d.worldPosition, p.sim.worldPosition)},
      {"rotation", same(d.rotation, p.rotation)},
      {"roll axis", same(d.rollAxis, extras.rollAxis)},
      {"matrix", same(d.matrix, particleMatrix(p))},
      {"scale", same(d.scale, p.sim.scale)},
      {"travel", same(d.travelDirection, p.travelDirection)},
      {"alpha uv", same(d.alphaUv, extras.alphaUv)},
      {"distortion uv", same(d.distortionUv, extras.distortionUv)},
  };
  for (const auto& field : fields) EXPECT_TRUE(field.equal) << field.name;
}

TEST_F(EmitterTest, AReusedParticlesDrawCopyAndTrailAreItsOwn) {
  EffectFileWriter w = withImage();
  addEmitter(w, bit(17))
      .i32(offsetof(NB_EPM, emitCount), 3)
      .i32(offsetof(NB_EPM, lifeFrames), 4)
      .f32s(offsetof(NB_EPM, scale), {1.0f, 60.0f, 1.0f})
      .f32s(offsetof(NB_EPM, speed), {1.0f, 2.0f, 0.0f})
      .f32s(offsetof(NB_EPM, speedRandom), {5.0f, 5.0f, 5.0f});
  const EffectData& effect = build(w);
  start(effect);
  std::map<const EffectParticle*, float> lastAge;  // of each particle of the pool met
  bool reused = false;
  for (int f = 0; f < 12; ++f) {
    system_.updateEmitters(1.0f);
    system_.swapDrawState();
    system_.retireAndCount();
    std::vector<const EffectParticleCold*> colds;
    std::vector<const TrailPoint*> rings;
    for (const EffectParticle* p = first().particles; p; p = p->next) {
      SCOPED_TRACE(testing::Message() << "frame " << f << " age " << p->age);
      const auto met = lastAge.find(p);
      reused = reused || (met != lastAge.end() && met->second >= p->age);
      ASSERT_NE(p->cold, nullptr);
      const ParticleDrawState& d = p->cold->draw;
      expectDrawCopyOf(first(), *p);
      EXPECT_EQ(d.age, p->age);
      EXPECT_EQ(d.life, p->life);
      const HistoryRing<TrailPoint>& ring = p->cold->trail;
      colds.push_back(p->cold);
      rings.push_back(ring.data);
      // One point a frame after its spawn frame, the newest where it is now.
      ASSERT_EQ(ring.count + 1, static_cast<std::uint32_t>(p->age));
      if (ring.count == 0) continue;
      EXPECT_EQ(std::memcmp(&ring.at(ring.count - 1).position, &p->sim.worldPosition, sizeof(m::Vector4)), 0);
      EXPECT_EQ(ring.at(0).age, p->age - 2.0f);
    }
    std::sort(colds.begin(), colds.end());
    std::sort(rings.begin(), rings.end());
    EXPECT_EQ(std::adjacent_find(colds.begin(), colds.end()), colds.end());
    EXPECT_EQ(std::adjacent_find(rings.begin(), rings.end()), rings.end());
    for (const EffectParticle* p = first().particles; p; p = p->next) lastAge[p] = p->age;
  }
  EXPECT_TRUE(reused);
}

// A particle whose record never changes its extras (an image without
// frames, no UV graphs, no floor physics) draws with its record's values in
// a slot whose last particle rolled on the floor with another image, as it
// does in a fresh pool.
TEST_F(EmitterTest, APlainParticleDrawsWithItsRecordsValuesInAnotherRecordsSlot) {
  EffectFileWriter w;
  w.addImage().f32s(offsetof(NB_IMAGE, colorU), {0.25f, 0.5f, 0.125f, 0.125f});
  w.addImage().f32s(offsetof(NB_IMAGE, colorU), {0.5f, 0.75f, 0.25f, 0.25f});
  // 0: rolls along x on the floor, image 0; 1: plain, image 1.
  addEmitter(w)
      .i32(offsetof(NB_EPM, emitFrames), 1)
      .i32(offsetof(NB_EPM, emitCount), 64)
      .i32(offsetof(NB_EPM, lifeFrames), 3)
      .i32(offsetof(NB_EPM, physicsEnable), 1)
      .f32(offsetof(NB_EPM, physicsRadius), 1.0f)
      .f32(offsetof(NB_EPM, physicsRotateRate), 1.0f)
      .f32s(offsetof(NB_EPM, speed), {1.0f, 0.0f, 0.0f});
  addEmitter(w)
      .u32(offsetof(NB_EPM, imageIndex), 1)
      .i32(offsetof(NB_EPM, emitFrames), 1)
      .i32(offsetof(NB_EPM, emitCount), 64)
      .i32(offsetof(NB_EPM, lifeFrames), 10);
  const EffectData& effect = build(w);
  const auto drawCopies = [](EffectEmitterSystem& system) {
    system.updateEmitters(1.0f);
    system.swapDrawState();
    system.retireAndCount();
    std::vector<ParticleDrawState> copies;
    for (const EffectParticle* p = system.liveEmitters()->particles; p; p = p->next) copies.push_back(p->cold->draw);
    return copies;
  };
  ASSERT_NE(start(effect, 0), 0u);
  for (int f = 0; f < 3; ++f) frame(1.0f);
  ASSERT_EQ(particleCount(first()), 64u);
  for (const EffectParticle* p = first().particles; p; p = p->next) {
    ASSERT_NE(p->extras->rollAxis.x, 1.0f);  // the slot holds the roll, not the spawn's axis
  }
  for (int f = 0; f < 3 && system_.liveEmitters(); ++f) frame(1.0f);
  ASSERT_EQ(system_.liveEmitters(), nullptr);
  ASSERT_NE(start(effect, 1), 0u);
  const std::vector<ParticleDrawState> reused = drawCopies(system_);

  EffectEmitterSystem fresh;
  fresh.initPools(16, 64, false);
  ASSERT_NE(fresh.startEffect(&effect, 1, 0, nullptr, nullptr, nullptr, 1.0f, nullptr, 0, -1), 0u);
  const std::vector<ParticleDrawState> expected = drawCopies(fresh);
  fresh.freePools();
  ASSERT_EQ(reused.size(), 64u);
  ASSERT_EQ(expected.size(), 64u);
  const auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  for (std::size_t i = 0; i < reused.size(); ++i) {
    const ParticleDrawState& a = reused[i];
    const ParticleDrawState& b = expected[i];
    EXPECT_TRUE(same(a.rollAxis, b.rollAxis) && same(a.colorUv, b.colorUv) && same(a.alphaUv, b.alphaUv) &&
                same(a.distortionUv, b.distortionUv) && same(a.uv, b.uv) && same(a.modelFrame, b.modelFrame))
        << "particle " << i;
  }
  EXPECT_EQ(expected[0].uv[0][0], 0.5f);
  EXPECT_EQ(expected[0].rollAxis.x, 1.0f);
}

// The spawns of a record whose draws all have empty ranges copy the step's
// first: each particle is the one a spawn of its own makes, and the
// generator ends where the spawns' draws leave it, as after the spawns of a
// record whose life draw has a range (each spawned on its own).
TEST_F(EmitterTest, CopiedSpawnsAreTheParticlesASpawnMakesAndTakeItsDraws) {
  const auto run = [&](std::int32_t count, std::int32_t lifeRandom, std::vector<EffectParticle>& out) {
    EffectFileWriter w = withImage();
    addEmitter(w)
        .i32(offsetof(NB_EPM, emitFrames), 1)
        .i32(offsetof(NB_EPM, emitCount), count)
        .i32(offsetof(NB_EPM, lifeFrames), 10)
        .i32(offsetof(NB_EPM, lifeRandom), lifeRandom)
        .f32s(offsetof(NB_EPM, position), {0.5f, 1.0f, -2.0f})
        .f32s(offsetof(NB_EPM, speed), {1.0f, 2.0f, 3.0f})
        .f32s(offsetof(NB_EPM, color), {200.0f, 100.0f, 50.0f, 255.0f});
    const EffectData& effect = build(w);
    EffectEmitterSystem system;
    system.initPools(4, 64, false);
    randomSeed = 1234;
    const float at[4] = {3.0f, 4.0f, 5.0f, 1.0f};
    EXPECT_NE(system.startEffect(&effect, 0, 0, nullptr, at, nullptr, 1.0f, nullptr, 0, -1), 0u);
    system.updateEmitters(1.0f);
    const std::uint32_t seed = randomSeed.load();
    for (const EffectParticle* p = system.liveEmitters()->particles; p; p = p->next) out.push_back(*p);
    system.freePools();
    return seed;
  };
  std::vector<EffectParticle> copied, own, drawn;
  const std::uint32_t seed = run(8, 0, copied);
  run(1, 0, own);
  EXPECT_EQ(seed, run(8, 3, drawn));
  ASSERT_EQ(copied.size(), 8u);
  ASSERT_EQ(own.size(), 1u);
  ASSERT_EQ(drawn.size(), 8u);
  // Past the links, cold part and extras, up to the end of the last field,
  // but the image slot, each run's effect's own.
  const auto same = [](const EffectParticle& a, const EffectParticle& b, std::size_t from, std::size_t to) {
    return std::memcmp(reinterpret_cast<const char*>(&a) + from, reinterpret_cast<const char*>(&b) + from, to - from) == 0;
  };
  for (std::size_t i = 0; i < copied.size(); ++i) {
    EXPECT_TRUE(same(copied[i], own[0], offsetof(EffectParticle, state), offsetof(EffectParticle, imageSlot)))
        << "particle " << i;
    EXPECT_TRUE(same(copied[i], own[0], offsetof(EffectParticle, drawFlags), sizeof(EffectParticle)))
        << "particle " << i;
    EXPECT_NE(copied[i].imageSlot, nullptr);
  }
  EXPECT_NE(drawn[0].life, drawn[1].life);  // the ranged life: spawned one by one
}

// The emitters of the own-draws owner take their draws from the effects'
// own sequence: the process-wide one stays where it was, and each time the
// owner is chosen again its particles fall as they fell before. Every other
// owner's still draw from the process-wide one.
TEST_F(EmitterTest, TheOwnDrawsOwnersEmittersLeaveTheProcessWideSequenceAndFallAlikeEachTime) {
  EffectFileWriter w = withImage();
  addEmitter(w)
      .i32(offsetof(NB_EPM, emitFrames), 3)
      .i32(offsetof(NB_EPM, emitCount), 4)
      .i32(offsetof(NB_EPM, lifeFrames), 20)
      .i32(offsetof(NB_EPM, lifeRandom), 8)
      .i32(offsetof(NB_EPM, emitIntervalRandom), 2)
      .f32s(offsetof(NB_EPM, positionRandom), {3.0f, 3.0f, 3.0f});
  const EffectData& effect = build(w);
  int menu = 0;
  int battle = 0;
  // The lives of the particles one start of owner makes over three frames,
  // and whether the process-wide sequence moved meanwhile.
  const auto run = [&](const void* owner, bool& moved) {
    EffectEmitterSystem system;
    system.initPools(4, 64, false);
    system.setOwnDrawsOwner(&menu);
    system.setCurrentOwner(owner, 0);
    randomSeed = 1234;
    EXPECT_NE(system.startEffect(&effect, 0, 0, nullptr, nullptr, nullptr, 1.0f, nullptr, 0, -1), 0u);
    for (int i = 0; i < 3; ++i) system.updateEmitters(1.0f);
    moved = randomSeed.load() != 1234;
    std::vector<float> lives;
    for (const EffectParticle* p = system.liveEmitters()->particles; p; p = p->next) lives.push_back(p->life);
    system.freePools();
    return lives;
  };
  bool moved = true;
  const std::vector<float> first = run(&menu, moved);
  EXPECT_FALSE(moved);
  ASSERT_GE(first.size(), 8u);
  EXPECT_NE(*std::min_element(first.begin(), first.end()), *std::max_element(first.begin(), first.end()));
  EXPECT_EQ(run(&menu, moved), first);
  EXPECT_FALSE(moved);
  run(&battle, moved);
  EXPECT_TRUE(moved);
}

// Particles that die in a step stay counted and held until the retire
// pass, which frees them and lists the live ones for drawing, whether one
// step or two ran since the last pass.
TEST_F(EmitterTest, ParticlesThatDieInAStepAreFreedAndCountedByTheRetirePass) {
  EffectFileWriter w = withImage();
  addEmitter(w).i32(offsetof(NB_EPM, emitCount), 3).i32(offsetof(NB_EPM, lifeFrames), 2);
  addEmitter(w).i32(offsetof(NB_EPM, emitCount), 2).i32(offsetof(NB_EPM, lifeFrames), 3);
  const EffectData& effect = build(w);
  start(effect);
  const auto live = [&] {
    std::uint32_t n = 0;
    for (const EffectEmitter* e = system_.liveEmitters(); e; e = e->next) n += particleCount(*e);
    return n;
  };
  std::uint32_t freed = system_.freeParticleCount();
  for (int f = 0; f < 12; ++f) {
    SCOPED_TRACE(testing::Message() << "frame " << f);
    for (int k = 0; k < (f % 3 == 2 ? 2 : 1); ++k) system_.updateEmitters(1.0f);
    const std::uint32_t beforePass = system_.freeParticleCount();
    EXPECT_LE(beforePass, freed);  // nothing freed before the pass
    system_.retireAndCount();
    freed = system_.freeParticleCount();
    EXPECT_EQ(freed + live(), 64u);
    EXPECT_EQ(static_cast<std::uint32_t>(system_.counters().spriteParticles), live());
    EXPECT_EQ(static_cast<std::uint32_t>(system_.counters().particlesInUse), live() + (freed - beforePass));
    if (f > 2) {
      EXPECT_GT(freed, beforePass);  // some died in every frame's steps
    }
  }
}

// The particles that die in a step go back to the free list as freeing them
// one by one in the order they died would put them, so the next spawns
// take their slots, the last to die first; what they held (a trail's rings)
// is given back by the same retire pass.
TEST_F(EmitterTest, TheNextSpawnsTakeTheSlotsOfTheLastToDieFirst) {
  for (const std::uint64_t flag1 : {std::uint64_t{0}, bit(17)}) {
    SCOPED_TRACE(testing::Message() << "flag1 " << flag1);
    system_.freePools();
    system_.initPools(16, 64, false);
    EffectFileWriter w = withImage();
    addEmitter(w, flag1).i32(offsetof(NB_EPM, emitCount), 3).i32(offsetof(NB_EPM, lifeFrames), 2);
    start(build(w));
    const auto listed = [&] {
      std::vector<const EffectParticle*> out;
      for (const EffectParticle* p = first().particles; p; p = p->next) out.push_back(p);
      return out;
    };
    const auto missing = [](const std::vector<const EffectParticle*>& from, const std::vector<const EffectParticle*>& in) {
      std::vector<const EffectParticle*> out;
      for (const EffectParticle* p : from) {
        if (std::find(in.begin(), in.end(), p) == in.end()) out.push_back(p);
      }
      return out;
    };
    std::vector<const EffectParticle*> died;
    int reused = 0;
    for (int f = 0; f < 8; ++f) {
      SCOPED_TRACE(testing::Message() << "frame " << f);
      const std::vector<const EffectParticle*> before = listed();
      system_.updateEmitters(1.0f);
      const std::vector<const EffectParticle*> after = listed();
      const std::vector<const EffectParticle*> spawned = missing(after, before);
      ASSERT_LE(spawned.size(), 3u);
      if (died.size() == 3) {
        ASSERT_EQ(spawned.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(spawned[i], died[2 - i]) << i;
        ++reused;
      }
      died = missing(before, after);
      system_.retireAndCount();
      if (flag1 != 0) {
        EXPECT_EQ(system_.trailPointPool().usedChunks(), listed().size());
      }
    }
    EXPECT_GT(reused, 3);
  }
}

TEST_F(EmitterTest, FloorPhysicsBouncesWithTheRepellent) {
  EffectFileWriter w = withImage();
  addEmitter(w)
      .i32(offsetof(NB_EPM, emitFrames), 1)
      .i32(offsetof(NB_EPM, lifeFrames), 100)
      .i32(offsetof(NB_EPM, physicsEnable), 1)
      .f32(offsetof(NB_EPM, physicsRepellent), 0.5f)
      .f32s(offsetof(NB_EPM, position), {0.0f, 2.0f, 0.0f})
      .f32s(offsetof(NB_EPM, speed), {0.0f, -4.0f, 0.0f});
  const EffectData& effect = build(w);
  start(effect);
  frame(1.0f);  // the spawn: no motion
  const EffectParticle& p = *first().particles;
  EXPECT_EQ(p.sim.worldPosition.y, 2.0f);
  frame(1.0f);  // 4 down would reach the floor at 0
  EXPECT_FLOAT_EQ(p.speed.y, 2.0f);
}

TEST_F(EmitterTest, ScaleFollowsItsXWithTheSpawnRatios) {
  EffectFileWriter w = withImage();
  addEmitter(w)
      .i32(offsetof(NB_EPM, emitFrames), 1)
      .i32(offsetof(NB_EPM, lifeFrames), 100)
      .i32(offsetof(NB_EPM, scaleBaseMode), 2)
      .f32s(offsetof(NB_EPM, scale), {2.0f, 1.0f, 4.0f})
      .f32s(offsetof(NB_EPM, scalePlus), {1.0f, 0.0f, 0.0f});
  const EffectData& effect = build(w);
  start(effect);
  frame(1.0f);
  const EffectParticle& p = *first().particles;
  EXPECT_EQ(p.sim.scale.y, 1.0f);
  frame(1.0f);
  frame(1.0f);
  EXPECT_FLOAT_EQ(p.sim.scale.x, 4.0f);
  EXPECT_FLOAT_EQ(p.sim.scale.y, 2.0f);
  EXPECT_FLOAT_EQ(p.sim.scale.z, 8.0f);
}

// The generator's documented steps, for the expected draws.
struct Draws {
  std::uint32_t state;
  float next(float range) {
    state = state * 214013u + 2531011u;
    const float raw = static_cast<float>((state >> 16) & 0x7FFFu);
    const float m = std::fabs(range);
    return raw * (2.0f * m) / 32767.0f - m;
  }
};

TEST_F(EmitterTest, ASeededSpawnDrawsInItsOrder) {
  EffectFileWriter w = withImage();
  addEmitter(w, bit(0))  // a 3D particle
      .i32(offsetof(NB_EPM, emitFrames), 1)
      .i32(offsetof(NB_EPM, lifeFrames), 20)
      .i32(offsetof(NB_EPM, lifeRandom), 4)
      .i32(offsetof(NB_EPM, speedRandomMode), 1)  // multiplies: 1 + random
      .f32s(offsetof(NB_EPM, speed), {2.0f, 3.0f, 4.0f})
      .f32s(offsetof(NB_EPM, speedRandom), {0.1f, 0.2f, 0.3f})
      .f32s(offsetof(NB_EPM, scaleRandom), {0.5f, 0.6f, 0.7f})
      .f32s(offsetof(NB_EPM, colorRandom), {0.0f, 0.0f, 0.0f, 25.5f})
      .f32s(offsetof(NB_EPM, positionRandom), {1.0f, 2.0f, 3.0f})
      .f32(offsetof(NB_EPM, lenRandom), 5.0f)
      .f32s(offsetof(NB_EPM, rotatePlusRandom), {0.01f, 0.02f, 0.03f});
  const EffectData& effect = build(w);
  start(effect);
  setRandomSeed(1234);
  Draws d{1234};
  frame(1.0f);
  const EffectParticle& p = *first().particles;
  const float life = d.next(4.0f) + 20.0f;
  float speed[3], scale[3];
  for (int i = 0; i < 3; ++i) speed[i] = 1.0f + d.next(0.1f * static_cast<float>(i + 1));
  for (int i = 0; i < 3; ++i) scale[i] = d.next(0.5f + 0.1f * static_cast<float>(i));
  const float alpha = d.next(0.1f);  // alpha first (25.5 / 255)
  for (int i = 0; i < 3; ++i) d.next(0.0f);
  for (int i = 0; i < 4; ++i) d.next(0.0f);  // emissive
  float offset[3];
  for (int i = 0; i < 3; ++i) offset[i] = d.next(static_cast<float>(i + 1));
  for (int i = 0; i < 3; ++i) d.next(0.0f);  // rotation
  const float len = d.next(5.0f);
  for (int i = 0; i < 3 + 6; ++i) d.next(0.0f);  // angle, UV
  const float spinZ = d.next(0.03f), spinY = d.next(0.02f), spinX = d.next(0.01f);
  const struct {
    const char* name;
    float actual, expected;
  } table[] = {
      {"life", p.life, life},
      {"speed x", p.speed.x, 2.0f * speed[0]},
      {"speed z", p.speed.z, 4.0f * speed[2]},
      {"scale x", p.sim.scale.x, 1.0f + scale[0]},
      {"scale z", p.sim.scale.z, 1.0f + scale[2]},
      {"alpha", p.sim.color.w, std::fmin(1.0f, 1.0f + alpha)},
      {"offset y", p.cold->positionOffset.y, offset[1]},
      {"len", p.len, len},
      {"spin x", p.angularVelocity.x, spinX},
      {"spin y", p.angularVelocity.y, spinY},
      {"spin z", p.angularVelocity.z, spinZ},
  };
  for (const auto& row : table) EXPECT_FLOAT_EQ(row.actual, row.expected) << row.name;
}

// Every range empty: the spawn gives the constants (a multiplying base of 1,
// an adding one of 0) and takes as many steps of the generator as a spawn
// that draws.
TEST_F(EmitterTest, AnEmptyRangedSpawnTakesItsStepsAndGivesItsConstants) {
  const auto record = [this](float lenRandom) -> const EffectData& {
    EffectFileWriter w = withImage();
    addEmitter(w)
        .i32(offsetof(NB_EPM, emitFrames), 1)
        .i32(offsetof(NB_EPM, lifeFrames), 20)
        .i32(offsetof(NB_EPM, speedRandomMode), 1)
        .i32(offsetof(NB_EPM, colorRandomMode), 1)
        .f32s(offsetof(NB_EPM, speed), {2.0f, 3.0f, 4.0f})
        .f32s(offsetof(NB_EPM, position), {1.0f, 2.0f, 3.0f})
        .f32s(offsetof(NB_EPM, color), {51.0f, 102.0f, 153.0f, 204.0f})
        .f32(offsetof(NB_EPM, len), 0.5f)
        .f32(offsetof(NB_EPM, lenRandom), lenRandom);
    return build(w);
  };
  const EffectData& drawing = record(0.25f);
  const EffectData& empty = record(0.0f);
  setRandomSeed(1234);
  start(drawing);
  frame(1.0f);
  const std::uint32_t afterDrawing = randomSeed.load();
  system_.freePools();
  system_.initPools(16, 64, false);
  setRandomSeed(1234);
  start(empty);
  frame(1.0f);
  EXPECT_EQ(randomSeed.load(), afterDrawing);
  const EffectParticle& p = *first().particles;
  const struct {
    const char* name;
    float actual, expected;
  } table[] = {
      {"life", p.life, 20.0f},
      {"speed x", p.speed.x, 2.0f},
      {"speed z", p.speed.z, 4.0f},
      {"scale y", p.sim.scale.y, 1.0f},
      {"red", p.sim.color.x, 0.2f},
      {"alpha", p.sim.color.w, 0.8f},
      {"offset z", p.cold->positionOffset.z, 3.0f},
      {"len", p.len, 0.5f},
      {"spin z", p.angularVelocity.z, 0.0f},
      {"angle velocity x", p.angleVelocity.x, 0.0f},
  };
  for (const auto& row : table) EXPECT_FLOAT_EQ(row.actual, row.expected) << row.name;
}

}  // namespace
}  // namespace ovn
