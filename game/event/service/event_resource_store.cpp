#include "game/event/service/event_resource_store.h"

#include "engine/core/tagged_object.h"
#include "game/event/service/event_resource.h"

namespace vask {

EventResourceStore::~EventResourceStore() {
  for (Entry& entry : entries_) {
    if (entry.resource && entry.deleter) entry.deleter(entry.resource);
    entry.resource = nullptr;
  }
}

std::int32_t EventResourceStore::add(void* resource, Update update, Deleter deleter) {
  if (!resource) return -1;
  for (std::uint32_t i = 0; i < entries_.count(); ++i) {
    if (!entries_[i].resource) {
      entries_[i] = Entry{resource, update, deleter, 1, nullptr};
      return static_cast<std::int32_t>(i);
    }
  }
  entries_.push(Entry{resource, update, deleter, 1, nullptr});
  return static_cast<std::int32_t>(entries_.count() - 1);
}

std::int32_t EventResourceStore::add(EventResource* resource) {
  const std::int32_t handle = add(
      resource, [](void* held, float) { static_cast<EventResource*>(held)->update(); },
      [](void* held) {
        auto* doomed = static_cast<EventResource*>(held);
        ovn::memory::destroyTagged(doomed);
      });
  if (handle >= 0) entries_[static_cast<std::uint32_t>(handle)].eventResource = resource;
  return handle;
}

EventResourceStore::Entry* EventResourceStore::entryOf(std::int32_t handle) {
  if (handle < 0 || static_cast<std::uint32_t>(handle) >= entries_.count()) return nullptr;
  Entry& entry = entries_[static_cast<std::uint32_t>(handle)];
  return entry.resource ? &entry : nullptr;
}

void EventResourceStore::retain(std::int32_t handle) {
  if (Entry* entry = entryOf(handle)) ++entry->users;
}

void EventResourceStore::release(std::int32_t handle) {
  if (Entry* entry = entryOf(handle); entry && entry->users > 0) --entry->users;
}

void EventResourceStore::update(float dt) {
  for (Entry& entry : entries_) {
    if (!entry.resource) continue;
    if (entry.users > 0) {
      if (entry.update) entry.update(entry.resource, dt);
      continue;
    }
    if (entry.deleter) entry.deleter(entry.resource);
    entry = Entry{};
  }
}

void* EventResourceStore::find(std::int32_t handle) const {
  return const_cast<EventResourceStore*>(this)->entryOf(handle) ? entries_[static_cast<std::uint32_t>(handle)].resource
                                                                 : nullptr;
}

std::uint32_t EventResourceStore::count() const {
  std::uint32_t n = 0;
  for (const Entry& entry : entries_) n += entry.resource ? 1u : 0u;
  return n;
}

bool EventResourceStore::isAnyLoading() const {
  for (const Entry& entry : entries_) {
    if (entry.resource && entry.eventResource && entry.eventResource->isLoading()) return true;
  }
  return false;
}

}  // namespace vask
