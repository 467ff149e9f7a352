#include "engine/core/xml_reader.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ovn {
namespace {

// The first position from p below length whose byte is one of Stops or 0x80
// and above (which may start a character of several bytes); length when
// there is none. Sixteen bytes at a time.
template <char... Stops>
std::uint32_t findCandidate(const char* text, std::uint32_t p, std::uint32_t length) {
#if defined(__SSE2__)
  while (length - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + p));
    // The high bit of a byte of 0x80 and above counts as a hit by itself.
    const __m128i hits = (bytes | ... | _mm_cmpeq_epi8(bytes, _mm_set1_epi8(Stops)));
    const int mask = _mm_movemask_epi8(hits);
    if (mask) return p + static_cast<std::uint32_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    p += 16;
  }
#endif
  for (; p < length; ++p) {
    const char c = text[p];
    if (static_cast<unsigned char>(c) >= 0x80 || ((c == Stops) || ...)) return p;
  }
  return length;
}

bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The bytes of the character that lead starts in encoding.
std::uint32_t xmlReaderCharSize(std::int32_t encoding, unsigned char lead) {
  if (encoding == XmlReader::kCodePage) return lead >= 0x80 ? 2 : 1;
  if (encoding != XmlReader::kUtf8) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xF8 && lead <= 0xFB) return 5;
  if (lead >= 0xFC && lead <= 0xFD) return 6;
  return 1;
}

// "&lt;" and "&gt;" become '<' and '>' in place; every other '&' stays, and
// so does every byte inside a multi-byte character of encoding.
void xmlReaderDecodeInPlace(std::string& s, std::int32_t encoding) {
  std::size_t out = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    if (const std::size_t size = xmlReaderCharSize(encoding, static_cast<unsigned char>(s[i])); size > 1) {
      for (std::size_t end = std::min(s.size(), i + size); i < end;) s[out++] = s[i++];
    } else if (s[i] == '&' && s.size() - i >= 4 && s[i + 2] == 't' && s[i + 3] == ';' && (s[i + 1] == 'l' || s[i + 1] == 'g')) {
      s[out++] = s[i + 1] == 'l' ? '<' : '>';
      i += 4;
    } else {
      s[out++] = s[i++];
    }
  }
  s.resize(out);
}

}  // namespace

XmlReader::XmlReader(const char* text, std::uint32_t length, std::int32_t encoding)
    : text_(text ? text : ""), length_(text ? length : 0), encoding_(encoding) {
  if (encoding_ == kUtf8 && length_ >= 3 && std::memcmp(text_, "\xEF\xBB\xBF", 3) == 0) position_ = 3;
  skipPrologue();
}

std::uint32_t XmlReader::multiByteCharEnd(std::uint32_t position) const {
  const std::uint32_t size = xmlReaderCharSize(encoding_, static_cast<unsigned char>(text_[position]));
  // A character cut off by the end of the text ends with it.
  return length_ - position > size ? position + size : length_;
}

template <char... Stops>
std::uint32_t XmlReader::until(std::uint32_t p) const {
  for (;;) {
    p = findCandidate<Stops...>(text_, p, length_);
    if (p >= length_ || static_cast<unsigned char>(text_[p]) < 0x80) return p;
    p = multiByteCharEnd(p);
  }
}

std::uint32_t XmlReader::findLessThan(std::uint32_t position) const { return until<'<'>(position); }

std::uint32_t XmlReader::skipTagName() const { return until<' ', '\t', '\n', '\r', '>'>(position_); }

void XmlReader::skipPrologue() {
  for (;;) {
    while (position_ < length_ && isWhiteSpace(text_[position_])) ++position_;
    if (length_ - position_ < 2 || text_[position_] != '<') return;
    const char second = text_[position_ + 1];
    std::uint32_t p = position_;
    if (second == '?') {
      // "<?...?>": passed up to and including "?>" (or "!>").
      p = length_ - p > 3 ? p + 3 : length_;
      while (p < length_ && !((text_[p] == '?' || text_[p] == '!') && p + 1 < length_ && text_[p + 1] == '>')) {
        p = charEnd(p);
      }
      position_ = p < length_ ? p + 2 : length_;
    } else if (second == '!') {
      if (length_ - p >= 4 && text_[p + 2] == '-' && text_[p + 3] == '-') {
        // A comment ends at "-->".
        p += 4;
        while (p < length_ && !(length_ - p >= 3 && std::memcmp(text_ + p, "-->", 3) == 0)) p = charEnd(p);
        position_ = p < length_ ? p + 3 : length_;
      } else {
        // A declaration ends at its matching '>': each further '<' (an
        // internal subset's declarations) needs one more.
        std::uint32_t open = 1;
        p += 2;
        while (p < length_) {
          const char c = text_[p];
          p = charEnd(p);
          if (c == '<') {
            ++open;
          } else if (c == '>' && --open == 0) {
            break;
          }
        }
        position_ = p;
      }
    } else {
      return;
    }
  }
}

void XmlReader::next() {
  selfClosing_ = false;
  std::uint32_t p = position_;
  switch (kind_) {
    case kStartTag:
      for (;;) {
        p = until<'/', '>'>(p);
        if (p >= length_) break;
        if (text_[p] == '>') {
          ++p;
          break;
        }
        if (p + 1 < length_ && text_[p + 1] == '>') {
          p += 2;
          selfClosing_ = true;
          break;
        }
        ++p;  // a '/' on its own
      }
      break;
    case kEndTag:
    case kText:
      p = findLessThan(p);
      break;
    case kComment:
      p = until<'>'>(p);
      if (p < length_) ++p;
      break;
    default:
      break;
  }
  position_ = p;

  if (selfClosing_) {
    kind_ = kEndTag;
    return;
  }
  if (position_ < length_ && text_[position_] != '<') {
    if (kind_ == kStartTag) {
      kind_ = kText;
      return;
    }
    // Text that does not follow a start tag (after a comment, or before the
    // first tag) is passed over; staying on it would never end the walk.
    position_ = findLessThan(position_);
  }
  if (position_ >= length_) {
    kind_ = kNone;
    return;
  }

  const std::uint32_t rest = length_ - position_;
  if (rest >= 2 && text_[position_ + 1] == '/') {
    kind_ = kEndTag;
    position_ += 2;
  } else if (rest >= 3 && text_[position_ + 1] == '-' && text_[position_ + 2] == '-') {
    kind_ = kComment;
    position_ += 3;
  } else {
    kind_ = kStartTag;
    position_ += 1;
  }
}

void XmlReader::readName() {
  if (selfClosing_) return;
  const std::uint32_t p = until<' ', '\t', '\n', '\r', '/', '>'>(position_);
  savedName_ = position_;
  savedNameSize_ = p - position_;
}

const std::string& XmlReader::name() {
  readName();
  result_.assign(text_ + savedName_, savedNameSize_);
  return result_;
}

bool XmlReader::nameIs(std::string_view name) {
  readName();
  return std::string_view(text_ + savedName_, savedNameSize_) == name;
}

const std::string& XmlReader::text() {
  // Characters are passed whole; a '>' on the way starts the text again.
  std::uint32_t begin = position_;
  std::uint32_t p = until<'<', '>'>(position_);
  while (p < length_ && text_[p] == '>') {
    begin = p + 1;
    p = until<'<', '>'>(begin);
  }
  result_.assign(text_ + begin, p - begin);
  return result_;
}

const std::string& XmlReader::comment() {
  std::uint32_t p = until<'-'>(position_);
  while (p < length_ && !(p + 1 < length_ && text_[p + 1] == '-')) p = until<'-'>(p + 1);
  result_.assign(text_ + position_, p - position_);
  return result_;
}

std::int32_t XmlReader::attributeCount() {
  if (kind_ != kStartTag) return 0;
  indexAttributes();
  return indexedCount_;
}

template <class Visit>
std::int32_t XmlReader::walkAttributes(std::int32_t index, std::uint32_t from, Visit&& visit) const {
  // One '=' outside a value per attribute counted; '=' inside values is text.
  std::int32_t count = 0;
  bool quoted = false;
  std::uint32_t p = from;
  AttributeSpan span;
  while (p < length_ && text_[p] != '>') {
    const char c = text_[p];
    if (c == '"') {
      if (quoted) {
        if (visit(index, span, true) || index == INT32_MAX) return count;
        ++index;
        span = AttributeSpan();
      } else {
        span.valueBegin = span.valueEnd = p + 1;
      }
      quoted = !quoted;
      ++p;
      continue;
    }
    if (quoted) {
      // The value is one run: it ends at its closing quote or the tag's end.
      p = until<'"', '>', '&'>(p);
      if (p < length_ && text_[p] == '&') {
        span.escapes |= kValueEscape;
        ++p;
      }
      span.valueEnd = p;
      continue;
    }
    if (isWhiteSpace(c) || c == '=') {
      if (c == '=' && count < INT32_MAX) ++count;
      ++p;
      continue;
    }
    // A run of the name.
    std::uint32_t end = until<' ', '\t', '\n', '\r', '=', '"', '>', '&'>(p);
    while (end < length_ && text_[end] == '&') {
      span.escapes |= kNameEscape;
      end = until<' ', '\t', '\n', '\r', '=', '"', '>', '&'>(end + 1);
    }
    if (span.nameRuns == 0) span.nameBegin = p;
    span.nameEnd = end;
    span.nameRuns = span.nameRuns ? 2 : 1;
    p = end;
  }
  visit(index, span, false);
  return count;
}

void XmlReader::indexAttributes() {
  if (indexedTag_ == position_) return;
  indexedTag_ = position_;
  spanCount_ = 0;
  farIndex_ = -1;
  // The count needs the whole tag; only the first spans are kept, so a
  // hostile tag of millions of values costs no memory.
  std::int64_t visits = 0;
  indexedCount_ = walkAttributes(0, skipTagName(), [&](std::int32_t, const AttributeSpan& span, bool) {
    if (spanCount_ < kIndexedAttributes) spans_[spanCount_++] = span;
    ++visits;
    return false;
  });
  indexComplete_ = visits <= kIndexedAttributes;
}

const XmlReader::AttributeSpan* XmlReader::attributeSpan(std::int32_t i) {
  indexAttributes();
  if (i < spanCount_) return &spans_[i];
  if (indexComplete_) return nullptr;
  if (farIndex_ == i) return &farSpan_;
  // Resume after the last span found beyond the index when it comes before
  // i, else after the index's last span; both were closed by a quote, at
  // their valueEnd.
  std::int32_t index = spanCount_;
  std::uint32_t from = spans_[spanCount_ - 1].valueEnd + 1;
  if (farIndex_ >= 0 && farIndex_ < i) {
    if (!farClosed_) return nullptr;
    index = farIndex_ + 1;
    from = farSpan_.valueEnd + 1;
  }
  const AttributeSpan* found = nullptr;
  walkAttributes(index, from, [&](std::int32_t at, const AttributeSpan& span, bool closed) {
    if (at != i && closed) return false;
    if (at != i) return true;  // the tag ended before attribute i
    farSpan_ = span;
    farIndex_ = at;
    farClosed_ = closed;
    found = &farSpan_;
    return true;
  });
  return found;
}

void XmlReader::spanName(const AttributeSpan& span, std::string& out) const {
  if (span.nameRuns < 2) {
    out.assign(text_ + span.nameBegin, span.nameEnd - span.nameBegin);
  } else {
    // The runs between white space and '=', joined.
    out.clear();
    for (std::uint32_t p = span.nameBegin; p < span.nameEnd;) {
      const char c = text_[p];
      if (isWhiteSpace(c) || c == '=') {
        ++p;
        continue;
      }
      const std::uint32_t end = until<' ', '\t', '\n', '\r', '=', '"', '>'>(p);
      out.append(text_ + p, end - p);
      p = end;
    }
  }
  if (span.escapes & kNameEscape) xmlReaderDecodeInPlace(out, encoding_);
}

bool XmlReader::spanNameIs(const AttributeSpan& span, std::string_view name, std::string& scratch) const {
  if (span.nameRuns < 2 && !(span.escapes & kNameEscape)) {
    return std::string_view(text_ + span.nameBegin, span.nameEnd - span.nameBegin) == name;
  }
  spanName(span, scratch);
  return scratch == name;
}

bool XmlReader::attributeNameIs(std::int32_t i, std::string_view name) {
  if (kind_ != kStartTag || i < 0) return false;
  const AttributeSpan* span = attributeSpan(i);
  return span && spanNameIs(*span, name, result_);
}

void XmlReader::spanValue(const AttributeSpan& span, std::string& out) const {
  out.assign(text_ + span.valueBegin, span.valueEnd - span.valueBegin);
  if (span.escapes & kValueEscape) xmlReaderDecodeInPlace(out, encoding_);
}

const std::string& XmlReader::attributeName(std::int32_t i) {
  result_.clear();
  if (kind_ != kStartTag || i < 0) return result_;
  if (const AttributeSpan* span = attributeSpan(i)) spanName(*span, result_);
  return result_;
}

const std::string& XmlReader::attributeValue(std::int32_t i) {
  result_.clear();
  if (kind_ != kStartTag || i < 0) return result_;
  if (const AttributeSpan* span = attributeSpan(i)) spanValue(*span, result_);
  return result_;
}

const std::string& XmlReader::attribute(const char* name) {
  result_.clear();
  if (kind_ != kStartTag || !name) return result_;
  indexAttributes();
  // Only the first count attributes are looked at.
  const std::string_view wanted(name);
  bool found = false;
  auto match = [&](std::int32_t index, const AttributeSpan& span, bool) {
    if (index >= indexedCount_) return true;
    found = spanNameIs(span, wanted, result_);
    if (found) spanValue(span, result_);
    return found;
  };
  for (std::int32_t i = 0; i < spanCount_ && !found; ++i) {
    if (match(i, spans_[i], true)) break;
  }
  // Beyond the index: one walk over the rest of the tag.
  if (!found && !indexComplete_ && spanCount_ < indexedCount_) {
    walkAttributes(spanCount_, spans_[spanCount_ - 1].valueEnd + 1, match);
  }
  if (!found) result_.clear();
  return result_;
}

}  // namespace ovn
