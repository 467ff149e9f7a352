#pragma once
// D2aScrollBackground: the animated side lights and list frame behind the
// menu pages ("com_l_bg_list_00.d2b"). A page sets its kind: 1 long list,
// 2 short list, 3 no list (0 changes nothing), with the depth and layer of
// the page; the list frame and its length animate between the kinds.
//
// The five state objects bind once the layout is ready: the whole layout,
// and its first children "com_g_bg_sidelight_00", "com_p_bg_sidelight_00",
// "com_g_bg_left_list_00" and "com_p_bg_left_list_00". A missing one stays
// unbound; with all unbound only the kind, depth offset and layer change.
//
// One global instance, set by the creator and cleared by the destructor.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_obj_base.h"

namespace vask {

class D2aScrollBackground final : public ovn::TaskBase {
public:
  static constexpr const char* kLayoutFile = "com_l_bg_list_00.d2b";
  static constexpr float kDepthOffsetLimit = 11500.0f;

  // The list frame ("com_g_bg_left_list_00"): 0 "in" -> 1, 1 "loop" -> 1,
  // 2 "out" -> 3, 3 "none" -> 3.
  class ListFrame final : public D2aObjBase {
  public:
    using D2aObjBase::D2aObjBase;
    const char* labelName(std::int32_t state) const override;
    void onFinished(std::int32_t state) override;
  };
  // The list length ("com_p_bg_left_list_00"): 0 "loop_short" -> 0,
  // 1 "to_long" -> 2, 2 "loop_long" -> 2, 3 "to_short" -> 0.
  class ListLength final : public D2aObjBase {
  public:
    using D2aObjBase::D2aObjBase;
    const char* labelName(std::int32_t state) const override;
    void onFinished(std::int32_t state) override;
  };

  // Creates the instance (tag "D2aScrollBackground::instance__") under
  // parent unless one exists; returns it.
  static D2aScrollBackground* create(ovn::TaskBase* parent);
  static D2aScrollBackground* getInstance();

  ~D2aScrollBackground() override;
  bool query() override { return true; }
  void execute(float dt) override;
  void executePaused(float dt) override { execute(dt); }
  void draw(float dt) override;

  void setKind(std::int32_t kind, float depth, std::int32_t layer);
  void hide(bool immediate);
  bool isOpening() const;
  bool isClosing() const;

  std::int32_t currentKind() const { return currentKind_; }
  bool isVisible() const { return visible_; }
  float depthOffset() const { return depthOffset_; }
  std::int32_t layer() const { return layer_; }

private:
  explicit D2aScrollBackground(ovn::TaskBase* parent);

  ovn::D2aTask layout_;
  D2aObjBase whole_;
  D2aObjBase sideLight1_;
  D2aObjBase sideLight2_;
  ListFrame listFrame_;
  ListLength listLength_;
  std::int32_t currentKind_ = 0;
  bool bound_ = false;
  bool visible_ = false;
  float depthOffset_ = 0.0f;
  std::int32_t layer_ = ovn::D2aTask::kDefaultLayer;
};

}  // namespace vask
