// Seeds of the name input target: codes of full-width and half-width
// digits, too short and with a letter, names with forbidden characters, an
// online name with and without a filter, and an unpaired surrogate.
#include <string>

#include "fuzz/seeds.h"

OVN_FUZZ_SEEDS(name_input) {
  using ovn::fuzz::selected;
  using ovn::fuzz::utf16Units;
  return {selected(0, utf16Units(u"\uFF11\uFF12\uFF13\uFF14\uFF15")), selected(1, utf16Units(u"12")),
          selected(0, utf16Units(u"12a4")),   selected(3, utf16Units(u"<a>b\\c\u00A5")),
          selected(3, utf16Units(u"\u25A0\u25A1")), selected(2, utf16Units(u"room")),
          selected(0x82, utf16Units(u"room")), selected(3, utf16Units(std::u16string{u'a', char16_t(0xD800), u'b', char16_t(0xDC00)}))};
}
