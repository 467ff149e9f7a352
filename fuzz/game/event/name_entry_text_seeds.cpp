// Seeds of the name entry text target: plain names for both boards and
// paths, names of blanks, names longer than the board, surrogate pairs on
// the length's edge, lone surrogates and the characters the IME refuses.
#include <string>

#include "fuzz/seeds.h"

namespace {

// Board and path, the glyph table's seed, then the two names.
ovn::fuzz::Seed seed(std::uint8_t mode, std::uint8_t table, const std::u16string& first, const std::u16string& second) {
  std::u16string text = first;
  text.push_back(u'\0');
  text += second;
  return ovn::fuzz::selected(mode, ovn::fuzz::selected(table, ovn::fuzz::utf16Units(text)));
}

}  // namespace

OVN_FUZZ_SEEDS(name_entry_text) {
  return {
      seed(0, 0, u"Ann", u"Lee"),
      seed(1, 0, u"Alexandrina", u"Featherstonehaugh"),
      seed(2, 7, u"Ritsu", u"\u85e4\u4e38"),
      seed(3, 3, u"\u3042\u3044\u3046", u"XYZ"),
      seed(0, 0, u" \u3000 ", u"\u3000 a "),
      seed(2, 0, u"ABC\U0001F600", u"\U0001F600\U0001F601\U0001F602"),
      seed(1, 5, std::u16string(u"a\xD800" u"b") + u'\xDC00', std::u16string(1, u'\xDBFF')),
      seed(0, 0, u"<b>\uFF1Cx\uFF1E", u"\\\u00A5\u25A0\u25A1"),
      seed(3, 1, std::u16string(40, u'w'), u""),
  };
}
