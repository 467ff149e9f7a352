/*
 * Builds and runs the 2D commands that wait on a player or a panel: choices, tutorials, name input
 * and the war-situation notice. The script-facing creators push a command on the current event
 * task, and the modifiers that follow find it again as the last command, so they must run before
 * another is pushed. A choice resolves its texts in validation, checks its result events, fills
 * the shared selection view in start, and then steps through update from opening to calling the
 * picked event. Tutorials poll their view until it is free again. The war-situation notice works
 * by messages and learns through one that its panel has finished.
 */
#include "game/event/command/event_command_2d_choice.h"

#include <cstdio>
#include <cstring>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "game/database/tutorial.h"
#include "game/event/event2d/event2d_selection.h"
#include "game/event/event2d/event2d_tutorial.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_task.h"
#include "game/event/command/event_command_2d.h"
#include "game/stage/game_task.h"
#include "game/stage/step_echo.h"

namespace vask {
namespace {

// Without a current event task nothing is allocated, so a script call outside an event is a no-op.
// The tag names the allocation.
template <class Command, class... Args>
void pushChoiceCommand(const char* tag, Args&&... args) {
  EventTask* task = EventCommandBase::currentTask();
  if (!task) return;
  if (auto* command = new (tag) Command(static_cast<Args&&>(args)...)) task->pushCommand(command);
}

// Without a game task the answer is false, so callers fall back to the plain text.
bool isFemalePlayer() {
  const GameTask* game = GameTask::getInstance();
  return game && game->getGender() == 1;
}

// A random variant of key looked up into record; false when it has no entry.
bool lookUpVariant(const ovn::TextDatabaseSystem& texts, const char* key, ovn::TextRecord& record) {
  char variant[EventManager::kRandomTextSize];
  const EventManager* events = EventManager::getInstance();
  // The key itself is used when there is no event manager, when the pick fails or when it yields
  // an empty name.
  if (!events || !events->pickRandomTextId(variant, key) || variant[0] == '\0') {
    // A key that does not fit is refused instead of cut, because the lookup goes by hash and a
    // shortened key would hash to a different entry.
    if (std::strlen(key) >= sizeof variant) return false;
    std::snprintf(variant, sizeof variant, "%s", key);
  }
  texts.getTextRecord(record, ovn::crc32String(variant));
  return record.hasEntry();
}

// Null, the empty string, the literal "NULL" and the view's own marker all mean that the answer
// calls no event.
bool isNoResult(const char* name) {
  return !name || !*name || std::strcmp(name, "NULL") == 0 || std::strcmp(name, D2AMessageSelection::kNoResult) == 0;
}

void holdBacklog(bool held) {
  if (EventManager* events = EventManager::getInstance()) events->setBacklogSuspended(held);
}

// False without a current task, so the backlog is then left alone by the tutorial command.
bool isNormalEvent() {
  const EventTask* task = EventCommandBase::currentTask();
  return task && task->coroutineMode() == EventTask::kModeNormal;
}

}  // namespace

// ---- Choices ----

EventCommand2dEvent_SelectionBase::EventCommand2dEvent_SelectionBase(
    const ovn::SimpleVector<ovn::SimpleString>& choiceTexts)
    : EventCommandBase(kCategory2dEvent), choiceTexts_(choiceTexts) {
  hold_ = true;
}

// Resolves one record per text, keeping choiceRecords_ parallel to choiceTexts_ so that a choice's
// textIndex fits both. For a female player the id "Q1" is tried as "Q1_f" first and then as "Q1".
// A text that is not found does not fail validation; its record stays empty.
bool EventCommand2dEvent_SelectionBase::validate() {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  // Passing here leaves the missing database to checkAttachedActors of the selection, which
  // reports it by name.
  if (!texts) return true;
  choiceRecords_.clear();
  choiceRecords_.resize(choiceTexts_.count());
  const bool female = isFemalePlayer();
  for (std::uint32_t i = 0; i < choiceTexts_.count(); ++i) {
    ovn::TextRecord& record = choiceRecords_[i];
    const char* id = choiceTexts_[i].c_str();
    if (!*id) continue;
    bool found = false;
    if (female) {
      char key[EventManager::kRandomTextSize];
      const int written = std::snprintf(key, sizeof key, "%s_f", id);
      found = written > 0 && static_cast<std::size_t>(written) < sizeof key && lookUpVariant(*texts, key, record);
    }
    if (!found) found = lookUpVariant(*texts, id, record);
    // The failed lookups wrote into this record, so it is reset before start reads it.
    if (!found) record.clear();
  }
  return true;
}

EventCommand2dEvent_StartSelection::EventCommand2dEvent_StartSelection(
    const ovn::SimpleVector<ovn::SimpleString>& choiceTexts, const ovn::SimpleVector<SelectionChoice>& choices,
    const char* defaultResult, bool hideFlagged)
    : EventCommand2dEvent_SelectionBase(choiceTexts), choices_(choices), defaultResult_(defaultResult ? defaultResult : ""),
      hideFlaggedChoices_(hideFlagged) {
  hold_ = true;
  skippable_ = false;
}

// Splits "text/event" at the first slash; any later slash stays in the event name. An answer
// without a slash becomes a hidden entry that keeps its index, while a null answer adds nothing
// and later answers move up. For "A/x", "NULL", "B/y" the choices are 0 with text 0, 1 hidden, and
// 2 with text 1.
void EventCommand2dEvent_StartSelection::parseChoice(const char* answer, ovn::SimpleVector<ovn::SimpleString>& texts,
                                                     ovn::SimpleVector<SelectionChoice>& choices) {
  if (!answer) return;
  SelectionChoice choice;
  const char* slash = std::strchr(answer, '/');
  if (!slash) {
    choice.hidden = 1;
    choices.push(choice);
    return;
  }
  ovn::SimpleString text;
  text.assign(answer, static_cast<std::uint32_t>(slash - answer));
  texts.push(text);
  // Taken after the push, so the index is that of the text just added. It can lag behind the
  // choice's own index once a hidden entry exists.
  choice.textIndex = static_cast<std::int32_t>(texts.count()) - 1;
  choice.resultEvent.assignCStr(slash + 1);
  choices.push(choice);
}

void EventCommand2dEvent_StartSelection::CreateCommand(const char* a1, const char* a2, const char* a3, const char* a4,
                                                       const char* a5, const char* defaultResult, bool hideFlagged) {
  ovn::SimpleVector<ovn::SimpleString> texts;
  ovn::SimpleVector<SelectionChoice> choices;
  for (const char* answer : {a1, a2, a3, a4, a5}) parseChoice(answer, texts, choices);
  pushChoiceCommand<EventCommand2dEvent_StartSelection>("EventCommand2dEvent_StartSelection::CreateCommand", texts,
                                                        choices, defaultResult, hideFlagged);
}

// Does nothing when the last command is not a selection.
void EventCommand2dEvent_StartSelection::SetOrderType(std::int32_t layoutKind) {
  if (auto* command = dynamic_cast<EventCommand2dEvent_StartSelection*>(getLastCommand())) {
    command->layoutKind_ = layoutKind;
  }
}

// The index counts entries of choices_, hidden ones included, and not positions on the screen. An
// index out of range is ignored.
void EventCommand2dEvent_StartSelection::SetSelectedNextStageId(std::int32_t index, const char* nextStageId) {
  auto* command = dynamic_cast<EventCommand2dEvent_StartSelection*>(getLastCommand());
  if (!command || index < 0 || static_cast<std::uint32_t>(index) >= command->choices_.count()) return;
  command->choices_[static_cast<std::uint32_t>(index)].nextStageId.assignCStr(nextStageId ? nextStageId : "");
}

// Checks the event behind every choice before the menu can open, and stops at the first one that
// cannot be called. Choices carrying the no-result marker have no event to check.
bool EventCommand2dEvent_StartSelection::checkAttachedActors() {
  if (!EventCommandBase::checkAttachedActors()) return false;
  if (!ovn::TextDatabaseSystem::instance()) {
    reportError("TextDatabaseSystem == NULL");
    return false;
  }
  const EventInvoker* invoker = EventInvoker::getInstance();
  for (const SelectionChoice& choice : choices_) {
    if (std::strcmp(choice.resultEvent.c_str(), D2AMessageSelection::kNoResult) == 0) continue;
    const EventTask* target = invoker ? invoker->findTask(choice.resultEvent.c_str()) : nullptr;
    ovn::SimpleString message;
    if (!checkCallTarget(currentTask(), target, false, message)) {
      reportError(message.c_str());
      return false;
    }
  }
  return true;
}

// Keeps the name and the call's result together, since the kCalling step needs both to ask whether
// the call has started.
void EventCommand2dEvent_StartSelection::callResult(const char* name) {
  resultEvent_.assignCStr(name);
  callResult_ = callEvent(name, false, true, nullptr);
  selectionState_ = kCalling;
}

// Fills the view and picks the first state. With at least one unflagged choice the menu opens;
// otherwise the default event is called directly, or the command is done if there is none. A
// missing view offers nothing and takes the same path.
void EventCommand2dEvent_StartSelection::start() {
  std::int32_t offered = 0;
  if (D2AMessageSelection* selection = D2AMessageSelection::getInstance()) {
    selection->clearChoices();
    const EventManager* events = EventManager::getInstance();
    std::int32_t position = 0;
    for (std::uint32_t i = 0; i < choices_.count(); ++i) {
      const SelectionChoice& choice = choices_[i];
      if (choice.hidden) continue;
      // A choice counts as flagged when the event manager has its result event's id marked. Unless
      // hidden, it is still listed, but it does not count as offered: a menu of flagged choices
      // alone never opens.
      const bool flagged = events && events->isIdMarked(ovn::crc32String(choice.resultEvent.c_str()));
      if (hideFlaggedChoices_ && flagged) continue;
      if (choice.textIndex < 0 || static_cast<std::uint32_t>(choice.textIndex) >= choiceRecords_.count()) continue;
      const ovn::TextRecord& record = choiceRecords_[static_cast<std::uint32_t>(choice.textIndex)];
      // The position is dense for display, while the value is the index into choices_ that update
      // reads back. With choice 1 hidden, choices 0 and 2 get positions 0 and 1 but values 0 and
      // 2.
      selection->addChoice(position++, static_cast<std::int32_t>(i), record.getKeyName(), record.getText2().c_str(),
                           choice.resultEvent.c_str());
      if (!flagged) ++offered;
    }
  }
  if (offered > 0) {
    selectionState_ = kOpen;
  } else if (!defaultResult_.empty()) {
    callResult(defaultResult_.c_str());
  } else {
    selectionState_ = kDone;
  }
}

// Returns true in kDone alone, so a step that reaches kDone finishes the command on the following
// update.
bool EventCommand2dEvent_StartSelection::update(float) {
  D2AMessageSelection* selection = D2AMessageSelection::getInstance();
  switch (selectionState_) {
    case kOpen:
      if (!selection) {
        selectionState_ = kDone;
      } else if (selection->open(layoutKind_)) {
        selectionState_ = kChoosing;
        echoStep("event 2d: choice of %d", selection->choiceCount());
      }
      return false;
    case kChoosing: {
      if (selection && selection->isOpen()) return false;
      std::int32_t value = -1;
      if (selection && selection->getSelectedValue(&value)) echoStep("event 2d: answer %d", static_cast<int>(value));
      // A value below 0 (an empty view) names no answer.
      if (selection && selection->getSelectedValue(&value) && value >= 0 &&
          static_cast<std::uint32_t>(value) < choices_.count()) {
        const SelectionChoice& picked = choices_[static_cast<std::uint32_t>(value)];
        if (!picked.nextStageId.empty()) {
          // The stage id is sent as its hash, and before the result event is called below.
          message::sendMessageWithInt({1, kCodeNextStage, -1}, message::ROUTE_LOCAL, false,
                                      static_cast<std::int32_t>(ovn::crc32String(picked.nextStageId.c_str())));
        }
      }
      // The event is taken by name from the view, so it does not depend on the value check above.
      // A view that has gone away gives null, which ends the command without a call.
      const char* name = selection ? selection->getSelectedResultName() : nullptr;
      if (isNoResult(name)) {
        selectionState_ = kDone;
      } else {
        callResult(name);
      }
      return false;
    }
    case kCalling:
      if (resultEvent_.empty()) return false;
      // Waits for the called event to start, not for it to finish.
      if (isCallStarted(callResult_, resultEvent_.c_str())) selectionState_ = kDone;
      return false;
    case kDone:
      // The view is shared, so its choices are removed before the command leaves.
      if (selection) selection->clearChoices();
      return true;
    default:
      return false;
  }
}

// ---- Tutorials and the name input ----

EventCommand2dEvent_TutorialEvent::EventCommand2dEvent_TutorialEvent(std::int32_t tutorialId)
    : EventCommandBase(kCategory2dEvent), tutorialId_(tutorialId) {
  hold_ = true;
  skippable_ = false;
}

void EventCommand2dEvent_TutorialEvent::CreateCommand(std::int32_t tutorialId) {
  pushChoiceCommand<EventCommand2dEvent_TutorialEvent>("EventCommand2dEvent_TutorialEvent::CreateCommand",
                                                       tutorialId);
}

// The state becomes kShown even when the view, the database or the entry is missing. The view is
// then not busy, so update moves on to kClosed and the event does not hang on an unknown tutorial
// id.
void EventCommand2dEvent_TutorialEvent::showTutorial() {
  if (isNormalEvent()) holdBacklog(true);
  Event2DTutorial* view = Event2DTutorial::getInstance();
  const Tutorial* database = Tutorial::getInstance();
  if (view && database) {
    if (const TutorialEntry* entry = database->findById(tutorialId_)) {
      view->show(entry, true, 1);
      echoStep("event 2d: tutorial %d", static_cast<int>(tutorialId_));
    }
  }
  tutorialState_ = kShown;
}

void EventCommand2dEvent_TutorialEvent::start() {
  const Event2DTutorial* view = Event2DTutorial::getInstance();
  // Another tutorial still occupies the view; the state is left as it is, and update shows this
  // one from kWaiting once the view is free.
  if (view && view->isBusy()) return;
  showTutorial();
}

bool EventCommand2dEvent_TutorialEvent::update(float) {
  const Event2DTutorial* view = Event2DTutorial::getInstance();
  switch (tutorialState_) {
    case kWaiting:
      if (!view || !view->isBusy()) showTutorial();
      return false;
    case kShown:
      if (!view || !view->isBusy()) tutorialState_ = kClosed;
      return false;
    default:
      return true;
  }
}

// Gives back the hold taken in showTutorial, under the same mode test.
void EventCommand2dEvent_TutorialEvent::onEnd() {
  if (isNormalEvent()) holdBacklog(false);
}

EventCommand2dEvent_NameInputEvent::EventCommand2dEvent_NameInputEvent(bool flag)
    : EventCommandBase(kCategory2dEvent), flag_(flag) {
  hold_ = true;
  skippable_ = false;
}

void EventCommand2dEvent_NameInputEvent::CreateCommand(bool flag) {
  pushChoiceCommand<EventCommand2dEvent_NameInputEvent>("EventCommand2dEvent_NameInputEvent::CreateCommand", flag);
}

// Holds the backlog whatever the task's mode is, unlike the tutorial; onEnd releases it.
void EventCommand2dEvent_NameInputEvent::start() { holdBacklog(true); }
void EventCommand2dEvent_NameInputEvent::onEnd() { holdBacklog(false); }
void EventCommand2dEvent_NameInputEvent::onAbort() { holdBacklog(true); }

// ---- War situation ----

EventCommand2dWarSituationInfomation::EventCommand2dWarSituationInfomation(const char* infoName, std::int32_t value)
    : EventCommandBase(kCategory2dEvent), infoId_(ovn::crc32String(infoName ? infoName : "")), value_(value) {
  hold_ = true;
}

void EventCommand2dWarSituationInfomation::CreateCommand(const char* infoName, std::int32_t value) {
  pushChoiceCommand<EventCommand2dWarSituationInfomation>("EventCommand2dWarSituationInfomation::CreateCommand",
                                                          infoName, value);
}

// Ids 0 to 9 and 40 to 49 are kind 1, everything else kind 2: 45 gives 1, 12 gives 2. The kind
// decides the slot numbers that start and onSkip send.
std::int32_t EventCommand2dWarSituationInfomation::roleKindOf(std::int32_t id) {
  return (id >= 0 && id <= 9) || (id >= 40 && id <= 49) ? 1 : 2;
}

void EventCommand2dWarSituationInfomation::SetCharaReplaceRoleId(std::int32_t role1, std::int32_t role2) {
  auto* command = dynamic_cast<EventCommand2dWarSituationInfomation*>(getLastCommand());
  if (!command) return;
  auto assign = [](std::int32_t id, ovn::SimpleString& name, std::int32_t& kind) {
    // A negative id leaves that role as it was. An id without a name empties the name, and the
    // senders then skip the role.
    if (id < 0) return;
    const char* found = getCharaName(id);
    name.assignCStr(found ? found : "");
    kind = roleKindOf(id);
  };
  assign(role1, command->roleName1_, command->roleKind1_);
  assign(role2, command->roleName2_, command->roleKind2_);
}

// Posts the notice with its id, its value and one group of entries per named role. The order of
// the pushes is the message's layout, so it must stay in step with whoever reads it.
void EventCommand2dWarSituationInfomation::start() {
  message::appendData data;
  data.pushId(infoId_);
  data.intsB.push(value_);
  const ovn::SimpleString* names[2] = {&roleName1_, &roleName2_};
  const std::int32_t kinds[2] = {roleKind1_, roleKind2_};
  for (std::int32_t r = 0; r < 2; ++r) {
    if (names[r]->empty()) continue;
    const std::uint32_t nameId = ovn::crc32String(names[r]->c_str());
    // Kind 1 roles use slots 0 and 1, the others 2 and 3, so a second role of kind 2 sends 3.
    // Since unnamed roles are left out, the slot number and not the place in the list tells which
    // role an entry is for.
    data.pushInt(kinds[r] == 1 ? r : 2 + r);
    data.intsB.push(getCharaIdByNameId(nameId));
    // Just the low byte fits the list's element, so an entry value of 0x102 arrives as 2.
    data.bools.push(static_cast<std::uint8_t>(getCharaEntryValue(nameId) & 0xFF));
  }
  data.pushFloat(kThirdValue);
  message::sendMessage({kCategoryMask, kCodeShow, 0}, message::ROUTE_LOCAL, false, std::move(data));
  posted_ = true;
  // Without a panel nothing would ever answer 220101.
  const TextCommandServices* services = getTextCommandServices();
  running_ = services && services->warSituationPanelExists && services->warSituationPanelExists();
}

void EventCommand2dWarSituationInfomation::onEventMessage(const message::messageData& message) {
  // The code alone is compared, so this message ends the wait whichever notice it was meant for.
  if (message.code == kCodeShown) running_ = false;
}

// Has three outcomes. While the panel runs, the skip is refused and the panel is asked to finish;
// once the notice was posted and is no longer running, the skip succeeds; if it was never posted,
// a backlog entry is sent in its place.
bool EventCommand2dWarSituationInfomation::onSkip() {
  if (running_) {
    // Skip can be tried repeatedly while the panel closes, and the request goes out once.
    if (!skipPosted_) {
      skipPosted_ = true;
      message::sendMessageWithBool({kCategoryMask, kCodeSkip, 0}, message::ROUTE_LOCAL, false, true);
    }
    skipRefused_ = true;
    return false;
  }
  if (posted_) return true;
  message::appendData data;
  data.pushId(infoId_);
  data.intsB.push(kBacklogType);
  const ovn::SimpleString* names[2] = {&roleName1_, &roleName2_};
  const std::int32_t kinds[2] = {roleKind1_, roleKind2_};
  for (std::int32_t r = 0; r < 2; ++r) {
    if (names[r]->empty()) continue;
    const std::uint32_t nameId = ovn::crc32String(names[r]->c_str());
    char key[64];
    ovn::TextDatabaseSystem::formatCharaNameKey(getCharaIdByNameId(nameId), key, sizeof key);
    data.pushId(ovn::crc32String(key));
    data.intsB.push(r);
    // The numbering differs from start: the role index is sent plainly, followed by 2 for kind 1
    // and 1 for the rest. A first role of kind 1 thus sends 0 and 2.
    data.intsB.push(kinds[r] == 1 ? 2 : 1);
    data.bools.push(static_cast<std::uint8_t>(getCharaEntryValue(nameId) & 0xFF));
  }
  message::sendMessage({kCategoryMask, kCodeBacklog, 0}, message::ROUTE_LOCAL, false, std::move(data));
  // Marks the notice as handled, so a repeated skip returns early and adds no second backlog
  // entry.
  posted_ = true;
  return true;
}

}  // namespace vask
