// Seeds of window_settings: a file as the game writes it, every value form
// the reader tells apart (modes in and out of range, sizes at and past the
// limits, switches in other cases), unknown keys, a value longer than the
// field buffer, and a file cut off inside a quote.
#include <string>

#include "fuzz/seeds.h"
#include "tests/support/delimited_text_writer.h"

OVN_FUZZ_SEEDS(window_settings) {
  ovn::test::DelimitedTextWriter written;
  written.line("WindowMode", "2")
      .line("ScreenWidth", "2560")
      .line("ScreenHeight", "1440")
      .line("FXAA", "on")
      .line("LowQualityModel", "on")
      .line("LowQualityTexture", "off")
      .line("EnableBackgroundInput", "on");

  ovn::test::DelimitedTextWriter variants;
  variants.line("WindowMode", "7")
      .line("WindowMode", "3")
      .line("ScreenWidth", "16384")
      .line("ScreenHeight", "0")
      .line("FXAA", "ON")
      .line("LowQualityTexture", "on")
      .line("EnableBackgroundInput", "off")
      .line("Unknown", "WindowMode")
      .raw("\"ScreenWidth\"").raw("4294968896").endLine();

  ovn::test::DelimitedTextWriter cut;
  cut.line("WindowMode", "1").raw("ScreenHeight").raw("\"10").raw(std::string(1500, '8'));

  return {written.bytes(), variants.bytes(), cut.bytes(),
          ovn::test::DelimitedTextWriter().raw("WindowMode").bytes()};
}
