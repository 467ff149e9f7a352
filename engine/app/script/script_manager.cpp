/*
 * Loads one script file at a time through a single shared handle and applies it on a later poll.
 * startLoad only requests the file; nothing runs until update finds the load finished, passes the
 * bytes to ScriptSystem and releases the handle. Scripts reach the same two steps through the
 * globals bound in setup. createInstance has to come first, since startLoad and update return
 * false without the handle.
 */
#include "engine/app/script/script_manager.h"

#include <cstring>
#include <new>

#include "engine/app/script/script_binding.h"
#include "engine/app/script/script_system.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/memory.h"
#include "engine/core/path.h"
#include "engine/core/simple_string.h"

namespace ovn {
namespace {

ScriptManager* scriptManagerInstance = nullptr;
float deltaTimeSeconds = 0.0f;
ScriptManager::EventTaskLookup installedLookup = nullptr;

void startReloadGlobal(const char* path) {
  if (scriptManagerInstance) ScriptManager::startLoad(path);
}

bool isLoadingGlobal() { return scriptManagerInstance ? ScriptManager::update(true) : false; }

}  // namespace

ScriptManager* ScriptManager::createInstance() {
  if (!scriptManagerInstance) {
    void* block = memory::allocate(sizeof(ScriptManager), "ScriptManager::createInstance", 0);
    // Built by placement new, so destroyInstance must run the destructor and release the block
    // itself. A failed allocation leaves the pointer null, and a later call tries again.
    if (block) scriptManagerInstance = new (block) ScriptManager();
  }
  return scriptManagerInstance;
}

ScriptManager* ScriptManager::getInstance() { return scriptManagerInstance; }

ScriptManager::ScriptManager() : LH_Binary(ScriptSystem::kMaxScriptSize) {}

void ScriptManager::destroyInstance() {
  if (!scriptManagerInstance) return;
  scriptManagerInstance->~ScriptManager();
  memory::release(scriptManagerInstance);
  scriptManagerInstance = nullptr;
}

void ScriptManager::print(const char* text) {
  // Passed as an argument, so a percent sign in a script's text is not read as a format.
  if (ErrorMessage* list = ErrorMessage::instance_) list->addFormat("%s", text ? text : "NULL");
}

float ScriptManager::deltaTime() { return deltaTimeSeconds; }
void ScriptManager::setDeltaTime(float seconds) { deltaTimeSeconds = seconds; }

void ScriptManager::setEventTaskLookup(EventTaskLookup lookup) { installedLookup = lookup; }
ScriptManager::EventTaskLookup ScriptManager::eventTaskLookup() { return installedLookup; }

bool ScriptManager::setup() {
  if (ScriptSystem::getInstance()) {
    lua_State* L = ScriptSystem::mainState();
    script::defineGlobal(L, "print", &ScriptManager::print);
    script::defineGlobal(L, "getDeltaTime", &ScriptManager::deltaTime);
    script::defineGlobal(L, "startReload", &startReloadGlobal);
    script::defineGlobal(L, "isLoading", &isLoadingGlobal);
  }
  startLoad(kCommonScript);
  return true;
}

bool ScriptManager::startLoad(const char* path) {
  if (!scriptManagerInstance || !path) return false;
  if (scriptManagerInstance->isLoading()) return false;
  char resolved[Loader::kPathCapacity] = {};
  // An unresolved path also gives true, so true does not prove that a load was requested.
  if (!Loader::resolvePath(resolved, path) || resolved[0] == '\0') return true;
  if (std::strcmp(resolved, path) == 0) return true;
  scriptManagerInstance->load(resolved, 1);
  return true;
}

bool ScriptManager::update(bool reload) {
  if (!scriptManagerInstance) return false;
  if (scriptManagerInstance->isLoading()) return true;
  ScriptSystem* system = ScriptSystem::getInstance();
  if (!system) return false;
  const std::uint8_t* data = scriptManagerInstance->getData();
  if (data && scriptManagerInstance->isReady()) {
    const char* chunk = reinterpret_cast<const char*>(data);
    const std::int32_t size = static_cast<std::int32_t>(scriptManagerInstance->getSize());
    const char* path = scriptManagerInstance->getPath();
    // The handle does not record why the file was requested: the flag of the call that finds it
    // ready decides how it is applied.
    if (reload) {
      if (installedLookup && path) {
        // ScriptObject derives its short name the same way, so reloadChunk can match them:
        // "event/door.luac" gives "door".
        const SimpleString name = removeExtension(getFileName(SimpleString(path)));
        std::int32_t state = 0;
        if (installedLookup(name.c_str(), &state) && state == kEventTaskLoaded) {
          system->reloadChunk(name.c_str(), chunk, &size, true);
        }
      }
    } else if (system->runChunk(chunk, &size, path, true) != 0) {
      // The script is left out as before; the list says which file did not
      // load or run, so damaged script data does not go unnoticed.
      if (ErrorMessage* list = ErrorMessage::instance_) list->addFormat("ScriptError: %s", path ? path : "(NULL)");
    }
  }
  // Reached also when the chunk failed or no loaded event matched, so the file is dropped, not
  // retried. It comes last because the calls above read the handle's bytes; reloadChunk keeps its
  // own copy.
  scriptManagerInstance->release(false);
  return false;
}

}  // namespace ovn
