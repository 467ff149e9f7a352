#pragma once
// The animation-state objects of the battle message window, whose labels
// are formed at run time from a side or verdict word and the state's own
// word:
//   D2aObjSideInLoopOut     "<side>_in", "<side>_loop", "<side>_out"
//   D2aObjSideLoop          "<side>_loop", "<side>_lose_loop"
//   D2aObjGoodBadInLoopOut  "<verdict>_s_in", "<verdict>_s_loop", "<verdict>_s_out"
// The side word is "player" for a side byte of 1 and "enemy" for 0; the
// verdict word "good" for 0, "bad" for 1 and empty for any other value.
// Labels are formatted into buffers of D2aObjBase::kFormattedLabelSize and
// looked up by name at each call; the objects are driven by
// setStateFormatted and stepped by updateFormatted.
//
// Threads: the phases of the window that owns them.

#include <cstdint>

#include "game/ui/d2a_obj_base.h"

namespace vask {

// 0 in, 1 loop, 2 out: in and loop go on to loop; out rests on the last
// frame of its label.
class D2aObjSideInLoopOut : public D2aObjBase {
public:
  enum State : std::int32_t { kIn = 0, kLoop = 1, kOut = 2 };
  D2aObjSideInLoopOut() = default;
  D2aObjSideInLoopOut(ovn::D2aTask* task, std::uint8_t side) : D2aObjBase(task), side_(side) {}
  void formatLabelName(std::int32_t state, char* buffer, std::uint32_t size) const override;
  void onFinished(std::int32_t state) override;

  // 1 player, 0 enemy.
  std::uint8_t side_ = 1;
};

// 0 loop, 1 lose_loop, each replaying its own label. Bound to a face
// layout, it pins the face's objects ("t_chara_base_02", "t_chara_waku",
// "t_chara_bg", "t_chara"): each keeps the x, y and scales it has at frame
// 0, at depth 0, so the face stands still whatever its keys say.
class D2aObjSideLoop : public D2aObjBase {
public:
  enum State : std::int32_t { kLoop = 0, kLoseLoop = 1 };
  D2aObjSideLoop() = default;
  D2aObjSideLoop(ovn::D2aTask* task, std::uint8_t side, std::uint8_t notLost);
  void formatLabelName(std::int32_t state, char* buffer, std::uint32_t size) const override;
  void onFinished(std::int32_t state) override;
  // The loop of the not-lost byte: 0 while it is set, else 1; forwards.
  void playLoop();

  std::uint8_t side_ = 1;
  std::uint8_t notLost_ = 1;
};

// 0 in, 1 loop, 2 out: in and loop go on to loop; out stops on the last
// frame of its label.
class D2aObjGoodBadInLoopOut : public D2aObjBase {
public:
  enum State : std::int32_t { kIn = 0, kLoop = 1, kOut = 2 };
  D2aObjGoodBadInLoopOut() = default;
  explicit D2aObjGoodBadInLoopOut(ovn::D2aTask* task) : D2aObjBase(task) {}
  void formatLabelName(std::int32_t state, char* buffer, std::uint32_t size) const override;
  void onFinished(std::int32_t state) override;

  // 0 good, 1 bad.
  std::int32_t verdict_ = 0;
};

// Sets the five position channels (key 0) of each named object of task
// that exists to its x, y and scales at frame 0 and the given depth.
void pinD2aObjects(ovn::D2aTask* task, const char* const* names, std::uint32_t count, float depth);

}  // namespace vask
