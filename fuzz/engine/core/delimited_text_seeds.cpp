// Seeds of delimited_text, each for every reader: a configuration table in
// tab and CR LF, quoted fields with every special character, a field longer
// than the field buffer, two-byte characters hiding the special bytes, a
// UTF-16 message table with its mark, and texts cut off inside a quote and
// after a lead byte.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/seeds.h"
#include "tests/support/byte_writer.h"
#include "tests/support/delimited_text_writer.h"

namespace {

ovn::fuzz::Seed narrow(const std::string& text) { return ovn::test::ByteWriter().text(text).bytes(); }

}  // namespace

OVN_FUZZ_SEEDS(delimited_text) {
  ovn::test::DelimitedTextWriter config;
  config.line("FPS", "30").line("Version", "1.25").line("RegionType", "us").line("PowerMode", "on");

  ovn::test::DelimitedTextWriter quoted;
  quoted.field("a\tb").field("say \"hi\"").field("line\r\nbreak").endLine().field("").field("last");

  ovn::test::DelimitedTextWriter comma(',');
  comma.field(" padded").field("x,y").field("\tz").endLine();

  ovn::test::DelimitedTextWriter messages('\t', "\r\n", '|');
  messages.field("Version").field("1").field("0").field("0").endLine().field("100").field("a|b\tc").endLine();

  const std::vector<ovn::fuzz::Seed> texts = {
      config.bytes(),
      quoted.bytes(),
      comma.bytes(),
      messages.utf16Bytes(),
      narrow(std::string(1500, 'x') + "\t" + std::string(1023, 'y') + "\r\n\"" + std::string(1100, 'z') + "\""),
      narrow("\x81\x7C|\x9F\t\x80\r\n\x81\"x\"\r\nend\x81"),
      narrow("a/b:c-d|e\nf\r"),
      narrow("\"open\r\nnever closed\t\"\""),
      narrow("\r\r\n\n\r"),
  };
  // Each text for each of the 13 readers (the first byte picks one).
  std::vector<ovn::fuzz::Seed> seeds;
  for (const ovn::fuzz::Seed& text : texts) {
    for (std::uint8_t reader = 0; reader < 13; ++reader) seeds.push_back(ovn::fuzz::selected(reader, text));
  }
  return seeds;
}
