#include "engine/core/xml_reader.h"

#include <cstring>

namespace ovn {
namespace {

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

std::uint32_t XmlReader::findLessThan(std::uint32_t position) const {
  while (position < length_ && text_[position] != '<') position = charEnd(position);
  return position;
}

std::uint32_t XmlReader::skipTagName() const {
  std::uint32_t p = position_;
  while (p < length_ && !isWhiteSpace(text_[p]) && text_[p] != '>') p = charEnd(p);
  return p;
}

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
      while (p < length_) {
        if (text_[p] == '/' && p + 1 < length_ && text_[p + 1] == '>') {
          p += 2;
          selfClosing_ = true;
          break;
        }
        if (text_[p] == '>') {
          ++p;
          break;
        }
        p = charEnd(p);
      }
      break;
    case kEndTag:
    case kText:
      p = findLessThan(p);
      break;
    case kComment:
      while (p < length_ && text_[p] != '>') p = charEnd(p);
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
  result_.clear();
  std::uint32_t p = position_;
  while (p < length_ && !isWhiteSpace(text_[p]) && text_[p] != '/' && text_[p] != '>') {
    const std::uint32_t end = charEnd(p);
    result_.append(text_ + p, end - p);
    p = end;
  }
  savedName_ = result_;
  return result_;
}

const std::string& XmlReader::text() {
  result_.clear();
  std::uint32_t p = position_;
  while (p < length_ && text_[p] != '<') {
    const std::uint32_t end = charEnd(p);
    if (text_[p] == '>') {
      result_.clear();
    } else {
      result_.append(text_ + p, end - p);
    }
    p = end;
  }
  return result_;
}

const std::string& XmlReader::comment() {
  result_.clear();
  std::uint32_t p = position_;
  while (p < length_ && !(text_[p] == '-' && p + 1 < length_ && text_[p + 1] == '-')) {
    const std::uint32_t end = charEnd(p);
    result_.append(text_ + p, end - p);
    p = end;
  }
  return result_;
}

std::int32_t XmlReader::attributeCount() {
  if (kind_ != kStartTag) return 0;
  // One '=' outside a quoted value per attribute; '=' inside values is text.
  std::int32_t count = 0;
  bool quoted = false;
  for (std::uint32_t p = skipTagName(); p < length_ && text_[p] != '>'; p = charEnd(p)) {
    if (text_[p] == '"') {
      quoted = !quoted;
    } else if (text_[p] == '=' && !quoted && count < INT32_MAX) {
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
  std::uint32_t p = skipTagName();
  while (p < length_ && text_[p] != '>') {
    const char c = text_[p];
    const std::uint32_t end = charEnd(p);
    if (c == '"') {
      if (quoted) {
        if (visit(index, scratchName_, scratchValue_)) return;
        if (index == INT32_MAX) return;
        ++index;
        scratchName_.clear();
        scratchValue_.clear();
      }
      quoted = !quoted;
    } else if (only >= 0 && index != only) {
      // Not the attribute asked for: nothing to collect.
    } else if (quoted) {
      scratchValue_.append(text_ + p, end - p);
    } else if (!isWhiteSpace(c) && c != '=') {
      scratchName_.append(text_ + p, end - p);
    }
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
    result_ = name;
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
    result_ = value;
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
    result_ = value;
    return true;
  });
  return result_;
}

}  // namespace ovn
