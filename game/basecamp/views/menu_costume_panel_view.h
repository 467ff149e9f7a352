#pragma once
// The costume panel of the flow's pages (MenuCostumePanel) over the home
// base's costume screen, D2aCostumeCustomize: the game's start-up installs
// makeMenuCostumePanel as the flow services' makeCostumePanel. The screen
// is a task of its own: every operation looks it up and does nothing
// while none lives (isReady then answers true, isPanelShown false).
//
// Threads: the task tree's thread.

namespace ovn {
class TaskBase;
}

namespace vask {

class MenuCostumePanel;

// The screen made under parent unless one lives (null parent: none made);
// the panel object is the caller's.
MenuCostumePanel* makeMenuCostumePanel(ovn::TaskBase* parent);

}  // namespace vask
