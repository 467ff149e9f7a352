// Seeds of the JSON file fuzz target: a sound document, errors on the first
// and on a later line, comments, a byte-order mark, deep nesting and an
// empty file.
#include <string>

#include "fuzz/seeds.h"

OVN_FUZZ_SEEDS(json_core) {
  const std::string texts[] = {
      "{\"effectlist\": [{\"effname\": \"burst\"}, {\"efpname\": \"ring\", \"slow\": true}]}",
      "{\n  \"a\": 1,\n  oops this text runs on well past thirty-one characters\n}",
      "[1, 2,, 3]",
      "// comment\n/* block */ {\"x\": \"line\nfeed\"}",
      "\xEF\xBB\xBF{\"bom\": 1.5e3}",
      std::string(600, '[') + std::string(600, ']'),
      "",
  };
  std::vector<ovn::fuzz::Seed> seeds;
  for (const std::string& text : texts) seeds.emplace_back(text.begin(), text.end());
  return seeds;
}
