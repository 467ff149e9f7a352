#pragma once
// CharaViewer: the character viewer of the debug tools. While one exists it
// is marked open (engine/diag/chara_viewer_state.h), and the battle scene
// makes no pause menu (the viewer drives the scene itself). It holds the
// instance only: no model, motion or camera pages.
//
// Threads: main thread.

namespace ovn {

class CharaViewer {
public:
  // The instance; a new one when there is none.
  static CharaViewer* createInstance();
  static void destroyInstance();
  // Null when no viewer exists.
  static CharaViewer* getInstance();

private:
  CharaViewer() = default;
};

}  // namespace ovn
