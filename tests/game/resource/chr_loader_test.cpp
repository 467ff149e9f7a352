// Character definition files through the loader: each statement's effect on
// the record, comments and unknown keywords, defaults, and the handle that
// gives the record only once the file has loaded.

#include "game/resource/chr_loader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "platform/file/file.h"
#include "tests/support/chr_writer.h"

namespace vask {
namespace {

using ovn::test::keywordWithId;
using ovn::test::writeTabLines;

// Angles are written in degrees in the definition text and compared as radians in the record, so
// an expected 90 becomes about 1.5708.
constexpr float kRadiansPerDegree = 6.2831855f / 360.0f;

// Gives each test a fresh loader and in-memory files. The records that load() returns belong to
// handles kept in handles_, so the pointers stay usable until TearDown drops those handles.
class ChrLoaderTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
  }
  void TearDown() override {
    handles_.clear();  // handles let go of their cores while the loader exists
    ovn::Loader::destroy();
    // The resolver is static and one test installs its own; left in place, it would rewrite the
    // paths of later tests.
    ovn::Loader::setPathResolver(nullptr);
    ovn::ErrorMessage::destroy();
    // files_ starts at 0 again for each test, so names such as "character/t0.chr" come back;
    // clearing keeps one test's text out of the next.
    platform::file::clearMemoryFiles();
  }
  // Loads text as a ".chr" file and returns its record (null on failure).
  const ChrData* load(const std::string& text) {
    // A new name per call matters because handles of one path share a core: a second load under
    // the same name could be given the first one's record.
    const std::string path = "character/t" + std::to_string(files_++) + ".chr";
    platform::file::addMemoryFile(path.c_str(), text.data(), text.size());
    // The vector holds pointers, so when it grows the handles themselves do not move and the
    // reference below stays valid.
    handles_.emplace_back(new LH_Chr);
    LH_Chr& handle = *handles_.back();
    handle.load(path.c_str());
    EXPECT_EQ(handle.record(), nullptr);  // still loading
    ovn::Loader* loader = ovn::Loader::getInstance();
    // Loading advances inside update(). The pass limit turns a load that never finishes into a
    // failed check instead of a hang.
    for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
    EXPECT_EQ(handle.getData(), nullptr);  // the text is freed after parsing
    return handle.record();
  }

  int files_ = 0;
  std::vector<std::unique_ptr<LH_Chr>> handles_;
};

// The tests below rely on this: a forged keyword whose CRC-32 missed its id would be taken for an
// unknown statement. The two extreme ids, all bits clear and all bits set, are covered too.
TEST(ChrKeywordTest, ForgedKeywordsCarryTheirIds) {
  for (const std::uint32_t id : {0x089B5828u, 0x16FECCFFu, 0xC412B034u, 0x7B97BB70u, 0u, 0xFFFFFFFFu}) {
    const std::string keyword = keywordWithId(id);
    ASSERT_FALSE(keyword.empty()) << std::hex << id;
    EXPECT_EQ(ovn::crc32String(keyword.c_str()), id);
  }
}

TEST_F(ChrLoaderTest, EveryStatementFillsItsField) {
  const auto k = [](std::uint32_t id) { return keywordWithId(id); };
  // Each row becomes one line, keyword first. Row order counts: repeated statements append or
  // overwrite, and the 0xC412B034 rows refer to attachments defined above them.
  const ChrData* record = load(writeTabLines({
      {"MODEL", "model/ch800.mdl"},
      {"MOTION", "motion/run.mtb", "RUN"},
      {"MOTION", "motion/idle.mtb"},
      {k(0x089B5828), "skeleton/ch800.skl"},
      {k(0x0D1C9214), "p0"},
      {k(0xFCE1FD49), "p1"},
      {k(0x9D00559A), "p2"},
      {k(0x5304F12B), "physics/a"},
      {k(0xA7A4BB5B), "physics/b"},
      {k(0xA3D04835), "extra"},
      {"COLLISION", "1.5", "2"},
      {"SCALE", "1", "2", "3"},
      {"SCALE", "4", "5"},
      {k(0x16FECCFF), "7", "model/sword.mdl", "hand_R", "90", "0", "-180", "1", "2", "3", "0.5", "0.5", "0.5",
       "path/b", "TRUE", "True", "surplus"},
      {k(0x16FECCFF), "8", "model/shield.mdl", "hand_L"},
      {k(0x16FECCFF), "9", "model/cape.mdl", "neck", "0", "0", "0", "0", "0", "0", "", "0", "abc"},
      {k(0xC412B034), "8", "path/c"},
      {k(0xC412B034), "99", "path/none"},
      {k(0xDECBD28A), "neck", "head", "10", "20", "30", "40"},
      {k(0x3D68F6A8), "spine", "0.25", "0.75"},
      {k(0x72D237A2), "shot", "12"},
      {k(0xB6F095B4), "513"},
      {k(0x7B97BB70), "ignored"},
  }));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->modelPath, "model/ch800.mdl");
  // One flat list holds path and name in turn, so two MOTION rows give four entries, with the path
  // of row n at 2n and its name at 2n + 1.
  ASSERT_EQ(record->motions.count(), 4u);
  EXPECT_EQ(record->motions[0], "motion/run.mtb");
  EXPECT_EQ(record->motions[1], "RUN");
  EXPECT_EQ(record->motions[2], "motion/idle.mtb");
  EXPECT_EQ(record->motions[3], "");  // a path alone appends an empty name
  EXPECT_EQ(record->skeletonPath, "skeleton/ch800.skl");
  EXPECT_EQ(record->preloadPaths[0], "p0");
  EXPECT_EQ(record->preloadPaths[1], "p1");
  EXPECT_EQ(record->preloadPaths[2], "p2");
  EXPECT_EQ(record->physicsPath, "physics/b");  // both keywords, one field: the later wins
  EXPECT_EQ(record->extraPath, "extra");
  EXPECT_FLOAT_EQ(record->collision[0], 1.5f);
  EXPECT_FLOAT_EQ(record->collision[1], 2.0f);
  // The second "SCALE" wins whole: its missing third value reads as 0.
  EXPECT_FLOAT_EQ(record->scale[0], 4.0f);
  EXPECT_FLOAT_EQ(record->scale[1], 5.0f);
  EXPECT_FLOAT_EQ(record->scale[2], 0.0f);
  // No SCALE row supplies a fourth value, and that component stays 0.
  EXPECT_FLOAT_EQ(record->scale[3], 0.0f);

  // Three 0x16FECCFF rows make three attachments; the 0xC412B034 rows add none, they look up an
  // existing one by its id.
  ASSERT_EQ(record->attachments.count(), 3u);
  const ChrAttachment& sword = record->attachments[0];
  EXPECT_EQ(sword.id, 7);
  EXPECT_EQ(sword.modelPath, "model/sword.mdl");
  // An attachment keeps the hash of its joint name, while the sight joints further down keep the
  // text.
  EXPECT_EQ(sword.jointNameId, ovn::crc32String("hand_R"));
  EXPECT_FLOAT_EQ(sword.rotation[0], 90.0f * kRadiansPerDegree);
  EXPECT_FLOAT_EQ(sword.rotation[2], -180.0f * kRadiansPerDegree);
  EXPECT_FLOAT_EQ(sword.position[2], 3.0f);
  EXPECT_FLOAT_EQ(sword.scale[1], 0.5f);
  EXPECT_EQ(sword.pathA, "");
  // The field after the three scale values lands in pathB. The two after it are the flags, and the
  // sixteenth, "surplus", is ignored.
  EXPECT_EQ(sword.pathB, "path/b");
  EXPECT_EQ(sword.pathC, "");
  EXPECT_TRUE(sword.flagA);
  EXPECT_FALSE(sword.flagB);  // only "true" and "TRUE" are true
  const ChrAttachment& shield = record->attachments[1];
  EXPECT_EQ(shield.pathB, "");
  EXPECT_EQ(shield.pathC, "path/c");  // an unknown id changed nothing
  EXPECT_FALSE(shield.flagA);
  // An empty scale field keeps the scale's 1; a written one, even 0 or text
  // that is no number, is read.
  for (const float value : shield.scale) EXPECT_EQ(value, 1.0f);
  const ChrAttachment& cape = record->attachments[2];
  EXPECT_EQ(cape.scale[0], 1.0f);
  EXPECT_EQ(cape.scale[1], 0.0f);
  EXPECT_EQ(cape.scale[2], 0.0f);

  EXPECT_EQ(record->sightJointA, "neck");
  EXPECT_EQ(record->sightJointB, "head");
  // Two joint names come first, then four angles, so index 3 is the 40, stored as about 0.698
  // radians.
  EXPECT_FLOAT_EQ(record->sightAngles[3], 40.0f * kRadiansPerDegree);
  ASSERT_EQ(record->sightJoints.count(), 1u);
  EXPECT_EQ(record->sightJoints[0].jointName, "spine");
  // Unlike the angles above, this number is stored as written.
  EXPECT_FLOAT_EQ(record->sightJoints[0].second, 0.75f);
  ASSERT_EQ(record->shotModels.count(), 1u);
  EXPECT_EQ(record->shotModels[0].text, "shot");
  EXPECT_EQ(record->shotModels[0].value, 12);
  // 513 is 2 * 256 + 1, so 1 remains.
  EXPECT_EQ(record->optionByte, 1);  // the low 8 bits
}

// Keywords match exactly: a leading semicolon, a leading blank or lower case each stop MODEL from
// being recognised. Such lines, and an empty one, are skipped without failing the load.
TEST_F(ChrLoaderTest, CommentsUnknownKeywordsAndDefaults) {
  const ChrData* record = load(writeTabLines({
      {";MODEL", "model/commented.mdl"},
      {" MODEL", "model/blank.mdl"},
      {"model", "model/lower.mdl"},
      {"UNKNOWN", "x"},
      {},
  }));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->modelPath, "");
  // Without a SCALE statement the record's scale is 0, whereas an attachment's scale defaults to
  // 1.
  for (const float value : record->scale) EXPECT_EQ(value, 0.0f);
  for (const std::uint8_t value : record->eventEffects) EXPECT_EQ(value, 1);
  EXPECT_EQ(record->motions.count(), 0u);
  EXPECT_EQ(record->optionByte, 0);
}

// The fields after an effect's name are a, b, c and n, defaulting to false, false, true and -1.
TEST_F(ChrLoaderTest, EffectsAndEventEffectFlags) {
  const ChrData* record = load(writeTabLines({
      {"ADDEFFECT", "spark"},
      {"ADDEFFECT", "burst", "true", "TRUE", "FALSE", "5"},
      {"ADDEFFECT", "mist", "True", "", "no", "x"},
      {"EVENT_EFFECT_0", "false"},
      {"EVENT_EFFECT_1", "True"},
      {"EVENT_EFFECT_2", ""},
      {"EVENT_EFFECT_3", "TRUE"},
  }));
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->effects.count(), 3u);
  // In the "mist" row, "no" leaves c true, where "FALSE" clears it for "burst". A number field
  // holding "x" reads as 0, not as the default -1.
  const struct {
    const char* name;
    bool a, b, c;
    std::int32_t n;
  } expected[] = {{"spark", false, false, true, -1}, {"burst", true, true, false, 5}, {"mist", false, false, true, 0}};
  for (std::uint32_t i = 0; i < 3; ++i) {
    const ChrEffect& effect = record->effects[i];
    EXPECT_EQ(effect.nameId, ovn::crc32String(expected[i].name)) << i;
    EXPECT_EQ(effect.a, expected[i].a) << i;
    EXPECT_EQ(effect.b, expected[i].b) << i;
    EXPECT_EQ(effect.c, expected[i].c) << i;
    EXPECT_EQ(effect.n, expected[i].n) << i;
  }
  EXPECT_EQ(record->eventEffects[0], 0);
  // The default is 1, so "True" is not merely ignored here: it is read as false and stored as 0.
  EXPECT_EQ(record->eventEffects[1], 0);
  EXPECT_EQ(record->eventEffects[2], 1);  // empty keeps the default
  EXPECT_EQ(record->eventEffects[3], 1);
}

TEST_F(ChrLoaderTest, PathsPassTheResolverAndAreNeverCut) {
  // The 8 covers the seven characters of "rooted/" and the terminator: "model/a.mdl" has 11
  // characters and needs 19 bytes. A non-zero return refuses the path.
  ovn::Loader::setPathResolver([](char* out, const char* path) -> std::int32_t {
    if (std::strlen(path) + 8 >= ovn::Loader::kPathCapacity) return 1;
    std::strcpy(out, "rooted/");
    std::strcat(out, path);
    return 0;
  });
  const std::string text = writeTabLines({{"MODEL", "model/a.mdl"}, {"MOTION", std::string(300, 'm'), "LONG"}});
  platform::file::addMemoryFile("character/r.chr", text.data(), text.size());
  // This local handle is destroyed when the test body ends, before TearDown destroys the loader.
  LH_Chr handle;
  handle.load("character/r.chr");
  ovn::Loader* loader = ovn::Loader::getInstance();
  for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
  const ChrData* record = handle.record();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->modelPath, "rooted/model/a.mdl");
  ASSERT_EQ(record->motions.count(), 2u);
  // The refused 300-character path is stored empty, not shortened, and its name is still appended,
  // so the path and name pairs stay aligned.
  EXPECT_EQ(record->motions[0], "");
  EXPECT_EQ(record->motions[1], "LONG");

  // A missing file gives no record; two handles of one path share the core.
  LH_Chr missing;
  missing.load("character/none.chr");
  LH_Chr again;
  // Requested before any update(), while the first request is still pending, so both handles must
  // meet on one core even for a file that will fail.
  again.load("character/none.chr");
  EXPECT_EQ(missing.core(), again.core());
  for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
  EXPECT_EQ(missing.getState(), ovn::LOAD_STATE_FAILED);
  EXPECT_EQ(missing.record(), nullptr);
}

}  // namespace
}  // namespace vask
