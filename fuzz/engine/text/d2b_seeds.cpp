#include "fuzz/seeds.h"
#include "tests/support/d2b_writer.h"

OVN_FUZZ_SEEDS(d2b) {
  using namespace ovn::test;
  D2bLayout old = d2bFeatureLayout();
  old.version = 1408;
  D2bLayout first = d2bFeatureLayout();
  first.version = 1399;
  // Texture objects of the draw's other variants: eight shadow copies of
  // an untextured quad, and a masked one centred on its position showing
  // the first through its mask.
  D2bLayout drawn;
  drawn.sections = {{"loop", 0, 60}};
  D2bObject shadowed = d2bTexture(1, "shadowed", "", 0, 0, 64, 32);
  shadowed.flags = 0x400;
  shadowed.sdwType = 3;
  shadowed.sdwOffset = d2bValue(2.0f);
  for (D2bChannel& c : shadowed.sdwColor) c = d2bValue(1.0f);
  D2bObject clipped = d2bTexture(2, "clipped", "", 10, 10, 32, 32);
  clipped.flags = 0x8 | 0x1;
  clipped.clipId = 1;
  drawn.objects = {shadowed, clipped};
  return {
      writeD2b(d2bFeatureLayout()),
      writeD2b(old),
      writeD2b(first),
      writeD2b(drawn),
      writeD2bLayoutReferring({"a", "b"}, {{"in", 0, 10}, {"loop", 10, 40}}),
      writeD2bLayout({{"in", 0, 10}}),
  };
}
