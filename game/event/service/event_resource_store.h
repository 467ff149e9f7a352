#pragma once
// EventResourceStore: owns the resources that running events share (their
// layouts, effect packages and textures): each is updated once a frame and
// deleted at the first update after its last user released it.
//
// A resource is an event resource (event_resource.h), polled through its
// update and deleted through its virtual destructor, or any object with an
// update and a deleter; the store counts its users by handle.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"

namespace vask {

class EventResource;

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
  // Takes an event resource (made by memory::createTagged) with one user,
  // the same way.
  std::int32_t add(EventResource* resource);
  // One more or one fewer user; unknown handles are ignored.
  void retain(std::int32_t handle);
  void release(std::int32_t handle);
  // Every resource with users updated; the others deleted.
  void update(float dt);
  // The resource of a handle still held; null otherwise.
  void* find(std::int32_t handle) const;
  std::uint32_t count() const;
  // Some event resource held is still loading (a failed one is not).
  bool isAnyLoading() const;

private:
  struct Entry {
    void* resource = nullptr;
    Update update = nullptr;
    Deleter deleter = nullptr;
    std::int32_t users = 0;
    EventResource* eventResource = nullptr;  // resource, when it is one
  };
  Entry* entryOf(std::int32_t handle);

  ovn::SimpleVector<Entry> entries_;
};

}  // namespace vask
