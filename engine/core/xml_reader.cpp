#include "engine/core/xml_reader.h"

#include <cstring>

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

// "&lt;" and "&gt;" become '<' and '>' in place; every other '&' stays.
void decodeInPlace(std::string& s) {
  if (s.find('&') == std::string::npos) return;
  std::size_t out = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '&' && s.size() - i >= 4 && s[i + 2] == 't' && s[i + 3] == ';' && (s[i + 1] == 'l' || s[i + 1] == 'g')) {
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
  const auto lead = static_cast<unsigned char>(text_[position]);
  std::uint32_t size = 1;
  if (encoding_ == kCodePage) {
    if (lead >= 0x80) size = 2;
  } else if (encoding_ == kUtf8) {
    if (lead >= 0xC2 && lead <= 0xDF) {
      size = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      size = 3;
    } else if (lead >= 0xF0 && lead <= 0xF7) {
      size = 4;
    } else if (lead >= 0xF8 && lead <= 0xFB) {
      size = 5;
    } else if (lead >= 0xFC && lead <= 0xFD) {
      size = 6;
    }
  }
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

const std::string& XmlReader::name() {
  if (selfClosing_) {
    result_ = savedName_;
    return result_;
  }
  const std::uint32_t p = until<' ', '\t', '\n', '\r', '/', '>'>(position_);
  result_.assign(text_ + position_, p - position_);
  savedName_ = result_;
  return result_;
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
  // One '=' outside a quoted value per attribute; '=' inside values is text.
  std::int32_t count = 0;
  bool quoted = false;
  for (std::uint32_t p = until<'"', '=', '>'>(skipTagName()); p < length_ && text_[p] != '>';
       p = until<'"', '=', '>'>(p + 1)) {
    if (text_[p] == '"') {
      quoted = !quoted;
    } else if (!quoted && count < INT32_MAX) {
      ++count;
    }
  }
  return count;
}

template <class Visit>
void XmlReader::walkAttributes(std::int32_t only, Visit&& visit) {
  scratchName_.clear();
  scratchValue_.clear();
  bool quoted = false;
  std::int32_t index = 0;
  std::uint32_t p = 0;
  if (only >= 0 && resumeTag_ == position_ && resumeIndex_ <= only) {
    // Attributes are mostly asked for in order: carry on after the last
    // value this tag's walks passed.
    p = resumePosition_;
    index = resumeIndex_;
  } else {
    p = skipTagName();
  }
  while (p < length_ && text_[p] != '>') {
    const char c = text_[p];
    if (c == '"') {
      if (quoted) {
        const bool done = visit(index, scratchName_, scratchValue_);
        if (index == INT32_MAX) return;
        ++index;
        // The walk of attribute index starts here: outside quotes, nothing
        // collected.
        resumeTag_ = position_;
        resumeIndex_ = index;
        resumePosition_ = p + 1;
        if (done) return;
        scratchName_.clear();
        scratchValue_.clear();
      }
      quoted = !quoted;
      ++p;
      continue;
    }
    if (!quoted && (isWhiteSpace(c) || c == '=')) {
      ++p;
      continue;
    }
    // A run of the value, or of the name outside quotes.
    const std::uint32_t end = quoted ? until<'"', '>'>(p) : until<' ', '\t', '\n', '\r', '=', '"', '>'>(p);
    if (only < 0 || index == only) (quoted ? scratchValue_ : scratchName_).append(text_ + p, end - p);
    p = end;
  }
  visit(index, scratchName_, scratchValue_);
}

const std::string& XmlReader::attributeName(std::int32_t i) {
  result_.clear();
  if (kind_ != kStartTag || i < 0) return result_;
  walkAttributes(i, [&](std::int32_t index, std::string& name, std::string&) {
    if (index != i) return false;
    decodeInPlace(name);
    result_.swap(name);
    return true;
  });
  return result_;
}

const std::string& XmlReader::attributeValue(std::int32_t i) {
  result_.clear();
  if (kind_ != kStartTag || i < 0) return result_;
  walkAttributes(i, [&](std::int32_t index, std::string&, std::string& value) {
    if (index != i) return false;
    decodeInPlace(value);
    result_.swap(value);
    return true;
  });
  return result_;
}

const std::string& XmlReader::attribute(const char* name) {
  result_.clear();
  if (kind_ != kStartTag || !name) return result_;
  const std::int32_t count = attributeCount();
  const std::size_t nameLength = std::strlen(name);
  walkAttributes(-1, [&](std::int32_t index, std::string& attributeName, std::string& value) {
    if (index >= count) return true;
    decodeInPlace(attributeName);
    if (attributeName.size() != nameLength || std::memcmp(attributeName.data(), name, nameLength) != 0) return false;
    decodeInPlace(value);
    result_.swap(value);
    return true;
  });
  return result_;
}

}  // namespace ovn
