#pragma once
// The load of one 3D cut-scene document through the engine's loader.
//
// Event3dLoaderCore is the loaded core of a ".event" document: once the
// bytes are read, its completion step (process, on the loader's thread)
// builds the scene's Event3dTask from them, frees the bytes and stores
// READY. The scene's kind, prepareAtOnce and main actor id travel with the
// request: the core is constructed with them, before it is queued, so the
// completion step never reads half-written parameters. A core shared by a
// later request keeps the parameters of the request that made it.
//
// Event3dLoader is the handle its users hold; Event3dLoaderRefCounter adds
// the count of users that share it (the 3D event manager's list entry).
//
// Threads: the task is published with a store-release before the core's
// state word is set to READY, and read with a load-acquire only once the
// state word is past QUEUED and READ (getTask, isBusy), so the thread that
// sees the task sees it whole. A handle and its counter belong to the task
// tree's thread.

#include <atomic>
#include <cstdint>

#include "engine/core/load/load_core.h"
#include "engine/core/load/load_handle.h"
#include "game/event/runtime/event_allocated.h"

namespace vask {

class Event3dTask;

class Event3dLoaderCore final : public ovn::LoadCore {
public:
  // The parameters of the request on this thread (Event3dLoader::loadEvent
  // sets them around its request); kind and prepareAtOnce -1 and mainActorId
  // 0 when none is pending.
  explicit Event3dLoaderCore(const char* path);
  // Deletes the task.
  ~Event3dLoaderCore() override;

  // In READ: builds the task from the bytes (refCount 0: ABANDONED, nothing
  // built), frees the bytes and stores READY.
  ovn::LoadState process() override;
  // A scene document is XML text of a few megabytes at most.
  static constexpr std::uint64_t kMaxFileSize = 64ull << 20;
  std::uint64_t maxFileSize() const override { return kMaxFileSize; }

  // Null until the completion step has stored it (read it only once the
  // state is READY).
  Event3dTask* task() const { return task_.load(std::memory_order_acquire); }
  std::int32_t kind() const { return kind_; }
  std::int32_t prepareAtOnce() const { return prepareAtOnce_; }
  std::int32_t mainActorId() const { return mainActorId_; }

  // The parameters the next core constructed on this thread takes.
  struct Request {
    std::int32_t kind = -1;
    std::int32_t prepareAtOnce = -1;
    std::int32_t mainActorId = 0;
  };
  static void setPendingRequest(const Request& request);
  static void clearPendingRequest();

private:
  std::atomic<Event3dTask*> task_{nullptr};
  std::int32_t kind_ = -1;
  std::int32_t prepareAtOnce_ = -1;
  std::int32_t mainActorId_ = 0;
};

class Event3dLoader : public ovn::LoadHandle {
public:
  Event3dLoader() = default;
  // Unless the core is still queued or read, stops its task at once when it
  // plays or waits; then releases the core (the loader's collection deletes
  // it, and the task with it, once nobody holds it).
  ~Event3dLoader() override;

  // Does nothing: a document is loaded with its parameters (loadEvent).
  void load(const char* path, std::int32_t flag) override;
  // Releases the core held, then asks for the shared core of name (a file
  // name with its extension, resolved through the loader's path resolver)
  // with kind, prepareAtOnce and mainActorId. A core another loader already
  // holds is shared, with the on-screen notice "[Event3dLoader] Reload
  // Error : refCount > 1". A null or empty name loads nothing.
  virtual void loadEvent(const char* name, std::int32_t kind, std::int32_t prepareAtOnce, std::int32_t mainActorId);

  // Queued or read; then the task's own loading states; false without a
  // core or a task.
  bool isBusy() const;
  // Null while queued or read, else the core's task (null when it failed).
  Event3dTask* getTask() const;
  // The load failed, or there is nothing to load (no core: a null or empty
  // name, a path the loader refused, no loader), so no task will come.
  bool hasFailed() const;

  // CRC-32 of the file name without directory and extension, and with its
  // extension; 0 before loadEvent.
  std::uint32_t baseNameId() const { return baseNameId_; }
  std::uint32_t fileNameId() const { return fileNameId_; }

private:
  Event3dLoaderCore* eventCore() const;

  std::uint32_t baseNameId_ = 0;
  std::uint32_t fileNameId_ = 0;
};

// What the 3D event manager lists: a loader and the count of its users.
class Event3dLoaderRefCounter final : public Event3dLoader, public EventAllocated {
public:
  std::int32_t refCount = 0;
};

}  // namespace vask
