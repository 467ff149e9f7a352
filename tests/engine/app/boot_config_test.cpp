/*
 * Feeds settings text to BootConfig, from memory through parse and from disk through load, and
 * checks the values that come out. The fixture gives each test a new instance with default values,
 * while the region index and the error list live outside it. The tests cover input that must
 * change nothing, then the reading of each key, then whole files and the life of the instance. The
 * last test follows the version into NetConfig, whose identity string is made from it and the
 * region index. Parsing adds to the state already held, so several tests parse a first line to set
 * a known value and a second to see what it does.
 */
#include "engine/app/boot_config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "engine/app/net_config.h"
#include "engine/core/error_message.h"
#include "engine/core/region.h"
#include "tests/engine/core/load/loader_fixture.h"
#include "tests/support/delimited_text_writer.h"
#include "tests/support/exact_buffer.h"

namespace ovn {
namespace {

// A fresh BootConfig over the loader fixture's scratch directory; the region
// index is restored afterwards.
class BootConfigTest : public test::LoaderFixture {
protected:
  // The region index is read before BootConfig is created, so TearDown puts back the value from
  // before the test.
  void SetUp() override {
    test::LoaderFixture::SetUp();
    savedRegion_ = getRegion();
    BootConfig::createInstance();
    config_ = BootConfig::getInstance();
    ASSERT_NE(config_, nullptr);
  }
  // Runs in the reverse order of creation. The destroy calls also run when a test never made a
  // NetConfig or has already destroyed its BootConfig, so both must accept a missing instance.
  void TearDown() override {
    NetConfig::destroyInstance();
    BootConfig::destroyInstance();
    setRegion(savedRegion_);
    test::LoaderFixture::TearDown();
  }

  // Parses text from an exact heap copy, so that a read past it is caught.
  void parse(const std::string& text) {
    test::ExactBuffer buffer(std::vector<std::uint8_t>(text.begin(), text.end()));
    // The copy holds no terminating zero, so parse has to stop at the size it is given.
    config_->parse(reinterpret_cast<const char*>(buffer.data()), static_cast<std::int32_t>(buffer.size()));
  }

  // Version 1.0 packs into 0x0100, the major number in the high byte and the minor in the low one.
  void expectDefaults() const {
    EXPECT_EQ(config_->frameRate(), 30);
    EXPECT_EQ(config_->versionMajor(), 1);
    EXPECT_EQ(config_->versionMinor(), 0);
    EXPECT_EQ(config_->getVersion(), 0x0100);
    EXPECT_TRUE(config_->isPackOnly());
    EXPECT_FALSE(config_->isPowerMode());
    EXPECT_FALSE(config_->isScreenShot());
    EXPECT_FALSE(config_->isScreenShotOverlay());
    EXPECT_FALSE(config_->isCaptureMode());
    EXPECT_EQ(config_->region(), BootConfig::kRegionJapan);
  }

  BootConfig* config_ = nullptr;
  std::int32_t savedRegion_ = 0;
};

// ---- invalid input -----------------------------------------------------------------

// A missing, empty or oversized file keeps the defaults and is reported as
// a load error, like any file the loader cannot read.
TEST_F(BootConfigTest, MissingEmptyOrOversizedFileKeepsDefaultsAndIsReported) {
  // Three loads fail in this first part, yet only two entries are expected, both naming the path:
  // the missing file and the empty one. The null path adds none.
  EXPECT_FALSE(config_->load(BootConfig::kPath));
  EXPECT_FALSE(config_->load(nullptr));
  ASSERT_TRUE(write(BootConfig::kPath, std::string()));
  EXPECT_FALSE(config_->load(BootConfig::kPath));
  // A null text, a zero size and a negative size are each ignored, even where the text itself
  // holds a valid line. parse adds no error entry; only load reports.
  config_->parse(nullptr, 40);
  config_->parse("FPS\t60", 0);
  config_->parse("FPS\t60", -6);
  // A count of 1 leaves no argument after the program's own slot, which is null here.
  char* argv[] = {nullptr};
  config_->applyCommandLine(1, argv);
  expectDefaults();
  ASSERT_EQ(ErrorMessage::instance_->count(), 2u);
  EXPECT_STREQ(ErrorMessage::instance_->entry(0)->text, "LoadError: resource/common/boot_config.ini");
  EXPECT_STREQ(ErrorMessage::instance_->entry(1)->text, "LoadError: resource/common/boot_config.ini");

  // A file larger than a settings file can be is refused unread, once.
  ASSERT_TRUE(write(BootConfig::kPath, "FPS\t60\r\n"));
  // truncate extends the file with zero bytes to one byte over the limit. The valid FPS line stays
  // at its start, so a loader that read the file anyway would give 60 and fail expectDefaults.
  ASSERT_EQ(::truncate(temp_.join(BootConfig::kPath).c_str(), BootConfig::kMaxFileSize + 1), 0);
  EXPECT_FALSE(config_->load(BootConfig::kPath));
  expectDefaults();
  ASSERT_EQ(ErrorMessage::instance_->count(), 3u);
  // The reason in brackets is built from the actual size and the limit, so the expected text is
  // put together with the same helper.
  EXPECT_EQ(std::string(ErrorMessage::instance_->entry(2)->text),
            "LoadError: resource/common/boot_config.ini (" +
                tooLargeReason(BootConfig::kMaxFileSize + 1, BootConfig::kMaxFileSize) + ")");
}

TEST_F(BootConfigTest, UnknownKeysAndMalformedLinesChangeNothing) {
  // None of 60, 61 and 62 may reach the frame rate, which has to stay at 30. FPS also stands where
  // it isn't a key: as a later field on a line, and as the value of an empty key.
  test::DelimitedTextWriter text;
  text.line("fps", "60")                 // keys compare exactly
      .line("FPS ", "60")
      .field("Unknown").field("x").raw("FPS").raw("61").endLine()  // the rest of its line is skipped
      .line("", "FPS")
      .raw("\"unterminated\tFPS\r\n62");
  parse(text.text());
  expectDefaults();
}

// A value longer than the field buffer is cut, not overflowed.
TEST_F(BootConfigTest, OverlongValueIsCut) {
  // The version has no dot, so its minor part is 0 however much is cut. The run of u's isn't one
  // of the region words and leaves Japan in place. The major number isn't compared.
  parse("Version\t" + std::string(3000, '7') + "\r\nRegionType\t" + std::string(2000, 'u'));
  EXPECT_EQ(config_->region(), BootConfig::kRegionJapan);
  EXPECT_EQ(config_->versionMinor(), 0);
}

// ---- stated values ----------------------------------------------------------------

TEST_F(BootConfigTest, VersionSplitsAtTheFirstDot) {
  // Each part is kept in one byte, so 300 becomes 300 - 256 = 44. A part without digits gives 0,
  // leading blanks are skipped, and a second dot ends the minor part: 1.2.3 reads as 1 and 2.
  struct Case {
    const char* value;
    std::uint8_t major;
    std::uint8_t minor;
  } cases[] = {
      {"1.25", 1, 25}, {"2", 2, 0},     {"3.", 3, 0},   {"300", 44, 0},  {"1.300", 1, 44},
      {"", 0, 0},      {"x.5", 0, 5},   {".7", 0, 7},   {"1.2.3", 1, 2}, {" 4. 9", 4, 9},
  };
  for (const Case& c : cases) {
    parse(test::DelimitedTextWriter().line("Version", c.value).text());
    EXPECT_EQ(config_->versionMajor(), c.major) << c.value;
    EXPECT_EQ(config_->versionMinor(), c.minor) << c.value;
    // For 1.25 this is 1 * 256 + 25 = 281.
    EXPECT_EQ(config_->getVersion(), c.major * 256 + c.minor) << c.value;
  }
}

// The words give 0, 1, 2 and 4; none of them gives 3. Case and trailing blanks count, so JP and
// "eu " aren't recognised.
TEST_F(BootConfigTest, RegionTypeTakesOnlyItsFourWords) {
  struct Case {
    const char* value;
    std::int32_t region;
  } cases[] = {
      {"jp", 0}, {"us", 1}, {"eu", 2}, {"as", 4}, {"JP", 2}, {"ca", 2}, {"", 2}, {"eu ", 2}, {"\"us\"", 1},
  };
  for (const Case& c : cases) {
    // An earlier line sets Europe; an unlisted value leaves it.
    std::string text = "RegionType\teu\r\nRegionType\t" + std::string(c.value) + "\r\n";
    // The text is joined by hand so that the quotes of the last case reach the parser as written;
    // it strips them and finds us.
    parse(text);
    EXPECT_EQ(config_->region(), c.region) << c.value;
  }
}

// The getter is held as a member pointer, so one loop covers all four switches. PowerMode is
// turned on by the word on, the others by true.
TEST_F(BootConfigTest, SwitchesReadOnlyTheirExactWord) {
  struct Case {
    const char* key;
    const char* value;
    bool (BootConfig::*get)() const;
    bool expected;
  } cases[] = {
      {"PowerMode", "on", &BootConfig::isPowerMode, true},
      {"PowerMode", "On", &BootConfig::isPowerMode, false},
      {"PowerMode", "on ", &BootConfig::isPowerMode, false},
      {"PowerMode", "true", &BootConfig::isPowerMode, false},
      {"ScreenShot", "true", &BootConfig::isScreenShot, true},
      {"ScreenShot", "on", &BootConfig::isScreenShot, false},
      {"ScreenShotOverlay", "true", &BootConfig::isScreenShotOverlay, true},
      {"ScreenShotOverlay", "TRUE", &BootConfig::isScreenShotOverlay, false},
      {"CaptureMode", "true", &BootConfig::isCaptureMode, true},
      {"CaptureMode", "1", &BootConfig::isCaptureMode, false},
  };
  for (const Case& c : cases) {
    // The switch starts from the opposite value, so a change is seen.
    const char* opposite = c.expected ? "off" : (std::string(c.key) == "PowerMode" ? "on" : "true");
    parse(test::DelimitedTextWriter().line(c.key, opposite).line(c.key, c.value).text());
    EXPECT_EQ((config_->*c.get)(), c.expected) << c.key << " " << c.value;
  }
}

TEST_F(BootConfigTest, FrameRateAndMissingValues) {
  struct Case {
    std::string text;
    std::int32_t fps;
  } cases[] = {
      {"FPS\t60", 60}, {"FPS\t-5", -5}, {"FPS\tabc", 0}, {"FPS\t 24", 24}, {"FPS\r\n", 0}, {"FPS", 0},
  };
  // The cases share one instance, so each has to overwrite the value before it. A missing or
  // unreadable number gives 0 and not the default of 30, and -5 is taken as it is, with no lower
  // limit.
  for (const Case& c : cases) {
    parse(c.text);
    EXPECT_EQ(config_->frameRate(), c.fps) << c.text;
  }
  // A missing value is an empty one: the switch reads false.
  parse("PowerMode\ton\r\nPowerMode\r\n");
  EXPECT_FALSE(config_->isPowerMode());
}

// ---- scenarios ------------------------------------------------------------------------

TEST_F(BootConfigTest, FileOnDiskGivesItsValuesLaterLinesWinning) {
  test::DelimitedTextWriter text;
  text.line("FPS", "60")
      .line("Version", "1.25")
      .line("RegionType", "us")
      .line("PowerMode", "on")
      .line("ScreenShot", "true")
      .line("ScreenShotOverlay", "true")
      .raw("\"Capture\"\"\"").raw("true").endLine()  // the key Capture", not CaptureMode
      .raw("\"CaptureMode\"").raw("true").endLine()
      .line("FPS", "20");
  // FPS appears twice in this file, first as 60 and last as 20, and the later one counts.
  ASSERT_TRUE(write(BootConfig::kPath, text.text()));
  ASSERT_TRUE(config_->load(BootConfig::kPath));
  EXPECT_EQ(config_->frameRate(), 20);
  EXPECT_EQ(config_->versionMajor(), 1);
  EXPECT_EQ(config_->versionMinor(), 25);
  EXPECT_EQ(config_->getVersion(), 0x0119);
  EXPECT_EQ(config_->region(), BootConfig::kRegionNorthAmerica);
  EXPECT_TRUE(config_->isPowerMode());
  EXPECT_TRUE(config_->isScreenShot());
  EXPECT_TRUE(config_->isScreenShotOverlay());
  EXPECT_TRUE(config_->isCaptureMode());
  // The file doesn't mention this value, so it keeps its default.
  EXPECT_TRUE(config_->isPackOnly());
  EXPECT_EQ(ErrorMessage::instance_->count(), 0u);
}

TEST_F(BootConfigTest, SecondCreationKeepsTheInstance) {
  parse("FPS\t45");
  // Creating again while an instance exists neither replaces it nor resets it: the pointer and the
  // frame rate of 45 both stay.
  BootConfig::createInstance();
  EXPECT_EQ(BootConfig::getInstance(), config_);
  EXPECT_EQ(config_->frameRate(), 45);
  BootConfig::destroyInstance();
  EXPECT_EQ(BootConfig::getInstance(), nullptr);
  // A second destroy finds no instance and must do nothing.
  BootConfig::destroyInstance();
  BootConfig::createInstance();
  // The fixture's pointer still refers to the destroyed instance, so it has to be renewed before
  // expectDefaults and later code use it.
  config_ = BootConfig::getInstance();
  ASSERT_NE(config_, nullptr);
  expectDefaults();
}

// The identity is built from the region index in force and the version.
TEST_F(BootConfigTest, NetConfigIdentityFollowsRegionIndexAndVersion) {
  // No boot configuration file: version 1.0 and the start region 0.
  ASSERT_FALSE(config_->load(BootConfig::kPath));
  setRegion(0);
  NetConfig::createInstance();
  NetConfig* net = NetConfig::getInstance();
  ASSERT_NE(net, nullptr);
  // The identity is empty until build is called.
  EXPECT_STREQ(net->identity(), "");
  net->build();
  EXPECT_STREQ(net->identity(), "J--VORNHALEJP0/0000000100");

  // The file names region as, yet the identities below follow setRegion: NetConfig takes the
  // region from the global index and only the version from BootConfig. Version 1.25 shows up as
  // the hexadecimal 0119 at the end. Index 3 gives the short form, without a leading region
  // letter, a region suffix or a slash.
  parse("Version\t1.25\r\nRegionType\tas\r\n");
  struct Case {
    std::int32_t region;
    const char* identity;
  } cases[] = {
      {0, "J--VORNHALEJP0/0000000119"}, {1, "U--VORNHALEUS0/0000000119"}, {2, "E--VORNHALEEU0/0000000119"},
      {3, "-VORNHALE0000000119"},       {4, "H--VORNHALEAS0/0000000119"},
  };
  for (const Case& c : cases) {
    setRegion(c.region);
    // The identity is made only when build runs, so it is called again after each change of
    // region.
    net->build();
    EXPECT_STREQ(net->identity(), c.identity) << c.region;
  }

  // Without a BootConfig the version is its default.
  BootConfig::destroyInstance();
  setRegion(2);
  // The NetConfig outlives the BootConfig here, and the version falls back to 1.0, written 0100,
  // while the region still comes from the index.
  net->build();
  EXPECT_STREQ(net->identity(), "E--VORNHALEEU0/0000000100");
}

}  // namespace
}  // namespace ovn
