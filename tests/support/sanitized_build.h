#pragma once
// Whether the test is built with a sanitizer, whose builds run the game's
// frames several times slower (ThreadSanitizer's two-process matches on a
// loaded machine five to ten times, its drawn replays over ten): a test
// bounded by real time stretches its bounds by kSanitizerSlowdown there,
// never what it checks.

#include <cstdint>

namespace ovn::test {

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif
#else
inline constexpr bool kSanitizedBuild = false;
#endif

// The factor of the real-time bounds; CTest's time-outs of a sanitized
// build's tests are stretched alike (OVN_TEST_TIMEOUT_SCALE,
// cmake/OvnSanitizers.cmake).
#if defined(__SANITIZE_THREAD__)
inline constexpr std::int32_t kSanitizerSlowdown = 12;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr std::int32_t kSanitizerSlowdown = 12;
#else
inline constexpr std::int32_t kSanitizerSlowdown = kSanitizedBuild ? 4 : 1;
#endif
#else
inline constexpr std::int32_t kSanitizerSlowdown = kSanitizedBuild ? 4 : 1;
#endif

// A real-time bound of the default build, as the build at hand needs it.
template <class Duration>
constexpr Duration sanitizerScaled(Duration bound) {
  return bound * kSanitizerSlowdown;
}

}  // namespace ovn::test
