#pragma once

namespace ovn {
class TaskBase;
}  // namespace ovn
// The battle HUD's answers to the heroes: the active-skill panel, the player
// panel and the player's own HUD, each when it exists (BattleHudSide), and
// the command-spell views. The game's start-up installs them.
//
// Threads: the task tree's thread.

namespace vask {

struct BattleHudSide;
struct ReijuViews;

const BattleHudSide& heroHudSide();
// The command-spell views of a hero (the menu D2aReijuMenu, the warp list
// D2aReijuWarp and the stroke counter D2aReiju, children of parent): the
// maker installed with Reijyu::setViewMaker. The counter is one instance:
// a second hero gets the first one's while it lives.
ReijuViews makeReijuViews(ovn::TaskBase* parent);

}  // namespace vask
