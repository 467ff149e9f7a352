#pragma once
// The two pools the boot makes: XscaPool (the camera animation lists of the
// game's camera units) and MotionCommandPool (the binary motion-command
// files of the characters). Each holds a growable list of entries whose
// first member is an owned container; each is created once (a second
// creation does nothing) and destroyed by destroyAllDatabases, which deletes
// every owned container and frees the list.
//
// Threads: MainThread (the boot and the game's loaders add entries) and the
// application's shutdown.

#include <cstdint>
#include <unordered_map>

#include "engine/core/simple_vector.h"

namespace ovn {

// A loaded set of named resources that a pool owns and shares by name. The
// game's camera animation lists derive from it (the pool cannot see them).
class ResourceContainer {
public:
  virtual ~ResourceContainer() = default;
  // Starts loading the container's list file.
  virtual void load(const char* path) = 0;
  // Steps the load; true while anything still loads.
  virtual bool isLoading() = 0;
  // Lets go of every loaded resource.
  virtual void release() = 0;
  // Answered with -1 by every container the game has.
  virtual std::int32_t query() const { return -1; }
  // Index of the first resource whose name id is nameId; -1 when none.
  virtual std::int32_t findIndex(std::uint32_t nameId) const = 0;
};

// The registry of camera animation lists, each registered under a name and
// shared by that name's id with a use count; the last release destroys the
// list. Entries stay in registration order; lookups across the lists take
// the first list that knows a name.
class XscaPool {
public:
  static constexpr std::uint32_t kNameCapacity = 256;

  struct Entry {
    ResourceContainer* list;  // owned (tag "RESCONTAINER")
    std::uint32_t nameId;
    std::int32_t useCount;
    char name[kNameCapacity];  // cut to 255 characters
  };
  // Where an animation was found: the list, its index there and the id the
  // list is registered under (to acquire and release it).
  struct Found {
    ResourceContainer* list = nullptr;
    std::int32_t index = -1;
    bool found = false;
    std::uint32_t listId = 0;
  };
  // Makes a list for count animation names (null names count as empty) and
  // asks it to load them; null when it cannot. The camera installs it.
  using ListCreator = ResourceContainer* (*)(const char* const* names, std::uint32_t count);
  static void setListCreator(ListCreator creator);

  // Allocates the pool (tag "XscaPool", current allocator) unless it exists.
  static void create();
  // Destroys every list in order, frees the list and the pool.
  static void destroy();
  static XscaPool* getInstance();

  // The name id of name. An entry of that id counts one more use; otherwise
  // a new list for the names is registered with use count 1. 0 (nothing
  // registered) when no list creator is installed or it fails.
  std::uint32_t add(const char* name, const char* const* names, std::uint32_t count);
  // Appends {list, id, 1, name}; takes ownership of list (null is ignored).
  void addEntry(std::uint32_t id, ResourceContainer* list, const char* name);
  // The list of the first entry with id, or null.
  ResourceContainer* find(std::uint32_t id) const;
  // One more use of the first entry with id; false when there is none.
  bool acquire(std::uint32_t id);
  // Whether id's list exists and still loads.
  bool isLoading(std::uint32_t id) const;
  // One use fewer of the first entry with id; its last use destroys the list
  // and removes the entry. Nothing for an unknown id.
  void release(std::uint32_t id);

  // The first registered list that knows the animation.
  Found findAnimation(std::uint32_t nameId) const;
  Found findAnimationByName(const char* name) const;

  std::uint32_t count() const { return entries_.count(); }
  const Entry& entryAt(std::uint32_t index) const { return entries_[index]; }

  // Use create (the pool is one per process).
  XscaPool();

private:
  SimpleVector<Entry> entries_;
};

class MotionCommandContainer;

// The registry of binary motion-command files (motion_command_container.h),
// each loaded once under the CRC-32 id of its path and shared with a use
// count; the last release destroys the container. Entries stay in the order
// they were added. Users keep the id, never the container: a released id is
// simply not found.
class MotionCommandPool {
public:
  static constexpr std::uint32_t kPathCapacity = 256;

  struct Entry {
    MotionCommandContainer* container;  // owned (tag "RESCONTAINER")
    std::uint32_t id;
    std::int32_t useCount;
    char path[kPathCapacity];  // a record of the path, cut to 255 characters
  };

  // Allocates the pool (tag "MotionCommandPool", current allocator) unless
  // it exists.
  static void create();
  // Destroys every container in order, frees the list and the pool.
  static void destroy();
  static MotionCommandPool* getInstance();

  // The id of path (its CRC-32 name id). An entry of that id counts one
  // more use; otherwise a new container starts loading the file with use
  // count 1 (callers poll find(id)->isLoading until it answers false). A
  // null path loads nothing: id 0, which names no file.
  std::uint32_t load(const char* path);
  // The container of the first entry with id, or null.
  MotionCommandContainer* find(std::uint32_t id) const;
  // One use fewer of the first entry with id; its last use destroys the
  // container and removes the entry. Nothing for an unknown id.
  void release(std::uint32_t id);
  // The container's isLoading; false when no entry has id.
  bool isLoading(std::uint32_t id) const;
  // The container of id and the index of its entry named listId: true with
  // both; false with (null, -1) when the container or the entry is missing.
  bool findEntry(std::uint32_t id, std::uint32_t listId, MotionCommandContainer*& container,
                 std::int32_t& entry) const;

  std::uint32_t count() const { return entries_.count(); }
  const Entry& entryAt(std::uint32_t index) const { return entries_[index]; }

  // Use create (the pool is one per process).
  MotionCommandPool();

private:
  SimpleVector<Entry> entries_;
  // The entries' ids in their order (load and release walk these rather
  // than the entries, each of which carries its path), and each id's
  // container for find, which every command player asks several times a
  // frame. Ids are unique: load counts a use of an id it has.
  SimpleVector<std::uint32_t> ids_;
  std::unordered_map<std::uint32_t, MotionCommandContainer*> containers_;
};

}  // namespace ovn
