/*
 * Checks the light manager through its public calls: lights are added, edited and removed by id,
 * then updateSnapshot builds the list that the render-side getters read. The getters are therefore
 * asked after a snapshot, and a change to the lights is followed by a new one before the results
 * are compared. Further tests cover how shadow slices are shared out by distance from the eye, the
 * matrix built for a spot light, and adding lights from several threads at once.
 */
#include "engine/render/light/light_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <set>
#include <thread>
#include <vector>

#include "engine/render/frame/render_camera.h"

namespace ovn {
namespace {

namespace m = math;

// Also passed as a position in several tests, where it means the point (1, 1, 1); that is why a
// spot light's position x is later expected to be 1.
const m::Vector4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const m::Vector4 kDown{0.0f, -1.0f, 0.0f, 0.0f};

// Walks each row through a pointer to its x, so it relies on x, y, z and w lying next to each
// other as four floats.
void expectMatrixNear(const m::Matrix4& a, const m::Matrix4& b) {
  for (int r = 0; r < 4; ++r) {
    const float* x = &a.row[r].x;
    const float* y = &b.row[r].x;
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(x[c], y[c], 1e-5f) << "row " << r << " column " << c;
  }
}

TEST(LightManager, AbsentIdsGiveZeroValuesAndChangeNothing) {
  LightManager lights;
  EXPECT_FALSE(lights.hasLight(7));
  EXPECT_FALSE(lights.isLightEnabled(7));
  EXPECT_FALSE(lights.setLightEnabled(7, true));
  EXPECT_FALSE(lights.setLightColor(7, kWhite));
  EXPECT_FALSE(lights.updatePointLight(7, kWhite, kWhite, 1.0f, 2.0f));
  // -1 cannot be confused with a real kind, whereas the numeric getters below fall back to zero.
  EXPECT_EQ(lights.getLightType(7), -1);
  EXPECT_EQ(lights.getLightRangeFar(7), 0.0f);
  EXPECT_EQ(lights.getLightPosition(7).x, 0.0f);
  lights.removeLight(7);  // nothing to remove
}

TEST(LightManager, IdsStartAtOneAndUpdatesCheckTheKind) {
  LightManager lights;
  const std::int32_t spot = lights.addSpotLight(kWhite, kDown, kWhite, 0.5f, 0.3f, 1.0f, 10.0f);
  const std::int32_t point = lights.addPointLight(kWhite, kWhite, 1.0f, 5.0f);
  EXPECT_EQ(spot, 1);
  EXPECT_EQ(point, 2);
  EXPECT_EQ(lights.getLightType(spot), LIGHT_TYPE_SPOT);

  // A point update on a spot light changes nothing; field setters ignore the kind.
  EXPECT_FALSE(lights.updatePointLight(spot, m::Vector4{9.0f, 9.0f, 9.0f, 1.0f}, kWhite, 2.0f, 3.0f));
  // The refused update carried x = 9 and a far range of 3; the old 1 and 10 must both survive, so
  // the kind is checked before any field is written.
  EXPECT_EQ(lights.getLightPosition(spot).x, 1.0f);
  EXPECT_EQ(lights.getLightRangeFar(spot), 10.0f);
  EXPECT_TRUE(lights.setLightColor(spot, m::Vector4{0.5f, 0.25f, 0.0f, 1.0f}));
  EXPECT_EQ(lights.getLightColor(spot).y, 0.25f);
  EXPECT_TRUE(lights.updateSpotLight(spot, kWhite, kDown, kWhite, 0.1f, 0.2f, 0.5f, 8.0f));
  EXPECT_FALSE(lights.updateDirectionalLight(point, kDown, kWhite));

  lights.removeLight(spot);
  EXPECT_FALSE(lights.hasLight(spot));
  // Id 1 is free again at this point, yet the new light gets 3: ids are not reused, so a stale id
  // cannot come to mean another light.
  EXPECT_EQ(lights.addDirectionalLight(kDown, kWhite), 3);
}

TEST(LightManager, AnEmptySnapshotHandsOutTheDefaultDirectionalLight) {
  LightManager lights;
  // The one light present is disabled, which leaves the snapshot empty although the manager itself
  // is not.
  lights.setLightEnabled(lights.addPointLight(kWhite, kWhite, 1.0f, 5.0f), false);
  lights.updateSnapshot(m::Vector4{}, 3);
  EXPECT_EQ(lights.getRenderLightCount(), 0);

  LightRecord out[2] = {};
  // The capacity is honoured even for the default light: with room for none, nothing is copied.
  EXPECT_EQ(lights.copyRenderLights(out, 0), 0);
  ASSERT_EQ(lights.copyRenderLights(out, 2), 1);
  EXPECT_EQ(out[0].Type, LIGHT_TYPE_DIRECTIONAL);
  EXPECT_EQ(out[0].Color.x, 1.0f);
  EXPECT_EQ(out[0].Color.w, 1.0f);
  // 0.57735 is 1 / sqrt(3), the size of each component of a unit vector whose three components are
  // equally large.
  EXPECT_NEAR(out[0].Direction.y, -0.57735f, 1e-5f);
  EXPECT_EQ(out[0].Direction.w, -1.0f);

  m::Vector4 direction, color;
  // False here still comes with values written: the default direction and colour. Their w is 0,
  // while the copied record above has -1 and 1, so the two ways of reading the default light are
  // not interchangeable.
  EXPECT_FALSE(lights.getDirectionalLight(direction, color));
  EXPECT_NEAR(direction.x, -0.57735f, 1e-5f);
  EXPECT_EQ(direction.w, 0.0f);
  EXPECT_EQ(color.w, 0.0f);
}

TEST(LightManager, SnapshotCopiesEnabledLightsInIdOrderWithFixedFourthComponents) {
  LightManager lights;
  // The odd w values 5 and 7 are there to be replaced: the snapshot must show 0 for a direction
  // and 1 for a colour, whatever the caller passed.
  const std::int32_t sun = lights.addDirectionalLight(m::Vector4{0.0f, -1.0f, 0.0f, 5.0f}, m::Vector4{0.5f, 0.5f, 0.5f, 7.0f});
  lights.addPointLight(m::Vector4{1.0f, 2.0f, 3.0f, 9.0f}, kWhite, 1.0f, 4.0f);
  lights.updateSnapshot(m::Vector4{}, 3);
  LightRecord out[1];
  ASSERT_EQ(lights.copyRenderLights(out, 1), 1);  // capacity bounds the copy
  EXPECT_EQ(out[0].Type, LIGHT_TYPE_DIRECTIONAL);
  EXPECT_EQ(out[0].Position.w, 1.0f);
  EXPECT_EQ(out[0].Direction.w, 0.0f);
  EXPECT_EQ(out[0].Color.w, 1.0f);

  // With lights but no directional one, nothing is written.
  lights.removeLight(sun);
  lights.updateSnapshot(m::Vector4{}, 3);
  // The sevens are markers: if the call wrote the default direction, as it does for an empty
  // snapshot, x would no longer be 7.
  m::Vector4 direction{7.0f, 7.0f, 7.0f, 7.0f}, color{};
  EXPECT_FALSE(lights.getDirectionalLight(direction, color));
  EXPECT_EQ(direction.x, 7.0f);
}

// Slices 0 to 2 belong to the cascades, so a count of 3 leaves none for spot lights, 5 leaves
// slices 3 and 4 for the two nearest, and 7 leaves enough for all three shadow casters.
TEST(LightManager, NearestShadowSpotLightsTakeTheSlicesAfterTheCascades) {
  struct Case {
    std::uint32_t sliceCount;
    std::int32_t near, middle, far, noShadow;
  };
  const Case cases[] = {{3, -1, -1, -1, -1}, {5, 3, 4, -1, -1}, {7, 3, 4, 5, -1}};
  for (const Case& c : cases) {
    LightManager lights;
    // Ids in an order different from the distances: near 5, far 10, middle 20.
    const std::int32_t near = lights.addSpotLight(m::Vector4{5.0f, 0.0f, 0.0f, 1.0f}, kDown, kWhite, 0.5f, 0.4f, 1.0f, 20.0f);
    const std::int32_t far = lights.addSpotLight(m::Vector4{0.0f, 10.0f, 0.0f, 1.0f}, kDown, kWhite, 0.5f, 0.4f, 1.0f, 20.0f);
    const std::int32_t middle = lights.addSpotLight(m::Vector4{0.0f, 0.0f, 20.0f, 1.0f}, kDown, kWhite, 0.5f, 0.4f, 1.0f, 20.0f);
    // At about 8.06 from the eye this light is nearer than any enabled shadow caster, so it would
    // take slice 3 if lights without shadows were ranked too. The disabled light below, at about
    // 8.02, tests the same for disabled ones.
    const std::int32_t noShadow = lights.addSpotLightNoShadow(m::Vector4{1.0f, 0.0f, 0.0f, 1.0f}, kDown, kWhite, 0.5f, 0.4f, 1.0f, 20.0f);
    const std::int32_t disabled = lights.addSpotLight(m::Vector4{0.5f, 0.0f, 0.0f, 1.0f}, kDown, kWhite, 0.5f, 0.4f, 1.0f, 20.0f);
    lights.setLightEnabled(disabled, false);
    // "middle" is 20 from the origin but the eye sits at (0, 0, 8): 12.
    lights.updateSnapshot(m::Vector4{0.0f, 0.0f, 8.0f, 0.0f}, c.sliceCount);

    const auto& snapshot = lights.renderLights();
    EXPECT_EQ(snapshot.count(disabled), 0u);
    EXPECT_EQ(lights.getRenderLightCount(), 4);
    // Seen from the eye, near is about 9.4 away, middle 12 and far about 12.8. Measured from the
    // origin, far would come before middle and the expected slices would swap.
    EXPECT_EQ(snapshot.at(near).record.ShadowIndex, c.near) << c.sliceCount;
    EXPECT_EQ(snapshot.at(middle).record.ShadowIndex, c.middle) << c.sliceCount;
    EXPECT_EQ(snapshot.at(far).record.ShadowIndex, c.far) << c.sliceCount;
    EXPECT_EQ(snapshot.at(noShadow).record.ShadowIndex, c.noShadow) << c.sliceCount;
    // A light without a slice keeps the identity matrix rather than a projection that nothing
    // renders with.
    if (c.far == -1) expectMatrixNear(snapshot.at(far).record.LightViewPrj, m::matrixIdentity());
    m::Matrix4 matrix;
    EXPECT_EQ(lights.getSpotShadowMatrix(3, matrix), c.sliceCount > 3);
    // Slice 6 stays unused even with seven slices, since the three casters end at slice 5.
    EXPECT_FALSE(lights.getSpotShadowMatrix(6, matrix));
  }
}

TEST(LightManager, SpotShadowMatrixLooksAlongTheLightAndMapsDepthToZeroOne) {
  LightRecord light{};
  light.Position = m::Vector4{1.0f, 2.0f, 3.0f, 1.0f};
  light.Direction = m::Vector4{1.0f, 0.0f, 0.0f, 0.0f};
  light.Falloff = 0.5f;
  light.RangeFar = 50.0f;
  const m::Matrix4 matrix = LightManager::spotShadowMatrix(light);
  // Multiplies by the matrix and divides by w, so the results can be compared with normalised
  // coordinates and depth.
  auto project = [&](const m::Vector4& p) {
    const m::Vector4 c = m::transform(p, matrix);
    return m::Vector4{c.x / c.w, c.y / c.w, c.z / c.w, 1.0f};
  };
  const m::Vector4 onAxis = project(m::Vector4{11.0f, 2.0f, 3.0f, 1.0f});
  EXPECT_NEAR(onAxis.x, 0.0f, 1e-5f);
  EXPECT_NEAR(onAxis.y, 0.0f, 1e-5f);
  EXPECT_NEAR(project(m::Vector4{1.1f, 2.0f, 3.0f, 1.0f}).z, 0.0f, 1e-4f);   // near plane 0.1
  EXPECT_NEAR(project(m::Vector4{51.0f, 2.0f, 3.0f, 1.0f}).z, 1.0f, 1e-4f);  // far plane RangeFar

  // Straight down: the up vector (0, 1, 0) is parallel, so (0, 0, 1) is used.
  light.Direction = kDown;
  const m::Matrix4 down = LightManager::spotShadowMatrix(light);
  // The look-at target is the position plus the direction: (1, 2, 3) + (0, -1, 0) = (1, 1, 3). The
  // order is view, projection, depth remap.
  const m::Matrix4 expected = m::matrixMultiply(
      m::matrixMultiply(m::makeLookAt(m::Vector4{1.0f, 2.0f, 3.0f, 0.0f}, m::Vector4{1.0f, 1.0f, 3.0f, 0.0f},
                                      m::Vector4{0.0f, 0.0f, 1.0f, 0.0f}),
                        perspectiveMatrix(1.0f, 1.0f, 0.1f, 50.0f)),
      depthRemapMatrix());
  expectMatrixNear(down, expected);
  // One NaN or infinity makes the sum of its row non-finite, so a single check covers four
  // entries. A view built from parallel vectors would show up here.
  for (const m::Vector4& row : down.row) EXPECT_TRUE(std::isfinite(row.x + row.y + row.z + row.w));
}

TEST(LightManager, LightsAddedAndEditedFromSeveralThreadsKeepUniqueIds) {
  LightManager lights;
  constexpr int kThreads = 4;
  constexpr int kPerThread = 200;
  std::vector<std::int32_t> ids[kThreads];
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop goes on changing it while the thread runs. Each
    // thread appends to its own vector, so the vectors need no lock and the light manager is the
    // only shared object.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        const std::int32_t id = lights.addPointLight(kWhite, kWhite, 1.0f, 2.0f);
        lights.setLightRangeFar(id, 3.0f);
        ids[t].push_back(id);
        if (i % 2) lights.removeLight(id);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<std::int32_t> unique;
  for (const auto& list : ids) unique.insert(list.begin(), list.end());
  EXPECT_EQ(unique.size(), static_cast<std::size_t>(kThreads * kPerThread));
  EXPECT_EQ(*unique.begin(), 1);
  lights.updateSnapshot(m::Vector4{}, 3);
  // Odd values of i remove their light again, so 100 of 200 remain per thread and 400 in total.
  EXPECT_EQ(lights.getRenderLightCount(), kThreads * kPerThread / 2);
}

}  // namespace
}  // namespace ovn
