// The text database loading its files through the loader (memory files):
// the main text file, the NG word list and the conversion table over
// frames; a package's texts in front of the main file's; a file whose
// offsets lie outside it dropped as a failed load.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/keyed_table.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/core/unicode_helper.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_tag_helper.h"
#include "platform/file/file.h"
#include "tests/support/keyed_table_writer.h"
#include "tests/support/text_database_writer.h"

namespace ovn {
namespace {

constexpr const char* kFolder = "resource/common/database/text/jp/";

// Runs the database against a live loader whose files come from memory, so a test registers its
// files first and then drives the frames by hand.
class TextDatabaseLoading : public ::testing::Test {
protected:
  void SetUp() override {
    UnicodeHelper::create();
    Loader::create();
    loader_ = Loader::getInstance();
    TextTagHelper::createInstance()->registerSystemSupportTag();
    db_ = TextDatabaseSystem::createInstance();
  }
  // The database goes before the loader it loads through, and the memory files are cleared while
  // held_ still owns their bytes.
  void TearDown() override {
    TextDatabaseSystem::destroyInstance();
    TextTagHelper::destroyInstance();
    loader_->collect(true);
    loader_->collect(true);
    Loader::destroy();
    platform::file::clearMemoryFiles();
    UnicodeHelper::destroy();
  }
  // The registered pointer refers to the copy in held_. When held_ grows, it moves the inner
  // vectors and their heap buffers stay where they are, so pointers registered earlier remain
  // valid.
  void addFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    held_.push_back(bytes);
    platform::file::addMemoryFile(path.c_str(), held_.back().data(), held_.back().size());
  }
  // Updates the loader until nothing is active, giving up after 10000 passes so a request that
  // never finishes cannot hang the call here.
  void pump() {
    for (int pass = 0; pass < 10000 && loader_->activeCount() > 0; ++pass) loader_->update();
  }
  // Frames of loading until loaded; the frames it took (limit when never).
  int loadAll(int limit) {
    db_->requestLoad();
    for (int frame = 0; frame < limit; ++frame) {
      db_->updateLoading();
      if (db_->isLoaded()) return frame;
      pump();
    }
    return limit;
  }
  // Passing true keeps getString from putting the <olfont> wrap around a text, so results compare
  // as bare text.
  std::u16string text(const char* key) const {
    SimpleStringWide out;
    db_->getString(crc32String(key), out, true);
    return std::u16string(out.c_str(), out.length());
  }

  Loader* loader_ = nullptr;
  TextDatabaseSystem* db_ = nullptr;
  std::vector<std::vector<std::uint8_t>> held_;
};

TEST_F(TextDatabaseLoading, FilesLoadOverFramesAndAPackageOverridesTheMainFile) {
  addFile(std::string(kFolder) + "TarvisTextDB.bin",
          test::writeTextDatabase({{.key = "SHARED", .text = u"main"}, {.key = "TAGGED", .text = u"a[BR]b"}}));
  addFile(std::string(kFolder) + "NGWordList.json", {'[', '"', 'n', 'g', '"', ']'});
  // One row, applied before the tags are processed: a[BR]b becomes a<br>b, and the br tag then
  // turns into the newline expected below.
  const std::string table = "[BR],<br>\r\n";
  addFile("resource/common/parameter/text/tag_conversion_table.csv", {table.begin(), table.end()});
  // Registered before the main load, yet fileCount() is 1 afterwards: package texts come in only
  // through loadDlcText.
  addFile(std::string(kFolder) + "dlc0003_text.bin", test::writeTextDatabase({{.key = "SHARED", .text = u"package"}}));
  ASSERT_LT(loadAll(200), 200);
  EXPECT_EQ(db_->fileCount(), 1u);
  EXPECT_EQ(db_->ngWordCount(), 1u);
  EXPECT_EQ(db_->tagConversionCount(), 1u);
  EXPECT_EQ(text("TAGGED"), u"a\nb");
  EXPECT_EQ(text("SHARED"), u"main");

  auto packageTable = [&](const char* exist) {
    DbBinaryFile* file = new DbBinaryFile();
    const std::string path = std::string("package_") + exist + ".bin";
    // The flag is part of the path, so the two tables are separate memory files.
    addFile(path, test::writeKeyedCellFile(9, {{"DATA", {"PARAMETER"}, {"TEXT_EXIST"}, {test::KeyedCell::string(exist)}}})
                      .bytes);
    file->load(path.c_str());
    while (file->isLoading()) pump();
    return file;
  };
  DbBinaryFile* without = packageTable("0");
  EXPECT_TRUE(db_->loadDlcText(without, 3));  // done on the first call
  EXPECT_EQ(db_->fileCount(), 1u);
  DbBinaryFile* with = packageTable("1");
  int frames = 0;
  // loadDlcText is called again each frame until it returns true; frames above 0 shows that the
  // first call had only started the load.
  while (!db_->loadDlcText(with, 3) && frames < 200) {
    ++frames;
    pump();
  }
  EXPECT_GT(frames, 0);
  EXPECT_EQ(db_->fileCount(), 2u);
  EXPECT_EQ(text("SHARED"), u"package");
  // The package has no TAGGED, so the search goes on to the main file.
  EXPECT_EQ(text("TAGGED"), u"a\nb");
  delete without;
  delete with;
}

TEST_F(TextDatabaseLoading, AFileWithOffsetsOutsideItIsDroppedAndMissingTablesLeaveDefaults) {
  std::vector<std::uint8_t> bad = test::writeTextDatabase({{.key = "A"}});
  // Still positive as a signed 32-bit value, so it is the range that fails and not the sign.
  const std::uint32_t past = 0x7FFFFFF0u;
  std::memcpy(bad.data() + 28, &past, 4);  // the key string's offset
  addFile(std::string(kFolder) + "TarvisTextDB.bin", bad);
  // Loading still finishes when the file is dropped; only the counts show the failure.
  ASSERT_LT(loadAll(200), 200);
  EXPECT_EQ(db_->fileCount(), 0u);
  EXPECT_EQ(db_->getEntryCount(), 0u);
  EXPECT_EQ(text("A"), u"DUMMY TEXT");
  EXPECT_EQ(db_->ngWordCount(), 0u);
  EXPECT_EQ(db_->tagConversionCount(), 1u);  // the one pair of empty texts
}

}  // namespace
}  // namespace ovn
