#pragma once
// What the online battle's managers (points, battle log, symbol chat, the
// player panel and the match clock) and the stage rules' magic bases ask of
// the parts of the game above them: the heroes of the actor manager and the
// multiplayer HUD views. The game's start-up installs them (game_start.h);
// without them, or with a null entry, a lookup finds nothing and a view call
// does nothing.
//
// Threads: installed on the first thread before the game runs; called on
// the task tree's thread.

#include <cstdint>

#include "engine/core/shared_block.h"
#include "engine/core/vector_math.h"

namespace ovn {
class TaskBase;
}  // namespace ovn

namespace vask {

class PlayerActor;

// A hero actor (category 1) as the online managers see it.
struct OnlineHero {
  std::uint32_t actorId = 0;
  std::int32_t team = -1;
  std::int32_t charaId = -1;
  // The network member that drives it, -1 for none.
  std::int32_t memberIndex = -1;
  // Driven by a network member: it has a controller that is not an AI
  // controller, its spawn data's member flag is clear and memberIndex is
  // not negative (the session's member table is asked separately).
  bool memberControlled = false;
  // Driven by the AI controller.
  bool aiControlled = false;
  bool alive = true;
  // Its current combo counter.
  std::int32_t combo = 0;
  // Its status's level, and its two online counters: heroes it defeated
  // and times it was defeated (0-99).
  std::int32_t level = 0;
  std::int32_t netKills = 0;
  std::int32_t netDeaths = 0;
  // Its number among its team's members (-1 until the team information
  // gives it one).
  std::int32_t teamMemberNumber = -1;
};

struct OnlineBattleServices {
  // ---- Heroes, in the actor manager's order ----
  std::int32_t (*heroCount)() = nullptr;
  bool (*heroAt)(std::int32_t index, OnlineHero& out) = nullptr;
  // The game task's player actor as a hero; false without one.
  bool (*playerHero)(OnlineHero& out) = nullptr;
  // The game task's player actor; an empty handle without one.
  ovn::WeakHandle (*playerHandle)() = nullptr;
  // The hero's number among its team's members.
  void (*setTeamMemberNumber)(const ovn::WeakHandle& hero, std::int32_t number) = nullptr;
  // The hero joins team, every other team hostile.
  void (*setHeroTeam)(const ovn::WeakHandle& hero, std::int32_t team) = nullptr;

  // ---- The other members' heroes (the online battle's member set-up) ----
  // A hero for member with its character index (0-26), team and costume;
  // an empty handle when none was made.
  ovn::WeakHandle (*createMemberHero)(std::int32_t member, std::int32_t charaIndex, std::int32_t team,
                                      std::int32_t costume) = nullptr;
  bool (*isMemberHeroLoaded)(const ovn::WeakHandle& hero) = nullptr;
  // Made ready and activated with the controller kind (4 network, 2 AI).
  void (*readyMemberHero)(const ovn::WeakHandle& hero, std::int32_t controllerKind) = nullptr;
  // The hero gets the member index (remote: driven from another machine).
  void (*bindMemberHero)(const ovn::WeakHandle& hero, std::int32_t member, bool remote) = nullptr;
  // A missing member's hero becomes an AI stand-in: the host's member index
  // with the remote flag, the substitute flag, the name plate
  // "SYS_COMMON_net_ai", and AI control when aiControl.
  void (*substituteMemberHero)(const ovn::WeakHandle& hero, std::int32_t hostMember, bool aiControl) = nullptr;
  void (*removeHero)(const ovn::WeakHandle& hero) = nullptr;
  // An event character of that name playing member's character (index
  // 0-26) in its costume; an empty handle when none was made.
  ovn::WeakHandle (*createEventChara)(const char* name, std::int32_t charaIndex, std::int32_t costume) = nullptr;
  // The handle holds actor.
  bool (*isSameActor)(const ovn::WeakHandle& hero, const PlayerActor* actor) = nullptr;
  // The live hero a handle holds; false for an empty or dead handle.
  bool (*heroOf)(const ovn::WeakHandle& hero, OnlineHero& out) = nullptr;

  // ---- Area maps ----
  // The locator of that name in the area map of that name id: its position
  // and orientation; false without the map or the locator.
  bool (*findLocator)(std::uint32_t areaMapId, const char* name, ovn::math::Vector4& position,
                      ovn::math::Vector4& direction) = nullptr;

  // The base spot spotId standing in area areaId (a gadget, category 5,
  // flagged as a spot): its position and orientation; false without one.
  bool (*findBaseSpot)(std::uint32_t areaId, std::uint32_t spotId, ovn::math::Vector4& position,
                       ovn::math::Vector4& direction) = nullptr;

  // ---- The battle's territory ----
  // The territory manager's base area of team (0 or 1).
  void (*setTeamBaseArea)(std::int32_t team, std::uint32_t areaId) = nullptr;

  // ---- The enemy side's commanders of the two camps ----
  // EnemyManager::createTowerAis (online only; they start disabled) and
  // setTowerAisEnabled.
  void (*createTowerAis)() = nullptr;
  void (*setTowerAisEnabled)(bool enabled) = nullptr;

  // ---- Multiplayer HUD views ----
  // Makes the views under the online battle scene.
  void (*createViews)(ovn::TaskBase* parent) = nullptr;

  // ---- Two-bar team gauge of the multiplayer HUD ----
  bool (*isTeamGaugeOpen)() = nullptr;
  void (*openTeamGauge)(bool open) = nullptr;
  void (*setTeamGaugeBar)(std::int32_t bar, float ratio) = nullptr;

  // ---- Multiplayer log view (HudMultiIconLog) ----
  void (*addLogEntry)(std::int32_t kind, const char16_t* text) = nullptr;

  // ---- Player panel (HudMultiPlayerInfo) ----
  void (*setPanelSlotName)(std::int32_t slot, const char16_t* name) = nullptr;
  void (*showPanelSymbol)(std::int32_t slot, std::int32_t symbol) = nullptr;
  void (*showPanelSlots)(std::int32_t count) = nullptr;
  // A slot's state, its three status values and two marks, every frame.
  void (*setPanelSlot)(std::int32_t slot, std::int32_t state, std::int32_t a, std::int32_t b, std::int32_t c,
                       bool markA, bool markB) = nullptr;
  // A slot's character icon.
  void (*setPanelSlotIcon)(std::int32_t slot, std::int32_t charaId) = nullptr;
  // The panel's eight position marks, every frame.
  void (*setPanelPositionMarks)(const bool (&marks)[8]) = nullptr;
  // The positions held by the stage's position holders (gadgets, category
  // 5, of controller kind 23 whose state query answers 1 and that belong to
  // no team): their count; at most max are written to out.
  std::int32_t (*heldPositions)(std::int32_t* out, std::int32_t max) = nullptr;

  // ---- Match clock gauge (HudMultiKohGauge) ----
  void (*openClockGauge)(bool open) = nullptr;
  // The gauge's own state (1 and 5: opening or closing).
  std::int32_t (*clockGaugeState)() = nullptr;
  void (*setClockGaugeTime)(float seconds) = nullptr;
};

// Codes every manager of the online battle follows: a story event starts /
// ends, and the battle is suspended / resumed.
namespace online_code {
inline constexpr std::int32_t kEventStart = 100015;
inline constexpr std::int32_t kEventEnd = 100016;
inline constexpr std::int32_t kSuspend = 180008;
inline constexpr std::int32_t kResume = 180010;
}  // namespace online_code

// The symbol chat, the player panel and the match clock are all allocated
// under the symbol chat's tag, so the memory reports count them together.
inline constexpr const char* kOnlineManagerTag = "SymbolChatManager";

// Null removes them.
void setOnlineBattleServices(const OnlineBattleServices* services);
// The installed services; an empty set when none are installed.
const OnlineBattleServices& onlineBattleServices();

// Helpers over the services: the first hero with that actor id; the
// player's hero.
bool findOnlineHero(std::uint32_t actorId, OnlineHero& out);
bool findPlayerHero(OnlineHero& out);

// The online session (ovn::Matching) exists; it exists and this machine
// hosts it; member is its host (false without a session).
bool isSessionRunning();
bool isSessionHost();
bool isSessionHostMember(std::int32_t member);

}  // namespace vask
