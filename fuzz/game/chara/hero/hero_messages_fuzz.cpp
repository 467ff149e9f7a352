// Bytes as messages to the heroes, read record by record: a code (a pick of
// the codes the heroes answer, or any 32-bit code), address bits that put a
// hero's name id in place of the first three integers, the five lists (a
// count and its values, as far as the bytes go) and a frame length. Each
// record is dispatched to two heroes (a player's and a computer hero with
// its AI and support controllers) and their states run. Whatever the lists
// hold, the heroes stay where a number can say, their hit points stay
// within 0 and the maximum, and their controllers are ones they own.
//
// Heavy input: each input makes two heroes in the battle base (their models,
// parts, status blocks and controllers, the AI's tables) and ends as a
// stage's end does, taking them and what they made away.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/game/battle_base.h"
#include "game/actor/actor_manager.h"
#include "game/actor/state_base.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/hero/hero.h"
#include "game/stage/game_task.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"
#include "tests/game/chara/hero/role_controllers.h"

namespace {

constexpr std::uint32_t kMaxListSize = 12;
constexpr std::int32_t kCodes[] = {1,      4,      5,      48,     49,     180016, 180018, 180019, 180020, 180026,
                                   180033, 180035, 180053, 180054, 180055, 180056, 180057, 180058, 180059, 180066,
                                   180067, 180070, 180073, 180074, 180076, 180077, 180078, 180079, 180085, 180086,
                                   180087, 180092, 180093, 180094, 180095, 180105, 180106, 180109, 180112, 180116,
                                   180117, 200094};
constexpr std::uint32_t kCodeCount = sizeof kCodes / sizeof kCodes[0];
constexpr std::int32_t kCategories[] = {0x1, 0x100, 0x200, 0x400};

template <class Push>
void readList(ovn::fuzz::ByteReader& in, std::uint32_t valueSize, Push push) {
  if (!in.has(1)) return;
  const std::uint32_t count = in.byte() % (kMaxListSize + 1);
  for (std::uint32_t i = 0; i < count && in.has(valueSize); ++i) push();
}

bool finite(const ovn::math::Vector4& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vask::test::RoleControllersInstalled roles;
  vask::fuzz::BattleBase& base = vask::fuzz::BattleBase::get();
  ovn::TaskBase* root = base.input();
  vask::message::MessageSystem* messages = base.messages();
  vask::ActorManager* actors = base.actors();
  vask::ActorManager::setHeroClass(&vask::Hero::kManagerClass);
  vask::GameTask* game = vask::GameTask::createInstance(root);
  actors->resetForStage();
  vask::Hero* heroes[2] = {
      dynamic_cast<vask::Hero*>(actors->createHeroWithoutSetup(1, 0, 0, vask::Hero::kSpawnPlayer, 0)),
      dynamic_cast<vask::Hero*>(actors->createHeroWithoutSetup(2, 0, 1, 0, 0))};
  for (vask::Hero* hero : heroes) {
    ovn::fuzz::require(hero != nullptr);
    hero->setActive(true);
    hero->registerStates();
    hero->setMotionCommand(new vask::test::FakeMotionRuntime());
  }
  game->setPlayer(heroes[0]);
  heroes[1]->changeController(vask::CON_AI);

  ovn::fuzz::ByteReader in(data, size);
  while (in.has(6)) {
    const std::uint8_t pick = in.byte();
    const std::int32_t code = pick < 0xF0 ? kCodes[pick % kCodeCount] : in.value<std::int32_t>();
    if (!in.has(2)) break;
    const std::int32_t category = kCategories[in.byte() % 4];
    const std::uint8_t address = in.byte();
    vask::message::appendData lists;
    readList(in, 4, [&] { lists.intsA.push(in.value<std::int32_t>()); });
    readList(in, 4, [&] { lists.intsB.push(in.value<std::int32_t>()); });
    readList(in, 4, [&] { lists.floats.push(in.value<float>()); });
    readList(in, 16, [&] { lists.vectors.push(in.value<ovn::math::Vector4>()); });
    readList(in, 1, [&] { lists.bools.push(in.byte()); });
    // Up to three of the first ints name a hero (1 the player's, 2 the
    // other), so the addressed branches run.
    vask::message::appendData named = lists;
    named.intsA = {};
    for (std::uint32_t i = 0; i < lists.intsA.size() || i < 3; ++i) {
      const std::uint32_t who = i < 3 ? (address >> (2 * i)) & 3 : 0;
      if (who == 1 || who == 2) {
        named.intsA.push(vask::message::idToInt(heroes[who - 1]->getNameHash()));
      } else if (i < lists.intsA.size()) {
        named.intsA.push(lists.intsA.at(i));
      } else {
        break;
      }
    }
    vask::message::sendMessage({category, code, -1}, vask::message::ROUTE_LOCAL, false, named);
    const float dt = in.has(1) ? static_cast<float>(in.byte()) / 64.0f : 0.0f;
    messages->dispatchMain(dt);
    for (vask::Hero* hero : heroes) {
      if (hero->isActorSuspended()) continue;
      if (vask::StateBase* state = hero->getCurrentState()) state->update(dt);
      ovn::fuzz::require(finite(hero->getPosition()) && finite(hero->getRotation()));
      const vask::CharaStatus& status = *hero->getStatus();
      ovn::fuzz::require(std::isfinite(status.getHp()) && status.getHp() >= 0.0f &&
                         status.getHp() <= status.getMaxHp());
      const std::int32_t kind = hero->getControllerKind();
      ovn::fuzz::require(kind == vask::CON_NONE || hero->findController(kind) != nullptr);
    }
  }
  base.endInput();
  vask::ActorManager::setHeroClass(nullptr);
  return 0;
}
