// The hero's network state: the sync status record its copies on the peers
// are drawn from, and the area-change report.
#include <algorithm>
#include <cmath>

#include "engine/app/message/message_send.h"
#include "engine/core/byte_order.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/hero/hero.h"
#include "game/rules/values/message_observable.h"
#include "game/stage/area/area_loader.h"

namespace vask {

namespace {

// Offsets of the record's words.
constexpr std::size_t kHp = 4;
constexpr std::size_t kMaxHp = 8;
constexpr std::size_t kSyncWord = 12;
constexpr std::size_t kPartsWord = 16;
constexpr std::size_t kChainWord = 20;
constexpr std::size_t kFlagsWord = 24;
constexpr std::size_t kCountWord = 28;
constexpr std::size_t kSubArea = 32;
constexpr std::size_t kArea = 36;

// Word 16: the low 24 bits of the drawn-part mask, the chain kind above.
constexpr std::uint32_t kPartsLow = 0xFFFFFF;
constexpr std::uint32_t kChainKindShift = 24;
constexpr std::uint32_t kChainKindMax = 7;
constexpr std::uint32_t kPartsWordBits = 0x07FFFFFF;
// Word 20: chain level (7 bits), aura level (2 bits), chain hits (16 bits).
constexpr std::uint32_t kChainLevelMax = 0x7F;
constexpr std::uint32_t kAuraShift = 7;
constexpr std::uint32_t kAuraMax = 3;
constexpr std::uint32_t kChainHitsShift = 9;
constexpr std::uint32_t kChainHitsMax = 0xFFFF;
constexpr std::uint32_t kChainWordBits = 0x01FFFFFF;
// Word 24.
constexpr std::uint32_t kFlagsWordBits = 0x07FFFFFF;
constexpr std::uint32_t kBitFlags4High = 0x1;
constexpr std::uint32_t kAilmentsShift = 0;  // ailment k at bit k
constexpr std::uint32_t kBitSpecialRunning = 1u << 12;
constexpr std::uint32_t kBitOverdrive = 1u << 13;
constexpr std::uint32_t kBitFlags4Top = 1u << 14;
constexpr std::uint32_t kBitControllable = 1u << 15;
constexpr std::uint32_t kBitAutonomous = 1u << 16;
constexpr std::uint32_t kBitFlags5A = 1u << 17;
constexpr std::uint32_t kBitFlags5B = 1u << 18;
constexpr std::uint32_t kDealtShift = 19;
// Word 28: defeats taken (8 bits), skip, the drawn-part mask's top byte.
constexpr std::uint32_t kTakenMask = 0xFF;
constexpr std::uint32_t kPartsHighShift = 9;
constexpr std::uint32_t kCountWordBits = 0x1FFFF;

// The hero's bits the record carries.
constexpr std::uint32_t kFlags4High = 0x10000000;
constexpr std::uint32_t kFlags4Top = 0x80000000;
constexpr std::uint32_t kFlags5A = 0x40;
constexpr std::uint32_t kFlags5B = 0x80;
// flags: no area change is reported while it is set.
constexpr std::uint32_t kAreaReportHeld = 0x4000000;

std::uint32_t held(std::int64_t value, std::uint32_t max) {
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, 0, max));
}

std::uint32_t bit(bool on, std::uint32_t mask) { return on ? mask : 0u; }

void copyBit(std::uint32_t& word, std::uint32_t mask, bool on) { word = on ? (word | mask) : (word & ~mask); }

// The area of a received record: -1, or one the running area loader knows
// (without a loader nothing tells a known area from another).
bool knownArea(std::int32_t area) {
  if (area == -1) return true;
  const AreaLoader* loader = AreaLoader::instance();
  return !loader || loader->findArea(static_cast<std::uint32_t>(area)) != nullptr;
}

}  // namespace

void Hero::writeSyncStatus(std::uint8_t* record) {
  std::uint32_t counts = ovn::loadLittleEndian32(record + kCountWord);
  const bool skip = getControllerKind() == CON_NETWORK || isSuspended() || !(flags_ & kActorNetworkSynced);
  copyBit(counts, kSyncSkip, skip);
  if (skip) {
    ovn::storeLittleEndian32(record + kCountWord, counts);
    return;
  }
  ovn::storeLittleEndianFloat(record + kHp, status_.getHp());
  ovn::storeLittleEndianFloat(record + kMaxHp, status_.getMaxHp());
  ovn::storeLittleEndian32(record + kSyncWord, static_cast<std::uint32_t>(syncWord_));

  const std::uint32_t parts = getPartVisibleMask();
  std::uint32_t partsWord = ovn::loadLittleEndian32(record + kPartsWord) & ~kPartsWordBits;
  partsWord |= (parts & kPartsLow) | held(actionTable_.chainKind(), kChainKindMax) << kChainKindShift;
  ovn::storeLittleEndian32(record + kPartsWord, partsWord);

  std::uint32_t chainWord = ovn::loadLittleEndian32(record + kChainWord) & ~kChainWordBits;
  chainWord |= held(actionTable_.chainLevel(), kChainLevelMax) | held(auraLevel_, kAuraMax) << kAuraShift |
               held(actionTable_.chainHits(), kChainHitsMax) << kChainHitsShift;
  ovn::storeLittleEndian32(record + kChainWord, chainWord);

  std::uint32_t flags = ovn::loadLittleEndian32(record + kFlagsWord) & ~kFlagsWordBits;
  flags |= bit(flags4_ & kFlags4High, kBitFlags4High);
  for (std::int32_t k = 1; k < CharaStatus::kAilmentCount; ++k) {
    flags |= bit(status_.ailment(k).active != 0, 1u << (kAilmentsShift + k));
  }
  const ControllerBase* controller = getController();
  flags |= bit(flags4_ & kSpecialRunning, kBitSpecialRunning) | bit(isInOverdrive(), kBitOverdrive) |
           bit(flags4_ & kFlags4Top, kBitFlags4Top) | bit(flags_ & kActorControllable, kBitControllable) |
           bit(!controller || controller->isAutonomous(), kBitAutonomous) | bit(flags5_ & kFlags5A, kBitFlags5A) |
           bit(flags5_ & kFlags5B, kBitFlags5B) | static_cast<std::uint32_t>(defeatsDealt_) << kDealtShift;
  ovn::storeLittleEndian32(record + kFlagsWord, flags);

  counts &= ~kCountWordBits;
  counts |= defeatsTaken_ | (parts >> 24) << kPartsHighShift;
  ovn::storeLittleEndian32(record + kCountWord, counts);
  ovn::storeLittleEndian32(record + kSubArea, areaMask_);
  ovn::storeLittleEndian32(record + kArea, static_cast<std::uint32_t>(areaId_));
}

void Hero::readSyncStatus(const std::uint8_t* record, std::size_t length) {
  // A peer's record is outside input: anything but a whole record of a
  // state this hero can take changes nothing.
  if (!record || length != kSyncStatusSize) return;
  if (getControllerKind() != CON_NETWORK || isSuspended() || !(flags_ & kActorNetworkSynced)) return;
  const std::uint32_t counts = ovn::loadLittleEndian32(record + kCountWord);
  if (counts & kSyncSkip) return;
  const float hp = ovn::loadLittleEndianFloat(record + kHp);
  const float maxHp = ovn::loadLittleEndianFloat(record + kMaxHp);
  const auto area = static_cast<std::int32_t>(ovn::loadLittleEndian32(record + kArea));
  if (!std::isfinite(maxHp) || !(maxHp > 0.0f) || !(hp >= 0.0f && hp <= maxHp) || !knownArea(area)) return;

  const std::uint32_t partsWord = ovn::loadLittleEndian32(record + kPartsWord);
  const std::uint32_t chainWord = ovn::loadLittleEndian32(record + kChainWord);
  const std::uint32_t flags = ovn::loadLittleEndian32(record + kFlagsWord);
  const bool eventMode = ActorManager::inEventMode();

  status_.setMaxHp(maxHp);
  if (hp > 0.0f) {
    status_.setHp(hp, CharaStatus::kHitRevive);
    flags_ &= ~kActorDefeated;
  } else {
    status_.setHp(hp, 0);
  }
  copyBit(flags4_, kFlags4High, flags & kBitFlags4High);
  for (std::int32_t k = 1; k < CharaStatus::kAilmentCount; ++k) {
    status_.setAilmentActive(k, (flags >> (kAilmentsShift + k)) & 1u);
  }
  if (!eventMode) hook232((partsWord & kPartsLow) | ((counts >> kPartsHighShift) & 0xFFu) << 24);
  syncWord_ = static_cast<std::int32_t>(ovn::loadLittleEndian32(record + kSyncWord));
  copyBit(flags4_, kSpecialRunning, flags & kBitSpecialRunning);

  const bool overdrive = (flags & kBitOverdrive) != 0;
  if (overdrive != isInOverdrive()) {
    setOverdriveForm(overdrive);
    const float max = gaugeMax(HeroStatus::kGaugeDrive);
    // The copy's gauge is not drained here: it is full while the form runs
    // and empty once the peer left it.
    setGaugeValue(HeroStatus::kGaugeDrive, overdrive || max < 0.0f ? max : 0.0f);
  }
  netControllerFlag_ = (flags & kBitAutonomous) ? 1 : 0;
  if (!eventMode) setControllable((flags & kBitControllable) != 0);
  copyBit(flags4_, kFlags4Top, flags & kBitFlags4Top);
  auraLevel_ = static_cast<std::int32_t>((chainWord >> kAuraShift) & kAuraMax);

  defeatsDealt_ = static_cast<std::uint8_t>(std::min<std::uint32_t>((flags >> kDealtShift) & 0xFF, kDefeatCountCap));
  takeDefeatsTaken(counts & kTakenMask);
  setArea(area, ovn::loadLittleEndian32(record + kSubArea));
  copyBit(flags5_, kFlags5A, flags & kBitFlags5A);
  copyBit(flags5_, kFlags5B, flags & kBitFlags5B);

  // The peer's skill chain, which the copy does not run itself.
  const auto level = static_cast<std::int32_t>(chainWord & kChainLevelMax);
  if (level > 0) {
    actionTable_.setChain(level, static_cast<std::int32_t>((partsWord >> kChainKindShift) & kChainKindMax),
                          static_cast<std::int32_t>((chainWord >> kChainHitsShift) & kChainHitsMax));
  } else {
    actionTable_.clearChain();
  }
}

void Hero::reportAreaChange() {
  if (flags_ & kAreaReportHeld) return;
  // 0: never reported; -1: the hero stood in no area, so it arrives rather
  // than changes.
  if (lastReportedArea_ != 0 && lastReportedArea_ != -1 && lastReportedArea_ != areaId_) {
    message::appendData data;
    data.pushInt(static_cast<std::int32_t>(getNameHash()));
    data.pushInt(lastReportedArea_);
    data.pushInt(areaId_);
    message::sendMessage({0x200, kMessageAreaChanged, -1}, message::ROUTE_LOCAL, false, data);
  }
  lastReportedArea_ = areaId_;
}

}  // namespace vask
