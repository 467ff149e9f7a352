#pragma once
// NetConfig: the network identity string, built once at start-up from the
// region index and the boot configuration's version. Nothing else in the
// program reads it.
//
// The string is a region letter and a dash ("J-", "U-", "E-", "H-" for the
// regions 0, 1, 2, 4; nothing for any other), then "-VORNHALE", then the
// region folder ("JP0/", "US0/", "EU0/", "AS0/"; nothing for any other),
// then the 16-bit version (major * 256 + minor) as "%010x". Each piece is
// cut to keep the whole within 63 characters, always terminated.
//
// The application builds it before it stores the boot configuration's
// region as the region index, so the region read is the index's start value.
//
// Threads: created, built and destroyed on the application's first thread
// before the other threads start and after they end.

#include <cstdint>

namespace ovn {

class NetConfig {
public:
  // The identity's capacity, the terminator included.
  static constexpr std::int32_t kCapacity = 64;

  // Nothing when the instance exists; otherwise allocates it (tag
  // "NetConfig", heap 0) with the empty string. The instance stays null when
  // the allocation fails.
  static void createInstance();
  static void destroyInstance();
  // The instance, or null.
  static NetConfig* getInstance();

  // Fills the identity from getRegion() and the BootConfig instance's
  // version (1.0, its default, when there is none).
  void build();
  const char* identity() const { return identity_; }

private:
  NetConfig() = default;
  ~NetConfig() = default;
  NetConfig(const NetConfig&) = delete;
  NetConfig& operator=(const NetConfig&) = delete;

  void append(const char* text);

  char identity_[kCapacity] = {};
};

}  // namespace ovn
