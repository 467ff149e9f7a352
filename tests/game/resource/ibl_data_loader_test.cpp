// Image-based-lighting data: loading, readiness and the area lookup by world
// position (containment nearest the minimum corner, then the far-face
// distance below 10000), and the registry's clean-up.
#include "game/resource/ibl_data_loader.h"

#include <gtest/gtest.h>

#include "tests/game/resource/light_data_fixture.h"
#include "tests/support/dds_writer.h"

namespace vask {
namespace {

using ovn::SharedRef;
using ovn::math::Vector4;

class IBLDataLoaderTest : public test::LightDataTest {
protected:
  void SetUp() override {
    test::LightDataTest::SetUp();
    addFile("ibl/spe.mds", ovn::test::makeDds2D(4, 4, 1, 87).bytes());
    addFile("ibl/irr.mds", ovn::test::makeDds2D(4, 4, 1, 87).bytes());
  }

  // A loaded, active area of size (x, y, z) centred at centre.
  SharedRef area(const Vector4& size, const Vector4& centre) {
    SharedRef ref;
    IBLDataLoader::create(ref);
    auto* data = ref.get<IBLDataLoader>();
    data->load("ibl/spe.mds", "ibl/irr.mds");
    settle();
    EXPECT_TRUE(data->isReady());
    data->setArea(size, ovn::math::translationMatrix(centre));
    data->setActive(true);
    return ref;
  }
  static IBLDataLoader* found(const Vector4& position) {
    SharedRef out;
    IBLDataLoader::find(out, position);
    return out.get<IBLDataLoader>();
  }
};

TEST_F(IBLDataLoaderTest, ReadyOnlyOnceBothMapsHaveLoaded) {
  SharedRef ref;
  IBLDataLoader::create(ref);
  auto* data = ref.get<IBLDataLoader>();
  data->load("ibl/spe.mds", "ibl/missing.mds");
  EXPECT_TRUE(data->isLoading());
  settle();
  EXPECT_FALSE(data->isLoading());
  EXPECT_FALSE(data->isReady());
  data->setArea(Vector4{4.0f, 4.0f, 4.0f, 0.0f}, ovn::math::matrixIdentity());
  data->setActive(true);
  EXPECT_EQ(found(Vector4{}), nullptr);  // not loaded: never a candidate
}

TEST_F(IBLDataLoaderTest, HiddenInactiveAndEmptyAreasAreNeverFound) {
  SharedRef a = area(Vector4{4.0f, 4.0f, 4.0f, 0.0f}, Vector4{});
  auto* data = a.get<IBLDataLoader>();
  EXPECT_EQ(found(Vector4{}), data);
  data->setHidden(true);
  EXPECT_EQ(found(Vector4{}), nullptr);
  data->setHidden(false);
  data->setActive(false);
  EXPECT_EQ(found(Vector4{}), nullptr);
  data->setActive(true);
  // A box without extent on one axis has no inside and no faces.
  data->setArea(Vector4{4.0f, 0.0f, 4.0f, 0.0f}, ovn::math::matrixIdentity());
  EXPECT_EQ(found(Vector4{}), nullptr);
}

TEST_F(IBLDataLoaderTest, ContainingAreaNearestItsMinimumCornerWinsAndBoundariesCountAsInside) {
  // Both hold the origin: in a it lies at t = 0.5, in b (shifted so the
  // origin is near its minimum corner) at t = 0.25.
  SharedRef a = area(Vector4{4.0f, 4.0f, 4.0f, 0.0f}, Vector4{});
  SharedRef b = area(Vector4{4.0f, 4.0f, 4.0f, 0.0f}, Vector4{1.0f, 1.0f, 1.0f, 0.0f});
  EXPECT_EQ(found(Vector4{}), b.get<IBLDataLoader>());

  struct Case {
    Vector4 position;
    const IBLDataLoader* expected;
  };
  const Case cases[] = {
      {Vector4{-1.0f, -1.0f, -1.0f, 0.0f}, b.get<IBLDataLoader>()},  // b's minimum corner: t = 0
      {Vector4{3.0f, 0.0f, 0.0f, 0.0f}, b.get<IBLDataLoader>()},     // t.x = 1 in b only
      {Vector4{-2.0f, -2.0f, -2.0f, 0.0f}, a.get<IBLDataLoader>()},  // a's minimum corner, outside b
  };
  for (const Case& c : cases) EXPECT_EQ(found(c.position), c.expected) << c.position.x;
}

TEST_F(IBLDataLoaderTest, OutsideEveryAreaTheFarFaceDistanceBelowTheLimitDecides) {
  // One unit below a (extent 4): far-face distance 5, near-face 1. Below
  // the thin box b: far-face distance 2, near-face 1.5. b wins.
  SharedRef a = area(Vector4{4.0f, 4.0f, 4.0f, 0.0f}, Vector4{});
  SharedRef b = area(Vector4{4.0f, 0.5f, 4.0f, 0.0f}, Vector4{0.0f, -4.75f, 0.0f, 0.0f});
  EXPECT_EQ(found(Vector4{0.0f, -3.0f, 0.0f, 0.0f}), b.get<IBLDataLoader>());
  b.release();
  EXPECT_EQ(found(Vector4{0.0f, -3.0f, 0.0f, 0.0f}), a.get<IBLDataLoader>());
  // Far-face distances 9999 and 10001: only the nearer is found.
  EXPECT_EQ(found(Vector4{0.0f, -9997.0f, 0.0f, 0.0f}), a.get<IBLDataLoader>());
  EXPECT_EQ(found(Vector4{0.0f, -9999.0f, 0.0f, 0.0f}), nullptr);
}

TEST_F(IBLDataLoaderTest, DestructionRemovesItselfAndExpiredEntries) {
  const std::uint32_t before = IBLDataLoader::registryCount();
  SharedRef a = area(Vector4{4.0f, 4.0f, 4.0f, 0.0f}, Vector4{});
  SharedRef b = area(Vector4{4.0f, 4.0f, 4.0f, 0.0f}, Vector4{});
  EXPECT_EQ(IBLDataLoader::registryCount(), before + 2);
  SharedRef lookup;
  IBLDataLoader::find(lookup, Vector4{});
  EXPECT_EQ(lookup.get<IBLDataLoader>(), a.get<IBLDataLoader>());
  a.release();  // the lookup's reference keeps a alive
  EXPECT_EQ(IBLDataLoader::registryCount(), before + 2);
  lookup.release();
  b.release();
  EXPECT_EQ(IBLDataLoader::registryCount(), before);
  SharedRef none;
  IBLDataLoader::find(none, Vector4{});
  EXPECT_EQ(none.object(), nullptr);
}

}  // namespace
}  // namespace vask
