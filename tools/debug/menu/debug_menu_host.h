#pragma once
// DebugMenuHost: what brings the debug menu up in the program (its debug
// option). install makes the menu with the pad chord on, fills its drawing
// hooks with the application's debug drawing, gives it the pad layer and the
// keyboard, and lends the render configuration the menu's folder operations,
// so the systems made afterwards register their folders. The chord
// (SELECT pressed while R is held) then opens the menu over any scene.
// remove takes the hooks and the input back and destroys the menu (the
// application's destructor destroys it too).
//
// Threads: the program's first thread, before the application starts and
// after it has ended.

namespace ovn {

class DebugMenuHost {
public:
  static void install();
  static void remove();
  static bool isInstalled();
  // While an echo is set, poll (once a frame, between the frames) reports
  // through it the menu opening and closing ("debug menu: open", "debug
  // menu: closed") and the switch (bool or flag item) under its cursor
  // turned since the last poll ("debug menu: Config/DrawSystemInfo TRUE",
  // its folders below the root joined by '/'). Null removes it.
  static void setEcho(void (*echo)(const char* line));
  static void poll();
};

}  // namespace ovn
