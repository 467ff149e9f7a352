#pragma once
// Observable message values: a small record of integers kept in step
// between one owner that changes them and any number of mirrors that read
// them, over the message bus.
//
// - MessageObservableStruct: the record's base. Its members register with it
//   in a fixed order; a member's position is its index on the wire. It
//   subscribes to its category mask and hands every message of its code and
//   key (the message's tag) to receive(); publish() hands its members to
//   send(). Both hooks are empty here: a publishing owner's send() posts one
//   update per changed member (sendChanged), a mirror's receive() stores the
//   value into the member of the same index (receiveUpdate).
// - MessageObservableMember / MessageObservableInt: a member, an embedded
//   field of the record's subclass, constructed after the struct and
//   destroyed before it.
//
// An update message: {mask, code, key}, intsA [member index], intsB [value],
// bools [1], routed 1.
//
// - PlayerStatusRecord: the player-status record of a hero (mask 1, code 45,
//   key the hero's name hash), ten members "exp" to "maxHp" at indices 0 to
//   9. GameScoreSender publishes it (the hero, every frame); GameScoreReciever
//   mirrors it (the battle scene, which reads and clears its received flag
//   once a frame).
//
// An update the message system drops at its queue cap (400 posts a frame;
// it counts them) stays changed and goes again at the next publish, so a
// mirror never keeps a stale value after a busy frame.
//
// Threads: the message system's thread only.

#include <cstdint>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/simple_vector.h"

namespace vask {

class MessageObservableMember;

class MessageObservableStruct {
public:
  using messageData = message::messageData;
  using appendData = message::appendData;
  using Members = ovn::SimpleVector<MessageObservableMember*>;

  // label names the instance ("PlayerStatusSender"); it is not kept.
  MessageObservableStruct(std::int32_t mask, std::int32_t code, std::int32_t key, const char* label);
  virtual ~MessageObservableStruct();
  MessageObservableStruct(const MessageObservableStruct&) = delete;
  MessageObservableStruct& operator=(const MessageObservableStruct&) = delete;

  // The publishing hook [nothing].
  virtual void send(Members& members);
  // The mirroring hook [nothing].
  virtual void receive(const messageData& message, Members& members);

  std::int32_t getMask() const { return mask_; }
  std::int32_t getCode() const { return code_; }
  std::int32_t getKey() const { return key_; }
  // Gives the members the indices 0, 1, 2 ... in registration order (each
  // the position its write takes in a scratch payload). Called once by the
  // subclass constructor once all members exist, before the first publish.
  void assignIndices();
  // send(members); the owner calls it once a frame.
  void publish();
  // The subscription's handler: messages of the record's code and key go to
  // receive(); all others are ignored.
  void onMessage(const messageData& message);

  const Members& members() const { return members_; }

protected:
  // Publishing: for each member in order, the update of a changed member
  // (with all, of every member) with an index is posted; every member's
  // changed flag is cleared, except where the message system dropped the
  // update.
  void sendChanged(Members& members, bool all = false) const;
  // Mirroring: an update with a first flag other than 0 and a member index
  // 0 <= i < the member count stores intsB[0] into member i; true then.
  // Anything else changes nothing.
  bool receiveUpdate(const messageData& message, Members& members) const;

private:
  friend class MessageObservableMember;

  message::MessageSubscription subscription_;
  Members members_;
  std::int32_t mask_;
  std::int32_t code_;
  std::int32_t key_;
};

class MessageObservableMember {
public:
  using messageData = message::messageData;
  using appendData = message::appendData;

  // Appends itself to owner's members; label ("exp") is not kept.
  MessageObservableMember(MessageObservableStruct* owner, const char* label);
  // Takes itself out of its owner's members; the others keep their indices.
  virtual ~MessageObservableMember();
  MessageObservableMember(const MessageObservableMember&) = delete;
  MessageObservableMember& operator=(const MessageObservableMember&) = delete;

  // Appends the value to payload; the position it took.
  virtual std::int32_t write(appendData& payload) const = 0;
  // Takes the value from a received message's position.
  virtual void read(const messageData& message, std::int32_t position) = 0;

  void markChanged() { changed_ = true; }
  bool isChanged() const { return changed_; }
  void clearChanged() { changed_ = false; }
  // -1 until the owner assigns indices.
  std::int32_t getIndex() const { return index_; }

private:
  friend class MessageObservableStruct;

  std::int32_t index_ = -1;
  MessageObservableStruct* owner_;
  bool changed_ = false;
};

class MessageObservableInt : public MessageObservableMember {
public:
  MessageObservableInt(MessageObservableStruct* owner, const char* label) : MessageObservableMember(owner, label) {}

  // A different value is stored and marks the member changed; an equal one
  // changes nothing.
  void set(std::int32_t value);
  std::int32_t get() const { return value_; }
  // Into intsB.
  std::int32_t write(appendData& payload) const override;
  // intsB[position], 0 when the list is shorter; changed is not touched.
  void read(const messageData& message, std::int32_t position) override;

private:
  std::int32_t value_ = 0;
};

class PlayerStatusRecord : public MessageObservableStruct {
public:
  static constexpr std::int32_t kMask = 1;
  static constexpr std::int32_t kCode = 45;

  // key: the hero's name hash. exp starts at initialExp, kizunaExp at
  // initialBond, both marked changed so that the first publish sends them.
  PlayerStatusRecord(std::int32_t key, const char* label, std::int32_t initialExp, std::int32_t initialBond);

  MessageObservableInt exp{this, "exp"};
  MessageObservableInt kizunaExp{this, "kizunaExp"};
  MessageObservableInt money{this, "money"};
  MessageObservableInt maxCombo{this, "maxCombo"};
  MessageObservableInt totalKill{this, "totalKill"};
  MessageObservableInt totalDamage{this, "totalDamage"};
  MessageObservableInt totalDead{this, "totalDead"};
  MessageObservableInt totalMagicbase{this, "totalMagicbase"};
  MessageObservableInt totalAddPoint{this, "totalAddPoint"};
  MessageObservableInt maxHp{this, "maxHp"};
};

// The hero's publisher (allocation tag "GameScoreSender", label
// "PlayerStatusSender"). Mode 0 (the hero's) publishes and never reacts to
// messages; mode 1 only takes an update whose flag list is empty or starts
// with 0 as a request to send every member again (resendAll), which only a
// publishing record acts on.
class GameScoreSender : public PlayerStatusRecord {
public:
  static constexpr std::int32_t kModeSender = 0;
  static constexpr std::int32_t kModeReceiver = 1;

  GameScoreSender(std::int32_t key, std::int32_t initialExp, std::int32_t initialBond);
  GameScoreSender(std::int32_t mode, std::int32_t key, std::int32_t initialExp, std::int32_t initialBond);
  // Mode 0: the changed members (every member after a resend request),
  // then the request is cleared.
  void send(Members& members) override;
  void receive(const messageData& message, Members& members) override;

  // "kizunaExp" += points, held within 0 to 99,999,999; the value before.
  static constexpr std::int64_t kCounterCap = 99999999;
  std::int32_t addBondPoints(std::int32_t points);
  std::int32_t bondPoints() const { return kizunaExp.get(); }
  // "maxHp" as an integer (truncated).
  void setMaxHp(float value) { maxHp.set(static_cast<std::int32_t>(value)); }
  std::int32_t mode() const { return mode_; }
  bool resendAll() const { return resendAll_; }
  void requestResendAll() { resendAll_ = true; }

private:
  std::int32_t mode_ = kModeSender;
  bool resendAll_ = false;
};

// The battle scene's mirror (allocation tag "GameScoreReciever", label
// "PlayerStatusReciever:ActionPartTask").
class GameScoreReciever : public PlayerStatusRecord {
public:
  GameScoreReciever(std::int32_t key, std::int32_t initialExp, std::int32_t initialBond);
  void receive(const messageData& message, Members& members) override;
  // Whether an update arrived since the last call; clears the flag.
  bool takeReceived();

private:
  bool received_ = false;
};

}  // namespace vask
