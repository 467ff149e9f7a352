#pragma once
// The ready-made trigger kinds that the built-in controls and the mission
// scripts assemble their commands from (message_control_trigger.h):
//
// - system-information notices shown on every member's screen, category
//   2048: 220002 shows a notice, as a query every member answers with 220004
//   or as a plain show; 220003 hides it. The query kinds hold channel 2 so
//   notices appear one after another; their tag is their notice kind.
// - TimeWaitTrigger: completes with result 2 when its time runs out.
// - FadeQueryTrigger: asks every member to fade (100038 -> 100039).
// - LocalFadeTrigger: covers and uncovers the screen on fade channel 1 of
//   this machine.
// - ScriptStartTrigger: asks the mission-script host to start a script.
// - StageBgmTrigger: starts stage music.
//
// Broadcasts (the member queries and the plain notices) go out only from the
// host or offline, routed 3; on a client they send nothing and a waiting
// trigger there completes only through its time limit.
//
// Threads: the task-tree thread only.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "game/rules/message_control_trigger.h"

namespace vask {

// Category 2048 and the system-information codes.
namespace system_information {
inline constexpr std::int32_t kCategory = 2048;
inline constexpr std::int32_t kShow = 220002;
inline constexpr std::int32_t kHide = 220003;
inline constexpr std::int32_t kShown = 220004;  // every member's answer to a show query
inline constexpr std::int32_t kChannel = 2;
inline constexpr std::int32_t kShowKind = 3;  // the kind of a plain show
}  // namespace system_information

// The base of the notice queries: a channel-2 trigger (priority 0, order 0,
// no time limit, group 0) tagged with its notice kind.
class ControlCommandSystemInfomationBase : public ModuleMutexTrigger {
public:
  explicit ControlCommandSystemInfomationBase(std::int32_t kind);
  // data0 and data1: the first two values of the data's intsB (0 when absent).
  void setData(const appendData& data) override;

  std::int32_t kind() const { return kind_; }
  std::int32_t data0() const { return data0_; }
  std::int32_t data1() const { return data1_; }

private:
  std::int32_t kind_;
  std::int32_t data0_ = -1;
  std::int32_t data1_ = -1;
};

// Asks every member to show text id: intsA [kind, -1, text id], intsB
// [data0, data1].
class SystemInformationQueryTrigger : public ControlCommandSystemInfomationBase {
public:
  SystemInformationQueryTrigger(std::int32_t kind, std::int32_t textId);
  void arm(MessageQuery& query) override;

private:
  std::int32_t textId_;
};

// Asks every member to show text id for a side: intsA [kind, side, text id,
// -1, value], intsB [data0, data1]; the side is the battle scene's member
// mask of team data0 (0 without a battle scene).
class SystemInformationSideQueryTrigger : public ControlCommandSystemInfomationBase {
public:
  SystemInformationSideQueryTrigger(std::int32_t kind, std::int32_t textId, std::int32_t value = 0);
  void arm(MessageQuery& query) override;

private:
  std::int32_t textId_;
  std::int32_t value_;
};

// Shows text id on every screen while its phase lasts: arming sends 220002
// intsA [3, -1, text id], intsB [data0, data1]; being force-completed when
// the phase ends sends 220003 intsA [3], intsB [data0]. Send-only.
class SystemInformationShowTrigger : public MessageControlTrigger {
public:
  explicit SystemInformationShowTrigger(std::int32_t textId);
  void setData(const appendData& data) override;
  void arm(MessageQuery& query) override;
  void onForceComplete() override;
  bool waitsForAnswer() const override;

private:
  std::int32_t textId_;
  std::int32_t data0_ = 0;
  std::int32_t data1_ = 0;
};

// Completes with result 2 once seconds have passed (category 1).
class TimeWaitTrigger : public MessageControlTrigger {
public:
  TimeWaitTrigger(float seconds, std::int32_t tag);
  void arm(MessageQuery& query) override;
};

// Colours as ARGB words: alpha bits 24-31, red 16-23, green 8-15, blue 0-7.
namespace fade_color {
// To four floats (red, green, blue, alpha) from 0 to 1.
void toFloats(std::uint32_t argb, float out[4]);
std::uint32_t fromFloats(const float color[4]);
}  // namespace fade_color

// Asks every member to fade out over fadeOut seconds and in over fadeIn
// seconds (100038 -> 100039, category 32): floats [fadeOut, fadeIn], intsA
// [the colour, or fade channel 1's current colour when set to use it].
class FadeQueryTrigger : public MessageControlTrigger {
public:
  FadeQueryTrigger(float fadeOut, float fadeIn, std::int32_t argb);
  void arm(MessageQuery& query) override;
  void setUseCurrentColor(bool use) { useCurrentColor_ = use; }

private:
  float fadeOut_;
  float fadeIn_;
  std::int32_t color_;
  bool useCurrentColor_ = false;
};

// Fades this machine's screen on fade channel 1 when its phase begins:
// covers over fadeOut seconds (skipped when negative), then uncovers over
// fadeIn seconds (skipped when negative); completes with result 2 after
// both durations. Without a fade task it only counts the time.
class LocalFadeTrigger : public MessageControlTrigger {
public:
  static constexpr std::int32_t kFadeChannel = 1;
  enum FadePhase : std::int32_t { kNone = 0, kOut = 1, kIn = 2, kDone = 3 };

  LocalFadeTrigger(float fadeOut, float fadeIn, std::int32_t argb);
  void onPhaseEnter() override;
  void onUpdate(float dt) override;
  void arm(MessageQuery& query) override;
  void setUseCurrentColor(bool use) { useCurrentColor_ = use; }
  std::int32_t fadePhase() const { return fadePhase_; }

private:
  void startFade(bool uncover, float seconds);

  float fadeOut_;
  float fadeIn_;
  std::int32_t color_;
  bool useCurrentColor_ = false;
  std::int32_t fadePhase_ = kNone;
  float remaining_ = 0.0f;
};

// Asks the mission-script host to start a script: posts {1, 17, id of first}
// then {1, 93, 0}, each with intsA [id of second].
class ScriptStartTrigger : public MessageControlTrigger {
public:
  ScriptStartTrigger(const char* firstName, const char* secondName);
  void arm(MessageQuery& query) override;

private:
  std::int32_t nameId1_;
  std::int32_t nameId2_;
};

// Starts the stage music cue with three play values.
class StageBgmTrigger : public MessageControlTrigger {
public:
  StageBgmTrigger(const char* cueName, float a, float b, float c);
  void arm(MessageQuery& query) override;

private:
  ovn::SimpleString cueName_;
  float a_;
  float b_;
  float c_;
};

}  // namespace vask
