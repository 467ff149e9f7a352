#pragma once
// ControlCommandTemplate: one message-driven step of a mission script's
// control. An instance carries the script's arguments as a message payload
// and, when its control starts it, posts its request code under its
// category mask with a copy of that payload (the query's tag, the step's
// scope key, rides along). The instances and their codes are the contract
// between the script functions and the systems that act on the messages:
// for example {4, 40022, -1, name, bool} wakes or sleeps a gadget, and
// {4, 40081, -1, name, bool} raises or breaks a sacred wall.
//
// Payload: each argument in order; a text as its name id (a null text as
// crc32String(null) gives) and an unsigned int in the first list, an int in
// the second, a float in the third, a bool in the byte list.
//
// Built so far: the posting form (answer code -1), which never holds its
// phase. The request and listening forms, the payload check of the
// listening triggers and the script functions that create the steps come
// with the mission-script host.
//
// Memory: allocated with the trigger's tagged new ("ControlCommandSimple")
// and owned by the control it is added to.
// Threads: the task-tree thread only.

#include <cstdint>
#include <type_traits>

#include "engine/core/name_id.h"
#include "game/rules/message_control_trigger.h"

namespace vask {

template <std::int32_t CategoryMask, std::int32_t RequestCode, std::int32_t AnswerCode, class... Args>
class ControlCommandTemplate : public MessageControlTrigger {
  static_assert(AnswerCode == -1 && RequestCode != -1, "only posting commands are built so far");

public:
  explicit ControlCommandTemplate(std::int32_t scopeKey, Args... args) : MessageControlTrigger(CategoryMask, scopeKey) {
    (append(args), ...);
  }

  // The countdown runs down by the frame time.
  void onUpdate(float dt) override { countdown -= dt; }
  // Re-armed with the phase: the countdown starts again from delay.
  void onPhaseEnter() override { countdown = delay; }
  void arm(MessageQuery& query) override { query.post(RequestCode, payload); }
  bool canStart() override { return countdown <= 0.0f; }
  bool waitsForAnswer() const override { return false; }

  message::appendData payload;
  float countdown = 0.0f;
  // Seconds before the step may start; set by the creator.
  float delay = 0.0f;

private:
  template <class T>
  void append(T value) {
    if constexpr (std::is_same_v<T, bool>) {
      payload.pushBool(value);
    } else if constexpr (std::is_same_v<T, const char*>) {
      payload.pushId(ovn::crc32String(value));
    } else if constexpr (std::is_same_v<T, unsigned int>) {
      payload.pushId(value);
    } else if constexpr (std::is_same_v<T, int>) {
      payload.intsB.push(value);
    } else {
      static_assert(std::is_same_v<T, float>, "argument types: const char*, unsigned int, int, float, bool");
      payload.pushFloat(value);
    }
  }
};

}  // namespace vask
