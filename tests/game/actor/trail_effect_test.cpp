// The trail ribbon: its triangles as points are added, its room, its fade
// and the indexed list it draws on the frame being built.
#include "game/actor/trail_effect.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/render/frame/layer_manager.h"
#include "tests/engine/render/draw/draw_fixture.h"

namespace vask {
namespace {

using ovn::math::Vector4;

constexpr std::uint32_t kOpaqueRed = 0xFF0000FFu;  // red in the low byte

class TrailEffectTest : public ovn::test::DrawTest {
protected:
  static void expectAt(const TrailVertex& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
  }
  std::vector<const ovn::DrawHelper::ComDrawD3TextureMask*> drawn() const {
    return commands<ovn::DrawHelper::ComDrawD3TextureMask>(ovn::LayerManager::k3DAlpha);
  }
};

TEST_F(TrailEffectTest, TheFirstPointMakesOneTriangleAndEveryLaterPointTwo) {
  // Moving along +z: the side is direction x up = (-2, 0, 0) in side mode 0
  // (the direction's length counts).
  trailEffect ribbon(nullptr, 1.0f, Vector4{1.0f, 0.0f, 0.0f, 1.0f}, 1.5f, 0, 200);
  ribbon.addPoint(Vector4{0.0f, 0.0f, 0.0f, 1.0f}, Vector4{0.0f, 0.0f, 2.0f, 0.0f});
  ASSERT_EQ(ribbon.getUsedVertices(), 3u);
  const TrailVertex* v = ribbon.getVertices();
  // (P, L, R), L and R 0.1 x direction behind P.
  expectAt(v[0], 0.0f, 0.0f, 0.0f);
  expectAt(v[1], -2.0f, 0.0f, -0.2f);
  expectAt(v[2], 2.0f, 0.0f, -0.2f);
  EXPECT_EQ(v[0].color, kOpaqueRed);
  EXPECT_EQ(v[0].u, 0.0f);

  ribbon.addPoint(Vector4{0.0f, 0.0f, 1.0f, 1.0f}, Vector4{0.0f, 0.0f, 1.0f, 0.0f});
  ASSERT_EQ(ribbon.getUsedVertices(), 9u);
  // The old tip moved to the new right edge; (L2, R2, L1) closes the band.
  expectAt(v[0], 1.0f, 0.0f, 0.9f);
  expectAt(v[3], -1.0f, 0.0f, 0.9f);
  expectAt(v[4], 1.0f, 0.0f, 0.9f);
  expectAt(v[5], -2.0f, 0.0f, -0.2f);
  expectAt(v[6], 0.0f, 0.0f, 1.0f);
  for (std::uint16_t i = 0; i < 9; ++i) EXPECT_EQ(ribbon.getIndices()[i], i);

  // Side mode 1 takes the side against z: moving along +x it is (0, -w, 0).
  trailEffect upright(nullptr, 0.5f, Vector4{0.0f, 1.0f, 0.0f, 0.5f}, 1.5f, 1, 4);
  upright.addPoint(Vector4{}, Vector4{1.0f, 0.0f, 0.0f, 0.0f});
  expectAt(upright.getVertices()[1], -0.1f, -0.5f, 0.0f);
  expectAt(upright.getVertices()[2], -0.1f, 0.5f, 0.0f);
  EXPECT_EQ(upright.getVertices()[1].color, 0x8000FF00u);
}

TEST_F(TrailEffectTest, PointsPastTheRoomAreIgnoredWhileTheRibbonStillDrawsAndFades) {
  trailEffect ribbon(nullptr, 1.0f, Vector4{1.0f, 0.0f, 0.0f, 1.0f}, 1.5f, 0, 200);
  for (int i = 0; i < 250; ++i) {
    ribbon.addPoint(Vector4{0.0f, 0.0f, static_cast<float>(i), 1.0f}, Vector4{0.0f, 0.0f, 1.0f, 0.0f});
  }
  // 3 x 200 vertices are the limit: the point that crosses it is the last.
  const std::uint32_t used = ribbon.getUsedVertices();
  EXPECT_EQ(used, 603u);
  EXPECT_FLOAT_EQ(ribbon.getVertices()[used - 3].z, 100.0f);

  ribbon.draw(0.0f);
  auto list = drawn();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->vertexCount_, used);
  EXPECT_EQ(list[0]->indexCount_, used);
  EXPECT_EQ(list[0]->topology_, 4u);
  EXPECT_EQ(list[0]->indices_[used - 1], used - 1);
  EXPECT_FLOAT_EQ(list[0]->vertices_[used - 3].z, 100.0f);

  ribbon.execute(1.0f);
  EXPECT_EQ(ribbon.getFade(), 1.0f);
  ribbon.execute(0.5f);
  EXPECT_FLOAT_EQ(ribbon.getFade(), 0.5f);
  // The newest left edge and what precedes it lose half their alpha; the
  // entries after it take its already faded alpha once more.
  EXPECT_EQ(ribbon.getVertices()[0].color, 0x7F0000FFu);
  EXPECT_EQ(ribbon.getVertices()[used - 2].color, 0x7F0000FFu);
  EXPECT_EQ(ribbon.getVertices()[used - 1].color, 0x3F0000FFu);
  EXPECT_FALSE(ribbon.isDead());

  ribbon.execute(0.5f);
  EXPECT_EQ(ribbon.getFade(), 0.0f);
  EXPECT_TRUE(ribbon.isDead());
  nextLists();
  ribbon.draw(0.0f);
  EXPECT_EQ(drawn().size(), 1u);
}

TEST_F(TrailEffectTest, AFadeDelayBelowZeroNeverFadesAndAFadedRibbonTakesNoPoint) {
  trailEffect forever(nullptr, 1.0f, Vector4{1.0f, 1.0f, 1.0f, 1.0f}, -1.0f, 0, 10);
  forever.addPoint(Vector4{}, Vector4{0.0f, 0.0f, 1.0f, 0.0f});
  for (int i = 0; i < 100; ++i) forever.execute(1.0f);
  EXPECT_EQ(forever.getFade(), 1.0f);
  EXPECT_FALSE(forever.isDead());

  // Faded out with no point in use: nothing recoloured, nothing drawn.
  trailEffect empty(nullptr, 1.0f, Vector4{1.0f, 1.0f, 1.0f, 1.0f}, 0.0f, 0, 10);
  empty.execute(2.0f);
  EXPECT_TRUE(empty.isDead());
  empty.addPoint(Vector4{}, Vector4{0.0f, 0.0f, 1.0f, 0.0f});
  EXPECT_EQ(empty.getUsedVertices(), 0u);
  empty.draw(0.0f);
  EXPECT_TRUE(drawn().empty());

  // No room at all (a negative point count) takes no point either.
  trailEffect none(nullptr, 1.0f, Vector4{1.0f, 1.0f, 1.0f, 1.0f}, 0.0f, 0, -5);
  none.addPoint(Vector4{}, Vector4{0.0f, 0.0f, 1.0f, 0.0f});
  EXPECT_EQ(none.getUsedVertices(), 0u);
}

}  // namespace
}  // namespace vask
