#pragma once
// ScriptSystem and ScriptObject: the Lua 5.2 host.
//
// ScriptSystem owns the one Lua state, whose memory comes from the script
// heap given at creation, and the root ScriptObject, which lists every script
// object created. A ScriptObject is one chunk bound to its own Lua thread and
// to the engine object that owns it; its thread is anchored by a global named
// after the object's full name until the object is destroyed.
//
// Chunks: binary (precompiled) chunks come only from the game's own files,
// and are loaded only once they check well formed (chunk_check.h), since Lua
// does not verify bytecode; text chunks are loaded in text mode and
// can never smuggle bytecode in, also not through the base library's load,
// loadfile and dofile, which the system restricts to text. Scripts that are
// data run confined by a ScriptSandbox (script_sandbox.h).
//
// Budgets: every run of a chunk (runChunk, ScriptObject::run) and every
// resume of an object's thread (ScriptObject::resume) is one run under the
// host's Budget, so a damaged or hostile chunk cannot hang the game. Past
// its instructions (counted through Lua's count hook), its allocated bytes
// (a loop that builds ever longer strings copies more bytes than it runs
// instructions) or its time (instructions and library calls whose cost grows
// with their data), or where it would grow the state past the memory
// budget, the run fails with a Lua error; from then on every instruction,
// call and allocation of the run fails, so a script that catches the error
// cannot go on. The caller sees its usual failure (-1, an error status) and
// the error list gets "ScriptError: NAME: KIND budget spent". A run inside
// a run (a script that makes the host run another chunk) shares what is
// left of the outer run's budget. Scripts cannot take the bounds away:
// debug.sethook is refused, a metatable with a finalizer (__gc, which Lua
// runs with hooks off) is refused, and xpcall calls its message handler
// after the failed call has unwound, under the hook (Lua would run it
// inside the hook that raised the error, where hooks are off). Code that
// resumes a thread with lua_resume itself runs unbounded: resume threads
// through ScriptObject::resume.
//
// Numbers: Lua numbers are doubles here; engine floats and integers convert
// at the binding boundary.
//
// Threads: the Lua state is single-threaded. Everything here, and every
// script, runs on the thread that walks the task tree.

#include <cstddef>
#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"

struct lua_State;

namespace ovn {

class ScriptObject;

class ScriptSystem {
public:
  // The "Script" heap, which the script task passes to create.
  static constexpr std::int32_t kScriptHeap = 4;
  // A full collection is forced after this many object creations.
  static constexpr std::int32_t kCollectInterval = 50;
  // Collector settings: pause and step multiplier (percent).
  static constexpr int kGcPause = 90;
  static constexpr int kGcStepMul = 500;
  // The largest script file, source or compiled chunk, that is read: a
  // script of the game is a few hundred KiB at most, a data table written
  // as a script a few MiB.
  static constexpr std::uint64_t kMaxScriptSize = 8ull << 20;

  // What one run may spend (see Budgets above). The defaults are far above
  // what a script of the game needs in one run or resume. Measured over the
  // sample tree's first play (title, new game, story, the first battle),
  // counting every instruction: the common script 8 instructions and 192
  // bytes allocated; TEXTURE_DATABASE.lua (six pictures, under its
  // sandbox's own instruction limit) 117 instructions and 7,448 bytes; a
  // stage's mission script 3 instructions and 120 bytes to load, then at
  // most 26 instructions and 80 bytes a resume of its registration; the
  // prologue's list script, its event scripts and each event's function (all
  // its resumes of a frame) under 1,000 instructions a run; the state holds
  // 20 to 40 KB. A script a thousand times heavier than the largest
  // of these would spend about a hundredth of the instruction budget.
  // 10 million instructions take 0.05 to 0.15 s on a desktop core (simple
  // loops, calls, table stores), so a hostile chunk costs the game a few
  // frames, never the game itself.
  struct Budget {
    std::uint64_t instructions = 10'000'000;
    std::uint64_t allocatedBytes = 256ull << 20;
    // Nanoseconds of the engine clock (platform::clock); a manual clock
    // that does not move never ends a run.
    std::int64_t timeNs = 4'000'000'000;
    // Everything the Lua state holds, whether or not a run is going on;
    // only a run is refused growth past it (the host's own calls outside a
    // run cannot fail).
    std::uint64_t memoryBytes = 64ull << 20;
  };
  enum class BudgetKind : std::int32_t { kNone = 0, kInstructions, kAllocation, kTime, kMemory };
  // What a run spent. Instructions are counted kHookStep at a time.
  struct RunCost {
    std::uint64_t instructions = 0;
    std::uint64_t allocatedBytes = 0;
    std::int64_t timeNs = 0;
    BudgetKind spent = BudgetKind::kNone;
  };
  // Instructions between two calls of the count hook.
  static constexpr int kHookStep = 1000;

  // Creates the instance (tag "ScriptSystem - instance") with its Lua state
  // and root object when none exists; heap is used for every script
  // allocation. Nothing when the Lua state cannot be made.
  static void create(std::int32_t heap);
  // Null before create and after destroy.
  static ScriptSystem* getInstance();
  // Deletes the root object, closes the Lua state and frees the instance.
  static void destroy();

  // The main Lua state and the root object; null without an instance.
  static lua_State* mainState();
  static ScriptObject* root();
  static std::int32_t scriptHeap();

  // Sets the main state's global name to a C closure of trampoline whose one
  // upvalue is handler, as a light userdata (command_binding.h makes the
  // trampolines). 0, or -1 with nothing set without a Lua state or a name.
  // The stack is left as it was, so that a host that registers while a
  // script runs keeps its values.
  static std::int32_t registerFunction(const char* name, void* handler, int (*trampoline)(lua_State*));

  // The Lua allocator: every block comes from the script heap (tag
  // "[ovn_script_system]allocOvn"); a block never grows in place.
  static void* luaAlloc(void* userData, void* block, std::size_t oldSize, std::size_t newSize);

  // Creates a script object owned by owner for length bytes of chunk, with
  // its own Lua thread. Its full name is name followed by "[0x<thread
  // address>]". Null when the object cannot be allocated even after a full
  // collection, and when name is null or too long for the 127-character full
  // name (a cut name could anchor two threads under one global).
  ScriptObject* createScriptObject(void* owner, const char* chunk, std::int32_t length, const char* name, bool binary);
  // Removes the object's anchoring global, takes it out of the root's list
  // and deletes it. Null is ignored.
  void destroyScriptObject(ScriptObject* object);
  // Loads data as a chunk on the main state and calls it under protection.
  // 0 on success (and for null data), -1 on a load or run error. The stack
  // top is restored.
  std::int32_t runChunk(const char* data, const std::int32_t* length, const char* chunkName, bool binary);
  // Swaps a new chunk into the first object of that short name and runs it;
  // -1 when no object has the name.
  std::int32_t reloadChunk(const char* shortName, const char* data, const std::int32_t* length, bool binary);
  // Depth first from the root (the root itself first); null when none.
  ScriptObject* findByName(const char* shortName);

  // The budget of every run from now on; create sets the defaults.
  void setBudget(const Budget& budget) { budget_ = budget; }
  const Budget& budget() const { return budget_; }
  // The last outermost run (a run inside it is part of it).
  const RunCost& lastRun() const { return lastRun_; }
  // The most any one outermost run spent of each budget since create.
  const RunCost& peakRun() const { return peakRun_; }
  // For a hook other than the host's (a ScriptSandbox's) on a thread the
  // run executes: raises the run's error once its budget is spent, checking
  // the time; the hook counts instructions against its own limit. Nothing
  // outside a run.
  static void checkRunBudget(lua_State* L);
  // Bytes the Lua state holds now.
  static std::uint64_t heldBytes();
  // The notice's text for a budget kind ("instruction", "allocation",
  // "time", "memory").
  static const char* budgetName(BudgetKind kind);

  // Object creations since the last forced collection.
  std::int32_t objectCounter() const { return objectCounter_; }
  // Full collections this instance has forced (every kCollectInterval
  // creations and before an allocation retry).
  std::uint64_t forcedCollections() const { return forcedCollections_; }
  // Runs a full collection and counts it; nothing while the collector is
  // stopped (a bound function runs, script_binding.h).
  void collectGarbage();

private:
  ScriptSystem() = default;
  ~ScriptSystem() = default;
  ScriptSystem(const ScriptSystem&) = delete;
  ScriptSystem& operator=(const ScriptSystem&) = delete;

  friend class ScriptObject;
  friend struct ScriptRun;
  std::int32_t objectCounter_ = 0;
  std::uint64_t forcedCollections_ = 0;
  Budget budget_;
  RunCost lastRun_;
  RunCost peakRun_;
};

class ScriptObject {
public:
  static constexpr std::uint64_t kNameCapacity = 128;

  // owner: the engine object the script belongs to, published to scripts as
  // the global "OVN_LUA_PARENT_PTR". state: the object's own thread (the main
  // state for the root). A positive length copies length bytes of chunk into
  // an owned, NUL-terminated buffer on the script heap (a text chunk is then
  // read up to its first NUL); otherwise no chunk is pending.
  ScriptObject(void* owner, lua_State* state, const char* chunk, std::int32_t length, const char* name, bool binary);
  // Removes the globals its thread registered through "ovnNewGlobalObject"
  // and its anchoring global, empties the children lists of its subtree (the
  // children are not deleted) and frees its buffers.
  ~ScriptObject();
  ScriptObject(const ScriptObject&) = delete;
  ScriptObject& operator=(const ScriptObject&) = delete;

  // Loads the pending chunk and calls it under protection, then runs each
  // child. -1 on a load or call error (the children are not run), else 0.
  // The pending chunk is freed whether or not it loaded: it is never retried.
  std::int32_t run();
  // Loads the pending chunk onto the thread without calling it, ready for
  // resume; then loads each child. The loaded function stays on the
  // thread's stack (nothing is pushed when the load fails).
  void load();
  // lua_resume of the object's thread with the arguments on its stack, as
  // one run under the host's budget: its status (LUA_YIELD, LUA_OK or an
  // error status). LUA_ERRRUN, with nothing run, without a script system
  // or when there is nothing to resume: a thread that failed, or one that
  // is not suspended and holds no function below the arguments.
  int resume(int arguments = 0);
  // A fresh coroutine of the object's thread, pushed onto that thread's
  // stack, which anchors it until the caller pops it (lua_settop to the top
  // it had before); null without a thread, a script system or stack room.
  // A caller that runs a function by name starts it on such a coroutine,
  // since the object's own thread may be suspended in older code or dead.
  lua_State* newCoroutine();
  // resume for a coroutine made by newCoroutine: lua_resume of thread with
  // the arguments on its stack, as one run under the host's budget, with
  // resume's answers (LUA_ERRRUN, with nothing run, for a null thread or
  // when there is nothing to resume).
  int resumeCoroutine(lua_State* thread, int arguments = 0);
  // Resumes thread (made by newCoroutine, its function with no arguments on
  // its stack) until it returns or fails or has yielded maxResumes times,
  // dropping what each yield hands back, all as one run under the host's
  // budget: a function resumed over and over within one frame spends one
  // budget, not one a yield. The last resume's status (LUA_YIELD when it
  // still yields after maxResumes); resumes, when given, gets their count.
  int resumeCoroutineInOneRun(lua_State* thread, std::int32_t maxResumes, std::int32_t* resumes = nullptr);
  // Replaces the chunk and runs the object; -1 for null data or a length of
  // 0 or less, else 0 whatever the run returned.
  std::int32_t setBinaryScript(const char* data, const std::int32_t* length, bool binary);
  // Appends child; -1 for null, else its index.
  std::int32_t addChild(ScriptObject* child);
  // Removes every entry equal to child, keeping the order; true when one was.
  bool removeChild(ScriptObject* child);

  // Table reading for scripts that are data. Raw gets only (no metamethod
  // runs); a value that is not a table is never indexed.
  // openTable: with an empty stack, pushes the global name (of the object's
  // own environment when it ran in a ScriptSandbox); otherwise, when the top
  // is a table, pushes its field name. True when the value is not nil (it
  // stays pushed); a nil is popped, and nothing is pushed when the top is
  // not a table.
  bool openTable(const char* name);
  // When the top is a table, pushes its element index + 1; true when not nil
  // (it stays pushed), else the nil is popped.
  bool openElement(std::int32_t index);
  // Pops the top when it is a table.
  bool closeTable();
  // Pops the top whatever it is (an opened value that is no table); false
  // on an empty stack.
  bool popValue();
  // When the top is a table and its field key is not nil: out = the value as
  // an integer (0 when it cannot convert) or as text (empty when it cannot),
  // and true. The value is popped in every case; out is untouched on false.
  bool getIntField(const char* key, std::int32_t& out);
  bool getStringField(const char* key, SimpleString& out);
  // Calls body(*this, context) under protection on the object's thread, so
  // that a memory error inside a table operation fails the call instead of
  // the program: 0, or -1 when it raised. A raise leaves body's frame
  // without running destructors, so body keeps nothing with a destructor
  // across table operations. The stack is restored.
  std::int32_t callProtected(void (*body)(ScriptObject& object, void* context), void* context);

  const char* name() const { return name_; }
  const SimpleString& shortName() const { return shortName_; }
  const SimpleString& fullName() const { return fullName_; }
  lua_State* state() const { return state_; }
  std::int32_t length() const { return length_; }
  bool hasPendingChunk() const { return chunk_ != nullptr; }
  bool isBinary() const { return binary_; }
  const SimpleVector<ScriptObject*>& children() const { return children_; }

private:
  // Loads the pending chunk on state_ and frees it; the lua_load status.
  int loadPending();
  void freeChunk();
  // A NUL-terminated copy of length bytes on the script heap; one full
  // collection and a retry when the heap refuses.
  static char* copyChunk(const char* data, std::int32_t length, const char* tag);
  void clearChildrenLists();

  // Looks name up raw in the table on the top and replaces the table by
  // the value.
  void replaceByField(const char* name);
  void releaseEnvironment();

  char name_[kNameCapacity] = {};
  // Registry reference to the environment the chunk ran in under a sandbox
  // (LUA_NOREF: the shared globals).
  int environmentRef_ = -2;
  char* chunk_ = nullptr;
  std::int32_t length_ = 0;
  SimpleString shortName_;
  SimpleString fullName_;
  SimpleVector<ScriptObject*> children_;
  lua_State* state_ = nullptr;
  bool binary_ = true;
};

}  // namespace ovn
