#pragma once
// EventResourceStore: owns the resources that running events share (their
// layouts, effect packages and textures): each is updated once a frame and
// deleted at the first update after its last user released it.
//
// A resource is any object with an update and a deleter; the
// store counts its users by handle.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"

namespace vask {

class EventResourceStore {
public:
  using Update = void (*)(void* resource, float dt);
  using Deleter = void (*)(void* resource);

  EventResourceStore() = default;
  ~EventResourceStore();
  EventResourceStore(const EventResourceStore&) = delete;
  EventResourceStore& operator=(const EventResourceStore&) = delete;

  // Takes resource with one user; its handle (-1 for null, which is not
  // taken).
  std::int32_t add(void* resource, Update update, Deleter deleter);
  // One more or one fewer user; unknown handles are ignored.
  void retain(std::int32_t handle);
  void release(std::int32_t handle);
  // Every resource with users updated; the others deleted.
  void update(float dt);
  // The resource of a handle still held; null otherwise.
  void* find(std::int32_t handle) const;
  std::uint32_t count() const;

private:
  struct Entry {
    void* resource = nullptr;
    Update update = nullptr;
    Deleter deleter = nullptr;
    std::int32_t users = 0;
  };
  Entry* entryOf(std::int32_t handle);

  ovn::SimpleVector<Entry> entries_;
};

}  // namespace vask
