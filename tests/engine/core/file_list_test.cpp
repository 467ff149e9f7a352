/*
 * Checks a list of paths with kinds: how entries are added, removed, found and sorted, and how
 * collect() fills the list from directories on disk. The plain tests work on literal paths and
 * need no file system. The collect() tests share a fixture that builds a small tree and makes its
 * parent the current directory first, because the directory names they pass are relative to it. In
 * both groups pathsOf() turns the list into plain strings, so the order of entries is checked
 * along with their content.
 */
#include "engine/core/file_list.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/temp_directory.h"

namespace ovn {
namespace {

std::vector<std::string> pathsOf(const FileList& list) {
  std::vector<std::string> paths;
  for (const FileListEntry& entry : list.entries()) paths.push_back(entry.path);
  return paths;
}

// Hands the path over as the argument of "%s", since add() takes a format: a percent sign inside a
// path would otherwise be read as a conversion.
FileList& fill(FileList& list, std::initializer_list<const char*> paths) {
  for (const char* path : paths) list.add("%s", path);
  return list;
}

TEST(FileList, RejectsOutOfRangeIndicesAndOverlongPaths) {
  FileList list;
  fill(list, {"a", "b"});
  // removeAt() answers the count left afterwards, so an index outside 0..1 is seen as an unchanged
  // 2.
  EXPECT_EQ(list.removeAt(2), 2);
  EXPECT_EQ(list.removeAt(-1), 2);
  EXPECT_EQ(list.find(nullptr, 0), -1);

  // A path of exactly kMaxPath characters still fits and becomes the third entry. Two characters
  // more are refused with -1 rather than shortened, and the count stays at 3.
  const std::string longest(FileList::kMaxPath, 'x');
  EXPECT_EQ(list.add("%s", longest.c_str()), 3);
  EXPECT_EQ(list.add("%s/y", longest.c_str()), -1);
  EXPECT_EQ(list.add(nullptr), -1);
  EXPECT_EQ(list.count(), 3);
  EXPECT_EQ(list.entry(2).path, longest);
}

TEST(FileList, AddFormatsAndRemoveKeepsOrder) {
  FileList list;
  EXPECT_EQ(list.add("dir/%s_%02d.bin", "file", 7), 1);
  EXPECT_EQ(list.entry(0).path, "dir/file_07.bin");
  EXPECT_EQ(list.entry(0).kind, 0);
  fill(list, {"b", "c", "d"});
  EXPECT_EQ(list.removeAt(1), 3);
  EXPECT_EQ(pathsOf(list), (std::vector<std::string>{"dir/file_07.bin", "c", "d"}));
  list.clear();
  EXPECT_EQ(list.count(), 0);
}

TEST(FileList, FindMatchesByFlags) {
  // Without the substring flag the whole path must match, so "x.bin" misses "dir/X.BIN" although
  // the file name agrees. The answer is the lowest matching index: "BC" is found inside "ABCD" at
  // 0, and an empty substring matches the first entry.
  struct Case {
    const char* pattern;
    std::uint32_t flags;
    std::int32_t expected;
  } cases[] = {
      {"ab", FILELIST_FIND_NO_CASE, 1},
      {"AB", 0, 1},
      {"ab", 0, -1},
      {"BC", FILELIST_FIND_SUBSTRING, 0},
      {"bc", FILELIST_FIND_SUBSTRING, -1},
      {"bc", FILELIST_FIND_SUBSTRING | FILELIST_FIND_NO_CASE, 0},
      {"dir/x.bin", FILELIST_FIND_NO_CASE, 2},
      {"x.bin", FILELIST_FIND_NO_CASE, -1},
      {"ABCDE", FILELIST_FIND_SUBSTRING, -1},
      {"", FILELIST_FIND_SUBSTRING, 0},
  };
  FileList list;
  fill(list, {"ABCD", "AB", "dir/X.BIN"});
  for (const Case& c : cases) {
    EXPECT_EQ(list.find(c.pattern, c.flags), c.expected) << c.pattern << " " << c.flags;
  }
}

TEST(FileList, SortIgnoresCase) {
  FileList list;
  fill(list, {"b.txt", "A.txt", "c", "B2", "a_"});
  // Case is ignored but punctuation still counts: "A.txt" precedes "a_" because '.' sorts below
  // '_', and "b.txt" precedes "B2" because '.' sorts below '2'. Passing true gives the exact
  // reverse.
  list.sort(false);
  EXPECT_EQ(pathsOf(list), (std::vector<std::string>{"A.txt", "a_", "b.txt", "B2", "c"}));
  list.sort(true);
  EXPECT_EQ(pathsOf(list), (std::vector<std::string>{"c", "B2", "b.txt", "a_", "A.txt"}));
}

// A scratch tree made the current directory, since collect() searches under
// the current directory.
class FileListCollect : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    ASSERT_TRUE(temp_.makeDirectory("root"));
    ASSERT_TRUE(temp_.writeFile("root/a.txt", "a"));
    ASSERT_TRUE(temp_.writeFile("root/b", "b"));
    // The .svn directory holds a .txt file on purpose: it would show up in the recursive listings
    // if that directory were entered.
    ASSERT_TRUE(temp_.makeDirectory("root/.svn"));
    ASSERT_TRUE(temp_.writeFile("root/.svn/entries.txt", "x"));
    ASSERT_TRUE(temp_.makeDirectory("root/s"));
    ASSERT_TRUE(temp_.writeFile("root/s/c.txt", "c"));
    ASSERT_TRUE(temp_.writeFile("root/s/d.bin", "d"));
    scope_ = std::make_unique<test::CurrentDirectoryScope>(temp_.path());
    ASSERT_TRUE(scope_->entered());
  }
  void TearDown() override { scope_.reset(); }

  test::TempDirectory temp_;
  std::unique_ptr<test::CurrentDirectoryScope> scope_;
};

TEST_F(FileListCollect, MissingDirectoryAndPrefixNamesAddNothing) {
  FileList list;
  EXPECT_EQ(list.collect("missing", nullptr, FILELIST_RECURSIVE), 0);
  // "roo" names no directory, although "root" begins with it.
  EXPECT_EQ(list.collect("roo", nullptr, FILELIST_RECURSIVE), 0);
  EXPECT_EQ(list.collect("root/a.txt", nullptr, 0), 0);
  EXPECT_EQ(list.count(), 0);
}

TEST_F(FileListCollect, RecursiveListingPutsSubDirectoryEntriesFirst) {
  FileList list;
  // Directories are listed whatever the extension filter says, so "s" counts beside the two .txt
  // files. Its content "c.txt" comes before "s" itself.
  EXPECT_EQ(list.collect("root", "txt", FILELIST_RECURSIVE), 3);
  EXPECT_EQ(pathsOf(list), (std::vector<std::string>{"a.txt", "c.txt", "s"}));
  EXPECT_EQ(list.entry(0).kind, FileListEntry::kFile);
  EXPECT_EQ(list.entry(1).kind, FileListEntry::kFile);
  EXPECT_EQ(list.entry(2).kind, FileListEntry::kDirectory);
}

TEST_F(FileListCollect, FlagsAndExtensionFilter) {
  // A null extension and "*" both accept all files, "" accepts files without an extension such as
  // "b", and the comparison is case sensitive, so "TXT" leaves just the directory. A leading slash
  // on "/root" does not reach the full paths.
  struct Case {
    const char* dir;
    const char* extension;
    std::uint32_t flags;
    std::vector<std::string> expected;
  } cases[] = {
      {"/root", "txt", FILELIST_RECURSIVE | FILELIST_FULL_PATH, {"root/a.txt", "root/s/c.txt", "root/s"}},
      {"root", "txt", 0, {"a.txt", "s"}},
      {"root", nullptr, 0, {"a.txt", "b", "s"}},
      {"root", "*", FILELIST_FULL_PATH, {"root/a.txt", "root/b", "root/s"}},
      {"root", "", 0, {"b", "s"}},
      {"root", "TXT", 0, {"s"}},
      {"root/s", "bin", FILELIST_FULL_PATH, {"root/s/d.bin"}},
      // No directory: the current directory itself.
      {nullptr, "none", FILELIST_FULL_PATH, {"/root"}},
      {"/", "none", 0, {"root"}},
  };
  for (const Case& c : cases) {
    FileList list;
    const char* dir = c.dir ? c.dir : "null";
    EXPECT_EQ(list.collect(c.dir, c.extension, c.flags), static_cast<std::int32_t>(c.expected.size())) << dir;
    EXPECT_EQ(pathsOf(list), c.expected) << dir << " " << (c.extension ? c.extension : "null");
  }
}

TEST_F(FileListCollect, CollectsSeveralDirectoriesIntoOneList) {
  FileList list;
  EXPECT_EQ(list.collect("root/s", "txt", FILELIST_FULL_PATH), 1);
  // The answer is the number added by this call, 2, and not the list's total of 3.
  EXPECT_EQ(list.collect("root", "txt", FILELIST_FULL_PATH), 2);
  EXPECT_EQ(pathsOf(list), (std::vector<std::string>{"root/s/c.txt", "root/a.txt", "root/s"}));
}

TEST_F(FileListCollect, LinkBackToAParentStopsAtThePathLimit) {
  // The link in root/s leads back to root, so the walk can go root/s/up/s/up and on without a
  // natural end; the path length is what bounds it.
  ASSERT_EQ(::symlink("..", temp_.join("root/s/up").c_str()), 0);
  FileList list;
  const std::int32_t added = list.collect("root", "txt", FILELIST_RECURSIVE | FILELIST_FULL_PATH);
  EXPECT_GT(added, 3);
  EXPECT_EQ(added, list.count());
  for (const FileListEntry& entry : list.entries()) EXPECT_LE(entry.path.size(), FileList::kMaxPath);
}

}  // namespace
}  // namespace ovn
