// Seeds of the stage-direction fuzz target: a two-page and a three-page
// text, a centred and a vertically centred page over two lines, marks side
// by side and at both ends, and a text without marks.
#include "fuzz/game/event/togaki_pages_input.h"
#include "fuzz/seeds.h"

OVN_FUZZ_SEEDS(togaki_pages) {
  using vask::test::togakiPagesBytes;
  return {
      togakiPagesBytes(11, u"First page.<wait_return>Second."),
      togakiPagesBytes(9, u"One.<wait_return>Two.<wait_return>Three."),
      togakiPagesBytes(3, u"<center>Ab</center>\nCd<wait_return><v_center>Ef<br>Gh"),
      togakiPagesBytes(0, u"<wait_return><wait_return>A<wait_return>"),
      togakiPagesBytes(200, u"No marks at all"),
  };
}
