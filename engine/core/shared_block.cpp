/*
 * Runs the two counts that decide when an object and its SharedBlock die. makeSharedBlock starts a
 * block with one strong and one weak count; further owners add to strong, handles to weak. The
 * release that takes strong to 0 destroys the object first and then gives up the owners' weak
 * count, so the block outlasts the deleter.
 */
#include "engine/core/shared_block.h"

#include <new>

#include "engine/core/memory.h"

namespace ovn {

void SharedBlock::destroyObject() {
  void* dying = object;
  // Cleared before the deleter runs, so a WeakHandle asked for the object during destruction gets
  // null.
  object = nullptr;
  if (dying && deleter) deleter(dying);
}

std::int32_t SharedBlock::weakHandleCount() const {
  // With strong 2 and weak 3 the answer is 2. The two loads are separate, so the result is
  // approximate while other threads change the counts.
  std::int32_t owners = strong.load(std::memory_order_acquire) > 0 ? 1 : 0;
  return weak.load(std::memory_order_acquire) - owners;
}

SharedBlock* newSharedBlock(void* object, SharedDeleter deleter) {
  void* raw = memory::allocateOrDie(sizeof(SharedBlock), alignof(SharedBlock), "SharedBlock", nullptr);
  auto* block = new (raw) SharedBlock();
  block->object = object;
  block->deleter = deleter;
  return block;
}

void freeSharedBlock(SharedBlock* block) {
  // The block was built by placement new in raw memory, so its destructor is called by hand before
  // the memory goes.
  block->~SharedBlock();
  memory::release(block);
}

// ---------------------------------------------------------------- WeakHandle

WeakHandle::WeakHandle(const WeakHandle& other) : block_(other.block_) {
  if (block_) block_->weak.fetch_add(1, std::memory_order_acq_rel);
}

void WeakHandle::assign(const WeakHandle& other) {
  SharedBlock* fresh = other.block_;
  if (fresh) fresh->weak.fetch_add(1, std::memory_order_acq_rel);
  release();
  block_ = fresh;
}

void WeakHandle::attach(SharedBlock* block) {
  // Counted before release(), so attaching the block already held cannot free it in between.
  block->weak.fetch_add(1, std::memory_order_acq_rel);
  release();
  block_ = block;
}

void WeakHandle::release() {
  SharedBlock* block = block_;
  block_ = nullptr;
  if (!block) return;
  if (block->weak.fetch_sub(1, std::memory_order_acq_rel) == 1) freeSharedBlock(block);
}

// ----------------------------------------------------------------- SharedRef

SharedRef::SharedRef(const SharedRef& other) : block_(other.block_) {
  if (block_) block_->strong.fetch_add(1, std::memory_order_acq_rel);
}

void SharedRef::assign(const SharedRef& source) {
  SharedBlock* fresh = source.block_;
  if (fresh) fresh->strong.fetch_add(1, std::memory_order_acq_rel);
  release();
  block_ = fresh;
}

bool SharedRef::assignFromWeak(const WeakHandle& weak) {
  SharedBlock* fresh = weak.block();
  if (fresh) {
    std::int32_t count = fresh->strong.load(std::memory_order_acquire);
    // A failed exchange reloads count. If the last owner lets go after a 1 was read, the retry
    // sees 0 and the loop ends without taking ownership.
    while (count > 0 &&
           !fresh->strong.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
    }
    if (count <= 0) fresh = nullptr;
  }
  // The new count is already held, so when weak names this reference's own block, strong goes 1,
  // 2, 1 and the object survives.
  release();
  block_ = fresh;
  return fresh != nullptr;
}

void SharedRef::release() {
  SharedBlock* block = block_;
  block_ = nullptr;
  if (!block) return;
  if (block->strong.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    // The joint weak count is still held here: an object that keeps a WeakHandle to itself takes
    // weak from 2 to 1 as it dies, which leaves the block in place for the deleter to return to.
    block->destroyObject();
    // Drop the owners' joint weak count.
    if (block->weak.fetch_sub(1, std::memory_order_acq_rel) == 1) freeSharedBlock(block);
  }
}

void SharedRef::weakHandle(WeakHandle& out) const { out.attach(block_); }

void makeSharedBlock(SharedRef& out, void* object, SharedDeleter deleter) {
  SharedBlock* block = newSharedBlock(object, deleter);
  block->weak.fetch_add(1, std::memory_order_acq_rel);
  block->strong.fetch_add(1, std::memory_order_acq_rel);
  out.release();
  out.block_ = block;
}

}  // namespace ovn
