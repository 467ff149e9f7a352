#pragma once
// UnlockManager: the rules by which game progress opens content (stages,
// characters, modes, gallery entries, costumes, recipes and dresses): a flat
// list of unlock items checked against a user record, unlocking in the
// record what has become due and announcing it.
//
// The list is built once from the rule file
// "resource/common/database/unlock/unlock_data.bin" (a keyed cell table file
// with the tables "UnlockStageList", "UnlockCharaList", "UnlockExtraList";
// a missing table, column or cell only gives fewer items) and from what the
// game databases list, which the game hands over through the catalogue hook
// (the databases sit above the save data). Items armed by messages 63 to 67
// (category mask 0x21) are unlocked by the next check of message 88, which
// the manager posts when a message armed an item.
//
// Threads: the task tree's thread (the message handler runs in its dispatch).

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_vector.h"

namespace vask {

namespace message {
struct messageData;
}

class UserSlotData;

// What the generated items read of the game databases; empty lists (or no
// hook) leave those items out.
struct UnlockCatalogue {
  struct Music {
    std::uint32_t id = 0;
    bool openByDefault = false;
  };
  struct Encyclopedia {
    std::int32_t id = 0;
    std::uint32_t eventId = 0;  // 0: no condition
  };
  struct Costume {
    std::int32_t charaId = 0;
    std::uint32_t costumeId = 0;
  };
  // Install skills and dresses by their index in the item database.
  struct InstallSkill {
    std::int32_t id = 0;
    std::int32_t type = 0;
  };
  struct Dress {
    std::int32_t id = 0;
    std::uint32_t nameTextId = 0;
    // The dress has a bond-level recipe condition (its two values).
    bool hasBondRecipe = false;
    std::int32_t bondChara = 0;
    std::int32_t bondLevel = 0;
  };
  struct StageDay {
    std::uint32_t stageId = 0;
    std::int32_t day = 0;
  };
  // A stage that lists the character with the value 1.
  struct CharaStage {
    std::uint32_t stageId = 0;
    std::int32_t charaId = 0;
  };
  // A stage recommending level 100 or more at a difficulty.
  struct HighLevelStage {
    std::uint32_t stageId = 0;
    std::int32_t difficulty = 0;
  };

  bool hasGallery = false;
  ovn::SimpleVector<Music> music;
  ovn::SimpleVector<Encyclopedia> encyclopedia;
  // The costume manager exists and the bond-level table marks a lowest
  // level for costumes; the costumes it marks for unlocking, in its order.
  bool hasCostumes = false;
  std::int32_t costumeBondLevel = 0;
  ovn::SimpleVector<Costume> costumes;
  bool hasItemDatabase = false;
  ovn::SimpleVector<InstallSkill> installSkills;
  ovn::SimpleVector<Dress> dresses;
  // Stages of the stage list with an index, and their day numbers.
  ovn::SimpleVector<StageDay> stageDays;
  ovn::SimpleVector<CharaStage> charaStages;
  ovn::SimpleVector<HighLevelStage> highLevelStages;
};
using UnlockCatalogueHook = void (*)(UnlockCatalogue& out);
// The game installs it once; null (or never installed) lists nothing.
void installUnlockCatalogue(UnlockCatalogueHook hook);

// One unlock item.
class UnlockData {
public:
  explicit UnlockData(std::uint32_t noticeTitle) : noticeTitle_(noticeTitle) {}
  virtual ~UnlockData() = default;
  UnlockData(const UnlockData&) = delete;
  UnlockData& operator=(const UnlockData&) = delete;

  virtual bool isUnlocked(const UserSlotData& record) const = 0;
  virtual bool isSilent() const { return false; }
  virtual bool conditionsMet(const UserSlotData& record) const = 0;
  virtual void unlock(UserSlotData& record, bool quiet) = 0;
  virtual void afterCheck(bool) {}
  virtual void afterNotice() {}
  virtual bool isArmed() const { return false; }
  // Arms the item when the message names it; false when it was armed
  // already or the message does not name it.
  virtual bool offerMessage(const message::messageData&) { return false; }
  virtual std::uint32_t noticeText() const { return 0; }
  virtual bool wantsNotice(const UserSlotData&) const { return true; }

  // The text id of the notice heading; 0: never announced.
  std::uint32_t noticeTitle() const { return noticeTitle_; }

private:
  std::uint32_t noticeTitle_;
};

// The condition list of the items the rule file and the encyclopedia give.
struct UnlockCondition {
  static constexpr std::int32_t kStageClear = 1;
  static constexpr std::int32_t kEventSeen = 2;

  std::int32_t type = 0;
  std::uint32_t id = 0;
  std::int32_t level = 0;
  std::int32_t rank = -1;  // -1: none
  std::uint8_t levelGiven = 0;
};

struct UnlockConditionList {
  static constexpr std::int32_t kCapacity = 30;
  static constexpr std::int32_t kAnd = 0;
  static constexpr std::int32_t kOr = 1;

  std::uint64_t count = 0;
  UnlockCondition conditions[kCapacity];
  std::int32_t logic = kOr;

  // Appends while there is room; false when full.
  bool add(const UnlockCondition& condition);
  // An empty list holds; AND stops at the first false, OR at the first true.
  bool holds(const UserSlotData& record) const;
};

// The item list: owns its items, in build order.
class UnlockDataParent {
public:
  using Filter = bool (UnlockData::*)() const;

  UnlockDataParent() = default;
  ~UnlockDataParent();
  UnlockDataParent(const UnlockDataParent&) = delete;
  UnlockDataParent& operator=(const UnlockDataParent&) = delete;

  // Takes ownership; null is ignored.
  void add(UnlockData* item);
  // Unlocks in record every item (for which filter holds, when given) that
  // is locked and whose conditions hold; unless quiet, announces them (the
  // notice 220117, mask 0x800, with the item's title and text), once per
  // title and text in one check. Returns how many were unlocked.
  std::int32_t checkAll(UserSlotData& record, bool quiet, Filter filter);
  // Offers the message to every item; true when one was armed by it.
  bool offerMessage(const message::messageData& message);

  std::uint32_t count() const { return items_.count(); }
  UnlockData* at(std::uint32_t index) const { return index < items_.count() ? items_[index] : nullptr; }
  // The indices of the items the last check announced.
  const ovn::SimpleVector<std::int32_t>& announced() const { return announced_; }

private:
  ovn::SimpleVector<UnlockData*> items_;
  ovn::SimpleVector<std::int32_t> announced_;
};

class UnlockManager : public ovn::TaskBase {
public:
  static constexpr const char* kPath = "resource/common/database/unlock/unlock_data.bin";

  // The instance; created (tag "UnlockManager") under parent on the first
  // call with a parent, which starts loading the rule file.
  static UnlockManager* create(ovn::TaskBase* parent);
  static UnlockManager* getInstance();
  ~UnlockManager() override;
  // Ready once the rule file has finished loading (or failed).
  bool query() override;

  // Once the task is active: appends the complete item list and counts as
  // built.
  void build();
  bool isBuilt() const { return built_; }
  UnlockDataParent* items() const;

  class UnlockManagerImple;

private:
  explicit UnlockManager(ovn::TaskBase* parent);

  UnlockManagerImple* imple_ = nullptr;
  bool built_ = false;
};

// The full check the game flow runs on a record before it is saved: quiet
// while the record has never been checked, which it counts as checked
// afterwards. Nothing without an unlock manager.
void checkUnlocks(UserSlotData& record);
// The check of message 88: only the items a message armed, announced.
void checkArmedUnlocks(UserSlotData& record);

}  // namespace vask
