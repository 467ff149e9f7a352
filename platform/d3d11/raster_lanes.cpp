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
  for (std::uint32_t lane = 0; lane < kLanes; ++lane) __tsan_destroy_fiber(contexts_[lane].fiber);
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
    Context& c = contexts_[lane];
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
    c.sp = top;
    c.finished = true;
    c.bottom = stackBottom(m, lane);
    c.size = kStack;
#if defined(OVN_LANES_TSAN)
    c.fiber = __tsan_create_fiber(0);
#endif
  }
  return true;
}

void QuadLanes::switchTo(std::uint32_t to) {
  const std::uint32_t from = current_;
  Context& self = contexts_[from];
  const Context& target = contexts_[to];
#if defined(OVN_LANES_TSAN)
  __tsan_switch_to_fiber(target.fiber, 0);
#endif
#if defined(OVN_LANES_ASAN)
  __sanitizer_start_switch_fiber(&self.fakeStack, target.bottom, target.size);
#endif
  previous_ = from;
  current_ = to;
  platformD3d11SwitchLane(&self.sp, target.sp);
  // Back in from, switched to by previous_.
#if defined(OVN_LANES_ASAN)
  const void* bottom = nullptr;
  std::size_t size = 0;
  __sanitizer_finish_switch_fiber(self.fakeStack, &bottom, &size);
  if (previous_ == kCaller) {
    contexts_[kCaller].bottom = bottom;
    contexts_[kCaller].size = size;
  }
#endif
}

void QuadLanes::enter(QuadLanes* self, std::uint32_t lane) {
#if defined(OVN_LANES_ASAN)
  const void* bottom = nullptr;
  std::size_t size = 0;
  __sanitizer_finish_switch_fiber(nullptr, &bottom, &size);
  if (self->previous_ == kCaller) {
    self->contexts_[kCaller].bottom = bottom;
    self->contexts_[kCaller].size = size;
  }
#endif
  for (;;) {
    self->body_(self->arg_, lane);
    self->contexts_[lane].finished = true;
    self->next();
  }
}

void QuadLanes::next() {
  // The lanes still running (parked, or not yet run this round) after this one.
  std::uint32_t running = 0;
  for (std::uint32_t lane = 0; lane < kLanes; ++lane) running |= contexts_[lane].finished ? 0u : 1u << lane;
  const std::uint32_t after = running & ~((2u << current_) - 1u);
  if (after != 0) {
    switchTo(static_cast<std::uint32_t>(__builtin_ctz(after)));
    return;
  }
  if (running == 0) {
    switchTo(kCaller);
    return;
  }
  meet_(arg_);
  const auto first = static_cast<std::uint32_t>(__builtin_ctz(running));
  if (first != current_) switchTo(first);
}

void QuadLanes::run(Body body, Meet meet, void* arg) {
  body_ = body;
  meet_ = meet;
  arg_ = arg;
  for (std::uint32_t lane = 0; lane < kLanes; ++lane) contexts_[lane].finished = false;
  current_ = kCaller;
#if defined(OVN_LANES_TSAN)
  contexts_[kCaller].fiber = __tsan_get_current_fiber();
#endif
  switchTo(0);
}

void QuadLanes::park() { next(); }

}  // namespace platform::d3d11::impl
