#pragma once
// A test bounded by real time stretches its bounds by kSanitizerSlowdown in
// a sanitized build (engine/core/sanitized_build.h), never what it checks.

#include "engine/core/sanitized_build.h"

namespace ovn::test {

using ovn::kSanitizedBuild;
using ovn::kSanitizerSlowdown;

// A real-time bound of the default build, as the build at hand needs it.
template <class Duration>
constexpr Duration sanitizerScaled(Duration bound) {
  return bound * kSanitizerSlowdown;
}

}  // namespace ovn::test
