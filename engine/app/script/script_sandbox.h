#pragma once
// ScriptSandbox: runs a script that is data, not game code, under limits.
//
// While a sandbox exists (it is a scope on the script thread), every chunk
// that a script object or ScriptSystem::runChunk loads:
// - loads as text only, whatever its caller asked for (Lua does not verify
//   bytecode);
// - runs with its own environment table instead of the shared globals: its
//   globals land there (a script object keeps that table, see
//   ScriptObject::openTable), and it sees only pure functions of the base,
//   table and bit32 libraries (no load, no file access, no metatables, no
//   message handlers, no collector, debug or coroutine library), so it can
//   neither change other scripts' globals nor leave code behind that runs
//   later;
// - fails with a Lua error once the code run under the sandbox has executed
//   more than the instruction limit in total (also when it catches errors
//   with pcall: past the limit every instruction fails);
// - fails with a memory error once the script state has grown by more than
//   the memory limit since the sandbox began. The host's own calls outside
//   protection (making a script object) count too: make the objects first;
// - stays under the host's run budgets but for its instructions, which the
//   sandbox's limit bounds instead (ScriptSystem::Budget).
// A chunk loaded under a sandbox but resumed after it has gone fails within
// a thousand instructions. While a sandbox exists the collector waits for
// the heap to double between cycles (kCollectorPause): a data script's heap
// mostly grows, and the host's short pause would have each cycle walk it
// all again, so a large script would take time quadratic in its size.
//
// Threads: the script thread only.

#include <cstddef>
#include <cstdint>

#include "engine/core/simple_string.h"

struct lua_State;
struct lua_Debug;

namespace ovn {

class ScriptSandbox {
public:
  static constexpr std::uint64_t kDefaultInstructionLimit = 10'000'000;
  static constexpr std::uint64_t kDefaultMemoryLimit = 64ull << 20;
  // Collector pause (percent) while the sandbox exists.
  static constexpr int kCollectorPause = 200;

  // Without a script system the sandbox is inert (nothing can run anyway).
  explicit ScriptSandbox(std::uint64_t instructionLimit = kDefaultInstructionLimit,
                         std::uint64_t memoryLimit = kDefaultMemoryLimit);
  ~ScriptSandbox();
  ScriptSandbox(const ScriptSandbox&) = delete;
  ScriptSandbox& operator=(const ScriptSandbox&) = delete;

  // The innermost live sandbox, null when none.
  static ScriptSandbox* active();

  // A chunk loaded or run under the sandbox failed (load or run error,
  // either limit).
  bool failed() const { return failed_; }
  bool instructionLimitReached() const { return instructionLimitReached_; }
  bool memoryLimitReached() const { return memoryLimitReached_; }
  std::uint64_t instructionsRun() const { return instructions_; }
  // The first failure's message (empty when none).
  const SimpleString& firstError() const { return firstError_; }

  // ---- Used by the script system ----
  // The loaded chunk on L's top gets the sandbox's environment as its _ENV,
  // and L counts instructions.
  void adopt(lua_State* L);
  // A new registry reference to the environment table (LUA_NOREF when the
  // sandbox has none); the caller unreferences it.
  int referenceEnvironment(lua_State* L) const;
  // After a load or run on L with the given status: stops counting on L and
  // records a failure (with the message on L's top).
  void finish(lua_State* L, int status);
  // Called by the allocator before a block grows by bytes: false refuses.
  bool allowGrowth(std::uint64_t bytes);
  // Called by the allocator after a block changed size by delta bytes.
  void account(std::int64_t delta) { growth_ += delta; }

private:
  static void countHook(lua_State* L, lua_Debug* debug);
  void noteFailure(const char* message);

  ScriptSandbox* previous_ = nullptr;
  lua_State* main_ = nullptr;
  int environmentRef_ = -2;  // LUA_NOREF
  int hostPause_ = 0;
  std::uint64_t instructionLimit_ = 0;
  std::uint64_t memoryLimit_ = 0;
  std::uint64_t instructions_ = 0;
  std::int64_t growth_ = 0;
  SimpleString firstError_;
  bool failed_ = false;
  bool instructionLimitReached_ = false;
  bool memoryLimitReached_ = false;
};

}  // namespace ovn
