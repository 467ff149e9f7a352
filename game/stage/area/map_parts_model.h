#pragma once
// MapPartsModel: the map part of the three model kinds, MODEL (ground and
// scenery), SKY (the sky dome) and FAR (the far background). It owns one
// animated model and an optional illumination texture, reads its placement
// and behaviour from its property lines, and each frame re-places and draws
// the model: it may follow the camera ("PC_CONSTRAINT"), spin about its
// vertical axis ("ROTATION_TIME") and oscillate in position, scale and
// rotation ("ANM_TRANS", "ANM_SCALE", "ANM_ROTATION").
//
// Properties (keys may carry the kind's prefix "GROUND_", "SKY_" or "FAR_"):
// POSITION x y z; SCALE x y z; ROTATION x y z (degrees); PC_CONSTRAINT "XZ"
// or "XYZ"; ROTATION_TIME seconds per turn; ANM_TRANS x y z period time;
// ANM_SCALE ax ay az bx by bz period time; ANM_ROTATION x y z (degrees)
// period time; CUBE; HIDE_FLOOR stage names; BLOOD_TEMPLE "TRUE"/"FALSE";
// PRIORITY p; NO_CAST_SHADOW; SH_INDEX n; ILLUMINATION texture (read at
// construction). A missing value reads as 0; a period not above 0.000001
// leaves its animation off.
//
// Set-up: while an area loader exists, at most one map model steps its
// model set-up per frame (the loader's frame token). A model or texture
// that fails to load counts as loaded: the part becomes ready and draws
// what it has.
//
// Threads: constructed, queried and given its properties on the task
// tree's thread; draw runs on a distribution thread and touches only this
// part and its model, reading camera view 0's eye (not written while the
// tree draws).

#include <cstdint>

#include "engine/render/resource/texture.h"
#include "game/resource/animated_model.h"
#include "game/stage/area/map_parts.h"

namespace vask {

class MapPartsModel final : public MapPartsBase {
public:
  // Bits of flags().
  static constexpr std::uint32_t kFlagBloodTemple = 0x1;
  static constexpr std::uint32_t kFlagHideFloor = 0x2;
  static constexpr std::uint32_t kFlagCube = 0x4;
  // Option words of the model: low-quality models, MODEL, SKY and FAR.
  static constexpr std::uint32_t kModelOptionsLow = 0x4001;
  static constexpr std::uint32_t kModelOptionsGround = 0x4003;
  static constexpr std::uint32_t kModelOptionsSky = 0x4801;

  struct Oscillation {
    ovn::math::Vector4 amplitude;  // ANM_TRANS and ANM_ROTATION (radians)
    ovn::math::Vector4 a{1.0f, 1.0f, 1.0f, 0.0f};  // ANM_SCALE
    ovn::math::Vector4 b{1.0f, 1.0f, 1.0f, 0.0f};
    float period = 0.0f;  // seconds
    float time = 0.0f;    // seconds
    bool enabled = false;
  };

  // kind is MAP_PART_MODEL, MAP_PART_SKY or MAP_PART_FAR; reader stands
  // after the keyword: the next field is the model path.
  MapPartsModel(ovn::TaskBase* owner, MapPartKind kind, MapFileReader& reader);
  ~MapPartsModel() override;

  bool query() override;
  void draw(float dt) override;
  const char* getResourceName() const override { return modelPath_; }
  void parseProperties(MapFileReader& reader) override;
  // The model is placed again by the new transform.
  void onTransformChanged() override { place(pcConstraint_ != 0); }
  // The model is still loading or setting up.
  bool isModelLoading() { return model_.update(); }

  // The model's visibility switch "SET_SENKETU" or "SET_FLOOR"; false when
  // the model has no such switch.
  bool setBloodVisible(bool on);
  bool setFloorVisible(bool on);
  bool isBloodTemple() const { return (flags_ & kFlagBloodTemple) != 0; }
  bool isFloorHidden() const { return (flags_ & kFlagHideFloor) != 0; }

  // ---- What the map reads and writes ----
  bool visible_ = true;
  bool savedVisible_ = true;
  bool cubeVisible_ = true;
  std::uint64_t blendPrevious_ = 0;
  std::uint64_t blendCurrent_ = 0;
  float blendDuration_ = 1.0f;
  float blendElapsed_ = 1.0f;
  std::int32_t shIndex_ = 0;

  AnimatedModel& model() { return model_; }
  std::uint32_t flags() const { return flags_; }
  float priority() const { return priority_; }
  float boundRadius() const { return boundRadius_; }
  bool isSetUp() const { return setupDone_; }
  const ovn::math::Vector4& position() const { return position_; }
  const ovn::math::Vector4& scale() const { return scale_; }
  const ovn::math::Vector4& rotation() const { return rotation_; }
  float rotationTime() const { return rotationTime_; }
  std::int32_t pcConstraint() const { return pcConstraint_; }
  const Oscillation& anmTrans() const { return anmTrans_; }
  const Oscillation& anmScale() const { return anmScale_; }
  const Oscillation& anmRotation() const { return anmRotation_; }
  const ovn::Texture& illumination() const { return illumination_; }
  bool castsShadow() const { return model_.model().drawShadow_; }

private:
  // The record's prefix for this kind.
  const char* keyPrefix() const;
  // The placement without oscillation: S(scale) R(rotation) translated by
  // the position, times the map's transform (the position replaces the
  // translation when constrained).
  void place(bool constrained);

  AnimatedModel model_;
  bool setupDone_ = false;
  bool placed_ = false;  // bounds taken on the frame the part became ready
  float priority_;
  float boundRadius_ = 0.0f;
  std::uint32_t flags_ = 0;
  ovn::math::Vector4 position_{0.0f, 0.0f, 0.0f, 0.0f};
  ovn::math::Vector4 scale_{1.0f, 1.0f, 1.0f, 0.0f};
  ovn::math::Vector4 rotation_{0.0f, 0.0f, 0.0f, 0.0f};  // radians
  ovn::Texture illumination_;
  float rotationTime_ = 0.0f;
  std::int32_t pcConstraint_ = 0;
  Oscillation anmTrans_;
  Oscillation anmScale_;
  Oscillation anmRotation_;
  char modelPath_[256] = {};
};

}  // namespace vask
