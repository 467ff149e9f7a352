#include "game/event/event3d/event3d_loader.h"

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/core/path.h"
#include "game/event/event3d/event3d_task.h"

namespace vask {
namespace {

// The loader constructs a new core inside Loader::request, on the thread
// that asks, so the request's parameters reach the constructor through
// this thread's slot.
thread_local Event3dLoaderCore::Request pendingEvent3dRequest;

}  // namespace

// ---- Event3dLoaderCore ----

Event3dLoaderCore::Event3dLoaderCore(const char* path)
    : ovn::LoadCore(path),
      kind_(pendingEvent3dRequest.kind),
      prepareAtOnce_(pendingEvent3dRequest.prepareAtOnce),
      mainActorId_(pendingEvent3dRequest.mainActorId) {}

Event3dLoaderCore::~Event3dLoaderCore() { delete task_.exchange(nullptr, std::memory_order_acq_rel); }

void Event3dLoaderCore::setPendingRequest(const Request& request) { pendingEvent3dRequest = request; }

void Event3dLoaderCore::clearPendingRequest() { pendingEvent3dRequest = Request{}; }

ovn::LoadState Event3dLoaderCore::process() {
  if (state() != ovn::LOAD_STATE_READ) return state();
  // A core made outside a scene request has no parameters to build with.
  if (prepareAtOnce_ < 0) return fail("no scene parameters");
  if (task_.load(std::memory_order_relaxed)) return state();
  if (refCount() == 0) return setState(ovn::LOAD_STATE_ABANDONED);
  char fileName[kPathCapacity];
  if (!ovn::getFileName(fileName, sizeof fileName, path())) fileName[0] = '\0';
  auto* task = new ("Event3dTask") Event3dTask(reinterpret_cast<const char*>(data()), size(), fileName, kind_,
                                               prepareAtOnce_, mainActorId_);
  if (!task) return fail("no memory for its scene");
  if (!task->isWholeDocument()) {
    delete task;
    freeData();
    return fail("no whole event document");
  }
  // Published before the state word: a thread that sees READY sees the task.
  task_.store(task, std::memory_order_release);
  freeData();
  return setState(ovn::LOAD_STATE_READY);
}

// ---- Event3dLoader ----

Event3dLoader::~Event3dLoader() {
  if (Event3dTask* task = getTask()) {
    if (task->isPlaying() || task->isWaiting()) task->stop(true);
  }
}

void Event3dLoader::load(const char*, std::int32_t) {}

void Event3dLoader::loadEvent(const char* name, std::int32_t kind, std::int32_t prepareAtOnce,
                              std::int32_t mainActorId) {
  release(false);
  if (!name || name[0] == '\0') return;
  char fileName[ovn::LoadCore::kPathCapacity];
  char baseName[ovn::LoadCore::kPathCapacity];
  if (ovn::getFileName(fileName, sizeof fileName, name)) fileNameId_ = ovn::crc32String(fileName);
  if (ovn::getBaseName(baseName, sizeof baseName, name)) baseNameId_ = ovn::crc32String(baseName);
  ovn::Loader* loader = ovn::Loader::getInstance();
  if (!loader) return;
  // A name the resolver cannot fit is asked for as it is: the loader
  // refuses it with its notice rather than read a cut path.
  char resolved[ovn::Loader::kPathCapacity];
  const char* path = ovn::Loader::resolvePath(resolved, name) ? resolved : name;
  Event3dLoaderCore::setPendingRequest({kind, prepareAtOnce, mainActorId});
  ovn::LoadCore* core = loader->request<Event3dLoaderCore>(path, true, nullptr);
  Event3dLoaderCore::clearPendingRequest();
  take(core);
  if (core && core->refCount() > 1) {
    if (ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_) {
      errors->add("[Event3dLoader] Reload Error : refCount > 1", false, false);
    }
  }
}

Event3dLoaderCore* Event3dLoader::eventCore() const { return static_cast<Event3dLoaderCore*>(core()); }

bool Event3dLoader::isBusy() const {
  const Event3dLoaderCore* held = eventCore();
  if (!held) return false;
  const ovn::LoadState state = held->state();
  if (state == ovn::LOAD_STATE_QUEUED || state == ovn::LOAD_STATE_READ) return true;
  const Event3dTask* task = held->task();
  return task && task->isLoading();
}

Event3dTask* Event3dLoader::getTask() const {
  const Event3dLoaderCore* held = eventCore();
  if (!held) return nullptr;
  const ovn::LoadState state = held->state();
  if (state == ovn::LOAD_STATE_QUEUED || state == ovn::LOAD_STATE_READ) return nullptr;
  return held->task();
}

bool Event3dLoader::hasFailed() const {
  const Event3dLoaderCore* held = eventCore();
  if (!held) return true;
  const ovn::LoadState state = held->state();
  return state == ovn::LOAD_STATE_FAILED || state == ovn::LOAD_STATE_ABANDONED;
}

}  // namespace vask
