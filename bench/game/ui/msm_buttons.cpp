/*
 * Runs a set of Boost.MSM button machines that know label ranges but never touch a layout.
 * Entering a state records the frame to jump to and the range's end; call() feeds in an owner's
 * event and finish() the layout's current frame, and both return that jump, or -1 for none. The
 * caller has to apply the jump and then ask playing() whether the layout should go on.
 */
#include "bench/game/ui/msm_buttons.h"

#include <boost/mpl/vector.hpp>
#include <boost/msm/back/state_machine.hpp>
#include <boost/msm/front/state_machine_def.hpp>

#include <vector>

namespace ovn::bench {

namespace {

namespace msm = boost::msm;
namespace mpl = boost::mpl;

struct Label {
  float start;
  float end;
};
// These frames repeat the timeline written in d2a_state_objects_bench.cpp; changing one alone
// would make the two sides play different ranges.
constexpr Label kToActive{0, 6}, kLoopActive{6, 30}, kToPassive{30, 36}, kLoopPassive{36, 60}, kDown{60, 66},
    kUp{66, 72};

struct LabelEnd {};
struct Enter {};
struct Press {};
struct Leave {};

struct ButtonDef : msm::front::state_machine_def<ButtonDef> {
  // The frame the layout jumps to; -1 for none.
  float jump = -1.0f;
  float end = 0.0f;
  bool playing = false;
  // Set on entering Closed and cleared by the next play().
  bool ended = false;

  void play(const Label& label) {
    jump = label.start;
    end = label.end;
    playing = true;
    ended = false;
  }

  // A state playing label L from its start when entered; a transition to
  // the same state replays it.
  template <const Label& L>
  struct Playing : msm::front::state<> {
    template <class Event, class Fsm>
    void on_entry(const Event&, Fsm& fsm) {
      fsm.play(L);
    }
  };
  struct ToActive : Playing<kToActive> {};
  struct LoopActive : Playing<kLoopActive> {};
  struct ToPassive : Playing<kToPassive> {};
  struct LoopPassive : Playing<kLoopPassive> {};
  struct Down : Playing<kDown> {};
  struct Up : Playing<kUp> {};
  // "exe_active_btnup" closed: stopped on its last frame.
  struct Closed : msm::front::state<> {
    template <class Event, class Fsm>
    void on_entry(const Event&, Fsm& fsm) {
      fsm.jump = kUp.end;
      fsm.playing = false;
      fsm.ended = true;
    }
  };

  using initial_state = LoopPassive;
  using D = msm::front::state_machine_def<ButtonDef>;
  // The rows carry no action or guard; the work is done by on_entry. A loop's row to itself
  // re-enters the state, so LoopActive reaching frame 30 jumps back to 6.
  struct transition_table
      : mpl::vector<D::_row<ToActive, LabelEnd, LoopActive>, D::_row<LoopActive, LabelEnd, LoopActive>,
                    D::_row<ToPassive, LabelEnd, LoopPassive>, D::_row<LoopPassive, LabelEnd, LoopPassive>,
                    D::_row<Down, LabelEnd, Up>, D::_row<Up, LabelEnd, Closed>, D::_row<LoopPassive, Enter, ToActive>,
                    D::_row<ToPassive, Enter, ToActive>, D::_row<LoopActive, Press, Down>,
                    D::_row<ToActive, Press, Down>, D::_row<Closed, Leave, ToPassive>,
                    D::_row<LoopActive, Leave, ToPassive>> {};

  // An owner's call the state does not take changes nothing, as a
  // setState the table ignores.
  template <class Fsm, class Event>
  void no_transition(const Event&, Fsm&, int) {}
};
using ButtonMachine = msm::back::state_machine<ButtonDef>;

}  // namespace

struct MsmButtons::Machines {
  std::vector<ButtonMachine> all;
};

MsmButtons::MsmButtons(int count) : machines_(std::make_unique<Machines>()) {
  machines_->all.resize(static_cast<std::size_t>(count));
  // Starting enters LoopPassive and records a jump to 36, but call() and finish() clear it before
  // returning, so the caller places the layout there itself.
  for (ButtonMachine& machine : machines_->all) machine.start();
}

MsmButtons::~MsmButtons() = default;

float MsmButtons::call(int i, int call) {
  ButtonMachine& machine = machines_->all[static_cast<std::size_t>(i)];
  // Cleared first, so an event the state ignores, such as Press in LoopPassive, returns -1 and not
  // an older jump.
  machine.jump = -1.0f;
  switch (call) {
    case 1:
      machine.process_event(Enter{});
      break;
    case 2:
      machine.process_event(Press{});
      break;
    case 3:
      machine.process_event(Leave{});
      break;
    default:
      break;
  }
  return machine.jump;
}

float MsmButtons::finish(int i, float frame) {
  ButtonMachine& machine = machines_->all[static_cast<std::size_t>(i)];
  machine.jump = -1.0f;
  // At most one label ends per call, and the overshoot is dropped: ToActive at frame 6.5 returns
  // 6. Once Closed, playing is false and nothing more is posted.
  if (machine.playing && frame >= machine.end) machine.process_event(LabelEnd{});
  return machine.jump;
}

bool MsmButtons::playing(int i) const { return machines_->all[static_cast<std::size_t>(i)].playing; }

int MsmButtons::ended() const {
  int count = 0;
  for (const ButtonMachine& machine : machines_->all) count += machine.ended ? 1 : 0;
  return count;
}

}  // namespace ovn::bench
