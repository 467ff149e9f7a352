// frame_run_check: checks the frames the game's program captured into a
// folder (frame_NNNNNN.png, OVN_CAPTURE_FRAMES) as a run in frame order
// (tests/support/frame_run_check.h): no three blank frames in a row, no
// white block over 2% of the screen held over two frames.
//
//   frame_run_check DIR [KNOWN [STEP]]
//
// KNOWN lists frames, separated by commas, of screens still being mended
// (FIRST-LAST: every STEP-th frame from FIRST to LAST): they count as
// neither blank nor white, and each that now looks right is noted on
// standard output. With STEP only the frames whose number it divides make
// the run (the folder may hold other frames too). Exit code 0
// when the run holds, 1 otherwise (each fault on standard error), 2 on a
// bad command line or an unreadable folder or frame.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/window/png.h"
#include "tests/support/frame_run_check.h"

namespace {

bool readNumber(const std::string& text, std::uint64_t* out) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  *out = std::strtoull(text.c_str(), nullptr, 10);
  return true;
}

// The items of "a,b-c,...", a number or a range of numbers whose every
// step-th (from its first) is taken; false for anything else.
bool readFrames(const std::string& text, std::uint64_t step, std::set<std::uint64_t>* out) {
  std::size_t at = 0;
  while (at <= text.size()) {
    const std::size_t comma = text.find(',', at);
    const std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    const std::size_t dash = item.find('-');
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    if (!readNumber(item.substr(0, dash), &first)) return false;
    last = first;
    if (dash != std::string::npos && (!readNumber(item.substr(dash + 1), &last) || last < first)) return false;
    for (std::uint64_t frame = first; frame <= last; frame += step) out->insert(frame);
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::set<std::uint64_t> known;
  std::uint64_t step = 1;
  if (argc < 2 || argc > 4 || (argc == 4 && (!readNumber(argv[3], &step) || step == 0)) ||
      (argc >= 3 && argv[2][0] != '\0' && !readFrames(argv[2], step, &known))) {
    std::fprintf(stderr, "usage: %s DIR [FRAME,FIRST-LAST,... [STEP]]\n", argv[0]);
    return 2;
  }
  namespace fs = std::filesystem;
  std::error_code error;
  std::vector<std::pair<std::uint64_t, fs::path>> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(argv[1], error)) {
    const std::string name = entry.path().filename().string();
    // frame_ and six or more digits, then .png.
    if (name.size() < 16 || name.compare(0, 6, "frame_") != 0 || name.compare(name.size() - 4, 4, ".png") != 0) continue;
    const std::string digits = name.substr(6, name.size() - 10);
    if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::uint64_t frame = std::strtoull(digits.c_str(), nullptr, 10);
    if (frame % step == 0) files.emplace_back(frame, entry.path());
  }
  if (error) {
    std::fprintf(stderr, "cannot read the folder %s\n", argv[1]);
    return 2;
  }
  std::sort(files.begin(), files.end());
  std::vector<ovn::test::FrameLook> looks;
  for (const auto& [frame, path] : files) {
    platform::window::Picture picture;
    if (!platform::window::readPng(path.string(), &picture)) {
      std::fprintf(stderr, "cannot read the frame %s\n", path.string().c_str());
      return 2;
    }
    looks.push_back(ovn::test::lookAtFrame(frame, picture));
  }
  std::vector<std::string> notes;
  const std::vector<std::string> faults = ovn::test::frameRunFaults(looks, known, &notes);
  for (const std::string& note : notes) std::printf("%s\n", note.c_str());
  for (const std::string& fault : faults) std::fprintf(stderr, "%s\n", fault.c_str());
  return faults.empty() ? 0 : 1;
}
