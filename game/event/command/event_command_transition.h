#pragma once
// The transition family of event commands (category 11): colour fades,
// texture fades, grey wipes and a cross-fade from a captured picture of the
// screen. Each command hands its request to the colour fade task at its
// start and then only waits for its time (the active time, timer 1);
// "transition_immEnd" ends the waiting of the command made just before it
// while the fade itself goes on.
//
// Fade types: 0 and 3 fade channel 1, 1 channel 0, 2 is the texture fade,
// any other only waits. A fade in uncovers the screen, a fade out covers
// it. Channels of a cross-fade outside 0 to 2 are refused: the command only
// waits. A non-finite time from a script counts as 0.
//
// registerTransitionCommands binds the family's names in their fixed order.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/event/command/event_command_base.h"

namespace vask {

class EventCommandTransitionBase : public EventCommandBase {
public:
  EventCommandTransitionBase(std::int32_t kindIndex, float time);
  // Done when ended early or when the active time reached time_.
  bool update(float dt) override;
  std::int32_t getCommandKind() const override { return kindIndex_; }

  std::int32_t kindIndex_;
  float time_;
  bool endNow_ = false;
};

// "transition_fadein" / "transition_fadeout" (colour {r, g, b}, fade type,
// texture index, seconds). A skip lands the fade at once.
class EventCommandTransition_Fade : public EventCommandTransitionBase {
public:
  EventCommandTransition_Fade(bool fadeIn, const ovn::math::Vector4& colour, std::int32_t fadeType,
                              std::int32_t textureIndex, float time);
  void start() override;
  bool onSkip() override;

  ovn::math::Vector4 colour_;
  std::int32_t fadeType_;
  std::int32_t textureIndex_;

private:
  void request(float duration) const;
};

class EventCommandTransition_FadeIn final : public EventCommandTransition_Fade {
public:
  static constexpr std::int32_t kKind = 0;
  EventCommandTransition_FadeIn(const ovn::math::Vector4& colour, std::int32_t fadeType, std::int32_t textureIndex,
                                float time)
      : EventCommandTransition_Fade(true, colour, fadeType, textureIndex, time) {}
  static void CreateCommand(ovn::math::Vector4 colour, std::int32_t fadeType, std::int32_t textureIndex, float time);
};

class EventCommandTransition_FadeOut final : public EventCommandTransition_Fade {
public:
  static constexpr std::int32_t kKind = 1;
  EventCommandTransition_FadeOut(const ovn::math::Vector4& colour, std::int32_t fadeType, std::int32_t textureIndex,
                                 float time)
      : EventCommandTransition_Fade(false, colour, fadeType, textureIndex, time) {}
  static void CreateCommand(ovn::math::Vector4 colour, std::int32_t fadeType, std::int32_t textureIndex, float time);
};

// "transition_wipein" / "transition_wipeout" (grey level, seconds): a fade
// of channel 0 in the grey (level, level, level). A skip lands it at once.
class EventCommandTransition_Wipe : public EventCommandTransitionBase {
public:
  EventCommandTransition_Wipe(bool wipeIn, float level, float time);
  void start() override;
  bool onSkip() override;
  float level_;

private:
  void request(float duration) const;
};

class EventCommandTransition_WipeIn final : public EventCommandTransition_Wipe {
public:
  static constexpr std::int32_t kKind = 0;
  EventCommandTransition_WipeIn(float level, float time) : EventCommandTransition_Wipe(true, level, time) {}
  static void CreateCommand(float level, float time);
};

class EventCommandTransition_WipeOut final : public EventCommandTransition_Wipe {
public:
  static constexpr std::int32_t kKind = 1;
  EventCommandTransition_WipeOut(float level, float time) : EventCommandTransition_Wipe(false, level, time) {}
  static void CreateCommand(float level, float time);
};

// "transition_crossfade" (seconds, channel): fades away a picture of the
// screen captured on the channel; yields on its first run. A skip leaves
// the cross-fade as it is.
class EventCommandTransition_CrossFade final : public EventCommandTransitionBase {
public:
  static constexpr std::int32_t kKind = 4;
  EventCommandTransition_CrossFade(float time, std::int32_t channel);
  static void CreateCommand(float time, std::int32_t channel);
  void start() override;
  bool onSkip() override { return true; }
  std::int32_t channel_;
};

// Registers the family's six names on the script system's Lua state, in
// their fixed order (nothing without a state).
void registerTransitionCommands();
std::int32_t transitionCommandCount();
// The name at that position, or null.
const char* transitionCommandName(std::int32_t position);

}  // namespace vask
