/*
 * Checks the JSON element classes from the outside: each test parses text or builds elements in
 * code, then looks at values, error flags, end positions and the text written back. Most value
 * checks go through a document whose root is an array or object, while single elements are also
 * parsed on their own. The writer serves as a probe for the parser, so a change to number or
 * escape formatting shows up in parsing tests too. An error flag stays set on its object once
 * raised, so table-driven tests make a fresh object for each row.
 */
#include "engine/core/json.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/json_fixtures.h"

namespace ovn {
namespace {

// Takes the base type, so one helper serves documents, containers and single values. The buffer
// starts empty, so the result holds just what write produced.
std::string compact(const JsonElement& element) {
  std::string out;
  element.write(out);
  return out;
}

// The indent is the depth at which the element itself stands. Its opening bracket gets no tabs
// from it, but its members stand one level deeper and its closing bracket stands at that depth.
std::string formatted(const JsonElement& element, std::uint32_t indent = 0) {
  std::string out;
  element.writeFormatted(out, indent, false);
  return out;
}

// ------------------------------------------------------------ invalid input

TEST(JsonDocument, RejectsMalformedTextsWithoutRoot) {
  struct Case {
    const char* text;
  };
  // The rows go from texts without a container, through separators and brackets, to numbers,
  // literals and unterminated strings or comments. A bare scalar such as 5 is refused here
  // although parseValue accepts one, because a document's root must be an array or an object. A
  // trailing comma is legal, so the comma rows use a doubled comma or a comma with no value before
  // it.
  const Case cases[] = {
      {""},
      {"   // only a comment\n /* and another */ "},
      {"5"},
      {"\"text\""},
      {"true"},
      {"[1 2]"},
      {"[1,,2]"},
      {"[,]"},
      {"[1,"},
      {"[1"},
      {"[1}"},
      {"{\"a\":1]"},
      {"{a:1}"},
      {"{\"a\" 1}"},
      {"{\"a\":}"},
      {"{\"a\":1,,}"},
      {"{,}"},
      {"[1.]"},
      {"[1.2.3]"},
      {"[.]"},
      {"[.e1]"},
      {"[1e]"},
      {"[1e+]"},
      {"[-]"},
      {"[+]"},
      {"[0x10]"},
      {"[tru]"},
      {"[nulls]"},
      {"[true\"x\"]"},
      {"[\"line\nfeed\"]"},
      {"[\"unterminated"},
      {"[\"ends in a backslash\\"},
      {"/* never closed [1]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new document for each row is needed: a flag left by one row would make every later row
    // pass.
    JsonDocument document;
    document.parse(c.text);
    EXPECT_TRUE(document.error());
    EXPECT_EQ(document.root(), nullptr);
  }
}

TEST(JsonDocument, NullTextFails) {
  JsonDocument document;
  EXPECT_EQ(document.parse(nullptr), nullptr);
  EXPECT_TRUE(document.error());
  EXPECT_EQ(document.root(), nullptr);
}

TEST(JsonDocument, TextAfterTheRootIsAnError) {
  JsonDocument document;
  const char* text = "[1] [2]";
  // The first array takes characters 0 to 2 and the blank is skipped, so the reported position is
  // the second opening bracket at 4.
  EXPECT_EQ(document.parse(text), text + 4);
  EXPECT_TRUE(document.error());
}

TEST(JsonDocument, FailurePositionAndLineMarkWhereParsingStopped) {
  const char* text = "{\n\t\"a\": 1,\n\t\"b\": tru\n}";
  JsonDocument document;
  const char* end = document.parse(text);
  EXPECT_TRUE(document.error());
  EXPECT_EQ(document.root(), nullptr);
  // The position is the start of the bad token, not the character at which it stopped matching a
  // literal.
  EXPECT_EQ(end, std::strstr(text, "tru"));
  EXPECT_EQ(document.end(), end);
  // Lines count from 1, and two line feeds come before the bad token, which gives 3.
  EXPECT_EQ(document.line(), 3);

  // A string that fails stops at its opening quote.
  JsonDocument unterminated;
  // A raw line feed may not stand in a string, so this one fails. The position goes back to the
  // quote at index 2, and the line stays 2 because the feed inside the failed string is not
  // counted.
  const char* text2 = "[\n\"abc\n\"]";
  EXPECT_EQ(unterminated.parse(text2), text2 + 2);
  EXPECT_EQ(unterminated.line(), 2);
}

TEST(JsonDocument, LineCountsThroughTheEndOnSuccess) {
  JsonDocument document;
  // Before the first parse there is no line to report, and -1 sets that apart from any real line.
  EXPECT_EQ(document.line(), -1);
  // The byte order mark adds no line. Four line feeds follow, the last one after the closing
  // bracket, so the count ends at 5 and the returned pointer is at the terminator: trailing white
  // space is consumed too.
  const char* text = "\xEF\xBB\xBF[\n1,\n2\n]\n";
  EXPECT_EQ(document.parse(text), text + std::strlen(text));
  EXPECT_FALSE(document.error());
  EXPECT_EQ(document.line(), 5);
}

// Every level of nesting is a level of recursion: past the limit the parse
// fails like any other malformed text instead of exhausting the stack.
TEST(JsonDocument, NestingBeyondTheLimitFailsCleanly) {
  // Taken from the class, so the rows on both sides of the limit move with it when the constant
  // changes.
  const std::uint32_t limit = JsonElement::kMaxDepth;
  struct Case {
    std::string text;
    bool ok;
  };
  const Case cases[] = {
      {test::nestedJsonArrays(limit), true},
      {test::nestedJsonArrays(limit + 1), false},
      {test::nestedJsonObjects(limit - 1), true},  // the innermost {} is a level too
      {test::nestedJsonObjects(limit), false},
      {test::nestedJsonArrays(100000), false},
      {test::nestedJsonArrays(100000, false), false},
      {test::nestedJsonObjects(100000), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    JsonDocument document;
    const char* end = document.parse(c.text.c_str());
    EXPECT_EQ(document.error(), !c.ok);
    EXPECT_EQ(document.root() != nullptr, c.ok);
    if (!c.ok) {
      // Stops at the first bracket past the limit.
      EXPECT_EQ(end[0], c.text[0] == '[' ? '[' : '{');
    }
  }

  // A value parsed on its own, and an element parsing itself, count from 1.
  std::string deep = test::nestedJsonArrays(limit + 1);
  // parseValue is static and has no element of its own to mark, so a failure is recorded on the
  // context element and the output pointer becomes null.
  JsonArray context;
  JsonElement* value = nullptr;
  JsonElement::parseValue(&context, &value, deep.c_str());
  EXPECT_EQ(value, nullptr);
  EXPECT_TRUE(context.error());
  // Here the array doing the parsing is itself the first level, so limit + 1 brackets are one too
  // many, as they are for a document.
  JsonArray self;
  self.parse(deep.c_str());
  EXPECT_TRUE(self.error());
}

// ------------------------------------------------------------- stated values

TEST(JsonDocument, AcceptedTextsWriteBackCompact) {
  struct Case {
    const char* text;
    const char* compact;
  };
  // Besides accepting a text, the rows fix how it is normalised. A repeated key keeps its first
  // place and takes the last value, so a, b, a gives a:2 before b. Integers lose leading zeros and
  // a plus sign, while reals get two decimals, so 0.126 becomes 0.13. An exponent without digits
  // in front scales zero, and the minus of -E1 is lost with it, giving 0.00.
  const Case cases[] = {
      {"{}", "{}"},
      {" [ ] ", "[]"},
      {"{ }", "{}"},
      {"[1,2,]", "[1,2]"},
      {"{\"a\":1,}", "{\"a\":1}"},
      {"{\"a\":1,\"b\":[],\"a\":2}", "{\"a\":2,\"b\":[]}"},
      {"[1]// comment at the end without a line feed", "[1]"},
      {"\xEF\xBB\xBF[1]", "[1]"},
      {"/*a*/[/*b*/1/*c*/,//d\n2 /* e */ ]", "[1,2]"},
      {"[1//c\n]", "[1]"},
      {"\r\n\t{\"k\"\t:\r\n\"v\"}", "{\"k\":\"v\"}"},
      {"[true,false,null]", "[true,false,null]"},
      // Five escapes; any other backslash pair stays as its two characters.
      {"[\"\\\"\\'\\\\\\n\\t\"]", "[\"\\\"'\\\\\\n\\t\"]"},
      {"[\"a\\/b\\u0041\"]", "[\"a\\\\/b\\\\u0041\"]"},
      {"[\"raw\ttab\"]", "[\"raw\\ttab\"]"},
      // Texts on both sides of the length kept inside an element.
      {"[\"\",\"12345678901\",\"123456789012\",\"1234567890\\t\"]",
       "[\"\",\"12345678901\",\"123456789012\",\"1234567890\\t\"]"},
      {"[\"bytes \xC3\xA9\x01\r\"]", "[\"bytes \xC3\xA9\x01\r\"]"},
      {"[007,-0.5,.5,0.126,3.0,3,-0,+5,+.5]", "[7,-0.50,0.50,0.13,3.00,3,0,5,0.50]"},
      // Exponents scale the value; an exponent makes a real.
      {"[1e3,2.5E-1,-1.5e+2,1e0,0e9,1e-50]", "[1000.00,0.25,-150.00,1.00,0.00,0.00]"},
      // Digits before the exponent are not required.
      {"[e5,-E1]", "[0.00,0.00]"},
  };
  // Both assertions stop the test before the write, so a document without a root is not handed to
  // the writer.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    JsonDocument document;
    document.parse(c.text);
    ASSERT_FALSE(document.error());
    ASSERT_NE(document.root(), nullptr);
    EXPECT_EQ(compact(document), c.compact);
  }
}

// A number holds an integer form and a float form at once, and isInteger tells which one the text
// gave. The table fixes how the other form is derived and what happens at the ends of both ranges.
TEST(JsonValue, NumberTokensKeepBothForms) {
  struct Case {
    const char* token;
    bool integer;
    std::int64_t intValue;
    float floatValue;
  };
  // An integer token gets the nearest float, so 16777217 reads as 16777216. A real gets an integer
  // form cut toward zero, so -2.75 gives -2, and INT32_MIN stands for whatever does not fit in 32
  // bits. 2147483647.5 falls there because its nearest float is 2147483648, one past INT32_MAX. An
  // integer token, in contrast, has the full 64-bit range.
  const Case cases[] = {
      {"0", true, 0, 0.0f},
      {"007", true, 7, 7.0f},
      {"-42", true, -42, -42.0f},
      {"+42", true, 42, 42.0f},
      {"16777217", true, 16777217, 16777216.0f},
      {"9223372036854775807", true, INT64_MAX, 9223372036854775807.0f},
      {"-9223372036854775808", true, INT64_MIN, -9223372036854775808.0f},
      // Integers past 64 bits take the end of the range, never wrap.
      {"9223372036854775808", true, INT64_MAX, 9223372036854775807.0f},
      {"18446744073709551617", true, INT64_MAX, 9223372036854775807.0f},
      {"-9223372036854775809", true, INT64_MIN, -9223372036854775808.0f},
      {"-99999999999999999999999999", true, INT64_MIN, -9223372036854775808.0f},
      {"2.5", false, 2, 2.5f},
      {"-2.75", false, -2, -2.75f},
      {".5", false, 0, 0.5f},
      {"0.1", false, 0, 0.1f},
      {"1.5e3", false, 1500, 1500.0f},
      {"1E-2", false, 0, 0.01f},
      {"-0.0", false, 0, 0.0f},
      {"2147483647.5", false, INT32_MIN, 2147483648.0f},
      {"3e9", false, INT32_MIN, 3e9f},
      {"-3e9", false, INT32_MIN, -3e9f},
      {"3.4028235e38", false, INT32_MIN, FLT_MAX},
      {"340282346638528859811704183484516925440.00", false, INT32_MIN, FLT_MAX},
      {"1e-99999999999", false, 0, 0.0f},
      // Reals beyond the float range take the largest float of their sign.
      {"1e39", false, INT32_MIN, FLT_MAX},
      {"-3.5e38", false, INT32_MIN, -FLT_MAX},
      {"1e99999999999", false, INT32_MIN, FLT_MAX},
      {"1000000000000000000000000000000000000000.5", false, INT32_MIN, FLT_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    // The array around the token is needed because a document does not take a bare number as its
    // root.
    std::string text = std::string("[") + c.token + "]";
    JsonDocument document;
    document.parse(text.c_str());
    ASSERT_FALSE(document.error());
    const JsonElement* item = document.root()->getItem(0);
    ASSERT_NE(item, nullptr);
    // The static_cast below is unchecked, so a wrong type has to end the test here.
    ASSERT_EQ(item->type(), JsonElement::kNumber);
    const auto* number = static_cast<const JsonValue*>(item);
    EXPECT_EQ(number->isInteger(), c.integer);
    EXPECT_EQ(number->intValue(), c.intValue);
    EXPECT_EQ(number->floatValue(), c.floatValue);
    // Negative zero compares equal to zero, so the comparison above would accept it. The sign bit
    // is tested separately to make sure that -0.0 is read as plain zero.
    EXPECT_FALSE(std::signbit(number->floatValue()) && number->floatValue() == 0.0f);
  }
}

// One number out of range costs neither its document nor the other members,
// and the document writes back as text that parses to the same values.
TEST(JsonDocument, ANumberOutOfRangeKeepsTheDocument) {
  JsonDocument document;
  // The second value lies below the float range and the third above 64 bits, so they become
  // -FLT_MAX and INT64_MAX, while the members around them must come through unchanged.
  document.parse("{\"name\":\"spark\",\"far\":-1e39,\"count\":99999999999999999999,\"size\":2}");
  ASSERT_FALSE(document.error());
  const JsonElement* root = document.root();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->getMember("name")->getString(), "spark");
  EXPECT_EQ(root->getMember("far")->getFloat(), -FLT_MAX);
  EXPECT_EQ(root->getMember("count")->getInt64(), INT64_MAX);
  EXPECT_EQ(root->getMember("size")->getInt64(), 2);
  std::string written;
  document.write(written);
  JsonDocument again;
  again.parse(written.c_str());
  ASSERT_FALSE(again.error()) << written;
  std::string rewritten;
  again.write(rewritten);
  // Comparing text with text also covers the clamped float, which is written with all its digits
  // and has to read back as the same largest value.
  EXPECT_EQ(rewritten, written);
}

// Reals are written as the C runtime's "%.2f" writes them, byte for byte:
// ties to even on the exact binary value, the sign of values that round to
// zero, and the runtime's own text for what no hundredths can hold.
TEST(JsonValue, RealsWriteAsTheRuntimeFormatsThem) {
  // Hand-picked edges. 0.125 and 0.375 are exact in binary and so are true ties: they round to the
  // even hundredth, 0.12 and 0.38. 2.675 is stored slightly lower and gives 2.67. -0.004 rounds to
  // zero but keeps its sign as -0.00.
  std::vector<float> values = {0.0f,   -0.0f,    0.005f,     0.015f,   0.125f,   0.375f,  -0.125f,
                               2.675f, 1e-45f,   -1e-45f,    -0.004f,  1e10f,    1.5e16f, 3e17f,
                               FLT_MAX, -FLT_MAX, INFINITY, -INFINITY, NAN,      16777215.5f};
  // A fixed seed makes each run test the same values, so a failure can be repeated. The step
  // relies on unsigned arithmetic wrapping at 32 bits.
  std::uint32_t state = 12345;
  for (int i = 0; i < 20000; ++i) {
    state = state * 1664525u + 1013904223u;
    float value = 0.0f;
    // Copying the bits instead of converting the number spreads the values over the whole float
    // format, including denormals, infinities and NaNs.
    std::memcpy(&value, &state, sizeof(value));
    values.push_back(value);
    // Values near whole hundredths, where rounding is decided.
    values.push_back(static_cast<float>(static_cast<std::int32_t>(state >> 8) - (1 << 23)) / 200.0f);
  }
  for (float value : values) {
    // The longest text is that of -FLT_MAX: a sign, 39 digits and two decimals with their point,
    // 43 characters before the terminator.
    char expected[64];
    std::snprintf(expected, sizeof(expected), "%.2f", static_cast<double>(value));
    std::string written;
    JsonValue(value).write(written);
    // Comparing text lets NaN take part, which would not equal itself as a number. The message
    // gives the bits, since two decimals do not identify the value that failed.
    ASSERT_EQ(written, expected) << "bits " << std::hex << [&] {
      std::uint32_t bits = 0;
      std::memcpy(&bits, &value, sizeof(bits));
      return bits;
    }();
  }
  struct Case {
    std::int64_t value;
    const char* text;
  };
  // INT64_MIN has no positive counterpart, so a writer that negates first in signed arithmetic
  // would overflow on it.
  const Case integers[] = {{0, "0"}, {-1, "-1"}, {99, "99"}, {100, "100"}, {INT64_MAX, "9223372036854775807"},
                           {INT64_MIN, "-9223372036854775808"}};
  for (const Case& c : integers) {
    std::string written;
    JsonValue(c.value).write(written);
    EXPECT_EQ(written, c.text);
  }
}

TEST(JsonValue, ParsesOnItsOwnUnquotedOrQuoted) {
  struct Case {
    const char* text;
    bool ok;
    bool integer;
    std::int64_t intValue;
    float floatValue;
    // Characters from the start of the text to the returned pointer, with leading blanks and both
    // quotes included.
    std::uint32_t consumed;
  };
  // Without quotes a value must begin with a digit here, so -5 and .5 fail although the same
  // tokens are accepted inside an array. Quotes lift that rule and also let malformed numbers
  // through: 1.2.3 drops its second point and gives 1.23, and abc gives a real zero.
  const Case cases[] = {
      {"12,", true, true, 12, 12.0f, 2},
      {" 2.5]", true, false, 2, 2.5f, 4},
      {"\"-5\"", true, true, -5, -5.0f, 4},
      {"\"+5\"", true, true, 5, 5.0f, 4},
      {"\"1.25\"", true, false, 1, 1.25f, 6},
      {"\"2e2\"", true, false, 200, 200.0f, 5},
      // Quoted text that is not a number still converts as a real.
      {"\"1.2.3\"", true, false, 1, 1.23f, 7},
      {"\"abc\"", true, false, 0, 0.0f, 5},
      {"-5", false, false, 0, 0.0f, 0},
      {".5", false, false, 0, 0.0f, 0},
      {"1.2.3", false, false, 0, 0.0f, 0},
      {"1e99", true, false, INT32_MIN, FLT_MAX, 4},
      {"\"-1e99\"", true, false, INT32_MIN, -FLT_MAX, 7},
      {"\"open", false, false, 0, 0.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    JsonValue value;
    const char* end = value.parse(c.text);
    EXPECT_EQ(value.error(), !c.ok);
    // After a failure just the error flag is fixed, so the other columns of the failing rows are
    // filler that is not compared.
    if (!c.ok) continue;
    EXPECT_EQ(end, c.text + c.consumed);
    EXPECT_EQ(value.isInteger(), c.integer);
    EXPECT_EQ(value.intValue(), c.intValue);
    EXPECT_EQ(value.floatValue(), c.floatValue);
  }
}

TEST(JsonElement, ScalarsParseOnTheirOwn) {
  JsonBool flag;
  // The pointer stops directly after the literal and leaves the comma to the caller.
  EXPECT_STREQ(flag.parse(" true,"), ",");
  EXPECT_TRUE(flag.value());
  JsonBool wrong;
  // A literal must end at its last letter. Accepting true and leaving the x behind would hide a
  // misspelt word.
  wrong.parse("truex");
  EXPECT_TRUE(wrong.error());

  JsonNull null;
  EXPECT_STREQ(null.parse("/*c*/null]"), "]");
  EXPECT_FALSE(null.error());
  JsonNull notNull;
  notNull.parse("nul");
  EXPECT_TRUE(notNull.error());

  JsonString string;
  // Leading blanks are skipped but trailing ones are not, unlike in a document, which reads
  // through to the end of the text.
  EXPECT_STREQ(string.parse(" \"a\\tb\" rest"), " rest");
  EXPECT_EQ(string.value(), "a\tb");
  EXPECT_EQ(string.parse(nullptr), nullptr);
}

TEST(JsonElement, ParseValueTakesAnyValueAndCanDiscardIt) {
  JsonArray context;
  JsonElement* value = nullptr;
  const char* text = " 42 , rest";
  EXPECT_EQ(JsonElement::parseValue(&context, &value, text), text + 3);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->getInt64(), 42);
  // parseValue hands its result to the caller, who has to delete it.
  delete value;

  // The variable still holds the address just deleted, so the checks below rely on the call
  // overwriting it.
  EXPECT_STREQ(JsonElement::parseValue(&context, &value, "\"s\"x"), "x");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->getString(), "s");
  delete value;

  // Discarded: containers and strings are parsed in full, other values are
  // skipped as a token.
  EXPECT_STREQ(JsonElement::parseValue(&context, nullptr, "{\"a\":[1,{}]} x"), " x");
  // A skipped token is not checked for being valid JSON, so this word raises no error. The skip
  // ends at the bracket, which remains for the caller.
  EXPECT_STREQ(JsonElement::parseValue(&context, nullptr, "anything]"), "]");
  EXPECT_FALSE(context.error());

  // No value begins with a closing bracket. The pointer again holds a deleted address, so reading
  // null afterwards shows that a failure writes the output as well.
  JsonElement::parseValue(&context, &value, "]");
  EXPECT_EQ(value, nullptr);
  EXPECT_TRUE(context.error());

  JsonArray nullText;
  EXPECT_EQ(JsonElement::parseValue(&nullText, &value, nullptr), nullptr);
  EXPECT_TRUE(nullText.error());
}

TEST(JsonElement, ToStringGivesTheValueText) {
  JsonDocument document;
  document.parse("[\"a\\\"b\",12,0.126,true,null,[],{}]");
  ASSERT_FALSE(document.error());
  const char* const expected[] = {"\"a\\\"b\"", "12", "0.13", "true", "null", "[JsonArray]", "[JsonObject]"};
  // Starting with other text shows that toString replaces the string instead of appending to it.
  std::string out = "old";
  for (std::uint32_t i = 0; i < 7; ++i) {
    document.root()->getItem(i)->toString(out);
    EXPECT_EQ(out, expected[i]);
  }
  // Containers and documents answer with their type name in brackets and not with their content,
  // for which write is the call to use.
  document.toString(out);
  EXPECT_EQ(out, "[JsonDocument]");
}

// --------------------------------------------------------------- accessors

TEST(JsonElement, TypedAccessorsNeverFail) {
  JsonDocument document;
  // The key ab stands before a on purpose: a lookup that compared just the length of the searched
  // key would return 1 for a.
  document.parse("{\"s\":\"text\",\"i\":7,\"r\":2.5,\"b\":true,\"n\":null,\"ab\":1,\"a\":2,\"list\":[10]}");
  ASSERT_FALSE(document.error());
  const JsonElement* root = document.root();

  EXPECT_EQ(root->getMember("s")->getString(), "text");
  EXPECT_EQ(root->getMember("i")->getString(), "");
  EXPECT_EQ(root->getMember("i")->getInt64(), 7);
  EXPECT_EQ(root->getMember("i")->getFloat(), 7.0f);
  // The typed getters are stricter than JsonValue: getInt64 answers 0 for a real, where intValue
  // would give 2. The other direction works, so the integer 7 reads as 7.0 through getFloat.
  EXPECT_EQ(root->getMember("r")->getInt64(), 0);
  EXPECT_EQ(root->getMember("r")->getFloat(), 2.5f);
  EXPECT_EQ(root->getMember("s")->getFloat(), 0.0f);
  EXPECT_TRUE(root->getMember("b")->getBool());
  EXPECT_FALSE(root->getMember("i")->getBool());
  EXPECT_EQ(root->getMember("n")->type(), JsonElement::kNull);

  // Keys compare by length and bytes.
  EXPECT_EQ(root->getMember("a")->getInt64(), 2);
  EXPECT_EQ(root->getMember("ab")->getInt64(), 1);
  EXPECT_EQ(root->getMember("abc"), nullptr);
  EXPECT_EQ(root->getMember(nullptr), nullptr);

  EXPECT_NE(root->asObject(), nullptr);
  EXPECT_EQ(root->asArray(), nullptr);
  const JsonElement* list = root->getMember("list");
  EXPECT_NE(list->asArray(), nullptr);
  EXPECT_EQ(list->getItem(0)->getInt64(), 10);
  EXPECT_EQ(list->getItem(1), nullptr);
  // Asking an array for a member or an object for an index gives null, so a caller can test the
  // answer without checking the type first.
  EXPECT_EQ(list->getMember("s"), nullptr);
  EXPECT_EQ(root->getItem(0), nullptr);
}

// ------------------------------------------------------------------ editing

TEST(JsonObject, SetReplacesInPlaceOrAppends) {
  JsonObject object;
  object.setInt("a", 1);
  object.setFloat("b", 0.5f);
  object.setInt64("c", INT64_C(1) << 40);
  // The second set of a changes the value where it stands, so a is still written first.
  object.setInt("a", 9);
  EXPECT_EQ(compact(object), "{\"a\":9,\"b\":0.50,\"c\":1099511627776}");

  // Passing the key as a JsonString carries its comment into the member, which a plain character
  // key has no room for.
  JsonString key("d");
  key.setComment("keeps its comment");
  object.set(key, new JsonBool(true));
  ASSERT_EQ(object.count(), 4u);
  EXPECT_EQ(object.members()[3].key.comment(), "keeps its comment");

  EXPECT_TRUE(object.remove("b"));
  EXPECT_FALSE(object.remove("b"));
  EXPECT_EQ(compact(object), "{\"a\":9,\"c\":1099511627776,\"d\":true}");
  // A null key adds no member, so the count remains at 3.
  object.set(nullptr, new JsonNull());
  EXPECT_EQ(object.count(), 3u);
}

TEST(JsonObject, SetFromTextAddsOnlyParsedValues) {
  JsonObject object;
  object.setFromText("list", "[1, 2,]");
  EXPECT_FALSE(object.error());
  // The flag goes up on the object, while the members it already has stay and the failed key is
  // not added, not even with a null value.
  object.setFromText("bad", "[1 2]");
  EXPECT_TRUE(object.error());
  EXPECT_EQ(object.getMember("bad"), nullptr);
  EXPECT_EQ(compact(object), "{\"list\":[1,2]}");
}

// The string is stored as given, so every byte survives a write and a read.
TEST(JsonObject, SetStringKeepsEveryByte) {
  // Holds both a real line feed and a backslash followed by n. The writer has to double the
  // backslash, or the two would read back as the same character.
  const char* value = "say \"hi\"\nC:\\dir\\n\ttab 'q'";
  JsonObject object;
  object.setString("s", value);
  // A null text adds no member and does not count as an error.
  object.setString("none", nullptr);
  EXPECT_FALSE(object.error());
  EXPECT_EQ(object.getMember("s")->getString(), value);
  EXPECT_EQ(object.getMember("none"), nullptr);

  JsonDocument document;
  std::string text = "[" + compact(object) + "]";
  document.parse(text.c_str());
  ASSERT_FALSE(document.error());
  EXPECT_EQ(document.root()->getItem(0)->getMember("s")->getString(), value);
}

// A parsed document keeps its tree in memory of its own; editing it mixes in
// elements made by code, which must be destroyed with it (run under ASan).
TEST(JsonDocument, EditedDocumentWritesAndDestroysWhatWasMixedIn) {
  JsonDocument document;
  document.parse("{\"list\":[1,\"a string longer than inline\"],\"name\":\"short\",\"deep\":{\"x\":[]}}");
  ASSERT_FALSE(document.error());
  JsonObject* root = document.root()->asObject();
  JsonArray* list = root->getMember("list")->asArray();
  for (std::int64_t i = 0; i < 20; ++i) list->append(new JsonValue(i));  // grows the parsed list
  // With the next line this gives a mixed list: the made object goes to the front, and removing
  // index 1 takes out the parsed 1. Index 1 is then the parsed string that is changed further
  // down.
  list->insertFromText(0, "{\"made\":[true]}");
  list->removeAt(1);
  list->getItem(0)->setComment("made by code");
  root->setFromText("name", "\"replaced by a long text, and again\"");
  root->set("extra", new JsonNull());
  // The text is one array holding another, and it is appended as a single item, so x ends up three
  // brackets deep.
  root->getMember("deep")->getMember("x")->asArray()->appendFromText("[[\"nested\"]]");
  root->getMember("deep")->setComment("a comment on a parsed element");
  static_cast<JsonString*>(list->getItem(1))->setValue("set on a parsed string, long enough to leave the element");
  JsonString key("keyed");
  key.setComment("on the key");
  root->set(key, new JsonString("value"));
  // This element was made in code and removed again, so it has to be freed here or at the latest
  // with the document.
  EXPECT_TRUE(root->remove("extra"));

  std::string out;
  document.write(out);
  EXPECT_EQ(out,
            "{\"list\":[{\"made\":[true]},\"set on a parsed string, long enough to leave the element\",0,1,2,3,4,5,6,"
            "7,8,9,10,11,12,13,14,15,16,17,18,19],\"name\":\"replaced by a long text, and again\",\"deep\":{\"x\":"
            "[[[\"nested\"]]]},\"keyed\":\"value\"}");
  document.writeFormatted(out, 0, false);
  // A container's comment follows its opening bracket, whereas a key's comment gets a line of its
  // own above the key.
  EXPECT_NE(out.find("{ /* made by code */"), std::string::npos);
  EXPECT_NE(out.find("\t/* on the key */\n\t\"keyed\""), std::string::npos);
  EXPECT_NE(out.find("{ /* a comment on a parsed element */"), std::string::npos);

  // Parsing again drops the whole edited tree.
  document.parse("[\"again\"]");
  document.write(out);
  EXPECT_EQ(out, "[\"again\"]");
}

// Keys are compared whole: keys that share their first bytes stay apart,
// and only a repeat of the whole key replaces the earlier value.
TEST(JsonObject, KeysSharingALongPrefixStayApart) {
  std::string text = "{";
  for (int i = 0; i < 40; ++i) text += "\"shared_prefix_" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  text += "\"shared_prefix_7\":700,\"\":1,\"\":2,\"abcdefgh\":3,\"abcdefgi\":4,";
  // Keys with escapes, repeated after values with escapes of their own.
  text += "\"esc\\\"aped key\":\"v\\t1\",\"esc\\\"aped key\":\"v\\t2\"}";
  JsonDocument document;
  document.parse(text.c_str());
  ASSERT_FALSE(document.error());
  const JsonObject* root = document.root()->asObject();
  // Forty numbered keys, the empty key, the two keys that differ in their eighth byte, and the
  // escaped key make 44. The repeats add nothing.
  EXPECT_EQ(root->count(), 44u);
  EXPECT_EQ(root->getMember("esc\"aped key")->getString(), "v\t2");
  // The later 700 replaced the value without moving the key, so it is still the eighth member.
  EXPECT_EQ(root->members()[7].key.value(), "shared_prefix_7");
  EXPECT_EQ(root->getMember("shared_prefix_7")->getInt64(), 700);
  EXPECT_EQ(root->getMember("shared_prefix_39")->getInt64(), 39);
  EXPECT_EQ(root->getMember("")->getInt64(), 2);
  EXPECT_EQ(root->getMember("abcdefgh")->getInt64(), 3);
  EXPECT_EQ(root->getMember("abcdefgi")->getInt64(), 4);
}

TEST(JsonArray, InsertAppendAndRemoveKeepOrder) {
  JsonArray array;
  array.append(new JsonValue(std::int64_t{2}));
  array.insert(0, new JsonValue(std::int64_t{0}));
  array.insert(1, new JsonValue(std::int64_t{1}));
  // An index past the end appends, so 3 lands behind 2 instead of leaving a gap.
  array.insert(99, new JsonValue(std::int64_t{3}));
  array.appendFromText("\"four\"");
  array.insertFromText(0, "-1");
  EXPECT_FALSE(array.error());
  EXPECT_EQ(compact(array), "[-1,0,1,2,3,\"four\"]");

  array.removeAt(0);
  // Indexes shift after each removal. Once -1 is gone, index 2 is the number 2, and the call after
  // this one names an index past the end and changes nothing.
  array.removeAt(2);
  array.removeAt(40);
  EXPECT_EQ(compact(array), "[0,1,3,\"four\"]");

  array.appendFromText("nope");
  EXPECT_TRUE(array.error());
  EXPECT_EQ(array.count(), 4u);

  // Growth past the first capacity keeps every item.
  JsonArray many;
  // Inserting at the front moves every earlier item, so this tests both growth and shifting and
  // leaves the items in reverse, from 99 down to 0.
  for (std::int64_t i = 0; i < 100; ++i) many.insert(0, new JsonValue(i));
  ASSERT_EQ(many.count(), 100u);
  EXPECT_EQ(many.getItem(0)->getInt64(), 99);
  EXPECT_EQ(many.getItem(99)->getInt64(), 0);
}

TEST(JsonValue, SettersKeepBothForms) {
  JsonValue value(1.9f);
  EXPECT_FALSE(value.isInteger());
  EXPECT_EQ(value.intValue(), 1);
  value.setFloat(-1.9f);
  EXPECT_EQ(value.intValue(), -1);
  value.setInt64(INT64_C(123456789012));
  EXPECT_TRUE(value.isInteger());
  EXPECT_EQ(value.floatValue(), 123456789012.0f);
  // Written from the integer form. The float form cannot hold all twelve digits, so writing from
  // it would change the number.
  EXPECT_EQ(compact(value), "123456789012");
}

TEST(JsonElement, MissingItemsAndValuesWriteAsNull) {
  JsonArray array;
  // A null item still takes a slot and is written as null, so indexes and counts stay as the
  // caller made them.
  array.append(nullptr);
  JsonObject object;
  object.set("gone", nullptr);
  EXPECT_EQ(compact(array), "[null]");
  EXPECT_EQ(compact(object), "{\"gone\":null}");
  EXPECT_EQ(formatted(array), "[\n\tnull\n]");
  EXPECT_EQ(formatted(object), "{\n\t\"gone\":null\n}");
}

// ------------------------------------------------------------------ writing

TEST(JsonDocument, WritesIndentedTextByteForByte) {
  JsonDocument document;
  document.parse("{\"name\":\"value\",\"list\":[1]}");
  ASSERT_FALSE(document.error());
  std::string out = "replaced";
  document.writeFormatted(out, 0, true);
  EXPECT_EQ(out, "{\n\t\"name\":\"value\",\n\t\"list\":[\n\t\t1\n\t]\n}");
  document.write(out);
  EXPECT_EQ(out, "{\"name\":\"value\",\"list\":[1]}");
}

TEST(JsonDocument, WritesCommentsWhereTheyBelong) {
  JsonObject object;
  object.setComment("obj");
  JsonString key("n");
  key.setComment("number");
  auto* value = new JsonValue(std::int64_t{5});
  value->setComment("five");
  object.set(key, value);
  auto* inner = new JsonArray();
  inner->setComment("arr");
  inner->append(new JsonBool(false));
  object.set("a", inner);
  // With an indent of 1 the members get two tabs and the closing brace one, while the opening
  // brace gets none because the caller has already placed it. A value's comment comes before the
  // comma, so it stays with its own value.
  EXPECT_EQ(formatted(object, 1),
            "{ /* obj */\n"
            "\t\t/* number */\n"
            "\t\t\"n\":5 /* five */,\n"
            "\t\t\"a\":[ /* arr */\n"
            "\t\t\tfalse\n"
            "\t\t]\n"
            "\t}");
  // Compact text carries no comments.
  EXPECT_EQ(compact(object), "{\"n\":5,\"a\":[false]}");

  JsonDocument document;
  document.parse("{\"count\":2,\"empty\":[]}");
  ASSERT_FALSE(document.error());
  document.setComment("file");
  document.root()->setComment("root");
  std::string out;
  document.writeFormatted(out, 0, false);
  // An empty container still puts its closing bracket on a new line, and the document's comment
  // stands on its own line before the root.
  EXPECT_EQ(out, "/* file */\n{ /* root */\n\t\"count\":2,\n\t\"empty\":[\n\t]\n}");
}

TEST(JsonDocument, WrittenTextParsesBackToTheSameText) {
  std::string text = test::jsonRecords(20000, 7);
  JsonDocument document;
  document.parse(text.c_str());
  ASSERT_FALSE(document.error());
  std::string written;
  document.write(written);
  // Holds only while the generator emits text in the writer's own compact form, with two decimals
  // for reals and no blanks.
  EXPECT_EQ(written, text);

  std::string indented;
  document.writeFormatted(indented, 0, false);
  JsonDocument again;
  again.parse(indented.c_str());
  ASSERT_FALSE(again.error());
  std::string rewritten;
  again.write(rewritten);
  EXPECT_EQ(rewritten, text);
}

TEST(JsonDocument, ParsingAgainReplacesTheRoot) {
  JsonDocument document;
  document.parse("[1,[2,[3]]]");
  ASSERT_FALSE(document.error());
  document.parse("{\"a\":{}}");
  EXPECT_FALSE(document.error());
  EXPECT_EQ(compact(document), "{\"a\":{}}");
  // A failed parse also drops the tree that was there before, so no pointer into the old root may
  // be used after it.
  document.parse("[oops]");
  EXPECT_TRUE(document.error());
  EXPECT_EQ(document.root(), nullptr);
  // The error flag is never cleared by parsing.
  document.parse("[]");
  // On a reused document error() tells that some parse has failed, not that the latest one did.
  // Here the root is valid although the flag is set.
  EXPECT_TRUE(document.error());
  EXPECT_NE(document.root(), nullptr);
}

TEST(JsonDocument, AllocatedDocumentDestroysItsTree) {
  auto* document = new JsonDocument();
  document->parse("{\"a\":[\"x\",{\"b\":null}],\"c\":true}");
  EXPECT_FALSE(document->error());
  // There is no assertion on the destruction itself, so a leak or a double free shows up only
  // under a memory checker.
  delete document;
}

}  // namespace
}  // namespace ovn
