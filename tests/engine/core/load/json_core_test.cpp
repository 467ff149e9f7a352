// JSON files through the loader: parsed on the loader's pass, bytes freed,
// shared by path; a syntax error still ends ready, with a notice naming the
// line and the text at the error.

#include "engine/core/load/json_core.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/json.h"
#include "tests/engine/core/load/loader_fixture.h"

namespace ovn::test {
namespace {

class JsonCoreTest : public LoaderFixture {};

TEST_F(JsonCoreTest, ParsesSharesAndFreesTheBytes) {
  ASSERT_TRUE(write("data/a.json", std::string("{\"speed\": 3, \"name\": \"x\"}")));
  LH_Json first;
  LH_Json second;
  first.load("data/a.json");
  second.load("data/a.json");
  EXPECT_EQ(first.core(), second.core());
  EXPECT_EQ(first.root(), nullptr);  // still loading
  settle();
  ASSERT_EQ(first.getState(), LOAD_STATE_READY);
  EXPECT_EQ(first.getData(), nullptr);
  JsonElement* root = first.root();
  ASSERT_NE(root, nullptr);
  ASSERT_NE(root->getMember("speed"), nullptr);
  EXPECT_EQ(root->getMember("speed")->getInt64(), 3);
  EXPECT_EQ(root->getMember("spee"), nullptr);
  EXPECT_EQ(second.root(), root);
  EXPECT_FALSE(hasNotice("LoadError: data/a.json"));

  LH_Json missing;
  missing.load("data/none.json");
  settle();
  EXPECT_EQ(missing.getState(), LOAD_STATE_FAILED);
  EXPECT_EQ(missing.root(), nullptr);
}

TEST_F(JsonCoreTest, SyntaxErrorShowsLineAndExcerptButLoads) {
  const std::string tail = "oops this text runs on well past thirty-one characters";
  ASSERT_TRUE(write("data/bad.json", "{\n  \"a\": 1,\n  " + tail + "\n}"));
  LH_Json handle;
  handle.load("data/bad.json");
  settle();
  EXPECT_EQ(handle.getState(), LOAD_STATE_READY);
  EXPECT_EQ(handle.root(), nullptr);
  EXPECT_TRUE(hasNotice("[JSON] data/bad.json 3/" + tail.substr(0, 31)));
}

TEST(TextPositionInfoTest, LineAndExcerpt) {
  const char* text = "ab\ncd\nef";
  struct Case {
    const char* start;
    const char* position;
    std::uint64_t size;
    std::int32_t line;
    const char* excerpt;
  };
  const Case cases[] = {
      {text, text, 8, 1, "ab\ncd\ne"},     {text, text + 2, 4, 2, "\ncd"},  // the line feed at the position counts
      {text, text + 6, 32, 3, "ef"},      {text, text + 8, 4, 3, ""},      {nullptr, text, 4, -1, ""},
      {text, nullptr, 4, -1, ""},         {text + 4, text, 4, -1, ""},
  };
  for (const Case& c : cases) {
    std::int32_t line = 0;
    char excerpt[32] = "stale";
    textPositionInfo(&line, excerpt, c.size, c.start, c.position);
    EXPECT_EQ(line, c.line) << c.position - text;
    EXPECT_STREQ(excerpt, c.excerpt) << c.position - text;
  }
}

}  // namespace
}  // namespace ovn::test
