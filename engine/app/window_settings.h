#pragma once
// WindowSettings: the player's window and quality settings (win_config.h)
// and the display mode of the game window.
//
// The entry point constructs the one instance before the application,
// attaches the game window to it once the renderer has created the window,
// calls update whenever no window message is waiting, and destroys it last.
// Everyone else reaches it through getInstance: the application reads the
// start values, the top-priority task runs the Alt+Enter check every frame,
// the option screens read and change the settings, and the resource path
// resolver reads the two low-quality switches in effect.
//
// Display modes (WinConfig::kMode...): 0 captioned window, 1 exclusive full
// screen, 2 borderless window centred on its monitor, 3 borderless window
// covering its monitor. A requested mode is applied by update over one or
// more idle passes: the window is restyled here, while the swap chain's
// full-screen switch and the new window and render sizes are requested from
// the graphics context (engine/render/device/graphics_context.h), whose
// render thread carries them out after its next present. Every applied mode
// is stored in the record, so the next start begins in it. When exclusive
// full screen is lost (another program took the display) the window falls
// back to mode 3 and returns to mode 1 when it is activated again.
//
// Settings: the setters change only the record (a new size or quality takes
// effect at the next start) and mark it dirty; update writes the file within
// one idle pass. The destructor does not write: an unsaved change is lost.
//
// Threads: the entry point's thread runs the constructor, attachWindow,
// update, onActivate (through the device's window procedure) and the
// destructor. The top-priority task's thread runs checkFullScreenShortcut;
// the option screens (task tree's thread) call requestMode, the setters and
// the getters, and the game task calls setCursorFree. The mode mutex guards
// the requested mode, the pending flags and the return-to-full-screen flag
// during a change; the record mutex guards the record during a change and
// during the file write; getters read without a lock.

#include <atomic>
#include <cstdint>

#include "engine/app/win_config.h"
#include "engine/core/simple_vector.h"
#include "engine/core/thread.h"
#include "platform/window/window.h"

namespace ovn {

class WindowSettings {
public:
  // One entry of the resolution list.
  struct Resolution {
    std::uint32_t width;
    std::uint32_t height;
  };
  using MonitorRect = platform::window::Rect;
  // The offered 16:9 sizes, largest first.
  static constexpr std::int32_t kOfferedResolutionCount = 19;
  static const Resolution kOfferedResolutions[kOfferedResolutionCount];

  // Re-read of the pad layer: the pad layer installs it when it is created
  // and removes it (null) when destroyed; the Alt+Enter check runs it once
  // more at once so that the Enter press is not seen again by the game.
  using PadUpdate = void (*)();
  static void setPadUpdate(PadUpdate update);
  // The installed re-read, or null; the top-priority task runs it once a
  // frame as the pad layer's update.
  static PadUpdate padUpdate();

  // Sets the defaults, becomes the global instance, reads the settings file
  // at path (the working directory's "win_config.ini" by default; the text
  // must outlive the object) and copies the two low-quality switches into
  // their in-effect copies.
  explicit WindowSettings(const char* path = WinConfig::kFileName);
  // Releases the lists and stops being the global instance; writes nothing.
  ~WindowSettings();
  WindowSettings(const WindowSettings&) = delete;
  WindowSettings& operator=(const WindowSettings&) = delete;

  // The instance, or null outside its lifetime.
  static WindowSettings* getInstance();

  // Stores the window and the big-picture flag, lists the monitors and the
  // offered resolutions, and requests the start mode: mode 1 when the flag
  // is set or the record says 1, modes 2 and 3 as recorded, nothing for 0.
  void attachWindow(platform::window::Window* window, bool bigPicture);
  // The idle step: the mode state machine and the cursor step while the
  // graphics context exists, then the file write when the record is dirty.
  void update();
  // The Alt+Enter check, once per frame: with no change in progress and the
  // game keyboard enabled, Alt (left or right) held and Enter pressed this
  // frame request mode 0 from full screen and mode 1 otherwise; the pad
  // layer then reads again and the game keyboard is refreshed from the
  // keyboard.
  void checkFullScreenShortcut();
  // Requests a mode (0..3; any other value is ignored, since it would index
  // past the pending flags) and clears the return-to-full-screen flag.
  void requestMode(std::int32_t mode);
  // Set every frame by the game task: the cursor may be shown (outside
  // exclusive full screen) while set.
  void setCursorFree(bool free) { cursorFree_.store(free, std::memory_order_relaxed); }
  bool isCursorFree() const { return cursorFree_.load(std::memory_order_relaxed); }

  // The activation callback of the device's window procedure: window is the
  // game window on activation and focus, null on deactivation. On
  // activation after a fall-back from exclusive full screen it requests
  // mode 1 again.
  static void onActivate(platform::window::Window* window, std::uint32_t message, std::uint64_t wParam,
                         std::int64_t lParam);

  // The mode in effect and the one asked for.
  std::int32_t getCurrentMode() const { return currentMode_.load(std::memory_order_relaxed); }
  std::int32_t getRequestedMode() const { return requestedMode_.load(std::memory_order_relaxed); }

  // The record, read without a lock.
  std::int32_t getWindowMode() const;
  std::int32_t getScreenWidth() const;
  std::int32_t getScreenHeight() const;
  bool getFXAA() const;
  bool getLowQualityTexture() const;
  bool getLowQualityModel() const;
  bool getEnableBackgroundInput() const;
  // The low-quality switches as read at construction; fixed for the run.
  bool getLowQualityTextureInEffect() const { return lowQualityTextureInEffect_; }
  bool getLowQualityModelInEffect() const { return lowQualityModelInEffect_; }

  // Each stores its value under the record mutex and marks the record
  // dirty. setScreenSize refuses (false, nothing changed) a size outside
  // WinConfig's range.
  bool setScreenSize(std::int32_t width, std::int32_t height);
  void setFXAA(bool on);
  void setLowQualityTexture(bool on);
  void setLowQualityModel(bool on);
  void setEnableBackgroundInput(bool on);

  // Index into the resolution list of the entry whose pixel count is
  // nearest width x height (the first of equals); 0 for an empty list.
  std::int32_t findNearestResolution(std::int32_t width, std::int32_t height) const;
  // The same over any list.
  static std::int32_t findNearestResolution(const SimpleVector<Resolution>& list, std::int32_t width,
                                            std::int32_t height);
  // Resizes the window at once to entry index of the resolution list, as
  // the current mode allows (the full-screen modes keep the monitor's size
  // and change the render size). False, nothing changed, for an index
  // outside the list or before the window and the graphics context exist.
  bool applyResolution(std::int32_t index);
  // From 960 x 540 upwards to the largest offered size that fits a display
  // mode; filled by attachWindow.
  const SimpleVector<Resolution>& getResolutions() const { return resolutions_; }
  // The monitors' rectangles in enumeration order; filled by attachWindow.
  const SimpleVector<MonitorRect>& getMonitors() const { return monitors_; }

private:
  void updateMode();
  void updateCursor();
  void enterFullScreen();
  void leaveFullScreen();
  void applyWindow();
  void applyBorderless();
  void applyBorderlessFullScreen();
  void resize(std::uint32_t width, std::uint32_t height);
  void storeMode(std::int32_t mode);
  MonitorRect findMonitor() const;
  void bringToForeground();
  void buildResolutionList();
  bool anyPending() const;
  void clearPending();
  // The record's field under the record mutex, marked dirty.
  template <class T>
  void setField(T WinConfig::*field, T value);

  platform::window::Window* window_ = nullptr;
  bool bigPicture_ = false;
  std::atomic<std::int32_t> currentMode_{WinConfig::kModeWindow};
  std::atomic<std::int32_t> requestedMode_{WinConfig::kModeWindow};
  thread::Mutex modeMutex_;
  // One pending-apply flag per mode.
  static constexpr std::int32_t kPendingCount = WinConfig::kModeCount;
  std::atomic<bool> pending_[kPendingCount] = {};
  std::atomic<bool> cursorFree_{true};
  bool cursorShown_ = true;
  std::atomic<bool> returnToFullScreen_{false};
  std::atomic<bool> fallBackInProgress_{false};
  SimpleVector<MonitorRect> monitors_;
  SimpleVector<Resolution> resolutions_;
  bool lowQualityTextureInEffect_ = false;
  bool lowQualityModelInEffect_ = false;
  WinConfig config_;
  thread::Mutex configMutex_;
  std::int32_t dirty_ = 0;  // changed only by atomicExchange
  const char* path_;
};

}  // namespace ovn
