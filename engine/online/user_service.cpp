#include "engine/online/user_service.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

#include "engine/core/localisation.h"
#include "engine/core/memory.h"
#include "engine/core/thread.h"
#include "platform/clock/clock.h"
#include "platform/store/remote_storage.h"
#include "platform/store/store_session.h"
#include "platform/store/user.h"

namespace jux::userservice {
namespace {

std::atomic<UserService*> userServiceInstance{nullptr};

constexpr const char* kFolder = "savedata";

// The one registered write call (the Part's call-result holder).
std::atomic<platform::store::SteamAPICall> registeredWrite{platform::store::kInvalidAPICall};

// "savedata/" + name; empty for a name that is missing or too long.
std::string cloudPath(const char* name) {
  if (!name || std::strlen(name) > UserServiceWin32::kMaxFileNameLength) return {};
  return std::string(kFolder) + "/" + name;
}

// Moves the file at path (a remote name) to "<stem>-damaged-<local date and
// time><extension>" in its folder; the new name, or empty when it could not
// be moved.
std::string keepAside(const std::string& path) {
  namespace store = platform::store;
  if (!store::FileExists(path.c_str())) return {};
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  const std::string stem = hasExtension ? path.substr(0, dot) : path;
  const std::string extension = hasExtension ? path.substr(dot) : std::string();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char date[32] = "unknown-date";
  if (localtime_r(&now, &local)) std::strftime(date, sizeof(date), "%Y%m%d-%H%M%S", &local);
  for (int copy = 1; copy < 100; ++copy) {
    std::string name = stem + "-damaged-" + date;
    if (copy > 1) name += "-" + std::to_string(copy);
    name += extension;
    if (store::FileExists(name.c_str())) continue;
    if (store::FileRename(path.c_str(), name.c_str())) return name;
    // The move failed for another reason than a name taken: it will again.
    if (!store::FileExists(name.c_str())) return {};
  }
  return {};
}

// The worker thread object, allocated under the tag "SaveThread".
ovn::thread::Thread* newWorker(const ovn::thread::ThreadDescription& description) {
  void* block =
      ovn::memory::allocateFrom(sizeof(ovn::thread::Thread), "SaveThread", ovn::memory::getCurrentAllocator());
  return block ? new (block) ovn::thread::Thread("qdrSave", description) : nullptr;
}

void deleteWorker(ovn::thread::Thread* worker) {
  if (!worker) return;
  worker->~Thread();
  ovn::memory::release(worker);
}

}  // namespace

UserService::UserService() = default;
UserService::~UserService() {
  UserService* self = this;
  userServiceInstance.compare_exchange_strong(self, nullptr);
}

UserService* UserService::getInstance() { return userServiceInstance.load(std::memory_order_acquire); }

void UserService::resetRequest(std::uint8_t) {}
void UserService::releaseWorker() {}
bool UserService::fileExists(std::int32_t, const char*) { return false; }
void UserService::update() {}
std::int32_t UserService::language() { return ovn::getLanguageIndex(); }
std::int32_t UserService::requestWrite(std::int32_t, const void*, const char*, const char*, const char*, const char*,
                                       std::uint8_t, std::int32_t) {
  return 0;
}
std::int32_t UserService::requestRead(std::int32_t, void*, const char*, std::uint8_t) { return 0; }
std::int32_t UserService::requestDelete(std::int32_t, void*, const char*, std::uint8_t) { return 0; }
void UserService::onShutdown() {}

UserServiceWin32::UserServiceWin32()
    : completion_(new ovn::thread::Event(nullptr, false, false)),
      stepChanged_(new ovn::thread::Event(nullptr, false, false)) {}

UserServiceWin32::~UserServiceWin32() {
  releaseWorker();
  const platform::store::SteamAPICall call = registeredWrite.exchange(platform::store::kInvalidAPICall);
  if (call != platform::store::kInvalidAPICall) platform::store::unregisterCallResult(call);
  delete completion_;
  delete stepChanged_;
}

void UserServiceWin32::createInstance() {
  if (userServiceInstance.load(std::memory_order_acquire)) return;
  void* block =
      ovn::memory::allocateFrom(sizeof(UserServiceWin32), "UserService", ovn::memory::getCurrentAllocator());
  if (!block) return;
  userServiceInstance.store(new (block) UserServiceWin32(), std::memory_order_release);
}

void UserServiceWin32::destroyInstance() {
  UserService* service = userServiceInstance.load(std::memory_order_acquire);
  if (!service) return;
  service->~UserService();
  ovn::memory::release(service);
  userServiceInstance.store(nullptr, std::memory_order_release);
}

void UserServiceWin32::resetRequest(std::uint8_t) {
  done_.store(0, std::memory_order_release);
  status_.store(kStatusUnknown, std::memory_order_release);
}

void UserServiceWin32::releaseWorker() {
  if (!worker_) return;
  // A write still waiting for its completion gives up (its status is a
  // failure); the storage call itself always runs to its end.
  abandon_.store(true, std::memory_order_release);
  completion_->set();
  worker_->join();
  deleteWorker(worker_);
  worker_ = nullptr;
  workerState_.store(kIdle, std::memory_order_release);
  workerStep_.store(kStepNone, std::memory_order_release);
}

bool UserServiceWin32::fileExists(std::int32_t, const char* fileName) {
  if (!platform::store::isRemoteStorageAvailable()) return false;
  const std::string path = cloudPath(fileName);
  return !path.empty() && platform::store::FileExists(path.c_str());
}

std::int32_t UserServiceWin32::languageIndexOf(const char* text) {
  if (!text) return 1;
  if (std::strcmp(text, "japanese") == 0) return 0;
  if (std::strcmp(text, "koreana") == 0) return 15;
  if (std::strcmp(text, "tchinese") == 0) return 14;
  if (std::strcmp(text, "schinese") == 0) return 13;
  return 1;
}

std::int32_t UserServiceWin32::language() {
  // The client's apps interface exists only while the client runs.
  if (!platform::store::isStarted()) return 0;
  return languageIndexOf(platform::store::currentGameLanguage().c_str());
}

void UserServiceWin32::record(std::int32_t operation, std::int32_t size, void* buffer, const char* fileName,
                              const char* title, const char* subtitle, const char* detail, std::uint8_t flag) {
  // The worker of an earlier request never outlives the parameters it reads.
  releaseWorker();
  abandon_.store(false, std::memory_order_release);
  completion_->reset();
  operation_ = operation;
  size_ = size;
  buffer_ = buffer;
  fileName_.assignCStr(fileName);
  title_.assignCStr(title);
  subtitle_.assignCStr(subtitle);
  detail_.assignCStr(detail);
  requestFlag_ = flag;
  if (operation == kOpDelete) keptFileName_.clear();
  writeComplete_.store(0, std::memory_order_release);
  workerState_.store(kRecorded, std::memory_order_release);
}

std::int32_t UserServiceWin32::requestWrite(std::int32_t size, const void* buffer, const char* fileName,
                                            const char* title, const char* subtitle, const char* detail,
                                            std::uint8_t flag, std::int32_t) {
  // The worker only reads the bytes of a write.
  record(kOpWrite, size, const_cast<void*>(buffer), fileName, title, subtitle, detail, flag);
  return 0;
}

std::int32_t UserServiceWin32::requestRead(std::int32_t size, void* buffer, const char* fileName, std::uint8_t flag) {
  record(kOpRead, size, buffer, fileName, nullptr, nullptr, nullptr, flag);
  return 0;
}

std::int32_t UserServiceWin32::requestDelete(std::int32_t size, void* buffer, const char* fileName,
                                             std::uint8_t flag) {
  record(kOpDelete, size, buffer, fileName, nullptr, nullptr, nullptr, flag);
  return 0;
}

void UserServiceWin32::update() {
  const std::int32_t state = workerState_.load(std::memory_order_acquire);
  if (state == kRecorded) {
    ovn::thread::ThreadDescription description;
    description.entry = &UserServiceWin32::storageBody;
    description.argument = this;
    workerStep_.store(kStepStorageCall, std::memory_order_release);
    worker_ = newWorker(description);
    if (!worker_ || !worker_->isCreated()) {
      // No thread: the request fails at once.
      deleteWorker(worker_);
      worker_ = nullptr;
      workerStep_.store(kStepNone, std::memory_order_release);
      status_.store(kStatusFailure, std::memory_order_release);
      done_.store(1, std::memory_order_release);
      workerState_.store(kIdle, std::memory_order_release);
      return;
    }
    workerState_.store(kRunning, std::memory_order_release);
    return;
  }
  // The worker's last act is to mark its step returned; the join then only
  // waits for the thread's exit.
  if (state == kRunning && worker_ && workerStep() == kStepReturned) {
    worker_->join();
    deleteWorker(worker_);
    worker_ = nullptr;
    workerStep_.store(kStepNone, std::memory_order_release);
    workerState_.store(kIdle, std::memory_order_release);
    done_.store(1, std::memory_order_release);
  }
}

void UserServiceWin32::waitWhileAt(WorkerStep step, bool whileWriteComplete) {
  // The worker sets stepChanged_ after each step it takes, so the wait
  // sleeps until the step it waits on is over (a signal left from an earlier
  // step only makes the check run once more).
  const auto limit = std::chrono::steady_clock::now() + std::chrono::microseconds(kSettleLimitUs);
  while (workerStep() == step && (!whileWriteComplete || isWriteComplete())) {
    const std::int64_t leftUs =
        std::chrono::duration_cast<std::chrono::microseconds>(limit - std::chrono::steady_clock::now()).count();
    if (leftUs <= 0) return;
    stepChanged_->waitRealTime(leftUs);
  }
}

void UserServiceWin32::settleBeforePump() {
  if (workerState() != kRunning) return;
  waitWhileAt(kStepStorageCall, false);
}

void UserServiceWin32::settleAfterPump() {
  if (workerState() != kRunning) return;
  waitWhileAt(kStepWaitingForCompletion, true);
}

void UserServiceWin32::stepTo(WorkerStep step) {
  workerStep_.store(step, std::memory_order_release);
  stepChanged_->set();
}

void UserServiceWin32::storageBody(void* service) {
  auto* self = static_cast<UserServiceWin32*>(service);
  self->runStorage();
  self->stepTo(kStepReturned);
}

void UserServiceWin32::runStorage() {
  namespace store = platform::store;
  // Without remote storage the status stays unknown, which callers take as
  // a failure.
  if (!store::isRemoteStorageAvailable()) return;
  const std::string path = cloudPath(fileName_.c_str());
  if (path.empty()) {
    status_.store(kStatusFailure, std::memory_order_release);
    return;
  }
  switch (operation_) {
    case kOpWrite:
    case kOpWriteAlt: {
      if (size_ < 0 || !buffer_) {
        status_.store(kStatusFailure, std::memory_order_release);
        return;
      }
      const store::SteamAPICall call =
          store::FileWriteAsync(path.c_str(), buffer_, static_cast<std::uint32_t>(size_));
      if (call == store::kInvalidAPICall) {
        status_.store(kStatusFailure, std::memory_order_release);
        return;
      }
      const store::SteamAPICall previous = registeredWrite.exchange(call);
      if (previous != store::kInvalidAPICall) store::unregisterCallResult(previous);
      store::registerCallResult(call, [this](const store::RemoteStorageFileWriteAsyncComplete& done, bool ioFailure) {
        writeResult_.store(ioFailure ? store::kResultFail : done.result, std::memory_order_release);
        writeComplete_.store(1, std::memory_order_release);
        completion_->set();
      });
      // The completion arrives through the frame loop's pump; one that does
      // not come within the time-out (platform clock) is a failed write. The
      // flag is polled a millisecond of real time at a time (the completion
      // cuts the pause short), so a test's manual clock runs the time out.
      // The time-out starts before the step is told: a clock moved once the
      // worker is seen waiting counts towards it.
      const std::int64_t deadline = platform::clock::nowNs() + kWriteCompletionTimeoutUs * 1000;
      stepTo(kStepWaitingForCompletion);
      while (writeComplete_.load(std::memory_order_acquire) == 0 && !abandon_.load(std::memory_order_acquire) &&
             platform::clock::nowNs() < deadline) {
        completion_->waitRealTime(1000);
      }
      const bool arrived = writeComplete_.load(std::memory_order_acquire) != 0;
      store::SteamAPICall mine = call;
      if (registeredWrite.compare_exchange_strong(mine, store::kInvalidAPICall)) store::unregisterCallResult(call);
      const bool ok = arrived && !abandon_.load(std::memory_order_acquire) &&
                      writeResult_.load(std::memory_order_acquire) == store::kResultOK;
      status_.store(ok ? kStatusSuccess : kStatusFailure, std::memory_order_release);
      return;
    }
    case kOpRead:
    case kOpReadAlt: {
      // Only a file of exactly the asked size is read; the buffer is left
      // alone otherwise.
      bool ok = size_ > 0 && buffer_ && store::FileExists(path.c_str()) &&
                store::GetFileSize(path.c_str()) == size_ &&
                store::FileRead(path.c_str(), buffer_, size_) == size_;
      writeComplete_.store(1, std::memory_order_release);
      status_.store(ok ? kStatusSuccess : kStatusFailure, std::memory_order_release);
      return;
    }
    case kOpDelete: {
      if (requestFlag_ & kDeleteKeepsCopy) {
        keptFileName_ = keepAside(path);
        status_.store(keptFileName_.empty() ? kStatusFailure : kStatusSuccess, std::memory_order_release);
        return;
      }
      const bool ok = store::FileDelete(path.c_str()) || !store::FileExists(path.c_str());
      status_.store(ok ? kStatusSuccess : kStatusFailure, std::memory_order_release);
      return;
    }
    default:
      return;
  }
}

}  // namespace jux::userservice
