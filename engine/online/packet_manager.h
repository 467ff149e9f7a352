#pragma once
// ovn::PacketManager: the packet layer on top of the matching session.
//
// The game's small messages become records (packet_record.h) in one send
// queue; each queue entry is addressed to a set of members (one bit per member
// index) and waits there until the per-frame flush packs it into a datagram
// for each addressee. A datagram is a run of records and an 8-byte trailer
// (size 0, 16-bit byte sum of what precedes it, 0x00, 0xFF, byte count).
// Reliable records are acknowledged and resent (intervals 1, 2, ... 10 s)
// until every addressee has acknowledged them or left; once a member has
// acknowledged a record sent to it once, its round trip is measured and a
// record to it is sent again after that round trip instead (doubling while
// the records stay unacknowledged, never later than the interval); duplicates and stale
// records are dropped; reliable ordered records are delivered strictly in
// sequence, later ones held until their turn.
//
// Every datagram received is outside input: its length, trailer, record
// sizes, sender bytes and system payloads are checked before use.
//
// Threads: every operation that touches the queue takes the session's lock
// (when a session exists) and then counts its own lock depth; the game calls
// the send operations from the main thread.

#include <atomic>
#include <cstdint>
#include <cstring>

#include "engine/online/matching.h"
#include "engine/online/packet_record.h"
#include "engine/online/sync_packet.h"

namespace ovn {

class PacketManager {
public:
  // The event handler: type of the record, member index that created it, its
  // payload and the payload's length in bytes (the record's padded payload).
  // Returns true when it consumed the record; false asks for it again at the
  // next update (reliable records; an unreliable one is dropped).
  using EventHandler = bool (*)(std::uint16_t type, std::int32_t sender, const void* payload, std::uint32_t length);
  using OnetimeHandler = EventHandler;
  // The generic handler: a record with no handler bit (header and payload).
  using ReceiveHandler = bool (*)(const std::uint8_t* record, void* user);

  static constexpr std::int32_t kChannels = 9;  // member indices 0 to 8
  static constexpr std::uint32_t kDuplicateRing = 1024;
  static constexpr std::uint32_t kLogEntries = 64;
  static constexpr std::uint32_t kMinDatagram = 9;
  static constexpr std::uint32_t kMaxDatagram = 16383;
  // Held records per member: a peer that keeps sending out of order cannot
  // grow memory without bound; a record past the bound is neither held nor
  // acknowledged, so its sender sends it again.
  static constexpr std::uint32_t kMaxHeld = 256;
  static constexpr std::uint32_t kTrailerSize = 8;

  // Sequence classes of a member channel.
  enum SequenceClass : std::int32_t { kUnreliable = 0, kReliable = 1, kExternal = 2 };

  // System packet types handled on receipt.
  static constexpr std::uint16_t SYS_MEMBER_INFO = 0x1010;
  static constexpr std::uint16_t SYS_MEMBER_LEAVE = 0x1020;
  static constexpr std::uint16_t SYS_WELCOME = 0x1030;
  static constexpr std::uint16_t SYS_MATCHING_OPTION = 0x1110;
  static constexpr std::uint16_t SYS_KEEP_ALIVE = 0x1210;
  static constexpr std::uint16_t SYS_KEEP_ALIVE_PLAYING = 0x1211;
  static constexpr std::uint16_t SYS_BULK_OFFER = 0x2010;
  static constexpr std::uint16_t SYS_BULK_BLOCK = 0x2020;
  static constexpr std::uint16_t SYS_BULK_DONE = 0x2030;
  static constexpr std::uint16_t SYS_BULK_CANCEL = 0x2040;
  static constexpr std::uint16_t SYS_MEMBER_MARK = 0x4010;
  static constexpr std::uint16_t SYS_MEMBER_UNMARK = 0x4020;
  // Payload lengths of the member and welcome packets.
  static constexpr std::uint32_t kMemberPayloadSize = 296;
  static constexpr std::uint32_t kWelcomePayloadSize = 584;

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
    QueueEntry(std::uint32_t mask, float resendInterval, std::uint32_t recordSize, std::int8_t sequenceClass)
        : mask_(mask), resendInterval_(resendInterval), recordSize_(recordSize), sequenceClass_(sequenceClass) {}
    std::uint8_t* record() { return reinterpret_cast<std::uint8_t*>(this + 1); }
    // The per-entry steps of the queue's walks are members, reading the
    // entry through this: a sanitizer build checks the entry once a step,
    // not once a field.
    //
    // One ageing: a positive timer loses dt (down to 0), and the mask keeps
    // only the members present. Returns the mask; due() tells whether the
    // entry is due (as a flush does: a timer that is not a number is too).
    std::uint32_t age(float dt, std::uint32_t present) {
      if (resendTimer_ > 0.0f) {
        resendTimer_ -= dt;
        if (resendTimer_ < 0.0f) resendTimer_ = 0.0f;
      }
      mask_ &= present;
      return mask_;
    }
    bool due() const { return !(resendTimer_ > 0.0f); }
    // Due and addressed to the member of bit: a flush for it sends it.
    bool dueFor(std::uint32_t bit) const { return due() && (mask_ & bit) != 0; }
    // A reliable record's transmission at time now: its timer starts at
    // its interval, or at wait when that is sooner (0: no wait measured),
    // the next interval is a second longer (at most longest) and the count
    // grows. Returns the resend counter of the interval it was sent at.
    std::int32_t transmit(float longest, float wait, double now) {
      resendTimer_ = wait > 0.0f && wait < resendInterval_ ? wait : resendInterval_;
      sentAt_ = now;
      const std::int32_t counter = resendInterval_ >= 15.0f ? 15
                                   : resendInterval_ > 0.0f ? static_cast<std::int32_t>(resendInterval_)
                                                            : 0;
      resendInterval_ += 1.0f;
      if (resendInterval_ > longest) resendInterval_ = longest;
      ++transmissions_;
      return counter;
    }
    // A flush's test for the member of bit: the record's size when the
    // entry is due for it and its mask is not skip (0 skips nothing: a due
    // entry's mask is never 0), else 0.
    std::uint32_t sizeFor(std::uint32_t bit, std::uint32_t skip) const {
      return dueFor(bit) && mask_ != skip ? recordSize_ : 0;
    }
    // A flush's copy of the record to image: a record without a number (0)
    // takes next[its class] first, which advances. Returns its header as
    // sent.
    [[gnu::always_inline]] inline packet_record::Header pack(std::uint8_t* image, std::uint16_t (&next)[3]);
    // The record's number, from one copy of its header.
    std::uint16_t sequence() const {
      std::uint8_t header[kRecordHeaderSize];
      std::memcpy(header, record(), sizeof header);
      return packet_record::sequence(header);
    }
    // Last of the due list: no next. Returns the mask.
    std::uint32_t endDueList() {
      dueNext_ = nullptr;
      return mask_;
    }

    QueueEntry* next_ = nullptr;
    double sentAt_ = 0.0;  // the layer's clock at the last transmission
    // The entries that were due at the last ageing or queued since, in
    // queue order: a flush walks these, not the whole queue.
    QueueEntry* dueNext_ = nullptr;
    // The sent reliable records of one member awaiting its acknowledgement
    // whose numbers share a bucket, in the order of their first
    // transmission.
    QueueEntry* awaitNext_ = nullptr;
    QueueEntry* awaitPrev_ = nullptr;
    std::uint32_t mask_ = 0;
    float resendInterval_ = 0.0f;
    float resendTimer_ = 0.0f;
    std::int32_t transmissions_ = 0;
    std::uint32_t recordSize_ = 0;
    std::int8_t awaitMember_ = -1;  // the list it is on; -1: none
    bool shared_ = false;           // a sent reliable record of several members
    std::int8_t sequenceClass_ = 0;  // SequenceClass of the record (its kind and type)
  };
  static_assert(sizeof(QueueEntry) % 8 == 0, "the record follows 8-byte aligned");

  // One entry of a diagnostic log.
  struct LogEntry {
    std::uint32_t time = 0;  // the bits of the session's session time
    std::int32_t member = 0;
    std::uint16_t sequence = 0;
    std::uint16_t type = 0;
    std::uint16_t kind = 0;
    std::uint16_t size = 0;
  };

  // Creates the single instance when none exists, with a send image of
  // imageSize bytes ("SendImageBuffer"), and installs the receive, joined and
  // left callbacks on the active session; the session manager passes (1024,
  // false). Returns the instance, or null when memory is exhausted.
  static PacketManager* createInstance(std::uint64_t imageSize, bool relayMode);
  // Removes the callbacks, frees the send image, the queue and the held
  // records and deletes the instance; nothing when none exists. The
  // instance's block is kept for the next createInstance (one at most).
  static void destroyInstance();
  static PacketManager* getInstance();

  // Once per frame: serves the reset request, then in a room flushes every
  // member, delivers refused records again, ages the queue and watches held
  // records that stall.
  void update(float dt);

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
  // Packs every due record for member into datagrams and hands them to the
  // session (update runs it for every member).
  void flushMember(std::int32_t member);

  void setEventHandler(EventHandler handler) { eventHandler_ = handler; }
  EventHandler eventHandler() const { return eventHandler_; }
  void setOnetimeHandler(OnetimeHandler handler) { onetimeHandler_ = handler; }
  OnetimeHandler onetimeHandler() const { return onetimeHandler_; }
  void setReceiveHandler(ReceiveHandler handler, void* user) {
    receiveHandler_ = handler;
    receiveUser_ = user;
  }

  // The session's callbacks: a datagram of size bytes from member (0 to 8);
  // a member joined or left.
  static void binaryReceiveCallback(std::int32_t member, const void* datagram, std::uint32_t size);
  static void memberJoinedCallback(std::int32_t member);
  static void memberLeftCallback(std::int32_t member);

  // Member channels (0 to 8; other indices do nothing, isMemberActive false).
  void setMemberActive(std::int32_t member, bool active);
  bool isMemberActive(std::int32_t member) const;
  void activateMember(std::int32_t member);
  void deactivateMember(std::int32_t member);
  // deactivateMember for members 0 to count - 1 (at most 8): a session
  // entering a room starts every channel inactive and fresh.
  void deactivateMembers(std::int32_t count);
  // Counters to their starting values, held records freed, stall time and
  // duplicate rings cleared.
  void resetMember(std::int32_t member);
  void clearHeld(std::int32_t member);
  std::uint32_t heldCount(std::int32_t member) const;
  std::uint16_t nextSequence(std::int32_t member, SequenceClass sequenceClass) const;
  std::uint16_t lastDelivered(std::int32_t member, SequenceClass sequenceClass) const;
  // A host whose transport sends the welcome record (sequence 0x8001) first
  // starts each reset channel's reliable numbers at 0x8002 (the store
  // session sets it on entering a room; a client that later takes over as
  // host keeps it).
  void setWelcomeReserved(bool reserved) { welcomeReserved_ = reserved; }

  // Frees every entry of the send queue, both sync lists and the held
  // records.
  void clearQueues();
  // Entries whose record takes at most kSmallRecord bytes (the
  // acknowledgements and most game records) are made in slabs of kSlabSlots:
  // a datagram of reliable records queues an acknowledgement for each, and
  // the next ageing frees them all again. A slab is given up once its last
  // entry is freed, unless it is the only one with room (then it waits for
  // the next entries, and clearQueues gives it up). A slab given up is kept
  // as a spare for the next entries while fewer than kSpareSlabs are (the
  // queue swells and drains with each datagram's acknowledgements, and a
  // slab taken from the heap afresh is filled and faulted in anew): never
  // more than the queue once held, at most about half a megabyte. The
  // others go back to the heap, and the spares go when the instance does.
  // slabCount: the slabs that hold or wait for entries, spares not counted.
  static constexpr std::uint32_t kSmallRecord = 56;
  static constexpr std::uint32_t kSlabSlots = 64;
  static constexpr std::uint32_t kSpareSlabs = 64;
  std::uint32_t slabCount() const { return slabCount_; }
  // The queues are cleared at the next update (a session starts).
  void requestClearQueues() { clearRequest_ = true; }
  bool clearRequested() const { return clearRequest_; }
  // The oldest queued entry, or null.
  const QueueEntry* queueHead() const { return queueHead_; }
  // The entries of the send queue (those reached from queueHead()).
  std::uint32_t queueLength() const { return queueLength_; }
  std::uint64_t imageSize() const { return imageSize_; }
  bool relayMode() const { return relayMode_; }

  // Diagnostics: the 16 resend counters (by resend interval, 15 for 15 and
  // above), resends after a record's first transmission, the three logs
  // (64 entries each, wrapping) and the traffic counters.
  void getResendHistogram(std::int32_t* out) const;
  std::int32_t resendCount() const { return resendCount_; }
  const LogEntry* sentLog() const { return sentLog_; }
  const LogEntry* receivedLog() const { return receivedLog_; }
  const LogEntry* deliveredLog() const { return deliveredLog_; }
  std::uint64_t datagramsDropped() const { return datagramsDropped_; }
  // A member more than this many of whose datagrams fail their check within
  // one second of updates is taken as gone: its silence is set past the
  // session's timeout, so that the session's next time-out pass drops it
  // (the host) or ends the room (a guest, for the host) as for a lost
  // contact. The counts start again every second.
  static constexpr std::uint32_t kJunkPerSecond = 256;
  std::uint32_t junkThisSecond(std::int32_t member) const {
    return member >= 0 && member < kChannels ? junk_[member] : 0;
  }
  // Bytes of every datagram handed to the session since construction,
  // trailers included.
  std::uint64_t bytesSent() const { return bytesSent_.load(std::memory_order_relaxed); }

  // Sync streams (sync_packet.h has the free functions over these). add
  // refuses a second stream of the same id (false); remove takes out the
  // sender and the receiver whose block is this one; detach unlinks a node
  // without freeing it (its destructor).
  bool addSyncSender(void* block, std::uint16_t streamId, std::uint32_t blockSize, SyncFillCallback fill, void* user);
  bool addSyncReceiver(void* block, std::uint16_t streamId, std::uint32_t blockSize, SyncArrivalCallback arrival,
                       void* user);
  void removeSync(const void* block);
  SyncPacketSender* findSyncSender(const void* block) const;
  SyncPacketReceiver* findSyncReceiver(const void* block) const;
  void detachSyncSender(SyncPacketSender* sender);
  void detachSyncReceiver(SyncPacketReceiver* receiver);
  void clearSync();
  const SyncPacketSender* syncSenders() const { return syncSenders_; }
  const SyncPacketReceiver* syncReceivers() const { return syncReceivers_; }

  // The session's lock (when a session exists), then this layer's depth.
  void lock();
  void unlock();

  // a is stale against the last delivered number b: not newer within a
  // window of 4,095.
  static bool isStale(std::uint16_t number, std::uint16_t last);
  static std::uint16_t advance(std::uint16_t number) { return static_cast<std::uint16_t>((number + 1) & 0xDFFF); }

  // The last 1,024 sequence numbers received of one class (all 0 after a
  // reset), with a bit per number present so that the test for a
  // duplicate does not walk the ring.
  struct DuplicateRing {
    std::uint16_t numbers[kDuplicateRing] = {};
    std::int32_t index = 0;
    std::uint32_t zeros = kDuplicateRing;  // entries that hold 0
    std::uint64_t present[65536 / 64] = {};  // bit n: number n (not 0) is held
    bool contains(std::uint16_t number) const {
      return number == 0 ? zeros > 0 : (present[number >> 6] >> (number & 63) & 1) != 0;
    }
    // Writes number at the index, which advances modulo 1,024.
    void add(std::uint16_t number);
    void clear();
  };

private:
  static constexpr std::uint32_t kAwaitBuckets = 256;
  static constexpr std::uint32_t awaitBucket(std::uint16_t sequence) { return sequence % kAwaitBuckets; }

  struct Channel {
    std::uint16_t nextSend[3] = {};
    std::uint16_t lastDelivered[3] = {};
    multiplay::List held;  // received reliable records waiting for their turn
    std::uint32_t heldCount = 0;
    // Bit n: a held record bears number n (one record per number), so that
    // a test for a held number does not walk the list.
    std::uint64_t heldNumbers[65536 / 64] = {};
    float stallTime = 0.0f;
    DuplicateRing reliableRing;
    DuplicateRing externalRing;
    // The sent reliable records awaiting this member's acknowledgement, by
    // their number's bucket: an acknowledgement walks only the records that
    // share its bucket, not every record outstanding. A record is numbered
    // before its first transmission and keeps its number while it waits.
    QueueEntry* awaitHead[kAwaitBuckets] = {};
    QueueEntry* awaitTail[kAwaitBuckets] = {};
    // The member's round trip (seconds), smoothed, and its mean deviation,
    // from acknowledgements of records sent to it once; roundTripKnown
    // once one has come. backoff (1, 2, 4, ...) multiplies the wait while
    // records to the member go unacknowledged and are sent again; a
    // measured round trip brings it back to 1.
    float roundTrip = 0.0f;
    float roundTripDeviation = 0.0f;
    float backoff = 1.0f;
    bool roundTripKnown = false;
    bool active = false;
  };
  // The wait before a reliable record to channel is sent again: the round
  // trip and four deviations (at least one frame of the last update), times
  // the backoff; 0 while no round trip is measured.
  float resendWait(const Channel& channel) const;
  // An acknowledgement from channel's member of a record sent once, at
  // sentAt: a measure of the round trip.
  void measureRoundTrip(Channel& channel, double sentAt);

  // What the receive path (for each record), the logs, the flush and each
  // frame's ageing ask of the session, each asked once and kept while
  // nothing can change it: a view lasts while this layer holds the
  // session's lock (another thread may change the session once it is given
  // back; taking it again inside the layer lets none in) and goes stale
  // when code outside the layer runs (a handler, a callback, the session's
  // send), before it runs and again once it returns (markSessionChanged).
  // Each answer is asked the first time it is needed after that.
  struct SessionView {
    std::uint32_t asked = 0;         // kAsk* bits: the answers held
    std::uint32_t presentAsked = 0;  // bit i: member i's presence asked
    std::uint32_t present = 0;
    std::uint32_t allMembers = 0;    // memberMask(kAllMembers)
    std::int32_t own = -1;
    std::int32_t maxMembers = 0;
    float time = 0.0f;               // sessionTime(), for the logs
    bool registered = false;
    bool host = false;
    bool broadcast = false;          // isBroadcastEnabled() with a broadcast member
  };
  enum ViewAnswer : std::uint32_t {
    kAskAllMembers = 1,
    kAskOwn = 2,
    kAskMaxMembers = 4,
    kAskTime = 8,
    kAskRegistered = 16,
    kAskHost = 32,
    kAskBroadcast = 64,
  };
  // The answers of the view; session is Matching::getInstance(), which
  // only code outside the layer changes.
  template <auto Field, ViewAnswer Answer, class Ask>
  [[gnu::always_inline]] auto viewAnswer(Ask ask) {
    if ((view_.asked & Answer) == 0) {
      view_.*Field = ask();
      view_.asked |= Answer;
    }
    return view_.*Field;
  }
  [[gnu::always_inline]] std::uint32_t viewAllMembers(const Matching* session) {
    return viewAnswer<&SessionView::allMembers, kAskAllMembers>(
        [session] { return session->memberMask(Matching::kAllMembers); });
  }
  [[gnu::always_inline]] std::int32_t viewOwn(const Matching* session) {
    return viewAnswer<&SessionView::own, kAskOwn>([session] { return session->getOwnIndex(); });
  }
  [[gnu::always_inline]] std::int32_t viewMaxMembers(const Matching* session) {
    return viewAnswer<&SessionView::maxMembers, kAskMaxMembers>([session] { return session->getMaxMembers(); });
  }
  [[gnu::always_inline]] float viewTime(const Matching* session) {
    return viewAnswer<&SessionView::time, kAskTime>([session] { return session->sessionTime(); });
  }
  [[gnu::always_inline]] bool viewRegistered(const Matching* session) {
    return viewAnswer<&SessionView::registered, kAskRegistered>([session] { return session->isMemberRegistered(); });
  }
  [[gnu::always_inline]] bool viewHost(const Matching* session) {
    return viewAnswer<&SessionView::host, kAskHost>([session] { return session->isHost(); });
  }
  [[gnu::always_inline]] bool viewBroadcast(const Matching* session) {
    return viewAnswer<&SessionView::broadcast, kAskBroadcast>(
        [session] { return session->isBroadcastEnabled() && session->getBroadcastMember() != nullptr; });
  }
  // isMemberPresent(member) through the view (member 0 to 31).
  [[gnu::always_inline]] bool viewPresent(const Matching* session, std::int32_t member) {
    const std::uint32_t bit = static_cast<std::uint32_t>(member) < 32 ? 1u << member : 0;
    if ((view_.presentAsked & bit) != 0) return (view_.present & bit) != 0;
    return askPresent(session, member);
  }
  // viewPresent for an answer not held: asks it.
  bool askPresent(const Matching* session, std::int32_t member);
  // The members of the mask that are present, through the view.
  std::uint32_t viewPresentOf(const Matching* session, std::uint32_t members);
  void markSessionChanged() {
    view_.asked = 0;
    view_.presentAsked = 0;
    view_.present = 0;
  }

  PacketManager();
  ~PacketManager();

  struct EntrySlab {
    EntrySlab* next = nullptr;  // the slabs with a free slot
    EntrySlab* prev = nullptr;
    std::uint32_t live = 0;     // slots in use
    std::uint32_t carved = 0;   // slots handed out at least once
    void* freeSlots = nullptr;  // slots given back, linked through their first word
  };
  // A slot: the slab it belongs to, the entry and its record, a guard word.
  static constexpr std::uint64_t kSlotSize = sizeof(void*) + sizeof(QueueEntry) + kSmallRecord + sizeof(void*);
  void* takeSlot(std::uint64_t recordSize);
  void giveSlot(void* entry);
  void openSlab(EntrySlab* slab);
  void closeSlab(EntrySlab* slab);
  void releaseSlab(EntrySlab* slab);  // an empty one, with room
  void releaseEmptySlabs();
  void freeSpareSlabs();

  // Appends one entry addressed to mask; false when memory is exhausted.
  bool queueEntry(std::uint32_t mask, const void* data, std::uint32_t length, std::uint8_t kind, std::uint16_t type,
                  std::uint16_t presetSequence, float resendInterval, std::int32_t sender);
  [[gnu::always_inline]] inline void acknowledge(const Matching* session, std::int32_t sender, std::uint16_t sequence);
  void closeDatagram(std::int32_t member, std::uint32_t used);
  void awaitAcknowledgement(std::int32_t member, QueueEntry* entry);
  void stopAwaiting(QueueEntry* entry);
  QueueEntry* findAcknowledged(std::int32_t sender, std::uint16_t sequence);
  void freeEntry(QueueEntry* entry);
  [[gnu::always_inline]] inline void markDue(QueueEntry* entry);
  void freeQueue();
  void receive(std::int32_t member, const std::uint8_t* datagram, std::uint32_t size);
  // A record of a received datagram and its header, read once by receive.
  void receiveRecord(std::int32_t member, const std::uint8_t* record, const packet_record::Header& header);
  bool hold(Channel& channel, const std::uint8_t* record);
  // Held records of at most kSmallRecord bytes live in nodes with room for
  // that many: a delivered one is kept as a spare for the next (at most
  // kMaxHeld spares, freed with the instance), since a node from the heap
  // costs much more than the record it holds. Appends a node with a copy of
  // size bytes of record to channel's held list; false when memory is
  // exhausted.
  bool appendHeld(Channel& channel, const std::uint8_t* record, std::uint16_t size);
  // Frees a node out of a held list, or keeps it as a spare.
  void releaseHeld(multiplay::List::Node* node);
  void freeSpareHeld();
  static bool isHeld(const Channel& channel, std::uint16_t sequence);
  static void markHeld(Channel& channel, std::uint16_t sequence, bool held);
  // The handler call; true when the record was consumed.
  bool deliver(std::int32_t sender, const std::uint8_t* record);
  bool handleSystem(std::int32_t sender, const std::uint8_t* record);
  void deliverHeld();
  void stepSyncSenders(float dt);
  void receiveSync(std::int32_t sender, const std::uint8_t* record);
  void ageQueue(float dt);
  void watchStalls(float dt);
  void countJunk(Matching* session, std::int32_t member);
  // Logs record unless it is empty or a keep-alive, with the session's time
  // (0 without a session), or with time, asked by a caller that holds the
  // session.
  void log(LogEntry* entries, std::uint32_t& index, std::int32_t member, const std::uint8_t* record);
  void log(LogEntry* entries, std::uint32_t& index, std::int32_t member, const std::uint8_t* record, float time);
  [[gnu::always_inline]] inline void log(LogEntry* entries, std::uint32_t& index, std::int32_t member,
                                         const packet_record::Header& header, float time);

  QueueEntry* queueHead_ = nullptr;
  QueueEntry* queueTail_ = nullptr;
  std::uint32_t queueLength_ = 0;
  SyncPacketSender* syncSenders_ = nullptr;
  SyncPacketReceiver* syncReceivers_ = nullptr;
  // The sender or receiver whose callback runs: unregistered meanwhile, it
  // is freed once the callback has returned.
  SyncPacketSender* steppingSender_ = nullptr;
  SyncPacketReceiver* arrivingReceiver_ = nullptr;
  std::uint32_t syncGeneration_ = 0;  // counts changes of the sender list
  std::uint32_t syncStep_ = 0;
  std::int32_t sharedReliable_ = 0;  // queue entries with shared_ set
  std::uint32_t heldChannels_ = 0;   // bit i: channel i holds records
  EntrySlab* openSlabs_ = nullptr;
  std::uint32_t slabCount_ = 0;
  multiplay::List::Node* spareHeld_ = nullptr;  // linked through next
  std::uint32_t spareHeldCount_ = 0;
  EntrySlab* spareSlabs_ = nullptr;  // linked through next
  std::uint32_t spareSlabCount_ = 0;
  // The entries that may be due, in queue order (QueueEntry::dueNext_):
  // every other entry waits on its resend timer, so a flush has nothing to
  // send it. Every new entry joins; the queue's ageing makes the list anew.
  // dueMask_: the members those entries were addressed to when they
  // joined (a flush for any other member has nothing to send).
  QueueEntry* dueHead_ = nullptr;
  QueueEntry* dueTail_ = nullptr;
  std::uint32_t dueMask_ = 0;
  // A mask of every member a queued entry is addressed to (an entry's
  // mask only loses bits once queued): the queue's ageing remakes it.
  std::uint32_t queuedMask_ = 0;
  std::uint8_t* sendImage_ = nullptr;
  std::uint64_t imageSize_ = 0;
  bool relayMode_ = false;
  bool clearRequest_ = false;
  bool redeliveryRequest_ = false;
  bool welcomeReserved_ = false;
  std::int32_t resendCount_ = 0;
  Channel channels_[kChannels];
  std::uint16_t externalAccepted_ = 0;
  EventHandler eventHandler_ = nullptr;
  OnetimeHandler onetimeHandler_ = nullptr;
  ReceiveHandler receiveHandler_ = nullptr;
  void* receiveUser_ = nullptr;
  std::int32_t lockDepth_ = 0;
  // How deep this layer holds the session's lock (changed only while it is
  // held, so by one thread at a time).
  std::int32_t sessionLockDepth_ = 0;
  SessionView view_;
  LogEntry sentLog_[kLogEntries];
  LogEntry receivedLog_[kLogEntries];
  LogEntry deliveredLog_[kLogEntries];
  std::uint32_t sentIndex_ = 0;
  std::uint32_t receivedIndex_ = 0;
  std::uint32_t deliveredIndex_ = 0;
  std::uint64_t datagramsDropped_ = 0;
  std::uint32_t junk_[kChannels] = {};
  std::uint32_t junkedMask_ = 0;  // dropped for their junk: no keep-alive brings them back
  float junkWindow_ = 0.0f;
  // The sum of the updates' dt: the time of transmissions and
  // acknowledgements; frame_ is the last update's dt.
  double clock_ = 0.0;
  float frame_ = 0.0f;
  std::atomic<std::uint64_t> bytesSent_{0};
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
