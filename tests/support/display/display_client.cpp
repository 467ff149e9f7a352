/*
 * Looks at and drives another program's windows over one Xlib connection, opened in the
 * constructor and closed in the destructor. The queries ask the server again at each call and keep
 * nothing between calls. The actions end with XSync, which returns once the server has handled the
 * request; the program may react later, so a test still has to wait for the effect. Without a
 * connection the queries give false, 0 or empty and the actions do nothing.
 */
#include "tests/support/display/display_client.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstring>
#include <vector>

namespace ovn::test {

namespace {

// A request about a window that has gone (the game ended meanwhile) is
// refused by the server; the test goes on.
int ignoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

DisplayClient::DisplayClient(const std::string& name) {
  XInitThreads();
  // The handler holds for the whole process, not just for this connection. Xlib's default one
  // would end the test at the first refused request.
  XSetErrorHandler(&ignoreError);
  display_ = XOpenDisplay(name.c_str());
}

DisplayClient::~DisplayClient() {
  if (display_) XCloseDisplay(display_);
}

std::uint64_t DisplayClient::findWindow(const std::string& wanted) {
  if (!display_) return 0;
  ::Window root = 0;
  ::Window parent = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  std::uint64_t found = 0;
  if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return 0;
  // The server lists children from the bottom of the stack up, so of two windows with the same
  // title the lower one is found. An untitled window reads as empty and so matches an empty wanted
  // title.
  for (unsigned i = 0; i < count && found == 0; ++i) {
    if (title(children[i]) == wanted) found = children[i];
  }
  if (children) XFree(children);
  return found;
}

bool DisplayClient::isViewable(std::uint64_t window) {
  XWindowAttributes attributes;
  return display_ && XGetWindowAttributes(display_, window, &attributes) && attributes.map_state == IsViewable;
}

std::string DisplayClient::title(std::uint64_t window) {
  char* name = nullptr;
  if (!display_ || !XFetchName(display_, window, &name) || !name) return {};
  std::string text = name;
  XFree(name);
  return text;
}

bool DisplayClient::geometry(std::uint64_t window, int* x, int* y, int* width, int* height) {
  XWindowAttributes attributes;
  if (!display_ || !XGetWindowAttributes(display_, window, &attributes)) return false;
  ::Window child = 0;
  // The attributes' own x and y are relative to the parent window; translating the corner (0, 0)
  // to the root gives the place on the screen whatever the parent is.
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, x, y, &child);
  *width = attributes.width;
  *height = attributes.height;
  return true;
}

namespace {

// The 32-bit items of a window's property, empty when it has none.
std::vector<long> property(Display* display, std::uint64_t window, const char* name) {
  std::vector<long> items;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const Atom atom = XInternAtom(display, name, False);
  if (XGetWindowProperty(display, window, atom, 0, 64, False, AnyPropertyType, &type, &format, &count, &after,
                         &data) == Success &&
      data && format == 32) {
    // Xlib hands over items of format 32 as longs, even where a long has 64 bits.
    const long* values = reinterpret_cast<const long*>(data);
    items.assign(values, values + count);
  }
  if (data) XFree(data);
  return items;
}

}  // namespace

bool DisplayClient::asksDecorations(std::uint64_t window) {
  if (!display_) return false;
  // Items {2, 0, 0} give false and {2, 0, 1} true; {1, 0, 0} gives true, since bit 1 of the flags
  // is not set.
  const std::vector<long> hints = property(display_, window, "_MOTIF_WM_HINTS");
  // flags, functions, decorations, ...: bit 1 of flags says decorations are given.
  return hints.size() < 3 || (hints[0] & 2) == 0 || hints[2] != 0;
}

bool DisplayClient::asksFullScreen(std::uint64_t window) {
  if (!display_) return false;
  const long fullScreen = static_cast<long>(XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", False));
  for (long atom : property(display_, window, "_NET_WM_STATE")) {
    if (atom == fullScreen) return true;
  }
  return false;
}

platform::window::Picture DisplayClient::screenshot(std::uint64_t window) {
  platform::window::Picture picture;
  XWindowAttributes attributes;
  if (!display_ || !XGetWindowAttributes(display_, window, &attributes) || attributes.map_state != IsViewable) {
    return picture;
  }
  XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) return picture;
  picture.width = static_cast<std::uint32_t>(attributes.width);
  picture.height = static_cast<std::uint32_t>(attributes.height);
  picture.rgba.resize(std::size_t{picture.width} * picture.height * 4);
  // Shifts the mask down to bit 0, then scales the channel to 0-255. With mask 0xF800 the shift is
  // 11 and the mask becomes 31, so a value of 16 gives 16 * 255 / 31 = 131. A mask of 0 gives 0.
  auto channel = [](unsigned long pixel, unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++shift;
    const unsigned long value = (pixel >> shift) & mask;
    return static_cast<std::uint8_t>(mask ? value * 255 / mask : 0);
  };
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    for (std::uint32_t x = 0; x < picture.width; ++x) {
      const unsigned long pixel = XGetPixel(image, static_cast<int>(x), static_cast<int>(y));
      std::uint8_t* out = picture.rgba.data() + (std::size_t{y} * picture.width + x) * 4;
      out[0] = channel(pixel, image->red_mask);
      out[1] = channel(pixel, image->green_mask);
      out[2] = channel(pixel, image->blue_mask);
      out[3] = 255;
    }
  }
  XDestroyImage(image);
  return picture;
}

// Sends the key code alone, without modifiers: for a symbol on a key's shifted level the caller
// has to hold Shift as well.
void DisplayClient::key(std::uint32_t keysym, bool down) {
  if (!display_) return;
  KeyCode code = XKeysymToKeycode(display_, keysym);
  if (code == 0) {
    // No key types the symbol: give it to a key code that has none.
    int first = 0;
    int last = 0;
    XDisplayKeycodes(display_, &first, &last);
    // Goes from the highest code down and takes the first whose unshifted symbol is empty. The new
    // mapping belongs to the server, so its other clients see it too.
    for (int k = last; k >= first && code == 0; --k) {
      if (XkbKeycodeToKeysym(display_, static_cast<KeyCode>(k), 0, 0) == NoSymbol) {
        KeySym symbol = keysym;
        XChangeKeyboardMapping(display_, k, 1, &symbol, 1);
        XSync(display_, False);
        code = static_cast<KeyCode>(k);
      }
    }
  }
  XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
  XSync(display_, False);
}

void DisplayClient::tap(std::uint32_t keysym) {
  key(keysym, true);
  key(keysym, false);
}

void DisplayClient::movePointer(int x, int y) {
  if (!display_) return;
  XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
  XSync(display_, False);
}

void DisplayClient::button(unsigned number, bool down) {
  if (!display_) return;
  XTestFakeButtonEvent(display_, number, down ? True : False, CurrentTime);
  XSync(display_, False);
}

void DisplayClient::focus(std::uint64_t window) {
  if (!display_) return;
  // The server refuses the focus to a window that is not viewable; ignoreError swallows that and
  // the focus stays where it was.
  XSetInputFocus(display_, window, RevertToParent, CurrentTime);
  XSync(display_, False);
}

void DisplayClient::requestClose(std::uint64_t window) {
  if (!display_) return;
  XEvent e;
  std::memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the message goes to the client that created the window. It only asks:
  // the program decides whether and when to close.
  XSendEvent(display_, window, False, NoEventMask, &e);
  XSync(display_, False);
}

void DisplayClient::unmap(std::uint64_t window) {
  if (!display_) return;
  XUnmapWindow(display_, window);
  XSync(display_, False);
}

void DisplayClient::map(std::uint64_t window) {
  if (!display_) return;
  XMapWindow(display_, window);
  XSync(display_, False);
}

void DisplayClient::resize(std::uint64_t window, int width, int height) {
  // X windows have no zero size, and a negative one would turn into a huge number in the casts
  // below.
  if (!display_ || width <= 0 || height <= 0) return;
  XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(display_, False);
}

}  // namespace ovn::test
