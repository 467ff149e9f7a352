// Texture surfaces on the device stand-in: the shapes, formats and views
// each creation makes, and the references copies and releases hold.
#include "engine/render/resource/texture_surface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/inspect.h"
#include "tests/engine/render/device/render_device_fixture.h"

namespace ovn {
namespace {

namespace d3d = platform::d3d11;

// Reads descriptions back from the device objects themselves, so the tests compare what the device
// was given with what was asked for. The helpers follow the surface's pointers without a null
// check, so a test has to assert that creation succeeded before it calls them.
class TextureSurfaceTest : public RenderDeviceTest {
protected:
  // The cast is unchecked, so the surface must hold a 2D texture. Volume and 1D surfaces are
  // inspected by other means below.
  static d3d::Texture2DDesc desc2D(const TextureSurface& surface) {
    d3d::Texture2DDesc desc;
    static_cast<d3d::Texture2D*>(surface.resource_)->getDesc(&desc);
    return desc;
  }
  // Needs a shader view: a staging surface has none, which is why the table test asks c.view
  // first.
  static d3d::ShaderResourceViewDesc viewDesc(const TextureSurface& surface) {
    d3d::ShaderResourceViewDesc desc;
    surface.shaderResourceView_->getDesc(&desc);
    return desc;
  }
  // Takes a view instead of a surface because it serves both the whole view and the entries of the
  // slice list.
  static d3d::DepthStencilViewDesc depthDesc(d3d::DepthStencilView* view) {
    d3d::DepthStencilViewDesc desc;
    view->getDesc(&desc);
    return desc;
  }
};

// ---- Invalid input ----

TEST(TextureSurfaceWithoutDevice, CreationFailsAndDescribesNothing) {
  // This test uses no fixture, so no device is started. The assertion stops it if a context is
  // still around, since the creations below would then fail or succeed for other reasons.
  ASSERT_EQ(GraphicsContext::getInstance(), nullptr);
  TextureSurface surface;
  EXPECT_FALSE(surface.createShaderResource(4, 4, 87));
  EXPECT_FALSE(surface.createRenderTarget(4, 4, 87, 1));
  EXPECT_FALSE(surface.createDepth(4, 4, 1, 40));
  EXPECT_FALSE(surface.createVolume(4, 4, 4, 87));
  EXPECT_EQ(surface.resource_, nullptr);
  EXPECT_EQ(surface.getWidth(), 0u);
  EXPECT_EQ(surface.getHeight(), 0u);
  EXPECT_EQ(surface.getMipLevels(), 0u);
  // The highest level is the level count minus one as a signed number: 0 levels give -1, while the
  // 4 levels of the cube below give 3.
  EXPECT_EQ(surface.getMaxMipLevel(), -1);
  EXPECT_EQ(surface.getFormat(), 0u);
}

TEST_F(TextureSurfaceTest, SetViewsNeedsBothAndRefusedShapesLeaveNothing) {
  // Counted before the surface makes anything. The same count at the end, with the surface still
  // in scope, shows that the refused creations left no objects behind.
  const std::uint32_t live = d3d::liveObjectCount(device_);
  TextureSurface surface;
  ASSERT_TRUE(surface.createShaderResource(4, 4, 87));
  d3d::ShaderResourceView* view = surface.shaderResourceView_;
  // One null argument is enough to refuse the call, and the refusal comes before the surface's
  // members are touched.
  EXPECT_FALSE(surface.setViews(view, nullptr));
  EXPECT_FALSE(surface.setViews(nullptr, surface.resource_));
  EXPECT_EQ(surface.shaderResourceView_, view);  // unchanged

  // Setting the surface's own objects again keeps them alive.
  EXPECT_TRUE(surface.setViews(view, surface.resource_));
  // The surface holds the view's sole reference, so dropping the old objects before taking the new
  // ones would destroy the view being set. A count of 1 shows that no reference was lost or added.
  EXPECT_EQ(d3d::refCount(view), 1u);

  // A zero width fails, and the texture from the earlier successful creation is gone as well: a
  // failed creation leaves the surface empty, not as it was.
  EXPECT_FALSE(surface.createShaderResource(0, 4, 87));
  EXPECT_EQ(surface.resource_, nullptr);
  // Size and format are valid here, so the null pixel pointer alone causes the refusal. create1D
  // differs: it accepts null and makes a render target.
  EXPECT_FALSE(surface.createWithData(4, 4, 87, nullptr));
  // A typed depth format cannot be read by shaders: the device refuses it.
  EXPECT_FALSE(surface.createDepth(4, 4, 1, 20));
  EXPECT_EQ(d3d::liveObjectCount(device_), live);
}

// ---- Stated values ----

TEST_F(TextureSurfaceTest, DepthFormatsBecomeTypelessWithReadViews) {
  struct Case {
    std::uint32_t depthFormat, resourceFormat, viewFormat;
  };
  // Each row gives the format asked for, the typeless format of the texture and the format shaders
  // read through. Asking for 40 makes a texture in 39, a depth view in 40 and a shader view in 41.
  const Case cases[] = {{40, 39, 41}, {45, 44, 46}, {55, 53, 56}};
  for (const Case& c : cases) {
    TextureSurface surface;
    ASSERT_TRUE(surface.createDepth(8, 4, 1, c.depthFormat)) << c.depthFormat;
    const d3d::Texture2DDesc desc = desc2D(surface);
    EXPECT_EQ(desc.format, c.resourceFormat);
    // The same texture is written as depth and read by shaders, so it needs both bindings: 0x40
    // for depth stencil plus 0x8 for shader resource.
    EXPECT_EQ(desc.bindFlags, 0x48u);
    EXPECT_EQ(desc.mipLevels, 1u);
    EXPECT_EQ(viewDesc(surface).format, c.viewFormat);
    EXPECT_EQ(viewDesc(surface).viewDimension, static_cast<std::uint32_t>(d3d::kSrvDimensionTexture2D));
    EXPECT_EQ(depthDesc(surface.depthStencilView_).format, c.depthFormat);
    EXPECT_EQ(depthDesc(surface.depthStencilView_).viewDimension,
              static_cast<std::uint32_t>(d3d::kDsvDimensionTexture2D));
    // With a single slice the whole view already covers it, so no slice views are made.
    EXPECT_TRUE(surface.sliceDepthViews_.empty());
  }
}

TEST_F(TextureSurfaceTest, DepthArrayHasOneViewOverAllAndOnePerSlice) {
  const std::uint32_t live = d3d::liveObjectCount(device_);
  TextureSurface surface;
  ASSERT_TRUE(surface.createDepth(16, 16, 4, 45));
  EXPECT_EQ(desc2D(surface).arraySize, 4u);
  EXPECT_EQ(viewDesc(surface).viewDimension, static_cast<std::uint32_t>(d3d::kSrvDimensionTexture2DArray));
  EXPECT_EQ(viewDesc(surface).arraySize, 4u);
  const d3d::DepthStencilViewDesc whole = depthDesc(surface.depthStencilView_);
  EXPECT_EQ(whole.viewDimension, static_cast<std::uint32_t>(d3d::kDsvDimensionTexture2DArray));
  EXPECT_EQ(whole.firstArraySlice, 0u);
  EXPECT_EQ(whole.arraySize, 4u);
  ASSERT_EQ(surface.sliceDepthViews_.size(), 4u);
  // Slice views are array views of length one: entry 2 starts at slice 2 and covers just that
  // slice. The list index is therefore the slice number.
  for (std::uint32_t i = 0; i < 4; ++i) {
    const d3d::DepthStencilViewDesc slice = depthDesc(surface.sliceDepthViews_[i]);
    EXPECT_EQ(slice.viewDimension, static_cast<std::uint32_t>(d3d::kDsvDimensionTexture2DArray)) << i;
    EXPECT_EQ(slice.firstArraySlice, i);
    EXPECT_EQ(slice.arraySize, 1u);
  }
  // Releasing empties the slice list; its objects are gone.
  surface.release();
  EXPECT_TRUE(surface.sliceDepthViews_.empty());
  // The surface is still in scope, so release alone must have freed the texture, the shader view,
  // the whole view and the four slice views.
  EXPECT_EQ(d3d::liveObjectCount(device_), live);
}

TEST_F(TextureSurfaceTest, ShapesHaveTheirUsageBindingsAndViews) {
  struct Case {
    const char* what;
    // The lambdas in the table capture nothing, so they convert to this plain function pointer.
    bool (*make)(TextureSurface&);
    std::uint32_t usage, bindFlags, cpuAccess, miscFlags, mipLevels, arraySize;
    bool view, renderTarget;
  };
  // Values follow the field order of Case. Asking for 3 mips adds the generate-mips flag that the
  // single-level target lacks. Staging has no bind flags and so no views. A cube of size 8 gets
  // the full chain 8, 4, 2, 1, hence 4 levels, and 6 array slices for its faces.
  const Case cases[] = {
      {"render target", [](TextureSurface& s) { return s.createRenderTarget(8, 8, 87, 1); }, 0, 0x28, 0, 0, 1, 1, true,
       true},
      {"render target with mips", [](TextureSurface& s) { return s.createRenderTarget(8, 8, 87, 3); }, 0, 0x28, 0,
       d3d::kMiscGenerateMips, 3, 1, true, true},
      {"staging", [](TextureSurface& s) { return s.createStaging(8, 8, 87); }, 3, 0, 0x20000, 0, 1, 1, false, false},
      {"unordered", [](TextureSurface& s) { return s.createUnorderedTarget(8, 8, 28); }, 0, 0x88, 0, 0, 1, 1, true,
       false},
      {"shader resource", [](TextureSurface& s) { return s.createShaderResource(8, 8, 87); }, 0, 8, 0, 0, 1, 1, true,
       false},
      {"dynamic", [](TextureSurface& s) { return s.createDynamic(8, 8, 87); }, 2, 8, 0x10000, 0, 1, 1, true, false},
      {"cube", [](TextureSurface& s) { return s.createCube(8, 87); }, 0, 8, 0, d3d::kMiscTextureCube, 4, 6, true,
       false},
  };
  for (const Case& c : cases) {
    TextureSurface surface;
    // An assertion, not an expectation, because desc2D would follow a null resource after a failed
    // creation.
    ASSERT_TRUE(c.make(surface)) << c.what;
    const d3d::Texture2DDesc desc = desc2D(surface);
    EXPECT_EQ(desc.usage, c.usage) << c.what;
    EXPECT_EQ(desc.bindFlags, c.bindFlags) << c.what;
    EXPECT_EQ(desc.cpuAccessFlags, c.cpuAccess) << c.what;
    EXPECT_EQ(desc.miscFlags, c.miscFlags) << c.what;
    EXPECT_EQ(desc.mipLevels, c.mipLevels) << c.what;
    EXPECT_EQ(desc.arraySize, c.arraySize) << c.what;
    EXPECT_EQ(desc.sampleDesc.count, 1u) << c.what;
    EXPECT_EQ(surface.shaderResourceView_ != nullptr, c.view) << c.what;
    EXPECT_EQ(surface.renderTargetView_ != nullptr, c.renderTarget) << c.what;
    if (c.view) {
      EXPECT_EQ(viewDesc(surface).mipLevels, c.mipLevels) << c.what;  // all mips
    }
  }
  TextureSurface cube;
  ASSERT_TRUE(cube.createCube(8, 87));
  EXPECT_EQ(viewDesc(cube).viewDimension, static_cast<std::uint32_t>(d3d::kSrvDimensionTextureCube));
  EXPECT_EQ(cube.getMaxMipLevel(), 3);

  TextureSurface volume;
  // Width, height and depth all differ, so swapped arguments would show in the getters.
  ASSERT_TRUE(volume.createVolume(4, 2, 8, 61));
  // The type is asked of the resource because desc2D would cast a 3D texture to the wrong class.
  EXPECT_EQ(volume.resource_->getType(), static_cast<std::uint32_t>(d3d::kResourceDimensionTexture3D));
  EXPECT_EQ(viewDesc(volume).viewDimension, static_cast<std::uint32_t>(d3d::kSrvDimensionTexture3D));
  EXPECT_EQ(volume.getWidth(), 4u);
  EXPECT_EQ(volume.getHeight(), 2u);
  EXPECT_EQ(volume.getFormat(), 61u);
}

TEST_F(TextureSurfaceTest, InitialPixelsUseTheReaderRowPitch) {
  // 3 x 2 in B8G8R8A8: rows of 12 bytes.
  std::vector<std::uint8_t> pixels(24);
  // The bytes run from 1 to 24 without repeating, so a wrong row pitch or a shifted row changes
  // the comparison.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i + 1);
  TextureSurface surface;
  // No pitch is passed, so it has to come from width and format: 3 pixels of 4 bytes make 12, and
  // 2 rows use up the 24 bytes.
  ASSERT_TRUE(surface.createWithData(3, 2, 87, pixels.data()));
  EXPECT_EQ(viewDesc(surface).mipLevels, 1u);
  EXPECT_EQ(desc2D(surface).bindFlags, 8u);
  EXPECT_EQ(d3d::readSubresource(surface.resource_, 0), pixels);
}

TEST_F(TextureSurfaceTest, OneDimensionalTexturesAreImmutableWithTexelsOrRenderTargetsWithout) {
  struct Case {
    std::uint32_t format, texelBytes;
  };
  // create1D gets a width and no byte count, so the caller's buffer must hold width times the
  // texel size: 10, 20 and 40 bytes for 5 texels.
  const Case cases[] = {{d3d::kFormatR16Float, 2}, {d3d::kFormatR16G16Float, 4}, {d3d::kFormatR16G16B16A16Float, 8}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> texels(5 * c.texelBytes);
    // The largest value is 3 * 39 + 1 = 118, so the pattern fits a byte without wrapping and no
    // two bytes are equal.
    for (std::size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<std::uint8_t>(3 * i + 1);
    TextureSurface immutable;
    ASSERT_TRUE(immutable.create1D(5, c.format, texels.data())) << c.format;
    d3d::Texture1DDesc desc;
    static_cast<d3d::Texture1D*>(immutable.resource_)->getDesc(&desc);
    // An immutable texture can be filled at creation and never afterwards, so this usage is
    // possible just when texels are passed. It cannot be a render target either.
    EXPECT_EQ(desc.usage, static_cast<std::uint32_t>(d3d::kUsageImmutable));
    EXPECT_EQ(desc.bindFlags, static_cast<std::uint32_t>(d3d::kBindShaderResource));
    EXPECT_EQ(viewDesc(immutable).viewDimension, static_cast<std::uint32_t>(d3d::kSrvDimensionTexture1D));
    EXPECT_EQ(immutable.renderTargetView_, nullptr);
    EXPECT_EQ(immutable.getWidth(), 5u);
    EXPECT_EQ(immutable.getHeight(), 1u);
    EXPECT_EQ(d3d::readSubresource(immutable.resource_, 0), texels);

    TextureSurface target;
    // Null texels are a valid request here: the texture gets default usage and a render target
    // view so that the GPU can fill it.
    ASSERT_TRUE(target.create1D(5, c.format, nullptr)) << c.format;
    static_cast<d3d::Texture1D*>(target.resource_)->getDesc(&desc);
    EXPECT_EQ(desc.usage, static_cast<std::uint32_t>(d3d::kUsageDefault));
    EXPECT_EQ(desc.bindFlags, static_cast<std::uint32_t>(d3d::kBindShaderResource | d3d::kBindRenderTarget));
    EXPECT_NE(target.renderTargetView_, nullptr);
    EXPECT_NE(target.shaderResourceView_, nullptr);
  }
}

// ---- Scenarios ----

TEST_F(TextureSurfaceTest, CopiesShareEveryObjectAndReleaseTheirOwn) {
  TextureSurface depth;
  ASSERT_TRUE(depth.createDepth(8, 8, 2, 40));
  {
    TextureSurface copy(depth);
    EXPECT_EQ(copy.resource_, depth.resource_);
    // The slice list is copied entry by entry, with a reference taken on each view: one for depth
    // and one for copy.
    EXPECT_EQ(d3d::refCount(depth.sliceDepthViews_[1]), 2u);
    EXPECT_EQ(d3d::refCount(depth.depthStencilView_), 2u);

    TextureSurface target;
    ASSERT_TRUE(target.createRenderTarget(4, 4, 87, 1));
    d3d::Resource* targetResource = target.resource_;
    // The test's own reference keeps the texture alive through the assignment, so that its count
    // can still be read afterwards.
    targetResource->addRef();
    target = copy;  // drops the render target
    EXPECT_EQ(target.renderTargetView_, nullptr);
    // What remains is the test's reference. The surface's and those held by its views must all
    // have been dropped.
    EXPECT_EQ(d3d::refCount(targetResource), 1u);
    targetResource->release();
    // Held by depth, copy and target.
    EXPECT_EQ(d3d::refCount(depth.depthStencilView_), 3u);

    const TextureSurface& same = target;
    // An assignment that released its members first would then copy emptied ones, and the count
    // would fall to 2.
    target = same;  // self-assignment keeps everything
    EXPECT_EQ(d3d::refCount(depth.depthStencilView_), 3u);
  }
  EXPECT_EQ(d3d::refCount(depth.depthStencilView_), 1u);
  // Every view holds a reference on its texture, so with two slices the count is 5 even though a
  // single surface is left.
  EXPECT_EQ(d3d::refCount(depth.resource_), 1u + 1u + 2u + 1u);  // own, shader view, slice views, whole view
}

}  // namespace
}  // namespace ovn
