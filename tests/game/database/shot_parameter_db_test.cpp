// The shot table and its model pool: which model paths register, the boot
// load of every table model one step a frame, reserving an owner's model
// before an ownerless one, release marks and the frames before a model is
// deleted (never while a shot holds it), ids that never take 0, and
// character definitions that load a model and its motion slots.

#include "game/database/shot_parameter_db.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/fake_shot_model_source.h"
#include "tests/support/shot_table_writer.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;

using FakeSource = FakeShotModelSource;

class ShotParameterTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    ShotParameterDB::setModelSource(&source_);
    ShotParameterDB::resetLoadState();
  }
  void TearDown() override {
    ShotParameterDB::shutdown();
    ShotParameterDB::setModelSource(nullptr);
    ShotParameterDB::instance().setLastIds(0, 0);
    EXPECT_EQ(source_.live, 0);
    EXPECT_EQ(source_.liveChr, 0);
    DatabaseFixture::TearDown();
  }
  void writeShots(const std::vector<DbRecord>& rows) {
    addRecordFile(ShotParameterDB::kPath, {ovn::test::shotTable(rows)});
  }
  bool boot() {
    for (int frame = 0; frame < 1000; ++frame) {
      if (!ShotParameterDB::updateLoading()) return true;
      settle();
    }
    return false;
  }
  const ShotModelEntry* entryOf(std::uint32_t modelId) const {
    for (const ShotModelEntry& entry : ShotParameterDB::instance().pool()) {
      if (entry.modelId == modelId) return &entry;
    }
    return nullptr;
  }

  FakeSource source_;
};

using ovn::test::shotRow;

TEST_F(ShotParameterTest, OnlyMdlAndChrPathsRegisterAndLoadAtBoot) {
  writeShots({shotRow("ARROW", "shot/arrow.mdl", 2), shotRow("BEAM", "shot/beam.chr", 1),
              shotRow("CAPS", "shot/caps.MDL", 3), shotRow("LONGEXT", "shot/beam.chrx", 3),
              shotRow("NOEXT", "shot/arrow", 3), shotRow("NONE", "shot/none.mdl", 0),
              shotRow("HUGE", "shot/huge.mdl", 100000), shotRow("", "", 0)});
  ASSERT_TRUE(boot());
  const ShotParameterDB& db = ShotParameterDB::instance();
  ASSERT_EQ(db.types().count(), 3u);
  EXPECT_EQ(db.types()[2].count, ShotParameterDB::kMaxTableModels);
  ASSERT_EQ(db.pool().count(), 3u + ShotParameterDB::kMaxTableModels);
  for (const ShotModelEntry& entry : db.pool()) {
    EXPECT_EQ(entry.loadState, 5);
    const FakeSource::Model* model = FakeSource::as(entry.model);
    EXPECT_EQ(model->tag, "SHOTMDL");
    const bool chr = std::string(entry.path.c_str()) == "shot/beam.chr";
    EXPECT_EQ(model->flags, chr ? 0x202u : 1u);
    EXPECT_EQ(model->path, chr ? "chara/body.mdl" : entry.path.c_str());
    if (chr) {
      EXPECT_EQ(model->motions, (std::map<std::int32_t, std::string>{{0, "idle.mot"}, {1, "fly.mot"}}));
    }
  }
  EXPECT_EQ(acquireShotModel(nullptr, ovn::crc32String("shot/none.mdl")), 0u);
  EXPECT_EQ(acquireShotModel(nullptr, ovn::crc32String("shot/caps.MDL")), 0u);

  // Lookups: first match in row order; misses.
  EXPECT_EQ(shotIndexByName("BEAM"), 1);
  EXPECT_EQ(shotParameterByName("BEAM"), shotParameter(1));
  EXPECT_STREQ(shotName(ovn::crc32String("NOEXT")), "NOEXT");
  EXPECT_EQ(shotIndex(0), 7);  // the row without a name
  EXPECT_EQ(shotIndexByName("MISSING"), -1);
  EXPECT_EQ(shotParameterByNameId(ovn::crc32String("MISSING")), nullptr);
  EXPECT_EQ(shotParameter(-1), nullptr);
  EXPECT_EQ(shotParameter(8), nullptr);
  EXPECT_EQ(db.table().text(1, ShotParameterDB::kSecondModel), std::string("shot/beam.chr"));
}

TEST_F(ShotParameterTest, BootWithoutTableOrRowsEndsInTheParsingCall) {
  for (bool withTable : {false, true}) {
    SCOPED_TRACE(withTable);
    if (withTable) writeShots({});
    ShotParameterDB::resetLoadState();
    EXPECT_TRUE(ShotParameterDB::updateLoading());  // requests the file
    settle();
    EXPECT_TRUE(ShotParameterDB::updateLoading());  // the file holder's step past the load
    EXPECT_FALSE(ShotParameterDB::updateLoading());
    EXPECT_FALSE(ShotParameterDB::updateLoading());
    EXPECT_EQ(shotParameter(0), nullptr);
    EXPECT_EQ(shotIndexByName("ARROW"), -1);
    EXPECT_EQ(ShotParameterDB::instance().types().count(), 0u);
    ShotParameterDB::shutdown();
  }
}

TEST_F(ShotParameterTest, ModelsLoadOneTypeAtATime) {
  source_.modelPolls = 3;
  writeShots({shotRow("A", "a.mdl", 2), shotRow("B", "b.chr", 1)});
  ShotParameterDB::updateLoading();
  settle();
  ShotParameterDB::updateLoading();  // the file holder's step past the load
  EXPECT_TRUE(ShotParameterDB::updateLoading());  // parses, creates the first type's models
  const ShotParameterDB& db = ShotParameterDB::instance();
  ASSERT_EQ(db.pool().count(), 2u);
  EXPECT_EQ(db.pool()[0].loadState, 2);
  int frames = 0;
  while (ShotParameterDB::updateLoading()) ASSERT_LT(++frames, 10000);
  // Each model polls until loaded; the definition adds its own steps.
  EXPECT_EQ(frames, 2 * 4 + 1 + 1 + 2 + 4 + 2);
  ASSERT_EQ(db.pool().count(), 3u);
  for (const ShotModelEntry& entry : db.pool()) EXPECT_EQ(entry.loadState, 5);
}

TEST_F(ShotParameterTest, FailedDefinitionsEndLoadedAndCanBeAcquired) {
  source_.chrOk = false;
  const int owner = 0;
  const std::uint32_t type = ShotParameterDB::registerModelType(&owner, "fx/ball.chr", 1);
  for (int frames = 0; ShotParameterDB::updateModelLoading(type); ++frames) ASSERT_LT(frames, 10000);
  const std::uint32_t id = acquireShotModel(&owner, ovn::crc32String("fx/ball.chr"));
  ASSERT_NE(id, 0u);
  EXPECT_NE(shotModel(id), nullptr);
  EXPECT_EQ(FakeSource::as(shotModel(id))->path, "");
  EXPECT_EQ(ShotParameterDB::registerModelType(&owner, nullptr, 1), 0u);
}

TEST_F(ShotParameterTest, OwnersTakeTheirOwnModelsFirst) {
  const int owner = 0, other = 0;
  const std::uint32_t name = ovn::crc32String("fx/ball.mdl");
  const std::uint32_t free = ShotParameterDB::registerModelType(nullptr, "fx/ball.mdl", 1);
  const std::uint32_t owned = ShotParameterDB::registerModelType(&owner, "fx/ball.mdl", 1);
  ASSERT_NE(free, owned);
  const std::uint32_t first = acquireShotModel(&owner, name);
  EXPECT_EQ(entryOf(first)->typeId, owned);
  const std::uint32_t second = acquireShotModel(&owner, name);
  EXPECT_EQ(entryOf(second)->typeId, free);
  EXPECT_EQ(acquireShotModel(&other, name), 0u);
  releaseShotModel(second);
  EXPECT_EQ(acquireShotModel(&other, name), second);
  // Unknown ids change nothing.
  releaseShotModel(12345);
  EXPECT_EQ(shotModel(12345), nullptr);
  EXPECT_EQ(shotModel(0), nullptr);
  EXPECT_TRUE(entryOf(first)->inUse);
}

TEST_F(ShotParameterTest, MarkedModelsVanishAtOnceAndAreDeletedFiveFramesLater) {
  const int owner = 0;
  const std::uint32_t name = ovn::crc32String("fx/ball.mdl");
  const std::uint32_t type = ShotParameterDB::registerModelType(&owner, "fx/ball.mdl", 2);
  const std::uint32_t held = acquireShotModel(&owner, name);
  const std::uint32_t idle = acquireShotModel(&owner, name);
  releaseShotModel(idle);
  ShotParameterDB::releaseTypeModels(type);
  EXPECT_EQ(shotModel(held), nullptr);
  EXPECT_EQ(shotModel(idle), nullptr);
  EXPECT_EQ(acquireShotModel(&owner, name), 0u);
  for (int frame = 1; frame <= 4; ++frame) ShotParameterDB::updateRelease(1.0f / 60);
  EXPECT_EQ(source_.live, 2);
  ShotParameterDB::updateRelease(1.0f / 60);
  EXPECT_EQ(source_.live, 1);  // the held one waits for its shot
  EXPECT_EQ(entryOf(idle), nullptr);
  for (int frame = 0; frame < 10; ++frame) ShotParameterDB::updateRelease(1.0f / 60);
  EXPECT_EQ(source_.live, 1);
  releaseShotModel(held);
  ShotParameterDB::updateRelease(1.0f / 60);
  EXPECT_EQ(source_.live, 0);
  EXPECT_EQ(ShotParameterDB::instance().pool().count(), 0u);
}

TEST_F(ShotParameterTest, OwnedTypesGoAtStageStartTableTypesStay) {
  writeShots({shotRow("ARROW", "shot/arrow.mdl", 1)});
  ASSERT_TRUE(boot());
  const int a = 0, b = 0;
  ShotParameterDB::registerModelType(&a, "fx/a.mdl", 1);
  ShotParameterDB::registerModelType(&b, "fx/b.mdl", 2);
  ShotParameterDB::releaseOwnedTypes();
  const ShotParameterDB& db = ShotParameterDB::instance();
  ASSERT_EQ(db.types().count(), 1u);
  EXPECT_EQ(db.types()[0].owner, nullptr);
  for (int frame = 0; frame < 5; ++frame) ShotParameterDB::updateRelease(0.0f);
  ASSERT_EQ(db.pool().count(), 1u);
  EXPECT_NE(acquireShotModel(&a, ovn::crc32String("shot/arrow.mdl")), 0u);
}

TEST_F(ShotParameterTest, IdsSkipZeroWhenTheyWrap) {
  ShotParameterDB::instance().setLastIds(0xFFFFFFFEu, 0xFFFFFFFFu);
  const std::uint32_t type = ShotParameterDB::registerModelType(nullptr, "fx/a.mdl", 3);
  EXPECT_EQ(type, 1u);
  std::vector<std::uint32_t> ids;
  for (const ShotModelEntry& entry : ShotParameterDB::instance().pool()) ids.push_back(entry.modelId);
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{0xFFFFFFFFu, 1u, 2u}));
}

TEST_F(ShotParameterTest, PathsTooLongForTheLoaderMakeNoModels) {
  const std::string path = std::string(300, 'a') + ".mdl";
  const std::uint32_t type = ShotParameterDB::registerModelType(nullptr, path.c_str(), 2);
  EXPECT_NE(type, 0u);
  EXPECT_FALSE(ShotParameterDB::updateModelLoading(type));
  EXPECT_EQ(ShotParameterDB::instance().pool().count(), 0u);
}

TEST_F(ShotParameterTest, ModelPathsGoThroughTheResolverShotsKeepTheRegisteredName) {
  // Files under "res/"; a path naming "bad" does not resolve.
  ovn::Loader::setPathResolver([](char* out, const char* path) -> std::int32_t {
    if (std::string(path).find("bad") != std::string::npos) return -1;
    std::snprintf(out, ovn::Loader::kPathCapacity, "res/%s", path);
    return 0;
  });
  const std::uint32_t type = ShotParameterDB::registerModelType(nullptr, "fx/ball.chr", 1);
  const std::uint32_t bad = ShotParameterDB::registerModelType(nullptr, "fx/bad.mdl", 1);
  ovn::Loader::setPathResolver(nullptr);
  for (int frames = 0; ShotParameterDB::updateModelLoading(type); ++frames) ASSERT_LT(frames, 10000);
  EXPECT_FALSE(ShotParameterDB::updateModelLoading(bad));
  ASSERT_EQ(ShotParameterDB::instance().pool().count(), 1u);
  const ShotModelEntry& entry = ShotParameterDB::instance().pool()[0];
  EXPECT_STREQ(entry.path.c_str(), "res/fx/ball.chr");
  EXPECT_EQ(FakeSource::as(entry.model)->flags, ShotParameterDB::kChrFlags);
  EXPECT_EQ(acquireShotModel(nullptr, ovn::crc32String("fx/ball.chr")), entry.modelId);
}

TEST_F(ShotParameterTest, WithoutASourceEntriesHoldNoModel) {
  ShotParameterDB::setModelSource(nullptr);
  const std::uint32_t type = ShotParameterDB::registerModelType(nullptr, "fx/a.chr", 1);
  EXPECT_FALSE(ShotParameterDB::updateModelLoading(type));
  const std::uint32_t id = acquireShotModel(nullptr, ovn::crc32String("fx/a.chr"));
  EXPECT_NE(id, 0u);
  EXPECT_EQ(shotModel(id), nullptr);
  ShotParameterDB::setModelSource(&source_);
}

}  // namespace
}  // namespace vask::test
