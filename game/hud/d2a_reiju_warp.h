#pragma once
// D2aReijuWarp: the warp list of the command spells: a window listing the
// destinations, a map pointer on the destination under the cursor and a
// locator line from the cursor's row to that pointer. The hero's
// command-spell task (Reijyu) makes it with the hero as parent next to the
// menu, writes the hero's area, the destinations and their permissions,
// opens and closes it and moves its cursor.
//
// setDestinations asks the minimap for each destination's map position
// (220054, category 2048, [area id]); the answers (220055, the position as
// the first vector) are kept in arrival order, at most as many as the
// destinations of the last setDestinations: a stray answer is dropped, so a
// row always stands for a destination. The rows are the answers received
// when the list opens; the hero's own area is shown disabled.
//
// Layouts "hud_l_reiju_list_00.d2b" (its child "list_g_window_00" hidden:
// the window is list_'s "list_g_window_00.d2b"), "hud_g_reiju_locator_00.d2b"
// and "pause_p_map_pointer_00.d2b"; a missing one skips its part, and
// without the whole layout the waits on its frame count as done.
//
// Threads: the task tree's phases and the main thread's message dispatch.

#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "engine/core/vector_math.h"
#include "engine/core/simple_vector.h"
#include "game/chara/hero/reijyu_views.h"
#include "game/ui/d2a_base_task.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_typed_lists.h"

namespace vask {

// The locator line's state object; its mark loops on the child
// "story_p_stage_locator_00".
class D2aObjReijuLocator : public D2aObjSimpleInLoopOut2 {
public:
  using D2aObjSimpleInLoopOut2::D2aObjSimpleInLoopOut2;
  void update(float dt) override;
  void prepare();
  const D2aObjSimpleLoop2& mark() const { return mark_; }

private:
  D2aObjSimpleLoop2 mark_;
};

class D2aReijuWarp final : public D2ABaseTask, public ReijuWarpView {
public:
  static constexpr const char* kTag = "Reijyu::d2aReijuWarp_";
  static constexpr const char* kLayoutFile = "hud_l_reiju_list_00.d2b";
  static constexpr const char* kLayoutTag = "D2aReijuWarp::d2anime_";
  static constexpr const char* kLocatorFile = "hud_g_reiju_locator_00.d2b";
  static constexpr const char* kPointerFile = "pause_p_map_pointer_00.d2b";
  static constexpr std::int32_t kCodeAsk = 220054;
  static constexpr std::int32_t kCodeAnswer = 220055;
  static constexpr std::int32_t kCategory = 2048;
  static constexpr float kRowHeight = 58.0f;

  D2aReijuWarp(ovn::TaskBase* parent, std::int32_t index);
  ~D2aReijuWarp() override;

  // The three layouts and the list loaded, prepare true; then the title.
  bool query() override;
  void executePaused(float dt) override { execute(dt); }
  void draw(float dt) override;

  // ReijuWarpView.
  void open() override { changePhase(kPhaseIn); }
  void close() override { changePhase(kPhaseOut); }
  void setCurrentArea(std::int32_t area) override { currentArea_ = area; }
  void setDestinations(const AreaData* entries, std::int32_t count) override;
  void setEnabled(const ovn::SimpleVector<std::uint8_t>& enabled) override;
  void setCursor(std::int32_t row) override;
  void setActive(bool active) override { D2ABaseTask::setActive(active); }
  bool isScreenActive() const override { return D2ABaseTask::isScreenActive(); }
  bool isOpened() const override { return isScreenActive() && isPhase(kPhaseLoop); }

  void onMessage(const message::messageData& m);
  // The rows from the answers received.
  virtual void buildListItems();

  std::int32_t cursor() const { return cursor_; }
  std::int32_t cursorRow() const { return cursorRow_; }
  std::int32_t currentArea() const { return currentArea_; }
  std::int32_t currentIndex() const { return currentIndex_; }
  const ovn::SimpleVector<ovn::math::Vector4>& positions() const { return positions_; }
  const FlexibleListRecords& items() const { return items_; }
  const D2aObjSimpleInLoopOut2& frame() const { return frame_; }
  const D2aObjReijuLocator& locator() const { return locator_; }
  const D2aObjSimpleInLoopOut2& pointer() const { return pointer_; }
  ovn::D2aTask* locatorLayout() const { return locatorLayout_; }
  ovn::D2aTask* pointerLayout() const { return pointerLayout_; }
  D2aFlexibleListMenuImpl& list() { return list_; }

protected:
  bool prepare() override;
  void enterPhaseIn() override;
  void enterPhaseLoop() override;
  void enterPhaseOut() override;
  void onPhaseIn(float dt) override;
  void onPhaseOut(float dt) override;
  void onUpdate(float dt) override;

private:
  void updateLocator();
  bool frameFinished() const { return !frame_.task() || frame_.finished_; }
  bool frameEnded() const { return !frame_.task() || frame_.ended_; }

  std::int32_t cursor_ = 0;
  std::int32_t cursorRow_ = 0;
  bool prepared_ = false;
  D2aObjSimpleInLoopOut2 frame_;
  D2aObjSimpleInLoopOut2 windowRef_;
  D2aFlexibleListMenuImpl list_;
  FlexibleListRecords items_;
  ovn::D2aTask* locatorLayout_ = nullptr;
  ovn::D2aTask* pointerLayout_ = nullptr;
  D2aObjReijuLocator locator_;
  D2aObjSimpleInLoopOut2 pointer_;
  message::MessageSubscription subscription_;
  ovn::SimpleVector<ovn::math::Vector4> positions_;
  ovn::SimpleVector<std::uint8_t> enabled_;
  std::int32_t currentArea_ = 0;
  std::int32_t currentIndex_ = -1;
  // Answers still taken: the destinations of the last setDestinations less
  // the answers received since.
  std::int32_t answersExpected_ = 0;
};

}  // namespace vask
