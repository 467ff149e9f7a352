#pragma once
// BasecampTask: the home-base scene, a stage scene started from a
// BasecampSequenceParam. One instance at a time.
//
// The base loads like a small stage (the scene base prepares the area, the
// set and the player), then its own set-up steps send the partner to the
// follower marker; its start covers fade channel 1 and plays the base's
// music, and the intro walks the player in from the "PLAYER_START_POSITION"
// marker before the screen fades in and the base's tutorial (51) is asked
// for. While the scene lives the scene look's two screen-filter weights are
// 0.8 and 0; they go back to 0.3 and 0.6 when it ends. It keeps what it
// reads of its parameter (the stage scene's part, the set of the battle
// that follows the visit, the return button of the briefing by the chain's
// origin) and which room's door the player stands before, as the doors
// report it (100050 {intsB: room; bools: near}). Its child, the talk
// sequencer (Event2DManager), plays the talks the home base's screens post.
//
// Threads: the task tree's thread.

#include <cstdint>
#include <memory>

#include "engine/core/simple_string.h"
#include "engine/core/vector_math.h"
#include "game/flow/stage_sequence_base.h"

namespace vask {

class BasecampSequenceParam;

namespace message {
class MessageSubscription;
struct messageData;
}  // namespace message

// A character the base places: a partner or a character at a talk spot.
struct BasecampNpcRecord {
  std::int32_t charaId = 24;
  std::int32_t costume = 0;
  std::int32_t spotId = 0;
  std::uint32_t actorNameHash = 0;  // 0 none
  std::int32_t idlePose = 0;
  std::uint64_t lineCount = 0;
  std::int32_t lines = 0;
  std::uint8_t alternateTalk = 1;
};

class BasecampTask final : public StageSequenceBase {
public:
  enum State : std::int32_t {
    STATE_BASECAMP_INTRO = 0,
    STATE_BASECAMP_INTRO_TUTORIAL = 1,
    STATE_BASECAMP_RESET_NOTICE = 2,
    STATE_BASECAMP_FREE_WALK = 3,
    STATE_BASECAMP_PAUSE = 4,
    STATE_BASECAMP_MENU_OPENING = 5,
    STATE_BASECAMP_MENU = 6,
    STATE_BASECAMP_RETURN = 7,
    STATE_BASECAMP_TALK = 8,
    STATE_BASECAMP_BONUS_DIALOG = 9,
  };

  // Allocates the scene (tag "BasecampTask") under parent unless one
  // exists; null without a parent. Returns the instance.
  static BasecampTask* createInstance(ovn::TaskBase* parent, const BasecampSequenceParam& param);
  static BasecampTask* getInstance();
  ~BasecampTask() override;

  // Categories 1, 32, 512 and 2048.
  static constexpr std::uint32_t kSubscriptionMask = 2593;
  static constexpr std::int32_t kCodeDoorNear = 100050;
  // {4, 40076} intsB [name id of the follower marker, partner's name hash].
  static constexpr std::int32_t kCodePartnerStart = 40076;
  static constexpr std::int32_t kRoomCount = 3;
  static constexpr std::int32_t kIntroTutorial = 51;
  // The intro: the walk-in ends, the fade starts and how long it takes.
  static constexpr float kIntroWalkSeconds = 1.85f;
  static constexpr float kIntroFadeDelay = 0.5f;
  static constexpr float kIntroFadeSeconds = 1.75f;
  static constexpr float kIntroStickAmount = 0.8f;
  // The scene look's screen-filter weights while the base runs.
  static constexpr float kFilterWeightA = 0.8f;
  static constexpr float kFilterWeightB = 0.0f;
  static constexpr const char* kPlayerStartMarker = "PLAYER_START_POSITION";
  static constexpr const char* kFollowerStartMarker = "FOLLOWER_START_POSITION";
  static constexpr const char* kBgm = "BGM_BASECAMP";

  const ovn::SimpleString& getBattleSetName() const { return battleSetName_; }
  // The last report of the door of room (0 to 2): the player stands before
  // it. False for any other room.
  bool isPlayerNearRoom(std::int32_t room) const;
  std::int32_t getState() const { return state_; }
  float getStateTimer() const { return stateTimer_; }
  // The text of the briefing page's return button: the main menu's for a
  // chain started there (origin 2), the stage select's (origin 1); 0
  // otherwise and for a stage without an index.
  std::uint32_t getBriefingReturnTextId() const { return briefingReturnTextId_; }
  const BasecampNpcRecord& getPartner() const { return partnerRequested_; }
  std::int32_t getSetupStep() const { return setupStep_; }
  // The categories the scene's handler hears.
  std::int32_t getSubscriptionMask() const;

  // ---- Scene hooks ----
  // The base fades the screen in itself, in its intro.
  bool skipsFadeIn() const override { return true; }
  bool wantsAutoSave() const override { return true; }
  void beginLoad() override { setupStep_ = 0; }
  bool stepLoad() override;
  void onStartReady() override;
  void updateStage(float dt) override;
  // The player at the "PLAYER_START_POSITION" marker (category 5), zero
  // vectors without one.
  void collectStartPositions(ovn::SimpleVector<StartPosition>& list) const override;

private:
  BasecampTask(ovn::TaskBase* parent, const BasecampSequenceParam& param);
  void onMessage(const message::messageData& message);
  void updateIntro(float dt);
  void startIntroFade();

  std::unique_ptr<message::MessageSubscription> subscription_;
  BasecampNpcRecord partnerRequested_;
  BasecampNpcRecord partnerCurrent_;
  std::uint8_t fadeStarted_ = 0;
  std::int32_t state_ = STATE_BASECAMP_INTRO;
  std::int32_t setupStep_ = 0;
  ovn::math::Vector4 playerPosition_{0.0f, 0.0f, 0.0f, 0.0f};
  ovn::math::Vector4 playerRotation_{0.0f, 0.0f, 0.0f, 0.0f};
  float stateTimer_ = 0.0f;
  ovn::SimpleString battleSetName_;
  std::uint32_t briefingReturnTextId_ = 0;
  std::uint8_t showResetNotice_ = 0;
  std::uint8_t roomNear_[kRoomCount] = {};
};

}  // namespace vask
