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
// (made and loaded once per process, as the menu makes them, over the
// sample tree's gallery, item and text databases and the menu's layouts):
// its load builds the page's whole list from the databases and the copy's
// marks, its load and its store keep the counts' bounds, a store changes
// no list's length and a page lists no more rows than its database has.
//
// A story-event or track id below its gallery table's row count stands
// for that row's id (its name's), so that inputs reach the marks the pages
// match by id; the dress and install-skill ids are the item database's
// own (sample::kGalleryDresses, kGallerySkills).
//
// Heavy input: each input loads the copy into nine gallery pages, and a
// list page's load lays out its list window again, every row's layout
// evaluated at its frame (the charm and install lists alone take a third
// of an input), besides two slot records filled from the databases.
#include <cstddef>
#include <cstdint>

#include <string>
#include <vector>

#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/text/text_database_system.h"
#include "fuzz/check.h"
#include "fuzz/game/message_bus.h"
#include "fuzz/settle.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/chara/kind/command_list.h"
#include "game/database/gallery.h"
#include "game/database/item_data.h"
#include "game/event/runtime/event_manager.h"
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
#include "game/menu/gallery/menu_gallery_charm_skill_manager.h"
#include "game/menu/gallery/menu_gallery_encycropedia_manager.h"
#include "game/menu/gallery/menu_gallery_install_skill_manager.h"
#include "game/menu/gallery/menu_gallery_sound_manager.h"
#include "game/save/user_slot_data.h"
#include "platform/file/file.h"
#include "tests/support/gallery_layout_writer.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/sample_tree.h"
#include "tests/support/task_frames.h"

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

namespace sample = ovn::test::sample;

void addFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  platform::file::addMemoryFile(path.c_str(), bytes.data(), bytes.size());
}

const std::vector<std::uint8_t>& sampleFile(const std::vector<ovn::test::SampleFile>& tree, const char* path) {
  for (const ovn::test::SampleFile& file : tree) {
    if (file.path == path) return file.bytes;
  }
  ovn::fuzz::require(false);
  return tree.front().bytes;
}

// The databases the gallery pages list from, the menu's layouts and the
// gallery pages the menu hands its copy to, under a root of their own,
// made once per process and loaded as the menu loads a page.
struct World {
  World() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    vask::fuzz::sharedMessages();
    ovn::Loader* loader = ovn::Loader::getInstance();
    {
      const std::vector<ovn::test::SampleFile> tree = ovn::test::buildSampleTree();
      addFile(vask::Gallery::kPath, sampleFile(tree, vask::Gallery::kPath));
      texts = sampleFile(tree, "resource/common/database/text/jp/TarvisTextDB.bin");
    }
    addFile(vask::ItemData::kPath, ovn::test::sampleGalleryItemFile());
    for (const ovn::test::MenuLayoutFile& file : ovn::test::menuLayoutFiles({})) addFile(file.name, file.bytes);
    for (const ovn::test::MenuLayoutFile& file : ovn::test::galleryLayoutFiles()) addFile(file.name, file.bytes);
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name, bytes);
    vask::Gallery* gallery = vask::Gallery::createInstance();
    vask::ItemData* items = vask::ItemData::createInstance();
    for (int frame = 0; frame < 1000; ++frame) {
      // Both update every frame (no short cut).
      const bool galleryBusy = gallery->updateLoading();
      if (!galleryBusy && !items->isLoading()) break;
      ovn::fuzz::settle(*loader);
    }
    require(!gallery->updateLoading() && !items->isLoading());
    require(ovn::TextDatabaseSystem::createInstance()->addLoadedFile(texts.data(), texts.size()));
    // The roster holds the first sample hero only: the encyclopedia leaves
    // out the other's terms.
    vask::CommandList::createInstance()->fill(1, [](std::int32_t) { return sample::kHeroes[0].chara; });

    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    vask::GalleryHeroSelect* heroes = vask::GalleryHeroSelect::create(root);
    std::int32_t ids[40];
    for (std::int32_t i = 0; i < 40; ++i) ids[i] = i;
    heroes->controller().setCharacters(ids, 40);
    pages[0] = heroes;
    pages[1] = new ("MenuGalleryEvent") vask::MenuGalleryEvent(root, false, 0);
    pages[2] = sound = new ("MenuGallerySound") vask::MenuGallerySound(root);
    pages[3] = encyclopedia = new ("MenuGalleryEncycropedia") vask::MenuGalleryEncycropedia(root);
    pages[4] = charm = vask::MenuGalleryCharmSkill::create(root);
    pages[5] = install = vask::MenuGalleryInstallSkill::create(root);
    pages[6] = new ("MenuGalleryHeroStatus") vask::MenuGalleryHeroStatus(root, vask::GalleryHeroSelect::kPageId, -1);
    pages[7] = new ("MenuGalleryHeroDetail") vask::MenuGalleryHeroDetail(root);
    pages[8] = new ("MenuGalleryHeroAction") vask::MenuGalleryHeroAction(root, vask::MenuGalleryHeroStatus::kPageId);
    for (vask::MenuGalleryPageBase* page : pages) {
      require(page != nullptr && vask::MenuTask::galleryPageTakingSnapshot(page) == page);
    }
    // The list pages load their views and build their managers' lists, as
    // they do before the menu hands them its copy.
    vask::MenuGalleryPageBase* const lists[] = {sound, encyclopedia, charm, install};
    const auto loading = [&lists] {
      for (vask::MenuGalleryPageBase* page : lists) {
        if (!page->isLoaded()) return true;
      }
      return false;
    };
    for (int frame = 0; frame < 600 && loading(); ++frame) {
      ovn::test::runExecuteFrame(root);
      ovn::fuzz::settle(*loader);
    }
    require(!loading());
    require(sound->manager()->trackCount() == static_cast<std::int32_t>(gallery->bgms.count()) &&
            sound->manager()->trackCount() > 0);
    require(encyclopedia->manager()->termCount() == static_cast<std::int32_t>(gallery->items.count()) &&
            encyclopedia->manager()->termCount() > 0);
    require(charm->manager()->entryCount() > 0 && install->manager()->entryCount() > 0);
    for (const vask::GalleryEventItem& row : gallery->events) eventIds.push_back(static_cast<std::int32_t>(row.event.nameId));
    for (const vask::GalleryBgmItem& row : gallery->bgms) trackIds.push_back(static_cast<std::int32_t>(row.key.nameId));
    rest();
    ovn::fuzz::release(*loader);
  }
  // Every page ends an input as the first one finds it: the managers that
  // keep marks the copy does not name built afresh from the databases, as
  // a page the menu makes has them, and the pages whose lists follow the
  // copy's lengths (the hero and event pages) given an empty copy. No
  // input's lists or marks reach the next input, and an input gives back
  // the blocks its lists took (more blocks at its end than at its start
  // make libFuzzer scan the heap for leaks). The other list pages list
  // every record of their databases whatever the copy and load every mark.
  void rest() {
    sound->manager()->buildList();
    encyclopedia->manager()->build();
    const vask::MenuUserDataCache empty;
    for (vask::MenuGalleryPageBase* page : pages) {
      if (page != sound && page != encyclopedia && page != charm && page != install) page->loadUserSnapshot(empty);
    }
  }
  std::vector<std::uint8_t> texts;
  ovn::TaskBase* root = nullptr;
  vask::MenuGalleryPageBase* pages[9] = {};
  vask::MenuGallerySound* sound = nullptr;
  vask::MenuGalleryEncycropedia* encyclopedia = nullptr;
  vask::MenuGalleryCharmSkill* charm = nullptr;
  vask::MenuGalleryInstallSkill* install = nullptr;
  std::vector<std::int32_t> eventIds;
  std::vector<std::int32_t> trackIds;
};

World& world() {
  static World* made = new World();
  return *made;
}

// A small id names a row of the table; any other is taken as it is.
std::int32_t rowId(std::uint16_t id, const std::vector<std::int32_t>& rows) {
  return id < rows.size() ? rows[id] : id;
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
  const std::vector<std::int32_t>* rows[] = {&world().eventIds, &world().trackIds};
  ovn::SimpleVector<vask::MenuUserData::NamedGalleryEntry>* named[] = {&gallery.galleryA, &gallery.galleryB};
  for (int k = 0; k < 2; ++k) {
    ovn::SimpleVector<vask::MenuUserData::NamedGalleryEntry>* list = named[k];
    for (std::uint32_t n = in.count(), i = 0; i < n && in.more(4); ++i) {
      vask::MenuUserData::NamedGalleryEntry entry;
      entry.id = rowId(in.u16(), *rows[k]);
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

OVN_FUZZ_UNTRACED void checkLengths(const vask::MenuUserDataCache& before, const vask::MenuUserDataCache& after) {
  const vask::MenuUserData& a = before.gallery;
  const vask::MenuUserData& b = after.gallery;
  require(a.galleryA.count() == b.galleryA.count() && a.galleryB.count() == b.galleryB.count());
  require(a.galleryC.count() == b.galleryC.count() && a.dressUnlocks.count() == b.dressUnlocks.count());
  require(a.iskillUnlocks.count() == b.iskillUnlocks.count());
  require(before.anotherBattle.count() == after.anotherBattle.count());
}

// What a list page built from the databases and the copy: a row for each
// record it lists (the sound page every track, the encyclopedia every term
// of a listed hero or of none, the skill pages every listed record), a
// locked row disabled, a track's marks those of the copy's last entry of
// its id, a skill's maximum level shown only for an unlocked group 3 one.
OVN_FUZZ_UNTRACED void checkLists(const World& w, const vask::MenuUserDataCache& cache) {
  const vask::MenuGallerySoundManager& tracks = *w.sound->manager();
  require(w.sound->items().count() == static_cast<std::uint32_t>(tracks.trackCount()));
  for (std::int32_t i = 0; i < tracks.trackCount(); ++i) {
    const vask::MenuGallerySoundManager::Track& track = *tracks.track(i);
    require(w.sound->items()[static_cast<std::uint32_t>(i)].isEnabled == track.unlocked);
    const vask::MenuUserData::NamedGalleryEntry* last = nullptr;
    for (const vask::MenuUserData::NamedGalleryEntry& entry : cache.gallery.galleryB) {
      if (entry.id == w.trackIds[static_cast<std::size_t>(i)]) last = &entry;
    }
    if (last) require(track.unlocked == (last->unlocked ? 1 : 0) && track.isNew == (last->isNew ? 1 : 0));
  }
  const vask::MenuGalleryEncycropediaManager& terms = *w.encyclopedia->manager();
  require(w.encyclopedia->items().count() <= static_cast<std::uint32_t>(terms.termCount()));
  require(w.encyclopedia->pairs().count() == w.encyclopedia->items().count());
  for (std::uint32_t row = 0; row < w.encyclopedia->items().count(); ++row) {
    const vask::MenuGalleryEncycropediaManager::Term* term = terms.term(w.encyclopedia->termAt(static_cast<std::int32_t>(row)));
    require(term != nullptr && w.encyclopedia->items()[row].isEnabled == term->unlocked);
    require(!vask::EventManager::isHeroCharaId(term->charaId) || vask::CommandList::contains(term->charaId));
  }
  const vask::MenuGalleryCharmSkillManager& dresses = *w.charm->manager();
  require(w.charm->positionMap().count() == static_cast<std::uint32_t>(dresses.entryCount()));
  for (const std::int32_t index : w.charm->positionMap()) require(dresses.entry(index) != nullptr);
  const vask::MenuGalleryInstallSkillManager& skills = *w.install->manager();
  require(w.install->records().count() == static_cast<std::uint32_t>(skills.entryCount()));
  require(w.install->positionMap().count() == static_cast<std::uint32_t>(skills.entryCount()));
  for (std::int32_t i = 0; i < skills.entryCount(); ++i) {
    const vask::MenuGalleryInstallSkill::SkillRecord& record = w.install->records()[static_cast<std::uint32_t>(i)];
    const vask::MenuGalleryInstallSkillManager::Entry& entry = *skills.entry(i);
    require(record.skillId == entry.skillId && record.unlocked == entry.unlocked);
    if (!entry.unlocked || entry.group != vask::MenuGalleryInstallSkill::kLevelledGroup) require(record.maxLevel == 0);
  }
}

void throughPages(vask::MenuUserDataCache& cache) {
  World& w = world();
  for (vask::MenuGalleryPageBase* page : w.pages) {
    page->loadUserSnapshot(cache);
    if (page == w.pages[5]) checkLists(w, cache);
    const vask::MenuUserDataCache before = cache;
    page->storeUserSnapshot(cache);
    checkLengths(before, cache);
    checkCounts(cache);
  }
  w.rest();
  ovn::fuzz::release(*ovn::Loader::getInstance());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  world();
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
