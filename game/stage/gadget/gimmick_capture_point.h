#pragma once
// Gimmick_CapturePoint: a capturable sector of a battle stage, a rotated box
// or a sphere on the ground that heroes of the three teams occupy.
//
// The stage rules start it (40044), stop it (40046, or 59 with the final
// progress) and ask for its state (40047); while started it measures every
// frame which team stands inside. One team alone becomes the capturer and,
// from its second frame on, gains the frame time; two teams inside contest
// it and nobody gains. It reports the heroes inside (56), its progress every
// 0.25 s (40048) and on a stop (40045), and shows one of three area effects
// (neutral, friendly, enemy to the player's team). In an online match only
// the host measures; it sends the capturer to the other machines (one-time
// packet type 7), which take it through applyCapturePacket.
//
// Threads: the task tree's thread; the handler runs in message dispatch.

#include <cstdint>
#include <memory>

#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "game/stage/gadget/gimmick_gadget_base.h"

namespace vask {

namespace message {
class MessageSubscription;
struct messageData;
}  // namespace message

class Gimmick_CapturePoint : public GimmickGadgetBase {
public:
  static constexpr std::int32_t kShapeBox = 0;
  static constexpr std::int32_t kShapeSphere = 1;
  static constexpr std::int32_t kTeams = 3;
  // Heroes named in one 56 report.
  static constexpr std::int32_t kMaxReported = 16;
  static constexpr float kSyncInterval = 0.25f;
  // Effect id of the area effect.
  static constexpr std::int32_t kAreaEffectId = 3;

  // Message codes.
  static constexpr std::int32_t kCodeOccupants = 56;
  static constexpr std::int32_t kCodeFinal = 59;
  static constexpr std::int32_t kCodeStart = 40044;
  static constexpr std::int32_t kCodeReport = 40045;
  static constexpr std::int32_t kCodeStop = 40046;
  static constexpr std::int32_t kCodeReportRequest = 40047;
  static constexpr std::int32_t kCodeProgress = 40048;
  static constexpr std::int32_t kCodeActorStop = 180008;
  static constexpr std::int32_t kCodeActorRestart = 180010;
  // Categories 0-19,999, 40,000-59,999, 100,000-119,999 and 180,000-199,999.
  static constexpr std::int32_t kCategoryMask = 549;

  // The capture state copied as one block by the network update.
  struct CaptureState {
    std::int32_t capturer = -1;
    float progress[kTeams] = {};
  };

  // Reads the 96-byte placement record (+0 name, +16 position, +32 size,
  // +48 rotation in degrees, +64 label, +72 hidden at start, +80 shape); a
  // null record places the point at the origin with size 0.
  Gimmick_CapturePoint(ovn::TaskBase* parent, const char* name, std::int32_t category, std::uint32_t groupId,
                       const std::uint8_t* record, std::uint32_t dataId);
  ~Gimmick_CapturePoint() override;

  // The base's loading, then the parameters and the placement.
  bool query() override;
  void execute(float dt) override;
  void draw(float dt) override;

  // Placement size x "standard_rad".
  virtual ovn::math::Vector4 areaExtent() const;
  // The point measures and shows its area.
  bool isCapturable() const { return captureEnabled_ && enabled_ && areaActive_; }
  // Horizontal inside test of the area (box corners or sphere radius).
  bool isInside(const ovn::math::Vector4& position) const;

  // On a machine that is not the host of an online match: takes the state
  // (a new capturer restarts the area effect). Nothing offline or on the
  // host.
  void applyCaptureState(const CaptureState& state);
  // The type-7 packet's applier (CapturePacketReceiver, which game start
  // points here): the capture point of the actor name id takes
  // {capturer, 0, 0, 0}.
  static void applyCapturePacket(std::uint32_t nameId, std::int32_t capturer);
  // Told the team that holds the area point whenever a point's capturer
  // changes (-1: nobody holds it, or the point stopped), on the host as it
  // measures and on the others as they take the host's capturer. The
  // game's start-up installs the match clock's holder team here (the area
  // gauge of a machine that does not host reads it); null: nobody is told.
  using HolderSink = void (*)(std::int32_t team);
  static void setHolderSink(HolderSink sink);

  void onMessage(const message::messageData& message);

  std::int32_t capturer() const { return capturer_; }
  float progress(std::int32_t team) const { return team >= 0 && team < kTeams ? progress_[team] : 0.0f; }
  bool captureEnabled() const { return captureEnabled_ != 0; }
  float requiredTime() const { return requiredTime_; }
  std::int32_t areaShape() const { return areaShape_; }
  const ovn::SimpleVector<ovn::math::Vector4>& areaCorners() const { return areaCorners_; }

private:
  void readPlacement(const std::uint8_t* record);
  void readParameters();
  void setUpCapturePlacement();
  void measure(float dt);
  void stopCapture();
  // capturer_ = team, told to the holder sink when it changes.
  void setCapturer(std::int32_t team);
  // 40048 (and, online, the capture packet).
  void sendProgress();
  void sendReport(bool finished) const;

  float standardRad_ = 1.0f;
  float requiredTime_ = 0.0f;
  ovn::SimpleString effectNeutral_;
  ovn::SimpleString effectFriendly_;
  ovn::SimpleString effectEnemy_;
  std::int32_t capturer_ = -1;
  float progress_[kTeams] = {};
  std::int32_t areaShape_ = kShapeBox;
  ovn::SimpleVector<ovn::math::Vector4> areaCorners_;
  std::uint8_t captureEnabled_ = 0;
  float syncTimer_ = 0.0f;
  std::uint8_t areaEffectShown_ = 0;
  float captureTime_ = 0.0f;
  std::uint8_t paused_ = 0;
  std::int32_t setupStep_ = 0;
  std::unique_ptr<message::MessageSubscription> subscription_;
};

}  // namespace vask
