// Bytes as the messages of a rush, read record by record: a code pick (the
// rush manager's and the heroes' rush codes), address bits that put the
// two heroes' name ids in place of the first two integers, the first and
// second integer lists and the byte list (each a count and its values, as
// far as the bytes go), and a frame length; each record is dispatched and
// the frame run. Whatever the lists hold, the manager stays in one of its
// states with its bout within 0 to 9, and a hero's rush state keeps its
// phase within its own.
//
// Heavy input: each input makes two heroes in the battle base (their models,
// parts, status blocks and controllers) and ends as a stage's end does,
// taking them and what they made away.
#include <cstddef>
#include <cstdint>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/game/battle_base.h"
#include "game/actor/actor_manager.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/rush_manager.h"
#include "game/chara/hero/state/hero_rush_state.h"
#include "game/stage/game_task.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"

namespace {

using vask::RushManager;
using vask::hero::State_RushMode;

constexpr std::uint32_t kMaxListSize = 12;
constexpr std::int32_t kCodes[] = {
    RushManager::kMessageRequest,     RushManager::kMessageBoutsBegin, RushManager::kMessageOver,
    RushManager::kMessageEventStart,  RushManager::kMessageEventEnd,   RushManager::kMessageBout,
    RushManager::kMessageBoutEnd,     RushManager::kMessageMotionDone, RushManager::kMessageRushHit,
    RushManager::kMessageFinishStruck, RushManager::kMessageCamera,    RushManager::kMessageClashWon,
    RushManager::kMessageClashLost,   RushManager::kMessageViewBack,   180076,
    180077};
constexpr std::uint32_t kCodeCount = sizeof kCodes / sizeof kCodes[0];

template <class Push>
void readList(ovn::fuzz::ByteReader& in, std::uint32_t valueSize, Push push) {
  if (!in.has(1)) return;
  const std::uint32_t count = in.byte() % (kMaxListSize + 1);
  for (std::uint32_t i = 0; i < count && in.has(valueSize); ++i) push();
}

bool validState(std::int32_t s) { return (s >= 0 && s <= 6) || (s >= 8 && s <= 11); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vask::fuzz::BattleBase& base = vask::fuzz::BattleBase::get();
  ovn::TaskBase* root = base.input();
  vask::message::MessageSystem* messages = base.messages();
  vask::GameTask* game = vask::GameTask::createInstance(root);
  vask::Hero* heroes[2] = {
      new ("Hero") vask::Hero(root, "FIRST", 0, vask::Hero::kSpawnPlayer, 1, vask::SpawnDescription{}),
      new ("Hero") vask::Hero(root, "SECOND", 1, 0, 2, vask::SpawnDescription{})};
  vask::test::FakeMotionRuntime* motions[2] = {new vask::test::FakeMotionRuntime(),
                                               new vask::test::FakeMotionRuntime()};
  for (int i = 0; i < 2; ++i) {
    heroes[i]->setActive(true);
    heroes[i]->registerStates();
    heroes[i]->setMotionCommand(motions[i]);
  }
  game->setPlayer(heroes[0]);
  RushManager* manager = RushManager::createInstance(root);

  ovn::fuzz::ByteReader in(data, size);
  while (in.has(2)) {
    vask::message::appendData lists;
    const std::int32_t code = kCodes[in.byte() % kCodeCount];
    const std::uint8_t address = in.byte();
    readList(in, 4, [&] { lists.intsA.push(in.value<std::int32_t>()); });
    readList(in, 4, [&] { lists.intsB.push(in.value<std::int32_t>()); });
    readList(in, 1, [&] { lists.bools.push(in.byte()); });
    vask::message::appendData named;
    for (std::uint32_t i = 0; i < lists.intsA.size(); ++i) {
      const std::uint32_t pick = i < 2 ? (address >> (2 * i)) & 3 : 0;
      named.intsA.push(pick == 1 || pick == 2 ? vask::message::idToInt(heroes[pick - 1]->getNameHash())
                                              : lists.intsA.at(i));
    }
    lists.intsA = named.intsA;
    vask::message::sendMessage({1 << (code / 20000), code, -1}, vask::message::ROUTE_LOCAL, false, lists);
    const float dt = in.has(1) ? static_cast<float>(in.byte()) / 64.0f : 0.0f;
    for (vask::test::FakeMotionRuntime* motion : motions) motion->setFlag(0, (address & 0x10) != 0);
    messages->dispatchMain(dt);
    manager->execute(dt);
    for (vask::Hero* hero : heroes) {
      if (hero->getCurrentStateId() == State_RushMode::kId) hero->getCurrentState()->update(dt);
    }
    ovn::fuzz::require(validState(manager->getState()));
    ovn::fuzz::require(manager->getBout() >= 0 && manager->getBout() <= RushManager::kLastBout);
    for (vask::Hero* hero : heroes) {
      auto* state = static_cast<State_RushMode*>(hero->findState(State_RushMode::kId));
      ovn::fuzz::require(state != nullptr && state->getPhase() >= 0 && state->getPhase() <= 6);
    }
  }
  base.endInput();
  return 0;
}
