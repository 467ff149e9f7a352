#pragma once
// ScriptManager: the load handle of the game's common script and of script
// reloads.
//
// One raw-bytes handle (LH_Binary) held by a process-wide pointer; the static
// functions act on it. startLoad requests a script file; update polls the
// load and, once the file is there, applies it: it runs the chunk on the main
// Lua state, or on a reload swaps it into the script object of the event
// whose name the file has. The files are the game's own compiled scripts,
// loaded as binary chunks.
//
// setup defines the four script globals:
//   "print"(text)       the text as a 2-second on-screen notice, verbatim
//                       ("NULL" when the argument is not text);
//   "getDeltaTime"()    the frame delta the script task stored (seconds);
//   "startReload"(path) startLoad of that path;
//   "isLoading"()       update with reload on: true while the file loads.
//
// The event runtime is game code: while its invoker exists it installs the
// lookup of an event task's state word by event name (setEventTaskLookup);
// a reload is applied only to an event whose task is in state 1 (loaded).
//
// Threads: the task tree's thread; loads run on the loader threads and
// update only looks at the handle's state.

#include <cstdint>

#include "engine/core/load/load_handle.h"

namespace ovn {

class ScriptManager : public LH_Binary {
public:
  // The file the script task runs at start-up.
  static constexpr const char* kCommonScript = "common.luac";
  // State word of an event task whose script has loaded.
  static constexpr std::int32_t kEventTaskLoaded = 1;

  // Writes the state word of the event task of that name into state and
  // returns true; false when the invoker has no such task.
  using EventTaskLookup = bool (*)(const char* name, std::int32_t* state);

  // Creates the handle (tag "ScriptManager::createInstance", heap 0) when
  // none exists; returns it.
  static ScriptManager* createInstance();
  static ScriptManager* getInstance();
  static void destroyInstance();

  // Defines the four globals (only when the script system exists), then
  // startLoad(kCommonScript). Returns true.
  static bool setup();
  // False when a load is under way. Otherwise resolves path through the
  // loader's resolver and, when the result is not empty and differs from
  // path, requests it; true. A path the resolver leaves unchanged is not
  // loaded.
  static bool startLoad(const char* path);
  // True while the file is loading. Otherwise, with a script system, applies
  // the loaded file (reload: to the event object of that name; else run on
  // the main state, reporting "ScriptError: " and the path when the chunk
  // does not load or run) and releases it; returns false.
  static bool update(bool reload);

  // The current deltaTime handed to scripts, in seconds; 0 before the
  // script task's first execute.
  static float deltaTime();
  static void setDeltaTime(float seconds);

  // Installed by the event invoker while it exists; null removes it.
  static void setEventTaskLookup(EventTaskLookup lookup);
  static EventTaskLookup eventTaskLookup();

  // The notice text of "print": verbatim, "NULL" for null.
  static void print(const char* text);

private:
  // A handle of script files (ScriptSystem::kMaxScriptSize at most).
  ScriptManager();
};

}  // namespace ovn
