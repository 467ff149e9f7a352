/*
 * Checks capture and health packets and passes their values to an applier that the game installed.
 * install hooks a small forwarding function into the one-time packet layer, which then calls
 * receive; length, sender and values are tested before anything is recorded or applied.
 */
#include "game/net/gadget_packets.h"

#include <cmath>
#include <cstring>

#include "engine/online/matching.h"
#include "game/net/onetime_packet_manager.h"

namespace vask {

namespace {

CapturePacketReceiver::Apply captureApply = nullptr;
HealthPacketReceiver::Apply healthApply = nullptr;
std::int32_t capturerReceived = -1;

// Only the host runs the gadgets' logic; a packet from anyone else is forged
// or stale.
bool fromHost(std::int32_t sender) {
  // Without a session no sender counts as the host, so packets are refused.
  const ovn::Matching* session = ovn::Matching::getInstance();
  return session && sender >= 0 && session->isHostIndex(sender);
}

void receiveCapture(std::int32_t sender, const void* payload, std::uint32_t length) {
  CapturePacketReceiver::receive(sender, payload, length);
}

void receiveHealth(std::int32_t sender, const void* payload, std::uint32_t length) {
  HealthPacketReceiver::receive(sender, payload, length);
}

}  // namespace

void CapturePacketReceiver::install(Apply apply) {
  captureApply = apply;
  // Reset on install and on removal, so that no value from an earlier use remains. A packet may
  // carry -1 as well, so -1 does not prove that none arrived.
  capturerReceived = -1;
  OnetimePacketManager::setReceiver(OnetimePacketManager::kTypeCaptureState, apply ? &receiveCapture : nullptr);
}

std::int32_t CapturePacketReceiver::lastCapturer() { return capturerReceived; }

bool CapturePacketReceiver::receive(std::int32_t sender, const void* payload, std::uint32_t length) {
  if (length != kLength || !payload || !fromHost(sender)) return false;
  std::uint32_t nameId = 0;
  std::int32_t capturer = 0;
  // Copied bytewise because the payload need not be aligned for its fields.
  std::memcpy(&nameId, payload, 4);
  std::memcpy(&capturer, static_cast<const std::uint8_t*>(payload) + 4, 4);
  if (capturer < -1 || capturer > 2) return false;
  // Stored before the applier runs, so that lastCapturer already gives the new value inside it.
  capturerReceived = capturer;
  if (captureApply) captureApply(nameId, capturer);
  return true;
}

void HealthPacketReceiver::install(Apply apply) {
  healthApply = apply;
  OnetimePacketManager::setReceiver(OnetimePacketManager::kTypeBaseHealth, apply ? &receiveHealth : nullptr);
}

bool HealthPacketReceiver::receive(std::int32_t sender, const void* payload, std::uint32_t length) {
  if (length != kLength || !payload || !fromHost(sender)) return false;
  float health = 0.0f;
  float maxHealth = 0.0f;
  std::uint32_t nameHash = 0;
  const auto* bytes = static_cast<const std::uint8_t*>(payload);
  std::memcpy(&health, bytes, 4);
  std::memcpy(&maxHealth, bytes + 4, 4);
  std::memcpy(&nameHash, bytes + 8, 4);
  // NaN compares false with 0, so the sign tests alone would let it through.
  if (!std::isfinite(health) || !std::isfinite(maxHealth) || health < 0.0f || maxHealth < 0.0f) return false;
  if (healthApply) healthApply(health, maxHealth, nameHash);
  return true;
}

}  // namespace vask
