// The loader's path operations: normalisation, full paths, the test-data and
// override lookups, cached file sizes and stream paths.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/load/loader.h"
#include "tests/engine/core/load/loader_fixture.h"
#include "tests/support/pack_archive_writer.h"

namespace ovn {
namespace {

using LoaderPaths = test::LoaderFixture;

// ---- invalid input ----

TEST_F(LoaderPaths, PathsThatDoNotFitGiveEmptyResults) {
  char small[8] = "garbage";
  // The buffer holds 7 characters and the zero. "/abcdefgh" leaves 8 after its slash and is
  // refused, with the old content cleared rather than a cut path left behind; "/abcdefg" leaves 7
  // and fits exactly.
  EXPECT_FALSE(Loader::normalizePath(small, sizeof small, "/abcdefgh"));
  EXPECT_STREQ(small, "");
  EXPECT_TRUE(Loader::normalizePath(small, sizeof small, "/abcdefg"));
  EXPECT_STREQ(small, "abcdefg");

  char full[256];
  const std::string longPath(254, 'f');  // "./" + 254 characters is 256
  EXPECT_FALSE(Loader::makeFullPath(full, sizeof full, longPath.c_str()));
  EXPECT_STREQ(full, "");
  // 253 characters after "./" make 255, and the terminating zero fills the 256th byte.
  EXPECT_TRUE(Loader::makeFullPath(full, sizeof full, longPath.substr(1).c_str()));
  EXPECT_EQ(std::strlen(full), 255u);

  EXPECT_FALSE(loader_->setRoot(std::string(256, 'r').c_str()));
  EXPECT_STREQ(loader_->root(), "");
}

// ---- stated values ----

TEST_F(LoaderPaths, NormalizeDropsOneLeadingSlashAndTurnsBackslashes) {
  struct Case {
    const char* path;
    const char* normalised;
  };
  // Only the first slash goes, so //a keeps one. A leading backslash is turned but not dropped,
  // which is why the fourth case still starts with a slash.
  const Case cases[] = {
      {"a/b.bin", "a/b.bin"}, {"/a/b.bin", "a/b.bin"}, {"//a", "/a"}, {"\\a\\b", "/a/b"}, {"", ""},
  };
  for (const Case& c : cases) {
    char out[256];
    ASSERT_TRUE(Loader::normalizePath(out, sizeof out, c.path));
    EXPECT_STREQ(out, c.normalised) << c.path;
  }
}

TEST_F(LoaderPaths, FullPathDropsDevicePrefixesOnce) {
  struct Case {
    const char* path;
    const char* full;
  };
  // Unlike in normalizePath(), all leading slashes go here. One device prefix is dropped, together
  // with the ./ or / after it: rom:app0:x keeps app0:, while host: is not a known prefix and
  // stays.
  const Case cases[] = {
      {"app0:/x.bin", "ROOT/x.bin"},      {"/app0/x.bin", "ROOT/x.bin"},
      {"./x.bin", "ROOT/x.bin"},          {"rom:x.bin", "ROOT/x.bin"},
      {"app0:./x.bin", "ROOT/x.bin"},     {"host:x.bin", "ROOT/host:x.bin"},
      {"///a/b.bin", "ROOT/a/b.bin"},     {"rom:app0:x", "ROOT/app0:x"},
  };
  ASSERT_TRUE(loader_->setRoot("ROOT/"));
  for (const Case& c : cases) {
    char out[256];
    ASSERT_TRUE(Loader::makeFullPath(out, sizeof out, c.path));
    EXPECT_STREQ(out, c.full) << c.path;
  }
  // Without a loader the root is "./".
  Loader::destroy();
  // makeFullPath() is static and works with no loader; loader_ dangles from here on and must not
  // be used.
  char out[256];
  ASSERT_TRUE(Loader::makeFullPath(out, sizeof out, "app0:/x.bin"));
  EXPECT_STREQ(out, "./x.bin");
}

TEST_F(LoaderPaths, TestDataLookupFindsTheTestFolderFile) {
  ASSERT_TRUE(write("resource/test/__target__/x.bin", "common test"));
  ASSERT_TRUE(write("resource/test/win/y.bin", "win test"));
  ASSERT_TRUE(write("resource/test/win/t.dds", "dds test"));
  struct Case {
    const char* path;
    const char* resolved;
  };
  // Just the file name is looked up in the test folders, whatever folders the request names. A
  // .mds request finds the .dds file there. Where no test file exists, the path comes back
  // unchanged.
  const Case cases[] = {
      {"resource/common/database/x.bin", "resource/test/__target__/x.bin"},
      {"stage/y.bin", "resource/test/win/y.bin"},
      {"resource/target/win/mdltex/t.mds", "resource/test/win/t.dds"},
      {"common/nothing.bin", "common/nothing.bin"},
      {"model/u.mds", "model/u.mds"},
  };
  for (const Case& c : cases) EXPECT_EQ(loader_->resolveDevPath(c.path), c.resolved) << c.path;

  // Requests use it while the override is on.
  loader_->setTestDataOverride(true);
  LH_Binary handle;
  EXPECT_EQ(handle.loadSync("resource/common/x.bin", 0), LOAD_STATE_READY);
  // The handle takes the resolved path, whereas an override folder leaves the requested one in
  // place.
  EXPECT_STREQ(handle.getPath(), "resource/test/__target__/x.bin");
  EXPECT_EQ(bytesOf(handle), "common test");
}

TEST_F(LoaderPaths, OverrideFolderServesFilesOfItsKind) {
  ASSERT_TRUE(write("ovr/t.dds", "override texture"));
  ASSERT_TRUE(write("here.bin", "as given"));
  loader_->setOverrideFolder(Loader::kOverrideTexture, "ovr");
  struct Case {
    const char* path;
    bool found;
    const char* result;
  };
  // A path that opens as given wins. Otherwise the file name alone is tried in the folder, so
  // tex/deep/t.dds becomes ovr/t.dds. tex/t.tga shows that another extension is not served by
  // t.dds.
  const Case cases[] = {
      {"here.bin", true, "here.bin"},
      {"tex/deep/t.dds", true, "ovr/t.dds"},
      {"tex/t.tga", false, ""},
      {"model/t.mdl", false, ""},
      {"tex/t.bin", false, ""},
      {"noext", false, ""},
  };
  for (const Case& c : cases) {
    char out[256] = "";
    EXPECT_EQ(loader_->overridePath(out, sizeof out, c.path), c.found) << c.path;
    if (c.found) {
      EXPECT_STREQ(out, c.result) << c.path;
    }
  }
  // A request reads the override but keeps its own path.
  LH_Binary handle;
  EXPECT_EQ(handle.loadSync("tex/deep/t.dds", 0), LOAD_STATE_READY);
  EXPECT_STREQ(handle.getPath(), "tex/deep/t.dds");
  EXPECT_EQ(bytesOf(handle), "override texture");
}

// ---- scenarios ----

TEST_F(LoaderPaths, FileSizeIsCachedByFullPath) {
  // This query stores 0 for the missing file, so the file written next does not change the answer.
  EXPECT_EQ(loader_->getFileSize("later.bin", false), 0u);
  ASSERT_TRUE(write("later.bin", "12345"));
  EXPECT_EQ(loader_->getFileSize("later.bin", false), 0u);  // a missing file stays 0
  ASSERT_TRUE(write("now.bin", "123"));
  EXPECT_EQ(loader_->getFileSize("/now.bin", false), 3u);
  EXPECT_EQ(loader_->getFileSize("./now.bin", false), 3u);  // starts with the root: taken as it is
  ASSERT_TRUE(write("now.bin", "1234567"));
  // All three spellings lead to ./now.bin, so the size cached at the first query, 3, is returned
  // although the file now has 7 bytes.
  EXPECT_EQ(loader_->getFileSize("now.bin", false), 3u);
}

TEST_F(LoaderPaths, StreamPathComesFromThePackOrTheDisk) {
  test::PackArchiveFiles files =
      test::PackArchiveWriter().gap(5).add("snd/a.awb", std::string("pack a")).add("snd/b.awb", std::string("b")).build();
  ASSERT_TRUE(test::writePackArchive(temp_.join("pack/a.pk"), temp_.join("pack/a.pkh"), files));
  ASSERT_NE(loader_->mountPack("pack/a.pk", "pack/a.pkh"), nullptr);
  ASSERT_TRUE(write("snd/b.awb", "disk b"));
  EXPECT_EQ(loader_->getFileSize("snd/a.awb", true), 6u);

  struct Case {
    bool loose;
    const char* path;
    bool usePacks;
    const char* result;
    std::uint64_t offset;
  };
  const std::uint64_t offsetA = files.files[0].dataOffset;
  const std::uint64_t offsetB = files.files[1].dataOffset;
  // Loose file mode prefers a file on the disk, at offset 0, and falls back to the pack for
  // snd/a.awb. With packs turned off the full path is given although no such file exists; with
  // packs on, a path found nowhere gives an empty result.
  const Case cases[] = {
      {false, "snd/a.awb", true, "./pack/a.pk", offsetA},
      {false, "snd/b.awb", true, "./pack/a.pk", offsetB},
      {true, "snd/b.awb", true, "./snd/b.awb", 0},
      {true, "snd/a.awb", true, "./pack/a.pk", offsetA},
      {false, "snd/a.awb", false, "./snd/a.awb", 0},
      {false, "snd/none.awb", true, "", 0},
      {true, "snd/none.awb", true, "", 0},
  };
  for (const Case& c : cases) {
    loader_->setLooseFileMode(c.loose);
    // Start values that no case expects, so an output left unwritten shows up.
    char out[256] = "x";
    std::uint64_t offset = 99;
    std::int32_t mount = 7;
    loader_->resolveStreamPath(out, sizeof out, c.path, c.usePacks, &offset, &mount);
    EXPECT_STREQ(out, c.result) << c.path << " loose " << c.loose;
    EXPECT_EQ(offset, c.offset) << c.path;
    EXPECT_EQ(mount, -1);
  }
}

}  // namespace
}  // namespace ovn
