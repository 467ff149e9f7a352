/*
 * Font configuration tables as text, from well-formed rows to broken ones.
 */
#include <string>

#include "fuzz/seeds.h"

namespace {

ovn::fuzz::Seed text(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace

OVN_FUZZ_SEEDS(font_config) {
  // The second has a comma inside quotes; the third has 1e40, beyond a float's range, and stops
  // inside a row without a line end.
  return {
      text("Type,Id,Name,Outline,Set0\r\n"
           "Font,0,main,0,font_main\r\n"
           "Font,7,seven,0,a,,c\r\n"
           "FontWRate,7,2,0.5\r\n"
           "Font,1,outline,1,DejaVuSans.ttf\r\n"
           "OutlineFontOption,1,24,256,2,0\r\n"
           "#Font,3,x,0,a\r\n"),
      text("Font,0,header,0,a\r\n\"Font\",\"2\",\"q,uote\",1,\"f.ttf\"\r\nOutlineFontOption,2,16,64,9,0\r\n"),
      text("\r\n;\r\nFontWRate,99,-1,1e40\r\nOutlineFontOption,-3"),
  };
}
