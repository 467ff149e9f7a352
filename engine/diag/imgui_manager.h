#pragma once
// ImguiManager: the immediate-mode debug viewer's side that the renderer's
// debug-UI draw asks for its display size, and that the free camera asks
// whether the UI wants the mouse (two flags: the UI captures the mouse, the
// cursor is over one of its windows). No viewer exists in this program: the
// size stays 0 x 0 (the debug UI then draws nothing) and both flags stay
// clear until a viewer sets them.
//
// Threads: any; the values are set and read atomically (a reader may see a
// width and a height, or the two flags, from two different sets).

namespace ovn {

class ImguiManager {
public:
  // The viewer's display size in its own pixels.
  static void getDisplaySize(float& width, float& height);
  static void setDisplaySize(float width, float height);
  static bool wantsMouse();
  static bool isMouseOverWindow();
  static void setMouseFlags(bool wantsMouse, bool overWindow);
};

}  // namespace ovn
