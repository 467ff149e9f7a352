// The effect draw passes on the frame pipeline's scene screen, recorded on
// the immediate context of the device stand-in: the depth buckets, sprites
// joined into batches, the alpha-dithered loop, trails set aside for the
// EffectEx pass and their draw limits, and the markers the passes name.
#include "engine/effect/effect_draw_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/effect/effect_draw_buffer.h"
#include "engine/effect/effect_emitter.h"
#include "engine/effect/effect_emitter_system.h"
#include "engine/effect/effect_load.h"
#include "engine/effect/effect_resource_manager.h"
#include "engine/effect/effect_shaders.h"
#include "tests/engine/render/frame/frame_fixture.h"

namespace ovn {
namespace {

namespace m = math;
namespace d3d = platform::d3d11;

constexpr std::uint64_t passFlag(std::uint32_t n) { return std::uint64_t{1} << n; }
constexpr std::uint64_t kVisible = passFlag(effect::kDrawVisible);

class EffectDrawPassTest : public test::FrameTest {
protected:
  void SetUp() override {
    FrameTest::SetUp();
    ErrorMessage::create();
    ASSERT_NE(effect::EffectResourceManager::create(2048, 2048, 256, 0x8000, 0, 256, 0), nullptr);
    list_ = getEffectDrawList(-1);
    ASSERT_NE(list_, nullptr);
    context_ = new RenderContext(immediate_, manager_->getScreen(0));
    context_->reset();
    for (EffectEmitter& e : emitters_) e.epm = &epm_;
    data_.path = "fx/spark.eff";
    emitters_[0].effect = &data_;
    d3d::clearDrawLog(immediate_);
    d3d::clearMarkerLog(immediate_);
  }
  void TearDown() override {
    delete context_;
    effect::EffectResourceManager::destroyInstance();
    ErrorMessage::destroy();
    FrameTest::TearDown();
  }
  // A strip of count vertices at depth z into the list.
  void add(std::uint64_t flags, float z, std::int32_t emitter = 0, std::int32_t count = 4) {
    EffectVertex* v = allocTrailVertices(count, -1);
    ASSERT_NE(v, nullptr);
    for (std::int32_t i = 0; i < count; ++i) {
      v[i] = EffectVertex{};
      v[i].position[0] = static_cast<float>(i % 2);
      v[i].position[1] = static_cast<float>(i / 2);
      v[i].position[2] = z;
    }
    addParticleSprite(count, v, m::Vector4{1.0f, 1.0f, 1.0f, 1.0f}, flags, true, m::matrixIdentity(), EffectFade{},
                      &emitters_[emitter], -1, nullptr, nullptr);
  }
  std::vector<d3d::DrawRecord> draws() const { return d3d::drawLog(immediate_); }
  std::vector<std::u16string> markerNames() const {
    std::vector<std::u16string> names = beginMarkers();
    return names;
  }
  bool hasMarker(const std::u16string& name) const {
    const std::vector<std::u16string> names = markerNames();
    return std::find(names.begin(), names.end(), name) != names.end();
  }

  EffectDrawList* list_ = nullptr;
  RenderContext* context_ = nullptr;
  NB_EPM epm_{};
  EffectData data_;
  EffectEmitter emitters_[2];
};

TEST(EffectDepthBuckets, FarEntriesTakeTheHighBuckets) {
  struct Case {
    float depth, minDepth, maxDepth;
    std::uint64_t flags;
    std::int32_t bucket;
  } cases[] = {
      {-5.0f, -5.0f, -5.0f, 0, 1022},              // a range of 0
      {-1.0f, -9.0f, -1.0f, 0, 1},                 // the near end (t = 1)
      {-9.0f, -9.0f, -1.0f, 0, 1022},              // the far end (t = 0)
      {-5.0f, -9.0f, -1.0f, 0, 511},               // halfway: 1 + trunc(0.5 x 1021)
      {-5.0f, -9.0f, -1.0f, passFlag(16), 1023},   // drawn first
      {-5.0f, -9.0f, -1.0f, passFlag(17), 0},      // drawn last
      {std::nanf(""), -9.0f, -1.0f, 0, 1},         // a NaN t counts as 1
  };
  for (const Case& c : cases) EXPECT_EQ(depthBucket(c.depth, c.minDepth, c.maxDepth, c.flags), c.bucket) << c.depth;
}

TEST_F(EffectDrawPassTest, SpritesOfOneEmitterAndStateShareOneDraw) {
  add(kVisible, -4.0f);
  add(kVisible, -5.0f);
  plEndZSort(*context_);
  std::vector<d3d::DrawRecord> log = draws();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].count, 10u);  // two quads and their two joining indices
  EXPECT_EQ(log[0].topology, static_cast<std::uint32_t>(d3d::kTopologyTriangleStrip));
  EXPECT_EQ(log[0].ps.kernelId, effect_shaders::kSpriteFragmentKernel);

  // The same sprites from two emitters: two draws.
  d3d::clearDrawLog(immediate_);
  list_->resetPass();
  add(kVisible, -4.0f, 0);
  add(kVisible, -5.0f, 1);
  plEndZSort(*context_);
  EXPECT_EQ(draws().size(), 2u);

  // A volume decal is drawn in a batch of its own.
  d3d::clearDrawLog(immediate_);
  list_->resetPass();
  add(kVisible, -4.0f);
  add(kVisible | passFlag(effect::kDrawVolumeDecal), -5.0f);
  add(kVisible, -6.0f);
  plEndZSort(*context_);
  log = draws();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1].ps.kernelId, effect_shaders::kSpriteFragmentKernel + 0x20);
}

TEST_F(EffectDrawPassTest, AlphaDitheredSpritesAreDrawnFirstNearToFar) {
  add(kVisible, -2.0f, 0);
  add(kVisible | passFlag(effect::kDrawAlphaDither), -9.0f, 1);
  plEndZSort(*context_);
  const std::vector<d3d::DrawRecord> log = draws();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].ps.kernelId, effect_shaders::kSpriteFragmentKernel + 0x80);
  EXPECT_EQ(log[1].ps.kernelId, effect_shaders::kSpriteFragmentKernel);
  // Without bit 2 a sprite draws nothing.
  d3d::clearDrawLog(immediate_);
  list_->resetPass();
  add(0, -2.0f);
  plEndZSort(*context_);
  EXPECT_TRUE(draws().empty());
}

TEST_F(EffectDrawPassTest, LineTrailsWaitForTheEffectExPassAndDrawAtMost256Vertices) {
  Screen* screen = manager_->getScreen(0);
  add(kVisible | passFlag(effect::kDrawLineTrail), -3.0f, 0, 300);
  add(kVisible | passFlag(effect::kDrawLineTrail), -3.0f, 0, 2);
  plEndZSort(*context_);
  EXPECT_TRUE(draws().empty());
  EXPECT_TRUE(screen->effectExPresent_.load());
  EXPECT_EQ(list_->lineTrailCount_, 2);
  drawEffectExPass(*context_);
  const std::vector<d3d::DrawRecord> log = draws();
  ASSERT_EQ(log.size(), 1u);  // the trail of 2 vertices is bound, not drawn
  EXPECT_EQ(log[0].count, 256u);
  EXPECT_EQ(log[0].ps.kernelId, effect_shaders::kTrailFragmentKernel);
  EXPECT_FALSE(screen->effectExPresent_.load());
  EXPECT_EQ(list_->lineTrailCount_, 0);
}

TEST_F(EffectDrawPassTest, PassesNameTheirMarkersAfterWhatTheyDraw) {
  EffectEmitterSystem system;
  DrawEffDirector(*context_, system, 0);  // nothing recorded: no sort
  EXPECT_TRUE(hasMarker(u"DrawEffDirector"));
  EXPECT_FALSE(hasMarker(u"plEndZSort"));
  add(kVisible, -4.0f, 0);
  add(kVisible, -5.0f, 1);
  ParticleObject* object = addExternalModelObject(nullptr, m::matrixIdentity(), m::Vector4{1.0f, 1.0f, 1.0f, 1.0f}, 0,
                                                  m::Vector4{}, m::matrixIdentity(), EffectFade{}, &emitters_[0], -1,
                                                  nullptr);
  ASSERT_NE(object, nullptr);
  object->model_ = nullptr;
  plEndZSort(*context_);
  EXPECT_TRUE(hasMarker(u"plEndZSort"));
  EXPECT_TRUE(hasMarker(u"effectModel"));
  EXPECT_TRUE(hasMarker(u"fx/spark.eff"));
  EXPECT_TRUE(hasMarker(u"Eff NONAME"));
}

}  // namespace
}  // namespace ovn
