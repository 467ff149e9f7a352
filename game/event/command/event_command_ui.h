#pragma once
// The UI family of event commands: full-screen pictures through the
// background picture task, D2a layouts (".d2b") that the script loads and
// plays label by label, and the command-spell layout's four fixed steps.
// A layout is an event actor of kind 12 owned by the event task that
// registered it; the layout commands address the current layout, the one
// named by the last "ui_loadD2a" that started (currentUiD2aName, 128 bytes
// for the whole program, never cleared). Without that actor a layout
// command does nothing and is done at once; a layout that has not loaded
// answers that its animation has not ended, so waiting commands wait.
//
//   "ui_showImage" (picture; four numbers and a boolean, unused): a hold;
//       the picture loads into the background task and cross-fades in at
//       depth 9999 on layer 27; done once it has loaded (at once without
//       the task). A skip shows it the same way.
//   "ui_hideImage" (): the background task flips back (also at a skip).
//   "ui_loadD2a" (name, female variant): the layout's actor is registered
//       when the command is built, "_f" added for a female player when the
//       variant is asked for (a name that does not fit 127 characters with
//       it is refused: no layout); at its start the previous layout hides
//       and this one becomes current.
//   "ui_unloadD2a" (): hides the current layout (it stays registered).
//   "ui_playD2aSection" (label, node, {x, y}, loop, wait for the end, hide
//       at the end, front layer): places the layout and plays the label on
//       the node (the whole layout for an empty node).
//   "ui_startSpell", "ui_loopSpell", "ui_executeSpell", "ui_endSpell" ():
//       the spell layout at (960, 460): "in" on its four circles, "loop_active"
//       looped, "exe_use" on the large circle, "out" on the whole layout
//       (sections forgotten first, hidden at the end); all but the loop
//       wait for the end.
//
// registerUiCommands binds the family's names in their order, the minimap's
// (event_command_ui_minimap.h) after "ui_playD2aSection".
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/script/command_binding.h"
#include "engine/core/simple_string.h"
#include "game/event/command/event_command_base.h"

namespace vask {

class EventActor;

class EventCommandUiBase : public EventCommandBase {
public:
  static constexpr std::int32_t kLayoutKind = 12;
  static constexpr std::uint32_t kNameCapacity = 128;
  explicit EventCommandUiBase(std::int32_t kindIndex) : EventCommandBase(kCategoryUi), kindIndex_(kindIndex) {}
  std::int32_t getCommandKind() const override { return kindIndex_; }

  // The layout actor of currentUiD2aName, or null.
  static EventActor* currentLayout();
  static const char* currentUiD2aName();

  std::int32_t kindIndex_;
};

class EventCommandUi_ShowImage final : public EventCommandUiBase {
public:
  static constexpr std::int32_t kKind = 2;
  static constexpr float kDepth = 9999.0f;
  static constexpr std::int32_t kLayer = 27;
  explicit EventCommandUi_ShowImage(const char* imageName);
  static void CreateCommand(const char* imageName, float, float, float, float, bool);
  void start() override;
  bool update(float dt) override;
  bool onSkip() override;

  ovn::SimpleString imageName_;
};

class EventCommandUi_HideImage final : public EventCommandUiBase {
public:
  static constexpr std::int32_t kKind = 3;
  EventCommandUi_HideImage() : EventCommandUiBase(kKind) {}
  static void CreateCommand();
  void start() override;
  bool onSkip() override;
};

class EventCommandUi_LoadD2a final : public EventCommandUiBase {
public:
  static constexpr std::int32_t kKind = 17;
  EventCommandUi_LoadD2a(const char* name, bool femaleVariant);
  static void CreateCommand(const char* name, bool femaleVariant);
  void start() override;

  ovn::SimpleString d2aName_;
};

class EventCommandUi_UnloadD2a final : public EventCommandUiBase {
public:
  static constexpr std::int32_t kKind = 18;
  EventCommandUi_UnloadD2a() : EventCommandUiBase(kKind) {}
  static void CreateCommand();
  void start() override;
};

class EventCommandUi_PlayD2aSection final : public EventCommandUiBase {
public:
  static constexpr std::int32_t kKind = 19;
  EventCommandUi_PlayD2aSection(const char* label, const char* nodeName, ovn::script::Pair screenOffset, bool loop,
                                bool waitForEnd, bool hideAtEnd, bool frontLayer);
  static void CreateCommand(const char* label, const char* nodeName, ovn::script::Pair screenOffset, bool loop,
                            bool waitForEnd, bool hideAtEnd, bool frontLayer);
  void start() override;
  bool update(float dt) override;

  ovn::SimpleString label_;
  ovn::SimpleString nodeName_;
  ovn::script::Pair screenOffset_;
  bool loop_;
  bool waitForEnd_;
  bool hideAtEnd_;
  bool frontLayer_;
};

// One step of the spell layout: its label on its nodes, in order.
class EventCommandUiSpellStep : public EventCommandUiBase {
public:
  static constexpr float kSpellX = 960.0f;
  static constexpr float kSpellY = 460.0f;
  struct Node {
    const char* name;
    std::int32_t index;
  };
  EventCommandUiSpellStep(std::int32_t kind, const char* label, const Node* nodes, std::int32_t nodeCount, bool loop,
                          bool hideAtEnd, bool clearFirst);
  void start() override;
  // True without the layout, else once its animation has ended.
  bool update(float dt) override;

private:
  const char* label_;
  const Node* nodes_;
  std::int32_t nodeCount_;
  bool loop_;
  bool hideAtEnd_;
  bool clearFirst_;
};

class EventCommandUi_StartSpell final : public EventCommandUiSpellStep {
public:
  static constexpr std::int32_t kKind = 21;
  EventCommandUi_StartSpell();
  static void CreateCommand();
};

class EventCommandUi_LoopSpell final : public EventCommandUiSpellStep {
public:
  static constexpr std::int32_t kKind = 22;
  EventCommandUi_LoopSpell();
  static void CreateCommand();
};

class EventCommandUi_ExecuteSpell final : public EventCommandUiSpellStep {
public:
  static constexpr std::int32_t kKind = 23;
  EventCommandUi_ExecuteSpell();
  static void CreateCommand();
};

class EventCommandUi_EndSpell final : public EventCommandUiSpellStep {
public:
  static constexpr std::int32_t kKind = 23;
  EventCommandUi_EndSpell();
  static void CreateCommand();
};

void registerUiCommands();
// The family's bound names in their order (for the fuzz seeds); null
// outside 0 .. count - 1.
std::int32_t uiCommandCount();
const char* uiCommandName(std::int32_t position);

}  // namespace vask
