/*
 * Links each networked object's transform, state and status blocks to the online framework, for
 * either sending or receiving. startSync registers one callback per block: when sending, fill has
 * the installed writer refresh the block from the live actor; when receiving, arrive queues the
 * bytes in SyncStateQueue. Players start their streams on construction, enemies only through
 * start. Two free functions at the end pack a float into 19 bits and unpack it.
 */
#include "game/net/net_object.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/core/memory.h"
#include "engine/online/sync_packet.h"
#include "game/net/sync_state_queue.h"

namespace vask {

namespace {

std::atomic<NetObject::SyncWriter> syncWriter{nullptr};

constexpr std::int32_t kPlayerBases[3] = {100, 110, 120};
constexpr std::int32_t kEnemyBases[3] = {200, 250, 300};

// The actors' readers and writers take the framework's whole records
// (transform 44, motion 78, status 40 bytes): the enemy's shorter state and
// status blocks are handed on zero-extended.
constexpr std::uint32_t kPostedSize[3] = {NetObject::kTransformBlockSize, 78, 40};
static_assert(SyncStateQueue::kRecordMax >= 78);

void* allocateTagged(std::size_t size, const char* tag) {
  void* block = ovn::memory::allocate(size, tag, 0);
  if (!block) throw std::bad_alloc();
  return block;
}

}  // namespace

// The release store pairs with the acquire load in fill, so a thread that sees the writer also
// sees what was set up before it. With a null writer, fill leaves the blocks alone.
void NetObject::setSyncWriter(SyncWriter writer) { syncWriter.store(writer, std::memory_order_release); }

NetObject::NetObject(std::int32_t id, std::int32_t netIndex, bool attached, std::int32_t baseA, std::int32_t baseB,
                     std::int32_t baseC)
    : id_(id), netIndex_(netIndex), attached_(attached ? 1 : 0), baseA_(baseA), baseB_(baseB), baseC_(baseC) {
  // The three part states start as "none" (255, 0).
  for (std::uint32_t i = 0; i < 3; ++i) transform_[kTransformBlockSize - 6 + 2 * i] = 255;
}

NetObject::~NetObject() {
  if (syncMode_ != kModeNone) stopSync();
  actor_.release();
}

// Does nothing when already in the wanted mode; switching direction unregisters the old streams
// first. Each block's address also identifies it in the later interval, enable and unregister
// calls, so a block must not move while registered.
void NetObject::startSync(bool driveLocally) {
  const std::int32_t mode = driveLocally ? kModeSending : kModeReceiving;
  if (syncMode_ == mode) return;
  if (syncMode_ != kModeNone) stopSync();
  syncMode_ = mode;
  std::uint8_t* blocks[3] = {transformBlock(), stateBlock(), statusBlock()};
  const std::uint32_t sizes[3] = {transformBlockSize(), stateBlockSize(), statusBlockSize()};
  const std::uint16_t ids[3] = {transformStreamId(), stateStreamId(), statusStreamId()};
  for (std::int32_t i = 0; i < 3; ++i) {
    if (driveLocally) {
      ovn::registerSyncSender(blocks[i], ids[i], sizes[i], &NetObject::fill, this);
    } else {
      ovn::registerSyncReceiver(blocks[i], ids[i], sizes[i], &NetObject::arrive, this);
    }
  }
  if (driveLocally) {
    ovn::setSyncInterval(blocks[0], slowRates_ ? kSlowInterval : kTransformInterval);
    ovn::setSyncInterval(blocks[1], slowRates_ ? kSlowInterval : kStateInterval);
    ovn::setSyncInterval(blocks[2], kStatusInterval);
  }
}

void NetObject::stopSync() {
  ovn::unregisterSync(transformBlock());
  ovn::unregisterSync(stateBlock());
  ovn::unregisterSync(statusBlock());
  syncMode_ = kModeNone;
}

void NetObject::setSyncEnabled(bool on) {
  ovn::setSyncEnabled(transformBlock(), on);
  ovn::setSyncEnabled(stateBlock(), on);
  ovn::setSyncEnabled(statusBlock(), on);
  syncEnabled_ = on ? 1 : 0;
}

// The flag is kept so that a later startSync as sender applies it again; the status interval is
// the same at both rates.
void NetObject::setSlowRates(bool slow) {
  slowRates_ = slow ? 1 : 0;
  ovn::setSyncInterval(transformBlock(), slow ? kSlowInterval : kTransformInterval);
  ovn::setSyncInterval(stateBlock(), slow ? kSlowInterval : kStateInterval);
  ovn::setSyncInterval(statusBlock(), kStatusInterval);
}

std::int32_t NetObject::blockOf(std::uint16_t streamId) const {
  if (streamId == transformStreamId()) return SyncStateQueue::kTransform;
  if (streamId == stateStreamId()) return SyncStateQueue::kState;
  if (streamId == statusStreamId()) return SyncStateQueue::kStatus;
  return -1;
}

void NetObject::fill(std::uint16_t streamId, void* block, void* user) {
  auto* self = static_cast<NetObject*>(user);
  const std::int32_t which = self->blockOf(streamId);
  const SyncWriter writer = syncWriter.load(std::memory_order_acquire);
  if (which < 0 || !writer) return;
  // The actor stays alive while it is written.
  ovn::SharedRef actor;
  if (!actor.assignFromWeak(self->actor_)) return;
  // Actors write the framework's whole records: through a full-size copy,
  // so a shorter block (an enemy's) takes only its own bytes.
  const std::uint32_t size = self->blockSize(which);
  std::uint8_t record[SyncStateQueue::kRecordMax] = {};
  // Loading the current block first lets bytes the writer skips keep their last value.
  std::memcpy(record, block, size);
  writer(actor.object(), which, record);
  std::memcpy(block, record, size);
}

std::uint32_t NetObject::blockSize(std::int32_t which) const {
  return which == SyncStateQueue::kTransform ? transformBlockSize()
         : which == SyncStateQueue::kState   ? stateBlockSize()
                                             : statusBlockSize();
}

void NetObject::arrive(std::uint16_t streamId, std::int32_t, void* block, void* user) {
  auto* self = static_cast<NetObject*>(user);
  const std::int32_t which = self->blockOf(streamId);
  if (which < 0 || !self->attached_ || !self->actor_.isAlive()) return;
  const std::uint32_t size = self->blockSize(which);
  std::uint8_t record[SyncStateQueue::kRecordMax] = {};
  // Takes the larger size: a state block of 60 bytes, say, would be posted as 78, its last 18
  // bytes being zeros from record.
  const std::uint32_t posted = size > kPostedSize[which] ? size : kPostedSize[which];
  std::memcpy(record, block, size);
  SyncStateQueue::post(self->netIndex_, which, record, posted);
}

NetPlayer::NetPlayer(std::int32_t slot, bool driveLocally)
    : NetObject(slot, slot, true, kPlayerBases[0], kPlayerBases[1], kPlayerBases[2]) {
  // The state block's trailing word starts as -1.
  std::memset(state_ + kStateBlockSize - 4, 0xFF, 4);
  startSync(driveLocally);
}

// Stops here rather than leaving it to the base destructor, while the derived object is still
// whole; until then the framework holds pointers into it.
NetPlayer::~NetPlayer() {
  if (syncMode() != kModeNone) stopSync();
}

void* NetPlayer::operator new(std::size_t size) { return allocateTagged(size, "NetPlayer"); }
void NetPlayer::operator delete(void* block) { ovn::memory::release(block); }

NetEnemy::NetEnemy(std::int32_t id, std::int32_t netIndex)
    : NetObject(id, netIndex, false, kEnemyBases[0], kEnemyBases[1], kEnemyBases[2]) {}

NetEnemy::~NetEnemy() {
  if (syncMode() != kModeNone) stopSync();
}

void* NetEnemy::operator new(std::size_t size) { return allocateTagged(size, "NetEnemy"); }
void NetEnemy::operator delete(void* block) { ovn::memory::release(block); }

// Stops first because startSync returns at once when the mode is unchanged, which would keep the
// earlier registration despite the new id.
void NetEnemy::start(std::int32_t objectId, std::int32_t id, bool driveLocally) {
  if (syncMode() != kModeNone) stopSync();
  objectId_ = objectId;
  id_ = id;
  startSync(driveLocally);
}

std::uint32_t packSyncValue(float value) {
  if (!std::isfinite(value)) return 0;
  const float magnitude = std::fabs(value);
  // Too large for 13 bits, so it is sent as 0. Testing before the cast matters, as converting an
  // out-of-range float to an integer is undefined.
  if (magnitude >= 8192.0f) return 0;
  const auto whole = static_cast<std::uint32_t>(magnitude);
  const auto fraction = static_cast<std::uint32_t>((magnitude - static_cast<float>(whole)) * 32.0f) & 0x1F;
  std::uint32_t packed = whole | fraction << 13;
  if (value < 0.0f) packed |= 1u << 18;
  return packed;
}

// Reverses packSyncValue and ignores bits above 18: 458757 gives 5 + 24/32, negated to -5.75. A
// tiny negative input comes back as -0.0, since only its sign bit was kept.
float unpackSyncValue(std::uint32_t packed) {
  const float value = static_cast<float>(packed & 0x1FFF) + static_cast<float>((packed >> 13) & 0x1F) / 32.0f;
  return (packed & (1u << 18)) ? -value : value;
}

}  // namespace vask
