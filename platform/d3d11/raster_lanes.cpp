#include "platform/d3d11/raster_lanes.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define OVN_LANES_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OVN_LANES_ASAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define OVN_LANES_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define OVN_LANES_TSAN 1
#endif
#endif

#if defined(OVN_LANES_ASAN)
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif
#if defined(OVN_LANES_TSAN)
#include <sanitizer/tsan_interface.h>
#endif

// Saves the callee-saved registers on the present stack and its stack
// pointer at *save, then takes the stack at next and returns into what it
// saved there. A new lane's stack holds the lane's entry as its return
// address, with the lane in rbx and r12 and a zero frame pointer that ends
// a walk of the frames.
extern "C" void platformD3d11SwitchLane(void** save, void* next);
extern "C" void platformD3d11LaneEntry();
extern "C" void platformD3d11EnterLane(void* lanes, std::uint32_t lane) {
  platform::d3d11::impl::QuadLanes::enter(static_cast<platform::d3d11::impl::QuadLanes*>(lanes), lane);
}

asm(R"(
  .pushsection .text
  .globl platformD3d11SwitchLane
  .type platformD3d11SwitchLane, @function
  .p2align 4
platformD3d11SwitchLane:
  pushq %rbp
  pushq %rbx
  pushq %r12
  pushq %r13
  pushq %r14
  pushq %r15
  movq %rsp, (%rdi)
  movq %rsi, %rsp
  popq %r15
  popq %r14
  popq %r13
  popq %r12
  popq %rbx
  popq %rbp
  ret
  .size platformD3d11SwitchLane, .-platformD3d11SwitchLane

  .globl platformD3d11LaneEntry
  .type platformD3d11LaneEntry, @function
  .p2align 4
platformD3d11LaneEntry:
  movq %rbx, %rdi
  movl %r12d, %esi
  call platformD3d11EnterLane
  ud2
  .size platformD3d11LaneEntry, .-platformD3d11LaneEntry
  .popsection
)");

namespace platform::d3d11::impl {

namespace {

constexpr std::size_t kGuard = 4096;
#if defined(OVN_LANES_ASAN) || defined(OVN_LANES_TSAN)
constexpr std::size_t kStack = 1024 * 1024;  // instrumented frames are larger
#else
constexpr std::size_t kStack = 256 * 1024;
#endif

std::uint8_t* stackBottom(void* stacks, std::uint32_t lane) {
  return static_cast<std::uint8_t*>(stacks) + lane * (kGuard + kStack) + kGuard;
}

}  // namespace

QuadLanes::~QuadLanes() {
  if (stacks_ == nullptr) return;
#if defined(OVN_LANES_TSAN)
  for (Lane& l : lanes_) {
    if (l.fiber != nullptr) __tsan_destroy_fiber(l.fiber);
  }
#endif
#if defined(OVN_LANES_ASAN)
  // Frames of lanes parked for good leave their marks on the shadow.
  for (std::uint32_t lane = 0; lane < kLanes; ++lane) __asan_unpoison_memory_region(stackBottom(stacks_, lane), kStack);
#endif
  munmap(stacks_, kLanes * (kGuard + kStack));
}

bool QuadLanes::ready() {
  if (stacks_ != nullptr) return true;
  if (failed_) return false;
  void* m = mmap(nullptr, kLanes * (kGuard + kStack), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                 -1, 0);
  if (m == MAP_FAILED) {
    failed_ = true;
    return false;
  }
  for (std::uint32_t lane = 0; lane < kLanes; ++lane) {
    // A lane that overruns its stack faults on the page below it.
    if (mprotect(stackBottom(m, lane) - kGuard, kGuard, PROT_NONE) != 0) {
      munmap(m, kLanes * (kGuard + kStack));
      failed_ = true;
      return false;
    }
  }
  stacks_ = m;
  for (std::uint32_t lane = 0; lane < kLanes; ++lane) {
    Lane& l = lanes_[lane];
    // The frame platformD3d11SwitchLane pops: r15, r14, r13, r12 (the
    // lane), rbx (this), rbp (0), then the return into the entry, which
    // finds the stack 16-byte aligned, as its call expects.
    auto* top = reinterpret_cast<std::uintptr_t*>(stackBottom(m, lane) + kStack);
    top -= 1;
    top[0] = reinterpret_cast<std::uintptr_t>(&platformD3d11LaneEntry);
    top -= 6;
    top[0] = 0;
    top[1] = 0;
    top[2] = 0;
    top[3] = lane;
    top[4] = reinterpret_cast<std::uintptr_t>(this);
    top[5] = 0;
    l.sp = top;
    l.finished = true;
#if defined(OVN_LANES_TSAN)
    l.fiber = __tsan_create_fiber(0);
#endif
  }
  return true;
}

void QuadLanes::switchTo(std::uint32_t lane) {
  Lane& l = lanes_[lane];
  current_ = lane;
#if defined(OVN_LANES_TSAN)
  callerFiber_ = __tsan_get_current_fiber();
  __tsan_switch_to_fiber(l.fiber, 0);
#endif
#if defined(OVN_LANES_ASAN)
  __sanitizer_start_switch_fiber(&callerFakeStack_, stackBottom(stacks_, lane), kStack);
#endif
  platformD3d11SwitchLane(&callerSp_, l.sp);
#if defined(OVN_LANES_ASAN)
  __sanitizer_finish_switch_fiber(callerFakeStack_, nullptr, nullptr);
#endif
}

void QuadLanes::switchBack() {
  Lane& l = lanes_[current_];
#if defined(OVN_LANES_TSAN)
  __tsan_switch_to_fiber(callerFiber_, 0);
#endif
#if defined(OVN_LANES_ASAN)
  __sanitizer_start_switch_fiber(&l.fakeStack, callerStackBottom_, callerStackSize_);
#endif
  platformD3d11SwitchLane(&l.sp, callerSp_);
#if defined(OVN_LANES_ASAN)
  __sanitizer_finish_switch_fiber(l.fakeStack, &callerStackBottom_, &callerStackSize_);
#endif
}

void QuadLanes::enter(QuadLanes* self, std::uint32_t lane) {
#if defined(OVN_LANES_ASAN)
  __sanitizer_finish_switch_fiber(nullptr, &self->callerStackBottom_, &self->callerStackSize_);
#endif
  for (;;) {
    Lane& l = self->lanes_[lane];
    l.body(l.arg, lane);
    l.finished = true;
    self->switchBack();
  }
}

void QuadLanes::start(std::uint32_t lane, Body body, void* arg) {
  Lane& l = lanes_[lane];
  l.body = body;
  l.arg = arg;
  l.finished = false;
  switchTo(lane);
}

void QuadLanes::resume(std::uint32_t lane) {
  if (lanes_[lane].finished) return;
  switchTo(lane);
}

void QuadLanes::park() { switchBack(); }

}  // namespace platform::d3d11::impl
