#pragma once
// UnicodeHelper: converts between UTF-8, code page 932 (the Windows form of
// Shift-JIS) and UTF-16.
//
// A process-wide singleton made once at application start-up and destroyed
// at shutdown. Its two tables are filled in the constructor and never change
// afterwards, so conversions may run on any thread.
//
// Every buffer conversion takes a destination, a source text (ending in a
// zero) and the destination's capacity (units for UTF-16, bytes otherwise),
// and returns the units or bytes written including the terminating zero.
// Null destination or source, or a capacity of 0, writes nothing and returns
// 0. A conversion stops at the source's terminator or when capacity - 1
// units/bytes are written, and never starts a character that does not fit
// whole: a surrogate pair or a multi-byte sequence that would cross the
// capacity is left out, and so is one cut off by the end of the source.
// The output is therefore always a prefix of what a larger capacity gives.
//
// A code page 932 code or UTF-16 unit without an entry converts to 0 (one
// zero unit, or two zero bytes), which ends the text for later readers.
//
// The forms that fill a string convert into a buffer, return what the buffer
// conversion returned, and keep the text up to the buffer's first zero.

#include <cstdint>
#include <string>

namespace ovn {

class SimpleString;
class SimpleStringWide;

namespace detail {
// The built-in list: the double-byte characters of code page 932 as
// {code (lead byte high), UTF-16 unit}, sorted by code (cp932_table.cpp).
struct Cp932Pair {
  std::uint16_t code;
  std::uint16_t unit;
};
extern const std::uint32_t kCp932PairCount;
extern const Cp932Pair kCp932Pairs[];
}  // namespace detail

class UnicodeHelper {
public:
  // The singleton; null outside create() .. destroy().
  static UnicodeHelper* instance_;

  // Makes the singleton (tag "UnicodeHelper", current allocator) unless it
  // exists; on exhausted memory instance_ stays null.
  static void create();
  static void destroy();

  UnicodeHelper(const UnicodeHelper&) = delete;
  UnicodeHelper& operator=(const UnicodeHelper&) = delete;

  // Code page 932 to UTF-16. A byte below 0x80 is one unit, and so is a
  // half-width katakana byte (0xA1 to 0xDF: U+FF61 to U+FF9F); any other
  // byte is a lead byte read together with the byte after it.
  std::uint64_t multiByteToWide(char16_t* dst, const char* src, std::uint64_t capacity) const;
  // Through a buffer of 2,048 units: the result holds at most 2,047 units.
  // A null source gives an empty text and 0.
  std::uint64_t multiByteToWideStd(std::u16string& dst, const char* src) const;

  // UTF-16 to code page 932. A unit below 0x80 is one byte, and so is a
  // half-width katakana (U+FF61 to U+FF9F); any other unit is the two bytes
  // of its code, lead byte first. The JIS forms of a few characters (the
  // wave dash U+301C, the em dash U+2014, the minus U+2212, ...) take the
  // code of the character 932 has for them.
  std::uint64_t wideToMultiByte(char* dst, const char16_t* src, std::uint64_t capacity) const;
  // Through a buffer of 2,048 bytes: the result holds at most 2,047 bytes.
  std::uint64_t wideToMultiByteStd(std::string& dst, const char16_t* src) const;

  // UTF-8 to UTF-16 without validation of continuation bytes. Code points
  // above U+FFFF become surrogate pairs; five- and six-byte forms, stray
  // continuation bytes, 0xFE and 0xFF are skipped.
  std::uint64_t utf8ToWide(char16_t* dst, const char* src, std::uint64_t capacity) const;
  // Whole texts (a buffer of length + 1 units always suffices). A null
  // source gives an empty text and 0.
  std::uint64_t utf8ToWideStd(std::u16string& dst, const char* src) const;
  // Through a heap buffer tagged "convertStrBuff", freed afterwards.
  std::uint64_t convertStrBuff(SimpleStringWide& dst, const char* src) const;

  // UTF-16 to UTF-8. A high surrogate followed by a low one is a pair,
  // written as four bytes; a lone surrogate is dropped (one right before
  // the terminator ends the text).
  std::uint64_t wideToUtf8(char* dst, const char16_t* src, std::uint64_t capacity) const;
  // Whole texts (a buffer of 3 × length + 1 bytes always suffices). A null
  // source gives an empty text and 0.
  std::uint64_t wideToUtf8Std(std::string& dst, const char16_t* src) const;
  std::uint64_t wideToUtf8Simple(SimpleString& dst, const char16_t* src) const;

private:
  UnicodeHelper();
  ~UnicodeHelper() = default;
  void fillTables();

  // (lead byte - 0x80) × 256 + trail byte -> UTF-16 unit, 0 for none.
  std::uint16_t codeToUnicode_[32768];
  // UTF-16 unit -> code (lead byte high), 0 for none; where several codes
  // share a unit the highest one wins. Half-width katakana are not in
  // either table.
  std::uint16_t unicodeToCode_[65536];
};

}  // namespace ovn
