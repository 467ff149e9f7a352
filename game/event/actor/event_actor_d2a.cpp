/*
 * Wraps one overlay layout as an event actor: a task placed under the event manager loads and
 * plays it, while the actor holds a plain pointer to that task. The constructor only builds the
 * file name; setup, called until it returns true, starts the task and then watches its state.
 * Script calls go through readyLayout, so before loading has succeeded they do nothing and are not
 * kept for later. Since the task tree may destroy the task first, each use looks the pointer up
 * again among the manager's children.
 */
#include "game/event/actor/event_actor_d2a.h"

#include <cstdio>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/text/d2a_task.h"
#include "game/event/runtime/event_manager.h"
#include "game/ui/simple_d2a.h"

namespace vask {
namespace {

// The event's layout: nothing to do once it is ready.
class EventD2aLayout final : public SimpleD2a {
public:
  using SimpleD2a::SimpleD2a;

protected:
  void onLayoutReady() override {}
};

// The layout answers the event's requests as target 5, any mask.
constexpr std::int32_t kTargetId = 5;
constexpr std::int32_t kMaskBit = -1;
constexpr std::int32_t kSubTargetId = 0;

}  // namespace

EventActorD2a::EventActorD2a(const char* name) : EventActor(kKind, name, -1) {
  if (!name || !*name) return;
  // snprintf returns the length it wanted, without the terminator: a name of 251 characters gives
  // 255 and fits the 256 bytes, one of 252 gives 256 and is dropped. An empty fileName_ makes
  // setup fail.
  const int written = std::snprintf(fileName_, sizeof fileName_, "%s.d2b", name);
  // A cut name would name another file.
  if (written < 0 || static_cast<std::uint32_t>(written) >= sizeof fileName_) fileName_[0] = '\0';
}

EventActorD2a::~EventActorD2a() {
  if (SimpleD2a* task = layout()) task->kill();
}

SimpleD2a* EventActorD2a::layout() const {
  if (!layout_) return nullptr;
  // The tree may have taken the task with the manager: only a live child
  // of the manager is used.
  const EventManager* manager = EventManager::getInstance();
  // Only addresses are compared until one matches; layout_ is not dereferenced earlier, as it may
  // point to a task already deleted.
  for (ovn::TaskBase* child = manager ? manager->firstChild() : nullptr; child; child = child->nextSibling()) {
    if (child == layout_) return layout_->isDead() ? nullptr : layout_;
  }
  return nullptr;
}

// The setup call that fails still returns false; the next one reaches the default case and returns
// true, with isValid false.
void EventActorD2a::fail(const char* why) {
  loadState_ = kFailed;
  if (ovn::ErrorMessage* notices = ovn::ErrorMessage::instance_) notices->add(why, false, false);
}

bool EventActorD2a::setup() {
  switch (loadState_) {
    case kNotStarted: {
      if (fileName_[0] == '\0') {
        fail("[EventActorD2a]filename NULL");
        return false;
      }
      EventManager* manager = EventManager::getInstance();
      if (!manager) {
        fail("[EventActorD2a]no event manager");
        return false;
      }
      layout_ = new (kLayoutTag) EventD2aLayout(manager, fileName_, kTargetId, kMaskBit, kSubTargetId);
      loadState_ = kLoading;
      return false;
    }
    case kLoading: {
      const SimpleD2a* task = layout();
      const ovn::D2aTask* d2a = task ? task->layout() : nullptr;
      // No task at this point means it died or left the manager while loading, which counts as a
      // failed load.
      if (!d2a || d2a->state() == ovn::D2aTask::kStateFailed) {
        // Waiting on would hold the event for good.
        if (ovn::ErrorMessage* notices = ovn::ErrorMessage::instance_) {
          notices->addFormat("[EventActorD2a]%s could not be loaded", fileName_);
        }
        loadState_ = kFailed;
        return false;
      }
      if (d2a->state() == ovn::D2aTask::kStateReady) loadState_ = kReady;
      return false;
    }
    default: return true;
  }
}

void EventActorD2a::setActive(bool active) {
  SimpleD2a* task = readyLayout();
  ovn::D2aTask* d2a = task ? task->layout() : nullptr;
  if (!d2a) return;
  if (active) {
    d2a->flags_ |= ovn::D2aTask::kFlagDisplay;
  } else {
    d2a->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagDisplay);
  }
}

void EventActorD2a::setPosition(const Vector4& position, float) {
  if (SimpleD2a* task = readyLayout()) task->setPosition(position.x, position.y);
}

void EventActorD2a::setText(const char* object, const char16_t* text) {
  SimpleD2a* task = readyLayout();
  if (ovn::D2aTask* d2a = task ? task->layout() : nullptr) d2a->setText(object, text);
}

bool EventActorD2a::isLayoutIdle() const {
  const SimpleD2a* task = readyLayout();
  return task && task->finished();
}

void EventActorD2a::playSection(const char* label, const char* object, std::int32_t loop, std::int32_t hideAtEnd,
                                std::int32_t frontLayer, std::int32_t n) {
  SimpleD2a* task = readyLayout();
  if (!task) return;
  // strncpy writes no terminator when the label has 63 characters or more; the zeroed 64th byte
  // ends the string. A null label is passed on as an empty one.
  char cut[kLabelLimit + 1] = {};
  if (label) std::strncpy(cut, label, kLabelLimit);
  task->play(cut, object, loop != 0, hideAtEnd != 0, frontLayer != 0, n);
}

void EventActorD2a::clearSections() {
  if (SimpleD2a* task = readyLayout()) task->clearSubAnims();
}

}  // namespace vask
