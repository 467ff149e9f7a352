#pragma once
// AlternatingLoopPair: a seamless glow over two layouts that take turns.
// Layout A plays "loop_A"; 25 frames before that label ends, layout B
// starts "loop_B" (when B is not active), and the other way round, so one
// loop always covers the other's fade-out. A layout whose label has ended
// is made inactive at frame 0.
//
// The layouts are not owned: they are usually child layouts of a screen's
// layout, which steps their frames; update only watches the frames and
// hands over. A null layout takes no turn.
//
// Threads: the owner's update phase.

#include <cstdint>

namespace ovn {
class D2aTask;
}

namespace vask {

class AlternatingLoopPair {
public:
  static constexpr float kOverlapFrames = 25.0f;

  AlternatingLoopPair() = default;
  AlternatingLoopPair(ovn::D2aTask* a, ovn::D2aTask* b);

  // A active on "loop_A" from its start; B inactive at frame 0.
  void play();
  // Both inactive at frame 0; no turn is handed over until play.
  void stop();
  void update(float dt);

  bool isPlaying() const { return playing_; }
  ovn::D2aTask* first() const { return a_; }
  ovn::D2aTask* second() const { return b_; }

private:
  // One layout's turn: start other near the end, rest once ended.
  void watch(ovn::D2aTask* self, const char* label, ovn::D2aTask* other, const char* otherLabel);

  ovn::D2aTask* a_ = nullptr;
  ovn::D2aTask* b_ = nullptr;
  bool playing_ = false;
};

}  // namespace vask
