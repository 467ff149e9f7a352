#pragma once
// vask::NetObject: the network side of an actor that exists on every
// machine of a match: a NetPlayer for each member slot (the member's hero,
// or the computer hero the host runs for an empty slot) and a NetEnemy for
// each networked stage object. It holds a weak handle to its actor and
// three sync streams (ovn sync_packet.h) that carry the actor's transform,
// state and status: on the machine that drives the actor they send (filled
// by the actor's writeSyncTransform, writeSyncMotion and writeSyncStatus
// through the writer the game installs), elsewhere they receive, and every
// copy that arrives while the object is attached is posted into the
// SyncStateQueue under the object's network index, whose applier hands it
// to the actor on the task thread.
//
// Stream ids: transform base A + id, state base B + id, status base C + id,
// with bases 100, 110, 120 for players and 200, 250, 300 for enemies.
// Sender intervals: transform 1/16 s, state 1 s, status 0.25 s; with slow
// rates all three 0.25 s.
//
// Threads: the main task thread; the stream callbacks run under the packet
// manager's lock on its update and receive paths.

#include <cstdint>

#include "engine/core/shared_block.h"

namespace vask {

class NetObject {
public:
  static constexpr std::int32_t kKindPlayer = 1;
  static constexpr std::int32_t kKindEnemy = 2;
  static constexpr std::int32_t kModeNone = 0;
  static constexpr std::int32_t kModeSending = 1;
  static constexpr std::int32_t kModeReceiving = 2;
  static constexpr std::uint32_t kTransformBlockSize = 44;
  static constexpr float kTransformInterval = 0.0625f;
  static constexpr float kStateInterval = 1.0f;
  static constexpr float kStatusInterval = 0.25f;
  static constexpr float kSlowInterval = 0.25f;

  // Fills one block of the actor (object, the actor's ActorBase address)
  // before it goes out; block is a SyncStateQueue block (transform, state,
  // status). The game installs it (null removes it); without one nothing is
  // written.
  using SyncWriter = void (*)(void* actor, std::int32_t block, std::uint8_t* record);
  static void setSyncWriter(SyncWriter writer);

  virtual ~NetObject();
  NetObject(const NetObject&) = delete;
  NetObject& operator=(const NetObject&) = delete;

  virtual std::int32_t kind() const = 0;
  virtual std::uint32_t transformBlockSize() const { return kTransformBlockSize; }
  virtual std::uint8_t* transformBlock() { return transform_; }
  virtual std::uint32_t stateBlockSize() const = 0;
  virtual std::uint8_t* stateBlock() = 0;
  virtual std::uint32_t statusBlockSize() const = 0;
  virtual std::uint8_t* statusBlock() = 0;

  // Mode 1 (sending) when driveLocally, else 2 (receiving); nothing when
  // the mode is that already. A running mode's streams go first.
  void startSync(bool driveLocally);
  void stopSync();
  void setSyncEnabled(bool on);
  void setSlowRates(bool slow);
  void setActor(const ovn::WeakHandle& actor) { actor_ = actor; }
  const ovn::WeakHandle& actor() const { return actor_; }
  // The live actor's object, or null.
  void* liveActor() const { return actor_.isAlive() ? actor_.object() : nullptr; }

  std::int32_t id() const { return id_; }
  std::int32_t netIndex() const { return netIndex_; }
  std::int32_t syncMode() const { return syncMode_; }
  bool isSyncEnabled() const { return syncEnabled_; }
  bool isAttached() const { return attached_; }
  void setAttached(bool on) { attached_ = on; }
  bool slowRates() const { return slowRates_; }
  std::uint16_t transformStreamId() const { return static_cast<std::uint16_t>(baseA_ + id_); }
  std::uint16_t stateStreamId() const { return static_cast<std::uint16_t>(baseB_ + id_); }
  std::uint16_t statusStreamId() const { return static_cast<std::uint16_t>(baseC_ + id_); }

protected:
  NetObject(std::int32_t id, std::int32_t netIndex, bool attached, std::int32_t baseA, std::int32_t baseB,
            std::int32_t baseC);

  std::int32_t id_;
  std::int32_t netIndex_;

private:
  static void fill(std::uint16_t streamId, void* block, void* user);
  static void arrive(std::uint16_t streamId, std::int32_t sender, void* block, void* user);
  // The SyncStateQueue block of a stream id of this object, -1 for none.
  std::int32_t blockOf(std::uint16_t streamId) const;
  std::uint32_t blockSize(std::int32_t which) const;

  ovn::WeakHandle actor_;
  std::uint8_t syncEnabled_ = 0;
  std::uint8_t attached_;
  std::uint8_t slowRates_ = 0;
  std::int32_t syncMode_ = kModeNone;
  std::int32_t baseA_;
  std::int32_t baseB_;
  std::int32_t baseC_;
  std::uint8_t transform_[kTransformBlockSize] = {};
};

class NetPlayer final : public NetObject {
public:
  static constexpr std::uint32_t kStateBlockSize = 80;
  static constexpr std::uint32_t kStatusBlockSize = 40;
  // The player of member slot 0 to 7; its streams start at once.
  NetPlayer(std::int32_t slot, bool driveLocally);
  ~NetPlayer() override;
  static void* operator new(std::size_t size);
  static void operator delete(void* block);

  std::int32_t kind() const override { return kKindPlayer; }
  std::uint32_t stateBlockSize() const override { return kStateBlockSize; }
  std::uint8_t* stateBlock() override { return state_; }
  std::uint32_t statusBlockSize() const override { return kStatusBlockSize; }
  std::uint8_t* statusBlock() override { return status_; }

private:
  std::uint8_t state_[kStateBlockSize] = {};
  std::uint8_t status_[kStatusBlockSize] = {};
};

class NetEnemy final : public NetObject {
public:
  static constexpr std::uint32_t kStateBlockSize = 12;
  static constexpr std::uint32_t kStatusBlockSize = 8;
  // Ids keep the three stream ranges apart (200 + id stays below 250).
  static constexpr std::int32_t kMaxId = 49;
  // Network enemy netIndex - 16 with registration id id; start begins it.
  NetEnemy(std::int32_t id, std::int32_t netIndex);
  ~NetEnemy() override;
  static void* operator new(std::size_t size);
  static void operator delete(void* block);

  void start(std::int32_t objectId, std::int32_t id, bool driveLocally);
  std::int32_t objectId() const { return objectId_; }

  std::int32_t kind() const override { return kKindEnemy; }
  std::uint32_t stateBlockSize() const override { return kStateBlockSize; }
  std::uint8_t* stateBlock() override { return state_; }
  std::uint32_t statusBlockSize() const override { return kStatusBlockSize; }
  std::uint8_t* statusBlock() override { return status_; }

private:
  std::int32_t objectId_ = -1;
  std::uint8_t state_[kStateBlockSize] = {};
  std::uint8_t status_[kStatusBlockSize] = {};
};

// A real number in 19 bits of a word: bits 0-12 the integer part of
// |value|, bits 13-17 its fraction in 1/32 (truncated), bit 18 the sign.
// A magnitude of 8192 or more (or no number) packs as 0.
std::uint32_t packSyncValue(float value);
float unpackSyncValue(std::uint32_t packed);

}  // namespace vask
