#include <string>

#include "fuzz/seeds.h"

namespace {

ovn::fuzz::Seed seed(char kind, const std::string& body) {
  ovn::fuzz::Seed s{static_cast<std::uint8_t>(kind)};
  s.insert(s.end(), body.begin(), body.end());
  return s;
}

}  // namespace

OVN_FUZZ_SEEDS(text_tables) {
  // Rows that each lengthen the sample text many times over (one unit to
  // 63, each of those to 63 ...): the conversion stops at its bound.
  std::string growing;
  for (char from : std::string("abcdef")) growing += std::string(1, from) + "," + std::string(63, from + 1) + "\r\n";
  return {seed(0, "<a>,<b>\r\n<b>,[b]\r\nx,xx\r\n"), seed(0, "\x82\xa0,\x82\xa2\r\n"), seed(0, ""),
          seed(0, growing),
          seed(1, "[\"bad\", \"\xEF\xBC\xB7\"]"), seed(1, "{\"a\": 1}"), seed(1, "[\"\", \"x\"]")};
}
