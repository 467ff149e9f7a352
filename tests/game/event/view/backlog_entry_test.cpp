// A backlog entry's row text over a small text database: a line's tags
// filled in order from its values (a repeated tag once each), coloured
// names and numbers, tags without a rule, the shown length held to the
// text, and the entry completed from its first text.

#include "game/event/view/backlog_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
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

TEST_F(BacklogEntryTest, TheShownLengthIsHeldToTheTextAndTheEntryCompletesFromItsFirstText) {
  BacklogEntry entry;
  entry.textIds.push(textId("L_PLAIN"));
  std::int32_t lines = 0;
  for (const auto& [shown, text] : std::vector<std::pair<std::int32_t, std::u16string>>{
           {-1, u"abc\ndef"}, {3, u"abc"}, {0, u""}, {1000, u"abc\ndef"}}) {
    entry.shownChars = shown;
    EXPECT_EQ(row(entry, &lines), text) << shown;
    EXPECT_GE(lines, 1);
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
}

}  // namespace
}  // namespace vask::test::backlog_entry
