// The online battle's packet receivers: the bytes are a list of received
// one-time packets (9 point standings, 12 symbols, 13 the match clock) and
// event packets (12 "ResultWinnerDistribute", 13 "ResultComboCorrect", 14
// "ResultDistribute") of any length from any sender
// (tests/support/online_packet_writer.h), handed to the packet layers'
// dispatch in a room of eight where this machine is member 0 (hosting or
// not, as each packet says), with an online battle scene, its managers and
// four heroes; then the scene runs a few frames and shows its result.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "engine/core/unicode_helper.h"
#include "fuzz/byte_reader.h"
#include "game/flow/network_action_part_task.h"
#include "game/flow/sequence_param.h"
#include "game/flow/team_point_manager.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/net/onetime_packet_manager.h"
#include "game/net/online_battle_services.h"
#include "game/net/point_mamager.h"
#include "tests/support/matching_stub.h"
#include "tests/support/online_packet_writer.h"

namespace {

constexpr std::uint32_t kMaxPackets = 256;

const vask::OnlineHero kHeroes[] = {{11, 0, 1, 0, true, false, true, 3},
                                    {12, 1, 2, 1, true, false, true, 4},
                                    {13, 0, 3, 2, true, false, true, 5},
                                    {14, 1, 4, 0, false, true, true, 6}};

const vask::OnlineBattleServices kServices = [] {
  vask::OnlineBattleServices s;
  s.heroCount = [] { return static_cast<std::int32_t>(sizeof kHeroes / sizeof kHeroes[0]); };
  s.heroAt = [](std::int32_t i, vask::OnlineHero& out) {
    if (i < 0 || i >= 4) return false;
    out = kHeroes[i];
    return true;
  };
  s.playerHero = [](vask::OnlineHero& out) {
    out = kHeroes[0];
    return true;
  };
  return s;
}();

struct World {
  World() {
    ovn::UnicodeHelper::create();
    system = vask::message::MessageSystem::create(&root);
    net = vask::NetTask::create(&root);
    net->setOnlineFlag(0, true);
    net->setSessionFlag(true);
    vask::OnetimePacketManager::createInstance();
    vask::EventPacketManager::createInstance();
    vask::NetMatching::createInstance();
    vask::setOnlineBattleServices(&kServices);
    vask::NetworkActionPartSequenceParam param;
    param.secondValue = 300;
    scene = vask::NetworkActionPartTask::createInstance(&root, param);
    frame();
  }
  ~World() {
    root.destroyChildren();
    vask::setOnlineBattleServices(nullptr);
    vask::NetMatching::destroyInstance();
    vask::EventPacketManager::destroyInstance();
    vask::OnetimePacketManager::destroyInstance();
    ovn::UnicodeHelper::destroy();
  }
  void frame() {
    system->dispatchImmediate(0.0f);
    system->dispatchMain(0.0f);
    root.queryChildren();
    root.updatePauseFlags(false);
    ovn::TaskBase::runPhase(&root, ovn::TaskBase::kPhaseExecute, 0.25f);
    root.deleteDeadChildren();
  }

  ovn::test::MatchingStub session{0, 0, {0, 1, 2, 3, 4, 5, 6, 7}};
  ovn::TaskBase root{nullptr, "root", 0, 0};
  vask::message::MessageSystem* system = nullptr;
  vask::NetTask* net = nullptr;
  vask::NetworkActionPartTask* scene = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  ovn::fuzz::ByteReader in(data, size);
  for (std::uint32_t n = 0; n < kMaxPackets && in.has(ovn::test::kOnlinePacketHeaderBytes); ++n) {
    const std::int32_t kind = in.byte() % ovn::test::kOnlinePacketKinds;
    const auto sender = static_cast<std::int8_t>(in.byte());
    const bool host = (in.byte() & 1) != 0;
    const std::uint16_t wanted = in.value<std::uint16_t>();
    // An exact copy: a read past the payload is a read past the buffer.
    std::vector<std::uint8_t> payload;
    while (payload.size() < wanted && in.has(1)) payload.push_back(in.byte());
    const auto length = static_cast<std::uint32_t>(payload.size());
    world.session.setHostRole(host ? 0 : 1);
    world.net->setHostFlag(host);
    static constexpr std::int32_t kTypes[] = {9, 12, 13, 12, 13, 14};
    if (kind < 3) {
      vask::OnetimePacketManager::dispatch(kTypes[kind], sender, payload.data(), length);
    } else {
      vask::EventPacketManager::dispatch(static_cast<std::uint16_t>(kTypes[kind]), sender, payload.data(), length);
    }
  }
  world.scene->showResult();
  for (int i = 0; i < 3; ++i) {
    world.scene->updateWhileRunning(0.25f);
    world.frame();
  }
  return 0;
}
