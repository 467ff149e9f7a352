#include "game/event/runtime/event_services.h"

namespace vask {
namespace {
const EventServices* installed = nullptr;
}  // namespace

void setEventServices(const EventServices* services) { installed = services; }
const EventServices* getEventServices() { return installed; }

namespace event_services {

bool isPauseRequested(std::uint32_t mask) {
  return installed && installed->isPauseRequested && installed->isPauseRequested(mask);
}
bool isPausedBy(std::uint32_t mask) { return installed && installed->isPausedBy && installed->isPausedBy(mask); }
void pingWait() {
  if (installed && installed->pingWait) installed->pingWait();
}
bool areaLoaderExists() { return installed && installed->areaLoaderExists && installed->areaLoaderExists(); }
bool isAreaReady(std::uint32_t nameId) {
  return installed && installed->isAreaReady && installed->isAreaReady(nameId);
}
bool gameTaskExists() { return installed && installed->gameTaskExists && installed->gameTaskExists(); }
void setGameFlag(std::int32_t n) {
  if (installed && installed->setGameFlag) installed->setGameFlag(n);
}
void clearGameFlag(std::int32_t n) {
  if (installed && installed->clearGameFlag) installed->clearGameFlag(n);
}

bool isDeadCameraRunning() { return installed && installed->isDeadCameraRunning && installed->isDeadCameraRunning(); }
void setEnemyEventStop(bool stopped) {
  if (installed && installed->setEnemyEventStop) installed->setEnemyEventStop(stopped);
}
void resetPlayerState() {
  if (installed && installed->resetPlayerState) installed->resetPlayerState();
}
bool findSpecialActor(std::uint32_t nameId, EventServices::SpecialActor* out) {
  return out && installed && installed->findSpecialActor && installed->findSpecialActor(nameId, out);
}
bool findCharacterActor(std::int32_t charaId, EventServices::CharacterActor* out) {
  return out && installed && installed->findCharacterActor && installed->findCharacterActor(charaId, out);
}
bool getGadgetPose(std::uint32_t gadgetId, ovn::math::Vector4* position, ovn::math::Vector4* rotation) {
  return position && rotation && installed && installed->getGadgetPose &&
         installed->getGadgetPose(gadgetId, position, rotation);
}
bool isActorActionRunning(std::uint32_t nameId, std::int32_t actionId) {
  return installed && installed->isActorActionRunning && installed->isActorActionRunning(nameId, actionId);
}
bool helpBarExists() { return installed && installed->helpBarExists && installed->helpBarExists(); }
bool isHelpBarShown() { return installed && installed->isHelpBarShown && installed->isHelpBarShown(); }
void openHelpBar() {
  if (installed && installed->openHelpBar) installed->openHelpBar();
}
void closeHelpBar() {
  if (installed && installed->closeHelpBar) installed->closeHelpBar();
}
void setHelpBarKeyHelp(std::uint32_t textId) {
  if (installed && installed->setHelpBarKeyHelp) installed->setHelpBarKeyHelp(textId);
}
void saveHelpBarState() {
  if (installed && installed->saveHelpBarState) installed->saveHelpBarState();
}
void restoreHelpBarState() {
  if (installed && installed->restoreHelpBarState) installed->restoreHelpBarState();
}
void showHelpBarMenuTexts(std::int32_t a, std::int32_t b) {
  if (installed && installed->showHelpBarMenuTexts) installed->showHelpBarMenuTexts(a, b);
}
bool isHelpBarMessagePlaying() {
  return installed && installed->isHelpBarMessagePlaying && installed->isHelpBarMessagePlaying();
}
void playHelpBarIn() {
  if (installed && installed->playHelpBarIn) installed->playHelpBarIn();
}
void setHelpBarPartDepth(std::int32_t index, float depth) {
  if (installed && installed->setHelpBarPartDepth) installed->setHelpBarPartDepth(index, depth);
}
void setHelpBarMessage(const char16_t* text) {
  if (installed && installed->setHelpBarMessage) installed->setHelpBarMessage(text);
}
void restartHelpBarScroll() {
  if (installed && installed->restartHelpBarScroll) installed->restartHelpBarScroll();
}
void blankHelpBarMessage() {
  if (installed && installed->blankHelpBarMessage) installed->blankHelpBarMessage();
}
bool isStageResultActive() { return installed && installed->isStageResultActive && installed->isStageResultActive(); }
bool isMenuTaskPresent() { return installed && installed->isMenuTaskPresent && installed->isMenuTaskPresent(); }
bool setBgmBoxEnabled(std::uint32_t groupId, std::int32_t child, bool enable) {
  return installed && installed->setBgmBoxEnabled && installed->setBgmBoxEnabled(groupId, child, enable);
}
bool backgroundExists() { return installed && installed->backgroundExists && installed->backgroundExists(); }
void showBackgroundImage(const char* path, float depth, std::int32_t layer) {
  if (installed && installed->showBackgroundImage) installed->showBackgroundImage(path, depth, layer);
}
bool isBackgroundLoading() { return installed && installed->isBackgroundLoading && installed->isBackgroundLoading(); }
void flipBackground() {
  if (installed && installed->flipBackground) installed->flipBackground();
}
std::uint64_t startStaffRoll(std::int32_t number) {
  return installed && installed->startStaffRoll ? installed->startStaffRoll(number) : 0;
}
std::int32_t staffRollState(std::uint64_t handle) {
  return installed && installed->staffRollState ? installed->staffRollState(handle) : -1;
}
void killStaffRoll(std::uint64_t handle) {
  if (installed && installed->killStaffRoll) installed->killStaffRoll(handle);
}
void closeScrollInfo() {
  if (installed && installed->closeScrollInfo) installed->closeScrollInfo();
}

}  // namespace event_services
}  // namespace vask
