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
  // Rows that double the text's letters up to some 50,000 units, then rows
  // that undo each other, each replacing all of it: the rows' shared
  // budgets end the conversion.
  std::string undoing;
  for (int i = 0; i < 7; ++i) undoing += "a,bb\r\nb,aa\r\n";
  for (int i = 0; i < 400; ++i) undoing += "a,b\r\nb,a\r\n";
  return {seed(0, "<a>,<b>\r\n<b>,[b]\r\nx,xx\r\n"), seed(0, "\x82\xa0,\x82\xa2\r\n"), seed(0, ""),
          seed(0, growing), seed(0, undoing),
          seed(1, "[\"bad\", \"\xEF\xBC\xB7\"]"), seed(1, "{\"a\": 1}"), seed(1, "[\"\", \"x\"]")};
}
