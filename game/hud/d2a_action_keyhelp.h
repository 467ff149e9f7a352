#pragma once
// D2aActionKeyhelp: the key help of context actions (talking, picking up,
// entering): two independent plates (slots 0 and 1), each a layout
// "acthelp_g_acthelp_00.d2b" with a background bar "t_bg_00" that fits the
// text of "m_acthelp_00". A plate's layout exists from its first show
// until its "out" has ended. The battle task and the home base make one
// (create); their callers look the texts up.
//
// Slot states: 0 idle, 1 requested, 2 shown, 3 closing, 4 to release.
// Event mode (messages 100001 to 100005) hides both plates without
// stopping their animation. A slot outside 0 and 1 is ignored.
//
// Threads: the task tree's serial phases and the message dispatch.

#include <cstdint>

#include "engine/app/instance_task.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_obj_base.h"

namespace vask {

// The plate's states: 0 "in", 1 "loop", 2 "out"; "out" ends on its last
// frame with the layout stopped.
class D2aObjKeyhelpPlate final : public D2aObjSimpleInLoopOut2 {
public:
  using D2aObjSimpleInLoopOut2::D2aObjSimpleInLoopOut2;
};

class D2aActionKeyhelp final : public ovn::InstanceTask<D2aActionKeyhelp> {
public:
  static constexpr const char* kTag = "D2aActionKeyhelp::instance__";
  static constexpr const char* kLayoutTag = "D2aActionKeyhelp::d2anime_";
  static constexpr const char* kLayoutFile = "acthelp_g_acthelp_00.d2b";
  static constexpr const char* kTextObject = "m_acthelp_00";
  static constexpr const char* kBackgroundObject = "t_bg_00";
  static constexpr float kDepth = 9599.0f;
  static constexpr std::int32_t kCategory = 32;
  enum SlotState : std::int32_t { kIdle = 0, kRequested = 1, kShown = 2, kClosing = 3, kRelease = 4 };

  struct Slot {
    ovn::D2aTask* d2anime = nullptr;
    D2aObjKeyhelpPlate plate;
    std::int32_t state = kIdle;
    ovn::SimpleStringWide text;
    float position[2] = {};
  };

  // Null for a null parent; else the instance (a new one under parent when
  // there is none).
  static D2aActionKeyhelp* create(ovn::TaskBase* parent) { return parent ? createOnce(parent) : nullptr; }
  ~D2aActionKeyhelp() override;

  // Makes the slot's layout when it has none, keeps text (null: empty) and
  // the position of the plate's "_root_", and requests the plate (state 1;
  // a shown plate plays "in" again with the new text).
  void show(const char16_t* text, const float position[2], std::int32_t slot);
  // In states 1 and 2: "out" plays and the slot closes.
  void hide(std::int32_t slot);
  void hideAll();
  // "_root_" of the plate's layout at position; the kept position stays.
  void setPosition(const float position[2], std::int32_t slot);
  // State 1 or 2.
  bool isShown(std::int32_t slot) const;
  // The plate's layout plays.
  bool isPlaying(std::int32_t slot) const;
  // The shown bit of both layouts.
  void setDisplay(bool on);

  bool query() override { return true; }
  void execute(float dt) override;
  // The layouts of the slots in states 2 and 3.
  void draw(float dt) override;

  // Slot 0 for another index.
  const Slot& slot(std::int32_t index) const { return slots_[index == 1 ? 1 : 0]; }
  // The background width a text fits, at the text's glyph size.
  static float backgroundWidth(float textWidth) { return textWidth / 87.2f * 87.2f + 372.8f; }
  // text without its tags (every span from "<" to ">").
  static void stripTags(const ovn::SimpleStringWide& text, ovn::SimpleStringWide& out);

private:
  friend class ovn::InstanceTask<D2aActionKeyhelp>;
  explicit D2aActionKeyhelp(ovn::TaskBase* parent);

  static bool valid(std::int32_t slot) { return slot == 0 || slot == 1; }
  void updateSlot(Slot& slot, float dt);
  void applyText(Slot& slot, const ovn::SimpleStringWide& text);
  void onMessage(const message::messageData& message);

  Slot slots_[2];
  // Between 100001 and 100005: plates made meanwhile start hidden too.
  bool eventMode_ = false;
  message::MessageSubscription subscription_;
};

}  // namespace vask
