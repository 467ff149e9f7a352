#pragma once
// Whether the build runs under a sanitizer, and how many times slower it
// runs the game's work than the default build (ThreadSanitizer's
// two-process matches on a loaded machine five to ten times, its drawn
// replays over ten). Real-time bounds of the program and its tests stretch
// by kSanitizerSlowdown there; CTest's time-outs of a sanitized build are
// stretched alike (OVN_TEST_TIMEOUT_SCALE, cmake/OvnSanitizers.cmake).

#include <cstdint>

namespace ovn {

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

}  // namespace ovn
