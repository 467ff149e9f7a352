// The model class: set-up from a loaded pack, primitive states and
// visibility switches, joints bound by name, textures and replacements, and
// the debug items.
#include "engine/model/model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/model/scene_graph.h"
#include "engine/render/config/render_config.h"
#include "platform/file/file.h"
#include "tests/engine/model/model_fixture.h"
#include "tests/support/pack_block_writer.h"
#include "tests/support/skeleton_file_writer.h"

namespace ovn {
namespace {

using test::kNoString;
using test::SceneStreamWriter;
using Bytes = std::vector<std::uint8_t>;

using test::triangleResources;

// Primitives of the given names, all of one material whose pixel sampler
// names texture.
Bytes namedScene(const std::vector<std::string>& names, const char* texture = "Body_D.dds") {
  SceneStreamWriter w;
  const auto s = [&w](const char* text) { return w.str(text); };
  w.names(s("hero"), kNoString);
  w.passState({0, 1, 0, 1, s("Normal"), 0, 1, 1});
  w.effect(s("lit"), s("lit.fx"), kNoString, {kNoString, kNoString, 0, s("vs"), s("ps"), kNoString});
  // The texture name is stored as given, with its directory and capitals, since the tests compare
  // what the model makes of both.
  w.samplerSet({{s("diffuse"), s(texture), kNoString}});
  w.material(s("skin"), kNoString, 0, kNoString, kNoString, kNoString, 0);
  std::vector<std::vector<std::uint32_t>> primitives;
  // Primitives are numbered in the order of names, and the tests rely on this when they address
  // one by index.
  for (const std::string& name : names) primitives.push_back({s(name.c_str()), kNoString, 0, s("tri"), 0, 0});
  w.variation(s("main"), primitives);
  return w.bytes();
}

// The label is copied into a string while the hook runs, so the checks do not depend on how long
// the item's own text lives.
struct CapturedItem {
  DebugItem item;
  std::string label;
};
// The hook that fills the list is a lambda without captures, so it can reach the test's local
// vector just through this pointer. It has to be set before any item is added.
std::vector<CapturedItem>* captured = nullptr;

class ModelClassTest : public test::ModelLoaderTest {
protected:
  void SetUp() override {
    ModelLoaderTest::SetUp();
    // The hooks are shared by the whole program, so the current ones are saved before a test
    // replaces them.
    savedHooks_ = RenderConfig::hooks.debugWindow;
  }
  void TearDown() override {
    // Restored before the base class tears down. By now the vector behind captured, a local of the
    // test body, is already gone, so the pointer is cleared as well.
    RenderConfig::hooks.debugWindow = savedHooks_;
    captured = nullptr;
    ModelLoaderTest::TearDown();
  }
  void dropLoads() override { models_.clear(); }

  // A model of the pack, set up to state 3.
  Model& ready(const std::string& path, const std::vector<test::PackBlock>& blocks, bool shadowBuffers = false) {
    // With no blocks no file is added, so the load fails. That is how a test asks for a model
    // whose pack is missing.
    if (!blocks.empty()) {
      pack_ = test::writePackBlocks(blocks);
      addFile(path, pack_);
    }
    models_.push_back(std::make_unique<Model>());
    Model& model = *models_.back();
    model.shadowBuffers_ = shadowBuffers;
    EXPECT_TRUE(model.load(path.c_str(), false));
    // setup() returns true while there is more to do, and each round gives the loader one update.
    // The limit stops a set-up that never ends, and the state check after it then fails.
    int passes = 0;
    while (model.setup() && passes++ < 1000) loader_->update();
    EXPECT_EQ(model.setupState(), 3);
    settle();
    return model;
  }

  Bytes pack_;
  RenderConfig::Hooks::DebugWindow savedHooks_;
  // Held by pointer, so a reference from one ready() call stays valid after the next.
  std::vector<std::unique_ptr<Model>> models_;
};

TEST_F(ModelClassTest, FailedPackIsReadyWithNothingToDraw) {
  // Set-up must reach state 3 even though the pack failed, so that an owner waiting for it is not
  // held up. The accessors then answer as for a model without primitives.
  Model& model = ready("missing.mdl", {});
  EXPECT_EQ(model.sceneGraph_, nullptr);
  EXPECT_FALSE(model.setup());
  EXPECT_EQ(model.setupState(), 3);
  EXPECT_EQ(model.primitiveCount(), 0u);
  model.setShaderSet(2);  // no shader table
  EXPECT_EQ(model.shaderSet_, 0);
  EXPECT_EQ(model.primitiveJointIndex(0), -1);
  EXPECT_EQ(model.findPrimitiveByName("x"), -1);
  // Filled beforehand to show that a failed lookup leaves the caller's buffer untouched.
  char name[8] = "keep";
  EXPECT_FALSE(model.primitiveName(0, name, sizeof name));
  EXPECT_STREQ(name, "keep");
}

// A name is cut before "Shape" or the "-geom" and "-P" endings, so "door_closed_beforeShape-P2"
// belongs to the switch "door_closed". Its "_before" primitives show while the switch is on and
// its "_after" ones while it is off. Switches start on.
TEST_F(ModelClassTest, SwitchesFollowTheBeforeAndAfterNames) {
  Model& model = ready("sw.mdl", {namedScene({"door_closed_beforeShape-P2", "door_closed_afterShape-P3", "lid_after-geom-P0",
                                         "a_before_x", "plainShape-P1"}),
                                   triangleResources()});
  ASSERT_EQ(model.primitiveCount(), 5u);
  EXPECT_TRUE(model.isPrimitiveShown(0));
  EXPECT_FALSE(model.isPrimitiveShown(1));
  EXPECT_FALSE(model.isPrimitiveShown(2));
  EXPECT_TRUE(model.isPrimitiveShown(3));  // a suffix must end the name
  // "door_closed" and "lid". The first joins two primitives, and "a_before_x" makes no switch.
  ASSERT_EQ(model.switchCount(), 2u);
  EXPECT_EQ(model.visibilitySwitchName(2), nullptr);
  EXPECT_TRUE(model.visibilitySwitchState("door_closed"));
  EXPECT_TRUE(model.visibilitySwitchState("lid"));  // only "_after" primitives, hidden
  EXPECT_FALSE(model.visibilitySwitchState(nullptr));

  EXPECT_TRUE(model.setVisibilitySwitchByName("door_closed", false));
  EXPECT_FALSE(model.isPrimitiveShown(0));
  EXPECT_TRUE(model.isPrimitiveShown(1));
  // Turning "lid" on keeps its one primitive hidden, because that is an "_after" one.
  EXPECT_TRUE(model.setVisibilitySwitchByName("lid", true));
  EXPECT_FALSE(model.isPrimitiveShown(2));
  EXPECT_FALSE(model.setVisibilitySwitchByName("nothing", true));
  EXPECT_FALSE(model.setVisibilitySwitch(0, true));
  model.setAllVisibilitySwitches(true);
  EXPECT_TRUE(model.isPrimitiveShown(0));
  EXPECT_FALSE(model.isPrimitiveShown(1));

  // The id is made from the short name "plain", whereas findPrimitiveByName() below is given the
  // full "plainShape-P1".
  EXPECT_TRUE(model.setPrimitivesShownByNameId(crc32String("plain"), false, true));
  EXPECT_FALSE(model.isPrimitiveShown(4));
  // There are five primitives, so index 5 is the first one past the end and is refused.
  EXPECT_FALSE(model.setPrimitiveShown(5, true, true));
  EXPECT_EQ(model.findPrimitiveByName("plainShape-P1"), 4);
  // Room for exactly five characters and the terminator, so the result must fit to the last byte.
  char small[6];
  EXPECT_TRUE(model.primitiveName(4, small, sizeof small));
  EXPECT_STREQ(small, "plain");
}

TEST_F(ModelClassTest, ShadowNamesMarkNoShadowAndTriggerPrimitives) {
  Model& model = ready("shadow.mdl", {namedScene({"bodyNOSHADOW_TRGShape-P0", "body_TRG", "capenoshadowShape-P1", "hair"}),
                                      triangleResources()});
  // Without the graph's shadow buffers the names are not scanned.
  EXPECT_FALSE(model.castsShadow_);
  EXPECT_FALSE(model.isPrimitiveNoShadow(0));
  // The flag is set by hand just for the scan and put back at once, because this graph has no
  // shadow buffers that later code could use.
  model.sceneGraph_->shadowBuffersBuilt = 1;
  model.scanShadowNames();
  model.sceneGraph_->shadowBuffersBuilt = 0;
  ASSERT_TRUE(model.castsShadow_);
  // Primitive 0 carries both markers. "body_TRG" lacks NOSHADOW, and a trigger marker without it
  // counts for nothing. "capenoshadow" shows that case does not matter.
  EXPECT_TRUE(model.isPrimitiveNoShadow(0));
  EXPECT_TRUE(model.isPrimitiveTrigger(0));
  EXPECT_FALSE(model.isPrimitiveNoShadow(1));
  EXPECT_FALSE(model.isPrimitiveTrigger(1));
  EXPECT_TRUE(model.isPrimitiveNoShadow(2));
  EXPECT_FALSE(model.isPrimitiveTrigger(2));
  // The name outranks the switch: asking to show a no-shadow primitive in the shadow has no
  // effect.
  model.setPrimitiveShownInShadow(0, true);
  EXPECT_FALSE(model.isPrimitiveShownInShadow(0));
  EXPECT_TRUE(model.isPrimitiveShownInShadow(3));

  const char* names[] = {"", "TRG"};
  model.selectTriggerPrimitives(true, names, 1);  // the empty string selects nothing
  EXPECT_FALSE(model.isPrimitiveTriggerSelected(0));
  // Starting one element later with a count of 1 passes "TRG" alone. Both of the first two
  // primitives contain it, but being selected also takes being a trigger.
  model.selectTriggerPrimitives(true, names + 1, 1);
  EXPECT_TRUE(model.isPrimitiveTriggerSelected(0));
  EXPECT_FALSE(model.isPrimitiveTriggerSelected(1));  // not a trigger
}

TEST_F(ModelClassTest, RigidPrimitivesBindToJointsByName) {
  // The text between "SET_" and "Shape" names the joint: "weapon_R" finds "weapon_R_joint". The
  // index reported is the joint's palette index, 5, not its position 1 in the chain, and -1 means
  // no joint.
  test::SkeletonFileSpec bones = test::skeletonChain(2);
  bones.joints[1].name = "weapon_R_joint";
  bones.joints[1].paletteIndex = 5;
  const auto primitives = std::vector<std::string>{"swordSET_weapon_RShape-geom-P1", "shieldShape-P0"};
  Model& bound = ready("bound.mdl", {namedScene(primitives), triangleResources(), std::nullopt,
                                     test::writeSkeletonFile(bones)});
  EXPECT_TRUE(bound.jointsBound_);
  EXPECT_EQ(bound.primitiveJointIndex(0), 5);
  EXPECT_EQ(bound.primitiveJointIndex(1), -1);
  EXPECT_EQ(bound.primitiveJointIndex(9), -1);
  // Six entries, because the bound primitive reads entry 5.
  std::vector<math::Matrix4> palette(6, math::matrixIdentity());
  palette[5] = math::translationMatrix({1.0f, 2.0f, 3.0f, 0.0f});
  math::Matrix4 out;
  // False means the matrix came from a joint, here the translation of entry 5. True is the answer
  // for the primitive that follows no joint.
  EXPECT_FALSE(bound.primitiveMatrix(0, palette.data(), out));
  EXPECT_FLOAT_EQ(out.row[3].y, 2.0f);
  EXPECT_TRUE(bound.primitiveMatrix(1, palette.data(), out));

  Model& unbound = ready("unbound.mdl", {namedScene(primitives), triangleResources()});
  EXPECT_FALSE(unbound.jointsBound_);
  EXPECT_EQ(unbound.primitiveJointIndex(0), -1);
}

TEST_F(ModelClassTest, TexturesLoadAsMdsAndReplacementsMatchByStem) {
  Model& model = ready("tex.mdl", {namedScene({"a", "b"}, "chara/Body_D.dds"), triangleResources()});
  ASSERT_EQ(model.textures().size(), 1u);  // both primitives name one texture
  const Texture& loaded = model.textures().begin()->second;
  EXPECT_STREQ(loaded.handle_.getPath(), "Body_D.mds");
  // The key is made from the full name in the graph, although the path loaded has lost its
  // directory and changed its extension.
  EXPECT_EQ(model.textures().begin()->first, crc32String("chara/Body_D.dds"));

  // A stem is the name without directory, extension and case, so both of these come down to
  // "body_d".
  EXPECT_EQ(Model::textureStemId("Body_D.dds"), Model::textureStemId("textures/body_d.tga"));
  Texture first, second;
  model.replaceTexture("textures/body_d.tga", &first);
  model.replaceTexture("Body_D.dds", &second);
  ASSERT_EQ(model.textureReplacements_.count(), 2u);
  EXPECT_EQ(model.textureReplacements_[0].count(), 1u);  // one record per slot
  // Both calls have the same stem, so the second replaces the first instead of adding a record.
  EXPECT_EQ(model.findTextureReplacement(Model::textureStemId("body_d")), &second);
  // No texture of this model has the stem "other", so nothing is stored.
  model.replaceTexture("other.dds", &first);
  EXPECT_EQ(model.findTextureReplacement(Model::textureStemId("other")), nullptr);
  model.clearTextureReplacements();
  EXPECT_EQ(model.findTextureReplacement(Model::textureStemId("body_d")), nullptr);

  // Owner texture pointers: only ready ones are given out.
  EXPECT_FALSE(model.modelTexturesReady());  // its one entry is null
  model.setPrimitiveTextures(1, &first, &second);
  // After the first call A is first and B is second. This one moves A to second, and the null
  // leaves B alone.
  model.setPrimitiveTextures(1, &second, nullptr);
  EXPECT_EQ(model.primitiveTexturesA_[1], &second);
  EXPECT_EQ(model.primitiveTexturesB_[1], &second);  // a null b leaves it
  EXPECT_EQ(model.primitiveTextureA(1), nullptr);    // not ready
  // Index 7 is past the two primitives and must be ignored.
  model.setPrimitiveTextures(7, &first, &first);
  // The textures are locals while the model lives on in models_, so it must not keep pointers to
  // them.
  model.clearPrimitiveTextures();
  EXPECT_EQ(model.primitiveTexturesB_[1], nullptr);
}

TEST_F(ModelClassTest, DebugItemsExposeTheirValues) {
  std::vector<CapturedItem> items;
  captured = &items;
  RenderConfig::hooks.debugWindow.addItem = [](MindowsFolder*, const DebugItem& item) {
    captured->push_back({item, item.label});
  };
  Model& model = ready("dbg.mdl", {namedScene({"gate_afterShape-P0"}), triangleResources()});
  // Kind 0 adds an item per switch, and the scene has one; the other kinds add one item each,
  // which makes four.
  for (std::int32_t kind : {0, 1, 2, 3}) model.addDebugItems(kind, nullptr);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].label, "gate");
  EXPECT_EQ(items[1].label, "CullingRate");
  EXPECT_EQ(items[1].item.maximum, 100.0f);
  EXPECT_EQ(items[2].label, "DrawBoundingSphere");
  EXPECT_EQ(items[3].label, "CHARA LIGHT POW");
  EXPECT_FLOAT_EQ(items[3].item.step, 0.01f);
  EXPECT_EQ(*static_cast<float*>(items[3].item.value), 1.0f);

  // Toggling the off-only switch's item to shown re-applies it as off.
  *static_cast<std::uint8_t*>(items[0].item.value) = 1;
  // A debug window writes the value first and then calls the callback, and the test does the same
  // by hand.
  items[0].item.callback(items[0].item.userData, nullptr);
  EXPECT_TRUE(model.isPrimitiveShown(0));
  EXPECT_FALSE(model.visibilitySwitchState("gate"));
}

TEST_F(ModelClassTest, WorldMatrixScaleKeepsOrReplacesRowLengths) {
  Model model;
  // The scale becomes the length of the three axis rows, so row 1 of an unturned matrix reads (0,
  // 3, 0).
  model.setScale({2.0f, 3.0f, 0.5f, 0.0f});
  EXPECT_FLOAT_EQ(model.worldMatrix_.row[1].y, 3.0f);
  math::Matrix4 turned = math::makeRotationY(math::kHalfPi);
  turned.row[3] = {4.0f, 5.0f, 6.0f, 1.0f};
  // The new rotation is taken at unit length and given the old row lengths: row 0 of a quarter
  // turn about y is (0, 0, -1), times 2 gives -2. The translation row is copied as it is.
  model.setWorldMatrixKeepScale(turned);
  EXPECT_NEAR(model.worldMatrix_.row[0].z, -2.0f, 1e-5f);
  EXPECT_FLOAT_EQ(model.worldMatrix_.row[3].x, 4.0f);
  // A zero row has no direction to stretch, so it cannot be brought to length 7.
  model.worldMatrix_.row[2] = {};
  model.setScale({1.0f, 1.0f, 7.0f, 0.0f});  // a zero row stays zero
  EXPECT_FLOAT_EQ(model.worldMatrix_.row[2].z, 0.0f);
}

}  // namespace
}  // namespace ovn
