#pragma once
// SteamAchievement: the middle library's link to the store's achievements.
//
// One instance exists while achievements can be granted (the trophy task
// creates it when the store client runs). It keeps the game's 44 achievement
// records (number n has the API name of a letter and n + 1 in three digits,
// "P001" to "B044") and the "trophycnt" statistic: the number of held
// achievements other than number 0. After the frame loop ends it ignores
// every further unlock request.
//
// It talks to the store stand-in's user statistics (platform/store/user.h):
// an unlock sets the achievement there, and a record counts as held only
// once the store has reported it stored: the report (and the player's
// statistics, requested at construction when a user is signed in) arrives
// through the store's callback pump (runCallbacks), which refreshes every
// record from the store. Until then a repeated unlock sets it again.
//
// Threads: created, used and destroyed on MainThread by the trophy task; the
// refresh runs in runCallbacks on the frame loop's thread once the frame's
// workers have ended (ThreadManager::run waits for them), so never beside
// the task tree. The ignore flag is written by the frame loop on
// AppRunThread after its last frame and read by unlock requests on
// MainThread, so it is an atomic byte.

#include <atomic>
#include <cstdint>

namespace jux::userservice {

class SteamAchievement {
public:
  static constexpr std::int32_t kAchievementCount = 44;
  static constexpr std::int32_t kTextCapacity = 256;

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

  // Sets achievement n in the store unless it is held, unknown (outside 0
  // to 43) or unlocks are ignored; the trophy count is recounted and its
  // store marked pending.
  void unlock(std::int32_t number);
  // When pending: writes "trophycnt" and stores the statistics; a failed
  // store keeps it pending.
  void storeTrophyCount();
  // Reads every record and "trophycnt" back from the store (the store's
  // reports run it).
  void refresh();

  bool isHeld(std::int32_t number) const;
  // "P001" for 0, "B044" for 43; null outside 0 to 43.
  const char* apiName(std::int32_t number) const;
  std::int32_t trophyCount() const { return trophyCount_; }
  bool isStorePending() const { return storePending_ != 0; }
  // The player's statistics have arrived.
  bool isReceived() const { return received_ != 0; }

private:
  struct Record {
    std::int32_t number = 0;
    char apiName[5] = {};
    char name[kTextCapacity] = {};
    char description[kTextCapacity] = {};
    std::uint8_t held = 0;
  };

  SteamAchievement();
  ~SteamAchievement() = default;
  SteamAchievement(const SteamAchievement&) = delete;
  SteamAchievement& operator=(const SteamAchievement&) = delete;
  // Held records other than number 0.
  std::int32_t countHeld() const;

  std::atomic<std::uint8_t> ignoreUnlocks_{0};
  Record records_[kAchievementCount];
  std::uint8_t storePending_ = 0;
  std::uint8_t received_ = 0;
  std::int32_t trophyCount_ = 0;
};

}  // namespace jux::userservice
