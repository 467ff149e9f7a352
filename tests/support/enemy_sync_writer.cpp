/*
 * Converts enemy motion events to and from their 12 bytes and builds 40-byte status records.
 * Writer and reader of the motion event share one field order, so a change to either has to be
 * made in both.
 */
#include "tests/support/enemy_sync_writer.h"

#include "tests/support/byte_writer.h"

namespace ovn::test {
namespace {

constexpr std::size_t kMotionEventSize = 12;
constexpr std::size_t kStatusRecordSize = 40;

// Low byte first: the bytes 0x34, 0x12 give 0x1234.
std::uint16_t enemySyncWriterLoad16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

}  // namespace

std::vector<std::uint8_t> writeEnemyMotionEvent(const EnemyMotionEventFields& f) {
  ByteWriter w;
  w.u8(f.netIndex).u8(f.selector).u8(f.layerFlag).u8(f.keep).u16(f.motion);
  // The cast keeps the bit pattern, so -1 travels as 0xFFFF and the reader's cast back gives -1
  // again.
  for (std::int16_t v : {f.blendTime, f.frame, f.speed}) w.u16(static_cast<std::uint16_t>(v));
  return w.bytes();
}

bool readEnemyMotionEvent(const std::vector<std::uint8_t>& bytes, EnemyMotionEventFields& out) {
  // Checked before any byte is read; on a mismatch out keeps its old values.
  if (bytes.size() != kMotionEventSize) return false;
  const std::uint8_t* p = bytes.data();
  out.netIndex = p[0];
  out.selector = p[1];
  out.layerFlag = p[2];
  out.keep = p[3];
  out.motion = enemySyncWriterLoad16(p + 4);
  out.blendTime = static_cast<std::int16_t>(enemySyncWriterLoad16(p + 6));
  out.frame = static_cast<std::int16_t>(enemySyncWriterLoad16(p + 8));
  out.speed = static_cast<std::int16_t>(enemySyncWriterLoad16(p + 10));
  return true;
}

std::vector<std::uint8_t> writeEnemyStatusRecord(std::uint32_t word, std::uint32_t header) {
  ByteWriter w;
  w.u32(header).u32(word);
  // Header and word take 8 bytes, so 32 bytes of fill complete the record.
  w.fill(kStatusRecordSize - w.size());
  return w.bytes();
}

}  // namespace ovn::test
