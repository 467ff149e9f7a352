#pragma once
// COREDUMPED_INFO: a small record of what the game was doing, kept in memory
// for post-mortem reading of a crashed process's memory dump.
//
// It begins with its own name as a readable tag. Each worker thread of the
// thread manager builds one on its stack when its loop starts and publishes
// it in COREDUMPED_INFO::current; when its loop ends it clears the pointer.
// The stage sequence stores the stage and the player character in the
// current record, the event invoker the names of the events it starts.
// Nothing reads it while the game runs.
//
// Threads: no lock; the writers run on MainThread or the task tree's
// distribution threads; it is a best-effort trail. The pointer itself is
// atomic, since it is published by one thread and read by others.

#include <atomic>
#include <cstdint>

namespace ovn {

// The last ten names, oldest overwritten first.
struct RecentNameRing {
  static constexpr std::int32_t kCount = 10;
  static constexpr std::int32_t kNameSize = 64;

  char names[kCount][kNameSize] = {};
  std::int32_t writeIndex = 0;
  std::int32_t lastIndex = kCount - 1;

  // Copies name (at most 63 characters; null gives the empty text) into the
  // slot at the write index and advances the index.
  void push(const char* name);
  // The index after index, wrapping from 10 to 0.
  static std::int32_t advance(std::int32_t index);
};

struct COREDUMPED_INFO {
  static constexpr std::int32_t kStageNameSize = 64;

  // The record in use, or null (before any worker has started, and after the
  // last one has ended).
  static std::atomic<COREDUMPED_INFO*> current;

  COREDUMPED_INFO();

  void setPlayerCharacter(std::int32_t id) { playerCharacter = id; }
  // Copies at most 63 characters; null gives the empty text.
  void setStageName(const char* name);
  // Pushes name into the current record's ring; nothing while no record is
  // current.
  static void addRecentName(const char* name);

  char tag[16];
  std::int32_t playerCharacter;
  char stageName[kStageNameSize];
  RecentNameRing recentNames;
};

}  // namespace ovn
