#pragma once
// ControlCommandTemplate: one message-driven step of a mission script's
// control. An instance carries the script's arguments as a message payload
// (packed by message_packing.h: texts as name ids) and, when its control
// starts it, does one of three things by its codes:
//
//   posting command    (request, -1): posts the request code under its
//                      category mask with a copy of the payload; never holds
//                      its phase (the phase's end completes it)
//   request command    (request, answer): posts the request the same way,
//                      then waits for a message with the answer code that
//                      carries the step's scope key, whatever its payload
//   listening trigger  (-1, answer): posts nothing and waits for such a
//                      message; its ControlCommandSimpleTrigger accepts only
//                      a message whose payload equals the step's
//                      (appendData::equals)
//
// Every message posted carries the step's scope key (the query's tag) and
// routing 1. The category mask is 1 << (code / 20000) of the step's codes;
// the instances and their codes are control_command_types.h.
//
// Start delay: each time the step's phase is entered the countdown starts
// from delay (seconds, set by the creator after construction) and the
// frame time counts it down; the step may start once it is at or below 0
// (never while it is NaN).
//
// Memory: allocated with the trigger's tagged new ("ControlCommandSimple")
// and owned by the control it is added to. The payload never changes after
// construction; each post sends a copy.
// Threads: the task-tree thread only.

#include <cstdint>

#include "engine/app/message/message_packing.h"
#include "game/rules/message_control_trigger.h"

namespace vask {

template <std::int32_t CategoryMask, std::int32_t RequestCode, std::int32_t AnswerCode, class... Args>
class ControlCommandTemplate : public MessageControlTrigger {
  static_assert(RequestCode != -1 || AnswerCode != -1, "a step posts, asks or listens");

public:
  static constexpr std::int32_t kCategoryMask = CategoryMask;
  static constexpr std::int32_t kRequestCode = RequestCode;
  static constexpr std::int32_t kAnswerCode = AnswerCode;
  enum class Form { kPosting, kRequest, kListening };
  static constexpr Form kForm =
      AnswerCode == -1 ? Form::kPosting : (RequestCode == -1 ? Form::kListening : Form::kRequest);
  // True for the ControlCommandSimpleTrigger.
  static constexpr bool kChecksPayload = false;

  class ControlCommandSimpleTrigger;

  // The arguments are packed in order.
  explicit ControlCommandTemplate(std::int32_t scopeKey, const Args&... args)
      : MessageControlTrigger(CategoryMask, scopeKey) {
    message::appendPacked(payload, args...);
  }

  void onUpdate(float dt) override { countdown -= dt; }
  void onPhaseEnter() override { countdown = delay; }
  void arm(MessageQuery& query) override {
    if constexpr (kForm == Form::kPosting) {
      query.post(RequestCode, payload);
    } else if constexpr (kForm == Form::kRequest) {
      query.setQuery(RequestCode, AnswerCode, payload);
    } else {
      query.waitFor(AnswerCode, MessageQuery::MODE_ANY);
    }
  }
  bool canStart() override { return countdown <= 0.0f; }
  bool waitsForAnswer() const override { return kForm != Form::kPosting; }

  message::appendData payload;
  float countdown = 0.0f;
  // Seconds before the step may start; set by the creator.
  float delay = 0.0f;
};

template <std::int32_t CategoryMask, std::int32_t RequestCode, std::int32_t AnswerCode, class... Args>
class ControlCommandTemplate<CategoryMask, RequestCode, AnswerCode, Args...>::ControlCommandSimpleTrigger final
    : public ControlCommandTemplate<CategoryMask, RequestCode, AnswerCode, Args...> {
  static_assert(RequestCode == -1, "only a listening trigger checks the payload");

public:
  static constexpr bool kChecksPayload = true;

  explicit ControlCommandSimpleTrigger(std::int32_t scopeKey, const Args&... args)
      : ControlCommandTemplate(scopeKey, args...) {
    this->setAnswerFilter([this](const message::messageData& message) { return checkMessage(message); });
  }

  // The message's payload equals the step's.
  bool checkMessage(const message::messageData& message) const { return this->payload.equals(message.data); }
};

}  // namespace vask
