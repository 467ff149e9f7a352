/*
 * Tests the chain's query whether a world point is hidden, as seen by screen 0's camera, behind
 * the depth held in a view. The set-up fills a 64 by 36 depth texture with one value, so the
 * expected answer follows from a point's distance and from whether it lies in the frame. The same
 * query is then made through the hook offered to the lens flares, which exists as long as the
 * chain does.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/postfx/post_effect.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/light/lens_flare_manager.h"
#include "tests/engine/render/frame/frame_fixture.h"

namespace ovn::test {
namespace {

namespace m = math;

// The scene screen's camera at the origin looking down -z, and a depth view
// that holds the depth of view z -10 everywhere.
class PointOcclusionTest : public FrameTest {
protected:
  void SetUp() override {
    FrameTest::SetUp();
    RenderCamera camera;
    camera.eye_ = m::Vector4{};
    camera.target_ = m::Vector4{0.0f, 0.0f, -1.0f, 0.0f};
    camera.near_ = 1.0f;
    camera.far_ = 100.0f;
    camera.aspect_ = 64.0f / 36.0f;
    camera.update();
    manager_->copyCamera(camera, 0);
    // Projecting and dividing by w gives the depth value this very camera produces for view z -10,
    // whatever its depth convention; update() must have built the matrix first.
    const m::Vector4 clip = m::transform(m::Vector4{0.0f, 0.0f, -10.0f, 1.0f}, camera.projMatrix_);
    std::vector<float> depth(64 * 36, clip.z / clip.w);
    d3d::Texture2DDesc desc;
    desc.width = 64;
    desc.height = 36;
    desc.format = d3d::kFormatR32Float;
    desc.bindFlags = d3d::kBindShaderResource;
    d3d::SubresourceData init{depth.data(), 64 * 4, 0};
    d3d::Texture2D* texture = nullptr;
    ASSERT_FALSE(d3d::failed(device_->createTexture2D(desc, &init, &texture)));
    d3d::ShaderResourceViewDesc view;
    view.format = d3d::kFormatR32Float;
    view.viewDimension = d3d::kSrvDimensionTexture2D;
    ASSERT_FALSE(d3d::failed(device_->createShaderResourceView(texture, &view, &depth_)));
    // The view keeps its own reference to the texture, so depth_ stays usable until TearDown
    // releases it.
    texture->release();
    chain_ = PostEffect::create(-1);
  }
  void TearDown() override {
    PostEffect::destroy();
    d3d::releaseAndNull(depth_);
    FrameTest::TearDown();
  }
  d3d::ShaderResourceView* depth_ = nullptr;
  PostEffect* chain_ = nullptr;
};

TEST_F(PointOcclusionTest, PointsBehindTheStoredDepthAreHidden) {
  ASSERT_NE(chain_, nullptr);
  EXPECT_FALSE(chain_->isOccluded(nullptr, m::Vector4{0, 0, -50, 1}, true, 0));
  struct Case {
    m::Vector4 point;
    bool hidden;
  };
  // -9.9 and -10.5 bracket the stored depth. z 5 is behind the camera, -150 is past the far plane
  // at 100, and the last point is nearer than 10 but far to the side.
  const Case cases[] = {{{0, 0, -5, 1}, false},   {{0, 0, -9.9f, 1}, false}, {{0, 0, -10.5f, 1}, true},
                        {{1, 1, -50, 1}, true},    {{0, 0, 5, 1}, true},      {{0, 0, -150, 1}, true},
                        {{-0.5f, 0.2f, -3, 1}, false}, {{-2, 0.5f, -3, 1}, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(chain_->isOccluded(depth_, c.point, true, 0), c.hidden) << c.point.x << " " << c.point.z;
  }
}

TEST_F(PointOcclusionTest, TheChainAnswersTheLensFlaresWhileItExists) {
  ASSERT_NE(LensFlareManager::hooks.isPointOccluded, nullptr);
  EXPECT_TRUE(LensFlareManager::hooks.isPointOccluded(depth_, m::Vector4{0, 0, -20, 1}, true, 0));
  // TearDown destroys once more, so destroy() has to accept a chain that is already gone.
  PostEffect::destroy();
  EXPECT_EQ(LensFlareManager::hooks.isPointOccluded, nullptr);
}

}  // namespace
}  // namespace ovn::test
