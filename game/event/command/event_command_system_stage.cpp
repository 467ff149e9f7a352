/*
 * Carries out the script commands that change the running stage: area loading, map display, wind,
 * paths and territory events. The commands reach the stage in three ways: through a table of
 * service functions set from outside, by local messages on one mask, or by a direct call to the
 * collision manager. The script functions at the end push the commands with their arguments, and
 * the work is done in the commands' start(). Two of those functions push nothing and instead amend
 * a command pushed before them, so a script must call them after it.
 */
#include "game/event/command/event_command_system_stage.h"

#include <cmath>
#include <cstring>

#include "engine/app/message/message_send.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/subtask/event_sub_task_services.h"
#include "game/stage/step_echo.h"

namespace vask {
namespace {

// Null until a table is set. The commands therefore test each service they fetch before they call
// it, and skip their work when it is absent.
const EventStageServices* gStageServices = nullptr;

constexpr std::int32_t kEventCommandSystemStageStageMask = 2;

// A value a script gave that is not finite counts as 0, so no NaN or
// infinity reaches the physics world.
float finiteOrZero(float value) { return std::isfinite(value) ? value : 0.0f; }

// A null name is hashed as an empty string, so crc32String never gets a null pointer. The id is
// kept as a signed number with the same 32 bits.
std::int32_t eventCommandSystemStageNameIdOf(const char* name) {
  return static_cast<std::int32_t>(ovn::crc32String(name ? name : ""));
}

}  // namespace

// Stores the pointer alone, so the table must stay alive for as long as it is set. Passing null
// takes the services away again.
void setEventStageServices(const EventStageServices* services) { gStageServices = services; }
const EventStageServices* getEventStageServices() { return gStageServices; }

void EventCommandSystem_SetEnableAreaLoad::start() {
  if (EventManager* manager = EventManager::getInstance()) manager->setAreaLoadEnabled(enable_ != 0);
  // The activation delay is cleared whether loading is switched on or off. The order of the tests
  // matters: the pointer first, then the loader's existence, then the call that needs the loader.
  auto exists = eventStageService(&EventStageServices::areaLoaderExists);
  auto clear = eventStageService(&EventStageServices::clearActivationDelay);
  if (exists && exists() && clear) clear();
}

// Puts the bits of both floats into one integer, u in the low half and v in the high half. For u =
// 1.0 (0x3F800000) and v = 0.5 (0x3F000000) the result is 0x3F0000003F800000.
std::uint64_t EventCommandSystem_SetMapUVScroll::packUv(float u, float v) {
  std::uint32_t low = 0;
  std::uint32_t high = 0;
  // memcpy takes the bit pattern unchanged; a cast to an integer would convert the number and turn
  // 0.5 into 0.
  std::memcpy(&low, &u, sizeof low);
  std::memcpy(&high, &v, sizeof high);
  // The widening must come before the shift, because shifting a 32-bit value by 32 is undefined.
  // The shift binds tighter than the |, so no further brackets are needed.
  return static_cast<std::uint64_t>(high) << 32 | low;
}

// The service takes the pair as one 64-bit value, so the receiver must unpack it in the same order
// as packUv.
void EventCommandSystem_SetMapUVScroll::start() {
  auto exists = eventStageService(&EventStageServices::areaLoaderExists);
  auto blend = eventStageService(&EventStageServices::blendMaps);
  if (exists && exists() && blend) blend(packUv(uvScroll_[0], uvScroll_[1]), duration_);
}

// Both names are reduced to ids here, so start() and its echo work with the ids and the text is
// not needed again.
EventCommandSystem_SetMapPartsShow::EventCommandSystem_SetMapPartsShow(const char* mapName, const char* partName,
                                                                       bool show)
    : EventCommandSystemBase(kKind), mapNameId_(ovn::crc32String(mapName ? mapName : "")),
      partNameId_(ovn::crc32String(partName ? partName : "")), show_(show) {}

void EventCommandSystem_SetMapPartsShow::start() {
  // Showing and hiding are two message codes, not one code with a flag. The map's id comes before
  // the part's, and the receiver can tell them apart by that order alone.
  message::postMessageFloatFloat({kEventCommandSystemStageStageMask, show_ ? kCodeShow : kCodeHide, -1},
                                 message::ROUTE_LOCAL, message::idToInt(mapNameId_), message::idToInt(partNameId_));
  echoStep("event system: map part %08x of map %08x %s", static_cast<unsigned>(partNameId_),
           static_cast<unsigned>(mapNameId_), show_ ? "shown" : "hidden");
}

void EventCommandSystem_ChangeSceneEffect::start() {
  message::sendMessageWithInt({kEventCommandSystemStageStageMask, kCodeSceneEffect, -1}, message::ROUTE_LOCAL, false,
                              sceneEffectId_);
}

// Leaves the change to whoever receives the message. EventCommandSystem_SetLoadGroup below
// differs: it rewrites the loader's mask itself.
void EventCommandSystem_SetActiveMapLoadGroup::start() {
  message::postMessageIntBool({kEventCommandSystemStageStageMask, kCodeLoadGroup, -1}, message::ROUTE_LOCAL, false,
                              loadGroup_, enable_);
}

// Sets the wind of the physics world, whatever the name suggests. Without a collision manager
// nothing is changed or echoed.
void EventCommandSystem_SetWindow::start() {
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  if (!collision) return;
  // Each component is cleaned on its own: (NaN, 0, 1) becomes (0, 0, 1), so one bad number does
  // not discard the others. The fourth component is 0 because this is a direction, not a point.
  const ovn::math::Vector4 direction{finiteOrZero(windDirection_.x), finiteOrZero(windDirection_.y),
                                     finiteOrZero(windDirection_.z), 0.0f};
  collision->setWindEnabled(windEnabled_ != 0);
  // The values are handed over even when the wind is switched off.
  collision->setWind(direction, finiteOrZero(windMin_), finiteOrZero(windMax_), finiteOrZero(windPeriod_));
  // The strength is read back from the manager, so the echo shows what the physics world holds and
  // not the script's numbers.
  echoStep("event system: wind %s, strength %.2f", windEnabled_ != 0 ? "on" : "off",
           static_cast<double>(collision->windStrength()));
}

EventCommandSystem_SetPathEnable::EventCommandSystem_SetPathEnable(const char* name, bool enable)
    : EventCommandSystemBase(kKind), enable_(enable) {
  const char* text = name ? name : "";
  const std::size_t length = std::strlen(text);
  // The terminator needs a place too, so a name of exactly kNameSize characters is already too
  // long. A buffer of 64, for example, would take 63.
  if (length >= kNameSize) {
    // The name is refused whole and not cut, since a shortened name could match a different path.
    // The command still exists, and start() uses this mark to do nothing.
    nameRefused_ = true;
    if (ovn::ErrorMessage* notices = ovn::ErrorMessage::instance_) notices->add(kLongNameNotice, false, false);
    return;
  }
  // Copies the terminator along with the text; the test above keeps length + 1 within kNameSize.
  std::memcpy(pathName_, text, length + 1);
}

void EventCommandSystem_SetPathEnable::start() {
  if (nameRefused_) return;
  auto exists = eventStageService(&EventStageServices::areaLoaderExists);
  auto set = eventStageService(&EventStageServices::setPathEnabled);
  if (exists && exists() && set) set(pathName_, enable_);
}

void EventCommandSystem_SetLoadGroup::start() {
  auto exists = eventStageService(&EventStageServices::areaLoaderExists);
  auto get = eventStageService(&EventStageServices::loadGroupMask);
  auto set = eventStageService(&EventStageServices::setLoadGroupMask);
  // Reading and writing are both required: without the old mask a write would lose the state of
  // the other groups.
  if (!exists || !exists() || !get || !set) return;
  // Only this group's bit changes. With mask 0101 and bit 0010, enabling gives 0111; with bit
  // 0100, disabling gives 0001. Repeating the same command leaves the mask as it is.
  const std::uint32_t mask = get();
  set(enable_ ? mask | bit() : mask & ~bit());
}

EventCommandSystem_StartGateOfAshkarat::EventCommandSystem_StartGateOfAshkarat(const char* name)
    : EventCommandSystemBase(kKind), nameId_(eventCommandSystemStageNameIdOf(name)) {}

// A missing service counts the same as a missing territory: the error is reported and the check
// fails.
bool EventCommandSystem_StartGateOfAshkarat::checkAttachedActors() {
  auto exists = eventSubTaskService(&EventSubTaskServices::territoryExists);
  if (exists && exists()) return true;
  reportError("TerritoryManager == NULL");
  return false;
}

EventCommandSystem_OccurTerritoryRescue::EventCommandSystem_OccurTerritoryRescue(const char* a, const char* b,
                                                                                 const char* c, float first,
                                                                                 float second)
    : EventCommandSystemBase(kKind), values_{first, second} {
  // Gathers the arguments so that one loop can treat them alike; a null name becomes an empty one
  // and keeps its position.
  const char* names[3] = {a, b, c};
  for (int i = 0; i < 3; ++i) names_[i].assignCStr(names[i] ? names[i] : "");
}

// The first name is kept both as text and as id, the second as text alone. Null gives empty text,
// and the id is then that of an empty string.
EventCommandSystem_AppearAscendancy::EventCommandSystem_AppearAscendancy(const char* name, const char* secondName)
    : EventCommandSystemBase(kKind),
      name_(name ? name : ""),
      nameId_(eventCommandSystemStageNameIdOf(name)),
      secondName_(secondName ? secondName : "") {}

// The ids keep the order of the script's arguments, so swapping two of them changes what each
// position means.
EventCommandSystem_TranslateAscendancy::EventCommandSystem_TranslateAscendancy(const char* a, const char* b,
                                                                               const char* c)
    : EventCommandSystemBase(kKind),
      nameIds_{eventCommandSystemStageNameIdOf(a), eventCommandSystemStageNameIdOf(b),
               eventCommandSystemStageNameIdOf(c)} {
  // Marks the command as a hold, as the network sync point does; the other constructors in this
  // file leave the mark alone.
  hold_ = true;
}

// ---- Script functions ----

void SystemStageCommands::setEnableAreaLoad(bool enable) {
  pushSystemCommand<EventCommandSystem_SetEnableAreaLoad>("EventCommandSystem_SetEnableAreaLoad", enable);
}
void SystemStageCommands::setMapUVScroll(ovn::script::Pair uv, float duration) {
  pushSystemCommand<EventCommandSystem_SetMapUVScroll>("EventCommandSystem_SetMapUVScroll", uv, duration);
}
void SystemStageCommands::setMapPartsShow(S mapName, S partName, bool show) {
  pushSystemCommand<EventCommandSystem_SetMapPartsShow>("EventCommandSystem_SetMapPartsShow", mapName, partName,
                                                        show);
}
void SystemStageCommands::setSpecialSceneEffect(std::int32_t id) {
  pushSystemCommand<EventCommandSystem_ChangeSceneEffect>("EventCommandSystem_ChangeSceneEffect", id);
}
// The names cross here: this function pushes the command that posts a message, while
// setActiveLoadGroup pushes the one that rewrites the loader's mask.
void SystemStageCommands::changeMapLoadGroup(std::int32_t group, bool enable) {
  pushSystemCommand<EventCommandSystem_SetActiveMapLoadGroup>("EventCommandSystem_SetActiveMapLoadGroup", group,
                                                              enable);
}
void SystemStageCommands::setWindow(bool enable, V direction, float minimum, float maximum, float period) {
  pushSystemCommand<EventCommandSystem_SetWindow>("EventCommandSystem_SetWindow", enable, direction, minimum, maximum,
                                                  period);
}
// The length of the name is checked in the constructor, so a name that is too long still pushes a
// command, one that does nothing when it starts.
void SystemStageCommands::setPathEnable(S name, bool enable) {
  pushSystemCommand<EventCommandSystem_SetPathEnable>("EventCommandSystem_SetPathEnable", name, enable);
}
void SystemStageCommands::setActiveLoadGroup(std::int32_t group, bool enable) {
  pushSystemCommand<EventCommandSystem_SetLoadGroup>("EventCommandSystem_SetLoadGroup", group, enable);
}
void SystemStageCommands::startGateOfAshkarat(S name) {
  pushSystemCommand<EventCommandSystem_StartGateOfAshkarat>("EventCommandSystem_StartGateOfAshkarat", name);
}
// Amends a gate command that is already pushed, so the script has to call startGateOfAshkarat
// first. The static_cast checks nothing at run time: a second class with the same kind would be
// written through the wrong type.
void SystemStageCommands::startGateOfAshkaratSetExtraParam(V vector, float value) {
  // Kind 41 is the gate command's alone.
  auto* gate = static_cast<EventCommandSystem_StartGateOfAshkarat*>(
      lastSystemCommand(EventCommandSystem_StartGateOfAshkarat::kKind));
  // With no gate command to amend, the vector and the value are dropped and nothing is pushed.
  if (!gate) return;
  // Records that values were given, so a vector of zeros from the script can be told from none at
  // all.
  gate->extraSet_ = true;
  gate->extraVector_ = {vector.x, vector.y, vector.z, 0.0f};
  gate->extraValue_ = value;
}
void SystemStageCommands::addTerritoryValue(std::int32_t) {
  pushSystemCommand<EventCommandSystem_AddTerritoryValue>("EventCommandSystem_AddTerritoryValue");
}
// The three names and two numbers reach the command; the trailing flag is not passed on.
void SystemStageCommands::occurTerritoryRescue(S a, S b, S c, float first, float second, bool) {
  pushSystemCommand<EventCommandSystem_OccurTerritoryRescue>("EventCommandSystem_OccurTerritoryRescue", a, b, c,
                                                             first, second);
}
// Has no effect: unlike the gate's extra parameters, the flag is not written to a command pushed
// before.
void SystemStageCommands::occurTerritoryRescueSetExParam(bool) {}
void SystemStageCommands::sendRescueSuccessNotification(S name) {
  pushSystemCommand<EventCommandSystem_SendRescueSuccessKey>("EventCommandSystem_SendRescueSuccessKey", name);
}
// The command takes none of the script's three arguments, so different values push the same
// command.
void SystemStageCommands::setAutoInvasionPattern(S, S, std::int32_t) {
  pushSystemCommand<EventCommandSystem_SetAutoInavsion>("EventCommandSystem_SetAutoInavsion");
}
void SystemStageCommands::setAutoRebornGenParam(float, float, std::int32_t, std::int32_t, bool) {
  pushSystemCommand<EventCommandSystem_SetAutoRebornGeneretorParameter>(
      "EventCommandSystem_SetAutoRebornGeneretorParameter");
}
void SystemStageCommands::startAutoRebornGeneretor() {
  pushSystemCommand<EventCommandSystem_StartAutoRebornGeneretor>("EventCommandSystem_StartAutoRebornGeneretor");
}
void SystemStageCommands::changeAttackReturnParam(S, S, float) {
  pushSystemCommand<EventCommandSystem_ChangeAttackReturnParam>("EventCommandSystem_ChangeAttackReturnParam");
}
void SystemStageCommands::replaceMarchingEvent(std::int32_t, S, bool) {
  pushSystemCommand<EventCommandSystem_ReplaceMarchingEvent>("EventCommandSystem_ReplaceMarchingEvent");
}
void SystemStageCommands::territorySystemCallback1() {
  pushSystemCommand<EventCommandSystem_TerritorySystemCallback>("EventCommandSystem_TerritorySystemCallback");
}
void SystemStageCommands::setAreaBattleDiffenceParam(S, float) {
  pushSystemCommand<EventCommandSystem_SetTerritoryAreaBattleDiffenceParam>(
      "EventCommandSystem_SetTerritoryAreaBattleDiffenceParam");
}
void SystemStageCommands::setEnableTerritorySpSkill(S, S, bool) {
  pushSystemCommand<EventCommandSystem_SetEnableTerritorySpSkill>("EventCommandSystem_SetEnableTerritorySpSkill");
}
void SystemStageCommands::appearAscendancy(S name, S secondName) {
  pushSystemCommand<EventCommandSystem_AppearAscendancy>("EventCommandSystem_AppearAscendancy", name, secondName);
}
// Works like the gate's extra parameters: appearAscendancy must come first, and the cast relies on
// the kind belonging to one class.
void SystemStageCommands::appearAscendancyEx(float value, bool flag) {
  // Kind 49 is the appear command's alone.
  auto* appear =
      static_cast<EventCommandSystem_AppearAscendancy*>(lastSystemCommand(EventCommandSystem_AppearAscendancy::kKind));
  if (!appear) return;
  // No mark is set beside these two, so the command cannot learn from this function whether a
  // value was given or left at its default.
  appear->extraValue_ = value;
  appear->extraFlag_ = flag;
}
void SystemStageCommands::rejoinAscendancy(S, S, float, bool, float, bool) {
  pushSystemCommand<EventCommandSystem_RejoinAscendancy>("EventCommandSystem_RejoinAscendancy");
}
void SystemStageCommands::rejoinAscendancySetExParam(std::int32_t) {}
// The command pushed here is a hold, set in its constructor, so the script function needs no flag
// for it.
void SystemStageCommands::translateAscendancy(S a, S b, S c) {
  pushSystemCommand<EventCommandSystem_TranslateAscendancy>("EventCommandSystem_TranslateAscendancy", a, b, c);
}
void SystemStageCommands::addWithdrawBorder(S, std::int32_t) {
  pushSystemCommand<EventCommandSystem_AddWithdrawBorder>("EventCommandSystem_AddWithdrawBorder");
}

}  // namespace vask
