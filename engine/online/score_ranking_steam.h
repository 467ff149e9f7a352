#pragma once
// ovn::ScoreRankingSteam: the engine's leaderboard client over the store's
// user statistics (platform/store/leaderboards.h). It finds boards by name
// and keeps their handles, uploads a score with detail integers (the board
// keeps the better score), downloads ranges of entries or the entries of
// given users into the caller's arrays, and reports the outcome of the last
// upload or download in status().
//
// Each kind has at most one request in flight: a find blocks further finds;
// an upload or a download blocks both. Results arrive through the store's
// callback pump (runCallbacks); the caller polls isBusy and isFindPending,
// then reads status() and its arrays. Destroying the instance (or
// cancelPending / cancelFind) drops what is pending, so no result reaches a
// destroyed instance or an array the caller gave up.
//
// The store's user statistics count as present while a user is signed in and
// the store's hub answers; without them every request is refused.
//
// Threads: created, used and destroyed on the main thread; the results run
// in runCallbacks on the frame loop's thread once the frame's workers have
// ended, never beside the task tree.

#include <cstdint>
#include <map>
#include <string>

#include "platform/store/leaderboards.h"

namespace ovn {

// One upload's details, or one downloaded entry's (byteCount unused there).
struct ScoreDetails {
  static constexpr std::int32_t kValues = 64;
  std::int32_t values[kValues] = {};
  std::int32_t byteCount = 0;  // detail bytes in use, 0 to 255
};
static_assert(sizeof(ScoreDetails) == 260);

struct ScoreEntry {
  std::uint64_t steamId = 0;
  std::int32_t globalRank = 0;
  std::int32_t score = 0;
};
static_assert(sizeof(ScoreEntry) == 16);

class ScoreRankingSteam {
public:
  static constexpr std::int32_t kMaxDetailBytes = 255;

  // Creates the instance when none exists (tag "ScoreRankingSteam").
  static void createInstance();
  // Cancels what is pending and deletes the instance.
  static void destroyInstance();
  static ScoreRankingSteam* getInstance();

  // True at once for a board already found; false without the store's
  // statistics or while a find is pending; else asks for it.
  bool findLeaderboard(const char* name);
  bool isFindPending() const { return findCall_ != platform::store::kInvalidAPICall; }
  void cancelFind() { findCall_ = platform::store::kInvalidAPICall; }
  bool isKnown(const char* name) const;

  // Keeps the better of score and the user's entry on the found board with
  // details->byteCount / 4 detail integers (none without details). False
  // without the statistics, for an unknown board, while an upload or a
  // download is pending, or for a byte count outside 0 to 255.
  bool uploadScore(const char* name, std::int32_t score, const ScoreDetails* details);
  // The first length bytes (at most 256) as the details of uploadScore,
  // which refuses more than 255.
  bool uploadScoreBytes(const char* name, std::int32_t score, const void* bytes, std::int32_t length);
  // Global ranks start to start + count (both ends count, so up to count + 1
  // come back, of which count are kept) into entriesOut and detailsOut
  // (count each); *totalOut takes the board's entry count at once. False as
  // uploadScore, and for a count of 0 or less.
  bool downloadRange(const char* name, std::int32_t start, std::int32_t count, ScoreEntry* entriesOut,
                     ScoreDetails* detailsOut, std::int32_t* totalOut);
  // The entries of users (userCount of them, at most userCount kept).
  bool downloadForUsers(const char* name, const std::uint64_t* users, std::int32_t userCount,
                        ScoreEntry* entriesOut, ScoreDetails* detailsOut);
  // An upload or a download is pending.
  bool isBusy() const;
  void cancelPending();
  // -1 without the statistics or for an unknown board.
  std::int32_t getEntryCount(const char* name) const;
  // The store's persona name of id; false without the store's friends.
  bool getFriendName(std::string& out, const std::uint64_t* id) const;
  // 0 after a successful upload or download, -1 after a failed one.
  std::int32_t status() const { return status_; }
  // Entries the last successful download stored (0 until one has).
  std::int32_t downloadedCount() const { return downloadedCount_; }

private:
  class Results : public platform::store::LeaderboardListener {
  public:
    explicit Results(ScoreRankingSteam* owner) : owner_(owner) {}
    void onLeaderboardFindResult(const platform::store::LeaderboardFindResult& r) override;
    void onLeaderboardScoreUploaded(const platform::store::LeaderboardScoreUploaded& r) override;
    void onLeaderboardScoresDownloaded(const platform::store::LeaderboardScoresDownloaded& r) override;

  private:
    ScoreRankingSteam* owner_;
  };

  ScoreRankingSteam();
  ~ScoreRankingSteam();
  ScoreRankingSteam(const ScoreRankingSteam&) = delete;
  ScoreRankingSteam& operator=(const ScoreRankingSteam&) = delete;
  static bool statisticsPresent();
  // The handle of a found board, 0 for none.
  std::uint64_t handleOf(const char* name) const;
  bool canTransfer(const char* name) const;

  std::map<std::string, std::uint64_t> boards_;
  ScoreEntry* entriesOut_ = nullptr;
  ScoreDetails* detailsOut_ = nullptr;
  std::int32_t maxEntries_ = 0;
  std::int32_t status_ = 0;
  std::int32_t downloadedCount_ = 0;
  platform::store::SteamAPICall findCall_ = platform::store::kInvalidAPICall;
  platform::store::SteamAPICall uploadCall_ = platform::store::kInvalidAPICall;
  platform::store::SteamAPICall downloadCall_ = platform::store::kInvalidAPICall;
  Results results_{this};
};

// The empty leaderboard singleton kept beside it: nothing makes it.
class ScoreRanking {
public:
  static void createInstance();
  static void destroyInstance();
  static ScoreRanking* getInstance();

private:
  ScoreRanking() = default;
  std::uint8_t unused_ = 0;
};

}  // namespace ovn
