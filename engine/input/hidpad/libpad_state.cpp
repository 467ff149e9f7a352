/*
 * Owns the one shared LibraryState and sends the library's memory, threads and pauses through it.
 * Allocation and release each look up their own hook on every call, so the two must match for as
 * long as a block is in use. Thread objects are built in that same memory, which is why
 * destroyThread undoes createThread step by step.
 */
#include "engine/input/hidpad/libpad_state.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/clock/clock.h"

namespace ovn::libpad {

LibraryState& library() {
  // Never destroyed: a thread that outlives static destruction still finds
  // its locks.
  static LibraryState* state = new LibraryState;
  return *state;
}

void* allocate(std::uint64_t size) {
  if (auto hook = library().allocate.load(std::memory_order_acquire)) return hook(size);
  return std::malloc(size);
}

void release(void* pointer) {
  if (!pointer) return;
  if (auto hook = library().release.load(std::memory_order_acquire)) {
    hook(pointer);
  } else {
    std::free(pointer);
  }
}

void* allocateZeroed(std::uint64_t size) {
  void* block = allocate(size);
  if (block) std::memset(block, 0, size);
  return block;
}

thread::Thread* createThread(const char* name, thread::ThreadEntry entry, void* argument, std::int32_t priority) {
  void* memory = allocate(sizeof(thread::Thread));
  if (!memory) return nullptr;
  thread::ThreadDescription description;
  description.entry = entry;
  description.argument = argument;
  description.priority = priority;
  description.startFlag = 0;
  auto* t = new (memory) thread::Thread(name, description);
  // Id 0 marks a thread that did not start; its object must still be destroyed before the memory
  // goes back.
  if (t->id() != 0) return t;
  t->~Thread();
  release(memory);
  return nullptr;
}

void destroyThread(thread::Thread*& t) {
  if (!t) return;
  // Without this a thread still suspended would never end, and join would wait for it forever.
  t->resume();
  t->join();
  t->~Thread();
  release(t);
  t = nullptr;
}

std::uint64_t hostTimeUs() { return std::uint64_t{platform::hid::timeGetTime()} * 1000; }

void readerPause(std::int64_t sinceNs) {
  LibraryState& lib = library();
  const std::uint32_t period = lib.timerPeriod.load(std::memory_order_relaxed);
  platform::hid::timeBeginPeriod(period);
  lib.readerSleep.sleepUntilNs(sinceNs + 2000000);
  platform::hid::timeEndPeriod(period);
}

}  // namespace ovn::libpad
