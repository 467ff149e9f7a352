#pragma once
// ColorFadeTask: covers and uncovers the screen for scene changes, events and
// menus. Three independent channels, each a full-screen colour fill on its
// own layer, plus three richer transitions: a texture fade drawn by the
// post-effect chain, an effect transition played by the effect manager, and
// a cross-fade from a captured screen image. A permanent child of RootTask,
// reached through getInstance; the frame loop's swap step publishes
// isAnyFading to the graphics settings (vertical sync is kept while fading).
//
// Modes of a channel (cover 0 transparent to 1 covered; d the frame delta):
//   -1 idle; 0 uncovering (cover -= d / duration down to end); 1 covering
//   (cover += d / duration up to end); 2 effect transition in; 3 effect
//   transition out; 4 texture fade uncovering; 5 texture fade covering (stays
//   5 once covered); 6 captured screen held; 7 captured screen fading away.
//
// The transition effects come from the effect pool, which is game code: the
// pool installs its effect source here while it exists (setEffectSource).
//
// Drawing: a colour fill covers the whole screen through the DrawHelper on
// the channel's layer (0: layer 27 at key 9000; 1: layer 30 at -1000; 2:
// layer 30 at -10000); a captured screen is the capture texture
// "CrossFadeTransitionTexture" (the scene screen's size), copied by the
// render manager (capture kind 1 for channel 0, 2 otherwise) and drawn over
// the whole screen on the channel's layer at key 10000. After a resize it
// takes the new size in the swap step once no channel shows a capture.
//
// Threads: every operation runs in task code on MainThread; draw runs on a
// distribution thread and reads channel state only MainThread writes.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/render/resource/resolve_texture.h"

namespace ovn {

class Texture;

class ColorFadeTask final : public TaskBase {
public:
  static constexpr std::int32_t kChannelCount = 3;
  static constexpr std::int32_t kFadeTextureCount = 5;
  enum Mode : std::int32_t {
    kIdle = -1,
    kUncover = 0,
    kCover = 1,
    kEffectIn = 2,
    kEffectOut = 3,
    kTextureUncover = 4,
    kTextureCover = 5,
    kCaptureHeld = 6,
    kCaptureFade = 7,
  };
  // Effect ids of the two transition effects (owner: this task).
  static constexpr std::int32_t kEffectOutId = 1000;
  static constexpr std::int32_t kEffectInId = 1001;
  static constexpr const char* kEffectOutName = "xu_transition_000_00";
  static constexpr const char* kEffectInName = "xu_transition_000_02";
  // Where and how the transition effect plays.
  static constexpr float kEffectPosition[4] = {480.0f, 272.0f, 0.0f, 0.0f};
  static constexpr float kEffectScale = 2.0f;
  static constexpr std::int32_t kEffectDrawLayer = 20;
  static constexpr std::uint32_t kEffectFlags = 512;

  // The resident effects of the effect pool, as the fade plays them.
  struct EffectSource {
    // The pool exists and has finished loading.
    bool (*isReady)() = nullptr;
    // Whether the effect of that name id is resident.
    bool (*isResident)(std::uint32_t effectNameId) = nullptr;
    // Plays the resident effect through its container for (owner, id) at the
    // position with the rotation (Euler angles, radians) and scale; false
    // when it is not resident.
    bool (*playWithOffset)(std::uint32_t effectNameId, const void* owner, std::int32_t id, const float position[4],
                           const float rotation[4], float scale) = nullptr;
  };
  // source must outlive its installation; null removes it.
  static void setEffectSource(const EffectSource* source);

  struct Channel {
    float cover = 0.0f;
    std::int32_t mode = kIdle;
    float duration = 0.0f;
    float start = 0.0f;
    float end = 0.0f;
    std::uint8_t blend = 0;
    std::uint8_t captureRequested = 0;
    float color[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float previousColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  };

  // Nothing without a parent; the instance when one exists (one task draws
  // the channels); otherwise the task (tag "ColorFadeTask", heap 0), which
  // becomes the instance.
  static ColorFadeTask* create(TaskBase* parent);
  static ColorFadeTask* getInstance();
  // Any channel of the instance fading; false without one.
  static bool isAnyFading();

  // Starts a fade of channel (0..2; others are refused with false): covering
  // unless uncover; returns true when covering. A fully covered (or
  // blending) channel that covers again blends from its colour to the new
  // one while staying opaque. jump restarts from 1 (uncover) or 0 (cover).
  bool startFade(std::int32_t channel, bool uncover, const float color[4], float duration, bool jump);
  // Fades channel from start to end cover; returns the new mode (-1 for a
  // channel out of range).
  std::int32_t startFadeRange(std::int32_t channel, float start, float end, const float color[4], float duration);
  // Texture fade on channel 0 with fade texture index; an index outside the
  // textures (negative or not below their count) only adds the notice
  // "startTextureFade: out of index!!!".
  void startTextureFade(float duration, std::int32_t index, const float color[4], bool uncover);
  // The effect transition on channel 2 (in, or out); mirror turns the effect
  // the other way. keepColor uses channel 2's current colour.
  void startEffectTransition(float duration, bool in, const float color[4], bool mirror);
  void startEffectTransitionKeepColor(float duration, bool in, bool mirror);
  void captureScreen(std::int32_t channel);
  // Returns the channel's previous mode (-1 for a channel out of range).
  std::int32_t startCaptureFade(std::int32_t channel, float duration);
  void stopChannel(std::int32_t channel, bool clearBlend);

  bool isUncovering(std::int32_t channel) const;
  bool isCovering(std::int32_t channel) const;
  bool isFading(std::int32_t channel) const;
  bool isFadeOut(std::int32_t channel) const;
  bool isScreenCovered() const;
  bool isCaptureFading(std::int32_t channel) const;
  // The channel does nothing (mode -1); false for a channel out of range.
  bool isChannelIdle(std::int32_t channel) const;
  // The channel's current colour (red, green, blue, alpha, 0 to 1), the one
  // its last fade was given; null for a channel out of range.
  const float* channelColor(std::int32_t channel) const;

  ~ColorFadeTask() override;
  // True once the capture texture exists, the fade textures have loaded and
  // the effect pool is ready; on that frame the post-effect haze is set up
  // with "haze.gxt".
  bool query() override;
  // The per-frame update of channels 0, 1 and 2, in order.
  void postExecute(float dt) override;
  void draw(float dt) override;
  // In the swap step (the render thread idle): the capture texture is made
  // again at the scene screen's size when that changed (a resize), unless a
  // channel holds or fades a captured picture.
  void swap(float dt) override;

  const Channel& channel(std::int32_t index) const { return channels_[index]; }
  const ResolveTexture& captureTexture() const { return captureTexture_; }
  std::int32_t fadeTextureCount() const { return textureCount_; }
  // DebugWeightScale: the renderer's texture-fade weight is this x cover.
  float debugWeightScale() const { return debugWeightScale_; }

private:
  explicit ColorFadeTask(TaskBase* parent);
  static bool validChannel(std::int32_t channel) { return channel >= 0 && channel < kChannelCount; }
  void updateChannel(std::int32_t index, float dt);
  void updateTransition(Channel& channel, float dt);
  void setTextureFade(bool on, const Channel& channel);
  void requestCapture(std::int32_t channel);
  void removeTransitionEffects();

  Channel channels_[kChannelCount];
  ResolveTexture captureTexture_;
  std::int32_t textureCount_ = 0;
  Texture* textures_ = nullptr;  // kFadeTextureCount textures
  float debugWeightScale_ = 10.0f;
  bool effectCovered_ = false;
  bool outEffectRunning_ = false;
  float transitionSpeed_ = 0.0f;
  std::int32_t fullStrengthFrames_ = 0;
  std::int32_t outEffectFrames_ = 0;
  bool hazeSetUp_ = false;
};

}  // namespace ovn
