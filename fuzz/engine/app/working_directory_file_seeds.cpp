// Seeds of working_directory_file: a folder with each line end the build
// writes (CR LF, LF, none), a relative one, one that does not exist, an
// empty file, a lone line end, a path holding a NUL and one longer than the
// limit.
#include <string>

#include "fuzz/seeds.h"

namespace {

ovn::fuzz::Seed text(const std::string& bytes) { return ovn::fuzz::Seed(bytes.begin(), bytes.end()); }

}  // namespace

OVN_FUZZ_SEEDS(working_directory_file) {
  return {
      text("/tmp\r\n"),
      text("/tmp\n"),
      text("/"),
      text(".."),
      text("/nonexistent/folder\r\n"),
      text(""),
      text("\n"),
      text(std::string("/tm\0p", 5)),
      text("/" + std::string(300, 'a')),
  };
}
