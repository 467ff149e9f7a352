#include "game/event/event2d/event2d_selection.h"

#include <cstring>

#include "game/event/service/event_fast_forward_manager.h"

namespace vask {
namespace {
D2AMessageSelection* instance = nullptr;
constexpr std::int32_t kDecided = 4;
}  // namespace

D2AMessageSelection* D2AMessageSelection::createInstance(void*) {
  if (!instance) instance = new ("D2AMessageSelection") D2AMessageSelection();
  return instance;
}

D2AMessageSelection* D2AMessageSelection::getInstance() { return instance; }

void D2AMessageSelection::destroyInstance() {
  delete instance;
  instance = nullptr;
}

D2AMessageSelection::~D2AMessageSelection() {
  if (instance == this) instance = nullptr;
}

bool D2AMessageSelection::addChoice(std::int32_t index, std::int32_t value, const char* textKey,
                                    const char* resultName) {
  if (isOpen() || index < 0 || index >= kChoiceCount) return false;
  Choice& choice = choices_[index];
  choice.value = value;
  choice.textKey.assignCStr(textKey ? textKey : "");
  choice.resultName.assignCStr(resultName ? resultName : "");
  choice.empty = false;
  ++count_;
  return true;
}

void D2AMessageSelection::clearChoices() {
  if (isOpen()) return;
  for (Choice& choice : choices_) choice = Choice{};
  count_ = 0;
}

bool D2AMessageSelection::open(std::int32_t) {
  if (isOpen() || count_ <= 0) return false;
  cursor_ = -1;
  for (std::int32_t i = 0; i < kChoiceCount && cursor_ < 0; ++i) {
    if (!choices_[i].empty) cursor_ = i;
  }
  closeRequested_ = false;
  state_ = kDecided;
  // A choice is made at the events' own pace: fast forward and auto mode end.
  if (EventFastForwardManager* fastForward = EventFastForwardManager::getInstance()) fastForward->stopForSelection();
  return true;
}

void D2AMessageSelection::requestClose() {
  if (isOpen()) closeRequested_ = true;
}

void D2AMessageSelection::onUpdate(float) {
  // Decided at once: the selection closes in the update after it opened.
  if (state_ == kDecided || closeRequested_) {
    state_ = -1;
    closeRequested_ = false;
  }
}

bool D2AMessageSelection::getSelectedValue(std::int32_t* value) const {
  if (cursor_ < 0 || cursor_ >= kChoiceCount || !value) return false;
  *value = choices_[cursor_].value;
  return true;
}

const char* D2AMessageSelection::getSelectedResultName() const {
  if (cursor_ < 0 || cursor_ >= kChoiceCount) return nullptr;
  const char* name = choices_[cursor_].resultName.c_str();
  if (!name) return "";
  return std::strcmp(name, kNoResult) == 0 ? nullptr : name;
}

void D2AMessageSelection::reset() {
  state_ = -1;
  cursor_ = -1;
  closeRequested_ = false;
  for (Choice& choice : choices_) choice = Choice{};
  count_ = 0;
}

void D2AMessageSelection::close() {
  if (isOpen()) closeRequested_ = true;
}

}  // namespace vask
