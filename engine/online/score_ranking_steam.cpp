/*
 * Finds leaderboards by name in the platform store, uploads scores and downloads entries, all
 * through asynchronous store calls. A board has to be found first: its handle lands in boards_,
 * and uploads and downloads are refused until it is there. Each request keeps its call id in a
 * member, and the Results listener accepts only the result whose id matches, then clears the id
 * and, for transfers, sets status_. Downloaded entries go straight into the caller's arrays. The
 * end of the code manages a second, separate instance of ScoreRanking.
 */
#include "engine/online/score_ranking_steam.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/memory.h"
#include "platform/store/matchmaking.h"
#include "platform/store/user.h"

namespace ovn {
namespace {

namespace store = platform::store;

ScoreRankingSteam* rankingInstance = nullptr;
ScoreRanking* emptyInstance = nullptr;

}  // namespace

void ScoreRankingSteam::createInstance() {
  if (rankingInstance) return;
  void* block = memory::allocateFrom(sizeof(ScoreRankingSteam), "ScoreRankingSteam", memory::getCurrentAllocator());
  // A failed allocation leaves the instance null, so callers of getInstance() have to allow for
  // that.
  if (!block) return;
  rankingInstance = new (block) ScoreRankingSteam();
}

void ScoreRankingSteam::destroyInstance() {
  ScoreRankingSteam* board = rankingInstance;
  if (!board) return;
  // Cleared before the destructor runs, so getInstance() already returns null during teardown. The
  // object was built by placement new, hence the explicit destructor call before its block is
  // released.
  rankingInstance = nullptr;
  board->~ScoreRankingSteam();
  memory::release(board);
}

ScoreRankingSteam* ScoreRankingSteam::getInstance() { return rankingInstance; }

ScoreRankingSteam::ScoreRankingSteam() { store::addLeaderboardListener(&results_); }

ScoreRankingSteam::~ScoreRankingSteam() {
  // The ids are dropped before the listener is unregistered; results_ belongs to this object and
  // must not stay registered after it.
  cancelFind();
  cancelPending();
  store::removeLeaderboardListener(&results_);
}

bool ScoreRankingSteam::statisticsPresent() { return store::isLoggedOn(); }

// Returns 0 for a null or unknown name. The value is unambiguous because onLeaderboardFindResult
// never stores a zero handle.
std::uint64_t ScoreRankingSteam::handleOf(const char* name) const {
  if (!name) return 0;
  auto it = boards_.find(name);
  return it == boards_.end() ? 0 : it->second;
}

bool ScoreRankingSteam::isKnown(const char* name) const { return handleOf(name) != 0; }

// True means the board is known already or a search has started, so check isKnown() before a
// transfer. One search runs at a time: while it is pending, asking for another unknown name
// returns false.
bool ScoreRankingSteam::findLeaderboard(const char* name) {
  if (!name || !statisticsPresent()) return false;
  if (isKnown(name)) return true;
  if (isFindPending()) return false;
  findCall_ = store::FindLeaderboard(name);
  return isFindPending();
}

bool ScoreRankingSteam::isBusy() const {
  return uploadCall_ != store::kInvalidAPICall || downloadCall_ != store::kInvalidAPICall;
}

// Only forgets the ids: the store's calls are not stopped, but their late results no longer match
// and are ignored, so the caller's arrays are not written. A pending find and status_ are
// untouched.
void ScoreRankingSteam::cancelPending() {
  uploadCall_ = store::kInvalidAPICall;
  downloadCall_ = store::kInvalidAPICall;
}

bool ScoreRankingSteam::canTransfer(const char* name) const {
  return statisticsPresent() && isKnown(name) && !isBusy();
}

bool ScoreRankingSteam::uploadScore(const char* name, std::int32_t score, const ScoreDetails* details) {
  if (!canTransfer(name)) return false;
  std::int32_t count = 0;
  if (details) {
    if (details->byteCount < 0 || details->byteCount > kMaxDetailBytes) return false;
    // The store takes a count of 32-bit values, not bytes: 12 bytes give 3.
    count = details->byteCount / 4;
  }
  uploadCall_ = store::UploadLeaderboardScore(handleOf(name), store::kUploadScoreMethodKeepBest, score,
                                              details ? details->values : nullptr, count);
  return uploadCall_ != store::kInvalidAPICall;
}

bool ScoreRankingSteam::uploadScoreBytes(const char* name, std::int32_t score, const void* bytes,
                                         std::int32_t length) {
  ScoreDetails details;
  // The clamp bounds only the copy. The unclamped length goes into byteCount, so uploadScore still
  // refuses a negative length.
  const std::int32_t copied = std::clamp(length, 0, static_cast<std::int32_t>(sizeof details.values));
  if (bytes && copied > 0) std::memcpy(details.values, bytes, static_cast<std::size_t>(copied));
  details.byteCount = length;
  return uploadScore(name, score, &details);
}

// Both arrays need room for count elements and must stay alive until the result arrives or
// cancelPending() is called, as the listener writes to them later.
bool ScoreRankingSteam::downloadRange(const char* name, std::int32_t start, std::int32_t count,
                                      ScoreEntry* entriesOut, ScoreDetails* detailsOut, std::int32_t* totalOut) {
  if (!canTransfer(name) || count <= 0 || !entriesOut || !detailsOut) return false;
  if (totalOut) *totalOut = getEntryCount(name);
  // The range's end in 64 bits: a start near the top of the ranks asks up
  // to the last one instead of wrapping.
  const std::int64_t end = std::min<std::int64_t>(static_cast<std::int64_t>(start) + count, INT32_MAX);
  // With start 2147483640 and count 100, the sum 2147483740 is cut to 2147483647, which the
  // narrowing cast keeps intact.
  const store::SteamAPICall call =
      store::DownloadLeaderboardEntries(handleOf(name), store::kDataRequestGlobal, start, static_cast<std::int32_t>(end));
  if (call == store::kInvalidAPICall) return false;
  // Destination and limit are recorded only once the store has accepted the call.
  entriesOut_ = entriesOut;
  detailsOut_ = detailsOut;
  maxEntries_ = count;
  downloadCall_ = call;
  return true;
}

bool ScoreRankingSteam::downloadForUsers(const char* name, const std::uint64_t* users, std::int32_t userCount,
                                         ScoreEntry* entriesOut, ScoreDetails* detailsOut) {
  if (!canTransfer(name) || !users || userCount <= 0 || !entriesOut || !detailsOut) return false;
  const store::SteamAPICall call = store::DownloadLeaderboardEntriesForUsers(handleOf(name), users, userCount);
  if (call == store::kInvalidAPICall) return false;
  entriesOut_ = entriesOut;
  detailsOut_ = detailsOut;
  maxEntries_ = userCount;
  downloadCall_ = call;
  return true;
}

// Returns -1 for an unknown board or when not logged on, which keeps that apart from an empty
// board's 0.
std::int32_t ScoreRankingSteam::getEntryCount(const char* name) const {
  const std::uint64_t handle = handleOf(name);
  if (!handle || !statisticsPresent()) return -1;
  return store::GetLeaderboardEntryCount(handle);
}

bool ScoreRankingSteam::getFriendName(std::string& out, const std::uint64_t* id) const {
  if (!id || !store::isSignedIn()) return false;
  out = store::GetFriendPersonaName(*id);
  return true;
}

void ScoreRankingSteam::Results::onLeaderboardFindResult(const store::LeaderboardFindResult& r) {
  if (r.call != owner_->findCall_) return;
  owner_->findCall_ = store::kInvalidAPICall;
  if (!r.found || r.leaderboard == 0 || r.ioFailure) return;
  // The key is the name the store reports for the handle, not the one passed to findLeaderboard.
  // emplace leaves an existing entry as it is.
  const std::string name = store::GetLeaderboardName(r.leaderboard);
  if (!name.empty()) owner_->boards_.emplace(name, r.leaderboard);
}

void ScoreRankingSteam::Results::onLeaderboardScoreUploaded(const store::LeaderboardScoreUploaded& r) {
  if (r.call != owner_->uploadCall_) return;
  owner_->uploadCall_ = store::kInvalidAPICall;
  owner_->status_ = r.success && !r.ioFailure ? 0 : -1;
}

void ScoreRankingSteam::Results::onLeaderboardScoresDownloaded(const store::LeaderboardScoresDownloaded& r) {
  // A result from a cancelled call, or from another user of the store, stops here before any array
  // is touched.
  if (r.call != owner_->downloadCall_) return;
  owner_->downloadCall_ = store::kInvalidAPICall;
  if (r.ioFailure) {
    owner_->status_ = -1;
    return;
  }
  // Never more than the caller's arrays hold: with maxEntries_ 10, an entryCount of 25 gives 10
  // and one of 3 gives 3.
  const std::int32_t n = std::max(0, std::min(owner_->maxEntries_, r.entryCount));
  owner_->downloadedCount_ = n;
  for (std::int32_t i = 0; i < n; ++i) {
    store::LeaderboardEntry entry;
    ScoreDetails& details = owner_->detailsOut_[i];
    // Details the entry lacks read as zero, as the store's own copy does.
    ScoreDetails fresh;
    if (!store::GetDownloadedLeaderboardEntry(r.entries, i, &entry, fresh.values, ScoreDetails::kValues)) continue;
    std::memcpy(details.values, fresh.values, sizeof details.values);
    owner_->entriesOut_[i] = ScoreEntry{entry.user, entry.globalRank, entry.score};
  }
  owner_->status_ = 0;
}

void ScoreRanking::createInstance() {
  // This instance is independent of rankingInstance; creating or destroying one leaves the other
  // alone.
  if (emptyInstance) return;
  void* block = memory::allocateFrom(sizeof(ScoreRanking), "ScoreRanking", memory::getCurrentAllocator());
  if (block) emptyInstance = new (block) ScoreRanking();
}

void ScoreRanking::destroyInstance() {
  if (!emptyInstance) return;
  emptyInstance->~ScoreRanking();
  memory::release(emptyInstance);
  emptyInstance = nullptr;
}

ScoreRanking* ScoreRanking::getInstance() { return emptyInstance; }

}  // namespace ovn
