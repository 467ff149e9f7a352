#pragma once
// The views that the hero's command-spell task (Reijyu) drives: the menu of
// its three options and the list of warp destinations. They are HUD tasks,
// above the characters, children of the hero (the task tree deletes them
// with it); the HUD's maker, which the game's start-up installs with
// Reijyu::setViewMaker, makes them. Without a maker the task runs without
// views.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"

namespace ovn {
class TaskBase;
}  // namespace ovn

namespace vask {

struct AreaData;

// The command-spell menu: three options (0 warp, 1 restore all, 2 recover),
// the spells left, a cursor, the option the player marked and the
// confirmation animations.
class ReijuMenuView {
public:
  static constexpr std::int32_t kOptions = 3;
  // The confirmation animations of a choice: restore all, recover.
  static constexpr std::int32_t kAnimRestoreAll = 3;
  static constexpr std::int32_t kAnimRecover = 1;

  // network: the network-aware open and close (the online menu's).
  virtual void open(bool network) = 0;
  virtual void close(bool network) = 0;
  // The open animation has reached its open state; an animation runs; the
  // close animation has reached its closed state.
  virtual bool isOpened() const = 0;
  virtual bool isBusy() const = 0;
  virtual bool isClosed() const = 0;
  virtual void setCursor(std::int32_t option) = 0;
  virtual void markOption(std::int32_t option) = 0;
  virtual void setAvailable(const std::int32_t (&available)[kOptions]) = 0;
  virtual void playAnimation(std::int32_t animation) = 0;
  virtual void playWarpConfirm() = 0;
  virtual void setRemaining(std::int32_t count) = 0;

protected:
  ReijuMenuView() = default;
  ~ReijuMenuView() = default;
  ReijuMenuView(const ReijuMenuView&) = default;
  ReijuMenuView& operator=(const ReijuMenuView&) = default;
};

// The list of the areas a warp may reach.
class ReijuWarpView {
public:
  virtual void open() = 0;
  // withChoice: closed by a chosen row (not a cancel).
  virtual void close(bool withChoice) = 0;
  virtual bool isOpened() const = 0;
  virtual bool isBusy() const = 0;
  virtual bool isClosed() const = 0;
  // The hero's area id, the rows (count of them) and the allowed flag of
  // each row (missing flags count as not allowed).
  virtual void setContents(std::uint32_t heroAreaId, const AreaData* rows, std::uint64_t count,
                           const ovn::SimpleVector<std::uint8_t>& allowed) = 0;
  virtual void setCursor(std::int32_t row) = 0;

protected:
  ReijuWarpView() = default;
  ~ReijuWarpView() = default;
  ReijuWarpView(const ReijuWarpView&) = default;
  ReijuWarpView& operator=(const ReijuWarpView&) = default;
};

// The two views of a hero (parent), either null when it cannot be made.
struct ReijuViews {
  ReijuMenuView* menu = nullptr;
  ReijuWarpView* warp = nullptr;
};

}  // namespace vask
