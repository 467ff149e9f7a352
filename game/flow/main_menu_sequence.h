#pragma once
// MainMenuSequence: the main menu, the scene of unit "Main Menu". One
// instance at a time.
//
// Built so far: the scene, its instance and the page, argument and extra
// value it opens with. It loads at once and then waits: the menu task, its
// pages and the choice of the next scene come with the main menu.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/flow/game_sequence_base.h"

namespace vask {

class MainMenuSequence final : public GameSequenceBase {
public:
  // Allocates the scene (tag "MainMenuSequence") under parent; null without
  // one.
  static MainMenuSequence* createInstance(ovn::TaskBase* parent, std::int32_t page, std::int32_t argument,
                                          std::int32_t extra);
  static MainMenuSequence* getInstance();
  ~MainMenuSequence() override;

  std::int32_t page() const { return page_; }
  std::int32_t argument() const { return argument_; }
  std::int32_t extra() const { return extra_; }

private:
  MainMenuSequence(ovn::TaskBase* parent, std::int32_t page, std::int32_t argument, std::int32_t extra)
      : GameSequenceBase(parent, "MainMenuSequence"), page_(page), argument_(argument), extra_(extra) {}

  std::int32_t page_;
  std::int32_t argument_;
  std::int32_t extra_;
};

}  // namespace vask
