#pragma once
// The cores a destroyed loader leaves to their handles. No collection will
// see them again, so the release that drops such a core's last reference
// destroys it; without this a handle that outlives its loader (a task tree
// torn down after the loader) would lose the core and its bytes for good.
// Kept out of load_core.h: only the loader and LoadCore::release use it.
//
// Threads: any; the orphan table has its own mutex, never held while a core
// is destroyed (a core's destructor may release the loads it holds).

namespace ovn {

class LoadCore;

// Called by ~Loader for each core it leaves, after the singleton is gone:
// a core without references is destroyed at once, any other is kept for
// its last release. The core may be gone on return.
void orphanLoadCore(LoadCore* core);

// Called by LoadCore::release once the count has dropped to 0: true when
// core was orphaned, and it is then no longer listed (the caller destroys
// it).
bool takeOrphanedLoadCore(const LoadCore* core);

}  // namespace ovn
