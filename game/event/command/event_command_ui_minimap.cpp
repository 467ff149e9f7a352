/*
 * Turns script calls into minimap commands and, when those start, into local messages. A
 * CreateCommand builds its command with the ids already looked up and pushes it on the current
 * event task; start() later packs those ids into an appendData and posts it through uiMinimapPost.
 * Goal emphasis and outer info record in posted_ that they started, and their onRelease runs
 * start() again on that condition. The general emphasis commands post at start and have no release
 * step here.
 */
#include "game/event/command/event_command_ui_minimap.h"

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/core/name_id.h"
#include "game/event/runtime/event_task.h"
#include "game/rules/values/outer_info_label.h"
#include "game/stage/step_echo.h"

namespace vask {
namespace {

// Without a current event task the command is not even constructed, so the id lookups in its
// constructor do not run and the script call has no effect.
template <class Command, class... Args>
void pushMinimapCommand(const char* tag, Args&&... args) {
  EventTask* task = EventCommandBase::currentTask();
  if (!task) return;
  if (auto* command = new (tag) Command(static_cast<Args&&>(args)...)) task->pushCommand(command);
}

// The category bit comes from the code by integer division: 220028 / 20000 is 11, giving 1 << 11 =
// 2048, while 200111 gives 1 << 10 and 180114 gives 1 << 9. A new code must therefore lie in the
// 20000-wide block of the category that is meant to receive it. Without a message system the post
// is dropped silently, and the caller is not told.
void uiMinimapPost(std::int32_t code, const message::appendData& data) {
  if (!message::MessageSystem::getInstance()) return;
  message::sendMessage({1 << (code / 20000), code, 0}, message::ROUTE_LOCAL, false, data);
}

void postInts(std::int32_t code, std::int32_t a) {
  message::appendData data;
  data.pushInt(a);
  uiMinimapPost(code, data);
}

// The argument order becomes the order of the ints in the payload, so a caller that swaps them
// sends a different message.
void postInts(std::int32_t code, std::int32_t a, std::int32_t b) {
  message::appendData data;
  data.pushInt(a);
  data.pushInt(b);
  uiMinimapPost(code, data);
}

std::int32_t areaIdOf(const char* areaName) { return message::idToInt(EventCommandBase::getEventAliasId(areaName)); }
// A null name is hashed as the empty string, so crc32String gets a valid pointer either way.
std::uint32_t gadgetIdOf(const char* gadgetName) { return ovn::crc32String(gadgetName ? gadgetName : ""); }

// Both ends belong to the range: 50 and 59 are special, 49 and 60 are not.
constexpr std::int32_t kFirstSpecialChara = 50;
constexpr std::int32_t kLastSpecialChara = 59;

}  // namespace

// ---- The event minimap ----

void EventCommandUi_ShowEventMinimap::CreateCommand(bool show) {
  pushMinimapCommand<EventCommandUi_ShowEventMinimap>("EventCommandUi_ShowEventMinimap", show);
}

// The mode message goes out whatever show_ says, so a hiding command still switches to the event
// mode; show_ decides just the second message.
void EventCommandUi_ShowEventMinimap::start() {
  message::appendData mode;
  mode.pushInt(1);
  mode.pushBool(true);
  uiMinimapPost(kCodeMapMode, mode);
  message::appendData shown;
  shown.pushBool(show_);
  uiMinimapPost(kCodeShow, shown);
  echoStep("event ui: event minimap %s", show_ ? "shown" : "hidden");
}

// Looks neither at show_ nor at whether start() ran: the return to normal is posted in each case.
// The mode payload is a lone int here, without the bool that start() adds.
void EventCommandUi_ShowEventMinimap::onRelease() {
  postInts(kCodeMapMode, 0);
  message::appendData hidden;
  hidden.pushBool(false);
  uiMinimapPost(kCodeShow, hidden);
  echoStep("event ui: normal minimap");
}

// ---- Goal emphasis ----

void EventCommandUiMinimapGoal::start() {
  // Set ahead of the branch so that a command that clears an emphasis also counts as posted and is
  // repeated on release.
  posted_ = true;
  echoStep("event ui: minimap goal %08x %s", static_cast<unsigned>(targetId_), emphasisOn_ ? "on" : "off");
  if (!emphasisOn_) {
    postInts(codeOff_, targetId_);
    return;
  }
  message::appendData data;
  data.pushInt(targetId_);
  data.pushInt(1);
  data.pushBool(true);
  uiMinimapPost(codeOn_, data);
}

// Going through start() keeps the repeated message the same as the first, because the codes, the
// id and the on flag are set in the constructor and start() changes none of them.
void EventCommandUiMinimapGoal::onRelease() {
  if (posted_) start();
}

// The name id is looked up twice on purpose of order: the base class is constructed before
// charaNameId_, so passing that member to the base would read it before it has a value.
EventCommandUi_PlayEventMinimapCharaGoalEmphasis::EventCommandUi_PlayEventMinimapCharaGoalEmphasis(
    std::int32_t charaNumber, bool on)
    : EventCommandUiMinimapGoal(kKind, 220038, 220039, message::idToInt(getCharaNameId(charaNumber)), on),
      charaNameId_(getCharaNameId(charaNumber)) {}

void EventCommandUi_PlayEventMinimapCharaGoalEmphasis::CreateCommand(std::int32_t charaNumber, bool on) {
  pushMinimapCommand<EventCommandUi_PlayEventMinimapCharaGoalEmphasis>(
      "EventCommandUi_PlayEventMinimapCharaGoalEmphasis", charaNumber, on);
}

EventCommandUi_PlayEventMinimapAreaGoalEmphasis::EventCommandUi_PlayEventMinimapAreaGoalEmphasis(const char* areaName,
                                                                                                 bool on)
    : EventCommandUiMinimapGoal(kKind, 220013, 220014, areaIdOf(areaName), on), areaId_(areaIdOf(areaName)) {}

// The command stores the id and no pointer to the name, so its later start() does not depend on
// the caller's string.
void EventCommandUi_PlayEventMinimapAreaGoalEmphasis::CreateCommand(const char* areaName, bool on) {
  pushMinimapCommand<EventCommandUi_PlayEventMinimapAreaGoalEmphasis>("EventCommandUi_PlayEventMinimapAreaGoalEmphasis",
                                                                      areaName, on);
}

EventCommandUi_PlayEventMinimapGadgetGoalEmphasis::EventCommandUi_PlayEventMinimapGadgetGoalEmphasis(
    const char* gadgetName, bool on)
    : EventCommandUiMinimapGoal(kKind, 220043, 220044, message::idToInt(gadgetIdOf(gadgetName)), on),
      gadgetNameId_(gadgetIdOf(gadgetName)) {}

void EventCommandUi_PlayEventMinimapGadgetGoalEmphasis::CreateCommand(const char* gadgetName, bool on) {
  pushMinimapCommand<EventCommandUi_PlayEventMinimapGadgetGoalEmphasis>(
      "EventCommandUi_PlayEventMinimapGadgetGoalEmphasis", gadgetName, on);
}

// ---- General emphasis ----

EventCommandUi_PlayEventMinimapCharaGeneralEmphasis::EventCommandUi_PlayEventMinimapCharaGeneralEmphasis(
    std::int32_t charaNumber)
    : EventCommandUiBase(kKind),
      charaNameId_(getCharaNameId(charaNumber)),
      specialChara_(charaNumber >= kFirstSpecialChara && charaNumber <= kLastSpecialChara) {}

void EventCommandUi_PlayEventMinimapCharaGeneralEmphasis::CreateCommand(std::int32_t charaNumber) {
  pushMinimapCommand<EventCommandUi_PlayEventMinimapCharaGeneralEmphasis>(
      "EventCommandUi_PlayEventMinimapCharaGeneralEmphasis", charaNumber);
}

// The choice also changes the category: character 55 posts 200111 on 1 << 10, character 12 posts
// 220040 on 1 << 11.
void EventCommandUi_PlayEventMinimapCharaGeneralEmphasis::start() {
  postInts(specialChara_ ? kCodeSpecialChara : kCodeMarker, message::idToInt(charaNameId_));
}

EventCommandUi_PlayEventMinimapAreaGeneralEmphasis::EventCommandUi_PlayEventMinimapAreaGeneralEmphasis(
    const char* areaName)
    : EventCommandUiBase(kKind), areaId_(areaIdOf(areaName)) {}

void EventCommandUi_PlayEventMinimapAreaGeneralEmphasis::CreateCommand(const char* areaName) {
  pushMinimapCommand<EventCommandUi_PlayEventMinimapAreaGeneralEmphasis>(
      "EventCommandUi_PlayEventMinimapAreaGeneralEmphasis", areaName);
}

void EventCommandUi_PlayEventMinimapAreaGeneralEmphasis::start() { postInts(kCodeMarker, areaId_); }

EventCommandUi_PlayEventMinimapGadgetGeneralEmphasis::EventCommandUi_PlayEventMinimapGadgetGeneralEmphasis(
    const char* gadgetName)
    : EventCommandUiBase(kKind), gadgetNameId_(gadgetIdOf(gadgetName)) {}

void EventCommandUi_PlayEventMinimapGadgetGeneralEmphasis::CreateCommand(const char* gadgetName) {
  pushMinimapCommand<EventCommandUi_PlayEventMinimapGadgetGeneralEmphasis>(
      "EventCommandUi_PlayEventMinimapGadgetGeneralEmphasis", gadgetName);
}

void EventCommandUi_PlayEventMinimapGadgetGeneralEmphasis::start() {
  postInts(kCodeMarker, message::idToInt(gadgetNameId_), 0);
}

// ---- Outer info ----

EventCommandUi_PlayEventMinimapCharaOuterInfo::EventCommandUi_PlayEventMinimapCharaOuterInfo(std::int32_t charaNumber,
                                                                                             std::int32_t infoKind)
    : EventCommandUiBase(kKind),
      charaNameId_(getCharaNameId(charaNumber)),
      charaId_(getCharaIdByNameId(charaNameId_)),
      infoKind_(infoKind) {}

void EventCommandUi_PlayEventMinimapCharaOuterInfo::CreateCommand(std::int32_t charaNumber, std::int32_t infoKind) {
  pushMinimapCommand<EventCommandUi_PlayEventMinimapCharaOuterInfo>("EventCommandUi_PlayEventMinimapCharaOuterInfo",
                                                                    charaNumber, infoKind);
}

// Posts two messages to two categories: the panel on 1 << 11, then its label on 1 << 9.
void EventCommandUi_PlayEventMinimapCharaOuterInfo::start() {
  posted_ = true;
  const std::int32_t chara = message::idToInt(charaNameId_);
  message::appendData panel;
  panel.pushInt(infoKind_);
  panel.pushInt(chara);
  // charaId_ was derived from charaNameId_ in the constructor, which works because the class
  // declares charaNameId_ first; members are initialised in declaration order.
  panel.intsB.push(charaId_);
  uiMinimapPost(kCodePanel, panel);

  message::appendData label;
  const OuterInfoLabel* row = findOuterInfoLabel(infoKind_);
  // An info kind without a row still posts a label message, under the other code and with no
  // texts.
  if (!row) {
    label.intsB.push(1);
    label.pushInt(chara);
    uiMinimapPost(kCodeLabelReturn, label);
    return;
  }
  // The default text travels as 0; a line whose text is "NONE" is hidden.
  const auto text = [](std::uint32_t id) { return isDefaultLabelText(id) ? 0 : message::idToInt(id); };
  label.intsB.push(1);
  label.intsB.push(row->labelFlag);
  label.pushInt(chara);
  label.pushInt(text(row->nameText));
  label.pushInt(text(row->jobText));
  // The shown flags test the row's own ids, not the converted values, so a default text that was
  // sent as 0 is not hidden by that 0.
  label.pushBool(!isNoneLabelText(row->nameText));
  label.pushBool(!isNoneLabelText(row->jobText));
  uiMinimapPost(kCodeLabel, label);
}

// Running start() again also looks the label row up again instead of reusing the one found
// earlier.
void EventCommandUi_PlayEventMinimapCharaOuterInfo::onRelease() {
  if (posted_) start();
}

// The kind goes first and the target second, the same order as in the character panel's ints.
void EventCommandUiMinimapOuterInfo::start() {
  posted_ = true;
  postInts(code_, infoKind_, targetId_);
}

void EventCommandUiMinimapOuterInfo::onRelease() {
  if (posted_) start();
}

EventCommandUi_PlayEventMinimapAreaOuterInfo::EventCommandUi_PlayEventMinimapAreaOuterInfo(const char* areaName,
                                                                                           std::int32_t infoKind)
    : EventCommandUiMinimapOuterInfo(kKind, 220007, areaIdOf(areaName), infoKind), areaId_(areaIdOf(areaName)) {}

void EventCommandUi_PlayEventMinimapAreaOuterInfo::CreateCommand(const char* areaName, std::int32_t infoKind) {
  pushMinimapCommand<EventCommandUi_PlayEventMinimapAreaOuterInfo>("EventCommandUi_PlayEventMinimapAreaOuterInfo",
                                                                   areaName, infoKind);
}

// As in the goal commands, the id is computed separately for the base and for the member, since
// the base is initialised first.
EventCommandUi_PlayEventMinimapGadgetOuterInfo::EventCommandUi_PlayEventMinimapGadgetOuterInfo(const char* gadgetName,
                                                                                               std::int32_t infoKind)
    : EventCommandUiMinimapOuterInfo(kKind, 220011, message::idToInt(gadgetIdOf(gadgetName)), infoKind),
      gadgetNameId_(gadgetIdOf(gadgetName)) {}

void EventCommandUi_PlayEventMinimapGadgetOuterInfo::CreateCommand(const char* gadgetName, std::int32_t infoKind) {
  pushMinimapCommand<EventCommandUi_PlayEventMinimapGadgetOuterInfo>("EventCommandUi_PlayEventMinimapGadgetOuterInfo",
                                                                     gadgetName, infoKind);
}

}  // namespace vask
