#pragma once
// vask::WaitingList: what a session's receive path hands to the task
// thread. Any thread adds an item (copied in under the lock, at most
// Capacity items; what finds the list full, or is refused, is dropped and
// counted); once a frame the task thread takes the whole list and visits
// it in arrival order. The items being visited swap buffers with the list,
// so neither side allocates once both have grown.
//
// Threads: add, dropped and clear on any thread; deliver on the task thread
// only (asserted in debug builds: the thread that called markTaskThread
// first, when any did).

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace vask {

template <class Item, std::size_t Capacity>
class WaitingList {
public:
  // The calling thread becomes the task thread, unless one is known.
  void markTaskThread() {
    std::lock_guard<std::mutex> hold(lock_);
    if (taskThread_ == std::thread::id{}) taskThread_ = std::this_thread::get_id();
  }
  // With accept and room, a new item at the end is filled by fill(item);
  // else the item is dropped and counted. Whether it was added.
  template <class Fill>
  bool add(bool accept, Fill fill) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!accept || items_.size() >= Capacity) {
      ++dropped_;
      return false;
    }
    fill(items_.emplace_back());
    return true;
  }
  // Visits every waiting item in order (visit(item) without the lock held);
  // the number taken.
  template <class Visit>
  std::uint32_t deliver(Visit visit) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      // The items change actors: only the task thread may visit them.
      assert(taskThread_ == std::thread::id{} || taskThread_ == std::this_thread::get_id());
      delivering_.swap(items_);
    }
    for (const Item& item : delivering_) visit(item);
    const auto taken = static_cast<std::uint32_t>(delivering_.size());
    delivering_.clear();
    return taken;
  }
  void clear() {
    std::lock_guard<std::mutex> hold(lock_);
    items_.clear();
  }
  std::uint64_t dropped() {
    std::lock_guard<std::mutex> hold(lock_);
    return dropped_;
  }

private:
  std::mutex lock_;
  std::vector<Item> items_;
  std::vector<Item> delivering_;
  std::uint64_t dropped_ = 0;
  std::thread::id taskThread_;
};

}  // namespace vask
