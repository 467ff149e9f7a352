#pragma once
// EventServices: what the event runtime asks of the floors above it (the
// pause screen, the loading screen, the area loader, the game task, the
// defeat camera, the enemy manager and the actor manager). The
// composition root (game/game_start.cpp) installs the table; each question
// has its absent answer while no table or no entry is installed.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/vector_math.h"

namespace vask {

struct EventServices {
  // The pause task has a pause requested under any bit of mask.
  bool (*isPauseRequested)(std::uint32_t mask) = nullptr;
  // The pause task has a pause active under any bit of mask.
  bool (*isPausedBy)(std::uint32_t mask) = nullptr;
  // Something waits this frame (the loading screen's wait indicator).
  void (*pingWait)() = nullptr;
  // The area loader exists.
  bool (*areaLoaderExists)() = nullptr;
  // The area of that name id is loaded and ready.
  bool (*isAreaReady)(std::uint32_t nameId) = nullptr;
  // The event has ended: every resource the area loader added at run time
  // (the scenes' maps, stage events' gadgets) that is not on its way out
  // drops one hold.
  void (*releaseAreaEventHolds)() = nullptr;
  // The game task exists; sets or clears bit n of its flag mask.
  bool (*gameTaskExists)() = nullptr;
  void (*setGameFlag)(std::int32_t n) = nullptr;
  void (*clearGameFlag)(std::int32_t n) = nullptr;
  // The defeat camera runs (the event mode's camera waits for it).
  bool (*isDeadCameraRunning)() = nullptr;
  // The enemy manager's event stop, on while the event mode is active.
  void (*setEnemyEventStop)(bool stopped) = nullptr;
  // The game task's current player actor takes state id -1, state mask 0.
  void (*resetPlayerState)() = nullptr;
  // The actor of a special event: the hero of that name id, else the
  // actor of category 6; false when none. name stays valid until the next
  // call; charaId is the actor's character (its hero record).
  struct SpecialActor {
    const char* name = nullptr;
    std::int32_t charaId = -1;
  };
  bool (*findSpecialActor)(std::uint32_t nameId, SpecialActor* out) = nullptr;
  // A character's actor: for the name id of "PLAYER" the player's, else the
  // actor of that character id, else the one registered under that name
  // id; false when none. modelActor: it owns character models; costume: its
  // costume id; alternateForm: the hero is in its other form.
  struct CharacterActor {
    const char* name = nullptr;
    std::int32_t charaId = -1;
    std::int32_t costume = 0;
    bool modelActor = false;
    bool alternateForm = false;
  };
  bool (*findCharacterActor)(std::int32_t charaId, CharacterActor* out) = nullptr;
  // The position and rotation of the gadget of that label id; false when
  // there is none.
  bool (*getGadgetPose)(std::uint32_t gadgetId, ovn::math::Vector4* position, ovn::math::Vector4* rotation) = nullptr;
  // That actor (found as findSpecialActor finds it) still runs its action
  // of actionId; false once it has finished or the actor is gone.
  bool (*isActorActionRunning)(std::uint32_t nameId, std::int32_t actionId) = nullptr;
  // The menus' help bar: it exists; every part of it shows; shown (mode 0);
  // closed (hidden, its message cleared); its key help the text of a text
  // key's name id.
  bool (*helpBarExists)() = nullptr;
  bool (*isHelpBarShown)() = nullptr;
  void (*openHelpBar)() = nullptr;
  void (*closeHelpBar)() = nullptr;
  void (*setHelpBarKeyHelp)(std::uint32_t textId) = nullptr;
  // The backlog's use of the help bar: its state saved, and brought back at
  // once (key help, message and caption); its message cleared, then the
  // message and key help of menu path a-b; its message part's layout plays;
  // both parts play "in"; the depth of part index (0 caption, 1 underbar).
  void (*saveHelpBarState)() = nullptr;
  void (*restoreHelpBarState)() = nullptr;
  void (*showHelpBarMenuTexts)(std::int32_t a, std::int32_t b) = nullptr;
  bool (*isHelpBarMessagePlaying)() = nullptr;
  void (*playHelpBarIn)() = nullptr;
  void (*setHelpBarPartDepth)(std::int32_t index, float depth) = nullptr;
  // The help bar's information message: set (null or empty: none) without
  // restarting its scroll; its scroll restarted; its message emptied.
  void (*setHelpBarMessage)(const char16_t* text) = nullptr;
  void (*restartHelpBarScroll)() = nullptr;
  void (*blankHelpBarMessage)() = nullptr;
  // A stage result screen is active (either of its two activity flags).
  bool (*isStageResultActive)() = nullptr;
  // A main-menu task exists (the events' input waits meanwhile).
  bool (*isMenuTaskPresent)() = nullptr;
  // ---- Full-screen presentations of the event commands ----
  // The BGM-box gadget at child of the group of that name id takes the
  // enable flag; false when there is no such child or it is no BGM box.
  bool (*setBgmBoxEnabled)(std::uint32_t groupId, std::int32_t child, bool enable) = nullptr;
  // The background picture task: it exists; a picture of path loads into
  // it and shows once loaded (cross-faded at depth, on layer); it still
  // loads; it flips back to its other picture.
  bool (*backgroundExists)() = nullptr;
  void (*showBackgroundImage)(const char* path, float depth, std::int32_t layer) = nullptr;
  bool (*isBackgroundLoading)() = nullptr;
  void (*flipBackground)() = nullptr;
  // The staff roll of that number as a child of the game task, held by the
  // handle it answers (0: none made); its state (4 finished), -1 once the
  // handle finds no roll; killed (nothing for a handle that finds none).
  std::uint64_t (*startStaffRoll)(std::int32_t number) = nullptr;
  std::int32_t (*staffRollState)(std::uint64_t handle) = nullptr;
  void (*killStaffRoll)(std::uint64_t handle) = nullptr;
  // The scrolling information view closes when it is open.
  void (*closeScrollInfo)() = nullptr;
};

// Installs (null removes) the table; not owned.
void setEventServices(const EventServices* services);
const EventServices* getEventServices();

// The questions with their absent answers.
namespace event_services {
bool isPauseRequested(std::uint32_t mask);  // false
bool isPausedBy(std::uint32_t mask);        // false
void pingWait();
bool areaLoaderExists();                     // false
bool isAreaReady(std::uint32_t nameId);      // false
void releaseAreaEventHolds();
bool gameTaskExists();                       // false
void setGameFlag(std::int32_t n);
void clearGameFlag(std::int32_t n);
bool isDeadCameraRunning();  // false
void setEnemyEventStop(bool stopped);
void resetPlayerState();
bool findSpecialActor(std::uint32_t nameId, EventServices::SpecialActor* out);  // false
bool findCharacterActor(std::int32_t charaId, EventServices::CharacterActor* out);  // false
bool getGadgetPose(std::uint32_t gadgetId, ovn::math::Vector4* position, ovn::math::Vector4* rotation);  // false
bool isActorActionRunning(std::uint32_t nameId, std::int32_t actionId);        // false
bool helpBarExists();   // false
bool isHelpBarShown();  // false
void openHelpBar();
void closeHelpBar();
void setHelpBarKeyHelp(std::uint32_t textId);
void saveHelpBarState();
void restoreHelpBarState();
void showHelpBarMenuTexts(std::int32_t a, std::int32_t b);
bool isHelpBarMessagePlaying();  // false
void playHelpBarIn();
void setHelpBarPartDepth(std::int32_t index, float depth);
void setHelpBarMessage(const char16_t* text);
void restartHelpBarScroll();
void blankHelpBarMessage();
bool isStageResultActive();  // false
bool isMenuTaskPresent();    // false
bool setBgmBoxEnabled(std::uint32_t groupId, std::int32_t child, bool enable);  // false
bool backgroundExists();  // false
void showBackgroundImage(const char* path, float depth, std::int32_t layer);
bool isBackgroundLoading();  // false
void flipBackground();
std::uint64_t startStaffRoll(std::int32_t number);  // 0
std::int32_t staffRollState(std::uint64_t handle);  // -1
void killStaffRoll(std::uint64_t handle);
void closeScrollInfo();
}  // namespace event_services

}  // namespace vask
