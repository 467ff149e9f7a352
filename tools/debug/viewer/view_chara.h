#pragma once
// ViewChara (tag "ViewChara"): the resource viewer's view of a character
// definition file (kind 10). It makes a character actor (ViewCharaChara)
// that loads the character with its model and motions, keeps it at the
// view's position and rotation, plays its motions on animation layer 0
// (a motion that ends restarts the view, so motions loop), follows a parent
// view's joint and speed when one is chosen, and offers a panel: motion
// choice, normal or frame-step play, pause, speed, frame position, restart,
// a pulsing joint marker, the model's parts, the skeleton's nodes, the
// parent selectors and the "apply reference" flags. While it is the current
// view its model is the render configuration's character-light target.
// Motion files ("mtb", "amtb") dropped on it are claimed: no view opens.
//
// Loaded motions: the model's motion slots 0 .. motionSlotCount - 1 in slot
// order, counting those whose motion data is present.
//
// Each view also owns a MotionPlayList, a list of motions with blend
// parameters, which nothing in the viewer fills.
//
// Threads: the task tree's thread (the panel too).

#include <cstdint>

#include "engine/core/shared_block.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "game/actor/actor_simple_model.h"
#include "tools/debug/viewer/view_common.h"

namespace ovn {

class ImguiNode;
class Model;
class Viewer;

// The character of a character view: a model actor of category 0, kind id
// 10003, every model slot made; it registers no states (it shows itself).
class ViewCharaChara final : public vask::ActorSimpleModel {
public:
  static constexpr const char* kTag = "ViewCharaChara";
  static constexpr std::int32_t kKindId = 10003;

  ViewCharaChara(TaskBase* parent, const char* path);
  ~ViewCharaChara() override;

  std::int32_t getType() const override { return 2; }
  // No states: the actor is shown and controllable.
  void registerStates() override;
};

struct MotionPlayListEntry {
  std::int32_t motionId = 0;
  float blend = 0.0f;
  float blendSpeed = 0.15f;
  float startOffset = 0.0f;
  float endFrame = 0.0f;
};

// A list of motions with blend parameters for a character (tag
// "MotionPlayList"), a child task of its view.
class MotionPlayList final : public TaskBase {
public:
  static constexpr const char* kTag = "MotionPlayList";

  MotionPlayList(TaskBase* parent, vask::AnimatedModel* model);
  ~MotionPlayList() override;

  bool query() override { return true; }

  // The model's layer-0 motion as a new entry (nothing without motions or
  // a motion playing).
  void addCurrentMotion();
  // Plays entry n on layer 0 with its blend (not forced); nothing outside
  // the list.
  void playEntry(std::int32_t n);
  // playing = on, stopped = !on; returns !on.
  bool setPlaying(bool on);
  std::int32_t loadedIndexOf(std::int32_t slot) const;
  // The list as debug text (nothing while the viewer's tool window exists).
  void drawList();

  std::uint32_t count() const { return entries_.count(); }
  const MotionPlayListEntry& entry(std::uint32_t i) const { return entries_[i]; }
  void setModel(vask::AnimatedModel* model) { model_ = model; }
  bool isPlaying() const { return playing_ != 0; }

private:
  vask::AnimatedModel* model_ = nullptr;
  SimpleVector<MotionPlayListEntry> entries_;
  std::int32_t playingIndex_ = 0;
  std::int32_t listPosition_ = 0;
  std::int32_t column_ = 0;
  std::uint8_t editing_ = 0;
  std::uint8_t playing_ = 0;
  std::int32_t cursor_ = 0;
  std::uint8_t stopped_ = 0;
};

class ViewChara final : public ViewCommon {
public:
  static constexpr const char* kTag = "ViewChara";
  static constexpr std::int32_t kKind = 10;
  static constexpr std::int32_t kMaxMotions = 256;
  static constexpr std::int32_t kMaxBones = 256;
  static constexpr std::int32_t kMaxParts = 64;
  static constexpr std::uint32_t kReferenceFlags = 0xE0000000u;
  static constexpr std::uint32_t kMarkerColor = 0xFFFF00F0u;

  // The view as a child of viewer; null for a null viewer.
  static ViewCommon* create(Viewer* viewer, const char* path);

  ViewChara(TaskBase* parent, const char* path);
  // Removes the character from the actor manager.
  ~ViewChara() override;

  // Ready once the play list is: activates the character, starts the
  // chosen motion and lets the actor containers run again.
  bool query() override;
  // The marker's pulse, the first placement once the character is set up.
  void execute(float dt) override;
  // Follows the parent view (speed, joint); a motion at its end restarts.
  void postExecute(float dt) override;

  // ---- View operations ----
  bool canOpen(const std::string& path, bool insert, std::int32_t index) override;
  bool openInView(const std::string& path) override;
  // While the character-light switch is on: this model becomes the target.
  void updateCurrent(std::int32_t row) override;
  // The "apply reference" flags (no label).
  void drawCurrent(std::int32_t row) override;
  // Placement, frame 0, unpaused, hold flag off.
  void restart() override;
  math::Vector4 getPosition() const override { return position_; }
  void setPosition(const math::Vector4& position) override;
  math::Vector4 getRotation() const override { return rotation_; }
  void setRotation(const math::Vector4& rotation) override;
  vask::AnimatedModel* getModel() const override;
  void selectMotion(std::int32_t entry) override;
  void saveSettings(XmlElement* element) override;
  void showPanel() override;

  void applyPlacement();
  // Loaded-motion index of slot s (-1 outside the slots), and the slot of
  // the n-th loaded motion (-1 when none).
  std::int32_t loadedIndexOf(std::int32_t slot) const;
  std::int32_t slotOfLoadedIndex(std::int32_t n) const;
  std::int32_t loadedMotionCount() const;

  // ---- The panel's changes (a tool window that implements the widgets
  // calls them; public for a host that drives the view) ----
  void onMotionChosen();
  void onPlayModeChanged();
  void onPauseChanged();
  void onSpeedChanged();
  void onSpeedReset();
  // A frame position stepped past either end wraps to the other one (the
  // character re-placed); then it becomes the layer's frame.
  void onFramePositionChanged();
  // The frame-step wrap: below 0 to end, above end to 0 (wrapped set),
  // anything else kept.
  static std::int32_t wrapFramePosition(std::int32_t position, std::int32_t end, bool& wrapped);
  void onPartChosen();
  void onBoneChosen();
  void onNodesChanged();

  void setPlayMode(std::int32_t mode) { playMode_ = mode; }
  void setFramePosition(std::int32_t frame) { framePosition_ = frame; }
  void setSkipFrames(std::int32_t frames) { skipFrames_ = frames; }
  void setPaused(bool paused) { paused_ = paused ? 1 : 0; }
  void setSpeed(float speed) { speed_ = speed; }
  void setMotionChoice(std::int32_t choice) { motionChoice_ = choice; }
  void setPartChoice(std::int32_t choice) { partChoice_ = choice; }
  void setBoneChoice(std::int32_t choice) { boneChoice_ = choice; }
  void setApplyReference(bool on) { applyReference_ = on ? 1 : 0; }
  void setShowNodes(bool on) { showNodes_ = on ? 1 : 0; }

  // The character while it exists (null once the manager or the tree let
  // it go, or when the view has none).
  ViewCharaChara* chara() const { return character(); }
  MotionPlayList* playList() const { return playList_; }
  std::int32_t playMode() const { return playMode_; }
  std::int32_t framePosition() const { return framePosition_; }
  bool paused() const { return paused_ != 0; }
  float speed() const { return speed_; }
  std::int32_t markerBone() const { return markerBone_; }
  float markerPhase() const { return markerPhase_; }
  bool placed() const { return placed_ != 0; }
  const char* const* motionNames() const { return motionNames_; }
  const char* const* partNames() const { return partNames_; }

private:
  void showMotionSelector(vask::AnimatedModel& model);
  void showPartSelector(vask::AnimatedModel& model);
  void showBoneSelector(vask::AnimatedModel& model);
  // Starts motion slot on layer 0, forced.
  void startMotion(std::int32_t slot);
  ViewCharaChara* character() const;

  ViewCharaChara* chara_ = nullptr;
  WeakHandle charaHandle_;
  // The model this view made the character-light target.
  Model* lightTarget_ = nullptr;
  math::Vector4 position_{};
  math::Vector4 rotation_{};
  math::Vector4 scale_{1.0f, 1.0f, 1.0f, 0.0f};
  std::uint8_t paused_ = 0;
  std::int32_t motionEntry_ = 0;
  float speed_ = 1.0f;
  std::int32_t markerBone_ = -1;
  float markerPhase_ = 0.0f;
  MotionPlayList* playList_ = nullptr;
  std::uint8_t applyReference_ = 1;
  std::uint8_t showNodes_ = 0;
  std::int32_t framePosition_ = 0;
  std::int32_t skipFrames_ = 1;
  std::int32_t playMode_ = 0;
  const char* motionNames_[kMaxMotions] = {};
  std::int32_t motionChoice_ = 0;
  std::uint8_t motionNamesBuilt_ = 0;
  const char* boneNames_[kMaxBones] = {};
  std::int32_t boneChoice_ = 0;
  std::uint8_t boneNamesBuilt_ = 0;
  std::uint8_t markerVisible_ = 0;
  const char* partNames_[kMaxParts] = {};
  std::int32_t partChoice_ = 0;
  std::uint8_t partNamesBuilt_ = 0;
  std::uint8_t placed_ = 0;
  ImguiNode* frameStepHandle_ = nullptr;
};

}  // namespace ovn
