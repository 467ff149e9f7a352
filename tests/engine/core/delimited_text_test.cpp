/*
 * Checks a family of delimited-text readers that walk a caller's buffer with a single position,
 * cut out fields and step between lines, with the delimiter, line end and quote given as template
 * numbers. Reading a field stops at a line end without passing it, so a caller alternates between
 * reading fields and moving to the next line until that move answers false. Many byte texts sit in
 * buffers of their exact size, so that a read past the end shows up. The cases go from missing
 * text and cut fields, through tables of steps with expected positions, to trimming, copying and
 * the UTF-16 reader.
 */
#include "engine/core/delimited_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/exact_buffer.h"

namespace ovn {
namespace {

using TabReader = CsvBase<char, 9, 13, 34>;
using BarReader = CsvBase<char, 124, 13, 34>;

// The result holds no terminating zero, so a reader that relied on one would run off the end of
// the exact buffer.
std::vector<std::uint8_t> textBytes(const std::string& text) { return {text.begin(), text.end()}; }

std::int32_t sizeOf(const std::string& text) { return static_cast<std::int32_t>(text.size()); }

// ---- invalid input -----------------------------------------------------------------

TEST(DelimitedText, NoTextReadsAsEmpty) {
  TabReader empty;
  EXPECT_STREQ(empty.nextField(), "");
  EXPECT_FALSE(empty.nextLine());
  EXPECT_EQ(empty.getPosition(), 0u);
  EXPECT_EQ(empty.countLineEnds(), 0);

  const char text[] = "a\tb";
  // The pointer is valid here, so the size alone must make the text empty. The last value is the
  // smallest 32-bit integer, written as a subtraction because 2147483648 does not fit an int
  // literal.
  for (std::int32_t size : {0, -1, -2147483647 - 1}) {
    TabReader reader(text, size);
    EXPECT_EQ(reader.size(), 0) << size;
    EXPECT_STREQ(reader.nextField(), "") << size;
    EXPECT_FALSE(reader.nextLine()) << size;
  }
  TabReader nullText(nullptr, 10);
  EXPECT_EQ(nullText.size(), 0);
  EXPECT_STREQ(nullText.nextField(), "");

  // The wide reader looks for a byte-order mark at the start of its text; with a null pointer it
  // must not look, whatever the size says.
  CsvTabU16 wide(nullptr, 5);
  EXPECT_EQ(wide.size(), 0);
  EXPECT_EQ(wide.nextField()[0], u'\0');
}

// A field longer than the buffer is cut to 1,023 characters; the rest of it
// is read past, so the next field starts where it should.
TEST(DelimitedText, LongFieldIsTruncatedNotOverflowed) {
  struct Case {
    std::size_t length;
    std::size_t kept;
  } cases[] = {{1022, 1022}, {1023, 1023}, {1024, 1023}, {5000, 1023}};
  for (const Case& c : cases) {
    // The text ends in a quoted field that is never closed, so one pass covers both a long plain
    // field, which must stop at its tab, and a long quoted one, which only the end of the buffer
    // stops.
    test::ExactBuffer buffer(textBytes(std::string(c.length, 'a') + "\tnext\r\n\"" + std::string(c.length, 'q')));
    TabReader reader(reinterpret_cast<const char*>(buffer.data()), static_cast<std::int32_t>(buffer.size()));
    EXPECT_EQ(std::string(reader.nextField()), std::string(c.kept, 'a')) << c.length;
    EXPECT_STREQ(reader.nextField(), "next") << c.length;
    EXPECT_TRUE(reader.nextLine());
    // An unterminated quoted field at the very end of an exact buffer.
    EXPECT_EQ(std::string(reader.nextField()), std::string(c.kept, 'q')) << c.length;
    EXPECT_EQ(reader.getPosition(), buffer.size());
  }

  // A two-byte character that does not fit whole is dropped whole.
  const std::string text = std::string(1022, 'a') + "\x81\x40" + "bc\tz";
  // After 1,022 letters one place is left, too few for the pair 0x81 0x40. The b behind it would
  // fit but is not taken either: once a field is cut, nothing later is added to it.
  TabReader tab(text.data(), sizeOf(text));
  EXPECT_EQ(std::string(tab.nextField()), std::string(1022, 'a'));
  EXPECT_STREQ(tab.nextField(), "z");

  // Wide fields are cut the same way.
  std::u16string wide = u"\xFEFF" + std::u16string(1500, u'w') + u"\tx";
  // The limit counts characters and not bytes: of 1,500 two-byte units 1,023 are kept. The size
  // passed in includes the mark.
  CsvTabU16 u16(wide.data(), static_cast<std::int32_t>(wide.size()));
  EXPECT_EQ(std::u16string(u16.nextField()), std::u16string(1023, u'w'));
  EXPECT_EQ(std::u16string(u16.nextField()), u"x");
}

// Lead bytes and quotes at the very end have no next character: nothing past
// the text is read (the buffers are exact, for the address sanitizer).
TEST(DelimitedText, LastCharacterNeverReadsPastTheEnd) {
  struct Case {
    std::string text;
    const char* field;
  } cases[] = {
      {"ab\x81", "ab\x81"},
      {"ab\"", "ab"},
      {"\"ab\"", "ab"},
      {"\"a\"\"", "a\""},
  };
  // A lone lead byte is kept as an ordinary character, and a lone quote disappears. In the last
  // case the two final quotes form one literal quote, so the field is still open when the text
  // ends.
  for (const Case& c : cases) {
    test::ExactBuffer buffer(textBytes(c.text));
    const auto* data = reinterpret_cast<const char*>(buffer.data());
    TabReader reader(data, static_cast<std::int32_t>(buffer.size()));
    EXPECT_STREQ(reader.nextField(), c.field) << c.text;
    EXPECT_EQ(reader.getPosition(), buffer.size()) << c.text;
    // Going back to the start makes the line search scan the same last character by itself, as it
    // has to look ahead after lead bytes and quotes too.
    reader.setPosition(0);
    EXPECT_FALSE(reader.nextLine()) << c.text;
    EXPECT_EQ(reader.getPosition(), buffer.size()) << c.text;
  }
}

TEST(DelimitedText, PositionPastTheEndReadsAsTheEnd) {
  const std::string text = "a\tb\r\n";
  TabReader reader(text.data(), sizeOf(text));
  // The text has 5 characters, so 5 is the end itself and 6 the first position past it. The two
  // largest values would wrap round to the start of the text if a step were added before the
  // comparison with the size.
  for (std::uint32_t position : {5u, 6u, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
    reader.setPosition(position);
    EXPECT_EQ(reader.countLineEnds(), 0);
    EXPECT_FALSE(reader.nextLine());
    EXPECT_EQ(reader.getPosition(), 5u);
    // The line move above has already brought the position back to 5, so it is set again to give
    // the field read the same bad start.
    reader.setPosition(position);
    EXPECT_STREQ(reader.nextField(), "");
    EXPECT_EQ(reader.getPosition(), 5u);
  }
}

// ---- stated values ----------------------------------------------------------------

// One step of a read: a field with its text, or a line move with its result.
struct Step {
  // Selects which of the other two members counts: a line step compares only the result, a field
  // step only the text.
  bool line;
  const char* field;
  bool more;
};
Step field(const char* text) { return {false, text, false}; }
Step line(bool more) { return {true, nullptr, more}; }

TEST(DelimitedText, TabReaderReadsFieldsAndLines) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<Step> steps;
    // Counted in characters from the start of the text once all steps are done. It shows what was
    // consumed as well as what was returned: in "a\r\nb" the reader stays at 1, on the CR, however
    // many more fields are asked for.
    std::uint32_t finalPosition;
  } cases[] = {
      {"key value lines", "FPS\t30\r\nPowerMode\ton",
       {field("FPS"), field("30"), line(true), field("PowerMode"), field("on"), line(false)}, 20},
      {"doubled quote in quotes", "\"a\"\"b\"", {field("a\"b")}, 6},
      {"empty middle field", "a\t\tb", {field("a"), field(""), field("b")}, 4},
      {"line end is not consumed", "a\r\nb", {field("a"), field(""), field("")}, 1},
      {"last character a CR", "a\r", {field("a"), line(false), field("")}, 2},
      {"quoted last field", "\"abc\"", {field("abc")}, 5},
      {"quotes open and close inside", "a\"b\"c", {field("abc")}, 5},
      {"doubled quote outside quotes", "a\"\"b", {field("ab")}, 4},
      {"quoted delimiter and line end", "\"a\tb\r\nc\"\td", {field("a\tb\r\nc"), field("d")}, 10},
      {"unterminated quote", "\"ab\r\ncd", {field("ab\r\ncd"), line(false)}, 7},
      {"line skip ignores quoted CR", "\"x\r\n\"y\r\nz", {line(true), field("z"), line(false)}, 9},
      {"delimiter at the very end", "a\t", {field("a"), field(""), line(false)}, 2},
      {"bare LF is ordinary", "a\nb\tc", {field("a\nb"), field("c")}, 5},
      {"bare CR swallows the next character", "a\rbc", {field("a"), line(true), field("c")}, 4},
      {"lead byte hides a CR", "a\x81\rb\r\nc", {field("a\x81\rb"), line(true), field("c")}, 7},
      {"empty lines", "\r\n\r\nx", {line(true), line(true), field("x")}, 5},
  };
  for (const Case& c : cases) {
    test::ExactBuffer buffer(textBytes(c.text));
    TabReader reader(reinterpret_cast<const char*>(buffer.data()), static_cast<std::int32_t>(buffer.size()));
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      if (s.line) {
        EXPECT_EQ(reader.nextLine(), s.more) << c.name << " step " << i;
      } else {
        EXPECT_STREQ(reader.nextField(), s.field) << c.name << " step " << i;
        // Asking for the current field gives the same text again and must not read on, or the next
        // step and the final position would be off.
        EXPECT_STREQ(reader.getField(), s.field) << c.name << " step " << i;
      }
    }
    EXPECT_EQ(reader.getPosition(), c.finalPosition) << c.name;
  }
}

TEST(DelimitedText, CsvTableLoopEndsAfterTheLastCrLfLine) {
  // The comma reader as its table users read it: fields of a line, then the
  // next line, until it answers false.
  const std::string text = "id,\"a,b\"\r\nlast\r\n";
  test::ExactBuffer buffer(textBytes(text));
  Csv csv;
  csv.setData(reinterpret_cast<const char*>(buffer.data()), static_cast<std::int32_t>(buffer.size()));
  std::vector<std::string> fields;
  int lines = 0;
  // The final CR LF has nothing after it, so the second line move answers false and no empty third
  // line is seen. The limit of 10 only keeps the test from looping forever if that answer never
  // came.
  do {
    ++lines;
    fields.emplace_back(csv.nextField());
    fields.emplace_back(csv.nextField());
  } while (csv.nextLine() && lines < 10);
  EXPECT_EQ(lines, 2);
  // The second line has one field; the second read finds the line end at once and gives an empty
  // text instead of taking anything from the next line.
  EXPECT_EQ(fields, (std::vector<std::string>{"id", "a,b", "last", ""}));
}

TEST(DelimitedText, TwoByteCharacterStaysWhole) {
  // 0x81 0x7C is one character: its second byte is no vertical bar.
  const std::string whole = "\x81\x7Cx|y";
  BarReader bar(whole.data(), sizeOf(whole));
  EXPECT_STREQ(bar.nextField(), "\x81\x7Cx");
  EXPECT_STREQ(bar.nextField(), "y");

  // 0xE0 is read as a character of its own, so the bar after it still separates.
  const std::string single = "\xE0\x7Cx|y";
  BarReader other(single.data(), sizeOf(single));
  EXPECT_STREQ(other.nextField(), "\xE0");
  EXPECT_STREQ(other.nextField(), "x");

  // Wide readers know no lead bytes.
  const std::u16string wide = u"\x0081|x";
  CsvBase<char16_t, 124, 13, 34> wideBar(wide.data(), static_cast<std::int32_t>(wide.size()));
  EXPECT_EQ(std::u16string(wideBar.nextField()), u"\x0081");
  EXPECT_EQ(std::u16string(wideBar.nextField()), u"x");
}

// Every instance of the library separates, ends lines and quotes with its own
// three characters.
template <typename Reader, typename Char, int Delimiter, int LineEnd, int Quote>
void expectInstanceReads(const char* name) {
  const Char d = static_cast<Char>(Delimiter);
  const Char q = static_cast<Char>(Quote);
  // For the tab reader this builds k, tab, quote, tab, three quotes, CR, LF, z. The quoted part
  // holds a literal delimiter, then a doubled quote that gives one quote, then the closing quote,
  // so the second field is a tab and a quote.
  std::basic_string<Char> text;
  text += Char('k');
  text += d;
  text += q;
  text += d;
  text += q;
  text += q;
  text += q;
  text += static_cast<Char>(LineEnd);
  // A reader ending lines with CR steps over two characters, one ending them with LF over one. An
  // extra character for the LF reader would be read as part of the last field.
  if (LineEnd == 13) text += Char('\n');
  text += Char('z');
  Reader reader(text.data(), static_cast<std::int32_t>(text.size()));
  EXPECT_EQ(std::basic_string<Char>(reader.nextField()), std::basic_string<Char>(1, Char('k'))) << name;
  EXPECT_EQ(std::basic_string<Char>(reader.nextField()), (std::basic_string<Char>{d, q})) << name;
  EXPECT_EQ(std::basic_string<Char>(reader.nextField()), std::basic_string<Char>()) << name;
  EXPECT_TRUE(reader.nextLine()) << name;
  EXPECT_EQ(std::basic_string<Char>(reader.nextField()), std::basic_string<Char>(1, Char('z'))) << name;
  EXPECT_FALSE(reader.nextLine()) << name;
}

TEST(DelimitedText, EveryInstanceUsesItsOwnCharacters) {
  expectInstanceReads<CsvBase<char, 9, 13, 34>, char, 9, 13, 34>("char tab");
  // The numbers are given a second time because the helper builds its text from them; for the
  // named type this is what fixes the comma, 44, as its delimiter.
  expectInstanceReads<Csv, char, 44, 13, 34>("Csv");
  expectInstanceReads<CsvBase<char, 9, 10, 34>, char, 9, 10, 34>("char tab LF");
  expectInstanceReads<CsvBase<char, 45, 13, 34>, char, 45, 13, 34>("char hyphen");
  expectInstanceReads<CsvBase<char, 47, 13, 34>, char, 47, 13, 34>("char slash");
  expectInstanceReads<CsvBase<char, 58, 13, 34>, char, 58, 13, 34>("char colon");
  expectInstanceReads<CsvBase<char, 124, 13, 34>, char, 124, 13, 34>("char bar");
  expectInstanceReads<CsvBase<char16_t, 9, 13, 124>, char16_t, 9, 13, 124>("wide tab bar-quote");
  expectInstanceReads<CsvBase<char16_t, 9, 13, 34>, char16_t, 9, 13, 34>("wide tab");
  expectInstanceReads<CsvBase<char16_t, 44, 13, 34>, char16_t, 44, 13, 34>("wide comma");
  expectInstanceReads<CsvBase<char16_t, 58, 13, 34>, char16_t, 58, 13, 34>("wide colon");
  expectInstanceReads<CsvBase<char16_t, 124, 13, 34>, char16_t, 124, 13, 34>("wide bar");

  // The LF reader takes a CR as an ordinary character.
  const std::string crlf = "a\r\nb";
  CsvBase<char, 9, 10, 34> lf(crlf.data(), sizeOf(crlf));
  EXPECT_STREQ(lf.nextField(), "a\r");
  EXPECT_TRUE(lf.nextLine());
  EXPECT_STREQ(lf.nextField(), "b");
}

// ---- scenarios ------------------------------------------------------------------------

TEST(DelimitedText, TrimmingStripsLeadingTrimCharactersOnlyWhenEnabled) {
  const std::string text = " \t a b ,\t\t, x";
  Csv csv(text.data(), sizeOf(text));
  EXPECT_STREQ(csv.nextField(), " \t a b ");
  csv.setTrimEnabled(true);
  // Trimming applies from the next read on. The two tabs are both stripped, which leaves an empty
  // field, and the strip stops at the comma and does not run into " x".
  EXPECT_STREQ(csv.nextField(), "");
  EXPECT_STREQ(csv.nextField(), "x");
  csv.setPosition(0);
  // Only the front is trimmed: the space after b stays.
  EXPECT_STREQ(csv.nextField(), "a b ");

  TabReader tab;
  EXPECT_TRUE(tab.isTrimChar(' '));
  // The comma reader above strips tabs, but here the tab is the delimiter, and trimming it would
  // swallow empty fields.
  EXPECT_FALSE(tab.isTrimChar('\t'));
  EXPECT_FALSE(tab.isTrimChar('\0'));
  // At most 31 trim characters are kept.
  const std::string many = std::string("abcdefghijklmnopqrstuvwxyz01234") + "5";
  // The letters and 01234 make 31 characters, so 5 is the 32nd and is left out. The new set
  // replaces the old one, which is why the space no longer counts.
  tab.setTrimChars(many.c_str());
  EXPECT_TRUE(tab.isTrimChar('4'));
  EXPECT_FALSE(tab.isTrimChar('5'));
  EXPECT_FALSE(tab.isTrimChar(' '));
  tab.setTrimChars(nullptr);
  EXPECT_FALSE(tab.isTrimChar('a'));
}

TEST(DelimitedText, CountLineEndsIgnoresQuotes) {
  const std::string text = "a\rb\"\r\"\r";
  TabReader reader(text.data(), sizeOf(text));
  // The CR at position 4 lies between quotes and is counted all the same, unlike in a line move,
  // which passes over quoted ones. Counting starts at the current position, so from 2 the CR at 1
  // drops out.
  EXPECT_EQ(reader.countLineEnds(), 3);
  reader.setPosition(2);
  EXPECT_EQ(reader.countLineEnds(), 2);
}

TEST(DelimitedText, CopyReadsOnWithoutMovingTheOriginal) {
  const std::string text = "a\tb\tc";
  TabReader reader(text.data(), sizeOf(text));
  reader.nextField();
  TabReader ahead = reader;
  EXPECT_STREQ(ahead.nextField(), "b");
  EXPECT_STREQ(ahead.nextField(), "c");
  // The copy has read two fields by now, so the original must have a field buffer of its own as
  // well as its own position.
  EXPECT_STREQ(reader.getField(), "a");
  EXPECT_STREQ(reader.nextField(), "b");
}

// The UTF-16 reader skips the byte-order mark once; starting over returns to
// the first real character (and so does every further start).
TEST(DelimitedText, WideReaderSkipsTheMarkAndRewindsToTheFirstCharacter) {
  const std::u16string text = u"\xFEFFVersion\t3\r\n|a\tb||c|\td";
  CsvTabU16 reader(text.data(), static_cast<std::int32_t>(text.size()));
  EXPECT_EQ(reader.size(), static_cast<std::int32_t>(text.size()) - 1);
  EXPECT_TRUE(reader.isTrimChar(u' '));
  // The first pass reads from construction and the other two from a rewind. If a rewind skipped
  // one character each time, the second or third pass would lose the V.
  for (int pass = 0; pass < 3; ++pass) {
    EXPECT_EQ(std::u16string(reader.nextField()), u"Version") << pass;
    EXPECT_EQ(std::u16string(reader.nextField()), u"3") << pass;
    EXPECT_TRUE(reader.nextLine()) << pass;
    EXPECT_EQ(std::u16string(reader.nextField()), u"a\tb|c") << pass;
    EXPECT_EQ(std::u16string(reader.nextField()), u"d") << pass;
    reader.rewind();
    EXPECT_EQ(reader.getField()[0], u'\0');
    // A rewind also empties the set of trim characters, which held the space before the first
    // pass.
    EXPECT_FALSE(reader.isTrimChar(u' '));
  }

  // setData skips the mark of each new text; a text of only the mark is empty.
  const std::u16string mark = u"\xFEFF";
  reader.setData(mark.data(), 1);
  EXPECT_EQ(reader.size(), 0);
  EXPECT_FALSE(reader.nextLine());
}

}  // namespace
}  // namespace ovn
