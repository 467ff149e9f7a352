#include "engine/app/script/script_system.h"

#include <fcntl.h>
#include <lua.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "engine/app/script/chunk_check.h"
#include "engine/app/script/script_sandbox.h"
#include "engine/core/error_message.h"
#include "engine/core/memory.h"
#include "engine/core/path.h"
#include "platform/clock/clock.h"
#include "platform/file/file.h"

namespace ovn {

// One run under the host's budget (see script_system.h), a scope on the
// script thread: begin installs the host's hook on the thread the run
// executes, end takes it off again and records the run's cost. A run
// begun inside a run continues the outer run's counts and hands them back.
struct ScriptRun {
  using BudgetKind = ScriptSystem::BudgetKind;

  ScriptRun(lua_State* state, const char* name);
  ~ScriptRun();
  ScriptRun(const ScriptRun&) = delete;
  ScriptRun& operator=(const ScriptRun&) = delete;

  // The innermost run, null outside every run.
  static ScriptRun* current();
  // The budget of kind is spent: the collector stops (each refused
  // allocation would otherwise collect the whole heap first) and the
  // thread's next instruction fails.
  void spend(BudgetKind kind);
  // May the state grow by bytes during this run? Counts the allocation.
  bool allowGrowth(std::uint64_t bytes);
  static void hook(lua_State* L, lua_Debug* debug);
  // Pushes the budget's error message (made at create, so raising it
  // allocates nothing) and raises it.
  static int raise(lua_State* L, BudgetKind kind);

  ScriptRun* outer = nullptr;
  lua_State* state = nullptr;
  const char* name = nullptr;
  std::uint64_t instructions = 0;
  std::uint64_t allocated = 0;
  std::int64_t startNs = 0;
  BudgetKind spent = BudgetKind::kNone;
  // The budget ran out in this run, not in an outer one: this run posts
  // the notice.
  bool spentHere = false;
};

namespace {

ScriptSystem* scriptSystemInstance = nullptr;
lua_State* mainLua = nullptr;
ScriptObject* rootObject = nullptr;
std::int32_t heapIndex = 0;

// A global that a script registered through "ovnNewGlobalObject": it is set
// to nil when the object owning the registering thread goes.
struct GlobalObjectRecord {
  lua_State* state = nullptr;
  SimpleString name;
};
SimpleVector<GlobalObjectRecord*> globalObjectRegistry;

constexpr std::uint32_t kRegistryReserve = 512;
constexpr int kReservedStackSlots = 32;

ScriptRun* innermostRun = nullptr;
std::uint64_t stateBytes = 0;
// A spent budget stopped the collector; the outermost run's end restarts it.
bool collectorStopped = false;
// Registry references of the budgets' error messages, by BudgetKind.
int budgetMessageRefs[5] = {LUA_NOREF, LUA_NOREF, LUA_NOREF, LUA_NOREF, LUA_NOREF};
constexpr int kRunHookMask = LUA_MASKCOUNT | LUA_MASKCALL;

// The base library's loaders would accept bytecode from script data; this
// chunk makes load, loadfile and dofile text-only, keeping their arguments
// (an absent environment stays absent). loadfile is loadFileGuarded by then.
constexpr char kTextOnlyLoaders[] =
    "local rawload, rawloadfile = load, loadfile\n"
    "load = function(chunk, name, mode, ...) return rawload(chunk, name, 't', ...) end\n"
    "loadfile = function(file, mode, ...) return rawloadfile(file, 't', ...) end\n"
    "dofile = function(file)\n"
    "  local f, e = rawloadfile(file, 't')\n"
    "  if not f then error(e, 0) end\n"
    "  return f()\n"
    "end\n";

void* allocateScriptBlock(std::uint64_t size, const char* tag) { return memory::allocate(size, tag, heapIndex); }

// The base library's loadfile, over the regular-file guard: loadfile(name
// [, mode [, env]]). A pipe, folder or device of the name is no file (the
// base version would wait on a pipe's other end), nor is standard input
// (no name), and a file larger than a script can be (kMaxScriptSize) is
// refused; each gives nil and a message. A first line starting with '#' is
// skipped as the base version does.
int loadFileGuarded(lua_State* L) {
  const char* name = luaL_optstring(L, 1, nullptr);
  const char* mode = luaL_optstring(L, 2, nullptr);
  const bool hasEnv = !lua_isnone(L, 3);
  if (!name) {
    lua_pushnil(L);
    lua_pushliteral(L, "loadfile: standard input is not read");
    return 2;
  }
  // Every call that may raise a Lua error (and so skip destructors) comes
  // before the bytes are held or after they are gone.
  const char* chunkName = lua_pushfstring(L, "@%s", name);
  int status = LUA_ERRFILE;
  {
    std::string bytes;
    const int fd = platform::file::openRegular(name, O_RDONLY);
    if (fd >= 0) {
      struct stat info;
      if (::fstat(fd, &info) == 0 && static_cast<std::uint64_t>(info.st_size) <= ScriptSystem::kMaxScriptSize) {
        bytes.resize(static_cast<std::size_t>(info.st_size));
        std::size_t got = 0;
        while (got < bytes.size()) {
          const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
          if (n < 0 && errno == EINTR) continue;
          if (n <= 0) break;
          got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
        std::size_t start = 0;
        if (!bytes.empty() && bytes[0] == '#') {
          // The line end stays, so line numbers hold.
          start = bytes.find('\n');
          if (start == std::string::npos) start = bytes.size();
        }
        // Runs protected: an error is a status with its message pushed.
        status = luaL_loadbufferx(L, bytes.data() + start, bytes.size() - start, chunkName, mode);
      }
      ::close(fd);
    }
  }
  if (status == LUA_ERRFILE) {
    lua_pushnil(L);
    lua_pushfstring(L, "cannot read %s", name);
    return 2;
  }
  lua_remove(L, -2);  // the chunk name
  if (status != LUA_OK) {
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
  }
  if (hasEnv) {
    lua_pushvalue(L, 3);
    if (!lua_setupvalue(L, -2, 1)) lua_pop(L, 1);
  }
  return 1;
}

// "ovnNewGlobalObject"(name): registers the global name as belonging to the
// calling thread. No Lua error can be raised here, so no C++ state is left
// behind a longjmp.
int ovnNewGlobalObject(lua_State* L) {
  const char* name = lua_tostring(L, 1);
  if (name) {
    void* block = memory::allocateFrom(sizeof(GlobalObjectRecord), "ScriptObject::ovnNewGlobalObject",
                                       memory::getCurrentAllocator());
    if (block) {
      auto* record = new (block) GlobalObjectRecord();
      record->state = L;
      record->name.assignCStr(name);
      globalObjectRegistry.push(record);
    }
  }
  lua_settop(L, 0);
  return 0;
}

void destroyRecord(GlobalObjectRecord* record) {
  record->~GlobalObjectRecord();
  memory::release(record);
}

template <class T, class... Args>
T* constructOnScriptHeap(const char* tag, Args&&... args) {
  void* block = allocateScriptBlock(sizeof(T), tag);
  return block ? new (block) T(static_cast<Args&&>(args)...) : nullptr;
}

template <class T>
void destroyOnScriptHeap(T* object) {
  object->~T();
  memory::release(object);
}

// True when the table at index holds a finalizer: Lua runs finalizers with
// hooks off, where no budget can stop them.
bool hasFinalizer(lua_State* L, int index) {
  if (!lua_istable(L, index)) return false;
  lua_pushliteral(L, "__gc");
  lua_rawget(L, index);
  const bool found = !lua_isnil(L, -1);
  lua_pop(L, 1);
  return found;
}

// The base library's setmetatable, refusing a metatable with a finalizer.
// Written out here rather than wrapped, so that no upvalue hands a script
// the unguarded function.
int setMetatableGuarded(lua_State* L) {
  const int type = lua_type(L, 2);
  luaL_checktype(L, 1, LUA_TTABLE);
  luaL_argcheck(L, type == LUA_TNIL || type == LUA_TTABLE, 2, "nil or table expected");
  if (luaL_getmetafield(L, 1, "__metatable")) return luaL_error(L, "cannot change a protected metatable");
  if (hasFinalizer(L, 2)) return luaL_error(L, "setmetatable: finalizers (__gc) are not run by the script host");
  lua_settop(L, 2);
  lua_setmetatable(L, 1);
  return 1;
}

// debug.setmetatable, refusing a metatable with a finalizer for a table or
// userdata (the values Lua finalizes).
int debugSetMetatableGuarded(lua_State* L) {
  const int type = lua_type(L, 2);
  luaL_argcheck(L, type == LUA_TNIL || type == LUA_TTABLE, 2, "nil or table expected");
  const int target = lua_type(L, 1);
  if ((target == LUA_TTABLE || target == LUA_TUSERDATA) && hasFinalizer(L, 2)) {
    return luaL_error(L, "setmetatable: finalizers (__gc) are not run by the script host");
  }
  lua_settop(L, 2);
  lua_setmetatable(L, 1);
  return 1;
}

// debug.sethook: the host's hook bounds every run and stays.
int debugSetHookRefused(lua_State* L) { return luaL_error(L, "debug.sethook: the script host keeps its hook"); }

// xpcall(f, handler, ...): f is called under protection; when it fails, the
// handler is called with the error after the call has unwound (Lua calls it
// where the error was raised, inside the host's hook when a budget ran
// out, where hooks are off and so a handler could loop without end). The
// handler's result is the second value; a handler that fails gives its own
// error instead. Not yieldable.
int xpcallGuarded(lua_State* L) {
  const int top = lua_gettop(L);
  luaL_argcheck(L, top >= 2, 2, "value expected");
  luaL_checkstack(L, top, "too many arguments");
  lua_pushvalue(L, 1);
  for (int i = 3; i <= top; ++i) lua_pushvalue(L, i);
  if (lua_pcall(L, top - 2, LUA_MULTRET, 0) == LUA_OK) {
    lua_pushboolean(L, 1);
    lua_insert(L, top + 1);
    return lua_gettop(L) - top;
  }
  lua_pushvalue(L, 2);
  lua_insert(L, -2);
  lua_pcall(L, 1, 1, 0);
  lua_pushboolean(L, 0);
  lua_insert(L, -2);
  return 2;
}

// luaL_loadbufferx in text or binary mode; a binary chunk is loaded only
// once it has checked well formed (Lua does not verify bytecode), and a
// refused one fails like a chunk Lua refuses, with a message on the stack.
int loadChunk(lua_State* L, const char* data, std::size_t size, const char* name, bool binary) {
  if (binary && !isWellFormedBinaryChunk(data, size)) {
    lua_pushfstring(L, "%s: damaged precompiled chunk", name);
    return LUA_ERRSYNTAX;
  }
  return luaL_loadbufferx(L, data, size, name, binary ? "b" : "t");
}

}  // namespace

// ---- ScriptSystem ------------------------------------------------------------

void ScriptSystem::create(std::int32_t heap) {
  if (scriptSystemInstance) return;
  heapIndex = heap;
  stateBytes = 0;
  collectorStopped = false;
  void* block = allocateScriptBlock(sizeof(ScriptSystem), "ScriptSystem - instance");
  if (!block) return;
  lua_State* L = lua_newstate(&ScriptSystem::luaAlloc, nullptr);
  if (!L) {
    memory::release(block);
    return;
  }
  scriptSystemInstance = new (block) ScriptSystem;
  mainLua = L;
  lua_checkstack(L, kReservedStackSlots);

  static const luaL_Reg kLibraries[] = {
      {"_G", luaopen_base},
      {LUA_COLIBNAME, luaopen_coroutine},
      {LUA_TABLIBNAME, luaopen_table},
      {LUA_BITLIBNAME, luaopen_bit32},
      {LUA_DBLIBNAME, luaopen_debug},
  };
  for (const luaL_Reg& library : kLibraries) {
    luaL_requiref(L, library.name, library.func, 1);
    lua_pop(L, 1);
  }
  lua_pushcfunction(L, &loadFileGuarded);
  lua_setglobal(L, "loadfile");
  lua_pushcfunction(L, &setMetatableGuarded);
  lua_setglobal(L, "setmetatable");
  lua_pushcfunction(L, &xpcallGuarded);
  lua_setglobal(L, "xpcall");
  lua_getglobal(L, LUA_DBLIBNAME);
  if (lua_istable(L, -1)) {
    lua_pushcfunction(L, &debugSetMetatableGuarded);
    lua_setfield(L, -2, "setmetatable");
    lua_pushcfunction(L, &debugSetHookRefused);
    lua_setfield(L, -2, "sethook");
  }
  lua_pop(L, 1);
  static const char* const kBudgetMessages[] = {"script error", "instruction budget spent", "allocation budget spent",
                                                "time budget spent", "memory budget spent"};
  for (int kind = 0; kind < 5; ++kind) {
    lua_pushstring(L, kBudgetMessages[kind]);
    budgetMessageRefs[kind] = luaL_ref(L, LUA_REGISTRYINDEX);
  }
  if (luaL_loadbufferx(L, kTextOnlyLoaders, sizeof(kTextOnlyLoaders) - 1, "=loaders", "t") == LUA_OK) {
    lua_pcall(L, 0, 0, 0);
  }
  lua_settop(L, 0);

  rootObject = constructOnScriptHeap<ScriptObject>("script_object_root", static_cast<void*>(scriptSystemInstance), L,
                                                   nullptr, -1, "root", true);
  globalObjectRegistry.reserve(kRegistryReserve);
  lua_settop(L, 0);
  lua_pushcfunction(L, &ovnNewGlobalObject);
  lua_setglobal(L, "ovnNewGlobalObject");
  lua_gc(L, LUA_GCSETPAUSE, kGcPause);
  lua_gc(L, LUA_GCSETSTEPMUL, kGcStepMul);
}

ScriptSystem* ScriptSystem::getInstance() { return scriptSystemInstance; }

std::uint64_t ScriptSystem::heldBytes() { return stateBytes; }

const char* ScriptSystem::budgetName(BudgetKind kind) {
  switch (kind) {
    case BudgetKind::kInstructions: return "instruction";
    case BudgetKind::kAllocation: return "allocation";
    case BudgetKind::kTime: return "time";
    case BudgetKind::kMemory: return "memory";
    case BudgetKind::kNone: break;
  }
  return "no";
}

void ScriptSystem::destroy() {
  if (!scriptSystemInstance) return;
  if (rootObject) {
    destroyOnScriptHeap(rootObject);
    rootObject = nullptr;
  }
  // Records of threads whose objects were never destroyed.
  for (GlobalObjectRecord* record : globalObjectRegistry) destroyRecord(record);
  globalObjectRegistry.clear();
  lua_close(mainLua);
  mainLua = nullptr;
  scriptSystemInstance->~ScriptSystem();
  memory::release(scriptSystemInstance);
  scriptSystemInstance = nullptr;
}

lua_State* ScriptSystem::mainState() { return mainLua; }
ScriptObject* ScriptSystem::root() { return rootObject; }
std::int32_t ScriptSystem::scriptHeap() { return heapIndex; }

std::int32_t ScriptSystem::registerFunction(const char* name, void* handler, int (*trampoline)(lua_State*)) {
  lua_State* L = mainLua;
  if (!L || !name || !trampoline) return -1;
  const int top = lua_gettop(L);
  lua_pushlightuserdata(L, handler);
  lua_pushcclosure(L, trampoline, 1);
  lua_setglobal(L, name);
  lua_settop(L, top);
  return 0;
}

void* ScriptSystem::luaAlloc(void*, void* block, std::size_t oldSize, std::size_t newSize) {
  ScriptSandbox* sandbox = ScriptSandbox::active();
  // Without a block, oldSize is the kind of object Lua makes, not a size.
  const std::size_t held = block ? oldSize : 0;
  if (newSize == 0) {
    if (block) {
      memory::release(block);
      stateBytes -= held;
    }
    if (sandbox) sandbox->account(-static_cast<std::int64_t>(held));
    return nullptr;
  }
  if (newSize > held) {
    ScriptRun* run = ScriptRun::current();
    if (run && !run->allowGrowth(newSize - held)) return nullptr;
    if (sandbox && !sandbox->allowGrowth(newSize - held)) return nullptr;
  }
  void* fresh = allocateScriptBlock(newSize, "[ovn_script_system]allocOvn");
  if (!fresh) {
    // Lua relies on a shrink never failing: keep the block, it is big enough.
    return (block && newSize <= oldSize) ? block : nullptr;
  }
  if (block) {
    std::memcpy(fresh, block, oldSize < newSize ? oldSize : newSize);
    memory::release(block);
  }
  stateBytes = stateBytes - held + newSize;
  if (sandbox) sandbox->account(static_cast<std::int64_t>(newSize) - static_cast<std::int64_t>(held));
  return fresh;
}

// ---- ScriptRun ---------------------------------------------------------------

ScriptRun::ScriptRun(lua_State* runState, const char* runName)
    : outer(innermostRun), state(runState), name(runName ? runName : "?") {
  if (outer) {
    instructions = outer->instructions;
    allocated = outer->allocated;
    startNs = outer->startNs;
    spent = outer->spent;
  } else {
    startNs = platform::clock::nowNs();
  }
  innermostRun = this;
  // A sandbox's own hook bounds what it runs (and asks the run, see
  // ScriptSandbox); any other hook is the host's.
  const lua_Hook present = lua_gethook(state);
  if (!present || present == &ScriptRun::hook) {
    lua_sethook(state, &ScriptRun::hook, kRunHookMask, spent != BudgetKind::kNone ? 1 : ScriptSystem::kHookStep);
  }
}

ScriptRun::~ScriptRun() {
  innermostRun = outer;
  bool stateStillRuns = false;
  for (ScriptRun* run = outer; run; run = run->outer) stateStillRuns = stateStillRuns || run->state == state;
  if (lua_gethook(state) == &ScriptRun::hook) {
    if (!stateStillRuns) {
      lua_sethook(state, nullptr, 0, 0);
    } else if (spent == BudgetKind::kNone) {
      lua_sethook(state, &ScriptRun::hook, kRunHookMask, ScriptSystem::kHookStep);
    }
  }
  const std::int64_t elapsed = platform::clock::nowNs() - startNs;
  if (outer) {
    outer->instructions = instructions;
    outer->allocated = allocated;
    if (spent != BudgetKind::kNone && outer->spent == BudgetKind::kNone) {
      outer->spent = spent;
      const lua_Hook present = lua_gethook(outer->state);
      if (present == &ScriptRun::hook) lua_sethook(outer->state, &ScriptRun::hook, kRunHookMask, 1);
    }
  } else {
    if (collectorStopped) {
      if (lua_State* L = ScriptSystem::mainState()) lua_gc(L, LUA_GCRESTART, 0);
      collectorStopped = false;
    }
    if (ScriptSystem* system = ScriptSystem::getInstance()) {
      ScriptSystem::RunCost& last = system->lastRun_;
      last.instructions = instructions;
      last.allocatedBytes = allocated;
      last.timeNs = elapsed;
      last.spent = spent;
      ScriptSystem::RunCost& peak = system->peakRun_;
      if (instructions > peak.instructions) peak.instructions = instructions;
      if (allocated > peak.allocatedBytes) peak.allocatedBytes = allocated;
      if (elapsed > peak.timeNs) peak.timeNs = elapsed;
      if (spent != BudgetKind::kNone) peak.spent = spent;
    }
  }
  if (spentHere) {
    if (ErrorMessage* list = ErrorMessage::instance_) {
      list->addFormat("ScriptError: %s: %s budget spent", name, ScriptSystem::budgetName(spent));
    }
  }
}

ScriptRun* ScriptRun::current() { return innermostRun; }

void ScriptSystem::checkRunBudget(lua_State* L) {
  ScriptRun* run = innermostRun;
  if (!run || !scriptSystemInstance) return;
  if (run->spent == BudgetKind::kNone &&
      platform::clock::nowNs() - run->startNs > scriptSystemInstance->budget_.timeNs) {
    run->spend(BudgetKind::kTime);
  }
  if (run->spent == BudgetKind::kNone) return;
  lua_sethook(L, lua_gethook(L), lua_gethookmask(L), 1);
  ScriptRun::raise(L, run->spent);
}

void ScriptRun::spend(BudgetKind kind) {
  if (spent != BudgetKind::kNone) return;
  spent = kind;
  spentHere = true;
  if (lua_State* L = ScriptSystem::mainState()) {
    if (lua_gc(L, LUA_GCISRUNNING, 0)) {
      lua_gc(L, LUA_GCSTOP, 0);
      collectorStopped = true;
    }
  }
  if (lua_gethook(state) == &ScriptRun::hook) lua_sethook(state, &ScriptRun::hook, kRunHookMask, 1);
}

bool ScriptRun::allowGrowth(std::uint64_t bytes) {
  if (spent != BudgetKind::kNone) return false;
  const ScriptSystem* system = ScriptSystem::getInstance();
  if (!system) return true;
  const ScriptSystem::Budget& budget = system->budget();
  if (stateBytes > budget.memoryBytes || bytes > budget.memoryBytes - stateBytes) {
    spend(BudgetKind::kMemory);
    return false;
  }
  allocated += bytes;
  if (allocated > budget.allocatedBytes) {
    spend(BudgetKind::kAllocation);
    return false;
  }
  return true;
}

int ScriptRun::raise(lua_State* L, BudgetKind kind) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, budgetMessageRefs[static_cast<int>(kind)]);
  return lua_error(L);
}

void ScriptRun::hook(lua_State* L, lua_Debug* debug) {
  ScriptRun* run = innermostRun;
  if (!run) {
    // Outside every run (a thread resumed directly): unbounded.
    if (lua_gethookcount(L) != ScriptSystem::kHookStep) {
      lua_sethook(L, &ScriptRun::hook, kRunHookMask, ScriptSystem::kHookStep);
    }
    return;
  }
  const ScriptSystem* system = ScriptSystem::getInstance();
  if (run->spent == BudgetKind::kNone && system) {
    const ScriptSystem::Budget& budget = system->budget();
    if (debug->event == LUA_HOOKCOUNT) run->instructions += static_cast<std::uint64_t>(lua_gethookcount(L));
    if (run->instructions > budget.instructions) {
      run->spend(BudgetKind::kInstructions);
    } else if (platform::clock::nowNs() - run->startNs > budget.timeNs) {
      run->spend(BudgetKind::kTime);
    } else {
      // A thread left failing by an earlier run counts normally again.
      if (lua_gethookcount(L) != ScriptSystem::kHookStep) {
        lua_sethook(L, &ScriptRun::hook, kRunHookMask, ScriptSystem::kHookStep);
      }
      return;
    }
  }
  if (run->spent == BudgetKind::kNone) return;
  // Every instruction of this thread fails from now on, so a pcall cannot
  // keep the run going.
  lua_sethook(L, &ScriptRun::hook, kRunHookMask, 1);
  raise(L, run->spent);
}

void ScriptSystem::collectGarbage() {
  // A stopped collector holds values that no stack anchors (a bound
  // function's text arguments, script_binding.h): collecting now would free
  // them.
  if (!mainLua || lua_gc(mainLua, LUA_GCISRUNNING, 0) == 0) return;
  lua_gc(mainLua, LUA_GCCOLLECT, 0);
  ++forcedCollections_;
}

ScriptObject* ScriptSystem::createScriptObject(void* owner, const char* chunk, std::int32_t length, const char* name,
                                               bool binary) {
  lua_State* L = mainLua;
  if (!L || !name) return nullptr;
  const int top = lua_gettop(L);
  lua_State* thread = lua_newthread(L);
  char fullName[ScriptObject::kNameCapacity];
  const int written = std::snprintf(fullName, sizeof(fullName), "%s[0x%016" PRIXPTR "]", name,
                                    reinterpret_cast<std::uintptr_t>(thread));
  if (written < 0 || static_cast<std::uint64_t>(written) >= sizeof(fullName)) {
    lua_settop(L, top);
    return nullptr;
  }
  const char* tag = "[ovn_script] ScriptSystem::createScriptObject";
  ScriptObject* object = constructOnScriptHeap<ScriptObject>(tag, owner, thread, chunk, length, fullName, binary);
  if (!object) {
    collectGarbage();
    object = constructOnScriptHeap<ScriptObject>(tag, owner, thread, chunk, length, fullName, binary);
  }
  if (!object) {
    lua_settop(L, top);
    return nullptr;
  }
  lua_setglobal(L, fullName);  // pops the thread: the global anchors it
  lua_settop(L, top);
  if (rootObject) rootObject->addChild(object);
  if (++objectCounter_ >= kCollectInterval) {
    objectCounter_ = 0;
    collectGarbage();
  }
  return object;
}

void ScriptSystem::destroyScriptObject(ScriptObject* object) {
  if (!object) return;
  if (mainLua) {
    const int top = lua_gettop(mainLua);
    lua_pushnil(mainLua);
    lua_setglobal(mainLua, object->fullName().c_str());
    lua_settop(mainLua, top);
  }
  if (rootObject && object != rootObject) rootObject->removeChild(object);
  if (object == rootObject) rootObject = nullptr;
  destroyOnScriptHeap(object);
}

std::int32_t ScriptSystem::runChunk(const char* data, const std::int32_t* length, const char* chunkName, bool binary) {
  if (!data) return 0;
  lua_State* L = mainLua;
  if (!L) return -1;
  std::size_t size = 0;
  if (binary) {
    if (!length || *length <= 0) return -1;
    size = static_cast<std::size_t>(*length);
  } else {
    size = (length && *length > 0) ? static_cast<std::size_t>(*length) : std::strlen(data);
  }
  ScriptSandbox* sandbox = ScriptSandbox::active();
  if (sandbox) binary = false;
  const int top = lua_gettop(L);
  int status = loadChunk(L, data, size, chunkName ? chunkName : "?", binary);
  if (status == LUA_OK) {
    ScriptRun run(L, chunkName);
    if (sandbox) sandbox->adopt(L);
    status = lua_pcallk(L, 0, LUA_MULTRET, 0, 0, nullptr);
  }
  if (sandbox) sandbox->finish(L, status);
  lua_settop(L, top);
  return status == LUA_OK ? 0 : -1;
}

std::int32_t ScriptSystem::reloadChunk(const char* shortName, const char* data, const std::int32_t* length,
                                       bool binary) {
  if (!rootObject || rootObject->children().count() == 0) return -1;
  ScriptObject* object = findByName(shortName);
  if (!object) return -1;
  return object->setBinaryScript(data, length, binary);
}

namespace {
ScriptObject* findInSubtree(ScriptObject* object, const char* shortName) {
  if (object->shortName().equals(shortName)) return object;
  for (ScriptObject* child : object->children()) {
    if (!child) continue;
    if (ScriptObject* found = findInSubtree(child, shortName)) return found;
  }
  return nullptr;
}
}  // namespace

ScriptObject* ScriptSystem::findByName(const char* shortName) {
  if (!rootObject || !shortName) return nullptr;
  return findInSubtree(rootObject, shortName);
}

// ---- ScriptObject ------------------------------------------------------------

ScriptObject::ScriptObject(void* owner, lua_State* state, const char* chunk, std::int32_t length, const char* name,
                           bool binary)
    : length_(length), children_(memory::getHeap(heapIndex)), state_(state), binary_(binary) {
  fullName_.assignCStr(name ? name : "");
  if (state_) {
    lua_pushlightuserdata(state_, owner);
    lua_setglobal(state_, "OVN_LUA_PARENT_PTR");
  }
  if (length > 0 && chunk) chunk_ = copyChunk(chunk, length, "ScriptObject::ptr_binary_script_");
  std::snprintf(name_, sizeof(name_), "%s", fullName_.c_str());
  removeExtension(getFileName(fullName_), shortName_);
}

ScriptObject::~ScriptObject() {
  if (lua_State* L = ScriptSystem::mainState()) {
    const int top = lua_gettop(L);
    for (std::uint32_t i = 0; i < globalObjectRegistry.count();) {
      GlobalObjectRecord* record = globalObjectRegistry[i];
      if (record->state != state_) {
        ++i;
        continue;
      }
      lua_pushnil(L);
      lua_setglobal(L, record->name.c_str());
      destroyRecord(record);
      globalObjectRegistry.eraseAt(i);
    }
    lua_pushnil(L);
    lua_setglobal(L, name_);
    lua_settop(L, top);
  }
  releaseEnvironment();
  clearChildrenLists();
  freeChunk();
}

void ScriptObject::releaseEnvironment() {
  if (environmentRef_ >= 0) {
    if (lua_State* L = ScriptSystem::mainState()) luaL_unref(L, LUA_REGISTRYINDEX, environmentRef_);
  }
  environmentRef_ = LUA_NOREF;
}

char* ScriptObject::copyChunk(const char* data, std::int32_t length, const char* tag) {
  const std::uint64_t size = static_cast<std::uint64_t>(length) + 1;
  void* block = allocateScriptBlock(size, tag);
  if (!block && scriptSystemInstance) {
    scriptSystemInstance->collectGarbage();
    block = allocateScriptBlock(size, tag);
  }
  if (!block) return nullptr;
  std::memset(block, 0, size);
  std::memcpy(block, data, static_cast<std::size_t>(length));
  return static_cast<char*>(block);
}

void ScriptObject::freeChunk() {
  if (chunk_) memory::release(chunk_);
  chunk_ = nullptr;
}

int ScriptObject::loadPending() {
  // A sandboxed chunk is text only, whatever it claims to be.
  ScriptSandbox* sandbox = ScriptSandbox::active();
  const bool binary = binary_ && !sandbox;
  const std::size_t size = binary ? static_cast<std::size_t>(length_) : std::strlen(chunk_);
  const int status = loadChunk(state_, chunk_, size, name_, binary);
  freeChunk();
  length_ = 0;
  if (sandbox) {
    if (status == LUA_OK) {
      sandbox->adopt(state_);
      releaseEnvironment();
      environmentRef_ = sandbox->referenceEnvironment(state_);
    } else {
      sandbox->finish(state_, status);
    }
  }
  return status;
}

std::int32_t ScriptObject::run() {
  if (!state_) return -1;
  const int top = lua_gettop(state_);
  int status = LUA_OK;
  if (chunk_) {
    // A suspended or failed thread cannot be called into.
    if (lua_status(state_) != LUA_OK) {
      freeChunk();
      length_ = 0;
      return -1;
    }
    status = loadPending();
    if (status == LUA_OK) {
      {
        ScriptRun scope(state_, shortName_.c_str());
        status = lua_pcallk(state_, 0, LUA_MULTRET, 0, 0, nullptr);
      }
      if (ScriptSandbox* sandbox = ScriptSandbox::active()) sandbox->finish(state_, status);
    }
  }
  lua_settop(state_, top);
  if (status != LUA_OK) return -1;
  for (ScriptObject* child : children_) {
    if (child) child->run();
  }
  return 0;
}

void ScriptObject::load() {
  if (chunk_ && state_) {
    if (loadPending() != LUA_OK) lua_pop(state_, 1);  // the error message
  }
  for (ScriptObject* child : children_) {
    if (child) child->load();
  }
}

int ScriptObject::resume(int arguments) {
  if (!state_ || !ScriptSystem::getInstance() || arguments < 0) return LUA_ERRRUN;
  const int status = lua_status(state_);
  if (status != LUA_YIELD && (status != LUA_OK || lua_gettop(state_) <= arguments ||
                              lua_type(state_, -arguments - 1) != LUA_TFUNCTION)) {
    return LUA_ERRRUN;
  }
  ScriptRun scope(state_, shortName_.c_str());
  return lua_resume(state_, nullptr, arguments);
}

lua_State* ScriptObject::newCoroutine() {
  if (!state_ || !ScriptSystem::getInstance() || !lua_checkstack(state_, 1)) return nullptr;
  return lua_newthread(state_);
}

int ScriptObject::resumeCoroutine(lua_State* thread, int arguments) {
  if (!thread || !ScriptSystem::getInstance() || arguments < 0) return LUA_ERRRUN;
  const int status = lua_status(thread);
  if (status != LUA_YIELD && (status != LUA_OK || lua_gettop(thread) <= arguments ||
                              lua_type(thread, -arguments - 1) != LUA_TFUNCTION)) {
    return LUA_ERRRUN;
  }
  ScriptRun scope(thread, shortName_.c_str());
  return lua_resume(thread, nullptr, arguments);
}

int ScriptObject::resumeCoroutineInOneRun(lua_State* thread, std::int32_t maxResumes, std::int32_t* resumes) {
  if (resumes) *resumes = 0;
  if (!thread || !ScriptSystem::getInstance() || maxResumes < 1) return LUA_ERRRUN;
  const int status = lua_status(thread);
  if (status != LUA_YIELD && (status != LUA_OK || lua_gettop(thread) < 1 || lua_type(thread, -1) != LUA_TFUNCTION)) {
    return LUA_ERRRUN;
  }
  ScriptRun scope(thread, shortName_.c_str());
  int result = LUA_YIELD;
  for (std::int32_t count = 1; count <= maxResumes; ++count) {
    if (count > 1) lua_settop(thread, 0);  // the last yield's values
    result = lua_resume(thread, nullptr, 0);
    if (resumes) *resumes = count;
    if (result != LUA_YIELD) break;
  }
  return result;
}

std::int32_t ScriptObject::setBinaryScript(const char* data, const std::int32_t* length, bool binary) {
  if (!data || !length || *length <= 0) return -1;
  freeChunk();
  chunk_ = copyChunk(data, *length, "ScriptObject::ptr_binary_script_[reload]");
  binary_ = binary;
  length_ = chunk_ ? *length : 0;
  run();
  return 0;
}

std::int32_t ScriptObject::addChild(ScriptObject* child) {
  if (!child) return -1;
  children_.push(child);
  return static_cast<std::int32_t>(children_.count() - 1);
}

bool ScriptObject::removeChild(ScriptObject* child) {
  bool removed = false;
  for (std::uint32_t i = 0; i < children_.count();) {
    if (children_[i] == child) {
      children_.eraseAt(i);
      removed = true;
    } else {
      ++i;
    }
  }
  return removed;
}

void ScriptObject::replaceByField(const char* name) {
  lua_pushstring(state_, name);
  lua_rawget(state_, -2);
  lua_remove(state_, -2);
}

bool ScriptObject::openTable(const char* name) {
  if (!state_ || !name || !lua_checkstack(state_, 3)) return false;
  if (lua_gettop(state_) == 0) {
    if (environmentRef_ >= 0) {
      lua_rawgeti(state_, LUA_REGISTRYINDEX, environmentRef_);
    } else {
      lua_rawgeti(state_, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    }
    if (!lua_istable(state_, -1)) {
      lua_pop(state_, 1);
      return false;
    }
  } else {
    if (!lua_istable(state_, -1)) return false;
    lua_pushvalue(state_, -1);
  }
  replaceByField(name);
  if (lua_isnil(state_, -1)) {
    lua_pop(state_, 1);
    return false;
  }
  return true;
}

bool ScriptObject::openElement(std::int32_t index) {
  if (!state_ || index < 0 || index == INT32_MAX) return false;
  if (lua_gettop(state_) == 0 || !lua_istable(state_, -1) || !lua_checkstack(state_, 2)) return false;
  lua_rawgeti(state_, -1, index + 1);
  if (lua_isnil(state_, -1)) {
    lua_pop(state_, 1);
    return false;
  }
  return true;
}

bool ScriptObject::closeTable() {
  if (!state_ || lua_gettop(state_) == 0 || !lua_istable(state_, -1)) return false;
  lua_pop(state_, 1);
  return true;
}

bool ScriptObject::popValue() {
  if (!state_ || lua_gettop(state_) == 0) return false;
  lua_pop(state_, 1);
  return true;
}

namespace {

// Pushes field key of the table on the top of L; false (nothing pushed)
// when the top is no table.
bool pushField(lua_State* L, const char* key) {
  if (!L || !key || lua_gettop(L) == 0 || !lua_istable(L, -1) || !lua_checkstack(L, 2)) return false;
  lua_pushstring(L, key);
  lua_rawget(L, -2);
  return true;
}

}  // namespace

bool ScriptObject::getIntField(const char* key, std::int32_t& out) {
  if (!pushField(state_, key)) return false;
  const bool present = !lua_isnil(state_, -1);
  // Wraps like the engine's 32-bit fields: a value beyond them is damaged
  // data, not a reason to fail.
  if (present) out = static_cast<std::int32_t>(lua_tointegerx(state_, -1, nullptr));
  lua_pop(state_, 1);
  return present;
}

bool ScriptObject::getStringField(const char* key, SimpleString& out) {
  if (!pushField(state_, key)) return false;
  const bool present = !lua_isnil(state_, -1);
  if (present) {
    std::size_t length = 0;
    const char* text = lua_tolstring(state_, -1, &length);
    out.assign(text, text ? length : 0);
  }
  lua_pop(state_, 1);
  return present;
}

namespace {

struct ProtectedBody {
  ScriptObject* object;
  void (*body)(ScriptObject&, void*);
  void* context;
};

int runProtectedBody(lua_State* L) {
  auto* call = static_cast<ProtectedBody*>(lua_touserdata(L, 1));
  lua_settop(L, 0);
  call->body(*call->object, call->context);
  return 0;
}

}  // namespace

std::int32_t ScriptObject::callProtected(void (*body)(ScriptObject& object, void* context), void* context) {
  if (!state_ || !body || lua_status(state_) != LUA_OK || !lua_checkstack(state_, 2)) return -1;
  ProtectedBody call{this, body, context};
  const int top = lua_gettop(state_);
  lua_pushcfunction(state_, &runProtectedBody);
  lua_pushlightuserdata(state_, &call);
  const int status = lua_pcallk(state_, 1, 0, 0, 0, nullptr);
  lua_settop(state_, top);
  return status == LUA_OK ? 0 : -1;
}

void ScriptObject::clearChildrenLists() {
  for (ScriptObject* child : children_) {
    if (child) child->clearChildrenLists();
  }
  children_.clear();
}

}  // namespace ovn
