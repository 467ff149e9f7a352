#pragma once
// Relaxed atomic access to one plain scalar field (bool, integer, float or
// pointer) that one thread writes while others read it: the graphics
// context's live settings and the render settings' tunables. Each field is
// an independent value, so no ordering between fields is implied; a record
// of several fields may be seen half-updated for a moment.

#include <atomic>
#include <type_traits>

namespace ovn {

template <class T>
T readSetting(const T& field) {
  static_assert(std::is_trivially_copyable_v<T> && std::atomic_ref<T>::is_always_lock_free);
  // atomic_ref needs a mutable object; the load does not write.
  return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}

template <class T>
void writeSetting(T& field, std::type_identity_t<T> value) {
  static_assert(std::is_trivially_copyable_v<T> && std::atomic_ref<T>::is_always_lock_free);
  std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}

}  // namespace ovn
