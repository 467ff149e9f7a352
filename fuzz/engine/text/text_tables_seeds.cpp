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
  return {seed(0, "<a>,<b>\r\n<b>,[b]\r\nx,xx\r\n"), seed(0, "\x82\xa0,\x82\xa2\r\n"), seed(0, ""),
          seed(1, "[\"bad\", \"\xEF\xBC\xB7\"]"), seed(1, "{\"a\": 1}"), seed(1, "[\"\", \"x\"]")};
}
