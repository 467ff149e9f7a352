// The scene's own model: which name is a stage model, which file a load
// chooses (automatic assignment, the master models by the player's
// gender), the motion list and the model flags it makes, and where the
// drawn orientation comes from.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/task_base.h"
#include "engine/core/name_id.h"
#include "game/event/event3d/event3d_actor_factory.h"
#include "game/event/event3d/event3d_cut.h"
#include "game/event/event3d/event3d_model.h"
#include "game/event/event3d/event3d_task.h"
#include "game/resource/animated_model.h"
#include "game/stage/game_task.h"
#include "tests/support/event3d_document_writer.h"

namespace vask {
namespace {

using ovn::math::Vector4;

// The check covers the whole string, directory included, and is case sensitive; only the extension
// is left out of it. So "Attach.mdl" and "stage/attach.mdl" are ordinary models. fileName() always
// ends in .mdl, whether it replaces an extension ("chr_004.x" gives "chr_004.mdl") or adds a
// missing one, while file() keeps the name exactly as given.
TEST(Event3dModel, OnlyAttachUnderAnyExtensionIsTheStageModel) {
  struct Case {
    const char* file;
    bool stage;
    const char* fileName;
  };
  const Case cases[] = {
      {"attach.mdl", true, "attach.mdl"},  {"attach.fbx", true, "attach.mdl"}, {"attach", true, "attach.mdl"},
      {"Attach.mdl", false, "Attach.mdl"}, {"attach2.mdl", false, "attach2.mdl"},
      {"stage/attach.mdl", false, "stage/attach.mdl"}, {"chr_004.x", false, "chr_004.mdl"},
  };
  for (const Case& c : cases) {
    Event3dModel model(nullptr, c.file, 0);
    EXPECT_EQ(model.isStageModel(), c.stage) << c.file;
    EXPECT_STREQ(model.fileName().c_str(), c.fileName) << c.file;
    EXPECT_STREQ(model.file().c_str(), c.file);
  }
}

TEST(Event3dModel, LoadChoosesTheFileByAssignmentAndThePlayersGender) {
  ovn::TaskBase root(nullptr, "Event3dModelTestRoot", 0, 0);
  struct Case {
    const char* file;
    std::int32_t autoAssign;
    std::int32_t gender;  // -1: no game task
    const char* model;
    std::int32_t charaId;
    const char* skeleton;
  };
  // With assignment 0 a master model follows the gender: for a female player the 0 after "SV5"
  // becomes 1, so SV5010 turns into SV5110 and SV5021 into SV5121. SV5030 is no master model and
  // keeps its name, with character id -1. Assignment 1 puts OB1000.mdl in place of any name here,
  // a master's included; 2 leaves the model without a file; -3 acts like 0.
  const Case cases[] = {
      {"SV5010.mdl", 0, 1, "SV5110.mdl", Event3dModel::kCharaIdFemale, ""},
      {"SV5010.mdl", 0, 0, "SV5010.mdl", Event3dModel::kCharaIdMale, ""},
      {"SV5010.mdl", 0, -1, "SV5010.mdl", Event3dModel::kCharaIdMale, ""},
      {"SV5021.fbx", 0, 1, "SV5121.mdl", Event3dModel::kCharaIdFemale, ""},
      {"SV5030.mdl", 0, 1, "SV5030.mdl", -1, ""},
      {"chr_004.mdl", 1, 1, "OB1000.mdl", -1, ""},
      {"SV5010.mdl", 1, 1, "OB1000.mdl", -1, ""},
      {"chr_004.mdl", 2, 0, "", -1, ""},
      {"ch024_m01_00.mdl", 0, 0, "ch024_m01_00.mdl", -1, "ch024_m01_00_skl.skl"},
      {"ch024_m01_00.mdl", -3, 0, "ch024_m01_00.mdl", -1, "ch024_m01_00_skl.skl"},
      {"attach.mdl", 0, 1, "attach.mdl", -1, ""},
      {"", 0, 1, "", -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.autoAssign) + " " + std::to_string(c.gender));
    // Without a game task there is no gender to ask for, and the master model falls back to the
    // male one. The delete at the end of each round matters for this: a task left over from the
    // row before would supply its gender to the -1 row.
    GameTask* game = c.gender >= 0 ? GameTask::createInstance(&root) : nullptr;
    if (game) game->setGender(c.gender);
    Event3dModel model(nullptr, c.file, 0);
    model.setAutoAssign(c.autoAssign);
    model.load();
    EXPECT_STREQ(model.modelFile().c_str(), c.model);
    // The id is the hash of the chosen file, not of the requested one, and stays 0 when nothing
    // was chosen.
    EXPECT_EQ(model.modelFileId(), c.model[0] ? ovn::crc32String(c.model) : 0u);
    EXPECT_EQ(model.charaId(), c.charaId);
    EXPECT_STREQ(model.skeletonFile().c_str(), c.skeleton);
    delete game;
  }
  // A name longer than the file capacity loads nothing rather than a cut one.
  Event3dModel longName(nullptr, (std::string(300, 'a') + ".mdl").c_str(), 0);
  longName.load();
  EXPECT_TRUE(longName.modelFile().empty());
}

TEST(Event3dModel, MotionsAreListedOnceInOrderAndDecideTheModelFlags) {
  Event3dModel bare(nullptr, "prop.mdl", 0);
  // The flags add up: 19 is 17 plus 2, and setFlags(0) takes the 2 away. Having effects then
  // trades 1 for 32, so 17 becomes 48.
  EXPECT_EQ(bare.modelFlags(), 19u);
  bare.setFlags(0);
  EXPECT_EQ(bare.modelFlags(), 17u);
  bare.setHasEffects(true);
  EXPECT_EQ(bare.modelFlags(), 48u);

  Event3dModel model(nullptr, "prop.mdl", 0);
  model.addMotion(nullptr, 0);
  model.addMotion("walk.mtb", 0);
  model.addMotion("run.mtb", 1);
  // A repeated name adds no entry and does not touch the first one: walk.mtb keeps flag 0 although
  // 1 is passed here. Ids are list positions, so jump.mtb gets 2 rather than 3.
  model.addMotion("walk.mtb", 1);
  model.addMotion("jump.mtb", 0);
  ASSERT_EQ(model.motions().count(), 3u);
  const char* names[] = {"walk.mtb", "run.mtb", "jump.mtb"};
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(model.motions()[i].motionId, static_cast<std::int32_t>(i));
    EXPECT_STREQ(model.motions()[i].name.c_str(), names[i]);
  }
  EXPECT_EQ(model.motions()[0].flag, 0);
  EXPECT_TRUE(model.hasMotion(ovn::crc32String("run.mtb")));
  EXPECT_FALSE(model.hasMotion(ovn::crc32String("fly.mtb")));
  // Motions trade 1 for 32 just as effects do: the default 19 becomes 50.
  EXPECT_EQ(model.modelFlags(), 50u);
  // Without a model nothing plays and no pose is answered.
  model.playMotion(0, 1.0f, "walk.mtb", 0.0f, 1.0f, 0.0f, -1.0f, false, true);
  EXPECT_EQ(model.poseAtJoint("walk.mtb", "Reference"), nullptr);
  EXPECT_EQ(model.playEffect("smoke.eff", Vector4{}, Vector4{}, 1.0f, true, 0.0f), -1);
}

TEST(Event3dModel, TheDrawnOrientationIsTheMatrixThatBeginSets) {
  Event3dModel model(nullptr, "prop.mdl", 0);
  const Vector4 turned{0.0f, 1.5707964f, 0.0f, 0.0f};
  // setRotation only stores the angles. The matrix stays the identity until begin() builds it.
  model.setRotation(turned);
  EXPECT_FLOAT_EQ(model.getRotation().y, turned.y);
  EXPECT_FLOAT_EQ(model.getWorldMatrix()->row[0].x, 1.0f);
  EXPECT_FLOAT_EQ(model.getWorldMatrix()->row[2].z, 1.0f);
  model.begin(Vector4{1.0f, 2.0f, 3.0f, 0.0f}, turned);
  EXPECT_TRUE(model.isVisible());
  EXPECT_NEAR(model.getWorldMatrix()->row[0].x, 0.0f, 1e-6f);
  // A quarter turn about y moves the x axis onto z; the sign is left open by taking the absolute
  // value.
  EXPECT_NEAR(std::abs(model.getWorldMatrix()->row[0].z), 1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(model.getWorldMatrix()->row[3].x, 1.0f);
  EXPECT_FLOAT_EQ(model.getWorldMatrix()->row[3].z, 3.0f);
  // The translation row ends in 1 even though the position handed to begin() has w = 0.
  EXPECT_FLOAT_EQ(model.getWorldMatrix()->row[3].w, 1.0f);
}

TEST(Event3dModel, TheStageModelsMotionNamesTheCutBeingRead) {
  ovn::test::Event3dXmlDocument document;
  for (const char* name : {"c0", "c1"}) {
    ovn::test::Event3dXmlCut cut = ovn::test::event3dCut(name, 0.0f, 30.0f);
    ovn::test::Event3dXmlSequence stage;
    stage.attributes = {{"name", "Model"}, {"file", "attach.mdl"}, {"id", "0"}};
    cut.sequences.push_back(stage);
    document.cuts.push_back(cut);
  }
  const std::string bytes = ovn::test::event3dDocument(document);
  // The constructor itself reads the document, so both cuts exist as soon as it returns.
  std::unique_ptr<Event3dTask> task(new ("Event3dTask") Event3dTask(
      bytes.data(), static_cast<std::uint32_t>(bytes.size()), "ev_stage", Event3dTask::kKindAbsolute, 1, 0));
  ASSERT_EQ(task->getCutCount(), 2u);
  auto* stage = dynamic_cast<Event3dModel*>(task->getActorFactory()->at(0));
  ASSERT_NE(stage, nullptr);
  ASSERT_TRUE(stage->isStageModel());
  // Reading has finished by now and the last cut read, c1, is still the current one. The motion
  // name therefore lands on cut 1 and leaves cut 0 empty.
  stage->addMotion("stage_c1.mtb", 0);
  EXPECT_TRUE(task->getCut(0)->getMotionName().empty());
  EXPECT_STREQ(task->getCut(1)->getMotionName().c_str(), "stage_c1.mtb");
}

}  // namespace
}  // namespace vask
