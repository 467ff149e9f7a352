#pragma once
// The 2D family's commands that wait on the player outside a line: the
// choice of up to five answers (D2AMessageSelection), a tutorial entry
// (Event2DTutorial), the name input's backlog switch and the war-situation
// information (the tactical information panel, 220099 -> 220101).
//
// Choices: an answer is "text id/result event"; nil answers are left out
// (the later ones move up), an answer without "/" is kept hidden and fails
// the check ("NextEvent == NULL"), as does a result event that does not
// exist. The answers whose result event the event manager marked are not
// offered when the script asks so and never count: with no answer to
// offer, the default result event is called (or nothing happens). The
// pick posts 68 with the name id of its next stage id when it has one, and
// calls its result event (none for "NULL" or "NONE"); a picked value below
// 0 is ignored.
//
// Tutorials wait while another tutorial is busy, then show the entry and
// wait until the view is idle; a normal event's tutorial holds the
// backlog meanwhile. The name input closes and holds the backlog for its
// frame.
//
// War situation: 220099 at its start with the information's name id, a
// role code (0/2 for role 1, 1/3 for role 2) and character id per named
// role, 3.0 and their entry values; done on 220101, at once when no panel
// exists to answer it. A skip while it runs posts 220102 once and waits; a
// skip before it started posts the backlog entry 220130 of type 5 instead.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "engine/text/text_record.h"
#include "game/event/command/event_command_base.h"

namespace vask {

class EventCommand2dEvent_SelectionBase : public EventCommandBase {
public:
  explicit EventCommand2dEvent_SelectionBase(const ovn::SimpleVector<ovn::SimpleString>& choiceTexts);
  // Looks each answer's text up (the "_f" form for a female player first);
  // always true.
  bool validate() override;
  std::int32_t getCommandKind() const override { return kindIndex_; }

  std::int32_t kindIndex_ = 0;
  ovn::SimpleVector<ovn::SimpleString> choiceTexts_;
  ovn::SimpleVector<ovn::TextRecord> choiceRecords_;
};

struct SelectionChoice {
  std::int32_t hidden = 0;
  std::int32_t textIndex = -1;
  ovn::SimpleString resultEvent;
  ovn::SimpleString nextStageId;
};

class EventCommand2dEvent_StartSelection final : public EventCommand2dEvent_SelectionBase {
public:
  static constexpr std::int32_t kChoiceLimit = 5;
  static constexpr std::int32_t kCodeNextStage = 68;
  enum SelectionState : std::int32_t { kNone = -1, kOpen = 0, kChoosing = 1, kCalling = 2, kDone = 3 };

  EventCommand2dEvent_StartSelection(const ovn::SimpleVector<ovn::SimpleString>& choiceTexts,
                                     const ovn::SimpleVector<SelectionChoice>& choices, const char* defaultResult,
                                     bool hideFlagged);
  // "setCommand_startSelection" (five answers, default result event, hide
  // flagged answers).
  static void CreateCommand(const char* a1, const char* a2, const char* a3, const char* a4, const char* a5,
                            const char* defaultResult, bool hideFlagged);
  // "setCommand_startSelection_setOrderType" (layout kind).
  static void SetOrderType(std::int32_t layoutKind);
  // "setCommand_setSelectedNextStageId" (answer index, next stage id).
  static void SetSelectedNextStageId(std::int32_t index, const char* nextStageId);
  // Splits one answer string into texts and choices (nil adds nothing).
  static void parseChoice(const char* answer, ovn::SimpleVector<ovn::SimpleString>& texts,
                          ovn::SimpleVector<SelectionChoice>& choices);

  bool checkAttachedActors() override;
  void start() override;
  bool update(float dt) override;

  ovn::SimpleVector<SelectionChoice> choices_;
  std::int32_t selectionState_ = kNone;
  ovn::SimpleString resultEvent_;
  std::int32_t callResult_ = -1;
  ovn::SimpleString defaultResult_;
  bool hideFlaggedChoices_;
  std::int32_t layoutKind_ = 0;

private:
  void callResult(const char* name);
};

class EventCommand2dEvent_TutorialEvent final : public EventCommandBase {
public:
  enum TutorialState : std::int32_t { kWaiting = 0, kShown = 1, kClosed = 2 };
  explicit EventCommand2dEvent_TutorialEvent(std::int32_t tutorialId);
  // "setCommand_SetTutorialMessageEvent" (tutorial id).
  static void CreateCommand(std::int32_t tutorialId);
  void start() override;
  bool update(float dt) override;
  void onEnd() override;
  void onAbort() override { onEnd(); }
  std::int32_t getCommandKind() const override { return 1; }

  std::int32_t tutorialId_;
  std::int32_t tutorialState_ = kWaiting;

private:
  void showTutorial();
};

class EventCommand2dEvent_NameInputEvent final : public EventCommandBase {
public:
  explicit EventCommand2dEvent_NameInputEvent(bool flag);
  // "setCommand_SetNameInputEvent" (flag, stored only).
  static void CreateCommand(bool flag);
  void start() override;
  bool update(float) override { return true; }
  void onEnd() override;
  void onAbort() override;
  std::int32_t getCommandKind() const override { return 1; }

  bool flag_;
};

class EventCommand2dWarSituationInfomation final : public EventCommandBase {
public:
  static constexpr std::int32_t kCategoryMask = 0x800;
  static constexpr std::int32_t kCodeShow = 220099;
  static constexpr std::int32_t kCodeShown = 220101;
  static constexpr std::int32_t kCodeSkip = 220102;
  static constexpr std::int32_t kCodeBacklog = 220130;
  static constexpr std::int32_t kBacklogType = 5;
  static constexpr float kThirdValue = 3.0f;

  EventCommand2dWarSituationInfomation(const char* infoName, std::int32_t value);
  // "setCommand_SetWarSituationInfomation" (information name, value).
  static void CreateCommand(const char* infoName, std::int32_t value);
  // "setCommand_SetCharaReplaceRoleId" (role 1 id, role 2 id): the
  // characters of the event manager's table; ids below 0 name none.
  static void SetCharaReplaceRoleId(std::int32_t role1, std::int32_t role2);
  // 1 for ids 0 to 9 and 40 to 49, else 2.
  static std::int32_t roleKindOf(std::int32_t id);

  void start() override;
  bool update(float) override { return !running_; }
  bool onSkip() override;
  void onEventMessage(const message::messageData& message) override;
  std::int32_t getCommandKind() const override { return 7; }

  std::uint32_t infoId_;
  std::int32_t value_;
  bool running_ = false;
  bool skipPosted_ = false;
  bool posted_ = false;
  std::int32_t roleKind1_ = 0;
  ovn::SimpleString roleName1_;
  std::int32_t roleKind2_ = 0;
  ovn::SimpleString roleName2_;
};

}  // namespace vask
