/*
 * Builds pack directory tables in memory, opens them with PackDirectory and compares what list()
 * adds to a FileList. Sound trees come from plain paths, while broken ones are made by patching
 * bytes of a sound table or by writing raw records whose ranges contradict each other. Each table
 * sits in its own buffer, which is opened first and listed afterwards. The later tests cover
 * repeated listings and trees deep enough to strain the path limit or the stack.
 */
#include "engine/core/load/pack_directory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/file_list.h"
#include "tests/support/exact_buffer.h"
#include "tests/support/pack_archive_writer.h"

namespace ovn {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::PackDirectoryRecord;
using test::putBigEndian32;

using FileBuffer = test::ExactBuffer;

// Keeps the order of the entries, so comparing the result checks listing order as well as content.
std::vector<std::string> paths(const FileList& list) {
  std::vector<std::string> out;
  for (const FileListEntry& entry : list.entries()) out.push_back(entry.path);
  return out;
}

// root: a/ (x.bin, y.txt), abc/ (b/ (deep.bin)), top.bin
Bytes sampleDirectory() {
  // Gives four directories, counting the root, and four files; the patched offsets and the
  // expected counts in the tests depend on this shape.
  return test::writePackDirectory({"a/x.bin", "a/y.txt", "abc/b/deep.bin", "top.bin"});
}

TEST(PackDirectory, RefusesFilesThatDoNotHoldSoundTree) {
  const Bytes sound = sampleDirectory();
  // Root 0 has subdirectories 1 and 2; 2 has subdirectory 3.
  struct Case {
    const char* name;
    std::function<Bytes()> make;
  };
  // Raw records read as first subdirectory, subdirectory count, first file, file count. So {1, 5,
  // 0, 0} claims records 1 to 5 where only 0 and 1 exist, and {1, 0xFFFFFFFF, 0, 0} has an end
  // that wraps to 0 in 32 bits, which a plain end check would accept. The lambdas capture the
  // sound table by reference and patch a copy, so no case affects another.
  const Case cases[] = {
      {"empty file", [] { return Bytes{}; }},
      {"header cut", [&] { return Bytes(sound.begin(), sound.begin() + 15); }},
      {"no root record", [] { return test::writePackDirectoryRecords({}, {}, {}); }},
      {"directory count past the file",
       [&] {
         Bytes b = sound;
         // The directory count is the big-endian word at byte 8 and the file count the one at byte
         // 12, so the 15-byte case above loses the last byte of the file count.
         putBigEndian32(b, 8, 0x10000000);
         return b;
       }},
      {"file count past the file",
       [&] {
         Bytes b = sound;
         putBigEndian32(b, 12, 0xFFFFFFFF);
         return b;
       }},
      {"pool cut before the last terminator", [&] { return Bytes(sound.begin(), sound.end() - 1); }},
      {"directory name offset past the pool",
       [&] {
         Bytes b = sound;
         putBigEndian32(b, test::packDirectoryNameOffset(4, 1), 0x7FFFFFF0);
         return b;
       }},
      {"file name offset past the pool",
       [&] {
         Bytes b = sound;
         putBigEndian32(b, test::packFileNameOffset(4, 2), 1000);
         return b;
       }},
      {"subdirectories past the records",
       [] { return test::writePackDirectoryRecords({{1, 5, 0, 0}, {}}, {"", "a"}, {}); }},
      {"subdirectory range wraps",
       [] { return test::writePackDirectoryRecords({{1, 0xFFFFFFFF, 0, 0}, {}}, {"", "a"}, {}); }},
      {"files past the file table",
       [] { return test::writePackDirectoryRecords({{0, 0, 1, 1}}, {""}, {"x"}); }},
      {"root its own subdirectory", [] { return test::writePackDirectoryRecords({{0, 1, 0, 0}}, {""}, {}); }},
      {"cycle back to a parent",
       [] { return test::writePackDirectoryRecords({{1, 1, 0, 0}, {2, 1, 0, 0}, {1, 1, 0, 0}}, {"", "a", "b"}, {}); }},
      {"record with two parents",
       [] { return test::writePackDirectoryRecords({{1, 2, 0, 0}, {2, 1, 0, 0}, {}}, {"", "a", "b"}, {}); }},
  };
  for (const Case& c : cases) {
    FileBuffer buffer(c.make());
    // Copied before open() gets the mutable buffer, so that any change made in place before the
    // refusal shows up.
    const Bytes before = buffer.bytes();
    PackDirectory directory;
    EXPECT_FALSE(directory.open(buffer.data(), buffer.size())) << c.name;
    EXPECT_FALSE(directory.isOpen()) << c.name;
    EXPECT_EQ(buffer.bytes(), before) << c.name << ": a refused file must stay untouched";
    FileList list;
    // Listing after a failed open must add nothing and return 0.
    EXPECT_EQ(directory.list(list, "", "*", FILELIST_RECURSIVE), 0) << c.name;
  }
  PackDirectory directory;
  // The size is nonzero, so an empty length cannot be the reason for the refusal.
  EXPECT_FALSE(directory.open(nullptr, 100));
}

TEST(PackDirectory, ListsByWholeComponents) {
  struct Case {
    const char* dir;
    const char* extension;
    std::uint32_t flags;
    std::vector<std::string> expected;
  };
  // A null extension and "*" both match everything. An extension is compared case-sensitively and
  // filters files only: the recursive "bin" listing still names the folders. Each folder comes
  // just before its contents, and subfolders come before the files beside them. FILELIST_FULL_PATH
  // changes file entries only, so "b" stays bare next to "abc/b/deep.bin".
  const Case cases[] = {
      {"", nullptr, 0, {"a", "abc", "top.bin"}},
      {"/", "*", 0, {"a", "abc", "top.bin"}},
      {"a", nullptr, 0, {"x.bin", "y.txt"}},
      {"/a", "bin", 0, {"x.bin"}},
      {"a", "bin", FILELIST_FULL_PATH, {"a/x.bin"}},
      {"a", "BIN", 0, {}},
      {"abc", "*", 0, {"b"}},
      {"abc/b", "*", FILELIST_FULL_PATH, {"abc/b/deep.bin"}},
      // "a" names the folder a, never a longer name that begins with it.
      {"a/b", "*", 0, {}},
      {"ab", "*", 0, {}},
      {"missing", "*", 0, {}},
      {"abc", "bin", FILELIST_RECURSIVE | FILELIST_FULL_PATH, {"b", "abc/b/deep.bin"}},
      {"", "bin", FILELIST_RECURSIVE, {"a", "x.bin", "abc", "b", "deep.bin", "top.bin"}},
  };
  for (const Case& c : cases) {
    FileBuffer buffer(sampleDirectory());
    PackDirectory directory;
    ASSERT_TRUE(directory.open(buffer.data(), buffer.size())) << c.dir;
    EXPECT_EQ(directory.directoryCount(), 4u);
    EXPECT_EQ(directory.fileCount(), 4u);
    FileList list;
    // The list starts empty, so the number of entries added equals the expected size.
    EXPECT_EQ(directory.list(list, c.dir, c.extension, c.flags), static_cast<std::int32_t>(c.expected.size())) << c.dir;
    EXPECT_EQ(paths(list), c.expected) << c.dir;
  }
}

TEST(PackDirectory, KindsAndEntriesAlreadyListed) {
  FileBuffer buffer(sampleDirectory());
  PackDirectory directory;
  ASSERT_TRUE(directory.open(buffer.data(), buffer.size()));
  FileList list;
  list.add("%s", "abc");
  // Seeds the list with abc as a folder, so the first listing adds a and top.bin and returns 2
  // instead of 3.
  list.entry(0).kind = FileListEntry::kDirectory;
  // abc is already listed and so not added again; the second listing adds
  // nothing at all.
  EXPECT_EQ(directory.list(list, "", "*", 0), 2);
  EXPECT_EQ(directory.list(list, "", "*", 0), 0);
  // One seeded entry plus two added; stopping here on a mismatch keeps the indexed reads below in
  // range.
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(list.entry(1).path, "a");
  EXPECT_EQ(list.entry(1).kind, FileListEntry::kDirectory);
  EXPECT_EQ(list.entry(2).path, "top.bin");
  EXPECT_EQ(list.entry(2).kind, FileListEntry::kFile);
}

TEST(PackDirectory, DeepTreeListsWithinThePathLimit) {
  // A chain of 200 folders named "dd": the recursive listing stops where
  // the path would pass 255 characters instead of cutting it.
  std::string path;
  // 200 times three characters makes a 600-character prefix, far beyond the limit before "f.bin"
  // is appended.
  for (int i = 0; i < 200; ++i) path += "dd/";
  FileBuffer buffer(test::writePackDirectory({path + "f.bin"}));
  PackDirectory directory;
  ASSERT_TRUE(directory.open(buffer.data(), buffer.size()));
  FileList list;
  const std::int32_t added = directory.list(list, "", "*", FILELIST_RECURSIVE | FILELIST_FULL_PATH);
  // Only the bare name "dd" is listed (once); no file path fits.
  EXPECT_EQ(added, 1);
  for (const FileListEntry& entry : list.entries()) EXPECT_LE(entry.path.size(), FileList::kMaxPath);
}

TEST(PackDirectory, ChainOfEmptyNamesDoesNotRunTheStackOut) {
  // Folders named "" under the root keep the listed path empty, so the path
  // limit never stops the descent: a damaged file of a long such chain must
  // still list, with only its top levels.
  constexpr std::uint32_t kChain = 100000;
  std::vector<PackDirectoryRecord> records(kChain);
  // Record r has r + 1 as its only subdirectory. The loop leaves out the last record, which would
  // otherwise point past the table.
  for (std::uint32_t r = 0; r + 1 < kChain; ++r) records[r] = {r + 1, 1, 0, 0};
  // The first file index is already 0, so raising the count is enough to give record 1 the first
  // file.
  records[1].fileCount = 1;            // "near.bin"
  records[kChain - 1] = {0, 0, 1, 1};  // "far.bin"
  const std::vector<std::string> names(kChain);
  FileBuffer buffer(test::writePackDirectoryRecords(records, names, {"near.bin", "far.bin"}));
  PackDirectory directory;
  ASSERT_TRUE(directory.open(buffer.data(), buffer.size()));
  FileList list;
  // The folders share one empty path, which is listed once, and near.bin is the second entry.
  // far.bin, 99999 levels down, is not reached.
  EXPECT_EQ(directory.list(list, "", "*", FILELIST_RECURSIVE), 2);
  EXPECT_EQ(paths(list), (std::vector<std::string>{"", "near.bin"}));
}

}  // namespace
}  // namespace ovn
