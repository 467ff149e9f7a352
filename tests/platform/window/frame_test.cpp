// Presented frames of a window and the PNG files they are written as.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/png.h"
#include "platform/window/window.h"
#include "tests/support/temp_directory.h"

namespace platform::window {
namespace {

Picture gradient(std::uint32_t w, std::uint32_t h, std::uint8_t alpha) {
  Picture p;
  p.width = w;
  p.height = h;
  p.rgba.resize(static_cast<std::size_t>(w) * h * 4);
  for (std::uint32_t i = 0; i < w * h; ++i) {
    p.rgba[i * 4 + 0] = static_cast<std::uint8_t>(i * 7);
    p.rgba[i * 4 + 1] = static_cast<std::uint8_t>(i / w * 40);
    p.rgba[i * 4 + 2] = static_cast<std::uint8_t>(255 - i);
    p.rgba[i * 4 + 3] = alpha;
  }
  return p;
}

TEST(PngFile, PicturesComeBackAsWritten) {
  ovn::test::TempDirectory dir;
  const Picture rgba = gradient(13, 7, 100);
  ASSERT_TRUE(writePng(dir.join("a.png"), rgba, false));
  Picture back;
  ASSERT_TRUE(readPng(dir.join("a.png"), &back));
  EXPECT_EQ(back.width, 13u);
  EXPECT_EQ(back.height, 7u);
  EXPECT_EQ(back.rgba, rgba.rgba);
  // Opaque files drop the alpha channel, which reads back as 255.
  ASSERT_TRUE(writePng(dir.join("b.png"), rgba, true));
  ASSERT_TRUE(readPng(dir.join("b.png"), &back));
  for (std::size_t i = 0; i < back.rgba.size(); ++i) {
    ASSERT_EQ(back.rgba[i], i % 4 == 3 ? 255 : rgba.rgba[i]) << i;
  }
}

TEST(PngFile, BadFilesAndPicturesAreRefused) {
  ovn::test::TempDirectory dir;
  Picture out;
  EXPECT_FALSE(readPng(dir.join("missing.png"), &out));
  ASSERT_TRUE(writePng(dir.join("a.png"), gradient(8, 8, 255), true));
  std::string bytes;
  ASSERT_TRUE(dir.readFile("a.png", bytes));
  // Every cut of a valid file fails without reading past it.
  for (std::size_t cut = 0; cut < bytes.size(); cut += 7) {
    EXPECT_FALSE(readPng(reinterpret_cast<const std::uint8_t*>(bytes.data()), cut, &out)) << cut;
    EXPECT_TRUE(out.rgba.empty());
  }
  EXPECT_TRUE(readPng(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &out));
  Picture bad = gradient(4, 4, 255);
  bad.rgba.pop_back();
  EXPECT_FALSE(writePng(dir.join("bad.png"), bad, true));
  EXPECT_FALSE(writePng(dir.join("no/such/folder.png"), gradient(4, 4, 255), true));
}

TEST(WindowFrames, ShownOnlyWhenWantedAndWrittenEveryNth) {
  ovn::test::TempDirectory dir;
  Window window(0, 0, 16, 8, kStylePopup);
  window.setCapture("", 1);
  EXPECT_FALSE(window.wantsFrames());
  window.showFrame(gradient(16, 8, 255));
  EXPECT_EQ(window.shownFrames(), 0u);
  EXPECT_FALSE(window.visibleFrame(nullptr));

  window.keepFrames(true);
  window.showFrame(gradient(16, 8, 255));
  Picture visible;
  ASSERT_TRUE(window.visibleFrame(&visible));
  EXPECT_EQ(visible.rgba, gradient(16, 8, 255).rgba);

  // Capture into a folder that does not exist yet: frames 2 and 4 of the
  // next four (the count goes on from the kept frame).
  window.keepFrames(false);
  window.setCapture(dir.join("shots"), 2);
  for (int i = 0; i < 4; ++i) window.showFrame(gradient(16, 8, static_cast<std::uint8_t>(i)));
  EXPECT_EQ(window.shownFrames(), 5u);
  Picture file;
  EXPECT_TRUE(readPng(dir.join("shots/frame_000002.png"), &file));
  ASSERT_TRUE(readPng(dir.join("shots/frame_000004.png"), &file));
  EXPECT_EQ(file.width, 16u);
  EXPECT_EQ(file.rgba[0], gradient(16, 8, 255).rgba[0]);
  EXPECT_FALSE(readPng(dir.join("shots/frame_000003.png"), &file));
}

TEST(WindowFrames, ChosenFramesAreTheOnlyOnesWantedAndWritten) {
  ovn::test::TempDirectory dir;
  Window window(0, 0, 16, 8, kStylePopup);
  window.setCapture("", 1);
  window.keepFrames(true);
  window.showFrame(gradient(16, 8, 255));
  window.keepFrames(false);
  // Counted from the next present: frames 2 and 4 of the next five.
  window.setCaptureFrames(dir.join("shots"), {4, 2});
  EXPECT_TRUE(window.drawsChosenFramesOnly());
  std::vector<bool> wanted;
  for (int i = 0; i < 5; ++i) {
    wanted.push_back(window.wantsNextFrame());
    if (wanted.back()) {
      window.showFrame(gradient(16, 8, 255));
    } else {
      window.skipFrame();
    }
  }
  EXPECT_EQ(wanted, (std::vector<bool>{false, true, false, true, false}));
  EXPECT_EQ(window.shownFrames(), 6u);
  Picture file;
  EXPECT_TRUE(readPng(dir.join("shots/frame_000003.png"), &file));
  EXPECT_TRUE(readPng(dir.join("shots/frame_000005.png"), &file));
  EXPECT_FALSE(readPng(dir.join("shots/frame_000004.png"), &file));
  EXPECT_FALSE(readPng(dir.join("shots/frame_000006.png"), &file));
  // Kept frames want every frame drawn, whatever the list.
  window.keepFrames(true);
  EXPECT_FALSE(window.drawsChosenFramesOnly());
  EXPECT_TRUE(window.wantsNextFrame());
  // Back to an interval.
  window.keepFrames(false);
  window.setCapture(dir.join("shots"), 1);
  EXPECT_FALSE(window.drawsChosenFramesOnly());
  EXPECT_TRUE(window.wantsNextFrame());
}

TEST(WindowFrames, CaptureListsReadAsFrameNumbersAndSteps) {
  using Steps = std::vector<CaptureStep>;
  const struct {
    const char* text;
    bool read;
    std::vector<std::uint64_t> frames;
    Steps steps;
    const char* error;  // a part of the message
  } cases[] = {
      {"7", true, {7}, {}, ""},
      {"120,45,3000", true, {120, 45, 3000}, {}, ""},
      {"stage: start st201+394", true, {}, Steps{{"stage: start st201", 394, 1, 1}}, ""},
      {"650,pause menu: open#3+0,a+b+2", true, {650},
       Steps{{"pause menu: open", 0, 3, 2}, {"a+b", 2, 1, 3}}, ""},
      {"", false, {}, {}, "entry 1 (\"\") is empty"},
      {"0", false, {}, {}, "entry 1 (\"0\") is no frame number"},
      {"5,", false, {}, {}, "entry 2"},
      {",5", false, {}, {}, "entry 1"},
      {"5,,6", false, {}, {}, "entry 2 (\"\") is empty"},
      {"5, 6", false, {}, {}, "entry 2"},
      {"-5", false, {}, {}, "neither"},
      {"5x", false, {}, {}, "no frame number"},
      {"99999999999999999999999", false, {}, {}, "no frame number"},
      {"+5", false, {}, {}, "no step"},
      {"step+", false, {}, {}, "no frame count"},
      {"step+-1", false, {}, {}, "no frame count"},
      {"step+99999999999999999999999", false, {}, {}, "no frame count"},
      {" step+1", false, {}, {}, "blank"},
      {"step +1", false, {}, {}, "blank"},
      {"step#0+1", false, {}, {}, "print number"},
      {"step#+1", false, {}, {}, "print number"},
      {"step#2x+1", false, {}, {}, "print number"},
      {"step#99999999+1", false, {}, {}, "print number"},
      {"#2+1", false, {}, {}, "no step"},
      {"st\tep+1", false, {}, {}, "control character"},
  };
  for (const auto& c : cases) {
    CaptureList list;
    std::string error;
    EXPECT_EQ(readCaptureList(c.text, &list, &error), c.read) << c.text;
    if (c.read) {
      EXPECT_EQ(list.frames, c.frames) << c.text;
      EXPECT_EQ(list.steps, c.steps) << c.text;
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
      EXPECT_TRUE(list.frames.empty() && list.steps.empty()) << c.text;
    }
  }
  // Past the bounds: the list's length and its number of entries.
  CaptureList list;
  std::string error;
  const std::string longList(kMaxCaptureListBytes + 1, '1');
  EXPECT_FALSE(readCaptureList(longList.c_str(), &list, &error));
  EXPECT_NE(error.find("longer"), std::string::npos) << error;
  std::string many = "1";
  for (std::size_t i = 1; i <= kMaxCaptureEntries; ++i) many += ",1";
  EXPECT_FALSE(readCaptureList(many.c_str(), &list, &error));
  EXPECT_NE(error.find("more than 4096"), std::string::npos) << error;
  EXPECT_FALSE(readCaptureList(nullptr, &list, nullptr));
}

TEST(WindowFrames, StepEntriesChooseTheFramesCountedFromTheirPrint) {
  ovn::test::TempDirectory dir;
  Window window(0, 0, 16, 8, kStylePopup);
  // Printed before the list was set: not counted.
  noteStep("menu: open", 0);
  window.setCaptureFrames(dir.join("shots"), {3},
                          {{"menu: open", 1, 2, 2}, {"result", 0, 1, 3}, {"never", 0, 1, 4}});
  std::vector<std::uint64_t> drawn;
  for (std::uint64_t frame = 0; frame < 12; ++frame) {
    // The program's frame F is presented as frame F + 1.
    if (frame == 1 || frame == 4) noteStep("menu: open", frame);  // the second: frame 4 + 2 + 1
    if (frame == 5) noteStep("result", frame);                    // frame 5 + 2 + 0, as the other
    if (window.wantsNextFrame()) {
      drawn.push_back(frame + 1);
      window.showFrame(gradient(16, 8, 255));
    } else {
      window.skipFrame();
    }
  }
  EXPECT_EQ(drawn, (std::vector<std::uint64_t>{3, 7}));
  Picture file;
  EXPECT_TRUE(readPng(dir.join("shots/frame_000003.png"), &file));
  EXPECT_TRUE(readPng(dir.join("shots/shot_02.png"), &file));
  EXPECT_TRUE(readPng(dir.join("shots/shot_03.png"), &file));
  EXPECT_FALSE(readPng(dir.join("shots/shot_04.png"), &file));
  EXPECT_FALSE(readPng(dir.join("shots/frame_000007.png"), &file));
}

}  // namespace
}  // namespace platform::window
