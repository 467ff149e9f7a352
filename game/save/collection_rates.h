#pragma once
// The collection rates the menus and achievements show: how much of each of
// six categories a slot has unlocked, as a percentage, and all six together.
// A partly complete category never shows 0 or 100. The counts are made on
// demand from a slot record against the game databases, which sit above the
// save data: the game installs a catalogue hook that copies what the counts
// read of them (nothing of it is stored).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"

namespace vask {

class UserSlotData;

inline constexpr std::int32_t kCollectionCategoryCount = 6;

enum CollectionCategory : std::int32_t {
  kCollectionCharaEvents = 0,
  kCollectionMusic = 1,
  kCollectionEventsAndTalks = 2,
  kCollectionEncyclopedia = 3,
  kCollectionDresses = 4,
  kCollectionInstallSkills = 5,
};

// What the counts read of the databases.
struct CollectionCatalogue {
  struct EncyclopediaEntry {
    std::int32_t id = 0;
    std::int32_t charaId = -1;
  };
  // A character of the gallery's bond-event list: per bond level 1 to 5
  // (position 0 to 4), bit 0 its private-room talk exists, bits 1 and 2 the
  // talk's two lines.
  struct BondChara {
    std::int32_t charaId = 0;
    std::uint8_t talks[5] = {};
  };
  // The gallery database exists.
  bool hasGallery = false;
  ovn::SimpleVector<std::uint32_t> soundIds;
  ovn::SimpleVector<std::uint32_t> eventIds;
  ovn::SimpleVector<BondChara> bondCharas;
  ovn::SimpleVector<EncyclopediaEntry> encyclopedia;
  // The item database's dress count; -1 without the database.
  std::int32_t dressCount = -1;
  // Per install-skill index: 0 unlisted, 1 listed without an id, 2 listed
  // with an id.
  ovn::SimpleVector<std::uint8_t> installSkills;
};

// Fills a catalogue; null (or never installed) counts as no databases.
using CollectionCatalogueHook = void (*)(CollectionCatalogue& out);
void installCollectionCatalogue(CollectionCatalogueHook hook);

struct CollectionCounts {
  std::int32_t obtained[kCollectionCategoryCount] = {};
  std::int32_t totals[kCollectionCategoryCount] = {};
};

// The six categories' counts of record (databases that do not exist count
// 0 of 0).
CollectionCounts collectionCounts(const UserSlotData& record);
// One category's obtained count, total and rate; 0 for another category.
std::int32_t collectionObtained(const UserSlotData& record, std::int32_t category);
std::int32_t collectionTotal(const UserSlotData& record, std::int32_t category);
std::int32_t collectionCategoryRate(const UserSlotData& record, std::int32_t category);
// Over the six categories.
std::int32_t overallCollectionRate(const UserSlotData& record);

// 0 when the total or the obtained count is 0 or less, 100 when obtained
// reaches the total, else obtained x 100 / total rounded down, but 1 for 0
// and 99 for 100.
std::int32_t collectionRate(std::int64_t obtained, std::int64_t total);
// The same over the sums of the six categories' counts.
std::int32_t overallCollectionRate(const std::int32_t (&obtained)[kCollectionCategoryCount],
                                   const std::int32_t (&totals)[kCollectionCategoryCount]);

}  // namespace vask
