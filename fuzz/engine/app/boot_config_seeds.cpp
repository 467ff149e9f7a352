// Seeds of boot_config: the shipped keys with every value form the reader
// knows (versions with and without a point, the four regions, the switch
// words), unknown and quoted keys, a value longer than the field buffer, and
// a file cut off inside a quote.
#include <string>

#include "fuzz/seeds.h"
#include "tests/support/delimited_text_writer.h"

OVN_FUZZ_SEEDS(boot_config) {
  ovn::test::DelimitedTextWriter shipped;
  shipped.line("FPS", "30")
      .line("Version", "1.25")
      .line("RegionType", "us")
      .line("PowerMode", "on")
      .line("ScreenShot", "true")
      .line("ScreenShotOverlay", "true")
      .line("CaptureMode", "false");

  ovn::test::DelimitedTextWriter variants;
  variants.line("Version", "300")
      .line("Version", "2.")
      .line("RegionType", "JP")
      .line("RegionType", "as")
      .line("Unknown", "FPS")
      .raw("\"FPS\"").raw("-7").endLine()
      .line("PowerMode", "");

  ovn::test::DelimitedTextWriter cut;
  cut.line("RegionType", "eu").raw("Version").raw("\"1.").raw(std::string(1500, '9'));

  return {shipped.bytes(), variants.bytes(), cut.bytes(), ovn::test::DelimitedTextWriter().raw("FPS").bytes()};
}
