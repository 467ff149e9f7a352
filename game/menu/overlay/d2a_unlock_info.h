#pragma once
// D2AUnlockInfo: the small banner that announces an unlock, one instance
// for the whole program, created by the game task under itself so that it
// can appear in any scene. Whoever unlocks something posts message 220117
// of category 2048 with the text id of the notice and, optionally, the
// text id of an item name that replaces the notice's first
// "[unlock_item]" (a second id of 0 counts as none). Each notice plays
// "in", 1.5 s of "loop" and "out"; notices that arrive while one shows
// wait in a queue, oldest first, and follow one after another.
//
// Under a pause it keeps running only while the pause state's active bits
// are exactly 32 (the pause menu) or 288 (the pause menu under a 2D
// event); under any other pause it stands still.
//
// Threads: the task tree's thread.

#include <cstdint>
#include <vector>

#include "engine/app/message/message_subscription.h"
#include "engine/core/simple_string_wide.h"
#include "game/ui/d2a_base_task.h"
#include "game/ui/d2a_obj_base.h"

namespace vask {

class D2AUnlockInfo : public D2AManualBaseTask {
public:
  static constexpr std::int32_t kCategory = 2048;
  static constexpr std::int32_t kCodeNotice = 220117;
  static constexpr const char* kLayoutFile = "com_l_unlock_00.d2b";
  static constexpr float kLoopSeconds = 1.5f;
  static constexpr std::int32_t kLayer = 31;
  static constexpr float kDepth = -10001.0f;

  // The instance; created (tag "D2AUnlockInfo") under parent only when
  // none exists and a parent is given.
  static D2AUnlockInfo* createInstance(ovn::TaskBase* parent);
  static D2AUnlockInfo* getInstance();
  ~D2AUnlockInfo() override;

  // True once the layout and its child layouts have loaded; the banner is
  // then set up hidden.
  bool query() override;
  void execute(float dt) override;
  void executePaused(float dt) override;
  void draw(float dt) override;

  void onMessage(const message::messageData& message);
  // Shows text now, or queues it while a notice shows.
  void showNotice(const ovn::SimpleStringWide& text);

  bool isShowing() const { return showing_; }
  float displayTimer() const { return displayTimer_; }
  std::uint32_t queuedCount() const { return static_cast<std::uint32_t>(queue_.size()); }
  const D2aObjSimpleInLoopOut2& infoPart() const { return infoPart_; }
  // The text "m_unlock_00" shows (empty without the part's layout).
  ovn::SimpleStringWide shownText() const;

private:
  explicit D2AUnlockInfo(ovn::TaskBase* parent);
  void update(float dt);

  D2aObjSimpleInLoopOut2 infoPart_;
  message::MessageSubscription subscription_;
  float displayTimer_ = 0.0f;
  bool showing_ = false;
  bool setUp_ = false;
  std::vector<ovn::SimpleStringWide> queue_;
};

}  // namespace vask
