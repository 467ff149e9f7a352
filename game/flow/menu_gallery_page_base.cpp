/*
 * Turns the player's records and the game databases into the numbers the gallery shows: obtained
 * and total per kind, a percentage, and the count of new entries. The counting functions take the
 * kind as a page id and read a MenuUserData copy, which they leave unchanged; the lengths of the
 * tables limit how much of it they read. Completion and new counts filter characters differently,
 * so a change to one filter does not carry over to the other. The page class at the end adds the
 * page that cancel returns to, and fills button badges from the same new counts.
 */
#include "game/flow/menu_gallery_page_base.h"

#include "game/basecamp/data/basecamp_data.h"
#include "game/chara/kind/command_list.h"
#include "game/database/gallery.h"
#include "game/database/item_data.h"
#include "game/database/myroom.h"
#include "game/event/runtime/event_manager.h"
#include "game/flow/main_menu_sequence.h"
#include "game/flow/menu_user_data_cache.h"
#include "game/save/playable_chara.h"

namespace vask {
namespace {

constexpr std::int32_t kKindAll = 5;
constexpr std::int32_t kKindHeroes = 8;
constexpr std::int32_t kKindEvents = 9;
constexpr std::int32_t kKindSounds = 10;
constexpr std::int32_t kKindEncyclopedia = 11;
constexpr std::int32_t kKindDresses = 13;
constexpr std::int32_t kKindInstallSkills = 14;
constexpr std::int32_t kBondLevels = MenuHeroRecord::kTalkRanks;
constexpr std::int32_t kBondVariants = MenuHeroRecord::kTalkLines;

bool isPresent(std::int32_t id) { return CommandList::contains(id); }

template <typename Entries, typename Test>
std::int32_t countIf(const Entries& entries, Test test) {
  std::int32_t n = 0;
  for (const auto& entry : entries) n += test(entry) ? 1 : 0;
  return n;
}

// The first limit entries: a copy longer than its table (a record of
// another build of the databases) holds entries that no row lists, which
// count toward nothing.
template <typename Entries, typename Test>
std::int32_t countFirst(const Entries& entries, std::uint32_t limit, Test test) {
  std::int32_t n = 0;
  for (std::uint32_t i = 0; i < entries.count() && i < limit; ++i) n += test(entries[i]) ? 1 : 0;
  return n;
}

// Serves as the limit for countFirst: without the gallery database it is 0, so the records count
// nothing even when the copy holds entries.
std::uint32_t eventRows() {
  const Gallery* gallery = Gallery::getInstance();
  return gallery ? gallery->events.count() : 0;
}

std::uint32_t soundRows() {
  const Gallery* gallery = Gallery::getInstance();
  return gallery ? gallery->bgms.count() : 0;
}

// The bond talks of the characters with bond events, level events and
// their two variants, that exist and whose state passes the test.
template <typename Test>
std::int32_t countBondEvents(const MenuUserData& data, bool completion, Test test) {
  const Gallery* gallery = Gallery::getInstance();
  const Myroom* myroom = Myroom::getInstance();
  // Both tables are needed: the gallery names the characters and the bond table tells which of
  // their talks exist.
  if (!gallery || !myroom) return 0;
  std::int32_t n = 0;
  for (std::uint32_t i = 0; i < gallery->kizunaCharas.count(); ++i) {
    const std::int32_t chara = gallery->kizunaCharas[i];
    // A character listed twice counts once.
    bool listedBefore = false;
    // Looks back over the earlier entries and stops at the first match. In a list 4, 7, 4 the
    // third entry finds the first one and is skipped, so its talks are not added twice.
    for (std::uint32_t j = 0; j < i && !listedBefore; ++j) listedBefore = gallery->kizunaCharas[j] == chara;
    if (listedBefore) continue;
    // The two modes differ on purpose-relevant points: completion drops the additional character
    // and heroes absent from the command list, but keeps characters that are no heroes even when
    // absent. The new count asks that the character be present, whoever it is, and does not
    // exclude the additional one.
    if (completion) {
      if (isAdditionalCharaId(chara)) continue;
      if (EventManager::isHeroCharaId(chara) && !isPresent(chara)) continue;
    } else if (!isPresent(chara)) {
      continue;
    }
    const MenuHeroRecord& hero = data.findHero(chara);
    // Levels run from 1 in the bond table but from 0 in the record, so level 1 reads
    // talkUnlocked[0]. Variants start at 0 in both.
    for (std::int32_t level = 1; level <= kBondLevels; ++level) {
      // A talk counts when the table has it and its flag passes the test, so a flag set for a talk
      // that does not exist adds nothing.
      if (myroom->talkFlag(chara, level) && test(hero.talkUnlocked[level - 1])) ++n;
      for (std::int32_t v = 0; v < kBondVariants; ++v) {
        if (myroom->talkLineFlag(chara, level, v) && test(hero.talkLineUnlocked[level - 1][v])) ++n;
      }
    }
  }
  return n;
}

// Counts the dresses that have an id and are not marked unlisted: ids 10, -1 and 12, with 12
// unlisted, give 1. The result is both the kind's total and the limit for countFirst, which fits
// as long as the unlock records hold the listed dresses first and without gaps.
std::uint32_t listedDresses() {
  const ItemData* items = ItemData::getInstance();
  if (!items) return 0;
  std::int32_t n = 0;
  for (std::int32_t i = 0; i < items->getDressCount(); ++i) {
    const std::int32_t id = items->getDressIdAt(i);
    n += id != -1 && !items->isDressUnlisted(id) ? 1 : 0;
  }
  return n;
}

// The same rule as listedDresses, for install skills: the result is the total and also the length
// of the record prefix that is counted.
std::uint32_t listedInstallSkills() {
  const ItemData* items = ItemData::getInstance();
  if (!items) return 0;
  std::int32_t n = 0;
  for (std::int32_t i = 0; i < items->getInstallSkillCount(); ++i) {
    const std::int32_t id = items->getInstallSkillIdAt(i);
    n += id != -1 && !items->isInstallSkillUnlisted(id) ? 1 : 0;
  }
  return n;
}

// The encyclopedia row of entry i, null past the table.
const GalleryItem* encyclopediaRow(std::uint32_t i) {
  const Gallery* gallery = Gallery::getInstance();
  return gallery && i < gallery->items.count() ? &gallery->items[i] : nullptr;
}

}  // namespace

std::int32_t toCompletionPercent(std::int32_t obtained, std::int32_t total) {
  if (total <= 0 || obtained <= 0) return 0;
  // More obtained than total also gives 100, so records that run ahead of the tables cannot push
  // the percentage above it.
  if (obtained >= total) return 100;
  // 64-bit: counts near the i32 limit must not overflow the product.
  const std::int64_t percent = static_cast<std::int64_t>(obtained) * 100 / total;
  return percent < 1 ? 1 : static_cast<std::int32_t>(percent);
}

GalleryCompletion galleryCompletion(const MenuUserData& data, std::int32_t kind) {
  GalleryCompletion out;
  const Gallery* gallery = Gallery::getInstance();
  // The records come in two shapes: event and sound entries carry plain flags, while dress and
  // install-skill entries wrap theirs in a state object. Each shape needs its own test.
  auto unlocked = [](const auto& entry) { return entry.unlocked; };
  auto stateUnlocked = [](const MenuUserData::StateEntry& entry) { return entry.state.isUnlocked(); };
  switch (kind) {
    // Calls itself once per part; 5 is not among the parts, so the recursion ends after one level.
    // Sums are added before any percentage is taken, so large kinds weigh more: 10 of 10 and 0 of
    // 90 make 10 percent, not 50.
    case kKindAll:
      for (const std::int32_t part :
           {kKindHeroes, kKindEvents, kKindSounds, kKindEncyclopedia, kKindDresses, kKindInstallSkills}) {
        const GalleryCompletion one = galleryCompletion(data, part);
        out.obtained += one.obtained;
        out.total += one.total;
      }
      break;
    case kKindHeroes:
      // The total comes from the hero records themselves, not from a database, so a copy without
      // heroes gives 0 of 0. Both counts must skip the same characters, or a full roster could not
      // reach 100 percent.
      out.total = countIf(data.heroes, [](const MenuHeroRecord& h) { return !isAdditionalCharaId(h.id); });
      out.obtained = countIf(
          data.heroes, [](const MenuHeroRecord& h) { return !isAdditionalCharaId(h.id) && h.unlocked.isUnlocked(); });
      break;
    case kKindEvents:
      if (gallery) out.total = static_cast<std::int32_t>(gallery->events.count());
      // The total uses the bond table's own counters while the obtained side walks the talks in
      // countBondEvents. Both have to cover the same talks for the percentage to be right, so a
      // change to the character filter there concerns this sum too.
      if (const Myroom* myroom = Myroom::getInstance()) out.total += myroom->countKizunaTalks() + myroom->countRoomTalks();
      out.obtained = countFirst(data.galleryA, eventRows(), unlocked) +
                     countBondEvents(data, true, [](UnlockFlag flag) { return flag.isUnlocked(); });
      break;
    case kKindSounds:
      if (gallery) out.total = static_cast<std::int32_t>(gallery->bgms.count());
      out.obtained = countFirst(data.galleryB, soundRows(), unlocked);
      break;
    case kKindEncyclopedia:
      if (gallery) out.total = countIf(gallery->items, [](const GalleryItem& row) { return !isAdditionalCharaId(row.charaId); });
      for (std::uint32_t i = 0; i < data.galleryC.count(); ++i) {
        // Records and table rows are matched by position: galleryC[i] belongs to row i. A record
        // past the table has no row and is skipped.
        const GalleryItem* row = encyclopediaRow(i);
        if (row && !isAdditionalCharaId(row->charaId) && data.galleryC[i].state.isUnlocked()) ++out.obtained;
      }
      break;
    case kKindDresses:
      out.total = static_cast<std::int32_t>(listedDresses());
      out.obtained = countFirst(data.dressUnlocks, listedDresses(), stateUnlocked);
      break;
    case kKindInstallSkills:
      out.total = static_cast<std::int32_t>(listedInstallSkills());
      out.obtained = countFirst(data.iskillUnlocks, listedInstallSkills(), stateUnlocked);
      break;
    default:
      break;
  }
  return out;
}

std::int32_t galleryCompletionPercent(const MenuUserData& data, std::int32_t kind) {
  const GalleryCompletion count = galleryCompletion(data, kind);
  return toCompletionPercent(count.obtained, count.total);
}

std::int32_t galleryCompletionPercent(std::int32_t kind) {
  const MainMenuSequence* sequence = MainMenuSequence::getInstance();
  return sequence ? galleryCompletionPercent(sequence->getMenuData().gallery, kind) : 0;
}

// Kind 5 falls to the default and gives 0, unlike in galleryCompletion; a caller that wants the
// sum adds up the kinds itself, as MenuMain::showBadges does.
std::int32_t galleryNewCount(const MenuUserData& data, std::int32_t kind) {
  auto isNew = [](const auto& entry) { return entry.isNew; };
  auto stateNew = [](const MenuUserData::StateEntry& entry) { return entry.state.isNew(); };
  switch (kind) {
    case kKindHeroes:
      return countIf(data.heroes, [](const MenuHeroRecord& h) { return h.unlocked.isNew() && isPresent(h.id); });
    case kKindEvents:
      return countFirst(data.galleryA, eventRows(), isNew) + countBondEvents(data, false, [](UnlockFlag flag) { return flag.isNew(); });
    case kKindSounds:
      return countFirst(data.galleryB, soundRows(), isNew);
    case kKindEncyclopedia: {
      std::int32_t n = 0;
      for (std::uint32_t i = 0; i < data.galleryC.count(); ++i) {
        const GalleryItem* row = encyclopediaRow(i);
        if (!row || !data.galleryC[i].state.isNew()) continue;
        // A row counts as new when its character is no hero, or is a hero in the command list. The
        // additional character is not singled out here, although completion leaves it out.
        if (!EventManager::isHeroCharaId(row->charaId) || isPresent(row->charaId)) ++n;
      }
      return n;
    }
    case kKindDresses:
      return countFirst(data.dressUnlocks, listedDresses(), stateNew);
    case kKindInstallSkills:
      return countFirst(data.iskillUnlocks, listedInstallSkills(), stateNew);
    default:
      return 0;
  }
}

MenuGalleryPageBase::MenuGalleryPageBase(ovn::TaskBase* parent, const char* name, std::int32_t layoutKind)
    : MenuPageBase(parent, name, layoutKind) {}

void MenuGalleryPageBase::close() {
  MenuPageBase::close();
  running_ = false;
}

void MenuGalleryPageBase::start() {
  MenuPageBase::start();
  // changePage has made this page current before it starts it: the page
  // that opened it is the owner's previous one.
  if (returnPageId_ == -1) {
    if (MenuTaskBase* menu = owner()) returnPageId_ = menu->previousPageId();
  }
}

void MenuGalleryPageBase::handleInput() {
  MenuPageBase::handleInput();
  // Runs even when the base has just chosen a page to leave to, which is why the pages' onInput
  // overrides begin by testing nextPageId_ against -1.
  onInput();
}

}  // namespace vask

namespace vask {

void MenuGalleryPageBase::updateNewCounts() {
  const MainMenuSequence* sequence = MainMenuSequence::getInstance();
  // The count and the targets are virtual, so a page that overrides neither has 0 buttons and the
  // loop does nothing.
  for (std::int32_t i = 0; i < galleryButtonCount(); ++i) {
    // Without the main menu each badge is set to 0 instead of keeping an earlier number.
    const std::int32_t count = sequence ? galleryNewCount(sequence->getMenuData().gallery, galleryButtonPage(i)) : 0;
    menuView_.setButtonNewCount(i, count);
  }
}

}  // namespace vask
