#pragma once
// LaunchSequence: the scene of unit id 0 ("Lounch"). It runs first after
// start-up and whenever a scene sends the game to code 0: it shows nothing,
// takes the save data, ends itself at once and sends the game to the title.
//
// Its creator posts the scene's end message before the controller has taken
// the task in; the controller delivers it once the scene has passed its
// load states, without a loading screen.
//
// The save data it takes: the record's selected hero becomes the game
// task's character kind, the options' vibration setting the vibration
// task's; either task may be missing, then it is passed over.
//
// Threads: the task tree's thread.

#include "game/flow/game_sequence_base.h"

namespace vask {

class LaunchSequence final : public GameSequenceBase {
public:
  // Allocates the scene (tag "LaunchSequence") under parent and posts its
  // end {1, 6} with the int 0; null without a parent.
  static LaunchSequence* createInstance(ovn::TaskBase* parent);

  bool skipsLoadingScreen() const override { return true; }
  void onApplyUserData(UserOptions& options, UserSlotData& record) override;
  // Clears the list and queues the title (code 1).
  void selectNext(NextSequenceInfo& info) override { info.setNextCode(1); }

private:
  explicit LaunchSequence(ovn::TaskBase* parent) : GameSequenceBase(parent, "LaunchSequence") {}
};

}  // namespace vask
