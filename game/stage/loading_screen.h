#pragma once
// LoadingScreen: what the floors below the flow ask of the loading screen:
// the actor caches load only while it is idle, the area streaming opens it
// while an area the player stands in is still loading and closes it again.
// NowLoadingTask (game/flow) is its one implementation and the instance
// while it exists; without one there is no screen to open or close.
//
// Threads: MainThread; getInstance and isIdle may be called from any thread.

#include <cstdint>

namespace vask {

class LoadingScreen {
public:
  // The screen, or null.
  static LoadingScreen* getInstance();

  // Kinds 2 (a scene), 3 (areas) and 4 (the basecamp) open the screen with
  // the tips flag and the 3D flag.
  virtual void show(std::int32_t kind, std::int32_t tips, bool scene3d) = 0;
  // The screen closes in the screen's next frame.
  virtual void requestClose() = 0;
  // No request yet, or the screen is closed.
  virtual bool isIdle() const = 0;

protected:
  LoadingScreen() = default;
  ~LoadingScreen() = default;
  LoadingScreen(const LoadingScreen&) = delete;
  LoadingScreen& operator=(const LoadingScreen&) = delete;

  // The implementation registers itself once made and withdraws while it
  // is destroyed (only the registered screen is withdrawn).
  static void setInstance(LoadingScreen* screen);
  static void withdrawInstance(LoadingScreen* screen);
};

}  // namespace vask
