#pragma once
// A headless top-level window: the stand-in for the system's window objects
// as the engine uses them.
//
// A window has a style and an extended style, a rectangle in screen
// coordinates (the window rectangle, frame included) and a client area. The
// frame is that of the style in effect when the window was last sized or its
// frame change applied: a captioned style (kStyleCaption) has a frame of
// kFrameWidth pixels on the left, right and bottom and kCaptionHeight on top,
// any other style none. Changing the style alone leaves the frame as it was,
// like the system, until applyFrameChange or setClientSize.
//
// Each window belongs to a thread (an id of currentThreadId, desktop.h): the
// thread that created it unless another id is given.
//
// Presented frames: a swap chain's present hands the window its back buffer
// as an 8-bit RGBA picture when the window wants its frames (capture is on,
// or keepFrames asked); it becomes the visible frame. With capture on
// (environment: OVN_CAPTURE_DIR names a folder, OVN_CAPTURE_EVERY an
// interval, default 1), every Nth frame is written there as
// "frame_NNNNNN.png" (N counts the window's presented frames from 1).
// Without either nothing is kept and a present costs nothing here. A window
// on the display (display.h) wants its frames too, and shows them there;
// its changes of style, size, place and title are shown there as well.
//
// Chosen frames: capture may name the frames it wants (environment:
// OVN_CAPTURE_FRAMES, frame numbers from 1 separated by commas, in place of
// an interval). Then only those frames are drawn and written: every present
// counts (showFrame for a wanted frame, skipFrame for another), and
// wantsNextFrame tells the swap chain whether the coming frame is to be drawn
// at all, so a long run costs only its chosen frames. A list that does not
// read as one (anything but numbers from 1 and commas) captures nothing and
// says so once on standard error. Kept frames or the display want every
// frame drawn, whatever the list.
//
// Threads: every member may be called from any thread; each call is atomic.
// The owner destroys the window after every user has stopped.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/window/png.h"

namespace platform::window {

class Window;
namespace detail {
// The display's mark on a window it shows (display.cpp).
void setOnDisplay(Window& window, bool on);
}  // namespace detail

// Style bits, with the values the engine's window code uses.
inline constexpr std::uint32_t kStylePopup = 0x80000000u;
inline constexpr std::uint32_t kStyleVisible = 0x10000000u;
inline constexpr std::uint32_t kStyleCaption = 0x00C00000u;
inline constexpr std::uint32_t kStyleSystemMenu = 0x00080000u;
// Extended style: above every window that is not topmost.
inline constexpr std::uint32_t kExStyleTopmost = 0x00000008u;

// Frame of a captioned window, in pixels.
inline constexpr std::int32_t kFrameWidth = 8;
inline constexpr std::int32_t kCaptionHeight = 31;

// A rectangle in screen coordinates; right and bottom are exclusive.
struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;

  std::int32_t width() const { return right - left; }
  std::int32_t height() const { return bottom - top; }
  bool operator==(const Rect&) const = default;
};

// Reads a capture list: frame numbers from 1 separated by commas, nothing
// else (no spaces, no empty entries). False for anything else; out holds
// the numbers in their order.
bool readCaptureFrames(const char* text, std::vector<std::uint64_t>* out);

class Window {
public:
  // A window whose client area is clientWidth x clientHeight with its
  // window rectangle's top-left corner at (x, y), in the given style (its
  // frame in effect at once), no extended style, owned by threadId (0: the
  // calling thread).
  Window(std::int32_t x, std::int32_t y, std::int32_t clientWidth, std::int32_t clientHeight, std::uint32_t style,
         std::uint32_t threadId = 0);
  // A foreground window stops being the foreground window.
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  std::uint32_t threadId() const { return threadId_; }

  std::uint32_t style() const;
  // Stores the style; the frame keeps the previous style's until sized or
  // applyFrameChange.
  void setStyle(std::uint32_t style);
  std::uint32_t exStyle() const;
  void setExStyle(std::uint32_t exStyle);

  // Recomputes the frame from the current style without moving or sizing
  // the window rectangle (so the client area changes); counted.
  void applyFrameChange();
  std::uint32_t frameChangeCount() const;

  // Moves the window rectangle's top-left corner to (x, y), size unchanged.
  void move(std::int32_t x, std::int32_t y);
  // Gives the client area this size (values below 0 count as 0), the frame
  // taken from the current style; the window rectangle keeps its top-left
  // corner.
  void setClientSize(std::int32_t width, std::int32_t height);

  Rect windowRect() const;
  // The client area in screen coordinates.
  Rect clientRect() const;

  // Frame insets (left, top, right, bottom) of a style.
  static Rect frameOf(std::uint32_t style);

  // Whether the window is shown on the display (display.h).
  bool onDisplay() const { return onDisplay_.load(std::memory_order_acquire); }

  // Whether presented frames are wanted (capture on, keepFrames, or the
  // window is on the display).
  bool wantsFrames() const;
  void keepFrames(bool on);
  // Writes every Nth shown frame into folder (empty: no capture); the
  // window starts with the environment's settings.
  void setCapture(const std::string& folder, std::uint32_t every);
  // Writes only the presented frames numbered in frames (from 1, counting
  // every present from now on) into folder, and wants only those drawn; an
  // empty list wants none.
  void setCaptureFrames(const std::string& folder, std::vector<std::uint64_t> frames);
  // Whether the window wants only chosen frames drawn (a capture list, no
  // kept frames, not on the display).
  bool drawsChosenFramesOnly() const;
  // Whether the next presented frame is to be drawn and shown: with chosen
  // frames only, when its number is on the list; otherwise wantsFrames.
  bool wantsNextFrame() const;
  // A presented frame becomes the visible one (and is written when capture
  // asks); ignored unless frames are wanted.
  void showFrame(Picture picture);
  // A presented frame that was not drawn (one off the capture list): it is
  // counted, nothing else; ignored unless frames are wanted.
  void skipFrame();
  // The visible frame; false when none was shown.
  bool visibleFrame(Picture* out) const;
  // Frames shown since the window was made (with chosen frames, every
  // presented frame: those skipped count too).
  std::uint64_t shownFrames() const;

private:
  friend void detail::setOnDisplay(Window& window, bool on);
  // Shows the change on the display when the window is there.
  void changed();
  // drawsChosenFramesOnly but the display; mutex_ held.
  bool chosenOnly() const;

  std::atomic<bool> onDisplay_{false};
  mutable std::mutex mutex_;
  const std::uint32_t threadId_;
  std::uint32_t style_ = 0;
  std::uint32_t exStyle_ = 0;
  // The style whose frame is in effect.
  std::uint32_t frameStyle_ = 0;
  Rect rect_;
  std::uint32_t frameChanges_ = 0;
  bool keepFrames_ = false;
  std::string captureFolder_;
  std::uint32_t captureEvery_ = 1;
  // Sorted; used when chooseFrames_.
  std::vector<std::uint64_t> captureFrames_;
  bool chooseFrames_ = false;
  bool captureFailed_ = false;
  bool captureStarted_ = false;
  std::uint64_t shown_ = 0;
  Picture visible_;
  bool hasVisible_ = false;
};

}  // namespace platform::window
