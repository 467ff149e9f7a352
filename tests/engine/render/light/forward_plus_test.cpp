/*
 * Drives the light culling pass on a recorded device, reads its grids and index lists back, and
 * compares them with hand-worked counts or with a sphere-against-planes test done on the CPU. A
 * test calls start, then fillDepth, then adds its lights, then cull, which renders and captures.
 * gridTexel and tileList look only at the bytes the last capture copied, so they show nothing of
 * later changes until cull runs again. Dispatch counts come from the device's draw log, which
 * tests clear between steps where they need a fresh count.
 */
#include "engine/render/light/forward_plus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/memory.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/graphics_heap.h"
#include "engine/render/device/render_context.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/frame/screen.h"
#include "engine/render/light/light_manager.h"
#include "platform/clock/clock.h"
#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/inspect.h"
#include "platform/window/desktop.h"
#include "platform/window/message.h"
#include "tests/platform/d3d11/validation_check.h"

namespace ovn {
namespace {

namespace d3d = platform::d3d11;
namespace m = math;

constexpr float kFov = 1.0471976f;  // 60 degrees
constexpr float kNear = 1.0f;
constexpr float kFar = 100.0f;

// The light grid over a started device, a screen whose depth buffer the
// test fills (view-space z per pixel) and a camera at the origin looking
// down -z.
class ForwardPlusTest : public ::testing::Test {
protected:
  d3d::RecordingScope recording_{d3d::RecordLevel::Full};
  // Checked as the last step of TearDown, so validation errors raised while the device is being
  // destroyed count too.
  d3d::ValidationWatch validation_;

  // Returns void because the ASSERT macros need it; a failed one leaves only this function, and
  // the test body goes on. The allocator has to be up before the device is created, and TearDown
  // undoes the two in reverse.
  void start(std::uint32_t width, std::uint32_t height) {
    d3d::resetFaults();
    platform::window::resetDesktop();
    platform::clock::setManual(true);
    ASSERT_TRUE(graphics::initializeAllocator(memory::getDefaultAllocator()));
    GraphicsDevice::create();
    GraphicsSettings settings;
    settings.renderWidth = settings.displayWidth = width;
    settings.renderHeight = settings.displayHeight = height;
    ASSERT_TRUE(GraphicsDevice::getInstance()->initialize(settings));
    width_ = width;
    height_ = height;
    immediate_ = GraphicsContext::getInstance()->getImmediateContext();
    camera_.eye_ = m::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    camera_.target_ = m::Vector4{0.0f, 0.0f, -1.0f, 0.0f};
    camera_.fov_ = kFov;
    camera_.aspect_ = static_cast<float>(width) / static_cast<float>(height);
    camera_.near_ = kNear;
    camera_.far_ = kFar;
    camera_.update();
    // The same camera goes into every ring slot, so the projection does not depend on which slot
    // the pass reads.
    for (RenderCamera& ring : screen_.renderCameras_) ring = camera_;
    screen_.cameras_[0] = camera_;
    lights_ = std::make_unique<LightManager>();
    // Borrowed through lights_, so it must not be used once TearDown has reset lights_.
    shader_ = lights_->forwardPlus()->shader();
    ASSERT_TRUE(shader_->isCreated());
  }

  void TearDown() override {
    // Lights go first because they hold device objects. The screen's pointer is cleared before the
    // view it borrows is released, and the device and then its allocator go last.
    lights_.reset();
    screen_.depthBufferView_ = nullptr;
    d3d::releaseAndNull(depthView_);
    GraphicsDevice::destroy();
    graphics::finalizeAllocator();
    platform::window::clearMessageQueue();
    d3d::resetFaults();
    platform::clock::setManual(false);
    d3d11_test::expectOnlyExpectedErrors(validation_);
  }

  // The depth buffer as the depth pre-pass leaves it: the device depth of
  // the view-space z that viewZ gives each pixel.
  void fillDepth(const std::function<float(std::uint32_t, std::uint32_t)>& viewZ) {
    // Kept so that a test can ask for the same view z on the CPU side. depthView_ is expected to
    // be null here, so call this once after start.
    viewZ_ = viewZ;
    std::vector<float> depth(std::size_t{width_} * height_);
    for (std::uint32_t y = 0; y < height_; ++y) {
      for (std::uint32_t x = 0; x < width_; ++x) {
        const m::Vector4 clip = m::transform(m::Vector4{0.0f, 0.0f, viewZ(x, y), 1.0f}, camera_.projMatrix_);
        // The perspective divide turns clip z into device depth; view z -1, the near plane, gives
        // 0.
        depth[std::size_t{y} * width_ + x] = clip.z / clip.w;
      }
    }
    d3d::Texture2DDesc desc;
    desc.width = width_;
    desc.height = height_;
    desc.format = d3d::kFormatR32Float;
    desc.bindFlags = d3d::kBindShaderResource;
    // Rows are tightly packed at 4 bytes a pixel: a 64 pixel wide buffer has a pitch of 256.
    d3d::SubresourceData init{depth.data(), width_ * 4, 0};
    d3d::Texture2D* texture = nullptr;
    ASSERT_FALSE(d3d::failed(GraphicsContext::currentDevice()->createTexture2D(desc, &init, &texture)));
    d3d::ShaderResourceViewDesc view;
    view.format = d3d::kFormatR32Float;
    view.viewDimension = d3d::kSrvDimensionTexture2D;
    ASSERT_FALSE(d3d::failed(GraphicsContext::currentDevice()->createShaderResourceView(texture, &view, &depthView_)));
    // The view holds its own reference to the texture, so depthView_ alone keeps it alive from
    // here.
    texture->release();
    screen_.depthBufferView_ = depthView_;
  }

  // The two halves are separate because capture needs the grid views to exist; a test in which
  // making the grid fails calls render alone.
  void cull() {
    render();
    capture();
  }
  void render() {
    // The order follows the data: the added lights go into the snapshot, the snapshot fills the
    // light buffers, and the pass then reads those.
    lights_->updateSnapshot(m::Vector4{}, 3);
    shader_->prepareLightBuffers();
    RenderContext context(immediate_, &screen_);
    lights_->forwardPlus()->Render(context);
  }

  static std::vector<std::uint8_t> bytesOf(d3d::View* view) {
    d3d::Resource* resource = nullptr;
    view->getResource(&resource);
    std::vector<std::uint8_t> bytes = d3d::readSubresource(resource, 0);
    // getResource adds a reference for the caller, which has to be given back here.
    resource->release();
    return bytes;
  }

  // Reads both grids and index lists back (after cull).
  void capture() {
    for (std::uint32_t grid = 0; grid < 2; ++grid) {
      d3d::Resource* resource = nullptr;
      shader_->gridView(grid)->getResource(&resource);
      std::uint32_t depthPitch = 0;
      // A texture row may be padded beyond its tiles, so the pitch is asked for rather than taken
      // as tilesX * 8. The index lists are buffers and need no pitch.
      d3d::subresourcePitches(resource, 0, &gridPitch_[grid], &depthPitch);
      grids_[grid] = d3d::readSubresource(resource, 0);
      resource->release();
      lists_[grid] = bytesOf(shader_->bufferView(grid == 0 ? ForwardPlusShader::kOpaqueIndexList
                                                            : ForwardPlusShader::kTransparentIndexList));
    }
  }

  // The (offset, count) texel of a tile in grid 0 (opaque) or 1.
  std::pair<std::uint32_t, std::uint32_t> gridTexel(std::uint32_t grid, std::uint32_t x, std::uint32_t y) const {
    std::uint32_t texel[2];
    // A texel is two 32-bit values, 8 bytes: tile (1, 0) starts at byte 8, tile (0, 1) at one row
    // pitch.
    std::memcpy(texel, grids_[grid].data() + std::size_t{y} * gridPitch_[grid] + std::size_t{x} * 8, 8);
    return {texel[0], texel[1]};
  }

  // The light indices the culling pass listed for a tile.
  std::vector<std::uint32_t> tileList(std::uint32_t grid, std::uint32_t x, std::uint32_t y) const {
    const auto [offset, count] = gridTexel(grid, x, y);
    std::vector<std::uint32_t> out(count);
    // An empty tile can carry an offset beyond the end of the list, such as (256, 0) over 200
    // entries, so the pointer is formed only when there is something to copy.
    if (count) std::memcpy(out.data(), lists_[grid].data() + std::size_t{offset} * 4, std::size_t{count} * 4);
    return out;
  }

  // Index 0 is the opaque side and 1 the transparent side, here and in gridPitch_ and lists_.
  std::vector<std::uint8_t> grids_[2];
  std::uint32_t gridPitch_[2] = {};
  std::vector<std::uint8_t> lists_[2];
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  d3d::DeviceContext* immediate_ = nullptr;
  RenderCamera camera_;
  Screen screen_;
  // Owned by the fixture; screen_ only borrows it.
  d3d::ShaderResourceView* depthView_ = nullptr;
  std::function<float(std::uint32_t, std::uint32_t)> viewZ_;
  std::unique_ptr<LightManager> lights_;
  ForwardPlusShader* shader_ = nullptr;
};

TEST_F(ForwardPlusTest, FullHdGivesItsTileCountsListSizesAndDispatches) {
  start(1920, 1080);
  fillDepth([](std::uint32_t, std::uint32_t) { return -50.0f; });
  cull();
  // Tiles are 16 pixels square and a partial one counts: 1920 / 16 = 120, and 1080 / 16 = 67.5
  // gives 68.
  EXPECT_EQ(shader_->tilesX(), 120u);
  EXPECT_EQ(shader_->tilesY(), 68u);
  d3d::ShaderResourceViewDesc list;
  shader_->bufferView(ForwardPlusShader::kOpaqueIndexList)->getDesc(&list);
  // The list has room for 100 entries per tile on average: 120 * 68 * 100 = 816000.
  EXPECT_EQ(list.numElements, 816000u);
  // One frustum group covers 8 x 8 tiles, rounded up: 120 / 8 = 15, and 68 / 8 = 8.5 gives 9.
  EXPECT_EQ(shader_->frustumGroups()[0], 15u);
  EXPECT_EQ(shader_->frustumGroups()[1], 9u);
  const std::vector<d3d::DrawRecord> dispatches = d3d::drawsInMarker(immediate_, u"ComForwardPlus");
  // The frustum dispatch comes first and the culling dispatch second, with one culling group per
  // tile. This is an ASSERT because the next lines index the second record.
  ASSERT_EQ(dispatches.size(), 2u);
  EXPECT_EQ(dispatches[1].groups[0], 120u);
  EXPECT_EQ(dispatches[1].groups[1], 68u);

  // The frustums stay until the projection or the size changes.
  d3d::clearDrawLog(immediate_);
  cull();
  EXPECT_EQ(d3d::drawsInMarker(immediate_, u"ComForwardPlus").size(), 1u);
  lights_->invalidateLightGrid(true);
  d3d::clearDrawLog(immediate_);
  cull();
  EXPECT_EQ(d3d::drawsInMarker(immediate_, u"ComForwardPlus").size(), 2u);
}

TEST_F(ForwardPlusTest, DispatchesNeverPassTheGridThatWasMade) {
  start(64, 32);
  fillDepth([](std::uint32_t, std::uint32_t) { return -10.0f; });
  GraphicsContext* graphics = GraphicsContext::getInstance();
  // A render size past the largest texture: the grid covers what a render
  // target can be.
  graphics->renderWidth_.store(1000000);
  lights_->invalidateLightGrid(true);
  cull();
  // 1000000 pixels would need 62500 tiles across; the width is capped instead. The 1024 groups of
  // 16 pixels below cover 16384, the widest D3D11 texture, while the height stays at 32 / 16 = 2.
  EXPECT_EQ(shader_->tilesX(), ForwardPlusShader::kMaxGridPixels / ForwardPlusShader::kTileSize);
  EXPECT_EQ(shader_->cullGroups()[0], 1024u);
  EXPECT_EQ(shader_->cullGroups()[1], 2u);

  // A grid that cannot be made has no tiles: nothing is dispatched over
  // the missing views.
  graphics->renderWidth_.store(64);
  // Armed only now, when the earlier grid and buffers exist, so the creation that fails belongs to
  // the rebuild that render triggers.
  d3d::failNthCall(d3d::FaultOp::Create, 1, d3d::kOutOfMemory);
  lights_->invalidateLightGrid(true);
  d3d::clearDrawLog(immediate_);
  render();
  EXPECT_EQ(shader_->tilesX(), 0u);
  EXPECT_TRUE(d3d::drawsInMarker(immediate_, u"ComForwardPlus").empty());
}

TEST_F(ForwardPlusTest, WithoutLightsTheBufferHoldsTheDefaultLightListedEverywhere) {
  start(64, 32);
  fillDepth([](std::uint32_t, std::uint32_t) { return -10.0f; });
  cull();
  // The count reports the lights that were added, so it stays 0 although the buffer holds one
  // record.
  EXPECT_EQ(shader_->lightCount(), 0u);
  const std::vector<std::uint8_t> bytes = bytesOf(shader_->lightView(0));
  ASSERT_EQ(bytes.size(), sizeof(LightRecord));
  LightRecord record;
  std::memcpy(&record, bytes.data(), sizeof record);
  EXPECT_EQ(record.Type, LIGHT_TYPE_DIRECTIONAL);
  EXPECT_EQ(record.Color.x, 1.0f);
  // A directional light has no range to cull by, so both the last tile of the 4 x 2 grid and the
  // first one list index 0.
  EXPECT_EQ(tileList(0, 3, 1), std::vector<std::uint32_t>{0});
  EXPECT_EQ(tileList(1, 0, 0), std::vector<std::uint32_t>{0});
}

TEST_F(ForwardPlusTest, ATileListKeepsTheFirst256Lights) {
  start(64, 32);
  fillDepth([](std::uint32_t, std::uint32_t) { return -10.0f; });
  // 300 small lights just in front of the depth at the screen centre.
  for (int i = 0; i < 300; ++i) lights_->addPointLight(m::Vector4{0.0f, 0.0f, -9.0f, 1.0f}, m::Vector4{1, 1, 1, 1}, 0.1f, 2.0f);
  cull();
  // Tile (1, 0) covers pixels 16 to 32 by 0 to 16 and so touches the screen centre at (32, 16).
  // The spheres reach from z -7 to -11, across the depth at -10, so the opaque list takes them as
  // well.
  const std::vector<std::uint32_t> list = tileList(0, 1, 0);
  ASSERT_EQ(list.size(), 256u);
  // Lights are listed in index order, so the ones dropped are 256 to 299.
  for (std::uint32_t i = 0; i < 256; ++i) EXPECT_EQ(list[i], i);
  EXPECT_EQ(gridTexel(1, 1, 0).second, 256u);
  // The tile's inner edge lies 30 degrees off the view axis, so lights 9 units ahead are 9 * sin
  // 30 = 4.5 from its plane, more than their range of 2.
  EXPECT_TRUE(tileList(0, 0, 0).empty());  // the corner tile is out of reach
}

TEST_F(ForwardPlusTest, TilesFindingTheGlobalListFullGetAShortenedRange) {
  start(32, 16);  // two tiles: each global list holds 200 entries
  fillDepth([](std::uint32_t, std::uint32_t) { return -10.0f; });
  for (int i = 0; i < 300; ++i) lights_->addPointLight(m::Vector4{0.0f, 0.0f, -10.0f, 1.0f}, m::Vector4{1, 1, 1, 1}, 1.0f, 50.0f);
  cull();
  // Each tile keeps 256 of the 300 lights and reserves that many entries, not just those that fit.
  // The first gets offset 0 and is cut to the 200 that exist; the second gets offset 256, already
  // past the end, and so a count of 0.
  EXPECT_EQ(gridTexel(0, 0, 0), std::make_pair(0u, 200u));
  EXPECT_EQ(gridTexel(0, 1, 0), std::make_pair(256u, 0u));
  const std::vector<std::uint8_t>& list = lists_[0];
  // 200 entries of 4 bytes.
  ASSERT_EQ(list.size(), 800u);
  std::uint32_t last;
  std::memcpy(&last, list.data() + 199 * 4, 4);
  EXPECT_EQ(last, 199u);
}

// Plane through the eye and two view-space directions, facing inside.
m::Vector4 sidePlane(const m::Vector4& a, const m::Vector4& b, const m::Vector4& inside) {
  // The normal has unit length so that the dot product is a distance that can be compared with a
  // radius. The plane passes through the eye at the origin and needs no offset, and the flip makes
  // the order of a and b irrelevant.
  m::Vector4 n = m::normalize3(m::cross3(a, b));
  if (m::dot3Scalar(n, inside) < 0.0f) n = m::Vector4{-n.x, -n.y, -n.z, 0.0f};
  return n;
}

TEST_F(ForwardPlusTest, CulledListsMatchASphereAgainstTileFrustumTest) {
  start(1920, 1080);
  // A wall receding to the right over the top half, a flat floor below.
  fillDepth([](std::uint32_t x, std::uint32_t y) { return y < 540 ? -(5.0f + 50.0f * static_cast<float>(x) / 1920.0f) : -30.0f; });
  // A fixed seed gives the same scene on each run.
  std::uint32_t seed = 12345;
  auto next = [&seed](float lo, float hi) {
    seed = seed * 1664525u + 1013904223u;
    // The top 24 bits divided by 2^24 give a fraction from 0 up to but not including 1, and 24
    // bits fit a float exactly.
    return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
  };
  std::vector<m::Vector4> spheres;
  for (int i = 0; i < 64; ++i) {
    // Braced initializers run left to right, so the draws are x, y, z and then the radius, which
    // s.w carries from here on.
    const m::Vector4 s{next(-40.0f, 40.0f), next(-20.0f, 20.0f), next(-70.0f, -2.0f), next(0.5f, 8.0f)};
    lights_->addPointLight(m::Vector4{s.x, s.y, s.z, 1.0f}, m::Vector4{1, 1, 1, 1}, 0.0f, s.w);
    spheres.push_back(s);
  }
  cull();

  const float tanY = std::tan(kFov / 2.0f);
  const float tanX = tanY * 1920.0f / 1080.0f;
  auto direction = [&](float px, float py) {
    // The view direction through a pixel position at z -1, with y flipped because pixel rows count
    // downwards: (0, 0) gives about (-1.026, 0.577, -1) and (960, 540) gives (0, 0, -1).
    return m::Vector4{(2.0f * px / 1920.0f - 1.0f) * tanX, (1.0f - 2.0f * py / 1080.0f) * tanY, -1.0f, 0.0f};
  };
  std::uint32_t checkedTiles = 0;
  std::uint32_t listed = 0;
  // Steps of 3 and 2 visit 23 rows of 60 tiles, 1380 in all, above the floor of 1000 checked at
  // the end.
  for (std::uint32_t ty = 0; ty < 68; ty += 3) {
    for (std::uint32_t tx = 0; tx < 120; tx += 2) {
      const float l = tx * 16.0f, t = ty * 16.0f, r = l + 16.0f, b = t + 16.0f;
      const m::Vector4 centre = direction(l + 8.0f, t + 8.0f);
      const m::Vector4 planes[4] = {sidePlane(direction(l, b), direction(l, t), centre),
                                    sidePlane(direction(r, t), direction(r, b), centre),
                                    sidePlane(direction(l, t), direction(r, t), centre),
                                    sidePlane(direction(r, b), direction(l, b), centre)};
      // Both start outside the range of the scene, so the first pixel replaces them.
      float nearest = -1e9f, farthest = 1e9f;  // view z: nearest is the largest
      for (std::uint32_t y = ty * 16; y < (ty + 1) * 16; ++y) {
        for (std::uint32_t x = tx * 16; x < (tx + 1) * 16; ++x) {
          // Pixels past the screen read depth 0, the near plane.
          const float z = x < 1920 && y < 1080 ? viewZ_(x, y) : -kNear;
          nearest = std::max(nearest, z);
          farthest = std::min(farthest, z);
        }
      }
      std::set<std::uint32_t> expectedOpaque, expectedTransparent, unsure;
      for (std::uint32_t i = 0; i < spheres.size(); ++i) {
        const m::Vector4& s = spheres[i];
        float margins[7];
        // Signed distance plus radius: zero or more means that some of the sphere lies on the
        // inner side. dot3Scalar leaves out w, so the radius does not leak into the distance.
        for (int p = 0; p < 4; ++p) margins[p] = m::dot3Scalar(planes[p], s) + s.w;
        margins[4] = (-kNear) - (s.z - s.w);   // not wholly nearer than the near plane
        margins[5] = (s.z + s.w) - farthest;   // not wholly beyond the farthest depth
        // Over the floor at -30, a sphere at z -20 with radius 3 has margins 22 and 13 for the two
        // planes above, but here -30 + 23 = -7. It floats in front of the surface and belongs in
        // the transparent list only.
        margins[6] = nearest - (s.z - s.w);    // not wholly in front of the nearest depth
        bool transparent = true;
        for (int p = 0; p < 6; ++p) transparent = transparent && margins[p] >= 0.0f;
        // The opaque test adds one plane to the transparent one, so the opaque set is a subset of
        // the transparent set.
        const bool opaque = transparent && margins[6] >= 0.0f;
        for (float margin : margins) {
          // A sphere that almost touches a plane may fall either way through float rounding, so it
          // is taken out of both sets before they are compared.
          if (std::fabs(margin) < 1e-3f) unsure.insert(i);
        }
        if (transparent) expectedTransparent.insert(i);
        if (opaque) expectedOpaque.insert(i);
      }
      for (std::uint32_t grid = 0; grid < 2; ++grid) {
        // A set drops order and duplicates; this test compares membership alone.
        std::set<std::uint32_t> got;
        for (std::uint32_t index : tileList(grid, tx, ty)) got.insert(index);
        std::set<std::uint32_t> expected = grid == 0 ? expectedOpaque : expectedTransparent;
        for (std::uint32_t i : unsure) {
          got.erase(i);
          expected.erase(i);
        }
        EXPECT_EQ(got, expected) << "tile " << tx << ", " << ty << " grid " << grid;
        listed += static_cast<std::uint32_t>(got.size());
      }
      ++checkedTiles;
    }
  }
  EXPECT_GT(checkedTiles, 1000u);
  EXPECT_GT(listed, 1000u);  // the scene really puts lights in tiles
}

}  // namespace
}  // namespace ovn
