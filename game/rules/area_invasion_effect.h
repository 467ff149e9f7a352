#pragma once
// MessageControlAreaInvasionEffect: serves the area blow (request 200022 of
// the territory-area-blow work, reply 200023): one of four screen effects
// for one second, then a shake of the player's camera, the blast sound and
// the report of the losing team (message 80020), then the reply. The
// territory manager makes it as its child when it is constructed.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/rules/message_control_work.h"

namespace vask {

// The running blow: what the request named and the time left. The effect
// it plays is owned by this record.
struct AreaBlowEffect {
  std::uint32_t areaId = 0;
  std::int32_t ownerTeamIndex = 0;
  std::int32_t owner = 0;
  std::int32_t resultSide = 0;
  float remaining = 0.0f;

  // The screen effect of a blow: by where the player is, then by whether
  // side 1 won the area.
  static const char* effectName(std::int32_t resultSide, bool playerAway);
  void start(std::uint32_t area, std::int32_t side, std::int32_t areaOwner, std::int32_t teamIndex, bool playerAway);
  void update(float dt);
};

class MessageControlAreaInvasionEffect final : public MessageControlTask {
public:
  static constexpr std::int32_t kCategory = 1024;
  static constexpr std::int32_t kRequest = 200022;
  static constexpr std::int32_t kReply = 200023;
  static constexpr std::int32_t kCodeReport = 80020;
  static constexpr float kSeconds = 1.0f;

  explicit MessageControlAreaInvasionEffect(ovn::TaskBase* parent);
  // The effects owned by the blow end with it.
  ~MessageControlAreaInvasionEffect() override;

  // L0 [area], L1 [result side, owner, owner's team index], B [player in
  // the area]; a missing value reads 0, a missing byte as the player away.
  void onRequest(const messageData& message) override;
  void updateBusy(float dt) override;
  bool isFinished() override { return phase_ == 0; }

  const AreaBlowEffect& blow() const { return blow_; }
  bool isPlayerAway() const { return playerAway_; }

private:
  AreaBlowEffect blow_;
  std::int32_t phase_ = 0;  // 2 while the blow runs
  std::uint32_t areaId_ = 0;
  std::int32_t resultSide_ = 0;
  std::int32_t owner_ = 0;
  std::int32_t ownerTeamIndex_ = 0;
  bool playerAway_ = true;
};

}  // namespace vask
