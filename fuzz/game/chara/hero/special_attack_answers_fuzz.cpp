// Bytes as an answer of the stage rules to a hero's special-attack request
// (180006 or 180007, or another code of the category): the first byte picks
// the code, the second whether the lists name the hero and this machine's
// member; then the two integer lists and the byte list, each a count and its
// values, as far as the bytes go. The answer goes to the wind-up state of a
// hero in it. Whatever the lists hold, an answer acts only when it names the
// hero and the member, a decision only with its byte, and the wind-up's
// state stays one of its own.
#include <cstddef>
#include <cstdint>

#include "engine/app/task_base.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "game/actor/actor_manager.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/state/hero_special_attack_state.h"

namespace {

using vask::hero::State_Hero_SpecialAttack;

constexpr std::int32_t kOfflineMember = -1;
constexpr std::uint32_t kMaxListSize = 24;

struct World {
  World() {
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    vask::ActorManager::createInstance(root);
    hero = new ("Hero") vask::Hero(root, "HERO", 0, vask::Hero::kSpawnPlayer, 1, vask::SpawnDescription{});
    hero->setActive(true);
    hero->registerStates();
    state = static_cast<State_Hero_SpecialAttack*>(hero->findState(State_Hero_SpecialAttack::kId));
    ovn::fuzz::require(state != nullptr);
  }
  ovn::TaskBase* root = nullptr;
  vask::Hero* hero = nullptr;
  State_Hero_SpecialAttack* state = nullptr;
};

template <class Push>
void readList(ovn::fuzz::ByteReader& in, std::uint32_t valueSize, Push push) {
  if (!in.has(1)) return;
  const std::uint32_t count = in.byte() % (kMaxListSize + 1);
  for (std::uint32_t i = 0; i < count && in.has(valueSize); ++i) push();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  ovn::fuzz::ByteReader in(data, size);
  if (!in.has(2)) return 0;
  static const std::int32_t kCodes[4] = {State_Hero_SpecialAttack::kMessageAcknowledge,
                                         State_Hero_SpecialAttack::kMessageDecision,
                                         State_Hero_SpecialAttack::kMessageRequest, 180005};
  vask::message::messageData message;
  message.code = kCodes[in.byte() & 3];
  const std::uint8_t address = in.byte();
  vask::message::appendData& lists = message.data;
  readList(in, 4, [&] { lists.intsA.push(in.value<std::int32_t>()); });
  readList(in, 4, [&] { lists.intsB.push(in.value<std::int32_t>()); });
  readList(in, 1, [&] { lists.bools.push(in.byte()); });
  // Name the hero and the member in place of the first values read.
  const std::uint32_t nameHash = world.hero->getNameHash();
  if ((address & 1) && lists.intsA.size() > 0) {
    vask::message::appendData named;
    named.intsA.push(vask::message::idToInt(nameHash));
    for (std::uint32_t i = 1; i < lists.intsA.size(); ++i) named.intsA.push(lists.intsA.at(i));
    lists.intsA = named.intsA;
  }
  if ((address & 2) && lists.intsB.size() > 0) {
    vask::message::appendData named;
    named.intsB.push(kOfflineMember);
    for (std::uint32_t i = 1; i < lists.intsB.size(); ++i) named.intsB.push(lists.intsB.at(i));
    lists.intsB = named.intsB;
  }

  const std::int32_t answer = vask::specialAttackAnswer(message, nameHash, kOfflineMember);
  const bool named = lists.intsA.size() > 0 && vask::message::intToId(lists.intsA.at(0)) == nameHash &&
                     lists.intsB.size() > 0 && lists.intsB.at(0) == kOfflineMember;
  ovn::fuzz::require(answer >= State_Hero_SpecialAttack::kNoAnswer && answer <= State_Hero_SpecialAttack::kCancel);
  ovn::fuzz::require(answer == 0 || named);
  if (message.code == State_Hero_SpecialAttack::kMessageDecision) {
    ovn::fuzz::require(answer != State_Hero_SpecialAttack::kAcknowledged);
    ovn::fuzz::require(answer == 0 || lists.bools.size() > 0);
  }

  const std::int32_t before = world.state->getAnswer();
  world.state->onMessage(message);
  ovn::fuzz::require(world.state->getAnswer() == (answer ? answer : before));
  return 0;
}
