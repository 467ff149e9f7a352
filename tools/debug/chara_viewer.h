#pragma once
// CharaViewer: the character viewer of the debug tools. While one exists the
// battle scene makes no pause menu (the viewer drives the scene itself).
//
// Least form: the instance only; the viewer's model, motion and camera pages
// come with the debug tools.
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
