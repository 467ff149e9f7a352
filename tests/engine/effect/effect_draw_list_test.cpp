// The effect draw lists and the sprite staging buffers, as effect drawing
// starts them with the shipped sizes on the device stand-in: capacities and
// their notices, the zero-alpha and distance rules, trail normals, the trail
// vertex ring, and the strips joined into one batch.
#include "engine/effect/effect_draw_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/value_packing.h"
#include "engine/effect/effect_draw_buffer.h"
#include "engine/effect/effect_emitter.h"
#include "engine/effect/effect_resource_manager.h"
#include "engine/render/device/render_context.h"
#include "engine/render/resource/shader_program.h"
#include "platform/d3d11/inspect.h"
#include "tests/engine/render/device/render_device_fixture.h"
#include "tests/support/error_notice.h"

namespace ovn {
namespace {

namespace m = math;
namespace d3d = platform::d3d11;

constexpr std::uint64_t drawFlag(std::uint32_t n) { return std::uint64_t{1} << n; }

class EffectDrawListTest : public RenderDeviceTest {
protected:
  void SetUp() override {
    RenderDeviceTest::SetUp();
    ErrorMessage::create();
    ASSERT_NE(effect::EffectResourceManager::create(2048, 2048, 256, 0x8000, 0, 256, 0), nullptr);
    list_ = getEffectDrawList(-1);
    ASSERT_NE(list_, nullptr);
    emitter_.epm = &epm_;
    for (EffectVertex& v : quad_) v = vertexAt(0.0f, 0.0f, -10.0f);
  }
  void TearDown() override {
    effect::EffectResourceManager::destroyInstance();
    ErrorMessage::destroy();
    RenderDeviceTest::TearDown();
  }
  static EffectVertex vertexAt(float x, float y, float z) {
    EffectVertex v{};
    v.position[0] = x, v.position[1] = y, v.position[2] = z;
    return v;
  }
  void addSprite(const m::Vector4& color, std::uint64_t flags = drawFlag(effect::kDrawVisible),
                 const EffectFade& fade = EffectFade{}) {
    addParticleSprite(4, quad_, color, flags, true, m::matrixIdentity(), fade, &emitter_, -1, nullptr, nullptr);
  }

  EffectDrawList* list_ = nullptr;
  NB_EPM epm_{};
  EffectEmitter emitter_;
  EffectVertex quad_[4];
};

TEST_F(EffectDrawListTest, TheShippedSetUpHoldsItsCapacitiesAndNoticesTheFirstSpriteBeyond) {
  EXPECT_EQ(getSpriteCapacity(-1), 6144);
  EXPECT_EQ(getObjectCapacity(-1), 4096);
  EXPECT_EQ(list_->trailCapacity_, 65536);
  const m::Vector4 white{1.0f, 1.0f, 1.0f, 1.0f};
  for (int i = 0; i < 6144; ++i) addSprite(white);
  EXPECT_EQ(list_->spriteCount_, 6144);
  EXPECT_FALSE(test::hasErrorNotice("[Effect] can't Alloc ParticleSprite"));
  addSprite(white);
  addSprite(white);
  EXPECT_EQ(list_->spriteCount_, 6144);
  // One notice for the pass, every drop counted.
  EXPECT_EQ(test::countErrorNotices("[Effect] can't Alloc ParticleSprite"), 1);
  EXPECT_EQ(list_->droppedSprites_, 2u);
}

TEST_F(EffectDrawListTest, ZeroAlphaAndDistanceRulesDecideWhatIsRecorded) {
  addSprite(m::Vector4{1.0f, 1.0f, 1.0f, 1.0e-8f});
  EXPECT_EQ(list_->spriteCount_, 0);
  EXPECT_EQ(ErrorMessage::instance_->count(), 0u);

  struct Case {
    EffectFade fade;
    bool recorded;
    float alpha;
  } cases[] = {
      {{5.0f, 0.0f, 0.0f, 0.0f}, false, 0.0f},  // near distance 5 at depth -5: culled
      {{4.0f, 2.0f, 0.0f, 0.0f}, true, 0.5f},   // one of the two fade units in
      {{0.0f, 0.0f, 0.0f, 0.0f}, true, 1.0f},   // no distances: neither cull nor fade
      {{0.0f, 0.0f, 5.0f, 0.0f}, false, 0.0f},  // far distance 5: culled
  };
  for (EffectVertex& v : quad_) v.position[2] = -5.0f;
  for (const Case& c : cases) {
    list_->resetPass();
    addSprite(m::Vector4{1.0f, 1.0f, 1.0f, 1.0f}, drawFlag(effect::kDrawVisible) | drawFlag(effect::kDrawDistanceFade), c.fade);
    ASSERT_EQ(list_->spriteCount_, c.recorded ? 1 : 0) << c.fade.nearDistance << " " << c.fade.farDistance;
    if (c.recorded) {
      EXPECT_FLOAT_EQ(list_->sprites_[0].baseColor_.w, c.alpha);
    }
  }
  // Without bit 22 the same distances do nothing.
  list_->resetPass();
  addSprite(m::Vector4{1.0f, 1.0f, 1.0f, 1.0f}, drawFlag(effect::kDrawVisible), EffectFade{5.0f, 0.0f, 0.0f, 0.0f});
  EXPECT_EQ(list_->spriteCount_, 1);
}

TEST_F(EffectDrawListTest, AnEntryKeepsItsCentreDepthAndDefaultBox) {
  quad_[0] = vertexAt(-1.0f, -1.0f, -4.0f);
  quad_[1] = vertexAt(1.0f, -1.0f, -4.0f);
  quad_[2] = vertexAt(-1.0f, 3.0f, -8.0f);
  quad_[3] = vertexAt(1.0f, 3.0f, -8.0f);
  addSprite(m::Vector4{1.0f, 1.0f, 1.0f, 1.0f});
  addParticleSprite(4, quad_, m::Vector4{1.0f, 1.0f, 1.0f, 1.0f}, 0, false, m::matrixIdentity(), EffectFade{},
                    &emitter_, -1, nullptr, nullptr);
  ASSERT_EQ(list_->spriteCount_, 2);
  const ParticleSprite& centred = list_->sprites_[0];
  EXPECT_FLOAT_EQ(centred.depth_, -6.0f);
  EXPECT_FLOAT_EQ(centred.center_.y, 1.0f);
  EXPECT_FLOAT_EQ(centred.center_.w, 1.0f);
  EXPECT_FLOAT_EQ(list_->sprites_[1].depth_, -8.0f);  // the farthest vertex
  EXPECT_FLOAT_EQ(list_->spriteMinDepth_, -8.0f);
  EXPECT_FLOAT_EQ(list_->spriteMaxDepth_, -6.0f);
  // No rotation matrix: scale 1, 1, 1 and the identity rotation.
  EXPECT_FLOAT_EQ(centred.scale_.x, 1.0f);
  EXPECT_FLOAT_EQ(centred.scale_.z, 1.0f);
  EXPECT_FLOAT_EQ(centred.rotation_.w, 1.0f);
  EXPECT_FLOAT_EQ(centred.rotation_.x, 0.0f);
  // A box of scale 2 x 3 x 4.
  m::Matrix4 box = m::matrixIdentity();
  box.row[0].x = 2.0f, box.row[1].y = 3.0f, box.row[2].z = 4.0f;
  addParticleSprite(4, quad_, m::Vector4{1.0f, 1.0f, 1.0f, 1.0f}, 0, true, m::matrixIdentity(), EffectFade{},
                    &emitter_, -1, nullptr, &box);
  EXPECT_FLOAT_EQ(list_->sprites_[2].scale_.y, 3.0f);
  EXPECT_FLOAT_EQ(list_->sprites_[2].rotation_.w, 1.0f);
}

TEST_F(EffectDrawListTest, AlphaUvsFollowColourUvsWithFlag2Bit12) {
  for (int i = 0; i < 4; ++i) {
    quad_[i].uvColor[0] = math::floatToHalf(0.25f * static_cast<float>(i));
    quad_[i].uvColor[1] = math::floatToHalf(0.5f);
  }
  epm_.flag2 = drawFlag(12);
  addSprite(m::Vector4{1.0f, 1.0f, 1.0f, 1.0f});
  for (const EffectVertex& v : quad_) {
    EXPECT_EQ(v.uvAlpha[0], v.uvColor[0]);
    EXPECT_EQ(v.uvAlpha[1], v.uvColor[1]);
  }
}

TEST_F(EffectDrawListTest, TrailNormalsPackIntoSignedBytes) {
  struct Case {
    float c;
    std::int8_t packed;
  } cases[] = {{1.0f, 127}, {-1.0f, -127}, {0.0f, 0}, {2.0f, 127}, {-3.0f, -127}};
  for (const Case& c : cases) EXPECT_EQ(packNormalComponent(c.c), c.packed) << c.c;
  // A flat strip facing the eye: every normal is the face normal, w 255.
  EffectVertex strip[4] = {vertexAt(-1, 0, 0), vertexAt(1, 0, 0), vertexAt(-1, 1, 0), vertexAt(1, 1, 0)};
  computeTrailNormals(strip, 4, m::Vector4{0.0f, -1.0f, 0.0f, 1.0f}, 0.0f, m::Vector4{0.0f, 0.0f, 10.0f, 1.0f});
  for (const EffectVertex& v : strip) {
    EXPECT_EQ(v.normal[2], 127);
    EXPECT_EQ(static_cast<std::uint8_t>(v.normal[3]), 255);
  }
}

TEST_F(EffectDrawListTest, TheTrailRingRestartsWithoutOverlappingThePass) {
  list_->trailCursor_ = 65530;
  list_->trailUsed_ = 100;
  EffectVertex* first = allocTrailVertices(16, -1);
  EXPECT_EQ(first, list_->trailVertices_);
  EXPECT_EQ(list_->trailCursor_, 16);
  EXPECT_EQ(list_->trailUsed_, 116);
  // This pass may not reach the capacity.
  list_->trailUsed_ = 65536 - 16;
  EXPECT_EQ(allocTrailVertices(16, -1), nullptr);
  EXPECT_NE(allocTrailVertices(15, -1), nullptr);
}

TEST_F(EffectDrawListTest, TheSwapStartsTheTrailRingAgainAndAFramesPassesStayApart) {
  list_->trailCursor_ = 100;
  EffectVertex* first = allocTrailVertices(16, -1);
  ASSERT_EQ(first, list_->trailVertices_ + 100);
  // A second pass of the frame goes on after the first.
  list_->resetPass();
  EXPECT_EQ(allocTrailVertices(16, -1), first + 16);
  resetDrawBuffers();
  list_->resetPass();
  EXPECT_EQ(allocTrailVertices(16, -1), list_->trailVertices_);
  EXPECT_EQ(list_->trailCursor_, 16);
}

class EffectDrawBufferTest : public EffectDrawListTest {
protected:
  EffectDrawBuffer* buffer() const { return EffectDrawBuffer::get(-1); }
  std::vector<std::uint16_t> batchIndices() const {
    const EffectDrawBuffer& b = *buffer();
    const std::uint16_t* start = b.batchIndexStart_;
    return std::vector<std::uint16_t>(start, start + (b.indices_[b.slot_].used_ - b.batchIndexCount_));
  }
};

TEST_F(EffectDrawBufferTest, StripsJoinWithDegenerateIndicesAndEvenParity) {
  ASSERT_NE(buffer(), nullptr);
  buffer()->beginBatch();
  ASSERT_TRUE(buffer()->appendStrip(quad_, nullptr, 4));
  EXPECT_EQ(batchIndices(), (std::vector<std::uint16_t>{0, 1, 2, 3}));
  ASSERT_TRUE(buffer()->appendStrip(quad_, nullptr, 3));
  EXPECT_EQ(batchIndices(), (std::vector<std::uint16_t>{0, 1, 2, 3, 3, 4, 4, 5, 6, 6}));
  // A new batch starts without joining indices.
  buffer()->endBatch();
  buffer()->beginBatch();
  ASSERT_TRUE(buffer()->appendStrip(quad_, nullptr, 2));
  EXPECT_EQ(batchIndices(), (std::vector<std::uint16_t>{7, 8}));
}

TEST_F(EffectDrawBufferTest, AFullSlotRefusesStripsOnceNoticedAndCounted) {
  EffectDrawBuffer& b = *buffer();
  std::vector<EffectVertex> many(32767, vertexAt(0, 0, 0));
  b.beginBatch();
  // A refused first strip leaves the batch unjoined: the next one must not
  // join to vertex -1.
  b.vertices().used_ = 32767;
  EXPECT_FALSE(b.appendStrip(quad_, nullptr, 1));
  EXPECT_EQ(test::countErrorNotices(kBufferOverflowNotice), 1);
  EXPECT_FALSE(b.appendStrip(quad_, nullptr, 4));
  EXPECT_EQ(test::countErrorNotices(kBufferOverflowNotice), 1);
  EXPECT_EQ(b.droppedStrips_, 2u);
  b.vertices().reset();
  b.indices().reset();
  b.beginBatch();
  ASSERT_TRUE(b.appendStrip(many.data(), nullptr, 32767));
  EXPECT_FALSE(b.appendStrip(quad_, nullptr, 1));  // a slot of 32,767 vertices takes no more
  // The next frame's slot is empty again.
  resetDrawBuffers();
  EXPECT_EQ(b.vertices().used_, 0u);
  b.beginBatch();
  EXPECT_TRUE(b.appendStrip(quad_, nullptr, 4));
  EXPECT_EQ(batchIndices().front(), 0);
}

// A batch on the immediate context writes into the mapped device buffers:
// vertices and lives at the staging offsets, after the bytes an earlier
// staged batch left to upload, indices where its flush would copy them. One
// whose map fails, or one on a deferred context, stages and is uploaded at
// its flush. The buffers end with the same bytes either way.
TEST_F(EffectDrawBufferTest, DirectAndStagedBatchesLeaveTheSameBytesInTheBuffers) {
  EffShaders* shaders = getEffShaders(-1);
  ASSERT_NE(shaders, nullptr);
  EffectDrawBuffer& b = *buffer();
  RenderContext context(immediate_, nullptr);
  context.reset();
  d3d::DeviceContext* deferred = nullptr;
  ASSERT_TRUE(d3d::succeeded(device_->createDeferredContext(0, &deferred)));
  RenderContext recording(deferred, nullptr);
  recording.reset();
  EXPECT_FALSE(shaders->beginDirect(recording, b, true));
  deferred->release();

  const auto quadAt = [&](int k, EffectVertex (&quad)[4]) {
    for (int v = 0; v < 4; ++v) {
      quad[v] = vertexAt(static_cast<float>(k), static_cast<float>(v), -10.0f);
      quad[v].uvColor[0] = static_cast<std::uint16_t>(100 * k + v);
    }
  };
  const auto color = [](int k) { return 0x3C003C003C000000ull + static_cast<std::uint64_t>(k); };
  // The bytes the five quads must leave: each vertex with its quad's colour.
  std::vector<std::uint8_t> vertices, lives;
  for (int k = 0; k < 5; ++k) {
    EffectVertex quad[4];
    quadAt(k, quad);
    for (EffectVertex& v : quad) {
      const std::uint64_t c = color(k);
      std::memcpy(v.color, &c, sizeof c);
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(&v);
      vertices.insert(vertices.end(), bytes, bytes + sizeof v);
      const std::uint32_t life = 0x100u + static_cast<std::uint32_t>(k);
      const auto* lifeBytes = reinterpret_cast<const std::uint8_t*>(&life);
      lives.insert(lives.end(), lifeBytes, lifeBytes + 4);
    }
  }
  for (const bool failedMap : {false, true}) {
    SCOPED_TRACE(failedMap ? "the map fails" : "mapped");
    resetDrawBuffers();
    // Two quads staged (no direct batch), then three in a batch that asks
    // for the maps.
    b.beginBatch();
    for (int k = 0; k < 5; ++k) {
      if (k == 2) {
        b.endBatch();
        b.beginBatch();
        if (failedMap) d3d::failNthCall(d3d::FaultOp::Map, 1, d3d::kOutOfMemory);
        EXPECT_EQ(shaders->beginDirect(context, b, true), !failedMap);
      }
      EffectVertex quad[4];
      quadAt(k, quad);
      ASSERT_TRUE(b.appendQuad(quad, 0x100u + static_cast<std::uint32_t>(k), color(k)));
    }
    // The flush as flushSpriteBatch makes it, through a unit of the set.
    shaders->endDirect();
    shaders->uploadVertices(context, b.vertices().base_, b.life().base_, b.vertices().used_);
    ASSERT_NE(shaders->selectUnit(context, 0, 8), nullptr);
    ASSERT_TRUE(shaders->flush(context, b.batchIndexStart_, b.indices().used_ - b.batchIndexCount_));
    ASSERT_EQ(b.vertices().used_, 20u);
    // The cursors are back on the staging arrays.
    EXPECT_EQ(b.vertices().cursor_, b.vertices().base_ + 20);
    EXPECT_EQ(b.life().cursor_, b.life().base_ + 20);
    EXPECT_EQ(b.indices().cursor_, b.indices().base_ + b.indices().used_);
    // The second batch's strips, joined, are the index buffer's first.
    const std::vector<std::uint16_t> joined = {8, 9, 10, 11, 11, 12, 12, 13, 14, 15, 15, 16, 16, 17, 18, 19};
    std::vector<std::uint8_t> drawnIndices = d3d::readSubresource(shaders->indexBuffer_, 0);
    ASSERT_GE(drawnIndices.size(), 2 * joined.size());
    EXPECT_EQ(0, std::memcmp(drawnIndices.data(), joined.data(), 2 * joined.size()));
    EXPECT_EQ(shaders->indexUploaded_, 2 * joined.size());
    std::vector<std::uint8_t> drawn = d3d::readSubresource(shaders->vertexBuffer_, 0);
    ASSERT_GE(drawn.size(), vertices.size());
    drawn.resize(vertices.size());
    EXPECT_EQ(drawn, vertices);
    std::vector<std::uint8_t> drawnLives = d3d::readSubresource(shaders->lifeBuffer_, 0);
    ASSERT_GE(drawnLives.size(), lives.size());
    drawnLives.resize(lives.size());
    EXPECT_EQ(drawnLives, lives);
    b.endBatch();
  }
  resetDrawBuffers();
}

TEST_F(EffectDrawBufferTest, VariantsPickTheirVertexShaderAndLayout) {
  struct Case {
    bool features[8];
    std::int32_t index;
    std::int32_t vertexShader;
  } cases[] = {
      {{true, false, false, false, false, false, false, false}, 1, 1},
      {{false, true, false, false, false, false, false, false}, 2, 0},
      {{true, true, true, false, false, false, false, false}, 7, 3},
      {{false, false, false, true, false, false, false, false}, 8, 4},
      {{false, false, false, false, true, false, false, false}, 16, 4},
      {{false, false, false, false, false, true, true, true}, 224, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(spriteVariantIndex(c.features), c.index);
    EXPECT_EQ(EffShaders::vertexShaderOf(c.index), c.vertexShader);
  }
  EffShaders* shaders = getEffShaders(-1);
  ASSERT_NE(shaders, nullptr);
  for (std::int32_t k = 0; k < EffShaders::kUnits; ++k) {
    ASSERT_NE(shaders->unit(k), nullptr) << k;
    EXPECT_EQ(shaders->unit(k)->vertexShader_, shaders->vertexShaders_[EffShaders::vertexShaderOf(k)]);
  }
  ASSERT_NE(getEffExShaders(-1), nullptr);
  EXPECT_NE(getEffExShaders(-1)->unit(2), nullptr);
}

}  // namespace
}  // namespace ovn
