#include "game/event/event2d/event2d_tutorial.h"

#include "engine/app/message/message_system.h"

namespace vask {
namespace {

Event2DTutorial* instance = nullptr;
constexpr std::int32_t kCategoryEvent = 32;

}  // namespace

Event2DTutorial* Event2DTutorial::createInstance(ovn::TaskBase* parent) {
  if (!instance && parent) instance = new ("Event2DTutorial") Event2DTutorial(parent);
  return instance;
}

Event2DTutorial* Event2DTutorial::getInstance() { return instance; }

Event2DTutorial::~Event2DTutorial() {
  if (instance == this) instance = nullptr;
}

void Event2DTutorial::request(std::int32_t id, bool, bool seen) {
  currentId_ = id;
  if (!seen) {
    ++shownCount_;
    return;
  }
  if (auto* messages = message::MessageSystem::getInstance()) {
    message::appendData data;
    data.intsB.push(currentId_);
    messages->postImmediate(kCategoryEvent, kCodeTutorialEnded, &data);
  }
  currentId_ = 0;
}

}  // namespace vask
