#pragma once
// PlayerInfoManager: the player panel of an online battle. It keeps the
// list of at most eight players (the player first, then the teammates,
// then the opponents, each in actor order) and drives the panel view (the
// online battle services): each slot's name, its state and status values
// from the team information's 220058 updates, and the quick-chat symbol a
// player just sent.
//
// Messages (mask 2081): 1 hides every slot; 100015 / 100016 hide / show the
// panel; 220058 (L0 [n, n actor ids], L1 three values per player, B five
// flags per player) replaces the listed players' values, with n cut to what
// the lists hold (at most 8); 220059 (L0[0] actor id, L1[0] symbol) shows a
// symbol; 220060 shows slots 0 .. count - 1.
//
// The task is allocated under the tag "SymbolChatManager".
//
// Threads: the task tree's thread only.

#include <cstdint>
#include <string>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/task_base.h"

namespace vask {

struct PlayerInfoEntry {
  std::u16string name;  // the member's display name
  std::int32_t charaId = -1;
  std::uint32_t actorId = 0;
  std::int32_t status[3] = {};
  std::uint8_t flags[5] = {};
};

class PlayerInfoManager : public ovn::TaskBase {
public:
  static constexpr std::int32_t kCategoryMask = 2081;
  static constexpr std::int32_t kMaxEntries = 8;

  // Creates the instance under parent unless one exists; returns the
  // instance (null without a parent).
  static PlayerInfoManager* create(ovn::TaskBase* parent);
  static PlayerInfoManager* getInstance();
  ~PlayerInfoManager() override;

  std::int32_t entryCount() const { return count_; }
  const PlayerInfoEntry* entryAt(std::int32_t index) const {
    return index >= 0 && index < count_ ? &entries_[index] : nullptr;
  }
  bool visible() const { return visible_; }
  std::int32_t loadState() const { return loadState_; }

  // Builds the list from the heroes (with a player hero); false without one.
  bool buildList();

  bool query() override;
  void execute(float dt) override;
  void onMessage(const message::messageData& message);

private:
  explicit PlayerInfoManager(ovn::TaskBase* parent);

  void applyName(std::int32_t slot) const;
  // The eight position marks from the stage's position holders.
  void updatePositionMarks() const;
  static constexpr std::int32_t kPositionHolders = 32;
  void applyStatus(const message::appendData& data);

  std::int32_t loadState_ = 0;
  PlayerInfoEntry entries_[kMaxEntries];
  std::int32_t count_ = 0;
  bool visible_ = true;
  std::u16string aiName_;
  message::MessageSubscription subscription_;
};

}  // namespace vask
