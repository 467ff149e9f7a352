#pragma once
// DialogServices: what the dialogs and list windows of game/ui ask of the
// floors above them: the screen filter behind a dialog, the pause state,
// the menus' help bar and the option pages' item lists. The composition
// root (game/game_start.cpp) installs the table; each question has its
// absent answer while no table or no entry is installed.
//
// Threads: the task tree's thread.

#include <cstdint>

namespace vask {

// One item of an option page as the confirm dialog reads it: the text key
// id of its title, its item id and the text key ids of its choices (the
// list belongs to the page table and outlives the call).
struct DialogOptionItem {
  std::uint32_t titleId = 0;
  std::int32_t itemId = -1;
  const std::uint32_t* choiceIds = nullptr;
  std::int32_t choiceCount = 0;
};

struct DialogServices {
  // The 2D screen filter of kind (Filter2DEffect) shown or hidden at depth
  // on layer.
  void (*startFilter)(bool show, std::int32_t kind, float depth, std::int32_t layer) = nullptr;
  // The pause task's active bits equal bits exactly.
  bool (*isPausedExactly)(std::uint32_t bits) = nullptr;
  // The help bar (D2AScrollInfo) exists.
  bool (*helpBarExists)() = nullptr;
  // Its key help of kind.
  void (*showKeyHelp)(std::int32_t kind) = nullptr;
  // The depths of its caption and of its icon.
  void (*setHelpBarDepths)(float caption, float icon) = nullptr;
  // Applies its pending state (mask of D2AScrollInfo::Restore), at once or
  // after its delay.
  void (*applyHelpBarPending)(std::uint32_t mask, bool immediate) = nullptr;
  // Its parts back to their start values.
  void (*resetHelpBarParts)() = nullptr;
  // Its saved key help applied, then the key help cleared and the underbar
  // hidden with its message (a dialog that takes neither decide nor cancel).
  void (*restoreHelpBarKeyHelp)() = nullptr;
  // A 2D tutorial page is up or queued: an open dialog takes no input.
  bool (*isTutorialBusy)() = nullptr;
  // The recommended level of a stage's difficulty row 0 to 3; -1 when the
  // stage list lacks the stage.
  std::int32_t (*stageRecommendedLevel)(std::uint32_t stageId, std::int32_t difficulty) = nullptr;
  // Up to capacity items of option page into out; the number written.
  std::int32_t (*optionPageItems)(std::int32_t page, DialogOptionItem* out, std::int32_t capacity) = nullptr;
  // The list windows' icons: a skill's icon number in the hero database's
  // "activeskill" table (1 to 8 are atlas cells; -1 when absent) and the
  // kind of an item id (2 install skill, 1 dress, 0 other).
  std::int32_t (*skillIconNumber)(std::int32_t skillId) = nullptr;
  std::int32_t (*itemKind)(std::int32_t id) = nullptr;
  // An install skill's type and group in the item database (0 when absent).
  std::int32_t (*installSkillType)(std::int32_t skillId) = nullptr;
  std::int32_t (*installSkillGroup)(std::int32_t skillId) = nullptr;
};

// Installs (null removes) the table; not owned.
void setDialogServices(const DialogServices* services);
const DialogServices* getDialogServices();

// The questions with their absent answers.
namespace dialog_services {
void startFilter(bool show, std::int32_t kind, float depth, std::int32_t layer);
bool isPausedExactly(std::uint32_t bits);  // false: no pause task, never paused
bool helpBarExists();                      // false
void showKeyHelp(std::int32_t kind);
void setHelpBarDepths(float caption, float icon);
void applyHelpBarPending(std::uint32_t mask, bool immediate);
void resetHelpBarParts();
void restoreHelpBarKeyHelp();
bool isTutorialBusy();                                                           // false
std::int32_t stageRecommendedLevel(std::uint32_t stageId, std::int32_t difficulty);  // -1
std::int32_t optionPageItems(std::int32_t page, DialogOptionItem* out, std::int32_t capacity);  // 0
std::int32_t skillIconNumber(std::int32_t skillId);  // -1
std::int32_t itemKind(std::int32_t id);              // 0
std::int32_t installSkillType(std::int32_t skillId);   // 0
std::int32_t installSkillGroup(std::int32_t skillId);  // 0
}  // namespace dialog_services

}  // namespace vask
