#pragma once
// Reference-counted ownership of one object.
//
// A SharedBlock is shared by the owning references (SharedRef) and the weak
// references (WeakHandle) of one object. The object lives while the strong
// count is above 0; the block lives while either count is. Counts change
// atomically, so references to one object may be copied and released on
// different threads; a single reference object is used by one thread at a
// time.

#include <atomic>
#include <cstdint>

namespace ovn {

using SharedDeleter = void (*)(void* object);

struct SharedBlock {
  std::atomic<std::int32_t> strong{0};
  // The WeakHandles, plus one held jointly by the owners while strong > 0:
  // whichever release takes this to 0 is the only one that frees the block,
  // so an owner and a weak handle released at once cannot both free it.
  std::atomic<std::int32_t> weak{0};
  void* object = nullptr;
  // Destroys the object; null means the object's own deleting destructor,
  // which makeShared records as a typed deleter.
  SharedDeleter deleter = nullptr;

  // Destroys the object (once the strong count has reached 0).
  void destroyObject();
  // Number of WeakHandles on the block.
  std::int32_t weakHandleCount() const;
};

// Allocates a block with no owner and no handle yet, object and deleter set.
SharedBlock* newSharedBlock(void* object, SharedDeleter deleter);
// Frees the block itself; nothing may refer to it any more.
void freeSharedBlock(SharedBlock* block);

class WeakHandle {
public:
  WeakHandle() = default;
  WeakHandle(const WeakHandle& other);
  WeakHandle& operator=(const WeakHandle& other) {
    assign(other);
    return *this;
  }
  ~WeakHandle() { release(); }

  // Takes the new block's weak count before releasing the old one, so
  // assigning a handle to itself is safe.
  void assign(const WeakHandle& other);
  void release();
  // Called by SharedRef::weakHandle: the block must exist.
  void attach(SharedBlock* block);

  bool isAlive() const { return block_ && block_->strong.load(std::memory_order_acquire) > 0; }
  // The object, or null once it has been destroyed.
  void* object() const { return block_ ? block_->object : nullptr; }
  template <class T>
  T* get() const {
    return static_cast<T*>(object());
  }
  SharedBlock* block() const { return block_; }

private:
  SharedBlock* block_ = nullptr;
};

class SharedRef {
public:
  SharedRef() = default;
  SharedRef(const SharedRef& other);
  SharedRef& operator=(const SharedRef& other) {
    assign(other);
    return *this;
  }
  ~SharedRef() { release(); }

  // Takes the source's strong count, then drops the old block's; the last
  // owner destroys the object and, when no weak handle remains, the block.
  void assign(const SharedRef& source);
  void release();
  // Stores this reference's block in out and takes a weak count on it.
  void weakHandle(WeakHandle& out) const;
  // Becomes an owner of weak's object when it is still alive (its strong
  // count is taken only while above 0, so a dying object is never revived);
  // otherwise this reference is emptied. True when it holds the object.
  bool assignFromWeak(const WeakHandle& weak);

  void* object() const { return block_ ? block_->object : nullptr; }
  template <class T>
  T* get() const {
    return static_cast<T*>(object());
  }
  SharedBlock* block() const { return block_; }

private:
  friend void makeSharedBlock(SharedRef& out, void* object, SharedDeleter deleter);
  SharedBlock* block_ = nullptr;
};

void makeSharedBlock(SharedRef& out, void* object, SharedDeleter deleter);

// Makes out the first owner of object. With no deleter the object is
// destroyed with delete through its static type T (virtual destructors make
// that the deleting destructor of the real type).
template <class T>
void makeShared(SharedRef& out, T* object, SharedDeleter deleter = nullptr) {
  if (!deleter) deleter = [](void* p) { delete static_cast<T*>(p); };
  makeSharedBlock(out, object, deleter);
}

}  // namespace ovn
