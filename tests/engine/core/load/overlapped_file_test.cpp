// The overlapped-read stand-in the loader reads through: issue, poll, and
// its fault injection.
#include "platform/file/file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <string>

#include "tests/support/temp_directory.h"

namespace platform::file {
namespace {

// Gives each test its own directory holding a ten-byte file, data.bin, whose digits equal their
// offsets, so a read at offset 2 must begin with "2".
class OverlappedFile : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    path_ = temp_.join("data.bin");
    ASSERT_TRUE(temp_.writeFile("data.bin", std::string("0123456789")));
  }
  // The disk switch, the faults and the memory files belong to platform::file and not to the
  // fixture, so they would leak into the next test. Resetting them here also covers tests that an
  // ASSERT ends early.
  void TearDown() override {
    setDiskEnabled(true);
    clearFaults();
    clearMemoryFiles();
  }

  ovn::test::TempDirectory temp_;
  std::string path_;
};

// ---- invalid input ----

TEST_F(OverlappedFile, InvalidHandlesAndUnissuedReadsFail) {
  EXPECT_EQ(openRead(nullptr), kInvalidHandle);
  EXPECT_EQ(openRead(""), kInvalidHandle);
  EXPECT_EQ(openRead(temp_.join("missing").c_str()), kInvalidHandle);
  EXPECT_EQ(openRead(temp_.path().c_str()), kInvalidHandle);  // a directory
  EXPECT_EQ(size(kInvalidHandle), -1);
  char buffer[4];
  Overlapped overlapped;
  EXPECT_FALSE(readAsync(kInvalidHandle, buffer, 4, &overlapped));
  Handle file = openRead(path_.c_str());
  ASSERT_NE(file, kInvalidHandle);
  EXPECT_EQ(poll(file, &overlapped, nullptr), PollResult::kFailed);  // never issued
  EXPECT_FALSE(readAsync(file, buffer, 4, nullptr));
  close(file);
  close(kInvalidHandle);
}

// ---- stated values ----

TEST_F(OverlappedFile, FaultsShapeTheReadsOutcome) {
  struct Case {
    Fault fault;
    bool opens;
    bool issues;
    // Number of polls that report pending before the one that gives the result.
    std::int32_t pendingPolls;
    PollResult result;
    std::uint32_t transferred;
  };
  // The read asks for 6 bytes at offset 2, so shortBy = 4 leaves 2 of them, "23". shortBy = 99
  // exceeds the request and must stop at 0 instead of wrapping the unsigned count. For a failed
  // result the transferred column is not compared.
  const Case cases[] = {
      {{}, true, true, 0, PollResult::kComplete, 6},
      {{.failOpen = true}, false, false, 0, PollResult::kFailed, 0},
      {{.failIssue = true}, true, false, 0, PollResult::kFailed, 0},
      {{.failRead = true, .pendingPolls = 2}, true, true, 2, PollResult::kFailed, 0},
      {{.pendingPolls = 3, .shortBy = 4}, true, true, 3, PollResult::kComplete, 2},
      {{.shortBy = 99}, true, true, 0, PollResult::kComplete, 0},
  };
  for (const Case& c : cases) {
    clearFaults();
    // A fault is matched by a piece of the path, here "data" for data.bin, and the previous case's
    // fault has to be cleared first or it would still apply.
    addFault("data", c.fault);
    Handle file = openRead(path_.c_str());
    ASSERT_EQ(file != kInvalidHandle, c.opens);
    if (!file) continue;
    EXPECT_EQ(size(file), 10);
    char buffer[8] = {};
    Overlapped overlapped;
    overlapped.offset = 2;
    ASSERT_EQ(readAsync(file, buffer, 6, &overlapped), c.issues);
    if (c.issues) {
      for (std::int32_t i = 0; i < c.pendingPolls; ++i) EXPECT_EQ(poll(file, &overlapped, nullptr), PollResult::kPending);
      // No case expects 77, so a completed poll has to write the count itself, even when it is 0.
      std::uint32_t transferred = 77;
      EXPECT_EQ(poll(file, &overlapped, &transferred), c.result);
      if (c.result == PollResult::kComplete) {
        EXPECT_EQ(transferred, c.transferred);
        EXPECT_EQ(std::string(buffer, c.transferred), std::string("234567").substr(0, c.transferred));
      }
    }
    close(file);
  }
  EXPECT_EQ(openHandleCount(), 0);
}

TEST_F(OverlappedFile, ReadPastTheEndTransfersWhatThereIs) {
  // The disk pass must come first: the memory file takes the same path and from then on hides the
  // disk file, which is why the second pass expects letters.
  for (bool memory : {false, true}) {
    if (memory) addMemoryFile(path_.c_str(), "abcdefghij", 10);
    Handle file = openRead(path_.c_str());
    ASSERT_NE(file, kInvalidHandle);
    char buffer[8] = {};
    Overlapped overlapped;
    // Three bytes remain from offset 7 of 10, so a request for 8 completes with 3. From offset
    // 1000 it completes with 0: reading past the end is not a failure.
    overlapped.offset = 7;
    ASSERT_TRUE(readAsync(file, buffer, 8, &overlapped));
    std::uint32_t transferred = 0;
    EXPECT_EQ(poll(file, &overlapped, &transferred), PollResult::kComplete);
    EXPECT_EQ(std::string(buffer, transferred), memory ? "hij" : "789");
    overlapped.offset = 1000;
    ASSERT_TRUE(readAsync(file, buffer, 8, &overlapped));
    EXPECT_EQ(poll(file, &overlapped, &transferred), PollResult::kComplete);
    EXPECT_EQ(transferred, 0u);
    close(file);
  }
}

// With the disk off only memory files open; a handle opened before stays
// readable, and turning the disk back on restores disk opens.
TEST_F(OverlappedFile, WithTheDiskOffOnlyMemoryFilesOpen) {
  Handle before = openRead(path_.c_str());
  ASSERT_NE(before, kInvalidHandle);
  addMemoryFile("memory.bin", "abc", 3);
  setDiskEnabled(false);
  EXPECT_FALSE(diskEnabled());
  // Taken before the refused opens that follow, which must leave the count unchanged.
  const std::int64_t opened = openCount();
  EXPECT_EQ(openRead(path_.c_str()), kInvalidHandle);
  // Cleared so that ENOENT can only come from the call below.
  errno = 0;
  EXPECT_EQ(openRegular(path_.c_str(), O_RDONLY), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(openRegular(temp_.join("new.bin").c_str(), O_WRONLY | O_CREAT, 0644), -1);
  std::string created;
  EXPECT_FALSE(temp_.readFile("new.bin", created));
  EXPECT_EQ(openCount(), opened);
  Handle memory = openRead("memory.bin");
  ASSERT_NE(memory, kInvalidHandle);
  EXPECT_EQ(size(memory), 3);
  close(memory);
  char buffer[4] = {};
  Overlapped overlapped;
  ASSERT_TRUE(readAsync(before, buffer, 4, &overlapped));
  EXPECT_EQ(poll(before, &overlapped, nullptr), PollResult::kComplete);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  close(before);
  setDiskEnabled(true);
  Handle after = openRead(path_.c_str());
  EXPECT_NE(after, kInvalidHandle);
  close(after);
  EXPECT_EQ(openHandleCount(), 0);
}

}  // namespace
}  // namespace platform::file
