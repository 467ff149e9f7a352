/*
 * Turns a script path into a running script object in two steps. load drops the previous script
 * and core, settles the final path and asks the loader for the bytes; getScript, called until the
 * core is ready, hands them to the script system and lets the core go. script_ is owned here, so
 * load, releaseScript and the destructor all end it through destroyScript.
 */
#include "game/resource/script_handle.h"

#include <cstring>
#include <string>

#include "engine/app/script/script_system.h"
#include "engine/core/load/loader.h"

namespace vask {
namespace {

// True when the text after the last '.' is exactly "lua" or "luac".
bool hasScriptExtension(const char* path) {
  // The match is case-sensitive and takes the last dot of the whole path: "a.LUA" becomes
  // "a.LUA.luac".
  const char* dot = std::strrchr(path, '.');
  return dot && (std::strcmp(dot + 1, "lua") == 0 || std::strcmp(dot + 1, "luac") == 0);
}

void destroyScript(ovn::ScriptObject*& script) {
  if (!script) return;
  if (ovn::ScriptSystem* system = ovn::ScriptSystem::getInstance()) system->destroyScriptObject(script);
  script = nullptr;
}

}  // namespace

LH_Script::~LH_Script() { destroyScript(script_); }

void LH_Script::load(const char* path, std::int32_t translate) {
  destroyScript(script_);
  release(false);
  path_.assignCStr("");
  if (!path) return;
  std::string wanted(path);
  if (!hasScriptExtension(path)) wanted += ".luac";
  // The terminator needs room too, so a length equal to the capacity is refused; the memcpy below
  // relies on it.
  if (wanted.size() >= ovn::Loader::kPathCapacity) return;
  char resolved[ovn::Loader::kPathCapacity];
  if (translate) {
    if (!ovn::Loader::resolvePath(resolved, wanted.c_str())) return;
  } else {
    std::memcpy(resolved, wanted.c_str(), wanted.size() + 1);
  }
  path_.assignCStr(resolved);
  if (ovn::Loader* loader = ovn::Loader::getInstance()) {
    take(loader->request<ovn::LoadCore>(resolved, true, nullptr, ovn::ScriptSystem::kMaxScriptSize));
  }
}

ovn::ScriptObject* LH_Script::getScript(bool binary) {
  ovn::LoadCore* loaded = core();
  if (!loaded || loaded->state() != ovn::LOAD_STATE_READY || !loaded->data()) return nullptr;
  const char* chunk = reinterpret_cast<const char*>(loaded->data());
  const std::int32_t length = static_cast<std::int32_t>(loaded->size());
  if (script_) {
    script_->setBinaryScript(chunk, &length, binary);
  } else if (ovn::ScriptSystem* system = ovn::ScriptSystem::getInstance()) {
    // The loader keeps paths without a leading '/', so the path names the
    // object as it stands.
    script_ = system->createScriptObject(nullptr, chunk, length, loaded->path(), binary);
    if (script_) script_->run();
  }
  // If no object could be made the core is kept, so a later call can try again.
  if (script_) release(false);
  return script_;
}

void LH_Script::releaseScript() { destroyScript(script_); }

}  // namespace vask
