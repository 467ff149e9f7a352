// The text database: the singleton, held and missing texts, files handed
// over by a loader (checked as a whole, searched in order), the getters'
// keys and wrap rule, NG words, the conversion table; and text records: the
// entry values, the wait list, the line count.

#include "engine/text/text_database_system.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/unicode_helper.h"
#include "engine/text/text_record.h"
#include "engine/text/text_tag_helper.h"
#include "engine/text/text_tags.h"
#include "tests/support/draw_error_log.h"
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

// Lookups before and after a file is held: the dummy record, then the held
// text processed (its tags converted and dropped).
TEST(TextDatabaseSystem, HeldTextsAreProcessedAndMissingOnesAreTheDummy) {
  EXPECT_EQ(TextDatabaseSystem::instance(), nullptr);
  TextDatabaseSystem* db = TextDatabaseSystem::createInstance();
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(TextDatabaseSystem::createInstance(), db);
  EXPECT_TRUE(db->isLoaded());
  TextRecord record;
  EXPECT_FALSE(db->getTextRecord(record, crc32String("SYS_MENU_title")));
  EXPECT_TRUE(record.isMissing());
  EXPECT_EQ(std::u16string(record.getText().c_str()), u"DUMMY TEXT");
  EXPECT_TRUE(record.getRawText().empty());
  EXPECT_EQ(record.getParamId(), -1);
  EXPECT_EQ(record.getSpeakingSlot(), 1);
  const std::vector<std::uint8_t> file = test::writeTextDatabase({{.key = "HELD", .text = u"held<skip> text"}});
  ASSERT_TRUE(db->addLoadedFile(file.data(), file.size()));
  struct Case {
    const char* key;
    const char16_t* text;
  } cases[] = {{"HELD", u"held text"}, {"SYS_MENU_title", u"DUMMY TEXT"}};
  for (const Case& c : cases) {
    SimpleStringWide out;
    db->getString(crc32String(c.key), out, false);
    EXPECT_EQ(std::u16string(out.c_str(), out.length()), c.text) << c.key;
  }
  TextDatabaseSystem::destroyInstance();
  EXPECT_EQ(TextDatabaseSystem::instance(), nullptr);
  TextDatabaseSystem::destroyInstance();
}

class TextFiles : public ::testing::Test {
protected:
  void SetUp() override {
    UnicodeHelper::create();
    TextTagHelper::createInstance();
    db_ = TextDatabaseSystem::createInstance();
  }
  void TearDown() override {
    TextDatabaseSystem::destroyInstance();
    TextTagHelper::destroyInstance();
    UnicodeHelper::destroy();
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
      // Zeros read as an empty table at offset 0, which is no text database.
      {"a file of zeros", std::vector<std::uint8_t>(good.size(), 0)},
      {"entry table over the header", patched(8, 0)},
      {"pool inside the header", patched(20, 4)},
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

// Voices by key name: the first entry in file and table order whose key
// matches over 256 bytes, whatever id it stores.
TEST_F(TextFiles, VoicesAreFoundByKeyNameInFileOrder) {
  const std::string stem(256, 'k');
  ASSERT_TRUE(add(test::writeTextDatabase({{.key = "K1", .voice = "V1"},
                                           {.key = "SHARED", .voice = "V_FIRST"},
                                           {.key = "TWICE", .voice = "V_TWICE_1"},
                                           {.key = "TWICE", .voice = "V_TWICE_2"},
                                           {.key = "FAKE", .voice = "V_FAKE", .keyIdOverride = crc32String("REAL")},
                                           {.key = stem + "a", .voice = "V_LONG_A"},
                                           {.key = stem + "b", .voice = "V_LONG_B"},
                                           {.key = "NO_VOICE"}})));
  ASSERT_TRUE(add(test::writeTextDatabase({{.key = "SHARED", .voice = "V_SECOND"}, {.key = "ONLY2", .voice = "V2"}})));
  // The long keys compare equal: the one earlier in the table answers.
  const char* firstLong = "V_LONG_B";
  for (std::int32_t n = 0; const char* key = db_->getKeyByIndex(n); ++n) {
    if (stem + "a" == key) {
      firstLong = "V_LONG_A";
      break;
    }
    if (stem + "b" == key) break;
  }
  struct Case {
    std::string key;
    const char* voice;  // null: none
  } cases[] = {
      {"K1", "V1"},          {"SHARED", "V_FIRST"}, {"TWICE", "V_TWICE_1"}, {"FAKE", "V_FAKE"},
      {"REAL", nullptr},     {"ONLY2", "V2"},       {"NO_VOICE", ""},       {"K", nullptr},
      {"K12", nullptr},      {"", nullptr},         {stem + "b", firstLong}, {stem + "zzz", firstLong},
      {stem, firstLong},     {stem.substr(1), nullptr},
  };
  for (const Case& c : cases) {
    const char* voice = db_->findVoiceIdByKey(c.key.c_str());
    if (!c.voice) {
      EXPECT_EQ(voice, nullptr) << c.key;
    } else {
      ASSERT_NE(voice, nullptr) << c.key;
      EXPECT_STREQ(voice, c.voice) << c.key;
    }
  }
  EXPECT_EQ(db_->findVoiceIdByKey(nullptr), nullptr);
}

// Strings of several entries may share a run of the file: each ends where
// the run ends, on the lattice of its own units.
TEST_F(TextFiles, StringsSharingARunEndWhereTheRunEnds) {
  // Both texts hold units with no zero byte; the second text ends the file.
  const std::vector<std::uint8_t> good =
      test::writeTextDatabase({{.key = "KA", .text = u"\u4142\u4344"}, {.key = "KB", .text = u"\u4142\u4344"}});
  std::uint32_t table = 0;
  std::memcpy(&table, good.data() + 8, 4);
  auto patched = [&](std::size_t field, std::uint32_t value) {
    std::vector<std::uint8_t> bytes = good;
    std::memcpy(bytes.data() + table + 64 + field, &value, 4);  // the second entry
    return bytes;
  };
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool added;
  } cases[] = {
      {"text at the last one's start", patched(12, 6), true},
      {"text inside the last one", patched(12, 8), true},
      {"text off the units' lattice, unended", patched(12, 7), false},
      {"text at the terminator", patched(12, 10), true},
      {"key inside the first key", patched(0, 1), true},
  };
  for (const Case& c : cases) {
    TextDatabaseSystem::destroyInstance();
    db_ = TextDatabaseSystem::createInstance();
    ASSERT_EQ(add(c.bytes), c.added) << c.what;
  }
  // The last case: the second key is the first one's tail.
  ASSERT_NE(db_->getKeyByIndex(0), nullptr);
  EXPECT_STREQ(db_->getKeyByIndex(1), db_->getKeyByIndex(0) + 1);
  TextDatabaseSystem::destroyInstance();
  db_ = TextDatabaseSystem::createInstance();
  ASSERT_TRUE(add(patched(12, 8)));
  TextRecord record;
  SimpleStringWide out;
  for (std::int32_t n = 0; n < 2; ++n) {
    ASSERT_TRUE(db_->bindTextRecord(record, crc32String(db_->getKeyByIndex(n))));
    record.getSourceText(out);
    EXPECT_EQ(text(out), n == 0 ? u"\u4142\u4344" : u"\u4344") << n;
  }
}

TEST_F(TextFiles, AStoredIdWhoseKeyHashesOtherwiseIsNotTheKey) {
  const std::uint32_t id = crc32String("REAL");
  ASSERT_TRUE(add(test::writeTextDatabase({{.key = "FAKE", .keyIdOverride = id}, {.key = "OTHER"}})));
  EXPECT_FALSE(db_->hasText(id));
  // The id stored twice, by the stranger first: the search meets the real
  // key in the upper half.
  ASSERT_TRUE(add(test::writeTextDatabase({{.key = "FAKE2", .keyIdOverride = crc32String("TWICE")},
                                           {.key = "TWICE", .charaId = 3}})));
  TextRecord twice;
  ASSERT_TRUE(db_->getTextRecord(twice, crc32String("TWICE")));
  EXPECT_EQ(twice.getParamId(), 3);
  // A file holding the real key later on still answers.
  ASSERT_TRUE(add(test::writeTextDatabase({{.key = "REAL", .charaId = 7}})));
  TextRecord record;
  ASSERT_TRUE(db_->getTextRecord(record, id));
  EXPECT_EQ(record.getParamId(), 7);
}

TEST_F(TextFiles, GettersFormTheirKeysAndWrapPlayerNames) {
  ASSERT_TRUE(add(test::writeTextDatabase({
      {.key = "SYS_PN_char_name_short_9999", .text = u"nobody"},
      {.key = "SYS_PN_char_name_long_-001", .text = u"long nobody"},
      {.key = "SYS_COMMON_map_name_1", .text = u"first map"},
      {.key = "NAMED", .text = u"hi <name/family>!"},
      {.key = "NAMED_f", .text = u"female form"},
      {.key = "SYS_COMMON_date", .text = u"[year]/[month]/[day]"},
  })));
  SimpleStringWide out;
  db_->getCharaNameShort(-1, out);
  EXPECT_EQ(text(out), u"nobody");
  db_->getCharaNameLong(-1, out);
  EXPECT_EQ(text(out), u"long nobody");
  db_->getCharaNameShort(5, out);
  EXPECT_EQ(text(out), u"");  // missing names are empty, not the dummy
  db_->getMapName(0, out);
  EXPECT_EQ(text(out), u"first map");
  db_->getMapName(7, out);
  EXPECT_EQ(text(out), u"DUMMY TEXT");
  db_->getString(crc32String("NAMED"), out, false);
  EXPECT_EQ(text(out).substr(0, 8), u"<olfont>");
  db_->getString(crc32String("NAMED"), out, true);
  EXPECT_NE(text(out).substr(0, 8), u"<olfont>");
  db_->getRawString(crc32String("NAMED"), out);
  EXPECT_EQ(text(out), u"hi <name/family>!");
  TextRecord record;
  ASSERT_TRUE(db_->getTextRecordF(record, crc32String("NAMED")));
  EXPECT_EQ(text(record.getText()), u"female form");
  const std::uint8_t stamp[16] = {0xE9, 0x07, 9, 0, 3, 0};
  db_->replaceDatePlaceholders(stamp, out);
  EXPECT_EQ(text(out), u"2025/03/09");

  EXPECT_STREQ(db_->getKeyByIndex(0), db_->getKeyByIndex(0));
  EXPECT_EQ(db_->getKeyByIndex(-1), nullptr);
  EXPECT_EQ(db_->getKeyByIndex(static_cast<std::int32_t>(db_->getEntryCount())), nullptr);
  EXPECT_TRUE(db_->loadDlcText(nullptr, 1));  // no package table: nothing to load
}

// The placeholder that shows for a missing text is a draw error once the
// files are in: named by the key a getter formed, by its id otherwise; a
// getter that answers empty for a missing text, and a probe, report none.
TEST_F(TextFiles, AMissingTextThatShowsThePlaceholderIsADrawError) {
  test::DrawErrorLog log;
  SimpleStringWide out;
  TextRecord record;
  db_->getString(crc32String("SYS_MENU_title"), out, false);  // no file held yet
  EXPECT_TRUE(log.lines().empty());
  ASSERT_TRUE(add(test::writeTextDatabase({{.key = "NAMED", .text = u"hi"}})));
  db_->getString(crc32String("SYS_MENU_title"), out, false);
  db_->getTextRecord(record, crc32String("SYS_MENU_title"));
  db_->getMapName(6, out);
  db_->getTextRecordF(record, crc32String("NAMED"));
  db_->getCharaNameShort(5, out);
  db_->getRawString(crc32String("SYS_MENU_quiet"), out);
  EXPECT_FALSE(db_->hasText(crc32String("SYS_MENU_probe")));
  char id[16];
  std::snprintf(id, sizeof id, "0x%08X", crc32String("SYS_MENU_title"));
  const std::vector<std::string> expected = {"DrawError: text " + std::string(id) + " has no entry",
                                             "DrawError: text SYS_COMMON_map_name_7 has no entry",
                                             "DrawError: text NAMED_f has no entry"};
  EXPECT_EQ(log.lines(), expected);
}

TEST_F(TextFiles, AFormedKeyThatDoesNotFitIsRefused) {
  const std::string longKey(126, 'K');  // with "_f": 128 characters
  ASSERT_TRUE(add(test::writeTextDatabase({{.key = longKey}, {.key = longKey.substr(0, 125) + "_f"}})));
  TextRecord record;
  record.setDummy(0);
  EXPECT_FALSE(db_->getTextRecordF(record, crc32String(longKey.c_str())));
  EXPECT_TRUE(record.isMissing());  // untouched
}

TEST_F(TextFiles, NgWordsMatchInFullWidthFormsAndAnyCase) {
  JsonDocument doc;
  doc.parse("[\"bad\", \"\xEF\xBC\xB7\xEF\xBC\xAF\xEF\xBC\xB2\xEF\xBC\xA4\", \"\", \"never\"]");
  db_->readNgWords(doc.root());
  EXPECT_EQ(db_->ngWordCount(), 2u);  // stops at the empty string
  struct Case {
    const char16_t* text;
    bool found;
  } cases[] = {
      {u"a bad name", true},     {u"a \uFF42\uFF41\uFF44 name", true}, {u"BAD", true},
      {u"a word", true},         {u"WoRd", true},                      {u"ba", false},
      {u"never", false},         {u"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(db_->containsNgWord(SimpleStringWide(c.text)), c.found);
}

TEST_F(TextFiles, ConversionRowsApplyInOrderAndEndlessRowsAreRefused) {
  const std::string table = "<a>,<b>\r\n<b>,[b]\r\nx,xx\r\n";
  db_->readTagConversions(table.data(), static_cast<std::int32_t>(table.size()));
  EXPECT_EQ(db_->tagConversionCount(), 2u);  // "x,xx" refused
  SimpleStringWide work(u"<a>x");
  db_->applyTagConversion(work);
  EXPECT_EQ(text(work), u"[b]x");
  db_->readTagConversions(nullptr, 0);
  EXPECT_EQ(db_->tagConversionCount(), 1u);  // one pair of empty texts
  work.assignCStr(u"kept");
  db_->applyTagConversion(work);
  EXPECT_EQ(text(work), u"kept");
  // Rows that each lengthen the text 63 times: the rows after the text
  // passes the bound are not applied (it would otherwise reach 63^5 units).
  std::string growing;
  const char names[] = "abcdef";
  for (int i = 0; i < 5; ++i) {
    growing += names[i];
    growing += ',';
    growing.append(63, names[i + 1]);
    growing += "\r\n";
  }
  db_->readTagConversions(growing.data(), static_cast<std::int32_t>(growing.size()));
  ASSERT_EQ(db_->tagConversionCount(), 5u);
  work.assignCStr(u"a");
  db_->applyTagConversion(work);
  EXPECT_GT(work.length(), TextDatabaseSystem::kMaxConvertedUnits);
  EXPECT_LT(work.length(), 63u * 63u * 63u * 63u);
  EXPECT_EQ(work.c_str()[0], u'e');
}

// Pairs that undo each other over a long text, and many pairs that find
// nothing in it: the pairs share one budget of replacements and one of
// units read, after which the later pairs are not applied.
TEST_F(TextFiles, ConversionRowsShareTheirBudgets) {
  const auto apply = [&](const std::string& table, const std::u16string& from) {
    db_->readTagConversions(table.data(), static_cast<std::int32_t>(table.size()));
    SimpleStringWide work(from.c_str());
    db_->applyTagConversion(work);
    return text(work);
  };
  std::string undoing = "a,b\r\nb,a\r\n";
  for (int i = 0; i < 200; ++i) undoing += "a,b\r\nb,a\r\n";
  undoing += "c,d\r\n";
  // The first row replaces 32768 of the 40000 units (one row's bound) and
  // spends the budget: no later row is applied.
  const std::u16string converted = apply(undoing, std::u16string(40000, u'a') + u"c");
  ASSERT_EQ(converted.size(), 40001u);
  EXPECT_EQ(converted.substr(0, 32768), std::u16string(32768, u'b'));
  EXPECT_EQ(converted.substr(32768), std::u16string(40000 - 32768, u'a') + u"c");

  // Rows that find nothing read the whole text each: 60 rows over 60,001
  // units stay inside the units read, 70 do not.
  const std::u16string longText = std::u16string(60000, u'x') + u"c";
  for (const auto& [rows, last] : {std::pair{60, u'd'}, std::pair{70, u'c'}}) {
    std::string table;
    for (int i = 0; i < rows; ++i) table += "q,r\r\n";
    table += "c,d\r\n";
    EXPECT_EQ(apply(table, longText).back(), last) << rows;
  }
}

TEST_F(TextFiles, RecordsPairWaitMarksCountLinesAndReadTheirEntry) {
  TextTagHelper::addTag(makeTextTag<TextTagBr>("test"));
  TextTagHelper::addTag(makeTextTag<TextTagWaitReturn>("test"));
  TextRecord record;
  db_->setRecordText(record, u"a<wait_return>b\nc<wait_return>");
  ASSERT_EQ(record.getWaitList().count(), 2u);
  EXPECT_EQ(record.getWaitList()[0].plainPosition, 1);
  EXPECT_EQ(record.getWaitList()[0].sourcePosition, 1);
  EXPECT_EQ(record.getWaitList()[1].plainPosition, 3);
  EXPECT_EQ(record.getWaitList()[1].sourcePosition, 17);
  EXPECT_EQ(text(record.getText()), u"ab\nc");

  db_->setRecordText(record, u"one<br>two<br>three<v_center>");
  EXPECT_EQ(record.countLines(), 3);
  EXPECT_EQ(text(record.getText()), u"one\ntwo\nthree");
  EXPECT_TRUE(record.hasVCenter());
  EXPECT_FALSE(record.hasSkip());

  // A conversion row that adds a mark the source lacks: pairs up to the
  // shorter list.
  const std::string table = "@,<wait_return>\r\n";
  db_->readTagConversions(table.data(), static_cast<std::int32_t>(table.size()));
  db_->setRecordText(record, u"x@y<wait_return>");
  EXPECT_EQ(record.getWaitList().count(), 1u);

  std::uint8_t entry[TextRecord::kEntrySize] = {};
  const std::uint16_t values[] = {7, 9, 0xFFFF};  // speaking slot, display mode, extra value
  std::memcpy(entry + 58, &values[0], 2);
  std::memcpy(entry + 56, &values[1], 2);
  std::memcpy(entry + 54, &values[2], 2);
  record.setEntry(entry, nullptr);
  EXPECT_EQ(record.getSpeakingSlot(), 1);
  EXPECT_EQ(record.getDisplayMode(), 1);
  EXPECT_EQ(record.getExtraValue(), 0xFFFF);
  EXPECT_EQ(record.getSlotCharaId(3), -1);
}

TEST_F(TextFiles, ABoundRecordReadsItsEntryWithoutProcessingIt) {
  const std::vector<std::uint8_t> file =
      test::writeTextDatabase({{.key = "K_BOUND", .text = u"one<br>two", .charaId = 12, .voice = "V_B"}});
  ASSERT_TRUE(db_->addLoadedFile(file.data(), file.size()));
  TextRecord record;
  ASSERT_TRUE(db_->bindTextRecord(record, crc32String("K_BOUND")));
  SimpleStringWide source;
  record.getSourceText(source);
  EXPECT_EQ(text(source), u"one<br>two");
  EXPECT_EQ(record.getParamId(), 12);
  EXPECT_STREQ(record.getSecondKeyName(), "V_B");
  EXPECT_TRUE(record.getText().empty());
  EXPECT_TRUE(record.getRawText().empty());
  EXPECT_EQ(TextRecord::countLinesOf(SimpleStringWide(u"one<br>two")), 2);
  // Processed, the same record counts those lines.
  ASSERT_TRUE(db_->getTextRecord(record, crc32String("K_BOUND")));
  EXPECT_EQ(record.countLines(), 2);
  EXPECT_FALSE(db_->bindTextRecord(record, crc32String("K_NONE")));
  EXPECT_TRUE(record.isMissing());
  EXPECT_FALSE(record.hasEntry());
}

TEST_F(TextFiles, TheGameTagsRegisterInOrderReplacingTheSystemOnes) {
  TextTagHelper* tags = TextTagHelper::instance();
  tags->registerSystemSupportTag();
  db_->requestLoad();
  db_->updateLoading();  // no loader: the files fail and are dropped later
  EXPECT_EQ(db_->loadState(), 2);
  const char16_t* order[] = {u"center", u"mestag", u"br", u"comma", u"heart", u"h_center", u"v_center",
                             u"dot", u"picture", u"color", u"name", u"berserk", u"wait_return", u"fade",
                             u"cyber", u"glow", u"ruby", u"emoticon", u"font", u"olfont"};
  ASSERT_EQ(tags->tagCount(), 20u);
  for (std::uint32_t i = 0; i < 20; ++i) EXPECT_TRUE(tags->tagAt(i)->name().equals(order[i])) << i;
  EXPECT_NE(dynamic_cast<TextTagTypewriter*>(tags->findTag(u"fade")), nullptr);
  EXPECT_NE(dynamic_cast<TextTagRubyEx*>(tags->findTag(u"ruby")), nullptr);
  for (int frame = 0; frame < 4 && !db_->isLoaded(); ++frame) db_->updateLoading();
  EXPECT_TRUE(db_->isLoaded());
  EXPECT_NE(tags->findTag(u"SAVING_ICON"), nullptr);
  EXPECT_EQ(db_->fileCount(), 0u);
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
