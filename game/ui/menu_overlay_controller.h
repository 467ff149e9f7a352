#pragma once
// MenuOverlayController: the state of a tool that a menu page lays over
// itself (a member slot chooser, a side swap): closed, closing, open,
// opening. open() and close() start the change; update finishes it once
// the owner's view reports its animation done (isOpenDone, isCloseDone),
// and a finished close runs the closed hook. The key help is the tool's
// while it is open (setKeyHelp on open, restoreKeyHelp on close).
//
// Input: menu key 0 (cancel) closes the tool when cancelling is enabled
// and no common dialog is open; the tool's own cursor does the rest.
//
// Threads: the task tree's thread.

#include <cstdint>

namespace vask {

class MenuOverlayController {
public:
  enum State : std::int32_t { kClosed = 0, kClosing = 1, kOpen = 2, kOpening = 3 };

  // pageId: the page the tool belongs to; value and depth: the layer value
  // and the depth the tool's parts are drawn at.
  MenuOverlayController(std::int32_t pageId, std::int32_t value, float depth)
      : pageId_(pageId), value_(value), depth_(depth) {}
  virtual ~MenuOverlayController() = default;
  MenuOverlayController(const MenuOverlayController&) = delete;
  MenuOverlayController& operator=(const MenuOverlayController&) = delete;

  virtual void update(float dt);
  virtual void handleInput();
  // Opening (nothing when already open or opening); the tool's key help.
  virtual void open();
  // Closing (nothing when closed or closing); the page's key help back.
  virtual void close();

  State state() const { return state_; }
  bool isOpen() const { return state_ == kOpen; }
  bool isClosed() const { return state_ == kClosed; }
  // Open or opening.
  bool isShown() const { return state_ == kOpen || state_ == kOpening; }
  bool isInputEnabled() const { return inputEnabled_; }
  void setInputEnabled(bool on) { inputEnabled_ = on; }
  void setCancelEnabled(bool on) { cancelEnabled_ = on; }
  std::int32_t pageId() const { return pageId_; }
  std::int32_t value() const { return value_; }
  float depth() const { return depth_; }

protected:
  virtual bool isOpenDone() const { return true; }
  virtual bool isCloseDone() const { return true; }
  virtual void onClosed() {}
  virtual void setKeyHelp() {}
  virtual void restoreKeyHelp() {}

  State state_ = kClosed;
  bool inputEnabled_ = true;
  bool cancelEnabled_ = false;

private:
  std::int32_t pageId_;
  std::int32_t value_;
  float depth_;
};

}  // namespace vask
