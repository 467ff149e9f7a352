#pragma once
// GalleryViewerController: the gallery's 3D viewer of one playable
// character, in front of the menus' 3D background. The hero action page
// makes it with its motion list, the basecamp's costume page without.
//
// spawnHero has the actor manager make a mob named "ViewerHero" (spawn
// flags 2049) for the character and costume; once it is set up the viewer
// places it by the height of its "Head" joint, so that characters of every
// size are framed alike (t = 1 - (3 - head) / 1.7 held to 0..1: a head at
// 1.3 or below stands at depth 0, one at 3.0 or above at depth -2), turns
// it towards the background's camera, plays its idle motion (or the listed
// motion) and shows it a frame later. From then on the right stick turns it
// (a full turn a second at full deflection) and raises or lowers it, and the
// tab keys move it nearer (previous) or farther (next), within limits that
// follow t; in camera mode 0 the model keeps its place on screen as it
// moves in depth.
//
// States: 0 nothing shown, 1 loading, 2 placing, 3 showing, 4 running.
// Camera modes: 0 the list beside the model (background kind 2, the
// camera shifted to x -0.72), 1 the model centred (kind 3).
//
// The background manager is looked up at each use (the menu scene that
// owns it may end first); without it the camera stands at the origin: the
// model is placed at y -0.83, x 0.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/shared_block.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "game/actor/motion_sequence_player.h"

namespace vask {

class ActorSimpleModel;

class GalleryViewerController : public ovn::TaskBase {
public:
  using Vector4 = ovn::math::Vector4;

  enum State : std::int32_t { kStateNone = 0, kStateLoading = 1, kStatePlacing = 2, kStateShowing = 3, kStateRunning = 4 };
  static constexpr const char* kActorName = "ViewerHero";
  static constexpr std::uint32_t kSpawnFlags = 2049;
  static constexpr float kBaseHeight = -0.83f;
  static constexpr float kListCameraX = -0.72f;
  static constexpr float kBackgroundDepth = -15.3f;

  // The viewer as a child of parent (tag "GalleryViewerController"); null
  // without a parent.
  static GalleryViewerController* create(ovn::TaskBase* parent, std::int32_t cameraMode, bool useMotionList);

  // Takes the menus' background manager (or makes one under parent) and
  // the actor manager (made when none exists).
  GalleryViewerController(ovn::TaskBase* parent, std::int32_t cameraMode, bool useMotionList);
  ~GalleryViewerController() override;

  // The actor shown goes; then, with the hero database, the character in
  // that costume comes as "ViewerHero" (state 1), its listed motions read
  // from the gallery database.
  void spawnHero(std::int32_t charaId, std::int32_t costume);
  void despawnHero();
  // Plays the listed motion at index; an index outside the list is ignored.
  void playMotionAt(std::int32_t index);
  // States 1 to 3: pages wait for it before fading in.
  bool isSettingUp() const { return state_ >= kStateLoading && state_ <= kStateShowing; }
  std::int32_t getCameraMode() const { return cameraMode_; }
  // Only with a live actor (see the file comment).
  void setCameraMode(std::int32_t mode);
  // The background of the mode (0 kind 2, 1 kind 3, another kind 2) at
  // once / the background manager's camera reset; nothing without one.
  void setBackgroundForMode(std::int32_t mode);
  void resetBackground();

  // Ready once its children are.
  bool query() override;
  void execute(float dt) override;

  // The background kind of a camera mode.
  static std::int32_t backgroundKindOf(std::int32_t mode) { return mode == 1 ? 3 : 2; }
  // The size factor of a head height.
  static float sizeFactorOf(float headHeight);

  std::int32_t state() const { return state_; }
  std::int32_t costume() const { return costume_; }
  float headHeight() const { return headHeight_; }
  std::int32_t motionIndex() const { return motionIndex_; }
  const ovn::SimpleVector<ovn::SimpleString>& motionNames() const { return motionNames_; }
  ActorSimpleModel* actor() const;
  const ovn::WeakHandle& actorHandle() const { return actor_; }
  // The height and depth limits of the present size factor.
  float lowestHeight() const;
  float highestHeight() const;
  float nearestDepth() const;
  float farthestDepth() const;

private:
  void collectMotions(std::int32_t charaId);
  void placeHero();
  void updateControl(float dt);
  void removeActor();
  Vector4 cameraEye() const;
  float depthCorrectedX(float z) const;
  float angleToCamera() const;
  float sizeFactor() const { return sizeFactorOf(headHeight_); }

  ovn::WeakHandle actor_;
  std::int32_t state_ = kStateNone;
  std::int32_t cameraMode_ = 0;
  ovn::SimpleVector<ovn::SimpleString> motionNames_;
  std::int32_t costume_ = 0;
  float headHeight_ = 0.0f;
  float heightSlope_ = -0.2f;
  float depthSlope_ = -2.0f;
  float lowestBase_ = -1.4f;
  float highestBase_ = -0.1f;
  float nearestBase_ = -3.0f;
  float farthestBase_ = 3.2f;
  MotionSequencePlayer motionPlayer_;
  std::int32_t motionIndex_ = 0;
  std::uint8_t useMotionList_ = 0;
};

}  // namespace vask
