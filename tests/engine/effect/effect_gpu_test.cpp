// Per-emitter GPU data and gradient textures on the device stand-in: the
// buffers and textures each record gets, and their contents as the device
// holds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/value_packing.h"
#include "engine/effect/effect_file.h"
#include "engine/effect/effect_emitter_system.h"
#include "engine/effect/effect_gpu_resource.h"
#include "engine/effect/effect_load.h"
#include "engine/effect/effect_resource_manager.h"
#include "engine/effect/grad_buffer.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/render_context.h"
#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/inspect.h"
#include "tests/engine/render/device/render_device_fixture.h"
#include "tests/support/effect_file_writer.h"
#include "tests/support/error_notice.h"

namespace ovn::effect {
namespace {

namespace d3d = platform::d3d11;
using test::EffectFileWriter;

// Bits of flag1. The GPU emitter bit decides whether build() makes gpuConstants and the graph
// textures, and the gradient bit whether the record gets a gradient texture.
constexpr std::uint64_t kGpuEmitter = std::uint64_t{1} << 58;
constexpr std::uint64_t kNormalAlpha = std::uint64_t{1} << 46;
constexpr std::uint64_t kGradient = std::uint64_t{1} << 55;

EffectFileWriter oneEmitter(std::uint64_t flag1) {
  EffectFileWriter w;
  w.addImage().text(0, "spark.dds");
  // gradSamples is the sample count of a curve-driven graph texture, so such a colour texture is
  // five texels wide in these tests.
  w.addEpm().text(0, "emitter").u64(offsetof(NB_EPM, flag1), flag1).i32(offsetof(NB_EPM, gradSamples), 5);
  w.graphs.resize(1);
  // Seven entries make graph 6, the alpha curve used below, the last one available.
  w.graphs[0].resize(7);
  return w;
}

// Reads back what the device holds, not what the caller meant to upload, and views it as T. The
// size check ties the buffer to the C++ structure, so a buffer of another size fails here.
template <class T>
T contents(d3d::Resource* resource) {
  const std::vector<std::uint8_t> bytes = d3d::readSubresource(resource, 0);
  T value{};
  // A non-fatal check, because GoogleTest's ASSERT macros cannot be used in a function that
  // returns a value. The copy below is therefore limited to the smaller of the two sizes.
  EXPECT_EQ(bytes.size(), sizeof(T));
  std::memcpy(&value, bytes.data(), bytes.size() < sizeof(T) ? bytes.size() : sizeof(T));
  return value;
}

// Returns the raw 16-bit channel values in texel order: four entries per texel for a four-channel
// texture, two for a two-channel one.
std::vector<std::uint16_t> halves(const TextureResource* texture) {
  const std::vector<std::uint8_t> bytes = d3d::readSubresource(texture->surface.resource_, 0);
  std::vector<std::uint16_t> out(bytes.size() / 2);
  std::memcpy(out.data(), bytes.data(), out.size() * 2);
  return out;
}

class EffectGpuTest : public RenderDeviceTest {
protected:
  void SetUp() override {
    RenderDeviceTest::SetUp();
    ErrorMessage::create();
    // A configuration that already exists is left in place, and ownsConfig_ records whether
    // TearDown has to destroy it.
    if (!RenderConfig::getInstance()) {
      RenderConfig::create();
      ownsConfig_ = true;
    }
  }
  void TearDown() override {
    // The effects hold device objects such as gradient textures, so they are released before the
    // base class takes the device down.
    for (EffectData& d : built_) releaseEffectData(d);
    if (ownsConfig_) RenderConfig::destroy();
    ErrorMessage::destroy();
    RenderDeviceTest::TearDown();
  }
  // The reference goes into built_ and may dangle after the next build(), so a test that builds in
  // a loop must take a new one on each pass.
  EffectData& build(const EffectFileWriter& w) {
    images_.push_back(w.bytes());
    EffectData data;
    EXPECT_TRUE(buildEffectData(images_.back().data(), images_.back().size(), data, "fx/spark.eff"));
    built_.push_back(data);
    return built_.back();
  }

  bool ownsConfig_ = false;
  std::vector<std::vector<std::uint8_t>> images_;
  std::vector<EffectData> built_;
};

// ---- Per-emitter data ----

TEST_F(EffectGpuTest, NormalAlphaWithoutARangeWarnsAndGivesTheShadersZeroToOne) {
  EffectFileWriter w = oneEmitter(kNormalAlpha | kGpuEmitter);
  // Equal limits leave a range of no width. The constants for the shaders then get 0 and 1 in
  // place of 0.5 and 0.5.
  w.epms[0].f32(offsetof(NB_EPM, normalAlphaMin), 0.5f).f32(offsetof(NB_EPM, normalAlphaMax), 0.5f);
  EffectData& d = build(w);
  EPMGPUResource resource;
  resource.build(d, d.epms[0]);
  ASSERT_NE(resource.epmConstants, nullptr);
  ASSERT_NE(resource.epmConstants->buffer, nullptr);
  const auto perEpm = contents<DataPerEpmBuffer>(resource.epmConstants->buffer);
  EXPECT_EQ(perEpm.uNormalAlphaMin, 0.0f);
  EXPECT_EQ(perEpm.uNormalAlphaMax, 1.0f);
  // The shaders receive the 64-bit flags in 32-bit halves. Bits 46 and 58 land at bits 14 and 26
  // of the high half.
  EXPECT_EQ(perEpm.uFlag1_Hi, static_cast<std::uint32_t>((kNormalAlpha | kGpuEmitter) >> 32));
  EXPECT_TRUE(test::hasErrorNotice("[Effect] Warning : When use Normal_Alpha, it must be different value between "
                                   "LimitMax and LimitMin. [fx/spark.eff]"));
  // The emitter description keeps the record's values; so does the record.
  const auto data = contents<EPMDataBuffer>(resource.gpuConstants->buffer);
  EXPECT_EQ(data.uNormalAlphaMin, 0.5f);
  EXPECT_EQ(data.uNormalAlphaMax, 0.5f);
  EXPECT_EQ(data.uIsNormalAlpha, 1);
  EXPECT_EQ(d.epms[0].normalAlphaMin, 0.5f);
}

TEST_F(EffectGpuTest, CoefficientsFallBackToTheRenderConfiguration) {
  // Values that differ from those in the second case, so that the fallback can be told from the
  // record's own value.
  RenderConfig::getInstance()->effectSHCoef = 0.5f;
  RenderConfig::getInstance()->effectFogCoef = 0.25f;
  struct Case {
    float shCoef, fogCoef, softness;
    float uSHCoef, uFogCoef, uSoftness;
  };
  // Zero in the record means not set. The SH coefficient is a percentage whichever source it comes
  // from: 0.5 from the configuration becomes 0.005 and 50 from the record becomes 0.5. The fog
  // coefficient is passed on unscaled, and an unset softness becomes 1.
  const Case cases[] = {{0.0f, 0.0f, 0.0f, 0.005f, 0.25f, 1.0f}, {50.0f, 0.75f, 2.0f, 0.5f, 0.75f, 2.0f}};
  for (const Case& c : cases) {
    EffectFileWriter w = oneEmitter(0);
    w.epms[0].f32(offsetof(NB_EPM, shCoef), c.shCoef).f32(offsetof(NB_EPM, fogCoef), c.fogCoef)
        .f32(offsetof(NB_EPM, softness), c.softness);
    EffectData& d = build(w);
    EPMGPUResource resource;
    resource.build(d, d.epms[0]);
    const auto perEpm = contents<DataPerEpmBuffer>(resource.epmConstants->buffer);
    EXPECT_FLOAT_EQ(perEpm.uSHCoef, c.uSHCoef);
    EXPECT_FLOAT_EQ(perEpm.uFogCoef, c.uFogCoef);
    EXPECT_FLOAT_EQ(perEpm.uSoftness, c.uSoftness);
    // Not a GPU emitter: nothing more.
    EXPECT_EQ(resource.gpuConstants, nullptr);
    EXPECT_EQ(resource.colorGraphTexture, nullptr);
  }
}

TEST_F(EffectGpuTest, RotateTypesAndBaseRatios) {
  EffectFileWriter w = oneEmitter(kGpuEmitter | (std::uint64_t{1} << 63) | (std::uint64_t{1} << 49));
  w.epms[0].u64(offsetof(NB_EPM, flag2), 0b001110).i32(offsetof(NB_EPM, speedBaseMode), 2);
  EffectData& d = build(w);
  // The make functions fill plain structures without creating a buffer, so the values can be
  // checked with no read-back from the device.
  const DataPerEpmBuffer perEpm = EPMGPUResource::makeDataPerEpm(d, d.epms[0]);
  EXPECT_EQ(perEpm.uUVRotateType, 2);  // bit 63 before bit 49
  EXPECT_EQ(perEpm.uUVAlphaRotateType, 2);
  EXPECT_EQ(perEpm.uUVDistortionRotateType, 1);
  const EPMDataBuffer data = EPMGPUResource::makeEpmData(d, d.epms[0]);
  EXPECT_EQ(data.uScaleBase[0], 1.0f);  // base mode 0
  // A zero speed must give zeros here, not the infinity or NaN that a ratio with a zero divisor
  // would produce.
  EXPECT_EQ(data.uSpeedBase[0], 0.0f);  // mode 2 with speed x 0
  EXPECT_EQ(data.uSpeedBase[1], 0.0f);
  EXPECT_EQ(data.uFitAngleFront, -1);
  EXPECT_EQ(data.uCenter[0], 1.0f);
}

TEST_F(EffectGpuTest, ScaleBaseOfTheStatedRecord) {
  EffectFileWriter w = oneEmitter(kGpuEmitter);
  // With this scale, mode 2 gives the pair 2 and 0.5, where mode 0 in the test above gives a first
  // value of 1.
  w.epms[0].i32(offsetof(NB_EPM, scaleBaseMode), 2).f32s(offsetof(NB_EPM, scale), {2.0f, 4.0f, 1.0f});
  EffectData& d = build(w);
  const EPMDataBuffer data = EPMGPUResource::makeEpmData(d, d.epms[0]);
  EXPECT_EQ(data.uScaleBase[0], 2.0f);
  EXPECT_EQ(data.uScaleBase[1], 0.5f);
}

// ---- Graph textures ----

TEST_F(EffectGpuTest, ColourGraphTextureFollowsTheCurveBits) {
  // 1.0 and 0.5 have exact half-float forms, so the texels can be compared bit for bit.
  const std::uint16_t one = math::floatToHalf(1.0f);
  const std::uint16_t half = math::floatToHalf(0.5f);
  {
    // No colour bits: one texel of the colour.
    EffectFileWriter w = oneEmitter(kGpuEmitter);
    // 127.5 / 255 is exactly 0.5, which keeps the expected green value free of rounding.
    w.epms[0].f32s(offsetof(NB_EPM, color), {255.0f, 127.5f, 0.0f, 255.0f});
    EffectData& d = build(w);
    EPMGPUResource resource;
    resource.build(d, d.epms[0]);
    ASSERT_NE(resource.colorGraphTexture->surface.resource_, nullptr);
    EXPECT_EQ(resource.colorGraphTexture->surface.getFormat(), d3d::kFormatR16G16B16A16Float);
    EXPECT_EQ(halves(resource.colorGraphTexture), (std::vector<std::uint16_t>{one, half, 0, one}));
    // The UV graph texture is made for a GPU emitter even without curves. It has two channels and
    // here holds a single texel of zeros.
    EXPECT_EQ(resource.uvGraphTexture->surface.getFormat(), d3d::kFormatR16G16Float);
    EXPECT_EQ(halves(resource.uvGraphTexture), (std::vector<std::uint16_t>{0, 0}));
  }
  {
    // Bit 5 alone: constant RGB, alpha from graph 6 over gradSamples (5)
    // samples; the graph ends at 0.5, so the later samples are 0.
    EffectFileWriter w = oneEmitter(kGpuEmitter);
    // The record's alpha is 0, so any non-zero alpha in the texture must have come from the graph.
    w.epms[0].f32s(offsetof(NB_EPM, color), {255.0f, 255.0f, 255.0f, 0.0f});
    w.curveFlags = {1u << 5};
    w.graphs[0][6].points = {{0.0f, 0.0f}, {0.5f, 255.0f}};
    EffectData& d = build(w);
    EPMGPUResource resource;
    resource.build(d, d.epms[0]);
    const std::vector<std::uint16_t> texels = halves(resource.colorGraphTexture);
    // Five samples of four channels each. One animated channel widens the whole texture, and the
    // constant channels are repeated in each texel.
    ASSERT_EQ(texels.size(), 20u);
    // The samples stand at 0, 0.25, 0.5, 0.75 and 1. The second lies halfway up the ramp from 0 to
    // 255 and gives 0.5, the third is the last point and gives 1.
    const std::uint16_t alpha[5] = {0, half, one, 0, 0};
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(texels[4 * k], one) << k;
      EXPECT_EQ(texels[4 * k + 3], alpha[k]) << k;
    }
  }
}

// Needs no fixture, since sampleGraphTexture writes into plain memory and no device takes part.
TEST(EffectGraphTexture, SamplesAreInterleavedAndZeroOutsideThePoints) {
  // Two points share the time 0.25. Interpolating between them would divide by zero, and the
  // sample at that time must take the later value, 9.
  std::vector<GRAPH_POINT> points = {{0.25f, 1.0f}, {0.25f, 9.0f}, {0.75f, 3.0f}};
  EFF_GRAPH graph{};
  graph.pointCount = 3;
  // In a graph that has been set up, this field holds the address of the points and no longer a
  // file offset. The vector must outlive the graph.
  graph.pointsOffset = reinterpret_cast<std::uintptr_t>(points.data());
  GraphTextureDesc desc;
  desc.channels = 2;
  desc.samples = 5;
  // Channel 1 follows the graph. Channel 0 has none, so its constant 2.0 is repeated in each
  // sample.
  desc.graphs[1] = &graph;
  desc.constants[0] = 2.0f;
  std::vector<std::uint16_t> out(10);
  sampleGraphTexture(desc, out.data());
  // At 0.5 the sample is halfway between 9 at 0.25 and 3 at 0.75, which gives 6. The samples at 0
  // and 1 lie outside the points and are 0; the end values are not held.
  const float expected[5] = {0.0f, 9.0f, 6.0f, 3.0f, 0.0f};  // the zero-length segment is skipped
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(out[2 * k], math::floatToHalf(2.0f)) << k;
    EXPECT_EQ(out[2 * k + 1], math::floatToHalf(expected[k])) << k;
  }
  EXPECT_EQ(graphTextureFormat(0), 54u);
  EXPECT_EQ(graphTextureFormat(1), 34u);
  EXPECT_EQ(graphTextureFormat(2), 10u);
  // An argument past the three known ones gives 0, not a format.
  EXPECT_EQ(graphTextureFormat(3), 0u);
}

TEST_F(EffectGpuTest, HoldersReleaseOnTheirLastReference) {
  // Counted before anything is made, so the checks below measure the change and do not depend on
  // what the fixture itself keeps alive.
  const std::uint32_t live = d3d::liveObjectCount(device_);
  ConstantBufferResource* holder = nullptr;
  const float data[4] = {1, 2, 3, 4};
  createImmutableConstantBuffer(holder, data, sizeof(data));
  ASSERT_NE(holder, nullptr);
  // releaseResource clears the pointer it is given even when other references remain. This second
  // pointer is what still reaches the holder afterwards.
  ConstantBufferResource* kept = holder;
  addReference(holder);
  releaseResource(holder);
  EXPECT_EQ(holder, nullptr);
  // One reference is left, so the device buffer must still exist. The next release drops the last
  // one and the count returns to its start.
  EXPECT_EQ(d3d::liveObjectCount(device_), live + 1);
  releaseResource(kept);
  EXPECT_EQ(d3d::liveObjectCount(device_), live);

  UpdatableBufferResource* updatable = nullptr;
  createConstantBuffer(updatable, 16);
  RenderContext context(immediate_, nullptr);
  // The immediate context carries the update out directly, so the contents can be read back
  // without executing a command list.
  updateBuffer(updatable, context, data);
  struct Four {
    float v[4];
  };
  EXPECT_EQ(contents<Four>(updatable->buffer).v[2], 3.0f);
  releaseResource(updatable);
  EXPECT_EQ(d3d::liveObjectCount(device_), live);
}

// ---- Gradient textures ----

TEST_F(EffectGpuTest, GradientRampsThroughItsMiddleKey) {
  EffectFileWriter w = oneEmitter(kGradient);
  // gradColor0 is the start of the ramp, gradColor1 its end and gradColor2 the middle key. The
  // ramp therefore runs from red through green to blue, not in the order of the field names.
  w.epms[0]
      .f32s(offsetof(NB_EPM, gradColor0), {1, 0, 0, 1})
      .f32s(offsetof(NB_EPM, gradColor1), {0, 0, 1, 1})
      .f32s(offsetof(NB_EPM, gradColor2), {0, 1, 0, 1})
      .f32(offsetof(NB_EPM, gradColorMid), 0.5f)
      .f32s(offsetof(NB_EPM, gradAlpha), {1, 1, 1})
      .f32(offsetof(NB_EPM, gradAlphaMid), 0.5f);
  EffectData& d = build(w);
  GradBufferArray& grad = d.gradBuffers[0];
  ASSERT_TRUE(grad.isReady());
  EXPECT_FALSE(grad.isTwoDimensional());
  // 32 texels of four bytes each.
  EXPECT_EQ(grad.byteSize(), 128u);
  // Set-up creates the texture but leaves its contents to the first bake(), which needs a context
  // to write through.
  EXPECT_FALSE(grad.isBaked());
  RenderContext context(immediate_, nullptr);
  grad.bake(context, 0, d);
  EXPECT_TRUE(grad.isBaked());
  const std::vector<std::uint8_t> texels = d3d::readSubresource(grad.texture().getSurface().resource_, 0);
  ASSERT_EQ(texels.size(), 128u);
  EXPECT_EQ(std::vector<std::uint8_t>(texels.begin(), texels.begin() + 4), (std::vector<std::uint8_t>{255, 0, 0, 255}));
  EXPECT_EQ(std::vector<std::uint8_t>(texels.end() - 4, texels.end()), (std::vector<std::uint8_t>{0, 0, 255, 255}));
  // Byte 1 of texel 15 is its green channel. The middle at 0.5 falls between texels 15 and 16 of
  // the 32, so green comes close to 255 without having to reach it.
  EXPECT_GT(texels[4 * 15 + 1], 230);  // nearest the middle: nearly green
}

TEST_F(EffectGpuTest, GradientShapesAndSwitchedOffRamps) {
  struct Case {
    std::uint32_t curveFlags;
    bool twoDimensional;
    std::uint32_t bytes;
  };
  // Bits 12 and 15 each make the ramp two-dimensional: 32 rows of 32 texels at four bytes are 4096
  // bytes. Bits 16 and 17 change the contents and leave the single row of 128 bytes.
  const Case cases[] = {{0, false, 128}, {1u << 12, true, 4096}, {1u << 15, true, 4096}, {3u << 16, false, 128}};
  for (const Case& c : cases) {
    EffectFileWriter w = oneEmitter(kGradient);
    w.curveFlags = {c.curveFlags};
    // Makes room for graph indices up to 40, so that the higher curve bits find their graphs.
    w.graphs[0].resize(41);
    EffectData& d = build(w);
    GradBufferArray& grad = d.gradBuffers[0];
    ASSERT_TRUE(grad.isReady()) << c.curveFlags;
    EXPECT_EQ(grad.isTwoDimensional(), c.twoDimensional) << c.curveFlags;
    EXPECT_EQ(grad.byteSize(), c.bytes) << c.curveFlags;
    EXPECT_EQ(grad.texture().getSurface().getHeight(), c.twoDimensional ? 32u : 1u);
  }
  // Bits 16 and 17: white, opaque.
  EffectFileWriter w = oneEmitter(kGradient);
  w.curveFlags = {3u << 16};
  EffectData& d = build(w);
  std::vector<std::uint8_t> texels(d.gradBuffers[0].byteSize());
  // Computes the texels into the caller's memory, so neither a bake nor a read-back is needed. The
  // buffer must hold byteSize() bytes.
  d.gradBuffers[0].computeTexels(0, d, texels.data());
  for (std::uint8_t b : texels) ASSERT_EQ(b, 255);
}

// Two layer threads record effect passes at once: the first to draw an
// emitter of a gradient record bakes its texture, the other finds it baked
// (under TSan: no race on the flag or the texels).
TEST_F(EffectGpuTest, TwoRecordingThreadsBakeAGradientOnce) {
  EffectFileWriter w;
  w.addImage();
  // Both ends of the ramp are the same opaque red, so the finished texture has one expected colour
  // whichever thread does the bake.
  test::addPlayableEpm(w, kGradient)
      .i32(offsetof(NB_EPM, lifeFrames), 10)
      .i32(offsetof(NB_EPM, emitFrames), 1)
      .f32s(offsetof(NB_EPM, gradColor0), {1, 0, 0, 1})
      .f32s(offsetof(NB_EPM, gradColor1), {1, 0, 0, 1})
      .f32s(offsetof(NB_EPM, gradAlpha), {1, 1, 1});
  EffectData& d = build(w);
  MultiTexture textures;
  // Set-up leaves the slots without textures. The test points each of them at one local object
  // before the emitter is started.
  for (std::uint32_t i = 0; i < d.imageCount; ++i) d.imageSlots[i].textures = &textures;
  ASSERT_TRUE(d.gradBuffers[0].isReady());
  EffectEmitterSystem system;
  system.initPools(4, 16, false);
  ASSERT_NE(system.startEffect(&d, -1, 0, nullptr, nullptr, nullptr, 1.0f, nullptr, 0, -1), 0u);
  // The emitter is started, updated and counted on this thread before the layer threads exist, so
  // those threads do nothing but draw.
  system.updateEmitters(1.0f);
  system.retireAndCount();
  // One deferred context per thread, because a D3D11 device context must not be used by two
  // threads at once.
  d3d::DeviceContext* deferred[2] = {};
  for (d3d::DeviceContext*& c : deferred) ASSERT_TRUE(d3d::succeeded(device_->createDeferredContext(0, &c)));
  std::vector<std::thread> layers;
  for (d3d::DeviceContext* c : deferred) {
    // The context pointer is captured by value, since the loop variable changes while the thread
    // runs. The system is shared by reference on purpose: the race under test lies in the data it
    // draws.
    layers.emplace_back([&system, c] {
      RenderContext context(c, nullptr);
      system.drawEmitters(context, 0, true);
    });
  }
  // Both threads must end before the flag is read and before their contexts are used from this
  // thread.
  for (std::thread& t : layers) t.join();
  EXPECT_TRUE(d.gradBuffers[0].isBaked());
  for (d3d::DeviceContext* c : deferred) {
    d3d::CommandList* list = nullptr;
    ASSERT_TRUE(d3d::succeeded(c->finishCommandList(false, &list)));
    // Commands recorded on a deferred context take effect only when their list is executed on the
    // immediate context, so the texture is read back after this loop.
    immediate_->executeCommandList(list, false);
    list->release();
    c->release();
  }
  const std::vector<std::uint8_t> texels = d3d::readSubresource(d.gradBuffers[0].texture().getSurface().resource_, 0);
  ASSERT_EQ(texels.size(), 128u);
  std::uint32_t red = 0;
  // Adds 1 for each texel that matches, so a sum of 32 means the whole row was written.
  for (std::uint32_t j = 0; j < 32; ++j) red += texels[4 * j] == 255 && texels[4 * j + 1] == 0 && texels[4 * j + 3] == 255;
  EXPECT_EQ(red, 32u);
  system.freePools();
}

// ---- Per-emitter constant buffers kept for later starts ----

std::vector<std::uint8_t> emitterConstants(const EffectEmitter& e) {
  // A missing link anywhere on the way to the device buffer gives an empty vector, which callers
  // can test for without following the pointers themselves.
  if (!e.gpuBuffer || !e.gpuBuffer->resource || !e.gpuBuffer->resource->buffer) return {};
  return d3d::readSubresource(e.gpuBuffer->resource->buffer, 0);
}

// A retired emitter's buffer serves the next start; whatever the old
// emitter left in it is gone by the new emitter's first draw, byte for byte
// what a new buffer would hold.
TEST_F(EffectGpuTest, AReusedEmitterBufferHoldsNothingOfItsLastEmitter) {
  EffectFileWriter w;
  w.addImage();
  test::addPlayableEpm(w).i32(offsetof(NB_EPM, lifeFrames), 10).i32(offsetof(NB_EPM, emitFrames), 1);
  EffectData& d = build(w);
  MultiTexture textures;
  for (std::uint32_t i = 0; i < d.imageCount; ++i) d.imageSlots[i].textures = &textures;
  // Without the resource manager, a retired buffer can serve the very next start. With it the
  // buffer would first have to wait, as the last buffer test shows.
  ASSERT_EQ(EffectResourceManager::getInstance(), nullptr);
  EffectEmitterSystem system;
  system.initPools(4, 16, false);
  RenderContext context(immediate_, nullptr);
  // One full frame for a new emitter, ending in the draw that fills its constants. Returns the
  // head of the live list, or null when nothing is alive.
  auto startAndDraw = [&] {
    EXPECT_NE(system.startEffect(&d, -1, 0, nullptr, nullptr, nullptr, 1.0f, nullptr, 0, -1), 0u);
    system.updateEmitters(1.0f);
    system.retireAndCount();
    system.drawEmitters(context, 0, true);
    return system.liveEmitters();
  };
  EffectEmitter* first = startAndDraw();
  ASSERT_NE(first, nullptr);
  // The contents of a buffer that no emitter has used before: the reference for the reused one.
  const std::vector<std::uint8_t> fresh = emitterConstants(*first);
  ASSERT_EQ(fresh.size(), 128u);
  DynamicUpdateBuffer* kept = first->gpuBuffer;
  const std::vector<std::uint8_t> poison(128, 0xAB);
  updateBuffer(kept->resource, context, poison.data());
  // Confirms that the pattern reached the device. Otherwise the comparison at the end could pass
  // without the reuse having overwritten anything.
  ASSERT_EQ(emitterConstants(*first), poison);
  // finishAll() ends the emitters and the next retireAndCount() takes them off the live list,
  // which lets the buffer go back to the spares.
  system.finishAll();
  system.retireAndCount();
  ASSERT_EQ(system.liveEmitters(), nullptr);

  EffectEmitter* second = startAndDraw();
  ASSERT_NE(second, nullptr);
  // First the same buffer, then the same bytes. Without the first check, a newly made buffer would
  // pass the second one as well.
  EXPECT_EQ(second->gpuBuffer, kept);
  EXPECT_EQ(emitterConstants(*second), fresh);
  system.freePools();
}

// A buffer first taken while there is no device keeps its holder through
// the starts that take it again without one, and gets its device buffer at
// the first start after the device comes; later starts take it as it is.
TEST_F(EffectGpuTest, AnEmitterBufferMadeWithoutADeviceGetsItsDeviceBufferWhenOneComes) {
  EffectData& d = build(test::playableEffect());
  EffectEmitterSystem system;
  // Room for a single emitter, so each round must retire its emitter before the next can start.
  system.initPools(1, 16, false);
  const auto startAndRetire = [&] {
    EXPECT_NE(system.startEffect(&d, -1, 0, nullptr, nullptr, nullptr, 1.0f, nullptr, 0, -1), 0u);
    // The three pointers are taken while the emitter is alive: its update buffer, the resource
    // holder in it and the device buffer in that. After retirement they are only compared, not
    // followed.
    const EffectEmitter* e = system.liveEmitters();
    DynamicUpdateBuffer* buffer = e ? e->gpuBuffer : nullptr;
    const UpdatableBufferResource* holder = buffer ? buffer->resource : nullptr;
    const d3d::Buffer* onDevice = holder ? holder->buffer : nullptr;
    system.finishAll();
    system.retireAndCount();
    system.retireAndCount();  // the full pool's limit flag clears on the next pass
    return std::tuple{buffer, holder, onDevice};
  };
  // The effect was built while the fixture's device still existed; from here on, starts have none
  // to create buffers with.
  GraphicsDevice::destroy();
  ASSERT_EQ(GraphicsContext::currentDevice(), nullptr);
  const auto [buffer, holder, none] = startAndRetire();
  ASSERT_NE(buffer, nullptr);
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(none, nullptr);
  // A second start without a device must reuse the same two objects, not make new ones, and still
  // has no device buffer.
  EXPECT_EQ(startAndRetire(), std::tuple(buffer, holder, nullptr));

  GraphicsDevice::create();
  ASSERT_TRUE(GraphicsDevice::getInstance()->initialize(GraphicsSettings{}));
  const auto [again, sameHolder, onDevice] = startAndRetire();
  // The holder made earlier is completed in place: its address stays the same and only the device
  // buffer inside it is new.
  EXPECT_EQ(again, buffer);
  EXPECT_EQ(sameHolder, holder);
  EXPECT_NE(onDevice, nullptr);
  // One more round shows that an existing device buffer is kept and not created again.
  EXPECT_EQ(startAndRetire(), std::tuple(buffer, holder, onDevice));
  system.freePools();
}

// With the resource manager, frames already recorded may still draw with a
// retired emitter's buffer: it serves a start only after as many flushes as
// a queued release waits; until then starts get new buffers. Spares are
// bounded by the emitter pool: the rest are released through the queue.
TEST_F(EffectGpuTest, KeptEmitterBuffersWaitOutTheRecordedFramesAndAreBounded) {
  EffectResourceManager* manager = EffectResourceManager::create(2048, 2048, 256, 0x8000, 0, 256, 0);
  ASSERT_NE(manager, nullptr);
  EffectData& d = build(test::playableEffect());
  EffectEmitterSystem system;
  // Room for two emitters, which is also the limit on spare buffers that the counts below rely on.
  system.initPools(2, 16, false);
  auto startTwo = [&] {
    std::vector<DynamicUpdateBuffer*> buffers;
    for (int i = 0; i < 2; ++i) {
      EXPECT_NE(system.startEffect(&d, -1, 0, nullptr, nullptr, nullptr, 1.0f, nullptr, 0, -1), 0u);
    }
    // Walks the live list to reach the buffers. This has to happen before finishAll(), because
    // retired emitters leave the list.
    for (EffectEmitter* e = system.liveEmitters(); e; e = e->next) {
      EXPECT_FALSE(emitterConstants(*e).empty());
      buffers.push_back(e->gpuBuffer);
    }
    system.finishAll();
    system.retireAndCount();
    system.retireAndCount();  // the full pool's limit flag clears on the next pass
    return buffers;
  };
  auto has = [](const std::vector<DynamicUpdateBuffer*>& set, DynamicUpdateBuffer* b) {
    return std::find(set.begin(), set.end(), b) != set.end();
  };
  const std::vector<DynamicUpdateBuffer*> first = startTwo();
  ASSERT_EQ(first.size(), 2u);
  // Both retired buffers were kept as spares, so nothing has been queued for release yet.
  EXPECT_EQ(manager->pendingDeleters(), 0u);
  // Both spares still wait: new buffers, released through the queue.
  const std::vector<DynamicUpdateBuffer*> second = startTwo();
  ASSERT_EQ(second.size(), 2u);
  for (DynamicUpdateBuffer* b : second) EXPECT_FALSE(has(first, b));
  // The two spare places are still taken by the first pair, so the second pair goes to the deleter
  // queue: two entries.
  EXPECT_EQ(manager->pendingDeleters(), 2u);
  // One flush short of the full wait. The round that follows must still get buffers other than the
  // first pair.
  for (int i = 0; i < EffectResourceManager::kDeferFrames - 1; ++i) manager->flush();
  for (DynamicUpdateBuffer* b : startTwo()) EXPECT_FALSE(has(first, b));
  // This flush completes the wait. The first pair was never freed in between, so finding the same
  // addresses again means real reuse and not memory handed out twice.
  manager->flush();
  const std::vector<DynamicUpdateBuffer*> reused = startTwo();
  ASSERT_EQ(reused.size(), 2u);
  for (DynamicUpdateBuffer* b : reused) EXPECT_TRUE(has(first, b));
  // The pools go before the manager, since buffers are released through its queue while it exists.
  system.freePools();
  EffectResourceManager::destroyInstance();
}

TEST_F(EffectGpuTest, EmittersWithoutTheGradientBitGetNoTexture) {
  EffectData& d = build(oneEmitter(0));
  // The array has an entry for this emitter even without the bit. The entry just never becomes
  // ready, so callers check isReady() before using its texture.
  EXPECT_FALSE(d.gradBuffers[0].isReady());
}

}  // namespace
}  // namespace ovn::effect
