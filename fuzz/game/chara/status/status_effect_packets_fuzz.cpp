// Bytes as the payloads of event packets 35 and 36 (the first byte picks
// the type, the second the sending member; the length is the rest's): read,
// written back and read again to the same values (within the hundredth
// that truncation may lose), then delivered to the receivers, whose lookup
// finds the block of member 1's character. The block then counts down.
// Whatever the bytes, nothing is read past the payload, a slot outside
// 0..31 is never touched and nothing is sent on.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/check.h"
#include "game/chara/status/chara_status.h"
#include "game/chara/status/status_effect_block.h"
#include "game/chara/status/status_effect_packets.h"
#include "game/net/event_packet_manager.h"

namespace {

class Owner final : public vask::StatusEffectOwner {
public:
  Owner() {
    ovn::makeShared(ref_, new int(0));
    ref_.weakHandle(handle_);
    status_.setMaxHp(100.0f);
    status_.reset();
  }
  const ovn::WeakHandle& getSelfHandle() const override { return handle_; }
  vask::CharaStatus* getStatus() override { return &status_; }
  std::int32_t getNetIndex() const override { return 1; }
  bool statusEffectOwnerInPlay() const override { return true; }
  void attachStatusEffect(std::int32_t, std::uint32_t, std::int32_t, std::int32_t) override {}
  void detachStatusEffect(std::int32_t, std::int32_t) override {}
  void showAddedEffects() override {}

private:
  ovn::SharedRef ref_;
  ovn::WeakHandle handle_;
  vask::CharaStatus status_{nullptr};
};

vask::StatusEffectBlock& block() {
  static Owner owner;
  static vask::StatusEffectBlock* made = new vask::StatusEffectBlock(&owner, nullptr, nullptr);
  return *made;
}

vask::StatusEffectBlock* lookup(std::int32_t member) { return member == 1 ? &block() : nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vask::installStatusEffectPacketReceivers(&lookup);
  if (size < 2) return 0;
  const std::int32_t type = data[0] % 2 == 0 ? vask::kEventTypeStatusEffectStart : vask::kEventTypeStatusEffectEnd;
  const std::int32_t sender = data[1] % 4;
  const std::vector<std::uint8_t> payload(data + 2, data + size);
  const std::uint8_t* p = payload.empty() ? nullptr : payload.data();
  std::uint8_t index = 0;
  if (type == vask::kEventTypeStatusEffectStart) {
    std::uint32_t flags = 0;
    vask::StatusEffectRequest request;
    if (vask::readStatusEffectStartPacket(p, payload.size(), index, flags, request)) {
      ovn::fuzz::require(request.effectNameA[31] == '\0' && request.effectNameB[31] == '\0');
      std::uint8_t again[vask::kStatusEffectStartPacketSize];
      vask::writeStatusEffectStartPacket(again, index, request, flags);
      std::uint8_t index2 = 0;
      std::uint32_t flags2 = 0;
      vask::StatusEffectRequest back;
      ovn::fuzz::require(vask::readStatusEffectStartPacket(again, sizeof(again), index2, flags2, back));
      ovn::fuzz::require(index2 == index && flags2 == (flags & ~vask::StatusEffectBlock::kBroadcast));
      ovn::fuzz::require(back.slot == request.slot && back.sourceValue == request.sourceValue);
      // Truncation may lose one hundredth on the way back, never more.
      for (std::int32_t i = 0; i < vask::StatusEffectBlock::kValueCount; ++i) {
        ovn::fuzz::require(std::fabs(back.values[i] - request.values[i]) <= 0.0101f);
      }
      ovn::fuzz::require(std::strcmp(back.effectNameA, request.effectNameA) == 0);
    }
  } else {
    std::int32_t slot = -1;
    if (vask::readStatusEffectEndPacket(p, payload.size(), index, slot)) {
      ovn::fuzz::require(slot >= -32768 && slot <= 32767);
    }
  }
  vask::EventPacketManager::dispatch(static_cast<std::uint16_t>(type), sender, p,
                                     static_cast<std::uint32_t>(payload.size()));
  block().update(1.0f / 30.0f);
  return 0;
}
