#pragma once
// D2aTheaterFrameManager: the decorative screen frame of the 2D events, the
// layout "event_g_frame_00.d2b" with its part "event_p_frame_00", one task
// under the event manager, made with the theater family of the 2D events
// and ended with the manager. The message event base, the theater scene,
// the stage-direction text, event commands and the talk sequencer show and
// hide it (playIn, playOut, stop, the two flags); messages of category 32
// reset it (100005: the event mode ended) or move it between the theater's
// draw layer 30 and layer 27, under an open stage-direction window
// (100053 opened, 100054 closed).
//
// D2aObjTheaterFrame: the frame's in/loop/out animation with the part's
// looping animation inside it; unbound (every operation a no-op) until the
// layout has loaded.
//
// Threads: the task tree's thread (execute and draw phases, the message
// dispatch).

#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "engine/app/task_base.h"
#include "game/ui/d2a_obj_base.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class D2aObjTheaterFrame : public D2aObjSimpleInLoopOut2 {
public:
  static constexpr const char* kPartFile = "event_p_frame_00";

  D2aObjTheaterFrame() = default;
  // Bound to frame; the part's child layout found by its file name and its
  // "loop" started at once (nothing of it without the child).
  explicit D2aObjTheaterFrame(ovn::D2aTask* frame);
  // The frame's states, then the part's.
  void update(float dt) override;
  const D2aObjSimpleLoop2& part() const { return part_; }

private:
  D2aObjSimpleLoop2 part_;
};

class D2aTheaterFrameManager final : public ovn::TaskBase {
public:
  static constexpr const char* kLayoutFile = "event_g_frame_00.d2b";
  static constexpr std::int32_t kLayer = 30;
  static constexpr std::int32_t kStageDirectionLayer = 27;
  static constexpr float kRootDepth = 15.0f;
  // The depth of the part's depth objects, and under a stage-direction
  // window.
  static constexpr float kPartDepth = 10000.0f;
  static constexpr float kStageDirectionPartDepth = 15.0f;
  static constexpr std::int32_t kCodeEventModeLeft = 100005;
  static constexpr std::int32_t kCodeStageDirectionOpened = 100053;
  static constexpr std::int32_t kCodeStageDirectionClosed = 100054;
  static constexpr std::int32_t kMessageCategory = 32;
  // The objects of the part the messages set.
  static constexpr const char* kDepthObjects[5] = {"t_frame_00", "t_frame_add_00", "t_frame_add_03",
                                                   "t_num_00_right_anim", "t_num_00_left_anim"};
  static constexpr const char* kBlendObjects[12] = {
      "t_frame_add_00",      "t_frame_add_01",     "t_frame_add_02",      "t_frame_add_03",
      "t_frame_add_04",      "t_frame_add_05",     "t_num_00_right_anim", "t_num_00_left_anim",
      "t_num_01_right_anim", "t_num_01_left_anim", "t_num_02_right_anim", "t_num_02_left_anim"};
  static constexpr const char* kMaskObjects[6] = {"t_mask_num_00_right", "t_mask_num_00_left",
                                                  "t_mask_num_01_right", "t_mask_num_01_left",
                                                  "t_mask_num_02_right", "t_mask_num_02_left"};

  // Once (tag "D2aTheaterFrameManager", heap 0) under parent; a second call,
  // or one without a parent, only returns the instance.
  static D2aTheaterFrameManager* createInstance(ovn::TaskBase* parent);
  static D2aTheaterFrameManager* getInstance();
  ~D2aTheaterFrameManager() override;

  // False until the layout tree has loaded; then, once, the animation is
  // bound, the tree goes to layer 30 with its root at depth 15 and the
  // part's depth objects to 10000.
  bool query() override;
  // While shown: the layout and the animation advance; once the animation
  // stops playing the frame is hidden and stopped.
  void execute(float dt) override;
  // While shown and the layout is ready.
  void draw(float dt) override;

  // While enabled: shown, "in" from its start (forced).
  void playIn();
  // "out" (forced); shown until it has played.
  void playOut();
  // Hidden, the animation stopped on its first frame.
  void stop();
  // The animation plays. (It hides TaskBase::isActive: the task's own
  // activity is hasFlags(kFlagActive).)
  bool isActive() const { return frame_.isPlaying(); }
  bool isShown() const { return shown_; }
  // Neither starts nor stops the animation.
  void setShown(bool shown) { shown_ = shown; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }

  ovn::D2aTask* layout() const { return d2aFrame_; }
  // The part's child layout; null before the load or without it.
  ovn::D2aTask* part() const;
  const D2aObjTheaterFrame& frameAnimation() const { return frame_; }

private:
  explicit D2aTheaterFrameManager(ovn::TaskBase* parent);
  void onLoaded();
  void onMessage(const message::messageData& message);
  void setPartDepth(float depth);
  void setPartBlend(std::int32_t blend);
  void setMasksVisible(bool visible);

  ovn::D2aTask* d2aFrame_ = nullptr;
  D2aObjTheaterFrame frame_;
  bool shown_ = false;
  bool enabled_ = true;
  bool loaded_ = false;
  message::MessageSubscription subscription_;
};

}  // namespace vask
