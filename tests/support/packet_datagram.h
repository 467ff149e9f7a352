#pragma once
// Datagrams of the packet layer for tests and fuzz seeds. Header-only.
//
// build(): records (header fields and payload, padded to a multiple of 4)
// followed by the trailer (size 0, byte sum, 0x00, 0xFF, byte count).
// seal(): rewrites the trailer of bytes after an edit. parse(): the records
// of a datagram and whether its trailer checks out.

#include <cstdint>
#include <vector>

#include "engine/online/packet_record.h"

namespace ovn::test {

struct RecordSpec {
  std::uint16_t sequence = 0;
  std::uint8_t kind = 0;
  std::int8_t sender = 0;
  std::uint16_t type = 0;
  std::vector<std::uint8_t> payload;
};

struct Datagram {
  struct Record {
    std::uint16_t size;
    std::uint16_t sequence;
    std::uint8_t kind;
    std::int8_t sender;
    std::uint16_t type;
    std::vector<std::uint8_t> payload;
  };
  bool valid = false;
  std::vector<Record> records;

  static void seal(std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < 8) return;
    const std::size_t body = bytes.size() - 8;
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < body; ++i) sum = static_cast<std::uint16_t>(sum + bytes[i]);
    std::uint8_t* trailer = bytes.data() + body;
    packet_record::setSize(trailer, 0);
    packet_record::setSequence(trailer, sum);
    trailer[4] = 0x00;
    trailer[5] = 0xFF;
    packet_record::setType(trailer, static_cast<std::uint16_t>(body));
  }

  static std::vector<std::uint8_t> build(const std::vector<RecordSpec>& records) {
    std::vector<std::uint8_t> bytes;
    for (const RecordSpec& r : records) {
      const std::size_t at = bytes.size();
      const std::size_t size = packet_record::sizeForPayload(r.payload.size());
      bytes.resize(at + size, 0);
      std::uint8_t* record = bytes.data() + at;
      packet_record::setSize(record, static_cast<std::uint16_t>(size));
      packet_record::setSequence(record, r.sequence);
      packet_record::setKind(record, r.kind);
      packet_record::setSender(record, r.sender);
      packet_record::setType(record, r.type);
      for (std::size_t i = 0; i < r.payload.size(); ++i) record[8 + i] = r.payload[i];
    }
    bytes.resize(bytes.size() + 8, 0);
    seal(bytes);
    return bytes;
  }

  static Datagram parse(const std::vector<std::uint8_t>& bytes) {
    Datagram d;
    if (bytes.size() < 9) return d;
    std::vector<std::uint8_t> copy = bytes;
    seal(copy);
    d.valid = copy == bytes;
    const std::size_t body = bytes.size() - 8;
    std::size_t at = 0;
    while (at + 8 <= body) {
      const std::uint8_t* r = bytes.data() + at;
      const std::uint16_t size = packet_record::size(r);
      if (size < 8 || at + size > body) break;
      d.records.push_back({size, packet_record::sequence(r), packet_record::kind(r), packet_record::sender(r),
                           packet_record::type(r), std::vector<std::uint8_t>(r + 8, r + size)});
      at += size;
    }
    return d;
  }
};

}  // namespace ovn::test
