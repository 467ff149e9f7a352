#pragma once
// D2aNetworkStatus: the small status panel over the online menu's pages
// while the player is in a multiplayer room: one of four communication
// messages chosen by the room sequence's view mode, with the member count
// or the ready count filled in, and the room timer in minutes and seconds.
// A task and a singleton; the online menu task creates it, the online pages
// show and hide it.
//
//   layout "multi_g_status_network_00.d2b": the status part, six states
//     0 "in", 1 "loop", 2 "to_count", 3 "loop_count", 4 "out_count",
//     5 "out" (0 and 1 go on to 1, 2 and 3 to 3, 4 and 5 stop); the two
//     message objects "m_status_network_00" and "_01"
//     "multi_p_status_count_00": the timer ("n_pos_num", "m_num_min_00",
//       "m_num_colon_00", "m_num_sec_00"), a single loop
//
// View modes: 0 nothing (the messages emptied), 1 waiting in a room
// ("[num]" the occupied slots, "[max_num]" the room's slots), 2 room full
// (the ready members of as many as there are slots), 3 start prepared, 4
// going to battle (the status part counts: "to_count"). The room's slot
// count is room value 0 of the session manager, a peer's value, held to 0
// to 8 before use.
//
// The room sequence sits above this floor: its mode and timer come through
// network_view_services.h; without it no mode is read and the timer is not
// touched.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "game/ui/d2a_obj_base.h"

namespace vask {

namespace d2a_states {
inline constexpr R kNetworkStatus[] = {{"in", R::kGo, 1},         {"loop", R::kGo, 1},
                                       {"to_count", R::kGo, 3},   {"loop_count", R::kGo, 3},
                                       {"out_count", R::kHold, 0}, {"out", R::kHold, 0}};
}  // namespace d2a_states

class D2aNetworkStatus final : public ovn::TaskBase {
public:
  enum State : std::int32_t { kIn = 0, kLoop = 1, kToCount = 2, kLoopCount = 3, kOutCount = 4, kOut = 5 };

  // The status part: asking for 4 or 5 plays 4 ("out_count") while it
  // counts (state 2 or 3), else 5 ("out").
  class StatusPart : public D2aObjStateTable<d2a_states::kNetworkStatus> {
  public:
    using D2aObjStateTable::D2aObjStateTable;
    void setState(std::int32_t state, bool reverse, bool force) override;
  };

  // The singleton, made under parent (tag "D2aNetworkStatus::setTask") when
  // none exists and a parent is given; null without either.
  static D2aNetworkStatus* setTask(ovn::TaskBase* parent);
  static D2aNetworkStatus* getInstance();
  ~D2aNetworkStatus() override;
  D2aNetworkStatus(const D2aNetworkStatus&) = delete;
  D2aNetworkStatus& operator=(const D2aNetworkStatus&) = delete;

  // Shown; the status part plays "in".
  void show();
  // The status part is asked for "out" (see StatusPart); once it stops,
  // the view is no longer shown. It keeps its mode and stays loaded.
  void hide();
  bool isPlaying() const { return status_.isPlaying(); }

  // Loaded once the layout tree is: then the parts are bound.
  bool query() override;
  // While shown: the room sequence's mode and timer, then the layout and
  // the status part.
  void execute(float dt) override;
  void draw(float dt) override;

  bool isShown() const { return shown_; }
  bool isHiding() const { return hiding_; }
  std::int32_t mode() const { return mode_; }
  std::int32_t memberCount() const { return memberCount_; }
  std::int32_t readyCount() const { return readyCount_; }
  std::int32_t maxCount() const { return maxCount_; }
  const StatusPart& statusPart() const { return status_; }
  ovn::D2aTask* layout() const { return d2anime_; }
  ovn::D2aTask* countLayout() const { return count_.task(); }

  // The timer's texts: seconds rounded up (0 for 0 or less), then minutes
  // and the remaining seconds ("%02d").
  static void splitTimer(float seconds, std::int32_t& minutes, std::int32_t& rest);

private:
  explicit D2aNetworkStatus(ovn::TaskBase* parent);
  void build();
  void applyMode(std::int32_t mode);
  void setMessage(const char16_t* text);
  void showTimer(float seconds);

  ovn::D2aTask* d2anime_ = nullptr;
  StatusPart status_;
  D2aObjSimpleLoop2 count_;
  std::int32_t mode_ = 0;
  std::int32_t memberCount_ = -1;
  std::int32_t readyCount_ = -1;
  std::int32_t maxCount_ = -1;
  bool built_ = false;
  bool shown_ = false;
  bool hiding_ = false;
};

// Members of the session below its member count that are present.
std::int32_t occupiedMemberCount();
// The room's slot count: the session manager's room value 0 held to 0 to
// 8; 0 without it.
std::int32_t roomSlotCount();
// Member records among the first roomSlotCount() whose ready bit is set.
std::int32_t readyRecordCount();

}  // namespace vask
