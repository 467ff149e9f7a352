#include "engine/core/delimited_text.h"

#include <type_traits>

namespace ovn {

namespace {

template <typename Char>
constexpr bool kNarrow = std::is_same_v<Char, char>;

// The character's code, unsigned, so that narrow bytes from 0x80 up compare
// as the codes they are.
template <typename Char>
std::uint32_t codeOf(Char c) {
  if constexpr (kNarrow<Char>) {
    return static_cast<unsigned char>(c);
  } else {
    return static_cast<std::uint32_t>(c);
  }
}

template <typename Char>
bool isLeadByte(std::uint32_t code) {
  return kNarrow<Char> && code >= 0x80 && code <= 0x9F;
}

// Takes the Quote at index i: inside quotes a doubled Quote is one literal
// Quote (true; both consumed); otherwise the Quote turns quoting on or off
// and is dropped. A Quote at the end of the text has no partner.
template <typename Char, int Quote>
bool takeQuote(const Char* data, std::uint64_t size, std::uint64_t& i, bool& quoting) {
  if (quoting && i + 1 < size && codeOf(data[i + 1]) == static_cast<std::uint32_t>(Quote)) {
    i += 2;
    return true;
  }
  quoting = !quoting;
  ++i;
  return false;
}

// Writes characters into a field buffer of capacity characters (terminator
// included). Once a character does not fit, nothing more is written, so the
// field stays a prefix of the text's field.
template <typename Char>
class FieldWriter {
public:
  FieldWriter(Char* field, std::uint32_t capacity) : field_(field), limit_(capacity - 1) {}

  void put(Char c) {
    if (full_ || length_ >= limit_) {
      full_ = true;
      return;
    }
    field_[length_++] = c;
  }
  // A two-byte character goes in whole or not at all.
  void putPair(Char lead, Char trail) {
    if (full_ || length_ + 2 > limit_) {
      full_ = true;
      return;
    }
    field_[length_++] = lead;
    field_[length_++] = trail;
  }
  std::uint32_t finish() {
    field_[length_] = 0;
    return length_;
  }

private:
  Char* field_;
  std::uint32_t limit_;
  std::uint32_t length_ = 0;
  bool full_ = false;
};

}  // namespace

template <typename Char, int Delimiter, int LineEnd, int Quote>
CsvBase<Char, Delimiter, LineEnd, Quote>::CsvBase() {
  field_[0] = 0;
  for (Char& c : trimChars_) c = 0;
  if constexpr (kNarrow<Char> && Delimiter == 9 && LineEnd == 13 && Quote == 34) {
    trimChars_[0] = ' ';
  }
}

template <typename Char, int Delimiter, int LineEnd, int Quote>
CsvBase<Char, Delimiter, LineEnd, Quote>::CsvBase(const Char* data, std::int32_t size) : CsvBase() {
  CsvBase::setData(data, size);
}

template <typename Char, int Delimiter, int LineEnd, int Quote>
void CsvBase<Char, Delimiter, LineEnd, Quote>::setData(const Char* data, std::int32_t size) {
  data_ = data;
  size_ = (data && size > 0) ? size : 0;
  position_ = 0;
}

template <typename Char, int Delimiter, int LineEnd, int Quote>
const Char* CsvBase<Char, Delimiter, LineEnd, Quote>::nextField() {
  const std::uint64_t size = static_cast<std::uint64_t>(size_);
  FieldWriter<Char> writer(field_, kFieldCapacity);
  std::uint64_t i = position_;
  bool quoting = false;
  bool ended = false;

  while (i < size) {
    const Char c = data_[i];
    const std::uint32_t code = codeOf(c);
    if (code == static_cast<std::uint32_t>(Quote)) {
      if (takeQuote<Char, Quote>(data_, size, i, quoting)) writer.put(c);
      continue;
    }
    if (!quoting && code == static_cast<std::uint32_t>(Delimiter)) {
      position_ = static_cast<std::uint32_t>(i + 1);
      ended = true;
      break;
    }
    if (!quoting && code == static_cast<std::uint32_t>(LineEnd)) {
      position_ = static_cast<std::uint32_t>(i);
      ended = true;
      break;
    }
    if (isLeadByte<Char>(code) && i + 1 < size) {
      writer.putPair(c, data_[i + 1]);
      i += 2;
    } else {
      // A lead byte that is the last character has no second byte.
      writer.put(c);
      ++i;
    }
  }
  if (!ended) position_ = static_cast<std::uint32_t>(size);

  const std::uint32_t length = writer.finish();
  if (trimEnabled_) {
    std::uint32_t skip = 0;
    while (skip < length && isTrimChar(field_[skip])) ++skip;
    if (skip > 0) {
      for (std::uint32_t k = skip; k <= length; ++k) field_[k - skip] = field_[k];
    }
  }
  return field_;
}

template <typename Char, int Delimiter, int LineEnd, int Quote>
bool CsvBase<Char, Delimiter, LineEnd, Quote>::nextLine() {
  const std::uint64_t size = static_cast<std::uint64_t>(size_);
  std::uint64_t i = position_;
  bool quoting = false;

  while (i < size) {
    const std::uint32_t code = codeOf(data_[i]);
    if (code == static_cast<std::uint32_t>(Quote)) {
      takeQuote<Char, Quote>(data_, size, i, quoting);
      continue;
    }
    if (!quoting && code == static_cast<std::uint32_t>(LineEnd)) {
      // A CR line end is taken as CR LF: the character after it goes too.
      i += (LineEnd == 13) ? 2 : 1;
      position_ = static_cast<std::uint32_t>(i);
      return i < size;
    }
    i += isLeadByte<Char>(code) ? 2 : 1;
  }
  position_ = static_cast<std::uint32_t>(size);
  return false;
}

template <typename Char, int Delimiter, int LineEnd, int Quote>
std::int32_t CsvBase<Char, Delimiter, LineEnd, Quote>::countLineEnds() const {
  const std::uint64_t size = static_cast<std::uint64_t>(size_);
  std::int32_t count = 0;
  for (std::uint64_t i = position_; i < size; ++i) {
    if (codeOf(data_[i]) == static_cast<std::uint32_t>(LineEnd)) ++count;
  }
  return count;
}

template <typename Char, int Delimiter, int LineEnd, int Quote>
void CsvBase<Char, Delimiter, LineEnd, Quote>::setTrimChars(const Char* text) {
  std::int32_t n = 0;
  if (text) {
    while (n < kTrimCapacity - 1 && text[n] != 0) {
      trimChars_[n] = text[n];
      ++n;
    }
  }
  for (; n < kTrimCapacity; ++n) trimChars_[n] = 0;
}

template <typename Char, int Delimiter, int LineEnd, int Quote>
bool CsvBase<Char, Delimiter, LineEnd, Quote>::isTrimChar(Char c) const {
  if (c == 0) return false;
  for (std::int32_t n = 0; n < kTrimCapacity && trimChars_[n] != 0; ++n) {
    if (trimChars_[n] == c) return true;
  }
  return false;
}

template <typename Char, int Delimiter, int LineEnd, int Quote>
void CsvBase<Char, Delimiter, LineEnd, Quote>::rewind() {
  field_[0] = 0;
  for (Char& c : trimChars_) c = 0;
  // The stored text as setData left it: a reader that skips a byte-order
  // mark has already skipped it, and must not lose another unit here.
  position_ = 0;
}

// ---- Csv ------------------------------------------------------------------------

Csv::Csv() { setTrimChars(" \t"); }

Csv::Csv(const char* data, std::int32_t size) : CsvBase(data, size) { setTrimChars(" \t"); }

// ---- CsvTabU16 --------------------------------------------------------------------

CsvTabU16::CsvTabU16() { setTrimChars(u" "); }

CsvTabU16::CsvTabU16(const char16_t* data, std::int32_t size) : CsvBase(data, size) {
  setTrimChars(u" ");
  CsvTabU16::setData(data, size);
}

void CsvTabU16::setData(const char16_t* data, std::int32_t size) {
  if (data && size > 0) {
    CsvBase::setData(data + 1, size - 1);
  } else {
    CsvBase::setData(data, size);
  }
}

template class CsvBase<char, 9, 13, 34>;
template class CsvBase<char, 44, 13, 34>;
template class CsvBase<char16_t, 9, 13, 124>;
template class CsvBase<char, 9, 10, 34>;
template class CsvBase<char, 45, 13, 34>;
template class CsvBase<char, 47, 13, 34>;
template class CsvBase<char, 58, 13, 34>;
template class CsvBase<char, 124, 13, 34>;
template class CsvBase<char16_t, 9, 13, 34>;
template class CsvBase<char16_t, 44, 13, 34>;
template class CsvBase<char16_t, 58, 13, 34>;
template class CsvBase<char16_t, 124, 13, 34>;

}  // namespace ovn
