#include "engine/text/text_tags.h"

#include "engine/core/localisation.h"
#include "engine/text/text_string_util.h"

namespace ovn {

SimpleStringWide TextTagBase::tagText(const std::uint8_t*, std::int32_t kind) const {
  SimpleStringWide text;
  if (kind == kTagOpen || kind == kTagStandalone) {
    text.assignCStr(u"<");
  } else if (kind == kTagClose) {
    text.assignCStr(u"</");
  } else {
    return text;
  }
  text.append(name_.c_str(), name_.length());
  text.appendCStr(u">");
  return text;
}

void TextTagBr::convertText(SimpleStringWide& out, const SimpleStringWide& in) const {
  replaceTextAll(in, u"<br>", u"\n", out);
}

TextTagTypewriter::TextTagTypewriter() : drawReading_(getLanguageIndex() == 0) {}

TextTagRubyEx::TextTagRubyEx() : drawReading_(getLanguageIndex() == 0) {}

}  // namespace ovn
