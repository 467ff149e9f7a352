// A fixture stage of missions driven by any messages: a script host whose
// missions (built once per input by a fixed script through the mission
// functions: auto-started controls of several kinds, condition blocks with
// or and else, a loop counter, subtitle rotations, a mission call, mission
// watches in groups, the territory's and the actors' conditions, requests
// and listening triggers, a time wait, and commands on characters) take a
// stream of messages, over a territory of two areas with a character and
// the player. The codes: those the missions, their controls and their steps
// listen for (17, 20, 22, 93, 100001, 160006, 220112), the awaited answers
// and posts (40089, 80013-80018, 160001-160028, 180027, 180076, 180077,
// 180101-180104, 200072-200158, 220077, 220079, 220080: requests and
// commands the territory takes among them), each with 0 to 12 values in
// any of its lists (a list too short, too long or of the wrong kind), a
// scope key among the stage's keys or any, and a sender 0 to 7, each after
// up to 15 frames. Keys, in order: main, its watches 1-4, its controls
// talk, branch, final, guard, cond, wait; next, its watches 1-4, its control
// result; the loop counters main/branch/1-3; main's watches 5-24; cond's
// conditions 1-4; the names of the stage.
//
// Heavy input: one input makes the host over a fresh script system, runs
// the fixture script and up to 15 frames before each of up to 256 messages.
#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/app/script/script_system.h"
#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/app/timer.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/game/rules/mission_host_world.h"
#include "game/rules/message_control_script_manager.h"
#include "game/rules/message_control_script_work.h"
#include "game/actor/actor_base.h"
#include "game/database/stage_data.h"
#include "game/rules/module_mutex_manager.h"
#include "game/rules/sp_chara_info.h"
#include "game/rules/territory_area_blow_work.h"
#include "game/rules/territory_main_area.h"
#include "game/rules/territory_manager.h"
#include "game/stage/game_task.h"

namespace {

using vask::message::appendData;

constexpr std::uint32_t kMaxMessages = 256;
constexpr std::uint32_t kMaxValues = 12;
constexpr std::int32_t kFirstCodes[] = {17, 20, 22, 93, 100001, 160006, 220112, 40089, 180027, 180076, 180077,
                                        220077, 220079, 220080};

// The codes a message may take: the first ones, then the ranges.
std::vector<std::int32_t> makeCodes() {
  std::vector<std::int32_t> codes(std::begin(kFirstCodes), std::end(kFirstCodes));
  for (std::int32_t code = 80013; code <= 80018; ++code) codes.push_back(code);
  for (std::int32_t code = 160001; code <= 160028; ++code) codes.push_back(code);
  for (std::int32_t code = 180101; code <= 180104; ++code) codes.push_back(code);
  for (std::int32_t code = 200072; code <= 200158; ++code) codes.push_back(code);
  return codes;
}
const std::vector<std::int32_t> kCodes = makeCodes();

class Player final : public vask::ActorBase {
public:
  explicit Player(ovn::TaskBase* parent) : ActorBase(parent, "PLAYER", kCategoryHero) {}
  void registerStates() override {}
};

// The fixture stage: the calls a stage's script makes.
constexpr const char* kStage =
    "CreateNewMission('main')\n"
    "CreateNewControl('main', 'talk', '', 0, 0, 0)\n"
    "SetActionControlEnableSkipFlag('main', 'talk')\n"
    "AddRegisterSubtitleRotationTextCommand('main', 'talk', {'L1', 'L2', 'L3'}, 'rot')\n"
    "AddPlaySubtitleCommandRotation('main', 'talk', 'rot')\n"
    "AddPlaySubtitleCommandRotation('main', 'talk', 'none')\n"
    "AddAssignCharaDefeatedTextCommand('main', 'talk', 'ch', 't', 't2', 3, 4)\n"
    "CreateNewControl('main', 'branch', '', 0, 0, 7)\n"
    "AddConditionLoopCounter('main', 'branch', '')\n"
    "AddConditionOr('main', 'branch')\n"
    "AddConditionLoopCounter('main', 'branch', '')\n"
    "AddCommandOverwriteSubtitleType('main', 'branch', 'n', 1)\n"
    "AddConditionElse('main', 'branch')\n"
    "AddPlaySubtitleCommandRotation('main', 'branch', 'rot')\n"
    "AddConditionEndif('main', 'branch')\n"
    "AddCommandCallMission('main', 'branch', 'next')\n"
    "CreateNewControl('main', 'final', '', 0, 0, 5)\n"
    "SetTriggerNeedClearCount('main', 'final', 2)\n"
    "AddDefeatReachKOCount('main', 'final', 3, 0)\n"
    "ShiftAndGroupId()\n"
    "AddDefeatReachKOCount('main', 'final', 4, 0)\n"
    "CreateNewControl('main', 'guard', '', 0, 0, 4)\n"
    "ShiftNotTriggerMode()\n"
    "AddDefeatReachKOCount('main', 'guard', 1, 0)\n"
    "CreateNewControl('main', 'cond', '', 0, 0, 0)\n"
    "AddConditionAreaSide('main', 'cond', 'fa', 1)\n"
    "AddConditionCharaDefeated('main', 'cond', 'fc', 1)\n"
    "AddConditionOr('main', 'cond')\n"
    "AddConditionMagicBaseStopping('main', 'cond', 'base', false)\n"
    "AddConditionPlayerCharaId('main', 'cond', 1)\n"
    "AddCommandSetCharaJobType('main', 'cond', 'fc', 511)\n"
    "AddCommandAppearCharacter('main', 'cond', 'fc', 'fb')\n"
    "AddCommandTranslateCharacter('main', 'cond', 'fc', {'fa', 'fb'}, 1, 2, 3)\n"
    "AddCommandStartKenkyo('main', 'cond', 'k', 'fa', 'fc', 2)\n"
    "AddCommandSetCharaWithdrawMode('main', 'cond', 'fc', 1, -1)\n"
    "AddCommandStartDouka('main', 'cond', 'fc', 2, 1, 0.5)\n"
    "AddCommandSetGitaiParam('main', 'cond', 'fc', 'g', 'fd', 0.5, 1)\n"
    "AddCommandLoadActorRequest('main', 'cond', {'fc'}, true)\n"
    "CreateNewControl('main', 'wait', '', 0, 0, 1)\n"
    "AddCharaExistsAreaTrigger('main', 'wait', 'PLAYER', 'fa')\n"
    "AddKenkyoEndTrigger('main', 'wait', 'k', 'fc', 1)\n"
    "AddTriggerFillDriveGauge('main', 'wait')\n"
    "AddTriggerHitEventCollision('main', 'wait', 'sw')\n"
    "AddTriggerAuctritusBrokenArmArmorLeft('main', 'wait', 'fc')\n"
    "AddGetAreaTriggerByCount('main', 'wait', 1)\n"
    "AddTriggerAccessTimeForChara('main', 'wait', {'fc'}, 0.5)\n"
    "AddAreaAccessTimeTriggerForStealthTimeBomb('main', 'wait', 'k', 'fa', 0.5)\n"
    "AddTriggerTimeWait('main', 'wait', 0.2)\n"
    "AddDefeatCharaTrigger('main', 'wait', '', '')\n"
    "AddTriggerEndDoukaEx('main', 'wait', 'fc', -1, -1, 1)\n"
    "AddGitaiUnmaskedTrigger('main', 'wait', 'NULL', 2)\n"
    "AddTriggerReachTimeLimit('main', 'wait')\n"
    "AddTriggerReachSummryTimer('main', 'wait', 3)\n"
    "AddDisativeMagicBaseTrigger('main', 'wait', 'base')\n"
    "AddTriggerRemoteAtatckedArea('main', 'wait', 'fa')\n"
    "AddTriggerCharaMeetExtended('main', 'wait', 'PLAYER', 'fc', 'EVERYVALUE', -1, -1)\n"
    "CreateNewMission('next')\n"
    "CreateNewControl('next', 'result', '', 0, 0, 3)\n"
    "SetTriggerControlDelay('next', 'result', -1)\n"
    "SetTriggerContinuousLabel('next', 'result', 'talk')\n"
    "AddDefeatReachKOCount('next', 'result', 1, 0)\n"
    "SetStartingMissionName('main')\n";

// The stage's names a value may take.
constexpr const char* kNames[] = {"fa", "fb", "fc", "fd", "PLAYER", "k", "g", "sw", "base", "EVERYVALUE", "NULL", "lead"};

struct World : vask::fuzz::MissionHostWorld {
  World() : MissionHostWorld("fuzz_stage") {
    ovn::Timer::create(30);
    new ("MessageControlTerritoryAreaBlowWork") vask::MessageControlTerritoryAreaBlowWork(&root);
    // The territory: two areas, one a side, with a character in the first
    // and the player standing in it.
    static const char* const kAreas[] = {"fa", "fb"};
    for (std::uint32_t a = 0; a < 2; ++a) {
      vask::AreaData& area = set.areas[a];
      area.resourceName_ = kAreas[a];
      area.resourceId = ovn::crc32String(kAreas[a]);
      area.areaSide_ = static_cast<std::int8_t>(a + 1);
      area.neighbors[0] = static_cast<std::int32_t>(1 - a);
      area.neighbors[1] = -1;
      area.connections[0] = -1;
    }
    set.areaCount_ = 2;
    vask::TerritoryManager* territory = vask::TerritoryManager::create(&root, &set, "st001", 0, false, true, 1, 0, 1, 0);
    ovn::fuzz::require(territory != nullptr && territory->areaCount() == 2);
    auto* chara = new ("SpCharaInfo") vask::SpCharaInfo("fc");
    chara->setup("fc", 22, 2, false, 0.0f);
    chara->aliveCount = 1;
    territory->areaAt(0)->addCharacter(chara);
    vask::GameTask* game = vask::GameTask::createInstance(&root);
    auto* player = new ("Player") Player(&root);
    game->setPlayer(player);
    player->setArea(static_cast<std::int32_t>(territory->areaAt(0)->id()), 1);

    lua_State* L = ovn::ScriptSystem::mainState();
    ovn::fuzz::require(luaL_dostring(L, kStage) == LUA_OK);
    lua_settop(L, 0);
    frame();
    ovn::fuzz::require(host->missions().count() == 2);
    for (const vask::MessageControlScriptWork* mission : host->missions()) {
      keys.push_back(static_cast<std::int32_t>(mission->nameId()));
      for (std::int32_t n = 1; n <= 4; ++n) {
        keys.push_back(static_cast<std::int32_t>(vask::missionKey(mission->name().c_str(), "trigger", n)));
      }
      for (const vask::MessageControlActionWork* control : mission->controls()) keys.push_back(control->key());
    }
    // The loop counters' keys.
    for (std::int32_t n = 1; n <= 3; ++n) keys.push_back(static_cast<std::int32_t>(vask::missionKey("main", "branch", n)));
    for (std::int32_t n = 5; n <= 24; ++n) keys.push_back(static_cast<std::int32_t>(vask::missionKey("main", "trigger", n)));
    for (std::int32_t n = 1; n <= 4; ++n) keys.push_back(static_cast<std::int32_t>(vask::missionKey("main", "cond", n)));
    for (const char* name : kNames) keys.push_back(static_cast<std::int32_t>(ovn::crc32String(name)));
  }
  ~World() {
    root.destroyChildren();
    ovn::Timer::destroy();
  }

  std::int32_t key(ovn::fuzz::ByteReader& in) const { return keys[in.byte() % keys.size()]; }

  // A message: its code (byte), its shape (byte: bits 0-3 the value count,
  // bit 4 a scope key from the stage, bits 5-7 the sender), the scope key
  // (a byte from the stage's keys, else 4 bytes), then each value: a byte
  // whose bits 0-1 pick its list (first ints, second ints, bytes, floats:
  // the value's bits) and bit 2 a stage key, else 4 bytes.
  void post(ovn::fuzz::ByteReader& in) {
    const std::int32_t code = kCodes[in.byte() % kCodes.size()];
    const std::uint8_t shape = in.has(1) ? in.byte() : 0;
    appendData data;
    data.routing = vask::message::ROUTE_LOCAL;
    data.sender = shape >> 5;
    if (shape & 0x10) {
      data.tag = in.has(1) ? key(in) : -1;
    } else if (in.has(4)) {
      data.tag = in.value<std::int32_t>();
    }
    const std::uint32_t values = (shape & 15u) % (kMaxValues + 1);
    for (std::uint32_t v = 0; v < values && in.has(1); ++v) {
      const std::uint8_t pick = in.byte();
      std::int32_t value = 0;
      if (pick & 4) {
        value = in.has(1) ? key(in) : 0;
      } else if (in.has(4)) {
        value = in.value<std::int32_t>();
      }
      switch (pick & 3) {
        case 0: data.intsA.push(value); break;
        case 1: data.intsB.push(value); break;
        case 2: data.bools.push(static_cast<std::uint8_t>(value)); break;
        default: {
          float real = 0.0f;
          std::memcpy(&real, &value, sizeof real);
          data.pushFloat(real);
          break;
        }
      }
    }
    vask::fuzz::sharedMessages()->post(1 << (code / 20000), code, &data, 0, -1);
  }

  std::vector<std::int32_t> keys;
  vask::StageData set;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  World world;
  ovn::fuzz::ByteReader in(data, size);
  for (std::uint32_t i = 0; i < kMaxMessages && in.has(2); ++i) {
    const std::int32_t frames = in.byte() & 15;
    world.post(in);
    for (std::int32_t f = 0; f < frames; ++f) world.frame();
  }
  for (int f = 0; f < 8; ++f) world.frame();
  return 0;
}
