// Height-map files through the loader: unusable files fail, look-ups blend
// the cell with its nearer neighbours except across steps, holes and points
// outside the inner cells fail, and the placement moves the grid.
#include "engine/collision/physics/hmap_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/engine/core/load/loader_fixture.h"
#include "tests/support/height_map_writer.h"

namespace jux {
namespace {

using ovn::math::Matrix4;
using ovn::math::Vector4;
using ovn::test::gridHeights;
using ovn::test::HeightCell;
using ovn::test::writeHeightMap;

class HMapFileTest : public ovn::test::LoaderFixture {
protected:
  ovn::LoadState loadFile(HMapFile& handle, const std::vector<std::uint8_t>& bytes) {
    const std::string path = "stage/ground" + std::to_string(++files_) + ".hmap";
    EXPECT_TRUE(write(path, bytes));
    return handle.loadSync(path.c_str(), 0);
  }

  // A 4 x 4 map centred on the origin: cell (2, 2) 1.0, its column-1
  // neighbour 0.6, its row-1 neighbour 0.2, the diagonal 0, the rest
  // given by base.
  static std::vector<float> cross(float base = 0.0f) {
    return gridHeights(4, 4, base, {{2, 2, 1.0f}, {1, 2, 0.6f}, {2, 1, 0.2f}, {1, 1, 0.0f}});
  }

  int files_ = 0;
};

Vector4 at(float x, float y, float z) { return Vector4{x, y, z, 0.0f}; }

// ---- invalid input ----

TEST_F(HMapFileTest, FilesOfUnusableSizeOrDimensionsFail) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<std::uint8_t> shortHeader = writeHeightMap(4, 4, 0, 0, {});
  shortHeader.resize(31);
  const Case cases[] = {
      {"empty", {}},
      {"header cut", shortHeader},
      {"two columns", writeHeightMap(2, 4, 0, 0, gridHeights(2, 4, 0))},
      {"two rows", writeHeightMap(4, 2, 0, 0, gridHeights(4, 2, 0))},
      {"one height missing", writeHeightMap(4, 4, 0, 0, std::vector<float>(15, 0.0f))},
      {"one height too many", writeHeightMap(4, 4, 0, 0, std::vector<float>(17, 0.0f))},
      // 32 + 4 x W x D wraps to 32 bytes in 32 bits.
      {"wrapping size", writeHeightMap(0x8000u, 0x8000u, 0, 0, {})},
  };
  for (const Case& c : cases) {
    HMapFile file(ovn::math::matrixIdentity());
    EXPECT_EQ(loadFile(file, c.bytes), ovn::LOAD_STATE_FAILED) << c.what;
    float height = -1.0f;
    EXPECT_FALSE(file.getHeight(at(0, 0, 0), &height)) << c.what;
    EXPECT_EQ(height, -1.0f) << c.what;
  }
}

TEST_F(HMapFileTest, QueriesWithoutAReadyMapOrWithNonFinitePointsFail) {
  HMapFile empty(ovn::math::matrixIdentity());
  float height = 0.0f;
  EXPECT_FALSE(empty.getHeight(at(0, 0, 0), &height));

  HMapFile file(ovn::math::matrixIdentity());
  ASSERT_EQ(loadFile(file, writeHeightMap(4, 4, 0, 0, cross())), ovn::LOAD_STATE_READY);
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Vector4& p : {at(nan, 0, 0), at(0, 0, nan), at(0, nan, 0), at(inf, 0, 0), at(0, 0, -inf),
                           at(1e30f, 0, 0), at(0, 0, -1e30f)}) {
    EXPECT_FALSE(file.getHeight(p, &height)) << p.x << " " << p.y << " " << p.z;
  }
  // A placement that cannot be inverted puts every point nowhere.
  Matrix4 flat = ovn::math::matrixIdentity();
  flat.row[0] = Vector4{};
  HMapFile squashed(flat);
  ASSERT_EQ(loadFile(squashed, writeHeightMap(4, 4, 0, 0, cross())), ovn::LOAD_STATE_READY);
  EXPECT_FALSE(squashed.getHeight(at(0, 0, 0), &height));
}

// ---- look-ups ----

TEST_F(HMapFileTest, LookUpsBlendTheNearerNeighboursOfTheInnerCells) {
  HMapFile file(ovn::math::matrixIdentity());
  ASSERT_EQ(loadFile(file, writeHeightMap(4, 4, 0, 0, cross(5.0f))), ovn::LOAD_STATE_READY);
  struct Case {
    Vector4 p;
    bool found;
    float height;
  };
  const Case cases[] = {
      // Cell (2, 2) half and half with column 1 and row 1:
      // rows (1.0, 0.6) -> 0.8 and (0.2, 0.0) -> 0.1, then 0.45.
      {at(0, 0, 0), true, 0.45f},
      {at(0, 123, 0), true, 0.45f},  // the caller's height is ignored
      // A cell centre gives the cell's own height.
      {at(0.5f, 0, 0.5f), true, 1.0f},
      // A quarter of the way from (2, 2)'s centre toward (1, 2):
      // tx = 0.25 on both rows, tz = 0 (row 3 is never mixed in).
      {at(0.25f, 0, 0.5f), true, 0.75f * 1.0f + 0.25f * 0.6f},
      // Past x = 0 the look-up falls in cell (1, 2), blended toward (2, 2).
      {at(-0.25f, 0, 0.5f), true, 0.75f * 0.6f + 0.25f * 1.0f},
      // Only the cells 1 and 2 of each axis can be read: [-1, 1).
      {at(-1.0f, 0, -1.0f), true, 0.0f},
      // Toward column 3 (height 5): a step, so rows keep 1.0 and 0.2.
      {at(0.999f, 0, 0), true, 0.6f},
      {at(1.0f, 0, 0), false, 0.0f},
      {at(0, 0, 1.0f), false, 0.0f},
      {at(-1.001f, 0, 0), false, 0.0f},
      {at(0, 0, -1.5f), false, 0.0f},
  };
  for (const Case& c : cases) {
    float height = -99.0f;
    EXPECT_EQ(file.getHeight(c.p, &height), c.found) << c.p.x << " " << c.p.z;
    if (c.found) {
      EXPECT_NEAR(height, c.height, 1e-5f) << c.p.x << " " << c.p.z;
    }
  }
}

TEST_F(HMapFileTest, StepsAboveOneUnitAreNotBlended) {
  HMapFile file(ovn::math::matrixIdentity());
  // Every neighbour of (2, 2) stands 1.5 higher: the cell keeps its own.
  ASSERT_EQ(loadFile(file, writeHeightMap(4, 4, 0, 0, gridHeights(4, 4, 3.5f, {{2, 2, 2.0f}}))),
            ovn::LOAD_STATE_READY);
  float height = 0.0f;
  ASSERT_TRUE(file.getHeight(at(0, 0, 0), &height));
  EXPECT_FLOAT_EQ(height, 2.0f);
  // A step of exactly 1.0 still blends.
  HMapFile gentle(ovn::math::matrixIdentity());
  ASSERT_EQ(loadFile(gentle, writeHeightMap(4, 4, 0, 0, gridHeights(4, 4, 3.0f, {{2, 2, 2.0f}}))),
            ovn::LOAD_STATE_READY);
  ASSERT_TRUE(gentle.getHeight(at(0, 0, 0), &height));
  EXPECT_FLOAT_EQ(height, 2.75f);
}

TEST_F(HMapFileTest, AHoleInAnyCellReadFailsTheLookUp) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float holes[] = {HMapCore::kHole, -inf, nan, inf};
  const HeightCell read[] = {{2, 2, 0}, {1, 2, 0}, {2, 1, 0}, {1, 1, 0}};
  for (float hole : holes) {
    for (HeightCell cell : read) {
      cell.height = hole;
      HMapFile file(ovn::math::matrixIdentity());
      ASSERT_EQ(loadFile(file, writeHeightMap(4, 4, 0, 0, gridHeights(4, 4, 0.0f, {cell}))), ovn::LOAD_STATE_READY);
      float height = 0.0f;
      EXPECT_FALSE(file.getHeight(at(0, 0, 0), &height)) << cell.x << "," << cell.z << " " << hole;
      // The cells not read do not matter.
      EXPECT_TRUE(file.getHeight(at(0.75f, 0, 0.75f), &height) == (cell.x == 2 && cell.z == 2 ? false : true))
          << cell.x << "," << cell.z;
    }
  }
}

TEST_F(HMapFileTest, PlacementMovesTheLookUpAndRaisesTheGroundByItsHeightOnly) {
  // Grid centred at map (10, -20); placed a quarter turn about Y, moved by
  // (100, 7, 50) and scaled by 2 on its x axis.
  Matrix4 placement = ovn::math::makeRotationY(std::acos(0.0f));
  placement.row[0] = Vector4{placement.row[0].x * 2, placement.row[0].y * 2, placement.row[0].z * 2, 0};
  placement.row[3] = Vector4{100.0f, 7.0f, 50.0f, 1.0f};
  HMapFile file(placement);
  ASSERT_EQ(loadFile(file, writeHeightMap(4, 4, 10.0f, -20.0f, cross())), ovn::LOAD_STATE_READY);
  // Map point (10.5, -19.5), the centre of cell (2, 2), in the world.
  const Vector4 world = ovn::math::transform(Vector4{10.5f, 0.0f, -19.5f, 1.0f}, placement);
  float height = 0.0f;
  ASSERT_TRUE(file.getHeight(at(world.x, -40.0f, world.z), &height));
  EXPECT_NEAR(height, 1.0f + 7.0f, 1e-4f);
  // The map's own origin is outside the grid.
  EXPECT_FALSE(file.getHeight(at(100.0f, 0.0f, 50.0f), &height));
}

TEST_F(HMapFileTest, HandlesOfOnePathShareTheCore) {
  HMapFile first(ovn::math::matrixIdentity());
  ASSERT_EQ(loadFile(first, writeHeightMap(5, 3, 0, 0, gridHeights(5, 3, 4.0f))), ovn::LOAD_STATE_READY);
  HMapFile second(ovn::math::translationMatrix(Vector4{0.0f, 1.0f, 0.0f, 0.0f}));
  second.load(first.getPath());
  EXPECT_EQ(second.core(), first.core());
  float height = 0.0f;
  ASSERT_TRUE(second.getHeight(at(0, 0, 0), &height));
  EXPECT_FLOAT_EQ(height, 5.0f);
  EXPECT_EQ(first.hmapCore()->header().width, 5u);
}

}  // namespace
}  // namespace jux
