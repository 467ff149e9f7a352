// Particle draw preparation into the draw lists of the shipped set-up: quads
// placed by the image's centre, their texture corners, the particles that
// are not drawn, trails sampled through their history points, batched
// strips and bone trails that have too little to draw.
#include "engine/effect/effect_draw_prepare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/value_packing.h"
#include "engine/effect/effect_draw_list.h"
#include "engine/effect/effect_emitter.h"
#include "engine/effect/effect_resource_manager.h"
#include "tests/engine/render/device/render_device_fixture.h"

namespace ovn {
namespace {

namespace m = math;

// The one is widened to 64 bits before the shift because the tests use bits up to 60; shifting a
// plain int that far is undefined.
constexpr std::uint64_t flagBit(std::uint32_t n) { return std::uint64_t{1} << n; }

// Rebuilds the float from sign, exponent (bias 15) and mantissa: 0x3800 has exponent 14 and
// mantissa bits 0, so it gives 1.0 x 2^-1 = 0.5. Exponent 31 is not treated as infinity or NaN, so
// values that may overflow have to be compared as raw halves.
float halfValue(std::uint16_t h) {
  // Half floats of the values used here (no subnormals).
  const int exponent = (h >> 10) & 0x1F;
  const float mantissa = 1.0f + static_cast<float>(h & 0x3FF) / 1024.0f;
  const float value = exponent == 0 ? 0.0f : std::ldexp(mantissa, exponent - 15);
  return (h & 0x8000) ? -value : value;
}

// One image, one record and one particle, joined by pointers to the fixture's own members. A test
// can therefore change image_, epm_ or cold_ and call prepare() without wiring anything again.
class EffectDrawPrepareTest : public RenderDeviceTest {
protected:
  void SetUp() override {
    RenderDeviceTest::SetUp();
    ErrorMessage::create();
    ASSERT_NE(effect::EffectResourceManager::create(2048, 2048, 256, 0x8000, 0, 256, 0), nullptr);
    list_ = getEffectDrawList(-1);
    ASSERT_NE(list_, nullptr);
    image_.centerX = image_.centerY = 0.5f;
    image_.spriteScale = 1.0f;
    epm_.scale[0] = epm_.scale[1] = epm_.scale[2] = 1.0f;
    data_.imageCount = 1;
    data_.images = &image_;
    data_.epmCount = 1;
    data_.epms = &epm_;
    data_.curveFlags = &curveFlags_;
    emitter_.effect = &data_;
    emitter_.epm = &epm_;
    emitter_.drawCopy.color = m::Vector4{1.0f, 1.0f, 1.0f, 1.0f};
    // The particle is returned by value, but its cold pointer still leads to cold_, so later edits
    // of cold_.draw reach the particle.
    particle_ = makeParticle(m::Vector4{0.0f, 0.0f, -10.0f, 1.0f}, cold_);
  }
  // Undoes SetUp in reverse order. GoogleTest also runs it when an assertion in SetUp has failed.
  void TearDown() override {
    effect::EffectResourceManager::destroyInstance();
    ErrorMessage::destroy();
    RenderDeviceTest::TearDown();
  }
  // Makes a white particle of unit scale at the given place. It keeps a pointer to cold, so the
  // caller's object must outlive the particle.
  static EffectParticle makeParticle(const m::Vector4& at, EffectParticleCold& cold) {
    EffectParticle p;
    p.cold = &cold;
    ParticleDrawState& d = cold.draw;
    // Bit 2 marks a particle that is drawn; the emitter tests check that a plain particle has it
    // and a light one lacks it.
    d.drawFlags = flagBit(2);
    d.color = d.emissive = m::Vector4{1.0f, 1.0f, 1.0f, 1.0f};
    d.scale = m::Vector4{1.0f, 1.0f, 1.0f, 0.0f};
    d.worldPosition = at;
    // x and y are the texture offset and z its scale. With 0, 0 and 1 the rectangle stays as it is
    // and the pivot has no effect.
    d.colorUv = d.alphaUv = m::Vector4{0.0f, 0.0f, 1.0f, 0.0f};
    d.distortionUv = m::Vector4{0.0f, 0.0f, 1.0f, 1.0f};
    for (float* uv : d.uv) uv[0] = 0.0f, uv[1] = 0.0f, uv[2] = 1.0f, uv[3] = 1.0f;
    return p;
  }
  // Adds to the list without clearing it. A test that prepares several sprites calls resetPass()
  // between them, or relies on the count so far being 0.
  void prepare() { emitter_.buildParticleDraw(particle_, view_); }
  // The index is not checked, so assert spriteCount_ before reading a sprite.
  const ParticleSprite& sprite(std::int32_t i = 0) const { return list_->sprites_[i]; }
  static m::Vector4 positionOf(const EffectVertex& v) {
    return m::Vector4{v.position[0], v.position[1], v.position[2], 0.0f};
  }

  EffectDrawList* list_ = nullptr;
  NB_IMAGE image_{};
  NB_EPM epm_{};
  std::uint32_t curveFlags_ = 0;
  EffectData data_;
  EffectEmitter emitter_;
  EffectParticleCold cold_;
  EffectParticle particle_;
  EffectDrawView view_;
};

// The quad is one unit wide and high, with left = -centerX, right = 1 - centerX, top = centerY and
// bottom = centerY - 1. A centre of (0, 1) thus spans 0 to 1 on both axes.
TEST_F(EffectDrawPrepareTest, TheImageCentreIsThePivotOfTheQuad) {
  struct Case {
    float centerX, centerY;
    float left, right, bottom, top;
  } cases[] = {{0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f}, {0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f}};
  for (const Case& c : cases) {
    list_->resetPass();
    image_.centerX = c.centerX;
    image_.centerY = c.centerY;
    prepare();
    ASSERT_EQ(list_->spriteCount_, 1);
    ASSERT_EQ(sprite().vertexCount_, 4);
    // Top-left, bottom-left, top-right, bottom-right around (0, 0, -10).
    const float expected[4][2] = {{c.left, c.top}, {c.left, c.bottom}, {c.right, c.top}, {c.right, c.bottom}};
    for (int i = 0; i < 4; ++i) {
      const m::Vector4 p = positionOf(sprite().vertices_[i]);
      EXPECT_FLOAT_EQ(p.x, expected[i][0]) << c.centerX << " vertex " << i;
      EXPECT_FLOAT_EQ(p.y, expected[i][1]) << c.centerX << " vertex " << i;
      EXPECT_FLOAT_EQ(p.z, -10.0f);
    }
    // Every entry of the preparation fades by distance.
    EXPECT_TRUE(effect::drawBit(sprite().flags_, effect::kDrawDistanceFade));
  }
}

// Bits 4 and 5 mirror u and v. In the bit 50 case the top-left vertex takes (0, 1), the image's
// bottom-left corner. All coordinates are 0 or 1, which halves hold exactly, so plain equality
// works.
TEST_F(EffectDrawPrepareTest, TexturesAreUprightUnlessMirrored) {
  struct Case {
    std::uint64_t flag1;
    float uv[4][2];  // TL, BL, TR, BR
  } cases[] = {
      {0, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
      {flagBit(4) | flagBit(5), {{1, 1}, {1, 0}, {0, 1}, {0, 0}}},
      {flagBit(50), {{0, 1}, {1, 1}, {0, 0}, {1, 0}}},  // a quarter turn clockwise
  };
  for (const Case& c : cases) {
    list_->resetPass();
    epm_.flag1 = c.flag1;
    prepare();
    ASSERT_EQ(list_->spriteCount_, 1);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(halfValue(sprite().vertices_[i].uvColor[0]), c.uv[i][0]) << c.flag1 << " vertex " << i;
      EXPECT_EQ(halfValue(sprite().vertices_[i].uvColor[1]), c.uv[i][1]) << c.flag1 << " vertex " << i;
    }
  }
}

// Each texture corner is its coordinate moved by the offset, mirrored when
// asked and scaled about the pivot, (c - p) s + p = c s + p (1 - s), then
// the half float floatToHalf makes of it: signed zeros, values past the
// half range, at its smallest exponent and below it, and NaN included.
TEST_F(EffectDrawPrepareTest, QuadCornersAreTheHalvesOfTheirScaledCoordinates) {
  const float nan = std::nanf("");
  struct Case {
    float uv[4];      // u, v, w, h
    float offset[3];  // u, v, scale
    float pivotU, pivotV;
    bool mirrorU, mirrorV;
  } cases[] = {
      {{-0.0f, 0.0f, 0.0f, -0.0f}, {0.0f, -0.0f, 1.0f}, 0.0f, 1.0f, false, false},
      {{-0.0f, 0.0f, 0.0f, -0.0f}, {0.0f, -0.0f, 1.0f}, 0.0f, 1.0f, true, true},
      {{70000.0f, -1.0e6f, 3.0517578e-05f, 1.5e-05f}, {0.25f, 0.5f, 0.75f}, 0.5f, 0.25f, false, true},
      {{3.0517578e-05f, 6.1035156e-05f, -2.0f, nan}, {-0.0f, 0.0f, 0.0f}, 0.75f, 0.5f, true, false},
      {{0.1f, 0.2f, 0.3f, 0.4f}, {nan, 1.0e-30f, 2.5f}, -1.0f, 2.0f, true, true},
  };
  for (const Case& c : cases) {
    list_->resetPass();
    epm_.flag1 = (c.mirrorU ? flagBit(4) : 0) | (c.mirrorV ? flagBit(5) : 0);
    image_.colorPivotU = c.pivotU;
    image_.colorPivotV = c.pivotV;
    std::copy(c.uv, c.uv + 4, cold_.draw.uv[0]);
    cold_.draw.colorUv = m::Vector4{c.offset[0], c.offset[1], c.offset[2], 0.0f};
    prepare();
    ASSERT_EQ(list_->spriteCount_, 1);
    // The comparison is bit for bit, so keep this order of float operations; an algebraically
    // equal form could round to another half.
    float u = c.uv[0] + c.offset[0], v = c.uv[1] + c.offset[1], w = c.uv[2], h = c.uv[3];
    // Mirroring starts at the far edge and walks back: u = 0, w = 1 becomes u = 1, w = -1, so the
    // left corners get 1 and the right ones 0.
    if (c.mirrorU) u += w, w = -w;
    if (c.mirrorV) v += h, h = -h;
    const float s = c.offset[2];
    // The v pivot is measured from the opposite edge, hence 1 - pivotV. In the third case s =
    // 0.75, so pu = 0.5 x 0.25 = 0.125 and pv = 0.75 x 0.25 = 0.1875.
    const float pu = c.pivotU * (1.0f - s), pv = (1.0f - c.pivotV) * (1.0f - s);
    const std::uint16_t u0 = m::floatToHalf(u * s + pu), u1 = m::floatToHalf((u + w) * s + pu);
    const std::uint16_t v0 = m::floatToHalf(v * s + pv), v1 = m::floatToHalf((v + h) * s + pv);
    const std::uint16_t expected[4][2] = {{u0, v0}, {u0, v1}, {u1, v0}, {u1, v1}};  // TL, BL, TR, BR
    for (int i = 0; i < 4; ++i) {
      // Comparing the raw 16 bits tells -0 from +0 and lets a NaN match, neither of which a float
      // comparison would do.
      EXPECT_EQ(sprite().vertices_[i].uvColor[0], expected[i][0]) << c.uv[0] << " vertex " << i;
      EXPECT_EQ(sprite().vertices_[i].uvColor[1], expected[i][1]) << c.uv[0] << " vertex " << i;
    }
  }
}

// Without motion there is no direction to face. The list is not reset in between, so the final
// count of 1 belongs to the moving particle alone.
TEST_F(EffectDrawPrepareTest, ParticlesFacingTheirTravelAreNotDrawnStill) {
  epm_.flag1 = flagBit(0) | flagBit(11);
  cold_.draw.moving = 0;
  prepare();
  EXPECT_EQ(list_->spriteCount_, 0);
  cold_.draw.moving = 1;
  cold_.draw.travelDirection = m::Vector4{1.0f, 0.0f, 0.0f, 0.0f};
  prepare();
  EXPECT_EQ(list_->spriteCount_, 1);
}

class EffectTrailPrepareTest : public EffectDrawPrepareTest {
protected:
  void SetUp() override {
    EffectDrawPrepareTest::SetUp();
    epm_.flag1 = flagBit(17);
    // Size the vector before taking its data pointer; growing it later would leave the ring
    // pointing at freed memory.
    points_.resize(HistoryChunkPool<TrailPoint>::kChunkSize);
    cold_.trail.data = points_.data();
    cold_.trail.capacity = HistoryChunkPool<TrailPoint>::kChunkSize;
  }
  void addPoint(float x, float y) {
    TrailPoint point;
    point.position = m::Vector4{x, y, -10.0f, 1.0f};
    point.rotation = m::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    point.width = 1.0f;
    cold_.trail.append(point);
  }
  std::vector<TrailPoint> points_;
};

// Four points make three segments of three samples each, plus the starting one: ten samples with
// two vertices apiece. The last pair therefore begins at vertex 18.
TEST_F(EffectTrailPrepareTest, TrailsSampleEachSegmentScaleZTimes) {
  addPoint(0.0f, 0.0f);
  prepare();
  EXPECT_EQ(list_->spriteCount_, 0);  // one point draws nothing
  for (float x : {1.0f, 2.0f, 3.0f}) addPoint(x, 0.0f);
  epm_.scale[2] = 3.0f;
  prepare();
  ASSERT_EQ(list_->spriteCount_, 1);
  EXPECT_EQ(sprite().vertexCount_, 20);  // 1 + 3 x 3 samples
  EXPECT_EQ(list_->trailUsed_, 24);      // of 2 x 4 x 3 reserved
  // The last sample is the last point; its along-position is 1.
  const EffectVertex& last = sprite().vertices_[18];
  EXPECT_NEAR(last.position[0], 3.0f, 1e-5f);
  EXPECT_EQ(halfValue(last.uvColor[0]), 1.0f);
}

// The zero-length segment is skipped, leaving one segment of two samples. Counting it would give 1
// + 2 x 2 = 5 samples, or 10 vertices, and shift the along-positions from 0.5 and 1.
TEST_F(EffectTrailPrepareTest, ARepeatedPointAddsNeitherSamplesNorShare) {
  addPoint(0.0f, 0.0f);
  addPoint(0.0f, 0.0f);
  addPoint(4.0f, 0.0f);
  epm_.scale[2] = 2.0f;
  prepare();
  ASSERT_EQ(list_->spriteCount_, 1);
  EXPECT_EQ(sprite().vertexCount_, 6);  // 1 + 2 samples
  EXPECT_EQ(halfValue(sprite().vertices_[2].uvColor[0]), 0.5f);
  EXPECT_EQ(halfValue(sprite().vertices_[4].uvColor[0]), 1.0f);
  EXPECT_NEAR(sprite().vertices_[4].position[0], 4.0f, 1e-5f);
}

// A batched strip takes two vertices from each particle, so one particle spans no area and two
// give the four vertices of a single sprite.
TEST_F(EffectDrawPrepareTest, BatchesAndBoneTrailsOfTooLittleDrawNothing) {
  epm_.flag1 = flagBit(60);
  EffectParticle* one[] = {&particle_};
  emitter_.drawParticles(one, 1, view_);
  EXPECT_EQ(list_->spriteCount_, 0);
  EffectParticleCold secondCold;
  EffectParticle second = makeParticle(m::Vector4{2.0f, 0.0f, -10.0f, 1.0f}, secondCold);
  EffectParticle* two[] = {&particle_, &second};
  emitter_.drawParticles(two, 2, view_);
  ASSERT_EQ(list_->spriteCount_, 1);
  EXPECT_EQ(sprite().vertexCount_, 4);
  // A bone trail of a one-entry chain.
  epm_.flag1 = flagBit(16);
  list_->resetPass();
  std::vector<BoneTrailPoint> points(HistoryChunkPool<BoneTrailPoint>::kChunkSize);
  cold_.boneTrail.data = points.data();
  cold_.boneTrail.capacity = static_cast<std::uint32_t>(points.size());
  // The history is filled with four points, so the missing sprite is not due to an empty ring.
  for (int i = 0; i < 4; ++i) cold_.boneTrail.append(BoneTrailPoint{});
  prepare();
  EXPECT_EQ(list_->spriteCount_, 0);
}

}  // namespace
}  // namespace ovn
