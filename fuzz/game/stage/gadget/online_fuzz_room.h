#pragma once
// The services the gimmick fuzz worlds stand in: the game clock at one
// frame a step, the error list, a net task of this machine in an online
// room (hosting or not) and the packet, one-time packet and
// forwarded-message managers, over the battle base's message system and
// actor manager (fuzz/game/battle_base.h). open makes them under root (the
// message system is returned); close ends what is not a task of root, after
// root's children are gone and the battle base's input has ended.

#include "engine/app/message/message_system.h"
#include "engine/app/timer.h"
#include "engine/core/error_message.h"
#include "engine/online/packet_manager.h"
#include "fuzz/game/battle_base.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_task.h"
#include "game/net/onetime_packet_manager.h"

namespace vask::fuzz_room {

inline message::MessageSystem* open(ovn::TaskBase& root, bool host, float frame) {
  ovn::Timer::create(30);
  ovn::Timer::getInstance()->scaledDelta_ = frame;
  message::MessageSystem* system = fuzz::BattleBase::get().messages();
  ovn::ErrorMessage::create();
  NetTask* net = NetTask::create(&root);
  net->setHostFlag(host);
  net->setOnlineFlag(0, true);
  ovn::PacketManager::createInstance(4096, false);
  OnetimePacketManager::createInstance();
  EventPacketManager::createInstance();
  return system;
}

inline void close() {
  EventPacketManager::destroyInstance();
  OnetimePacketManager::destroyInstance();
  ovn::PacketManager::destroyInstance();
  ovn::ErrorMessage::destroy();
  ovn::Timer::destroy();
}

}  // namespace vask::fuzz_room
