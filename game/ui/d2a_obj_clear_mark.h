#pragma once
// D2aObjClearMark: the "clear" caption of a stage-select layout part: its
// message objects "m_clear_n" and "m_clear" show the text of
// "SYS_menu_stageselect_clear_00000"; states 0 "passive_loop" and
// 1 "active_loop", each replayed at its end, entered at a rate (0 to 1) of
// their label.
//
// Threads: the owning screen's task thread.

#include <cstdint>

#include "game/ui/d2a_obj_base.h"

namespace vask {

namespace d2a_states {
inline constexpr R kClearMark[] = {{"passive_loop", R::kGo, 0}, {"active_loop", R::kGo, 1}};
}  // namespace d2a_states

class D2aObjClearMark : public D2aObjStateTable<d2a_states::kClearMark> {
public:
  enum State : std::int32_t { kPassive = 0, kActive = 1 };
  explicit D2aObjClearMark(ovn::D2aTask* task);

  using D2aObjStateTable::setState;
  // Plays state (forced) from start + (end - start) x rate of its label;
  // rate clamped to 0..1.
  void setState(std::int32_t state, float rate);
  void setActive(float rate) { setState(kActive, rate); }
  void setPassive(float rate) { setState(kPassive, rate); }
};

}  // namespace vask
