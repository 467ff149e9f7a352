#pragma once
// The look of a run of frames the game's program captured (OVN_CAPTURE_FRAMES)
// at a fixed step: no screen a player waits on may stay black, and no
// picture may be missing behind a white block.
//
// A frame is blank when over 99.5% of its pixels are black (every channel
// below 8). Its white block is the largest 4-connected region of solid
// white pixels (every channel 250 or more), measured on the picture taken
// at every fourth pixel of every fourth row, as a share of that picture.
// A run fails with three blank frames in a row, or two frames in a row each
// with a white block over 2% of the screen.

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/window/png.h"

namespace ovn::test {

struct FrameLook {
  std::uint64_t frame = 0;   // the presented frame's number
  double blackShare = 0.0;   // 0 to 1
  double whiteBlock = 0.0;   // 0 to 1
  bool blank() const { return blackShare > 0.995; }
  bool white() const { return whiteBlock > 0.02; }
};

FrameLook lookAtFrame(std::uint64_t frame, const platform::window::Picture& picture);

// The faults of frames (in frame order), one text each naming its frames.
// A frame of known (a screen still being mended) counts as neither blank
// nor white; each known frame that now looks right on its own gets a text
// in notes, so that the list can shrink.
std::vector<std::string> frameRunFaults(const std::vector<FrameLook>& frames, const std::set<std::uint64_t>& known,
                                        std::vector<std::string>* notes);

// A screen named by the steps a run prints: the line that brings it up and
// the line that takes it away, each matched as a line's beginning. Where
// the frames of a step differ from run to run (two programs that wait on
// each other), a screen still being mended is exempt by these, not by its
// frame numbers.
struct ScreenSteps {
  std::string opens;
  std::string closes;
};

// A line the run printed during frame (counted from 0, as the program's
// input listing counts it: the frame is presented as frame + 1).
struct PrintedStep {
  std::uint64_t frame = 0;
  std::string line;
};

// The presented frames the screen shows in, as ranges [first, last] in
// print order: from the presented frame of each print that opens it (while
// it is not shown already) to that of the first print after it that closes
// it, or to lastFrame when none does.
std::vector<std::pair<std::uint64_t, std::uint64_t>> framesOfScreen(const std::vector<PrintedStep>& printed,
                                                                    const ScreenSteps& screen, std::uint64_t lastFrame);

}  // namespace ovn::test
