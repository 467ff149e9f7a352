// The text database: the singleton and its notice, the dummy text every key
// answers, lookups that give the dummy record while no file is held, files
// handed over by a loader (checked as a whole, searched in order), and a
// record's speaker, key and text read from its bound entry.

#include "engine/text/text_database_system.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/text_record.h"
#include "tests/support/error_notice.h"
#include "tests/support/text_database_writer.h"

namespace ovn {
namespace {

TEST(TextRecord, SpeakerComesFromTheBoundEntry) {
  std::uint8_t entry[TextRecord::kEntrySize] = {};
  const std::int16_t chara = 21;
  std::memcpy(entry + 40, &chara, sizeof chara);
  TextRecord record;
  EXPECT_EQ(record.getParamId(), -1);
  record.setEntry(entry, nullptr);
  EXPECT_TRUE(record.hasEntry());
  EXPECT_EQ(record.getParamId(), 21);
  const std::int16_t none = -1;
  std::memcpy(entry + 40, &none, sizeof none);
  EXPECT_EQ(record.getParamId(), -1);  // sign-extended
  record.setDummy(1);
  EXPECT_TRUE(record.isMissing());
  EXPECT_FALSE(record.hasEntry());
  EXPECT_EQ(record.getParamId(), -1);
}

// Pins what the database answers: every key gives "DUMMY TEXT", a held one
// too, and a creation says so on the error list, once.
TEST(TextDatabaseSystem, EveryKeyAnswersTheDummyTextAndTheCreationSaysSo) {
  ErrorMessage::create();
  EXPECT_EQ(TextDatabaseSystem::instance(), nullptr);
  TextDatabaseSystem* db = TextDatabaseSystem::createInstance();
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(TextDatabaseSystem::createInstance(), db);
  EXPECT_TRUE(db->isLoaded());
  EXPECT_EQ(test::countErrorNotices(TextDatabaseSystem::kNotice), 1);
  TextRecord record;
  EXPECT_FALSE(db->getTextRecord(record, crc32String("SYS_MENU_title")));
  EXPECT_TRUE(record.isMissing());
  EXPECT_EQ(record.getParamId(), -1);
  const std::vector<std::uint8_t> file = test::writeTextDatabase({{.key = "HELD", .text = u"held text"}});
  ASSERT_TRUE(db->addLoadedFile(file.data(), file.size()));
  for (const char* key : {"HELD", "SYS_MENU_title"}) {
    SimpleStringWide out;
    db->getString(crc32String(key), out, false);
    EXPECT_EQ(std::u16string(out.c_str(), out.length()), u"DUMMY TEXT") << key;
  }
  TextDatabaseSystem::destroyInstance();
  EXPECT_EQ(TextDatabaseSystem::instance(), nullptr);
  TextDatabaseSystem::destroyInstance();
  // A new database says so again, once on the list however often.
  test::clearErrorNotices();
  TextDatabaseSystem::createInstance();
  TextDatabaseSystem::destroyInstance();
  TextDatabaseSystem::createInstance();
  EXPECT_EQ(test::countErrorNotices(TextDatabaseSystem::kNotice), 1);
  TextDatabaseSystem::destroyInstance();
  ErrorMessage::destroy();
}

class TextFiles : public ::testing::Test {
protected:
  void SetUp() override {
    ErrorMessage::create();
    db_ = TextDatabaseSystem::createInstance();
  }
  void TearDown() override {
    TextDatabaseSystem::destroyInstance();
    ErrorMessage::destroy();
  }
  bool add(const std::vector<std::uint8_t>& bytes) { return db_->addLoadedFile(bytes.data(), bytes.size()); }
  static std::u16string text(const SimpleStringWide& s) { return s.empty() ? u"" : std::u16string(s.c_str()); }

  TextDatabaseSystem* db_ = nullptr;
};

TEST_F(TextFiles, DamagedFilesAreRefusedWhole) {
  const std::vector<std::uint8_t> good = test::writeTextDatabase({{.key = "A"}, {.key = "B"}});
  ASSERT_TRUE(add(good));
  auto patched = [&](std::size_t at, std::uint32_t value) {
    std::vector<std::uint8_t> bytes = good;
    std::memcpy(bytes.data() + at, &value, 4);
    return bytes;
  };
  const std::size_t keysAt = 28 + 2 * 64;
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"short header", std::vector<std::uint8_t>(good.begin(), good.begin() + 27)},
      {"entry table past the end", patched(4, 1000)},
      {"negative pool offset", patched(24, 0x80000000u)},
      {"pool past the end", patched(12, static_cast<std::uint32_t>(good.size() + 1))},
      {"key string past the end", patched(28, static_cast<std::uint32_t>(good.size()))},
      {"text string past the end", patched(28 + 12, 0x7FFFFFF0u)},
      {"cut inside the key pool", std::vector<std::uint8_t>(good.begin(), good.begin() + keysAt + 3)},
  };
  for (const Case& c : cases) EXPECT_FALSE(add(c.bytes)) << c.what;
  EXPECT_FALSE(db_->addLoadedFile(nullptr, 100));
  EXPECT_EQ(db_->fileCount(), 1u);
  EXPECT_EQ(db_->getEntryCount(), 2u);
}

TEST_F(TextFiles, KeysAreFoundInFileOrderWithTheirEntry) {
  std::vector<test::TextDbEntry> first;
  for (int i = 0; i < 40; ++i) first.push_back({.key = "KEY_" + std::to_string(i), .charaId = static_cast<std::int16_t>(i)});
  first.push_back({.key = "SHARED", .text = u"first"});
  ASSERT_TRUE(add(test::writeTextDatabase(first)));
  ASSERT_TRUE(add(test::writeTextDatabase({{.key = "SHARED", .text = u"second"}, {.key = "ONLY_SECOND"}})));
  EXPECT_EQ(db_->getEntryCount(), 43u);

  for (int i = 0; i < 40; ++i) {
    const std::string key = "KEY_" + std::to_string(i);
    TextRecord record;
    ASSERT_TRUE(db_->getTextRecord(record, crc32String(key.c_str()))) << key;
    EXPECT_EQ(record.getParamId(), i);
    EXPECT_STREQ(record.getKeyName(), key.c_str());
  }
  SimpleStringWide out;
  db_->getRawString(crc32String("SHARED"), out);
  EXPECT_EQ(text(out), u"first");
  EXPECT_TRUE(db_->hasText(crc32String("ONLY_SECOND")));
  std::int32_t file = 0;
  std::int32_t entry = 0;
  EXPECT_FALSE(db_->findEntry(crc32String("ABSENT"), file, entry));
  EXPECT_EQ(file, -1);
  EXPECT_EQ(entry, -1);
  db_->getRawString(crc32String("ABSENT"), out);
  EXPECT_TRUE(out.empty());
  TextRecord missing;
  EXPECT_FALSE(db_->getTextRecord(missing, crc32String("ABSENT")));
  EXPECT_STREQ(missing.getKeyName(), "DUMMY TEXT");
  missing.getSourceText(out);
  EXPECT_EQ(text(out), u"DUMMY TEXT");
}

TEST_F(TextFiles, AStoredIdWhoseKeyHashesOtherwiseIsNotTheKey) {
  const std::uint32_t id = crc32String("REAL");
  ASSERT_TRUE(add(test::writeTextDatabase({{.key = "FAKE", .keyIdOverride = id}, {.key = "OTHER"}})));
  EXPECT_FALSE(db_->hasText(id));
  // A file holding the real key later on still answers.
  ASSERT_TRUE(add(test::writeTextDatabase({{.key = "REAL", .charaId = 7}})));
  TextRecord record;
  ASSERT_TRUE(db_->getTextRecord(record, id));
  EXPECT_EQ(record.getParamId(), 7);
}

TEST(TextDatabaseSystem, CharaNameKeys) {
  struct Case {
    std::int32_t chara;
    const char* key;
  } cases[] = {{1, "SYS_PN_char_name_short_0001"}, {301, "SYS_PN_char_name_short_0301"},
               {-1, "SYS_PN_char_name_short_9999"}, {-2, "SYS_PN_char_name_short_-002"}};
  for (const Case& c : cases) {
    char buffer[64];
    TextDatabaseSystem::formatCharaNameKey(c.chara, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, c.key);
  }
  char small[8];
  TextDatabaseSystem::formatCharaNameKey(1, small, sizeof small);
  EXPECT_STREQ(small, "SYS_PN_");
  TextDatabaseSystem::formatCharaNameKey(1, nullptr, 10);
}

}  // namespace
}  // namespace ovn
