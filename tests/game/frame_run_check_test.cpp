// The run check over captured frames (tests/support/frame_run_check.h):
// what counts as blank and as a white block, and which runs fail.
#include "tests/support/frame_run_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace ovn::test {
namespace {

// Each pixel takes four bytes, so all of them are filled with grey first and then each fourth byte
// from index 3, the alpha, is set back to 0xFF. The size is widened before multiplying so that it
// isn't computed in 32 bits.
platform::window::Picture picture(std::uint32_t w, std::uint32_t h, std::uint8_t grey) {
  platform::window::Picture out;
  out.width = w;
  out.height = h;
  out.rgba.assign(std::size_t{w} * h * 4, grey);
  for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 0xFF;
  return out;
}

// Nothing is clipped: the rectangle must lie inside the picture, or the writes land in a
// neighbouring row or past the buffer. Alpha is left as it was.
void fill(platform::window::Picture& p, std::uint32_t x0, std::uint32_t y0, std::uint32_t w, std::uint32_t h,
          std::uint8_t grey) {
  for (std::uint32_t y = y0; y < y0 + h; ++y)
    for (std::uint32_t x = x0; x < x0 + w; ++x)
      for (int c = 0; c < 3; ++c) p.rgba[(std::size_t{y} * p.width + x) * 4 + c] = grey;
}

TEST(FrameRunCheck, BlankAndWhiteBlockAsMeasured) {
  // 160 x 90: the quarter-scale picture is 40 x 23 (920 pixels).
  platform::window::Picture black = picture(160, 90, 0);
  EXPECT_TRUE(lookAtFrame(1, black).blank());
  // A small panel (0.4% of the pixels) still leaves the frame blank; a
  // larger one does not.
  fill(black, 0, 0, 10, 6, 200);
  // With every fourth column and row sampled, the 10 x 6 panel is hit at columns 0, 4 and 8 and
  // rows 0 and 4: 6 samples of 920, about 0.7%.
  EXPECT_TRUE(lookAtFrame(1, black).blank());
  fill(black, 0, 0, 40, 20, 200);
  EXPECT_FALSE(lookAtFrame(1, black).blank());

  // A white block of 40 x 40 (10 x 10 samples) is a block; the same white
  // split by grey lines sampled on every fourth column is not one region.
  platform::window::Picture white = picture(160, 90, 30);
  fill(white, 40, 20, 40, 40, 255);
  // 100 of the 920 samples are white, a share of about 0.109, just over the bound.
  EXPECT_GT(lookAtFrame(2, white).whiteBlock, 0.1);
  EXPECT_TRUE(lookAtFrame(2, white).white());
  // The lines fall on columns 40, 48, 56, 64 and 72, which are all sampled, so the white left
  // between them is single sampled columns of 10 each: 10 / 920 is about 0.011.
  for (std::uint32_t x = 40; x < 80; x += 8) fill(white, x, 20, 1, 40, 128);
  EXPECT_LT(lookAtFrame(2, white).whiteBlock, 0.02);
  // Off-white (249) is no solid white.
  platform::window::Picture pale = picture(160, 90, 249);
  EXPECT_FALSE(lookAtFrame(3, pale).white());
}

// Builds a look without any pixels, so the run rules are tested apart from the measuring. The
// shares must stay on the intended side of the limits in blank() and white().
FrameLook look(std::uint64_t frame, bool blank, bool white) {
  FrameLook out;
  out.frame = frame;
  out.blackShare = blank ? 1.0 : 0.2;
  out.whiteBlock = white ? 0.1 : 0.0;
  return out;
}

TEST(FrameRunCheck, RunsThatFailAndKnownFrames) {
  struct Case {
    const char* name;
    std::vector<FrameLook> frames;
    std::set<std::uint64_t> known;
    std::size_t faults;
    std::size_t notes;
  };
  // Faults are counted per run, not per frame: four blank frames in a row give one. In the
  // known-frames case, counting 120 would make three blanks and counting 300 two whites, so either
  // would fail.
  const Case cases[] = {
      {"two blank frames pass", {look(60, true, false), look(120, true, false), look(180, false, false)}, {}, 0, 0},
      {"three blank frames fail",
       {look(60, true, false), look(120, true, false), look(180, true, false), look(240, true, false)}, {}, 1, 0},
      {"a drawn frame breaks the run",
       {look(60, true, false), look(120, false, false), look(180, true, false), look(240, true, false)}, {}, 0, 0},
      {"one white frame passes", {look(60, false, true), look(120, false, false), look(180, false, true)}, {}, 0, 0},
      {"white held over two frames fails", {look(60, false, true), look(120, false, true)}, {}, 1, 0},
      {"known frames count as neither",
       {look(60, true, false), look(120, true, false), look(180, true, false), look(240, false, true),
        look(300, false, true)},
       {120, 300}, 0, 0},
      {"a known frame that looks right is noted", {look(60, false, false), look(120, true, false)}, {60}, 0, 1},
  };
  for (const Case& c : cases) {
    std::vector<std::string> notes;
    const std::vector<std::string> faults = frameRunFaults(c.frames, c.known, &notes);
    EXPECT_EQ(faults.size(), c.faults) << c.name;
    EXPECT_EQ(notes.size(), c.notes) << c.name;
  }
  // The fault names its frames.
  const std::vector<std::string> faults =
      frameRunFaults({look(825, true, false), look(885, true, false), look(945, true, false)}, {}, nullptr);
  // Stops the test here if there is no fault, since faults[0] is read next.
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("825, 885 and 945"), std::string::npos) << faults[0];
}

TEST(FrameRunCheck, ScreensSpanFromTheStepThatOpensThemToTheOneThatClosesThem) {
  using Spans = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
  // A printed line matches by its beginning: "dialog: open 3" opens the screen, "note: dialog:
  // open" does not.
  const ScreenSteps dialog{"dialog: open", "dialog: closed"};
  struct Case {
    const char* name;
    std::vector<PrintedStep> printed;
    Spans spans;
  };
  // A step printed at frame n counts from frame n + 1, so 99 and 299 give 100 to 300, both ends
  // included. The run's end, 5000, is taken as it is.
  const Case cases[] = {
      {"opened and closed, as presented frames", {{99, "dialog: open 3"}, {200, "other"}, {299, "dialog: closed"}},
       {{100, 300}}},
      {"a close before any open counts for nothing", {{10, "dialog: closed"}, {99, "dialog: open"}, {199, "dialog: closed"}},
       {{100, 200}}},
      {"an open while shown keeps the first", {{99, "dialog: open"}, {149, "dialog: open"}, {199, "dialog: closed"}},
       {{100, 200}}},
      {"opened and closed in one frame", {{99, "dialog: open"}, {99, "dialog: closed"}}, {{100, 100}}},
      {"shown twice", {{9, "dialog: open"}, {19, "dialog: closed"}, {29, "dialog: open"}, {39, "dialog: closed"}},
       {{10, 20}, {30, 40}}},
      {"never closed: to the run's end", {{99, "dialog: open"}}, {{100, 5000}}},
      {"a line only holding the step elsewhere", {{99, "note: dialog: open"}}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(framesOfScreen(c.printed, dialog, 5000), c.spans) << c.name;
}

}  // namespace
}  // namespace ovn::test
