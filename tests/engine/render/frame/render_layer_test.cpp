#include "engine/render/frame/render_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/relaxed_access.h"
#include "engine/render/frame/layer_3d.h"
#include "engine/render/resource/resolve_texture.h"
#include "engine/render/resource/shader_object.h"
#include "tests/engine/render/frame/frame_fixture.h"

namespace ovn {
namespace {

using test::FrameTest;
using test::MarkItem;
namespace d3d = platform::d3d11;
namespace m = math;

// What a layer had set up when it called an item, in call order. Items of
// different layers are called from different layer sub-threads.
struct Seen {
  int id;
  std::int32_t shadowSlot;
  std::uint32_t projectionMode;
  d3d::DepthStencilView* depthTarget;
};

class SeenLog {
public:
  void add(const Seen& seen) {
    std::lock_guard<std::mutex> lock(mutex_);
    seen_.push_back(seen);
  }
  std::vector<Seen> take() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Seen> out;
    out.swap(seen_);
    return out;
  }
  std::vector<int> ids() {
    std::vector<int> out;
    for (const Seen& s : take()) out.push_back(s.id);
    return out;
  }

private:
  std::mutex mutex_;
  std::vector<Seen> seen_;
};

class ProbeItem : public IRender {
public:
  ProbeItem(SeenLog& log, int id) : log_(log), id_(id) {}
  void Render(RenderContext& context) override {
    log_.add(Seen{id_, context.shadowSlot_, context.projection2DMode_, context.getDepthTarget()});
  }

private:
  SeenLog& log_;
  int id_;
};

float halfToFloat(std::uint16_t h) {
  const int exponent = (h >> 10) & 0x1F;
  const int mantissa = h & 0x3FF;
  const float sign = (h & 0x8000) ? -1.0f : 1.0f;
  if (exponent == 0) return sign * std::ldexp(static_cast<float>(mantissa), -24);
  return sign * std::ldexp(static_cast<float>(mantissa + 1024), exponent - 25);
}

// The first texel's bytes of the texture behind a view.
std::vector<std::uint8_t> firstTexel(d3d::ShaderResourceView* view, std::size_t bytes) {
  d3d::Resource* resource = nullptr;
  view->getResource(&resource);
  std::vector<std::uint8_t> data = d3d::readSubresource(resource, 0);
  d3d::releaseAndNull(resource);
  data.resize(bytes);
  return data;
}

// Index in the draw log of the first draw made inside the named marker, -1
// without one.
int firstDrawIn(const std::vector<d3d::DrawRecord>& log, const std::u16string& marker) {
  for (std::size_t i = 0; i < log.size(); ++i) {
    for (const std::u16string& name : log[i].markers) {
      if (name == marker) return static_cast<int>(i);
    }
  }
  return -1;
}

// Index of the first draw into the colour target of that view, -1 without one.
int firstDrawInto(const std::vector<d3d::DrawRecord>& log, const void* target) {
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (!log[i].renderTargets.empty() &&
        log[i].renderTargets[0].second.id == d3d::objectId(static_cast<const d3d::Unknown*>(target))) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Draws once with a built-in program after writing its camera constant: the
// 2D view-projection by the context's mode, or the 3D view-projection.
class MatrixItem : public IRender {
public:
  MatrixItem(std::int32_t program, bool twoD, std::u16string name)
      : program_(program), twoD_(twoD), name_(std::move(name)) {}
  void Render(RenderContext& context) override {
    context.beginEvent(name_.c_str());
    ShaderManager* shaders = ShaderManager::getInstance();
    ShaderProgram* program = shaders->getShader(program_);
    program->begin(context);
    if (twoD_) {
      shaders->set2DProjection(context, program);
    } else {
      shaders->setViewProjection(context, program);
    }
    context.setPrimitiveTopology(d3d::kTopologyTriangleList);
    context.applyState();
    context.getContext()->draw(3, 0);
    program->end(context);
    context.endEvent();
  }
  const char* variable() const { return twoD_ ? "gD2VPMatrix" : "gVPMatrix"; }

  std::int32_t program_;
  bool twoD_;
  std::u16string name_;
};

class RenderLayerTest : public FrameTest {
protected:
  Screen* scene() const { return manager_->getSceneScreen(); }
  SeenLog log_;
};

TEST_F(RenderLayerTest, AShadowItemDrawsOncePerSliceIntoThatSlice) {
  auto* shadow = dynamic_cast<LayerShadow*>(layers_->getLayerObject(LayerManager::kShadow));
  ASSERT_NE(shadow, nullptr);
  const std::vector<d3d::DepthStencilView*>& slices = shadow->shadowMap_.getSurface().sliceDepthViews_;
  ASSERT_EQ(slices.size(), 3u);
  ProbeItem item(log_, 0);
  queue(&item, LayerManager::kShadow);
  frame();
  const std::vector<Seen> seen = log_.take();
  ASSERT_EQ(seen.size(), 3u);
  for (std::int32_t slice = 0; slice < 3; ++slice) {
    EXPECT_EQ(seen[slice].shadowSlot, slice);
    EXPECT_EQ(seen[slice].depthTarget, slices[slice]);
  }

  // No slices: the layer still runs, but draws nothing.
  writeSetting(config_->shadowNumSlices, 0);
  queue(&item, LayerManager::kShadow);
  frame();
  EXPECT_TRUE(log_.take().empty());
}

// Draws once (program 31) with the offset shadow bound to pixel slot 14.
class OffsetShadowReader : public IRender {
public:
  void Render(RenderContext& context) override {
    RenderManager::getInstance()->bindOffsetShadow(context, 14);
    MatrixItem(31, false, u"OffsetShadowReader").Render(context);
  }
};

// The 2D layers that bind targets and the offset-shadow layer draw into the
// screen's depth buffer at output size, which the offset shadow then binds
// for the 3D layers to read.
TEST_F(RenderLayerTest, TheOutputDepthTargetIsDrawnIntoAndRead) {
  d3d::DepthStencilView* output = scene()->getOutputDepthTarget();
  ASSERT_NE(output, nullptr);
  ASSERT_NE(scene()->getOutputDepthView(), nullptr);
  d3d::Resource* resource = nullptr;
  scene()->getOutputDepthView()->getResource(&resource);
  ASSERT_NE(resource, nullptr);
  d3d::Texture2DDesc desc;
  static_cast<d3d::Texture2D*>(resource)->getDesc(&desc);
  d3d::releaseAndNull(resource);
  EXPECT_EQ(desc.width, static_cast<std::uint32_t>(scene()->outputWidth_));
  EXPECT_EQ(desc.height, static_cast<std::uint32_t>(scene()->outputHeight_));

  ProbeItem offset(log_, 3);
  ProbeItem finalize(log_, 25);
  OffsetShadowReader reader;
  queue(&offset, LayerManager::kOffsetShadow);
  queue(&finalize, LayerManager::k3DFinalize);
  queue(&reader, LayerManager::k3DObject);
  d3d::clearDrawLog(immediate_);
  frame();
  const std::vector<Seen> seen = log_.take();
  ASSERT_EQ(seen.size(), 2u);
  for (const Seen& s : seen) EXPECT_EQ(s.depthTarget, output) << s.id;
  const std::vector<d3d::DrawRecord> read = d3d::drawsInMarker(immediate_, u"OffsetShadowReader");
  ASSERT_EQ(read.size(), 1u);
  bool bound = false;
  for (const auto& view : read[0].ps.resources) {
    bound = bound || (view.first == 14 && view.second.id == d3d::objectId(scene()->getOutputDepthView()));
  }
  EXPECT_TRUE(bound);

  // A resize makes it again at the new output size; a release lets it go.
  scene()->resize(32, 18, 32, 18);
  ASSERT_NE(scene()->getOutputDepthTarget(), nullptr);
  scene()->releaseTargets();
  EXPECT_EQ(scene()->getOutputDepthTarget(), nullptr);
  EXPECT_EQ(scene()->getOutputDepthView(), nullptr);
  scene()->resize(64, 36, 64, 36);
}

// What the shadow slot of its context selects, call by call. Each probe is
// called from one layer sub-thread only and takes no lock: a lock shared by
// the threads would order them and hide a race on the slot.
class ShadowSlotProbe : public IRender {
public:
  struct Call {
    std::int32_t slot;
    bool found;
    m::Matrix4 matrix;
  };
  void Render(RenderContext& context) override {
    Screen* screen = context.getScreen();
    Call call{context.shadowSlot_, false, {}};
    call.found = screen && screen->getShadowMatrix(call.matrix, call.slot);
    calls.push_back(call);
  }
  std::vector<Call> calls;
};

// The shadow layer's slices are drawn on one layer sub-thread while the
// other layers are recorded on the others: each context keeps its own slot,
// so the shadow items see each slice's camera and the others see none.
TEST_F(RenderLayerTest, ShadowSlicesStayWithTheContextThatDrawsThem) {
  const std::int32_t others[] = {LayerManager::k3DObject, LayerManager::k3DAlphaTest, LayerManager::k3DAlpha,
                                 LayerManager::k2DObject};
  constexpr int kFrames = 20;
  for (int f = 0; f < kFrames; ++f) {
    ShadowSlotProbe shadow;
    std::vector<ShadowSlotProbe> probes(std::size(others) * 4);
    queue(&shadow, LayerManager::kShadow);
    for (std::size_t i = 0; i < probes.size(); ++i) queue(&probes[i], others[i % std::size(others)]);
    frame();
    ASSERT_EQ(shadow.calls.size(), 3u);
    for (std::int32_t slice = 0; slice < 3; ++slice) {
      const ShadowSlotProbe::Call& call = shadow.calls[static_cast<std::size_t>(slice)];
      EXPECT_EQ(call.slot, slice);
      ASSERT_TRUE(call.found);
      const RenderCamera& camera = scene()->shadowCameras_[slice];
      const m::Matrix4 expected = m::matrixMultiply(camera.viewMatrix_, camera.projMatrix_);
      EXPECT_EQ(std::memcmp(&call.matrix, &expected, sizeof(expected)), 0) << slice;
    }
    for (const ShadowSlotProbe& probe : probes) {
      ASSERT_EQ(probe.calls.size(), 1u);
      EXPECT_EQ(probe.calls[0].slot, -1);
      EXPECT_TRUE(probe.calls[0].found);
    }
  }
}

TEST_F(RenderLayerTest, ClearsUseTheSettingsColourWithTheirOwnAlpha) {
  const float colour[4] = {0.2f, 0.3f, 0.4f, 0.0f};
  layers_->setClearColor(colour);
  ASSERT_TRUE(manager_->create2DRenderTarget(8, 8, 0, 0));
  manager_->request2DRenderTexClear();
  MarkItem item;
  queue(&item, LayerManager::k2DRenderTex);
  frame();

  // The scene buffer (sub-buffer 2's texture, four halves) is opaque.
  const std::vector<std::uint8_t> scene = firstTexel(this->scene()->getSubBufferView(2), 8);
  const float expectedScene[4] = {0.2f, 0.3f, 0.4f, 1.0f};
  for (int c = 0; c < 4; ++c) {
    std::uint16_t half = 0;
    std::memcpy(&half, &scene[2 * c], 2);
    EXPECT_NEAR(halfToFloat(half), expectedScene[c], 1e-3f) << c;
  }
  // The 2D render target (B, G, R, A bytes) keeps the alpha of the colour.
  const std::vector<std::uint8_t> flat =
      firstTexel(manager_->getRenderTarget2D()->getSurface().shaderResourceView_, 4);
  const int expectedFlat[4] = {102, 77, 51, 0};
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(flat[c], expectedFlat[c], 1) << c;
}

TEST_F(RenderLayerTest, ThreeDLayersHoldBackVeryLowKeysUntilTheRestAreDrawn) {
  struct Case {
    float key;
    int order;  // expected place among the calls
  };
  const Case cases[] = {{5.0f, 0}, {-2.0e7f, 4}, {-1.0f, 1}, {-1.0e7f, 3}, {-9999999.0f, 2}};
  std::vector<ProbeItem> items;
  items.reserve(std::size(cases));
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) items.emplace_back(log_, i);
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) queue(&items[i], LayerManager::k3DAlpha, cases[i].key);
  frame();
  const std::vector<int> ids = log_.ids();
  ASSERT_EQ(ids.size(), std::size(cases));
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) EXPECT_EQ(ids[cases[i].order], i) << cases[i].key;

  // More held-back items than the layer keeps: every one is still drawn
  // once, after the others, highest key first.
  constexpr int kHeld = 20;
  std::vector<ProbeItem> held;
  held.reserve(kHeld);
  for (int i = 0; i < kHeld; ++i) held.emplace_back(log_, 100 + i);
  ProbeItem plain(log_, 1);
  for (int i = kHeld - 1; i >= 0; --i) queue(&held[i], LayerManager::k3DAlpha, -1.0e7f - 1000.0f * static_cast<float>(i));
  queue(&plain, LayerManager::k3DAlpha, -5.0f);
  frame();
  const std::vector<int> heldIds = log_.ids();
  ASSERT_EQ(heldIds.size(), static_cast<std::size_t>(kHeld + 1));
  EXPECT_EQ(heldIds[0], 1);
  for (int i = 0; i < kHeld; ++i) EXPECT_EQ(heldIds[i + 1], 100 + i);
}

TEST_F(RenderLayerTest, TwoDLayersFilterByScreenAndTheDepthPassDoesNot) {
  struct Case {
    std::int32_t layer;
    std::uint8_t mask;
    bool drawnOnSceneScreen;
  };
  const Case cases[] = {{LayerManager::k2DObject, 2, false},
                        {LayerManager::k2DObject, 1, true},
                        {LayerManager::k2DObject, 0xFF, true},
                        {LayerManager::kDepthBuffer, 2, true},
                        {LayerManager::k3DObject, 2, false},
                        {LayerManager::kPostFx, 2, false}};
  for (const Case& c : cases) {
    ProbeItem item(log_, 0);
    queue(&item, c.layer, 0.0f, c.mask);
    frame();
    EXPECT_EQ(log_.take().size(), c.drawnOnSceneScreen ? 1u : 0u) << c.layer << " mask " << int(c.mask);
  }
}

TEST_F(RenderLayerTest, EachLayerSetsItsTwoDProjectionMode) {
  struct Case {
    std::int32_t layer;
    std::uint32_t mode;
  };
  const Case cases[] = {{LayerManager::kCompositeL, ShaderManager::kProjectionSideBySide},
                        {LayerManager::kOutlineFont, ShaderManager::kProjectionColorTarget},
                        {LayerManager::kPostClear, ShaderManager::kProjectionContext2D},
                        {LayerManager::k3DObject, ShaderManager::kProjectionCamera},
                        {LayerManager::k3DAlpha, ShaderManager::kProjectionCamera},
                        {LayerManager::k2DPre, ShaderManager::kProjectionContext2D},
                        {LayerManager::k2DRenderTex, ShaderManager::kProjectionRenderTarget2D},
                        {LayerManager::k2DObject, ShaderManager::kProjectionContext2D}};
  for (const Case& c : cases) {
    ProbeItem item(log_, 0);
    queue(&item, c.layer);
    frame();
    const std::vector<Seen> seen = log_.take();
    ASSERT_EQ(seen.size(), 1u) << c.layer;
    EXPECT_EQ(seen[0].projectionMode, c.mode) << c.layer;
  }
}

TEST_F(RenderLayerTest, FinalizeCopiesTheSceneUnlessThePostEffectsDoAtFullSize) {
  struct Case {
    bool postFx;
    float renderScale;
    bool copies;
  };
  const Case cases[] = {{false, 1.0f, true}, {true, 1.0f, false}, {true, 0.5f, true}};
  const float savedScale = graphics_->renderScale_;
  for (const Case& c : cases) {
    writeSetting(config_->enablePostFx, c.postFx);
    graphics_->renderScale_ = c.renderScale;
    d3d::clearDrawLog(immediate_);
    frame();
    // The copy draws the scene buffer into sub-buffer 5.
    int copies = 0;
    for (const d3d::DrawRecord& draw : d3d::drawLog(immediate_)) {
      if (draw.renderTargets.empty() ||
          draw.renderTargets[0].second.id != d3d::objectId(scene()->getSubBufferTarget(Screen::kFinalBuffer))) {
        continue;
      }
      for (const auto& view : draw.ps.resources) {
        if (view.second.id == d3d::objectId(scene()->getSubBufferView(Screen::kSceneBuffer))) ++copies;
      }
    }
    EXPECT_EQ(copies, c.copies ? 1 : 0) << c.postFx << " " << c.renderScale;
  }
  graphics_->renderScale_ = savedScale;
}

// Kind 4 copies what the targets hold before the frame's layers; kinds 0
// and 1 after "3D Finalize"; kind 2 after "Layer2DBlur".
TEST_F(RenderLayerTest, CapturesResolveAtTheirPointsOfTheFrame) {
  ResolveTexture early, low, blur;
  ASSERT_TRUE(early.create(8, 8, "early", 0));
  ASSERT_TRUE(low.create(8, 8, "low", 0));
  ASSERT_TRUE(blur.create(8, 8, "blur", 0));
  MarkItem scene3D(u"scene3D"), object2D(u"object2D"), top2D(u"top2D");
  queue(&scene3D, LayerManager::k3DObject);
  queue(&object2D, LayerManager::k2DObject);
  queue(&top2D, LayerManager::k2DObjectTop);
  ASSERT_TRUE(manager_->requestCapture(&blur, 2));
  ASSERT_TRUE(manager_->requestCapture(&low, 0));
  ASSERT_TRUE(manager_->requestCapture(&early, 4));
  d3d::clearDrawLog(immediate_);
  frame();
  const std::vector<d3d::DrawRecord> log = d3d::drawLog(immediate_);
  const int earlyAt = firstDrawInto(log, early.getSurface().renderTargetView_);
  const int lowAt = firstDrawInto(log, low.getSurface().renderTargetView_);
  const int blurAt = firstDrawInto(log, blur.getSurface().renderTargetView_);
  ASSERT_GE(earlyAt, 0);
  // The early capture is recorded on the screen's own list, which runs
  // before the bands.
  EXPECT_EQ(log[static_cast<std::size_t>(earlyAt)].recordedOn, d3d::objectId(scene()->deferredContext_));
  EXPECT_LT(earlyAt, firstDrawIn(log, u"scene3D"));
  EXPECT_LT(firstDrawIn(log, u"scene3D"), lowAt);
  EXPECT_LT(lowAt, firstDrawIn(log, u"object2D"));
  EXPECT_LT(firstDrawIn(log, u"object2D"), blurAt);
  EXPECT_LT(blurAt, firstDrawIn(log, u"top2D"));
  // Resolved once each, and not again in the next frame.
  frame();
  EXPECT_EQ(firstDrawInto(d3d::drawLog(immediate_), low.getSurface().renderTargetView_), lowAt);
}

TEST_F(RenderLayerTest, EveryListCarriesBalancedMarkers) {
  std::vector<MarkItem> items(LayerManager::kLayerCount);
  for (std::int32_t id = 0; id < LayerManager::kLayerCount; ++id) queue(&items[id], id);
  scene()->effectsPresent_.store(true);
  scene()->effectExPresent_.store(true);
  d3d::clearMarkerLog(immediate_);
  frame();
  int depth = 0;
  int begins = 0;
  for (const d3d::MarkerRecord& record : d3d::markerLog(immediate_)) {
    depth += record.kind == d3d::MarkerKind::Begin ? 1 : -1;
    begins += record.kind == d3d::MarkerKind::Begin ? 1 : 0;
    ASSERT_GE(depth, 0);
  }
  EXPECT_EQ(depth, 0);
  EXPECT_GT(begins, LayerManager::kLayerCount);
}

// A disabled layer that binds or unbinds targets still runs its begin and
// end (its marker is there) but draws none of its items; one that does
// neither is not run at all.
TEST_F(RenderLayerTest, DisabledLayersDrawNothingButKeepTheirTargetSteps) {
  struct Case {
    std::int32_t layer;
    bool marker;
  };
  const Case cases[] = {{LayerManager::kDebug, true}, {LayerManager::k2DObject, false}};
  for (const Case& c : cases) {
    LayerListElement* element = layers_->getLayer(c.layer);
    LayerManager::setEnabled(element, false);
    ProbeItem item(log_, 0);
    queue(&item, c.layer);
    d3d::clearMarkerLog(immediate_);
    frame();
    EXPECT_TRUE(log_.take().empty()) << c.layer;
    const std::vector<std::u16string> markers = beginMarkers();
    std::u16string name;
    for (const char* p = layers_->getLayerObject(c.layer)->name_; *p; ++p) name.push_back(static_cast<char16_t>(*p));
    EXPECT_EQ(std::count(markers.begin(), markers.end(), name), c.marker ? 1 : 0) << c.layer;
    LayerManager::setEnabled(element, true);
  }
}

// The effect rows run only while the screen has effects; the sub-buffer
// pass after them runs either way.
TEST_F(RenderLayerTest, EffectRowsFollowTheScreensEffectFlags) {
  for (const bool effects : {false, true}) {
    scene()->effectsPresent_.store(effects);
    ProbeItem item(log_, 0);
    queue(&item, LayerManager::kEffect);
    d3d::clearMarkerLog(immediate_);
    frame();
    EXPECT_EQ(log_.take().size(), effects ? 1u : 0u);
    const std::vector<std::u16string> markers = beginMarkers();
    EXPECT_EQ(std::count(markers.begin(), markers.end(), u"RenderManager::RenderSubbuffer( 0)"), 1) << effects;
  }
}

// The camera constants come from the screen's render-side camera (3D, and
// 2D mode 1 in the 3D layers) and from the 2D render target (mode 3).
TEST_F(RenderLayerTest, CameraAndTargetMatricesReachTheShaders) {
  ASSERT_TRUE(manager_->create2DRenderTarget(32, 16, 320, 160));
  const RenderCamera& camera = scene()->getCamera(0);
  const math::Matrix4 viewProjection = math::matrixMultiply(camera.viewMatrix_, camera.projMatrix_);
  const math::Matrix4 target2D = math::orthoOffCenter(0.0f, 320.0f, 160.0f, 0.0f, -12000.0f, 12000.0f);
  MatrixItem camera3D(31, false, u"camera3D"), camera2D(5, true, u"camera2D"), renderTex(5, true, u"renderTex");
  struct Case {
    MatrixItem* item;
    std::int32_t layer;
    const math::Matrix4* expected;
  };
  const Case cases[] = {{&camera3D, LayerManager::k3DObject, &viewProjection},
                        {&camera2D, LayerManager::k3DAlpha, &viewProjection},
                        {&renderTex, LayerManager::k2DRenderTex, &target2D}};
  // One item a frame: the constant bytes a draw saw are readable until
  // the next draw with the same program writes them again.
  for (const Case& c : cases) {
    queue(c.item, c.layer);
    d3d::clearDrawLog(immediate_);
    frame();
    const std::vector<d3d::DrawRecord> draws = d3d::drawsInMarker(immediate_, c.item->name_.c_str());
    ASSERT_EQ(draws.size(), 1u);
    ShaderVariableInfo info;
    ASSERT_TRUE(ShaderManager::getInstance()->getShader(c.item->program_)->vertexShader_->findVariable(
        nullptr, c.item->variable(), &info));
    ASSERT_FALSE(draws[0].vs.constantBuffers.empty());
    const std::vector<std::uint8_t> bytes = d3d::contentsSeen(immediate_, draws[0].vs.constantBuffers[0].second);
    ASSERT_GE(bytes.size(), info.offset + 64u);
    for (int r = 0; r < 4; ++r) {
      const float* row = &c.expected->row[r].x;
      for (int k = 0; k < 4; ++k) {
        float value = 0.0f;
        std::memcpy(&value, bytes.data() + info.offset + 16 * r + 4 * k, sizeof(float));
        EXPECT_NEAR(value, row[k], 1e-5f) << c.item->variable() << " [" << r << "][" << k << "]";
      }
    }
  }
}

}  // namespace
}  // namespace ovn
