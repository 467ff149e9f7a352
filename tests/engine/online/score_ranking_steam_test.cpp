/*
 * Drives the leaderboard client against a real hub, which a thread of this process serves on a
 * socket in a temporary directory. The fixture fills the board, starts the server, sets the user
 * and only then creates the client. A request merely starts work, and its results arrive while the
 * store's callbacks are pumped, so the tests call settle() between a request and the checks on its
 * results. Arrays passed to a download must therefore outlive the wait.
 */
#include "engine/online/score_ranking_steam.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/store/hub.h"
#include "platform/store/hub_client.h"
#include "platform/store/leaderboards.h"
#include "platform/store/matchmaking.h"
#include "platform/store/store.h"
#include "platform/store/user.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/temp_directory.h"

namespace {

namespace store = platform::store;
using ovn::ScoreDetails;
using ovn::ScoreEntry;
using ovn::ScoreRankingSteam;

// The seeded users are kOwn + 101 to kOwn + 120, so this user has no entry until a test uploads
// one.
constexpr std::uint64_t kOwn = 76561198000000501ull;
constexpr const char* kBoard = "Battle Board";

// The hub holds a board of twenty users (ranks 1 to 20, score 2000 - 10 x
// rank) before it serves; this process is another user.
class ScoreRankingSteamTest : public ::testing::Test {
protected:
  void SetUp() override {
    path_ = dir_.join("hub.sock");
    ASSERT_TRUE(hub_.listen(path_));
    // Rank 1 gets score 1990 and rank 20 gets 1800. The two details are the rank and its double,
    // so a test can tell whose details came back.
    for (std::int32_t rank = 1; rank <= 20; ++rank) {
      ASSERT_TRUE(hub_.addBoardEntry(kBoard, kOwn + 100 + static_cast<std::uint64_t>(rank), "P" + std::to_string(rank),
                                     2000 - 10 * rank, {rank, rank * 2}));
    }
    server_ = std::thread([this] { hub_.serve(); });
    ::setenv(store::kHubSocketVariable, path_.c_str(), 1);
    store::setUser(kOwn, "Own");
    ScoreRankingSteam::createInstance();
    board_ = ScoreRankingSteam::getInstance();
    ASSERT_NE(board_, nullptr);
  }
  void TearDown() override {
    ScoreRankingSteam::destroyInstance();
    store::disconnectHub();
    ::unsetenv(store::kHubSocketVariable);
    store::resetUser();
    // stop() must come before join(): the thread is inside serve(), and join() waits until that
    // returns.
    hub_.stop();
    server_.join();
  }
  // False means the wait ended with a request or a find still pending. Nothing else here pumps the
  // callbacks, so without this call no result is delivered.
  bool settle() {
    return ovn::test::eventually([&] {
      store::runCallbacks();
      return !board_->isBusy() && !board_->isFindPending();
    });
  }
  // Uploads and downloads are refused for a board not yet found, so most tests begin with this.
  bool find() { return board_->findLeaderboard(kBoard) && settle() && board_->isKnown(kBoard); }
  // The detail integers the hub keeps for this user.
  std::int32_t ownDetailCount() {
    // Returns -1 when the download is refused, does not settle or brings no entry, which keeps a
    // failure apart from an entry with 0 details.
    ScoreEntry entry;
    ScoreDetails details;
    if (!board_->downloadForUsers(kBoard, &kOwn, 1, &entry, &details) || !settle()) return -1;
    return board_->downloadedCount() == 1 ? countDetails(details) : -1;
  }
  // Counts the nonzero integers, so an upload measured this way must not carry zeros.
  static std::int32_t countDetails(const ScoreDetails& d) {
    std::int32_t n = 0;
    for (std::int32_t v : d.values) n += v != 0 ? 1 : 0;
    return n;
  }

  ovn::test::TempDirectory dir_;
  std::string path_;
  store::Hub hub_;
  std::thread server_;
  ScoreRankingSteam* board_ = nullptr;
};

TEST_F(ScoreRankingSteamTest, RequestsAreRefusedUntilTheBoardIsFoundAndWhileOneOfTheirKindIsPending) {
  ScoreEntry entries[4];
  ScoreDetails details[4];
  EXPECT_FALSE(board_->uploadScore(kBoard, 5, nullptr));
  EXPECT_FALSE(board_->downloadRange(kBoard, 0, 4, entries, details, nullptr));
  EXPECT_EQ(board_->getEntryCount(kBoard), -1);
  ASSERT_TRUE(board_->findLeaderboard(kBoard));
  EXPECT_TRUE(board_->isFindPending());
  EXPECT_FALSE(board_->findLeaderboard("Another Board"));  // one find at a time
  ASSERT_TRUE(settle());
  // True here means the board is ready, not that a find was started; the next line shows that
  // nothing is pending.
  EXPECT_TRUE(board_->findLeaderboard(kBoard));  // known: no new request
  EXPECT_FALSE(board_->isFindPending());
  EXPECT_EQ(board_->getEntryCount(kBoard), 20);

  // An empty range is refused even for a known board.
  EXPECT_FALSE(board_->downloadRange(kBoard, 0, 0, entries, details, nullptr));
  // One pending upload blocks a download as well as a second upload.
  ASSERT_TRUE(board_->uploadScore(kBoard, 5, nullptr));
  EXPECT_TRUE(board_->isBusy());
  EXPECT_FALSE(board_->downloadRange(kBoard, 0, 4, entries, details, nullptr));
  EXPECT_FALSE(board_->uploadScore(kBoard, 6, nullptr));
  // Cancelling ends the busy state at once, without a callback being pumped.
  board_->cancelPending();
  EXPECT_FALSE(board_->isBusy());
}

TEST_F(ScoreRankingSteamTest, TheDetailByteCountGivesTheIntegersSentAndMoreThan255AreRefused) {
  ASSERT_TRUE(find());
  struct Case {
    std::int32_t bytes;
    bool taken;
    std::int32_t sent;
  };
  // Only whole integers of 4 bytes are sent: 84 / 4 = 21, and 255 / 4 = 63 with 3 bytes left over.
  const Case cases[] = {{84, true, 21}, {255, true, 63}, {256, false, 0}, {-1, false, 0}};
  std::int32_t score = 100;
  for (const Case& c : cases) {
    ScoreDetails details;
    for (std::int32_t& v : details.values) v = 7;
    details.byteCount = c.bytes;
    // A better score each time, so the board keeps each upload's details.
    ASSERT_EQ(board_->uploadScore(kBoard, ++score, &details), c.taken) << c.bytes;
    // A refused upload leaves nothing to wait for or to download.
    if (!c.taken) continue;
    ASSERT_TRUE(settle());
    EXPECT_EQ(board_->status(), 0);
    EXPECT_EQ(ownDetailCount(), c.sent) << c.bytes;
  }
  // 256 bytes are cut to the field and then refused by the count.
  const std::vector<std::uint8_t> bytes(300, 1);
  EXPECT_FALSE(board_->uploadScoreBytes(kBoard, 500, bytes.data(), 256));
  EXPECT_TRUE(board_->uploadScoreBytes(kBoard, 500, bytes.data(), 8));
}

TEST_F(ScoreRankingSteamTest, TheBoardKeepsTheBetterScore) {
  ASSERT_TRUE(find());
  ASSERT_TRUE(board_->uploadScore(kBoard, 1985, nullptr));  // between ranks 1 and 2
  ASSERT_TRUE(settle());
  // The lower score is accepted as a request and settles, yet the entry keeps 1985.
  ASSERT_TRUE(board_->uploadScore(kBoard, 3, nullptr));
  ASSERT_TRUE(settle());
  ScoreEntry entry;
  ScoreDetails details;
  ASSERT_TRUE(board_->downloadForUsers(kBoard, &kOwn, 1, &entry, &details));
  ASSERT_TRUE(settle());
  EXPECT_EQ(entry.steamId, kOwn);
  EXPECT_EQ(entry.score, 1985);
  // 1985 lies below rank 1 (1990) and above the former rank 2 (1980).
  EXPECT_EQ(entry.globalRank, 2);
  EXPECT_EQ(board_->getEntryCount(kBoard), 21);
}

TEST_F(ScoreRankingSteamTest, ARangeCountsBothEndsAndKeepsAtMostTheCountAskedFor) {
  ASSERT_TRUE(find());
  ScoreEntry entries[12];
  ScoreDetails details[12];
  // A marker in the first slot past the ten asked for; it shows whether a download writes too far.
  entries[10].score = -77;
  std::int32_t total = 0;
  ASSERT_TRUE(board_->downloadRange(kBoard, 0, 10, entries, details, &total));
  std::int32_t start = -1;
  std::int32_t end = -1;
  // The request runs from start to start + count with both ends included, so 0 and 10 name eleven
  // ranks. Ranks begin at 1, which leaves ten entries.
  store::lastRangeRequest(&start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 10);
  // The total is filled in by the call itself, before any callback runs.
  EXPECT_EQ(total, 20);
  ASSERT_TRUE(settle());
  EXPECT_EQ(board_->downloadedCount(), 10);
  EXPECT_EQ(entries[0].globalRank, 1);
  EXPECT_EQ(entries[9].globalRank, 10);
  EXPECT_EQ(details[9].values[1], 20);
  EXPECT_EQ(entries[10].score, -77);

  // Ranks 11 to 21 are eleven asked, ten kept; the board has ten of them.
  ASSERT_TRUE(board_->downloadRange(kBoard, 11, 10, entries, details, nullptr));
  ASSERT_TRUE(settle());
  EXPECT_EQ(board_->downloadedCount(), 10);
  EXPECT_EQ(entries[0].globalRank, 11);
  ASSERT_TRUE(board_->downloadRange(kBoard, 5, 10, entries, details, nullptr));
  ASSERT_TRUE(settle());
  EXPECT_EQ(board_->downloadedCount(), 10);  // ranks 5 to 15: eleven came, ten kept
  EXPECT_EQ(entries[9].globalRank, 14);
  EXPECT_EQ(entries[10].score, -77);

  // A shorter answer fills only what came.
  ASSERT_TRUE(board_->downloadRange(kBoard, 19, 5, entries, details, nullptr));
  ASSERT_TRUE(settle());
  // The range 19 to 24 meets only ranks 19 and 20.
  EXPECT_EQ(board_->downloadedCount(), 2);
  EXPECT_EQ(entries[1].globalRank, 20);
  EXPECT_EQ(entries[2].globalRank, 7);  // from the download before

  std::string name;
  EXPECT_TRUE(board_->getFriendName(name, &entries[1].steamId));
  EXPECT_EQ(name, "P20");
}

TEST_F(ScoreRankingSteamTest, DestroyingTheClientDropsItsPendingResults) {
  ASSERT_TRUE(find());
  ScoreEntry entries[4];
  ScoreDetails details[4];
  ASSERT_TRUE(board_->downloadRange(kBoard, 1, 3, entries, details, nullptr));
  // The download is still pending here. TearDown calls destroyInstance() again, then with no
  // instance left.
  ScoreRankingSteam::destroyInstance();
  board_ = nullptr;
  // The result arrives for no one: nothing writes the arrays.
  entries[0].score = -5;
  // A fixed number of rounds, because no client is left to ask whether it is busy.
  for (int i = 0; i < 50; ++i) store::runCallbacks();
  EXPECT_EQ(entries[0].score, -5);
}

}  // namespace
