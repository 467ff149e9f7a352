#include "platform/window/window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <utility>

#include "platform/window/desktop.h"
#include "platform/window/display.h"

namespace platform::window {

bool readCaptureFrames(const char* text, std::vector<std::uint64_t>* out) {
  out->clear();
  std::uint64_t value = 0;
  bool digits = false;
  for (const char* at = text;; ++at) {
    if (*at >= '0' && *at <= '9') {
      // Far past any run's frames; refused before it could overflow.
      if (value > (std::uint64_t{1} << 40)) return false;
      value = value * 10 + static_cast<std::uint64_t>(*at - '0');
      digits = true;
    } else if (*at == ',' || *at == '\0') {
      if (!digits || value == 0) return false;
      out->push_back(value);
      value = 0;
      digits = false;
      if (*at == '\0') return true;
    } else {
      return false;
    }
  }
}

namespace {

// The environment's capture settings, read once.
struct CaptureEnvironment {
  std::string folder;
  std::uint32_t every = 1;
  bool chooseFrames = false;
  std::vector<std::uint64_t> frames;
  CaptureEnvironment() {
    if (const char* dir = std::getenv("OVN_CAPTURE_DIR"); dir != nullptr) folder = dir;
    if (const char* n = std::getenv("OVN_CAPTURE_EVERY"); n != nullptr) {
      char* end = nullptr;
      const unsigned long value = std::strtoul(n, &end, 10);
      if (end != n && *end == '\0' && value >= 1 && value <= 1000000) every = static_cast<std::uint32_t>(value);
    }
    if (const char* list = std::getenv("OVN_CAPTURE_FRAMES"); list != nullptr) {
      chooseFrames = true;
      if (!readCaptureFrames(list, &frames)) {
        frames.clear();
        std::fprintf(stderr, "window: OVN_CAPTURE_FRAMES is no list of frame numbers; no frame is captured\n");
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
    captureFrames_ = captureEnvironment().frames;
    std::sort(captureFrames_.begin(), captureFrames_.end());
  }
  rect_.left = x;
  rect_.top = y;
  rect_.right = x;
  rect_.bottom = y;
  setClientSize(clientWidth, clientHeight);
}

Window::~Window() {
  if (onDisplay()) detail::windowGone(this);
  forgetWindow(this);
}

void detail::setOnDisplay(Window& window, bool on) { window.onDisplay_.store(on, std::memory_order_release); }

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

void Window::setCapture(const std::string& folder, std::uint32_t every) {
  std::lock_guard<std::mutex> lock(mutex_);
  captureFolder_ = folder;
  captureEvery_ = every == 0 ? 1 : every;
  chooseFrames_ = false;
  captureFrames_.clear();
  captureFailed_ = false;
  captureStarted_ = false;
}

void Window::setCaptureFrames(const std::string& folder, std::vector<std::uint64_t> frames) {
  std::sort(frames.begin(), frames.end());
  std::lock_guard<std::mutex> lock(mutex_);
  captureFolder_ = folder;
  captureEvery_ = 1;
  chooseFrames_ = true;
  // Numbered from the next present.
  for (std::uint64_t& n : frames) n += shown_;
  captureFrames_ = std::move(frames);
  captureFailed_ = false;
  captureStarted_ = false;
}

bool Window::chosenOnly() const { return chooseFrames_ && !keepFrames_ && !captureFolder_.empty(); }

bool Window::drawsChosenFramesOnly() const {
  if (onDisplay()) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  return chosenOnly();
}

bool Window::wantsNextFrame() const {
  if (onDisplay()) return true;
  std::lock_guard<std::mutex> lock(mutex_);
  if (chosenOnly()) return std::binary_search(captureFrames_.begin(), captureFrames_.end(), shown_ + 1);
  return keepFrames_ || !captureFolder_.empty();
}

void Window::skipFrame() {
  if (onDisplay()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (keepFrames_ || !captureFolder_.empty()) ++shown_;
}

void Window::showFrame(Picture picture) {
  const bool onDisplay = this->onDisplay();
  // Drawn before the frame counts as shown: whoever sees the count sees
  // the frame on the display.
  if (onDisplay) detail::showFrame(this, picture);
  std::string path;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!keepFrames_ && captureFolder_.empty() && !onDisplay) return;
    ++shown_;
    const bool chosen = chooseFrames_ ? std::binary_search(captureFrames_.begin(), captureFrames_.end(), shown_)
                                      : shown_ % captureEvery_ == 0;
    if (!captureFolder_.empty() && chosen && !captureFailed_) {
      char name[40];
      std::snprintf(name, sizeof name, "/frame_%06llu.png", static_cast<unsigned long long>(shown_));
      path = captureFolder_ + name;
      // The folder is made when missing (its parent must exist).
      if (!captureStarted_) ::mkdir(captureFolder_.c_str(), 0755);
      captureStarted_ = true;
    }
    if (path.empty()) {
      visible_ = std::move(picture);
      hasVisible_ = true;
      return;
    }
  }
  // Written outside the lock: other callers need not wait for the file.
  const bool written = writePng(path, picture, true);
  std::lock_guard<std::mutex> lock(mutex_);
  if (!written && !captureFailed_) {
    captureFailed_ = true;
    std::fprintf(stderr, "window: cannot write %s; frame capture stops\n", path.c_str());
  }
  visible_ = std::move(picture);
  hasVisible_ = true;
}

bool Window::visibleFrame(Picture* out) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!hasVisible_ || out == nullptr) return hasVisible_;
  *out = visible_;
  return true;
}

std::uint64_t Window::shownFrames() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return shown_;
}

Rect Window::frameOf(std::uint32_t style) {
  if ((style & kStyleCaption) != kStyleCaption) return Rect{};
  return Rect{kFrameWidth, kCaptionHeight, kFrameWidth, kFrameWidth};
}

}  // namespace platform::window
