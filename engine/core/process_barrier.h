#pragma once
// A full memory barrier on every thread of the process at once.
//
// processWideBarrier makes every thread of the process that is running pass
// a full memory barrier before it returns (a thread that is not running
// passes one when it is switched in). It pairs with a path that then needs
// only a compiler barrier (std::atomic_signal_fence) where it would
// otherwise fence: a few microseconds for the caller, nothing for that path.
// hasProcessWideBarrier is false where the system has none: processWideBarrier
// then does nothing, and both paths must order themselves (sequentially
// consistent operations on the atomics they share). Once it has been true,
// processWideBarrier always works.

namespace ovn::thread {

bool hasProcessWideBarrier();
void processWideBarrier();

}  // namespace ovn::thread
