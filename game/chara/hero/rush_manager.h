#pragma once
// RushManager: the referee of a rush, a staged one-on-one between two
// heroes. One task (tag "RushManager") that the battle scene creates for an
// offline battle; it lives until the stage's tasks are destroyed.
//
// Two modes. Mode 1, the rush: the player's hero struck another hero; the
// player has a short window to answer with one press, then up to ten bouts
// (0 to 9) are played in which he must reach the bout's number of presses,
// the last one always the finishing bout "RUSH_04_F". Mode 2, the clash:
// one timed bout in which the player's presses are compared with presses
// the game makes for the other side at a fixed rate; ties go to the
// automatic side.
//
// Requests arrive as message 46 (ints [attacking hero, struck hero], values
// [mode]) and pile up until the next frame picks one opponent. The heroes
// play the rush in their rush-mode state and report by message (180068:
// ints [hero], values [done]; 180069: ints [hitting hero], bytes [hit]).
// A rush ends by 180068 with done set, by a hero disappearing (aborted), by
// an event (100001; aborted in the next frame) or by a missed answer.
//
// Every list a message carries is read only as far as it goes: a missing
// item reads as 0, which names no hero and no mode.
//
// The staging (rush_staging.cpp) presents what the referee decides: the
// manager's own animation camera unit "RUSH" frames the two heroes and
// eases around them toward a spot no wall hides; the heroes (and in a rush
// the player's allies) are placed face to face; sparks fly between them;
// the screen blurs radially at the answer; the view goes back to the
// player's camera at the end.
//
// Threads: the task tree's thread; the handler and execute never overlap.

#include <cstdint>

#include "engine/app/instance_task.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "game/camera/camera_unit.h"

namespace vask {

class ActorBase;

class RushManager final : public ovn::InstanceTask<RushManager> {
public:
  static constexpr const char* kTag = "RushManager";
  // The message categories it listens to: 0x1, 0x20 and 0x200.
  static constexpr std::int32_t kCategoryMask = 0x221;

  static constexpr std::int32_t kMessageRequest = 46;
  static constexpr std::int32_t kMessageAnswered = 47;
  static constexpr std::int32_t kMessageBoutsBegin = 48;
  static constexpr std::int32_t kMessageOver = 49;
  static constexpr std::int32_t kMessageStartValue = 74;
  static constexpr std::int32_t kMessageStageView = 75;
  static constexpr std::int32_t kMessageEventStart = 100001;
  static constexpr std::int32_t kMessageEventEnd = 100005;
  static constexpr std::int32_t kMessageBout = 180066;
  static constexpr std::int32_t kMessageBoutEnd = 180067;
  static constexpr std::int32_t kMessageMotionDone = 180068;
  static constexpr std::int32_t kMessageRushHit = 180069;
  static constexpr std::int32_t kMessageFinishStruck = 180070;
  static constexpr std::int32_t kMessageCamera = 180072;
  static constexpr std::int32_t kMessageClashWon = 180073;
  static constexpr std::int32_t kMessageClashLost = 180074;
  static constexpr std::int32_t kMessageViewBack = 180075;
  static constexpr std::int32_t kMessageCameraEffect = 180088;
  static constexpr std::int32_t kMessageCameraEffectStop = 180089;
  // The rush panel of the battle HUD.
  static constexpr std::int32_t kMessageRushStarted = 220121;
  static constexpr std::int32_t kMessageRushAnswered = 220122;
  static constexpr std::int32_t kMessagePress = 220123;
  static constexpr std::int32_t kMessageRushLastBout = 220124;
  static constexpr std::int32_t kMessageClashBegins = 220125;
  static constexpr std::int32_t kMessageClashProgress = 220126;
  static constexpr std::int32_t kMessageClashResult = 220127;

  static constexpr std::int32_t kModeRush = 1;
  static constexpr std::int32_t kModeClash = 2;
  // The last rush bout; a rush never counts past it.
  static constexpr std::int32_t kLastBout = 9;
  // Bouts that run longer than this in total end at the next judged bout.
  static constexpr float kRushTimeLimit = 20.0f;
  // The clash bout's time without a hero database.
  static constexpr float kDefaultClashTime = 7.0f;
  // The pad action a press is.
  static constexpr std::uint32_t kPressAction = 8;
  // HeroCommonParameter rows.
  static constexpr std::int32_t kCommonAnswerWindow = 36;
  static constexpr std::int32_t kCommonStartValue = 37;
  static constexpr std::int32_t kCommonFinishDamage = 38;
  // flags5 of the two heroes while the rush runs: the first hero gets both,
  // the second 0x200 (which also makes its pending item drop fall).
  static constexpr std::uint32_t kRushFirstMarks = 0x600;
  static constexpr std::uint32_t kRushStruckMark = 0x200;

  // States of the rush (state_).
  enum State : std::int32_t {
    kIdle = 0,
    kRushIntro = 1,
    kAnswerWindow = 2,
    kAnswered = 3,
    kBoutStart = 4,
    kRushBout = 5,
    kBoutJudged = 6,
    kClashIntro = 8,
    kClashWait = 9,
    kClashBout = 10,
    kClashOver = 11,
  };

  // Camera modes (cameraMode_): the columns of the camera parameters.
  enum CameraMode : std::int32_t {
    kCameraRush = 0,
    kCameraRushWithAllies = 1,
    kCameraClash = 2,
  };
  // The rush camera's placement, by camera mode where there are three; the
  // hero database's table "rushCamera" (three floats a row) replaces each
  // value it has a row for.
  struct CameraParameters {
    float startFov = 34.0f;                     // row 1, column 0: while the answer window runs
    float fov[3] = {34.0f, 34.0f, 34.0f};       // row 2
    float distance[3] = {7.0f, 7.0f, 7.0f};     // row 3: target to eye
    float height[3] = {1.0f, 1.0f, 1.0f};       // row 4: added to the eye
    float allyAngle = 70.0f;                    // row 5, column 1: degrees allies stand aside
    float followRate[3] = {0.2f, 0.2f, 0.2f};   // row 0, columns 0 and 2: per second
    float allyDistanceScale = 1.7f;             // on the distance with more than one ally
  };
  struct Ally {
    std::uint32_t nameId = 0;
    ovn::math::Vector4 position;
  };
  // The camera unit's priority, and the lowest chest height.
  static constexpr std::int32_t kCameraPriority = 7;
  static constexpr float kLowestChest = 0.5f;
  // Zoom factor of the rush camera while the answer is shown.
  static constexpr float kAnsweredZoom = 1.3f;

  static RushManager* createInstance(ovn::TaskBase* parent) { return createOnce(parent); }
  ~RushManager() override;

  // Attacks that never start a clash: the hero database's record of the
  // attack id has type 2, or the id lies in 175-179, 210-214, 225-229,
  // 410-414 or 560-564.
  static bool isClashExcludedAttack(std::int32_t attackId);

  void execute(float dt) override;

  std::int32_t getState() const { return state_; }
  std::int32_t getMode() const { return mode_; }
  std::uint32_t getFirstId() const { return firstId_; }
  std::uint32_t getSecondId() const { return secondId_; }
  std::int32_t getBout() const { return bout_; }
  std::int32_t getPresses() const { return presses_; }
  std::int32_t getPressesNeeded() const { return pressesNeeded_; }
  std::int32_t getAutoPresses() const { return autoPresses_; }
  float getAutoInterval() const { return autoInterval_; }
  float getBoutTime() const { return boutTime_; }
  float getElapsed() const { return elapsed_; }
  bool isFinishing() const { return finishing_ != 0; }
  bool isSuspended() const { return suspended_ != 0; }
  const ovn::SimpleVector<std::uint32_t>& getCandidates() const { return candidates_; }

  // ---- Staging ----
  const CameraUnitPtr& getCamera() const { return rushCamera_; }
  const CameraParameters& getCameraParameters() const { return cameraParameters_; }
  std::int32_t getCameraMode() const { return cameraMode_; }
  const ovn::math::Vector4& getCameraTarget() const { return cameraTarget_; }
  const ovn::math::Vector4& getCameraAngles() const { return cameraAngles_; }
  const ovn::math::Vector4& getHomeAngles() const { return homeAngles_; }
  float getCameraZoom() const { return cameraZoom_; }
  bool isCameraPlaced() const { return cameraPlaced_ != 0; }
  float getFirstChestHeight() const { return firstChestHeight_; }
  float getSecondChestHeight() const { return secondChestHeight_; }
  float getSparkCount() const { return sparkCount_; }
  float getSparkTimer() const { return sparkTimer_; }
  const ovn::SimpleVector<Ally>& getAllies() const { return allies_; }

  // Spine0's height above each hero's feet, at least kLowestChest.
  void measureChestHeights();
  // The rush camera takes the current view and switches on.
  void startRushCamera();
  // After the answer: both heroes, and beside the player's hero its
  // allies, stand for the bouts; the camera takes its place.
  void placeRushPair();
  void placeClashPair();
  void startClashCamera();
  // Every frame while a rush runs: the camera frames the heroes.
  void updateRushCamera(float dt);
  // The player's hero's own camera takes the view back (with the rush
  // camera's eye and target in a rush or when forced); only while the rush
  // camera is on.
  void handBackView(bool forced);
  void scheduleSparks();
  void runSparks(float dt);
  void launchGuardShot();
  // The radial blur centred where the point shows on the screen.
  void startRadialBlur(const ovn::math::Vector4& worldPosition);
  void shakeRushCamera(std::uint32_t shakeId);

private:
  friend class ovn::InstanceTask<RushManager>;
  explicit RushManager(ovn::TaskBase* parent);

  void onMessage(std::int32_t code, const void* data);
  bool start();
  void clearRequest();
  void answerSucceeded();
  void answerFailed();
  void boutsBegin();
  void clashBegin();
  void clashBout();
  void boutStart();
  void boutEnd(std::uint32_t heroId);
  void clashResult();
  void end(bool aborted);
  void reset();
  bool pressInput() const;
  void countPresses(float dt);
  ActorBase* firstHero() const;
  ActorBase* secondHero() const;
  void readCameraParameters();
  // One step of the camera with the given follow rate and zoom target.
  void moveRushCamera(float dt, float followRate, float zoomTarget);
  // line: from the first hero to the second as they stood before the
  // placing began.
  void placeHero(ActorBase* hero, std::int32_t kind, const ovn::math::Vector4& line);
  void placeRushCamera(bool fovChange);
  void fireSpark();

  message::MessageSubscription subscription_;
  std::int32_t state_ = kIdle;
  float timer_ = 0.0f;
  std::uint32_t firstId_ = 0;
  std::uint32_t secondId_ = 0;
  std::int32_t pressesNeeded_ = 0;
  float boutTime_ = 0.0f;
  std::int32_t presses_ = 0;
  std::int32_t bout_ = 0;
  std::uint8_t finishing_ = 0;
  std::uint32_t firstAck_ = 0;
  std::uint32_t secondAck_ = 0;
  float finishDamage_ = 0.0f;
  ovn::SimpleVector<std::uint32_t> candidates_;
  std::int32_t mode_ = 0;
  std::int32_t autoPresses_ = 0;
  float autoAccum_ = 0.0f;
  float autoInterval_ = 0.0f;
  std::uint8_t suspended_ = 0;
  float elapsed_ = 0.0f;
  // Staging.
  CameraUnitPtr rushCamera_;
  ovn::math::Vector4 cameraTarget_;
  ovn::math::Vector4 cameraAngles_;  // pitch, yaw, roll
  float cameraBlend_ = 0.0f;
  float sparkCount_ = 0.0f;
  float sparkTimer_ = 0.0f;
  ovn::SimpleVector<Ally> allies_;
  std::int32_t cameraMode_ = kCameraRush;
  std::uint8_t cameraPlaced_ = 0;
  float secondChestHeight_ = kLowestChest;
  float firstChestHeight_ = kLowestChest;
  ovn::math::Vector4 homeAngles_;
  CameraParameters cameraParameters_;
  float cameraZoom_ = 1.0f;
};

}  // namespace vask
