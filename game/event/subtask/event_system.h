#pragma once
// vask::EventSystem: the event sub-task behind the system commands of event
// scripts and the 3D cut scenes. It keeps two kinds of script-visible flags
// (named sets of 32 flags and 16-bit flag words keyed by an id), counts the
// nested requests to hide the stage's map objects, announcing the first
// hide (20010) and the last release (20011) on category mask 0x2, and
// forwards player control, the skip permission (100022), screen fades and
// the stage-clear notice (6) to the rest of the game.
//
// Flags and the hide depth live as long as the sub-task: one stage.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/event/subtask/event_sub_task.h"

namespace vask {

class EventSystem final : public EventSubTaskSingleton<EventSystem, 256> {
public:
  static constexpr const char* kTag = "EventSystem::setTask()";
  static constexpr std::int32_t kCodeMapHide = 20010;
  static constexpr std::int32_t kCodeMapShow = 20011;
  static constexpr std::int32_t kMapCategory = 0x2;
  static constexpr std::int32_t kCodeSkipAllowed = 100022;
  static constexpr std::int32_t kCodeStageClear = 6;
  // Its flags come from the territory manager's special characters.
  static constexpr const char* kCharaAliveName = "SYSFLAG_CHARA_ALIVE";

  struct NamedFlags {
    virtual ~NamedFlags() = default;
    std::uint32_t mask = 0;
    std::uint32_t nameHash = 0;
  };
  struct IdFlags {
    std::uint32_t id = 0;
    std::uint16_t bits = 0;
  };

  EventSystem();

  // The player's actor's control switch; nothing without a player actor.
  void setPlayerControl(bool enable, std::int32_t value);
  // Posts 100022 (mask 0x20) with value as its byte.
  void setEnableEventSkip(std::uint8_t value);
  // Target 0 fades channel 1, target 1 channel 0, any other nothing;
  // direction 0 fades in, 1 out, above 1 nothing. The colour's alpha is 1.
  void startFade(std::int32_t target, std::int32_t direction, const float colour[4], float duration);
  // The colour fade's channel 1 runs.
  bool isFadeRunning() const;
  // Message 6 on mask 0x1 with the integer 0, locally.
  void notifyStageClear();

  // A hide request (release false) or its release, value the message's
  // first item of its second integer list. The first hide of a nesting
  // sends 20010 and the release that ends it 20011; a release with nothing
  // hidden is ignored.
  void changeMapHide(bool release, std::int32_t value);
  // The same with value -1 and the marked byte 1 (the sky stays).
  void changeMapHideMarked(bool release);
  std::int32_t mapHideDepth() const { return mapHideDepth_; }

  // Bit of the set of name: set or cleared; a new name makes its set (with
  // the bit when below 32 and on). False for a bit of 32 or more.
  bool setNamedFlag(const char* name, std::uint32_t bit, bool on);
  bool getNamedFlag(const char* name, std::uint32_t bit) const;
  // found: the name has a set (the special name always counts).
  bool getNamedFlag(const char* name, std::uint32_t bit, bool& found) const;
  bool hasNamedFlag(const char* name) const;
  std::int32_t findNamedFlag(std::uint32_t nameHash) const;
  static bool isValidFlagBit(std::uint32_t bit) { return bit < 32; }

  void setIdBits(std::uint32_t id, std::uint16_t bits);
  void clearIdBits(std::uint32_t id, std::uint16_t bits);
  bool testIdBits(std::uint32_t id, std::uint16_t bits) const;
  std::uint16_t getIdBits(std::uint32_t id) const;
  // The voice-effect bits of every voice (0 at creation); the per-id words
  // above do not include them.
  void setGlobalVoiceEffectBits(std::uint16_t bits) { globalVoiceEffectBits_ |= bits; }
  void clearGlobalVoiceEffectBits(std::uint16_t bits) {
    globalVoiceEffectBits_ = static_cast<std::uint16_t>(globalVoiceEffectBits_ & ~bits);
  }
  std::uint16_t globalVoiceEffectBits() const { return globalVoiceEffectBits_; }

private:
  void sendMapMessage(std::int32_t code, std::int32_t value, bool marked) const;
  IdFlags& idWord(std::uint32_t id);
  const IdFlags* findIdWord(std::uint32_t id) const;

  std::int32_t reserved_ = 0;
  std::int32_t mapHideDepth_ = 0;
  ovn::SimpleVector<NamedFlags> namedFlags_;
  std::uint16_t options_ = 1;
  ovn::SimpleVector<IdFlags> idFlags_;
  std::uint16_t globalVoiceEffectBits_ = 0;
};

}  // namespace vask
