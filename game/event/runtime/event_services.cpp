/*
 * Forwards the event runtime's questions and requests through one installed table of function
 * pointers, so that this code needs no link to the systems that answer. Each function in
 * event_services tests the table, then the entry it needs, and calls it with the arguments
 * unchanged; if either is null, a request does nothing and a question gives a fixed answer. The
 * table pointer is the only state, so a table may be partly filled, and installing or removing one
 * takes effect at the next call.
 */
#include "game/event/runtime/event_services.h"

namespace vask {
namespace {
// Points at the caller's table without copying it, so the table has to stay alive until another
// one, or null, is installed.
const EventServices* servicesInstalled = nullptr;
}  // namespace

// Replaces the previous pointer without any call into the old or new table. There is no lock, so
// installing belongs on the same thread as the calls below.
void setEventServices(const EventServices* services) { servicesInstalled = services; }
const EventServices* getEventServices() { return servicesInstalled; }

namespace event_services {

// The order of the tests matters: && stops at the first null, so neither a missing table nor a
// missing entry is ever called through. The other functions follow the same pattern.
bool isPauseRequested(std::uint32_t mask) {
  return servicesInstalled && servicesInstalled->isPauseRequested && servicesInstalled->isPauseRequested(mask);
}
bool isPausedBy(std::uint32_t mask) {
  return servicesInstalled && servicesInstalled->isPausedBy && servicesInstalled->isPausedBy(mask);
}
void pingWait() {
  if (servicesInstalled && servicesInstalled->pingWait) servicesInstalled->pingWait();
}
bool areaLoaderExists() {
  return servicesInstalled && servicesInstalled->areaLoaderExists && servicesInstalled->areaLoaderExists();
}
// False covers both an area that is not ready and a missing loader. A caller that waits for true
// can ask areaLoaderExists first to tell the two apart.
bool isAreaReady(std::uint32_t nameId) {
  return servicesInstalled && servicesInstalled->isAreaReady && servicesInstalled->isAreaReady(nameId);
}
void releaseAreaEventHolds() {
  if (servicesInstalled && servicesInstalled->releaseAreaEventHolds) servicesInstalled->releaseAreaEventHolds();
}
bool gameTaskExists() {
  return servicesInstalled && servicesInstalled->gameTaskExists && servicesInstalled->gameTaskExists();
}
void setGameFlag(std::int32_t n) {
  if (servicesInstalled && servicesInstalled->setGameFlag) servicesInstalled->setGameFlag(n);
}
void clearGameFlag(std::int32_t n) {
  if (servicesInstalled && servicesInstalled->clearGameFlag) servicesInstalled->clearGameFlag(n);
}

bool isDeadCameraRunning() {
  return servicesInstalled && servicesInstalled->isDeadCameraRunning && servicesInstalled->isDeadCameraRunning();
}
void setEnemyEventStop(bool stopped) {
  if (servicesInstalled && servicesInstalled->setEnemyEventStop) servicesInstalled->setEnemyEventStop(stopped);
}
void resetPlayerState() {
  if (servicesInstalled && servicesInstalled->resetPlayerState) servicesInstalled->resetPlayerState();
}
// A null out gives false before the table is looked at, so an installed entry can rely on a valid
// pointer. When no entry is installed, *out keeps what the caller put there.
bool findSpecialActor(std::uint32_t nameId, EventServices::SpecialActor* out) {
  return out && servicesInstalled && servicesInstalled->findSpecialActor &&
         servicesInstalled->findSpecialActor(nameId, out);
}
bool findCharacterActor(std::int32_t charaId, EventServices::CharacterActor* out) {
  return out && servicesInstalled && servicesInstalled->findCharacterActor &&
         servicesInstalled->findCharacterActor(charaId, out);
}
// Both pointers are required, even if the caller wants just one of the two values; otherwise the
// answer is false and neither is written.
bool getGadgetPose(std::uint32_t gadgetId, ovn::math::Vector4* position, ovn::math::Vector4* rotation) {
  return position && rotation && servicesInstalled && servicesInstalled->getGadgetPose &&
         servicesInstalled->getGadgetPose(gadgetId, position, rotation);
}
// The absent answer reads as an action that has finished, so a caller waiting for the action to
// end does not wait forever.
bool isActorActionRunning(std::uint32_t nameId, std::int32_t actionId) {
  return servicesInstalled && servicesInstalled->isActorActionRunning &&
         servicesInstalled->isActorActionRunning(nameId, actionId);
}
bool helpBarExists() {
  return servicesInstalled && servicesInstalled->helpBarExists && servicesInstalled->helpBarExists();
}
bool isHelpBarShown() {
  return servicesInstalled && servicesInstalled->isHelpBarShown && servicesInstalled->isHelpBarShown();
}
void openHelpBar() {
  if (servicesInstalled && servicesInstalled->openHelpBar) servicesInstalled->openHelpBar();
}
void closeHelpBar() {
  if (servicesInstalled && servicesInstalled->closeHelpBar) servicesInstalled->closeHelpBar();
}
void setHelpBarKeyHelp(std::uint32_t textId) {
  if (servicesInstalled && servicesInstalled->setHelpBarKeyHelp) servicesInstalled->setHelpBarKeyHelp(textId);
}
void saveHelpBarState() {
  if (servicesInstalled && servicesInstalled->saveHelpBarState) servicesInstalled->saveHelpBarState();
}
void restoreHelpBarState() {
  if (servicesInstalled && servicesInstalled->restoreHelpBarState) servicesInstalled->restoreHelpBarState();
}
void showHelpBarMenuTexts(std::int32_t a, std::int32_t b) {
  if (servicesInstalled && servicesInstalled->showHelpBarMenuTexts) servicesInstalled->showHelpBarMenuTexts(a, b);
}
// Without an entry the layout counts as finished, which lets a wait for its end go on.
bool isHelpBarMessagePlaying() {
  return servicesInstalled && servicesInstalled->isHelpBarMessagePlaying &&
         servicesInstalled->isHelpBarMessagePlaying();
}
void playHelpBarIn() {
  if (servicesInstalled && servicesInstalled->playHelpBarIn) servicesInstalled->playHelpBarIn();
}
void setHelpBarPartDepth(std::int32_t index, float depth) {
  if (servicesInstalled && servicesInstalled->setHelpBarPartDepth) servicesInstalled->setHelpBarPartDepth(index, depth);
}
// A null text is passed on as it is, since it is a valid request for no message; only the table
// and the entry are tested here.
void setHelpBarMessage(const char16_t* text) {
  if (servicesInstalled && servicesInstalled->setHelpBarMessage) servicesInstalled->setHelpBarMessage(text);
}
void restartHelpBarScroll() {
  if (servicesInstalled && servicesInstalled->restartHelpBarScroll) servicesInstalled->restartHelpBarScroll();
}
void blankHelpBarMessage() {
  if (servicesInstalled && servicesInstalled->blankHelpBarMessage) servicesInstalled->blankHelpBarMessage();
}
bool isStageResultActive() {
  return servicesInstalled && servicesInstalled->isStageResultActive && servicesInstalled->isStageResultActive();
}
bool isMenuTaskPresent() {
  return servicesInstalled && servicesInstalled->isMenuTaskPresent && servicesInstalled->isMenuTaskPresent();
}
// False does not tell a missing table from a group or child that was not found.
bool setBgmBoxEnabled(std::uint32_t groupId, std::int32_t child, bool enable) {
  return servicesInstalled && servicesInstalled->setBgmBoxEnabled &&
         servicesInstalled->setBgmBoxEnabled(groupId, child, enable);
}
bool backgroundExists() {
  return servicesInstalled && servicesInstalled->backgroundExists && servicesInstalled->backgroundExists();
}
void showBackgroundImage(const char* path, float depth, std::int32_t layer) {
  if (servicesInstalled && servicesInstalled->showBackgroundImage)
    servicesInstalled->showBackgroundImage(path, depth, layer);
}
// False without an entry, so a wait for the picture ends at once instead of hanging.
bool isBackgroundLoading() {
  return servicesInstalled && servicesInstalled->isBackgroundLoading && servicesInstalled->isBackgroundLoading();
}
void flipBackground() {
  if (servicesInstalled && servicesInstalled->flipBackground) servicesInstalled->flipBackground();
}
// The conditional binds looser than &&, so both pointers are tested before the call. 0 is the
// handle for no roll, and callers can store it like any other.
std::uint64_t startStaffRoll(std::int32_t number) {
  return servicesInstalled && servicesInstalled->startStaffRoll ? servicesInstalled->startStaffRoll(number) : 0;
}
// The absent answer is -1, the same as for a handle that finds no roll. With no table installed,
// startStaffRoll gives 0 and asking for the state of 0 gives -1, so the caller needs no separate
// case.
std::int32_t staffRollState(std::uint64_t handle) {
  return servicesInstalled && servicesInstalled->staffRollState ? servicesInstalled->staffRollState(handle) : -1;
}
void killStaffRoll(std::uint64_t handle) {
  if (servicesInstalled && servicesInstalled->killStaffRoll) servicesInstalled->killStaffRoll(handle);
}
void closeScrollInfo() {
  if (servicesInstalled && servicesInstalled->closeScrollInfo) servicesInstalled->closeScrollInfo();
}

}  // namespace event_services
}  // namespace vask
