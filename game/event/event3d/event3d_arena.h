#pragma once
// vask::Event3dArena: the blocks of one scene's nodes, cut in turn from runs
// of heap 0 and given back all at once when the arena ends. A document of
// thousands of actions then costs a few heap blocks instead of one per node,
// and ending the scene frees a few runs.
//
// Blocks are 16-byte aligned (as heap 0 aligns its own). The arena must outlive every block cut from
// it: the task that owns it deletes its nodes first.
//
// Threads: the thread that owns the scene (one at a time).

#include <cstddef>

namespace vask {

class Event3dArena {
public:
  Event3dArena() = default;
  ~Event3dArena();
  Event3dArena(const Event3dArena&) = delete;
  Event3dArena& operator=(const Event3dArena&) = delete;

  // size bytes, 16-byte aligned; null when the heap refuses a new run.
  void* allocate(std::size_t size) noexcept;

  // The runs taken from the heap so far.
  std::size_t runCount() const { return runCount_; }

private:
  struct Run {
    Run* next;
    std::size_t capacity;  // bytes after the header
  };
  static constexpr std::size_t kRunBytes = 64 * 1024;

  Run* runs_ = nullptr;
  std::size_t used_ = 0;  // bytes used of the newest run
  std::size_t runCount_ = 0;
};

}  // namespace vask
