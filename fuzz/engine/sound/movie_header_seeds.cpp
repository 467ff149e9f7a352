#include "fuzz/seeds.h"
#include "tests/support/movie_writer.h"

OVN_FUZZ_SEEDS(movie_header) {
  using namespace ovn::test;
  std::vector<std::uint8_t> cut = writeMovie(64, 36, 30);
  cut.resize(20);
  std::vector<std::uint8_t> seekAndStop = writeMovie(16, 9, 90);
  seekAndStop.push_back(3);
  return {writeMovie(64, 36, 30), writeMovie(1, 1, 1, 1), seekAndStop, cut, writeMovie(0, 36, 30)};
}
