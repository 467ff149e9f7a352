/*
 * Runs the path functions over char buffers, std::string and SimpleString, mostly against one
 * table that lists the expected results for each path. Slash and backslash both count as
 * separators. The buffer forms also report success, and the tests keep apart two kinds of false: a
 * result that does not fit empties the buffer, while a missing extension leaves it alone.
 */
#include "engine/core/path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/simple_string.h"

namespace ovn {
namespace {

TEST(Path, BufferFormsRefuseResultsThatDoNotFit) {
  char dst[8];
  std::memset(dst, '#', sizeof(dst));
  // "name.bin" needs 9 bytes with its NUL.
  EXPECT_FALSE(getFileName(dst, sizeof(dst), "dir/name.bin"));
  // Only the terminator is written on refusal: dst[1] still holds the fill, so no part of the name
  // was copied first.
  EXPECT_STREQ(dst, "");
  EXPECT_EQ(dst[1], '#');
  // Seven characters and the NUL fill the 8 bytes exactly, the longest result that fits.
  EXPECT_TRUE(getFileName(dst, sizeof(dst), "dir/name.bi"));
  EXPECT_STREQ(dst, "name.bi");

  std::memset(dst, '#', sizeof(dst));
  // The function is told 4 bytes although the array has 8. The base name needs 5, and dst[4] shows
  // that nothing was written past the stated size.
  EXPECT_FALSE(getBaseName(dst, 4, "dir/name.bin"));
  EXPECT_STREQ(dst, "");
  EXPECT_EQ(dst[4], '#');
  // A size of 0 leaves no room even for the NUL.
  EXPECT_FALSE(getExtension(dst, 0, "a.bin"));
  EXPECT_EQ(dst[0], '\0');
  EXPECT_FALSE(getExtension(nullptr, 8, "a.bin"));
  // A null path counts as an empty one: the call succeeds with an empty name.
  EXPECT_TRUE(getFileName(dst, sizeof(dst), nullptr));
  EXPECT_STREQ(dst, "");
}

TEST(Path, ExtensionLessPathLeavesGivenResults) {
  char dst[8] = "keep";
  // The old text stays, so a caller has to look at the return value before using the buffer.
  EXPECT_FALSE(getExtension(dst, sizeof(dst), "dir/file"));
  EXPECT_STREQ(dst, "keep");

  std::string stdResult = "keep";
  // The form with an output argument keeps the old value, while the form that returns its result
  // has none to keep and gives an empty string.
  getExtension(std::string("file"), stdResult);
  EXPECT_EQ(stdResult, "keep");
  EXPECT_EQ(getExtension(std::string("file")), "");

  SimpleString simpleResult("keep");
  getExtension(SimpleString("file"), simpleResult);
  EXPECT_STREQ(simpleResult.c_str(), "keep");
}

TEST(Path, StatedResults) {
  struct Case {
    const char* path;
    // An empty extension is not a missing one: "file." ends in a dot and succeeds with "", while
    // "file" has no dot and reports false. The last dot of the whole path counts, even in a
    // folder, so "a.b/c" gives "b/c".
    const char* extension;  // null: none
    const char* fileName;
    const char* directoryStd;
    // The string types differ when there is no separator: for "file.txt" std::string gives an
    // empty directory and SimpleString the whole path.
    const char* directorySimple;
    const char* withoutExtension;
    // Here only a dot after the last separator counts, so "a.b/c" becomes "a.b/c.bin" although
    // removeExtension cuts it to "a". With no such dot, the new extension is appended.
    const char* changedToBin;
    const char* baseName;
  } cases[] = {
      {"a.b/c", "b/c", "c", "a.b", "a.b", "a", "a.b/c.bin", "c"},
      {"file", nullptr, "file", "", "file", "file", "file.bin", "file"},
      {"file.txt", "txt", "file.txt", "", "file.txt", "file", "file.bin", "file"},
      {"name.bin", "bin", "name.bin", "", "name.bin", "name", "name.bin", "name"},
      {"dir/sub/name.bin", "bin", "name.bin", "dir/sub", "dir/sub", "dir/sub/name", "dir/sub/name.bin", "name"},
      {"dir\\sub/x.tar.gz", "gz", "x.tar.gz", "dir\\sub", "dir\\sub", "dir\\sub/x.tar", "dir\\sub/x.tar.bin",
       "x.tar"},
      {"dir\\name", nullptr, "name", "dir", "dir", "dir\\name", "dir\\name.bin", "name"},
      {"dir/", nullptr, "", "dir", "dir", "dir/", "dir/.bin", ""},
      {"file.", "", "file.", "", "file.", "file", "file.bin", "file"},
      {"", nullptr, "", "", "", "", ".bin", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string path = c.path;
    const SimpleString simple(c.path);

    EXPECT_EQ(getExtension(path), c.extension ? c.extension : "");
    // The output must start empty in each row, because a path without an extension leaves it
    // unchanged and the check expects "".
    std::string stdOut;
    getExtension(path, stdOut);
    EXPECT_EQ(stdOut, c.extension ? c.extension : "");
    SimpleString simpleOut;
    getExtension(simple, simpleOut);
    EXPECT_STREQ(simpleOut.c_str(), c.extension ? c.extension : "");
    char buffer[64] = "";
    EXPECT_EQ(getExtension(buffer, sizeof(buffer), c.path), c.extension != nullptr);
    EXPECT_STREQ(buffer, c.extension ? c.extension : "");

    EXPECT_EQ(getFileName(path), c.fileName);
    getFileName(path, stdOut);
    EXPECT_EQ(stdOut, c.fileName);
    EXPECT_STREQ(getFileName(simple).c_str(), c.fileName);
    getFileName(simple, simpleOut);
    EXPECT_STREQ(simpleOut.c_str(), c.fileName);
    EXPECT_TRUE(getFileName(buffer, sizeof(buffer), c.path));
    EXPECT_STREQ(buffer, c.fileName);

    EXPECT_EQ(getDirectory(path), c.directoryStd);
    // The output still holds the file name here. For "file.txt" the empty directory has to replace
    // it.
    getDirectory(path, stdOut);
    EXPECT_EQ(stdOut, c.directoryStd);
    EXPECT_STREQ(getDirectory(simple).c_str(), c.directorySimple);
    getDirectory(simple, simpleOut);
    EXPECT_STREQ(simpleOut.c_str(), c.directorySimple);

    EXPECT_EQ(removeExtension(path), c.withoutExtension);
    removeExtension(path, stdOut);
    EXPECT_EQ(stdOut, c.withoutExtension);
    EXPECT_STREQ(removeExtension(simple).c_str(), c.withoutExtension);
    removeExtension(simple, simpleOut);
    EXPECT_STREQ(simpleOut.c_str(), c.withoutExtension);

    EXPECT_EQ(changeExtension(path, "bin"), c.changedToBin);
    changeExtension(path, "bin", stdOut);
    EXPECT_EQ(stdOut, c.changedToBin);
    changeExtension(simple, "bin", simpleOut);
    EXPECT_STREQ(simpleOut.c_str(), c.changedToBin);

    EXPECT_TRUE(getBaseName(buffer, sizeof(buffer), c.path));
    EXPECT_STREQ(buffer, c.baseName);
  }
}

TEST(Path, SetExtensionChangesThePathAndReturnsACopy) {
  std::string stdPath = "dir/a.txt";
  EXPECT_EQ(setExtension(stdPath, "bin"), "dir/a.bin");
  EXPECT_EQ(stdPath, "dir/a.bin");

  SimpleString simplePath("dir/a");
  SimpleString copy = setExtension(simplePath, "bin");
  EXPECT_STREQ(simplePath.c_str(), "dir/a.bin");
  EXPECT_STREQ(copy.c_str(), "dir/a.bin");
  // The returned SimpleString has its own characters and is not a view of the changed path.
  EXPECT_NE(copy.c_str(), simplePath.c_str());
}

TEST(Path, IndexHelpers) {
  EXPECT_EQ(lastSeparatorIndex(std::string("a/b\\c")), 3);
  EXPECT_EQ(lastSeparatorIndex(std::string("abc")), -1);
  EXPECT_EQ(lastSeparatorIndex(SimpleString("a/bc")), 1);
  EXPECT_EQ(lastSeparatorIndex(SimpleString()), -1);
  // The pair forms look at length bytes only.
  EXPECT_EQ(lastSeparatorIndex("a/b/c", 3), 1u);
  // The pair forms report no match as kNoPathIndex, where the string forms above give -1.
  EXPECT_EQ(lastSeparatorIndex("abc", 3), kNoPathIndex);
  EXPECT_EQ(lastDotIndex("a.b.c", 5), 3u);
  // Three bytes cover only "a.b", so the dot at index 3 is out of reach.
  EXPECT_EQ(lastDotIndex("a.b.c", 3), 1u);
  EXPECT_EQ(lastDotIndex("abc", 3), kNoPathIndex);
  EXPECT_EQ(lastDotIndex(nullptr, 3), kNoPathIndex);
}

}  // namespace
}  // namespace ovn
