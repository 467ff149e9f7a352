/*
 * Builds the UI commands that scripts call for pictures, layouts and the spell layout, and binds
 * their names. A CreateCommand pushes its command onto the current event task; pictures then go
 * through event_services, layouts through an EventActor and its layout control. The layout
 * commands are tied together by one shared name, written when a load command starts and read by
 * currentLayout at every use. A load therefore has to start before the commands meant for its
 * layout. Waiting commands ask the background or the layout again at each update.
 */
#include "game/event/command/event_command_ui.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "engine/core/name_id.h"
#include "game/event/command/event_command_table.h"
#include "game/event/command/event_command_ui_minimap.h"
#include "game/event/runtime/event_actor.h"
#include "game/event/runtime/event_invoker.h"
#include "game/event/runtime/event_layout_control.h"
#include "game/event/runtime/event_services.h"
#include "game/event/runtime/event_task.h"
#include "game/stage/game_task.h"
#include "game/stage/step_echo.h"

namespace vask {
namespace {

// Written only by EventCommandUi_LoadD2a::start. It holds a name and not an actor pointer, so a
// layout that is gone is simply not found.
char gCurrentUiD2aName[EventCommandUiBase::kNameCapacity] = {};

// Without a game task the answer is false, which selects the plain layout name.
bool uiIsFemalePlayer() {
  const GameTask* game = GameTask::getInstance();
  return game && game->getGender() == 1;
}

// Node tables for the spell steps, played from first to last. The same name with index 0 and 1
// makes two separate entries. The steps keep only a pointer to the table, so it must have static
// lifetime, and the count given to their constructors must match its length.
const EventCommandUiSpellStep::Node kCircles[] = {{"hud_p_reiju_large_00", 0},
                                                  {"hud_p_reiju_large_00", 1},
                                                  {"hud_p_reiju_large_01", 0},
                                                  {"hud_p_reiju_large_02", 0}};
const EventCommandUiSpellStep::Node kLargeCircle[] = {{"hud_p_reiju_large_00", 0}, {"hud_p_reiju_large_00", 1}};
// One entry with a null name, so the loop in EventCommandUiSpellStep::start runs once, for the
// layout as a whole.
const EventCommandUiSpellStep::Node kWholeLayout[] = {{nullptr, 0}};

}  // namespace

// Looks the actor up anew on each call, by kind and name hash, with the same -1 that
// EventCommandUi_LoadD2a registers it under. Callers must handle null, which also comes back when
// there is no invoker.
EventActor* EventCommandUiBase::currentLayout() {
  const EventInvoker* invoker = EventInvoker::getInstance();
  return invoker ? invoker->findActorByHash(kLayoutKind, ovn::crc32String(gCurrentUiD2aName), -1) : nullptr;
}

const char* EventCommandUiBase::currentUiD2aName() { return gCurrentUiD2aName; }

// ---- Pictures ----

EventCommandUi_ShowImage::EventCommandUi_ShowImage(const char* imageName)
    : EventCommandUiBase(kKind), imageName_(imageName ? imageName : "") {
  // An inherited member, so it is set in the body and not in the initialiser list.
  hold_ = true;
}

// The unnamed parameters must stay: the trampoline is deduced from this list, so removing them
// would change the arguments the script call is read with.
void EventCommandUi_ShowImage::CreateCommand(const char* imageName, float, float, float, float, bool) {
  pushNewCommand<EventCommandUi_ShowImage>("EventCommandUi_ShowImage", imageName);
}

void EventCommandUi_ShowImage::start() {
  if (!event_services::backgroundExists()) return;
  event_services::showBackgroundImage(imageName_.c_str(), kDepth, kLayer);
}

// Existence is tested first, so the loading state is asked only of a background task that is
// there. If the task goes away during the wait, the command is done.
bool EventCommandUi_ShowImage::update(float) {
  return !(event_services::backgroundExists() && event_services::isBackgroundLoading());
}

// Repeats the request of start, so the picture is also asked for when the skip comes before the
// command has started.
bool EventCommandUi_ShowImage::onSkip() {
  start();
  return true;
}

void EventCommandUi_HideImage::CreateCommand() { pushNewCommand<EventCommandUi_HideImage>("EventCommandUi_HideImage"); }

void EventCommandUi_HideImage::start() {
  if (event_services::backgroundExists()) event_services::flipBackground();
}

bool EventCommandUi_HideImage::onSkip() {
  start();
  return true;
}

// ---- Layouts ----

EventCommandUi_LoadD2a::EventCommandUi_LoadD2a(const char* name, bool femaleVariant) : EventCommandUiBase(kKind) {
  char text[kNameCapacity];
  // The suffix needs both the script's request and a female player; either alone leaves the name
  // as it is.
  const bool female = femaleVariant && uiIsFemalePlayer();
  // snprintf returns the length the whole text would have, without the terminator. With 128 bytes,
  // 127 characters fit and 128 are refused; with "_f" added, the script's own name may have at
  // most 125.
  const int written = std::snprintf(text, sizeof text, "%s%s", name ? name : "", female ? "_f" : "");
  // A name cut to the buffer would name another layout.
  if (written < 0 || static_cast<std::uint32_t>(written) >= sizeof text) return;
  // Reached only with a complete name; after a refusal d2aName_ stays empty and no actor is
  // registered.
  d2aName_.assignCStr(text);
  // The actor is registered while the command is being built, but the name becomes current only in
  // start. Layout commands queued earlier thus keep addressing the layout before it.
  if (EventTask* task = currentTask(); task && !d2aName_.empty()) task->registerActor(kLayoutKind, text, -1, 0);
}

void EventCommandUi_LoadD2a::CreateCommand(const char* name, bool femaleVariant) {
  pushNewCommand<EventCommandUi_LoadD2a>("EventCommandUi_LoadD2a", name, femaleVariant);
}

void EventCommandUi_LoadD2a::start() {
  // Must come before the name is overwritten, because currentLayout reads that name to find the
  // layout to hide.
  if (EventActor* previous = currentLayout()) previous->setActive(false);
  // Nothing is cut here: the constructor refused names that do not fit the same capacity.
  std::snprintf(gCurrentUiD2aName, sizeof gCurrentUiD2aName, "%s", d2aName_.c_str());
  echoStep("event ui: layout %s", d2aName_.c_str());
}

void EventCommandUi_UnloadD2a::CreateCommand() { pushNewCommand<EventCommandUi_UnloadD2a>("EventCommandUi_UnloadD2a"); }

// Leaves the current name untouched, so later layout commands still look for this same layout
// until another load starts.
void EventCommandUi_UnloadD2a::start() {
  if (EventActor* layout = currentLayout()) layout->setActive(false);
}

EventCommandUi_PlayD2aSection::EventCommandUi_PlayD2aSection(const char* label, const char* nodeName,
                                                             ovn::script::Pair screenOffset, bool loop,
                                                             bool waitForEnd, bool hideAtEnd, bool frontLayer)
    : EventCommandUiBase(kKind), label_(label ? label : ""), nodeName_(nodeName ? nodeName : ""),
      screenOffset_(screenOffset), loop_(loop), waitForEnd_(waitForEnd), hideAtEnd_(hideAtEnd),
      frontLayer_(frontLayer) {}

void EventCommandUi_PlayD2aSection::CreateCommand(const char* label, const char* nodeName,
                                                  ovn::script::Pair screenOffset, bool loop, bool waitForEnd,
                                                  bool hideAtEnd, bool frontLayer) {
  pushNewCommand<EventCommandUi_PlayD2aSection>("EventCommandUi_PlayD2aSection", label, nodeName, screenOffset, loop,
                                               waitForEnd, hideAtEnd, frontLayer);
}

// Position comes first, then the section. Without a layout control the layout is still placed, but
// no section plays.
void EventCommandUi_PlayD2aSection::start() {
  EventActor* layout = currentLayout();
  if (!layout) return;
  layout->setPosition({screenOffset_.x, screenOffset_.y, 0.0f, 0.0f}, 0.0f);
  if (EventLayoutControl* control = layout->layoutControl()) {
    control->playSection(label_.c_str(), nodeName_.c_str(), loop_, hideAtEnd_, frontLayer_, 0);
  }
  echoStep("event ui: %s plays %s", currentUiD2aName(), label_.c_str());
}

// The idle state counts only when the script asked to wait. Otherwise the command is done at its
// first update, and the section plays on beside the commands that follow.
bool EventCommandUi_PlayD2aSection::update(float) {
  const EventActor* layout = currentLayout();
  return !layout || !waitForEnd_ || layout->isLayoutIdle();
}

// ---- The command spell ----

EventCommandUiSpellStep::EventCommandUiSpellStep(std::int32_t kind, const char* label, const Node* nodes,
                                                 std::int32_t nodeCount, bool loop, bool hideAtEnd, bool clearFirst)
    : EventCommandUiBase(kind), label_(label), nodes_(nodes), nodeCount_(nodeCount), loop_(loop),
      hideAtEnd_(hideAtEnd), clearFirst_(clearFirst) {}

// Shared by the four spell steps, which differ only in their constructor arguments. Unlike
// EventCommandUi_PlayD2aSection, the position is fixed and the front layer is always asked for.
void EventCommandUiSpellStep::start() {
  EventActor* layout = currentLayout();
  if (!layout) return;
  layout->setPosition({kSpellX, kSpellY, 0.0f, 0.0f}, 0.0f);
  EventLayoutControl* control = layout->layoutControl();
  if (!control) return;
  // Has to precede the loop, since clearing afterwards would also drop the sections just played.
  if (clearFirst_) control->clearSections();
  for (std::int32_t i = 0; i < nodeCount_; ++i) {
    // For the start step this makes four calls with "in": the first node name with index 0 and
    // then 1, followed by the two other names with index 0.
    control->playSection(label_, nodes_[i].name, loop_, hideAtEnd_, true, nodes_[i].index);
  }
}

// Has no wait flag to consult: while the layout exists, only its idle state ends the step.
bool EventCommandUiSpellStep::update(float) {
  const EventActor* layout = currentLayout();
  return !layout || layout->isLayoutIdle();
}

// The three flags are, in order, loop, hide at the end and clear first; the 4 is the length of
// kCircles.
EventCommandUi_StartSpell::EventCommandUi_StartSpell()
    : EventCommandUiSpellStep(kKind, "in", kCircles, 4, false, false, false) {}
void EventCommandUi_StartSpell::CreateCommand() { pushNewCommand<EventCommandUi_StartSpell>("EventCommandUi_StartSpell"); }

EventCommandUi_LoopSpell::EventCommandUi_LoopSpell()
    : EventCommandUiSpellStep(kKind, "loop_active", kCircles, 4, true, false, false) {}
// The loop shares the start's tag.
void EventCommandUi_LoopSpell::CreateCommand() { pushNewCommand<EventCommandUi_LoopSpell>("EventCommandUi_StartSpell"); }

// Plays on the two entries of kLargeCircle only. clearFirst is false, so this step does not clear
// the sections of the steps before it.
EventCommandUi_ExecuteSpell::EventCommandUi_ExecuteSpell()
    : EventCommandUiSpellStep(kKind, "exe_use", kLargeCircle, 2, false, false, false) {}
void EventCommandUi_ExecuteSpell::CreateCommand() {
  pushNewCommand<EventCommandUi_ExecuteSpell>("EventCommandUi_ExecuteSpell");
}

// The only step that clears first and hides at the end, so "out" replaces what the earlier steps
// left playing and the layout does not stay visible after it.
EventCommandUi_EndSpell::EventCommandUi_EndSpell()
    : EventCommandUiSpellStep(kKind, "out", kWholeLayout, 1, false, true, true) {}
void EventCommandUi_EndSpell::CreateCommand() { pushNewCommand<EventCommandUi_EndSpell>("EventCommandUi_EndSpell"); }

// ---- Registration ----

namespace {

// The row order is the position order of uiCommandName, so a row inserted in the middle shifts the
// names after it. The minimap handlers come from event_command_ui_minimap.h; the rest are defined
// above.
const CommandBinding kUiBindings[] = {
    bindCommand("ui_showImage", &EventCommandUi_ShowImage::CreateCommand),
    bindCommand("ui_hideImage", &EventCommandUi_HideImage::CreateCommand),
    bindCommand("ui_loadD2a", &EventCommandUi_LoadD2a::CreateCommand),
    bindCommand("ui_unloadD2a", &EventCommandUi_UnloadD2a::CreateCommand),
    bindCommand("ui_playD2aSection", &EventCommandUi_PlayD2aSection::CreateCommand),
    bindCommand("ui_showEventMinimap", &EventCommandUi_ShowEventMinimap::CreateCommand),
    bindCommand("ui_playEventMinimapCharaGoalEmphasis", &EventCommandUi_PlayEventMinimapCharaGoalEmphasis::CreateCommand),
    bindCommand("ui_playEventMinimapAreaGoalEmphasis", &EventCommandUi_PlayEventMinimapAreaGoalEmphasis::CreateCommand),
    bindCommand("ui_playEventMinimapGadgetGoalEmphasis",
                &EventCommandUi_PlayEventMinimapGadgetGoalEmphasis::CreateCommand),
    bindCommand("ui_playEventMinimapCharaGeneralEmphasis",
                &EventCommandUi_PlayEventMinimapCharaGeneralEmphasis::CreateCommand),
    bindCommand("ui_playEventMinimapAreaGeneralEmphasis",
                &EventCommandUi_PlayEventMinimapAreaGeneralEmphasis::CreateCommand),
    bindCommand("ui_playEventMinimapGadgetGeneralEmphasis",
                &EventCommandUi_PlayEventMinimapGadgetGeneralEmphasis::CreateCommand),
    bindCommand("ui_playEventMinimapCharaOuterInfo", &EventCommandUi_PlayEventMinimapCharaOuterInfo::CreateCommand),
    bindCommand("ui_playEventMinimapAreaOuterInfo", &EventCommandUi_PlayEventMinimapAreaOuterInfo::CreateCommand),
    bindCommand("ui_playEventMinimapGadgetOuterInfo", &EventCommandUi_PlayEventMinimapGadgetOuterInfo::CreateCommand),
    bindCommand("ui_startSpell", &EventCommandUi_StartSpell::CreateCommand),
    bindCommand("ui_loopSpell", &EventCommandUi_LoopSpell::CreateCommand),
    bindCommand("ui_executeSpell", &EventCommandUi_ExecuteSpell::CreateCommand),
    bindCommand("ui_endSpell", &EventCommandUi_EndSpell::CreateCommand),
};

}  // namespace

// The array is passed by reference, so its length is deduced and a new row needs no count changed
// here.
void registerUiCommands() { registerBindings(kUiBindings); }

std::int32_t uiCommandCount() { return static_cast<std::int32_t>(std::size(kUiBindings)); }

// Of the 19 rows, position 0 is "ui_showImage" and 18 is "ui_endSpell"; 19 or a negative position
// gives null.
const char* uiCommandName(std::int32_t position) { return bindingName(kUiBindings, position); }

}  // namespace vask
