/*
 * Plays generated Theora movies through the player's calls and checks the status they end in and
 * the frames they give. The fixture writes the bytes to a file, since the player takes its input
 * by path, and steps the player with executeMain until it is ready. The tests then call start and
 * fetch frames. Intact streams must reach kStatusPlayEnd, while damaged ones must end in
 * kStatusError, either before they are ready or part way through.
 */
#include "platform/movie/movie.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/movie_writer.h"
#include "tests/support/temp_directory.h"

namespace platform::movie {
namespace {

class MovieKit : public ::testing::Test {
 protected:
  void SetUp() override { initialize(); }
  void TearDown() override {
    // A failed ASSERT leaves the test early with its player still open, so it is destroyed here.
    // Tests that destroy their own player set player_ to null, which prevents a second destroy.
    if (player_) destroyPlayer(player_);
    finalize();
    resetSettings();
  }
  // A player over bytes, stepped to its ready status (or as far as it gets).
  Status open(const std::vector<std::uint8_t>& bytes) {
    const std::string path = temp_.path() + "/movie.usm";
    EXPECT_TRUE(temp_.writeFile("movie.usm", bytes));
    player_ = createPlayer();
    setFile(player_, path.c_str());
    decodeHeader(player_);
    // Four steps at most, so a stream that never becomes ready returns its last status instead of
    // hanging the test.
    for (int i = 0; i < 4 && getStatus(player_) != kStatusReady && getStatus(player_) != kStatusError; ++i) {
      executeMain();
      if (getStatus(player_) == kStatusWaitPrepare) prepare(player_);
    }
    return getStatus(player_);
  }
  std::vector<std::uint8_t> nextFrame() {
    executeMain();
    // Sized for a 16 by 12 picture only: 768 bytes, 64 a row. Callers see a missing frame or a
    // failed copy as an empty result.
    std::vector<std::uint8_t> pixels(16 * 12 * 4);
    FrameInfo info;
    if (!getFrame(player_, &info) || !copyFrame(player_, pixels.data(), pixels.size(), 16 * 4)) return {};
    releaseFrame(player_);
    return pixels;
  }
  ovn::test::TempDirectory temp_;
  Player* player_ = nullptr;
};

TEST_F(MovieKit, AStreamDecodesMovingFramesToItsEnd) {
  ASSERT_EQ(open(ovn::test::writeTheoraMovie(16, 12, 6)), kStatusReady);
  start(player_);
  std::vector<std::vector<std::uint8_t>> frames;
  for (int i = 0; i < 6; ++i) frames.push_back(nextFrame());
  for (std::size_t i = 0; i < frames.size(); ++i) {
    ASSERT_EQ(frames[i].size(), 16u * 12 * 4) << i;
    EXPECT_EQ(frames[i][3], 0xFF);
    if (i > 0) {
      EXPECT_NE(frames[i], frames[i - 1]) << i;
    }
  }
  executeMain();
  EXPECT_EQ(getStatus(player_), kStatusPlayEnd);
}

TEST_F(MovieKit, DamagedStreamsEndInTheErrorStatus) {
  const std::vector<std::uint8_t> good = ovn::test::writeTheoraMovie(16, 12, 4);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"headers only", std::vector<std::uint8_t>(good.begin(), good.begin() + 40)});
  cases.push_back({"other size", ovn::test::writeTheoraMovie(32, 12, 4)});
  cases.back().bytes[8] = 16;  // the header says 16 wide, the stream 32
  std::vector<std::uint8_t> garbled = good;
  // XOR with a non-zero value is certain to change each of these 30 bytes, whatever they held.
  for (std::size_t i = kMovieHeaderSize + 30; i < kMovieHeaderSize + 60; ++i) garbled[i] ^= 0x5A;
  cases.push_back({"garbled header packet", garbled});
  for (const Case& c : cases) {
    EXPECT_EQ(open(c.bytes), kStatusError) << c.what;
    destroyPlayer(player_);
    player_ = nullptr;
  }
}

// A page lost to its checksum, or missing from the stream, ends the play in
// the error status: the frames after it are never shown as the movie's.
TEST_F(MovieKit, ALostPageEndsInTheErrorStatus) {
  constexpr std::uint32_t kFrames = 50;
  const std::vector<std::uint8_t> good = ovn::test::writeTheoraMovie(64, 48, kFrames);
  std::vector<std::size_t> pages;
  for (std::size_t i = kMovieHeaderSize; i + 4 <= good.size(); ++i) {
    if (good[i] == 'O' && good[i + 1] == 'g' && good[i + 2] == 'g' && good[i + 3] == 'S') pages.push_back(i);
  }
  // Two pages of headers, then the frames': one of those before the last.
  ASSERT_GE(pages.size(), 5u);
  // With the minimum of five pages this is index 3: past the two header pages, and followed by a
  // page whose start ends the erase below.
  const std::size_t page = pages.size() - 2;
  // Played to its end: the frames played and the status.
  auto play = [this](const std::vector<std::uint8_t>& bytes) {
    std::uint32_t shown = 0;
    if (open(bytes) != kStatusReady) return std::pair<std::uint32_t, Status>{0, getStatus(player_)};
    start(player_);
    // A player that never leaves kStatusPlaying stops after 55 steps and fails the status
    // comparison.
    for (std::uint32_t i = 0; i < kFrames + 5 && getStatus(player_) == kStatusPlaying; ++i) {
      executeMain();
      FrameInfo info;
      if (getFrame(player_, &info)) {
        ++shown;
        releaseFrame(player_);
      }
    }
    const Status status = getStatus(player_);
    destroyPlayer(player_);
    player_ = nullptr;
    return std::pair<std::uint32_t, Status>{shown, status};
  };
  // The intact movie gives all 50 frames, so a shortfall below comes from the damage.
  EXPECT_EQ(play(good), (std::pair<std::uint32_t, Status>{kFrames, kStatusPlayEnd}));

  std::vector<std::uint8_t> checksum = good;
  checksum[pages[page] + 40] ^= 0x5A;  // in the page's body
  std::vector<std::uint8_t> missing = good;
  // The pages that remain still match their checksums, so the loss shows only as a gap between
  // them.
  missing.erase(missing.begin() + static_cast<std::ptrdiff_t>(pages[page]),
                missing.begin() + static_cast<std::ptrdiff_t>(pages[page + 1]));
  for (const std::vector<std::uint8_t>* bytes : {&checksum, &missing}) {
    const auto [shown, status] = play(*bytes);
    EXPECT_EQ(status, kStatusError) << (bytes == &checksum ? "checksum" : "missing");
    EXPECT_LT(shown, kFrames);
  }
}

}  // namespace
}  // namespace platform::movie
