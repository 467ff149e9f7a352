#pragma once
// GraphicsDevice: the singleton that owns the main window and the pipeline-wide
// graphics state.
//
// So far it carries the window's quit flag, which the window procedure sets
// when the window is closed (and the close query allows it) or destroyed; the
// frame loop and the resource loader's threads stop once it is set.
//
// Lifetime: create and destroy run on the process's first thread, before the
// application's threads start and after they have been joined.

#include <atomic>
#include <cstdint>

namespace ovn {

class GraphicsDevice {
public:
  // Nothing when the device exists; otherwise allocates it (tag
  // "GraphicsDevice") and constructs it with quitRequested_ clear.
  static void create();
  // Deletes the device and clears the instance; nothing when absent.
  static void destroy();
  // The device, or null before create and after destroy.
  static GraphicsDevice* getInstance();

  // Set to 1 by the window procedure on the first thread; read by the frame
  // loop and the loader threads on theirs, so it is an atomic byte.
  std::atomic<std::uint8_t> quitRequested_{0};

private:
  GraphicsDevice() = default;
  ~GraphicsDevice() = default;
  GraphicsDevice(const GraphicsDevice&) = delete;
  GraphicsDevice& operator=(const GraphicsDevice&) = delete;
};

// True when the device exists and its quit flag is set.
bool isQuitRequested();

}  // namespace ovn
