// The capture tools' image writer over a scratch loader root: the TGA and
// DDS layouts, the file sizes, the notices after a write (and only then),
// and the refusals (bad kind, a TGA side the header cannot hold, a file
// that cannot be written).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "tests/support/temp_directory.h"
#include "tools/debug/capture/debug_image.h"

namespace ovn {
namespace {

// Gives each test its own temporary directory as the Loader root and a fresh ErrorMessage, so
// files and notices from one test do not reach the next. The tests call saveDebugImage with a bare
// name, then look at the bytes under work/temp through read() and at the messages through
// notices().
class DebugImage : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    Loader::create();
    ASSERT_NE(Loader::getInstance(), nullptr);
    root_ = temp_.path() + "/";
    ASSERT_TRUE(Loader::getInstance()->setRoot(root_.c_str()));
    ErrorMessage::create();
  }
  void TearDown() override {
    ErrorMessage::destroy();
    Loader::destroy();
  }
  // The result of readFile is dropped, so a file that is not there comes back as an empty string;
  // the refusal test relies on that.
  std::string read(const std::string& name) {
    std::string out;
    temp_.readFile("work/temp/" + name, out);
    return out;
  }
  static std::vector<std::string> notices() {
    std::vector<std::string> out;
    for (std::uint64_t i = 0; i < ErrorMessage::instance_->count(); ++i) out.emplace_back(ErrorMessage::instance_->entry(i)->text);
    return out;
  }
  // Copies the bytes because the offset need not be aligned. There is no bounds check: the file
  // size must be asserted before this is called.
  static std::uint32_t u32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
  }

  test::TempDirectory temp_;
  std::string root_;
};

TEST_F(DebugImage, TgaHasItsHeaderPixelsAndFooterAndTheSavedNotice) {
  // One odd byte at the front of a uniform fill shows that the pixels start right after the
  // 18-byte header.
  std::vector<std::uint8_t> pixels(1600u * 900u * 4u, 0x5A);
  pixels[0] = 1;
  ASSERT_TRUE(saveDebugImage("FRAME0.tga", pixels.data(), 1600, 900, kDebugImageTga));
  const std::string file = read("FRAME0.tga");
  ASSERT_EQ(file.size(), 18u + 1600u * 900u * 4u + 26u);
  // Type 2 is uncompressed true colour. The sides are little-endian: 0x40, 0x06 is 0x0640 = 1600
  // and 0x84, 0x03 is 0x0384 = 900. Then come 32 bits per pixel and 0x20 for a top-left origin.
  const std::uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0x06, 0x84, 0x03, 32, 0x20};
  EXPECT_EQ(std::memcmp(file.data(), header, 18), 0);
  EXPECT_EQ(static_cast<std::uint8_t>(file[18]), 1);
  // The explicit length is needed because the text starts with zeros: 8 zero bytes, 16 of
  // signature, the dot and a closing zero make 26.
  EXPECT_EQ(file.substr(file.size() - 26), std::string("\0\0\0\0\0\0\0\0TRUEVISION-XFILE.\0", 26));
  EXPECT_EQ(notices(), std::vector<std::string>{"save %VASK_ROOT%/work/temp/FRAME0.tga"});
  // A second write truncates: a smaller image leaves no tail of the first.
  ASSERT_TRUE(saveDebugImage("FRAME0.tga", pixels.data(), 2, 2, kDebugImageTga));
  EXPECT_EQ(read("FRAME0.tga").size(), 18u + 16u + 26u);
}

TEST_F(DebugImage, DdsKindsHaveTheirHeaderAndSize) {
  struct Case {
    std::int32_t kind;
    std::uint32_t fourCc, caps, caps2, bytesPerPixel;
  };
  // 113 and 116 are the Direct3D 9 numbers of the half and float RGBA formats, stored where a
  // four-character code would go. A cube's bytesPerPixel counts six faces: 6 * 8 = 48 and 6 * 16 =
  // 96.
  const Case cases[] = {{kDebugImageDdsHalf, 113, 0x1000, 0, 8},
                        {kDebugImageDdsFloat, 116, 0x1000, 0, 16},
                        {kDebugImageCubeHalf, 113, 0x1008, 0xFE00, 48},
                        {kDebugImageCubeFloat, 116, 0x1008, 0xFE00, 96}};
  for (const Case& c : cases) {
    // Unequal sides, 6 by 3, expose a swapped width and height in the header.
    const std::uint32_t w = c.kind == kDebugImageCubeFloat ? 512 : 6, h = c.kind == kDebugImageCubeFloat ? 512 : 3;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * c.bytesPerPixel, 7);
    const std::string name = "image" + std::to_string(c.kind) + ".dds";
    ASSERT_TRUE(saveDebugImage(name.c_str(), pixels.data(), w, h, c.kind));
    const std::string file = read(name);
    ASSERT_EQ(file.size(), 128u + pixels.size()) << c.kind;
    EXPECT_EQ(file.substr(0, 4), "DDS ");
    EXPECT_EQ(u32(file, 4), 124u);
    EXPECT_EQ(u32(file, 8), 0x0002000Fu);
    EXPECT_EQ(u32(file, 12), h);
    EXPECT_EQ(u32(file, 16), w);
    EXPECT_EQ(u32(file, 28), 1u);
    EXPECT_EQ(u32(file, 76), 32u);
    EXPECT_EQ(u32(file, 80), 4u);
    EXPECT_EQ(u32(file, 84), c.fourCc) << c.kind;
    EXPECT_EQ(u32(file, 108), c.caps) << c.kind;
    EXPECT_EQ(u32(file, 112), c.caps2) << c.kind;
  }
  // Raw: the first width bytes, no header.
  const std::uint8_t bytes[] = {1, 2, 3, 4, 5};
  ASSERT_TRUE(saveDebugImage("raw.bin", bytes, 3, 99, kDebugImageRaw));
  EXPECT_EQ(read("raw.bin"), std::string("\x01\x02\x03", 3));
}

TEST_F(DebugImage, RefusalsLeaveNoFileAndNoSavedNotice) {
  const std::uint8_t pixel[16] = {};
  EXPECT_FALSE(saveDebugImage("bad.img", pixel, 1, 1, 6));
  EXPECT_FALSE(saveDebugImage("bad.img", pixel, 1, 1, -1));
  // A side the TGA header's 16 bits cannot hold (the pixels are never read).
  EXPECT_FALSE(saveDebugImage("wide.tga", pixel, 70000, 1, kDebugImageTga));
  EXPECT_TRUE(read("bad.img").empty());
  EXPECT_TRUE(read("wide.tga").empty());
  // The name of a folder: the write fails, and the notice says so.
  ASSERT_TRUE(temp_.makeDirectory("work"));
  ASSERT_TRUE(temp_.makeDirectory("work/temp"));
  // A directory already holding the target's name makes the write fail without depending on
  // permissions.
  ASSERT_TRUE(temp_.makeDirectory("work/temp/taken.tga"));
  EXPECT_FALSE(saveDebugImage("taken.tga", pixel, 2, 2, kDebugImageTga));
  const std::vector<std::string> texts = notices();
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0], "error image save failed");
  EXPECT_EQ(texts[1], "error image save failed");
  EXPECT_NE(texts[2].find("work/temp/wide.tga"), std::string::npos);
  EXPECT_EQ(texts[3], "error image save failed: work/temp/taken.tga");
  // The longer needle matters: "save" alone also occurs in "error image save failed".
  for (const std::string& text : texts) EXPECT_EQ(text.find("save %VASK_ROOT%"), std::string::npos) << text;
}

}  // namespace
}  // namespace ovn
