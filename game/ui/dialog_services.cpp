/*
 * Forwards each question to an entry of one installed table and gives a fixed answer while the
 * table or that entry is null. The table is tested before the entry, so it may be filled in part.
 * Only its address is kept, so it has to stay alive until another table or null is installed.
 */
#include "game/ui/dialog_services.h"

namespace vask {
namespace {
const DialogServices* installed = nullptr;
}  // namespace

void setDialogServices(const DialogServices* services) { installed = services; }
const DialogServices* getDialogServices() { return installed; }

namespace dialog_services {

void startFilter(bool show, std::int32_t kind, float depth, std::int32_t layer) {
  if (installed && installed->startFilter) installed->startFilter(show, kind, depth, layer);
}
bool isPausedExactly(std::uint32_t bits) {
  return installed && installed->isPausedExactly && installed->isPausedExactly(bits);
}
bool helpBarExists() { return installed && installed->helpBarExists && installed->helpBarExists(); }
void showKeyHelp(std::int32_t kind) {
  if (installed && installed->showKeyHelp) installed->showKeyHelp(kind);
}
void setHelpBarDepths(float caption, float icon) {
  if (installed && installed->setHelpBarDepths) installed->setHelpBarDepths(caption, icon);
}
void applyHelpBarPending(std::uint32_t mask, bool immediate) {
  if (installed && installed->applyHelpBarPending) installed->applyHelpBarPending(mask, immediate);
}
void resetHelpBarParts() {
  if (installed && installed->resetHelpBarParts) installed->resetHelpBarParts();
}
void restoreHelpBarKeyHelp() {
  if (installed && installed->restoreHelpBarKeyHelp) installed->restoreHelpBarKeyHelp();
}
bool isTutorialBusy() { return installed && installed->isTutorialBusy && installed->isTutorialBusy(); }
std::int32_t stageRecommendedLevel(std::uint32_t stageId, std::int32_t difficulty) {
  // The && binds tighter than the conditional, so both tests guard the call.
  return installed && installed->stageRecommendedLevel ? installed->stageRecommendedLevel(stageId, difficulty) : -1;
}
std::int32_t optionPageItems(std::int32_t page, DialogOptionItem* out, std::int32_t capacity) {
  // An entry is asked only with a real buffer that has room for at least one item.
  if (!installed || !installed->optionPageItems || !out || capacity <= 0) return 0;
  const std::int32_t n = installed->optionPageItems(page, out, capacity);
  // Clamped to 0..capacity, so a caller can loop over out by the result: with capacity 8, -1
  // becomes 0 and 12 becomes 8.
  return n < 0 ? 0 : n > capacity ? capacity : n;
}

std::int32_t skillIconNumber(std::int32_t skillId) {
  // -1 lies outside the atlas cells 1 to 8, so setIconAtlasRect answers it with an empty
  // rectangle.
  return installed && installed->skillIconNumber ? installed->skillIconNumber(skillId) : -1;
}
std::int32_t itemKind(std::int32_t id) { return installed && installed->itemKind ? installed->itemKind(id) : 0; }
std::int32_t installSkillType(std::int32_t skillId) {
  return installed && installed->installSkillType ? installed->installSkillType(skillId) : 0;
}
std::int32_t installSkillGroup(std::int32_t skillId) {
  return installed && installed->installSkillGroup ? installed->installSkillGroup(skillId) : 0;
}

}  // namespace dialog_services
}  // namespace vask
