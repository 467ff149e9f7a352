#pragma once
// The resource viewer's model views:
//   ViewModel (kind 1, ".mdl"): an animated model of the model file; motion
//     files (".mtb", ".amtb") and a skeleton (".skl") opened while it is the
//     current view go into it. The last motion loaded plays once ready (an
//     ".amtb" on layer 3, over the motion of layer 0);
//     the panel chooses a motion, pauses it (layers 0, 3 and 8 at speed 0),
//     sets the speed, flips the model's parts, marks a joint, hangs the
//     model on a parent view's joint and shows the skeleton's nodes.
//   ViewUtilityModel (kind 11, ".uchr"): the model a utility-model file
//     names with its motions (their names through the motion table), its
//     first motion playing, placed at the file's scale.
//
// Settings of ViewModel in the viewer's configuration: "position",
// "rotation", "skeleton" (a file name; "default" loads none), "motionList"
// (one "motion" child per motion slot, a file name without directory and
// extension: "resource/common/motion/<name>.mtb") and "motionId".
//
// Threads: the task tree's thread.

#include <cstdint>
#include <string>

#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "game/resource/animated_model.h"
#include "tools/debug/viewer/view_common.h"

namespace vask {
class UtilityModel;
}

namespace ovn {

class Viewer;

class ViewModel final : public ViewCommon {
public:
  static constexpr const char* kTag = "ViewModel";
  static constexpr std::int32_t kKind = 1;
  static constexpr std::int32_t kMaxMotions = 256;
  static constexpr std::int32_t kMaxBones = 256;
  static constexpr std::int32_t kMaxParts = 64;
  static constexpr std::uint32_t kMarkerColor = 0xFFFF00F0u;
  static constexpr float kMarkerPeriod = 0.5f;
  // The layers whose speed the view sets.
  static constexpr std::int32_t kSpeedLayers[] = {0, 3, 8};
  // The layer an additive motion (".amtb") starts on.
  static constexpr std::int32_t kAdditiveLayer = 3;
  static constexpr const char* kDefaultSkeleton = "default";
  static constexpr const char* kSkeletonPath = "resource/target/win/skeleton/%s";
  static constexpr const char* kMotionPath = "resource/common/motion/%s.mtb";

  static ViewCommon* create(Viewer* viewer, const char* path);

  ViewModel(TaskBase* parent, const char* path);
  ~ViewModel() override;

  // Ready once the model no longer loads.
  bool query() override;
  void execute(float dt) override;
  void draw(float dt) override;

  bool canOpen(const std::string& path, bool insert, std::int32_t index) override;
  // A motion goes into the next slot, a skeleton replaces the model's;
  // refused (false) while loaded motions wait to be applied.
  bool openInView(const std::string& path) override;
  void updateCurrent(std::int32_t) override {}
  void drawCurrent(std::int32_t) override {}
  // Layer 0 from frame 0.
  void restart() override;
  // The translation of the model's world matrix (w 0).
  math::Vector4 getPosition() const override;
  void setPosition(const math::Vector4& position) override;
  math::Vector4 getRotation() const override { return rotation_; }
  void setRotation(const math::Vector4& rotation) override;
  vask::AnimatedModel* getModel() const override { return &model_; }
  void loadSettings(XmlElement* element) override;
  void saveSettings(XmlElement* element) override;
  void showPanel() override;

  // ---- Panel changes ----
  void onMotionChosen();
  void onPartChosen();
  void onBoneChosen();
  void onNodesChanged();
  void resetSpeed() { speed_ = 1.0f; }

  // The slot of the n-th loaded motion (-1 when none).
  std::int32_t slotOfLoadedIndex(std::int32_t n) const;
  std::int32_t loadedMotionCount() const;

  vask::AnimatedModel& model() const { return model_; }
  std::int32_t currentMotion() const { return currentMotion_; }
  std::int32_t nextMotionSlot() const { return nextMotionSlot_; }
  bool motionsPending() const { return motionsPending_ != 0; }
  const std::string& skeletonName() const { return skeletonName_; }
  const SimpleVector<std::string>& motionFiles() const { return motionFiles_; }
  bool pauseMotion() const { return pauseMotion_ != 0; }
  void setPauseMotion(bool on) { pauseMotion_ = on ? 1 : 0; }
  float speed() const { return speed_; }
  void setSpeed(float speed) { speed_ = speed; }
  bool applyReference() const { return applyReference_ != 0; }
  void setApplyReference(bool on) { applyReference_ = on ? 1 : 0; }
  std::int32_t partIndex() const { return partIndex_; }
  void setPartSelection(std::int32_t selection) { partSelection_ = selection; }
  void setBoneSelection(std::int32_t selection) { boneSelection_ = selection; }
  void setMotionSelection(std::int32_t selection) { motionSelection_ = selection; }
  std::int32_t boneIndex() const { return boneIndex_; }
  bool markerShown() const { return showMarker_ != 0; }
  float markerTime() const { return markerTime_; }
  // The "Capture" button: the request stays set for whoever takes it.
  void requestCapture() { captureRequest_ = 1; }
  bool captureRequested() const { return captureRequest_ != 0; }
  // The layer the next ready motions start on: 3 after an additive motion
  // (".amtb") so it plays over the base motion of layer 0, else 0.
  std::int32_t motionLayer() const { return motionLayer_; }

private:
  void applyMatrix(const math::Vector4& position);
  void showMotionSelector();
  void showPartSelector();
  void showBoneSelector();

  mutable vask::AnimatedModel model_;
  std::int32_t nextMotionSlot_ = 0;
  std::int32_t currentMotion_ = 0;
  std::uint8_t motionsPending_ = 0;
  std::int32_t motionLayer_ = 0;
  std::uint8_t skeletonLoading_ = 0;
  std::uint8_t pauseMotion_ = 0;
  std::uint8_t placed_ = 0;
  std::int32_t partIndex_ = -1;
  math::Vector4 position_{};
  math::Vector4 rotation_{};
  std::string skeletonName_ = kDefaultSkeleton;
  std::int32_t boneIndex_ = -1;
  float markerTime_ = 0.0f;
  SimpleVector<std::string> motionFiles_;
  std::uint8_t applyReference_ = 1;
  std::uint8_t captureRequest_ = 0;
  std::uint8_t showNodes_ = 0;
  const char* motionNames_[kMaxMotions] = {};
  std::int32_t motionSelection_ = 0;
  std::uint8_t motionNamesBuilt_ = 0;
  const char* boneNames_[kMaxBones] = {};
  std::int32_t boneSelection_ = 0;
  std::uint8_t boneNamesBuilt_ = 0;
  std::uint8_t showMarker_ = 0;
  const char* partNames_[kMaxParts] = {};
  std::int32_t partSelection_ = 0;
  std::uint8_t partNamesBuilt_ = 0;
  float speed_ = 1.0f;
};

class ViewUtilityModel final : public ViewCommon {
public:
  static constexpr const char* kTag = "ViewUtilityModel";
  static constexpr std::int32_t kKind = 11;
  static constexpr std::int32_t kOptions = 60;

  static ViewCommon* create(Viewer* viewer, const char* path);

  ViewUtilityModel(TaskBase* parent, const char* path);
  ~ViewUtilityModel() override;

  // Ready once the set is built; its first motion then plays.
  bool query() override;
  // Placed on the parent's joint, else at the set's scale; one frame.
  void execute(float dt) override;
  void draw(float dt) override;

  void updateCurrent(std::int32_t) override {}
  void drawCurrent(std::int32_t) override {}
  vask::AnimatedModel* getModel() const override;
  void showPanel() override;

  vask::UtilityModel* utilityModel() const { return utility_; }

private:
  vask::UtilityModel* utility_ = nullptr;
};

}  // namespace ovn
