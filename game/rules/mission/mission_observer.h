#pragma once
// MissionObserver: the battle scene's memory of what happened on the stage,
// in the form mission scripts ask about: which registered items are done
// (magic-base gadgets: 40026, 40030, 40029), which state each scripted
// mission reached (160016), which value a named cycle shows (160007, moved
// on by 21 with the cycle's key), and which of the mission's targets still
// stand (kind 0: 40071/40072 from the jammer gadgets; kind 1: 200056 and the
// defeat events of 200097). It keeps the targets' markers up to date (220038,
// 220039, 220043, 220044 and the counter 220081, category 2048) and, on the
// host of an online game, relays which team holds which magic base (40027 ->
// 180085, 180086, 180087 to every member).
//
// Requests (category 256, answered with the request's key): immediate
// 160003 -> 160004 (item done, flags [invert]), 160005 -> 160006 (cycle
// shows value), 160013 -> 160014 (mission in state); held until true:
// 160001 -> 160002 (item done), 160008 -> 160009 (every target done),
// 160010 -> 160011 (at least ints[0] targets of kind 0 done).
//
// Its lists only grow, to a cap each (kMaxEntries; kMaxCycleValues values a
// cycle); what comes beyond is left out with one notice a list. The magic-
// base slots hold 32 ids; a 33rd id is ignored.
//
// Threads: the task-tree thread.

#include <cstdint>

#include "engine/app/message/message_answer.h"
#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/task_base.h"
#include "engine/core/simple_vector.h"

namespace vask {

class MissionObserver final : public ovn::TaskBase {
public:
  class MissionObserverImple;

  // The task (tag "MissionObserver") under parent with its implementation;
  // null without a parent.
  static MissionObserver* create(ovn::TaskBase* parent);
  ~MissionObserver() override;

  // Refreshes the target markers when they changed.
  void execute(float dt) override;
  MissionObserverImple* imple() const { return imple_; }

private:
  explicit MissionObserver(ovn::TaskBase* parent);
  MissionObserverImple* imple_ = nullptr;
};

class MissionObserver::MissionObserverImple {
public:
  static constexpr std::int32_t kCategoryMask = 1285;  // 1024, 256, 4 and 1
  static constexpr std::int32_t kAnswerCategory = 256;
  static constexpr std::uint32_t kSlotCount = 32;
  static constexpr std::uint32_t kMaxEntries = 1024;
  static constexpr std::uint32_t kMaxCycleValues = 64;

  struct Item {
    std::int32_t id = 0;
    bool done = false;
  };
  struct Slot {
    std::int32_t kind = 0;
    std::int32_t id = 0;
    std::int32_t team = -1;
  };
  struct State {
    std::int32_t id = 0;
    std::int32_t state = 0;
  };
  struct Cycle {
    std::int32_t id = 0;
    ovn::SimpleVector<std::int32_t> values;
    std::uint32_t position = 0;
  };
  struct Target {
    std::int32_t id = 0;
    bool done = false;
    bool shown = false;
    bool kind = false;  // true: registered by 200056
  };

  MissionObserverImple();
  MissionObserverImple(const MissionObserverImple&) = delete;
  MissionObserverImple& operator=(const MissionObserverImple&) = delete;

  void onMessage(const message::messageData& message);
  // Posts the marker changes and, while visible, the counter.
  void refreshTargets();

  bool targetsDirty() const { return targetsDirty_; }
  void clearTargetsDirty() { targetsDirty_ = false; }
  bool targetsVisible() const { return targetsVisible_; }
  const ovn::SimpleVector<Item>& items() const { return items_; }
  const ovn::SimpleVector<Target>& targets() const { return targets_; }
  std::uint64_t slotCount() const { return slotCount_; }
  const Slot& slot(std::uint32_t i) const { return slots_[i < kSlotCount ? i : 0]; }

private:
  bool answerImmediate(const message::messageData& request) const;
  bool acceptHeld(std::uint32_t replyCode, const message::messageData& request) const;
  void answerItems();
  void answerTargets();
  void markTargets(std::int32_t id);
  void appendTarget(std::int32_t id, bool kind);
  void relayBase(const message::messageData& message);
  Slot* findSlot(std::int32_t id);
  // False (with one notice for the list) when the list is full.
  bool hasRoom(std::uint32_t count, std::uint32_t cap, bool& noticed, const char* what);

  message::MessageSubscription subscription_;
  MessageAnswer answers_;
  ovn::SimpleVector<Item> items_;
  std::uint64_t slotCount_ = 0;
  Slot slots_[kSlotCount];
  ovn::SimpleVector<State> states_;
  ovn::SimpleVector<Cycle> cycles_;
  ovn::SimpleVector<Target> targets_;
  bool targetsDirty_ = false;
  bool targetsVisible_ = false;
  bool itemsNoticed_ = false;
  bool statesNoticed_ = false;
  bool cyclesNoticed_ = false;
  bool targetsNoticed_ = false;
  bool slotsNoticed_ = false;
};

}  // namespace vask
