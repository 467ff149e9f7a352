// The model accessory: its record and own files, the idle motion's random
// start (through overridden hooks, and on a real model with its motion set),
// and the wait effect in the camp colour while the player is in the gadget's
// area.

#include "game/stage/gadget/accessories_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <type_traits>

#include "engine/core/json.h"
#include "engine/core/load/loader.h"
#include "engine/model/model_pack.h"
#include "engine/model/scene_graph.h"
#include "game/database/gadget_db.h"
#include "game/database/motion_table.h"
#include "game/database/stage_data.h"
#include "game/resource/animated_model.h"
#include "game/rules/territory_manager.h"
#include "game/stage/gadget/gadget_collision.h"
#include "game/stage/gadget/gadget_group.h"
#include "game/stage/gadget/gadget_manager.h"
#include "tests/game/resource/animated_model_fixture.h"
#include "tests/game/stage/gadget/accessory_effects_fixture.h"
#include "tests/support/chr_writer.h"

namespace vask::test::accessories_model_test {
namespace {

// Starts are recorded; the motion set's count is the test's.
class RecordingModel final : public Accessories_Model {
public:
  using Accessories_Model::Accessories_Model;
  std::int32_t countMotions() const override { return motions; }
  void startIdleMotion(std::int32_t motion) override { starts.push_back(motion); }
  std::int32_t motions = 0;
  std::vector<std::int32_t> starts;
};

struct ModelFields {
  const char* model = "";
  const char* collision = "";
  const char* label = "";
  std::uint8_t hidden = 0;
};

class AccessoriesModelTest : public AccessoryEffectsFixture {
protected:
  // A model accessory of the fields with row as its data record (none for
  // null), set up; motions its motion set's count (for the stand-in).
  template <class Kind = RecordingModel>
  Kind* add(const ModelFields& fields, const GadgetData* row = nullptr, std::int32_t motions = 0) {
    shapes_.assign(24, 0.0f);
    shapes_[8] = 90.0f;  // rotation x of the first shape, degrees
    AccessoryRecord& record = newRecord(Accessories_Model::kRecordSize)
                                  .text(0, keep("ACS_MODEL"))
                                  .put(16, ovn::math::Vector4{1.0f, 2.0f, 3.0f, 0.0f})
                                  .put(32, ovn::math::Vector4{2.0f, 1.0f, 1.0f, 0.0f})
                                  .list(64, 72, shapes_.data(), 1)
                                  .list(80, 88, shapes_.data() + 12, 1)
                                  .text(96, keep(fields.label))
                                  .put(104, std::int32_t{7})
                                  .put(108, fields.hidden)
                                  .put(109, std::uint8_t{1})
                                  .text(120, keep(fields.model))
                                  .text(128, keep(fields.collision))
                                  .text(136, keep("aux"));
    auto* gadget =
        new ("Gadget") Kind(group_, "ACS_MODEL", ActorBase::kCategoryGadget, group_->id(), record.data(), 1);
    gadget->gadgetData_ = row;
    if constexpr (std::is_same_v<Kind, RecordingModel>) gadget->motions = motions;
    setUp(gadget);
    return gadget;
  }
  // A row with a model of its own and the wait effect.
  GadgetData row(bool shadow, const char* waitEffect = "fx_a") {
    GadgetData data = gadgetRecord(1, 3);
    data.shadow = shadow;
    std::snprintf(data.mdl_name, sizeof data.mdl_name, "row_model");
    std::snprintf(data.wait_effect, sizeof data.wait_effect, "%s", waitEffect);
    data.col_type = 0;
    return data;
  }
  void enterGroupArea() { player_->setArea(static_cast<std::int32_t>(group_->id()), 1); }
  const float* colourOf(const Accessories_Model* model) const {
    const ovn::EffectPlayRequest* request = requestOf(model, model->effectId_);
    return request ? request->color : nullptr;
  }

  std::vector<float> shapes_;
};

TEST_F(AccessoriesModelTest, RecordGivesShapesLabelValuesAndItsOwnFileNames) {
  RecordingModel* model = add({"crate", "crate_col", "lamp", 0});
  ASSERT_EQ(model->shapes_.count(), 2u);
  EXPECT_EQ(model->shapes_[0].kind, 0);
  EXPECT_NEAR(model->shapes_[0].rotation.x, 1.5707963f, 1e-6f);
  EXPECT_EQ(model->shapes_[1].kind, 1);
  EXPECT_EQ(model->labelId_, ovn::crc32String("lamp"));
  EXPECT_EQ(model->placementValue_, 7);
  EXPECT_EQ(model->areaMode_, 1);
  EXPECT_STREQ(model->modelFile_.c_str(), "crate.mdl");
  EXPECT_STREQ(model->collisionFile_.c_str(), "crate_col");
  EXPECT_STREQ(model->auxText_.c_str(), "aux");
  EXPECT_EQ(model->scale_.x, 2.0f);
  EXPECT_EQ(model->ready_, 1);
  EXPECT_EQ(model->enabled_, 1);

  RecordingModel* plain = add({});
  EXPECT_STREQ(plain->modelFile_.c_str(), "");  // no ".mdl" alone
  EXPECT_EQ(plain->labelId_, 0u);
  EXPECT_EQ(add({"", "", "", 1})->enabled_, 0);  // hidden at start
}

TEST_F(AccessoriesModelTest, TheStageSequencePlacesOneFromItsOwnRecordIntoTheSystemGroup) {
  AccessoryRecord& record = newRecord(Accessories_Model::kRecordSize).text(0, keep("ACS_MODEL")).text(120, keep("pot"));
  frame();  // the system group exists from the manager's first query on
  auto* made = dynamic_cast<Accessories_Model*>(manager_->createModelAccessory(record.data(), "ACS_MODEL", 0, 0));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->groupId_, manager_->systemGroupId());
  EXPECT_STREQ(made->modelFile_.c_str(), "pot.mdl");
  EXPECT_EQ(manager_->createModelAccessory(record.data(), "ACS_MODEL", 12345, 0), nullptr);
}

TEST_F(AccessoriesModelTest, AScenesSpawnRecordMakesAModelGadgetOfItsActorCodeInTheSystemGroup) {
  frame();
  GadgetGroup* system = manager_->findGroup(manager_->systemGroupId());
  ASSERT_NE(system, nullptr);
  system->setLoadState(GadgetGroup::kReady);
  GadgetSpawnRecord spawn;
  spawn.actorCode = "ACS_SKY_BALL";
  spawn.position = {1.0f, -2.0f, 3.0f, 0.0f};
  spawn.scale = {2.0f, 2.0f, 2.0f, 0.0f};
  spawn.recordName = "StageSelectSkyBall";
  auto* made = dynamic_cast<Accessories_Model*>(manager_->spawnModelGadget(spawn, "ACS_SKY_BALL", 0, 0));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->groupId_, manager_->systemGroupId());
  EXPECT_STREQ(made->getGadgetName(), "ACS_SKY_BALL");
  EXPECT_EQ(made->labelId_, ovn::crc32String("StageSelectSkyBall"));
  EXPECT_EQ(made->getPosition().y, -2.0f);
  EXPECT_EQ(made->scale_.x, 2.0f);
  EXPECT_EQ(made->getRotation().y, 0.0f);
  EXPECT_STREQ(made->modelFile_.c_str(), "");  // the row's model
  EXPECT_EQ(system->loadState(), GadgetGroup::kGadgetsCreated);  // it sets the new gadget up
  // A group the manager lacks: nothing made, no group added.
  const std::uint32_t groups = manager_->groupCount();
  EXPECT_EQ(manager_->spawnModelGadget(spawn, "ACS_SKY_BALL", 12345, 0), nullptr);
  EXPECT_EQ(manager_->groupCount(), groups);
}

TEST_F(AccessoriesModelTest, AnOwnModelTakesFlagsByTheRowsShadowAndTheRowsModelOtherwise) {
  struct Case {
    const char* model;
    bool shadow;
    std::uint32_t flags;
  };
  for (const Case& c : {Case{"crate", true, 0x4007u}, Case{"crate", false, 0x4005u},
                        // The row's, static without a motion set.
                        Case{"", true,
                             GadgetBase::kModelFlags | AnimatedModel::kFlagShadow | AnimatedModel::kFlagNoController}}) {
    const GadgetData data = row(c.shadow);
    RecordingModel* model = add({c.model}, &data);
    ASSERT_NE(model->getModel(), nullptr) << c.model;
    EXPECT_EQ(model->getModel()->flags() & ~AnimatedModel::kFlagAlways, c.flags & ~AnimatedModel::kFlagAlways)
        << c.model << " " << c.shadow;
  }
  // The record's collision file is loaded as a mesh file; without one the
  // row's (none here) is used.
  const GadgetData data = row(false);
  RecordingModel* own = add({"crate", "crate_col"}, &data);
  ASSERT_NE(own->collision_, nullptr);
  EXPECT_STREQ(own->collision_->params_.name.c_str(), "crate_col");
  EXPECT_EQ(own->collision_->params_.type, static_cast<std::uint32_t>(GadgetCollision::kMeshFile));
  EXPECT_EQ(add({"crate"}, &data)->collision_, nullptr);
}

TEST_F(AccessoriesModelTest, FiveMotionsStartAtARandomOneOfThem) {
  const GadgetData data = row(false);
  std::set<std::int32_t> seen;
  for (int i = 0; i < 60; ++i) {
    RecordingModel* model = add({"crate"}, &data, 5);
    ASSERT_EQ(model->starts.size(), 1u);
    EXPECT_GE(model->starts[0], 0);
    EXPECT_LE(model->starts[0], 4);
    seen.insert(model->starts[0]);
    model->destroyNow();
  }
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_TRUE(add({"crate"}, &data, 0)->starts.empty());  // no motions
  EXPECT_TRUE(add({}, nullptr, 5)->starts.empty());       // no model
}

// A small body "crate.mdl" and its motion set "crate_motions.txt" of the
// motion table's first five motions, motion i lasting i + 1 seconds. The
// body is held loaded with its primitive marked skinned, as its shader
// binding would mark a game model: an own model's flags give it a motion
// controller only then.
class AccessoriesModelMotionTest : public AccessoriesModelTest {
protected:
  static constexpr std::int32_t kMotions = 5;

  void SetUp() override {
    AccessoriesModelTest::SetUp();
    ovn::JsonDocument table;
    table.parse("{\"BASE_MOTION\": [\"ACS_0\", \"ACS_1\", \"ACS_2\", \"ACS_3\", \"ACS_4\"], \"PARTS_MOTION\": []}");
    MotionTable::build(table.root());
    const std::string body =
        addResolved("crate.mdl", ovn::test::writePackBlocks({ovn::test::onePrimitiveScene("crate"), std::nullopt,
                                                             std::nullopt, bodyBoneTree(), bodyAnimationSkeleton()}));
    body_.load(body.c_str(), false, false);
    GadgetFixture::settle();
    ASSERT_NE(body_.getSceneGraph(), nullptr);
    body_.getSceneGraph()->variations[0].primitives[0].skinKind = ovn::Primitive::kSkinned;
    std::vector<std::vector<std::string>> lines;
    for (std::int32_t i = 0; i < kMotions; ++i) {
      const std::string name = "ACS_" + std::to_string(i);
      addResolved(name + ".mtb", hipsMotion(0.5f, static_cast<float>(i + 1)));
      lines.push_back({"MOTION", name + ".mtb", name});
    }
    const std::string list = ovn::test::writeTabLines(lines);
    addFile(std::string(GadgetBase::kDataFolder) + "crate_motions.txt", {list.begin(), list.end()});
  }
  void TearDown() override {
    body_.release(false);
    AccessoriesModelTest::TearDown();
    MotionTable::destroy();
  }
  // A file where the loader's path resolver looks for path; that place.
  static std::string addResolved(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    char resolved[ovn::Loader::kPathCapacity];
    EXPECT_TRUE(ovn::Loader::resolvePath(resolved, path.c_str())) << path;
    addFile(resolved, bytes);
    return resolved;
  }

  ovn::LH_Model body_;
};

TEST_F(AccessoriesModelMotionTest, TheRealModelPlaysARandomMotionOfItsSetFromAFrameInsideIt) {
  GadgetData data = row(false);
  std::snprintf(data.motion_set_list, sizeof data.motion_set_list, "crate_motions.txt");
  std::set<std::int32_t> seen;
  float latest = 0.0f;
  for (int i = 0; i < 60; ++i) {
    auto* gadget = add<Accessories_Model>({"crate"}, &data);
    const AnimatedModel* model = gadget->getModel();
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(model->isReady());
    const std::int32_t motion = model->getMotionId(0);
    ASSERT_GE(motion, 0);
    ASSERT_LT(motion, kMotions);
    EXPECT_TRUE(model->isLayerPlaying(0));
    EXPECT_EQ(model->getMotionSpeed(0), 1.0f);
    // The motion's own length: the set's entry of that id was started.
    EXPECT_FLOAT_EQ(model->getMotionEndFrame(0), 30.0f * static_cast<float>(motion + 1)) << motion;
    EXPECT_GE(model->getMotionFrame(0), 0.0f);
    EXPECT_LE(model->getMotionFrame(0), model->getMotionEndFrame(0));
    latest = std::max(latest, model->getMotionFrame(0));
    seen.insert(motion);
    gadget->destroyNow();
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kMotions));
  EXPECT_GT(latest, 0.0f);  // not always from the start

  // Without a motion set nothing starts (the skinned body still has its
  // controller).
  const GadgetData still = row(false);
  const AnimatedModel* model = add<Accessories_Model>({"crate"}, &still)->getModel();
  ASSERT_NE(model, nullptr);
  ASSERT_NE(model->controller(), nullptr);
  EXPECT_EQ(model->getMotionId(0), -1);
  EXPECT_FALSE(model->isLayerPlaying(0));
}

TEST_F(AccessoriesModelMotionTest, AnEventMotionPlaysOnLayer0AndItsHoldKeepsThePose) {
  GadgetData data = row(false);
  std::snprintf(data.motion_set_list, sizeof data.motion_set_list, "crate_motions.txt");
  auto* gadget = add<Accessories_Model>({"crate"}, &data);
  AnimatedModel* model = gadget->getModel();
  ASSERT_NE(model, nullptr);
  ASSERT_TRUE(model->isReady());
  ASSERT_NE(gadget->getModelNode(), nullptr);
  EXPECT_EQ(gadget->getModelNode(), &model->worldMatrix());
  gadget->playGadgetMotion(3, 12.0f, -1.0f, false, true, 2.0f);
  EXPECT_EQ(model->getMotionId(0), 3);
  EXPECT_FLOAT_EQ(model->getMotionFrame(0), 12.0f);
  EXPECT_EQ(model->getMotionSpeed(0), 2.0f);
  EXPECT_FALSE(model->isMotionLoop(0));
  gadget->stopGadgetMotion();
  EXPECT_EQ(model->getMotionId(0), 3);
  EXPECT_EQ(model->getMotionSpeed(0), 0.0f);
  // Without a model there is no node and nothing plays.
  const GadgetData bare = row(false);
  GadgetBase* plain = addGadget(group_, 1, &bare);
  EXPECT_EQ(plain->getModelNode(), nullptr);
  plain->playGadgetMotion(3, 0.0f, -1.0f, false, true, 1.0f);
  plain->stopGadgetMotion();
}

TEST_F(AccessoriesModelTest, TheWaitEffectPlaysWhileThePlayerIsInTheAreaInItsCampColour) {
  StageData set;
  AreaData& area = set.areas[set.areaCount_++];
  area.resourceName_ = "A1";
  area.resourceId = group_->id();
  area.areaSide_ = 2;
  const GadgetData data = row(false);
  RecordingModel* model = add({}, &data);
  drawnFrames(2);
  EXPECT_EQ(model->effectId_, 0);  // the player stands elsewhere

  enterGroupArea();
  drawnFrames(2);
  ASSERT_NE(model->effectId_, 0);
  ASSERT_NE(colourOf(model), nullptr);
  // No territory manager: the player's camp.
  EXPECT_EQ(std::vector<float>(colourOf(model), colourOf(model) + 4),
            (std::vector<float>{0.35f, 0.6f, 1.0f, 1.0f}));

  TerritoryManager* territory = TerritoryManager::create(root_, &set, "st001", 0, false, true, 0, 1, 7, 9);
  ASSERT_NE(territory, nullptr);
  ASSERT_EQ(territory->getAreaOwner(group_->id()), 2);
  drawnFrame();
  EXPECT_EQ(std::vector<float>(colourOf(model), colourOf(model) + 4),
            (std::vector<float>{1.0f, 0.35f, 0.35f, 1.0f}));
  for (std::int32_t owner : {0, 1, 3}) {
    EXPECT_EQ(Accessories_Model::campColour(owner)[0], 0.35f) << owner;
  }

  const std::int32_t playing = model->effectId_;
  player_->setArea(-1, 1);
  drawnFrame();
  EXPECT_EQ(model->effectId_, 0);
  EXPECT_EQ(requestOf(model, playing), nullptr);  // stopped
  EXPECT_EQ(model->effectAllowed_, 0);
}

TEST_F(AccessoriesModelTest, HideStopsTheWaitEffectAndShowStartsItAgain) {
  const GadgetData data = row(false);
  RecordingModel* model = add({}, &data);
  enterGroupArea();
  drawnFrames(2);
  ASSERT_NE(model->effectId_, 0);
  post(AccessoryGadgetBase::kCodeMenuHide);
  drawnFrame();
  EXPECT_EQ(model->enabled_, 0);
  EXPECT_EQ(model->effectId_, 0);  // inactive: stopped by the draw
  post(AccessoryGadgetBase::kCodeMenuShow);
  drawnFrames(2);
  EXPECT_EQ(model->enabled_, 1);
  EXPECT_NE(model->effectId_, 0);

  // A row without a wait effect never plays one.
  const GadgetData silent = row(false, "");
  RecordingModel* quiet = add({}, &silent);
  drawnFrames(2);
  EXPECT_EQ(quiet->waitEffectName_, nullptr);
  EXPECT_EQ(quiet->effectId_, 0);
}

}  // namespace
}  // namespace vask::test::accessories_model_test
