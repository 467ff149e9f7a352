// The damage reaction table: the poll that reports the end of the load once
// more, the rows as reactions (kind codes, names cut to 63 characters but
// hashed whole, hold offsets, angles), the file's failures posting their
// load error, and the common table's target classes.
#include "game/chara/damage/damage_reaction_data.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "game/chara/damage/damage_keywords.h"
#include "game/net/net_task.h"
#include "game/stage/game_task.h"
#include "tests/game/chara/damage/attack_fixture.h"
#include "tests/support/error_notice.h"
#include "tests/support/keyed_table_writer.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;
using ovn::test::damageReactionRow;

// Sets up the services the reaction table loads through, feeds it files from memory and drives the
// loader by hand. Each test starts with no table, so it calls load(), or create() and parse()
// itself.
class DamageReactionTest : public ActorFixture {
protected:
  // The error messages and the loader come up before the base fixture, and TearDown takes them
  // down in the reverse order.
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ActorFixture::SetUp();
  }
  // The table goes first, while the loader and the error messages still exist. The memory files
  // are cleared too, so no later test finds a registration that points into this fixture's buffer.
  void TearDown() override {
    DamageReactionData::destroy();
    ActorFixture::TearDown();
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  // The bytes are kept in the fixture so the pointer handed to addMemoryFile outlives this call. A
  // second write() replaces that buffer, so an earlier registration must not be used after it.
  void write(const std::vector<std::uint8_t>& bytes) {
    bytes_ = bytes;
    platform::file::addMemoryFile(DamageReactionData::kPath, bytes_.data(), bytes_.size());
  }
  // The pass limit makes a load that never completes show up as a failed expectation instead of a
  // hang.
  void settle() {
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
  }
  // Created, loaded to the end and parsed.
  void load() {
    // isLoading() can stay true for some calls after the loader has gone idle, so it is polled
    // until it turns false before parse() runs.
    DamageReactionData::create();
    for (int frame = 0; frame < 100 && DamageReactionData::isLoading(); ++frame) settle();
    DamageReactionData::parse();
  }
  // Exactly one load error names the file.
  static bool noticed() {
    return ovn::test::countErrorNotices(std::string("LoadError: ") + DamageReactionData::kPath, true) == 1;
  }
  std::vector<std::uint8_t> bytes_;
};

TEST_F(DamageReactionTest, AFileLoadedAlreadyStillReportsTheEndOnce) {
  write(ovn::test::damageReactionFile({damageReactionRow("HIT", 1)}));
  EXPECT_FALSE(DamageReactionData::isLoading());  // no table yet
  DamageReactionData::create();
  DamageReactionData::create();  // once
  settle();
  // settle() has already finished the load, yet two polls answer true and only the third answers
  // false. A caller that asks once would wait for a load that is over.
  EXPECT_TRUE(DamageReactionData::isLoading());
  EXPECT_TRUE(DamageReactionData::isLoading());
  EXPECT_FALSE(DamageReactionData::isLoading());
  EXPECT_EQ(DamageReactionData::find(ovn::crc32String("HIT")), nullptr);  // not parsed yet
  DamageReactionData::parse();
  ASSERT_NE(DamageReactionData::find(ovn::crc32String("HIT")), nullptr);
  DamageReactionData::parse();  // once
  EXPECT_EQ(DamageReactionData::getInstance()->count(), 1u);
  EXPECT_FALSE(noticed());
}

TEST_F(DamageReactionTest, RowsBecomeReactions) {
  const std::string longName(70, 'R');
  DbRecord held = damageReactionRow("HELD", 9);
  // The 2.5 at offset 20 belongs to holdOffset.y, which is not marked as given, so it must read 0
  // below. Its neighbours 1.5 and 3.5 come through as x and z.
  held.f32(16, 1.5f).f32(20, 2.5f).f32(24, 3.5f).i8(52, 1).i8(54, 1).i8(51, 1).i8(55, 1).i8(56, 1);
  // Angles are written in degrees and read back in radians: 90 becomes 1.5707964 and 360 becomes
  // 6.2831855. The count at offset 48 is signed and keeps its -2.
  held.f32(28, 4.0f).f32(32, 6.0f).f32(36, 0.75f).f32(40, 90.0f).f32(44, 360.0f).i16(48, -2);
  held.text(8, "COUNTER_SHOT");
  write(ovn::test::damageReactionFile({held, damageReactionRow("SMASH", 12), damageReactionRow(longName, 2),
                                       damageReactionRow("", 1), damageReactionRow("HELD", 30)}));
  load();
  const DamageReactionData* data = DamageReactionData::getInstance();
  // Skipped rows leave no gap: HELD, SMASH and the long name are entries 0 to 2, and the second
  // HELD, fifth in the file, is entry 3.
  ASSERT_EQ(data->count(), 4u);  // the nameless row is skipped

  const DamageReaction* r = DamageReactionData::find(ovn::crc32String("HELD"));
  ASSERT_NE(r, nullptr);
  // The row's one code, 9, is split into a kind of 8 and a sub-kind of 2. SMASH's code 12 gives 5
  // and 0.
  EXPECT_EQ(r->kind, 8);
  EXPECT_EQ(r->subKind, 2);
  EXPECT_EQ(r->counterShotId, ovn::crc32String("COUNTER_SHOT"));
  EXPECT_FLOAT_EQ(r->holdOffset.x, 1.5f);
  EXPECT_FLOAT_EQ(r->holdOffset.y, 0.0f);  // not given
  EXPECT_FLOAT_EQ(r->holdOffset.z, 3.5f);
  EXPECT_EQ(r->flags, 0x1u | 0x4u | 0x40u | 0x100u);
  EXPECT_TRUE(r->carry);
  EXPECT_FLOAT_EQ(r->knockVelocity.y, 4.0f);
  EXPECT_FLOAT_EQ(r->knockVelocity.z, 6.0f);
  EXPECT_FLOAT_EQ(r->hangTime, 0.75f);
  EXPECT_NEAR(r->knockYawOffset, 1.5707964f, 1e-5f);
  EXPECT_NEAR(r->knockSpread, 6.2831855f, 1e-5f);
  EXPECT_EQ(r->hitCount, -2);

  const DamageReaction* smash = DamageReactionData::find(ovn::crc32String("SMASH"));
  ASSERT_NE(smash, nullptr);
  EXPECT_EQ(smash->kind, 5);
  EXPECT_EQ(smash->subKind, 0);
  EXPECT_EQ(smash->flags, 0u);
  EXPECT_FLOAT_EQ(smash->holdOffset.x, 0.0f);

  const DamageDataData& cut = data->entry(2);
  EXPECT_EQ(std::string(cut.name), longName.substr(0, 63));
  // The id is hashed from all 70 characters, so hashing the stored 63-character name would not
  // find this row. Names that differ only after the cut still get ids of their own.
  EXPECT_EQ(cut.nameId, ovn::crc32String(longName.c_str()));
  EXPECT_EQ(DamageReactionData::find(ovn::crc32String(longName.c_str())), &cut.reaction);
  // Equal names: the first row answers.
  EXPECT_EQ(DamageReactionData::find(ovn::crc32String("HELD")), r);
  // A code without a kind does not drop the row; it is stored and counted with kind 0.
  EXPECT_EQ(data->entry(3).reaction.kind, 0);  // code 30: no kind
}

TEST_F(DamageReactionTest, AFileThatCannotServeLeavesNoReactionsAndIsReported) {
  // Missing.
  load();
  // Even without a file the table object exists after load(), with no entries, so getInstance()
  // can be used here.
  EXPECT_EQ(DamageReactionData::getInstance()->count(), 0u);
  EXPECT_TRUE(noticed());
  DamageReactionData::destroy();
  // noticed() wants exactly one notice, so those of the finished case are cleared before the next
  // one runs.
  ovn::test::clearErrorNotices();

  // Of the cell layout, or with rows that are not 64 bytes.
  ovn::test::KeyedCellTable cells;
  cells.name = "DamageReaction";
  cells.columns = {"name"};
  cells.rows = {"HIT"};
  cells.cells = {ovn::test::KeyedCell::string("HIT")};
  write(ovn::test::writeKeyedCellFile(8, {cells}).bytes);
  load();
  EXPECT_EQ(DamageReactionData::find(ovn::crc32String("HIT")), nullptr);
  EXPECT_TRUE(noticed());
  DamageReactionData::destroy();
  ovn::test::clearErrorNotices();
  // The old registration is dropped before write() replaces the buffer it was made from.
  platform::file::clearMemoryFiles();

  write(ovn::test::writeKeyedRecordFile(
            10, {ovn::test::dbRecordTable("DamageReaction", 48, {0, 8}, {DbRecord(48).text(0, "HIT")})})
            .bytes);
  load();
  EXPECT_EQ(DamageReactionData::find(ovn::crc32String("HIT")), nullptr);
  EXPECT_TRUE(noticed());
}

TEST_F(DamageReactionTest, TheCommonTableScalesByTargetClass) {
  // The common rows cover classes 4 and 0 only, so the lookup for a class 3 target further down
  // has nothing to find.
  write(ovn::test::damageReactionFile({damageReactionRow("HIT", 1)},
                                      {ovn::test::damageReactionCommonRow(2.0f, 3.0f, 4.0f, 4),
                                       ovn::test::damageReactionCommonRow(0.5f, 0.5f, 0.5f, 0)}));
  load();
  auto* hero = new ("Fighter") Fighter(root_, "HERO", 0, ActorBase::kCategoryHero);
  auto* enemy = new ("Fighter") Fighter(root_, "ENEMY", 1, ActorBase::kCategoryEnemy);
  GameTask* game = GameTask::createInstance(root_);
  game->setPlayer(hero);

  EXPECT_EQ(DamageReactionData::targetClassOf(*hero), 4);  // the player's character, offline
  // The w of 9 is there to show that only x, y and z are touched.
  ovn::math::Vector4 scale{1.0f, 1.0f, 1.0f, 9.0f};
  ASSERT_TRUE(DamageReactionData::applyCommonScale(hero, scale));
  EXPECT_FLOAT_EQ(scale.x, 2.0f);
  EXPECT_FLOAT_EQ(scale.z, 4.0f);
  EXPECT_FLOAT_EQ(scale.w, 9.0f);

  NetTask* net = NetTask::create(root_);
  net->setOnlineFlag(0, true);
  ASSERT_TRUE(NetTask::isOnlineActive());
  EXPECT_EQ(DamageReactionData::targetClassOf(*hero), 0);  // a hero, online
  // scale.x still holds 2.0 from the call before. The expected 0.5, not 1.0, shows that the row's
  // value replaces the component and is not multiplied into it.
  ASSERT_TRUE(DamageReactionData::applyCommonScale(hero, scale));
  EXPECT_FLOAT_EQ(scale.x, 0.5f);
  net->setOnlineFlag(0, false);

  EXPECT_EQ(DamageReactionData::targetClassOf(*enemy), 1);
  // The enemy's class depends on its character id: 1 as created, 2 for 602 and 3 for 604.
  enemy->setCharaId(602);
  EXPECT_EQ(DamageReactionData::targetClassOf(*enemy), 2);
  enemy->setCharaId(604);
  EXPECT_EQ(DamageReactionData::targetClassOf(*enemy), 3);
  // Reset to ones so that an unchanged x proves a failed lookup leaves the vector alone.
  scale = ovn::math::Vector4{1.0f, 1.0f, 1.0f, 0.0f};
  EXPECT_FALSE(DamageReactionData::applyCommonScale(enemy, scale));  // no row of class 3
  EXPECT_FLOAT_EQ(scale.x, 1.0f);
  EXPECT_FALSE(DamageReactionData::applyCommonScale(nullptr, scale));
  // The player pointer is cleared and the net task destroyed before the fixture's own teardown
  // begins.
  game->setPlayer(nullptr);
  net->destroyNow();
}

TEST(DamageKeywordTest, KindsAndAttributesMatchWholeWordsOnly) {
  // -1 is the answer for ALL and also for a combined word such as COMBO_POWER. parseDamageKindAny
  // resolves that same word to 1, and text without a keyword gives 0.
  EXPECT_EQ(parseDamageKind("ALL"), -1);
  EXPECT_EQ(parseDamageKind("COMBO_POWER"), -1);
  EXPECT_EQ(parseDamageKindAny("COMBO_POWER"), 1);
  EXPECT_EQ(parseDamageKindAny("no keyword"), 0);
  EXPECT_EQ(parseAttackAttribute("STUN_HERO"), 7);
  // Matching is case sensitive: the lower-case spelling gives 0, not 7.
  EXPECT_EQ(parseAttackAttribute("stun_hero"), 0);
  EXPECT_EQ(damageKindFromCode(9), 8);
  EXPECT_EQ(damageSubKindFromCode(9), 2);
  EXPECT_EQ(damageKindFromCode(12), 5);
  EXPECT_EQ(damageSubKindFromCode(12), 0);
}

}  // namespace
}  // namespace vask::test
