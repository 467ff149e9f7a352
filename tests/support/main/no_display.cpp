// Compiled into every test program. A test program never shows windows on
// the desktop it was started from: a window reaches a display only in the
// tests that start an X server of their own and name it (tests/support/
// display/xvfb.h).
#include <cstdlib>

namespace {

struct NoDisplay {
  NoDisplay() { ::unsetenv("DISPLAY"); }
};
const NoDisplay noDisplay;

}  // namespace
