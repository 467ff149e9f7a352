#pragma once
// UserService: the middle library's user service. It stores and retrieves
// the save file for the save and load processes in the store's remote
// storage (under "savedata/" and the requested name) and tells the
// application which language the store client runs in. UserServiceWin32 is
// the implementation over the store stand-in (platform/store).
//
// One request is handled at a time. A request only records its parameters;
// the owner calls update once per frame, which starts the worker thread
// ("SaveThread", engine thread name "qdrSave") for the blocking storage call
// and later, once the worker has returned, joins it and raises the done
// flag. The caller reads isDone and lastStatus: 0 not known (also: remote
// storage unavailable), 1 success, 2 failure.
//
// Outcomes: a write is a success only once the store's completion reports
// the file on disk; one whose completion does not arrive within 10 s of the
// platform clock (a test's manual clock runs it out) fails. A read succeeds
// only when the file holds exactly size bytes and all of them were read (the
// buffer is untouched when the file is missing or of another size). A delete
// succeeds when the file is gone afterwards (deleted, or there was none).
// A delete whose flag holds kDeleteKeepsCopy moves the file aside instead:
// it becomes "<name>-damaged-YYYYMMDD-HHMMSS<extension>" (local time, "-2",
// "-3", ... after it when that exists) beside the new one, keptFileName
// names it, and the request fails (the file stays) when it cannot be moved.
// The file name is used as given (never as a format), at most
// kMaxFileNameLength characters; a longer one fails.
//
// Threads: requests, update, isDone, lastStatus and releaseWorker run on the
// task thread; the storage body on "SaveThread"; the write completion on the
// thread that pumps the store (runCallbacks: the frame loop). The hand-over
// flags are atomics. The caller's buffer must stay valid until done or
// releaseWorker; a new request first releases the previous worker.

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/core/simple_string.h"

namespace ovn::thread {
class Event;
class Thread;
}  // namespace ovn::thread

namespace jux::userservice {

class UserService {
public:
  static constexpr std::int32_t kStatusUnknown = 0;
  static constexpr std::int32_t kStatusSuccess = 1;
  static constexpr std::int32_t kStatusFailure = 2;
  // A requestDelete flag bit: keep the file under a dated name.
  static constexpr std::uint8_t kDeleteKeepsCopy = 2;

  virtual ~UserService();

  // The one service, or null.
  static UserService* getInstance();

  // Clears the done flag and the status before a request.
  virtual void resetRequest(std::uint8_t flag);
  // Joins and deletes a worker that exists; a write still waiting for its
  // completion gives up first.
  virtual void releaseWorker();
  // Whether remote storage holds "savedata/" + fileName.
  virtual bool fileExists(std::int32_t user, const char* fileName);
  bool hasNoUser() const { return userIndex_ == -1; }
  void selectUser(std::int32_t index) { userIndex_ = index; }
  std::int32_t userIndex() const { return userIndex_; }
  virtual void update();
  // The language index for the engine's language setting: the engine's own
  // here; the store's client language in UserServiceWin32.
  virtual std::int32_t language();
  virtual std::int32_t requestWrite(std::int32_t size, const void* buffer, const char* fileName, const char* title,
                                    const char* subtitle, const char* detail, std::uint8_t flag, std::int32_t spare);
  virtual std::int32_t requestRead(std::int32_t size, void* buffer, const char* fileName, std::uint8_t flag);
  virtual std::int32_t requestDelete(std::int32_t size, void* buffer, const char* fileName, std::uint8_t flag);
  bool isDone() const { return done_.load(std::memory_order_acquire) != 0; }
  std::int32_t lastStatus() const { return status_.load(std::memory_order_acquire); }
  // The remote name the last delete request moved its file to (empty when
  // it did not keep one); read once isDone.
  const std::string& keptFileName() const { return keptFileName_; }
  virtual void onShutdown();

  // Lockstep (deterministic frames: replays, tests), where a request must
  // end at the same frame in every run however slowly the disk works. The
  // frame loop calls settleBeforePump before the store's pump: it waits
  // while the worker is inside its storage call; and settleAfterPump after
  // it: it waits while the worker has its completion but has not returned.
  // A request so ends at the update after the one that started it. Each wait
  // blocks (it does not spin) and gives up after kSettleLimitUs of real
  // time. The base has no worker.
  static constexpr std::int64_t kSettleLimitUs = 30'000'000;
  virtual void settleBeforePump() {}
  virtual void settleAfterPump() {}

protected:
  UserService();

  std::int32_t userIndex_ = -1;
  std::atomic<std::uint8_t> done_{0};
  std::atomic<std::int32_t> status_{kStatusUnknown};
  // Written by the worker before done_ is raised.
  std::string keptFileName_;
};

class UserServiceWin32 final : public UserService {
public:
  static constexpr std::int32_t kMaxFileNameLength = 255;
  // How long a write waits for its completion (platform clock).
  static constexpr std::int64_t kWriteCompletionTimeoutUs = 10'000'000;

  enum Operation : std::int32_t { kOpWriteAlt = 0, kOpReadAlt = 1, kOpDelete = 2, kOpWrite = 3, kOpRead = 4 };
  enum WorkerState : std::int32_t { kIdle = 0, kRecorded = 1, kRunning = 2 };
  // Where the worker is (for callers that drive frames faster than storage
  // works: tests and the benchmark).
  enum WorkerStep : std::int32_t { kStepNone = 0, kStepStorageCall, kStepWaitingForCompletion, kStepReturned };

  // Allocates the one service (tag "UserService") unless one exists.
  static void createInstance();
  // Ends a running worker (a write waiting for its completion gives up) and
  // deletes the service.
  static void destroyInstance();

  void resetRequest(std::uint8_t flag) override;
  void releaseWorker() override;
  bool fileExists(std::int32_t user, const char* fileName) override;
  void update() override;
  std::int32_t language() override;
  std::int32_t requestWrite(std::int32_t size, const void* buffer, const char* fileName, const char* title,
                            const char* subtitle, const char* detail, std::uint8_t flag, std::int32_t spare) override;
  std::int32_t requestRead(std::int32_t size, void* buffer, const char* fileName, std::uint8_t flag) override;
  std::int32_t requestDelete(std::int32_t size, void* buffer, const char* fileName, std::uint8_t flag) override;
  void settleBeforePump() override;
  void settleAfterPump() override;

  std::int32_t workerState() const { return workerState_.load(std::memory_order_acquire); }
  WorkerStep workerStep() const { return static_cast<WorkerStep>(workerStep_.load(std::memory_order_acquire)); }
  bool hasWorker() const { return worker_ != nullptr; }
  // The running write's completion has arrived.
  bool isWriteComplete() const { return writeComplete_.load(std::memory_order_acquire) != 0; }


  // The store client's language text as a language index: 15 only for
  // "koreana", 0 "japanese", 14 "tchinese", 13 "schinese", 1 any other.
  static std::int32_t languageIndexOf(const char* text);

private:
  UserServiceWin32();
  ~UserServiceWin32() override;

  static void storageBody(void* service);
  void runStorage();
  // Worker thread: moves to step and wakes a settle waiting on the last one.
  void stepTo(WorkerStep step);
  // Task thread: blocks while the worker is at step (and, with
  // whileWriteComplete, only while its write's completion has arrived), at
  // most kSettleLimitUs of real time.
  void waitWhileAt(WorkerStep step, bool whileWriteComplete);
  void record(std::int32_t operation, std::int32_t size, void* buffer, const char* fileName, const char* title,
              const char* subtitle, const char* detail, std::uint8_t flag);

  ovn::thread::Thread* worker_ = nullptr;
  std::atomic<std::int32_t> workerState_{kIdle};
  std::int32_t operation_ = 0;
  std::int32_t size_ = 0;
  void* buffer_ = nullptr;
  ovn::SimpleString fileName_;
  ovn::SimpleString title_;
  ovn::SimpleString subtitle_;
  ovn::SimpleString detail_;
  std::uint8_t requestFlag_ = 0;
  std::atomic<std::uint8_t> writeComplete_{0};
  std::atomic<std::int32_t> writeResult_{0};
  std::atomic<std::int32_t> workerStep_{kStepNone};
  std::atomic<bool> abandon_{false};
  ovn::thread::Event* completion_ = nullptr;
  // Set by the worker at each step it takes (auto-reset; the task thread
  // alone waits on it).
  ovn::thread::Event* stepChanged_ = nullptr;
};

}  // namespace jux::userservice
