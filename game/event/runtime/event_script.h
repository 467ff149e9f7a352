#pragma once
// The event runtime's side of its scripts: running a script function and
// the Lua globals the invoker offers.
//
// Every call runs the global function (looked up raw, so no metamethod of
// the globals runs) on a fresh coroutine of the script object's thread:
// the object's own thread may be suspended in older code or dead, and a
// fresh coroutine always runs the function asked for. Each resume is one
// budgeted run of the script host. A Lua error, and a missing function,
// add the notice "ScriptError: <script>: <function>: <message>".
//
// Threads: the task tree's thread.

#include <cstdint>

struct lua_State;

namespace ovn {
class ScriptObject;
}

namespace vask {

enum class ScriptOutcome : std::int32_t { kYielded, kReturned, kFailed };

// Resumes of one event function before it counts as hung: its yields are
// answered at once, so a function still yielding after these many has
// hung the frame and fails with the notice "... still yielding after 64
// resumes".
constexpr std::int32_t kMaxEventResumes = 64;

// Runs function once (a yield is not continued): "loadEventScriptList" and
// "_SetEventInfo".
ScriptOutcome runScriptFunctionOnce(ovn::ScriptObject* object, const char* function);
// Runs function to its end, resuming each yield at once, at most
// kMaxEventResumes times: an event's function.
ScriptOutcome runEventFunction(ovn::ScriptObject* object, const char* function);

// Defines the invoker's globals on the script system's main state, when it
// exists: "loadEventCoroutine", "loadEventScript",
// "EventInvoker_setEventAreaInfo", "loadEntryScript",
// "setCoroutineSeamlessFlag", "setCoroutineQuickFlag",
// "setCoroutineNormalFlag", "setCoroutineEndCameraParam",
// "setEventSkipType" and "setEventPriorityInfo". Each acts on the invoker
// (the last six on its current task) and does nothing without one. The
// command functions are the event manager's (registerEventCommands).
void registerEventGlobals();

}  // namespace vask
