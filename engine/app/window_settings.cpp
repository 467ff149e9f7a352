/*
 * Holds the player's window, size and quality settings, turns a wanted window mode into changes of
 * the window and the swap chain, and writes the settings back to their file. A mode change takes
 * several steps: requestMode only notes the wanted mode, and update compares it with the current
 * one, starts the switch and marks it pending. Once the graphics context reports that full screen
 * has been reached or left, an apply step sets the styles, passes the sizes on through resize and
 * records the mode. modeMutex_ guards writes to the wanted and current mode, while configMutex_
 * guards changes to the record and its writing. Setters only mark the record dirty, so several
 * changes between two updates cost one file write.
 */
#include "engine/app/window_settings.h"

#include <cstdint>

#include <algorithm>

#include "engine/core/atomic_counter.h"
#include "engine/input/game_keyboard.h"
#include "engine/input/keyboard.h"
#include "engine/render/device/graphics_context.h"
#include "platform/window/desktop.h"

namespace ovn {

namespace win = platform::window;

namespace {

// Set by the constructor and cleared by the destructor; null while there is no instance, which
// onActivate has to expect because it is static and finds its object here.
std::atomic<WindowSettings*> settingsInstance{nullptr};
// Optional hook that checkFullScreenShortcut calls after it has requested a mode; null means there
// is nothing to call.
std::atomic<WindowSettings::PadUpdate> installedPadUpdate{nullptr};

// The record's fields are written under the record mutex but read by the
// getters without it, from other threads: every access outside the file
// write goes through an atomic reference.
template <class T>
T loadField(const T& field) {
  // The const_cast only satisfies atomic_ref, since the field is loaded and not written. Relaxed
  // order keeps each value whole but sets no order between two fields.
  return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}

// Callers hold configMutex_, which keeps writers and the file write apart; the atomic store is
// there for the getters, which take no lock.
template <class T>
void storeField(T& field, T value) {
  std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}

// Keyboard slots of the keys the Alt+Enter check reads.
constexpr std::uint16_t kKeyLeftAlt = 0x0F38;
constexpr std::uint16_t kKeyRightAlt = 0x0FB8;
constexpr std::uint16_t kKeyEnter = 0x0F1C;

// Used for the plain window and also for exclusive full screen, which enterFullScreen prepares
// with this style.
constexpr std::uint32_t kCaptionedStyle =
    win::kStylePopup | win::kStyleCaption | win::kStyleSystemMenu | win::kStyleVisible;
constexpr std::uint32_t kBorderlessStyle = win::kStylePopup | win::kStyleVisible;

// Tells what the context has reached, not what was requested: after a toggle is asked for, this
// keeps its old answer until the context has switched. A null context counts as not full screen.
bool isFullScreen(const GraphicsContext* context) {
  return context && context->fullscreen_.load(std::memory_order_acquire) != 0;
}

}  // namespace

// Must stay sorted from largest to smallest in both directions: buildResolutionList takes the
// first entry that fits as the largest one and offers everything after it. All entries are 16:9.
const WindowSettings::Resolution WindowSettings::kOfferedResolutions[kOfferedResolutionCount] = {
    {7680, 4320}, {6720, 3780}, {5760, 3240}, {4800, 2700}, {3840, 2160}, {3200, 1800}, {2560, 1440},
    {2048, 1152}, {1920, 1080}, {1728, 972},  {1696, 954},  {1600, 900},  {1472, 828},  {1408, 792},
    {1280, 720},  {1152, 648},  {1088, 612},  {1024, 576},  {960, 540},
};

void WindowSettings::setPadUpdate(PadUpdate update) { installedPadUpdate.store(update, std::memory_order_release); }
WindowSettings::PadUpdate WindowSettings::padUpdate() { return installedPadUpdate.load(std::memory_order_acquire); }

WindowSettings::WindowSettings(const char* path) : path_(path) {
  settingsInstance.store(this, std::memory_order_release);
  for (std::atomic<bool>& flag : pending_) flag.store(false, std::memory_order_relaxed);
  readWinConfig(config_, path_);
  // Copies of the values the run started with. The setters change the record but leave these
  // alone, so the two can differ until the next start.
  lowQualityTextureInEffect_ = config_.lowQualityTexture;
  lowQualityModelInEffect_ = config_.lowQualityModel;
}

// The pointer is cleared only if it still names this object, so destroying an older instance does
// not unregister a newer one.
WindowSettings::~WindowSettings() {
  WindowSettings* self = this;
  settingsInstance.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
  monitors_.freeItems();
  resolutions_.freeItems();
}

WindowSettings* WindowSettings::getInstance() { return settingsInstance.load(std::memory_order_acquire); }

// ---- window and modes ------------------------------------------------------------------

void WindowSettings::attachWindow(win::Window* window, bool bigPicture) {
  // The window and the monitor list must be in place before update runs a mode change, because
  // findMonitor reads both.
  bigPicture_ = bigPicture;
  window_ = window;
  MonitorRect monitor;
  for (std::uint32_t i = 0; win::monitor(i, &monitor); ++i) monitors_.push(monitor);
  buildResolutionList();
  const std::int32_t mode = getWindowMode();
  // Big picture forces full screen whatever the file holds, and once full screen is reached
  // storeMode puts that mode into the record too. A stored plain window mode makes no request
  // here.
  if (bigPicture || mode == WinConfig::kModeFullScreen) {
    requestMode(WinConfig::kModeFullScreen);
  } else if (mode == WinConfig::kModeBorderless || mode == WinConfig::kModeBorderlessFullScreen) {
    requestMode(mode);
  }
}

// With display modes 1280x720 and 1920x1080 the limit starts at 18 (960x540), drops to 14 and then
// to 8, and the list gets the eleven sizes from 960x540 up to 1920x1080.
void WindowSettings::buildResolutionList() {
  // The limit is the largest offered size (smallest index) that fits into
  // some display mode; the smallest size is always offered.
  std::int32_t limit = kOfferedResolutionCount - 1;
  win::DisplayMode mode;
  for (std::uint32_t i = 0; win::displayMode(i, &mode); ++i) {
    // Only entries larger than the best so far are tried, so the limit can only move towards
    // larger sizes and the order of the display modes does not matter.
    for (std::int32_t index = 0; index < limit; ++index) {
      if (kOfferedResolutions[index].width <= mode.width && kOfferedResolutions[index].height <= mode.height) {
        limit = index;
        break;
      }
    }
  }
  resolutions_.clear();
  // Pushed from smallest to largest, the reverse of the table. Indices given to applyResolution
  // and returned by findNearestResolution count in this list, not in kOfferedResolutions.
  for (std::int32_t index = kOfferedResolutionCount - 1; index >= limit; --index) {
    resolutions_.push(kOfferedResolutions[index]);
  }
}

std::int32_t WindowSettings::findNearestResolution(std::int32_t width, std::int32_t height) const {
  return findNearestResolution(resolutions_, width, height);
}

// Changes the live size only; the record keeps its size until setScreenSize is called. An index
// outside the list, or a missing window or context, returns false with nothing changed.
bool WindowSettings::applyResolution(std::int32_t index) {
  if (index < 0 || static_cast<std::uint32_t>(index) >= resolutions_.count()) return false;
  if (!window_ || !GraphicsContext::getInstance()) return false;
  const Resolution size = resolutions_[static_cast<std::uint32_t>(index)];
  resize(size.width, size.height);
  return true;
}

// Compares pixel counts, not shapes. For 1366x768 (1,049,088 pixels), 1280x720 is 127,488 away and
// 1408x792 is 66,048 away, so the latter wins. An empty list gives 0, an index that
// applyResolution then refuses.
std::int32_t WindowSettings::findNearestResolution(const SimpleVector<Resolution>& list, std::int32_t width,
                                                   std::int32_t height) {
  // Unsigned 64 bits: a listed size may be any two 32-bit numbers, whose
  // product needs all 64; a negative wanted size adds its magnitude (held at
  // the largest value).
  const std::int64_t wanted = static_cast<std::int64_t>(width) * height;
  // Negating after the cast is well defined in unsigned arithmetic: a wanted product of -2 becomes
  // 2.
  const std::uint64_t wantedSize = wanted < 0 ? 0u - static_cast<std::uint64_t>(wanted) : static_cast<std::uint64_t>(wanted);
  std::int32_t best = 0;
  std::uint64_t bestDifference = 0;
  for (std::uint32_t i = 0; i < list.count(); ++i) {
    const std::uint64_t pixels = static_cast<std::uint64_t>(list[i].width) * list[i].height;
    std::uint64_t difference;
    if (wanted < 0) {
      difference = pixels > UINT64_MAX - wantedSize ? UINT64_MAX : pixels + wantedSize;
    } else {
      difference = pixels > wantedSize ? pixels - wantedSize : wantedSize - pixels;
    }
    // The first entry is taken unconditionally because bestDifference starts at 0, which nothing
    // could beat. The strict comparison keeps the earlier entry on a tie.
    if (i == 0 || difference < bestDifference) {
      best = static_cast<std::int32_t>(i);
      bestDifference = difference;
    }
  }
  return best;
}

// Takes effect in a later update; a mode outside 0..3 is ignored, which also keeps the index into
// pending_ valid. An explicit request cancels the automatic return to full screen, or the next
// activation would override the player's choice.
void WindowSettings::requestMode(std::int32_t mode) {
  if (mode < 0 || mode >= WinConfig::kModeCount) return;
  thread::ScopedLock lock(modeMutex_);
  returnToFullScreen_.store(false, std::memory_order_relaxed);
  requestedMode_.store(mode, std::memory_order_relaxed);
}

void WindowSettings::update() {
  // Everything below updateMode and updateCursor relies on this check and uses the window and the
  // context without testing them again. Saving the record needs neither.
  if (GraphicsContext::getInstance() && window_) {
    updateMode();
    updateCursor();
  }
  if (loadField(dirty_) != 0) {
    thread::ScopedLock lock(configMutex_);
    // A file that cannot be written loses the change; it is not retried.
    writeWinConfig(config_, path_);
    // Cleared while configMutex_ is still held. Setters raise the flag under the same lock, so no
    // change can fall between the write and the clearing and be lost.
    atomicExchange(&dirty_, 0);
  }
}

// A pending flag means that a switch to that mode has begun but its window and size changes have
// not been applied yet.
bool WindowSettings::anyPending() const {
  for (const std::atomic<bool>& flag : pending_) {
    if (flag.load(std::memory_order_relaxed)) return true;
  }
  return false;
}

void WindowSettings::clearPending() {
  for (std::atomic<bool>& flag : pending_) flag.store(false, std::memory_order_relaxed);
}

// The locked part starts a change once; the rest runs on every update and finishes it when the
// context is ready. Going from 1 to 0, the first call asks for the toggle, sets pending_[0] and
// makes 0 current; later calls return while full screen is still reported, then applyWindow runs
// once.
void WindowSettings::updateMode() {
  GraphicsContext* context = GraphicsContext::getInstance();
  {
    thread::ScopedLock lock(modeMutex_);
    const std::int32_t requested = requestedMode_.load(std::memory_order_relaxed);
    const std::int32_t current = currentMode_.load(std::memory_order_relaxed);
    if (requested != current) {
      // Drops an earlier switch that was never finished, so at most one mode is pending.
      clearPending();
      if (requested == WinConfig::kModeFullScreen) {
        enterFullScreen();
      } else {
        if (current == WinConfig::kModeFullScreen) leaveFullScreen();
        pending_[requested].store(true, std::memory_order_relaxed);
      }
      // Set before the window has really changed, with the pending flag marking the gap. resize
      // reads this value, so it has to be right before any apply step runs.
      currentMode_.store(requested, std::memory_order_relaxed);
    }
  }

  const bool fullScreen = isFullScreen(context);
  switch (currentMode_.load(std::memory_order_relaxed)) {
    case WinConfig::kModeWindow:
      if (fullScreen) return;  // wait until the swap chain has left full screen
      if (pending_[WinConfig::kModeWindow].load(std::memory_order_relaxed)) applyWindow();
      break;
    case WinConfig::kModeFullScreen:
      // Full screen is recorded only here, after the context reports it, so a switch that never
      // completes is not saved. The render size is passed on unchanged.
      if (fullScreen && pending_[WinConfig::kModeFullScreen].load(std::memory_order_relaxed)) {
        pending_[WinConfig::kModeFullScreen].store(false, std::memory_order_relaxed);
        window_->setExStyle(win::kExStyleTopmost);
        resize(context->renderWidth_.load(std::memory_order_relaxed),
               context->renderHeight_.load(std::memory_order_relaxed));
        storeMode(WinConfig::kModeFullScreen);
      }
      if (fullScreen) return;
      break;
    case WinConfig::kModeBorderless:
      if (fullScreen) return;
      if (pending_[WinConfig::kModeBorderless].load(std::memory_order_relaxed)) applyBorderless();
      break;
    case WinConfig::kModeBorderlessFullScreen:
      if (fullScreen) return;
      if (pending_[WinConfig::kModeBorderlessFullScreen].load(std::memory_order_relaxed)) applyBorderlessFullScreen();
      break;
    default:
      break;
  }

  // Exclusive full screen was lost (another program took the display):
  // continue as a borderless window over the monitor and come back to full
  // screen when the window is activated again.
  if (currentMode_.load(std::memory_order_relaxed) == WinConfig::kModeFullScreen && !anyPending() &&
      requestedMode_.load(std::memory_order_relaxed) == WinConfig::kModeFullScreen && !fullScreen) {
    // Stored directly instead of through requestMode, which would clear returnToFullScreen_ and
    // with it the way back.
    returnToFullScreen_.store(true, std::memory_order_relaxed);
    // Makes onActivate ignore activations that arrive while the window is being changed here;
    // otherwise one could request full screen again in the middle of the fallback.
    fallBackInProgress_.store(true, std::memory_order_relaxed);
    {
      thread::ScopedLock lock(modeMutex_);
      // Both values change together, so the next update sees no difference and does not start a
      // second switch.
      requestedMode_.store(WinConfig::kModeBorderlessFullScreen, std::memory_order_relaxed);
      currentMode_.store(WinConfig::kModeBorderlessFullScreen, std::memory_order_relaxed);
    }
    applyBorderlessFullScreen();
    fallBackInProgress_.store(false, std::memory_order_relaxed);
  }
}

// Runs with modeMutex_ held and only begins the switch; updateMode completes it. If the context is
// already in full screen, that happens in the same call.
void WindowSettings::enterFullScreen() {
  window_->setStyle(kCaptionedStyle);
  window_->applyFrameChange();
  bringToForeground();
  GraphicsContext* context = GraphicsContext::getInstance();
  // The same flag value asks for entering and for leaving, so it is raised only when the context
  // is not yet where it should be.
  if (context && !isFullScreen(context)) context->fullscreenTogglePending_.store(1, std::memory_order_release);
  pending_[WinConfig::kModeFullScreen].store(true, std::memory_order_relaxed);
}

// The caller sets the pending flag of the target mode; its apply step waits until the context no
// longer reports full screen.
void WindowSettings::leaveFullScreen() {
  bringToForeground();
  GraphicsContext* context = GraphicsContext::getInstance();
  if (isFullScreen(context)) context->fullscreenTogglePending_.store(1, std::memory_order_release);
}

void WindowSettings::applyWindow() {
  window_->setExStyle(0);
  window_->setStyle(kCaptionedStyle);
  window_->applyFrameChange();
  pending_[WinConfig::kModeWindow].store(false, std::memory_order_relaxed);
  const GraphicsContext* context = GraphicsContext::getInstance();
  // Passes the current render size back, so changing the mode does not change the rendering
  // resolution.
  resize(context->renderWidth_.load(std::memory_order_relaxed), context->renderHeight_.load(std::memory_order_relaxed));
  storeMode(WinConfig::kModeWindow);
}

void WindowSettings::applyBorderless() {
  window_->setExStyle(0);
  window_->setStyle(kBorderlessStyle);
  const GraphicsContext* context = GraphicsContext::getInstance();
  const std::uint32_t width = context->renderWidth_.load(std::memory_order_relaxed);
  const std::uint32_t height = context->renderHeight_.load(std::memory_order_relaxed);
  // Centre a render-sized window on the monitor; the size itself follows
  // with the resize request. Computed in 64 bits: the sizes are unsigned.
  const MonitorRect monitor = findMonitor();
  // A 1600x900 render size on a 1920x1080 monitor at (0, 0) gives x = 160 and y = 90. A size
  // larger than the monitor gives a negative offset, so the window overhangs both sides equally:
  // 2560 on 1920 gives -320.
  const std::int64_t x = monitor.left + (static_cast<std::int64_t>(monitor.width()) - width) / 2;
  const std::int64_t y = monitor.top + (static_cast<std::int64_t>(monitor.height()) - height) / 2;
  window_->move(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
  pending_[WinConfig::kModeBorderless].store(false, std::memory_order_relaxed);
  resize(width, height);
  storeMode(WinConfig::kModeBorderless);
}

void WindowSettings::applyBorderlessFullScreen() {
  window_->setExStyle(0);
  window_->setStyle(kBorderlessStyle);
  // Looked up before the move, so the monitor the window already lies on is the one it will cover.
  const MonitorRect monitor = findMonitor();
  window_->move(monitor.left, monitor.top);
  pending_[WinConfig::kModeBorderlessFullScreen].store(false, std::memory_order_relaxed);
  const GraphicsContext* context = GraphicsContext::getInstance();
  resize(context->renderWidth_.load(std::memory_order_relaxed), context->renderHeight_.load(std::memory_order_relaxed));
  storeMode(WinConfig::kModeBorderlessFullScreen);
}

// Keeps two sizes apart: the display size of the window and the render size. With 1280x720 on a
// 1920x1080 monitor, modes 1 and 3 give a display size of 1920x1080 and a render size of 1280x720;
// modes 0 and 2 use 1280x720 for both.
void WindowSettings::resize(std::uint32_t width, std::uint32_t height) {
  GraphicsContext* context = GraphicsContext::getInstance();
  const std::int32_t mode = currentMode_.load(std::memory_order_relaxed);
  if (mode == WinConfig::kModeWindow) {
    window_->setStyle(kCaptionedStyle);
    window_->applyFrameChange();
  }
  std::uint32_t windowWidth = width;
  std::uint32_t windowHeight = height;
  if (mode == WinConfig::kModeFullScreen || mode == WinConfig::kModeBorderlessFullScreen) {
    const MonitorRect monitor = findMonitor();
    windowWidth = static_cast<std::uint32_t>(monitor.width());
    windowHeight = static_cast<std::uint32_t>(monitor.height());
  }
  context->displayWidth_.store(windowWidth, std::memory_order_relaxed);
  context->displayHeight_.store(windowHeight, std::memory_order_relaxed);
  context->requestedRenderWidth_.store(width, std::memory_order_relaxed);
  context->requestedRenderHeight_.store(height, std::memory_order_relaxed);
  // Must come last: the release store lets a reader that sees the flag with acquire order also see
  // the four sizes above.
  context->modeChangePending_.store(1, std::memory_order_release);
}

// update saves the record after updateMode, so a mode stored here reaches the file write in the
// same update.
void WindowSettings::storeMode(std::int32_t mode) { setField(&WinConfig::windowMode, mode); }

// Picks the monitor that shares the largest area with the window. A window spanning x 1000 to 2600
// over two monitors 1920 wide shares 920 columns with the first and 680 with the second, so the
// first wins. Without any overlap the first monitor is used.
WindowSettings::MonitorRect WindowSettings::findMonitor() const {
  const MonitorRect window = window_->windowRect();
  // Without any monitor the window stands for its own.
  if (monitors_.count() == 0) return window;
  std::uint32_t best = 0;
  std::int64_t bestArea = 0;
  for (std::uint32_t i = 0; i < monitors_.count(); ++i) {
    const MonitorRect& monitor = monitors_[i];
    const std::int64_t width = static_cast<std::int64_t>(std::min(window.right, monitor.right)) -
                               std::max(window.left, monitor.left);
    const std::int64_t height = static_cast<std::int64_t>(std::min(window.bottom, monitor.bottom)) -
                                std::max(window.top, monitor.top);
    // Both sides are tested before multiplying, because two negative extents would give a positive
    // area for a monitor that the window does not touch.
    if (width <= 0 || height <= 0) continue;
    if (width * height > bestArea) {
      best = i;
      bestArea = width * height;
    }
  }
  return monitors_[best];
}

void WindowSettings::bringToForeground() {
  const win::Window* foreground = win::foregroundWindow();
  const std::uint32_t foregroundThread = foreground ? foreground->threadId() : 0;
  if (foregroundThread == window_->threadId()) {
    win::setForegroundWindow(window_);
    return;
  }
  // Another thread owns the foreground: borrow its input and lift the
  // foreground lock for the moment of the switch.
  win::attachThreadInput(window_->threadId(), foregroundThread, true);
  // Read before it is set to 0 so that it can be put back; the restore and the detach below undo
  // the two changes in reverse order.
  const std::uint32_t savedTimeout = win::foregroundLockTimeout();
  win::setForegroundLockTimeout(0);
  win::setForegroundWindow(window_);
  win::setForegroundLockTimeout(savedTimeout);
  win::attachThreadInput(window_->threadId(), foregroundThread, false);
}

// The cursor is hidden and held in place only while this window is in front, and then in exclusive
// full screen or when the cursor is not set free. In every other case it is shown and left where
// it is.
void WindowSettings::updateCursor() {
  const GraphicsContext* context = GraphicsContext::getInstance();
  const bool inFront = win::foregroundWindow() == window_;
  const bool exclusive = currentMode_.load(std::memory_order_relaxed) == WinConfig::kModeFullScreen;
  if (!inFront || (!exclusive && cursorFree_.load(std::memory_order_relaxed))) {
    if (!cursorShown_) {
      // showCursor changes a counter and returns it, and the cursor is visible from 0 upwards.
      // From -2 this loop runs through -1 to 0. cursorShown_ keeps the counter from being moved
      // again on each update.
      while (win::showCursor(true) < 0) {
      }
      cursorShown_ = true;
    }
    return;
  }
  if (cursorShown_) {
    while (win::showCursor(false) >= 0) {
    }
    cursorShown_ = false;
  }
  // Repeated on every update while the cursor is held. For a window at (160, 90) with a 1600x900
  // render size the position is (960, 540).
  const MonitorRect rect = window_->windowRect();
  const std::int64_t halfWidth = context->renderWidth_.load(std::memory_order_relaxed) / 2;
  const std::int64_t halfHeight = context->renderHeight_.load(std::memory_order_relaxed) / 2;
  const std::int64_t x = rect.left + halfWidth;
  const std::int64_t y = rect.top + halfHeight;
  win::setCursorPosition(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
}

// Does nothing while a mode change is requested or unfinished, so key presses during a switch do
// not queue up another one.
void WindowSettings::checkFullScreenShortcut() {
  if (anyPending() || requestedMode_.load(std::memory_order_relaxed) != currentMode_.load(std::memory_order_relaxed)) {
    return;
  }
  GameKeyboard* keyboard = GameKeyboard::getInstance();
  if (!keyboard || !keyboard->enabled_) return;
  // Alt is read from the held table and Enter from the pressed one, so Alt may be down already
  // when Enter is struck.
  const std::uint8_t* held = keyboard->tables_[GameKeyboard::kHeld];
  const std::uint8_t* pressed = keyboard->tables_[GameKeyboard::kPressed];
  const bool alt =
      (held[Keyboard::scanCodeOf(kKeyLeftAlt)] & 0x80) || (held[Keyboard::scanCodeOf(kKeyRightAlt)] & 0x80);
  if (!alt || !(pressed[Keyboard::scanCodeOf(kKeyEnter)] & 0x80)) return;
  // Leaving always goes to the plain window, not to the mode used before: from borderless, the
  // first use gives full screen and the second gives mode 0.
  requestMode(isFullScreen(GraphicsContext::getInstance()) ? WinConfig::kModeWindow : WinConfig::kModeFullScreen);
  if (PadUpdate update = installedPadUpdate.load(std::memory_order_acquire)) update();
  GameKeyboard::refresh();
}

void WindowSettings::onActivate(win::Window* window, std::uint32_t message, std::uint64_t wParam,
                                std::int64_t lParam) {
  (void)message;
  (void)wParam;
  (void)lParam;
  WindowSettings* settings = getInstance();
  if (!window || !settings) return;
  // Only a window that lost exclusive full screen is sent back to it, and not while the fallback
  // itself is still running.
  if (!settings->returnToFullScreen_.load(std::memory_order_relaxed) ||
      settings->fallBackInProgress_.load(std::memory_order_relaxed)) {
    return;
  }
  thread::ScopedLock lock(settings->modeMutex_);
  // Only the request is stored; the next update carries out the switch. Clearing the flag makes
  // one lost full screen lead to one return.
  settings->requestedMode_.store(WinConfig::kModeFullScreen, std::memory_order_relaxed);
  settings->returnToFullScreen_.store(false, std::memory_order_relaxed);
}

// ---- record ------------------------------------------------------------------------------

std::int32_t WindowSettings::getWindowMode() const { return loadField(config_.windowMode); }
// These getters read the record, so the size is the saved one and can differ from the live render
// size after applyResolution.
std::int32_t WindowSettings::getScreenWidth() const { return loadField(config_.screenWidth); }
std::int32_t WindowSettings::getScreenHeight() const { return loadField(config_.screenHeight); }
bool WindowSettings::getFXAA() const { return loadField(config_.fxaa); }
bool WindowSettings::getLowQualityTexture() const { return loadField(config_.lowQualityTexture); }
bool WindowSettings::getLowQualityModel() const { return loadField(config_.lowQualityModel); }
bool WindowSettings::getEnableBackgroundInput() const { return loadField(config_.enableBackgroundInput); }

// Marks the record dirty even when the value is unchanged, so every call leads to a file write in
// a later update.
template <class T>
void WindowSettings::setField(T WinConfig::*field, T value) {
  thread::ScopedLock lock(configMutex_);
  storeField(config_.*field, value);
  atomicExchange(&dirty_, 1);
}

// Refuses sizes that parse would replace with 1600x900 at the next start; 0x900, for example,
// returns false and changes nothing. Both fields are stored under one lock, so the file cannot get
// the width of one call with the height of another. The window itself is not resized.
bool WindowSettings::setScreenSize(std::int32_t width, std::int32_t height) {
  if (!WinConfig::isValidScreenSize(width, height)) return false;
  thread::ScopedLock lock(configMutex_);
  storeField(config_.screenWidth, width);
  storeField(config_.screenHeight, height);
  atomicExchange(&dirty_, 1);
  return true;
}

void WindowSettings::setFXAA(bool on) { setField(&WinConfig::fxaa, on); }
void WindowSettings::setLowQualityTexture(bool on) { setField(&WinConfig::lowQualityTexture, on); }
void WindowSettings::setLowQualityModel(bool on) { setField(&WinConfig::lowQualityModel, on); }
void WindowSettings::setEnableBackgroundInput(bool on) { setField(&WinConfig::enableBackgroundInput, on); }

}  // namespace ovn
