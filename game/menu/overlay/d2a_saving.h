#pragma once
// D2ASaving: the saving indicator, a turning circle and three growing dots
// shown while the save data is written. One instance, created by the game
// sequence controller under itself; nothing else drives it but three
// messages of category 1, so any save anywhere in the game shows it:
// 41 a save starts, 42 it has ended (one byte, 1 on success), 44 the next
// save is one the player asked for (its end plays "SYS_SAVE").
//
// It shows "in", then "loop" at least 41 updates long and until the save
// has ended, then "out", and hides. A start during "loop" keeps the loop
// going; a start during "in" or "out" plays "in" again from its start.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "engine/app/task_base.h"
#include "game/ui/d2a_obj_base.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class D2ASaving : public ovn::TaskBase {
public:
  enum State : std::int32_t { kIn = 0, kLoop = 1, kOut = 2 };
  static constexpr std::int32_t kCategory = 1;
  static constexpr std::int32_t kCodeSaveStarted = 41;
  static constexpr std::int32_t kCodeSaveEnded = 42;
  static constexpr std::int32_t kCodeSaveRequested = 44;
  static constexpr const char* kLayoutFile = "startup_g_msg_saving_00.d2b";
  // Updates of "loop" that must pass before an ended save lets it go.
  static constexpr std::int32_t kMinLoopUpdates = 40;
  static constexpr std::int32_t kLayer = 31;
  static constexpr float kDepth = -10000.0f;
  // The width the word and its dots are authored for.
  static constexpr float kAuthoredWordWidth = 120.0f;

  // The instance; created (tag "D2ASaving::instance_") under parent when
  // none exists and a parent is given.
  static D2ASaving* createInstance(ovn::TaskBase* parent);
  static D2ASaving* getInstance();
  ~D2ASaving() override;

  // False while the layout loads; once loaded the layout is set up hidden
  // (see the .cpp) and the answer is true.
  bool query() override;
  void execute(float dt) override;
  void draw(float dt) override;

  void onMessage(const message::messageData& message);
  void start();

  std::int32_t state() const { return state_; }
  std::int32_t loopCount() const { return loopCount_; }
  bool isSaveEnded() const { return saveEnded_; }
  bool isSoundRequested() const { return soundRequested_; }
  // The layout is displayed (from a start until "out" has ended).
  bool isShowing() const;
  ovn::D2aTask* layout() const { return layout_; }

private:
  explicit D2ASaving(ovn::TaskBase* parent);
  void setUp();
  void enterState(std::int32_t state);

  std::int32_t state_ = kIn;
  ovn::D2aTask* layout_ = nullptr;
  D2aObjSimpleLoop2 circle_;
  std::int32_t loopCount_ = 0;
  message::MessageSubscription subscription_;
  bool saveEnded_ = false;
  bool soundRequested_ = false;
  bool setUp_ = false;
};

}  // namespace vask
