/*
 * Seeds script-text fuzzing with UTF-16 strings whose tags are whole, unclosed, nested or closed
 * without an opening.
 */
#include "fuzz/seeds.h"

using ovn::fuzz::utf16Units;

OVN_FUZZ_SEEDS(script_text) {
  return {utf16Units(u"ab<wait_return>cd"), utf16Units(u"<mestag/61>a</mestag>b"), utf16Units(u"<s/x|y||z|>"),
          utf16Units(u"a<br>b<center/x>c</ruby>d"), utf16Units(u"<a><a><a/<b>c>"), utf16Units(u"<fade>x</fade><icon/coin>")};
}
