#pragma once
// Delimited text tables: a pull reader over a delimited text that lies whole
// in memory. The caller asks for one field at a time (nextField) and moves to
// the next line when it wants to (nextLine).
//
// CsvBase<Char, Delimiter, LineEnd, Quote>:
// - Char is char (narrow text, read byte by byte) or char16_t (UTF-16 text,
//   read code unit by code unit). Delimiter, LineEnd and Quote are character
//   codes fixed per instance.
// - Narrow instances keep two-byte characters whole: a byte from 0x80 to
//   0x9F is a lead byte, and the byte after it is taken with it unexamined,
//   so a second byte equal to Quote, Delimiter or LineEnd has no meaning of
//   its own. Wide instances have no such rule.
// - Quoting: Quote turns quoting on and off anywhere inside a field and is
//   dropped; inside quotes a doubled Quote gives one Quote and Delimiter and
//   LineEnd are ordinary characters. An unterminated quote makes the rest of
//   the text one field and makes nextLine return false.
// - Line ends: LineEnd ends a field without being consumed (a second
//   nextField at a line end returns another empty field without moving);
//   nextLine moves past it, by 2 for a CR line end (the CR and the LF after
//   it: a bare LF is an ordinary character of a CR reader's fields, and a
//   bare CR swallows the character after it) and by 1 for an LF line end.
// - There are no comment lines, no header row and no escape other than the
//   doubled Quote; callers interpret the first field of each line.
//
// Bounds: nothing at or beyond size is ever read. A field holds at most 1,023
// characters and its NUL; the rest of a longer field is read past and
// dropped (a narrow two-byte character that does not fit whole is dropped
// whole), so the field is always a terminated prefix of the text's field.
//
// Ownership: the reader neither owns nor changes the text, which must outlive
// the reading, and allocates nothing. Copying a reader copies its text
// pointer, position, field, trim characters and trim flag; the copy reads on
// from the same place without moving the original.
//
// Threads: a reader is used by one thread; it has no shared state.

#include <cstdint>

namespace ovn {

template <typename Char, int Delimiter, int LineEnd, int Quote>
class CsvBase {
public:
  // Field buffer size in characters, the terminator included.
  static constexpr std::int32_t kFieldCapacity = 1024;
  // Trim character list size, the terminator included.
  static constexpr std::int32_t kTrimCapacity = 32;

  // No text: null data, size 0, position 0.
  CsvBase();
  // Field and trim characters cleared, trimming off, then as setData. The
  // tab, CR, double-quote narrow reader starts with a single space as its
  // trim characters.
  CsvBase(const Char* data, std::int32_t size);
  virtual ~CsvBase() = default;
  CsvBase(const CsvBase&) = default;
  CsvBase& operator=(const CsvBase&) = default;

  // Stores the text (size in characters) and sets position to 0. A null text
  // or a size below 1 is stored as no text.
  virtual void setData(const Char* data, std::int32_t size);

  // Reads the next field of the current line into the field buffer and
  // returns it (NUL-terminated). At the end of the text it returns an empty
  // field with position at size. With trimming on, the leading trim
  // characters of the field are removed.
  const Char* nextField();
  // Moves position past the next line end that lies outside quotes; true
  // when text remains after it. Reaching the end returns false with position
  // at size (a CR that is the last character leaves position at size + 1).
  bool nextLine();

  // The last field read (the empty text before the first).
  const Char* getField() const { return field_; }
  // The index of the next character to read.
  std::uint32_t getPosition() const { return position_; }
  // Any index; one at or past the end reads as the end of the text.
  void setPosition(std::uint32_t index) { position_ = index; }
  // The number of LineEnd characters from position to the end of the text
  // (quotes are not considered); 0 when position is at or past the end.
  std::int32_t countLineEnds() const;

  // Copies at most 31 characters of a NUL-terminated list (null gives the
  // empty list).
  void setTrimChars(const Char* text);
  void setTrimEnabled(bool on) { trimEnabled_ = on ? 1 : 0; }
  // True when c is one of the trim characters (never for the NUL).
  bool isTrimChar(Char c) const;

  // Clears the field and the trim characters and starts reading the stored
  // text again from its beginning.
  void rewind();

  const Char* data() const { return data_; }
  std::int32_t size() const { return size_; }

protected:
  const Char* data_ = nullptr;
  std::int32_t size_ = 0;
  std::uint32_t position_ = 0;
  Char field_[kFieldCapacity];
  Char trimChars_[kTrimCapacity];
  std::int32_t trimEnabled_ = 0;
};

// Comma-separated narrow text (comma, CR, double quote); starts with a space
// and a tab as its trim characters (trimming stays off unless enabled).
class Csv : public CsvBase<char, 44, 13, 34> {
public:
  Csv();
  Csv(const char* data, std::int32_t size);
};

// UTF-16 message tables (tab, CR, vertical bar as the quote). The first code
// unit of its text is the byte-order mark: setData skips it. Starts with a
// single space as its trim characters.
class CsvTabU16 : public CsvBase<char16_t, 9, 13, 124> {
public:
  CsvTabU16();
  CsvTabU16(const char16_t* data, std::int32_t size);
  // When size is above 0, stores the text from its second code unit with
  // size - 1; otherwise as the base.
  void setData(const char16_t* data, std::int32_t size) override;
};

// The twelve instances of the engine library, built in delimited_text.cpp.
extern template class CsvBase<char, 9, 13, 34>;
extern template class CsvBase<char, 44, 13, 34>;
extern template class CsvBase<char16_t, 9, 13, 124>;
extern template class CsvBase<char, 9, 10, 34>;
extern template class CsvBase<char, 45, 13, 34>;
extern template class CsvBase<char, 47, 13, 34>;
extern template class CsvBase<char, 58, 13, 34>;
extern template class CsvBase<char, 124, 13, 34>;
extern template class CsvBase<char16_t, 9, 13, 34>;
extern template class CsvBase<char16_t, 44, 13, 34>;
extern template class CsvBase<char16_t, 58, 13, 34>;
extern template class CsvBase<char16_t, 124, 13, 34>;

}  // namespace ovn
