#pragma once
// A test's own connection to an X display: it finds windows by title, reads
// their pixels (the screenshot), and acts as the user and the window
// manager would: synthetic key presses, pointer moves and button presses
// (the XTest extension), the input focus, the close request, and the
// unmapping and mapping that minimise and restore a window. Every action
// waits until the server has carried it out.

#include <cstdint>
#include <string>

#include "platform/window/png.h"

struct _XDisplay;

namespace ovn::test {

class DisplayClient {
public:
  explicit DisplayClient(const std::string& name);
  ~DisplayClient();
  DisplayClient(const DisplayClient&) = delete;
  DisplayClient& operator=(const DisplayClient&) = delete;

  bool connected() const { return display_ != nullptr; }

  // The first top-level window (a child of the root) titled title; 0 when
  // none.
  std::uint64_t findWindow(const std::string& title);
  bool isViewable(std::uint64_t window);
  std::string title(std::uint64_t window);
  // The window's place on the screen and its size; false when it does not
  // exist.
  bool geometry(std::uint64_t window, int* x, int* y, int* width, int* height);
  // What the window asks of the window manager: decorations (the Motif
  // hints; asked unless they say none) and the full-screen state.
  bool asksDecorations(std::uint64_t window);
  bool asksFullScreen(std::uint64_t window);
  // The window's pixels as opaque RGBA; empty when they cannot be read (a
  // window that is not viewable).
  platform::window::Picture screenshot(std::uint64_t window);

  // A key of the symbol pressed or released.
  void key(std::uint32_t keysym, bool down);
  // Pressed and released.
  void tap(std::uint32_t keysym);
  // The pointer to a place on the screen; a button (1 left, 2 middle, 3
  // right, 4 and 5 the wheel) pressed or released.
  void movePointer(int x, int y);
  void button(unsigned number, bool down);

  // The window manager's part.
  void focus(std::uint64_t window);
  void requestClose(std::uint64_t window);
  void unmap(std::uint64_t window);
  void map(std::uint64_t window);
  // Sizes the window as a window manager or a user dragging its border
  // would, whatever size it asks for.
  void resize(std::uint64_t window, int width, int height);

private:
  _XDisplay* display_ = nullptr;
};

}  // namespace ovn::test
