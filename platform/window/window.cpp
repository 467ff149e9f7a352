/*
 * Holds a window's rectangle, styles and last presented frame, and decides which frames are
 * written as PNG captures. Capture settings come from the environment once, are copied into each
 * new window, and can be replaced per window. Each frame shown or skipped while it matters
 * advances shown_, the number captures are chosen and named by. Steps go into a process-wide log
 * that each window reads on from its own position when it needs to know whether a frame is chosen.
 * A window's mutex_ is released before the display is told of a change, and is taken before the
 * log's lock where both are held.
 */
#include "platform/window/window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <utility>

#include "platform/clock/clock.h"
#include "platform/window/desktop.h"
#include "platform/window/display.h"

namespace platform::window {

namespace {

// One entry of a capture list (text .. end, no comma in it).
bool readCaptureEntry(const char* text, const char* end, std::size_t place, CaptureList* out, std::string* why) {
  // A number of digits only, up to kMaxCaptureFrame.
  const auto number = [](const char* from, const char* to, std::uint64_t* value) {
    if (from == to) return false;
    *value = 0;
    for (const char* at = from; at != to; ++at) {
      if (*at < '0' || *at > '9') return false;
      *value = *value * 10 + static_cast<std::uint64_t>(*at - '0');
      // Checked after each digit, so a long run of digits is refused before the value can overflow
      // 64 bits.
      if (*value > kMaxCaptureFrame) return false;
    }
    return true;
  };
  if (text == end) {
    *why = "is empty";
    return false;
  }
  for (const char* at = text; at != end; ++at) {
    if (static_cast<unsigned char>(*at) < 0x20 || *at == 0x7F) {
      *why = "holds a control character";
      return false;
    }
  }
  std::uint64_t value = 0;
  // A leading digit alone does not make a frame number: "12+3" has a '+', so it is the step "12"
  // with a count of 3.
  if (*text >= '0' && *text <= '9' && std::find(text, end, '+') == end) {
    if (!number(text, end, &value) || value == 0) {
      *why = "is no frame number from 1 to 2^40";
      return false;
    }
    out->frames.push_back(value);
    return true;
  }
  // Stops just behind the last '+', so a step may contain one itself: "a+b+5" is the step "a+b"
  // with count 5. Without a '+', plus runs back to text.
  const char* plus = end;
  while (plus != text && plus[-1] != '+') --plus;
  if (plus == text) {
    *why = "is neither a frame number nor STEP+N";
    return false;
  }
  const char* stepEnd = plus - 1;
  std::uint32_t print = 1;
  // Splits off an optional print number at the first '#': "LOAD#2+5" means the second print of
  // "LOAD", count 5. A step can therefore hold no '#'.
  if (const char* hash = std::find(text, stepEnd, '#'); hash != stepEnd) {
    std::uint64_t k = 0;
    if (!number(hash + 1, stepEnd, &k) || k == 0 || k > kMaxCapturePrint) {
      *why = "has no print number from 1 to 2^20 after its '#'";
      return false;
    }
    print = static_cast<std::uint32_t>(k);
    stepEnd = hash;
  }
  if (stepEnd == text) {
    *why = "has no step before its '+'";
    return false;
  }
  // stepEnd[-1] exists because an empty step has just been refused. A blank at either end would
  // have to match the noted line exactly, so it is reported here.
  if (*text == ' ' || *text == '\t' || stepEnd[-1] == ' ' || stepEnd[-1] == '\t') {
    *why = "has a blank at an end of its step";
    return false;
  }
  if (!number(plus, end, &value)) {
    *why = "has no frame count from 0 to 2^40 after its '+'";
    return false;
  }
  out->steps.push_back(CaptureStep{std::string(text, stepEnd), value, print, place});
  return true;
}

}  // namespace

// All or nothing: the first bad entry ends the reading, and the entries already read are dropped
// with it. Places count from 1 and include plain frame numbers, so in "7,LOAD+0" the step has
// place 2.
bool readCaptureList(const char* text, CaptureList* out, std::string* error) {
  *out = CaptureList{};
  std::string why;
  const std::size_t length = text ? std::strlen(text) : 0;
  std::size_t place = 0;
  if (text == nullptr) {
    why = "no list";
  } else if (length > kMaxCaptureListBytes) {
    why = "the list is longer than 64 KiB";
  } else {
    const char* at = text;
    for (;;) {
      // A trailing comma leaves one more, empty entry, which fails: "5," is refused at entry 2.
      const char* end = std::find(at, text + length, ',');
      ++place;
      if (place > kMaxCaptureEntries) {
        why = "the list has more than 4096 entries";
        break;
      }
      std::string entryWhy;
      if (!readCaptureEntry(at, end, place, out, &entryWhy)) {
        // Quoted with its control characters as '?' and cut short.
        std::string quoted(at, std::min<std::size_t>(static_cast<std::size_t>(end - at), 80));
        for (char& c : quoted) {
          if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
        }
        why = "entry " + std::to_string(place) + " (\"" + quoted + "\") " + entryWhy;
        break;
      }
      if (end == text + length) return true;
      at = end + 1;
    }
  }
  *out = CaptureList{};
  // error may be null when the caller wants only the result.
  if (error) *error = why;
  return false;
}

namespace {

// The steps noted (noteStep) in their order, with their frames.
struct StepLog {
  std::mutex lock;
  std::vector<std::pair<std::string, std::uint64_t>> steps;
};
// Far more than a run prints; later steps are not kept.
constexpr std::size_t kMaxNotedSteps = 1u << 16;

StepLog& stepLog() {
  static StepLog log;
  return log;
}

}  // namespace

void noteStep(std::string_view line, std::uint64_t frame) {
  StepLog& log = stepLog();
  std::lock_guard<std::mutex> lock(log.lock);
  // The log only grows, so an index into it stays valid; windows rely on that to remember how far
  // they have read.
  if (log.steps.size() < kMaxNotedSteps) log.steps.emplace_back(std::string(line), frame);
}

namespace {

// The environment's capture settings, read once.
struct CaptureEnvironment {
  std::string folder;
  std::uint32_t every = 1;
  bool chooseFrames = false;
  CaptureList list;
  CaptureEnvironment() {
    if (const char* dir = std::getenv("OVN_CAPTURE_DIR"); dir != nullptr) folder = dir;
    if (const char* n = std::getenv("OVN_CAPTURE_EVERY"); n != nullptr) {
      char* end = nullptr;
      const unsigned long value = std::strtoul(n, &end, 10);
      // The whole text must be a number from 1 to 1000000; otherwise every stays 1.
      if (end != n && *end == '\0' && value >= 1 && value <= 1000000) every = static_cast<std::uint32_t>(value);
    }
    if (const char* text = std::getenv("OVN_CAPTURE_FRAMES"); text != nullptr) {
      // Set before the list is read, so that a bad list captures no frame instead of falling back
      // to every one.
      chooseFrames = true;
      std::string error;
      if (!readCaptureList(text, &list, &error)) {
        std::fprintf(stderr, "window: OVN_CAPTURE_FRAMES: %s; no frame is captured\n", error.c_str());
      }
    }
  }
};

const CaptureEnvironment& captureEnvironment() {
  static const CaptureEnvironment environment;
  return environment;
}

}  // namespace

Window::Window(std::int32_t x, std::int32_t y, std::int32_t clientWidth, std::int32_t clientHeight,
               std::uint32_t style, std::uint32_t threadId)
    : threadId_(threadId != 0 ? threadId : currentThreadId()),
      style_(style),
      frameStyle_(style),
      captureFolder_(captureEnvironment().folder),
      captureEvery_(captureEnvironment().every),
      chooseFrames_(captureEnvironment().chooseFrames) {
  if (chooseFrames_) {
    captureFrames_ = captureEnvironment().list.frames;
    // chosenFrame and showFrame search this list with binary_search, which needs it sorted.
    std::sort(captureFrames_.begin(), captureFrames_.end());
    // The run's steps from its first: noted before the window was made too.
    captureSteps_ = captureEnvironment().list.steps;
    stepPrints_.assign(captureSteps_.size(), 0);
  }
  // Starts as an empty rectangle at (x, y); setClientSize keeps the left and top edges and derives
  // the others from the client size and the style's frame.
  rect_.left = x;
  rect_.top = y;
  rect_.right = x;
  rect_.bottom = y;
  setClientSize(clientWidth, clientHeight);
}

Window::~Window() {
  // The display lets go of the window while its members still exist.
  if (onDisplay()) detail::windowGone(this);
  forgetWindow(this);
}

void detail::setOnDisplay(Window& window, bool on) { window.onDisplay_.store(on, std::memory_order_release); }

// Callers release mutex_ first: the getters lock it, and it is not recursive, so the display could
// not read the window back otherwise.
void Window::changed() {
  if (onDisplay()) detail::windowChanged(this);
}

std::uint32_t Window::style() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return style_;
}

void Window::setStyle(std::uint32_t style) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the style changes here. The client area is still worked out from frameStyle_ until
    // applyFrameChange or setClientSize takes the new style over.
    style_ = style;
  }
  changed();
}

std::uint32_t Window::exStyle() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return exStyle_;
}

void Window::setExStyle(std::uint32_t exStyle) {
  std::lock_guard<std::mutex> lock(mutex_);
  exStyle_ = exStyle;
}

// Puts the current style's frame into effect inside the same outer rectangle, so the client area
// grows or shrinks while the window's own size stays.
void Window::applyFrameChange() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    frameStyle_ = style_;
    ++frameChanges_;
  }
  changed();
}

std::uint32_t Window::frameChangeCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return frameChanges_;
}

void Window::move(std::int32_t x, std::int32_t y) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::int32_t width = rect_.width();
    const std::int32_t height = rect_.height();
    rect_.left = x;
    rect_.top = y;
    rect_.right = x + width;
    rect_.bottom = y + height;
  }
  changed();
}

// Sizes the outer rectangle around the client area, keeping its top left corner. It also takes
// over a style set since the last frame change, and counts a negative size as 0.
void Window::setClientSize(std::int32_t width, std::int32_t height) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    frameStyle_ = style_;
    const Rect frame = frameOf(frameStyle_);
    rect_.right = rect_.left + frame.left + (width > 0 ? width : 0) + frame.right;
    rect_.bottom = rect_.top + frame.top + (height > 0 ? height : 0) + frame.bottom;
  }
  changed();
}

Rect Window::windowRect() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return rect_;
}

Rect Window::clientRect() const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Rect frame = frameOf(frameStyle_);
  Rect client{rect_.left + frame.left, rect_.top + frame.top, rect_.right - frame.right, rect_.bottom - frame.bottom};
  // A window smaller than its frame has an empty client area.
  if (client.right < client.left) client.right = client.left;
  if (client.bottom < client.top) client.bottom = client.top;
  return client;
}

bool Window::wantsFrames() const {
  if (onDisplay()) return true;
  std::lock_guard<std::mutex> lock(mutex_);
  return keepFrames_ || !captureFolder_.empty();
}

void Window::keepFrames(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  keepFrames_ = on;
}

// Switches to capturing every nth frame and forgets chosen frames and steps. The count goes on:
// with 25 frames shown and every 10, the next file is for frame 30. An earlier write failure is
// cleared, so capture starts again.
void Window::setCapture(const std::string& folder, std::uint32_t every) {
  std::lock_guard<std::mutex> lock(mutex_);
  captureFolder_ = folder;
  captureEvery_ = every == 0 ? 1 : every;
  chooseFrames_ = false;
  captureFrames_.clear();
  captureSteps_.clear();
  stepPrints_.clear();
  stepShots_.clear();
  captureFailed_ = false;
  captureStarted_ = false;
}

void Window::setCaptureFrames(const std::string& folder, std::vector<std::uint64_t> frames,
                              std::vector<CaptureStep> steps) {
  std::sort(frames.begin(), frames.end());
  std::size_t noted = 0;
  {
    // The log's lock is released before mutex_ is taken. meetSteps takes them in the order mutex_,
    // then log, and holding them the other way round here could deadlock.
    StepLog& log = stepLog();
    std::lock_guard<std::mutex> lock(log.lock);
    noted = log.steps.size();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  captureFolder_ = folder;
  captureEvery_ = 1;
  // With 40 frames shown, a requested frame 3 becomes 43. Adding the same number to each entry
  // keeps the list sorted.
  chooseFrames_ = true;
  // Numbered from the next present.
  for (std::uint64_t& n : frames) n += shown_;
  captureFrames_ = std::move(frames);
  // Met by the steps noted from now on.
  captureSteps_ = std::move(steps);
  stepPrints_.assign(captureSteps_.size(), 0);
  stepShots_.clear();
  // Steps noted before the log was read above are passed over; one noted since then is still met.
  stepsSeen_ = noted;
  captureFailed_ = false;
  captureStarted_ = false;
}

// Called with mutex_ held. Keeping frames overrides the choice, since every frame is wanted then.
bool Window::chosenOnly() const { return chooseFrames_ && !keepFrames_ && !captureFolder_.empty(); }

// Reads the log from stepsSeen_ on and turns matching prints into frame numbers to capture. The
// caller holds mutex_, which guards the counters changed here.
void Window::meetSteps() const {
  if (captureSteps_.empty()) return;
  StepLog& log = stepLog();
  std::lock_guard<std::mutex> lock(log.lock);
  for (; stepsSeen_ < log.steps.size(); ++stepsSeen_) {
    const auto& [line, frame] = log.steps[stepsSeen_];
    for (std::size_t i = 0; i < captureSteps_.size(); ++i) {
      const CaptureStep& entry = captureSteps_[i];
      // An entry whose count has reached its print number is finished, so later prints of the same
      // line add no further shot.
      if (stepPrints_[i] == entry.print || line != entry.step) continue;
      // Frame 0 of the count is the first after the printing one, presented
      // as frame + 2.
      if (++stepPrints_[i] == entry.print) stepShots_.push_back(StepShot{frame + 2 + entry.after, entry.place});
    }
  }
}

bool Window::chosenFrame(std::uint64_t n) const {
  // Steps are met first, so that a line noted just before this question can still choose the
  // frame.
  meetSteps();
  if (std::binary_search(captureFrames_.begin(), captureFrames_.end(), n)) return true;
  return std::any_of(stepShots_.begin(), stepShots_.end(), [n](const StepShot& shot) { return shot.frame == n; });
}

bool Window::drawsChosenFramesOnly() const {
  if (onDisplay()) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  return chosenOnly();
}

bool Window::wantsNextFrame() const {
  if (onDisplay()) return true;
  std::lock_guard<std::mutex> lock(mutex_);
  // The next frame will get the number shown_ + 1, as showFrame counts before it compares.
  if (chosenOnly()) return chosenFrame(shown_ + 1);
  return keepFrames_ || !captureFolder_.empty();
}

// Counts a frame that was not drawn, so that the numbers of later captures stay the same as if
// each one had been.
void Window::skipFrame() {
  if (onDisplay()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (keepFrames_ || !captureFolder_.empty()) ++shown_;
}

void Window::showFrame(Picture picture) {
  // Read once, so that drawing and counting below agree even if the window leaves the display
  // meanwhile.
  const bool onDisplay = this->onDisplay();
  // Drawn before the frame counts as shown: whoever sees the count sees
  // the frame on the display.
  if (onDisplay) detail::showFrame(this, picture);
  std::vector<std::string> paths;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!keepFrames_ && captureFolder_.empty() && !onDisplay) return;
    ++shown_;
    if (!captureFolder_.empty() && !captureFailed_) {
      char name[40];
      // Frame numbers start at 1, so with every 5 the first file is frame_000005.png.
      if (!chooseFrames_ ? shown_ % captureEvery_ == 0
                         : std::binary_search(captureFrames_.begin(), captureFrames_.end(), shown_)) {
        std::snprintf(name, sizeof name, "/frame_%06llu.png", static_cast<unsigned long long>(shown_));
        paths.push_back(captureFolder_ + name);
      }
      if (chooseFrames_) {
        meetSteps();
        // One frame can be written several times: as frame_000012.png for its number and as
        // shot_03.png for the third entry of the list.
        for (const StepShot& shot : stepShots_) {
          if (shot.frame != shown_) continue;
          std::snprintf(name, sizeof name, "/shot_%02zu.png", shot.place);
          paths.push_back(captureFolder_ + name);
        }
      }
      // The folder is made when missing (its parent must exist).
      if (!paths.empty() && !captureStarted_) ::mkdir(captureFolder_.c_str(), 0755);
      if (!paths.empty()) captureStarted_ = true;
    }
    if (paths.empty()) {
      // The replaced frame's pixel buffer is kept for takeSpareBuffer, so a presenter can fill it
      // again instead of allocating.
      spare_ = std::move(visible_.rgba);
      visible_ = std::move(picture);
      hasVisible_ = true;
      return;
    }
  }
  // Written outside the lock: other callers need not wait for the file.
  std::string unwritten;
  for (const std::string& path : paths) {
    if (!writePng(path, picture, true)) {
      unwritten = path;
      break;
    }
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // Tested again under the lock, so that frames failing on two threads at once report only one
  // failure.
  if (!unwritten.empty() && !captureFailed_) {
    captureFailed_ = true;
    std::fprintf(stderr, "window: cannot write %s; frame capture stops\n", unwritten.c_str());
  }
  spare_ = std::move(visible_.rgba);
  visible_ = std::move(picture);
  hasVisible_ = true;
}

// Succeeds only for a frame that nobody needs as a Picture. When frames are kept or captured it
// returns false before write is handed on. The frame is counted once it has been shown, and
// visible_ keeps the last frame that came through showFrame.
bool Window::showFramePixels(std::uint32_t width, std::uint32_t height,
                             const std::function<void(std::uint32_t* pixels, std::size_t pitch)>& write) {
  if (!onDisplay()) return false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (keepFrames_ || !captureFolder_.empty()) return false;
  }
  if (!detail::showFramePixels(this, width, height, write)) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  ++shown_;
  return true;
}

std::vector<std::uint8_t> Window::takeSpareBuffer() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Moving leaves spare_ empty, so a second call before the next showFrame gets an empty buffer.
  return std::move(spare_);
}

bool Window::visibleFrame(Picture* out) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // A null out only asks whether there is a frame.
  if (!hasVisible_ || out == nullptr) return hasVisible_;
  *out = visible_;
  return true;
}

std::uint64_t Window::shownFrames() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return shown_;
}

// Paces a present to a refresh reckoned from the clock, not read from the screen. It returns the
// time to wait and the refresh period in nanoseconds, or the default result without sleeping when
// there is nothing to pace.
Window::RefreshWait Window::awaitRefresh(std::uint32_t syncInterval) {
  if (syncInterval == 0 || !pacing() || !onDisplay()) return {};
  // At 60 Hz this is 16666666 ns. The lower bound of 1 keeps a rate of 0 from dividing by zero.
  const std::int64_t period = 1000000000 / std::max<std::int32_t>(refreshRateHz(), 1);
  const std::int64_t now = clock::nowNs();
  // 0 means that no paced present has happened yet, which is why a clock reading of 0 is stored as
  // 1.
  std::int64_t origin = refreshOrigin_.load(std::memory_order_relaxed);
  if (origin == 0) {
    // The first paced present meets a refresh: it starts the count.
    refreshOrigin_.store(now == 0 ? 1 : now, std::memory_order_relaxed);
    return {0, period};
  }
  // The refresh that shows the frame: the Nth after now; a present on a
  // refresh waits for the next one.
  const std::int64_t passed = (now - origin) / period;
  // With a period of 16666666, an interval of 1 and now 20000000 after the origin, one refresh has
  // passed; the frame is due at 33333332 and the wait is 13333332 ns. An interval of 2 adds one
  // more period.
  const std::int64_t at = origin + (passed + syncInterval) * period;
  clock::sleepNs(at - now);
  return {at - now, period};
}

Rect Window::frameOf(std::uint32_t style) {
  // The caption style must be present with all its bits; a style with only some of them gets no
  // frame.
  if ((style & kStyleCaption) != kStyleCaption) return Rect{};
  // The four values are the thickness of each edge, not a position: the top holds the caption and
  // the other three the plain border.
  return Rect{kFrameWidth, kCaptionHeight, kFrameWidth, kFrameWidth};
}

}  // namespace platform::window
