// A backlog entry's row text over a small text database: a line's tags
// filled in order from its values (a repeated tag once each), coloured
// names and numbers, tags without a rule, the shown length held to the
// text, and the entry completed from its first text.

#include "game/event/view/backlog_entry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/name_id.h"
#include "engine/core/unicode_helper.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_record.h"
#include "tests/support/text_database_writer.h"

namespace vask::test::backlog_entry {
namespace {

std::int32_t textId(const char* key) { return static_cast<std::int32_t>(ovn::crc32String(key)); }

class BacklogEntryTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
        {.key = "L_TWO_TARGETS", .text = u"[target_name] and [target_name] x[num]", .charaId = 4, .voice = "V_T"},
        {.key = "L_PLAIN", .text = u"abc\ndef", .charaId = 7, .voice = "V_P"},
        {.key = "NAME_A", .text = u"Ann"},
        {.key = "NAME_B", .text = u"Bo"},
    });
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  }
  void TearDown() override { ovn::TextDatabaseSystem::destroyInstance(); }
  static std::u16string row(const BacklogEntry& entry, std::int32_t* lines = nullptr) {
    ovn::SimpleStringWide out;
    const std::int32_t n = buildBacklogRowText(entry, out);
    if (lines) *lines = n;
    return out.empty() ? u"" : out.c_str();
  }
  static BacklogPlaceholder tag(std::int32_t kind, std::int32_t value, std::int32_t colour = 0) {
    BacklogPlaceholder p;
    p.kind = kind;
    p.value = value;
    p.colour = colour;
    return p;
  }
};

TEST_F(BacklogEntryTest, TagValuesFillTheirTagsInOrder) {
  BacklogEntry entry;
  entry.kind = BacklogEntry::kPlaceholders;
  entry.textIds.push(textId("L_TWO_TARGETS"));
  struct Case {
    std::vector<BacklogPlaceholder> tags;
    std::u16string text;
  };
  const std::vector<Case> cases = {
      {{tag(1, textId("NAME_A")), tag(1, textId("NAME_B")), tag(3, 42)}, u"Ann and Bo x42"},
      // A coloured number is a text id: colour 2 shows it in blue.
      {{tag(1, textId("NAME_B"), 1), tag(3, textId("NAME_A"), 2)}, u"<color/RED>Bo</color> and [target_name] x<color/BLUE>Ann</color>"},
      // A tag number without a rule replaces nothing; an unknown colour is plain.
      {{tag(7, textId("NAME_A")), tag(-1, 3), tag(1, textId("NAME_A"), 9)}, u"Ann and [target_name] x[num]"},
  };
  for (const Case& c : cases) {
    entry.placeholders.resize(static_cast<std::uint32_t>(c.tags.size()));
    for (std::uint32_t i = 0; i < c.tags.size(); ++i) entry.placeholders[i] = c.tags[i];
    EXPECT_EQ(row(entry), c.text);
  }
  // Another kind leaves its tags.
  entry.kind = BacklogEntry::kPlain;
  EXPECT_EQ(row(entry), u"[target_name] and [target_name] x[num]");
}

// A log's slot is given line after line: each time it holds the line's
// placeholders alone, as many as the line has, whatever it held before.
TEST_F(BacklogEntryTest, AnEntryGivenAnotherHoldsItsPlaceholdersAloneWhateverItHeldBefore) {
  const std::vector<std::vector<BacklogPlaceholder>> lines = {
      {tag(1, textId("NAME_A")), tag(1, textId("NAME_B")), tag(3, 42)},
      {},
      {tag(3, 7)},
      {tag(1, textId("NAME_B"), 1), tag(1, textId("NAME_A"))},
      {tag(1, textId("NAME_A")), tag(1, textId("NAME_A")), tag(3, 9), tag(3, 1), tag(1, textId("NAME_B"))},
      {tag(3, 5)},
  };
  const std::u16string rows[] = {u"Ann and Bo x42", u"[target_name] and [target_name] x[num]",
                                 u"[target_name] and [target_name] x7", u"<color/RED>Bo</color> and Ann x[num]",
                                 u"Ann and Ann x9", u"[target_name] and [target_name] x5"};
  BacklogEntry slot;
  for (std::uint32_t n = 0; n < lines.size(); ++n) {
    SCOPED_TRACE(n);
    BacklogEntry line;
    line.kind = BacklogEntry::kPlaceholders;
    line.textIds.push(textId("L_TWO_TARGETS"));
    for (const BacklogPlaceholder& p : lines[n]) line.placeholders.push(p);
    slot = line;
    ASSERT_EQ(slot.placeholders.count(), lines[n].size());
    for (std::uint32_t i = 0; i < lines[n].size(); ++i) {
      EXPECT_EQ(slot.placeholders[i].kind, lines[n][i].kind);
      EXPECT_EQ(slot.placeholders[i].value, lines[n][i].value);
      EXPECT_EQ(slot.placeholders[i].colour, lines[n][i].colour);
    }
    EXPECT_EQ(row(slot), rows[n]);
    EXPECT_EQ(row(BacklogEntry(slot)), rows[n]);
  }
}

// Each span from "{" to the first "}" after it goes, again from where it
// stood; an open brace without a close stays, as do lone closes.
TEST_F(BacklogEntryTest, BracedSpansGoOneAfterAnother) {
  ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
      {.key = "B_1", .text = u"a{x}b{y"},
      {.key = "B_2", .text = u"}{a}{b}c}"},
      {.key = "B_3", .text = u"{{a}}"},
  });
  ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  struct Case {
    std::vector<const char*> keys;
    std::int32_t shown;
    std::u16string text;
  };
  const std::vector<Case> cases = {
      {{"B_1"}, -1, u"ab{y"},
      {{"B_2"}, -1, u"}c}"},
      {{"B_3"}, -1, u"}"},
      {{"B_1"}, 3, u"a{x"},          // the cut comes first: no close left
      {{"B_1", "B_2"}, -1, u"abc}"},  // "{y" closes in the second text
  };
  BacklogEntry entry;
  entry.kind = BacklogEntry::kMultiple;
  for (const Case& c : cases) {
    entry.textIds.truncate(0);
    for (const char* key : c.keys) entry.textIds.push(textId(key));
    entry.shownChars = c.shown;
    EXPECT_EQ(row(entry), c.text) << c.keys[0] << " " << c.shown;
  }
}

TEST_F(BacklogEntryTest, TheShownLengthIsHeldToTheTextAndTheEntryCompletesFromItsFirstText) {
  BacklogEntry entry;
  entry.textIds.push(textId("L_PLAIN"));
  std::int32_t lines = 0;
  struct Shown {
    std::int32_t shown;
    std::u16string text;
    std::int32_t lines;
  };
  for (const Shown& c : std::vector<Shown>{{-1, u"abc\ndef", 2}, {3, u"abc", 1}, {0, u"", 1}, {1000, u"abc\ndef", 2}}) {
    entry.shownChars = c.shown;
    EXPECT_EQ(row(entry, &lines), c.text) << c.shown;
    EXPECT_EQ(lines, c.lines) << c.shown;
  }
  entry.kind = BacklogEntry::kSpeaker;
  entry.speaker = 3;
  completeBacklogEntry(entry);
  EXPECT_EQ(entry.speaker, 3);  // a speaker's line keeps its speaker
  EXPECT_STREQ(entry.voice, "V_P");
  BacklogEntry tagged;
  tagged.kind = BacklogEntry::kPlaceholders;
  tagged.textIds.push(textId("L_TWO_TARGETS"));
  completeBacklogEntry(tagged);
  EXPECT_EQ(tagged.speaker, 4);
  EXPECT_STREQ(tagged.voice, "");  // kind 5 has no voice
  // A missing first text: no character and no voice.
  BacklogEntry missing;
  missing.textIds.push(textId("NO_SUCH_KEY"));
  std::memcpy(missing.voice, "OLD", 4);
  missing.speaker = 6;
  completeBacklogEntry(missing);
  EXPECT_EQ(missing.speaker, -1);
  EXPECT_STREQ(missing.voice, "");
}

// The lines of a row are those of its texts after the conversion table
// (the row itself shows the source), a missing text one line of the dummy
// text; a record processed in full counts the same.
TEST_F(BacklogEntryTest, LinesCountAfterTheConversionTableAsAProcessedRecordCountsThem) {
  ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({{.key = "L_MARKS", .text = u"a@b<br>c"}});
  ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  // The table's rows are code page 932: read through the Unicode helper.
  ovn::UnicodeHelper::create();
  const std::string table = "@,<h_center>\r\n";
  texts->readTagConversions(table.data(), static_cast<std::int32_t>(table.size()));
  ovn::UnicodeHelper::destroy();
  ASSERT_EQ(texts->tagConversionCount(), 1u);
  BacklogEntry entry;
  entry.kind = BacklogEntry::kMultiple;
  struct Case {
    std::vector<const char*> keys;
    std::int32_t shown;
    std::u16string text;
    std::int32_t lines;
  };
  const std::vector<Case> cases = {
      {{"L_MARKS"}, -1, u"a@b<br>c", 3},
      {{"L_MARKS"}, 2, u"a@", 2},
      {{"L_MARKS", "L_PLAIN"}, -1, u"a@b<br>cabc\ndef", 5},
      {{"NO_SUCH_KEY"}, -1, u"DUMMY TEXT", 1},
      {{"NO_SUCH_KEY"}, 3, u"DUM", 1},
  };
  for (const Case& c : cases) {
    entry.textIds.truncate(0);
    for (const char* key : c.keys) entry.textIds.push(textId(key));
    entry.shownChars = c.shown;
    std::int32_t lines = 0;
    EXPECT_EQ(row(entry, &lines), c.text) << c.keys[0] << " " << c.shown;
    EXPECT_EQ(lines, c.lines) << c.keys[0] << " " << c.shown;
    ovn::SimpleStringWide text;
    EXPECT_EQ(buildBacklogRowText(entry, text, false), 0);
    EXPECT_EQ(std::u16string(text.empty() ? u"" : text.c_str()), c.text);
  }
  ovn::TextRecord record;
  texts->getTextRecord(record, ovn::crc32String("L_MARKS"));
  EXPECT_EQ(record.countLines(), 3);
}

}  // namespace
}  // namespace vask::test::backlog_entry
