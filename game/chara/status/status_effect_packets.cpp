/*
 * Packs status effect requests into fixed byte layouts, unpacks them, and applies those that
 * arrive from peers. Writers and readers share the same offsets and must be changed together. On
 * arrival, receiveStart and receiveEnd unpack the payload, check the slot, find the block through
 * senderBlock and then call apply or clear on it. The lookup they rely on is file-wide state, set
 * along with the receivers by installStatusEffectPacketReceivers.
 */
#include "game/chara/status/status_effect_packets.h"

#include <cstring>

#include "engine/core/byte_order.h"
#include "engine/core/value_packing.h"
#include "game/net/event_packet_manager.h"

namespace vask {
namespace {

constexpr std::size_t kNameBytes = 32;
constexpr std::int32_t kMembers = 8;

StatusEffectPeerLookup peerLookup = nullptr;

// Keeps the low 16 bits, so the value must fit -32768..32767: -1 is stored as FF FF and reads back
// as -1, but 70000 would read back as 4464.
void put16(std::uint8_t* out, std::size_t offset, std::int32_t v) {
  ovn::storeLittleEndian16(out + offset, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
}
// A value of 2.5 travels as 250 and comes back as 2.5; anything finer than a hundredth is lost.
void putCenti(std::uint8_t* out, std::size_t offset, float v) { put16(out, offset, ovn::math::packCenti(v)); }
std::int16_t get16(const std::uint8_t* in, std::size_t offset) {
  return static_cast<std::int16_t>(ovn::loadLittleEndian16(in + offset));
}
// Divided by 100: the nearest float to the value the peer sent.
float getCenti(const std::uint8_t* in, std::size_t offset) { return static_cast<float>(get16(in, offset)) / 100.0f; }

void copyName(char* out, const std::uint8_t* in) {
  std::memcpy(out, in, kNameBytes);
  // Overwrites the last byte whatever the sender put there, so the name ends within its buffer.
  out[kNameBytes - 1] = '\0';
}

// The block of the sender's own hero, when the packet is about it.
StatusEffectBlock* senderBlock(std::int32_t sender, std::uint8_t netIndex) {
  // An owner without a net index (-1) is written as 255, which equals no sender in 0..7, so such a
  // packet is dropped here.
  if (!peerLookup || sender < 0 || sender >= kMembers || netIndex != sender) return nullptr;
  return peerLookup(sender);
}

void receiveStart(std::int32_t sender, const void* payload, std::uint32_t length) {
  std::uint8_t netIndex = 0;
  std::uint32_t flags = 0;
  StatusEffectRequest request;
  if (!readStatusEffectStartPacket(static_cast<const std::uint8_t*>(payload), length, netIndex, flags, request)) return;
  if (request.slot < 0 || request.slot >= StatusEffectBlock::kSlotCount) return;
  StatusEffectBlock* block = senderBlock(sender, netIndex);
  // Never sent on: a peer's request is applied here only.
  if (block) block->apply(request, flags & ~StatusEffectBlock::kBroadcast);
}

void receiveEnd(std::int32_t sender, const void* payload, std::uint32_t length) {
  std::uint8_t netIndex = 0;
  std::int32_t slot = -1;
  if (!readStatusEffectEndPacket(static_cast<const std::uint8_t*>(payload), length, netIndex, slot)) return;
  if (slot < 0 || slot >= StatusEffectBlock::kSlotCount) return;
  // Passing false keeps the end from being sent out again. A slot that is idle here is left alone
  // by clear.
  if (StatusEffectBlock* block = senderBlock(sender, netIndex)) block->clear(slot, false);
}

}  // namespace

void writeStatusEffectStartPacket(std::uint8_t out[kStatusEffectStartPacketSize], std::int32_t netIndex,
                                  const StatusEffectRequest& request, std::uint32_t flags) {
  // Zeroing first gives the unused bytes a fixed content and supplies the terminators of the two
  // names.
  std::memset(out, 0, kStatusEffectStartPacketSize);
  out[0] = static_cast<std::uint8_t>(netIndex);
  out[1] = static_cast<std::uint8_t>(flags & ~StatusEffectBlock::kBroadcast);
  put16(out, 2, request.slot);
  putCenti(out, 4, request.duration);
  put16(out, 6, request.sourceValue);
  // Value 0 lies at offset 8 and value 11 at 30, which ends just before node A at 32.
  for (std::int32_t i = 0; i < StatusEffectBlock::kValueCount; ++i) putCenti(out, 8 + 2 * i, request.values[i]);
  put16(out, 32, request.nodeA);
  put16(out, 34, request.nodeB);
  // Copies 31 of the 32 bytes, so byte 67 keeps its zero even when the source name fills its
  // field; byte 99 does the same for the second name.
  std::memcpy(out + 36, request.effectNameA, kNameBytes - 1);
  std::memcpy(out + 68, request.effectNameB, kNameBytes - 1);
}

bool readStatusEffectStartPacket(const std::uint8_t* in, std::size_t length, std::uint8_t& netIndex,
                                 std::uint32_t& flags, StatusEffectRequest& out) {
  if (!in || length != kStatusEffectStartPacketSize) return false;
  StatusEffectRequest r;
  r.slot = get16(in, 2);
  r.duration = getCenti(in, 4);
  r.sourceValue = get16(in, 6);
  for (std::int32_t i = 0; i < StatusEffectBlock::kValueCount; ++i) r.values[i] = getCenti(in, 8 + 2 * i);
  r.nodeA = get16(in, 32);
  r.nodeB = get16(in, 34);
  copyName(r.effectNameA, in + 36);
  copyName(r.effectNameB, in + 68);
  netIndex = in[0];
  flags = in[1];
  // The whole request is replaced, so nothing that the caller's object held before survives.
  out = r;
  return true;
}

void writeStatusEffectEndPacket(std::uint8_t out[kStatusEffectEndPacketSize], std::int32_t netIndex,
                                std::int32_t slot) {
  std::memset(out, 0, kStatusEffectEndPacketSize);
  out[0] = static_cast<std::uint8_t>(netIndex);
  put16(out, 2, slot);
}

bool readStatusEffectEndPacket(const std::uint8_t* in, std::size_t length, std::uint8_t& netIndex,
                               std::int32_t& slot) {
  if (!in || length != kStatusEffectEndPacketSize) return false;
  netIndex = in[0];
  slot = get16(in, 2);
  return true;
}

void installStatusEffectPacketReceivers(StatusEffectPeerLookup lookup) {
  // With null the stored lookup is cleared as well, and senderBlock then finds no block.
  peerLookup = lookup;
  EventPacketManager::setReceiver(kEventTypeStatusEffectStart, lookup ? &receiveStart : nullptr);
  EventPacketManager::setReceiver(kEventTypeStatusEffectEnd, lookup ? &receiveEnd : nullptr);
}

}  // namespace vask
