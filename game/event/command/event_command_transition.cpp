/*
 * Turns script calls into fade, wipe and cross-fade commands on the current event task. A bound
 * CreateCommand builds the command and pushes it; when the command starts, it hands a request to
 * the ColorFadeTask, and from then on the inherited update only compares the active time with
 * time_. Fade and wait run apart from each other, so without a fade task, or with an unknown fade
 * type, the command still waits out its time. Floats from scripts are made finite in the
 * constructors, before they are compared or passed on.
 */
#include "game/event/command/event_command_transition.h"

#include <cmath>
#include <iterator>

#include "engine/app/color_fade_task.h"
#include "engine/app/script/command_binding.h"
#include "game/event/runtime/event_task.h"
#include "game/stage/step_echo.h"

namespace vask {
namespace {

using ovn::math::Vector4;

// NaN and both infinities become 0. A NaN time_ would make the comparison in update false at every
// step, and an infinite one could not be reached, so the command would end only through endNow_.
float transitionFiniteOr0(float value) { return std::isfinite(value) ? value : 0.0f; }

// The arguments are forwarded to the constructor of Command only once a task is known, so without
// a task nothing is allocated. The callers here ignore the result.
template <class Command, class... Args>
Command* pushTransitionCommand(const char* tag, Args&&... args) {
  EventTask* task = EventCommandBase::currentTask();
  if (!task) return nullptr;
  auto* command = new (tag) Command(static_cast<Args&&>(args)...);
  if (command) task->pushCommand(command);
  return command;
}

// Pushes no command of its own: it marks the last one at the moment the script calls it. After a
// fade-in of 2 s, the fade still starts with 2 s, but its command is done at its next update.
void transitionImmEnd() {
  EventCommandBase* last = EventCommandBase::getLastCommand();
  // The category check is what permits the downcast below; a last command of another family has no
  // endNow_ and is left alone.
  if (last && last->category_ == EventCommandBase::kCategoryTransition) {
    static_cast<EventCommandTransitionBase*>(last)->endNow_ = true;
  }
}

}  // namespace

// ---- Base ----

EventCommandTransitionBase::EventCommandTransitionBase(std::int32_t kindIndex, float time)
    : EventCommandBase(kCategoryTransition), kindIndex_(kindIndex), time_(transitionFiniteOr0(time)) {}

// A time_ of 0 or less is done at the first update, since the comparison includes equality.
bool EventCommandTransitionBase::update(float) { return endNow_ || timers().time(1) >= time_; }

// ---- Fades ----

EventCommandTransition_Fade::EventCommandTransition_Fade(bool fadeIn, const Vector4& colour, std::int32_t fadeType,
                                                         std::int32_t textureIndex, float time)
    : EventCommandTransitionBase(fadeIn ? EventCommandTransition_FadeIn::kKind : EventCommandTransition_FadeOut::kKind,
                                 time),
      colour_{transitionFiniteOr0(colour.x), transitionFiniteOr0(colour.y), transitionFiniteOr0(colour.z), 0.0f},
      fadeType_(fadeType),
      textureIndex_(textureIndex) {}

// The duration is a parameter so that start can pass time_ and onSkip 0 for the same fade. The
// direction comes from kindIndex_, which the constructor set from fadeIn. A fade-in of type 3 over
// 1.5 s becomes startFade(1, true, colour, 1.5, false).
void EventCommandTransition_Fade::request(float duration) const {
  ovn::ColorFadeTask* fade = ovn::ColorFadeTask::getInstance();
  if (!fade) return;
  const bool uncover = kindIndex_ == EventCommandTransition_FadeIn::kKind;
  const float colour[4] = {colour_.x, colour_.y, colour_.z, 0.0f};
  switch (fadeType_) {
    case 0:
    case 3: fade->startFade(1, uncover, colour, duration, false); break;
    case 1: fade->startFade(0, uncover, colour, duration, false); break;
    case 2: fade->startTextureFade(duration, textureIndex_, colour, uncover); break;
    // Another type, such as 7, makes no request; update still waits for time_.
    default: break;
  }
}

void EventCommandTransition_Fade::start() {
  echoStep("event transition: fade %s, type %d, %.2f s", kindIndex_ == EventCommandTransition_FadeIn::kKind ? "in" : "out",
           static_cast<int>(fadeType_), time_);
  request(time_);
}

// Sends the same fade again with duration 0, so the screen ends in the state the full fade would
// have reached. time_ itself is not changed.
bool EventCommandTransition_Fade::onSkip() {
  request(0.0f);
  return true;
}

void EventCommandTransition_FadeIn::CreateCommand(Vector4 colour, std::int32_t fadeType, std::int32_t textureIndex,
                                                  float time) {
  pushTransitionCommand<EventCommandTransition_FadeIn>("EventCommandTransition_FadeIn", colour, fadeType,
                                                       textureIndex, time);
}

void EventCommandTransition_FadeOut::CreateCommand(Vector4 colour, std::int32_t fadeType, std::int32_t textureIndex,
                                                   float time) {
  pushTransitionCommand<EventCommandTransition_FadeOut>("EventCommandTransition_FadeOut", colour, fadeType,
                                                        textureIndex, time);
}

// ---- Wipes ----

EventCommandTransition_Wipe::EventCommandTransition_Wipe(bool wipeIn, float level, float time)
    : EventCommandTransitionBase(wipeIn ? EventCommandTransition_WipeIn::kKind : EventCommandTransition_WipeOut::kKind,
                                 time),
      level_(transitionFiniteOr0(level)) {}

// Uses channel 0 whatever the script passes, with level_ in all three colour components: a level
// of 0.5 gives the colour (0.5, 0.5, 0.5).
void EventCommandTransition_Wipe::request(float duration) const {
  ovn::ColorFadeTask* fade = ovn::ColorFadeTask::getInstance();
  if (!fade) return;
  const float grey[4] = {level_, level_, level_, 0.0f};
  fade->startFade(0, kindIndex_ == EventCommandTransition_WipeIn::kKind, grey, duration, false);
}

void EventCommandTransition_Wipe::start() { request(time_); }

bool EventCommandTransition_Wipe::onSkip() {
  request(0.0f);
  return true;
}

void EventCommandTransition_WipeIn::CreateCommand(float level, float time) {
  pushTransitionCommand<EventCommandTransition_WipeIn>("EventCommandTransition_WipeIn", level, time);
}

void EventCommandTransition_WipeOut::CreateCommand(float level, float time) {
  pushTransitionCommand<EventCommandTransition_WipeOut>("EventCommandTransition_WipeOut", level, time);
}

// ---- Cross-fade ----

EventCommandTransition_CrossFade::EventCommandTransition_CrossFade(float time, std::int32_t channel)
    : EventCommandTransitionBase(kKind, time), channel_(channel) {
  // Set in the body because an inherited member can't stand in this constructor's initialiser
  // list.
  yieldOnFirstRun_ = true;
}

void EventCommandTransition_CrossFade::CreateCommand(float time, std::int32_t channel) {
  pushTransitionCommand<EventCommandTransition_CrossFade>("EventCommandTransition_CrossFade", time, channel);
}

// Both early outs leave only the request undone; the wait in update does not depend on them.
void EventCommandTransition_CrossFade::start() {
  // The script's channel is checked here, not in the constructor, so channel_ may hold a value out
  // of range until this point.
  if (channel_ < 0 || channel_ >= ovn::ColorFadeTask::kChannelCount) return;
  if (ovn::ColorFadeTask* fade = ovn::ColorFadeTask::getInstance()) fade->startCaptureFade(channel_, time_);
}

// ---- Registration ----

namespace {

// The handler's type is erased to void* so that rows with different parameter lists fit one array;
// the trampoline beside it is what still knows the list.
struct TransitionBinding {
  const char* name;
  void* handler;
  int (*trampoline)(lua_State*);
};

// Args is deduced from the handler, so the trampoline always matches its parameters. Changing a
// CreateCommand signature therefore changes what the script has to pass. An overloaded handler
// could not be deduced.
template <class... Args>
TransitionBinding transitionBind(const char* name, void (*handler)(Args...)) {
  return {name, reinterpret_cast<void*>(handler), &ovn::script::commandTrampoline<Args...>};
}

// The script interface: these names, in this order, with these parameters.
const TransitionBinding kTransitionBindings[] = {
    transitionBind("transition_immEnd", &transitionImmEnd),
    transitionBind("transition_fadein", &EventCommandTransition_FadeIn::CreateCommand),
    transitionBind("transition_fadeout", &EventCommandTransition_FadeOut::CreateCommand),
    transitionBind("transition_wipein", &EventCommandTransition_WipeIn::CreateCommand),
    transitionBind("transition_wipeout", &EventCommandTransition_WipeOut::CreateCommand),
    transitionBind("transition_crossfade", &EventCommandTransition_CrossFade::CreateCommand),
};

}  // namespace

// Goes through the rows from first to last, the same order transitionCommandName uses for its
// positions.
void registerTransitionCommands() {
  for (const TransitionBinding& binding : kTransitionBindings) {
    ovn::ScriptSystem::registerFunction(binding.name, binding.handler, binding.trampoline);
  }
}

// Taken from the array's size, so a new row is counted without another edit.
std::int32_t transitionCommandCount() { return static_cast<std::int32_t>(std::size(kTransitionBindings)); }

const char* transitionCommandName(std::int32_t position) {
  // Tested before the index is used: with six rows, 0 to 5 give a name, while -1 and 6 give null.
  if (position < 0 || position >= transitionCommandCount()) return nullptr;
  return kTransitionBindings[position].name;
}

}  // namespace vask
