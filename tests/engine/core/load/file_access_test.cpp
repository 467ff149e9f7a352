#include "engine/core/load/file_access.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/load/loader.h"
#include "engine/core/localisation.h"
#include "tests/support/stuck_pipes.h"
#include "tests/support/temp_directory.h"

namespace ovn {
namespace {

// A loader whose root is a scratch directory named "xxroot": a root with
// '/' separators and "/xx" in it must not be localised.
class FileAccess : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    ASSERT_TRUE(temp_.makeDirectory("xxroot"));
    root_ = temp_.join("xxroot") + "/";
    Loader::create();
    ASSERT_NE(Loader::getInstance(), nullptr);
    ASSERT_TRUE(Loader::getInstance()->setRoot(root_.c_str()));
    savedLanguage_ = getLanguageIndex();
  }
  void TearDown() override {
    setLanguageIndex(static_cast<std::uint32_t>(savedLanguage_));
    Loader::destroy();
  }

  bool write(const std::string& relative, const std::string& bytes) {
    return temp_.writeFile("xxroot/" + relative, bytes);
  }
  std::string read(const std::string& relative) {
    std::string out;
    temp_.readFile("xxroot/" + relative, out);
    return out;
  }
  bool exists(const std::string& relative) {
    std::string out;
    return temp_.readFile("xxroot/" + relative, out);
  }

  test::TempDirectory temp_;
  std::string root_;
  std::int32_t savedLanguage_ = 0;
};

TEST_F(FileAccess, SyncLoadFailsWithoutTouchingItsOutputs) {
  ASSERT_TRUE(write("data.bin", "0123456789"));
  ASSERT_TRUE(temp_.makeDirectory("xxroot/folder"));
  const std::string tooLong = std::string(300, 'a') + ".bin";
  for (const char* path : {"missing.bin", "folder", tooLong.c_str()}) {
    std::uint32_t size = 77;
    EXPECT_EQ(syncLoad(path, &size, false), nullptr) << path;
    EXPECT_EQ(size, 77u) << path;
  }
  EXPECT_EQ(syncLoad(nullptr, nullptr, false), nullptr);

  // A given buffer too small for the file is not overrun.
  char small[4] = {'#', '#', '#', '#'};
  std::uint32_t capacity = 4;
  EXPECT_EQ(syncLoadInto("data.bin", small, &capacity, false), nullptr);
  EXPECT_EQ(capacity, 4u);
  EXPECT_EQ(std::string(small, 4), "####");
  EXPECT_EQ(syncLoadInto("data.bin", small, nullptr, false), nullptr);

  // A file larger than its kind takes is refused unread, and says its size.
  std::uint32_t size = 77;
  std::uint64_t tooLarge = 1;
  EXPECT_EQ(syncLoad("data.bin", &size, false, 9, &tooLarge), nullptr);
  EXPECT_EQ(size, 77u);
  EXPECT_EQ(tooLarge, 10u);
  EXPECT_EQ(syncLoad("missing.bin", &size, false, 9, &tooLarge), nullptr);
  EXPECT_EQ(tooLarge, 0u);
  void* data = syncLoad("data.bin", &size, false, 10, &tooLarge);
  EXPECT_NE(data, nullptr);
  EXPECT_EQ(tooLarge, 0u);
  syncFree(data);
}

TEST_F(FileAccess, PipesAreNeitherReadNorWrittenNorWaitedOn) {
  test::StuckPipes pipes;
  ASSERT_TRUE(pipes.mkpipe(temp_.join("xxroot/pipe.bin")));
  std::uint32_t size = 77;
  EXPECT_EQ(syncLoad("pipe.bin", &size, false), nullptr);
  EXPECT_EQ(syncLoad(temp_.join("xxroot/pipe.bin").c_str(), &size, false), nullptr);
  EXPECT_EQ(size, 77u);
  std::int32_t fileSize = 5;
  EXPECT_FALSE(getFileSizeSync("pipe.bin", fileSize));
  EXPECT_EQ(fileSize, 0);
  EXPECT_FALSE(fileExistsAsGiven(temp_.join("xxroot/pipe.bin").c_str()));
  EXPECT_FALSE(touchFile("pipe.bin"));
  writeFile("pipe.bin", "abc", 3, false, true, true);
  EXPECT_FALSE(pipes.rescued());
}

TEST_F(FileAccess, SyncLoadReadsWholeFilesAndSwapsPairs) {
  struct Case {
    const char* content;
    std::uint32_t size;
    bool swap16;
    const char* expected;
  } cases[] = {
      {"\x01\x02\x03\x04\x05", 5, true, "\x02\x01\x04\x03\x05"},
      {"\x01\x02\x03\x04\x05", 5, false, "\x01\x02\x03\x04\x05"},
      {"ab", 2, true, "ba"},
      {"a", 1, true, "a"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(write("file.bin", std::string(c.content, c.size)));
    std::uint32_t size = 0;
    void* data = syncLoad("file.bin", &size, c.swap16);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(std::memcmp(data, c.expected, c.size), 0);
    syncFree(data);

    char buffer[16];
    std::uint32_t capacity = sizeof(buffer);
    EXPECT_EQ(syncLoadInto("file.bin", buffer, &capacity, c.swap16), buffer);
    EXPECT_EQ(capacity, c.size);
    EXPECT_EQ(std::memcmp(buffer, c.expected, c.size), 0);
  }
}

TEST_F(FileAccess, EmptyFileGivesNullOrTheGivenBuffer) {
  ASSERT_TRUE(write("empty.bin", ""));
  std::uint32_t size = 9;
  EXPECT_EQ(syncLoad("empty.bin", &size, true), nullptr);
  EXPECT_EQ(size, 0u);
  char buffer[4];
  size = sizeof(buffer);
  EXPECT_EQ(syncLoadInto("empty.bin", buffer, &size, false), buffer);
  EXPECT_EQ(size, 0u);
}

TEST_F(FileAccess, SyncLoadLocalisesThePathButNotTheRoot) {
  ASSERT_TRUE(temp_.makeDirectory("xxroot/sound"));
  ASSERT_TRUE(temp_.makeDirectory("xxroot/sound/us"));
  ASSERT_TRUE(write("sound/us/voice_us.bin", "english"));
  setLanguageIndex(1);
  std::uint32_t size = 0;
  void* data = syncLoad("/sound/xx/voice_xx.bin", &size, false);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(static_cast<char*>(data), size), "english");
  syncFree(data);

  // No placeholder in the path: the "/xx" of the root stays as it is.
  ASSERT_TRUE(write("plain_us.bin", "plain"));
  data = syncLoad("plain_xx.bin", &size, false);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(static_cast<char*>(data), size), "plain");
  syncFree(data);

  std::int32_t fileSize = -1;
  EXPECT_TRUE(getFileSizeSync("sound/xx/voice_xx.bin", fileSize));
  EXPECT_EQ(fileSize, 7);
  EXPECT_FALSE(getFileSizeSync("sound/xx/missing_xx.bin", fileSize));
  EXPECT_EQ(fileSize, 0);
}

TEST_F(FileAccess, SyncLoadFallsBackToThePathAsGiven) {
  ASSERT_TRUE(temp_.writeFile("outside.bin", "outside"));
  const std::string absolute = temp_.join("outside.bin");
  std::uint32_t size = 0;
  void* data = syncLoad(absolute.c_str(), &size, false);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(static_cast<char*>(data), size), "outside");
  syncFree(data);
  EXPECT_TRUE(fileExistsAsGiven(absolute.c_str()));
  EXPECT_FALSE(fileExistsAsGiven(temp_.path().c_str()));  // a directory
  EXPECT_FALSE(fileExistsAsGiven("outside.bin"));          // not under the root
  EXPECT_FALSE(fileExistsAsGiven(nullptr));
}

TEST_F(FileAccess, WriteFileDispositions) {
  struct Case {
    const char* name;
    bool present;  // holds "abc" beforehand
    bool append;
    bool createIfMissing;
    bool truncate;
    bool expectFile;
    const char* expected;
  } cases[] = {
      {"truncate", true, false, false, true, true, "xy"},
      {"truncate-missing", false, false, false, true, true, "xy"},
      {"append", true, true, false, false, true, "abcxy"},
      {"overwrite-start", true, false, false, false, true, "xyc"},
      {"missing-kept-missing", false, true, false, false, false, ""},
      {"missing-created", false, true, true, false, true, "xy"},
  };
  for (const Case& c : cases) {
    const std::string name = std::string(c.name) + ".txt";
    if (c.present) {
      ASSERT_TRUE(write(name, "abc"));
    }
    writeFile(name.c_str(), "xy", 2, c.append, c.createIfMissing, c.truncate);
    EXPECT_EQ(exists(name), c.expectFile) << c.name;
    EXPECT_EQ(read(name), c.expected) << c.name;
  }
  // Lines appended one by one, as the settings writers do.
  writeFile("settings.ini", "A\t1\r\n", 5, false, false, true);
  writeFile("settings.ini", "B\t2\r\n", 5, true, true, false);
  EXPECT_EQ(read("settings.ini"), "A\t1\r\nB\t2\r\n");
}

TEST_F(FileAccess, DirectoryAndFileHelpers) {
  EXPECT_TRUE(createDirectory("work"));
  EXPECT_TRUE(createDirectory("work"));
  EXPECT_TRUE(createDirectory("/work/temp"));
  EXPECT_FALSE(createDirectory("none/deeper"));
  ASSERT_TRUE(write("plain", "x"));
  EXPECT_FALSE(createDirectory("plain"));

  EXPECT_FALSE(fileExists("work/temp/new.bin"));
  EXPECT_TRUE(touchFile("work/temp/new.bin"));
  EXPECT_TRUE(fileExists("work/temp/new.bin"));
  EXPECT_EQ(read("work/temp/new.bin"), "");
  ASSERT_TRUE(write("work/temp/new.bin", "kept"));
  EXPECT_TRUE(touchFile("work/temp/new.bin"));
  EXPECT_EQ(read("work/temp/new.bin"), "kept");
  EXPECT_FALSE(touchFile("none/new.bin"));

  EXPECT_TRUE(deleteFile("work/temp/new.bin"));
  EXPECT_FALSE(fileExists("work/temp/new.bin"));
  EXPECT_FALSE(deleteFile("work/temp/new.bin"));
  EXPECT_FALSE(deleteFile("work/temp"));  // a directory
}

}  // namespace
}  // namespace ovn
