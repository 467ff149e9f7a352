// Raw command words into the player: the first byte gives the track count
// (1 to 16), the rest are 32-bit words split among the tracks, each track
// ending with an END, in one entry of a file written around them. Whatever
// the words, the player runs them 60 steps without leaving its streams.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/game/chara/command/player_owner.h"
#include "tests/support/motion_command_file_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  ovn::test::McomFileSpec spec;
  spec.trackCount = 1 + data[0] % 16;
  const std::size_t words = (size - 1) / 4;
  std::vector<std::int32_t> all(words);
  if (words) std::memcpy(all.data(), data + 1, words * 4);
  ovn::test::McomEntry entry{"WORDS", {}};
  const std::size_t share = words / static_cast<std::size_t>(spec.trackCount) + 1;
  for (std::int32_t t = 0; t < spec.trackCount; ++t) {
    ovn::test::McomTrack track;
    const std::size_t first = std::min(words, static_cast<std::size_t>(t) * share);
    const std::size_t last = std::min(words, first + share);
    std::vector<std::int32_t> stream(all.begin() + static_cast<std::ptrdiff_t>(first),
                                     all.begin() + static_cast<std::ptrdiff_t>(last));
    stream.push_back(114);
    stream.push_back(0);
    track.raw = stream;
    entry.tracks.push_back(track);
  }
  spec.entries.push_back(entry);
  const std::vector<std::uint8_t> file = ovn::test::writeMotionCommandFile(spec);
  vask::fuzz::run(file.data(), file.size());
  return 0;
}
