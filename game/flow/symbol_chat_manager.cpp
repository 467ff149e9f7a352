/*
 * Turns a local symbol chat request into a chat line and a panel symbol, and shares it with the
 * other members of an online session. A request message is mapped to a symbol, played locally,
 * then sent as a one-time packet; an arriving packet is checked and goes through the same play
 * step. That step decides on each machine whether anything is shown. One global instance links the
 * packet callback to the object, so packets are handled only while it exists.
 */
#include "game/flow/symbol_chat_manager.h"

#include <cstring>

#include "engine/app/message/message_send.h"
#include "engine/core/random.h"
#include "engine/online/matching.h"
#include "game/database/game_rule_db.h"
#include "game/net/net_task.h"
#include "game/net/onetime_packet_manager.h"
#include "game/net/online_battle_services.h"

namespace vask {
namespace {

SymbolChatManager* symbolChatManagerInstance = nullptr;

constexpr std::int32_t kCodeRequest = 180108;
constexpr std::int32_t kCodeChatter = 220111;
constexpr std::int32_t kCodePanelSymbol = 220059;

// The receiver is registered as a plain function, so it reaches the object through the global;
// with no instance the packet is dropped.
void receiveSymbol(std::int32_t, const void* payload, std::uint32_t length) {
  if (symbolChatManagerInstance) symbolChatManagerInstance->receive(payload, length);
}


}  // namespace

SymbolChatManager* SymbolChatManager::create(ovn::TaskBase* parent) {
  if (!symbolChatManagerInstance && parent)
    symbolChatManagerInstance = new (kOnlineManagerTag) SymbolChatManager(parent);
  return symbolChatManagerInstance;
}

SymbolChatManager* SymbolChatManager::getInstance() { return symbolChatManagerInstance; }

SymbolChatManager::SymbolChatManager(ovn::TaskBase* parent)
    : TaskBase(parent, "SymbolChatManager", 0, 0),
      subscription_(kCategoryMask, [this](const message::messageData& message) { onMessage(message); }) {
  symbolChatManagerInstance = this;
  OnetimePacketManager::setReceiver(OnetimePacketManager::kTypeSymbol, &receiveSymbol);
}

SymbolChatManager::~SymbolChatManager() {
  // Only the current instance clears the pointer and the receiver, so destroying another object
  // leaves the registered one working.
  if (symbolChatManagerInstance == this) {
    symbolChatManagerInstance = nullptr;
    OnetimePacketManager::setReceiver(OnetimePacketManager::kTypeSymbol, nullptr);
  }
}

// Kind 0 gives symbol 2 and kind 1 gives 1; kind 2, like any unlisted value, gives 0, which is
// still played and sent.
std::int32_t SymbolChatManager::symbolOfKind(std::int32_t kind) {
  switch (kind) {
    case 0: return 2;
    case 1: return 1;
    case 3: return 3;
    default: return 0;
  }
}

void SymbolChatManager::onMessage(const message::messageData& message) {
  if (message.code != kCodeRequest || !NetTask::isOnlineActive()) return;
  const std::int32_t symbol = symbolOfKind(message.data.intsA.at(0));
  OnlineHero player;
  const std::uint32_t own = findPlayerHero(player) ? player.actorId : 0;
  play(own, symbol);
  std::uint8_t packet[kPacketSize];
  // Layout shared with receive: actor id in bytes 0-3, symbol in bytes 4-7, both in native byte
  // order. Change both sides together.
  std::memcpy(packet, &own, 4);
  std::memcpy(packet + 4, &symbol, 4);
  OnetimePacketManager::send(ovn::Matching::kAllMembers, OnetimePacketManager::kTypeSymbol, kPacketSize, packet);
}

bool SymbolChatManager::receive(const void* payload, std::uint32_t length) {
  if (length != kPacketSize || !payload) return false;
  std::uint32_t actorId = 0;
  std::int32_t symbol = 0;
  std::memcpy(&actorId, payload, 4);
  std::memcpy(&symbol, static_cast<const std::uint8_t*>(payload) + 4, 4);
  if (symbol < 0 || symbol > kMaxSymbol) return false;
  play(actorId, symbol);
  // True means the packet was well formed; play may still have shown nothing.
  return true;
}

void SymbolChatManager::play(std::uint32_t actorId, std::int32_t symbol) {
  NetTask* net = NetTask::getInstance();
  if (!NetTask::isOnlineActive() || !net || !net->getSessionFlag() || net->isChatRestricted()) return;
  OnlineHero player;
  if (!findPlayerHero(player)) return;
  OnlineHero hero;
  // Symbols are shown only for heroes on the local player's team.
  if (!findOnlineHero(actorId, hero) || hero.team != player.team) return;
  // Symbol 3 picks its line at random here, after transport, so machines may show different texts
  // for one packet. The panel message below still carries 3.
  const std::int32_t line = symbol == 3 ? 3 + ovn::randomRange(0, 1) : symbol;
  const GameRuleDB* rules = GameRuleDB::getInstance();
  const std::uint32_t textId = rules && line >= 0 && line <= kMaxSymbol ? rules->findSymbolChat(hero.charaId, line) : 0;
  if (textId == 0) return;
  message::appendData chatter;
  chatter.intsA.push(static_cast<std::int32_t>(textId));
  chatter.intsA.push(0);
  chatter.intsA.push(0);
  message::sendMessage({2048, kCodeChatter, 0}, message::ROUTE_LOCAL, false, chatter);
  message::appendData panel;
  panel.intsA.push(static_cast<std::int32_t>(actorId));
  panel.intsB.push(symbol);
  message::sendMessage({2048, kCodePanelSymbol, 0}, message::ROUTE_LOCAL, false, panel);
}

}  // namespace vask
