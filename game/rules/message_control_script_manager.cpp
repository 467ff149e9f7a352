/*
 * Runs a stage's Lua mission script once and then serves the data its functions and missions ask
 * for. Construction starts the load and registers the script functions; the creator then supplies
 * the roster and area sides. The task's query pass waits for the load and drives the registration
 * coroutine over as many frames as it needs. When that ends, missions are armed, the starting
 * mission is announced and the task stays ready. Separately, messages move the stage-starting
 * events from requested to ready to played.
 */
#include "game/rules/message_control_script_manager.h"

#include <lua.hpp>

#include <cstdio>
#include <cstring>

#include "engine/app/message/message_network.h"
#include "engine/app/message/message_send.h"
#include "engine/app/script/script_system.h"
#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/rules/message_control_script_work.h"
#include "game/rules/mission_chara_functions.h"
#include "game/rules/mission_hud_functions.h"
#include "game/rules/mission_script_functions.h"
#include "game/rules/mission_stage_functions.h"
#include "game/rules/mission_text_functions.h"
#include "game/rules/mission_trigger_functions.h"
#include "game/rules/stage_text_ctrl.h"
#include "game/rules/module_mutex_manager.h"

namespace vask {
namespace {
// Assigned once the constructor has returned, so getInstance() is still null while the host and
// its text control are being built.
MessageControlScriptManager* messageControlScriptManagerInstance = nullptr;
}  // namespace

// While a host exists, the arguments are ignored and that host is returned.
MessageControlScriptManager* MessageControlScriptManager::createInstance(
    ovn::TaskBase* parent, const char* scriptName, const char* leadCharaName, std::int32_t leadCharaId,
    bool baseTextOnly, bool challengeMissionsDisabled, const StageTable& stageTable) {
  if (!messageControlScriptManagerInstance && parent && scriptName && scriptName[0] != '\0') {
    messageControlScriptManagerInstance = new ("MessageControlScriptManager") MessageControlScriptManager(
        parent, scriptName, leadCharaName, leadCharaId, baseTextOnly, challengeMissionsDisabled, stageTable);
  }
  return messageControlScriptManagerInstance;
}

MessageControlScriptManager* MessageControlScriptManager::getInstance() { return messageControlScriptManagerInstance; }

MessageControlScriptManager::MessageControlScriptManager(ovn::TaskBase* parent, const char* scriptName,
                                                         const char* leadCharaName, std::int32_t leadCharaId,
                                                         bool baseTextOnly, bool challengeMissionsDisabled,
                                                         const StageTable& stageTable)
    : TaskBase(parent, "MessageControlScriptManager", 0, 0),
      subscription_(kCategoryMask, [this](const message::messageData& message) { onMessage(message); }),
      leadCharaId_(leadCharaId),
      baseTextOnly_(baseTextOnly),
      challengeMissionsDisabled_(challengeMissionsDisabled),
      stageTable_(stageTable) {
  leadCharaName_.assignCStr(leadCharaName);
  // Hashed from the stored copy, so a null name is never passed to crc32String(). getSide() and
  // findRoleCharaId() compare against this id before they look at the roster.
  leadCharaNameId_ = ovn::crc32String(leadCharaName_.c_str());
  // Starts the load; query() polls isLoading() until it has ended.
  scriptHandle_.load(scriptName, 1);
  stageTextCtrl_ = new ("GameScoreReciever") StageTextCtrl(this);
  registerScriptFunctions();
}

void MessageControlScriptManager::resolveStageText(ovn::SimpleString& out, const char* key) const {
  if (stageTextCtrl_) {
    // The flag is inverted here: the host stores "base text only", while the control is told
    // whether the variant is wanted.
    stageTextCtrl_->resolveText(out, key, leadCharaId_, !baseTextOnly_);
  } else {
    out.assignCStr(key);
  }
}

MessageControlScriptManager::~MessageControlScriptManager() {
  if (Event3dManager* events = Event3dManager::getInstance()) events->clearEventBgm();
  if (messageControlScriptManagerInstance == this) messageControlScriptManagerInstance = nullptr;
}

void MessageControlScriptManager::registerScriptFunctions() {
  // Opens the channel before the script can create missions that queue on it.
  ModuleMutexManager::setEnabled(kMissionChannel, true);
  registerMissionStructureFunctions(ovn::ScriptSystem::mainState());
  registerMissionTextFunctions(ovn::ScriptSystem::mainState());
  registerMissionTriggerFunctions(ovn::ScriptSystem::mainState());
  registerMissionCharaFunctions(ovn::ScriptSystem::mainState());
  registerMissionStageFunctions(ovn::ScriptSystem::mainState());
  registerMissionHudFunctions(ovn::ScriptSystem::mainState());
}

MessageControlScriptWork* MessageControlScriptManager::findMission(const char* name) const {
  return findMissionById(missionKey(name));
}

MessageControlScriptWork* MessageControlScriptManager::findMissionById(std::uint32_t nameId) const {
  // The first match wins, so a second mission with the same name id cannot be reached through this
  // lookup.
  for (MessageControlScriptWork* mission : missions_) {
    if (mission->nameId() == nameId) return mission;
  }
  return nullptr;
}

bool MessageControlScriptManager::query() {
  // Keeps the end of startMissions() to a single pass: without it, every later query would arm the
  // missions and post the start message again.
  if (started_) return true;
  if (scriptHandle_.isLoading()) return false;
  return startMissions();
}

bool MessageControlScriptManager::startMissions() {
  // Null on the first pass, when the object is yet to be made. After a yield it is the same
  // object, so the block below is skipped and the coroutine keeps its place.
  ovn::ScriptObject* object = scriptHandle_.script();
  if (!object) {
    // The chunk defines the function when it runs: one that fails to must
    // not leave an earlier stage's function behind to run.
    if (lua_State* L = ovn::ScriptSystem::mainState()) {
      lua_pushnil(L);
      lua_setglobal(L, kStartFunction);
    }
    object = scriptHandle_.getScript(true);
  }
  // Without an object the code goes straight to the closing steps, so a script that failed to load
  // does not hold the stage back.
  if (object && object->state()) {
    lua_State* thread = object->state();
    lua_settop(thread, 0);
    lua_getglobal(thread, kStartFunction);
    // Read before the resume, because after a failure the top of the stack holds the error value
    // instead of the function. A thread that is already yielded counts as callable, since its
    // function has been found and started.
    const bool callable = lua_status(thread) == LUA_YIELD || lua_type(thread, -1) == LUA_TFUNCTION;
    const int status = object->resume(0);
    // The object is kept, and query() returns false so that the next pass resumes it.
    if (status == LUA_YIELD) return false;
    // An error is reported but does not return early: missions registered before the failure are
    // still armed and the task still becomes ready.
    if (status != LUA_OK) {
      if (!callable) {
        reportScriptError("no such function");
      } else if (lua_type(thread, -1) == LUA_TSTRING) {
        // Lua errors can be values of any type. The type test keeps a table, for which
        // lua_tolstring() gives null, away from the "%s" of the report; error(42) also ends in the
        // generic text.
        reportScriptError(lua_tolstring(thread, -1, nullptr));
      } else {
        reportScriptError("an error without a message");
      }
    }
  }
  // Comes after the report, because the message text belongs to the Lua thread.
  scriptHandle_.releaseScript();
  // Armed before the start message is posted, so the starting mission is already armed when the
  // message reaches it.
  for (MessageControlScriptWork* mission : missions_) mission->arm();
  if (!startingMissionName_.empty()) {
    const std::int32_t scopeKey = message::idToInt(ovn::crc32String(startingMissionName_.c_str()));
    message::sendMessageData({1, kCodeMissionStart, scopeKey},
                             message::isHostOrOffline() ? message::ROUTE_LOCAL : message::ROUTE_HOST, false);
  }
  started_ = true;
  return true;
}

void MessageControlScriptManager::reportScriptError(const char* what) {
  ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_;
  if (!errors) return;
  // snprintf() cuts a longer message to kMaxLength characters and ends it with a NUL.
  char text[ovn::ErrorMessageEntry::kMaxLength + 1];
  std::snprintf(text, sizeof text, "ScriptError: %s: %s: %s", scriptHandle_.requestedPath(), kStartFunction, what);
  errors->add(text, false, false);
}

void MessageControlScriptManager::setCharaRoster(const ovn::SimpleVector<CharaData>& list) {
  charaRoster_ = list;
  // Works on the copy, so the caller's list is unchanged. A name that fills the whole field loses
  // its last character.
  for (CharaData& entry : charaRoster_) entry.charaName[sizeof entry.charaName - 1] = '\0';
}

std::int32_t MessageControlScriptManager::sideOfRole(std::int32_t role) {
  // The ranges interleave: role 29 is side 2, role 30 is side 1. Roles 50 to 59, 70 and above, and
  // negative ones have no side.
  if ((role >= 0 && role <= 9) || (role >= 30 && role <= 49)) return 1;
  if ((role >= 10 && role <= 29) || (role >= 60 && role <= 69)) return 2;
  return -1;
}

// The pointer leads into charaRoster_ and must not be kept across a setCharaRoster() call.
const CharaData* MessageControlScriptManager::findRosterEntry(std::uint32_t nameId) const {
  for (const CharaData& entry : charaRoster_) {
    if (entry.charaNameId == nameId) return &entry;
  }
  return nullptr;
}

std::int32_t MessageControlScriptManager::getSide(std::uint32_t nameId, std::int32_t areaId) const {
  // Tested first, so the lead is side 1 even if the roster lists the same name with role 12.
  // Another character with role 55 has no side of its own and takes that of areaId.
  if (nameId == leadCharaNameId_) return 1;
  if (const CharaData* entry = findRosterEntry(nameId)) {
    const std::int32_t side = sideOfRole(entry->charaListIndex_);
    if (side != -1) return side;
  }
  for (const AreaSideEntry& area : areaSides_) {
    if (area.areaId == areaId) return area.side;
  }
  return -1;
}

std::int32_t MessageControlScriptManager::findRoleCharaId(std::uint32_t nameId) const {
  if (nameId == leadCharaNameId_) return leadCharaId_;
  const CharaData* entry = findRosterEntry(nameId);
  return entry ? entry->charaId_ : -1;
}

std::int32_t MessageControlScriptManager::lookupStageTable(std::int32_t key) const {
  const auto found = stageTable_.find(key);
  // A result of 0 can mean an absent key or a stored 0; callers cannot tell them apart.
  return found == stageTable_.end() ? 0 : found->second;
}

void MessageControlScriptManager::addStageStartingEvent(std::int32_t eventId, std::int32_t setId) {
  stageStartingEvents_.push(StageStartingEvent{eventId, setId, StageStartingEvent::kRequested});
}

void MessageControlScriptManager::playStartingEvent(StageStartingEvent& entry) {
  // The message carries the set id, not the event id. The state is not tested here; callers decide
  // whether the entry may play.
  message::sendMessageWithInt({1, kCodePlayStartingEvents, 0}, message::ROUTE_LOCAL, false, entry.setId);
  entry.state = StageStartingEvent::kPlayed;
}

void MessageControlScriptManager::playReadyStageStartingEvents() {
  for (StageStartingEvent& entry : stageStartingEvents_) {
    // Requested entries keep waiting for their message, and played ones are not repeated by a
    // second call.
    if (entry.state == StageStartingEvent::kReady) playStartingEvent(entry);
  }
}

void MessageControlScriptManager::onMessage(const message::messageData& message) {
  // One range test is enough because the three codes are consecutive, 100029 to 100031.
  if (message.code < kCodeEventRequest || message.code > kCodeEventDone) return;
  const std::int32_t eventId = message.data.intsA.at(0);
  for (StageStartingEvent& entry : stageStartingEvents_) {
    // The loop goes on after a match, so entries that share an event id all react. With entries
    // {7, 3} and {7, 4}, code 100029 for event 7 makes both ready, and code 100031 posts set 3 and
    // then set 4.
    if (entry.eventId != eventId) continue;
    if (message.code == kCodeEventDone) {
      playStartingEvent(entry);
    } else if (entry.state == StageStartingEvent::kRequested) {
      entry.state = StageStartingEvent::kReady;
    }
  }
}

}  // namespace vask
