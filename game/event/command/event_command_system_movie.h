#pragma once
// The system commands of full-screen presentations: a pre-rendered movie
// and the staff roll, beside the costume change and the bond-level change,
// which scripts call and which change nothing.
//
//   "system_playMovie" (name, without path or extension): the video player
//       opens "resource/target/win/video/<name>.usm" (localised) over the
//       screen on layer 30 and starts it once prepared; the command holds
//       its event until the movie's device is idle. The event BGM's layer
//       4 is released at the start and at the end. The fast forward is
//       forbidden at the start (100024, byte 0) and allowed again at the
//       end, at a skip (which stops a movie that plays) and when the command
//       goes (byte 1 each time). A name over 127 characters, or holding '/',
//       '\' or "..", is refused: nothing is requested and the command is
//       done at once.
//   "system_playStaffRoll" (number): the staff roll of that number runs as
//       a child of the game task, held by a handle, until it has finished
//       (state 4), when it is killed; a skip kills it and leaves fade channel
//       1 covering the screen in black (channel 0 cleared). Without a roll
//       the command is done at once; one still held when the command goes is
//       killed without the fade.
//   "system_costumeChange" (), "system_changeKizunaLevel" (two ints, a
//       boolean): done at once, values kept.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "game/event/command/event_command_system.h"

namespace vask {

class EventCommandSystem_PlayMovie final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 50;
  static constexpr std::uint32_t kNameLimit = 127;
  static constexpr std::int32_t kRenderLayer = 30;
  static constexpr std::int32_t kFastForwardCode = 100024;
  static constexpr std::int32_t kFastForwardMask = 32;
  explicit EventCommandSystem_PlayMovie(const char* name);
  ~EventCommandSystem_PlayMovie() override;
  static void CreateCommand(const char* name);
  // The names a movie may have: at most 127 characters, no '/', '\' or "..".
  static bool isAcceptedName(const char* name);
  void start() override;
  bool update(float dt) override;
  bool onSkip() override;

  ovn::SimpleString movieName_;
  bool playing_ = false;

private:
  void finish();
  bool requested_ = false;
};

class EventCommandSystem_PlayStaffRoll final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 55;
  static constexpr std::int32_t kFinished = 4;
  explicit EventCommandSystem_PlayStaffRoll(std::int32_t number) : EventCommandSystemBase(kKind), number_(number) {}
  ~EventCommandSystem_PlayStaffRoll() override;
  static void CreateCommand(std::int32_t number);
  void start() override;
  bool update(float dt) override;
  bool onSkip() override;

  // The roll's handle (0: none held).
  std::uint64_t staffRoll_ = 0;
  std::int32_t number_;

private:
  void finish(bool fade);
};

class EventCommandSystem_CostumeChange final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 54;
  EventCommandSystem_CostumeChange() : EventCommandSystemBase(kKind) {}
  static void CreateCommand();
};

class EventCommandSystem_ChangeKizunaLevel final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 53;
  EventCommandSystem_ChangeKizunaLevel(std::int32_t a, std::int32_t b, bool flag)
      : EventCommandSystemBase(kKind), first_(a), second_(b), flag_(flag) {}
  static void CreateCommand(std::int32_t a, std::int32_t b, bool flag);

  std::int32_t first_;
  std::int32_t second_;
  bool flag_;
};

}  // namespace vask
