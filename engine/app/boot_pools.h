#pragma once
// The two pools the boot makes: XscaPool (camera animation files of the
// game's camera units) and MotionCommandPool (the characters' motion
// command containers). Each holds a growable list of entries whose first
// member is an owned object; each is created once (a second creation does
// nothing) and destroyed by destroyAllDatabases, which deletes every owned
// object and frees the list.
//
// Threads: MainThread (the boot and the game's loaders add entries) and the
// application's shutdown.

#include <cstdint>

#include "engine/core/simple_vector.h"

namespace ovn {

class XSCAObject;

class XscaPool {
public:
  struct Entry {
    XSCAObject* object;  // owned
  };
  // Allocates the pool (tag "XscaPool", current allocator) unless it exists.
  static void create();
  // Deletes every owned object, frees the list and the pool.
  static void destroy();
  static XscaPool* getInstance();

  // Takes ownership of object (null is ignored).
  void add(XSCAObject* object);
  std::uint32_t count() const { return entries_.count(); }

  // Use create (the pool is one per process).
  XscaPool();

private:
  SimpleVector<Entry> entries_;
};

class MotionCommandPool {
public:
  // An owned container and how to delete it (the container's class belongs
  // to the character code).
  struct Entry {
    void* container;
    void (*destroy)(void* container);
  };
  // Allocates the pool (tag "MotionCommandPool", current allocator) unless
  // it exists.
  static void create();
  static void destroy();
  static MotionCommandPool* getInstance();

  // Takes ownership of container (null is ignored; a null destroy leaks
  // nothing only for containers that need no deletion).
  void add(void* container, void (*destroy)(void*));
  std::uint32_t count() const { return entries_.count(); }

  // Use create (the pool is one per process).
  MotionCommandPool();

private:
  SimpleVector<Entry> entries_;
};

}  // namespace ovn
