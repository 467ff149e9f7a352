#pragma once
// ChallengeMissionManager: the stage's challenge missions, run one after
// another. Its lists are built at set-up: the stage's challenge list (from
// the set record's "ChallengeMission" rows: defeat named heroes, several at
// once, rush defeats, clear a scripted mission while an escort survives,
// each with an optional time limit, or a side mission drawn at random) and
// a random list of up to 8 side missions. begin announces the first entry
// of the chosen list; the challenge HUD starts it (220067) and may skip on
// (220068); an entry is judged once it is over (after a 3 s grace), its
// result shows for 10 s, then the next entry is announced.
//
// The run prints "challenge: stage list of N" (or "random list") when the
// missions begin and "challenge: N cleared" or "failed" as each is judged.
//
// Messages (category 2048, key 0, local): 220064 values [current, entry
// count] announced; 220065 values [current, judge] over; 220066 the last
// result has been shown.
//
// Handles' owner key: crc32String("ChallengeMission:%d") of the challenge
// list's count with the entry being built (1, 2, 3 ...); the random list's
// handles all carry the challenge list's final count.
//
// Threads: the task-tree thread.

#include <cstdint>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"

namespace vask {

class SideMissionHandle;
class StageData;

class ChallengeMissionManager {
public:
  static constexpr std::int32_t kCategoryMask = 2304;  // 2048 and 256
  static constexpr std::int32_t kCodeAnnounce = 220064;
  static constexpr std::int32_t kCodeOver = 220065;
  static constexpr std::int32_t kCodeAllShown = 220066;
  static constexpr std::int32_t kCodeStart = 220067;
  static constexpr std::int32_t kCodeNext = 220068;
  static constexpr std::int32_t kMaxRandomEntries = 8;
  static constexpr std::int32_t kMaxGroups = 32;
  static constexpr std::uint32_t kMaxGroupIds = 32;
  static constexpr std::int32_t kMaxDraws = 32;
  static constexpr float kGraceSeconds = 3.0f;
  static constexpr float kResultSeconds = 10.0f;

  struct Entry {
    std::int32_t type = -1;
    ovn::SimpleVector<SideMissionHandle*> handles;
  };

  // Made by the battle scene (tag "ChallengeMissionManager"); delete with
  // destroy.
  static ChallengeMissionManager* create();
  static void destroy(ChallengeMissionManager*& manager);
  ChallengeMissionManager();
  ~ChallengeMissionManager();
  ChallengeMissionManager(const ChallengeMissionManager&) = delete;
  ChallengeMissionManager& operator=(const ChallengeMissionManager&) = delete;

  // Builds both lists once; nothing without the set record.
  void setup(std::uint32_t stageId, const StageData* set);
  // Announces the first entry of list selector (0 challenge, 1 random;
  // another value 0) unless running or the list selected so far is empty.
  void begin(std::int32_t selector);
  void update(float dt);
  void onMessage(const message::messageData& message);

  // 1 or 2; 2 outside the selected list.
  std::int32_t judge(std::int32_t row) const;
  // Entries of the selected list judged 1.
  std::int32_t clearedCount() const;

  // The current entry's handle col (0 beyond its handles), or with col < 0
  // the entry as a whole; 0 (empty) outside the list or without handles.
  std::int32_t getSideMissionId(std::int32_t col) const;
  float getTimeLimit(std::int32_t col) const;
  float getElapsed(std::int32_t col) const;
  std::int32_t getTarget(std::int32_t col) const;
  std::int32_t getCount(std::int32_t col) const;
  const ovn::SimpleStringWide& getText(std::int32_t index) const;
  std::int32_t getCurrentJudge() const { return judge(current_); }
  std::int32_t getCurrentList() const { return listSelector_; }
  std::int32_t getCurrentListCount() const { return static_cast<std::int32_t>(selected().count()); }
  std::int32_t getCurrentIndex() const { return current_; }

  std::int32_t state() const { return state_; }
  const ovn::SimpleVector<Entry>& challengeList() const { return challengeList_; }
  const ovn::SimpleVector<Entry>& randomList() const { return randomList_; }

private:
  using Groups = ovn::SimpleVector<ovn::SimpleVector<std::int32_t>>;

  const ovn::SimpleVector<Entry>& selected() const { return listSelector_ == 1 ? randomList_ : challengeList_; }
  const Entry* currentEntry() const;
  // A handle's value, or the sum over the entry's handles but time limits.
  std::int32_t countOf(std::int32_t col, std::int32_t (SideMissionHandle::*value)() const) const;
  bool allDone(const Entry& entry) const;
  void next();
  void buildChallengeList(const StageData& set);
  void buildRandomList();
  Groups buildGroups() const;
  // A drawn row id, 0 after kMaxDraws draws of previous's category.
  std::int32_t draw(const Groups& groups, Groups& working, std::int32_t previous) const;
  std::int32_t ownerKey() const;
  SideMissionHandle* add(Entry& entry, SideMissionHandle* handle);
  static void postValues(std::int32_t code, std::int32_t a, std::int32_t b, bool withValues);

  std::int32_t state_ = 0;
  std::int32_t listSelector_ = 0;
  ovn::SimpleVector<Entry> challengeList_;
  ovn::SimpleVector<Entry> randomList_;
  std::uint32_t stageId_ = 0;
  std::uint32_t stageKey_ = 0;
  std::int32_t current_ = -1;
  float resultTimer_ = 0.0f;
  float graceTimer_ = 0.0f;
  message::MessageSubscription subscription_;
};

}  // namespace vask
