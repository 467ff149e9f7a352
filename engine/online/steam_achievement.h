#pragma once
// SteamAchievement: the middle library's link to the store's achievements.
//
// One instance exists while achievements can be granted (the trophy task
// creates it when the store is running). So far it carries the flag that the
// frame loop sets when it ends, after which no further unlock request is
// passed on to the store; the records, the unlock and the store calls come
// with the store's user services.
//
// Threads: created and destroyed on MainThread by the trophy task (or at
// start-up and shutdown); the ignore flag is written by the frame loop on
// AppRunThread after its last frame and read by unlock requests on MainThread,
// so it is an atomic byte.

#include <atomic>
#include <cstdint>

namespace jux::userservice {

class SteamAchievement {
public:
  // Nothing when an instance exists; otherwise allocates it (tag
  // "SteamAchievement").
  static void createInstance();
  // Deletes the instance and clears the global; nothing when absent.
  static void destroyInstance();
  // The instance, or null.
  static SteamAchievement* getInstance();

  // Makes the instance ignore every later unlock request.
  void ignoreFurtherUnlocks() { ignoreUnlocks_.store(1, std::memory_order_release); }
  bool isIgnoringUnlocks() const { return ignoreUnlocks_.load(std::memory_order_acquire) != 0; }

private:
  SteamAchievement() = default;
  ~SteamAchievement() = default;
  SteamAchievement(const SteamAchievement&) = delete;
  SteamAchievement& operator=(const SteamAchievement&) = delete;

  std::atomic<std::uint8_t> ignoreUnlocks_{0};
};

}  // namespace jux::userservice
