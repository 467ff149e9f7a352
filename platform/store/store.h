#pragma once
// Store-client stand-in: the callback pump.
//
// The client finishes its asynchronous work on threads of its own and hands
// the results back only inside runCallbacks, which the frame loop calls once
// per frame; so every completion runs on the frame loop's thread.

#include <functional>

namespace platform::store {

// Queues a completion; safe from any thread.
void postCompletion(std::function<void()> completion);

// Runs every completion posted before the call, in posting order, on the
// calling thread, then the handlers of completed calls (remote_storage.h),
// then the lobby results and events (matchmaking.h).
// Completions posted while it runs wait for the next call.
void runCallbacks();

}  // namespace platform::store
