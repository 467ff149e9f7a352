#include "platform/window/window.h"

#include "platform/window/desktop.h"

namespace platform::window {

Window::Window(std::int32_t x, std::int32_t y, std::int32_t clientWidth, std::int32_t clientHeight,
               std::uint32_t style, std::uint32_t threadId)
    : threadId_(threadId != 0 ? threadId : currentThreadId()), style_(style), frameStyle_(style) {
  rect_.left = x;
  rect_.top = y;
  rect_.right = x;
  rect_.bottom = y;
  setClientSize(clientWidth, clientHeight);
}

Window::~Window() { forgetWindow(this); }

std::uint32_t Window::style() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return style_;
}

void Window::setStyle(std::uint32_t style) {
  std::lock_guard<std::mutex> lock(mutex_);
  style_ = style;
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
  std::lock_guard<std::mutex> lock(mutex_);
  frameStyle_ = style_;
  ++frameChanges_;
}

std::uint32_t Window::frameChangeCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return frameChanges_;
}

void Window::move(std::int32_t x, std::int32_t y) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::int32_t width = rect_.width();
  const std::int32_t height = rect_.height();
  rect_.left = x;
  rect_.top = y;
  rect_.right = x + width;
  rect_.bottom = y + height;
}

void Window::setClientSize(std::int32_t width, std::int32_t height) {
  std::lock_guard<std::mutex> lock(mutex_);
  frameStyle_ = style_;
  const Rect frame = frameOf(frameStyle_);
  rect_.right = rect_.left + frame.left + (width > 0 ? width : 0) + frame.right;
  rect_.bottom = rect_.top + frame.top + (height > 0 ? height : 0) + frame.bottom;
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

Rect Window::frameOf(std::uint32_t style) {
  if ((style & kStyleCaption) != kStyleCaption) return Rect{};
  return Rect{kFrameWidth, kCaptionHeight, kFrameWidth, kFrameWidth};
}

}  // namespace platform::window
