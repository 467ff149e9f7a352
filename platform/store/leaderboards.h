#pragma once
// Store-client stand-in: the user statistics' leaderboards, kept by the
// machine's store hub (hub.h) for every game process of the machine.
//
// A find makes the board when it does not exist. Boards rank by score,
// higher first, from 1; each user has at most one entry with up to
// kMaxLeaderboardDetails detail integers. Range downloads name global ranks
// and count both ends (ranks 0 and below are none); a download takes at
// most 1,024 entries. Results reach the LeaderboardListeners inside
// runCallbacks (store.h), in arrival order; each carries its call.
//
// Without the hub the calls answer kInvalidAPICall and the reads nothing.
//
// Records: the last range download asked (lastRangeRequest), for tests.
//
// Threads: every call is safe from any thread (the store's one lock);
// listeners run on the thread of runCallbacks.

#include <cstdint>
#include <string>

#include "platform/store/remote_storage.h"

namespace platform::store {

constexpr std::int32_t kMaxLeaderboardDetails = 64;
constexpr std::int32_t kUploadScoreMethodKeepBest = 1;
constexpr std::int32_t kUploadScoreMethodForceUpdate = 2;
constexpr std::int32_t kDataRequestGlobal = 0;

struct LeaderboardFindResult {
  SteamAPICall call = kInvalidAPICall;
  std::uint64_t leaderboard = 0;
  bool found = false;
  bool ioFailure = false;
};
struct LeaderboardScoreUploaded {
  SteamAPICall call = kInvalidAPICall;
  bool success = false;
  bool ioFailure = false;
  std::uint64_t leaderboard = 0;
  std::int32_t score = 0;
  bool scoreChanged = false;
};
struct LeaderboardScoresDownloaded {
  SteamAPICall call = kInvalidAPICall;
  bool ioFailure = false;
  std::uint64_t leaderboard = 0;
  std::uint64_t entries = 0;  // for GetDownloadedLeaderboardEntry
  std::int32_t entryCount = 0;
};
struct LeaderboardEntry {
  std::uint64_t user = 0;
  std::int32_t globalRank = 0;
  std::int32_t score = 0;
  std::int32_t details = 0;  // detail integers the entry has
};

class LeaderboardListener {
 public:
  virtual ~LeaderboardListener() = default;
  virtual void onLeaderboardFindResult(const LeaderboardFindResult&) {}
  virtual void onLeaderboardScoreUploaded(const LeaderboardScoreUploaded&) {}
  virtual void onLeaderboardScoresDownloaded(const LeaderboardScoresDownloaded&) {}
};

void addLeaderboardListener(LeaderboardListener* listener);
void removeLeaderboardListener(LeaderboardListener* listener);

SteamAPICall FindLeaderboard(const char* name);
// The name of a board this process found; "" else.
std::string GetLeaderboardName(std::uint64_t leaderboard);
// The board's entry count as the hub last told it; 0 for an unknown board.
std::int32_t GetLeaderboardEntryCount(std::uint64_t leaderboard);
// detailCount 0 to kMaxLeaderboardDetails (details may be null with 0).
SteamAPICall UploadLeaderboardScore(std::uint64_t leaderboard, std::int32_t method, std::int32_t score,
                                    const std::int32_t* details, std::int32_t detailCount);
SteamAPICall DownloadLeaderboardEntries(std::uint64_t leaderboard, std::int32_t request,
                                        std::int32_t rangeStart, std::int32_t rangeEnd);
// 1 to 100 users.
SteamAPICall DownloadLeaderboardEntriesForUsers(std::uint64_t leaderboard, const std::uint64_t* users,
                                                std::int32_t userCount);
// Entry index of a download (the last 8 downloads are kept); copies at most
// detailsMax detail integers. False for an unknown download or index.
bool GetDownloadedLeaderboardEntry(std::uint64_t entries, std::int32_t index, LeaderboardEntry* out,
                                   std::int32_t* details, std::int32_t detailsMax);

// Tests: the first and last rank of the last range download asked.
void lastRangeRequest(std::int32_t* start, std::int32_t* end);

}  // namespace platform::store
