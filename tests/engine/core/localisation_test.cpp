/*
 * Checks how the language index is range-checked, how it maps to and from two-letter codes, and
 * how it rewrites xx and yy placeholders in paths. The index is shared state that the path
 * functions read, so it must be set before a path is rewritten, and each test that changes it
 * holds a LanguageScope. The in-place functions and the form that returns a string are held to the
 * same expectations.
 */
#include "engine/core/localisation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace ovn {
namespace {

// Sets the language index for one test and restores the old one.
class LanguageScope {
public:
  explicit LanguageScope(std::uint32_t index) : saved_(getLanguageIndex()) { setLanguageIndex(index); }
  ~LanguageScope() { setLanguageIndex(static_cast<std::uint32_t>(saved_)); }

private:
  std::int32_t saved_;
};

// The rewrite needs a writable buffer, so it runs on a copy. Two letters replace two letters, so
// the length stays the same.
std::string localizedPath(const char* path) {
  std::string copy = path;
  localizePath(copy.data());
  return copy;
}
std::string localizedFileName(const char* path) {
  std::string copy = path;
  localizeFileName(copy.data());
  return copy;
}

TEST(Localisation, OutOfRangeIndicesAndCodes) {
  LanguageScope scope(3);
  // The return value is the index in force after the call, so a refused value gives back 3. The
  // table holds 0 to 15, which makes 16 the first index refused.
  EXPECT_EQ(setLanguageIndex(20), 3);
  EXPECT_EQ(setLanguageIndex(16), 3);
  EXPECT_EQ(setLanguageIndex(0xFFFFFFFFu), 3);
  EXPECT_EQ(getLanguageIndex(), 3);
  EXPECT_STREQ(languageSuffix(16), "null");
  EXPECT_STREQ(languageSuffix(-1), "null");
  // No match is reported as 16, which is itself an index that setLanguageIndex refuses.
  EXPECT_EQ(languageIndexOf("zz"), 16);
  EXPECT_EQ(languageIndexOf("k"), 16);
  EXPECT_EQ(languageIndexOf(""), 16);
  EXPECT_EQ(languageIndexOf(nullptr), 16);
  EXPECT_EQ(localizePath(nullptr), nullptr);
  EXPECT_EQ(localizeFileName(nullptr), nullptr);
}

TEST(Localisation, LanguageTable) {
  const char* codes[] = {"jp", "us", "fe", "se", "ue", "fr", "it", "ge",
                         "sp", "as", "po", "bp", "nl", "cn", "tw", "kr"};
  for (std::int32_t i = 0; i < 16; ++i) {
    EXPECT_EQ(std::string(languageSuffix(i)), std::string("_") + codes[i]);
    EXPECT_EQ(languageIndexOf(codes[i]), i);
  }
  // Only the first two characters count.
  EXPECT_EQ(languageIndexOf("kr_extra"), 15);
  LanguageScope scope(0);
  EXPECT_TRUE(isLanguageJp());
  setLanguageIndex(9);
  EXPECT_FALSE(isLanguageJp());
  EXPECT_EQ(getLanguageIndex(), 9);
}

TEST(Localisation, ReplacesThePlaceholderNearestTheEnd) {
  // localizePath takes a placeholder that follows a slash, localizeFileName one that follows an
  // underscore in the last path component. So dir_xx/name.bin stays as it is in both. The yy form
  // has its own codes: index 5 gives os, although languageSuffix(5) is _fr.
  struct Case {
    std::uint32_t language;
    const char* path;
    const char* expectedPath;      // localizePath
    const char* expectedFileName;  // localizeFileName
  } cases[] = {
      {1, "sound/xx/voice.acb", "sound/us/voice.acb", "sound/xx/voice.acb"},
      {1, "a/xx/b/xx/c", "a/xx/b/us/c", "a/xx/b/xx/c"},
      {1, "/xx", "/us", "/xx"},
      {0, "ui/yy/a_yy.bin", "ui/jp/a_yy.bin", "ui/yy/a_jp.bin"},
      {5, "ui/yy/a_yy.bin", "ui/os/a_yy.bin", "ui/yy/a_os.bin"},
      {13, "dir_xx/name_xx.bin", "dir_xx/name_xx.bin", "dir_xx/name_cn.bin"},
      {13, "dir_xx/name.bin", "dir_xx/name.bin", "dir_xx/name.bin"},
      {13, "dir_xx\\name.bin", "dir_xx\\name.bin", "dir_xx\\name.bin"},
      {2, "a_xx_xx", "a_xx_xx", "a_xx_fe"},
      {2, "plain/path.bin", "plain/path.bin", "plain/path.bin"},
      // A placeholder cut by the end of the text is not one.
      {2, "a/x", "a/x", "a/x"},
      {2, "a_x", "a_x", "a_x"},
      {2, "", "", ""},
  };
  for (const Case& c : cases) {
    LanguageScope scope(c.language);
    EXPECT_EQ(localizedPath(c.path), c.expectedPath) << c.path;
    EXPECT_EQ(localizedFileName(c.path), c.expectedFileName) << c.path;
    EXPECT_EQ(localizeFileNameStd(c.path), c.expectedFileName) << c.path;
  }
}

TEST(Localisation, LongPathsAreLocalisedWhole) {
  LanguageScope scope(15);
  // The result has 300 + 12 = 312 characters.
  const std::string folder(300, 'd');
  EXPECT_EQ(localizeFileNameStd(folder + "/file_xx.bin"), folder + "/file_kr.bin");
}

}  // namespace
}  // namespace ovn
