#pragma once
// MessageControlManager: the root of a battle stage's rules. The battle
// scene creates it once per stage; it creates, in this order, the
// presentation-channel arbiter (ModuleMutexManager, its first child), the
// built-in works of the stage, the parent of the information works
// (MessageControlParent) and, when the set record names a mission script,
// the mission-script host under that parent.
//
// Works: online battles have, in this order, the ultimate (512, 180003,
// ultimate_control.h), the capture-point game (1, 9),
// the magic-base system (1, 31), the capture cycles (4, 40042), the
// item-box work ("MessageControlDestoryItemBox") and the drop-item work
// ("MessageControlGetDropItem"), multi-command works of category 4 without
// a command at start, then the queued relays of the magic bases (4: 40032,
// 40034, 40036) and of the battle log (1, 91); then come the event-stack
// works (event_stack_works.h); offline battles have only the ultimate before
// them. MessageControlParent holds the territory-area-blow work first.
//
// Messages (mask 548): 40073 adds one item-box and one drop-item command
// for the item id L0[0] (reply tag = the id) to those works when they exist;
// 100001 sets task flag 0x100 on MessageControlParent, 100005 and 180018
// clear it. The manager reports ready once all its descendants are active
// and then sets that flag.
//
// Threads: the task-tree thread only.

#include <cstdint>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/task_base.h"
#include "engine/core/simple_vector.h"
#include "game/chara/kind/chara_map.h"
#include "game/database/stage_data.h"

namespace vask {

class MessageControlWork;
struct StageCharaInfo;

// The parent of the information works (tag "MessageControlParent").
class MessageControlParent final : public ovn::TaskBase {
public:
  // Creates its works in their order: the territory-area-blow work first,
  // then the information works (other_information.h).
  MessageControlParent(ovn::TaskBase* manager, const StageCharaInfo& info, std::int32_t team, bool online);
};

class MessageControlManager final : public ovn::TaskBase {
public:
  static constexpr std::int32_t kCategoryMask = 548;  // 4 | 32 | 512
  static constexpr std::int32_t kCodeNewItem = 40073;
  static constexpr std::int32_t kCodeClockStop = 100001;
  static constexpr std::int32_t kCodeClockRun = 100005;
  static constexpr std::int32_t kCodeStartPositionsDone = 180018;

  // The manager (tag "MessageControlManager") under the scene unless one
  // exists; the instance (null without one and without a parent).
  static MessageControlManager* create(ovn::TaskBase* parent, const char* stageName, const StageData* set,
                                       bool online, std::int32_t playerCharaId, const char* heroName,
                                       std::int32_t team, bool sideSwap, const CharaMap* charaMap);
  static MessageControlManager* getInstance();
  ~MessageControlManager() override;

  // Ready once every descendant is active; then MessageControlParent gets
  // flag 0x100.
  bool query() override;

  // With the manager and its ultimate work: the work is deactivated and its
  // commands interrupted.
  static void interruptUltimate();
  // False only while one of the ultimate work's commands runs.
  static bool isUltimateIdle();
  // The mission-script host plays its ready stage-starting events.
  static void playReadyStageStartingEvents();

  MessageControlParent* parentWork() const { return parent_; }
  MessageControlWork* itemBoxWork() const { return itemBoxWork_; }
  MessageControlWork* dropItemWork() const { return dropItemWork_; }
  MessageControlWork* ultimateWork() const { return ultimateWork_; }
  // The subscription's handler.
  void onMessage(const message::messageData& message);

private:
  // The online battle's built-in works, in their order.
  void createOnlineWorks(const char* stageName);
  MessageControlManager(ovn::TaskBase* parent, const char* stageName, const StageData* set, bool online,
                        std::int32_t playerCharaId, const char* heroName, std::int32_t team, bool sideSwap,
                        const CharaMap* charaMap);

  message::MessageSubscription subscription_;
  MessageControlWork* itemBoxWork_ = nullptr;
  MessageControlWork* dropItemWork_ = nullptr;
  MessageControlParent* parent_ = nullptr;
  MessageControlWork* ultimateWork_ = nullptr;
  bool readyNoted_ = false;
};

}  // namespace vask
