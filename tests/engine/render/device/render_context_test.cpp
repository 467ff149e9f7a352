/*
 * Tests how the render context caches pipeline state and creates state objects only when a commit
 * finds a changed group. Most tests commit once to get clean groups, call setters, commit again
 * and compare the device's creation counts. Others cover the layer rule for depth compares, target
 * binding, constant data and buffers registered by name, and debug markers. The layer order is
 * static state of the context class, so it is cleared after each test.
 */
#include "engine/render/device/render_context.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/inspect.h"
#include "tests/platform/d3d11/validation_check.h"

namespace ovn {
namespace {

namespace d3d = platform::d3d11;

// A layer table of 33 rows whose positions the test chooses. Elements are
// stand-in addresses: the render context only compares and looks them up.
class FakeLayerOrder : public LayerOrder {
public:
  // Position equals row number until a test calls setPosition, which leaves the other rows alone.
  // Two rows can therefore share a position.
  FakeLayerOrder() {
    for (std::int16_t i = 0; i < kRows; ++i) positions_[i] = i;
  }
  const LayerListElement* elementOfRow(std::int32_t id) const override {
    return id >= 0 && id < kRows ? element(id) : nullptr;
  }
  // Searches by address; an element that is not part of this table gets -1.
  std::int16_t positionOf(const LayerListElement* e) const override {
    for (std::int32_t i = 0; i < kRows; ++i) {
      if (e == element(i)) return positions_[i];
    }
    return -1;
  }
  // Each row is represented by the address of its own byte in storage_, which makes the pointers
  // distinct and stable. They must never be dereferenced, as no element object exists there.
  LayerListElement* element(std::int32_t row) const {
    return reinterpret_cast<LayerListElement*>(const_cast<char*>(&storage_[row]));
  }
  void setPosition(std::int32_t row, std::int16_t position) { positions_[row] = position; }

private:
  static constexpr std::int32_t kRows = 33;
  char storage_[kRows] = {};
  std::int16_t positions_[kRows];
};

class RenderContextTest : public ::testing::Test {
protected:
  d3d::RecordingScope recording_{d3d::RecordLevel::Full};
  d3d::ValidationWatch validation_;

  void SetUp() override {
    d3d::resetFaults();
    ASSERT_EQ(d3d::createDevice(nullptr, d3d::kDriverTypeHardware, 0, nullptr, 0, d3d::kSdkVersion, &device_,
                                nullptr, &immediate_),
              d3d::kOk);
    // Allocated separately so that a test can delete the context early and look at what it
    // released.
    context_ = new RenderContext(immediate_, nullptr);
  }
  void TearDown() override {
    // Tests pass the address of a local table, which no longer exists at this point; the next test
    // must not find it.
    RenderContext::setLayerOrder(nullptr);
    // The context goes before the device context it works on, and the error check runs after
    // everything has been released.
    delete context_;
    immediate_->release();
    device_->release();
    d3d::resetFaults();
    d3d11_test::expectOnlyExpectedErrors(validation_);
  }

  // The counts grow over the life of the device, so tests compare two readings instead of
  // expecting fixed totals.
  d3d::CreationCounts counts() { return d3d::creationCounts(device_); }

  // The caller receives a reference to both the texture and the view and has to release each of
  // them.
  d3d::Texture2D* makeTarget(std::uint32_t width, std::uint32_t height, d3d::RenderTargetView** rtv) {
    d3d::Texture2DDesc desc;
    desc.width = width;
    desc.height = height;
    desc.format = d3d::kFormatR8G8B8A8Unorm;
    desc.bindFlags = d3d::kBindRenderTarget;
    d3d::Texture2D* texture = nullptr;
    EXPECT_EQ(device_->createTexture2D(desc, nullptr, &texture), d3d::kOk);
    EXPECT_EQ(device_->createRenderTargetView(texture, nullptr, rtv), d3d::kOk);
    return texture;
  }

  d3d::Device* device_ = nullptr;
  d3d::DeviceContext* immediate_ = nullptr;
  RenderContext* context_ = nullptr;
};

TEST_F(RenderContextTest, FailedStateCreationBindsNullAndClearsTheGroup) {
  // Brings every group to a clean state, so the commit after the setter has only the blend group
  // to create.
  context_->commitRenderStates();
  const std::uint32_t before = counts().blendStates;
  context_->setBlendEnable(true);
  // Makes the very next creation fail, and only that one. The second commit below could therefore
  // succeed; an unchanged count shows that it did not even try.
  d3d::failNthCall(d3d::FaultOp::Create, 1, d3d::kOutOfMemory);
  context_->commitRenderStates();  // the creation fails: null is bound
  EXPECT_EQ(counts().blendStates, before);
  context_->commitRenderStates();  // the group is clean: no second attempt
  EXPECT_EQ(counts().blendStates, before);
}

TEST_F(RenderContextTest, ConstructionDefaultsAreTheDeviceDefaultsWithEveryGroupDirty) {
  EXPECT_EQ(context_->blendDesc(), d3d::BlendDesc{});
  EXPECT_EQ(context_->rasterDesc(), d3d::RasterizerDesc{});
  EXPECT_EQ(context_->depthDesc(), d3d::DepthStencilDesc{});
  EXPECT_EQ(context_->topology(), d3d::kTopologyTriangleStrip);
  const d3d::CreationCounts before = counts();
  // No setter was called and the descriptors hold plain defaults, yet one object of each kind is
  // created: a new context cannot assume that anything is bound.
  context_->commitRenderStates();
  const d3d::CreationCounts after = counts();
  EXPECT_EQ(after.blendStates - before.blendStates, 1u);
  EXPECT_EQ(after.rasterizerStates - before.rasterizerStates, 1u);
  EXPECT_EQ(after.depthStencilStates - before.depthStencilStates, 1u);
}

TEST_F(RenderContextTest, ResetTurnsOnIndependentBlendingAndCounterClockwiseFronts) {
  context_->setCullMode(d3d::kCullNone);
  context_->setStencilRef(7);
  context_->setPrimitiveTopology(d3d::kTopologyLineList);
  // Cleans the groups before the reset, so the creation counted at the end can only be due to the
  // reset marking them dirty.
  context_->commitRenderStates();
  context_->reset();
  // This and the front-face flag are where a reset differs from construction, which leaves the
  // plain device defaults.
  EXPECT_TRUE(context_->blendDesc().independentBlendEnable);
  EXPECT_TRUE(context_->rasterDesc().frontCounterClockwise);
  EXPECT_EQ(context_->rasterDesc().cullMode, d3d::kCullBack);
  EXPECT_EQ(context_->stencilRef(), 0u);
  EXPECT_EQ(context_->topology(), d3d::kTopologyTriangleStrip);
  const d3d::CreationCounts before = counts();
  context_->commitRenderStates();  // everything dirty again
  EXPECT_EQ(counts().rasterizerStates - before.rasterizerStates, 1u);
}

TEST_F(RenderContextTest, RepeatedBlendFunctionCreatesOneBlendStateAtTheNextDrawOnly) {
  context_->commitRenderStates();
  const std::uint32_t before = counts().blendStates;
  context_->setBlendFunc(d3d::kBlendSrcAlpha, d3d::kBlendInvSrcAlpha, d3d::kBlendOpAdd);
  // Repeats the same values while the group is already dirty; the two calls still lead to one
  // creation, made when the state is applied.
  context_->setBlendFunc(d3d::kBlendSrcAlpha, d3d::kBlendInvSrcAlpha, d3d::kBlendOpAdd);
  context_->applyState();
  EXPECT_EQ(counts().blendStates, before + 1);
  // Same values again, now with a clean group. The setter compares before it marks, so the next
  // apply has nothing to create.
  context_->setBlendFunc(d3d::kBlendSrcAlpha, d3d::kBlendInvSrcAlpha, d3d::kBlendOpAdd);
  context_->applyState();
  EXPECT_EQ(counts().blendStates, before + 1);
}

TEST_F(RenderContextTest, UnchangedSettersLeaveEveryGroupClean) {
  context_->commitRenderStates();
  const d3d::CreationCounts before = counts();
  // Each value passed from here on equals the one already held. A setter that marked its group
  // without comparing would raise one of the counts below.
  context_->setBlendEnable(false);
  context_->setBlendFuncAlpha(d3d::kBlendOne, d3d::kBlendZero, d3d::kBlendOpAdd);
  context_->setFillMode(d3d::kFillSolid);
  context_->setDepthBias(0, 0.0f, 0.0f);
  context_->setDepthEnable(true);
  context_->setStencilOps(d3d::DepthStencilOpDesc{}, d3d::DepthStencilOpDesc{});
  context_->setStencilMasks(0xFF, 0xFF, 0);
  context_->setPrimitiveTopology(d3d::kTopologyTriangleStrip);
  context_->commitRenderStates();
  const d3d::CreationCounts after = counts();
  EXPECT_EQ(after.blendStates, before.blendStates);
  EXPECT_EQ(after.rasterizerStates, before.rasterizerStates);
  EXPECT_EQ(after.depthStencilStates, before.depthStencilStates);
}

TEST_F(RenderContextTest, ColorWriteMasksFollowTheirRules) {
  // Bit i of the argument stands for target i: 0x05 has bits 0 and 2 set, so those two targets
  // write all four channels and the rest write none.
  context_->setColorWriteMasks(0x05);
  const std::uint8_t expectedMasks[8] = {15, 0, 15, 0, 0, 0, 0, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(context_->blendDesc().renderTarget[i].renderTargetWriteMask, expectedMasks[i]);
  // Opens targets 0 and 1 and shuts 2 and 3, whatever they held before. Lifting the restriction
  // does not restore the earlier masks but opens all eight targets.
  context_->restrictColorWrites(true);  // targets 4 to 7 keep theirs
  const std::uint8_t restricted[8] = {15, 15, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(context_->blendDesc().renderTarget[i].renderTargetWriteMask, restricted[i]);
  context_->restrictColorWrites(false);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(context_->blendDesc().renderTarget[i].renderTargetWriteMask, 15);
}

TEST_F(RenderContextTest, StencilReferenceBitsChangeOnlyAsAWhole) {
  struct Case {
    bool set;
    std::uint32_t bits;
    std::uint32_t reference;
    std::uint32_t expectedReference;
    std::uint32_t expectedResult;
  };
  // The result is the old reference masked with the bits, so 0x7 with bits 0x3 returns 0x3.
  // Clearing happens only if all the bits were set: 0x7 becomes 0x4, but 0x1 stays. Setting fills
  // in whatever is missing, so 0x1 becomes 0x3.
  const Case cases[] = {
      {false, 0x3, 0x1, 0x1, 0x1},  // not all set: nothing cleared
      {false, 0x3, 0x3, 0x0, 0x3},
      {false, 0x3, 0x7, 0x4, 0x3},
      {true, 0x3, 0x1, 0x3, 0x1},
      {true, 0x2, 0x2, 0x2, 0x2},
      {true, 0x8, 0x0, 0x8, 0x0},
  };
  for (const Case& c : cases) {
    context_->setStencilRef(c.reference);
    EXPECT_EQ(context_->setStencilRefBits(c.set, c.bits), c.expectedResult) << c.set << " " << c.bits;
    EXPECT_EQ(context_->stencilRef(), c.expectedReference) << c.set << " " << c.bits;
  }
}

TEST_F(RenderContextTest, DepthComparesAreForcedOffOutsideTheDepthLayers) {
  FakeLayerOrder order;
  // Render order differs from the row numbers: the rule goes by position.
  order.setPosition(31, 20);
  order.setPosition(12, 25);
  order.setPosition(4, 32);
  RenderContext::setLayerOrder(&order);
  struct Case {
    const char* what;
    std::int32_t row;  // -1: no current layer
    std::uint32_t expectedFunc;
    std::uint32_t expectedWriteMask;
  };
  // Depth compares count from the position of row 6 to that of row 31, here 6 to 20, both
  // included. Row 11 at 11 is inside, row 12 at 25 and row 5 at 5 are outside. Rows 3 and 4 are
  // exempt, so row 4 keeps its compare even at position 32. Elsewhere, and with no layer at all,
  // the function becomes Always and depth writes are switched off.
  const Case cases[] = {
      {"no current layer", -1, d3d::kComparisonAlways, d3d::kDepthWriteMaskZero},
      {"3D Object (row 11)", 11, d3d::kComparisonLessEqual, d3d::kDepthWriteMaskAll},
      {"Depth Buffer Clear (row 6)", 6, d3d::kComparisonLessEqual, d3d::kDepthWriteMaskAll},
      {"2D 3D Object Top (row 31)", 31, d3d::kComparisonLessEqual, d3d::kDepthWriteMaskAll},
      {"row 12 moved after row 31", 12, d3d::kComparisonAlways, d3d::kDepthWriteMaskZero},
      {"Debug (row 32)", 32, d3d::kComparisonAlways, d3d::kDepthWriteMaskZero},
      {"Depth Buffer (row 5) before row 6", 5, d3d::kComparisonAlways, d3d::kDepthWriteMaskZero},
      {"LayerShadow (row 4) wherever it is", 4, d3d::kComparisonLessEqual, d3d::kDepthWriteMaskAll},
      {"LayerOffsetShadow (row 3)", 3, d3d::kComparisonLessEqual, d3d::kDepthWriteMaskAll},
  };
  for (const Case& c : cases) {
    // A new context for each row, so values forced by one case cannot carry over into the next.
    RenderContext context(immediate_, nullptr);
    context.currentLayer_ = c.row < 0 ? nullptr : order.element(c.row);
    context.setDepthFunc(d3d::kComparisonLessEqual);
    EXPECT_EQ(context.depthDesc().depthFunc, c.expectedFunc) << c.what;
    EXPECT_EQ(context.depthDesc().depthWriteMask, c.expectedWriteMask) << c.what;
  }
}

TEST_F(RenderContextTest, DepthWriteAndStateFollowTheSameRule) {
  FakeLayerOrder order;
  RenderContext::setLayerOrder(&order);
  context_->currentLayer_ = order.element(11);
  // Row 11 lies within the depth layers, so the compare is taken as given; the write mask is zero
  // only because the last argument asks for that.
  context_->setDepthState(true, d3d::kComparisonGreater, false);
  EXPECT_EQ(context_->depthDesc().depthFunc, d3d::kComparisonGreater);
  EXPECT_EQ(context_->depthDesc().depthWriteMask, d3d::kDepthWriteMaskZero);
  context_->currentLayer_ = order.element(32);
  // Writes were off, so this is a real change and the rule is applied. It replaces the compare
  // function as well, although only the write flag was passed.
  context_->setDepthWrite(true);  // a change outside the depth layers
  EXPECT_EQ(context_->depthDesc().depthFunc, d3d::kComparisonAlways);
  EXPECT_EQ(context_->depthDesc().depthWriteMask, d3d::kDepthWriteMaskZero);
}

TEST_F(RenderContextTest, ZeroTargetsClearTheColourSlotButKeepTheDepthTarget) {
  d3d::RenderTargetView* rtv = nullptr;
  d3d::Texture2D* texture = makeTarget(64, 32, &rtv);
  d3d::Texture2DDesc depthDesc;
  depthDesc.width = 64;
  depthDesc.height = 32;
  depthDesc.format = d3d::kFormatD24UnormS8Uint;
  depthDesc.bindFlags = d3d::kBindDepthStencil;
  d3d::Texture2D* depthTexture = nullptr;
  ASSERT_EQ(device_->createTexture2D(depthDesc, nullptr, &depthTexture), d3d::kOk);
  d3d::DepthStencilView* dsv = nullptr;
  ASSERT_EQ(device_->createDepthStencilView(depthTexture, nullptr, &dsv), d3d::kOk);

  // Binding also sets the viewport to the size of the target, 64x32, without a separate call.
  context_->setTargets(1, &rtv, dsv);
  EXPECT_EQ(context_->getColorTarget(), rtv);
  d3d::Viewport viewport;
  std::uint32_t viewportCount = 1;
  immediate_->rsGetViewports(&viewportCount, &viewport);
  ASSERT_EQ(viewportCount, 1u);
  EXPECT_EQ(viewport.width, 64.0f);
  EXPECT_EQ(viewport.height, 32.0f);

  // Zero targets with a null array is valid and means no colour output; the depth target has to be
  // bound again along with it.
  context_->setRenderTargets(0, nullptr);
  EXPECT_EQ(context_->getColorTarget(), nullptr);
  EXPECT_EQ(context_->getDepthTarget(), dsv);
  d3d::RenderTargetView* boundColor = nullptr;
  d3d::DepthStencilView* boundDepth = nullptr;
  immediate_->omGetRenderTargets(1, &boundColor, &boundDepth);
  EXPECT_EQ(boundColor, nullptr);
  EXPECT_EQ(boundDepth, dsv);
  // Reading back the bound targets adds a reference to each view returned, which must be given
  // back here.
  if (boundDepth) boundDepth->release();

  context_->setDepthTarget(nullptr);
  context_->clearDepth();  // nothing bound: no clear, no failure
  dsv->release();
  depthTexture->release();
  rtv->release();
  texture->release();
}

TEST_F(RenderContextTest, ConstantBlocksAreNamedByPointer) {
  static const char kName[] = "gColor";
  // A second array with the same text. Two named arrays have different addresses, whereas equal
  // string literals could be merged into one.
  static const char kSameText[] = "gColor";
  static const char kOther[] = "gOther";
  const float a[4] = {};
  const float b[2] = {};
  const float c[1] = {};
  context_->bindConstantData(kName, a, sizeof(a));
  context_->bindConstantData(kOther, c, sizeof(c));
  // Adds a second entry under the same name instead of replacing the first. Lookups return the
  // older one, a with 16 bytes, and not b with 8.
  context_->bindConstantData(kName, b, sizeof(b));
  std::uint64_t size = 99;
  EXPECT_EQ(context_->findConstantData(kSameText, &size), nullptr);
  // A failed lookup leaves the size untouched, so callers must test the returned pointer and not
  // the size.
  EXPECT_EQ(size, 99u);
  EXPECT_EQ(context_->findConstantData(kName, &size), a);
  EXPECT_EQ(size, sizeof(a));
  context_->unbindConstantData(kName);  // both entries go
  EXPECT_EQ(context_->findConstantData(kName), nullptr);
  EXPECT_EQ(context_->findConstantData(kOther, &size), c);
  EXPECT_EQ(size, sizeof(c));
}

TEST_F(RenderContextTest, DataBuffersHoldOneReferenceWhileRegistered) {
  static const char kName[] = "gLights";
  d3d::BufferDesc desc;
  desc.byteWidth = 256;
  desc.bindFlags = d3d::kBindShaderResource;
  desc.miscFlags = d3d::kMiscBufferStructured;
  desc.structureByteStride = 16;
  d3d::Buffer* first = nullptr;
  d3d::Buffer* second = nullptr;
  ASSERT_EQ(device_->createBuffer(desc, nullptr, &first), d3d::kOk);
  desc.byteWidth = 512;
  ASSERT_EQ(device_->createBuffer(desc, nullptr, &second), d3d::kOk);

  EXPECT_EQ(context_->getDataBufferSize(kName), 0u);
  EXPECT_EQ(context_->registerDataBuffer(kName, first, nullptr), 256u);
  // One reference comes from creating the buffer and one from the registration. Replacing the
  // entry must give the registration's reference back, so first drops to 1 again.
  EXPECT_EQ(d3d::refCount(first), 2u);
  EXPECT_EQ(context_->registerDataBuffer(kName, second, nullptr), 512u);  // replaces
  EXPECT_EQ(d3d::refCount(first), 1u);
  EXPECT_EQ(d3d::refCount(second), 2u);
  EXPECT_EQ(context_->getDataBuffer(kName), second);
  EXPECT_EQ(context_->getDataBufferView(kName), nullptr);
  context_->unregisterDataBuffer(kName);
  EXPECT_EQ(d3d::refCount(second), 1u);
  EXPECT_EQ(context_->getDataBuffer(kName), nullptr);
  context_->unregisterDataBuffer(kName);  // absent: nothing

  // An entry left registered is released with the context.
  context_->registerDataBuffer(kName, first, nullptr);
  delete context_;
  // The fixture deletes context_ in TearDown, so a new one takes the place of the deleted context.
  context_ = new RenderContext(immediate_, nullptr);
  EXPECT_EQ(d3d::refCount(first), 1u);
  first->release();
  second->release();
}

TEST_F(RenderContextTest, MarkerNamesAreConvertedWithinTheirBuffer) {
  d3d::clearMarkerLog(immediate_);
  const std::string longName(400, 'L');
  // The 400 characters exceed the conversion buffer. The name is cut to one less than the
  // capacity, which leaves room for the terminator.
  context_->beginEvent(longName.c_str());
  context_->beginEvent("Layer3D");
  // The result is the number of events still open: 1 after closing the inner one, then 0.
  EXPECT_EQ(context_->endEvent(), 1);
  EXPECT_EQ(context_->endEvent(), 0);
  const std::vector<d3d::MarkerRecord> markers = d3d::markerLog(immediate_);
  ASSERT_EQ(markers.size(), 4u);
  EXPECT_EQ(markers[0].name, std::u16string(RenderContext::kMarkerNameCapacity - 1, u'L'));
  EXPECT_EQ(markers[1].name, u"Layer3D");
  EXPECT_EQ(markers[2].kind, d3d::MarkerKind::End);
}

TEST_F(RenderContextTest, MarkersDoNothingWithoutTheAnnotationInterface) {
  // Must come before the device is created. The fixture's own context was made earlier, so this
  // test needs a second device.
  d3d::setAnnotationOffered(false);  // contexts made from now on lack it
  d3d::Device* device = nullptr;
  d3d::DeviceContext* immediate = nullptr;
  ASSERT_EQ(d3d::createDevice(nullptr, d3d::kDriverTypeHardware, 0, nullptr, 0, d3d::kSdkVersion, &device, nullptr,
                              &immediate),
            d3d::kOk);
  {
    // The inner scope destroys the context before the immediate context below it is released.
    RenderContext context(immediate, nullptr);
    EXPECT_EQ(context.annotation_, nullptr);
    context.beginEvent("Layer2D");
    // The overload for 16-bit names needs the same check for a missing interface as the narrow one
    // above.
    context.beginEvent(u"Layer2D");
    EXPECT_EQ(context.endEvent(), 0);
    EXPECT_TRUE(d3d::markerLog(immediate).empty());
  }
  immediate->release();
  device->release();
}

}  // namespace
}  // namespace ovn
