#include "fuzz/seeds.h"
#include "tests/support/movie_writer.h"

OVN_FUZZ_SEEDS(movie_header) {
  using namespace ovn::test;
  std::vector<std::uint8_t> cut = writeMovie(64, 36, 30);
  cut.resize(20);
  std::vector<std::uint8_t> seekAndStop = writeMovie(16, 9, 90);
  seekAndStop.push_back(3);
  // Movies with their stream: whole, seeked and stopped, cut in its frames,
  std::vector<std::uint8_t> stream = writeTheoraMovie(16, 12, 4);
  std::vector<std::uint8_t> streamSeekAndStop = stream;
  streamSeekAndStop.push_back(3);
  std::vector<std::uint8_t> streamCut = stream;
  streamCut.resize(streamCut.size() - 60);
  // and with a page of its frames failing its checksum.
  std::vector<std::uint8_t> streamDamaged = writeTheoraMovie(64, 48, 50);
  streamDamaged[streamDamaged.size() - 100] ^= 0x5A;
  return {writeMovie(64, 36, 30), writeMovie(1, 1, 1, 1), seekAndStop, cut, writeMovie(0, 36, 30),
          stream, streamSeekAndStop, streamCut, streamDamaged};
}
