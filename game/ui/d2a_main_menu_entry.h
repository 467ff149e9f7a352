#pragma once
// The main menu's entry windows: each entry slides in ("in"), idles
// ("loop") and slides out ("out") as a D2aObjSimpleInLoopOut2 over its own
// entry layout (a child of "mainmenu_l_mainmenu_00"), with decoration parts
// on the entry layout's children that follow its states:
//
//   D2aObjMainMenuEntry  "mainmenu_p_story_00"  no decoration
//   D2aObjMainMenuExtra  "mainmenu_g_extra_00"  the emblem, a loop on
//                        "mainmenu_p_extra_hougu_00", restarted at half
//                        speed whenever the entry slides in
//   D2aObjMainMenuMulti  "mainmenu_g_multi_00"  four network loops on
//                        "mainmenu_p_multi_network_00" .. "_03", restarted
//                        whenever the entry slides in
//   D2aObjMainMenuOption "mainmenu_g_option_00" three gears (in, loop) on
//                        "mainmenu_p_option_gear_00" .. "_02", which follow
//                        "in" and "loop" and, while the window is in either,
//                        drive its finish: the window replays "loop" when a
//                        gear's label has run out
//
// The finish rules are those of D2aObjSimpleInLoopOut2 ("in" and "loop"
// replay "loop", "out" closes). A missing entry or decoration layout leaves
// that part without a task (inert); an option entry whose gears are all
// missing never leaves "in" by itself.
//
// The owner steps the menu layout (which steps the entry layouts) and then
// calls update once per frame. The windows never own their layouts.
//
// Threads: the owning view's task thread.

#include <cstdint>

#include "game/ui/d2a_obj_base.h"

namespace vask {

class D2aObjMainMenuEntry : public D2aObjSimpleInLoopOut2 {
public:
  static constexpr const char* kLayout = "mainmenu_p_story_00";
  using D2aObjSimpleInLoopOut2::D2aObjSimpleInLoopOut2;
};

class D2aObjMainMenuExtra : public D2aObjSimpleInLoopOut2 {
public:
  static constexpr const char* kLayout = "mainmenu_g_extra_00";
  static constexpr const char* kEmblemLayout = "mainmenu_p_extra_hougu_00";
  static constexpr float kEmblemSpeed = 0.5f;

  D2aObjMainMenuExtra() = default;
  explicit D2aObjMainMenuExtra(ovn::D2aTask* task);

  void update(float dt) override;
  void setState(std::int32_t state, bool reverse, bool force) override;
  const D2aObjSimpleLoop2& emblem() const { return emblem_; }

private:
  D2aObjSimpleLoop2 emblem_;
};

class D2aObjMainMenuMulti : public D2aObjSimpleInLoopOut2 {
public:
  static constexpr const char* kLayout = "mainmenu_g_multi_00";
  static constexpr std::int32_t kPartCapacity = 4;

  D2aObjMainMenuMulti() = default;
  explicit D2aObjMainMenuMulti(ovn::D2aTask* task);

  void update(float dt) override;
  void setState(std::int32_t state, bool reverse, bool force) override;
  std::int32_t partCount() const { return count_; }
  // Null past the parts bound.
  const D2aObjSimpleLoop2* part(std::int32_t i) const { return i >= 0 && i < count_ ? &parts_[i] : nullptr; }

private:
  D2aObjSimpleLoop2 parts_[kPartCapacity];
  std::int32_t count_ = 0;
};

class D2aObjMainMenuOption : public D2aObjSimpleInLoopOut2 {
public:
  static constexpr const char* kLayout = "mainmenu_g_option_00";
  static constexpr std::int32_t kGearCapacity = 3;

  D2aObjMainMenuOption() = default;
  explicit D2aObjMainMenuOption(ovn::D2aTask* task);

  void update(float dt) override;
  void setState(std::int32_t state, bool reverse, bool force) override;
  std::int32_t gearCount() const { return count_; }
  const D2aObjSimpleInLoop* gear(std::int32_t i) const { return i >= 0 && i < count_ ? &gears_[i] : nullptr; }

private:
  D2aObjSimpleInLoop gears_[kGearCapacity];
  std::int32_t count_ = 0;
};

}  // namespace vask
