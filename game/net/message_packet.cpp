/*
 * Turns a message into a fixed-size payload for the other machines and turns an arriving payload
 * back into a posted message. Both directions use the same offsets: a count byte for a list, then
 * a block of five entries at a fixed place. The sender cuts long lists but writes their size, and
 * the receiver takes only lists that came whole. Receiving needs a running session and a message
 * system; without either the packet is consumed with no effect.
 */
#include "game/net/message_packet.h"

#include <cstring>

#include "engine/app/message/message_network.h"
#include "engine/app/message/message_system.h"
#include "engine/core/byte_order.h"
#include "engine/online/matching.h"

namespace vask {

namespace {

constexpr std::uint32_t kCategoryOffset = 0;
constexpr std::uint32_t kCodeOffset = 4;
constexpr std::uint32_t kTagOffset = 8;
constexpr std::uint32_t kCountIntsB = 12;
constexpr std::uint32_t kCountIntsA = 13;
constexpr std::uint32_t kCountFloats = 14;
constexpr std::uint32_t kCountVectors = 15;
constexpr std::uint32_t kCountBools = 16;
constexpr std::uint32_t kIntsBOffset = 20;
constexpr std::uint32_t kIntsAOffset = 40;
constexpr std::uint32_t kFloatsOffset = 60;
// Vectors take 12 bytes each, so five of them end at 140, where the bools begin.
constexpr std::uint32_t kVectorsOffset = 80;
constexpr std::uint32_t kBoolsOffset = 140;

void writeI32(std::uint8_t* p, std::int32_t v) { ovn::storeLittleEndian32(p, static_cast<std::uint32_t>(v)); }
std::int32_t readI32(const std::uint8_t* p) { return static_cast<std::int32_t>(ovn::loadLittleEndian32(p)); }
void writeF32(std::uint8_t* p, float v) {
  // Copying the bytes keeps the float's exact bit pattern and avoids reading it through a pointer
  // of another type.
  std::uint32_t bits;
  std::memcpy(&bits, &v, 4);
  ovn::storeLittleEndian32(p, bits);
}
float readF32(const std::uint8_t* p) {
  const std::uint32_t bits = ovn::loadLittleEndian32(p);
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}

// The size saturates rather than wraps: a plain cast would turn 259 into 3, and the receiver would
// take a cut list for a whole one of three entries.
std::uint8_t countByte(std::uint32_t size) { return static_cast<std::uint8_t>(size < 255 ? size : 255); }
std::uint32_t slotsToWrite(std::uint32_t size) { return size < kMessagePacketSlots ? size : kMessagePacketSlots; }
// Entries to read back: the count when it is 1 to 5, else none.
std::uint32_t slotsToRead(std::uint8_t count) { return count <= kMessagePacketSlots ? count : 0; }

}  // namespace

void packMessagePacket(void* payload, std::int32_t category, std::int32_t code,
                       const message::messageData* message) {
  auto* out = static_cast<std::uint8_t*>(payload);
  // Unused slots and the gap at 17 to 19 stay zero. A null message therefore still gives a valid
  // payload, with tag 0 and five empty lists.
  std::memset(out, 0, message::kMessagePacketSize);
  writeI32(out + kCategoryOffset, category);
  writeI32(out + kCodeOffset, code);
  if (!message) return;
  const message::appendData& data = message->data;
  writeI32(out + kTagOffset, data.tag);

  out[kCountIntsB] = countByte(data.intsB.size());
  out[kCountIntsA] = countByte(data.intsA.size());
  out[kCountFloats] = countByte(data.floats.size());
  out[kCountVectors] = countByte(data.vectors.size());
  out[kCountBools] = countByte(data.bools.size());

  for (std::uint32_t i = 0; i < slotsToWrite(data.intsB.size()); ++i) {
    writeI32(out + kIntsBOffset + 4 * i, data.intsB.at(i));
  }
  for (std::uint32_t i = 0; i < slotsToWrite(data.intsA.size()); ++i) {
    writeI32(out + kIntsAOffset + 4 * i, data.intsA.at(i));
  }
  for (std::uint32_t i = 0; i < slotsToWrite(data.floats.size()); ++i) {
    writeF32(out + kFloatsOffset + 4 * i, data.floats.at(i));
  }
  for (std::uint32_t i = 0; i < slotsToWrite(data.vectors.size()); ++i) {
    const ovn::math::Vector4 v = data.vectors.at(i);
    std::uint8_t* slot = out + kVectorsOffset + 12 * i;
    writeF32(slot, v.x);
    writeF32(slot + 4, v.y);
    writeF32(slot + 8, v.z);
  }
  for (std::uint32_t i = 0; i < slotsToWrite(data.bools.size()); ++i) {
    writeI32(out + kBoolsOffset + 4 * i, data.bools.at(i) != 0 ? 1 : 0);
  }
}

bool receiveMessagePacket(std::uint16_t /*type*/, std::int32_t sender, const void* payload, std::uint32_t length) {
  // Only a whole packet from another member of the session is taken.
  if (!payload || length != message::kMessagePacketSize) return true;
  ovn::Matching* matching = ovn::Matching::getInstance();
  // The sender must be a present member other than this machine. The result is still true, since
  // it says that the packet is consumed, not that it was posted.
  if (!matching || !matching->isMemberPresent(sender) || matching->isOwnIndex(sender)) return true;
  message::MessageSystem* system = message::MessageSystem::getInstance();
  if (!system) return true;

  const auto* in = static_cast<const std::uint8_t*>(payload);
  message::appendData data;
  for (std::uint32_t i = 0; i < slotsToRead(in[kCountIntsB]); ++i) data.intsB.push(readI32(in + kIntsBOffset + 4 * i));
  for (std::uint32_t i = 0; i < slotsToRead(in[kCountIntsA]); ++i) data.intsA.push(readI32(in + kIntsAOffset + 4 * i));
  for (std::uint32_t i = 0; i < slotsToRead(in[kCountFloats]); ++i) {
    data.floats.push(readF32(in + kFloatsOffset + 4 * i));
  }
  for (std::uint32_t i = 0; i < slotsToRead(in[kCountVectors]); ++i) {
    const std::uint8_t* slot = in + kVectorsOffset + 12 * i;
    // w does not travel and is set to 0.
    data.vectors.push(ovn::math::Vector4{readF32(slot), readF32(slot + 4), readF32(slot + 8), 0.0f});
  }
  for (std::uint32_t i = 0; i < slotsToRead(in[kCountBools]); ++i) {
    // Only an exact 1 counts as true; 2 or -1 from a peer becomes 0.
    data.bools.push(readI32(in + kBoolsOffset + 4 * i) == 1 ? 1 : 0);
  }
  data.routing = message::ROUTE_LOCAL;
  data.tag = readI32(in + kTagOffset);
  // The sender is the index handed in with the packet, not something read from the payload.
  data.sender = sender;
  system->post(readI32(in + kCategoryOffset), readI32(in + kCodeOffset), &data, 0, -1);
  return true;
}

}  // namespace vask
