#pragma once
// ImguiManager: the immediate-mode debug viewer's side that the renderer's
// debug-UI draw asks for its display size. No viewer exists in this program:
// the size stays 0 x 0 (the debug UI then draws nothing) until a viewer sets
// it.
//
// Threads: any; the two values are set and read atomically (a reader may see
// a width and a height from two different sets).

namespace ovn {

class ImguiManager {
public:
  // The viewer's display size in its own pixels.
  static void getDisplaySize(float& width, float& height);
  static void setDisplaySize(float width, float height);
};

}  // namespace ovn
