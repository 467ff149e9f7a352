#pragma once
// The Boost.MSM side of the animation-state objects' benchmark: count
// machines with the button table of D2aObjActivePassiveButton (labels
// "to_active" 0-6, "loop_active" 6-30, "to_passive" 30-36, "loop_passive"
// 36-60, "exe_active_btndown" 60-66, "exe_active_btnup" 66-72, in frames),
// each keeping its label's range in its state and driving a layout whose
// frame its owner steps. Built as C++17.

#include <cstdint>
#include <memory>

namespace ovn::bench {

// The owner's call for button i on frame f: 0 none, 1 the cursor enters,
// 2 a press, 3 the cursor leaves; one every 90 frames a button, in turn.
inline int buttonCall(std::uint32_t frame, int i) {
  constexpr std::uint32_t kEvery = 90;
  const std::uint32_t at = frame + static_cast<std::uint32_t>(i);
  return at % kEvery != 0 ? 0 : 1 + static_cast<int>((at / kEvery) % 3);
}

class MsmButtons {
public:
  // Every machine starts in "loop_passive", from its start.
  explicit MsmButtons(int count);
  ~MsmButtons();
  MsmButtons(const MsmButtons&) = delete;
  MsmButtons& operator=(const MsmButtons&) = delete;

  // Machine i takes the owner's call (buttonCall; 0 none). The frame its
  // layout jumps to (a label's start, or "exe_active_btnup"'s end when it
  // closed), -1 when its state did not change.
  float call(int i, int call);
  // Machine i after its layout stepped to frame: a label-end event once the
  // frame is at or past its label's end. The jump as for call.
  float finish(int i, float frame);
  // Machine i plays (its layout's frame moves).
  bool playing(int i) const;
  // Machines whose "exe_active_btnup" has closed.
  int ended() const;

private:
  struct Machines;
  std::unique_ptr<Machines> machines_;
};

}  // namespace ovn::bench
