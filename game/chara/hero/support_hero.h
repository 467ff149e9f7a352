#pragma once
// SupportHero: the player's hero's support holder (tag "SupportHero").
// Another hero of the player's side steps in for a moment to perform a
// support skill and withdraws. Candidates are the allied heroes on the field
// (kind 0) and the stage's two support characters waiting off the field
// (kind 1), which the actor manager hands over when it spawns them.
//
// A request (kinds 0 to 6, support types 1 to 7) chooses a supporter and its
// support record from the hero database's "Support" rows: the supporter's
// character, a required level at most the supporter's, the type, the
// parameter (type 1 compares the i32 at 44, type 2 the i32 at 40) and the
// chance of its level table. The summon posts 180053 (category 0x200):
// ints [owner's name id, record id, supporter's name id], second ints
// [theme row], vectors [position]; the actor manager brings the supporter
// in. Offline only: online, while the battle scene holds, and while a
// supporter is active a request fails.
//
// When the supporter arrives (180054) its theme plays as two voice lines of
// priority 4, the second after the first. A type-1 support is framed by the
// holder's own camera unit "SUPPORT" (kind 3, priority 6) from beside the
// pair while the owner's action class is 10; the other types ask for a slow
// motion (message 74).
//
// Threads: the task tree's thread (the owner's update).

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "engine/core/shared_block.h"
#include "game/camera/camera_unit.h"

namespace vask {

class ActorBase;

class SupportHero {
public:
  static constexpr std::int32_t kMessageSummon = 180053;
  // No summon while the owner is this far above the ground.
  static constexpr float kSummonMaxHeight = 5.0f;
  // An idle supporter is let go after this long.
  static constexpr float kIdleRelease = 2.0f;
  // The level a candidate counts with when there is no actor manager.
  static constexpr std::int32_t kDefaultLevel = 30;
  static constexpr std::int32_t kCameraPriority = 6;
  // The owner's action class while the support camera may run.
  static constexpr std::int32_t kCameraActionClass = 10;

  // The camera unit is made when the camera controller exists.
  explicit SupportHero(const ovn::WeakHandle& owner);
  ~SupportHero();
  SupportHero(const SupportHero&) = delete;
  SupportHero& operator=(const SupportHero&) = delete;

  static void* operator new(std::size_t size);
  static void operator delete(void* block);

  // Slot 0 or 1 takes a copy of actor's self handle (null empties it);
  // other slots are ignored.
  void setSupportCharacter(std::int32_t slot, const ActorBase* actor);
  // The handle of slot 0 or 1; null for another slot.
  const ovn::WeakHandle* getSupportCharacter(std::int32_t slot) const;

  // A support wanted: kind 0 to 6 (kind 0 carries the trigger skill id as
  // argument). True when a supporter was chosen; summoned at once unless
  // deferred (summonPending sends it then).
  bool request(std::int32_t kind, bool deferred, std::int32_t argument);
  // Sends the deferred choice's summon at position; true.
  bool summonPending(const ovn::math::Vector4& position);
  // Every frame from the owner's update body: the support camera runs; an
  // active supporter that is off the field, suspended or deciding by itself
  // for 2 s is let go.
  void update(float dt);
  bool hasSupporter() const { return supporter_.isAlive(); }
  ActorBase* getSupporter() const;
  std::int32_t getSupporterKind() const { return supporterKind_; }
  // The supporter arrived (180054): the theme unless a line of priority 4
  // plays; type 1 switches the support camera on (its framing waits two
  // frames), types 3 to 7 ask for a slow motion.
  void onSupporterArrived(std::int32_t recordId, std::int32_t themeRow);
  const CameraUnitPtr& getCamera() const { return camera_; }
  bool isCameraFrozen() const { return cameraFrozen_ != 0; }
  float getCameraZoom() const { return cameraZoom_; }
  // The supporter is done (180055, or idle).
  void release();
  void markReady() { ready_ = 1; }
  bool isReady() const { return ready_ != 0; }
  std::int32_t getLastTheme() const { return lastTheme_; }
  // The deferred choice: record id and supporter kind id (-1 none).
  std::int32_t getPendingRecord() const { return pendingRecord_; }
  std::int32_t getPendingChara() const { return pendingChara_; }

private:
  struct Candidate {
    ActorBase* actor = nullptr;
    std::uint32_t kind = 0;
    std::uint8_t tried = 0;
  };
  // The "Support" record id for candidate (type kind + 1); 0 when none.
  std::int32_t findSupportRecord(const ActorBase& candidate, std::int32_t kind, std::int32_t argument) const;
  void buildCandidates();
  // The theme row for record R of supporter kind K; updates lastTheme_.
  std::int32_t chooseTheme(std::int32_t recordId, std::int32_t supporterChara);
  void summon(std::int32_t recordId, std::uint32_t supporterName, std::int32_t supporterChara,
              const ovn::math::Vector4* position);
  void stepCamera(float dt);
  // Places the camera beside the supporter and the owner, easing the zoom
  // towards zoomTarget; switches it off when the pair cannot be framed.
  void frameCamera(float dt, float zoomTarget);
  // Hands the view back to the owner's camera.
  void switchCameraOff();

  ovn::WeakHandle owner_;
  std::int32_t pendingKind_ = 0;
  std::uint32_t pendingHero_ = 0;
  std::int32_t pendingRecord_ = -1;
  std::int32_t pendingChara_ = -1;
  ovn::WeakHandle supportCharas_[2];
  CameraUnitPtr camera_;
  float supporterChestHeight_ = 0.0f;
  float ownerChestHeight_ = 0.0f;
  float cameraDistance_ = 8.0f;
  float eyeRaise_ = 2.0f;
  float targetRaise_ = -0.5f;
  float cameraZoom_ = 1.2f;
  std::uint8_t cameraDelay_ = 0;  // frames before the framing freezes
  std::uint8_t cameraFrozen_ = 0;
  ovn::math::Vector4 supporterPosition_;
  ovn::math::Vector4 ownerPosition_;
  ovn::WeakHandle supporter_;
  std::int32_t supporterKind_ = 0;
  ovn::SimpleVector<Candidate> candidates_;
  std::uint8_t ready_ = 0;
  std::int32_t lastTheme_ = -1;
  float idleTime_ = 0.0f;
};

}  // namespace vask
