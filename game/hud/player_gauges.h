#pragma once
// The player panel's three gauges (hit points, the drive gauge, the
// ultimate gauge), their screen effects and their key helps. Each gauge
// drives one child layout of the panel's layout, which it does not own: it
// reads its value from the player character's status every frame, moves
// its bar by the value's ratio (0 to 1), fades the bar's ends, flashes
// while filling or when full, trails lost hit points with a damage bar,
// plays effects of the resident group "PlayerHUDEffect" around the gauge
// and shows the key help of the key that starts the drive, the drive
// ultimate or the ultimate, with the glyph of the device in use.
//
// PlayerInfoHud (player_info_hud.h) creates the gauges once its layout
// has loaded, updates them every frame, forwards its messages to them and
// deletes them with itself. They read the panel's origin and hold flags
// through its instance; the panel counts as held without one.
//
// A gauge ratio is 0 for a maximum of 0 or less and for a quotient that
// is not finite, so that damaged status values never reach the layout.
// Positions are layout units; effect rotations are degrees.
//
// Threads: the panel's collision-parallel update and its message handler,
// never at the same time. No locks.

#include <cstdint>
#include <new>
#include <utility>

#include "engine/core/memory.h"
#include "engine/core/simple_string.h"

namespace ovn {
class D2aTask;
}

namespace vask {

// The panel's parts are tagged blocks of heap 0: null when the allocation
// fails, and every user checks for null.
template <class T, class... Args>
T* createTagged(const char* tag, Args&&... args) {
  void* block = ovn::memory::allocate(sizeof(T), tag, 0);
  return block ? new (block) T(std::forward<Args>(args)...) : nullptr;
}
// Destroys through the virtual destructor and clears the pointer.
template <class T>
void destroyTagged(T*& object) {
  if (!object) return;
  object->~T();
  ovn::memory::release(object);
  object = nullptr;
}

// One screen effect a gauge starts and stops; the slot itself owns the
// effect instance (the effect manager's owner key), and stops it when it
// goes, so no effect outlives its gauge.
class HudEffectSlot {
public:
  HudEffectSlot() = default;
  ~HudEffectSlot() { stop(); }
  HudEffectSlot(const HudEffectSlot&) = delete;
  HudEffectSlot& operator=(const HudEffectSlot&) = delete;

  void init(const char* name, std::int32_t flags, float startValue);
  // Plays the effect unless one runs or there is no effect pool; lifetime
  // in seconds, 0 for none.
  void start(float lifetime);
  // Stops the running effect (nothing without the effect manager).
  void stop();
  void restart() {
    stop();
    start(0.0f);
  }
  void setPosition(float x, float y);
  void setRotation(float x, float y, float z);
  // Counts a lifetime above 0 and stops the effect once it has run out.
  void updateLifetime(float dt);

  std::uint32_t id() const { return id_; }
  bool isPlaying() const { return id_ != 0; }
  const char* name() const { return name_.c_str(); }
  std::int32_t flags() const { return flags_; }
  const float* position() const { return position_; }
  float startValue() const { return startValue_; }

private:
  std::uint32_t id_ = 0;
  ovn::SimpleString name_;
  std::int32_t flags_ = 0;
  float position_[4] = {};
  float rotation_[4] = {};
  float scale_ = 1.0f;
  float startValue_ = 0.0f;
  float elapsed_ = 0.0f;
  float lifetime_ = 0.0f;
};

// A key help over a layout it does not own: hidden (0), looping (1),
// active (2) or out (3).
class ButtonHelp {
public:
  static constexpr const char* kTag = "ButtonHelp";
  static constexpr std::int32_t kHidden = 0;
  static constexpr std::int32_t kLoop = 1;
  static constexpr std::int32_t kActive = 2;
  static constexpr std::int32_t kOut = 3;

  // Stops the layout (not playing, not shown, frame 0).
  ButtonHelp(ovn::D2aTask* layout, std::int32_t variant);
  virtual ~ButtonHelp() = default;
  ButtonHelp(const ButtonHelp&) = delete;
  ButtonHelp& operator=(const ButtonHelp&) = delete;

  // Active and out hide the layout and go back to hidden once their label
  // has played out; hidden keeps the layout hidden.
  virtual void update();
  virtual const char* labelName(std::int32_t state) const;

  void playLoop();
  void playActive();
  // Hidden at once.
  void hide();
  // The gauges' show rule: the loop starts when hidden and allowed to.
  void show(bool startLoop) {
    if (state_ == kHidden && startLoop) playLoop();
  }
  std::int32_t state() const { return state_; }
  ovn::D2aTask* layout() const { return layout_; }

protected:
  void play(std::int32_t state, bool loop);
  // The key-help glyph texture onto two texture objects of the layout.
  void loadGlyphTexture(const char* first, const char* second);

  ovn::D2aTask* layout_;
  std::int32_t state_ = kHidden;
  std::int32_t variant_;
};

class DriveKeyHelp final : public ButtonHelp {
public:
  static constexpr const char* kTag = "DriveKeyHelp";
  explicit DriveKeyHelp(ovn::D2aTask* layout);
};

class UltimateButtonHelp final : public ButtonHelp {
public:
  explicit UltimateButtonHelp(ovn::D2aTask* layout);
  const char* labelName(std::int32_t state) const override;
};

class HudGaugeD2a {
public:
  // labelState_ values.
  static constexpr std::int32_t kLabelStop = 1;
  static constexpr std::int32_t kLabelInFlash = 2;
  static constexpr std::int32_t kLabelLoopFlash = 3;
  static constexpr std::int32_t kLabelOutFlash = 4;
  static constexpr std::int32_t kLabelLoop = 5;

  explicit HudGaugeD2a(ovn::D2aTask* layout) : layout_(layout) {}
  virtual ~HudGaugeD2a() = default;
  HudGaugeD2a(const HudGaugeD2a&) = delete;
  HudGaugeD2a& operator=(const HudGaugeD2a&) = delete;

  // The base: the display flag, then the flash step.
  virtual void update(float dt);
  virtual void stopEffects() {}
  virtual void setDriveMode(bool /*on*/) {}
  virtual void playUltimateKeyActive() {}
  virtual void resumeUltimateKeyLoop() {}
  virtual void playDriveUltimateKeyActive() {}
  // After loading; the base stops the layout (not playing, frame 0).
  virtual void setup();
  virtual const char* labelName(std::int32_t state) const;
  // r in (0, 1): 0.97 at most and 0.03 at least; any other r unchanged.
  virtual float displayRatio(float r) const;

  // One loading step; true once ready (at once without a layout).
  bool updateLoad();
  void playLabelState(std::int32_t state, bool loop);

  void setEnabled(bool enabled) { enabled_ = enabled; }
  void setShown(bool shown) { shown_ = shown; }
  void setBuff(bool buff) { buff_ = buff; }
  bool isEnabled() const { return enabled_; }
  bool isShown() const { return shown_; }
  bool hasBuff() const { return buff_; }
  float ratio() const { return ratio_; }
  float prevRatio() const { return prevRatio_; }
  std::int32_t labelState() const { return labelState_; }
  bool flashCycled() const { return flashCycled_; }
  ovn::D2aTask* layout() const { return layout_; }

  // value / maximum; 0 for a maximum of 0 or less or a quotient that is
  // not finite.
  static float gaugeRatio(float value, float maximum);
  // The panel's origin ((0, 0) without a panel) and whether it is held.
  static void panelOrigin(float out[2]);
  static bool isPanelHeld();

protected:
  // Moves ratio_ to prevRatio_ and stores the new ratio.
  void takeRatio(float ratio) {
    prevRatio_ = ratio_;
    ratio_ = ratio;
  }
  // The bar's start and end colours into the keys at the given frames;
  // endFrame < 0 leaves the end alone.
  void applyColourRule(std::int32_t startFrame, std::int32_t endFrame);
  // labelState_ 2, 3 or 4.
  bool isFlashing() const { return labelState_ >= kLabelInFlash && labelState_ <= kLabelOutFlash; }

  ovn::D2aTask* layout_;
  std::int32_t loadStep_ = 0;
  std::int32_t labelState_ = 0;
  bool enabled_ = false;
  bool shown_ = true;
  bool flashCycled_ = false;
  bool buff_ = false;
  float ratio_ = 0.0f;
  float prevRatio_ = 0.0f;
};

class HudHPGaugeD2a final : public HudGaugeD2a {
public:
  static constexpr const char* kTag = "HudHPGaugeD2a";
  static constexpr std::int32_t kDamageIdle = 0;
  static constexpr std::int32_t kDamageHolding = 1;
  static constexpr std::int32_t kDamageDraining = 2;
  static constexpr float kHoldSeconds = 3.0f;
  static constexpr float kDrainSeconds = 1.0f;

  explicit HudHPGaugeD2a(ovn::D2aTask* layout) : HudGaugeD2a(layout) {}
  void update(float dt) override;
  void setup() override;
  const char* labelName(std::int32_t state) const override;

  std::int32_t damageState() const { return damageState_; }
  float damageTimer() const { return damageTimer_; }
  float damageRatio() const { return damageRatio_; }

private:
  void damageStep(float dt);
  void drawBar();

  std::int32_t damageState_ = kDamageIdle;
  float damageTimer_ = 0.0f;
  float damageRatio_ = 0.0f;
  float damageStart_ = 0.0f;
};

class HudDriveGaugeD2a final : public HudGaugeD2a {
public:
  static constexpr const char* kTag = "HudDriveGaugeD2a";
  enum Slot : std::int32_t { kFullA, kFullB, kDrainC, kDrainD, kDriveStart, kDriveUltimate, kBuffG, kBuffH, kSlotCount };

  explicit HudDriveGaugeD2a(ovn::D2aTask* layout);
  ~HudDriveGaugeD2a() override;
  void update(float dt) override;
  void stopEffects() override;
  void setDriveMode(bool on) override;
  void playDriveUltimateKeyActive() override;
  void setup() override;
  const char* labelName(std::int32_t state) const override;

  void setOverdriveEnabled(bool enabled) { overdriveEnabled_ = enabled; }
  void setDriveUltimateEnabled(bool enabled) { driveUltimateEnabled_ = enabled; }
  bool isDriveMode() const { return driveMode_; }
  bool isDriveUltimateUsed() const { return driveUltimateUsed_; }
  bool isOverdriveEnabled() const { return overdriveEnabled_; }
  bool isDriveUltimateEnabled() const { return driveUltimateEnabled_; }
  const HudEffectSlot& slot(std::int32_t index) const { return slots_[index]; }
  ButtonHelp* driveKeyHelp() const { return driveKeyHelp_; }
  ButtonHelp* driveUltimateKeyHelp() const { return driveUltimateKeyHelp_; }
  ButtonHelp* ultimateMessage() const { return ultimateMessage_; }

private:
  void effectStep(float dt);
  void placeSlots();
  void keyHelpStep();

  bool driveUltimateUsed_ = false;
  bool driveMode_ = false;
  bool fullEffectOn_ = false;
  bool drainEffectOn_ = false;
  bool overdriveEnabled_ = true;
  bool driveUltimateEnabled_ = true;
  HudEffectSlot slots_[kSlotCount];
  ButtonHelp* driveKeyHelp_ = nullptr;
  ButtonHelp* driveUltimateKeyHelp_ = nullptr;
  ButtonHelp* ultimateMessage_ = nullptr;
};

class HudUltimateGaugeD2a final : public HudGaugeD2a {
public:
  static constexpr const char* kTag = "HudUltimateGaugeD2a";
  enum Slot : std::int32_t { kFullA, kFullB, kBuffC, kBuffD, kUltimateStart, kSlotCount };
  static constexpr float kFirstGlowSeconds = 0.6666667f;

  explicit HudUltimateGaugeD2a(ovn::D2aTask* layout);
  ~HudUltimateGaugeD2a() override;
  void update(float dt) override;
  void stopEffects() override;
  void playUltimateKeyActive() override;
  void resumeUltimateKeyLoop() override;
  void setup() override;
  const char* labelName(std::int32_t state) const override;

  void setUltimateEnabled(bool enabled) { ultimateEnabled_ = enabled; }
  bool isUltimateEnabled() const { return ultimateEnabled_; }
  bool isUltimateUsed() const { return ultimateUsed_; }
  float glowTimer() const { return glowTimer_; }
  const HudEffectSlot& slot(std::int32_t index) const { return slots_[index]; }
  ButtonHelp* ultimateKeyHelp() const { return ultimateKeyHelp_; }

private:
  void effectStep(float dt);
  void placeSlots();

  bool ultimateUsed_ = false;
  float glowTimer_ = 0.0f;
  bool ultimateEnabled_ = true;
  HudEffectSlot slots_[kSlotCount];
  ButtonHelp* ultimateKeyHelp_ = nullptr;
};

}  // namespace vask
