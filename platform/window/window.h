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
// OVN_CAPTURE_FRAMES, entries separated by commas, in place of an interval).
// An entry is a frame number from 1, or STEP+N: the frame N frames after the
// program printed the step STEP (noteStep), counted as a key script counts
// the frames below its "wait STEP" (platform/input/key_script.h), so a
// picture stays on what it shows when a load takes a frame more or less;
// STEP#K+N counts from the K-th print of STEP. Then only those frames are
// drawn and written: every present counts (showFrame for a wanted frame,
// skipFrame for another), and wantsNextFrame tells the swap chain whether
// the coming frame is to be drawn at all, so a long run costs only its
// chosen frames. A numbered frame is written as "frame_NNNNNN.png", a step
// entry's as "shot_KK.png" (KK its place in the list, from 1). STEP+0 is
// the frame after the one that printed the step, still to come when it is
// noted, so every N names a frame that can be drawn. A list that
// does not read as one (readCaptureList) captures nothing and says so once
// on standard error, naming the entry at fault. Kept frames or the display
// want every frame drawn, whatever the list.
//
// Paced presents: a window on the display waits, after a present with a
// sync interval N from 1, for the display's Nth refresh from then
// (awaitRefresh), as a swap chain's vertical sync does, so a game draws at
// the display's rate. The refreshes are every 1/R s of the platform clock
// (R the display's rate, refreshRateHz in display.h), counted from the
// window's first paced present. A headless window, an interval of 0 or a
// window whose pacing is off (setPacing: deterministic frames) never waits.
//
// Threads: every member may be called from any thread; each call is atomic.
// The owner destroys the window after every user has stopped.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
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

// A capture list entry of the form STEP+N or STEP#K+N.
struct CaptureStep {
  std::string step;          // the printed line, as the program prints it
  std::uint64_t after = 0;   // N
  std::uint32_t print = 1;   // K: the print of the step that counts, from 1
  std::size_t place = 0;     // the entry's place in the list, from 1
  bool operator==(const CaptureStep&) const = default;
};
struct CaptureList {
  std::vector<std::uint64_t> frames;  // the numbered frames, in list order
  std::vector<CaptureStep> steps;     // the step entries, in list order
};

inline constexpr std::size_t kMaxCaptureListBytes = 1u << 16;
inline constexpr std::size_t kMaxCaptureEntries = 4096;
inline constexpr std::uint64_t kMaxCaptureFrame = std::uint64_t{1} << 40;
inline constexpr std::uint32_t kMaxCapturePrint = 1u << 20;

// Reads a capture list: entries separated by commas, each a frame number
// from 1 to kMaxCaptureFrame, STEP+N or STEP#K+N (STEP any text without a
// comma, a '#' or a control character, with no blank at either end; N a
// number from 0 to kMaxCaptureFrame; K from 1 to kMaxCapturePrint, 1 when
// left out). A list longer than kMaxCaptureListBytes, with more than
// kMaxCaptureEntries entries or an empty one is refused. False for anything
// else, with a message naming the entry at fault in *error when error is
// not null; *out is then empty.
bool readCaptureList(const char* text, CaptureList* out, std::string* error);

// The program printed line (a step of its flow) during its frame frame
// (counted from 0, one present a frame, so frame F is presented frame
// F + 1): the capture lists' step entries count it, and an entry STEP#K+N
// met by it chooses presented frame frame + 2 + N. The environment's list
// counts every print of the run, also those before its window was made.
void noteStep(std::string_view line, std::uint64_t frame);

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
  // empty list wants none. Step entries count the prints of their steps
  // noted from now on; a met one's frame is numbered as noteStep says.
  void setCaptureFrames(const std::string& folder, std::vector<std::uint64_t> frames,
                        std::vector<CaptureStep> steps = {});
  // Whether the window wants only chosen frames drawn (a capture list, no
  // kept frames, not on the display).
  bool drawsChosenFramesOnly() const;
  // Whether the next presented frame is to be drawn and shown: with chosen
  // frames only, when its number is on the list; otherwise wantsFrames.
  bool wantsNextFrame() const;
  // A presented frame becomes the visible one (and is written when capture
  // asks); ignored unless frames are wanted.
  void showFrame(Picture picture);
  // A presented frame of width x height shown on the display straight from
  // its presenter's texels: write puts them in the display's pixels as
  // 0x00RRGGBB words (rows pitch words apart), with no picture in between.
  // Only for a window on the display that keeps and captures no frames,
  // whose X window takes the frame at its size; false otherwise, and
  // nothing shown or counted (the presenter then makes a picture for
  // showFrame). The visible frame stays the last picture shown.
  bool showFramePixels(std::uint32_t width, std::uint32_t height,
                       const std::function<void(std::uint32_t* pixels, std::size_t pitch)>& write);
  // A presented frame that was not drawn (one off the capture list): it is
  // counted, nothing else; ignored unless frames are wanted.
  void skipFrame();
  // The visible frame; false when none was shown.
  bool visibleFrame(Picture* out) const;
  // The pixel buffer of the frame the last shown one replaced (empty when
  // there is none), its contents undefined: a presenter fills it for the
  // next frame instead of allocating and clearing another.
  std::vector<std::uint8_t> takeSpareBuffer();
  // Frames shown since the window was made (with chosen frames, every
  // presented frame: those skipped count too).
  std::uint64_t shownFrames() const;

  // Waits, after a present with syncInterval (0 to 4), for the refresh
  // that shows it (see above); returns at once when nothing is paced.
  // The wait it made: the nanoseconds slept of one refresh's period, or
  // sleptNs -1 when nothing is paced (the first paced present, which
  // starts the count, sleeps 0).
  struct RefreshWait {
    std::int64_t sleptNs = -1;
    std::int64_t periodNs = 0;
  };
  RefreshWait awaitRefresh(std::uint32_t syncInterval);
  // Paced presents on (the default) or off.
  void setPacing(bool on) { pacing_.store(on, std::memory_order_relaxed); }
  bool pacing() const { return pacing_.load(std::memory_order_relaxed); }

private:
  friend void detail::setOnDisplay(Window& window, bool on);
  // Shows the change on the display when the window is there.
  void changed();
  // drawsChosenFramesOnly but the display; mutex_ held.
  bool chosenOnly() const;
  // Meets the step entries the steps noted since the last call answer,
  // their frames added to stepShots_; mutex_ held.
  void meetSteps() const;
  // Whether presented frame n is chosen; mutex_ held.
  bool chosenFrame(std::uint64_t n) const;

  std::atomic<bool> onDisplay_{false};
  std::atomic<bool> pacing_{true};
  // The platform clock's reading at the first paced present (the first
  // refresh counted), 0 before it; written by the presenting thread.
  std::atomic<std::int64_t> refreshOrigin_{0};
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
  // The numbered frames, sorted; used when chooseFrames_, as the frames of
  // the step entries met (stepShots_).
  std::vector<std::uint64_t> captureFrames_;
  std::vector<CaptureStep> captureSteps_;
  // The prints of each entry's step counted so far.
  mutable std::vector<std::uint32_t> stepPrints_;
  // The next printed step to look at (noteStep's log).
  mutable std::size_t stepsSeen_ = 0;
  struct StepShot {
    std::uint64_t frame = 0;
    std::size_t place = 0;
  };
  mutable std::vector<StepShot> stepShots_;
  bool chooseFrames_ = false;
  bool captureFailed_ = false;
  bool captureStarted_ = false;
  std::uint64_t shown_ = 0;
  Picture visible_;
  bool hasVisible_ = false;
  std::vector<std::uint8_t> spare_;  // the replaced visible frame's buffer
};

}  // namespace platform::window
