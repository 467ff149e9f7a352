/*
 * Checks how a WinConfig is read from and written to a text of tab-separated key and value lines.
 * The parser tests build such a text, hand it to parsed() and compare the fields that come back,
 * while the file tests go through readWinConfig and writeWinConfig in a temporary directory.
 * Parsing starts from a default-constructed object, so expectDefaults doubles as the check that
 * refused input changed nothing. Later lines override earlier ones, and several tests lean on that
 * to show what a bad line does to a good one.
 */
#include "engine/app/win_config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/error_message.h"
#include "tests/support/delimited_text_writer.h"
#include "tests/support/exact_buffer.h"
#include "tests/support/stuck_pipes.h"
#include "tests/support/temp_directory.h"

namespace ovn {
namespace {

// Parses text from an exact heap copy, so that a read past it is caught.
WinConfig parsed(const std::string& text) {
  WinConfig config;
  // The vector takes the characters without the string's closing zero, so parse has to stop by the
  // size it is given.
  test::ExactBuffer buffer(std::vector<std::uint8_t>(text.begin(), text.end()));
  config.parse(reinterpret_cast<const char*>(buffer.data()), static_cast<std::int32_t>(buffer.size()));
  return config;
}

// Mode 0, 1600 x 900, FXAA and background input on, low quality off.
void expectDefaults(const WinConfig& config) {
  // The values go by member order, in which both low quality switches come before the two that are
  // on; the text has FXAA ahead of them. Swapping two members of one type would still compile and
  // silently change what is expected here.
  const WinConfig defaults{0, 1600, 900, false, false, true, true};
  EXPECT_TRUE(config == defaults);
}

// ---- invalid input -----------------------------------------------------------------

TEST(WinConfig, MissingEmptyOrNullInputKeepsDefaults) {
  test::TempDirectory dir;
  // One object goes through all the failing calls, and the single check at the end shows that none
  // of them changed it.
  WinConfig config;
  EXPECT_FALSE(readWinConfig(config, dir.join("win_config.ini").c_str()));
  EXPECT_FALSE(readWinConfig(config, nullptr));
  EXPECT_FALSE(readWinConfig(config, dir.path().c_str()));  // a directory
  {
    // A pipe is neither read nor written, and never waited on.
    test::StuckPipes pipes;
    ASSERT_TRUE(pipes.mkpipe(dir.join("pipe.ini")));
    EXPECT_FALSE(readWinConfig(config, dir.join("pipe.ini").c_str()));
    EXPECT_FALSE(writeWinConfig(config, dir.join("pipe.ini").c_str()));
    EXPECT_FALSE(pipes.rescued());
  }
  ASSERT_TRUE(dir.writeFile("win_config.ini", std::string()));
  EXPECT_FALSE(readWinConfig(config, dir.join("win_config.ini").c_str()));
  {
    // A file larger than a settings file can be is refused unread, with one
    // notice giving both sizes.
    ErrorMessage::create();
    ASSERT_TRUE(dir.writeFile("big.ini", std::string("FXAA\toff\r\n")));
    // This lengthens the file to 1,048,577 bytes, one over the limit. The valid line at its start
    // would turn FXAA off and fail the last check if the file were parsed.
    ASSERT_EQ(::truncate(dir.join("big.ini").c_str(), WinConfig::kMaxFileSize + 1), 0);
    EXPECT_FALSE(readWinConfig(config, dir.join("big.ini").c_str()));
    ASSERT_EQ(ErrorMessage::instance_->count(), 1u);
    EXPECT_EQ(std::string(ErrorMessage::instance_->entry(0)->text),
              "LoadError: " + dir.join("big.ini") + " (1048577 bytes, more than the 1048576 its kind takes)");
    ErrorMessage::destroy();
  }
  config.parse(nullptr, 20);
  // The text is valid here and in the next call, so only the size of 0 or -8 keeps FXAA on.
  config.parse("FXAA\toff", 0);
  config.parse("FXAA\toff", -8);
  expectDefaults(config);
}

// A bad value resets its setting to the default instead of leaving the good value from an earlier
// line. With ScreenWidth 16385 after 1280 x 720, the size becomes 1600 x 900 while mode 2 stays;
// with WindowMode 7, the mode becomes 0 while 1280 x 720 stays.
TEST(WinConfig, BadValuesFallBackToDefaults) {
  struct Case {
    const char* key;
    const char* value;
    std::int32_t mode, width, height;
  };
  const Case cases[] = {
      {"WindowMode", "7", 0, 1600, 900},
      {"WindowMode", "abc", 0, 1600, 900},
      {"WindowMode", "-1", 0, 1600, 900},
      {"WindowMode", "4294967297", 0, 1600, 900},  // 1 modulo 2^32 must not wrap into a mode
      {"WindowMode", "", 0, 1600, 900},
      {"ScreenWidth", "0", 0, 1600, 900},
      {"ScreenWidth", "-1920", 0, 1600, 900},
      {"ScreenWidth", "16385", 0, 1600, 900},
      {"ScreenWidth", "99999999999", 0, 1600, 900},
      {"ScreenWidth", "4294968896", 0, 1600, 900},  // 1600 modulo 2^32 must not wrap into a size
      {"ScreenHeight", "0", 0, 1600, 900},
      {"ScreenHeight", "20000", 0, 1600, 900},
      {"ScreenHeight", "wide", 0, 1600, 900},
  };
  for (const Case& c : cases) {
    test::DelimitedTextWriter text;
    // The bad line has to come last: placed first, it would be overridden by the good ones and
    // prove nothing.
    text.line("WindowMode", "2").line("ScreenWidth", "1280").line("ScreenHeight", "720").line(c.key, c.value);
    const WinConfig config = parsed(text.text());
    const bool modeCase = std::string(c.key) == "WindowMode";
    EXPECT_EQ(config.windowMode, modeCase ? c.mode : 2) << c.key << " " << c.value;
    // One bad direction resets both, so no mismatched pair survives.
    EXPECT_EQ(config.screenWidth, modeCase ? 1280 : c.width) << c.key << " " << c.value;
    EXPECT_EQ(config.screenHeight, modeCase ? 720 : c.height) << c.key << " " << c.value;
  }
}

// A value that is not exactly "on" switches off rather than falling back to the default: FXAA is
// on by default, yet "1" or an empty value turns it off. The trailing space in "on " is not
// trimmed either.
TEST(WinConfig, SwitchesAreOnOnlyForLowerCaseOn) {
  struct Case {
    const char* value;
    bool on;
  };
  const Case cases[] = {{"on", true}, {"ON", false}, {"On", false}, {"off", false}, {"1", false}, {"", false},
                        {"on ", false}};
  for (const Case& c : cases) {
    test::DelimitedTextWriter text;
    text.line("FXAA", c.value)
        .line("LowQualityModel", c.value)
        .line("LowQualityTexture", c.value)
        .line("EnableBackgroundInput", c.value);
    const WinConfig config = parsed(text.text());
    EXPECT_EQ(config.fxaa, c.on) << c.value;
    EXPECT_EQ(config.lowQualityModel, c.on) << c.value;
    EXPECT_EQ(config.lowQualityTexture, c.on) << c.value;
    EXPECT_EQ(config.enableBackgroundInput, c.on) << c.value;
  }
}

TEST(WinConfig, UnknownKeysAndCutFilesChangeNothingElse) {
  // The values on these lines are ones that would show if they were taken: mode 2 differs from the
  // default 0, and "off" from FXAA's default.
  test::DelimitedTextWriter text;
  text.line("windowmode", "2")  // keys compare exactly
      .line("WindowMode ", "2")
      .field("Unknown").field("x").raw("FXAA").raw("off").endLine()  // the rest of its line is skipped
      .line("", "WindowMode")
      .raw("ScreenWidth");  // cut before its value: no size
  expectDefaults(parsed(text.text()));
}

// ---- stated values -----------------------------------------------------------------

TEST(WinConfig, ReadsEveryKeyAndLaterLinesWin) {
  struct Case {
    const char* mode;
    std::int32_t expected;
  };
  const Case cases[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"+3", 3}, {" 2", 2}};
  for (const Case& c : cases) {
    test::DelimitedTextWriter text;
    // The first line sets mode 1 so that the next has something to override; case "0" would
    // otherwise pass on the default alone. The size uses both ends of the accepted range, 16384
    // and 1, and the four switches are the reverse of their defaults, so a key that is ignored
    // fails the test.
    text.line("WindowMode", "1")
        .line("WindowMode", c.mode)
        .line("ScreenWidth", "16384")
        .line("ScreenHeight", "1")
        .line("FXAA", "off")
        .line("LowQualityModel", "on")
        .line("LowQualityTexture", "on")
        .line("EnableBackgroundInput", "off");
    const WinConfig config = parsed(text.text());
    EXPECT_EQ(config.windowMode, c.expected) << c.mode;
    EXPECT_EQ(config.screenWidth, 16384);
    EXPECT_EQ(config.screenHeight, 1);
    EXPECT_FALSE(config.fxaa);
    EXPECT_TRUE(config.lowQualityModel);
    EXPECT_TRUE(config.lowQualityTexture);
    EXPECT_FALSE(config.enableBackgroundInput);
  }
}

TEST(WinConfig, WritesTheSevenLinesInFileOrder) {
  test::TempDirectory dir;
  WinConfig config;
  config.windowMode = 3;
  config.screenWidth = 2560;
  config.screenHeight = 1440;
  config.fxaa = false;
  config.lowQualityModel = true;
  ASSERT_TRUE(writeWinConfig(config, dir.join("win_config.ini").c_str()));
  std::string text;
  ASSERT_TRUE(dir.readFile("win_config.ini", text));
  EXPECT_EQ(text,
            "WindowMode\t3\r\nScreenWidth\t2560\r\nScreenHeight\t1440\r\nFXAA\toff\r\nLowQualityModel\ton\r\n"
            "LowQualityTexture\toff\r\nEnableBackgroundInput\ton\r\n");

  WinConfig back;
  back.enableBackgroundInput = false;  // every field must come from the file
  ASSERT_TRUE(readWinConfig(back, dir.join("win_config.ini").c_str()));
  EXPECT_TRUE(back == config);

  // The missing directory is not created on the way; the write just fails.
  EXPECT_FALSE(writeWinConfig(config, dir.join("missing/win_config.ini").c_str()));

  // A second write replaces the file whole and leaves nothing beside it.
  config.windowMode = 1;
  ASSERT_TRUE(writeWinConfig(config, dir.join("win_config.ini").c_str()));
  ASSERT_TRUE(readWinConfig(back, dir.join("win_config.ini").c_str()));
  EXPECT_EQ(back.windowMode, 1);
  std::size_t entries = 0;
  // A temporary file left behind by either write would make this count 2.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1u);
}

TEST(WinConfig, FormatNeverWritesPastItsBuffer) {
  const WinConfig config;
  char text[WinConfig::kTextCapacity];
  const std::uint64_t length = config.format(text, sizeof text);
  ASSERT_GT(length, 0u);
  // The buffer needs one byte more than the text. The default settings take 129 bytes, so
  // capacities 0 to 129 give 0 and 130 is the first that succeeds.
  for (std::uint64_t capacity = 0; capacity <= length; ++capacity) {
    // The 0x55 fill shows that the zero found in the first byte after a refusal was put there by
    // format. With capacity 0 there is no byte to write, so that check is left out.
    test::ExactBuffer small(std::vector<std::uint8_t>(capacity, 0x55));
    EXPECT_EQ(config.format(reinterpret_cast<char*>(small.data()), capacity), 0u) << capacity;
    if (capacity > 0) {
      EXPECT_EQ(small.data()[0], 0) << capacity;
    }
  }
  test::ExactBuffer exact(std::vector<std::uint8_t>(length + 1, 0x55));
  EXPECT_EQ(config.format(reinterpret_cast<char*>(exact.data()), length + 1), length);
}

}  // namespace
}  // namespace ovn
