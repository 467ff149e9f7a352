#pragma once
// Included by the benchmarks that put a reader beside its peers. glibc gives
// the top of its heap back to the system after large frees and moves its
// mapping threshold to the size of the last large block freed, so whether
// one side's next run gets fresh pages (a fault each, very costly on a
// virtual machine) depends on what the other side freed last, and the
// figures swing by an order of magnitude from run to run. Holding the heap
// (nothing given back, nothing mapped apart up to 32 MiB) takes that out:
// every side runs on memory it has touched before, and the ratio measures
// the work. What a tree costs in fresh memory is a separate figure. With
// OVN_BENCH_DEFAULT_HEAP set in the environment the heap keeps glibc's own
// behaviour.

#include <malloc.h>

#include <cstdlib>

namespace ovn::bench {

inline const bool kSteadyHeap = !std::getenv("OVN_BENCH_DEFAULT_HEAP") && mallopt(M_MMAP_THRESHOLD, 32 << 20) != 0 &&
                                mallopt(M_TRIM_THRESHOLD, 1 << 30) != 0;

}  // namespace ovn::bench
