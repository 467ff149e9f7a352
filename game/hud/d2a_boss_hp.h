#pragma once
// D2ABossHP: a single boss HP gauge whose fill is a frame of the layout
// "hud_enemy_gage_hp.d2b": full HP rests at frame 30, none at frame 130,
// and the layout plays forward from its frame to the one the HP selects
// (the in ends at frame 15, the out starts at frame 155). States: 0 hidden,
// 1 in, 2 following the HP, 3 out. One at a time (createInstance); a
// battle screen that wants it makes it.
//
// Threads: the task tree's serial phases.

#include <cstdint>

#include "engine/text/d2a_task.h"
#include "game/ui/d2a_base_task.h"

namespace vask {

class D2ABossHP final : public D2AManualBaseTask {
public:
  static constexpr const char* kTag = "D2ABossHP";
  static constexpr const char* kLayoutFile = "hud_enemy_gage_hp.d2b";
  static constexpr float kFullFrame = 30.0f;
  static constexpr float kInEndFrame = 15.0f;
  static constexpr float kOutFrame = 155.0f;

  // The instance; a new one under parent when there is none.
  static D2ABossHP* createInstance(ovn::TaskBase* parent);
  static D2ABossHP* getInstance();
  ~D2ABossHP() override;

  // The gauge full for maxHp, at frame 0, named; a maximum of 0 or less
  // (no fill per hit point) is ignored.
  void setup(const char16_t* name, float maxHp);
  // The same without the name and the frame.
  void setMaxHp(float maxHp);
  void open();
  void close();
  // The frame hp selects becomes the target; a change of 0.0001 or less is
  // ignored.
  void setHp(float hp);
  void setActive(bool active) override { shown_ = active; }

  // True once the layout has loaded (its loop cleared while it loads).
  bool query() override;
  void execute(float dt) override;
  void draw(float dt) override;

  std::int32_t state() const { return state_; }
  float targetFrame() const { return targetFrame_; }
  float maxHp() const { return maxHp_; }
  bool isShown() const { return shown_; }
  ovn::D2aTask* layout() const { return layout_; }

private:
  explicit D2ABossHP(ovn::TaskBase* parent);
  static bool allowedByEvents();

  ovn::D2aTask* layout_ = nullptr;
  float root_[5] = {0.0f, 0.0f, 2.0f, 1.9852941f, 0.0f};
  std::int32_t state_ = 0;
  float maxHp_ = -1.0f;
  float targetFrame_ = -1.0f;
  float framesPerHp_ = 1.0f;
  float hp_ = 0.0f;
  bool shown_ = false;
};

}  // namespace vask
