#pragma once
// Event3dModel: a model loaded for the scene only (kind 6), made from a
// "Model" sequence's file and id, or from a "Gimmick", "Gadget" or "Joint"
// sequence whose target is a ".mdl" file. Shared by the "Model" sequences
// of the same file and id.
//
// The model is made while the scene prepares (load chooses the file,
// isLoading steps the load: loadState 0 to 3) and deleted by release; it
// holds the motions the scene's actions name, in the order they were
// registered (motion slot = registration index). The drawn orientation is
// that of the matrix begin and setMatrix set; setRotation only stores the
// angles. The model's world matrix each update: the matrix's rows scaled
// by scale (times the "Reference" joint's motion scale), the position as
// translation.
//
// Threads: as Event3dActor.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "game/event/event3d/event3d_actor.h"

namespace vask {

class Event3dModel : public Event3dActor {
public:
  // The master models a player's scene shows in the player's gender: the
  // chara id 302 with the female file, else 301 with the file as named.
  static constexpr std::int32_t kCharaIdFemale = 302;
  static constexpr std::int32_t kCharaIdMale = 301;
  // The model of an automatic assignment of 1.
  static constexpr const char* kAutoAssignModel = "OB1000.mdl";
  static constexpr std::uint32_t kFileCapacity = 255;

  struct MotionEntry {
    std::int32_t motionId = -1;  // the model's motion slot
    ovn::SimpleString name;
    std::uint32_t nameId = 0;
    std::int32_t flag = 0;  // the model's no-interpolation switch
  };

  Event3dModel(Event3dTask* task, const char* file, std::int32_t id);
  ~Event3dModel() override;

  bool matches(const char* kindWord, const char* /*target*/, const char* file, const char* /*file2*/,
               const char* /*file3*/, std::int32_t id) const override {
    return event3dTextEquals(kindWord, "Model") && event3dTextEquals(file, file_.c_str()) && id == id_;
  }
  void load() override;
  // Deletes the model (every effect of the actor stopped at once); a later
  // load builds it again.
  void release() override;
  // One step of the load; true until the model is loaded.
  bool isLoading() override;
  void begin(const Vector4& position, const Vector4& rotation) override;
  // Bit 0: the model's shadow (on initially).
  void setFlags(std::int32_t flags) override { modelOption_ = (flags & 1) != 0; }
  // A null or empty name does nothing; a name listed already is not added
  // again.
  // A stage model's motion becomes the motion of the cut being read.
  void addMotion(const char* name, std::int32_t flag) override;
  void setMotionSetFile(const char* file) override { motionSetFile_.assignCStr(file); }
  void update(float dt) override;
  void draw(float dt) override;
  void setPosition(const Vector4& position) override { position_ = position; }
  void setRotation(const Vector4& angles) override { rotation_ = angles; }
  void setScale(const Vector4& scale) override { scale_ = scale; }
  void setMatrix(const Matrix4& matrix) override { matrix_ = matrix; }
  void setVisible(bool visible) override { visible_ = visible; }
  Vector4 getPosition() const override { return position_; }
  Vector4 getRotation() const override { return rotation_; }
  Vector4 getScale() const override { return scale_; }
  bool isVisible() const override { return visible_; }
  // A registered motion with a slot: the model plays it on layer, then the
  // controller's cross-fade takes poseBlendTime and the layer speed.
  void playMotion(std::int32_t layer, float blend, const char* name, float poseBlendTime, float speed,
                  float firstFrame, float lastFrame, bool loop, bool force) override;
  void stopMotion(std::int32_t layer) override;
  void setReferenceEnabled(bool enabled) override { referenceEnabled_ = enabled; }
  // The effect (name without its extension) following the model, at the
  // offset; -1 without the effect pool, the effect or the model.
  std::int32_t playEffect(const char* effect, const Vector4& position, const Vector4& rotation, float scale,
                          bool oneShot, float firstFrame) override;
  void setEffectPaused(std::int32_t id, bool paused) override;
  AnimatedModel* getModel() override { return model_; }
  const AnimatedModel* getModelConst() const override { return model_; }

  // The placement matrix (orientation rows, translation row).
  const Matrix4* getWorldMatrix() const { return &matrix_; }

  // The model of "attach.mdl" (any extension or none) is its cut's stage
  // model: updated first, its motion is the cut's, the cut places actors
  // at its joints.
  bool isStageModel() const { return isStageModel_; }
  // A registered motion of that name id with a slot.
  bool hasMotion(std::uint32_t nameId) const;
  // Plays the motion from its start on layer 0, updates by the timer's
  // game delta and answers the joint's matrix; null without a model,
  // controller or joint.
  const Matrix4* poseAtJoint(const char* motion, const char* joint);

  // The file as the sequence names it, and with the ".mdl" extension.
  const ovn::SimpleString& file() const { return file_; }
  const ovn::SimpleString& fileName() const { return fileName_; }
  // Chosen by load: the model file and a skeleton file loaded beside it.
  const ovn::SimpleString& modelFile() const { return modelFile_; }
  const ovn::SimpleString& skeletonFile() const { return skeletonFile_; }
  std::uint32_t fileNameId() const { return fileNameId_; }
  std::uint32_t modelFileId() const { return modelFileId_; }
  std::int32_t id() const { return id_; }
  std::int32_t loadState() const { return loadState_; }
  std::int32_t referenceJoint() const { return referenceJoint_; }
  const ovn::SimpleVector<MotionEntry>& motions() const { return motions_; }
  const ovn::SimpleString& motionSetFile() const { return motionSetFile_; }
  // The option flags the model is made with (see isLoading).
  std::uint32_t modelFlags() const;

  // The file a name resolves to and its chara id (-1 when the name is kept
  // as it is).
  ovn::SimpleString resolveModelFile(const char* name, std::int32_t& charaId) const;

private:
  void createModel();

  AnimatedModel* model_ = nullptr;  // owned
  ovn::SimpleString file_;
  ovn::SimpleString fileName_;
  ovn::SimpleString modelFile_;
  ovn::SimpleString skeletonFile_;
  std::uint32_t fileNameId_ = 0;
  std::uint32_t modelFileId_ = 0;
  bool visible_ = false;
  Vector4 position_{};
  Vector4 rotation_{};
  Vector4 scale_{1.0f, 1.0f, 1.0f, 0.0f};
  Matrix4 matrix_ = ovn::math::matrixIdentity();
  ovn::SimpleVector<MotionEntry> motions_;
  std::int32_t id_ = 0;
  std::int32_t referenceJoint_ = -1;
  bool referenceEnabled_ = false;
  bool isStageModel_ = false;
  ovn::SimpleString motionSetFile_;
  std::int32_t loadState_ = 0;
  bool modelOption_ = true;
};

}  // namespace vask
