// The whole output of effect drawing for a mixed scene, pinned: camera-facing,
// turned, mirrored, oriented and faded sprites, a volume decal, trails of
// each kind and a batched strip are prepared for a turned camera, sorted,
// joined into batches and drawn; the recorded entries, the vertices, life
// values and indices the batches drew (the device buffers' bytes) and the
// draws are hashed. The hash changes only when what drawing produces changes
// (a speed-up must keep it), whichever context the passes record on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/effect/effect_draw_buffer.h"
#include "engine/effect/effect_draw_list.h"
#include "engine/effect/effect_draw_pass.h"
#include "engine/effect/effect_draw_prepare.h"
#include "engine/effect/effect_emitter.h"
#include "engine/effect/effect_load.h"
#include "engine/effect/effect_resource_manager.h"
#include "platform/d3d11/inspect.h"
#include "tests/engine/render/frame/frame_fixture.h"

namespace ovn {
namespace {
namespace pinned {

namespace m = math;
namespace d3d = platform::d3d11;

constexpr std::uint64_t bit(std::uint32_t n) { return std::uint64_t{1} << n; }

// A spread of values in [0, scale), the same on every run.
float value(std::uint32_t i, float scale) {
  return static_cast<float>((i * 2654435761u) >> 8 & 0xFFFF) / 65535.0f * scale;
}

struct Hash {
  std::uint64_t h = 14695981039346656037ull;
  void bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  template <class T>
  void add(const T& v) {
    bytes(&v, sizeof v);
  }
  void add(const m::Vector4& v) {
    const float f[4] = {v.x, v.y, v.z, v.w};
    bytes(f, sizeof f);
  }
};

// One emitter's record: flag words, offset, fade distances, samples.
struct Kind {
  std::uint64_t flag1, flag2;
  std::uint64_t drawFlags;
  float offset;
  float lod[4];
  float samples;
  bool trail;
};

constexpr std::uint64_t kShown = bit(effect::kDrawVisible);
const Kind kKinds[] = {
    {0, 0, kShown | bit(33), 0.0f, {0, 0, 0, 0}, 1.0f, false},                       // camera-facing
    {bit(4) | bit(5) | bit(50), bit(0) | bit(5), kShown, 0.0f, {0, 0, 0, 0}, 1.0f, false},  // mirrored, turned
    {bit(9), bit(12), kShown | bit(8), 0.0f, {0, 0, 0, 0}, 1.0f, false},            // facing along y
    {bit(0) | bit(19), 0, kShown | bit(3), 0.0f, {0, 0, 0, 0}, 1.0f, false},        // oriented
    {bit(0) | bit(10), 0, kShown, 0.0f, {0, 0, 0, 0}, 1.0f, false},                 // oriented, parent y
    {bit(6), 0, kShown | bit(33), 0.5f, {8.0f, 2.0f, 50.0f, 70.0f}, 1.0f, false},   // offset, parent scale, faded
    {bit(17), 0, kShown, 0.0f, {0, 0, 0, 0}, 3.0f, true},                          // trail strip
    {bit(17) | bit(51) | bit(6), 0, kShown, 0.0f, {0, 0, 0, 0}, 2.0f, true},       // side per sample
    {bit(17) | bit(0) | bit(48), 0, kShown | bit(18), 0.0f, {0, 0, 0, 0}, 2.0f, true},  // 3D line trail
    {bit(17) | bit(53), 0, kShown, 0.0f, {0, 0, 0, 0}, 1.0f, true},                // lit trail
    {bit(60), 0, kShown, 0.0f, {0, 0, 0, 0}, 2.0f, false},                         // batched strip
    {0, 0, kShown | bit(effect::kDrawGradientLife), 0.0f, {0, 0, 0, 0}, 1.0f, false},  // life gradient
};
constexpr std::uint32_t kKindCount = sizeof kKinds / sizeof kKinds[0];
constexpr std::uint32_t kParticles = 12;
constexpr std::uint32_t kTrailPoints = 6;

class EffectDrawOutputTest : public test::FrameTest {
protected:
  void SetUp() override {
    FrameTest::SetUp();
    ErrorMessage::create();
    ASSERT_NE(effect::EffectResourceManager::create(2048, 2048, 256, 0x8000, 0, 256, 0), nullptr);
    context_ = new RenderContext(immediate_, manager_->getScreen(0));
    context_->reset();
    d3d::clearDrawLog(immediate_);
  }
  void TearDown() override {
    delete context_;
    effect::EffectResourceManager::destroyInstance();
    ErrorMessage::destroy();
    FrameTest::TearDown();
  }
  // The scene prepared and drawn through on (the immediate context, or a
  // deferred one whose list then runs there): its hash in *out.
  void drawMixedScene(d3d::DeviceContext* on, std::uint64_t* out);
  RenderContext* context_ = nullptr;
};

void EffectDrawOutputTest::drawMixedScene(d3d::DeviceContext* on, std::uint64_t* out) {
  NB_IMAGE images[kKindCount]{};
  NB_EPM epms[kKindCount]{};
  std::uint32_t curveFlags[kKindCount] = {};
  EffectData data;
  data.imageCount = data.epmCount = kKindCount;
  data.images = images;
  data.epms = epms;
  data.curveFlags = curveFlags;
  data.path = "fx/pinned.eff";
  std::vector<EffectEmitter> emitters(kKindCount);
  std::vector<EffectParticle> particles(kKindCount * kParticles);
  std::vector<EffectParticleCold> colds(particles.size());
  std::vector<TrailPoint> points(particles.size() * kTrailPoints);
  for (std::uint32_t k = 0; k < kKindCount; ++k) {
    const Kind& kind = kKinds[k];
    images[k].centerX = 0.25f + 0.1f * static_cast<float>(k % 4);
    images[k].centerY = 0.5f;
    images[k].spriteScale = 1.5f;
    images[k].colorPivotU = 0.5f;
    images[k].alphaPivotV = 0.25f;
    images[k].boxDepth = 0.5f;
    NB_EPM& epm = epms[k];
    epm.imageIndex = k;
    epm.flag1 = kind.flag1;
    epm.flag2 = kind.flag2;
    epm.offset = kind.offset;
    epm.scale[0] = epm.scale[1] = 1.0f;
    epm.scale[2] = kind.samples;
    epm.directionalLighting = 0.4f;
    EffectEmitter& e = emitters[k];
    e.effect = &data;
    e.epm = &epm;
    e.epmIndex = k;
    e.drawCopy.color = m::Vector4{0.9f, 0.8f, 1.0f, 0.75f};
    e.drawCopy.flags = k % 2 ? 0x100 : 0;
    std::memcpy(e.lodValues, kind.lod, sizeof kind.lod);
    for (std::uint32_t i = 0; i < kParticles; ++i) {
      const std::uint32_t n = k * kParticles + i;
      EffectParticle& p = particles[n];
      p.cold = &colds[n];
      ParticleDrawState& d = p.cold->draw;
      d.drawFlags = kind.drawFlags;
      if (k == 0 && i == 5) d.drawFlags |= bit(effect::kDrawVolumeDecal);
      if (k == 0 && i == 7) d.drawFlags |= bit(effect::kDrawAlphaDither);
      if (i % 5 == 4) d.drawFlags |= bit(33);
      d.color = m::Vector4{0.5f + value(n, 0.5f), value(n + 1, 1.0f), 1.0f, 0.2f + value(n + 2, 0.8f)};
      d.emissive = m::Vector4{1.0f + value(n + 3, 2.0f), 1.0f, 0.5f, 1.0f};
      d.scale = m::Vector4{0.5f + value(n + 4, 2.0f), 0.5f + value(n + 5, 1.0f), 1.0f + value(n + 6, 1.0f), 0.0f};
      d.worldPosition = m::Vector4{value(n, 30.0f) - 15.0f, value(n + 7, 10.0f) - 5.0f, -3.0f - value(n + 8, 60.0f), 1.0f};
      d.rotation = m::Vector4{value(n + 9, 1.0f), value(n + 10, 2.0f), i % 2 ? value(n + 11, 3.0f) : 0.0f, 0.0f};
      d.matrix = m::matrixMultiply(m::makeRotationFromAngles(m::Vector4{0.2f, 0.1f * static_cast<float>(i), 0.4f, 0.0f}),
                                   m::scaleColumns(m::matrixIdentity(), m::Vector4{1.5f, 0.75f, 2.0f, 1.0f}));
      d.colorUv = m::Vector4{value(n + 12, 0.5f), value(n + 13, 0.5f), 0.75f + value(n + 14, 0.5f), 0.0f};
      d.alphaUv = m::Vector4{0.25f, value(n + 15, 0.5f), 1.0f, 0.0f};
      d.distortionUv = m::Vector4{0.0f, 0.125f, 1.25f, 0.5f};
      for (int t = 0; t < 3; ++t) {
        d.uv[t][0] = 0.25f * static_cast<float>(t);
        d.uv[t][1] = value(n + 16 + t, 0.5f);
        d.uv[t][2] = 0.5f;
        d.uv[t][3] = 0.25f + 0.25f * static_cast<float>(t);
      }
      if (i % 4 == 3) {
        // The same place, size and turn as the one before: one depth bucket.
        const ParticleDrawState& before = colds[n - 1].draw;
        d.worldPosition = before.worldPosition;
        d.scale = before.scale;
        d.rotation = before.rotation;
      }
      d.age = static_cast<float>(i);
      d.life = 20.0f;
      if (kind.trail) {
        p.cold->trail.data = &points[std::size_t{n} * kTrailPoints];
        p.cold->trail.capacity = kTrailPoints;
        for (std::uint32_t j = 0; j < kTrailPoints; ++j) {
          TrailPoint point;
          const float s = static_cast<float>(j);
          point.position = m::add(d.worldPosition, m::Vector4{0.7f * s, std::sin(0.9f * s + value(n, 3.0f)), 0.2f * s, 0.0f});
          const m::Vector4 q{0.1f * s, 0.3f, value(n + j, 1.0f), 1.0f};
          point.rotation = m::multiply(q, m::broadcast(1.0f / std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + 1.0f)));
          point.rotationX = 0.2f * s;
          point.width = 0.3f + 0.1f * s;
          p.cold->trail.append(point);
        }
      }
    }
  }

  EffectDrawView view;
  view.cameraRotation = m::makeRotationFromAngles(m::Vector4{0.3f, -0.5f, 0.1f, 0.0f});
  view.eye = m::Vector4{4.0f, 3.0f, 12.0f, 1.0f};
  m::Matrix4 camera = view.cameraRotation;
  camera.row[3] = view.eye;
  view.view = m::matrixInverse(camera);
  view.exposure = 1.25f;

  EffectDrawList* list = getEffectDrawList(-1);
  ASSERT_NE(list, nullptr);
  list->resetPass();
  list->cameraEye_ = view.eye;
  for (std::uint32_t k = 0; k < kKindCount; ++k) {
    std::vector<EffectParticle*> drawn;
    for (std::uint32_t i = 0; i < kParticles; ++i) drawn.push_back(&particles[k * kParticles + i]);
    emitters[k].drawParticles(drawn.data(), kParticles, view);
  }
  Hash hash;
  const std::int32_t recorded = list->spriteCount_;
  for (std::int32_t i = 0; i < recorded; ++i) {
    const ParticleSprite& s = list->sprites_[i];
    hash.add(s.depth_);
    hash.add(s.flags_);
    hash.add(s.vertexCount_);
    hash.add(s.baseColor_);
    hash.add(s.center_);
    hash.add(s.keepVertexColors_);
    hash.add(s.life_);
    hash.add(s.distortionPower_);
    hash.add(s.scale_);
    hash.add(s.rotation_);
    hash.bytes(s.vertices_, sizeof(EffectVertex) * static_cast<std::size_t>(s.vertexCount_));
  }
  if (on == immediate_) {
    plEndZSort(*context_);
    drawEffectExPass(*context_);
  } else {
    RenderContext recording(on, manager_->getScreen(0));
    recording.reset();
    plEndZSort(recording);
    drawEffectExPass(recording);
    d3d::CommandList* commands = nullptr;
    ASSERT_TRUE(d3d::succeeded(on->finishCommandList(false, &commands)));
    immediate_->executeCommandList(commands, false);
    commands->release();
  }
  // What the batches drew: the sprite buffers' bytes up to the frame's
  // uploads, however they were written there.
  const EffShaders* shaders = getEffShaders(-1);
  ASSERT_NE(shaders, nullptr);
  const auto drawn = [&](d3d::Buffer* buffer, std::uint32_t bytes) {
    const std::vector<std::uint8_t> contents = d3d::readSubresource(buffer, 0);
    ASSERT_GE(contents.size(), bytes);
    hash.bytes(contents.data(), bytes);
  };
  drawn(shaders->vertexBuffer_, shaders->vertexUploaded_);
  drawn(shaders->lifeBuffer_, shaders->lifeUploaded_);
  drawn(shaders->indexBuffer_, shaders->indexUploaded_);
  const std::vector<d3d::DrawRecord> draws = d3d::drawLog(immediate_);
  for (const d3d::DrawRecord& r : draws) {
    hash.add(r.indexBuffer.offset);
    hash.add(r.count);
    hash.add(r.start);
    hash.add(r.baseVertex);
    hash.add(r.topology);
    hash.add(r.vs.kernelId);
    hash.add(r.ps.kernelId);
  }
  // Enough of every kind is drawn for the hash to mean something.
  EXPECT_GT(recorded, 100);
  EXPECT_GT(draws.size(), 20u);
  EXPECT_GT(shaders->vertexUploaded_, 1000u * sizeof(EffectVertex));
  EXPECT_GT(shaders->lifeUploaded_, 0u);
  resetDrawBuffers();
  *out = hash.h;
}

constexpr std::uint64_t kPinned = 7553515453978205148ull;

TEST_F(EffectDrawOutputTest, AMixedSceneDrawsExactlyAsPinned) {
  std::uint64_t hash = 0;
  ASSERT_NO_FATAL_FAILURE(drawMixedScene(immediate_, &hash));
  EXPECT_EQ(hash, kPinned);
}

// Recorded into a command list that then runs: the same bytes reach the
// buffers and the same draws run.
TEST_F(EffectDrawOutputTest, ACommandListDrawsTheMixedSceneAsPinned) {
  d3d::DeviceContext* deferred = nullptr;
  ASSERT_TRUE(d3d::succeeded(device_->createDeferredContext(0, &deferred)));
  std::uint64_t hash = 0;
  drawMixedScene(deferred, &hash);
  deferred->release();
  EXPECT_EQ(hash, kPinned);
}

}  // namespace pinned
}  // namespace
}  // namespace ovn
