#pragma once
// The debug family of event commands: "debug_debugPrint" (text) checks its
// text and prints nothing. An empty text, or exactly "error", fails the
// check with "Invalid Text" (a longer text that begins so, or the word in
// another letter case, passes); it is done in the frame it starts in, and
// a skip, an abort, a pause or a resume does nothing to it.
//
// registerDebugCommands binds the family's one name; the families after it
// bind theirs (event_command_registration.h).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "game/event/command/event_command_base.h"

namespace vask {

class EventCommandDebugBase : public EventCommandBase {
public:
  explicit EventCommandDebugBase(std::int32_t kindIndex) : EventCommandBase(kCategoryDebug), kindIndex_(kindIndex) {}
  std::int32_t getCommandKind() const override { return kindIndex_; }

  std::int32_t kindIndex_;
};

class EventCommandDebug_DebugPrint final : public EventCommandDebugBase {
public:
  static constexpr std::int32_t kKind = 0;
  explicit EventCommandDebug_DebugPrint(const char* text);
  static void CreateCommand(const char* text);
  bool checkAttachedActors() override;
  void onEnd() override {}
  bool onSkip() override { return true; }
  void onAbort() override {}
  void onPause() override {}
  void onResume() override {}

  ovn::SimpleString text_;
};

void registerDebugCommands();

}  // namespace vask
