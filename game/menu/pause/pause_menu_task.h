#pragma once
// PauseMenuTask: the pause menu of the home base (kind 1), one at a time,
// made by the base's scene with the text of its return button and whether
// the stage lies outside the stage list's index. It hears the requests to
// open ({1, 36}) and the pages' close to the field ({1, 39}).
//
// The menu holds no pages: a request to open is refused ({1, 37}), so its
// open flag stays clear and the base goes back to walking.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "engine/app/task_base.h"

namespace vask {

class PauseMenuTask final : public ovn::TaskBase {
public:
  static constexpr std::int32_t kKindBattle = 0;
  static constexpr std::int32_t kKindBasecamp = 1;
  static constexpr std::uint32_t kSubscriptionMask = 0x225;
  static constexpr std::int32_t kCodeOpen = 36;
  static constexpr std::int32_t kCodeRefused = 37;
  static constexpr std::int32_t kCodeOpened = 38;
  static constexpr std::int32_t kCodeClosedToField = 39;

  // The instance (tag "PauseMenuTask::instance__") under parent when none
  // exists; null without one and without a parent.
  static PauseMenuTask* createInstance(ovn::TaskBase* parent, std::int32_t kind, std::uint32_t returnTextId,
                                       bool outsideList);
  static PauseMenuTask* getInstance();
  ~PauseMenuTask() override;

  bool query() override { return true; }

  std::int32_t kind() const { return kind_; }
  std::uint32_t returnTextId() const { return returnTextId_; }
  bool isOutsideList() const { return outsideList_; }
  bool isOpen() const { return open_; }
  // Answers a request to open: refused, 37.
  void tryOpen();
  // 39 while open closes the menu.
  void close() { open_ = false; }

private:
  PauseMenuTask(ovn::TaskBase* parent, std::int32_t kind, std::uint32_t returnTextId, bool outsideList);
  void onMessage(const message::messageData& message);

  message::MessageSubscription subscription_;
  std::int32_t kind_;
  std::uint32_t returnTextId_;
  bool outsideList_;
  bool open_ = false;
};

}  // namespace vask
