// Delimited text: a reader instance of the library, picked by the first
// byte, over the rest (the wide ones over the bytes taken as UTF-16 code
// units). It reads the text line by line and field by field, then again
// from a copy, after a rewind and with trimming on. Fields must stay terminated inside their
// buffer, positions inside the text, and every line move must make progress.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/delimited_text.h"
#include "fuzz/check.h"

namespace {

using ovn::fuzz::require;

// Readers 0 to 6 take the bytes as narrow text, 7 to 12 as UTF-16.
constexpr std::uint8_t kNarrowReaders = 7;
constexpr std::uint8_t kReaders = 13;

template <typename Char>
OVN_FUZZ_UNTRACED std::uint32_t fieldLength(const Char* field) {
  for (std::uint32_t n = 0; n < 1024; ++n) {
    if (field[n] == 0) return n;
  }
  std::abort();
}

template <typename Reader, typename Char>
void readAll(Reader& reader, bool trimmed) {
  const std::uint64_t size = static_cast<std::uint64_t>(reader.size());
  const std::int32_t lineEnds = reader.countLineEnds();
  std::int32_t lines = 0;
  for (;;) {
    for (int f = 0; f < 16; ++f) {
      const std::uint32_t before = reader.getPosition();
      const Char* field = reader.nextField();
      require(field == reader.getField());
      const std::uint32_t length = fieldLength(field);
      if (trimmed && length > 0) require(!reader.isTrimChar(field[0]));
      require(reader.getPosition() <= size);
      if (before <= size) require(reader.getPosition() >= before);
      if (reader.getPosition() == before) break;
    }
    const std::uint32_t before = reader.getPosition();
    const bool more = reader.nextLine();
    require(reader.getPosition() <= size + 1);
    if (!more) break;
    require(reader.getPosition() > before && reader.getPosition() < size);
    ++lines;
    require(lines <= lineEnds);
  }
}

template <typename Reader, typename Char>
void drive(const Char* text, std::int32_t size) {
  Reader reader(text, size);
  require(reader.size() >= 0 && reader.size() <= size);
  readAll<Reader, Char>(reader, false);

  // A copy taken halfway reads on without moving the original.
  reader.rewind();
  reader.setPosition(static_cast<std::uint32_t>(reader.size() / 2));
  Reader copy = reader;
  readAll<Reader, Char>(copy, false);
  require(reader.getPosition() == static_cast<std::uint32_t>(reader.size() / 2));

  reader.rewind();
  const Char trim[] = {Char(' '), Char('\t'), Char('"'), Char(0)};
  reader.setTrimChars(trim);
  reader.setTrimEnabled(true);
  readAll<Reader, Char>(reader, true);

  reader.setPosition(0xFFFFFFFFu);
  require(reader.nextField()[0] == 0);
  require(!reader.nextLine());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 0x7FFFFFFFu) return 0;
  // The first byte picks the reader (each input drives one, not fourteen).
  const std::uint8_t reader = data[0] % kReaders;
  ++data;
  --size;
  if (reader < kNarrowReaders) {
    // Exact copies, so that a read past the end is caught by the sanitizer.
    std::vector<char> narrow(data, data + size);
    const auto n = static_cast<std::int32_t>(size);
    switch (reader) {
      case 0: drive<ovn::CsvBase<char, 9, 13, 34>, char>(narrow.data(), n); break;
      case 1: drive<ovn::Csv, char>(narrow.data(), n); break;
      case 2: drive<ovn::CsvBase<char, 9, 10, 34>, char>(narrow.data(), n); break;
      case 3: drive<ovn::CsvBase<char, 45, 13, 34>, char>(narrow.data(), n); break;
      case 4: drive<ovn::CsvBase<char, 47, 13, 34>, char>(narrow.data(), n); break;
      case 5: drive<ovn::CsvBase<char, 58, 13, 34>, char>(narrow.data(), n); break;
      default: drive<ovn::CsvBase<char, 124, 13, 34>, char>(narrow.data(), n); break;
    }
    return 0;
  }
  std::vector<char16_t> wide(size / 2);
  if (!wide.empty()) std::memcpy(wide.data(), data, wide.size() * 2);
  const auto w = static_cast<std::int32_t>(wide.size());
  switch (reader - kNarrowReaders) {
    case 0: drive<ovn::CsvTabU16, char16_t>(wide.data(), w); break;
    case 1: drive<ovn::CsvBase<char16_t, 9, 13, 124>, char16_t>(wide.data(), w); break;
    case 2: drive<ovn::CsvBase<char16_t, 9, 13, 34>, char16_t>(wide.data(), w); break;
    case 3: drive<ovn::CsvBase<char16_t, 44, 13, 34>, char16_t>(wide.data(), w); break;
    case 4: drive<ovn::CsvBase<char16_t, 58, 13, 34>, char16_t>(wide.data(), w); break;
    default: drive<ovn::CsvBase<char16_t, 124, 13, 34>, char16_t>(wide.data(), w); break;
  }
  return 0;
}
