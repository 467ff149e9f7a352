// The main menu's copy of the save data under any unlock and new bytes and
// list lengths (the byte form of tests/support/menu_snapshot_writer.h; a
// short input ends the lists early): every gallery kind's completion and
// new count, the another-battle badge, the store into a slot record and
// the copy read back from it.
//
// Whatever the bytes: obtained and total are never negative and the whole
// gallery's are the sum of its kinds'; a percentage lies in 0 to 100, is 0
// for an empty table or nothing obtained and 100 only once all is
// obtained; no kind counts more new entries than its lists hold; the badge
// counts the new stages; storing writes only seen marks, so a copy read
// back from the record shows no entry new that the stored copy had seen.
// Each copy then goes through every gallery page that takes the copy
// (made once per process, as the menu makes them): its load and its store
// keep the counts' bounds, and a store changes no list's length.
#include <cstddef>
#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "fuzz/check.h"
#include "fuzz/game/message_bus.h"
#include "fuzz/settle.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/flow/gallery_hero_select.h"
#include "game/flow/menu_gallery_charm_skill.h"
#include "game/flow/menu_gallery_encycropedia.h"
#include "game/flow/menu_gallery_event.h"
#include "game/flow/menu_gallery_hero_pages.h"
#include "game/flow/menu_gallery_install_skill.h"
#include "game/flow/menu_gallery_page_base.h"
#include "game/flow/menu_gallery_sound.h"
#include "game/flow/menu_task.h"
#include "game/flow/menu_user_data_cache.h"
#include "game/save/user_slot_data.h"

namespace {

using ovn::fuzz::require;

constexpr std::int32_t kKinds[] = {5, 8, 9, 10, 11, 13, 14, 3, -1};
constexpr std::uint32_t kMaxEntries = 64;

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool more(std::size_t n) const { return at + n <= size; }
  std::uint8_t byte() { return at < size ? data[at++] : 0; }
  std::uint16_t u16() {
    const std::uint16_t low = byte();
    return static_cast<std::uint16_t>(low | (byte() << 8));
  }
  std::uint32_t count() { return byte() % (kMaxEntries + 1); }
};

vask::UnlockFlag flagOf(std::uint8_t byte) {
  vask::UnlockFlag flag;
  flag.value = byte;
  return flag;
}

void readSnapshot(Reader& in, vask::MenuUserDataCache& cache) {
  const std::uint8_t flags = in.byte();
  cache.anotherBattleUnlocked = (flags & 1) != 0;
  cache.multiplayerUnlocked = (flags & 2) != 0;
  cache.galleryUnlocked = (flags & 4) != 0;
  cache.anotherBattleCursor = static_cast<std::int16_t>(in.u16());
  vask::MenuUserData& gallery = cache.gallery;
  for (std::uint32_t n = in.count(), i = 0; i < n && in.more(17); ++i) {
    vask::MenuHeroRecord hero;
    hero.id = static_cast<std::int8_t>(in.byte());
    hero.unlocked = flagOf(in.byte());
    for (vask::UnlockFlag& talk : hero.talkUnlocked) talk = flagOf(in.byte());
    for (auto& level : hero.talkLineUnlocked) {
      for (vask::UnlockFlag& line : level) line = flagOf(in.byte());
    }
    gallery.heroes.push(hero);
  }
  for (ovn::SimpleVector<vask::MenuUserData::NamedGalleryEntry>* list : {&gallery.galleryA, &gallery.galleryB}) {
    for (std::uint32_t n = in.count(), i = 0; i < n && in.more(4); ++i) {
      vask::MenuUserData::NamedGalleryEntry entry;
      entry.id = in.u16();
      entry.name.assignCStr(entry.id % 2 ? "ev_named" : "");
      entry.unlocked = in.byte() != 0;
      entry.isNew = in.byte() != 0;
      list->push(entry);
    }
  }
  for (ovn::SimpleVector<vask::MenuUserData::StateEntry>* list :
       {&gallery.galleryC, &gallery.dressUnlocks, &gallery.iskillUnlocks}) {
    for (std::uint32_t n = in.count(), i = 0; i < n && in.more(3); ++i) {
      vask::MenuUserData::StateEntry entry;
      entry.id = in.u16();
      entry.state = flagOf(in.byte());
      list->push(entry);
    }
  }
  for (std::uint32_t n = in.count(), i = 0; i < n && in.more(4); ++i) {
    vask::AnotherBattleEntry entry;
    entry.id = in.u16();
    entry.unlockState = in.byte();
    entry.bestRank = static_cast<std::int8_t>(in.byte());
    cache.anotherBattle.push(entry);
  }
}

// Every entry of the copy's lists and hero records, an upper bound of
// what any kind may count new.
std::int32_t entryCount(const vask::MenuUserData& gallery) {
  std::int32_t count = static_cast<std::int32_t>(gallery.galleryA.count() + gallery.galleryB.count() +
                                                 gallery.galleryC.count() + gallery.dressUnlocks.count() +
                                                 gallery.iskillUnlocks.count());
  const std::int32_t perHero =
      1 + vask::MenuHeroRecord::kTalkRanks * (1 + vask::MenuHeroRecord::kTalkLines) + vask::MenuHeroRecord::kSkillMarks;
  return count + static_cast<std::int32_t>(gallery.heroes.count()) * perHero + 64;
}

OVN_FUZZ_UNTRACED void checkCounts(const vask::MenuUserDataCache& cache) {
  const vask::MenuUserData& gallery = cache.gallery;
  vask::GalleryCompletion sum;
  for (const std::int32_t kind : kKinds) {
    const vask::GalleryCompletion count = vask::galleryCompletion(gallery, kind);
    require(count.obtained >= 0 && count.total >= 0);
    if (kind != 5) {
      sum.obtained += count.obtained;
      sum.total += count.total;
    }
    const std::int32_t percent = vask::galleryCompletionPercent(gallery, kind);
    require(percent == vask::toCompletionPercent(count.obtained, count.total));
    require(percent >= 0 && percent <= 100);
    if (count.total == 0 || count.obtained == 0) require(percent == 0);
    if (percent == 100) require(count.obtained >= count.total);
    const std::int32_t fresh = vask::galleryNewCount(gallery, kind);
    require(fresh >= 0 && fresh <= entryCount(gallery));
  }
  const vask::GalleryCompletion all = vask::galleryCompletion(gallery, 5);
  require(all.obtained == sum.obtained && all.total == sum.total);
  std::int32_t stagesNew = 0;
  for (const vask::AnotherBattleEntry& entry : cache.anotherBattle) stagesNew += entry.unlockState == 1 ? 1 : 0;
  require(cache.newAnotherBattleCount() == stagesNew);
}

// The gallery pages the menu hands its copy to, under a root of their own.
struct Pages {
  Pages() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    vask::fuzz::sharedMessages();
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    vask::GalleryHeroSelect* heroes = vask::GalleryHeroSelect::create(root);
    std::int32_t ids[40];
    for (std::int32_t i = 0; i < 40; ++i) ids[i] = i;
    heroes->controller().setCharacters(ids, 40);
    pages[0] = heroes;
    pages[1] = new ("MenuGalleryEvent") vask::MenuGalleryEvent(root, false, 0);
    pages[2] = new ("MenuGallerySound") vask::MenuGallerySound(root);
    pages[3] = new ("MenuGalleryEncycropedia") vask::MenuGalleryEncycropedia(root);
    pages[4] = vask::MenuGalleryCharmSkill::create(root);
    pages[5] = vask::MenuGalleryInstallSkill::create(root);
    pages[6] = new ("MenuGalleryHeroStatus") vask::MenuGalleryHeroStatus(root, vask::GalleryHeroSelect::kPageId, -1);
    pages[7] = new ("MenuGalleryHeroDetail") vask::MenuGalleryHeroDetail(root);
    pages[8] = new ("MenuGalleryHeroAction") vask::MenuGalleryHeroAction(root, vask::MenuGalleryHeroStatus::kPageId);
    for (vask::MenuGalleryPageBase* page : pages) {
      require(page != nullptr && vask::MenuTask::galleryPageTakingSnapshot(page) == page);
    }
    ovn::fuzz::release(*ovn::Loader::getInstance());
  }
  ovn::TaskBase* root = nullptr;
  vask::MenuGalleryPageBase* pages[9] = {};
};

OVN_FUZZ_UNTRACED void checkLengths(const vask::MenuUserDataCache& before, const vask::MenuUserDataCache& after) {
  const vask::MenuUserData& a = before.gallery;
  const vask::MenuUserData& b = after.gallery;
  require(a.galleryA.count() == b.galleryA.count() && a.galleryB.count() == b.galleryB.count());
  require(a.galleryC.count() == b.galleryC.count() && a.dressUnlocks.count() == b.dressUnlocks.count());
  require(a.iskillUnlocks.count() == b.iskillUnlocks.count());
  require(before.anotherBattle.count() == after.anotherBattle.count());
}

void throughPages(vask::MenuUserDataCache& cache) {
  static Pages* pages = new Pages();
  for (vask::MenuGalleryPageBase* page : pages->pages) {
    page->loadUserSnapshot(cache);
    const vask::MenuUserDataCache before = cache;
    page->storeUserSnapshot(cache);
    checkLengths(before, cache);
    checkCounts(cache);
  }
  ovn::fuzz::release(*ovn::Loader::getInstance());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in{data, size};
  vask::MenuUserDataCache cache;
  readSnapshot(in, cache);
  checkCounts(cache);
  vask::MenuUserDataCache paged = cache;
  throughPages(paged);
  // The record the copy came from, then the copy stored into it and read
  // back.
  vask::UserSlotData record;
  for (const vask::AnotherBattleEntry& entry : cache.anotherBattle) {
    if (entry.unlockState != 0) record.unlockStage(entry.id);
  }
  vask::MenuUserDataCache stored;
  stored.fillFromSlotRecord(record);
  stored.anotherBattle = cache.anotherBattle;
  stored.anotherBattleCursor = cache.anotherBattleCursor;
  stored.gallery = cache.gallery;
  checkCounts(stored);
  stored.storeIntoSlotRecord(record);
  vask::MenuUserDataCache back;
  back.fillFromSlotRecord(record);
  checkCounts(back);
  for (const vask::AnotherBattleEntry& entry : cache.anotherBattle) {
    // Storing only ever marks seen: a stage the copy had seen is not new.
    if (entry.unlockState == 2 && entry.id != 0) require(!record.isStageNew(entry.id));
  }
  return 0;
}
