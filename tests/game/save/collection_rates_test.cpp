// The collection rates: the rounding that keeps a partly complete category
// off 0 and 100, and the six categories counted from a slot record against
// a catalogue of the databases (the additional character left out).
#include "game/save/collection_rates.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/save/user_data_hooks.h"
#include "game/save/user_slot_data.h"

namespace vask {
namespace {

TEST(CollectionRates, RatesOfObtainedOverTotal) {
  struct Case {
    std::int64_t obtained;
    std::int64_t total;
    std::int32_t rate;
  };
  for (const Case c : {Case{1, 26, 3}, Case{25, 26, 96}, Case{26, 26, 100}, Case{30, 26, 100}, Case{1, 1000, 1},
                       Case{999, 1000, 99}, Case{5, 0, 0}, Case{0, 10, 0}, Case{-3, 10, 0}, Case{3, -1, 0}}) {
    EXPECT_EQ(collectionRate(c.obtained, c.total), c.rate) << c.obtained << " of " << c.total;
  }
  // The overall rate sums in 64 bits.
  const std::int32_t obtained[6] = {2000000000, 2000000000, 0, 0, 0, 0};
  const std::int32_t totals[6] = {2100000000, 2100000000, 0, 0, 0, 0};
  EXPECT_EQ(overallCollectionRate(obtained, totals), 95);
}

// Ids 100 + i have index i in every hooked table.
std::int32_t indexOf(std::uint32_t id) { return id >= 100 && id < 356 ? static_cast<std::int32_t>(id) - 100 : -1; }

void catalogue(CollectionCatalogue& out) {
  out.hasGallery = true;
  for (std::uint32_t id : {100u, 101u, 102u}) out.soundIds.push(id);
  for (std::uint32_t id : {110u, 111u}) out.eventIds.push(id);
  CollectionCatalogue::BondChara five;
  five.charaId = 5;
  five.talks[0] = 1 | 2;  // level 1: the talk and its first line
  five.talks[4] = 4;      // level 5: only the second line
  out.bondCharas.push(five);
  CollectionCatalogue::BondChara additional;
  additional.charaId = 17;
  additional.talks[0] = 7;
  out.bondCharas.push(additional);
  out.encyclopedia.push({120, 3});
  out.encyclopedia.push({121, 17});  // not counted
  out.encyclopedia.push({122, 4});
  out.dressCount = 3;
  for (std::uint8_t listing : {2, 0, 1, 2}) out.installSkills.push(listing);
}

class CollectionCountsTest : public ::testing::Test {
protected:
  void SetUp() override {
    UserDataHooks hooks;
    hooks.musicIndex = indexOf;
    hooks.eventIndex = indexOf;
    hooks.encyclopediaIndex = [](std::int32_t id) { return indexOf(static_cast<std::uint32_t>(id)); };
    registerUserDataHooks(hooks, nullptr);
  }
  void TearDown() override {
    registerUserDataHooks(UserDataHooks{}, nullptr);
    installCollectionCatalogue(nullptr);
  }

  std::unique_ptr<UserSlotData> record_ = std::make_unique<UserSlotData>();
};

TEST_F(CollectionCountsTest, CategoriesCountTheirFlags) {
  UserSlotData& r = *record_;
  // Without databases only the character events have a total.
  CollectionCounts none = collectionCounts(r);
  EXPECT_EQ(none.totals[kCollectionCharaEvents], 26);
  for (std::int32_t c = 1; c < kCollectionCategoryCount; ++c) EXPECT_EQ(none.totals[c], 0) << c;
  EXPECT_EQ(overallCollectionRate(r), 0);

  installCollectionCatalogue(&catalogue);
  r.hero(1).galleryEvents.unlock();
  r.hero(17).galleryEvents.unlock();  // the additional character is not counted
  r.musicFlag(101).unlock();
  r.eventFlag(111).unlock();
  r.talkFlag(5, 0).unlock();
  r.talkLineFlag(5, 4, 1).unlock();
  r.talkLineFlag(17, 0, 0).unlock();
  r.encyclopediaFlag(122).unlock();
  r.dressFlag(2, 1).unlock();
  r.installSkillFlag(0).unlock();
  r.installSkillFlag(1).unlock();  // unlisted
  r.installSkillFlag(2).unlock();  // no id: counted in the total only
  const CollectionCounts counts = collectionCounts(r);
  const std::int32_t obtained[kCollectionCategoryCount] = {1, 1, 3, 1, 1, 1};
  const std::int32_t totals[kCollectionCategoryCount] = {26, 3, 5, 2, 3, 3};
  for (std::int32_t c = 0; c < kCollectionCategoryCount; ++c) {
    EXPECT_EQ(counts.obtained[c], obtained[c]) << c;
    EXPECT_EQ(counts.totals[c], totals[c]) << c;
    EXPECT_EQ(collectionObtained(r, c), obtained[c]) << c;
    EXPECT_EQ(collectionTotal(r, c), totals[c]) << c;
  }
  EXPECT_EQ(collectionCategoryRate(r, kCollectionCharaEvents), 3);
  EXPECT_EQ(collectionCategoryRate(r, kCollectionEventsAndTalks), 60);
  EXPECT_EQ(collectionCategoryRate(r, 6), 0);
  EXPECT_EQ(overallCollectionRate(r), 8 * 100 / 42);
}

}  // namespace
}  // namespace vask
