/*
 * Counts, per category, what exists and what a slot record has unlocked, and turns the pairs into
 * percentages. Each query has the installed hook fill a fresh catalogue, then runs three counting
 * passes that add to one shared CollectionCounts. Nothing is cached, so a caller that needs
 * several figures does less work by taking collectionCounts once and reading the arrays.
 */
#include "game/save/collection_rates.h"

#include "game/save/playable_chara.h"
#include "game/save/user_slot_data.h"

namespace vask {
namespace {

CollectionCatalogueHook catalogueHook = nullptr;

bool inCategory(std::int32_t category) { return category >= 0 && category < kCollectionCategoryCount; }

// Needs no catalogue: the total comes from the playable character table, so this category is
// counted even when no hook is installed. Additional characters are left out of both figures, so
// they cannot lower the rate.
void countCharaEvents(const UserSlotData& record, CollectionCounts& counts) {
  for (std::int32_t i = 0; i < kPlayableCharaCount; ++i) {
    const std::int32_t id = playableCharaIdAt(i);
    if (isAdditionalCharaId(id)) continue;
    ++counts.totals[kCollectionCharaEvents];
    if (record.hero(id).galleryEvents.isUnlocked()) ++counts.obtained[kCollectionCharaEvents];
  }
}

void countGallery(const UserSlotData& record, const CollectionCatalogue& catalogue, CollectionCounts& counts) {
  // This return also skips the encyclopedia, which is counted further down in this function.
  if (!catalogue.hasGallery) return;
  for (std::uint32_t id : catalogue.soundIds) {
    ++counts.totals[kCollectionMusic];
    if (record.musicFlag(id).isUnlocked()) ++counts.obtained[kCollectionMusic];
  }
  // Events, talks and talk lines share one category, so these two references are used by both
  // loops that follow.
  std::int32_t& talksObtained = counts.obtained[kCollectionEventsAndTalks];
  std::int32_t& talksTotal = counts.totals[kCollectionEventsAndTalks];
  for (std::uint32_t id : catalogue.eventIds) {
    ++talksTotal;
    if (record.eventFlag(id).isUnlocked()) ++talksObtained;
  }
  for (const CollectionCatalogue::BondChara& chara : catalogue.bondCharas) {
    if (isAdditionalCharaId(chara.charaId)) continue;
    for (std::int32_t level = 0; level < 5; ++level) {
      const std::uint8_t talks = chara.talks[level];
      // Only talks that exist enter the total. A value of 5 has bits 0 and 2 set, so it adds the
      // talk itself and its second line, two in all.
      if (talks & 1) {
        ++talksTotal;
        if (record.talkFlag(chara.charaId, level).isUnlocked()) ++talksObtained;
      }
      for (std::int32_t line = 0; line < 2; ++line) {
        if ((talks & (2 << line)) == 0) continue;
        ++talksTotal;
        if (record.talkLineFlag(chara.charaId, level, line).isUnlocked()) ++talksObtained;
      }
    }
  }
  for (const CollectionCatalogue::EncyclopediaEntry& entry : catalogue.encyclopedia) {
    if (isAdditionalCharaId(entry.charaId)) continue;
    ++counts.totals[kCollectionEncyclopedia];
    if (record.encyclopediaFlag(entry.id).isUnlocked()) ++counts.obtained[kCollectionEncyclopedia];
  }
}

void countItems(const UserSlotData& record, const CollectionCatalogue& catalogue, CollectionCounts& counts) {
  // A count of -1, meaning no database, runs the loop zero times and leaves the category at 0 of
  // 0.
  for (std::int32_t index = 0; index < catalogue.dressCount; ++index) {
    ++counts.totals[kCollectionDresses];
    // Either of the two flags is enough, and a dress with both still counts once.
    if (record.dressFlag(index, 1).isUnlocked() || record.dressFlag(index, 0).isUnlocked()) {
      ++counts.obtained[kCollectionDresses];
    }
  }
  for (std::uint32_t index = 0; index < catalogue.installSkills.count(); ++index) {
    const std::uint8_t listing = catalogue.installSkills[index];
    if (listing == 0) continue;
    ++counts.totals[kCollectionInstallSkills];
    // A skill listed without an id (1) raises the total but is never counted as obtained, whatever
    // its flag says.
    if (listing == 2 && record.installSkillFlag(static_cast<std::int32_t>(index)).isUnlocked()) {
      ++counts.obtained[kCollectionInstallSkills];
    }
  }
}

}  // namespace

void installCollectionCatalogue(CollectionCatalogueHook hook) { catalogueHook = hook; }

CollectionCounts collectionCounts(const UserSlotData& record) {
  CollectionCounts counts;
  CollectionCatalogue catalogue;
  if (catalogueHook) catalogueHook(catalogue);
  countCharaEvents(record, counts);
  countGallery(record, catalogue, counts);
  countItems(record, catalogue, counts);
  return counts;
}

std::int32_t collectionObtained(const UserSlotData& record, std::int32_t category) {
  return inCategory(category) ? collectionCounts(record).obtained[category] : 0;
}

std::int32_t collectionTotal(const UserSlotData& record, std::int32_t category) {
  return inCategory(category) ? collectionCounts(record).totals[category] : 0;
}

std::int32_t collectionCategoryRate(const UserSlotData& record, std::int32_t category) {
  if (!inCategory(category)) return 0;
  const CollectionCounts counts = collectionCounts(record);
  return collectionRate(counts.obtained[category], counts.totals[category]);
}

std::int32_t overallCollectionRate(const UserSlotData& record) {
  const CollectionCounts counts = collectionCounts(record);
  // Sums come before the division, so large categories weigh more: 1 of 1 together with 0 of 99
  // gives 1, not the average of 50.
  return overallCollectionRate(counts.obtained, counts.totals);
}

std::int32_t collectionRate(std::int64_t obtained, std::int64_t total) {
  // This test also keeps a zero total away from the division below.
  if (total <= 0 || obtained <= 0) return 0;
  if (obtained >= total) return 100;
  const std::int64_t percent = obtained * 100 / total;
  // 1 of 300 divides down to 0 and is shown as 1, while 299 of 300 gives 99.
  if (percent == 0) return 1;
  return percent >= 100 ? 99 : static_cast<std::int32_t>(percent);
}

std::int32_t overallCollectionRate(const std::int32_t (&obtained)[kCollectionCategoryCount],
                                   const std::int32_t (&totals)[kCollectionCategoryCount]) {
  // Summed in 64 bits: counts come from databases and records.
  std::int64_t o = 0;
  std::int64_t t = 0;
  for (std::int32_t i = 0; i < kCollectionCategoryCount; ++i) {
    o += obtained[i];
    t += totals[i];
  }
  return collectionRate(o, t);
}

}  // namespace vask
