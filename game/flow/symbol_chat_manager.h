#pragma once
// SymbolChatManager: the quick-chat symbols of an online battle. A request
// of the player becomes a symbol that plays here and goes to every member
// as one-time packet 12 (8 bytes: u32 the sender's player actor id, i32
// the symbol). Playing a symbol for a hero of this member's team voices one
// of its character's symbol lines (the game-rule database's symbol table)
// as a chatter subtitle and marks the symbol on that player's panel slot;
// an opponent's symbol does nothing.
//
// Messages (mask 512): 180108 a request, L0[0] its kind (0 -> symbol 2,
// 1 -> 1, 3 -> 3, any other -> 0). Posted by play: {2048, 220111} with L0
// [text id, 0, 0], then {2048, 220059} with L0 [actor id], L1 [symbol].
// Received packets are taken only at exactly 8 bytes with a symbol 0 to 4
// (lines 0 to 4 exist).
//
// Threads: the task tree's thread only.

#include <cstdint>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/task_base.h"

namespace vask {

class SymbolChatManager : public ovn::TaskBase {
public:
  static constexpr std::int32_t kCategoryMask = 512;
  static constexpr std::uint32_t kPacketSize = 8;
  static constexpr std::int32_t kMaxSymbol = 4;

  // Creates the instance (tag "SymbolChatManager") under parent unless one
  // exists; returns the instance (null without a parent).
  static SymbolChatManager* create(ovn::TaskBase* parent);
  static SymbolChatManager* getInstance();
  ~SymbolChatManager() override;

  // The symbol of a request kind.
  static std::int32_t symbolOfKind(std::int32_t kind);
  // Plays symbol for the hero of actor (see above): only online, in a
  // running online battle, with chat not restricted and a player actor.
  void play(std::uint32_t actorId, std::int32_t symbol);
  // A received packet: 8 bytes from any member, symbol 0 to 4; false when
  // it was dropped.
  bool receive(const void* payload, std::uint32_t length);

  void onMessage(const message::messageData& message);

private:
  explicit SymbolChatManager(ovn::TaskBase* parent);

  message::MessageSubscription subscription_;
};

}  // namespace vask
