// The shot table and its model pool: which model paths register, the boot
// load of every table model one step a frame, reserving an owner's model
// before an ownerless one, release marks and the frames before a model is
// deleted (never while a shot holds it), ids that never take 0, and
// character definitions that load a model and its motion slots.

#include "game/database/shot_parameter_db.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/name_id.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/fake_shot_model_source.h"
#include "tests/support/shot_table_writer.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;

using FakeSource = FakeShotModelSource;

// Fixture that runs the process-wide ShotParameterDB against a fake model source owned by the
// test. Tests either write a shot table and step the load with boot(), or register model types
// directly. They then check the pool through entryOf() and the fake's live counts.
class ShotParameterTest : public DatabaseFixture {
protected:
  // The database outlives a test, so its load state is reset here. Otherwise the first
  // updateLoading() would go on from where the previous test stopped.
  void SetUp() override {
    DatabaseFixture::SetUp();
    ShotParameterDB::setModelSource(&source_);
    ShotParameterDB::resetLoadState();
  }
  void TearDown() override {
    // The shutdown comes first, while the source is still installed, so that the models are gone
    // when the live counts are checked below. The pointer is cleared next because source_ dies
    // with this fixture.
    ShotParameterDB::shutdown();
    ShotParameterDB::setModelSource(nullptr);
    // The id counters also live in the singleton. Resetting them keeps a test that moves them,
    // such as the wrap test, from changing the ids later tests get.
    ShotParameterDB::instance().setLastIds(0, 0);
    EXPECT_EQ(source_.live, 0);
    EXPECT_EQ(source_.liveChr, 0);
    DatabaseFixture::TearDown();
  }
  // Call this before the load is stepped, since the table file is requested by the first
  // updateLoading() after a reset.
  void writeShots(const std::vector<DbRecord>& rows) {
    addRecordFile(ShotParameterDB::kPath, {ovn::test::shotTable(rows)});
  }
  // Steps the load until updateLoading() returns false, which means nothing is left to do. After
  // 1000 frames it gives up and returns false, so a load that never ends fails the test instead of
  // hanging it.
  bool boot() {
    for (int frame = 0; frame < 1000; ++frame) {
      if (!ShotParameterDB::updateLoading()) return true;
      settle();
    }
    return false;
  }
  // Searches the pool by id without looking at reservations or release marks, unlike shotModel().
  // Null therefore means that the entry itself has left the pool.
  const ShotModelEntry* entryOf(std::uint32_t modelId) const {
    for (const ShotModelEntry& entry : ShotParameterDB::instance().pool()) {
      if (entry.modelId == modelId) return &entry;
    }
    return nullptr;
  }

  FakeSource source_;
};

using ovn::test::shotRow;

// Of the eight rows, ARROW (2 models), BEAM (1) and HUGE become types. The others fail on a suffix
// that is not exactly ".mdl" or ".chr", on a count of 0 or on an empty path.
TEST_F(ShotParameterTest, OnlyMdlAndChrPathsRegisterAndLoadAtBoot) {
  writeShots({shotRow("ARROW", "shot/arrow.mdl", 2), shotRow("BEAM", "shot/beam.chr", 1),
              shotRow("CAPS", "shot/caps.MDL", 3), shotRow("LONGEXT", "shot/beam.chrx", 3),
              shotRow("NOEXT", "shot/arrow", 3), shotRow("NONE", "shot/none.mdl", 0),
              shotRow("HUGE", "shot/huge.mdl", 100000), shotRow("", "", 0)});
  ASSERT_TRUE(boot());
  const ShotParameterDB& db = ShotParameterDB::instance();
  ASSERT_EQ(db.types().count(), 3u);
  // HUGE asks for 100000 models and is cut to the limit, so the pool holds 2 + 1 + kMaxTableModels
  // entries.
  EXPECT_EQ(db.types()[2].count, ShotParameterDB::kMaxTableModels);
  ASSERT_EQ(db.pool().count(), 3u + ShotParameterDB::kMaxTableModels);
  for (const ShotModelEntry& entry : db.pool()) {
    EXPECT_EQ(entry.loadState, 5);
    const FakeSource::Model* model = FakeSource::as(entry.model);
    EXPECT_EQ(model->tag, "SHOTMDL");
    // The entry keeps the path of the definition, while its model gets the path named inside it.
    // The two path checks therefore differ for BEAM and agree for the plain models.
    const bool chr = std::string(entry.path.c_str()) == "shot/beam.chr";
    EXPECT_EQ(model->flags, chr ? 0x202u : 1u);
    EXPECT_EQ(model->path, chr ? "chara/body.mdl" : entry.path.c_str());
    if (chr) {
      EXPECT_EQ(model->motions, (std::map<std::int32_t, std::string>{{0, "idle.mot"}, {1, "fly.mot"}}));
    }
  }
  EXPECT_EQ(acquireShotModel(nullptr, ovn::crc32String("shot/none.mdl")), 0u);
  // The suffix test is case-sensitive: "caps.MDL" never became a type, so there is nothing to
  // reserve and the answer is 0.
  EXPECT_EQ(acquireShotModel(nullptr, ovn::crc32String("shot/caps.MDL")), 0u);

  // Lookups: first match in row order; misses.
  EXPECT_EQ(shotIndexByName("BEAM"), 1);
  // Comparing the record pointers shows that the lookup by name and the lookup by row end at the
  // same table record, not just at equal values.
  EXPECT_EQ(shotParameterByName("BEAM").record(), shotParameter(1).record());
  EXPECT_EQ(shotParameterByName("BEAM").row(), 1);
  EXPECT_STREQ(shotName(ovn::crc32String("NOEXT")), "NOEXT");
  EXPECT_EQ(shotIndex(0), 7);  // the row without a name
  EXPECT_EQ(shotIndexByName("MISSING"), -1);
  EXPECT_FALSE(shotParameterByNameId(ovn::crc32String("MISSING")));
  EXPECT_FALSE(shotParameterByName(nullptr));
  // Valid rows are 0 to 7, so -1 and 8 are the nearest misses on both sides. Both give an empty
  // view with row -1 and a null name.
  for (std::int32_t row : {-1, 8}) {
    EXPECT_FALSE(shotParameter(row));
    EXPECT_EQ(shotParameter(row).row(), -1);
    EXPECT_EQ(shotParameter(row).name(), nullptr);
  }
  EXPECT_EQ(db.table().text(1, ShotParameterDB::kSecondModel), std::string("shot/beam.chr"));
}

TEST_F(ShotParameterTest, BootWithoutTableOrRowsEndsInTheParsingCall) {
  // The first pass has no table file and the second has a table with no rows. Both must take the
  // same number of steps and end in the same empty state.
  for (bool withTable : {false, true}) {
    SCOPED_TRACE(withTable);
    if (withTable) writeShots({});
    ShotParameterDB::resetLoadState();
    EXPECT_TRUE(ShotParameterDB::updateLoading());  // requests the file
    settle();
    EXPECT_TRUE(ShotParameterDB::updateLoading());  // the file holder's step past the load
    // The third call has no models to create, so it reports the end itself. The call after it
    // checks that a finished load stays finished.
    EXPECT_FALSE(ShotParameterDB::updateLoading());
    EXPECT_FALSE(ShotParameterDB::updateLoading());
    EXPECT_FALSE(shotParameter(0));
    EXPECT_EQ(shotIndexByName("ARROW"), -1);
    EXPECT_EQ(ShotParameterDB::instance().types().count(), 0u);
    // Drops this pass's load, so the second pass starts over and reads the file added for it.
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
  // Just the two entries of A exist so far. B's entry is created once A is done, which is why the
  // count reaches 3 only after the loop.
  ASSERT_EQ(db.pool().count(), 2u);
  EXPECT_EQ(db.pool()[0].loadState, 2);
  // Counts the calls that still return true; the last one, which returns false, is not counted.
  // The expected sum below is 8 + 1 + 1 + 2 + 4 + 2 = 18. The limit turns an endless load into a
  // failure.
  int frames = 0;
  while (ShotParameterDB::updateLoading()) ASSERT_LT(++frames, 10000);
  // Each model polls until loaded; the definition adds its own steps.
  EXPECT_EQ(frames, 2 * 4 + 1 + 1 + 2 + 4 + 2);
  ASSERT_EQ(db.pool().count(), 3u);
  for (const ShotModelEntry& entry : db.pool()) EXPECT_EQ(entry.loadState, 5);
}

TEST_F(ShotParameterTest, FailedDefinitionsEndLoadedAndCanBeAcquired) {
  // Makes the fake fail to read definitions. Loading must still come to an end, with a model that
  // exists but was never given a path.
  source_.chrOk = false;
  const int owner = 0;
  const std::uint32_t type = ShotParameterDB::registerModelType(&owner, "fx/ball.chr", 1);
  for (int frames = 0; ShotParameterDB::updateModelLoading(type); ++frames) ASSERT_LT(frames, 10000);
  const std::uint32_t id = acquireShotModel(&owner, ovn::crc32String("fx/ball.chr"));
  ASSERT_NE(id, 0u);
  EXPECT_NE(shotModel(id), nullptr);
  EXPECT_EQ(FakeSource::as(shotModel(id))->path, "");
  // A null path registers nothing and gives type id 0, the value that no real type gets.
  EXPECT_EQ(ShotParameterDB::registerModelType(&owner, nullptr, 1), 0u);
}

TEST_F(ShotParameterTest, OwnersTakeTheirOwnModelsFirst) {
  // Owners are told apart by address. Both integers hold 0, so comparing their values would
  // wrongly let other pass for owner.
  const int owner = 0, other = 0;
  const std::uint32_t name = ovn::crc32String("fx/ball.mdl");
  // The ownerless type is registered first, so taking the first match in pool order would return
  // it. That the owner gets its own model first shows a real preference.
  const std::uint32_t free = ShotParameterDB::registerModelType(nullptr, "fx/ball.mdl", 1);
  const std::uint32_t owned = ShotParameterDB::registerModelType(&owner, "fx/ball.mdl", 1);
  ASSERT_NE(free, owned);
  // No load step has run: a model can be reserved as soon as its type is registered.
  const std::uint32_t first = acquireShotModel(&owner, name);
  EXPECT_EQ(entryOf(first)->typeId, owned);
  const std::uint32_t second = acquireShotModel(&owner, name);
  EXPECT_EQ(entryOf(second)->typeId, free);
  // The ownerless model is already reserved and the remaining one belongs to another owner, so
  // this caller gets 0. Once second is released, it receives that same id.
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
  // One model is given back before the type is marked and one stays reserved, so the two differ
  // only in whether a shot still holds them.
  releaseShotModel(idle);
  ShotParameterDB::releaseTypeModels(type);
  EXPECT_EQ(shotModel(held), nullptr);
  EXPECT_EQ(shotModel(idle), nullptr);
  EXPECT_EQ(acquireShotModel(&owner, name), 0u);
  // Four updates leave both models alive and the fifth deletes the idle one.
  for (int frame = 1; frame <= 4; ++frame) ShotParameterDB::updateRelease(1.0f / 60);
  EXPECT_EQ(source_.live, 2);
  ShotParameterDB::updateRelease(1.0f / 60);
  EXPECT_EQ(source_.live, 1);  // the held one waits for its shot
  EXPECT_EQ(entryOf(idle), nullptr);
  for (int frame = 0; frame < 10; ++frame) ShotParameterDB::updateRelease(1.0f / 60);
  EXPECT_EQ(source_.live, 1);
  // Releasing must still work on a marked id even though shotModel() already returns null for it.
  // The five frames ran out long ago, so the next update deletes the model.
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
  // The two owned types leave the type list at once, but their three models stay in the pool until
  // the release updates below have run.
  ShotParameterDB::releaseOwnedTypes();
  const ShotParameterDB& db = ShotParameterDB::instance();
  ASSERT_EQ(db.types().count(), 1u);
  EXPECT_EQ(db.types()[0].owner, nullptr);
  // A time step of 0 still brings the deletion: the wait is counted in calls, not in seconds.
  for (int frame = 0; frame < 5; ++frame) ShotParameterDB::updateRelease(0.0f);
  ASSERT_EQ(db.pool().count(), 1u);
  // With its own type gone, the former owner can still reserve the table's ownerless model.
  EXPECT_NE(acquireShotModel(&a, ovn::crc32String("shot/arrow.mdl")), 0u);
}

TEST_F(ShotParameterTest, IdsSkipZeroWhenTheyWrap) {
  // The first value is the last model id and the second the last type id. The type counter wraps
  // to 0 and moves on to 1. The models get 0xFFFFFFFF, then skip 0 and get 1 and 2. Zero must stay
  // free because it means that nothing was found or registered.
  ShotParameterDB::instance().setLastIds(0xFFFFFFFEu, 0xFFFFFFFFu);
  const std::uint32_t type = ShotParameterDB::registerModelType(nullptr, "fx/a.mdl", 3);
  EXPECT_EQ(type, 1u);
  std::vector<std::uint32_t> ids;
  for (const ShotModelEntry& entry : ShotParameterDB::instance().pool()) ids.push_back(entry.modelId);
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{0xFFFFFFFFu, 1u, 2u}));
}

TEST_F(ShotParameterTest, PathsTooLongForTheLoaderMakeNoModels) {
  // With the suffix the path has 304 characters. The type still gets an id, but no entries are
  // created, so there is nothing to load and the first update returns false.
  const std::string stem(300, 'a');
  const std::string path = stem + ".mdl";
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
  // Removed before any loading step, which shows that paths are resolved at registration and that
  // the entry stores the result. It also keeps the resolver from reaching later tests.
  ovn::Loader::setPathResolver(nullptr);
  for (int frames = 0; ShotParameterDB::updateModelLoading(type); ++frames) ASSERT_LT(frames, 10000);
  // The path that did not resolve produced no entries, so its type has nothing to load and the
  // pool holds just the ball.
  EXPECT_FALSE(ShotParameterDB::updateModelLoading(bad));
  ASSERT_EQ(ShotParameterDB::instance().pool().count(), 1u);
  const ShotModelEntry& entry = ShotParameterDB::instance().pool()[0];
  EXPECT_STREQ(entry.path.c_str(), "res/fx/ball.chr");
  EXPECT_EQ(FakeSource::as(entry.model)->flags, ShotParameterDB::kChrFlags);
  // Shots look a model up by the hash of the name as registered. Hashing the stored "res/" path
  // instead would find nothing.
  EXPECT_EQ(acquireShotModel(nullptr, ovn::crc32String("fx/ball.chr")), entry.modelId);
}

TEST_F(ShotParameterTest, WithoutASourceEntriesHoldNoModel) {
  ShotParameterDB::setModelSource(nullptr);
  const std::uint32_t type = ShotParameterDB::registerModelType(nullptr, "fx/a.chr", 1);
  EXPECT_FALSE(ShotParameterDB::updateModelLoading(type));
  // The reservation succeeds although there is no model behind it. A nonzero id therefore does not
  // promise that shotModel() returns a pointer.
  const std::uint32_t id = acquireShotModel(nullptr, ovn::crc32String("fx/a.chr"));
  EXPECT_NE(id, 0u);
  EXPECT_EQ(shotModel(id), nullptr);
  ShotParameterDB::setModelSource(&source_);
}

// Each named read at its byte offset: distinct values written raw, so a
// wrong offset or width reads a neighbour's value.
TEST_F(ShotParameterTest, RowFieldsAreReadByNameAtTheirOffsets) {
  DbRecord raw = shotRow("FULL", "", 0);
  const std::pair<std::uint32_t, const char*> texts[] = {
      {0x10, "CHILD"},     {0xd0, "fx_launch"}, {0xd8, "fx_fly"},  {0xe0, "fx_end"},   {0xe8, "fx_land"},
      {0x100, "m_launch"}, {0x108, "m_fly"},    {0x128, "fx_wall"}, {0x130, "fx_hit"}, {0x138, "VIB"},
      {0x140, "SHAKE"},    {0x148, "DAMAGE_L"}, {0x150, "ALT"},     {0x168, "FIRE"},   {0x178, "HITNAME"}};
  for (const auto& [offset, text] : texts) raw.text(offset, text);
  raw.i8(0x08, 13).i8(0x18, 1).f32(0x1c, 0.25f).i8(0x20, 1).i8(0x21, 1).i8(0x22, 0).i8(0x23, 1);
  // The count is a signed byte: -3 must come back as -3, neither as 253 nor raised to 0.
  raw.i8(0x24, 2).i8(0x25, 4).i8(0x26, 1).i8(0x27, -3).f32(0x28, 15.0f).f32(0x2c, 0.1f).i8(0x30, 2).i8(0x31, 1);
  // 70000 does not fit in 16 bits, so reading the hit count too narrowly would show.
  raw.f32(0x38, 20.0f).f32(0x3c, -2.0f).f32(0x40, -1.0f).i32(0x44, 70000).f32(0x4c, 0.3f).f32(0x50, 0.9f);
  raw.f32(0x54, 0.5f).f32(0x58, 0.75f).f32(0x68, 0.2f).f32(0x6c, -1.0f).f32(0x70, 3.0f).f32(0x74, 4.0f);
  raw.f32(0x90, 1.5f).f32(0xf0, 2.0f).f32(0xf4, 0.0f).f32(0xf8, -1.0f).f32(0xfc, std::nanf(""));
  raw.i8(0x110, 1).i32(0x118, 11).i32(0x11c, 12).i32(0x120, 13).i8(0x124, 2).f32(0x158, 30.0f).f32(0x15c, 80.0f);
  raw.i8(0x160, -1).f32(0x164, 6.5f).i16(0x170, -300);
  // Three floats per vector, 4 bytes apart, each holding its base offset plus its index: 0x5c
  // gives 92, 93 and 94. Some vectors touch, such as 0x78 and 0x84, so a shift by one float reads
  // a different number.
  for (std::uint32_t v = 0; v < 3; ++v) {
    for (std::uint32_t base : {0x5cu, 0x78u, 0x84u, 0x94u, 0xa0u, 0xacu}) raw.f32(base + 4 * v, float(base + v));
  }
  for (std::uint32_t i = 0; i < 5; ++i) raw.f32(0xb8 + 4 * i, 100.0f + float(i));
  ovn::test::ShotRowFields fields;
  fields.name = "FIELDS";
  fields.kind = 10;
  fields.count = 4;
  fields.childShot = "FULL";
  writeShots({raw, shotRow(fields)});
  ASSERT_TRUE(boot());

  const ShotData row = shotParameterByName("FULL");
  ASSERT_TRUE(row);
  EXPECT_STREQ(row.name(), "FULL");
  EXPECT_EQ(row.kind(), 13);
  EXPECT_TRUE(row.isBeam());
  for (const auto& [offset, text] : texts) {
    // Picks the accessor that belongs to the offset. The last branch stands for 0x178, so a text
    // added to the list needs its own branch here or it will be compared with hitName().
    const char* read = offset == 0x10    ? row.childShot()
                       : offset == 0xd0  ? row.launchEffect()
                       : offset == 0xd8  ? row.flightEffect()
                       : offset == 0xe0  ? row.endEffect()
                       : offset == 0xe8  ? row.landEffect()
                       : offset == 0x100 ? row.launchModel()
                       : offset == 0x108 ? row.flightModel()
                       : offset == 0x128 ? row.wallEffect()
                       : offset == 0x130 ? row.hitEffect()
                       : offset == 0x138 ? row.vibration()
                       : offset == 0x140 ? row.cameraShake()
                       : offset == 0x148 ? row.reaction()
                       : offset == 0x150 ? row.altReaction()
                       : offset == 0x168 ? row.attribute()
                                         : row.hitName();
    EXPECT_STREQ(read, text) << offset;
  }
  EXPECT_TRUE(row.childInheritsSpin());
  EXPECT_FLOAT_EQ(row.childDelay(), 0.25f);
  EXPECT_TRUE(row.childNewSerial());
  EXPECT_TRUE(row.motionOnce());
  EXPECT_FALSE(row.holdInLaunch());
  EXPECT_TRUE(row.groundSnap());
  EXPECT_EQ(row.stageCollision(), 2);
  EXPECT_EQ(row.orientation(), 4);
  EXPECT_EQ(row.pattern(), 1);
  EXPECT_EQ(row.count(), -3);
  EXPECT_FLOAT_EQ(row.spread(), 15.0f);
  EXPECT_FLOAT_EQ(row.burstInterval(), 0.1f);
  EXPECT_EQ(row.burstOrder(), 2);
  EXPECT_TRUE(row.burstFollowsNode());
  EXPECT_FLOAT_EQ(row.speed(), 20.0f);
  EXPECT_FLOAT_EQ(row.acceleration(), -2.0f);
  // Negative times come back as stored. The replacement by 1 applies to the scales further down,
  // not to lifetimes or homing times.
  EXPECT_FLOAT_EQ(row.lifetime(), -1.0f);
  EXPECT_EQ(row.hitCount(), 70000);
  EXPECT_FLOAT_EQ(row.radiusStart(), 0.3f);
  EXPECT_FLOAT_EQ(row.radiusEnd(), 0.9f);
  EXPECT_FLOAT_EQ(row.radiusGrowTime(), 0.5f);
  EXPECT_FLOAT_EQ(row.flatRatio(), 0.75f);
  EXPECT_FLOAT_EQ(row.homingDelay(), 0.2f);
  EXPECT_FLOAT_EQ(row.homingTime(), -1.0f);
  EXPECT_FLOAT_EQ(row.homingPitchRate(), 3.0f);
  EXPECT_FLOAT_EQ(row.homingYawRate(), 4.0f);
  EXPECT_FLOAT_EQ(row.launchDistance(), 1.5f);
  const std::pair<std::uint32_t, ovn::math::Vector4> vectors[] = {
      {0x5c, row.attackOffset()}, {0x78, row.launchOffset()}, {0x84, row.launchAngles()},
      {0x94, row.effectAngles()}, {0xa0, row.angleOffset()},  {0xac, row.spinRate()}};
  for (const auto& [base, v] : vectors) {
    EXPECT_EQ(v.x, float(base));
    EXPECT_EQ(v.y, float(base + 1));
    EXPECT_EQ(v.z, float(base + 2));
    // The table stores three floats per vector, so w is not read from the row and must be 0 rather
    // than the float that follows.
    EXPECT_EQ(v.w, 0.0f);
  }
  for (std::int32_t i = 0; i < ShotData::kKindParams; ++i) EXPECT_EQ(row.kindParam(i), 100.0f + float(i));
  // Valid indices are 0 to 4. One step outside on either side gives 0 instead of a neighbouring
  // field.
  EXPECT_EQ(row.kindParam(-1), 0.0f);
  EXPECT_EQ(row.kindParam(5), 0.0f);
  // Scales: <= 0 and not-a-number read as 1.
  EXPECT_FLOAT_EQ(row.launchScale(), 2.0f);
  EXPECT_FLOAT_EQ(row.flightScale(), 1.0f);
  EXPECT_FLOAT_EQ(row.endScale(), 1.0f);
  EXPECT_FLOAT_EQ(row.landScale(), 1.0f);
  EXPECT_TRUE(row.hasEndMotion());
  EXPECT_EQ(row.launchMotion(), 11);
  EXPECT_EQ(row.flightMotion(), 12);
  EXPECT_EQ(row.endMotion(), 13);
  EXPECT_EQ(row.effectMount(), 2);
  EXPECT_FLOAT_EQ(row.tiltRange(), 30.0f);
  EXPECT_FLOAT_EQ(row.speedPercent(), 80.0f);
  EXPECT_EQ(row.hitSide(), -1);
  EXPECT_FLOAT_EQ(row.hitFloat3(), 6.5f);
  EXPECT_EQ(row.hitShort1(), -300);

  // The test writer's named row: defaults and nulls for empty texts.
  const ShotData written = shotParameter(1);
  EXPECT_EQ(written.kind(), 10);
  EXPECT_FALSE(written.isBeam());
  EXPECT_EQ(written.count(), 4);
  EXPECT_STREQ(written.childShot(), "FULL");
  EXPECT_STREQ(written.reaction(), "DAMAGE_S");
  EXPECT_EQ(written.hitEffect(), nullptr);
  EXPECT_FLOAT_EQ(written.lifetime(), 1.0f);

  // A view kept past the shutdown reads nothing.
  ShotParameterDB::shutdown();
  // The view was taken while the table was loaded, yet it now tests false and its getters give 0
  // and null. It must not go on using the record it once found.
  EXPECT_FALSE(row);
  EXPECT_EQ(row.kind(), 0);
  EXPECT_EQ(row.reaction(), nullptr);
  EXPECT_FALSE(ShotData());
  EXPECT_EQ(ShotData().count(), 0);
}

}  // namespace
}  // namespace vask::test
