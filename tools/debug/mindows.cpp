#include "tools/debug/mindows.h"

namespace ovn {

// No code creates the menu: registrations test for it and are skipped.
Mindows* Mindows::getInstance() { return nullptr; }

}  // namespace ovn
