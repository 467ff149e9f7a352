// Model setup records: every field read back from a written document, texts
// and element sizes checked against the document, and documents refused
// as a whole.
#include "game/resource/model_setup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "platform/file/file.h"
#include "tests/support/error_notice.h"
#include "tests/support/model_setup_writer.h"

namespace vask {
namespace {

class ModelSetupTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
  }
  void TearDown() override {
    handle_.release(true);
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  const ModelSetupRecord* load(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    platform::file::addMemoryFile(path.c_str(), bytes.data(), bytes.size());
    handle_.load(path.c_str());
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int pass = 0; pass < 10000 && handle_.isLoading(); ++pass) loader->update();
    return handle_.record();
  }

  LH_Json2Bin handle_;
};

TEST_F(ModelSetupTest, EveryFieldReadsBack) {
  ovn::test::ModelSetupSpec spec;
  spec.modelFile = "a.mdl";
  spec.motionPack = "pack";
  spec.motionPackAlt = "alt";
  spec.motionPackAlt2 = "alt2";
  spec.modelData = "a.bin";
  spec.physicsFile = "a.blp";
  spec.sightJoint = "Head";
  spec.radius = 0.4f;
  spec.height = 1.8f;
  spec.scale[0] = 1.5f;
  spec.sightLimits[3] = 0.25f;
  spec.setupBytes[2] = 7;
  spec.setupCount = -3;
  spec.motions = {{"m0.mtb", "MOT_0001"}, {"m1.mtb", "MOT_0002"}};
  ovn::test::ModelSetupAttachmentSpec sword;
  sword.id = 33;
  sword.modelName = "sword.mdl";
  sword.attachJoint = "RightHand";
  sword.rotationDegrees[1] = 90.0f;
  sword.offset[2] = 0.5f;
  sword.scale[0] = 2.0f;
  sword.physics = "sword.blp";
  sword.pinReference = true;
  spec.attachments = {sword};
  spec.sightJoints = {{"Neck", 0.5f, 1.0f}};
  spec.subResources = {{"extra", 9}};
  spec.effects = {{1, 0, 0xABCDu, 33}};
  spec.effectSlots = {{3, 1, 1, 0x1234u, "Head", 0.5f, 1.0f, 4.0f, 2.0f}};
  const ModelSetupRecord* r = load("full.msr", ovn::test::writeModelSetup(spec));
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->modelFile, "a.mdl");
  EXPECT_STREQ(r->motionPackAlt2, "alt2");
  EXPECT_STREQ(r->physicsFile, "a.blp");
  EXPECT_STREQ(r->sightJoint, "Head");
  EXPECT_EQ(r->radius, 0.4f);
  EXPECT_EQ(r->scale.x, 1.5f);
  EXPECT_EQ(r->scale.y, 1.0f);
  EXPECT_EQ(r->sightLimits[3], 0.25f);
  EXPECT_EQ(r->setupBytes[2], 7);
  EXPECT_EQ(r->setupCount, -3);
  ASSERT_EQ(r->motions.count(), 4u);
  EXPECT_STREQ(r->motions[3], "MOT_0002");
  ASSERT_EQ(r->attachments.count(), 1u);
  const ModelSetupAttachment& a = r->attachments[0];
  EXPECT_EQ(a.id, 33);
  EXPECT_STREQ(a.modelName, "sword.mdl");
  EXPECT_EQ(a.attachNode, ovn::crc32String("RightHand"));
  EXPECT_NEAR(a.rotation.y, ovn::math::kPi / 2.0f, 1e-6f);
  EXPECT_EQ(a.offset.z, 0.5f);
  EXPECT_EQ(a.scale.x, 2.0f);
  EXPECT_STREQ(a.motionPack, "");
  EXPECT_STREQ(a.physics, "sword.blp");
  EXPECT_TRUE(a.pinReference);
  EXPECT_FALSE(a.fullReset);
  ASSERT_EQ(r->sightJoints.count(), 1u);
  EXPECT_EQ(r->sightJoints[0].b, 1.0f);
  ASSERT_EQ(r->subResources.count(), 1u);
  EXPECT_EQ(r->subResources[0].value, 9);
  ASSERT_EQ(r->effects.count(), 1u);
  EXPECT_EQ(r->effects[0].effectId, 0xABCDu);
  EXPECT_EQ(r->effects[0].partId, 33);
  ASSERT_EQ(r->effectSlots.count(), 1u);
  EXPECT_EQ(r->effectSlots[0].group, 3);
  EXPECT_EQ(r->effectSlots[0].joint, ovn::crc32String("Head"));
  EXPECT_EQ(r->effectSlots[0].speedLimit, 4.0f);
}

TEST_F(ModelSetupTest, BadTextsSizesAndDocumentsAreRefusedWhole) {
  ovn::test::ModelSetupSpec spec;
  spec.modelFile = "a.mdl";
  spec.motions = {{"m0.mtb", "MOT_0001"}};
  struct Case {
    const char* what;
    void (*damage)(ovn::test::Json2BinSpec&);
    const char* reason;
  };
  const Case cases[] = {
      {"text index past the pool", [](ovn::test::Json2BinSpec& d) { d.blocks[0].elements[0] = 0x40; },
       "setup record text out of range"},
      {"motion element too small", [](ovn::test::Json2BinSpec& d) { d.blocks[0].elementSize = 3; },
       "setup record element too small"},
      {"attachment element too small",
       [](ovn::test::Json2BinSpec& d) {
         d.blocks[1].elementSize = 61;
         d.blocks[1].elementCount = 1;
       },
       "setup record element too small"},
      {"five blocks", [](ovn::test::Json2BinSpec& d) { d.blocks.pop_back(); }, "not a json2bin document"},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ovn::test::Json2BinSpec document = ovn::test::modelSetupJson2Bin(spec);
    c.damage(document);
    const std::string path = "bad" + std::to_string(index++) + ".msr";
    EXPECT_EQ(load(path, ovn::test::writeJson2Bin(document)), nullptr);
    EXPECT_EQ(ovn::test::countErrorNotices("LoadError: " + path + " (" + c.reason + ")"), 1);
  }
}

}  // namespace
}  // namespace vask
