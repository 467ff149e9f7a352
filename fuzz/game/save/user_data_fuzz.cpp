// Save images over any bytes with a recomputed checksum (the checksum is no
// bound: such a file passes the load's checks): the bytes are laid over a
// fresh image, the checksum recomputed, then the load's upgrade runs and
// every accessor family reads and writes the records with ids and indices in
// and around their ranges. Nothing may read or write outside the image,
// names stay terminated inside their fields, ranks stay ranks, and the
// image's own checks and rates keep their ranges.
// Heavy input: every input is a whole save image of 2 MB, checksummed as the
// load does and again when finalised (about 100 inputs a second).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz/check.h"
#include "game/save/collection_rates.h"
#include "game/save/hero_summary.h"
#include "game/save/user_data_hooks.h"
#include "game/save/vask_user_data.h"

namespace {

using ovn::fuzz::require;

// Ids the hooks index and ids past every table. Every rate asks for the
// catalogue afresh: it is built once and copied.
void buildCatalogue(vask::CollectionCatalogue& out) {
  out.hasGallery = true;
  for (std::uint32_t id : {0u, 1u, 255u, 256u, 0xFFFFFFFFu}) {
    out.soundIds.push(id);
    out.eventIds.push(id);
    out.encyclopedia.push({static_cast<std::int32_t>(id), static_cast<std::int32_t>(id % 31)});
  }
  for (std::int32_t chara : {-1, 1, 17, 18, 30}) out.bondCharas.push({chara, {7, 7, 7, 7, 7}});
  out.dressCount = 300;
  for (std::int32_t i = 0; i < 300; ++i) out.installSkills.push(static_cast<std::uint8_t>(i % 3));
}

void catalogue(vask::CollectionCatalogue& out) {
  static const vask::CollectionCatalogue built = [] {
    vask::CollectionCatalogue one;
    buildCatalogue(one);
    return one;
  }();
  out = built;
}

std::int32_t identity(std::uint32_t id) { return static_cast<std::int32_t>(id); }

std::int32_t nameLength(const char16_t* name) {
  std::int32_t n = 0;
  while (n < vask::UserSlotData::kNameUnits && name[n]) ++n;
  return n;
}

void exercise(vask::UserSlotData& record, std::int32_t seed) {
  require(nameLength(record.firstName()) < vask::UserSlotData::kNameUnits);
  require(nameLength(record.secondName()) < vask::UserSlotData::kNameUnits);
  for (std::int32_t id = -2; id <= 32; ++id) {
    const std::int32_t rank = record.stageResultRank(static_cast<std::uint32_t>(seed + id), id, id & 3);
    require(rank >= -1 && rank <= 127);
    record.recordStageResult(static_cast<std::uint32_t>(id), id, id % 5, seed % 7);
    (void)record.heroCostume(id);
    record.setHeroCostume(id, seed);
    (void)record.heroItemFlag(id, static_cast<std::uint32_t>(seed));
    record.setHeroItemFlag(id, static_cast<std::uint32_t>(id + 1));
    (void)record.activeSkillPresetSkill(id, id - 1, id % 5);
    record.setActiveSkillPresetSkill(id, id % 15, id % 5, seed);
    (void)record.heroFlag(id, id % 6);
    (void)record.setHeroPairFlag(id, id % 6, id % 3);
    record.setBondPoints(id, std::int64_t{seed} * 1000);
    require(record.bondPoints(id) >= 0);
    (void)record.experience(id);
    (void)record.isEncyclopediaUnlocked(id * 9);
    (void)record.unlockEvent(static_cast<std::uint32_t>(seed + id));
    (void)record.isExtraUnlocked(id - 10);
    (void)record.flagAt(id - 8);
    record.setFlagAt(id - 8, 1);
    (void)record.tutorialState(id * 4);
    (void)record.tutorialStateById(id * 3);
    (void)record.stockCounter(id - 1);
    (void)record.itemFlag(id * 17, id & 1);
    (void)record.stageValue(static_cast<std::uint32_t>(id));
    (void)record.supportHeroId(id);
    const std::int32_t stage = record.stageResult(static_cast<std::uint32_t>(id), id % 5);
    require(stage >= -1 && stage <= 127);
    require(record.bestStageResult(static_cast<std::uint32_t>(id)) >= -1);
    (void)record.isStageRankAtLeast(static_cast<std::uint32_t>(id), id % 5 - 1, seed % 9);
    record.eventSetFlag(static_cast<std::uint32_t>(id * 7)).unlock();
    (void)record.musicFlag(static_cast<std::uint32_t>(id * 9)).isNew();
    record.dressFlag(id * 5, id % 3).markSeen();
    (void)record.installSkillFlag(id * 9).unlock();
    (void)record.recipeCategoryFlag(id - 1).isUnlocked();
    record.dressRecipe(id * 5, id % 3).flag = 1;
    (void)record.installSkillRecipe(id * 9).first;
    record.storeDress(id % 3, id * 7, record.fetchDress((id + 1) % 3, id * 8));
    record.selectDress(id % 3, id * 7 - 1);
    const std::int32_t dress = record.selectedDress(id % 3);
    require(dress >= -1 && dress < vask::kDressInstanceCount);
    record.setPossessionValue(id - 1, seed);
    (void)record.possessionValue(id - 2);
    vask::CustomRulePreset& rule = record.customRulePreset(id - 1);
    const char16_t* password = rule.password();
    std::int32_t units = 0;
    while (password[units]) ++units;
    require(units < vask::CustomRulePreset::kPasswordUnits);
    rule.setSetting(id % 5, seed);
    (void)rule.name.text();
    (void)record.installSkillPreset(id - 1).name.text();
    if (const char16_t* comment = record.roomComment(id - 1)) require(nameLength(comment) < 64);
    record.writeRoomComment(id - 1, u"room");
    record.setHeroLevel(id, id % 4, seed);
    require(record.heroLevel(id, id % 4) <= vask::HeroRecord::kLevelCap);
    record.setTalkValue(id, id % 6, static_cast<std::uint8_t>(seed));
    (void)record.talkLineValue(id, id % 6, id % 3);
    record.talkLineFlag(id, id % 6, id % 3).markSeen();
    record.abilityFlag(id, id % 8).unlock();
    (void)record.abilityId(id, id % 5);
    record.setInstallSkillPresetNumber(id, id);
    (void)record.installSkillPreset(record.installSkillPresetNumber(id)).loadout.idAt(id % 9);
    (void)record.activeSkillPreset(id, record.activeSkillPresetNumber(id)).name.text();
    (void)record.isCostumeNew(id, static_cast<std::uint32_t>(seed));
    record.markCostumeSeen(id, static_cast<std::uint32_t>(id + 1));
    (void)record.ownedCostumeAt(id, id - 10);
    record.setHeroLoadout(id, record.heroLoadout(id + 1));
    (void)record.bondLevel(id);
  }
  ovn::SimpleVector<vask::HeroSummaryEntry> summary;
  vask::buildHeroSummary(summary, record);
  require(summary.count() == 27);
  (void)vask::summaryCostume(summary, seed % 31);
  (void)record.customRulePreset(record.customRulePresetNumber()).setting(1);
  (void)record.activeSkillPresetSkill(record.selectedOnlineHeroId(), record.activeSkillPresetNumber(seed % 31), 0);
  record.setMoney(std::int64_t{seed} * 100000);
  require(record.money() >= 0 && record.money() <= vask::UserSlotData::kCountCap);
  const std::int32_t rate = vask::overallCollectionRate(record);
  require(rate >= 0 && rate <= 100);
  // One category through the record's rate, the others from one count of
  // the record (each rate counts every category afresh): the rate of a
  // category is its count's.
  const vask::CollectionCounts counts = vask::collectionCounts(record);
  for (std::int32_t category = -1; category <= vask::kCollectionCategoryCount; ++category) {
    const bool inside = category >= 0 && category < vask::kCollectionCategoryCount;
    const std::int32_t one =
        inside ? vask::collectionRate(counts.obtained[category], counts.totals[category]) : 0;
    require(one >= 0 && one <= 100);
    if (!inside || category == (seed & 0xFF) % vask::kCollectionCategoryCount) {
      require(vask::collectionCategoryRate(record, category) == one);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool bound = [] {
    vask::UserDataHooks hooks;
    hooks.stageIndex = identity;
    hooks.eventIndex = identity;
    hooks.eventSetIndex = identity;
    hooks.musicIndex = identity;
    hooks.encyclopediaIndex = [](std::int32_t id) { return id; };
    vask::registerUserDataHooks(hooks, nullptr);
    vask::installCollectionCatalogue(&catalogue);
    return true;
  }();
  (void)bound;
  // One image for every input, restored from a pristine copy, so that an
  // input costs a copy instead of a 2 MB allocation and construction.
  static const std::unique_ptr<const vask::VaskUserData> pristine = std::make_unique<const vask::VaskUserData>();
  static const std::unique_ptr<vask::VaskUserData> image = std::make_unique<vask::VaskUserData>();
  std::memcpy(image->bytes(), pristine->bytes(), vask::VaskUserData::kImageSize);
  // The input is laid over the image from an offset its first four bytes
  // give, so that small inputs reach every record.
  std::uint32_t at = 0;
  if (size >= 4) {
    std::memcpy(&at, data, 4);
    data += 4;
    size -= 4;
    at %= vask::VaskUserData::kImageSize;
  }
  const std::size_t n = size < vask::VaskUserData::kImageSize - at ? size : vask::VaskUserData::kImageSize - at;
  if (n > 0) std::memcpy(image->bytes() + at, data, n);
  const std::uint32_t crc = image->computeChecksum();
  std::memcpy(image->bytes() + vask::VaskUserData::kChecksumOffset, &crc, 4);

  image->upgradeAll();
  image->repairCostumes();
  const std::int32_t seed = n > 0 ? data[0] : 0;
  exercise(image->currentSlot(), seed);
  for (std::int32_t i = -1; i <= vask::VaskUserData::kSlotCount; i += 3) exercise(image->slot(i), seed + i);
  image->loadSlot(seed % 11);
  image->storeSlot((seed + 1) % 11);

  vask::UserOptions& options = image->options();
  for (std::int32_t id = -1; id <= 32; ++id) {
    options.setCharaWins(id, std::int64_t{seed} << 20);
    require(options.charaWins(id) >= 0 && options.charaWins(id) <= vask::UserOptions::kCharaCountCap);
    (void)options.charaValue(id, id % 4);
    (void)options.onlineTotal(id - 20);
    (void)options.selectedTitle(id - 1);
  }
  for (std::int32_t title = -1; title <= vask::UserOptions::kTitleCount; title += 7) {
    options.markTitle(title);
    (void)options.titleDate(title);
  }
  (void)options.cameraOptions();

  const std::int32_t obtained[vask::kCollectionCategoryCount] = {seed, n > 1 ? data[1] : 0, 0, 0, 0, 0};
  const std::int32_t totals[vask::kCollectionCategoryCount] = {26, 256, 0, 0, 0, 0};
  const std::int32_t rate = vask::overallCollectionRate(obtained, totals);
  require(rate >= 0 && rate <= 100);
  image->finalize();
  require(image->isChecksumValid() && image->isVersion(2));
  return 0;
}
