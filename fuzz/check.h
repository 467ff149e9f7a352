#pragma once
// The fuzz targets' own invariant check: a broken invariant stops the run
// at once, so libFuzzer keeps the input that broke it.

#include <cstdlib>

namespace ovn::fuzz {

inline void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace ovn::fuzz
