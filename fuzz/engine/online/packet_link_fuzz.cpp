// Two endpoints of the packet layer over a faulty link. The packet layer is
// one per process, and each member channel keeps its send and receive
// numbers apart, so one packet manager plays both ends: what it sends to
// member 1 crosses a link that the script drops, duplicates and reorders,
// and comes back as member 1's datagrams (packet_link_session.h's reflect).
// Event records, acknowledgements, bulk transfers and a sync stream all make
// the round trip.
//
// Checked on every run: each event record is delivered once and in the order
// it was sent; sync copies never go back in time; a finished transfer
// arrives whole; the held records and the send queue stay bounded. After the
// script the link turns lossless until everything is delivered: while
// anything is outstanding, something must move (a record delivered or held,
// an entry acknowledged) within two of the longest resend intervals.
//
// The session and the packet layer are made once per process (the layer's
// channels and send image cost more to make than most runs take): each run
// clears the queues, the sync streams and the held records and resets
// member 1's channel to its starting numbers. The session's clock, the
// layer's diagnostics (logs, resend counters) and member 0's channel carry
// over; the transfers' manager is made for each run.
// Heavy input: an input is a whole exchange, not one datagram: up to 2,048
// steps of sends and frames over the lossy link, then the lossless drain
// until every record is delivered (on average some 57 frames, 78 datagrams
// with their resends and acknowledgements, 12,000 send-queue entry ageings;
// about 500 a second under the sanitizers). One datagram's reading is
// packet_receive's target, which keeps the full floor.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define PACKET_LINK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PACKET_LINK_ASAN 1
#endif
#endif
#if defined(PACKET_LINK_ASAN)
#include <sanitizer/asan_interface.h>
#endif

#include "engine/online/matching.h"
#include "engine/online/packet_manager.h"
#include "engine/online/packet_record.h"
#include "engine/online/send_data.h"
#include "engine/online/sync_packet.h"
#include "fuzz/engine/online/packet_link_script.h"
#include "tests/support/packet_link_session.h"

namespace {

using namespace ovn::fuzz::packet_link;
using ovn::test::LoopbackSession;

constexpr std::uint32_t kLinkCapacity = 64;  // datagrams in flight; more are lost
constexpr std::uint32_t kImageBytes = 1024;  // the send image: no datagram is longer
constexpr std::uint32_t kMaxQueue = 4096;  // entries of the send queue
// Sequence numbers tell new from old within a window of 4,095: a run sends
// fewer reliable and fewer sync records than that, so that a datagram held
// back on the link for the whole run still counts as old.
constexpr std::size_t kMaxSteps = 2048;
constexpr std::uint32_t kMaxEvents = 1000;
constexpr std::uint32_t kMaxTransfers = 20;

#define LINK_CHECK(cond) \
  do {                   \
    if (!(cond)) {                                               \
      std::fprintf(stderr, "packet_link: %s fails\n", #cond); \
      std::abort();                                              \
    }                                                            \
  } while (0)

// The link's datagrams live in slots made once per process; one more than
// the link holds, since a datagram being delivered keeps its slot until the
// receive returns. In a sanitizer build only a datagram's own bytes are
// usable (a guard before it, the rest of its slot after it), so that a read
// past either end is caught as it is in a block of its own.
constexpr std::uint32_t kGuardBytes = 32;
struct Datagram {
  alignas(64) std::uint8_t guard[kGuardBytes];
  std::uint8_t bytes[kImageBytes];
};
Datagram slots[kLinkCapacity + 1];
std::uint32_t lengths[kLinkCapacity + 1];

void seal(std::uint8_t slot, std::uint32_t length) {
  lengths[slot] = length;
#if defined(PACKET_LINK_ASAN)
  ASAN_POISON_MEMORY_REGION(&slots[slot], sizeof(Datagram));
  ASAN_UNPOISON_MEMORY_REGION(slots[slot].bytes, length);
#endif
}

struct Link {
  std::uint8_t inFlight[kLinkCapacity];  // slots, in the link's order
  std::uint32_t count = 0;
  std::uint8_t spare[kLinkCapacity + 1];
  std::uint32_t spareCount = 0;
  std::uint32_t sent = 0;       // event records queued
  std::uint32_t delivered = 0;  // event records delivered
  float lastSync = -1.0f;
  std::vector<std::uint8_t> bulkData;
  std::unique_ptr<ovn::SendData> bulk;
  bool bulkArrived = false;
  std::uint32_t transfers = 0;

  Link() {
    for (std::uint32_t i = 0; i <= kLinkCapacity; ++i) spare[spareCount++] = static_cast<std::uint8_t>(i);
  }
  bool empty() const { return count == 0; }
  // A copy of length bytes goes last; nothing when the link is full.
  Datagram* push(const std::uint8_t* data, std::uint32_t length) {
    if (count >= kLinkCapacity) return nullptr;
    LINK_CHECK(spareCount > 0 && length <= kImageBytes);
    const std::uint8_t slot = spare[--spareCount];
    inFlight[count++] = slot;
    seal(slot, length);
    std::memcpy(slots[slot].bytes, data, length);
    return &slots[slot];
  }
  // The slot of the datagram at index, out of the link (given back with
  // release).
  std::uint8_t take(std::uint32_t index) {
    const std::uint8_t slot = inFlight[index];
    std::memmove(inFlight + index, inFlight + index + 1, count - index - 1);
    --count;
    return slot;
  }
  void release(std::uint8_t slot) {
    seal(slot, 0);
    spare[spareCount++] = slot;
  }
};
Link* wire = nullptr;

// Member 1's copy of a datagram this machine sent it (LoopbackSession's
// reflect): each record's sender byte names member 1 and the trailer's sum
// moves by what those bytes gained. The sum is not taken afresh, so that a
// wrong sum from the layer still comes through wrong.
void reflect(std::uint8_t* bytes, std::uint32_t size) {
  if (size < 9) return;
  const std::uint32_t body = size - ovn::PacketManager::kTrailerSize;
  std::uint32_t gained = 0;
  for (std::uint32_t at = 0; at + ovn::kRecordHeaderSize <= body;) {
    std::uint8_t* record = bytes + at;
    const ovn::packet_record::Header header = ovn::packet_record::header(record);
    if (header.size < ovn::kRecordHeaderSize || at + header.size > body) break;
    gained += 1u - static_cast<std::uint8_t>(header.sender);
    ovn::packet_record::setSender(record, 1);
    at += header.size;
  }
  std::uint8_t* trailer = bytes + body;
  ovn::packet_record::setSequence(trailer,
                                  static_cast<std::uint16_t>(ovn::packet_record::sequence(trailer) + gained));
}

void outbox(std::int32_t member, const std::uint8_t* data, std::uint32_t length, void*) {
  if (member != 1) return;
  if (Datagram* sent = wire->push(data, length)) reflect(sent->bytes, length);
}

bool onEvent(std::uint16_t type, std::int32_t sender, const void* payload, std::uint32_t length) {
  LINK_CHECK(type == 7 && sender == 1 && length >= 4);
  std::uint32_t number = 0;
  std::memcpy(&number, payload, sizeof number);
  LINK_CHECK(number == wire->delivered);  // once each, in order
  ++wire->delivered;
  return true;
}

struct SyncBlock {
  float time;
  std::uint32_t filler[3];
};
SyncBlock sendBlock{};
SyncBlock receiveBlock{};
void onSyncFill(std::uint16_t, void*, void*) {}
void onSyncArrival(std::uint16_t, std::int32_t sender, void* block, void*) {
  LINK_CHECK(sender == 1);
  const float time = static_cast<const SyncBlock*>(block)->time;
  LINK_CHECK(time >= wire->lastSync);
  wire->lastSync = time;
}

void onTransfer(std::int32_t transferId, std::int32_t event, std::int32_t sender, const void*, std::int32_t, void*) {
  LINK_CHECK(sender == 1);
  if (event != ovn::SendDataManager::kEventCompleted) return;
  const ovn::SendDataManager* transfers = ovn::SendDataManager::getInstance();
  const std::uint8_t* buffer = transfers->receiveBuffer(transferId);
  LINK_CHECK(buffer && transfers->receiveSize(transferId) == static_cast<std::int32_t>(wire->bulkData.size()));
  LINK_CHECK(std::memcmp(buffer, wire->bulkData.data(), wire->bulkData.size()) == 0);
  wire->bulkArrived = true;
}

void frame(LoopbackSession& session, ovn::PacketManager* packets, float dt) {
  ovn::SendDataManager::getInstance()->update(dt);
  packets->update(dt);
  session.advanceTime(dt);
  LINK_CHECK(packets->heldCount(1) <= ovn::PacketManager::kMaxHeld);
  LINK_CHECK(packets->queueLength() <= kMaxQueue);
}

void deliver(std::uint32_t index) {
  const std::uint8_t slot = wire->take(index);
  ovn::PacketManager::binaryReceiveCallback(1, slots[slot].bytes, lengths[slot]);
  wire->release(slot);
}

// The clock's step in the drain. While a transfer runs, frames of 0.5 s
// (its blocks are paced by the clock). Once only queued records are left,
// the clock moves on to the first of them that is due (at least 50 ms, at
// most 0.5 s past the longest interval): the frames between would only age
// the timers, and no resend is passed over, so the drain sees every resend
// it saw in steps of 0.5 s, in fewer frames.
float drainStep(const ovn::PacketManager* packets, bool bulkDone) {
  constexpr float kFrame = 0.5f;
  if (!bulkDone) return kFrame;
  float due = 10.5f;
  for (const auto* e = packets->queueHead(); e; e = e->next()) {
    if (e->mask() != 0 && e->resendTimer() < due) due = e->resendTimer();
  }
  return due < 0.05f ? 0.05f : due;
}

// The bytes of a transfer of argument: byte b is b * 31 + argument. Made
// once per process for every argument (32 x 3,104 bytes).
constexpr std::size_t kLongestBulk = 32 * 97;
const std::uint8_t* bulkPattern(std::uint8_t argument) {
  static const std::vector<std::uint8_t> patterns = [] {
    std::vector<std::uint8_t> bytes(32 * kLongestBulk);
    for (std::size_t a = 0; a < 32; ++a) {
      for (std::size_t b = 0; b < kLongestBulk; ++b) bytes[a * kLongestBulk + b] = static_cast<std::uint8_t>(b * 31 + a);
    }
    return bytes;
  }();
  return patterns.data() + static_cast<std::size_t>(argument) * kLongestBulk;
}

struct Endpoints {
  LoopbackSession session{0, 0, {0, 1}};
  ovn::PacketManager* packets = nullptr;

  Endpoints() {
    session.setOutbox(&outbox, nullptr);
    packets = ovn::PacketManager::createInstance(1024, false);
    LINK_CHECK(packets != nullptr);
    packets->setEventHandler(&onEvent);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Endpoints* endpoints = new Endpoints();
  Link state;
  wire = &state;
  LoopbackSession& session = endpoints->session;
  ovn::PacketManager* packets = endpoints->packets;
  packets->clearQueues();
  packets->activateMember(1);
  LINK_CHECK(packets->queueHead() == nullptr && packets->heldCount(1) == 0);
  ovn::SendDataManager* transfers = ovn::SendDataManager::createInstance();
  transfers->setCallback(&onTransfer, nullptr);
  sendBlock = SyncBlock{};
  receiveBlock = SyncBlock{};
  ovn::registerSyncSender(&sendBlock, 3, sizeof sendBlock, &onSyncFill, nullptr);
  ovn::registerSyncReceiver(&receiveBlock, 3, sizeof receiveBlock, &onSyncArrival, nullptr);

  for (std::size_t i = 0; i < size && i < kMaxSteps; ++i) {
    const auto op = static_cast<Op>(data[i] & 7);
    const std::uint8_t argument = data[i] >> 3;
    const std::uint32_t at = state.empty() ? 0 : argument % state.count;
    switch (op) {
      case kSendEvent:
        for (std::uint8_t n = 0; n <= argument && state.sent < kMaxEvents; ++n) {
          const std::uint32_t number = state.sent++;
          ovn::sendEventPacket(&number, 1, 7, sizeof number, 1.0f);
        }
        break;
      case kFrame:
        frame(session, packets, 0.05f * static_cast<float>(argument + 1));
        break;
      case kDeliver:
        if (!state.empty()) deliver(at);
        break;
      case kDrop:
        if (!state.empty()) state.release(state.take(at));
        break;
      case kDuplicate:
        if (!state.empty()) state.push(slots[state.inFlight[at]].bytes, lengths[state.inFlight[at]]);
        break;
      case kReorder:
        if (!state.empty()) {
          const std::uint8_t moved = state.take(at);
          state.inFlight[state.count++] = moved;
        }
        break;
      case kStartBulk:
        // One transfer at a time: the next once the last one arrived. A send
        // that timed out (its completion notice lost for 30 s) ends them.
        if (state.transfers < kMaxTransfers &&
            (!state.bulk || (state.bulk->state() == ovn::SendData::kCompleted && state.bulkArrived))) {
          ++state.transfers;
          state.bulk.reset();
          state.bulkArrived = false;
          const std::uint8_t* pattern = bulkPattern(argument);
          state.bulkData.assign(pattern, pattern + static_cast<std::size_t>(argument + 1) * 97);
          state.bulk = std::make_unique<ovn::SendData>();
          LINK_CHECK(state.bulk->set(state.bulkData.data(), static_cast<std::int32_t>(state.bulkData.size()),
                                     nullptr, 0));
          LINK_CHECK(state.bulk->start(1, 256, 0.05f));
        }
        break;
      case kSync:
        ovn::setSyncEnabled(&sendBlock, (argument & 1) != 0);
        break;
    }
  }

  // A lossless link until everything is through. Every queued record goes
  // out again within the longest resend interval (10 s), so on a lossless
  // link the stream moves within that time while anything is outstanding.
  // How many intervals the whole drain takes is not fixed: a record refused
  // while the held list was full waits for its next resend, and the list
  // may fill and drain several times. So the drain goes on while something
  // moves, and a stretch of two intervals with no movement means a record
  // is lost (every frame flushes all that is due, so the longer steps of
  // drainStep only skip idle frames; the bound on frames only stops a run
  // that never ends).
  constexpr float kLongestResend = 10.0f;
  constexpr int kMaxDrainFrames = 4000;
  struct Movement {
    std::uint32_t delivered, held, queued;
    bool operator==(const Movement&) const = default;
  };
  const auto movement = [&] { return Movement{state.delivered, packets->heldCount(1), packets->queueLength()}; };
  Movement last = movement();
  float still = 0.0f;
  for (int n = 0; n < kMaxDrainFrames && still <= 2.0f * kLongestResend; ++n) {
    while (!state.empty()) deliver(0);
    const bool bulkDone = !state.bulk || state.bulk->state() == ovn::SendData::kCompleted ||
                          state.bulk->state() == ovn::SendData::kTimedOut;
    if (state.delivered == state.sent && packets->queueHead() == nullptr && bulkDone) break;
    const float step = drainStep(packets, bulkDone);
    frame(session, packets, step);
    const Movement now = movement();
    still = now == last ? still + step : 0.0f;
    last = now;
  }
  LINK_CHECK(state.delivered == state.sent);
  LINK_CHECK(packets->heldCount(1) == 0);
  LINK_CHECK((packets->queueHead() == nullptr) == (packets->queueLength() == 0));
  if (state.bulk) {
    // Timed out or not, the receiving end got every block.
    LINK_CHECK(state.bulk->state() == ovn::SendData::kCompleted || state.bulk->state() == ovn::SendData::kTimedOut);
    LINK_CHECK(state.bulkArrived);
  }

  state.bulk.reset();
  ovn::SendDataManager::destroyInstance();
  packets->clearQueues();
  wire = nullptr;
  return 0;
}
