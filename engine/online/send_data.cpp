/*
 * Moves one large buffer between session members as an offer, numbered blocks and a completion or
 * cancel notice. A caller prepares a SendData with set, then start puts it on the manager's list,
 * and each update steps it from offer to blocks to waiting. On the other side receiveOffer creates
 * a ReceiveData, receiveBlock fills its buffer, and receiveDone and receiveCancel only leave marks
 * on the listed transfers. The next update acts on those marks, reports receives through the
 * callback and takes finished transfers off the lists. The lists are changed under the session's
 * lock, and set must succeed before start.
 */
#include "engine/online/send_data.h"

#include <cstring>
#include <new>

#include "engine/core/memory.h"
#include "engine/online/matching.h"
#include "engine/online/packet_manager.h"
#include "engine/online/packet_record.h"

namespace ovn {

namespace {
SendDataManager* sendDataInstance = nullptr;

// The fields in wire order, at offsets 0, 4, 8, 10, 12 and 14, for 16 bytes in all. writeHeader
// and readHeader must keep the same offsets.
struct BulkHeader {
  std::uint32_t transferId = 0;
  std::int32_t totalSize = 0;
  std::uint16_t blockSize = 0;
  std::uint16_t blockIndex = 0;
  std::uint16_t blockCount = 0;
  std::uint16_t length = 0;
};

// Lowest byte first whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
void writeU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t readU32(const std::uint8_t* p) {
  // Each byte is widened to unsigned before the shift; a plain byte would become a signed int, and
  // a high top byte shifted by 24 would reach its sign bit.
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void writeHeader(std::uint8_t* p, const BulkHeader& h) {
  writeU32(p, h.transferId);
  writeU32(p + 4, static_cast<std::uint32_t>(h.totalSize));
  packet_record::writeU16(p + 8, h.blockSize);
  packet_record::writeU16(p + 10, h.blockIndex);
  packet_record::writeU16(p + 12, h.blockCount);
  packet_record::writeU16(p + 14, h.length);
}

// The header of a received payload, when the payload holds it and the bytes
// it announces.
bool readHeader(const std::uint8_t* payload, std::uint32_t length, BulkHeader& h) {
  if (!payload || length < SendDataManager::kHeaderSize) return false;
  h.transferId = readU32(payload);
  // An announced size above 0x7FFFFFFF turns negative here, and receiveOffer then refuses it as
  // not positive.
  h.totalSize = static_cast<std::int32_t>(readU32(payload + 4));
  h.blockSize = packet_record::readU16(payload + 8);
  h.blockIndex = packet_record::readU16(payload + 10);
  h.blockCount = packet_record::readU16(payload + 12);
  h.length = packet_record::readU16(payload + 14);
  // The subtraction cannot wrap, because a payload shorter than the header has already been
  // refused. Bytes beyond the announced length are tolerated.
  return h.length <= length - SendDataManager::kHeaderSize;
}

// Rounds up: 2500 bytes in blocks of 1000 give (2500 + 999) / 1000 = 3 blocks. blockSize must not
// be 0, so callers test that first; 64 bits keep the sum from overflowing.
std::int64_t countFor(std::int64_t total, std::int64_t blockSize) { return (total + blockSize - 1) / blockSize; }

// Bytes of block index: the block size, or the rest for the last block.
std::int64_t blockLength(std::int64_t total, std::int64_t blockSize, std::int64_t index) {
  // With 2500 bytes in blocks of 1000, index 2 leaves 2500 - 2000 = 500. An index past the last
  // block would give 0 or less, so callers check the index beforehand.
  const std::int64_t rest = total - index * blockSize;
  return rest < blockSize ? rest : blockSize;
}

// The session lets transfers with member run: a session in a room where
// member (8: every member) is present.
bool memberReachable(const Matching* session, std::int32_t member, bool allowAll) {
  if (!session || !session->isInRoom()) return false;
  if (allowAll && member == Matching::kAllMembers) return true;
  return session->isMemberPresent(member);
}

// Null means either no bytes or a failed allocation, so callers test the length as well to tell
// the two apart. The caller owns the copy and gives it back with memory::release.
std::uint8_t* copyBytes(const void* bytes, std::int32_t length, const char* tag) {
  if (length <= 0) return nullptr;
  auto* copy = static_cast<std::uint8_t*>(memory::allocate(static_cast<std::uint64_t>(length), tag, 0));
  if (copy) std::memcpy(copy, bytes, static_cast<std::size_t>(length));
  return copy;
}

// Holds the session's lock for a scope, and does nothing when there is no session. The pointer is
// read once, so the unlock goes to the same session that was locked. Scopes nest: update holds one
// while it runs the callback, and a callback that calls deleteReceive enters another on the same
// thread.
class SessionLock {
public:
  SessionLock() : session_(Matching::getInstance()) {
    if (session_) session_->lock();
  }
  ~SessionLock() {
    if (session_) session_->unlock();
  }
  SessionLock(const SessionLock&) = delete;
  SessionLock& operator=(const SessionLock&) = delete;
  Matching* session() const { return session_; }

private:
  Matching* session_;
};
}  // namespace

// ---- SendData ----

SendData::~SendData() {
  memory::release(option_);
  option_ = nullptr;
  // A send destroyed while still listed must leave the list, or the next update would step a dead
  // object. A finished send has registered_ false and skips this.
  if (registered_ && sendDataInstance) sendDataInstance->removeSend(this);
}

// Keeps a pointer to data but a copy of option: the caller's data must stay valid and unchanged
// until the last block has gone. On a false return the earlier contents are untouched.
bool SendData::set(const void* data, std::int32_t totalSize, const void* option, std::int32_t optionLength) {
  if (!data || totalSize <= 0 || totalSize > SendDataManager::kMaxTotalSize) return false;
  if (optionLength < 0 || optionLength > SendDataManager::kMaxOptionLength || (optionLength > 0 && !option)) {
    return false;
  }
  std::uint8_t* copy = nullptr;
  if (optionLength > 0) {
    // The new copy is made before the old option is released, so a failed allocation loses
    // nothing.
    copy = copyBytes(option, optionLength, "SendDataOpt");
    if (!copy) return false;
  }
  memory::release(option_);
  option_ = copy;
  optionLength_ = optionLength;
  data_ = static_cast<const std::uint8_t*>(data);
  totalSize_ = totalSize;
  state_ = kPrepared;
  return true;
}

bool SendData::start(std::int32_t destination, std::uint16_t blockSize, float interval) {
  SendDataManager* manager = sendDataInstance;
  const PacketManager* packets = PacketManager::getInstance();
  // A send that is still listed cannot be started again; once update has taken it off the list it
  // can, and it then gets a new transfer id.
  if (!manager || !packets || !data_ || blockSize == 0 || registered_) return false;
  const std::int64_t count = countFor(totalSize_, blockSize);
  // Block index and count travel as 16 bits. With a block size of 16 the limit is 65535 * 16 =
  // 1048560 bytes.
  if (count > 0xFFFF) return false;
  // Every block record must fit the send image with the datagram trailer.
  const std::uint64_t largest = packet_record::sizeForPayload(SendDataManager::kHeaderSize + blockSize);
  // The option travels whole in the offer, and again in a cancel, so it has to fit one record just
  // as a block does.
  const std::uint64_t offer =
      packet_record::sizeForPayload(SendDataManager::kHeaderSize + static_cast<std::uint64_t>(optionLength_));
  const std::uint64_t limit = packets->imageSize();
  if (largest + PacketManager::kTrailerSize > limit || offer + PacketManager::kTrailerSize > limit) return false;
  destination_ = destination;
  blockSize_ = blockSize;
  blockCount_ = static_cast<std::int32_t>(count);
  blockInterval_ = interval;
  blockTimer_ = 0.0f;
  nextBlock_ = 0;
  cancelRequest_ = false;
  completionReceived_ = false;
  completionWait_ = 0.0f;
  // Listed only after the counters are reset. Until the next line sets the state, step finds
  // kPrepared and does nothing.
  manager->addSend(this);
  state_ = kStartRequested;
  return true;
}

// Builds header and bytes in a temporary payload for offers, blocks and cancels alike. The payload
// is released as soon as sendSystemPacket returns, so that call must be finished with it by then.
void SendData::sendNotice(std::uint16_t type, std::uint16_t blockIndex, const void* bytes, std::uint16_t length) {
  const std::uint32_t size = SendDataManager::kHeaderSize + length;
  auto* payload = static_cast<std::uint8_t*>(memory::allocate(size, "SendDataPacket", 0));
  if (!payload) return;
  BulkHeader h;
  h.transferId = static_cast<std::uint32_t>(transferId_);
  h.totalSize = totalSize_;
  h.blockSize = blockSize_;
  h.blockIndex = blockIndex;
  h.blockCount = static_cast<std::uint16_t>(blockCount_);
  h.length = length;
  writeHeader(payload, h);
  if (length > 0) std::memcpy(payload + SendDataManager::kHeaderSize, bytes, length);
  sendSystemPacket(payload, destination_, type, size, true, SendDataManager::kNoticeResendInterval);
  memory::release(payload);
}

// Advances the transfer by at most one packet per call. True means it has ended, and update then
// takes it off the list without deleting it.
bool SendData::step(float dt, float sendRate) {
  if (state_ < 0) return false;
  // Tested ahead of the state, so a cancel takes effect in any active phase. The header carries
  // the real sizes, which are above 0, and that is how receiveCancel tells it from a receiver's
  // bare notice.
  if (cancelRequest_) {
    sendNotice(PacketManager::SYS_BULK_CANCEL, static_cast<std::uint16_t>(nextBlock_), option_,
               static_cast<std::uint16_t>(optionLength_));
    state_ = kCancelled;
    memory::release(option_);
    option_ = nullptr;
    optionLength_ = 0;
    return true;
  }
  switch (state_) {
    case kStartRequested:
      sendNotice(PacketManager::SYS_BULK_OFFER, 0, option_, static_cast<std::uint16_t>(optionLength_));
      // The first block waits a full interval after the offer.
      blockTimer_ = blockInterval_;
      state_ = kSending;
      return false;
    case kSending: {
      // No block goes while the session sends at the limit.
      if (!Matching::getInstance() || sendRate >= SendDataManager::kRateLimit) return false;
      // The timer stands still while the rate limit holds blocks back. With an interval of 0.05
      // and a dt of 0.016 it runs 0.034, 0.018, 0.002, -0.014, so the block goes on the fourth
      // step; the overshoot is dropped, since the timer restarts at the full interval.
      blockTimer_ -= dt;
      if (blockTimer_ > 0.0f) return false;
      const std::int64_t length = blockLength(totalSize_, blockSize_, nextBlock_);
      sendNotice(PacketManager::SYS_BULK_BLOCK, static_cast<std::uint16_t>(nextBlock_),
                 data_ + static_cast<std::int64_t>(nextBlock_) * blockSize_, static_cast<std::uint16_t>(length));
      ++nextBlock_;
      blockTimer_ = blockInterval_;
      if (nextBlock_ >= blockCount_) state_ = kWaitingForCompletion;
      return false;
    }
    case kWaitingForCompletion:
      // Completion is tested before the timeout, so a notice that arrived in time for this step
      // still wins.
      if (completionReceived_) {
        state_ = kCompleted;
        return true;
      }
      if (completionWait_ >= SendDataManager::kCompletionTimeout) {
        state_ = kTimedOut;
        return true;
      }
      completionWait_ += dt;
      return false;
    default:
      return false;
  }
}

// ---- SendDataManager ----

SendDataManager::SendDataManager() {
  sends_.setGrowth(2.0f);
  receives_.setGrowth(2.0f);
}

// The manager owns the sends that are still listed and deletes them here, so callers must not use
// those afterwards. Finished or cancelled sends have left the list and remain the caller's to
// delete.
SendDataManager::~SendDataManager() {
  // Deleting a listed send calls removeSend: take them off the list first.
  while (sends_.count() > 0) {
    SendData* send = sends_[sends_.count() - 1];
    sends_.eraseAt(sends_.count() - 1);
    send->registered_ = false;
    delete send;
  }
  for (ReceiveData* receive : receives_) freeReceive(receive);
  receives_.clear();
}

SendDataManager* SendDataManager::createInstance() {
  if (sendDataInstance) return sendDataInstance;
  void* block = memory::allocate(sizeof(SendDataManager), "SendDataManager", 0);
  if (!block) return nullptr;
  // Built in place in memory from memory::allocate, which is why destroyInstance runs the
  // destructor by hand and releases the block instead of using delete.
  sendDataInstance = new (block) SendDataManager();
  return sendDataInstance;
}

void SendDataManager::destroyInstance() {
  if (!sendDataInstance) return;
  SessionLock guard;
  SendDataManager* manager = sendDataInstance;
  manager->~SendDataManager();
  sendDataInstance = nullptr;
  memory::release(manager);
}

SendDataManager* SendDataManager::getInstance() { return sendDataInstance; }

void SendDataManager::addSend(SendData* send) {
  SessionLock guard;
  // Each start takes a fresh id, so a late notice for an earlier run of the same object no longer
  // matches.
  send->transferId_ = ++transferCounter_;
  send->registered_ = true;
  sends_.push(send);
}

void SendDataManager::removeSend(SendData* send) {
  SessionLock guard;
  for (std::uint32_t i = 0; i < sends_.count(); ++i) {
    if (sends_[i] == send) {
      sends_.eraseAt(i);
      break;
    }
  }
  send->registered_ = false;
}

// Also takes a receive whose allocations only partly succeeded, as receiveOffer passes one. The
// destructor is called by hand because the object was built in place.
void SendDataManager::freeReceive(ReceiveData* receive) {
  if (!receive) return;
  memory::release(receive->buffer);
  memory::release(receive->option);
  memory::release(receive->blockFlags);
  receive->~ReceiveData();
  memory::release(receive);
}

void SendDataManager::removeReceiveAt(std::uint32_t index) {
  ReceiveData* receive = receives_[index];
  receives_.eraseAt(index);
  freeReceive(receive);
}

// Between periods sendRate_ keeps the last result, which step compares with the limit. A period
// that sent 20000 bytes gives 160000.
void SendDataManager::measureRate(float dt) {
  // The bytes of each period of a second or more, in bits.
  const Matching* session = Matching::getInstance();
  const std::uint64_t bytes = session ? session->bytesSent() : 0;
  // A new session starts its count again.
  if (bytes < rateStartBytes_) rateStartBytes_ = bytes;
  rateTime_ += dt;
  if (rateTime_ < 1.0f) return;
  sendRate_ = static_cast<float>(bytes - rateStartBytes_) * 8.0f;
  rateStartBytes_ = bytes;
  rateTime_ = 0.0f;
}

// Runs entirely under the session lock, callbacks included. Both loops advance the index only when
// the entry stays, because erasing moves the next one into its place.
void SendDataManager::update(float dt) {
  SessionLock guard;
  Matching* session = guard.session();
  measureRate(dt);
  for (std::uint32_t i = 0; i < sends_.count();) {
    SendData* send = sends_[i];
    // Leaving the room or losing the member cancels the send; the step below carries that out in
    // the same update.
    if (!memberReachable(session, send->destination_, true)) send->cancelRequest_ = true;
    if (send->step(dt, sendRate_)) {
      sends_.eraseAt(i);
      send->registered_ = false;
    } else {
      ++i;
    }
  }
  for (std::uint32_t i = 0; i < receives_.count();) {
    ReceiveData* receive = receives_[i];
    if (!memberReachable(session, receive->sender, false)) receive->cancelRequest = true;
    receive->sinceLastBlock += dt;
    // Cancellation comes first, so a receive cancelled before its first update reports only the
    // cancel, never a start or a completion.
    if (receive->cancelRequest) {
      // Only the id is filled in. The zero sizes mark this as a receiver's cancel, which ends the
      // matching send on the other side. If the sender cancelled first, its send is already off
      // the list and the notice finds nothing, so cancels do not bounce back and forth.
      std::uint8_t notice[kHeaderSize] = {};
      writeU32(notice, static_cast<std::uint32_t>(receive->transferId));
      sendSystemPacket(notice, receive->sender, PacketManager::SYS_BULK_CANCEL, kHeaderSize, true,
                       kNoticeResendInterval);
      if (callback_) {
        callback_(receive->transferId, kEventCancelled, receive->sender, receive->option, receive->optionLength,
                  user_);
      }
      removeReceiveAt(i);
      continue;
    }
    // The start is reported before the completion, even when every block arrived between two
    // updates.
    if (receive->started) {
      receive->started = false;
      if (callback_) {
        callback_(receive->transferId, kEventStarted, receive->sender, receive->option, receive->optionLength, user_);
      }
    }
    // The buffer lives only until the completion callback returns, since the receive is removed
    // right after it. A callback that wants the bytes must copy them.
    if (receive->completed) {
      receive->completed = false;
      if (callback_) {
        callback_(receive->transferId, kEventCompleted, receive->sender, receive->option, receive->optionLength,
                  user_);
      }
      // The callback may have deleted it (deleteReceive): look it up again.
      if (i < receives_.count() && receives_[i] == receive) removeReceiveAt(i);
      continue;
    }
    ++i;
  }
}

// ---- receive queries ----

float SendDataManager::progress() const {
  std::int64_t received = 0;
  std::int64_t total = 0;
  for (const ReceiveData* receive : receives_) {
    received += receive->blocksReceived;
    total += receive->blockCountValue();
  }
  return total > 0 ? static_cast<float>(received) / static_cast<float>(total) : 0.0f;
}

const ReceiveData* SendDataManager::findReceive(std::int32_t transferId) const {
  for (const ReceiveData* receive : receives_) {
    if (receive->transferId == transferId) return receive;
  }
  return nullptr;
}

const ReceiveData* SendDataManager::findReceiveFrom(std::int32_t sender) const {
  for (const ReceiveData* receive : receives_) {
    if (receive->sender == sender) return receive;
  }
  return nullptr;
}

const std::uint8_t* SendDataManager::receiveBuffer(std::int32_t transferId) const {
  const ReceiveData* receive = findReceive(transferId);
  return receive ? receive->buffer : nullptr;
}

const std::uint8_t* SendDataManager::receiveBufferFrom(std::int32_t sender) const {
  const ReceiveData* receive = findReceiveFrom(sender);
  return receive ? receive->buffer : nullptr;
}

std::int32_t SendDataManager::receiveSize(std::int32_t transferId) const {
  const ReceiveData* receive = findReceive(transferId);
  return receive ? receive->totalSize : 0;
}

std::int32_t SendDataManager::receiveSizeFrom(std::int32_t sender) const {
  const ReceiveData* receive = findReceiveFrom(sender);
  return receive ? receive->totalSize : 0;
}

void SendDataManager::deleteReceive(std::int32_t transferId) {
  SessionLock guard;
  for (std::uint32_t i = 0; i < receives_.count(); ++i) {
    if (receives_[i]->transferId == transferId) {
      removeReceiveAt(i);
      return;
    }
  }
}

// Needs both sender and id, because each peer's manager numbers its own transfers and two senders
// can use the same id.
ReceiveData* SendDataManager::findOpen(std::int32_t sender, std::uint32_t transferId) {
  for (ReceiveData* receive : receives_) {
    if (receive->sender == sender && static_cast<std::uint32_t>(receive->transferId) == transferId) return receive;
  }
  return nullptr;
}

// ---- handlers ----

bool SendDataManager::receiveOffer(std::int32_t sender, const std::uint8_t* payload, std::uint32_t length) {
  BulkHeader h;
  if (!readHeader(payload, length, h)) return true;
  if (sender < 0 || sender >= Matching::kMemberSlots) return true;
  // The zero test on blockSize has to precede countFor, which divides by it. Requiring the count
  // to match exactly means that an index below blockCount always starts inside the buffer.
  if (h.totalSize <= 0 || h.totalSize > kMaxTotalSize || h.blockSize == 0 ||
      countFor(h.totalSize, h.blockSize) != h.blockCount || h.length > kMaxOptionLength) {
    return true;
  }
  if (findOpen(sender, h.transferId)) return true;
  // One receive per sender, so that a peer holds one buffer being filled
  // here: an offer while an earlier transfer is still being received is
  // refused with a cancel notice; a cancelled one gives its buffer back at
  // once (the next update reports it).
  for (ReceiveData* receive : receives_) {
    // A completed receive that still waits for its callback does not stand in the way of a new
    // offer from the same sender.
    if (receive->sender != sender || receive->state != ReceiveData::kReceiving) continue;
    if (!receive->cancelRequest) {
      std::uint8_t notice[kHeaderSize] = {};
      writeU32(notice, h.transferId);
      sendSystemPacket(notice, sender, PacketManager::SYS_BULK_CANCEL, kHeaderSize, true, kNoticeResendInterval);
      return true;
    }
    memory::release(receive->buffer);
    receive->buffer = nullptr;
  }
  void* block = memory::allocate(sizeof(ReceiveData), "ReceiveData", 0);
  if (!block) return true;
  auto* receive = new (block) ReceiveData();
  receive->transferId = static_cast<std::int32_t>(h.transferId);
  receive->sender = sender;
  receive->totalSize = h.totalSize;
  receive->blockSize = static_cast<std::int16_t>(h.blockSize);
  receive->blockCount = static_cast<std::int16_t>(h.blockCount);
  // One bit per block, rounded up to whole words: 32 blocks need 1 word, 33 need 2. The words
  // start at zero, meaning nothing has arrived.
  receive->flagWords = (h.blockCount + 31) / 32;
  receive->buffer = static_cast<std::uint8_t*>(
      memory::allocate(static_cast<std::uint64_t>(h.totalSize), "receiveDataBuffer", 0));
  receive->blockFlags = static_cast<std::uint32_t*>(
      memory::allocateZeroed(static_cast<std::uint64_t>(receive->flagWords), sizeof(std::uint32_t),
                             "blockReceiveFlag32", 0));
  receive->optionLength = h.length;
  if (h.length > 0) receive->option = copyBytes(payload + kHeaderSize, h.length, "receiveOption");
  if (!receive->buffer || !receive->blockFlags || (h.length > 0 && !receive->option)) {
    freeReceive(receive);
    return true;
  }
  receive->started = true;
  SessionLock guard;
  // Only a fully built receive enters the list, so the other methods need not check for a missing
  // flag array.
  receives_.push(receive);
  return true;
}

bool SendDataManager::receiveBlock(std::int32_t sender, const std::uint8_t* payload, std::uint32_t length) {
  BulkHeader h;
  if (!readHeader(payload, length, h)) return true;
  ReceiveData* receive = findOpen(sender, h.transferId);
  // A cancelled receive may already have lost its buffer, so this test must come before the copy
  // below. Blocks for a completed transfer are dropped here too.
  if (!receive || receive->state != ReceiveData::kReceiving || receive->cancelRequest) return true;
  const std::uint16_t count = receive->blockCountValue();
  const std::uint16_t blockSize = receive->blockSizeValue();
  if (h.blockIndex >= count) return true;
  const std::int64_t offset = static_cast<std::int64_t>(h.blockIndex) * blockSize;
  // The length must be exactly what this index calls for, so a short or long block is dropped
  // without being marked as received.
  if (h.length != blockLength(receive->totalSize, blockSize, h.blockIndex) || offset + h.length > receive->totalSize) {
    return true;
  }
  // Block 37 is bit 5 of word 1.
  const std::uint32_t bit = 1u << (h.blockIndex % 32);
  std::uint32_t& word = receive->blockFlags[h.blockIndex / 32];
  receive->sinceLastBlock = 0.0f;
  if ((word & bit) != 0) return true;  // a block counts once
  std::memcpy(receive->buffer + offset, payload + kHeaderSize, h.length);
  word |= bit;
  ++receive->blocksReceived;
  if (receive->blocksReceived < count) return true;
  // Leaving kReceiving closes the buffer to further blocks, while completed makes the next update
  // call the callback.
  receive->state = ReceiveData::kComplete;
  receive->completed = true;
  std::uint8_t done[kHeaderSize] = {};
  BulkHeader reply;
  reply.transferId = h.transferId;
  reply.totalSize = receive->totalSize;
  reply.blockSize = blockSize;
  reply.blockIndex = static_cast<std::uint16_t>(receive->blocksReceived);
  reply.blockCount = count;
  writeHeader(done, reply);
  sendSystemPacket(done, sender, PacketManager::SYS_BULK_DONE, kHeaderSize, true, kNoticeResendInterval);
  return true;
}

// Only sets a mark, which step reads once all blocks have gone. Destination and id must both
// match, so another member cannot complete this send.
bool SendDataManager::receiveDone(std::int32_t sender, const std::uint8_t* payload, std::uint32_t length) {
  BulkHeader h;
  if (!readHeader(payload, length, h)) return true;
  for (SendData* send : sends_) {
    if (static_cast<std::uint32_t>(send->transferId_) == h.transferId && send->destination_ == sender) {
      send->completionReceived_ = true;
    }
  }
  return true;
}

bool SendDataManager::receiveCancel(std::int32_t sender, const std::uint8_t* payload, std::uint32_t length) {
  BulkHeader h;
  if (!readHeader(payload, length, h)) return true;
  // A sender's cancel carries its whole header; a receiver's only the id,
  // and then it ends this side's send of that id to that member.
  const bool fromReceiver = h.totalSize == 0 && h.blockSize == 0 && h.blockCount == 0;
  if (fromReceiver) {
    for (SendData* send : sends_) {
      if (static_cast<std::uint32_t>(send->transferId_) == h.transferId && send->destination_ == sender) {
        // The next step answers with a full cancel and ends the send.
        send->cancelRequest_ = true;
      }
    }
    return true;
  }
  if (ReceiveData* receive = findOpen(sender, h.transferId)) {
    // The buffer goes at once, but the entry stays so that update can report the cancel. This
    // holds even for a receive that was complete but not yet reported.
    receive->cancelRequest = true;
    memory::release(receive->buffer);
    receive->buffer = nullptr;
  }
  return true;
}

}  // namespace ovn
