#pragma once
// Sync streams: a fixed-size memory block copied from the machine that owns
// it to every other member at a fixed interval.
//
// A SyncPacketSender sends its block to all members as one record of kind
// 0x22 (ordered, sync) whose type is the stream id; the matching
// SyncPacketReceiver on every other machine copies each arriving copy over
// its own block and calls back. The first four bytes of every sent block are
// overwritten with the sender's session time (f32, seconds) just before the
// fill callback runs, so a block is at least 4 bytes long.
//
// The senders and receivers live in the packet manager's two sync lists
// (one node each, owned by the packet manager); the block, which is the
// caller's memory and is not owned, is the key that names a stream. They end
// when unregistered, when the packet manager clears its queues (a session
// starts, this machine leaves) or when the packet manager is destroyed.
//
// Threads: the free functions take the packet manager's lock; the callbacks
// run under it (from the packet manager's update and receive path) and may
// register and unregister streams, their own included.

#include <cstdint>

namespace ovn {

class PacketManager;
struct SyncListAccess;

// fn(stream id, block, user): fills the block before it goes out.
using SyncFillCallback = void (*)(std::uint16_t streamId, void* block, void* user);
// fn(stream id, sender member, block, user): a copy arrived in the block.
using SyncArrivalCallback = void (*)(std::uint16_t streamId, std::int32_t sender, void* block, void* user);

inline constexpr float kDefaultSyncInterval = 1.0f / 15.0f;
inline constexpr std::uint32_t kMinSyncBlock = 4;  // room for the session time

class SyncPacketSender {
public:
  SyncPacketSender(void* block, std::uint16_t streamId, std::uint32_t blockSize, SyncFillCallback fill, void* user)
      : blockSize_(blockSize), block_(block), streamId_(streamId), fill_(fill), user_(user) {}
  // Takes the node out of the packet manager's sender list.
  virtual ~SyncPacketSender();
  SyncPacketSender(const SyncPacketSender&) = delete;
  SyncPacketSender& operator=(const SyncPacketSender&) = delete;

  // Counts the timer down by dt seconds; once it reaches 0 it stays at 0
  // while disabled, and when enabled the block is stamped, filled and sent,
  // and the timer starts again at the interval.
  void step(float dt);

  std::uint32_t blockSize() const { return blockSize_; }
  void* block() const { return block_; }
  std::uint16_t streamId() const { return streamId_; }
  float timer() const { return timer_; }
  float interval() const { return interval_; }
  bool isEnabled() const { return enabled_; }

private:
  friend class PacketManager;
  friend struct SyncListAccess;
  friend void setSyncInterval(void* block, float seconds);
  friend void setSyncEnabled(void* block, bool on);

  std::uint32_t blockSize_;
  void* block_;
  float timer_ = 0.0f;
  float interval_ = kDefaultSyncInterval;
  bool enabled_ = false;
  std::uint16_t streamId_;
  SyncFillCallback fill_;
  void* user_;
  SyncPacketSender* next_ = nullptr;
  std::uint32_t stepStamp_ = 0;  // the packet manager's step that last ran it
  bool removed_ = false;         // unregistered while its fill callback ran
};

class SyncPacketReceiver {
public:
  SyncPacketReceiver(void* block, std::uint16_t streamId, std::uint32_t blockSize, SyncArrivalCallback arrival,
                     void* user)
      : blockSize_(blockSize), block_(block), streamId_(streamId), arrival_(arrival), user_(user) {}
  // Takes the node out of the packet manager's receiver list.
  virtual ~SyncPacketReceiver();
  SyncPacketReceiver(const SyncPacketReceiver&) = delete;
  SyncPacketReceiver& operator=(const SyncPacketReceiver&) = delete;

  std::uint32_t blockSize() const { return blockSize_; }
  void* block() const { return block_; }
  std::uint16_t streamId() const { return streamId_; }
  // The session time of the last copy (seconds).
  float sessionTime() const { return sessionTime_; }

private:
  friend class PacketManager;
  friend struct SyncListAccess;

  std::uint32_t blockSize_;
  void* block_;
  std::uint16_t streamId_;
  float sessionTime_ = 0.0f;
  SyncArrivalCallback arrival_;
  void* user_;
  SyncPacketReceiver* next_ = nullptr;
  bool removed_ = false;  // unregistered while its arrival callback ran
};

// Each does nothing (false, 0) while no packet manager exists.
// Adds a sender unless one with that stream id exists; false also for a
// null block, a block shorter than 4 bytes or one whose record would not fit
// the packet manager's send image.
bool registerSyncSender(void* block, std::uint16_t streamId, std::uint32_t blockSize, SyncFillCallback fill,
                        void* user);
// Adds a receiver unless one with that stream id exists; false also for a
// null block or a block shorter than 4 bytes.
bool registerSyncReceiver(void* block, std::uint16_t streamId, std::uint32_t blockSize, SyncArrivalCallback arrival,
                          void* user);
// Removes the sender and the receiver whose block is this one.
void unregisterSync(void* block);
bool hasSyncSender(const void* block);
bool hasSyncReceiver(const void* block);
// The sender's interval (seconds); a shorter interval than the time left
// shortens the time left too.
void setSyncInterval(void* block, float seconds);
void setSyncEnabled(void* block, bool on);
bool isSyncEnabled(const void* block);
// The session's time minus the time of the receiver's last copy; 0 without
// such a receiver.
float getSyncAge(const void* block);

}  // namespace ovn
