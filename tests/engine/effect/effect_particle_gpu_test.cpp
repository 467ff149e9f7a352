// GPU particle sets on the device stand-in: their capacity from the record,
// the ring the new particles are written into, emitters forwarded before
// their first frame, the life clock, and the blend kinds.
#include "engine/effect/particle_gpu.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/value_packing.h"
#include "engine/effect/effect_emitter_system.h"
#include "engine/effect/effect_load.h"
#include "engine/effect/effect_resource_manager.h"
#include "engine/render/device/render_context.h"
#include "platform/d3d11/inspect.h"
#include "platform/file/file.h"
#include "tests/engine/render/device/render_device_fixture.h"
#include "tests/support/effect_file_writer.h"
#include "tests/support/error_notice.h"

namespace ovn::effect {
namespace {

namespace d3d = platform::d3d11;

// Checks GPU particle sets by reading back their state texture and the log of draws. Some tests
// build a set directly from a hand-made record, others load an effect and let the emitter system
// create the set. Emitter steps queue work in lists kept by frame parity, and the set's update
// consumes them on the render context after the parity has been swapped. A test therefore steps
// first, then swaps, then updates.
constexpr std::uint64_t kGpuEmitter = std::uint64_t{1} << 58;
constexpr const char* kInvalid = "gpu particle invalid \"max num\"";

class ParticleGpuTest : public RenderDeviceTest {
protected:
  void SetUp() override {
    RenderDeviceTest::SetUp();
    ErrorMessage::create();
    Loader::create();
    // The resolver is static and is put back in TearDown. It is taken out so that fx/gpu.eff is
    // looked up under the name the memory file was added with.
    resolver_ = Loader::pathResolver();
    Loader::setPathResolver(nullptr);
    mask_ = EffectEmitterSystem::selectionMask();
    EffectEmitterSystem::setSelectionMask(std::uint64_t{0x1F} << 39);
    ASSERT_NE(EffectResourceManager::create(2048, 2048, 256, 0x8000, 0, 256, 0), nullptr);
    context_ = new RenderContext(immediate_, nullptr);
    context_->reset();
  }
  void TearDown() override {
    // When the ASSERT in SetUp fails, the test body is skipped but TearDown still runs. context_
    // is then null, which delete accepts.
    delete context_;
    // The effect and the emitter system are members and outlive TearDown, so they are emptied by
    // hand while the resource manager and the loader still exist.
    effect_.release(true);
    system_.freePools();
    EffectResourceManager::destroyInstance();
    Loader::destroy();
    Loader::setPathResolver(resolver_);
    EffectEmitterSystem::setSelectionMask(mask_);
    platform::file::clearMemoryFiles();
    ErrorMessage::destroy();
    RenderDeviceTest::TearDown();
  }
  // A loaded effect of one GPU emitter of dataSize slots that emits one
  // particle a frame for emitFrames frames; its particles live 10 frames.
  const EffectData* loadEffect(std::int32_t dataSize, std::int32_t emitFrames = 1000) {
    test::EffectFileWriter w;
    w.addImage();
    test::addPlayableEpm(w, kGpuEmitter)
        .i32(offsetof(NB_EPM, dataSize), dataSize)
        .i32(offsetof(NB_EPM, lifeFrames), 10)
        .i32(offsetof(NB_EPM, emitFrames), emitFrames);
    const std::vector<std::uint8_t> bytes = w.bytes();
    platform::file::addMemoryFile("fx/gpu.eff", bytes.data(), bytes.size());
    effect_.load("fx/gpu.eff");
    for (int pass = 0; pass < 1000 && effect_.isLoading(); ++pass) Loader::getInstance()->update();
    // The data belongs to effect_ and is null when the load failed, so callers assert on it before
    // starting anything.
    return effect_.getEffectData();
  }
  EffectEmitter* start(const EffectData& data) {
    system_.initPools(16, 64, false);
    // ASSERT macros need a function returning void, so a failed start is only noted here and the
    // caller checks the returned emitter.
    EXPECT_NE(system_.startEffect(&data, -1, 0, nullptr, nullptr, nullptr, 1.0f, nullptr, 0, -1), 0u);
    // The effect has one emitter and the pools are fresh, so the head of the live list is the one
    // just started.
    return system_.liveEmitters();
  }
  // The swap step's part: the next frame's parity.
  static void swapParity() { EffectResourceManager::getInstance()->flush(); }
  std::vector<d3d::DrawRecord> draws() const { return d3d::drawLog(immediate_); }

  LH_Effect effect_;
  EffectEmitterSystem system_;
  RenderContext* context_ = nullptr;
  std::uint64_t mask_ = 0;
  Loader::PathResolver resolver_ = nullptr;
};

TEST_F(ParticleGpuTest, TheRecordGivesTheCapacityWithinItsLimits) {
  // Zero and negative sizes fall back to 1024 and sizes above the limit are cut to 16384, each
  // with one notice. 500 is kept exactly, neither rounded nor reported.
  struct Case {
    std::int32_t dataSize;
    std::int32_t capacity;
    int notices;
  } cases[] = {{0, 1024, 1}, {20000, 16384, 1}, {500, 500, 0}, {-3, 1024, 1}};
  for (const Case& c : cases) {
    test::clearErrorNotices();
    NB_EPM epm{};
    epm.dataSize = c.dataSize;
    EffectData data;
    EffectEmitter emitter;
    emitter.epm = &epm;
    emitter.effect = &data;
    // The set is built from the record, effect and emitter above. They are declared before it, so
    // they are destroyed after it.
    ParticleGPU set(data, emitter);
    EXPECT_EQ(set.capacity(), c.capacity) << c.dataSize;
    EXPECT_EQ(test::countErrorNotices(kInvalid), c.notices) << c.dataSize;
    EXPECT_NE(set.stateTexture(ParticleGPU::kEmitPosLife).resource_, nullptr);
  }
}

TEST_F(ParticleGpuTest, NewParticlesWrapAroundTheRingFromTheCursor) {
  NB_EPM epm{};
  epm.dataSize = 1024;
  EffectData data;
  EffectEmitter emitter;
  emitter.epm = &epm;
  emitter.effect = &data;
  ParticleGPU set(data, emitter);
  std::vector<GpuParticleRecord> records(1000);
  // A life of -1 marks the old slots, so that they can be told from the new ones, which carry 1 to
  // 50.
  for (GpuParticleRecord& r : records) r.life = -1.0f;
  set.uploadParticles(*context_, records);
  ASSERT_EQ(set.writeCursor(), 1000u);
  records.assign(50, GpuParticleRecord{});
  for (int i = 0; i < 50; ++i) records[i].life = static_cast<float>(i + 1);
  set.uploadParticles(*context_, records);
  // 1000 + 50 = 1050, less the 1024 slots, leaves 26. The first 24 new particles fill slots 1000
  // to 1023 and the other 26 fill slots 0 to 25.
  EXPECT_EQ(set.writeCursor(), 26u);
  const std::vector<std::uint8_t> bytes =
      d3d::readSubresource(set.stateTexture(ParticleGPU::kEmitPosLife).resource_, 0);
  ASSERT_EQ(bytes.size(), 1024u * 8);
  const auto lifeAt = [&](std::size_t slot) {
    std::uint16_t half;
    // A slot is 8 bytes, four half floats, and the life is the last of them at byte 6.
    std::memcpy(&half, bytes.data() + slot * 8 + 6, 2);
    return half;
  };
  EXPECT_EQ(lifeAt(999), math::floatToHalf(-1.0f));
  EXPECT_EQ(lifeAt(1000), math::floatToHalf(1.0f));
  EXPECT_EQ(lifeAt(1023), math::floatToHalf(24.0f));
  EXPECT_EQ(lifeAt(0), math::floatToHalf(25.0f));
  EXPECT_EQ(lifeAt(25), math::floatToHalf(50.0f));
  // Slots 999 and 26 lie just outside the new range and must still hold the old -1.
  EXPECT_EQ(lifeAt(26), math::floatToHalf(-1.0f));
}

TEST_F(ParticleGpuTest, ForwardedStepsGetAPassEachWithTheirOwnBatchesThenTheFramesPass) {
  const EffectData* data = loadEffect(64);
  ASSERT_NE(data, nullptr);
  EffectEmitter* emitter = start(*data);
  ASSERT_NE(emitter, nullptr);
  ParticleGPU* set = emitter->gpuParticles;
  ASSERT_NE(set, nullptr);
  system_.forwardEmitter(*emitter, 3);
  system_.stepEmitter(*emitter, 1.0f);
  // Read before the swap, because the work just queued sits in this parity's list. The later check
  // that the list was consumed needs the same value.
  const std::uint32_t parity = EffectResourceManager::getInstance()->frameParity();
  const ParticleGPU::StepList& steps = set->stepList(parity);
  EXPECT_EQ(steps.stepCount, 3);
  ASSERT_EQ(steps.batches.size(), 3u);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(steps.batches[k].step, k);
  EXPECT_EQ(set->pending(parity).size(), 1u);  // the frame's own step

  swapParity();
  d3d::clearDrawLog(immediate_);
  set->update(*context_);
  const std::vector<d3d::DrawRecord> log = draws();
  // Three forwarded steps and the frame's own step give four update passes.
  ASSERT_EQ(log.size(), 5u);  // four update passes, then the draw
  for (int i = 0; i < 4; ++i) EXPECT_EQ(log[i].count, 4u);
  // The draw covers the whole capacity of 64 slots, although only four particles have been
  // written.
  EXPECT_EQ(log[4].instanceCount, 64u);
  EXPECT_NE(log[3].ps.kernelId, log[4].ps.kernelId);
  // One particle is emitted in each of the four steps, so the cursor moves from 0 to 4.
  EXPECT_EQ(set->writeCursor(), 4u);
  EXPECT_EQ(set->stepList(parity).stepCount, 0);  // consumed
  // Records queued while no step time arrives stay pending.
  swapParity();
  d3d::clearDrawLog(immediate_);
  set->update(*context_);
  // No step was queued since the last update, so no update pass runs, yet the particles are still
  // drawn.
  EXPECT_EQ(draws().size(), 1u);  // the draw alone
}

TEST_F(ParticleGpuTest, AStoppedEmitterLivesOutItsParticlesLife) {
  const EffectData* data = loadEffect(64, 3);
  ASSERT_NE(data, nullptr);
  EffectEmitter* emitter = start(*data);
  ASSERT_NE(emitter, nullptr);
  int steps = 0;
  // The limit of 100 ends the loop if the emitter never finishes, and the count below then fails.
  // The set is never updated on the device here, so step time alone decides the end.
  while (!emitter->finished && steps < 100) {
    system_.stepEmitter(*emitter, 1.0f);
    ++steps;
  }
  // Three frames of emission; the tenth frame of step time after the last
  // one ends it.
  EXPECT_EQ(steps, 3 + 10);
}

TEST(ParticleGpuBlend, RecordKindsMapToBlendKinds) {
  // Indexed by the record's kind. The order is not kept: 2 becomes 4, 3 becomes 2 and 4 becomes 3.
  // Kind 7 gives 0, the same as kind 0.
  const std::int32_t expected[] = {0, 1, 4, 2, 3, 5, 6, 0};
  for (std::int32_t kind = 0; kind < 8; ++kind) EXPECT_EQ(ParticleGPU::blendKindOf(kind), expected[kind]) << kind;
}

}  // namespace
}  // namespace ovn::effect
