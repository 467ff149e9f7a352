// A stage's missions as any script builds them and any messages drive them:
// the bytes are first calls of the mission-building script functions and
// of the display and stage commands (made as a script makes them, through
// their Lua globals, with names from a small set, an over-long name, nil,
// '%' texts and the roster's roles among them, tables of names, and any
// numbers: huge, negative, NaN and infinite ones too; see World::call),
// over a roster of a master, an ally and a summoned character, then a
// stream of the messages the missions and controls take (their start,
// abort, end and skip requests, the KO answer, the answers the commands
// wait for) with tags among the missions', controls' and watches' keys or
// any, each after up to 15 frames.
//
// Heavy input: one input makes the script host over a fresh script system
// and runs up to 15 frames before each of up to 256 messages.
#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/script/script_system.h"
#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/game/rules/mission_host_world.h"
#include "game/database/stage_data.h"
#include "game/rules/message_control_script_manager.h"
#include "game/rules/message_control_script_work.h"
#include "game/rules/module_mutex_manager.h"

namespace {

using vask::message::appendData;

constexpr std::uint32_t kMaxCalls = 64;
constexpr std::uint32_t kMaxMessages = 256;

const std::string kLongName(200, 'n');
// Null is nil.
const char* const kNames[] = {"m",    "n",    "clear",  "", nullptr, kLongName.c_str(), "a%n%s", "%s%s%s%s%n",
                              "master", "ally", "summon", "lead"};
constexpr std::uint32_t kNameCount = sizeof kNames / sizeof kNames[0];
const char* const kFunctions[] = {"CreateNewMission", "CreateNewControl", "SetStartingMissionName",
                                  "AddDefeatReachKOCount", "AddCommandGameClearEffect"};
// The display and stage commands, picked by a byte of their own.
const char* const kCommands[] = {
    "AddCommandPlayAEvent", "AddCommandPlayBEvent", "AddCommandPlayBEventQuick", "AddCommandPlayBEventGroup",
    "AddCommandPlayBEventGroupQuick", "AddCommandPlayCharaEncounterEvent", "AddCommandShortSpAttackEvent",
    "AddCommandReserveAEvent", "AddCommandSetEnableEncountEvent", "AddCommandChangeStageBgm",
    "AddCommandRevertStageBgm", "AddCommandChangeSceneEffect", "AddCommandSetActiveMapLoadGroup",
    "AddCommandSetActiveGimmick", "AddCommandSetActiveGimmickByKind", "AddCommandActivateMagicBase",
    "AddCommandControlDoor", "AddCommandActivateSubArea", "AddCommandActivateAreaReijuWarp",
    "AddCommandActivateAllAreaReijuWarp", "AddCommandSetAreaRoleType", "AddCommandClearAreaRoleType",
    "AddCommandRegisterIgnoreArea", "AddCommandClearIgnoreArea", "AddCommandSetAreaHpDecrementCoefficient",
    "AddCommandResetAreaHpDecrementCoefficient", "AddCommandBreakSector", "AddCommandStartJamming",
    "AddCommandStopJamming", "AddCommandClearAreaJamming", "AddCommandEndSequence", "AddCommandGameOverEffect",
    "AddCommandStartChallengeMission", "AddCommandStartRandomChallengeMission", "AddCommandStopGame",
    "AddCommandReplayAllMinimapEmphasis", "AddCommandReplayAreaMinimapGoalEmphasis",
    "AddCommandReplayCharaMinimapGoalEmphasis", "AddCommandShowAreaGoalEmphasisManual",
    "AddCommandShowCharaGoalEmphasisManual", "AddCommandShowMarkerGoalEmphasisManual",
    "AddCommandHideMarkerGoalEmphasisManual", "AddCommandReplayAreaHighlight", "AddCommandReplayCharaHighlight",
    "AddCommandStartAreaEmphasis", "AddCommandStartCharaEmphasis", "AddCommandStartGadgetEmphasis",
    "AddCommandSetGadgetOuterInfo", "AddCommandClearGadgetOuterInfo", "AddCommandSetMissionTargetGetArea",
    "AddCommandSetMissionTargetGettingMagicBase", "AddCommandSetMissionTargetCharaDefeat",
    "AddCommandSetMissionTargetBreakObject", "AddCommandResetMissionTarget", "AddCommandSetMissionProtectArea",
    "AddCommandClearMissionProtectArea", "AddCommandSetMissionProtectChara", "AddCommandClearMissionProtectChara",
    "AddCommandPlayActionKeyHelp", "AddCommandCloseActionKeyHelp", "AddCommandPlayTutorial",
    "AddSetShowBossCharaHpGaugeCommand", "AddCommandSetShowAggressorGauge", "AddCommandDebugWindow",
    "AddCommandShowSummry", "AddCommandUpdateSummry", "AddCommandUpdateSummryWithTimeLimit",
    "AddCommandHideSummry", "AddCommandPauseSummryTimer", "AddCommandSetMissionTargetDisplayMode",
    "AddCommandReserveSummaryInfo", "AddCommandMissionInfomation", "AddCommandWarSituationInfomation",
    "AddCommandWarSituationInfomationShort", "AddCommandWarSituationInfomationWithCharaName",
    "AddCommandWarSituationInfomationShortWithCharaName", "AddCommandUpdateStagePurpose",
    "AddCommandUpdateStageDefeated", "AddCommandUpdateStageDefeated2", "AddCommandUpdatePauseMenuStageDefeatedText",
    "AddCommandSeamlessCharaTalk", "AddCommandSeamlessCharaTalkWithCharaName", "AddCommandSeamlessCharaTalkRandom",
    "AddCommandGeneralPlayerCharaTalk", "AddCommandInsertBreath", "AddCommandOverwriteCharacterName",
    "SeparateCommandPhase", "SetMissionTimeLimit", "SetActionControlEnableSkipFlag",
    "RegisterAreaTagDictionalyForEvent"};
constexpr std::uint32_t kCommandCount = sizeof kCommands / sizeof kCommands[0];
// The first ten as before; then the answers the commands wait for.
constexpr std::int32_t kCodes[] = {17,     20,     22,     93,     5,      100001, 160026, 220096, 100042,
                                   160025, 220101, 220112, 100031, 100037, 160033, 11,     220119};

std::int32_t categoryOf(std::int32_t code) { return 1 << (code / 20000); }

struct World : vask::fuzz::MissionHostWorld {
  World() : MissionHostWorld("fuzz_missions") {
    ovn::SimpleVector<vask::CharaData> roster;
    const struct {
      const char* name;
      std::int32_t kind;
      std::int32_t slot;
    } rows[] = {{"master", 301, 0}, {"ally", 40, 12}, {"summon", 60, 55}};
    for (const auto& row : rows) {
      vask::CharaData entry;
      entry.charaId_ = row.kind;
      entry.charaListIndex_ = row.slot;
      entry.copyCharacterFlag_ = row.slot == 12;
      std::snprintf(entry.charaName, sizeof entry.charaName, "%s", row.name);
      entry.charaNameId = ovn::crc32String(row.name);
      roster.push(entry);
    }
    host->setCharaRoster(roster);
  }

  static void pushName(lua_State* L, std::uint8_t pick) {
    const char* text = kNames[pick % kNameCount];
    if (text) {
      lua_pushstring(L, text);
    } else {
      lua_pushnil(L);
    }
  }

  // A display or stage command (first byte bits 0-2 at 5 or more): the
  // next byte picks it, bits 3-5 of the first how many arguments follow;
  // each is a byte: bit 7 a number of the 4 bytes after it (bit 6: their
  // float pattern, so NaN, infinities and huge values; else an int, bit 5:
  // over 16), else bit 6 a table of bits 0-1 names (a byte each), else a
  // name.
  void command(ovn::fuzz::ByteReader& in, std::uint8_t pick) {
    lua_State* L = ovn::ScriptSystem::mainState();
    lua_getglobal(L, kCommands[in.byte() % kCommandCount]);
    int args = 0;
    for (int n = 0; n < ((pick >> 3) & 7) && in.has(1); ++n, ++args) {
      const std::uint8_t kind = in.byte();
      if ((kind & 0x80) && in.has(4)) {
        if (kind & 0x40) {
          lua_pushnumber(L, static_cast<double>(in.value<float>()));
        } else {
          lua_pushnumber(L, static_cast<double>(in.value<std::int32_t>()) / ((kind & 0x20) ? 16.0 : 1.0));
        }
      } else if (kind & 0x40) {
        lua_createtable(L, 0, 0);
        for (int e = 1; e <= (kind & 3) && in.has(1); ++e) {
          pushName(L, in.byte());
          lua_rawseti(L, -2, e);
        }
      } else {
        pushName(L, kind);
      }
    }
    ovn::fuzz::require(lua_pcall(L, args, 0, 0) == LUA_OK);
  }

  // A script's call: the first byte picks the function (bits 0-2; 5 to 7
  // a command, above), how many names (bits 3-4) and numbers (bits 5-6)
  // follow and whether the numbers have a fraction (bit 7); a name byte
  // picks from the set, a number is 4 bytes.
  void call(ovn::fuzz::ByteReader& in) {
    lua_State* L = ovn::ScriptSystem::mainState();
    const std::uint8_t pick = in.byte();
    lua_settop(L, 0);
    if ((pick & 7) >= 5) {
      if (in.has(1)) command(in, pick);
      lua_settop(L, 0);
      return;
    }
    lua_getglobal(L, kFunctions[pick & 7]);
    int args = 0;
    for (int name = 0; name < ((pick >> 3) & 3) && in.has(1); ++name, ++args) pushName(L, in.byte());
    for (int number = 0; number < ((pick >> 5) & 3) && in.has(4); ++number, ++args) {
      lua_pushnumber(L, static_cast<double>(in.value<std::int32_t>()) / ((pick & 0x80) ? 16.0 : 1.0));
    }
    ovn::fuzz::require(lua_pcall(L, args, 0, 0) == LUA_OK);
    lua_settop(L, 0);
  }

  // Every key a message may name: missions, their controls and their
  // first watches, in that order.
  void collectKeys() {
    for (const vask::MessageControlScriptWork* mission : host->missions()) {
      keys.push_back(static_cast<std::int32_t>(mission->nameId()));
      keys.push_back(static_cast<std::int32_t>(vask::missionKey(mission->name().c_str(), "trigger", 1)));
      for (const vask::MessageControlActionWork* control : mission->controls()) keys.push_back(control->key());
    }
  }

  void post(ovn::fuzz::ByteReader& in) {
    const std::int32_t code = kCodes[in.byte() % (sizeof kCodes / sizeof kCodes[0])];
    const std::uint8_t shape = in.has(1) ? in.byte() : 0;
    std::int32_t tag = 0;
    if (shape & 1) {
      tag = keys.empty() || !in.has(1) ? -1 : keys[in.byte() % keys.size()];
    } else if (in.has(4)) {
      tag = in.value<std::int32_t>();
    }
    // Bit 1: a byte (bit 2 its value); bit 3: a key in the first ints.
    appendData data;
    if (shape & 2) data.pushBool((shape & 4) != 0);
    if ((shape & 8) && !keys.empty() && in.has(1)) data.pushInt(keys[in.byte() % keys.size()]);
    vask::message::sendMessage({categoryOf(code), code, tag}, vask::message::ROUTE_LOCAL, false, data);
  }

  std::vector<std::int32_t> keys;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  World world;
  ovn::fuzz::ByteReader in(data, size);
  const std::uint32_t calls = in.has(1) ? in.byte() % (kMaxCalls + 1) : 0;
  for (std::uint32_t i = 0; i < calls && in.has(1); ++i) world.call(in);
  world.frame();
  world.collectKeys();
  for (std::uint32_t i = 0; i < kMaxMessages && in.has(2); ++i) {
    const std::int32_t frames = in.byte() & 15;
    world.post(in);
    for (std::int32_t f = 0; f < frames; ++f) world.frame();
  }
  for (int f = 0; f < 8; ++f) world.frame();
  return 0;
}
