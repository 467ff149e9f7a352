/*
 * Measures captured frames and judges a run of them. lookAtFrame reduces one picture to its black
 * share and its largest white region; frameRunFaults walks those looks in order, carrying the
 * current blank run and the previous white frame along, so the caller's order decides which frames
 * count as neighbours. framesOfScreen works apart from both and turns printed lines into ranges of
 * presented frames.
 */
#include "tests/support/frame_run_check.h"

#include <algorithm>
#include <cstddef>

namespace ovn::test {

FrameLook lookAtFrame(std::uint64_t frame, const platform::window::Picture& picture) {
  FrameLook look;
  look.frame = frame;
  const std::uint64_t pixels = std::uint64_t{picture.width} * picture.height;
  // A picture without pixels, or with fewer bytes than its size needs, keeps both shares at 0 and
  // so counts as neither blank nor white.
  if (pixels == 0 || picture.rgba.size() < pixels * 4) return look;
  const std::uint8_t* rgba = picture.rgba.data();
  std::uint64_t black = 0;
  for (std::uint64_t i = 0; i < pixels; ++i) {
    const std::uint8_t* p = rgba + i * 4;
    if (p[0] < 8 && p[1] < 8 && p[2] < 8) ++black;
  }
  look.blackShare = static_cast<double>(black) / static_cast<double>(pixels);

  // The quarter-scale picture's white pixels, then its largest region.
  const std::uint32_t w = (picture.width + 3) / 4;
  // Rounding up keeps a partial last step: 1080 rows give 270 samples, 1081 give 271, the last at
  // row 270 * 4 = 1080, still inside the picture.
  const std::uint32_t h = (picture.height + 3) / 4;
  std::vector<std::uint8_t> white(std::size_t{w} * h, 0);
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      const std::uint8_t* p = rgba + (std::uint64_t{y} * 4 * picture.width + std::uint64_t{x} * 4) * 4;
      white[std::size_t{y} * w + x] = p[0] >= 250 && p[1] >= 250 && p[2] >= 250;
    }
  }
  // A cell is 0 when not white, 1 when white and unvisited, 2 once pushed. Marking it before the
  // push keeps it from being stacked and counted twice.
  std::vector<std::uint32_t> stack;
  std::uint64_t best = 0;
  for (std::size_t start = 0; start < white.size(); ++start) {
    if (white[start] != 1) continue;
    white[start] = 2;
    stack.assign(1, static_cast<std::uint32_t>(start));
    std::uint64_t size = 0;
    while (!stack.empty()) {
      const std::uint32_t at = stack.back();
      stack.pop_back();
      ++size;
      const std::uint32_t x = at % w;
      const std::uint32_t y = at / w;
      const auto visit = [&](std::uint32_t next) {
        if (white[next] == 1) {
          white[next] = 2;
          stack.push_back(next);
        }
      };
      if (x > 0) visit(at - 1);
      if (x + 1 < w) visit(at + 1);
      if (y > 0) visit(at - w);
      if (y + 1 < h) visit(at + w);
    }
    if (size > best) best = size;
  }
  look.whiteBlock = static_cast<double>(best) / static_cast<double>(white.size());
  return look;
}

std::vector<std::string> frameRunFaults(const std::vector<FrameLook>& frames, const std::set<std::uint64_t>& known,
                                        std::vector<std::string>* notes) {
  std::vector<std::string> faults;
  std::vector<std::uint64_t> blankRun;
  const FrameLook* whiteBefore = nullptr;
  for (const FrameLook& look : frames) {
    const bool exempt = known.count(look.frame) != 0;
    if (exempt && notes && !look.blank() && !look.white()) {
      notes->push_back("frame " + std::to_string(look.frame) + " is listed as failing but looks right now");
    }
    // A known frame breaks a run as a good one does: blank, blank, known, blank gives no fault.
    const bool blank = !exempt && look.blank();
    const bool white = !exempt && look.white();
    if (blank) {
      blankRun.push_back(look.frame);
      // Tested for equality, so five blank frames in a row give one fault, naming the first three.
      if (blankRun.size() == 3) {
        faults.push_back("frames " + std::to_string(blankRun[0]) + ", " + std::to_string(blankRun[1]) + " and " +
                         std::to_string(blankRun[2]) + " are blank (over 99.5% black) in a row");
      }
    } else {
      blankRun.clear();
    }
    // Each adjacent pair is reported, so three white frames in a row give two faults.
    if (white && whiteBefore) {
      faults.push_back("frames " + std::to_string(whiteBefore->frame) + " and " + std::to_string(look.frame) +
                       " hold a white block (" + std::to_string(static_cast<int>(whiteBefore->whiteBlock * 100.0 + 0.5)) +
                       "% and " + std::to_string(static_cast<int>(look.whiteBlock * 100.0 + 0.5)) + "% of the screen)");
    }
    whiteBefore = white ? &look : nullptr;
  }
  return faults;
}

std::vector<std::pair<std::uint64_t, std::uint64_t>> framesOfScreen(const std::vector<PrintedStep>& printed,
                                                                    const ScreenSteps& screen, std::uint64_t lastFrame) {
  const auto begins = [](const std::string& line, const std::string& prefix) {
    // An empty prefix would match every line; refused here, an empty closes leaves the screen
    // shown up to lastFrame.
    return !prefix.empty() && line.compare(0, prefix.size(), prefix) == 0;
  };
  std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
  bool shown = false;
  std::uint64_t first = 0;
  for (const PrintedStep& step : printed) {
    // Opened by a line of frame 4 and closed by one of frame 9, the screen spans [5, 10], closing
    // frame included.
    const std::uint64_t presented = step.frame + 1;
    if (shown && begins(step.line, screen.closes)) {
      spans.emplace_back(first, std::max(first, presented));
      shown = false;
    } else if (!shown && begins(step.line, screen.opens)) {
      shown = true;
      first = presented;
    }
  }
  if (shown) spans.emplace_back(first, std::max(first, lastFrame));
  return spans;
}

}  // namespace ovn::test
