#pragma once
// Bulk transfer: a block of bytes larger than one datagram moved to one
// member as a numbered series of reliable system packets.
//
// The sending side (SendData) sends an offer (0x2010), then one block
// (0x2020) per block interval while the session's send rate of the last
// second stays below 50,000 bits per second, then waits up to 30 seconds for
// the receiver's completion notice (0x2030); either side may cancel (0x2040).
// The receiving side keeps one receive record per sender, filled block by
// block, and reports it through the manager's callback.
//
// Every system packet begins with the 16-byte bulk header (little-endian):
//   0 u32 transfer id (the sender's manager counts them up from 1)
//   4 i32 total size in bytes
//   8 u16 block size
//  10 u16 block index (offer and cancel: the next block to send; done: the
//         number of blocks received)
//  12 u16 block count = total size / block size, rounded up
//  14 u16 bytes that follow (offer and cancel: the option bytes; block: the
//         block bytes; done: 0)
// A cancel from the receiving side carries only the transfer id.
//
// Received headers are outside input: an offer whose sizes do not agree
// (count, block size, total size above kMaxTotalSize) opens nothing; a block
// is stored only at an index below the count, with exactly the bytes that
// index holds, and counts once however often it arrives.
//
// Threads: the manager's update and its list changes hold the session's
// lock; the handlers run from the packet manager's receive path, which holds
// it too.

#include <cstdint>

#include "engine/core/simple_vector.h"

namespace ovn {

class SendDataManager;

class SendData {
public:
  // Values of state().
  static constexpr std::int32_t kPrepared = 1;
  static constexpr std::int32_t kStartRequested = 2;
  static constexpr std::int32_t kSending = 3;
  static constexpr std::int32_t kWaitingForCompletion = 4;
  static constexpr std::int32_t kCompleted = 5;
  static constexpr std::int32_t kCancelled = 6;
  static constexpr std::int32_t kTimedOut = -2;

  SendData() = default;
  // Frees the option copy and leaves the manager's send list.
  virtual ~SendData();
  SendData(const SendData&) = delete;
  SendData& operator=(const SendData&) = delete;

  // Keeps the data pointer (the caller's bytes, which must stay valid until
  // the send has finished) and copies the option bytes ("SendDataOpt");
  // state 1. False for a total size outside 1 to kMaxTotalSize, a negative
  // option length or option bytes above kMaxOptionLength, or when memory is
  // exhausted.
  bool set(const void* data, std::int32_t totalSize, const void* option, std::int32_t optionLength);
  // Registers the send with the manager, which gives it the next transfer
  // id; block count = total size / block size rounded up; state 2. The
  // manager then runs it once per frame. False (nothing changes) without a
  // manager or a packet manager, before set, for a block size of 0, a count
  // above 65,535 or blocks whose record would not fit the send image.
  bool start(std::int32_t destination, std::uint16_t blockSize, float interval);
  // Asks the next step to send a cancel notice and end the send.
  void cancel() { cancelRequest_ = true; }

  std::int32_t state() const { return state_; }
  std::int32_t transferId() const { return transferId_; }
  std::int32_t totalSize() const { return totalSize_; }
  std::int32_t destination() const { return destination_; }
  std::uint16_t blockSize() const { return blockSize_; }
  std::int32_t blockCount() const { return blockCount_; }
  std::int32_t nextBlock() const { return nextBlock_; }

private:
  friend class SendDataManager;
  // One frame of the send; true when it has finished and leaves the list.
  bool step(float dt, float sendRate);
  void sendNotice(std::uint16_t type, std::uint16_t blockIndex, const void* bytes, std::uint16_t length);

  std::int32_t state_ = 0;
  std::int32_t transferId_ = 0;
  const std::uint8_t* data_ = nullptr;  // not owned
  std::int32_t totalSize_ = 0;
  std::uint8_t* option_ = nullptr;  // "SendDataOpt"
  std::int32_t optionLength_ = 0;
  std::int32_t destination_ = -1;
  std::uint16_t blockSize_ = 0;
  std::int32_t blockCount_ = 0;
  std::int32_t nextBlock_ = 0;
  float blockInterval_ = 0.0f;  // seconds
  float blockTimer_ = 0.0f;     // seconds
  bool cancelRequest_ = false;
  bool completionReceived_ = false;
  float completionWait_ = 0.0f;  // seconds
  bool registered_ = false;
};

// One transfer being received from a member ("ReceiveData").
struct ReceiveData {
  static constexpr std::int32_t kReceiving = 1;
  static constexpr std::int32_t kComplete = 2;

  std::int32_t state = kReceiving;
  std::int32_t transferId = 0;
  std::uint8_t* buffer = nullptr;  // totalSize bytes ("receiveDataBuffer")
  std::int32_t totalSize = 0;
  std::uint8_t* option = nullptr;  // "receiveOption"
  std::int32_t optionLength = 0;
  std::int32_t sender = -1;
  std::int16_t blockSize = 0;  // as sent (u16 bits)
  std::int16_t blockCount = 0;
  std::int32_t blocksReceived = 0;
  bool started = false;    // the accepted offer is still to be reported
  bool completed = false;  // the completion is still to be reported
  bool cancelRequest = false;
  float sinceLastBlock = 0.0f;  // seconds
  std::int32_t flagWords = 0;   // (block count + 31) / 32
  std::uint32_t* blockFlags = nullptr;  // "blockReceiveFlag32"

  std::uint16_t blockSizeValue() const { return static_cast<std::uint16_t>(blockSize); }
  std::uint16_t blockCountValue() const { return static_cast<std::uint16_t>(blockCount); }
};

class SendDataManager {
public:
  // Events of the callback.
  static constexpr std::int32_t kEventStarted = 1;
  static constexpr std::int32_t kEventCompleted = 2;
  static constexpr std::int32_t kEventCancelled = 3;
  static constexpr std::uint32_t kHeaderSize = 16;
  // Largest transfer this side receives or sends (bytes), and largest option
  // block.
  static constexpr std::int32_t kMaxTotalSize = 1 << 22;
  static constexpr std::int32_t kMaxOptionLength = 4096;
  static constexpr float kCompletionTimeout = 30.0f;  // seconds
  static constexpr float kRateLimit = 50000.0f;       // bits per second
  static constexpr float kNoticeResendInterval = 1.0f;

  // fn(transfer id, event, sender member, option bytes, option length, user).
  // Event 2 hands over the received bytes only for the length of the call:
  // the record is deleted after it (receiveBuffer during the call).
  using Callback = void (*)(std::int32_t transferId, std::int32_t event, std::int32_t sender, const void* option,
                            std::int32_t optionLength, void* user);

  // The single instance ("SendDataManager"); null when memory is exhausted.
  static SendDataManager* createInstance();
  // Deletes every SendData still listed (they must have been made with new)
  // and every receive record with its buffers.
  static void destroyInstance();
  static SendDataManager* getInstance();

  // Once per frame, after the session's update.
  void update(float dt);
  void setCallback(Callback callback, void* user) {
    callback_ = callback;
    user_ = user;
  }

  // The session's send rate over the last whole second (bits per second).
  float sendRate() const { return sendRate_; }

  std::int32_t receiveCount() const { return static_cast<std::int32_t>(receives_.count()); }
  std::int32_t sendCount() const { return static_cast<std::int32_t>(sends_.count()); }
  // Blocks received over block counts of all receives; 0 without receives.
  float progress() const;
  const ReceiveData* findReceive(std::int32_t transferId) const;
  const ReceiveData* findReceiveFrom(std::int32_t sender) const;
  const std::uint8_t* receiveBuffer(std::int32_t transferId) const;
  const std::uint8_t* receiveBufferFrom(std::int32_t sender) const;
  std::int32_t receiveSize(std::int32_t transferId) const;
  std::int32_t receiveSizeFrom(std::int32_t sender) const;
  void deleteReceive(std::int32_t transferId);

  // Handlers of the packet manager's system packets; payload and length are
  // the record's payload. Each returns true when the record is consumed.
  bool receiveOffer(std::int32_t sender, const std::uint8_t* payload, std::uint32_t length);
  bool receiveBlock(std::int32_t sender, const std::uint8_t* payload, std::uint32_t length);
  bool receiveDone(std::int32_t sender, const std::uint8_t* payload, std::uint32_t length);
  bool receiveCancel(std::int32_t sender, const std::uint8_t* payload, std::uint32_t length);

private:
  friend class SendData;
  SendDataManager();
  ~SendDataManager();

  void addSend(SendData* send);
  void removeSend(SendData* send);
  ReceiveData* findOpen(std::int32_t sender, std::uint32_t transferId);
  void removeReceiveAt(std::uint32_t index);
  static void freeReceive(ReceiveData* receive);
  void measureRate(float dt);

  std::int32_t transferCounter_ = 0;
  SimpleVector<SendData*> sends_;
  SimpleVector<ReceiveData*> receives_;
  Callback callback_ = nullptr;
  void* user_ = nullptr;
  // Send rate: the session's byte count at the start of the second.
  std::uint64_t rateStartBytes_ = 0;
  float rateTime_ = 0.0f;
  float sendRate_ = 0.0f;
};

}  // namespace ovn
