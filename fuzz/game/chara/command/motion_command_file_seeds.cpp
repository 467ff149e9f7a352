/*
 * Four starting files: a whole sample, the same cut 9 bytes short, two tracks of raw words, and a
 * label-and-goto loop beside a list that plays it.
 */
#include "fuzz/seeds.h"
#include "tests/support/motion_command_file_writer.h"

OVN_FUZZ_SEEDS(motion_command_file) {
  using namespace ovn::test;  // NOLINT: the writer's helpers
  std::vector<std::uint8_t> cut = sampleMotionCommandFile();
  cut.resize(cut.size() - 9);
  McomFileSpec raw;
  raw.trackCount = 2;
  McomTrack words;
  // Each command is an id, a word count and that many words: 62, 2, 0, 2 is id 62 with the words 0
  // and 2.
  words.raw = std::vector<std::int32_t>{13, 1, 0, 62, 2, 0, 2, 1, 5, 0, 0, 1, 0, 0, 114, 0};
  raw.entries.push_back(McomEntry{"RAW", {words, words}});
  return {sampleMotionCommandFile(), cut, writeMotionCommandFile(raw),
          writeMotionCommandLists({{"A", {mcomLabel(0), mcomGoto(0)}}, {"B", {mcomPlayMc("A")}}})};
}
