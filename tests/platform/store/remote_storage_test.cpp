// Remote storage of the store stand-in: names that name no file, the write
// through its completion, short writes, failures that keep the old file, a
// process killed at each step of a write, and the user's own folder; then the
// signed-in user and the user statistics.
#include "platform/store/remote_storage.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/store/store.h"
#include "platform/store/store_session.h"
#include "platform/store/user.h"
#include "tests/support/temp_directory.h"

namespace platform::store {
namespace {

class RemoteStorage : public ::testing::Test {
protected:
  void SetUp() override {
    setUserDataDirectory(dir_.path());
    resetRemoteStorage();
    resetUser();
    setUser(42, "tester");
  }
  void TearDown() override {
    resetRemoteStorage();
    resetUser();
    setUserDataDirectory("");
  }
  // Writes and pumps the completion; its result code (0: none arrived).
  std::int32_t write(const char* name, const std::vector<std::uint8_t>& bytes) {
    const SteamAPICall call = FileWriteAsync(name, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    if (call == kInvalidAPICall) return -1;
    std::int32_t result = 0;
    registerCallResult(call, [&](const RemoteStorageFileWriteAsyncComplete& done, bool) { result = done.result; });
    runCallbacks();
    unregisterCallResult(call);
    return result;
  }
  std::vector<std::uint8_t> read(const char* name) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(GetFileSize(name)));
    if (bytes.empty()) return bytes;
    bytes.resize(static_cast<std::size_t>(FileRead(name, bytes.data(), static_cast<std::int32_t>(bytes.size()))));
    return bytes;
  }
  static std::vector<std::uint8_t> pattern(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + seed);
    return bytes;
  }

  ovn::test::TempDirectory dir_;
};

TEST_F(RemoteStorage, NamesOutsideTheUsersFolderNameNoFile) {
  const char* bad[] = {"", "/etc/passwd", "../x", "savedata/../../x", "a//b", "a/", ".hidden", "a/.b.tmp",
                       "a\\b", "a\nb", nullptr};
  const std::vector<std::uint8_t> bytes = pattern(16, 1);
  for (const char* name : bad) {
    EXPECT_FALSE(isValidRemoteName(name)) << (name ? name : "null");
    EXPECT_EQ(FileWriteAsync(name, bytes.data(), 16), kInvalidAPICall);
    EXPECT_FALSE(FileExists(name));
  }
  EXPECT_FALSE(isValidRemoteName(std::string(kMaxNameLength + 1, 'a').c_str()));
  EXPECT_TRUE(isValidRemoteName("savedata/VASKSAVEDATA.bin"));
  EXPECT_TRUE(isValidRemoteName("a..b"));
  // Only the user's folder was touched: nothing at all.
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_F(RemoteStorage, WriteCompletesThroughThePumpAndReadsBack) {
  const std::vector<std::uint8_t> bytes = pattern(70000, 3);
  const SteamAPICall call = FileWriteAsync("savedata/file.bin", bytes.data(), 70000);
  ASSERT_NE(call, kInvalidAPICall);
  // Registered after the write completed: still delivered, once, by the pump.
  int delivered = 0;
  registerCallResult(call, [&](const RemoteStorageFileWriteAsyncComplete& done, bool ioFailure) {
    ++delivered;
    EXPECT_EQ(done.call, call);
    EXPECT_EQ(done.result, kResultOK);
    EXPECT_FALSE(ioFailure);
  });
  EXPECT_EQ(delivered, 0);
  runCallbacks();
  runCallbacks();
  EXPECT_EQ(delivered, 1);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_.join("42/savedata/file.bin")));
  EXPECT_TRUE(FileExists("savedata/file.bin"));
  EXPECT_EQ(GetFileSize("savedata/file.bin"), 70000);
  EXPECT_EQ(read("savedata/file.bin"), bytes);
  // A read of more than the file answers what it read.
  std::vector<std::uint8_t> big(80000);
  EXPECT_EQ(FileRead("savedata/file.bin", big.data(), 80000), 70000);
  EXPECT_TRUE(FileDelete("savedata/file.bin"));
  EXPECT_FALSE(FileDelete("savedata/file.bin"));
  EXPECT_FALSE(FileExists("savedata/file.bin"));
  EXPECT_EQ(FileRead("savedata/file.bin", big.data(), 80000), 0);
}

TEST_F(RemoteStorage, UnregisteredCallNeverRuns) {
  const std::vector<std::uint8_t> bytes = pattern(8, 0);
  const SteamAPICall call = FileWriteAsync("f", bytes.data(), 8);
  bool ran = false;
  registerCallResult(call, [&](const RemoteStorageFileWriteAsyncComplete&, bool) { ran = true; });
  unregisterCallResult(call);
  runCallbacks();
  EXPECT_FALSE(ran);
}

TEST_F(RemoteStorage, ShortWritesStillStoreEveryByte) {
  setWriteChunkLimit(997);
  const std::vector<std::uint8_t> bytes = pattern(100000, 9);
  EXPECT_EQ(write("savedata/f", bytes), kResultOK);
  EXPECT_EQ(read("savedata/f"), bytes);
}

TEST_F(RemoteStorage, FailuresKeepTheOldFile) {
  const std::vector<std::uint8_t> old = pattern(100, 1);
  ASSERT_EQ(write("savedata/f", old), kResultOK);
  setFailWrite(true);
  EXPECT_EQ(write("savedata/f", pattern(200, 2)), kResultFail);
  setFailWrite(false);
  EXPECT_EQ(read("savedata/f"), old);
  // Unavailable storage refuses every call.
  setRemoteStorageAvailable(false);
  EXPECT_EQ(write("savedata/f", pattern(200, 2)), -1);
  EXPECT_FALSE(FileExists("savedata/f"));
  EXPECT_FALSE(FileDelete("savedata/f"));
  setRemoteStorageAvailable(true);
  // A folder where the file's folder should be: the write fails.
  ASSERT_TRUE(dir_.writeFile("42/blocked", std::string("x")));
  EXPECT_EQ(write("blocked/f", old), kResultFail);
  // A folder named like the file is no file.
  ASSERT_TRUE(dir_.makeDirectory("42/folder"));
  EXPECT_FALSE(FileExists("folder"));
  EXPECT_FALSE(FileDelete("folder"));
}

// A move keeps the bytes under the new name and never replaces a file.
TEST_F(RemoteStorage, RenameMovesAFileButNeverOverAnother) {
  const std::vector<std::uint8_t> first = pattern(300, 4);
  const std::vector<std::uint8_t> second = pattern(200, 5);
  ASSERT_EQ(write("savedata/a.bin", first), kResultOK);
  ASSERT_EQ(write("savedata/b.bin", second), kResultOK);
  EXPECT_FALSE(FileRename("savedata/a.bin", "savedata/b.bin"));
  EXPECT_EQ(read("savedata/a.bin"), first);
  EXPECT_EQ(read("savedata/b.bin"), second);
  EXPECT_TRUE(FileRename("savedata/a.bin", "savedata/a-kept.bin"));
  EXPECT_FALSE(FileExists("savedata/a.bin"));
  EXPECT_EQ(read("savedata/a-kept.bin"), first);
  // No source, a name outside the folder, the same name: nothing moves.
  EXPECT_FALSE(FileRename("savedata/a.bin", "savedata/c.bin"));
  EXPECT_FALSE(FileRename("savedata/b.bin", "../b.bin"));
  EXPECT_FALSE(FileRename("savedata/b.bin", "savedata/b.bin"));
  EXPECT_FALSE(FileRename(nullptr, "savedata/c.bin"));
  EXPECT_EQ(read("savedata/b.bin"), second);
  EXPECT_FALSE(FileExists("savedata/c.bin"));
}

TEST_F(RemoteStorage, CompletionsCanBeDropped) {
  setDropWriteCompletions(true);
  EXPECT_EQ(write("f", pattern(10, 0)), 0);
}

// A child writes a new file over an old one and is killed at one step: the
// old file or the new one remains whole, and start-up removes the temporary.
TEST_F(RemoteStorage, KilledWriteLeavesTheOldOrTheNewFile) {
  struct Case {
    WriteStep step;
    bool expectNew;
  };
  const Case cases[] = {{WriteStep::kTemporaryOpened, false}, {WriteStep::kHalfWritten, false},
                        {WriteStep::kWritten, false},         {WriteStep::kSynced, false},
                        {WriteStep::kRenamed, true},          {WriteStep::kFolderSynced, true}};
  const std::vector<std::uint8_t> old = pattern(300000, 1);
  const std::vector<std::uint8_t> fresh = pattern(400000, 2);
  for (const Case& c : cases) {
    ASSERT_EQ(write("savedata/f", old), kResultOK);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      setWriteCrashStep(c.step);
      FileWriteAsync("savedata/f", fresh.data(), static_cast<std::uint32_t>(fresh.size()));
      ::_exit(3);  // not killed: the step was never reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << static_cast<int>(c.step);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_EQ(read("savedata/f"), c.expectNew ? fresh : old) << static_cast<int>(c.step);
    const bool temporaryLeft = std::filesystem::exists(dir_.join("42/savedata/.f.tmp"));
    EXPECT_EQ(temporaryLeft, !c.expectNew) << static_cast<int>(c.step);
    // The client's start removes what a killed write left.
    ASSERT_TRUE(start());
    stop();
    EXPECT_FALSE(std::filesystem::exists(dir_.join("42/savedata/.f.tmp")));
    EXPECT_EQ(read("savedata/f"), c.expectNew ? fresh : old);
  }
}

TEST_F(RemoteStorage, EachUserHasAFolderOfItsOwn) {
  ASSERT_EQ(write("f", pattern(4, 1)), kResultOK);
  setUser(7, "other");
  EXPECT_FALSE(FileExists("f"));
  EXPECT_EQ(userFolder(), dir_.join("7"));
  setUserDataDirectory("");
  const char* before = std::getenv("OVN_USER_DATA_DIR");
  const std::string kept = before ? before : "";
  ::setenv("OVN_USER_DATA_DIR", dir_.join("env").c_str(), 1);
  EXPECT_EQ(userFolder(), dir_.join("env/7"));
  ::setenv("OVN_USER_DATA_DIR", kept.c_str(), 1);
}

TEST(StoreUser, EnvironmentNamesTheUserAndBadIdsFallBack) {
  struct Case {
    const char* id;
    std::uint64_t expected;
  };
  const Case cases[] = {{"12345", 12345}, {"0", kDefaultUserId}, {"12a", kDefaultUserId},
                        {"99999999999999999999", kDefaultUserId}, {"", kDefaultUserId}};
  for (const Case& c : cases) {
    ::setenv("OVN_STORE_USER_ID", c.id, 1);
    resetUser();
    EXPECT_EQ(userId(), c.expected) << c.id;
  }
  ::unsetenv("OVN_STORE_USER_ID");
  ::setenv("OVN_STORE_PERSONA", std::string(300, 'p').c_str(), 1);
  ::setenv("OVN_STORE_LANGUAGE", "koreana", 1);
  resetUser();
  EXPECT_EQ(personaName(), std::string(kMaxTextLength, 'p'));
  EXPECT_EQ(currentGameLanguage(), "koreana");
  EXPECT_EQ(currentBetaName(), "");
  EXPECT_TRUE(isSignedIn());
  ::unsetenv("OVN_STORE_PERSONA");
  ::unsetenv("OVN_STORE_LANGUAGE");
  resetUser();
  EXPECT_EQ(personaName(), kDefaultPersonaName);
  EXPECT_EQ(currentGameLanguage(), kDefaultLanguage);
  setUser(0, "");
  EXPECT_FALSE(isSignedIn());
  resetUser();
}

TEST(StoreUserStats, AchievementsStatsAndTheLog) {
  resetUserStats();
  EXPECT_FALSE(SetAchievement(""));
  EXPECT_FALSE(SetAchievement(nullptr));
  EXPECT_TRUE(SetAchievement("P001"));
  EXPECT_TRUE(SetAchievement("P001"));
  EXPECT_TRUE(SetAchievement("B044"));
  bool achieved = false;
  EXPECT_TRUE(GetAchievement("P001", &achieved));
  EXPECT_TRUE(achieved);
  EXPECT_TRUE(ClearAchievement("P001"));
  EXPECT_TRUE(GetAchievement("P001", &achieved));
  EXPECT_FALSE(achieved);
  EXPECT_EQ(achievementLog(), (std::vector<std::string>{"P001", "P001", "B044"}));
  std::int32_t value = 0;
  EXPECT_FALSE(GetStat("trophycnt", &value));
  EXPECT_TRUE(SetStat("trophycnt", 3));
  EXPECT_TRUE(GetStat("trophycnt", &value));
  EXPECT_EQ(value, 3);
  EXPECT_TRUE(StoreStats());
  EXPECT_EQ(storeStatsCount(), 1);
  // The log keeps its last names.
  for (std::size_t i = 0; i < kAchievementLogLimit + 5; ++i) SetAchievement("S009");
  EXPECT_EQ(achievementLog().size(), kAchievementLogLimit);
  resetUserStats();
  EXPECT_TRUE(achievementLog().empty());
}

}  // namespace
}  // namespace platform::store
