// Blend shapes: targets grouped into records at set-up, the slots' buffers,
// weights and their per-frame dirty flags.
#include "engine/model/blend_shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/model/material_binding.h"
#include "engine/model/model.h"
#include "engine/model/vertex_stream.h"
#include "tests/engine/model/model_fixture.h"

namespace ovn {
namespace {

namespace d3d = platform::d3d11;
using test::BoundModel;
using test::GpuResourceWriter;
using test::kNoString;
using test::SceneStreamWriter;

// A target: the shape it belongs to (its name) and the base it deforms.
struct Target {
  std::string shape;
  std::string base;
};

// Primitives of the given names, each drawing the one triangle mesh "tri".
std::vector<std::uint8_t> scene(const std::vector<std::pair<std::string, std::uint32_t>>& primitives) {
  SceneStreamWriter w;
  const auto s = [&w](const char* text) { return w.str(text); };
  w.effect(s("e"), s("e.fx"), kNoString, {kNoString, kNoString, 0, s("vs"), kNoString, kNoString});
  w.material(s("m"), kNoString, 0, kNoString, kNoString, kNoString, kNoString);
  std::vector<std::vector<std::uint32_t>> list;
  for (const auto& [name, baseId] : primitives) list.push_back({s(name.c_str()), kNoString, 0, s("tri"), 0, baseId});
  w.variation(s("main"), list);
  return w.bytes();
}

// A main graph of the bases and a target graph, bound, and a model over
// both with set-up's last step to run.
class BlendShapeTest : public test::ModelTest {
protected:
  void build(const std::vector<std::string>& bases, const std::vector<Target>& targets) {
    std::vector<std::pair<std::string, std::uint32_t>> main, second;
    for (const std::string& b : bases) main.push_back({b, 0});
    for (const Target& t : targets) second.push_back({t.shape, crc32String(t.base.c_str())});
    main_ = std::make_unique<BoundModel>(scene(main), resources());
    targets_ = std::make_unique<BoundModel>(scene(second), resources());
    bindMaterials(*main_->graph, main_->searchList);
    bindMaterials(*targets_->graph, targets_->searchList);
    model_ = std::make_unique<Model>();
    model_->sceneGraph_ = main_->graph;
    model_->blendTargetGraph_ = targets_->graph;
    model_->setupState_ = 2;
    EXPECT_FALSE(model_->setup());
  }
  void TearDown() override {
    model_.reset();
    targets_.reset();
    main_.reset();
    ModelTest::TearDown();
  }
  std::vector<std::uint8_t> resources() {
    GpuResourceWriter w;
    w.shaderBinding("VXSB", "vs", w.shaderCode("VXSH", "vs_code", vs_), test::kGpuNoOffset, test::kGpuNoOffset);
    test::addMesh(w, "tri", test::triangleMesh());
    return w.bytes();
  }
  Primitive* target(std::uint32_t i) { return &targets_->primitive(0, i); }

  std::vector<std::uint8_t> vs_ = test::vertexShaderBlob({d3d::parameter("POSITION", 0, 0)});
  std::unique_ptr<BoundModel> main_;
  std::unique_ptr<BoundModel> targets_;
  std::unique_ptr<Model> model_;
};

// Two names ordered by their name ids.
std::pair<std::string, std::string> byNameId(std::string a, std::string b) {
  if (crc32String(a.c_str()) > crc32String(b.c_str())) std::swap(a, b);
  return {a, b};
}

// ---- Invalid input ----

TEST_F(BlendShapeTest, WeightsOutsideTheRangeAreIgnored) {
  build({"face"}, {{"smile", "face"}, {"smile", "face"}});
  BlendShapeInfo* info = model_->blendShapeInfo(0);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(model_->blendShapeInfo(1), nullptr);
  EXPECT_EQ(info->slot(1), nullptr);
  for (float bad : {1.5f, -0.1f, NAN}) info->setWeight(0, bad);
  info->setWeight(2, 0.5f);  // no third target
  const float three[] = {0.5f, 0.5f, 0.5f};
  info->setWeights(three, 3);
  info->setWeights(nullptr, 1);
  EXPECT_EQ(info->weights[0], 0.0f);
  EXPECT_EQ(info->weights[1], 0.0f);
  for (std::uint8_t flag : info->dirty) EXPECT_EQ(flag, 0);
  EXPECT_FALSE(info->isDirty());
}

// ---- Grouping ----

TEST_F(BlendShapeTest, ThreeTargetsOnTwoBasesMakeOneReadyRecord) {
  build({"face", "brow", "hair"}, {{"smile", "face"},
                                   {"smile", "brow"},
                                   {"smile", "face"},
                                   {"smile", "brow"},
                                   {"smile", "face"},
                                   {"smile", "brow"}});
  ASSERT_EQ(model_->blendShapeCount(), 1u);
  BlendShapeInfo& info = *model_->blendShapeInfo(0);
  EXPECT_STREQ(info.name, "smile");
  EXPECT_EQ(info.shapeId, static_cast<std::int32_t>(crc32String("smile")));
  EXPECT_EQ(info.weightCount, 3u);
  ASSERT_EQ(info.slots.count(), 2u);
  ASSERT_EQ(info.weights.count(), 3u);
  EXPECT_TRUE(info.isReady());

  // Slots follow the base name ids; targets keep the target-graph order.
  const auto [low, high] = byNameId("face", "brow");
  const std::uint32_t first = low == "face" ? 0 : 1;
  const BlendShapeSlot& s = *info.slot(0);
  EXPECT_EQ(std::string(s.name), low);
  EXPECT_EQ(s.base, model_->primitive(low == "face" ? 0 : 1));
  ASSERT_EQ(s.targets.count(), 3u);
  EXPECT_EQ(s.targets[0], target(first));
  EXPECT_EQ(s.targets[2], target(first + 4));
  ASSERT_NE(s.buffer, nullptr);
  EXPECT_TRUE(s.buffer->isComplete());

  EXPECT_EQ(model_->blendVertexBuffer(crc32String(high.c_str())), info.slot(1)->buffer);
  EXPECT_EQ(model_->blendVertexBuffer(crc32String("hair")), nullptr);

  model_->release();
  EXPECT_EQ(model_->blendShapeCount(), 0u);
}

TEST_F(BlendShapeTest, UnevenOrMissingBasesLeaveRecordsThatAreNeverReady) {
  const auto [low, high] = byNameId("lid", "cheek");
  struct Case {
    const char* what;
    std::vector<Target> targets;
    std::uint32_t weightCount;
    std::uint32_t slots;
    std::uint32_t filled;
    bool ready;
  } cases[] = {
      // Two targets on the lower base set the weight count; the higher
      // base's group finds no slot left.
      {"low base first", {{"wink", low}, {"wink", low}, {"wink", high}}, 2, 1, 1, true},
      // One target on the lower base: one weight, three slots, and the
      // higher base's two targets fill a slot that can never be ready.
      {"high base second", {{"wink", low}, {"wink", high}, {"wink", high}}, 1, 3, 2, false},
      {"no such base", {{"wink", "nose"}, {"wink", "nose"}}, 2, 1, 0, false},
  };
  for (const Case& c : cases) {
    build({low, high}, c.targets);
    ASSERT_EQ(model_->blendShapeCount(), 1u) << c.what;
    const BlendShapeInfo& info = *model_->blendShapeInfo(0);
    EXPECT_EQ(info.weightCount, c.weightCount) << c.what;
    EXPECT_EQ(info.slots.count(), c.slots) << c.what;
    const auto filled = std::count_if(info.slots.begin(), info.slots.end(), [](const BlendShapeSlot& s) { return s.base; });
    EXPECT_EQ(static_cast<std::uint32_t>(filled), c.filled) << c.what;
    EXPECT_EQ(info.isReady(), c.ready) << c.what;
    EXPECT_EQ(model_->blendVertexBuffer(crc32String(low.c_str())) != nullptr, c.ready) << c.what;
  }
}

TEST_F(BlendShapeTest, ShapesGetARecordEachAndAModelWithoutTargetsNone) {
  build({"face"}, {{"smile", "face"}, {"frown", "face"}, {"frown", "face"}});
  ASSERT_EQ(model_->blendShapeCount(), 2u);
  // Records come in ascending shape id order.
  EXPECT_LT(static_cast<std::uint32_t>(model_->blendShapeInfo(0)->shapeId),
            static_cast<std::uint32_t>(model_->blendShapeInfo(1)->shapeId));
  for (std::uint32_t i = 0; i < 2; ++i) EXPECT_TRUE(model_->blendShapeInfo(i)->isReady());
  // The mesh pass finds the first ready record's slot for the base.
  EXPECT_EQ(model_->blendVertexBuffer(crc32String("face")), model_->blendShapeInfo(0)->slot(0)->buffer);

  Model plain;
  plain.sceneGraph_ = main_->graph;
  plain.setupState_ = 2;
  EXPECT_FALSE(plain.setup());
  EXPECT_EQ(plain.blendShapeCount(), 0u);
}

// ---- Weights ----

TEST_F(BlendShapeTest, AWeightChangeDirtiesEveryFrameSlotOnce) {
  build({"face"}, {{"smile", "face"}, {"smile", "face"}});
  BlendShapeInfo& info = *model_->blendShapeInfo(0);
  info.setWeight(1, 1.0f);
  EXPECT_EQ(info.weights[1], 1.0f);
  for (std::uint8_t flag : info.dirty) EXPECT_EQ(flag, 1);
  EXPECT_TRUE(info.isDirty());
  info.clearDirty();  // no render manager: frame slot 0
  EXPECT_FALSE(info.isDirty());
  EXPECT_EQ(info.dirty[1], 1);
  EXPECT_EQ(info.dirty[2], 1);
  const float both[] = {0.25f, 0.0f};
  info.setWeights(both, 2);
  EXPECT_EQ(info.weights[0], 0.25f);
  EXPECT_EQ(info.weights[1], 0.0f);
  EXPECT_TRUE(info.isDirty());
}

}  // namespace
}  // namespace ovn
