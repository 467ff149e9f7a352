#include "engine/app/entry_point.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "tests/support/stuck_pipes.h"
#include "tests/support/temp_directory.h"

namespace ovn {
namespace {

// Runs in a temporary folder holding "exe/" (where the file lies) and
// "target/"; restores the working directory.
class WorkingDirectoryTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(getcwd(start_, sizeof start_), nullptr);
    ASSERT_TRUE(dir_.makeDirectory("exe"));
    ASSERT_TRUE(dir_.makeDirectory("target"));
    ASSERT_TRUE(dir_.makeDirectory("target\n"));
    target_ = realPath(dir_.join("target"));
  }
  void TearDown() override { ASSERT_EQ(chdir(start_), 0); }

  static std::string realPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
  }
  static std::string cwd() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
  }
  void writeFile(const std::string& text) {
    ASSERT_TRUE(dir_.writeFile("exe/configuration.winpath", std::vector<std::uint8_t>(text.begin(), text.end())));
  }

  char start_[PATH_MAX] = {};
  test::TempDirectory dir_;
  std::string target_;
};

TEST_F(WorkingDirectoryTest, FileChangesTheDirectoryOnlyWithAUsablePath) {
  struct Case {
    const char* name;
    std::string suffix;  // after the target's path; empty text: no target
    bool useTarget;
    bool changes;
    std::string expected;  // relative to the temporary folder
  };
  const Case cases[] = {
      {"CR LF ends the path", "\r\n", true, true, "target"},
      {"no line end uses all of it", "", true, true, "target"},
      {"two LF cut at the first", "\n\n", true, true, "target"},
      // LF CR LF: the byte before the last is CR, so the first LF stays.
      {"LF CR LF keeps the first LF", "\n\r\n", true, true, "target\n"},
      {"an empty path is ignored", "\r\n", false, false, ""},
      {"nothing at all is ignored", "", false, false, ""},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(chdir(start_), 0);
    const std::string path = c.useTarget ? target_ : std::string();
    writeFile(path + c.suffix);
    EXPECT_EQ(setWorkingDirectoryFromFile(dir_.join("exe").c_str()), c.changes) << c.name;
    const std::string expected = c.changes ? realPath(dir_.join(c.expected)) : realPath(start_);
    EXPECT_EQ(cwd(), expected) << c.name;
  }
}

TEST_F(WorkingDirectoryTest, MissingOverLongOrPipeFileLeavesTheDirectory) {
  EXPECT_FALSE(setWorkingDirectoryFromFile(dir_.join("exe/").c_str()));
  EXPECT_EQ(cwd(), realPath(start_));
  // A path of kWorkingDirectoryFileLimit bytes and a line end: too long.
  std::string longPath = target_;
  while (longPath.size() < kWorkingDirectoryFileLimit) longPath += "/.";
  longPath.resize(kWorkingDirectoryFileLimit);
  writeFile(longPath + "\r\n");
  EXPECT_FALSE(setWorkingDirectoryFromFile(dir_.join("exe").c_str()));
  EXPECT_EQ(cwd(), realPath(start_));
  EXPECT_FALSE(setWorkingDirectoryFromFile(nullptr));
  // A pipe of the file's name is not waited on.
  test::StuckPipes pipes;
  ASSERT_EQ(::unlink(dir_.join("exe/configuration.winpath").c_str()), 0);
  ASSERT_TRUE(pipes.mkpipe(dir_.join("exe/configuration.winpath")));
  EXPECT_FALSE(setWorkingDirectoryFromFile(dir_.join("exe").c_str()));
  EXPECT_EQ(cwd(), realPath(start_));
  EXPECT_FALSE(pipes.rescued());
}

}  // namespace
}  // namespace ovn
