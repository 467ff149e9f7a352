#pragma once
// The theater's staging commands of the 2D family: between the lines of a
// theater scene they bring portraits in and out, show the player's master,
// black a character out, change a face once the speaker's voice has
// played a while, switch the lip movement, override name plates and the
// speaker highlight, and switch the theater frame. Each forwards its
// values to the theater scene (Event2DAdventure) or the frame
// (D2aTheaterFrameManager); without them it does nothing and is done.
//
// A master character id (301, 302) stands for the player's master: 302 for
// a female player, 301 otherwise (kept as given without a game task).
//
// Three commands load textures while they validate (the master's, a
// portrait's face and layout, a changed face) and give back exactly what
// they took when the event task ends; validation waits until the event
// resource store has loaded them.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "game/event/command/event_command_base.h"

namespace vask {

class FlashBack;

class EventCommand2dStagingBase : public EventCommandBase {
public:
  EventCommand2dStagingBase() : EventCommandBase(kCategory2dEvent) {}
  std::int32_t getCommandKind() const override { return 1; }
  // 302 for a female player, else 301, for a master id; other ids as given.
  static std::int32_t resolveMaster(std::int32_t charaId);
};

// Validation through load states 0 (waiting for the base), 1 (to load), 2
// (loading), 3 (loaded) and 4 (no store): loadResources runs once.
class EventCommand2dLoadingBase : public EventCommand2dStagingBase {
public:
  bool validate() override;
  virtual void loadResources() = 0;
  std::int32_t loadState_ = 0;
};

class EventCommand2dEvent_ChangeCharacternamePlate final : public EventCommand2dStagingBase {
public:
  EventCommand2dEvent_ChangeCharacternamePlate(std::int32_t charaId, const char* name);
  static void CreateCommand(std::int32_t charaId, const char* name);
  // "DEFAULT" removes the character's override.
  void start() override;
  std::int32_t charaId_;
  ovn::SimpleString name_;
};

class EventCommand2dEvent_AppearExtraMaster final : public EventCommand2dLoadingBase {
public:
  explicit EventCommand2dEvent_AppearExtraMaster(bool appear);
  static void CreateCommand(bool appear);
  void loadResources() override;
  void start() override;
  bool update(float dt) override;
  bool onSkip() override;
  void onRelease() override;
  bool appear_;
  std::int32_t masterId_ = -1;
  bool loaded_ = false;
};

class EventCommand2dEvent_AppearCharapic final : public EventCommand2dLoadingBase {
public:
  EventCommand2dEvent_AppearCharapic(bool appear, std::int32_t charaId, std::int32_t slot, std::int32_t animationId,
                                     std::int32_t face, std::int32_t variant);
  static void CreateCommand(bool appear, std::int32_t charaId, std::int32_t slot, std::int32_t animationId,
                            std::int32_t face, std::int32_t variant);
  void loadResources() override;
  void start() override;
  // A leaving portrait's slot is emptied once its out animation has played.
  bool update(float dt) override;
  // The animation lands at once (a leaving slot is emptied).
  bool onSkip() override;
  void onRelease() override;
  bool appear_;
  std::int32_t charaId_;
  std::int32_t slot_;
  std::int32_t animationId_;
  std::int32_t face_;
  std::int32_t variant_;
  bool loaded_ = false;
  std::uint32_t loadedPattern_ = 0;
};

class EventCommand2dEvent_BlackoutChara final : public EventCommand2dStagingBase {
public:
  EventCommand2dEvent_BlackoutChara(bool on, std::int32_t charaId, float fadeTime);
  static void CreateCommand(bool on, std::int32_t charaId, float fadeTime);
  void start() override;
  bool onSkip() override;
  bool on_;
  std::int32_t charaId_;
  float fadeTime_;
};

// Delay 0 queues the face for the character's next line; otherwise the
// face changes once the voice has played longer than the delay while the
// character is shown. No voice within 5 s of idleness ends it.
class EventCommand2dEvent_ChangeFace final : public EventCommand2dLoadingBase {
public:
  static constexpr float kVoiceTimeout = 5.0f;
  EventCommand2dEvent_ChangeFace(float delay, std::int32_t charaId, std::int32_t face);
  static void CreateCommand(float delay, std::int32_t charaId, std::int32_t face);
  void loadResources() override;
  void start() override;
  bool update(float dt) override;
  bool onSkip() override { return true; }
  void onRelease() override;
  float delay_;
  std::int32_t charaId_;
  std::int32_t face_;
  bool immediate_;
  float voiceTimeout_ = kVoiceTimeout;
  // What loadResources took (the character and pattern at the time).
  bool loaded_ = false;
  std::int32_t loadedChara_ = -1;
  std::uint32_t loadedPattern_ = 0;
};

class EventCommand2dEvent_EnableLipping final : public EventCommand2dStagingBase {
public:
  EventCommand2dEvent_EnableLipping(float delay, std::int32_t charaId, bool on);
  static void CreateCommand(float delay, std::int32_t charaId, bool on);
  void start() override;
  bool update(float dt) override;
  bool onSkip() override { return true; }
  float delay_;
  std::int32_t charaId_;
  bool on_;
};

class EventCommand2dEvent_SetAllSpeakerHighLight final : public EventCommand2dStagingBase {
public:
  EventCommand2dEvent_SetAllSpeakerHighLight(bool override, bool highlighted)
      : override_(override), highlighted_(highlighted) {}
  static void CreateCommand(bool override, bool highlighted);
  void start() override;
  bool override_;
  bool highlighted_;
};

class EventCommand2dEvent_EnableTheaterFrame final : public EventCommand2dStagingBase {
public:
  explicit EventCommand2dEvent_EnableTheaterFrame(bool enable) : enable_(enable) {}
  static void CreateCommand(bool enable);
  void start() override;
  bool enable_;
};

// "setCommand_PlayFlashBack" (picture list, speed): a flash-back of up to
// ten pictures (FlashBack) over the scene. Its start makes the flash-back
// under the event manager's task and starts it; the command is done once
// it has played to its end (or its layout failed), and a skip ends it at
// once. The flash-back goes with the command. It is echoed when it starts
// ("event 2d: flash-back of <n> pictures") and when it has played ("event
// 2d: flash-back ended"). A speed that is not a positive finite number
// plays at 1.
class EventCommand2dEvent_PlayFlashBack final : public EventCommand2dStagingBase {
public:
  static constexpr std::int32_t kKind = 2;
  EventCommand2dEvent_PlayFlashBack(const char* list, float speed);
  ~EventCommand2dEvent_PlayFlashBack() override;
  static void CreateCommand(const char* list, float speed);
  std::int32_t getCommandKind() const override { return kKind; }
  void start() override;
  bool update(float dt) override;
  bool onSkip() override;
  // The command's flash-back, or null (none made, or gone with the tree).
  FlashBack* flashBack() const;
  ovn::SimpleString list_;
  float speed_;

private:
  void end();
  // The flash-back's task id under the event manager; 0 for none.
  std::uint64_t flashBackId_ = 0;
};

}  // namespace vask
