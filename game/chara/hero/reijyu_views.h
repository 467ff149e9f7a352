#pragma once
// The views that the hero's command-spell task (Reijyu) drives: the menu of
// its three options, the list of warp destinations and the counter of the
// strokes left. They are HUD tasks,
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

// The command-spell menu: three commands (0 warp, 1 three strokes, 2 one
// stroke), the strokes left, a cursor and the use of the strokes. The
// controller writes the stroke count and the enabled commands before it
// opens the menu; the menu is closed once it is no longer active.
class ReijuMenuView {
public:
  static constexpr std::int32_t kOptions = 3;

  // The staged opening; the opening of online play, without the staging.
  virtual void open() = 0;
  virtual void openInstant() = 0;
  // Closes without using a stroke.
  virtual void close() = 0;
  // The button and cursor animations of a move to index, or of a decision.
  virtual void moveCursor(std::int32_t index) = 0;
  virtual void decide(std::int32_t index) = 0;
  // The use of strokes; after the warp list the menu was made active again.
  virtual void startUse(std::int32_t strokes) = 0;
  virtual void startUseAfterWarp(std::int32_t strokes) = 0;
  virtual void setCommandEnabled(std::int32_t command, bool enabled) = 0;
  virtual void setStrokeCount(std::int32_t count) = 0;
  virtual void setActive(bool active) = 0;
  virtual bool isScreenActive() const = 0;
  // The opening has ended: the menu waits for the controller.
  virtual bool isOpened() const = 0;

protected:
  ReijuMenuView() = default;
  ~ReijuMenuView() = default;
  ReijuMenuView(const ReijuMenuView&) = default;
  ReijuMenuView& operator=(const ReijuMenuView&) = default;
};

// The list of the areas a warp may reach. The controller writes the hero's
// area, then the destinations (which asks for their map positions) and
// their permissions, opens the list, moves its cursor and closes it; the
// list is closed once it is no longer active.
class ReijuWarpView {
public:
  virtual void open() = 0;
  virtual void close() = 0;
  virtual void setCurrentArea(std::int32_t area) = 0;
  // count entries, each beginning with its area id.
  virtual void setDestinations(const AreaData* entries, std::int32_t count) = 0;
  // Per destination, chosen allowed.
  virtual void setEnabled(const ovn::SimpleVector<std::uint8_t>& enabled) = 0;
  virtual void setCursor(std::int32_t row) = 0;
  virtual void setActive(bool active) = 0;
  virtual bool isScreenActive() const = 0;
  // The opening has ended: the list waits for the controller.
  virtual bool isOpened() const = 0;

protected:
  ReijuWarpView() = default;
  ~ReijuWarpView() = default;
  ReijuWarpView(const ReijuWarpView&) = default;
  ReijuWarpView& operator=(const ReijuWarpView&) = default;
};

// The counter of the strokes left: the three strokes, fresh or used, over
// the darkened screen. The controller opens it with the strokes left when
// the stage hands the player the command spells, closes it a moment later
// and hides it once it has closed (or the menu opens).
class ReijuCounterView {
public:
  // Shows the strokes left (0 to 3).
  virtual void open(std::int32_t strokes) = 0;
  // Plays its close; it stays drawn until hidden.
  virtual void close() = 0;
  virtual bool isClosed() const = 0;
  virtual void setVisible(bool visible) = 0;

protected:
  ReijuCounterView() = default;
  ~ReijuCounterView() = default;
  ReijuCounterView(const ReijuCounterView&) = default;
  ReijuCounterView& operator=(const ReijuCounterView&) = default;
};

// The views of a hero (parent), each null when it cannot be made.
struct ReijuViews {
  ReijuMenuView* menu = nullptr;
  ReijuWarpView* warp = nullptr;
  ReijuCounterView* counter = nullptr;
};

}  // namespace vask
