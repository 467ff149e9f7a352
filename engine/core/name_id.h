#pragma once
// Name ids: the 32-bit id by which the program names files in the pack
// archive, tables, columns and rows of keyed tables, bundle entries, joints
// and character codes.
//
// A name id is the CRC-32/BZIP2 of the name's bytes: polynomial 0x04C11DB7
// taken most significant bit first, initial value 0xFFFFFFFF, no reflection,
// final complement. Bytes are unsigned; there is no case folding and no path
// normalisation ("ABC" and "abc" differ). Ids are stored in the data files,
// so the value must never change.
//
// Threads: the functions keep no state and may be called on any thread.

#include <cstdint>

#include "engine/core/simple_string.h"

namespace ovn {

// The id of a NUL-terminated text. Eight bytes at a time through eight
// tables, no allocation: it runs on literal names all over the program. Null
// gives 0xFFFFFFFF (the initial value, not complemented); the empty text
// gives 0.
std::uint32_t crc32String(const char* text);

// The same over length bytes. Null data gives 0xFFFFFFFF; length 0 gives 0.
std::uint32_t crc32Buffer(const void* data, std::uint64_t length);

// The running form, for an id of bytes that are made while they are hashed:
// start from kNameIdStart, feed the bytes in order in pieces of any size,
// and complement the last state (~state) to get the id. Null data leaves
// the state as it is.
inline constexpr std::uint32_t kNameIdStart = 0xFFFFFFFFu;
std::uint32_t crc32Update(std::uint32_t state, const void* data, std::uint64_t length);

// The same value as crc32String, computed bit by bit without the table.
// Meant for checking the table; null gives 0xFFFFFFFF like the table form.
std::uint32_t crc32StringBitwise(const char* text);

// The same value computed at compile time, bit by bit: the ids that screens
// keep as constants are fixed when the program is built, so no start-up
// order between static objects matters for them.
constexpr std::uint32_t crc32Constant(const char* text) {
  if (!text) return kNameIdStart;
  std::uint32_t crc = kNameIdStart;
  for (; *text != '\0'; ++text) {
    crc ^= static_cast<std::uint32_t>(static_cast<unsigned char>(*text)) << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return ~crc;
}

// A name kept with its id. The id is 0 while no name is set.
// Copying copies the name deeply and the id by value.
class NamedId {
public:
  NamedId() = default;

  // The id becomes 0. A null text changes nothing else (the old name stays);
  // otherwise the name is assigned and, when it is not empty, the id becomes
  // its name id.
  void set(const char* text);

  const SimpleString& name() const { return name_; }
  const char* c_str() const { return name_.c_str(); }
  std::uint32_t id() const { return id_; }

  bool operator==(std::uint32_t id) const { return id_ == id; }

private:
  SimpleString name_;
  std::uint32_t id_ = 0;
};

// A fixed-size name: a 32-byte character field followed by its name id, the
// way actors keep their names.
struct FixedName {
  static constexpr std::uint64_t kCapacity = 32;

  char text[kCapacity] = {};
  std::uint32_t id = 0;

  // Zeroes the field, copies source with its NUL but at most 31 characters
  // (a longer text is cut), and sets id to the name id of what was kept. A
  // null source leaves an empty name with id 0.
  void set(const char* source);
};

}  // namespace ovn
