// Character codes inside keys: the 29 codes by name id, the n-th code
// among a key's tokens, and the "_f" suffix.

#include "engine/core/chara_key.h"

#include <gtest/gtest.h>

#include "engine/core/name_id.h"
#include "engine/core/simple_string.h"

namespace ovn {
namespace {

TEST(CharaKey, NumbersOfTheCodes) {
  struct Case {
    const char* code;
    std::int32_t number;
  };
  const Case cases[] = {{"ch001", 1},  {"ch017", 17}, {"ch018", -1}, {"ch020", -1}, {"ch021", 21},
                        {"ch030", 30}, {"ch031", -1}, {"ch301", 301}, {"ch302", 302}, {"ch290", -1},
                        {"CH001", -1}, {"", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(charaNumberOfNameId(crc32String(c.code)), c.number);
  }
  EXPECT_EQ(charaNumberOfNameId(crc32String(nullptr)), -1);
}

TEST(CharaKey, CodesAmongTheTokensOfAKey) {
  struct Case {
    const char* key;
    std::int32_t index;
    std::int32_t number;
  };
  const Case cases[] = {
      {"talk_ch001_ch302_01", 0, 1},
      {"talk_ch001_ch302_01", 1, 302},
      {"talk_ch001_ch302_01", 2, -1},
      {"talk_ch001_ch302", 1, -1},  // the last token is never considered
      {"ch005_", 0, 5},
      {"ch005", 0, -1},
      {"__ch099_ch007_x", 0, 7},   // empty tokens and unknown codes are skipped
      {"", 0, -1},
      {nullptr, 0, -1},
      {"ch001_x", -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.key ? c.key : "null") << " " << c.index);
    EXPECT_EQ(findCharaNumberInKey(c.key, c.index), c.number);
  }
  const std::string longToken(40, 'c');
  EXPECT_EQ(findCharaNumberInKey((longToken + "_ch002_x").c_str(), 0), 2);
}

TEST(CharaKey, FSuffix) {
  EXPECT_TRUE(hasFSuffix(SimpleString("ch001_f")));
  EXPECT_TRUE(hasFSuffix(SimpleString("_f")));
  EXPECT_FALSE(hasFSuffix(SimpleString("f")));
  EXPECT_FALSE(hasFSuffix(SimpleString("")));
  EXPECT_FALSE(hasFSuffix(SimpleString("ch001_F")));
  EXPECT_FALSE(hasFSuffix(SimpleString("ch001_f_")));
}

}  // namespace
}  // namespace ovn
