/*
 * Rewrites tag markup in UTF-16 message text, turning shorthand tags into plain characters or into
 * other tags. Each convertText first copies its input into a standard string, looks for its own
 * markup there, and then either stores the rewritten copy or passes the input through unchanged.
 * Because that copy is taken before out is written, out and in may be the same object. Results
 * such as "<mestag/N>", "<ruby/...>" or "<center>" are markup again, which the tags of those names
 * act on. The name rewrite also depends on the game queries installed beforehand.
 */
#include "engine/text/text_tags.h"

#include <string>

#include "engine/text/button_names.h"

namespace ovn {
namespace {

// One set for the whole process, read and replaced without a lock. Its pointers start null, so a
// caller must test a query before calling it.
TextTagGameQueries gameQueries_;

using Text = std::u16string;

Text toText(const SimpleStringWide& s) { return Text(s.c_str(), static_cast<std::size_t>(s.length())); }

void store(SimpleStringWide& out, const Text& text) { out.assign(text.data(), text.size()); }

// "<" + name + ">" (or with the given opening, e.g. "</", "<$", "</$").
Text tagOf(const char16_t* opening, const SimpleStringWide& name, const char16_t* closing = u">") {
  // The closing argument can also leave a tag unfinished: "<", the name color and "/" give
  // "<color/", the prefix to search for when an argument follows.
  Text text(opening);
  text.append(name.c_str(), static_cast<std::size_t>(name.length()));
  text.append(closing);
  return text;
}

// An empty part counts as absent, although find would report it at position 0.
bool tagsContains(const Text& text, const Text& part) { return !part.empty() && text.find(part) != Text::npos; }

// Every occurrence of pattern replaced, the search going on after each
// inserted replacement (so a replacement is never searched again).
Text replaceEach(const Text& text, const Text& pattern, const Text& replacement) {
  // An empty pattern would match at every position without moving from forward, so the loop would
  // never end.
  if (pattern.empty()) return text;
  Text result;
  result.reserve(text.size());
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find(pattern, from);
    if (at == Text::npos) break;
    result.append(text, from, at - from);
    result.append(replacement);
    from = at + pattern.size();
  }
  result.append(text, from, Text::npos);
  return result;
}

// The pair rewrite of br, comma, heart and h_center.
void pairRewrite(SimpleStringWide& out, const SimpleStringWide& in, const SimpleStringWide& name,
                 const char16_t* opening, const char16_t* closing) {
  const Text text = toText(in);
  const Text open = tagOf(u"<", name);
  if (!tagsContains(text, open)) {
    if (&out != &in) out = in;
    return;
  }
  // Openings go first, then closings over that result. Since the test above looks for the opening
  // alone, a text with just a closing tag keeps it, while a text with an opening loses or converts
  // every closing, paired or not.
  store(out, replaceEach(replaceEach(text, open, opening), tagOf(u"</", name), closing));
}

// The address test makes an in-place conversion without a match cost no assignment.
void keepInput(SimpleStringWide& out, const SimpleStringWide& in) {
  if (&out != &in) out = in;
}

}  // namespace

void installTextTagGameQueries(const TextTagGameQueries& queries) { gameQueries_ = queries; }

const TextTagGameQueries& textTagGameQueries() { return gameQueries_; }

SimpleStringWide TextTagBase::tagText(const std::uint8_t*, std::int32_t kind) const {
  SimpleStringWide text;
  // Open and standalone tags share one form; a kind that is neither open, close nor standalone
  // yields an empty string.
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

// ---- rewrites --------------------------------------------------------------------

void TextTagBr::convertText(SimpleStringWide& out, const SimpleStringWide& in) const {
  pairRewrite(out, in, name(), u"\n", u"");
}

void TextTagComma::convertText(SimpleStringWide& out, const SimpleStringWide& in) const {
  pairRewrite(out, in, name(), u",", u"");
}

void TextTagHeart::convertText(SimpleStringWide& out, const SimpleStringWide& in) const {
  pairRewrite(out, in, name(), u"\u2665", u"");
}

void TextTagHCenter::convertText(SimpleStringWide& out, const SimpleStringWide& in) const {
  pairRewrite(out, in, name(), u"<center>", u"</center>");
}

void TextTagAlignment::convertText(SimpleStringWide& out, const SimpleStringWide& in) const {
  const Text text = toText(in);
  // The closing form decides: "<$center>A</$center>" becomes "<center>A</center>", but
  // "<$center>A" alone stays as written.
  const Text close = tagOf(u"</$", name());
  if (!tagsContains(text, close)) {
    keepInput(out, in);
    return;
  }
  const Text opened = replaceEach(text, tagOf(u"<$", name()), tagOf(u"<", name()));
  store(out, replaceEach(opened, close, tagOf(u"</", name())));
}

void TextTagD2aMessageTag::convertText(SimpleStringWide& out, const SimpleStringWide& in) const {
  Text text = toText(in);
  if (!tagsContains(text, u"</>")) {
    keepInput(out, in);
    return;
  }
  text = replaceEach(text, u"</>", tagOf(u"</", name()));
  // Tries all hundred two-digit forms. For "<$07>x</>", the pass with n = 7 builds "<$07>" and the
  // text ends as "<mestag/7>x</mestag>".
  for (int n = 0; n < 100; ++n) {
    const char16_t digits[2] = {static_cast<char16_t>(u'0' + n / 10), static_cast<char16_t>(u'0' + n % 10)};
    Text shortForm(u"<$");
    shortForm.append(digits, 2);
    shortForm.append(u">");
    if (!tagsContains(text, shortForm)) continue;
    Text number;
    // Drops the leading zero, so 07 gives "7"; the units digit is added regardless, so 00 gives
    // "0".
    if (n >= 10) number.push_back(digits[0]);
    number.push_back(digits[1]);
    text = replaceEach(text, shortForm, tagOf(u"<", name(), u"/") + number + u">");
  }
  store(out, text);
}

void TextTagDot::convertText(SimpleStringWide& out, const SimpleStringWide& in) const {
  Text text = toText(in);
  const Text open = tagOf(u"<", name());
  const Text close = tagOf(u"</", name());
  bool changed = false;
  for (;;) {
    // Searching from the front again is fine because every completed pass takes out one opening
    // and one closing tag, so the text runs out of pairs.
    const std::size_t begin = text.find(open);
    if (begin == Text::npos) break;
    // The close is searched after the open: a stray close before it must not
    // give the content a negative length.
    const std::size_t contentStart = begin + open.size();
    const std::size_t end = text.find(close, contentStart);
    // An opening without a closing stays in the text. Going on would find the same opening again.
    if (end == Text::npos) break;
    Text result(text, 0, begin);
    // Content "ab" becomes two ruby elements, one around a and one around b. A tag inside the
    // content is split the same way, character by character, and so stops being a tag.
    for (std::size_t i = contentStart; i < end; ++i) {
      result.append(u"<ruby/\u30FB>");
      result.push_back(text[i]);
      result.append(u"</ruby>");
    }
    result.append(text, end + close.size(), Text::npos);
    text.swap(result);
    changed = true;
  }
  if (changed) {
    store(out, text);
  } else {
    keepInput(out, in);
  }
}

void TextTagColor::convertText(SimpleStringWide& out, const SimpleStringWide& in) const {
  Text text = toText(in);
  const Text open = tagOf(u"<", name(), u"/");
  const Text close = tagOf(u"</", name());
  if (!tagsContains(text, close) || !tagsContains(text, open)) {
    keepInput(out, in);
    return;
  }
  text = replaceEach(text, close, u"</mestag>");
  for (;;) {
    const std::size_t at = text.find(open);
    if (at == Text::npos) break;
    const std::size_t nameStart = at + open.size();
    const std::size_t end = text.find(u'>', nameStart);
    // No ">" after it: the name never ends, so nothing more is rewritten.
    if (end == Text::npos) break;
    const Text colour(text, nameStart, end - nameStart);
    // Stays "0" when no entry's name equals the text between "/" and ">"; the comparison is exact,
    // and the first matching entry wins.
    const char16_t* number = u"0";
    for (std::int32_t i = 0; i < getColorCount(); ++i) {
      const ColorEntry* entry = getColorEntry(i);
      if (entry && colour == entry->name) {
        number = entry->number;
        break;
      }
    }
    // The count end + 1 - at includes the ">". The new tag starts with "<mestag/", which the
    // search for "<color/" cannot match, so the loop moves on to the next colour.
    text.replace(at, end + 1 - at, Text(u"<mestag/") + number + u">");
  }
  store(out, text);
}

void TextTagPicture::convertText(SimpleStringWide& out, const SimpleStringWide& in) const {
  Text text = toText(in);
  const Text open = tagOf(u"<", name(), u"/");
  bool changed = false;
  for (;;) {
    const std::size_t at = text.find(open);
    if (at == Text::npos) break;
    const std::size_t nameStart = at + open.size();
    std::size_t end = text.find(u'>', nameStart);
    // Without a ">", the rest of the text is taken as the button name for the spacer lookup.
    if (end == Text::npos) end = text.size();
    const SimpleStringWide button(Text(text, nameStart, end - nameStart).c_str());
    const SimpleStringWide spacer = getButtonSpacer(button.c_str());
    // Replaces just the "<picture/" prefix; the name and its ">" stay behind it and complete the
    // symbol tag. The next search starts at the front, so a spacer must not contain "<picture/"
    // itself.
    text.replace(at, open.size(), Text(spacer.c_str(), static_cast<std::size_t>(spacer.length())) + u"<symbol/");
    changed = true;
  }
  if (changed) {
    store(out, text);
  } else {
    keepInput(out, in);
  }
}

void TextTagName::convertText(SimpleStringWide& out, const SimpleStringWide& in) const {
  Text text = toText(in);
  const Text family = tagOf(u"<", name(), u"/family>");
  const Text given = tagOf(u"<", name(), u"/given>");
  const bool hasFamily = tagsContains(text, family);
  const bool hasGiven = tagsContains(text, given);
  if (!hasFamily && !hasGiven) {
    keepInput(out, in);
    return;
  }
  SimpleStringWide givenName;
  SimpleStringWide familyName;
  // A missing query and one that returns false are treated alike: the markers are then replaced by
  // nothing. The given name is the first argument, the family name the second.
  const bool known = gameQueries_.playerNames && gameQueries_.playerNames(givenName, familyName);
  // A player's name is outside input: a "<" in it would open a tag.
  auto wrapped = [known](const SimpleStringWide& playerName) {
    if (!known) return Text();
    Text name = toText(playerName);
    for (char16_t& c : name) {
      // This also matters for the two passes below: the given pass scans the family name just
      // inserted, which without any "<" cannot form a "<name/given>" marker.
      if (c == u'<') c = u'\uFF1C';
    }
    return Text(u"<olfont>") + name + u"</olfont>";
  };
  if (hasFamily) text = replaceEach(text, family, wrapped(familyName));
  if (hasGiven) text = replaceEach(text, given, wrapped(givenName));
  store(out, text);
}

void TextTagBerserk::convertText(SimpleStringWide& out, const SimpleStringWide& in) const {
  const char16_t square = getGlitchSquare();
  // Three squares are the shortest run that counts; single and double squares are copied through
  // as ordinary text.
  const Text run3(3, square);
  Text text = toText(in);
  if (!tagsContains(text, run3)) {
    keepInput(out, in);
    return;
  }
  Text result;
  result.reserve(text.size());
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = text.find(run3, from);
    if (at == Text::npos) break;
    std::size_t end = at;
    while (end < text.size() && text[end] == square) ++end;
    const std::size_t length = end - at;
    result.append(text, from, at - from);
    // Lengths 3 to 20 map to glyph indexes 0 to 17, so five squares ask for index 2. A run of 21
    // or more appends nothing.
    if (length <= 20) result.append(getGlitchGlyphs(static_cast<std::int32_t>(length) - 3));
    // Continues after the whole run, so seven squares are one run of seven, not two of three and
    // one left over.
    from = end;
  }
  result.append(text, from, Text::npos);
  store(out, result);
}

void TextTagWaitReturn::convertText(SimpleStringWide& out, const SimpleStringWide& in) const {
  const Text text = toText(in);
  const Text close = tagOf(u"</", name());
  if (!tagsContains(text, close)) {
    keepInput(out, in);
    return;
  }
  store(out, replaceEach(text, close, Text()));
}

}  // namespace ovn
