#pragma once
// Mindows: the on-screen debug menu's manager.
//
// Nothing in this program creates the menu, so the instance is always null.
// Every system that would register debug items (folders, switches, tuning
// values) or remove them asks getInstance() first and skips the registration
// when it is null; such code still compiles and runs against this header.
//
// Threads: getInstance may be called from any thread.

namespace ovn {

class Mindows {
public:
  // The menu, or null while it does not exist (always, in this program).
  static Mindows* getInstance();

private:
  Mindows() = default;
};

}  // namespace ovn
