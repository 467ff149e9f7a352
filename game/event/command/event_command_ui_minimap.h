#pragma once
// The UI family's minimap commands: an event switches the minimap into its
// event mode, puts goal or general emphasis markers on an area, a character
// or a gadget and opens outer-info panels for them. None touches the
// minimap: each turns its script arguments into ids when it is built and,
// when it starts, posts the messages that the minimap HUD, the actor
// manager and the stage rules handle (local, queued, on the category
// 1 << (code / 20000)). Each is done in the frame it starts; a skip before
// its start starts it, so its messages are posted all the same.
//
//   "ui_showEventMinimap" (show): 220028 {ints [1]; bytes [1]}, then 220029
//       {bytes [show]}; when its event task releases it, 220028 {ints [0]}
//       and 220029 {bytes [0]}: the normal minimap again.
//   "ui_playEventMinimapCharaGoalEmphasis" (character number, on): on
//       220038 {ints [name id, 1]; bytes [1]}, off 220039 {ints [name id]}.
//   "ui_playEventMinimapAreaGoalEmphasis" (area name, on): 220013 / 220014.
//   "ui_playEventMinimapGadgetGoalEmphasis" (gadget name, on): 220043 /
//       220044.
//   "ui_playEventMinimapCharaGeneralEmphasis" (character number): 200111
//       {ints [name id]} for the special characters 50 to 59, else 220040.
//   "ui_playEventMinimapAreaGeneralEmphasis" (area name): 220015.
//   "ui_playEventMinimapGadgetGeneralEmphasis" (gadget name): 220026 {ints
//       [name id, 0]}.
//   "ui_playEventMinimapCharaOuterInfo" (character number, kind): 220009
//       {ints [kind, name id]; intsB [character id]}, then the label of the
//       kind's outer-info row, 180114 {intsB [1, flag]; ints [name id,
//       first line, second line]; bytes [shown, shown]}, or 180115 {intsB
//       [1]; ints [name id]} without a row.
//   "ui_playEventMinimapAreaOuterInfo" (area name, kind): 220007 {ints
//       [kind, area id]}.
//   "ui_playEventMinimapGadgetOuterInfo" (gadget name, kind): 220011 {ints
//       [kind, name id]}.
// The goal-emphasis and outer-info commands post their start messages again
// when their event task releases them, and only when they had posted them
// (at their start or a skip: a command the event never reached sets
// nothing on the normal minimap);
// being released after an earlier "ui_showEventMinimap", they set their
// markers and panels again on the normal minimap.
//
// Ids: an area name is the event manager's alias of its name id (0 without
// one), a character number the name id of the event's character table entry
// (0 without one) and its character id (-1 without one), a gadget name its
// name id.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/event/command/event_command_ui.h"

namespace vask {

class EventCommandUi_ShowEventMinimap final : public EventCommandUiBase {
public:
  static constexpr std::int32_t kKind = 40;
  static constexpr std::int32_t kCodeMapMode = 220028;
  static constexpr std::int32_t kCodeShow = 220029;
  explicit EventCommandUi_ShowEventMinimap(bool show) : EventCommandUiBase(kKind), show_(show) {}
  static void CreateCommand(bool show);
  void start() override;
  void onRelease() override;
  bool show_;
};

// The three goal emphases: on posts the set code, off the clear code.
class EventCommandUiMinimapGoal : public EventCommandUiBase {
public:
  EventCommandUiMinimapGoal(std::int32_t kind, std::int32_t codeOn, std::int32_t codeOff, std::int32_t id, bool on)
      : EventCommandUiBase(kind), codeOn_(codeOn), codeOff_(codeOff), targetId_(id), emphasisOn_(on) {}
  void start() override;
  void onRelease() override;
  std::int32_t codeOn_;
  std::int32_t codeOff_;
  std::int32_t targetId_;
  bool emphasisOn_;
  // Its start ran (in its frame or at a skip).
  bool posted_ = false;
};

class EventCommandUi_PlayEventMinimapCharaGoalEmphasis final : public EventCommandUiMinimapGoal {
public:
  static constexpr std::int32_t kKind = 41;
  EventCommandUi_PlayEventMinimapCharaGoalEmphasis(std::int32_t charaNumber, bool on);
  static void CreateCommand(std::int32_t charaNumber, bool on);
  std::uint32_t charaNameId_;
};

class EventCommandUi_PlayEventMinimapAreaGoalEmphasis final : public EventCommandUiMinimapGoal {
public:
  static constexpr std::int32_t kKind = 42;
  EventCommandUi_PlayEventMinimapAreaGoalEmphasis(const char* areaName, bool on);
  static void CreateCommand(const char* areaName, bool on);
  std::int32_t areaId_;
};

class EventCommandUi_PlayEventMinimapGadgetGoalEmphasis final : public EventCommandUiMinimapGoal {
public:
  static constexpr std::int32_t kKind = 43;
  EventCommandUi_PlayEventMinimapGadgetGoalEmphasis(const char* gadgetName, bool on);
  static void CreateCommand(const char* gadgetName, bool on);
  std::uint32_t gadgetNameId_;
};

class EventCommandUi_PlayEventMinimapCharaGeneralEmphasis final : public EventCommandUiBase {
public:
  static constexpr std::int32_t kKind = 44;
  static constexpr std::int32_t kCodeMarker = 220040;
  static constexpr std::int32_t kCodeSpecialChara = 200111;
  explicit EventCommandUi_PlayEventMinimapCharaGeneralEmphasis(std::int32_t charaNumber);
  static void CreateCommand(std::int32_t charaNumber);
  void start() override;
  std::uint32_t charaNameId_;
  bool specialChara_;
};

class EventCommandUi_PlayEventMinimapAreaGeneralEmphasis final : public EventCommandUiBase {
public:
  static constexpr std::int32_t kKind = 45;
  static constexpr std::int32_t kCodeMarker = 220015;
  explicit EventCommandUi_PlayEventMinimapAreaGeneralEmphasis(const char* areaName);
  static void CreateCommand(const char* areaName);
  void start() override;
  std::int32_t areaId_;
};

class EventCommandUi_PlayEventMinimapGadgetGeneralEmphasis final : public EventCommandUiBase {
public:
  static constexpr std::int32_t kKind = 46;
  static constexpr std::int32_t kCodeMarker = 220026;
  explicit EventCommandUi_PlayEventMinimapGadgetGeneralEmphasis(const char* gadgetName);
  static void CreateCommand(const char* gadgetName);
  void start() override;
  std::uint32_t gadgetNameId_;
};

class EventCommandUi_PlayEventMinimapCharaOuterInfo final : public EventCommandUiBase {
public:
  static constexpr std::int32_t kKind = 47;
  static constexpr std::int32_t kCodePanel = 220009;
  static constexpr std::int32_t kCodeLabel = 180114;
  static constexpr std::int32_t kCodeLabelReturn = 180115;
  EventCommandUi_PlayEventMinimapCharaOuterInfo(std::int32_t charaNumber, std::int32_t infoKind);
  static void CreateCommand(std::int32_t charaNumber, std::int32_t infoKind);
  void start() override;
  void onRelease() override;
  std::uint32_t charaNameId_;
  std::int32_t charaId_;
  std::int32_t infoKind_;
  bool posted_ = false;
};

// The area's and the gadget's outer info: code {ints [kind, id]}.
class EventCommandUiMinimapOuterInfo : public EventCommandUiBase {
public:
  EventCommandUiMinimapOuterInfo(std::int32_t kind, std::int32_t code, std::int32_t id, std::int32_t infoKind)
      : EventCommandUiBase(kind), code_(code), targetId_(id), infoKind_(infoKind) {}
  void start() override;
  void onRelease() override;
  std::int32_t code_;
  std::int32_t targetId_;
  std::int32_t infoKind_;
  bool posted_ = false;
};

class EventCommandUi_PlayEventMinimapAreaOuterInfo final : public EventCommandUiMinimapOuterInfo {
public:
  static constexpr std::int32_t kKind = 48;
  EventCommandUi_PlayEventMinimapAreaOuterInfo(const char* areaName, std::int32_t infoKind);
  static void CreateCommand(const char* areaName, std::int32_t infoKind);
  std::int32_t areaId_;
};

class EventCommandUi_PlayEventMinimapGadgetOuterInfo final : public EventCommandUiMinimapOuterInfo {
public:
  static constexpr std::int32_t kKind = 49;
  EventCommandUi_PlayEventMinimapGadgetOuterInfo(const char* gadgetName, std::int32_t infoKind);
  static void CreateCommand(const char* gadgetName, std::int32_t infoKind);
  std::uint32_t gadgetNameId_;
};

}  // namespace vask
