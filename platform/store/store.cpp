/*
 * Holds completions in one mutex-guarded vector until runCallbacks takes the whole batch and runs
 * it.
 */
#include "platform/store/store.h"

#include "platform/store/matchmaking.h"
#include "platform/store/remote_storage.h"

#include <mutex>
#include <utility>
#include <vector>

namespace platform::store {
namespace {

std::mutex& queueMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<std::function<void()>>& storeQueue() {
  static std::vector<std::function<void()>> completions;
  return completions;
}

}  // namespace

void postCompletion(std::function<void()> completion) {
  std::lock_guard<std::mutex> lock(queueMutex());
  storeQueue().push_back(std::move(completion));
}

void runCallbacks() {
  std::vector<std::function<void()>> due;
  {
    std::lock_guard<std::mutex> lock(queueMutex());
    // The swap empties the queue in one step, and the lock ends before the batch runs; a
    // completion that calls postCompletion would otherwise lock the same non-recursive mutex
    // twice.
    due.swap(storeQueue());
  }
  for (auto& completion : due) {
    if (completion) completion();
  }
  deliverCallResults();
  deliverLobbyEvents();
}

}  // namespace platform::store
