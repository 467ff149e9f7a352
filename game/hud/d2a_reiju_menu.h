#pragma once
// D2aReijuMenu: the command-spell menu view of the player's hero: three
// options (0 warp, 1 restore all, 2 recover), the spells left, a cursor, the
// option the player marked and the confirmation animations. The hero's
// command-spell task (Reijyu) makes it with the hero as parent and drives it.
//
// The view keeps what it is handed and answers its open and closed
// queries at once (an open reaches its open state, a close its closed
// state, in the same call). It loads no layout and neither draws nor plays
// a sound.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "game/chara/hero/reijyu_views.h"

namespace vask {

class D2aReijuMenu final : public ovn::TaskBase, public ReijuMenuView {
public:
  static constexpr const char* kTag = "Reijyu::d2aReijuMenu_";
  // playAnimation's record of the warp confirmation.
  static constexpr std::int32_t kAnimWarpConfirm = -1;

  explicit D2aReijuMenu(ovn::TaskBase* parent);
  bool query() override { return true; }

  // network: the network-aware open and close (the online menu's).
  void open(bool network) override;
  void close(bool network) override;
  // The open animation has reached its open state.
  bool isOpened() const override { return opened_; }
  // Opening or closing (never: open and close finish in their call).
  bool isBusy() const override { return false; }
  bool isClosed() const override { return !opened_; }

  // Option 0 to 2; others are ignored.
  void setCursor(std::int32_t option) override;
  void markOption(std::int32_t option) override;
  void setAvailable(const std::int32_t (&available)[kOptions]) override;
  void playAnimation(std::int32_t animation) override { animation_ = animation; }
  void playWarpConfirm() override { animation_ = kAnimWarpConfirm; }
  void setRemaining(std::int32_t count) override { remaining_ = count; }

  std::int32_t cursor() const { return cursor_; }
  std::int32_t marked() const { return marked_; }
  bool available(std::int32_t option) const;
  // The last animation played (0 none).
  std::int32_t animation() const { return animation_; }
  std::int32_t remaining() const { return remaining_; }
  // How often it was opened, and whether the last open or close was the
  // network-aware one.
  std::int32_t openCount() const { return openCount_; }
  bool lastNetwork() const { return lastNetwork_; }

private:
  bool opened_ = false;
  bool lastNetwork_ = false;
  std::int32_t openCount_ = 0;
  std::int32_t cursor_ = 0;
  std::int32_t marked_ = -1;
  std::int32_t available_[kOptions] = {};
  std::int32_t animation_ = 0;
  std::int32_t remaining_ = 0;
};

}  // namespace vask
