#pragma once
// Internal to the rasteriser: the four lanes of a 2 x 2 quad run side by
// side, as a GPU runs them, so that a pixel kernel computed one pixel at a
// time still meets its neighbours at each texture sample, where the level
// of detail is taken from the differences of their coordinates.
//
// Each lane runs on a stack of its own. A round runs the lanes in order,
// each until it parks (park) or returns; once the last has, the round's
// meeting runs (on that lane's stack) and the next round starts with the
// first lane still running. Lanes hand over to each other directly:
// a switch saves the callee-saved registers and the stack pointer, with no
// system call or signal mask, and each lane resumes where the one before
// it parked, which the processor's return prediction follows. Owned by one
// thread at a time (a tile scratch's); the sanitizers are told of every
// switch.

#include <cstddef>
#include <cstdint>

namespace platform::d3d11::impl {

class QuadLanes {
public:
  // What each lane runs: body(arg, lane); and what meets the lanes parked
  // at the end of a round: meet(arg).
  using Body = void (*)(void* arg, std::uint32_t lane);
  using Meet = void (*)(void* arg);

  static constexpr std::uint32_t kLanes = 4;

  QuadLanes() = default;
  ~QuadLanes();
  QuadLanes(const QuadLanes&) = delete;
  QuadLanes& operator=(const QuadLanes&) = delete;

  // Makes the lanes' stacks when first asked; false when the memory is not
  // to be had (the lanes cannot run).
  bool ready();

  // Runs body on every lane, in rounds, until each has returned (ready()
  // must have been true).
  void run(Body body, Meet meet, void* arg);
  // From inside a body: waits for the round's meeting.
  void park();

  // The lane running now (valid inside a body).
  std::uint32_t current() const { return current_; }
  // Whether the lane is parked, waiting for the meeting (valid inside meet).
  bool parked(std::uint32_t lane) const { return !contexts_[lane].finished; }

  // The lanes' entry (internal to the switch).
  static void enter(QuadLanes* self, std::uint32_t lane);

private:
  static constexpr std::uint32_t kCaller = kLanes;  // the context run() was called from

  struct Context {
    void* sp = nullptr;  // its stack pointer while switched away
    bool finished = true;
    void* fiber = nullptr;      // the thread sanitizer's context, when built with it
    void* fakeStack = nullptr;  // the address sanitizer's, while switched away
    const void* bottom = nullptr;
    std::size_t size = 0;
  };
  // From the running context to context to (not the running one).
  void switchTo(std::uint32_t to);
  // After a lane parked or returned: the next lane of the round, or the
  // meeting and the round after, or back to the caller when all returned.
  void next();

  Context contexts_[kLanes + 1];
  Body body_ = nullptr;
  Meet meet_ = nullptr;
  void* arg_ = nullptr;
  void* stacks_ = nullptr;  // kLanes stacks, each above a guard page
  bool failed_ = false;
  std::uint32_t current_ = kCaller;
  std::uint32_t previous_ = kCaller;  // the context that switched to the running one
};

}  // namespace platform::d3d11::impl
