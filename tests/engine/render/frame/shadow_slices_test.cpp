/*
 * Checks how a screen divides its 3D view into shadow-map cameras, and the plane, sphere and split
 * arithmetic beneath that. The fixture aims camera 0, a test calls fitShadowSlices with a light
 * direction, and the results are read back from shadowCameras_. The last argument chooses between
 * one fixed box in slice 0 and three cascades. Cascades come out orthographic when the view runs
 * along the light and with a supplied projection matrix otherwise. The warning counter and the
 * diagnostic hook are static, so the fixture resets them around the tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/frame/render_manager.h"
#include "engine/render/frame/screen.h"
#include "engine/render/frame/shadow_fit.h"

namespace ovn {
namespace {

namespace m = math;

// Points from the light toward the scene, straight down. A light camera therefore sits above its
// target.
const m::Vector4 kLight{0.0f, -1.0f, 0.0f, 0.0f};

// A screen whose 3D camera looks from (0, 10, 30) toward the origin with
// the default far plane of 10000.
class ShadowSlicesTest : public ::testing::Test {
protected:
  // The counter outlives a screen, and one test expects exactly zero warnings, so it is cleared
  // first. The camera's matrices follow its fields only after update().
  void SetUp() override {
    Screen::shadowFitWarnings.store(0);
    RenderCamera& view = screen_.cameras_[0];
    view.eye_ = m::Vector4{0.0f, 10.0f, 30.0f, 0.0f};
    view.target_ = m::Vector4{};
    view.update();
  }
  // The hook is static, while the vector it writes to belongs to a single test, so it must not
  // stay installed.
  void TearDown() override { Screen::shadowDiagnostic = nullptr; }
  // No setup() call is made. Fitting reads and writes cameras only, so these tests need no device.
  Screen screen_;
};

TEST_F(ShadowSlicesTest, FittingOperations) {
  m::Vector4 point;
  // A plane is (a, b, c, d) with ax + by + cz + d = 0, so these are x = 1, y = 2 and z = 3.
  EXPECT_TRUE(intersectThreePlanes(point, m::Vector4{1, 0, 0, -1}, m::Vector4{0, 1, 0, -2}, m::Vector4{0, 0, 1, -3}));
  EXPECT_NEAR(point.x, 1.0f, 1e-5f);
  EXPECT_NEAR(point.y, 2.0f, 1e-5f);
  EXPECT_NEAR(point.z, 3.0f, 1e-5f);
  point = m::Vector4{7, 7, 7, 7};
  // The first two planes are parallel and share no point. The sevens show that a failed call
  // leaves the output alone.
  EXPECT_FALSE(intersectThreePlanes(point, m::Vector4{1, 0, 0, 0}, m::Vector4{1, 0, 0, 1}, m::Vector4{0, 0, 1, 0}));
  EXPECT_EQ(point.x, 7.0f);

  float t0, t1;
  // A sphere of radius 1 at height 5 moves down one unit per t. It touches the plane y = 0 at t =
  // 4 and leaves it at t = 6.
  EXPECT_TRUE(sweptSphereInterval(t0, t1, m::Vector4{0, 1, 0, 0}, m::Vector4{0, 5, 0, 1}, m::Vector4{0, -1, 0, 0}));
  EXPECT_FLOAT_EQ(t0, 4.0f);
  EXPECT_FLOAT_EQ(t1, 6.0f);
  // Moving sideways keeps the sphere 5 away from the plane, so there is no interval.
  EXPECT_FALSE(sweptSphereInterval(t0, t1, m::Vector4{0, 1, 0, 0}, m::Vector4{0, 5, 0, 1}, m::Vector4{1, 0, 0, 0}));

  // The y range -2..0 is cut to the clip limit, -1..0. That gives scale 2 / 1 = 2 and offset 1,
  // which maps -1 to -1 and 0 to 1. Uncut, the scale would be 1.
  const m::Matrix4 crop = cropMatrix(m::Vector4{-0.5f, -2.0f, 0, 0}, m::Vector4{0.5f, 0.0f, 0, 0});
  EXPECT_FLOAT_EQ(crop.row[0].x, 2.0f);
  EXPECT_FLOAT_EQ(crop.row[1].y, 2.0f);
  EXPECT_FLOAT_EQ(crop.row[3].y, 1.0f);
  // With three slices, log split 3 is the far end, 1 * 1000^(3/3), and uniform split 1 is 1 + 9 /
  // 3 = 4.
  EXPECT_FLOAT_EQ(logSplit(1.0f, 1000.0f, 3), 1000.0f);
  EXPECT_FLOAT_EQ(uniformSplit(1.0f, 10.0f, 1), 4.0f);
}

TEST_F(ShadowSlicesTest, SingleShadowBoxFollowsTheApertureAndTheTarget) {
  struct Case {
    float aperture;
    float half;
  };
  const float before = screen_.shadowCameras_[1].far_;
  // An aperture of 500 gives a half size of 250, while 0 still gives a usable box of 25. In depth
  // the box reaches 400 to both sides of the target, which lies 1000 from the light's eye.
  for (const Case c : {Case{0.0f, 25.0f}, Case{500.0f, 250.0f}}) {
    screen_.fitShadowSlices(kLight, c.aperture, false);
    const RenderCamera& box = screen_.shadowCameras_[0];
    EXPECT_EQ(box.projMode_, RenderCamera::kOrthographic);
    EXPECT_FLOAT_EQ(box.top_, c.half);
    EXPECT_FLOAT_EQ(box.left_, -c.half);
    EXPECT_FLOAT_EQ(box.eye_.y, 1000.0f);
    EXPECT_FLOAT_EQ(box.near_, 600.0f);
    EXPECT_FLOAT_EQ(box.far_, 1400.0f);
  }
  // The other slices keep what they held.
  EXPECT_FLOAT_EQ(screen_.shadowCameras_[1].far_, before);
}

TEST_F(ShadowSlicesTest, AViewAlongTheLightFitsOrthographicSlicesEitherWay) {
  for (float sign : {1.0f, -1.0f}) {
    RenderCamera& view = screen_.cameras_[0];
    // The 0.01 keeps the view just off the light's axis. The sign puts the eye above, looking with
    // the light, or below, looking against it.
    view.eye_ = m::Vector4{0.0f, 50.0f * sign, 0.01f, 0.0f};
    view.target_ = m::Vector4{};
    view.update();
    screen_.fitShadowSlices(kLight, 500.0f, true);
    for (const RenderCamera& slice : screen_.shadowCameras_) {
      EXPECT_EQ(slice.projMode_, RenderCamera::kOrthographic) << sign;
      EXPECT_LT(slice.near_, slice.far_);
      EXPECT_LT(slice.left_, slice.right_);
    }
  }
}

// A view exactly along the light (or within a hair of it): every slice is a
// finite box that holds its part of the view. The split distances and the
// corners are worked out here from the camera's near, far, field of view
// and aspect.
TEST_F(ShadowSlicesTest, AViewAlongTheLightGetsFiniteSlicesAroundTheirPartOfTheView) {
  // The up vector must not be parallel to the view direction, so the two exactly vertical views
  // bring a horizontal one.
  struct Case {
    m::Vector4 eye, up;
  } const cases[] = {
      {{0.0f, 50.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f, 0.0f}},
      {{0.0f, -50.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}},
      {{0.0f, 50.0f, 0.01f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.eye.y + c.eye.z);
    RenderCamera& view = screen_.cameras_[0];
    view.eye_ = c.eye;
    view.target_ = m::Vector4{};
    view.up_ = c.up;
    view.update();
    screen_.fitShadowSlices(kLight, 500.0f, true);
    const double n = view.near_;
    // Cascades reach five times the camera's far plane. The splits are 99% logarithmic and 1%
    // uniform: near 0.5 and far 10000 would put the first inner split at 22.98 + 166.67, about
    // 189.6.
    const double f = view.far_ * 5.0;
    double splits[4];
    for (int i = 0; i < 4; ++i) splits[i] = n * std::pow(f / n, i / 3.0) * 0.99 + (n + (f - n) * i / 3.0) * 0.01;
    const double tanHalf = std::tan(view.fov_ / 2.0);
    for (int s = 0; s < 3; ++s) {
      const RenderCamera& slice = screen_.shadowCameras_[s];
      EXPECT_EQ(slice.projMode_, RenderCamera::kOrthographic) << s;
      EXPECT_LT(slice.left_, slice.right_) << s;
      EXPECT_LT(slice.bottom_, slice.top_) << s;
      EXPECT_LT(slice.near_, slice.far_) << s;
      const m::Matrix4 vp = m::matrixMultiply(slice.viewMatrix_, slice.projMatrix_);
      // One sum tests four elements, because a NaN or an infinity in it cannot add up to a finite
      // number.
      for (const m::Vector4& row : vp.row) ASSERT_TRUE(std::isfinite(row.x + row.y + row.z + row.w)) << s;
      for (int corner = 0; corner < 8; ++corner) {
        // Bit 2 of the corner picks the slice's near or far split, bit 1 the side in x and bit 0
        // the side in y. Corner 6 is far, right and bottom.
        const double d = splits[s + (corner >> 2)];
        const double y = ((corner & 1) ? 1 : -1) * d * tanHalf;
        const double x = ((corner & 2) ? 1 : -1) * d * tanHalf * view.aspect_;
        // The view looks along its -z.
        const m::Vector4 world = m::transform(
            m::Vector4{static_cast<float>(x), static_cast<float>(y), static_cast<float>(-d), 1.0f}, view.invViewMatrix_);
        const m::Vector4 clip = m::transform(world, vp);
        // Allows for float rounding against splits worked out in double. Depth is checked over
        // 0..1, x and y over -1..1.
        const float tolerance = 1e-3f;
        EXPECT_LE(std::fabs(clip.x / clip.w), 1.0f + tolerance) << s << " corner " << corner;
        EXPECT_LE(std::fabs(clip.y / clip.w), 1.0f + tolerance) << s << " corner " << corner;
        EXPECT_GE(clip.z / clip.w, -tolerance) << s << " corner " << corner;
        EXPECT_LE(clip.z / clip.w, 1.0f + tolerance) << s << " corner " << corner;
      }
    }
  }
}

TEST_F(ShadowSlicesTest, CascadesSplitTheViewAndProjectItsSlices) {
  screen_.fitShadowSlices(kLight, 500.0f, true);
  for (const RenderCamera& slice : screen_.shadowCameras_) {
    EXPECT_EQ(slice.projMode_, RenderCamera::kProjectionGiven);
    for (const m::Vector4& row : slice.projMatrix_.row) EXPECT_TRUE(std::isfinite(row.x + row.y + row.z + row.w));
  }
  EXPECT_EQ(Screen::shadowFitWarnings.load(), 0u);
  // The 3D camera's target lies in the first slice (its distance of about 32
  // is below the first split): it maps inside the map.
  const m::Matrix4 vp = m::matrixMultiply(screen_.shadowCameras_[0].viewMatrix_, screen_.shadowCameras_[0].projMatrix_);
  // Vectors are rows, so the view matrix stands left of the projection in the product.
  const m::Vector4 clip = m::transform(m::Vector4{0, 0, 0, 1}, vp);
  EXPECT_LE(std::fabs(clip.x / clip.w), 1.0f);
  EXPECT_LE(std::fabs(clip.y / clip.w), 1.0f);

  // A reversed range is the range from its near split to one beyond.
  RenderCamera reversed, expected;
  screen_.fitOrthoShadowSlice(reversed, kLight, 60.0f, 50.0f);
  screen_.fitOrthoShadowSlice(expected, kLight, 60.0f, 61.0f);
  EXPECT_FLOAT_EQ(reversed.near_, expected.near_);
  EXPECT_FLOAT_EQ(reversed.far_, expected.far_);
  EXPECT_FLOAT_EQ(reversed.right_, expected.right_);
}

TEST_F(ShadowSlicesTest, ADegenerateFitReportsTheViewMatrix) {
  std::vector<std::string>* lines = new std::vector<std::string>;
  static std::vector<std::string>* sink;
  // The lambda captures nothing and reaches the vector through this static pointer.
  sink = lines;
  Screen::shadowDiagnostic = [](const char* line) { sink->push_back(line); };
  RenderCamera slice;
  // Equal near and far distances leave the slice without depth, first at 5 and then at the eye
  // itself.
  screen_.fitPerspectiveShadowSlice(slice, kLight, 5.0f, 5.0f);
  screen_.fitPerspectiveShadowSlice(slice, kLight, 0.0f, 0.0f);
  EXPECT_GE(Screen::shadowFitWarnings.load(), 1u);
  ASSERT_GE(lines->size(), 4u);
  // rfind with position 0 matches only at the start of the string, so this is a prefix test. The
  // first four lines are the matrix rows in order.
  EXPECT_EQ((*lines)[0].rfind("matView0 x::", 0), 0u);
  EXPECT_EQ((*lines)[3].rfind("matView3 x::", 0), 0u);
  delete lines;
}

TEST_F(ShadowSlicesTest, ReadersSelectTheSliceOrTheRenderCamera) {
  screen_.fitShadowSlices(kLight, 500.0f, true);
  // Index -1 reads the ring slot of the current frame count. No frame swap runs here, so the test
  // fills that slot by hand.
  screen_.renderCameras_[renderedFrameCount.load() % RenderManager::kFrameSlots] = screen_.cameras_[0];
  m::Matrix4 matrix;
  ASSERT_TRUE(screen_.getShadowMatrix(matrix, -1));
  const m::Matrix4 camera = m::matrixMultiply(screen_.cameras_[0].viewMatrix_, screen_.cameras_[0].projMatrix_);
  EXPECT_FLOAT_EQ(matrix.row[2].z, camera.row[2].z);
  ASSERT_TRUE(screen_.getShadowMatrix(matrix, 1));
  const m::Matrix4 slice =
      m::matrixMultiply(screen_.shadowCameras_[1].viewMatrix_, screen_.shadowCameras_[1].projMatrix_);
  EXPECT_FLOAT_EQ(matrix.row[0].x, slice.row[0].x);
  // A marker value: a refused index must leave the caller's matrix as it was.
  matrix.row[0].x = 42.0f;
  EXPECT_FALSE(screen_.getShadowMatrix(matrix, 5));  // no light holds slot 5
  EXPECT_EQ(matrix.row[0].x, 42.0f);
}

}  // namespace
}  // namespace ovn
