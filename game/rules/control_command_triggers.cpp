/*
 * Implements the ready-made triggers a stage command adds to its phases: system notices, a timed
 * wait, screen fades, a script start and stage music. Some arm a query put to the members, others
 * act directly and leave the query alone. Values passed through setData are stored and packed into
 * a message only when it is built, so they must arrive before the trigger arms. The fade triggers
 * share one color format, packed ARGB.
 */
#include "game/rules/control_command_triggers.h"

#include <algorithm>

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_network.h"
#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "game/sound/bgm.h"
#include "game/stage/battle_state.h"

namespace vask {

namespace {

using message::appendData;

// The host's broadcasts: here and to every other member, queued.
void sendFromHost(std::int32_t code, const appendData& data) {
  // On a client nothing is sent, so a trigger that runs on several machines produces a single
  // broadcast, from the host.
  if (!message::isHostOrOffline()) return;
  message::sendMessage({system_information::kCategory, code, 0}, message::ROUTE_LOCAL_AND_HOST, false,
                       data);
}

// data0 and data1 of a notice: the first two values of intsB.
void readNoticeData(const appendData& data, std::int32_t& data0, std::int32_t& data1) {
  data0 = data.intsB.at(0);
  data1 = data.intsB.at(1);
}

}  // namespace

// ---- System information ----------------------------------------------------------------

ControlCommandSystemInfomationBase::ControlCommandSystemInfomationBase(std::int32_t kind)
    : ModuleMutexTrigger(system_information::kCategory, kind, system_information::kChannel, 0, 0, 0.0f, 0),
      kind_(kind) {}

// Reached through the command's passTriggerData. A later call replaces both values, but a query
// already armed keeps the ones it was packed with.
void ControlCommandSystemInfomationBase::setData(const appendData& data) { readNoticeData(data, data0_, data1_); }

SystemInformationQueryTrigger::SystemInformationQueryTrigger(std::int32_t kind, std::int32_t textId)
    : ControlCommandSystemInfomationBase(kind), textId_(textId) {}

void SystemInformationQueryTrigger::arm(MessageQuery& query) {
  appendData data;
  data.pushInt(kind());
  data.pushInt(-1);
  data.pushInt(textId_);
  // The two notice values travel in intsB, apart from the ints pushed above, in the order
  // readNoticeData takes them.
  data.intsB.push(data0());
  data.intsB.push(data1());
  query.queryMembers(system_information::kShow, system_information::kShown, data);
}

SystemInformationSideQueryTrigger::SystemInformationSideQueryTrigger(std::int32_t kind, std::int32_t textId,
                                                                     std::int32_t value)
    : ControlCommandSystemInfomationBase(kind), textId_(textId), value_(value) {}

void SystemInformationSideQueryTrigger::arm(MessageQuery& query) {
  const BattleState* scene = BattleState::getInstance();
  appendData data;
  data.pushInt(kind());
  // data0 selects the team whose mask is sent. Without a battle state the mask is 0, and the query
  // still goes out. The mask is worked out at arm time, so later team changes do not alter it.
  data.pushInt(scene ? scene->getTeamMask(data0()) : 0);
  data.pushInt(textId_);
  data.pushInt(-1);
  data.pushInt(value_);
  data.intsB.push(data0());
  data.intsB.push(data1());
  query.queryMembers(system_information::kShow, system_information::kShown, data);
}

SystemInformationShowTrigger::SystemInformationShowTrigger(std::int32_t textId)
    : MessageControlTrigger(system_information::kCategory, 0), textId_(textId) {}

void SystemInformationShowTrigger::setData(const appendData& data) { readNoticeData(data, data0_, data1_); }

// Sends the notice itself instead of through the query, so no answer is collected from the
// members.
void SystemInformationShowTrigger::arm(MessageQuery& /*query*/) {
  appendData data;
  data.pushInt(system_information::kShowKind);
  data.pushInt(-1);
  data.pushInt(textId_);
  data.intsB.push(data0_);
  data.intsB.push(data1_);
  sendFromHost(system_information::kShow, data);
}

// Takes the notice down again. Kind and data0 repeat those sent by arm, so setData should not
// change data0 while the notice is up.
void SystemInformationShowTrigger::onForceComplete() {
  appendData data;
  data.pushInt(system_information::kShowKind);
  data.intsB.push(data0_);
  sendFromHost(system_information::kHide, data);
}

// Has two effects in the command: the notice never holds its phase open, and the phase's end calls
// forceComplete on it. A notice whose bits include the next phase is left alone until its last
// one, unless the command aborts.
bool SystemInformationShowTrigger::waitsForAnswer() const { return false; }

// ---- Time wait -------------------------------------------------------------------------

TimeWaitTrigger::TimeWaitTrigger(float seconds, std::int32_t tag) : MessageControlTrigger(1, tag) {
  // The wait is the trigger's own time limit, so its end is reported as a timeout and not as an
  // answer.
  setTimeLimit(seconds);
}

void TimeWaitTrigger::arm(MessageQuery& query) { query.reset(); }

// ---- Fades -----------------------------------------------------------------------------

void fade_color::toFloats(std::uint32_t argb, float out[4]) {
  // Reorders as well as scales: the packed value has alpha in the top byte, the array has it last.
  // 0x80FF0000 becomes 1, 0, 0 and about 0.502.
  out[0] = static_cast<float>((argb >> 16) & 0xFFu) / 255.0f;
  out[1] = static_cast<float>((argb >> 8) & 0xFFu) / 255.0f;
  out[2] = static_cast<float>(argb & 0xFFu) / 255.0f;
  out[3] = static_cast<float>((argb >> 24) & 0xFFu) / 255.0f;
}

std::uint32_t fade_color::fromFloats(const float color[4]) {
  auto byte = [](float v) {
    const float clamped = std::clamp(v, 0.0f, 1.0f);
    // Adding 0.5 rounds to the nearest step instead of cutting off: 0.5 gives 128. This also
    // brings a byte back unchanged after toFloats. The clamp before it keeps a channel from
    // spilling into its neighbor's bits.
    return static_cast<std::uint32_t>(clamped * 255.0f + 0.5f);
  };
  return byte(color[3]) << 24 | byte(color[0]) << 16 | byte(color[1]) << 8 | byte(color[2]);
}

FadeQueryTrigger::FadeQueryTrigger(float fadeOut, float fadeIn, std::int32_t argb)
    : MessageControlTrigger(32, 0), fadeOut_(fadeOut), fadeIn_(fadeIn), color_(argb) {}

void FadeQueryTrigger::arm(MessageQuery& query) {
  std::int32_t color = color_;
  const ovn::ColorFadeTask* fade = ovn::ColorFadeTask::getInstance();
  // Read when the trigger arms, so the fade continues from the color the channel has at that
  // moment. Without a fade task the constructor's color is used.
  if (useCurrentColor_ && fade) {
    color = static_cast<std::int32_t>(fade_color::fromFloats(fade->channelColor(LocalFadeTrigger::kFadeChannel)));
  }
  appendData data;
  data.pushFloat(fadeOut_);
  data.pushFloat(fadeIn_);
  data.pushInt(color);
  // The category 32 given to the constructor fits these codes by the rule 1 << (code / 20000):
  // 100038 / 20000 is 5, and 1 << 5 is 32.
  query.queryMembers(100038, 100039, data);
}

LocalFadeTrigger::LocalFadeTrigger(float fadeOut, float fadeIn, std::int32_t argb)
    : MessageControlTrigger(1, 0), fadeOut_(fadeOut), fadeIn_(fadeIn), color_(argb) {
  // A negative length means that half is left out, so it must not shorten the limit: 0.5 out and
  // -1 in give 0.5 seconds.
  setTimeLimit(std::max(fadeOut, 0.0f) + std::max(fadeIn, 0.0f));
}

void LocalFadeTrigger::startFade(bool uncover, float seconds) {
  ovn::ColorFadeTask* fade = ovn::ColorFadeTask::getInstance();
  // Only the picture is lost without a fade task; the callers still set their phase and count the
  // time.
  if (!fade) return;
  float color[4];
  if (useCurrentColor_) {
    const float* current = fade->channelColor(kFadeChannel);
    std::copy(current, current + 4, color);
  } else {
    fade_color::toFloats(static_cast<std::uint32_t>(color_), color);
  }
  fade->startFade(kFadeChannel, uncover, color, seconds, false);
}

// The fade begins with the phase, before the trigger is armed. A length of 0 still counts as a
// fade; only a negative one skips it.
void LocalFadeTrigger::onPhaseEnter() {
  if (fadeOut_ >= 0.0f) {
    startFade(false, fadeOut_);
    fadePhase_ = kOut;
    remaining_ = fadeOut_;
  } else if (fadeIn_ >= 0.0f) {
    startFade(true, fadeIn_);
    fadePhase_ = kIn;
    remaining_ = fadeIn_;
  } else {
    fadePhase_ = kDone;
  }
}

void LocalFadeTrigger::onUpdate(float dt) {
  if (fadePhase_ != kOut && fadePhase_ != kIn) return;
  remaining_ -= dt;
  // Exactly 0 still waits. With 0.5 seconds and frames of 0.25, the second update leaves 0 and the
  // third, at -0.25, moves on.
  if (remaining_ >= 0.0f) return;
  if (fadePhase_ == kOut && fadeIn_ >= 0.0f) {
    startFade(true, fadeIn_);
    fadePhase_ = kIn;
    // Starts from the full length; the time by which the first half overran is not taken off.
    remaining_ = fadeIn_;
  } else {
    fadePhase_ = kDone;
  }
}

// Nothing to ask: onPhaseEnter has already started the fade, and the time limit from the
// constructor bounds the trigger.
void LocalFadeTrigger::arm(MessageQuery& /*query*/) {}

// ---- Script start and stage music --------------------------------------------------------

ScriptStartTrigger::ScriptStartTrigger(const char* firstName, const char* secondName)
    : MessageControlTrigger(1, 0),
      nameId1_(static_cast<std::int32_t>(ovn::crc32String(firstName))),
      nameId2_(static_cast<std::int32_t>(ovn::crc32String(secondName))) {}

void ScriptStartTrigger::arm(MessageQuery& /*query*/) {
  appendData data;
  data.pushInt(nameId2_);
  // The first name's hash is the message's tag and the second's is its payload, so the two are not
  // interchangeable. Both messages stay on this machine and are sent in this order.
  message::sendMessage({1, 17, nameId1_}, message::ROUTE_LOCAL, false, data);
  message::sendMessage({1, 93, 0}, message::ROUTE_LOCAL, false, data);
}

StageBgmTrigger::StageBgmTrigger(const char* cueName, float a, float b, float c)
    : MessageControlTrigger(1, 0), cueName_(cueName), a_(a), b_(b), c_(c) {}

// Plays on this machine alone, without a message, so each machine that should hear the music has
// to arm the trigger itself.
void StageBgmTrigger::arm(MessageQuery& /*query*/) { playStageBgm(cueName_.c_str(), a_, b_, c_); }

}  // namespace vask
