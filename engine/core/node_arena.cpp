#include "engine/core/node_arena.h"

namespace ovn {

namespace {

// Runs of pages start small (most documents are small) and double up to a
// size at which one more allocation per run no longer shows.
constexpr std::uint64_t kLargestRun = 64;

char* firstPageOf(void* run) {
  // The run's header comes first; the pages start at the next page boundary.
  const auto after = reinterpret_cast<std::uintptr_t>(run) + 16;
  const auto first = (after + NodeArena::kPageSize - 1) & ~std::uintptr_t(NodeArena::kPageSize - 1);
  return reinterpret_cast<char*>(first);
}

}  // namespace

void* NodeArena::allocateSlow(std::uint64_t size, std::uint64_t alignment) {
  if (size > kPageLimit) {
    if (size > UINT64_MAX - kPageHeader) return nullptr;
    void* memory = memory::allocateFrom(kPageHeader + size, tag_, memory::getCurrentAllocator());
    if (!memory) return nullptr;
    auto* block = static_cast<Block*>(memory);
    block->next = large_;
    block->pages = 0;
    large_ = block;
    return static_cast<char*>(memory) + kPageHeader;
  }
  if (!nextPage()) return nullptr;
  return allocate(size, alignment);  // a fresh page holds any allocation up to kPageLimit
}

bool NodeArena::nextPage() {
  if (cursor_ && pageEnd_ < runEnd_) {
    openPage(pageEnd_);
    return true;
  }
  const std::uint64_t pages = nextPages_ ? nextPages_ : 1;
  // Room for the header and for aligning the first page.
  void* memory = memory::allocateFrom(pages * kPageSize + kPageSize + 16, tag_, memory::getCurrentAllocator());
  if (!memory) return false;
  auto* run = static_cast<Block*>(memory);
  run->next = runs_;
  run->pages = pages;
  runs_ = run;
  char* first = firstPageOf(run);
  runEnd_ = first + pages * kPageSize;
  openPage(first);
  if (nextPages_ < kLargestRun) nextPages_ = pages * 2;
  return true;
}

void NodeArena::openPage(char* page) {
  NodeArena* self = this;
  std::memcpy(page, &self, sizeof(self));
  cursor_ = page + kPageHeader;
  pageEnd_ = page + kPageSize;
}

void NodeArena::releaseBlocks(bool keepPages) {
  for (Block* block = large_; block;) {
    Block* next = block->next;
    memory::release(block);
    block = next;
  }
  large_ = nullptr;
  Block* keep = nullptr;
  if (keepPages) {
    for (Block* run = runs_; run; run = run->next) {
      if (!keep || run->pages > keep->pages) keep = run;
    }
  }
  for (Block* run = runs_; run;) {
    Block* next = run->next;
    if (run != keep) memory::release(run);
    run = next;
  }
  runs_ = keep;
  walk_ = false;
  if (!keep) {
    cursor_ = pageEnd_ = runEnd_ = nullptr;
    return;
  }
  keep->next = nullptr;
  char* first = firstPageOf(keep);
  runEnd_ = first + keep->pages * kPageSize;
  openPage(first);
}

}  // namespace ovn
