#pragma once
// The home base's working copy of a user record: BasecampData (team,
// supports, QP, progress flags and the menu data), MenuUserData (hero
// records, owned install skills and dresses, recipe, gallery, dress and
// install-skill unlock states, materials) and MenuHeroRecord (one hero).
//
// The pages read and edit the copy; a save writes it back into the record.
// Unlock states are copied as UnlockFlag bytes (0 locked, 1 new, 2 seen)
// and the write-back only ever advances the record's states: a locked state
// becomes new when the copy holds it unlocked, a new state becomes seen when
// the copy has seen it; no save locks a state again or makes it new again.
//
// The record is outside input (a file whose checksum was recomputed may hold
// anything): loads normalise every state byte, QP is kept at 0 to
// 99,999,999 both ways, and ids the command list does not know are dropped.
// A missing database leaves the parts built from it empty.
//
// Threads: the task tree's thread (the databases are read there).

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "game/save/unlock_flag.h"
#include "game/save/user_slot_data.h"
#include "game/save/user_values.h"
#include "game/ui/item_slot_table.h"

namespace vask {

class MenuHeroRecord {
public:
  static constexpr std::int32_t kTalkRanks = 5;
  static constexpr std::int32_t kTalkLines = 2;
  static constexpr std::int32_t kSkillMarks = 7;
  static constexpr std::int32_t kActiveSkills = 4;
  static constexpr std::int32_t kShownLevelCap = 30;

  struct Costume {
    std::int32_t id = 0;
    UnlockFlag state;
  };

  MenuHeroRecord() { reset(); }

  // Id -1, everything zero or empty, the equipment (1, eight {-1, 0}).
  void reset();
  // The hero's part of the record (reset first). The costume list is built
  // with the costume database and the skill marks opened by the hero's
  // level with the hero database; without them those parts stay as the
  // record holds them (no costumes without the costume database).
  void load(const UserSlotData& record, std::int32_t id);
  // Writes the hero back under its id (a record of id -1 writes nothing).
  void save(UserSlotData& record) const;
  // Only the steps from new to seen of the hero's unlock, bond-talk and
  // costume states (nothing for id -1): what a page that shows the hero
  // but edits nothing else gives back.
  void saveSeenMarks(UserSlotData& record) const;
  // Marks the skill positions the level of experience opens as new where
  // they are locked (nothing without the hero database).
  void unlockSkillsByLevel(std::int32_t id, std::int32_t experience);
  // Talks of the bond levels reached that the player has not heard and
  // that may be offered in the room kind (2 the player's room, 3 a private
  // room); 0 without the my-room database.
  std::int32_t countUnheardTalks(std::int32_t roomKind) const;

  std::int32_t id = -1;
  std::int32_t experience = 0;
  std::int32_t sortieCount = 0;
  std::int32_t bondLevel = 0;  // derived from the bond points; not written back
  std::int32_t iskillShownLevel = 0;
  std::int32_t roomShownLevel = 0;
  std::int32_t briefingShownLevel = 0;
  std::int32_t costume = 0;
  bool permitted = false;  // not written back
  UnlockFlag unlocked;
  SkillLoadout equipment;
  bool talkHeard[kTalkRanks] = {};
  bool talkLineHeard[kTalkRanks][kTalkLines] = {};
  UnlockFlag talkUnlocked[kTalkRanks];
  UnlockFlag talkLineUnlocked[kTalkRanks][kTalkLines];
  ovn::SimpleVector<Costume> costumes;
  ovn::SimpleVector<std::int32_t> activeSkills;
  UnlockFlag skillMarks[kSkillMarks];
};

// A recipe state: the state, the six bytes the record holds after it (read
// only) and the craft date (written back).
struct MenuRecipeEntry {
  UnlockFlag state;
  SaveDate loaded;
  SaveDate craftDate;
};

class MenuUserData {
public:
  static constexpr std::int32_t kRecipeCount = UserSlotData::kRecipeCount;
  static constexpr std::int32_t kDressCount = kDressInstanceCount;
  static constexpr std::int32_t kMaterialCount = 3;
  static constexpr std::int32_t kResultCount = 4;
  // A dress recipe's second variant sits at the dress index plus this.
  static constexpr std::int32_t kDressVariantStride = UserSlotData::kDressVariantSize;
  static constexpr std::int32_t kDefaultPartner = 24;

  struct GalleryEntry {
    std::int32_t id = 0;
    bool unlocked = false;
    bool isNew = false;
  };
  struct NamedGalleryEntry {
    ovn::SimpleString name;
    std::int32_t id = 0;
    bool unlocked = false;
    bool isNew = false;
  };
  struct StateEntry {
    std::int32_t id = 0;
    UnlockFlag state;
  };

  MenuUserData() { reset(); }

  // Every part empty or in its reset state: no heroes, partner 24, no
  // stage results, empty item table and dresses, recipes locked, materials
  // 0, no dress equipped.
  void reset();
  // Builds the copy from the record; a stage id other than 0 also loads
  // that stage's best results at the four difficulties.
  void loadFromUserSlot(const UserSlotData& record, std::uint32_t stageId);
  void saveToUserSlot(UserSlotData& record) const;
  // What loadFromUserSlot makes of the record's partner, without building
  // the copy: the partner id and that hero's costume and experience as
  // findHero(partner) then holds them (0 and 0 for a hero the roster of
  // playable characters lacks).
  struct PartnerRecord {
    std::int32_t id = kDefaultPartner;
    std::int32_t costume = 0;
    std::int32_t experience = 0;
  };
  static PartnerRecord partnerOf(const UserSlotData& record);
  // Only the steps from new to seen: of every hero (saveSeenMarks) and of
  // the gallery, dress and install-skill lists. The gallery's pages edit
  // nothing else, so a copy they worked on writes no other part back.
  void saveSeenMarks(UserSlotData& record) const;

  // The record of the hero id, or the default record, which is handed out
  // in its reset state every time: what a caller writes into it is never
  // read by another id nor saved.
  MenuHeroRecord& findHero(std::int32_t id);
  const MenuHeroRecord& findHero(std::int32_t id) const;

  ovn::SimpleVector<MenuHeroRecord> heroes;
  std::int32_t partner = kDefaultPartner;
  ovn::SimpleVector<std::int32_t> stageResults;
  ItemSlotTable itemSlots;
  MenuRecipeEntry iskillRecipes[kRecipeCount];
  UserSlotData::DressBytes dresses[kDressCount];
  MenuRecipeEntry dressRecipes[kRecipeCount];
  std::int32_t materials[kMaterialCount] = {};
  std::int32_t equippedDress = -1;
  std::int32_t spare = 0;
  // The gallery's lists, one entry per database row in its order (empty
  // without the database): galleryA the story events (name: the event's
  // name, id its name id), galleryB the BGM tracks (name: the track's key,
  // id its name id), galleryC the encyclopedia items (by item id);
  // dressUnlocks and iskillUnlocks the item database's listed dresses and
  // install skills (by id).
  ovn::SimpleVector<NamedGalleryEntry> galleryA;
  ovn::SimpleVector<NamedGalleryEntry> galleryB;
  ovn::SimpleVector<StateEntry> galleryC;
  ovn::SimpleVector<StateEntry> dressUnlocks;
  ovn::SimpleVector<StateEntry> iskillUnlocks;

private:
  // reset, keeping the hero list.
  void resetAllButHeroes();
  void saveGalleryLists(UserSlotData& record) const;

  mutable MenuHeroRecord defaultRecord_;
};

class BasecampData {
public:
  static constexpr std::int32_t kTeamSize = 5;
  static constexpr std::int32_t kSupportCount = 2;
  // Menu pages whose buttons show a count of new entries.
  enum Page : std::int32_t {
    kPageHeroCustomise = 22,
    kPageActiveSkill = 23,
    kPageInstallSkill = 24,
    kPageCostume = 25,
    kPageDress = 26,
    kPageCraftTop = 27,
    kPageDressCraft = 28,
    kPageInstallSkillCraft = 29,
  };
  // The dress's new bit: bit 0 of byte 88 of its 112 bytes.
  static constexpr std::int32_t kDressNewByte = 88;

  BasecampData() { reset(); }

  // QP 0, the random bits drawn anew, the flags false, team and supports -1,
  // the menu data reset, the carried value -1.
  void reset();
  void loadFromUserSlot(const UserSlotData& record, std::uint32_t stageNameId);
  void saveToUserSlot(UserSlotData& record) const;
  // The number a menu button leading to the page shows; 0 for a page
  // without one.
  std::int32_t countNewEntries(std::int32_t page, bool craftFlag, bool secondFlag) const;

  std::int32_t qp = 0;
  ovn::SimpleVector<std::int32_t> randomBits;
  bool flag3 = false;
  bool flag9 = false;
  std::int32_t team[kTeamSize] = {-1, -1, -1, -1, -1};
  std::int32_t supports[kSupportCount] = {-1, -1};
  MenuUserData menuData;
  bool flag7 = false;
  std::int32_t carriedValue = -1;

private:
  // reset, leaving the menu data as it is.
  void resetAllButMenuData();
};

}  // namespace vask
