#pragma once
// Internal to the rasteriser: the four lanes of a 2 x 2 quad run side by
// side, as a GPU runs them, so that a pixel kernel computed one pixel at a
// time still meets its neighbours at each texture sample, where the level
// of detail is taken from the differences of their coordinates.
//
// Each lane runs on a stack of its own; a lane parks itself (park) and the
// thread that runs the quad continues it (resume) once every lane has come
// to the same point. Switching is a save of the callee-saved registers and
// the stack pointer: no system call, no signal mask. Owned by one thread at
// a time (a tile scratch's); the sanitizers are told of every switch.

#include <cstddef>
#include <cstdint>

namespace platform::d3d11::impl {

class QuadLanes {
public:
  // What a lane runs each time it is started: body(arg, lane).
  using Body = void (*)(void* arg, std::uint32_t lane);

  static constexpr std::uint32_t kLanes = 4;

  QuadLanes() = default;
  ~QuadLanes();
  QuadLanes(const QuadLanes&) = delete;
  QuadLanes& operator=(const QuadLanes&) = delete;

  // Makes the lanes' stacks when first asked; false when the memory is not
  // to be had (the lanes cannot run).
  bool ready();

  // Runs body(arg, lane) on the lane until it parks or returns. The lane
  // must be finished (or never started).
  void start(std::uint32_t lane, Body body, void* arg);
  // Continues a parked lane until it parks again or returns.
  void resume(std::uint32_t lane);
  // From inside a lane's body: back to the thread that started or resumed it.
  void park();

  bool finished(std::uint32_t lane) const { return lanes_[lane].finished; }
  // The lane running now (valid inside a body).
  std::uint32_t current() const { return current_; }

  // The lane's entry (internal to the switch).
  static void enter(QuadLanes* self, std::uint32_t lane);

private:
  struct Lane {
    void* sp = nullptr;  // its stack pointer while parked
    bool finished = true;
    Body body = nullptr;
    void* arg = nullptr;
    void* fiber = nullptr;      // the thread sanitizer's context, when built with it
    void* fakeStack = nullptr;  // the address sanitizer's, while parked
  };
  void switchTo(std::uint32_t lane);
  void switchBack();

  Lane lanes_[kLanes];
  void* stacks_ = nullptr;  // kLanes stacks, each below a guard page
  bool failed_ = false;
  std::uint32_t current_ = 0;
  void* callerSp_ = nullptr;
  void* callerFiber_ = nullptr;
  void* callerFakeStack_ = nullptr;
  const void* callerStackBottom_ = nullptr;
  std::size_t callerStackSize_ = 0;
};

}  // namespace platform::d3d11::impl
