#pragma once
// Packet records: the unit of the packet layer's datagrams.
//
// A record is an 8-byte header followed by its payload; its size is a
// multiple of 4. Header (little-endian):
//   0 u16 size of the whole record (8 + payload length rounded up to 4)
//   2 u16 sequence number (in an acknowledgement: the number acknowledged)
//   4 u8  kind bits (PacketKind)
//   5 i8  member index of the member that created the record
//   6 u16 type (system packet type, event or one-time packet type, sync id)
// The helpers read and write these fields at a record's address; the caller
// guarantees that the 8 header bytes are there.

#include <cstdint>
#include <cstring>

namespace ovn {

// Kind bits of a record.
enum PacketKind : std::uint8_t {
  KIND_RELIABLE = 0x01,  // acknowledged, resent until acknowledged
  KIND_ORDERED = 0x02,   // older records are dropped, reliable ones wait their turn
  KIND_RELAY = 0x04,     // sent through the host, which forwards it
  KIND_ONETIME = 0x08,   // to the one-time handler
  KIND_EVENT = 0x10,     // to the event handler
  KIND_SYNC = 0x20,      // to the sync receiver of the record's type
  KIND_SYSTEM = 0x40,    // handled by the packet layer itself
  KIND_ACK = 0x80,       // an acknowledgement; no payload
};

// The kind of every event packet: reliable, ordered, event.
inline constexpr std::uint8_t kEventPacketKind = KIND_RELIABLE | KIND_ORDERED | KIND_EVENT;

inline constexpr std::uint32_t kRecordHeaderSize = 8;

namespace packet_record {

inline std::uint16_t readU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline void writeU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

// 8 + length rounded up to a multiple of 4, in 64 bits.
inline std::uint64_t sizeForPayload(std::uint64_t length) {
  return kRecordHeaderSize + ((length + 3) & ~std::uint64_t{3});
}

inline std::uint16_t size(const std::uint8_t* record) { return readU16(record); }
inline std::uint16_t sequence(const std::uint8_t* record) { return readU16(record + 2); }
inline std::uint8_t kind(const std::uint8_t* record) { return record[4]; }
inline std::int8_t sender(const std::uint8_t* record) { return static_cast<std::int8_t>(record[5]); }
inline std::uint16_t type(const std::uint8_t* record) { return readU16(record + 6); }
inline const std::uint8_t* payload(const std::uint8_t* record) { return record + kRecordHeaderSize; }
inline std::uint8_t* payload(std::uint8_t* record) { return record + kRecordHeaderSize; }
// The header's fields at once, read from one copy of its 8 bytes.
struct Header {
  std::uint16_t size;
  std::uint16_t sequence;
  std::uint8_t kind;
  std::int8_t sender;
  std::uint16_t type;
};
inline Header header(const std::uint8_t* record) {
  std::uint8_t bytes[kRecordHeaderSize];
  std::memcpy(bytes, record, sizeof bytes);
  return {size(bytes), sequence(bytes), kind(bytes), sender(bytes), type(bytes)};
}
// The record after this one (record + size).
inline const std::uint8_t* next(const std::uint8_t* record) { return record + size(record); }

inline void setSize(std::uint8_t* record, std::uint16_t v) { writeU16(record, v); }
inline void setSequence(std::uint8_t* record, std::uint16_t v) { writeU16(record + 2, v); }
inline void setKind(std::uint8_t* record, std::uint8_t v) { record[4] = v; }
inline void setSender(std::uint8_t* record, std::int8_t v) { record[5] = static_cast<std::uint8_t>(v); }
inline void setType(std::uint8_t* record, std::uint16_t v) { writeU16(record + 6, v); }

// The 16-bit sum of length bytes (a datagram trailer's check), taken eight
// bytes at a time: the datagrams of a frame are summed when sent and again
// when received.
inline std::uint16_t byteSum(const std::uint8_t* bytes, std::uint64_t length) {
  constexpr std::uint64_t kLanes = 0x00FF00FF00FF00FFull;
  // Four 16-bit lanes, each gaining at most 510 a word: 128 words fit.
  constexpr std::uint64_t kWordsPerFold = 128;
  const std::uint64_t words = length / 8;
  std::uint64_t total = 0;
  for (std::uint64_t w = 0; w < words;) {
    const std::uint64_t stop = words - w < kWordsPerFold ? words : w + kWordsPerFold;
    std::uint64_t lanes = 0;
    // Four words a step, then the rest one at a time.
    for (; stop - w >= 4; w += 4) {
      std::uint64_t word[4];
      std::memcpy(word, bytes + w * 8, sizeof word);
      lanes += (word[0] & kLanes) + (word[0] >> 8 & kLanes) + (word[1] & kLanes) + (word[1] >> 8 & kLanes) +
               (word[2] & kLanes) + (word[2] >> 8 & kLanes) + (word[3] & kLanes) + (word[3] >> 8 & kLanes);
    }
    for (; w < stop; ++w) {
      std::uint64_t word;
      std::memcpy(&word, bytes + w * 8, sizeof word);
      lanes += (word & kLanes) + (word >> 8 & kLanes);
    }
    total += (lanes & 0xFFFF) + (lanes >> 16 & 0xFFFF) + (lanes >> 32 & 0xFFFF) + (lanes >> 48);
  }
  for (std::uint64_t i = words * 8; i < length; ++i) total += bytes[i];
  return static_cast<std::uint16_t>(total);
}

}  // namespace packet_record
}  // namespace ovn
