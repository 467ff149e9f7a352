#pragma once
// ovn::PacketManager: the packet layer on top of the matching session.
//
// The game's small messages become records (packet_record.h) in one send
// queue; each queue entry is addressed to a set of members (one bit per member
// index) and waits there until the per-frame flush packs it into a datagram
// for each addressee.
//
// Threads: every operation that touches the queue takes the session's lock
// (when a session exists) and then counts its own lock depth; the game calls
// the send operations from the main thread.

#include <cstdint>

namespace ovn {

class PacketManager {
public:
  // The event handler: type of the record, member index that created it, its
  // payload and the payload's length in bytes. Returns true when it consumed
  // the record.
  using EventHandler = bool (*)(std::uint16_t type, std::int32_t sender, const void* payload, std::uint32_t length);

  // One entry of the send queue: destination mask, resend interval and timer
  // (seconds), transmission count, then the record (header and payload).
  class QueueEntry {
  public:
    const QueueEntry* next() const { return next_; }
    std::uint32_t mask() const { return mask_; }
    float resendInterval() const { return resendInterval_; }
    float resendTimer() const { return resendTimer_; }
    std::int32_t transmissions() const { return transmissions_; }
    // The record's bytes (recordSize() of them).
    const std::uint8_t* record() const { return reinterpret_cast<const std::uint8_t*>(this + 1); }
    std::uint32_t recordSize() const { return recordSize_; }

  private:
    friend class PacketManager;
    std::uint8_t* record() { return reinterpret_cast<std::uint8_t*>(this + 1); }

    QueueEntry* next_ = nullptr;
    std::uint32_t mask_ = 0;
    float resendInterval_ = 0.0f;
    float resendTimer_ = 0.0f;
    std::int32_t transmissions_ = 0;
    std::uint32_t recordSize_ = 0;
    std::uint32_t padding_ = 0;  // keeps the record 8-byte aligned
  };

  // Creates the single instance when none exists, with a send image of
  // imageSize bytes ("SendImageBuffer"); the session manager passes (1024,
  // false). Returns the instance, or null when memory is exhausted.
  static PacketManager* createInstance(std::uint64_t imageSize, bool relayMode);
  // Frees the send image and the queue and deletes the instance; nothing
  // when none exists.
  static void destroyInstance();
  static PacketManager* getInstance();

  // Queues length bytes of data as one record of the given kind and type for
  // the members of mask (bit i: member i). Nothing is queued while no session
  // exists or its own index is -1, for members that are absent or this
  // machine, or for a record that does not fit in the send image with the
  // datagram trailer. presetSequence 0 lets the flush number the record.
  void enqueue(std::uint32_t mask, const void* data, std::uint32_t length, std::uint8_t kind, std::uint16_t type,
               std::uint16_t presetSequence, float resendInterval);
  // enqueue to the session's memberMask(member): one member, or 8 for all.
  void sendToMember(std::int32_t member, const void* data, std::uint32_t length, std::uint8_t kind,
                    std::uint16_t type, float resendInterval);
  void send(std::uint32_t mask, const void* data, std::uint32_t length, std::uint8_t kind, std::uint16_t type,
            float resendInterval);

  void setEventHandler(EventHandler handler) { eventHandler_ = handler; }
  EventHandler eventHandler() const { return eventHandler_; }

  // Frees every entry of the send queue.
  void clearQueues();
  // The queues are cleared at the next update (a session starts).
  void requestClearQueues() { clearRequest_ = true; }
  bool clearRequested() const { return clearRequest_; }
  // The oldest queued entry, or null.
  const QueueEntry* queueHead() const { return queueHead_; }
  std::uint64_t imageSize() const { return imageSize_; }
  bool relayMode() const { return relayMode_; }

private:
  PacketManager() = default;
  ~PacketManager();

  void lock();
  void unlock();
  // Appends one entry addressed to mask; false when memory is exhausted.
  bool queueEntry(std::uint32_t mask, const void* data, std::uint32_t length, std::uint8_t kind, std::uint16_t type,
                  std::uint16_t presetSequence, float resendInterval, std::int32_t sender);

  QueueEntry* queueHead_ = nullptr;
  QueueEntry* queueTail_ = nullptr;
  std::uint8_t* sendImage_ = nullptr;
  std::uint64_t imageSize_ = 0;
  bool relayMode_ = false;
  bool clearRequest_ = false;
  EventHandler eventHandler_ = nullptr;
  std::int32_t lockDepth_ = 0;
};

// Event packets: kind 0x13 (reliable, ordered, event) to one member (8: all
// members) or to a mask of members. Nothing without a packet manager.
void sendEventPacket(const void* data, std::int32_t member, std::uint16_t type, std::uint32_t length,
                     float resendInterval);
void sendEventPacketToMask(const void* data, std::uint32_t mask, std::uint16_t type, std::uint32_t length,
                           float resendInterval);

// System packets: kind 0x43 when reliable, else 0x40, handled by the packet
// layer itself; the preset sequence is 0x8001 for type 0x1030, else 0.
// Nothing without a session or a packet manager.
void sendSystemPacket(const void* data, std::int32_t member, std::uint16_t type, std::uint32_t length, bool reliable,
                      float resendInterval);
void sendSystemPacketToMask(const void* data, std::uint32_t mask, std::uint16_t type, std::uint32_t length,
                            bool reliable, float resendInterval);

// One-time packets: kind 0x08 (sent once, not acknowledged, not ordered)
// to one member (8: all members) or to a mask of members. Nothing without a
// packet manager.
inline constexpr float kOnetimeResendInterval = 1.0f;
void sendOnetimePacket(const void* data, std::int32_t member, std::uint16_t type, std::uint32_t length);
void sendOnetimePacketToMask(const void* data, std::uint32_t mask, std::uint16_t type, std::uint32_t length);

}  // namespace ovn
