#include "engine/core/process_barrier.h"

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ovn::thread {

bool hasProcessWideBarrier() {
  // The expedited barrier interrupts only this process's running threads;
  // the process registers for it once.
  static const bool registered = [] {
    const long commands = syscall(SYS_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
    if (commands < 0 || !(commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED)) return false;
    return syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
  }();
  return registered;
}

// The call orders the caller's own accesses as well: the system call passes
// a full barrier on entry and on return.
void processWideBarrier() {
  if (hasProcessWideBarrier()) syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
}

}  // namespace ovn::thread
