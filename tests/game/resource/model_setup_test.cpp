// Model setup records: every field read back from a written document, texts
// and element sizes checked against the document, documents refused as a
// whole, and a character definition read as the record.
#include "game/resource/model_setup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "game/resource/chr_loader.h"
#include "platform/file/file.h"
#include "tests/support/chr_writer.h"
#include "tests/support/error_notice.h"
#include "tests/support/model_setup_writer.h"

namespace vask {
namespace {

// The sword both forms of a record attach: id 33 at the right hand, turned
// 90 degrees about y, raised 0.5, twice as wide, with its physics file.
void expectSword(const ModelSetupAttachment& a) {
  EXPECT_EQ(a.id, 33);
  EXPECT_STREQ(a.modelName, "sword.mdl");
  // Joints are held as the CRC of their name, so the text itself cannot be read back here.
  EXPECT_EQ(a.attachNode, ovn::crc32String("RightHand"));
  // Both source forms give the angle in degrees and the record holds radians: 90 becomes pi / 2,
  // with a tolerance for the conversion.
  EXPECT_NEAR(a.rotation.y, ovn::math::kPi / 2.0f, 1e-6f);
  EXPECT_EQ(a.offset.z, 0.5f);
  EXPECT_EQ(a.scale.x, 2.0f);
  EXPECT_STREQ(a.physics, "sword.blp");
  EXPECT_TRUE(a.pinReference);
  EXPECT_FALSE(a.fullReset);
}

class ModelSetupTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
  }
  void TearDown() override {
    // The handle is a fixture member and outlives the test body, so it must give up its document
    // while the loader still exists. The forced collect follows the release, and the loader goes
    // before the error messages it reports through.
    handle_.release(true);
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  // Registers the bytes as a memory file, requests it and runs the loader on this thread until the
  // handle settles. The limit of 10000 passes turns a load that never ends into a failed
  // expectation instead of a hang. A refused document gives null.
  const ModelSetupRecord* load(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    platform::file::addMemoryFile(path.c_str(), bytes.data(), bytes.size());
    handle_.load(path.c_str());
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int pass = 0; pass < 10000 && handle_.isLoading(); ++pass) loader->update();
    return handle_.record();
  }

  // Kept in the fixture so that the document stays held while a test reads the record that load
  // returned.
  LH_Json2Bin handle_;
};

// Most values differ from each other and several are set in only one element of an array, so a
// field read from a neighbour's place shows up.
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
  // A negative count shows that the field is read as signed.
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
  // Only x was set in the spec, so y shows the writer's default of 1 and that x did not spill
  // over.
  EXPECT_EQ(r->scale.y, 1.0f);
  EXPECT_EQ(r->sightLimits[3], 0.25f);
  EXPECT_EQ(r->setupBytes[2], 7);
  EXPECT_EQ(r->setupCount, -3);
  // Motions are a flat list of texts, file then name: two motions give four texts, and index 3 is
  // the name of the second.
  ASSERT_EQ(r->motions.count(), 4u);
  EXPECT_STREQ(r->motions[3], "MOT_0002");
  ASSERT_EQ(r->attachments.count(), 1u);
  expectSword(r->attachments[0]);
  // The sword's spec names no motion pack; a text left out reads as an empty string, not as null.
  EXPECT_STREQ(r->attachments[0].motionPack, "");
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

// Each case breaks one thing in an otherwise good document. The handle must then give no record at
// all, rather than one with the damaged part left out, and the reason must be reported.
TEST_F(ModelSetupTest, BadTextsSizesAndDocumentsAreRefusedWhole) {
  ovn::test::ModelSetupSpec spec;
  spec.modelFile = "a.mdl";
  spec.motions = {{"m0.mtb", "MOT_0001"}};
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing.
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
         // The spec has no attachments, so the count is raised to 1 as well; with the size alone
         // the block would still describe an empty list.
         d.blocks[1].elementSize = 61;
         d.blocks[1].elementCount = 1;
       },
       "setup record element too small"},
      {"five blocks", [](ovn::test::Json2BinSpec& d) { d.blocks.pop_back(); }, "not a json2bin document"},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Built afresh for each case so that one case's damage does not carry over into the next.
    ovn::test::Json2BinSpec document = ovn::test::modelSetupJson2Bin(spec);
    c.damage(document);
    // Each case has its own path, bad0.msr to bad3.msr, so no case can meet an earlier case's core
    // and each notice can be counted by its path.
    const std::string path = "bad" + std::to_string(index++) + ".msr";
    EXPECT_EQ(load(path, ovn::test::writeJson2Bin(document)), nullptr);
    // Exactly one notice: a refusal is neither silent nor reported twice.
    EXPECT_EQ(ovn::test::countErrorNotices("LoadError: " + path + " (" + c.reason + ")"), 1);
  }
}

// A costume names its character definition: the slot's record is that
// definition, from the one core every reader of the file shares.
TEST_F(ModelSetupTest, ACharacterDefinitionIsReadAsTheRecordFromItsSharedCore) {
  using ovn::test::keywordWithId;
  // The same sword as in the binary test, spread over two lines: its physics file stands on a line
  // of its own and joins the attachment through the shared id 33.
  const std::string text = ovn::test::writeTabLines({
      {"MODEL", "ch001.mdl"},
      {"MOTION", "m0.mtb", "MOT_0001"},
      {keywordWithId(0x0D1C9214), "pack"},
      {keywordWithId(0xFCE1FD49), "alt"},
      {keywordWithId(0x9D00559A), "alt2"},
      {keywordWithId(0x089B5828), "ch001.skl"},
      {keywordWithId(0x5304F12B), "ch001.blp"},
      {"COLLISION", "0.4", "1.7"},
      {"SCALE", "1.5", "1", "1"},
      {keywordWithId(0x16FECCFF), "33", "sword.mdl", "RightHand", "0", "90", "0", "0", "0", "0.5", "2", "1", "1",
       "sword.pack", "true", "false"},
      {keywordWithId(0xC412B034), "33", "sword.blp"},
      {keywordWithId(0xDECBD28A), "Head", "Neck", "0", "0", "0", "90"},
      {keywordWithId(0x3D68F6A8), "Neck", "0.5", "1"},
      {keywordWithId(0x72D237A2), "extra", "9"},
      {"ADDEFFECT", "eff", "true", "", "", "33"},
      {"EVENT_EFFECT_2", "false"},
      {keywordWithId(0xB6F095B4), "253"},
  });
  const char* path = "resource/common/character/ch001_C00.Chr";
  LH_Chr definition;
  // This request comes before the file exists; load adds the file and then runs the loader, which
  // serves both handles.
  definition.load(path);
  const ModelSetupRecord* r = load(path, std::vector<std::uint8_t>(text.begin(), text.end()));
  ASSERT_NE(r, nullptr);
  // Two handle types asked for one path, and both must end on the same core, so the definition is
  // not loaded a second time for the record.
  EXPECT_EQ(handle_.core(), definition.core());
  EXPECT_EQ(ovn::test::countErrorNotices("LoadError: " + std::string(path)), 0);
  EXPECT_STREQ(r->modelFile, "ch001.mdl");
  EXPECT_STREQ(r->motionPack, "pack");
  EXPECT_STREQ(r->motionPackAlt, "alt");
  EXPECT_STREQ(r->motionPackAlt2, "alt2");
  EXPECT_STREQ(r->modelData, "ch001.skl");
  EXPECT_STREQ(r->physicsFile, "ch001.blp");
  EXPECT_STREQ(r->sightJoint, "Head");
  EXPECT_FLOAT_EQ(r->radius, 0.4f);
  EXPECT_FLOAT_EQ(r->height, 1.7f);
  EXPECT_EQ(r->scale.x, 1.5f);
  // The SCALE line has three values; the fourth component stays 0.
  EXPECT_EQ(r->scale.w, 0.0f);
  // The sight line gives its limits in degrees, so its last value, 90, becomes pi / 2.
  EXPECT_NEAR(r->sightLimits[3], ovn::math::kPi / 2.0f, 1e-6f);
  EXPECT_EQ(r->setupBytes[1], 1);
  EXPECT_EQ(r->setupBytes[2], 0);
  // The text says 253 and the record holds it as a signed byte: 253 - 256 = -3, the same value the
  // binary test writes directly.
  EXPECT_EQ(r->setupCount, -3);
  ASSERT_EQ(r->motions.count(), 2u);
  EXPECT_STREQ(r->motions[0], "m0.mtb");
  EXPECT_STREQ(r->motions[1], "MOT_0001");
  ASSERT_EQ(r->attachments.count(), 1u);
  expectSword(r->attachments[0]);
  EXPECT_STREQ(r->attachments[0].extraName, "");
  EXPECT_STREQ(r->attachments[0].motionPack, "sword.pack");
  ASSERT_EQ(r->sightJoints.count(), 1u);
  EXPECT_STREQ(r->sightJoints[0].joint, "Neck");
  EXPECT_EQ(r->sightJoints[0].b, 1.0f);
  ASSERT_EQ(r->subResources.count(), 1u);
  EXPECT_STREQ(r->subResources[0].name, "extra");
  EXPECT_EQ(r->subResources[0].value, 9);
  ASSERT_EQ(r->effects.count(), 1u);
  EXPECT_EQ(r->effects[0].flagA, 1);
  EXPECT_EQ(r->effects[0].flagB, 0);
  // The definition names the effect by text, while the record keeps the CRC of that name.
  EXPECT_EQ(r->effects[0].effectId, ovn::crc32String("eff"));
  EXPECT_EQ(r->effects[0].partId, 33);
  // No line of the text describes an effect slot, so the list is empty rather than filled with
  // defaults.
  EXPECT_EQ(r->effectSlots.count(), 0u);
  definition.release(true);
}

}  // namespace
}  // namespace vask
