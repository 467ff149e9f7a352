// Writes every registered seed corpus: fuzz_seeds <corpus folder>.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/seeds.h"
#include "tests/support/byte_writer.h"

namespace ovn::fuzz {
namespace {
std::vector<std::pair<const char*, SeedMaker>>& registry() {
  static std::vector<std::pair<const char*, SeedMaker>> entries;
  return entries;
}
}  // namespace

SeedRegistrar::SeedRegistrar(const char* target, SeedMaker maker) { registry().emplace_back(target, maker); }

}  // namespace ovn::fuzz

int main(int argc, char** argv) {
  // A folder named like an option is almost always a mistyped flag: writing the corpus there litters the
  // working directory, so it is refused.
  if (argc != 2 || argv[1][0] == '-' || argv[1][0] == '\0') {
    std::fprintf(stderr, "usage: fuzz_seeds <corpus folder>\n");
    return 2;
  }
  for (auto& [target, maker] : ovn::fuzz::registry()) {
    std::vector<ovn::fuzz::Seed> seeds = maker();
    for (std::size_t i = 0; i < seeds.size(); ++i) {
      std::string path = std::string(argv[1]) + "/" + target + "/seed-" + std::to_string(i);
      if (!ovn::test::writeFile(path, seeds[i])) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
      }
    }
  }
  return 0;
}
