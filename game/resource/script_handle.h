#pragma once
// LH_Script: the handle of a compiled Lua script file (".luac"). It asks the
// loader for the file's bytes (a plain shared core) and, once they have
// loaded, turns them into a script object of the script system, then lets
// the core go: the chunk lives in the script object from then on.
//
// Path rule: a path whose extension is exactly "lua" or "luac" is used as it
// is; any other path gets ".luac" appended ("a" and "a.txt" load "a.luac"
// and "a.txt.luac").
//
// Threads: the thread that runs scripts (the script system's own rule).

#include <cstdint>

#include "engine/core/load/load_handle.h"
#include "engine/core/simple_string.h"

namespace ovn {
class ScriptObject;
}

namespace vask {

class LH_Script : public ovn::LoadHandle {
public:
  LH_Script() = default;
  // Deletes the script object, if any.
  ~LH_Script() override;

  // Deletes any script object, applies the path rule, passes the result
  // through the loader's path resolver when translate is non-zero, and
  // takes the shared core of that path. A path that does not fit the
  // loader's 255 characters leaves the handle empty (never a cut path).
  void load(const char* path, std::int32_t translate) override;

  // Null until the core is ready. Then: an existing script object gets the
  // core's bytes as its new chunk (and runs); otherwise a script object is
  // made from them (named by the core's path without its first character)
  // and run. When a script object exists afterwards the core is released,
  // so a second call returns null; the object stays until releaseScript, a
  // new load or destruction.
  ovn::ScriptObject* getScript(bool binary);
  // Deletes the script object through the script system.
  void releaseScript();

  ovn::ScriptObject* script() const { return script_; }
  // The path as requested, after the path rule and the resolver.
  const char* requestedPath() const { return path_.c_str(); }

private:
  ovn::ScriptObject* script_ = nullptr;
  ovn::SimpleString path_;
};

}  // namespace vask
