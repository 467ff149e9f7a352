/*
 * Message texts with spaces, a hyphen, quotes, line feeds, and ideographs beside full-width
 * punctuation.
 */
#include "fuzz/seeds.h"

using ovn::fuzz::utf16Units;

OVN_FUZZ_SEEDS(d2a_line_break) {
  return {utf16Units(u"hello world"), utf16Units(u"well-known"), utf16Units(u" \"word\" "), utf16Units(u"\u4E00\u3002\u300C\u4E00\u3003"),
          utf16Units(u"  \n\nx \uFF09")};
}
