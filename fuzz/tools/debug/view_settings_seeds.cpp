// Seeds of the viewer settings fuzz target: a whole file of changed values,
// the defaults in another order with an unknown key, booleans spelt other
// ways, out-of-range and non-number values, a long and a quoted search text,
// a file without line ends and one with bare LF line ends.
#include <string>

#include "fuzz/seeds.h"
#include "tests/support/delimited_text_writer.h"

namespace {

ovn::fuzz::Seed seed(const ovn::test::DelimitedTextWriter& w) { return w.bytes(); }

}  // namespace

OVN_FUZZ_SEEDS(view_settings) {
  using ovn::test::DelimitedTextWriter;
  std::vector<ovn::fuzz::Seed> seeds;
  DelimitedTextWriter whole;
  whole.line("ViewerMode", "1").line("InputText", "ch0").line("DrawDebugGround", "false").line("DrawDebugSky", "false");
  whole.line("DebugGroundCollision", "false").line("DrawGrid", "true").line("GridWidth", "2.500000");
  whole.line("GridBoxNumber", "40").line("DrawAxis", "true").line("FitToTarget", "true");
  whole.line("ResourceCameraMode", "3").line("CameraSpeed", "0.250000").line("CharaCameraMode", "2");
  whole.line("DisplayD2aInActualSize", "false").line("fitEfpToParent", "true");
  whole.line("dstCameraPositionX", "-12.500000").line("dstCameraPositionY", "999.000000");
  whole.line("dstCameraPositionZ", "0.125000").line("dstTargetPositionX", "1.000000");
  whole.line("dstTargetPositionY", "-1000.000000").line("dstTargetPositionZ", "3.750000");
  seeds.push_back(seed(whole));

  DelimitedTextWriter reordered;
  reordered.line("dstTargetPositionZ", "0.000000").line("Unknown", "5").line("GridBoxNumber", "20");
  reordered.line("ViewerMode", "0").line("GridBoxNumber", "22");
  seeds.push_back(seed(reordered));

  DelimitedTextWriter spelt;
  spelt.line("DrawGrid", "True").line("DrawAxis", "1").line("FitToTarget", "TRUE").line("DrawDebugSky", "true ");
  seeds.push_back(seed(spelt));

  DelimitedTextWriter ranges;
  ranges.line("ViewerMode", "7").line("GridBoxNumber", "5000").line("GridWidth", "nan").line("CameraSpeed", "abc");
  ranges.line("CharaCameraMode", "-1").line("dstCameraPositionY", "1e9").line("ResourceCameraMode", "99999999999");
  ranges.line("GridWidth", "-0.0").line("CameraSpeed", " 3.5");
  seeds.push_back(seed(ranges));

  DelimitedTextWriter texts;
  texts.line("InputText", std::string(200, 'x')).line("InputText", "a\t\"b\"\r\nc").line("InputText", "");
  seeds.push_back(seed(texts));

  seeds.push_back(seed(DelimitedTextWriter().raw("CharaCameraMode").raw("2")));
  seeds.push_back(seed(DelimitedTextWriter('\t', "\n").line("ViewerMode", "1").line("DrawGrid", "true")));
  return seeds;
}
