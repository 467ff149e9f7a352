#pragma once
// TitleTask: the title screen, the scene of unit "Title". One instance at a
// time.
//
// Built so far: the scene and its instance. It loads at once and then waits:
// the title's pages, its menu and the choice of the next scene come with the
// title screen.
//
// Threads: the task tree's thread.

#include "game/flow/game_sequence_base.h"

namespace vask {

class TitleTask final : public GameSequenceBase {
public:
  // Allocates the scene (tag "TitleTask") under parent; null without one.
  static TitleTask* createInstance(ovn::TaskBase* parent);
  static TitleTask* getInstance();
  ~TitleTask() override;

private:
  explicit TitleTask(ovn::TaskBase* parent) : GameSequenceBase(parent, "TitleTask") {}
};

}  // namespace vask
