#include "game/rules/message_control_script_work.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_network.h"
#include "engine/app/message/message_send.h"
#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "game/rules/message_control_script_manager.h"

namespace vask {
namespace {

constexpr std::size_t kKeyLimit = 127;
constexpr std::int32_t kCategoryRules = 256;
constexpr std::int32_t kCodeFinalStart = 160015;
constexpr std::int32_t kCodeMissionResult = 160016;
constexpr std::int32_t kCodeEndOthers = 5;

std::int32_t routing() { return message::isHostOrOffline() ? message::ROUTE_LOCAL : message::ROUTE_HOST; }

const char* orEmpty(const char* text) { return text ? text : ""; }

// Keys are hashed whole: keys cut to a fixed length collided when two long
// names shared their start. A key over the limit still works and is noted.
std::uint32_t keyOf(const std::string& text) {
  if (text.size() > kKeyLimit) {
    missionNotice("MissionKey: a key of %zu characters (over %zu): %.64s", text.size(), kKeyLimit, text.c_str());
  }
  return ovn::crc32String(text.c_str());
}

}  // namespace

void missionNotice(const char* format, ...) {
  ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_;
  if (!errors) return;
  char text[ovn::ErrorMessageEntry::kMaxLength + 1];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  errors->add(text, false, false);
}

std::uint32_t missionKey(const char* mission) { return keyOf(orEmpty(mission)); }

std::uint32_t missionKey(const char* mission, const char* control) {
  return keyOf(std::string(orEmpty(mission)) + "/" + orEmpty(control));
}

std::uint32_t missionKey(const char* mission, const char* control, std::int32_t number) {
  return keyOf(std::string(orEmpty(mission)) + "/" + orEmpty(control) + "/" + std::to_string(number));
}

// ---- MissionControlRoutes ----------------------------------------------------------------

void MissionControlRoutes::addRoute(std::int32_t trigger, std::int32_t controlKey, std::int32_t mode,
                                    std::int32_t groupKey) {
  routes_.push(Route{trigger, controlKey, mode, groupKey, false, true});
}

MissionControlRoutes::Control& MissionControlRoutes::addControl(std::int32_t key, bool autoStart) {
  if (Control* existing = findControl(key)) return *existing;
  Control control;
  control.key = key;
  control.autoStart = autoStart;
  controls_.push(control);
  return controls_[controls_.count() - 1];
}

MissionControlRoutes::Control* MissionControlRoutes::findControl(std::int32_t key) {
  for (Control& control : controls_) {
    if (control.key == key) return &control;
  }
  return nullptr;
}

void MissionControlRoutes::setFinal(std::int32_t key) {
  for (Control& control : controls_) {
    if (control.key == key) control.final = true;
  }
}

void MissionControlRoutes::setEndsOthers(std::int32_t key) {
  for (Control& control : controls_) {
    if (control.key == key) control.endsOthers = true;
  }
}

void MissionControlRoutes::setNeeded(std::int32_t key, std::int32_t needed) {
  for (Control& control : controls_) {
    if (control.key == key) control.needed = needed;
  }
}

void MissionControlRoutes::setLimit(std::int32_t key, std::int32_t limit) {
  for (Control& control : controls_) {
    if (control.key == key) control.limit = limit;
  }
}

void MissionControlRoutes::setDelay(std::int32_t key, float seconds) {
  for (Control& control : controls_) {
    if (control.key == key) control.delay = seconds;
  }
}

void MissionControlRoutes::setLabel(std::int32_t key, const char* text) {
  const std::uint32_t label = ovn::crc32String(text);
  for (Control& control : controls_) {
    if (control.key == key) control.label = label;
  }
}

bool MissionControlRoutes::labelReached(std::uint32_t label) const {
  for (const Control& control : controls_) {
    if (control.label == label) return control.count >= control.needed;
  }
  return false;
}

std::int32_t MissionControlRoutes::controlKeyOf(std::int32_t trigger) const {
  for (const Route& route : routes_) {
    if (route.trigger == trigger) return route.controlKey;
  }
  return 0;
}

bool MissionControlRoutes::hasCompleteGroup(std::int32_t key, std::int32_t mode) const {
  const std::uint32_t count = routes_.count();
  std::uint32_t i = 0;
  while (i < count) {
    const Route& first = routes_[i];
    if (first.controlKey != key || first.mode != mode) {
      ++i;
      continue;
    }
    bool complete = true;
    std::uint32_t j = i;
    for (; j < count; ++j) {
      const Route& route = routes_[j];
      if (route.controlKey != key || route.mode != mode || route.groupKey != first.groupKey) break;
      complete = complete && route.fired;
    }
    if (complete) return true;
    i = j;
  }
  return false;
}

std::int32_t MissionControlRoutes::triggerFired(ControlCommandBase& command, std::int32_t trigger, bool fired) {
  if (!fired) return kRestartTrigger;
  Route* route = nullptr;
  for (Route& candidate : routes_) {
    if (candidate.trigger == trigger && candidate.armed && !candidate.fired) {
      route = &candidate;
      break;
    }
  }
  if (!route) return kStopTrigger;
  route->fired = true;
  const std::int32_t key = route->controlKey;
  if (hasCompleteGroup(key, 1)) return kStopTrigger;
  if (!hasCompleteGroup(key, 0)) return kStopTrigger;
  switch (countStartEvent(key)) {
    case 1:
      // The control waits for more start events: its triggers listen again.
      for (Route& other : routes_) {
        if (controlKeyOf(other.trigger) != key) continue;
        command.restartTrigger(other.trigger);
        other.fired = false;
        other.armed = true;
      }
      return kRestartTrigger;
    case 3: {
      const Control* control = findControl(key);
      if (control && control->endsOthers) endOthers(key);
      for (Control& other : controls_) {
        if (other.label == 0) other.active = false;
      }
      message::sendMessageData({kCategoryRules, kCodeFinalStart, -1}, message::ROUTE_LOCAL, false);
      return kStopTrigger;
    }
    default:
      return kStopTrigger;
  }
}

std::int32_t MissionControlRoutes::countStartEvent(std::int32_t key) {
  Control* control = findControl(key);
  if (!control || !control->active) return 0;
  ++control->count;
  if (control->count < control->needed) return 1;
  startTimer(key, control->delay);
  for (Route& route : routes_) {
    if (route.controlKey == key) route.armed = false;
  }
  if (control->final) return 3;
  if (control->limit >= 0 && control->limit <= control->count) return 2;
  return 1;
}

void MissionControlRoutes::startTimer(std::int32_t key, float seconds) {
  StartTimer* timer = nullptr;
  for (StartTimer& candidate : timers_) {
    if (!candidate.running) {
      timer = &candidate;
      break;
    }
  }
  if (!timer) {
    timers_.push(StartTimer{});
    timer = &timers_[timers_.count() - 1];
  }
  *timer = StartTimer{key, seconds, true};
  if (seconds < 0.0f) {
    timer->running = false;
    message::sendMessageData({MessageControlScriptWork::kCategory, ControlCommand::kCodeStart, key}, routing(),
                             false);
  }
}

void MissionControlRoutes::update(float dt) {
  for (StartTimer& timer : timers_) {
    if (!timer.running) continue;
    timer.seconds -= dt;
    if (timer.seconds < 0.0f) {
      timer.running = false;
      message::sendMessageData({MessageControlScriptWork::kCategory, ControlCommand::kCodeStart, timer.key},
                               routing(), false);
    }
  }
}

void MissionControlRoutes::endOthers(std::int32_t key) {
  for (const Control& control : controls_) {
    if (control.key == key || control.count < control.needed) continue;
    message::sendMessageData({MessageControlScriptWork::kCategory, ControlCommand::kCodeAbort, control.key},
                             routing(), false);
  }
  message::sendMessageData({MessageControlScriptWork::kCategory, kCodeEndOthers, -1}, message::ROUTE_LOCAL, false);
}

void MissionControlRoutes::reset() {
  for (Route& route : routes_) {
    route.fired = false;
    route.armed = true;
  }
  for (Control& control : controls_) {
    if (control.keepInactive) continue;
    control.active = true;
    if (control.autoStart) {
      control.needed = 1;
      countStartEvent(control.key);
    }
  }
}

// ---- The mission -------------------------------------------------------------------------

MessageControlScriptWork::MessageControlScriptWork(ovn::TaskBase* host, const char* name)
    : MessageControlRequestWork(host, "MessageControlScriptWork", kCategory, kCodeStart,
                                message::idToInt(missionKey(name)), kChannel, 0, 0),
      name_(orEmpty(name)),
      nameId_(missionKey(name)) {
  command_ = new ("MessageControlClass") MissionCommand(nameId_);
  addCommand(command_);
}

std::int32_t MessageControlScriptWork::controlKeyOf(const MessageControlActionWork* control) {
  return control->key();
}

MessageControlActionWork* MessageControlScriptWork::addControl(const char* controlName, std::int32_t startValue,
                                                               std::int32_t kind) {
  const auto key = message::idToInt(missionKey(name_.c_str(), controlName));
  auto* control = new ("MessageControlActionWork") MessageControlActionWork(this, key, startValue, kind);
  controls_.push(control);
  command_->routes().addControl(key, kind == 0 || kind == 7);
  return control;
}

MessageControlActionWork* MessageControlScriptWork::findControl(const char* controlName) const {
  const auto key = message::idToInt(missionKey(name_.c_str(), controlName));
  for (MessageControlActionWork* control : controls_) {
    if (control->key() == key) return control;
  }
  return nullptr;
}

void MessageControlScriptWork::addMissionTrigger(MessageControlTrigger* trigger, std::int32_t controlKey,
                                                 std::int32_t groupId, bool notTriggerMode) {
  bool final = false;
  bool endsOthers = false;
  for (const MessageControlActionWork* control : controls_) {
    if (control->key() != controlKey) continue;
    const std::int32_t kind = control->command().kind();
    final = final || kind == 2 || kind == 3 || kind == 5 || kind == 6;
    endsOthers = endsOthers || kind == 5 || kind == 6;
  }
  // The last phase stays free for the abort sign, which arm() adds after the
  // script ran: a mission must always be abortable.
  if (command_->abortSignPhase() == 0 && command_->phaseMask() >= (1u << (ControlCommandBase::kPhaseCount - 2))) {
    missionNotice("MissionError: %s: no phase left for a trigger of the mission, dropped", name_.c_str());
    delete trigger;
    return;
  }
  const std::int32_t index = command_->addTriggerInNewPhase(trigger);
  if (index < 0) {
    missionNotice("MissionError: %s: no phase left for a trigger of the mission, dropped", name_.c_str());
    return;
  }
  command_->routes().addRoute(index, controlKey, notTriggerMode ? 1 : 0, groupId);
  if (final) command_->routes().setFinal(controlKey);
  if (endsOthers) command_->routes().setEndsOthers(controlKey);
}

std::int32_t MessageControlScriptWork::makeMissionTriggerKey() const {
  return message::idToInt(missionKey(name_.c_str(), "trigger", command_->triggerCount() + 1));
}

std::int32_t MessageControlScriptWork::makeControlTriggerKey(const char* controlName) const {
  const MessageControlActionWork* control = findControl(controlName);
  if (!control) return 0;
  return message::idToInt(missionKey(name_.c_str(), controlName, control->command().triggerCount() + 1));
}

void MessageControlScriptWork::arm() {
  if (command_->abortSignPhase() != 0) return;
  const std::int32_t index =
      command_->addTriggerInNewPhase(new ("ControlCommandAbortSign") ControlCommandAbortSign(nameId_));
  if (index >= 0) command_->setAbortSignPhase(command_->triggerPhaseBits(index));
}

MissionCommand::MissionCommand(std::uint32_t missionId)
    : ControlCommandBase(MessageControlScriptWork::kCategory, MessageControlScriptWork::kCodeStart,
                         MessageControlScriptWork::kCodeReply, message::idToInt(missionId)) {
  setStartNoticeCode(MessageControlScriptWork::kCodeStartNotice);
}

void MissionCommand::onStart(const messageData&) {
  routes_.reset();
  if (!fadeOnStart_) return;
  if (ovn::ColorFadeTask* fade = ovn::ColorFadeTask::getInstance()) {
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    fade->startFade(1, false, black, 0.0f, false);
  }
}

void MessageControlScriptWork::onRequestStart(RequestInfo& request) {
  const MessageControlScriptManager* host = MessageControlScriptManager::getInstance();
  const message::appendData& data = request.message.data;
  if (!host || data.intsA.size() == 0) return;
  const MessageControlScriptWork* caller = host->findMissionById(message::intToId(data.intsA.at(0)));
  if (!caller) return;
  MissionControlRoutes& routes = command_->routes();
  for (std::uint32_t i = 0; i < routes.controls().count(); ++i) {
    const std::uint32_t label = routes.controls()[i].label;
    if (label != 0 && caller->command().routes().labelReached(label)) routes.setKeepInactive(i);
  }
}

void MissionCommand::onUpdate(float dt) { routes_.update(dt); }

bool MissionCommand::isAbortSign(std::int32_t index) const {
  return abortSignPhase_ != 0 && triggerPhaseBits(index) == abortSignPhase_;
}

std::int32_t MissionCommand::onTriggerAnswered(std::int32_t index, MessageQuery& query) {
  if (isAbortSign(index)) return kVerdictEnd;
  bool fired = false;
  if (query.answers().count() > 0) {
    const messageData& answer = query.answers()[0];
    fired = answer.data.bools.size() > 0 && answer.data.bools.at(0) != 0;
  }
  return routes_.triggerFired(*this, index, fired);
}

std::int32_t MissionCommand::onTriggerTimedOut(std::int32_t index) {
  if (isAbortSign(index)) return kVerdictEnd;
  return routes_.triggerFired(*this, index, true);
}

ControlCommandAbortSign::ControlCommandAbortSign(std::uint32_t missionId)
    : MessageControlTrigger(MessageControlScriptWork::kCategory, 0), missionId_(missionId) {
  setAnswerFilter([this](const messageData& message) {
    const std::uint32_t first = message.data.intsA.size() > 0 ? message::intToId(message.data.intsA.at(0)) : 0u;
    return first == missionId_;
  });
}

void ControlCommandAbortSign::arm(MessageQuery& query) {
  query.waitFor(MessageControlScriptWork::kCodeAbort, MessageQuery::MODE_ANY);
}

ControlCommandCallMission::ControlCommandCallMission(std::uint32_t target, std::uint32_t caller)
    : MessageControlTrigger(MessageControlScriptWork::kCategory, 0), target_(target), caller_(caller) {}

void ControlCommandCallMission::arm(MessageQuery&) {
  message::appendData caller;
  caller.pushId(caller_);
  message::sendMessage({MessageControlScriptWork::kCategory, MessageControlScriptWork::kCodeStart,
                        message::idToInt(target_)},
                       message::ROUTE_LOCAL, false, caller);
  message::sendMessage({MessageControlScriptWork::kCategory, MessageControlScriptWork::kCodeAbort, 0},
                       message::ROUTE_LOCAL, false, caller);
}

namespace {
constexpr std::int32_t kCodeCounterAsk = 160005;
constexpr std::int32_t kCodeCounterAnswer = 160006;
constexpr std::int32_t kCodeCounterRegister = 160007;
}  // namespace

ControlCommandQueryCounterCounter::ControlCommandQueryCounterCounter(std::int32_t controlKey,
                                                                     std::int32_t counterKey)
    : MessageControlTrigger(kCategoryRules, counterKey), controlKey_(controlKey), counterKey_(counterKey) {
  message::appendData keys;
  keys.pushInt(controlKey_);
  keys.pushInt(counterKey_);
  message::sendMessage({kCategoryRules, kCodeCounterRegister, counterKey_}, message::ROUTE_LOCAL, false, keys);
}

void ControlCommandQueryCounterCounter::arm(MessageQuery& query) {
  message::appendData keys;
  keys.pushInt(controlKey_);
  keys.pushInt(counterKey_);
  query.setQuery(kCodeCounterAsk, kCodeCounterAnswer, keys);
}

// ---- The controls ------------------------------------------------------------------------

ControlCommand::ControlCommand(std::int32_t key, std::int32_t kind)
    : ControlCommandBase(kCategory, kCodeStart, kCodeReply, key), key_(key), kind_(kind), abortAllowed_(kind != 4) {}

std::int32_t ControlCommand::addInNewPhase(MessageControlTrigger* step) {
  posUsed_[0] = posUsed_[1] = posUsed_[2] = false;
  newPhase_ = false;
  const std::int32_t index = addTriggerInNewPhase(step);
  if (index >= 0) phaseBit_ = triggerPhaseBits(index);
  return index;
}

std::int32_t ControlCommand::addInPhase(MessageControlTrigger* step) {
  if (blockState_ == 1) {
    blockState_ = 2;
    newPhase_ = true;
  }
  const std::int32_t index = newPhase_ ? addInNewPhase(step) : addTrigger(step, phaseBit_);
  if (index >= 0 && blockState_ == 2 && hasCurrentBlock()) blocks_[currentBlock_].commandBits |= phaseBit_;
  return index;
}

std::int32_t ControlCommand::attach(MessageControlTrigger* step) { return addInPhase(step); }

std::int32_t ControlCommand::attachAtPosition(MessageControlTrigger* step, std::int32_t pos) {
  if (pos < 0 || pos > 2) {
    delete step;
    return -1;
  }
  if (posUsed_[pos]) newPhase_ = true;
  const std::int32_t index = addInPhase(step);
  if (index >= 0) posUsed_[pos] = true;
  return index;
}

void ControlCommand::openBlock(std::int32_t group) {
  ConditionBlock block;
  block.group = group;
  blocks_.push(block);
  currentBlock_ = blocks_.count() - 1;
}

std::int32_t ControlCommand::attachCondition(MessageControlTrigger* trigger) {
  if (blockState_ == 2) {
    blockState_ = 0;
    newPhase_ = true;
  }
  std::int32_t index = -1;
  if (blockState_ == 0) {
    ++blockGroup_;
    openBlock(blockGroup_);
    index = addInNewPhase(trigger);
    if (index < 0) return -1;
    conditionPhaseBit_ = phaseBit_;
    blockState_ = 1;
  } else {
    // The conditions of an alternative block are asked with the first's.
    index = addTrigger(trigger, conditionPhaseBit_);
  }
  if (index < 0 || !hasCurrentBlock()) return index;
  ConditionBlock& block = blocks_[currentBlock_];
  block.conditions.push(Condition{index, block.orGroup, false});
  block.conditionBits |= conditionPhaseBit_;
  return index;
}

void ControlCommand::conditionOr() {
  if (hasCurrentBlock()) ++blocks_[currentBlock_].orGroup;
}

void ControlCommand::conditionElse() {
  newPhase_ = true;
  openBlock(blockGroup_);
  blockState_ = 1;
}

void ControlCommand::conditionEndif() {
  blockState_ = 0;
  newPhase_ = true;
}

void ControlCommand::onStart(const messageData&) {
  for (ConditionBlock& block : blocks_) {
    for (Condition& condition : block.conditions) condition.fired = false;
  }
}

std::int32_t ControlCommand::onTriggerAnswered(std::int32_t index, MessageQuery& query) {
  bool fired = false;
  if (query.answers().count() > 0) {
    const messageData& answer = query.answers()[0];
    fired = answer.data.bools.size() > 0 && answer.data.bools.at(0) != 0;
  }
  if (!fired) return kVerdictStop;
  for (ConditionBlock& block : blocks_) {
    for (Condition& condition : block.conditions) {
      if (condition.trigger == index) condition.fired = true;
    }
  }
  return kVerdictStop;
}

bool ControlCommand::isSatisfied(const ConditionBlock& block) {
  const std::uint32_t count = block.conditions.count();
  if (count == 0) return true;
  std::uint32_t i = 0;
  while (i < count) {
    const std::int32_t orGroup = block.conditions[i].orGroup;
    bool all = true;
    for (; i < count && block.conditions[i].orGroup == orGroup; ++i) all = all && block.conditions[i].fired;
    if (all) return true;
  }
  return false;
}

std::int32_t ControlCommand::enterPhase(std::uint32_t phaseBit) {
  constexpr std::int32_t kRun = 0;
  constexpr std::int32_t kSkip = 1;
  bool done = false;
  std::int32_t previousGroup = 0;
  for (const ConditionBlock& block : blocks_) {
    if (block.group != previousGroup) done = false;
    previousGroup = block.group;
    if ((phaseBit & block.conditionBits) != 0) return done ? kSkip : kRun;
    if ((phaseBit & block.commandBits) != 0) return done || !isSatisfied(block) ? kSkip : kRun;
    if (!done) done = isSatisfied(block);
  }
  return kRun;
}

bool ControlCommand::endsOn(const messageData& message) const {
  if (message.code == kCodeAbort) return abortAllowed_ && message.data.tag == key_;
  if (message.code == kCodeSkip) return skipEnabled_;
  return false;
}

void ControlCommand::onWorkMessage(const messageData& message) {
  if (isRunning() && endsOn(message)) requestEnd();
}

MessageControlActionWork::MessageControlActionWork(MessageControlScriptWork* mission, std::int32_t key,
                                                   std::int32_t startValue, std::int32_t kind)
    : MessageControlRequestWork(mission, "MessageControlActionWork", ControlCommand::kCategory,
                                ControlCommand::kCodeStart, key, kind == 4 || kind == 8 ? 11 : 9, 1, startValue),
      missionId_(mission->nameId()) {
  command_ = new ("MessageControlClass") ControlCommand(key, kind);
  addCommand(command_);
}

void MessageControlActionWork::onAnyMessage(const messageData& message) {
  if (command_->endsOn(message)) dropQueuedRequests();
}

void MessageControlActionWork::onRequestStart(RequestInfo&) {
  const std::int32_t kind = command_->kind();
  if (kind != 2 && kind != 3) return;
  message::appendData result;
  result.pushId(missionId_);
  result.pushInt(kind == 2 ? 1 : 2);
  message::sendMessage({kCategoryRules, kCodeMissionResult, -1}, message::ROUTE_LOCAL, false, result);
}

}  // namespace vask
