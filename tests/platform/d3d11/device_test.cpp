/*
 * Drives creation of devices, resources, views, states and shaders with valid and invalid calls,
 * and checks the result code, the out pointer and the counters the inspection functions give. The
 * first tests make their own devices because they change what createDevice is offered; those
 * settings are tied to no device, so each of these tests resets them before it starts. The later
 * ones use the fixture's device_ and context_ and look at the children made from them. Refused
 * calls often stand in a table beside accepted ones, and several tests end with a creation count
 * to show that refusals were not counted.
 */
#include "platform/d3d11/d3d11.h"

#include <gtest/gtest.h>

#include "platform/d3d11/dxgi.h"
#include "platform/d3d11/format.h"
#include "platform/d3d11/inspect.h"
#include "tests/platform/d3d11/d3d11_fixture.h"

namespace {

using namespace platform::d3d11;
using d3d11_test::DeviceTest;

// Ordered from highest to lowest, which createDevice takes as the order of preference. The
// fallback test depends on 11_1 being the first entry, since it skips that entry to offer the
// rest.
constexpr std::uint32_t kAllLevels[] = {kFeatureLevel11_1, kFeatureLevel11_0, kFeatureLevel10_1, kFeatureLevel10_0};

// --- Device creation --------------------------------------------------------

TEST(DeviceCreation, RejectsBadArguments) {
  resetFaults();
  Device* device = nullptr;
  const std::uint32_t unknownLevel[] = {0xc000};
  // Each of the four calls has one bad argument and is otherwise acceptable, so a refusal can only
  // come from that argument. Here it is the SDK version.
  EXPECT_EQ(createDevice(nullptr, kDriverTypeHardware, 0, kAllLevels, 4, 6, &device, nullptr, nullptr), kInvalidArg);
  // With no adapter given, the driver type has to say which kind of device is wanted, so the
  // unknown type is refused.
  EXPECT_EQ(createDevice(nullptr, kDriverTypeUnknown, 0, kAllLevels, 4, kSdkVersion, &device, nullptr, nullptr),
            kInvalidArg);
  // A list with a count of 0 is an error, while a null list with a count of 0 asks for the default
  // levels.
  EXPECT_EQ(createDevice(nullptr, kDriverTypeHardware, 0, kAllLevels, 0, kSdkVersion, &device, nullptr, nullptr),
            kInvalidArg);
  EXPECT_EQ(createDevice(nullptr, kDriverTypeHardware, 0, unknownLevel, 1, kSdkVersion, &device, nullptr, nullptr),
            kInvalidArg);
  EXPECT_EQ(device, nullptr);
}

TEST(DeviceCreation, TakesTheFirstOfferedLevelAndFallsBackLikeTheRuntime) {
  struct Case {
    const char* what;
    std::uint32_t maxLevel;
    // A level whose mere presence in the list makes the whole call fail, as with a runtime that
    // doesn't know it; 0 rejects none.
    std::uint32_t rejected;
    // A bit mask indexed by driver type: 1u << kDriverTypeHardware refuses hardware and leaves
    // WARP available.
    std::uint32_t refusedDrivers;
    std::uint32_t driver;
    std::uint32_t count;  // of kAllLevels, or the last three when 3
    Result expected;
    std::uint32_t level;
  };
  // The third and fourth rows belong together: with 11_1 rejected, the list of four fails with
  // kInvalidArg although 11_0 stands in it, and the caller has to ask again with the last three,
  // which gives 11_0. A level that the hardware merely lacks, as in the second row, is passed over
  // without an error.
  const Case cases[] = {
      {"everything offered", kFeatureLevel11_1, 0, 0, kDriverTypeHardware, 4, kOk, kFeatureLevel11_1},
      {"hardware of 11_0", kFeatureLevel11_0, 0, 0, kDriverTypeHardware, 4, kOk, kFeatureLevel11_0},
      {"runtime without 11_1", kFeatureLevel11_1, kFeatureLevel11_1, 0, kDriverTypeHardware, 4, kInvalidArg, 0},
      {"retry without 11_1", kFeatureLevel11_1, kFeatureLevel11_1, 0, kDriverTypeHardware, 3, kOk, kFeatureLevel11_0},
      {"hardware refused", kFeatureLevel11_1, 0, 1u << kDriverTypeHardware, kDriverTypeHardware, 4, kDxgiUnsupported, 0},
      {"warp still there", kFeatureLevel11_1, 0, 1u << kDriverTypeHardware, kDriverTypeWarp, 4, kOk, kFeatureLevel11_1},
      {"nothing listed offered", kFeatureLevel9_3, 0, 0, kDriverTypeHardware, 4, kDxgiUnsupported, 0},
  };
  for (const Case& c : cases) {
    resetFaults();
    setMaxFeatureLevel(c.maxLevel);
    setRejectedFeatureLevel(c.rejected);
    setRefusedDriverTypes(c.refusedDrivers);
    Device* device = nullptr;
    DeviceContext* context = nullptr;
    std::uint32_t level = 0;
    // Both the start and the count have to change: three entries from kAllLevels + 1 are 11_0,
    // 10_1 and 10_0, and a count of 4 from there would read past the array.
    const std::uint32_t* levels = c.count == 3 ? kAllLevels + 1 : kAllLevels;
    EXPECT_EQ(createDevice(nullptr, c.driver, 0, levels, c.count, kSdkVersion, &device, &level, &context), c.expected)
        << c.what;
    if (c.expected == kOk) {
      EXPECT_EQ(level, c.level) << c.what;
      ASSERT_NE(device, nullptr);
      EXPECT_EQ(device->getFeatureLevel(), c.level);
      context->release();
      device->release();
    } else {
      EXPECT_EQ(device, nullptr) << c.what;
      EXPECT_EQ(context, nullptr) << c.what;
    }
  }
  // The settings outlive the devices, so they are put back for whatever test runs next in this
  // process.
  resetFaults();
}

TEST(DeviceCreation, WithoutTheNewerFactoryThereAreNoNewerInterfaces) {
  for (bool offered : {true, false}) {
    resetFaults();
    setFactory2Offered(offered);
    Device* device = nullptr;
    DeviceContext* context = nullptr;
    ASSERT_EQ(createDevice(nullptr, kDriverTypeHardware, 0, kAllLevels, 4, kSdkVersion, &device, nullptr, &context),
              kOk);
    // The factory behind an existing device is reached in three steps: the device's DXGI
    // interface, its adapter, and the adapter's parent. Each step hands out a reference that is
    // released below.
    DxgiDevice* dxgi = nullptr;
    ASSERT_EQ(device->queryInterface(&dxgi), kOk);
    Adapter* adapter = nullptr;
    ASSERT_EQ(dxgi->getAdapter(&adapter), kOk);
    Factory1* factory1 = nullptr;
    ASSERT_EQ(adapter->getParent(&factory1), kOk);
    Factory2* factory2 = nullptr;
    // One setting decides about three interfaces: the newer factory, device and context are there
    // together or not at all.
    EXPECT_EQ(factory1->queryInterface(&factory2), offered ? kOk : kNoInterface);
    Device1* device1 = nullptr;
    EXPECT_EQ(device->queryInterface(&device1), offered ? kOk : kNoInterface);
    DeviceContext1* context1 = nullptr;
    EXPECT_EQ(context->queryInterface(&context1), offered ? kOk : kNoInterface);
    if (factory2 != nullptr) factory2->release();
    if (device1 != nullptr) device1->release();
    if (context1 != nullptr) context1->release();
    factory1->release();
    adapter->release();
    dxgi->release();
    context->release();
    // release returns the references left, and the context and the interfaces queried from the
    // device count on it as well, so 0 holds only when each was given back first.
    EXPECT_EQ(device->release(), 0u);
  }
  resetFaults();
}

TEST(DeviceCreation, InterfacesOfTheDeviceShareItsReferenceCount) {
  resetFaults();
  Device* device = nullptr;
  DeviceContext* context = nullptr;
  ASSERT_EQ(createDevice(nullptr, kDriverTypeHardware, 0, kAllLevels, 4, kSdkVersion, &device, nullptr, &context), kOk);
  EXPECT_EQ(refCount(device), 2u) << "the caller's device and immediate-context references";
  Multithread* multithread = nullptr;
  ASSERT_EQ(device->queryInterface(&multithread), kOk);
  EXPECT_EQ(refCount(device), 3u);
  // The call returns the setting it replaces, so false says that protection was off until now.
  EXPECT_FALSE(multithread->setMultithreadProtected(true));
  EXPECT_TRUE(multithread->getMultithreadProtected());
  // The three pointers share one count, so the releases run 2, 1, 0 whichever interface they go
  // through, and the device lives until the last.
  EXPECT_EQ(multithread->release(), 2u);
  EXPECT_EQ(context->release(), 1u);
  EXPECT_EQ(device->release(), 0u);
}

// --- Children and reference counting ----------------------------------------

TEST_F(DeviceTest, ChildrenKeepTheDeviceAndBindingsKeepTheChildren) {
  Buffer* buffer = makeBuffer(64, kUsageDefault, kBindVertexBuffer, 0);
  EXPECT_EQ(liveObjectCount(device_), 1u);
  const std::uint32_t stride = 16;
  const std::uint32_t offset = 0;
  context_->iaSetVertexBuffers(0, 1, &buffer, &stride, &offset);
  EXPECT_EQ(refCount(buffer), 2u) << "the context holds what is bound";
  Device* owner = nullptr;
  buffer->getDevice(&owner);
  EXPECT_EQ(owner, device_);
  // getDevice added a reference for the caller, which has to be given back or the device's count
  // could not reach 0.
  owner->release();
  // The caller's own reference is gone and the binding's remains, so the buffer lives on although
  // the test has given up its claim to the pointer.
  EXPECT_EQ(buffer->release(), 1u);
  EXPECT_EQ(liveObjectCount(device_), 1u);
  context_->clearState();
  EXPECT_EQ(liveObjectCount(device_), 0u);
}

TEST_F(DeviceTest, QueryInterfaceFindsTheResourceKind) {
  Texture2D* texture = makeTexture(4, 4, kFormatR8G8B8A8Unorm, kBindShaderResource);
  Resource* resource = nullptr;
  // The type of the pointer passed selects the interface asked for, so the queries here differ
  // only in their variable.
  ASSERT_EQ(texture->queryInterface(&resource), kOk);
  EXPECT_EQ(resource->getType(), kResourceDimensionTexture2D);
  Texture2D* back = nullptr;
  EXPECT_EQ(resource->queryInterface(&back), kOk);
  EXPECT_EQ(back, texture);
  Buffer* wrong = nullptr;
  EXPECT_EQ(resource->queryInterface(&wrong), kNoInterface);
  EXPECT_EQ(wrong, nullptr);
  // Creation and the two successful queries each gave a reference, hence three releases; the
  // refused query gave none.
  back->release();
  resource->release();
  texture->release();
}

// --- Resource validation ----------------------------------------------------

TEST_F(DeviceTest, BufferCreationAppliesTheRuntimeRules) {
  struct Case {
    const char* what;
    BufferDesc desc;
    bool init;
    Result expected;
  };
  // Constant buffers need a multiple of 16 bytes, so 20 fails; a structured buffer needs a whole
  // number of elements, and 100 / 16 leaves 4 over. The row above 128 MiB adds 16 bytes to the
  // limit, and the light buffer is two elements of 144 bytes, 288 in all.
  const Case cases[] = {
      {"empty", {0, kUsageDefault, kBindVertexBuffer, 0, 0, 0}, false, kInvalidArg},
      {"default with CPU write", {64, kUsageDefault, kBindVertexBuffer, kCpuAccessWrite, 0, 0}, false, kInvalidArg},
      {"dynamic without CPU write", {64, kUsageDynamic, kBindVertexBuffer, 0, 0, 0}, false, kInvalidArg},
      {"dynamic unordered access", {64, kUsageDynamic, kBindUnorderedAccess, kCpuAccessWrite, 0, 0}, false,
       kInvalidArg},
      {"immutable without data", {64, kUsageImmutable, kBindVertexBuffer, 0, 0, 0}, false, kInvalidArg},
      {"staging with bind flags", {64, kUsageStaging, kBindVertexBuffer, kCpuAccessRead, 0, 0}, false, kInvalidArg},
      {"constant buffer of 20 bytes", {20, kUsageDefault, kBindConstantBuffer, 0, 0, 0}, false, kInvalidArg},
      {"constant buffer with other binds", {64, kUsageDefault, kBindConstantBuffer | kBindVertexBuffer, 0, 0, 0},
       false, kInvalidArg},
      {"structured without stride", {64, kUsageDefault, kBindShaderResource, 0, kMiscBufferStructured, 0}, false,
       kInvalidArg},
      {"structured width not a stride multiple", {100, kUsageDefault, kBindShaderResource, 0, kMiscBufferStructured, 16},
       false, kInvalidArg},
      {"depth-stencil buffer", {64, kUsageDefault, kBindDepthStencil, 0, 0, 0}, false, kInvalidArg},
      {"above 128 MiB", {(128u << 20) + 16, kUsageDefault, kBindVertexBuffer, 0, 0, 0}, false, kInvalidArg},
      {"dynamic vertex buffer", {64, kUsageDynamic, kBindVertexBuffer, kCpuAccessWrite, 0, 0}, false, kOk},
      {"immutable constants", {64, kUsageImmutable, kBindConstantBuffer, 0, 0, 0}, true, kOk},
      {"light buffer", {144 * 2, kUsageDefault, kBindShaderResource | kBindUnorderedAccess, 0, kMiscBufferStructured,
                        144}, false, kOk},
  };
  // Long enough for the single row that passes data, which is 64 bytes; a longer buffer with data
  // would need more here.
  std::uint8_t data[64] = {};
  const SubresourceData init{data, 0, 0};
  for (const Case& c : cases) {
    Buffer* buffer = nullptr;
    EXPECT_EQ(device_->createBuffer(c.desc, c.init ? &init : nullptr, &buffer), c.expected) << c.what;
    EXPECT_EQ(buffer != nullptr, c.expected == kOk) << c.what;
    if (buffer != nullptr) buffer->release();
  }
  // Three rows expect kOk; the twelve refusals leave the counter alone.
  EXPECT_EQ(creationCounts(device_).buffers, 3u);
}

TEST_F(DeviceTest, TextureCreationAppliesTheRuntimeRules) {
  // Fields not passed in keep the defaults of Texture2DDesc, among them usage, CPU access and misc
  // flags; cases that need others change them on the result.
  auto desc = [](std::uint32_t w, std::uint32_t h, std::uint32_t mips, std::uint32_t array, std::uint32_t format,
                 std::uint32_t bind) {
    Texture2DDesc d;
    d.width = w;
    d.height = h;
    d.mipLevels = mips;
    d.arraySize = array;
    d.format = format;
    d.bindFlags = bind;
    return d;
  };
  struct Case {
    const char* what;
    Texture2DDesc desc;
    Result expected;
  };
  // The limits are tested one step beyond: 16385 against 16384 texels, 2049 against 2048 slices,
  // and 5 levels for 8 x 8, whose chain 8, 4, 2, 1 has 4. Depth that shaders also read must have a
  // typeless format, because the two views need different typed ones, and BC1 works in 4 x 4
  // blocks, so a width of 6 fails.
  Case cases[] = {
      {"zero width", desc(0, 4, 1, 1, kFormatR8G8B8A8Unorm, kBindShaderResource), kInvalidArg},
      {"16385 wide", desc(16385, 4, 1, 1, kFormatR8G8B8A8Unorm, kBindShaderResource), kInvalidArg},
      {"mip chain too long", desc(8, 8, 5, 1, kFormatR8G8B8A8Unorm, kBindShaderResource), kInvalidArg},
      {"2049 slices", desc(4, 4, 1, 2049, kFormatR8G8B8A8Unorm, kBindShaderResource), kInvalidArg},
      {"video format", desc(4, 4, 1, 1, 103, kBindShaderResource), kInvalidArg},
      {"typed depth read by shaders", desc(4, 4, 1, 1, kFormatD24UnormS8Uint, kBindDepthStencil | kBindShaderResource),
       kInvalidArg},
      {"depth of a colour format", desc(4, 4, 1, 1, kFormatR8G8B8A8Unorm, kBindDepthStencil), kInvalidArg},
      {"depth and render target", desc(4, 4, 1, 1, kFormatR24G8Typeless, kBindDepthStencil | kBindRenderTarget),
       kInvalidArg},
      {"compressed render target", desc(4, 4, 1, 1, kFormatBc1Unorm, kBindRenderTarget), kInvalidArg},
      {"compressed 6 wide", desc(6, 4, 1, 1, kFormatBc1Unorm, kBindShaderResource), kInvalidArg},
      {"0 levels: the full chain", desc(8, 8, 0, 1, kFormatR8G8B8A8Unorm, kBindShaderResource),
       kOk},
      {"full chain", desc(8, 8, 4, 1, kFormatR8G8B8A8Unorm, kBindShaderResource), kOk},
      {"screen depth", desc(64, 32, 1, 1, kFormatR24G8Typeless, kBindDepthStencil | kBindShaderResource), kOk},
      {"shadow array", desc(64, 64, 1, 3, kFormatR32Typeless, kBindDepthStencil | kBindShaderResource), kOk},
  };
  // Generating mips needs render-target and shader-resource binding.
  Texture2DDesc generate = desc(8, 8, 0, 1, kFormatR8G8B8A8Unorm, kBindShaderResource);
  generate.miscFlags = kMiscGenerateMips;
  Texture2D* texture = nullptr;
  EXPECT_EQ(device_->createTexture2D(generate, nullptr, &texture), kInvalidArg);
  Texture2DDesc cube = desc(8, 4, 1, 6, kFormatR8G8B8A8Unorm, kBindShaderResource);
  cube.miscFlags = kMiscTextureCube;
  EXPECT_EQ(device_->createTexture2D(cube, nullptr, &texture), kInvalidArg) << "cube faces must be square";
  // A dynamic texture may have a single subresource. CPU write access is set, as dynamic usage
  // needs, so that the second slice is what fails.
  Texture2DDesc dynamicArray = desc(4, 4, 1, 2, kFormatR8G8B8A8Unorm, kBindShaderResource);
  dynamicArray.usage = kUsageDynamic;
  dynamicArray.cpuAccessFlags = kCpuAccessWrite;
  EXPECT_EQ(device_->createTexture2D(dynamicArray, nullptr, &texture), kInvalidArg);
  for (const Case& c : cases) {
    // After an accepted row the pointer would still name a texture already released, and the check
    // below relies on null meaning refused.
    texture = nullptr;
    EXPECT_EQ(device_->createTexture2D(c.desc, nullptr, &texture), c.expected) << c.what;
    if (texture == nullptr) continue;
    Texture2DDesc got;
    texture->getDesc(&got);
    if (c.desc.mipLevels == 0) {
      EXPECT_EQ(got.mipLevels, 4u) << "0 asks for the full chain";
    }
    texture->release();
  }
}

TEST_F(DeviceTest, TexturesUseTheReaderPitches) {
  struct Case {
    std::uint32_t format;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t rowPitch;
    std::uint32_t depthPitch;
  };
  // Plain formats take width times texel size: 5 x 4 = 20 bytes a row, and 3 rows make 60. Block
  // formats count blocks of 4 x 4 texels: BC1 at 8 x 8 has 2 blocks of 8 bytes a row, 16, and 2
  // block rows, 32; BC3 at 8 x 4 has 2 blocks of 16 bytes and a single block row, so both pitches
  // are 32.
  const Case cases[] = {
      {kFormatB8G8R8A8Unorm, 5, 3, 20, 60},
      {kFormatBc1Unorm, 8, 8, 16, 32},
      {kFormatBc3Unorm, 8, 4, 32, 32},
      {kFormatR16G16B16A16Float, 3, 2, 24, 48},
  };
  for (const Case& c : cases) {
    Texture2D* texture = makeTexture(c.width, c.height, c.format, kBindShaderResource);
    std::uint32_t row = 0;
    std::uint32_t slice = 0;
    subresourcePitches(texture, 0, &row, &slice);
    EXPECT_EQ(row, c.rowPitch) << c.format;
    EXPECT_EQ(slice, c.depthPitch) << c.format;
    texture->release();
  }
  EXPECT_EQ(rowPitch(71, 5), 16u);
  EXPECT_EQ(rowPitch(87, 5), 20u);
}

TEST_F(DeviceTest, InitialDataIsCopiedWithTheCallersPitch) {
  // 2 x 2 texels of 4 bytes given with a 12-byte pitch.
  const std::uint8_t pixels[24] = {1, 1, 1, 1, 2, 2, 2, 2, 9, 9, 9, 9, 3, 3, 3, 3, 4, 4, 4, 4, 9, 9, 9, 9};
  Texture2DDesc d;
  d.width = 2;
  d.height = 2;
  d.format = kFormatR8G8B8A8Unorm;
  d.bindFlags = kBindShaderResource;
  SubresourceData init{pixels, 12, 0};
  Texture2D* texture = nullptr;
  ASSERT_EQ(device_->createTexture2D(d, &init, &texture), kOk);
  // The stored rows are packed at 8 bytes, so no nine may turn up; a copy that ignored the pitch
  // would put the first padding where the third texel belongs.
  const std::vector<std::uint8_t> stored = readSubresource(texture, 0);
  EXPECT_EQ(stored, (std::vector<std::uint8_t>{1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4}));
  texture->release();
  init.sysMemPitch = 4;  // shorter than a row
  // Only the pitch has changed since the accepted call, and 4 is less than the 8 bytes of a row.
  EXPECT_EQ(device_->createTexture2D(d, &init, &texture), kInvalidArg);
}

// --- Views ------------------------------------------------------------------

TEST_F(DeviceTest, ViewsMustFitTheirResource) {
  Texture2DDesc d;
  d.width = 16;
  d.height = 16;
  d.mipLevels = 3;
  d.arraySize = 2;
  // A typeless format fixes the bit layout only, so a shader view can read the depth bits while a
  // depth-stencil view uses the same memory as D24S8.
  d.format = kFormatR24G8Typeless;
  d.bindFlags = kBindDepthStencil | kBindShaderResource;
  Texture2D* depth = nullptr;
  ASSERT_EQ(device_->createTexture2D(d, nullptr, &depth), kOk);

  ShaderResourceView* srv = nullptr;
  EXPECT_EQ(device_->createShaderResourceView(depth, nullptr, &srv), kInvalidArg) << "typeless needs a format";
  ShaderResourceViewDesc s;
  s.format = kFormatR24UnormX8Typeless;
  s.viewDimension = kSrvDimensionTexture2DArray;
  s.arraySize = 3;
  EXPECT_EQ(device_->createShaderResourceView(depth, &s, &srv), kInvalidArg) << "slices past the end";
  s.arraySize = 2;
  // Starting at level 1 of 3, with the level count left at its default, leaves levels 1 and 2.
  s.mostDetailedMip = 1;
  ASSERT_EQ(device_->createShaderResourceView(depth, &s, &srv), kOk);
  ShaderResourceViewDesc got;
  srv->getDesc(&got);
  EXPECT_EQ(got.mipLevels, 2u) << "-1 resolves to the remaining mips";
  srv->release();
  // Both formats have 32-bit texels, but equal size is not enough for a view: the format must
  // belong to the texture's typeless group.
  s.format = kFormatR8G8B8A8Unorm;
  EXPECT_EQ(device_->createShaderResourceView(depth, &s, &srv), kInvalidArg) << "another format family";

  DepthStencilViewDesc ds;
  ds.format = kFormatD24UnormS8Uint;
  ds.viewDimension = kDsvDimensionTexture2DArray;
  ds.firstArraySlice = 1;
  ds.arraySize = 1;
  DepthStencilView* dsv = nullptr;
  ASSERT_EQ(device_->createDepthStencilView(depth, &ds, &dsv), kOk);
  dsv->release();
  RenderTargetView* rtv = nullptr;
  EXPECT_EQ(device_->createRenderTargetView(depth, nullptr, &rtv), kInvalidArg) << "no render-target binding";
  depth->release();

  BufferDesc structured{144 * 4, kUsageDefault, kBindShaderResource | kBindUnorderedAccess, 0, kMiscBufferStructured,
                        144};
  Buffer* lights = nullptr;
  ASSERT_EQ(device_->createBuffer(structured, nullptr, &lights), kOk);
  ShaderResourceViewDesc b;
  b.viewDimension = kSrvDimensionBuffer;
  // The buffer has 4 elements of 144 bytes, 576 in all, and 5 would need 720.
  b.numElements = 5;
  EXPECT_EQ(device_->createShaderResourceView(lights, &b, &srv), kInvalidArg) << "elements past the end";
  // Without a description the view covers the whole buffer. That works here, unlike for the
  // typeless texture above, because a structured buffer's stride already gives the element size.
  ASSERT_EQ(device_->createShaderResourceView(lights, nullptr, &srv), kOk);
  srv->getDesc(&got);
  EXPECT_EQ(got.numElements, 4u);
  srv->release();
  UnorderedAccessView* uav = nullptr;
  ASSERT_EQ(device_->createUnorderedAccessView(lights, nullptr, &uav), kOk);
  uav->release();
  lights->release();
  // One view of the texture and one of the buffer were made; the four refused calls are not
  // counted.
  EXPECT_EQ(creationCounts(device_).shaderResourceViews, 2u);
}

// --- State objects ----------------------------------------------------------

TEST_F(DeviceTest, EqualDescriptionsShareOneStateObject) {
  BlendDesc blend;
  blend.renderTarget[0].blendEnable = true;
  blend.renderTarget[0].srcBlend = kBlendSrcAlpha;
  blend.renderTarget[0].destBlend = kBlendInvSrcAlpha;
  BlendState* first = nullptr;
  BlendState* second = nullptr;
  ASSERT_EQ(device_->createBlendState(blend, &first), kOk);
  ASSERT_EQ(device_->createBlendState(blend, &second), kOk);
  EXPECT_EQ(first, second);
  EXPECT_EQ(refCount(first), 2u);
  EXPECT_EQ(creationCounts(device_).blendStates, 2u) << "both calls count";
  // Taken while the object is alive. The id is compared later and not the address, since a new
  // object may be allocated where the old one was.
  const std::uint64_t firstId = objectId(first);
  first->release();
  second->release();
  BlendState* third = nullptr;
  ASSERT_EQ(device_->createBlendState(blend, &third), kOk);
  EXPECT_NE(objectId(third), firstId) << "a released object is not revived";
  third->release();
}

TEST_F(DeviceTest, StateDescriptionsAreValidated) {
  SamplerDesc sampler;
  sampler.addressW = 0;
  SamplerState* s = nullptr;
  EXPECT_EQ(device_->createSamplerState(sampler, &s), kInvalidArg);
  // Each sampler case starts from a default description, so that the fault of the case before
  // can't cause the refusal.
  sampler = SamplerDesc{};
  sampler.filter = 0x2;
  EXPECT_EQ(device_->createSamplerState(sampler, &s), kInvalidArg);
  sampler = SamplerDesc{};
  sampler.filter = kFilterAnisotropic;
  sampler.maxAnisotropy = 17;
  EXPECT_EQ(device_->createSamplerState(sampler, &s), kInvalidArg);

  BlendDesc blend;
  blend.renderTarget[0].blendEnable = true;
  blend.renderTarget[0].srcBlendAlpha = kBlendSrcColor;
  BlendState* b = nullptr;
  EXPECT_EQ(device_->createBlendState(blend, &b), kInvalidArg) << "colour factor for alpha";
  // The alpha factor is made valid again, so the refusal that follows comes from the blend
  // operation, whose values end at 5.
  blend.renderTarget[0].srcBlendAlpha = kBlendOne;
  blend.renderTarget[0].blendOp = 6;
  EXPECT_EQ(device_->createBlendState(blend, &b), kInvalidArg);

  RasterizerDesc raster;
  // Cull modes start at 1, so 0 is no mode at all and not a way to turn culling off.
  raster.cullMode = 0;
  RasterizerState* r = nullptr;
  EXPECT_EQ(device_->createRasterizerState(raster, &r), kInvalidArg);
  DepthStencilDesc depth;
  // Comparison functions run from 1 to 8.
  depth.depthFunc = 9;
  DepthStencilState* d = nullptr;
  EXPECT_EQ(device_->createDepthStencilState(depth, &d), kInvalidArg);
  const CreationCounts counts = creationCounts(device_);
  EXPECT_EQ(counts.samplerStates + counts.blendStates + counts.rasterizerStates + counts.depthStencilStates, 0u);
}

// --- Shaders and input layouts ----------------------------------------------

TEST_F(DeviceTest, ShadersNeedABlobOfTheirStage) {
  VertexShader* vs = nullptr;
  PixelShader* ps = nullptr;
  // The blob is well formed but made for the vertex stage; the same one succeeds below as a vertex
  // shader.
  EXPECT_EQ(device_->createPixelShader(d3d11_test::kColorVsBlob.data(), d3d11_test::kColorVsBlob.size(), &ps),
            kInvalidArg);
  std::vector<std::uint8_t> broken(d3d11_test::kColorVsBlob.begin(), d3d11_test::kColorVsBlob.end());
  broken.pop_back();
  EXPECT_EQ(device_->createVertexShader(broken.data(), broken.size(), &vs), kInvalidArg);
  ASSERT_EQ(device_->createVertexShader(d3d11_test::kColorVsBlob.data(), d3d11_test::kColorVsBlob.size(), &vs), kOk);
  EXPECT_EQ(shaderKernelId(vs), 31u);
  vs->release();
}

TEST_F(DeviceTest, InputLayoutNeedsAnElementForEveryShaderInput) {
  const auto& blob = d3d11_test::kColorVsBlob;
  InputLayout* layout = nullptr;
  // Only POSITION: COLOR of the shader has no element.
  EXPECT_EQ(device_->createInputLayout(d3d11_test::kColorLayout, 1, blob.data(), blob.size(), &layout), kInvalidArg);
  // COLOR appears twice. Every shader input has its element here, so the duplicate is what gets
  // refused.
  InputElementDesc twice[] = {d3d11_test::kColorLayout[0], d3d11_test::kColorLayout[1], d3d11_test::kColorLayout[1]};
  EXPECT_EQ(device_->createInputLayout(twice, 3, blob.data(), blob.size(), &layout), kInvalidArg);
  InputElementDesc unnamed[] = {InputElementDesc{}};
  EXPECT_EQ(device_->createInputLayout(unnamed, 1, blob.data(), blob.size(), &layout), kInvalidArg);
  // A layout is checked against the inputs of a vertex shader, so a pixel shader's blob is refused
  // even with the full set of elements.
  EXPECT_EQ(device_->createInputLayout(d3d11_test::kColorLayout, 2, d3d11_test::kColorPsBlob.data(),
                                       d3d11_test::kColorPsBlob.size(), &layout),
            kInvalidArg);
  // Semantics match regardless of letter case.
  InputElementDesc lower[] = {d3d11_test::kColorLayout[0], d3d11_test::kColorLayout[1]};
  lower[1].semanticName = "color";
  ASSERT_EQ(device_->createInputLayout(lower, 2, blob.data(), blob.size(), &layout), kOk);
  layout->release();
  EXPECT_EQ(creationCounts(device_).inputLayouts, 1u);
}

// --- Creation faults --------------------------------------------------------

TEST_F(DeviceTest, TheArmedCreationFailsAndOnlyThatOne) {
  // Counting starts here: the first creation passes, the second fails with the given code, and the
  // fault is then spent, so the third passes again.
  failNthCall(FaultOp::Create, 2, kOutOfMemory);
  Buffer* a = makeBuffer(16, kUsageDefault, kBindVertexBuffer, 0);
  // Same size, usage and binding as the other two, so nothing but its place in the sequence can
  // make it fail.
  BufferDesc d{16, kUsageDefault, kBindVertexBuffer, 0, 0, 0};
  Buffer* b = nullptr;
  EXPECT_EQ(device_->createBuffer(d, nullptr, &b), kOutOfMemory);
  EXPECT_EQ(b, nullptr);
  Buffer* c = makeBuffer(16, kUsageDefault, kBindVertexBuffer, 0);
  EXPECT_NE(c, nullptr);
  EXPECT_EQ(creationCounts(device_).buffers, 2u);
  a->release();
  c->release();
}

}  // namespace
