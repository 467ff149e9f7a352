#include "platform/window/display.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <emmintrin.h>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/window/desktop.h"
#include "platform/window/keymap.h"
#include "platform/window/message.h"
#include "platform/window/window_class.h"

// Xlib comes last: its macros (None, Bool, True, Status, ...) must not meet
// the headers above.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace platform::window {
namespace {

using XWindow = ::Window;

constexpr long kEventMask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | EnterWindowMask | LeaveWindowMask | FocusChangeMask | ExposureMask |
                            StructureNotifyMask | PropertyChangeMask;

// The X buttons of the mouse: 1 left, 2 middle, 3 right, 4 and 5 the wheel,
// 8 and 9 back and forward.
constexpr unsigned kWheelUp = 4;
constexpr unsigned kWheelDown = 5;

// A frame's pixels in memory shared with the X server (MIT-SHM): drawn
// without passing through the connection.
struct SharedFrame {
  XShmSegmentInfo info{};
  XImage* image = nullptr;  // its data the segment
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// What an X window was last told about its window, so that only changes are
// sent, and what the X server told about it.
struct Shown {
  XWindow id = 0;
  bool told = false;  // nothing told yet: the first change tells everything
  bool mapped = false;
  bool decorated = false;
  bool fullScreen = false;
  Rect client;
  std::string title;
  bool minimized = false;
  bool focused = false;
  // The X window's size as the server last reported it (the window
  // manager or the user may have sized it), else as last asked.
  std::int32_t shownWidth = 0;
  std::int32_t shownHeight = 0;
  // The last frame as drawn (fitted to the X window), for exposures: in
  // shared (while its image is attached) or else in pixels.
  std::vector<std::uint32_t> pixels;
  SharedFrame shared;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint64_t begun = 0;
  std::uint64_t drawn = 0;
};

// One channel of the visual's pixels: where its bits lie and how many.
struct Channel {
  int shift = 0;
  int bits = 0;
  std::uint32_t place(std::uint8_t value) const {
    const std::uint32_t v = bits >= 8 ? std::uint32_t{value} << (bits - 8) : std::uint32_t{value} >> (8 - bits);
    return v << shift;
  }
};

Channel channelOf(unsigned long mask) {
  Channel c;
  if (mask == 0) return c;
  c.shift = std::countr_zero(mask);
  c.bits = std::popcount(mask);
  return c;
}

// Where a picture of width x height lands in an area of areaWidth x
// areaHeight: as large as fits with its aspect kept, centred, the bars
// beside or below it.
struct Fit {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

Fit fitInto(std::uint32_t width, std::uint32_t height, std::int32_t areaWidth, std::int32_t areaHeight) {
  Fit fit;
  if (width == 0 || height == 0 || areaWidth <= 0 || areaHeight <= 0) return fit;
  const std::uint64_t w = static_cast<std::uint64_t>(areaWidth);
  const std::uint64_t h = static_cast<std::uint64_t>(areaHeight);
  if (w * height <= h * width) {
    fit.width = areaWidth;
    fit.height = static_cast<std::int32_t>(std::clamp<std::uint64_t>((w * height + width / 2) / width, 1, h));
  } else {
    fit.height = areaHeight;
    fit.width = static_cast<std::int32_t>(std::clamp<std::uint64_t>((h * width + height / 2) / height, 1, w));
  }
  fit.x = (areaWidth - fit.width) / 2;
  fit.y = (areaHeight - fit.height) / 2;
  return fit;
}

// A point of the X window in the client area: the client area is shown
// fitted to the X window, so a window sized otherwise maps back through the
// same fit.
void toClient(const Shown& s, int& x, int& y) {
  const std::int32_t width = s.client.width();
  const std::int32_t height = s.client.height();
  if (s.shownWidth <= 0 || s.shownHeight <= 0 || width <= 0 || height <= 0 ||
      (s.shownWidth == width && s.shownHeight == height)) {
    return;
  }
  const Fit fit = fitInto(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), s.shownWidth,
                          s.shownHeight);
  if (fit.width <= 0 || fit.height <= 0) return;
  const auto map = [](int at, std::int32_t start, std::int32_t span, std::int32_t size) {
    const std::int64_t scaled = (static_cast<std::int64_t>(at) - start) * size;
    return static_cast<int>(scaled >= 0 ? scaled / span : -((-scaled + span - 1) / span));
  };
  x = map(x, fit.x, fit.width, width);
  y = map(y, fit.y, fit.height, height);
}

// What the events asked for, done once the display's lock is let go.
struct Action {
  enum class Kind : std::uint8_t { kPost, kSend, kActivate, kDeactivate, kCursor } kind;
  Window* window = nullptr;
  std::uint32_t message = 0;
  WParam wParam = 0;
  LParam lParam = 0;
};

struct DisplayState {
  std::mutex mutex;
  std::atomic<bool> connected{false};
  // The screen's refresh rate as RandR reported it at the connection, 0
  // for none.
  std::atomic<std::int32_t> refreshHz{0};
  ::Display* x = nullptr;
  bool lost = false;  // the connection broke: no X call any more
  bool reportedUnreachable = false;
  bool reportedVisual = false;
  int screen = 0;
  Visual* visual = nullptr;
  int depth = 0;
  bool trueColor = false;
  bool swapBytes = false;
  // Whether frames may go through shared memory (the server has MIT-SHM
  // and has not refused an attachment).
  bool shm = false;
  Channel red, green, blue;
  std::int32_t screenWidth = 0;
  std::int32_t screenHeight = 0;
  Atom wmProtocols = 0, wmDeleteWindow = 0, wmState = 0, netWmState = 0, netWmStateFullScreen = 0,
       motifWmHints = 0;
  std::map<Window*, Shown> windows;
  std::map<XWindow, Window*> byId;
  // The keyboard: each slot by scan code, and what each X key code pressed.
  std::uint8_t keys[256] = {};
  KeyCodes pressedBy[256] = {};
  // The keys and buttons pressed since the keyboard state or the mouse was
  // last read: a tap shorter than a frame still counts once.
  std::uint8_t pressedSinceRead[256] = {};
  std::uint8_t buttonsSinceRead[8] = {};
  DisplayMouse mouse;
  // An empty pointer shape, and whether the windows show it.
  Cursor hiddenPointer = 0;
  bool pointerHidden = false;
  bool pointerKnown = false;
  int pointerX = 0;
  int pointerY = 0;
};

DisplayState& state() {
  // Lives for the process: windows may be destroyed during exit.
  static DisplayState* s = new DisplayState;
  return *s;
}

// MIT-SHM's request code on the connection (0: none), and whether one of
// its requests was refused since the flag was last cleared.
std::atomic<int> shmRequestCode{0};
std::atomic<bool> shmRefused{false};

// A refused request changes nothing here; a refused shared-memory request
// is noted, so that frames go through the connection instead.
int onXError(::Display*, XErrorEvent* e) {
  const int code = shmRequestCode.load(std::memory_order_relaxed);
  if (e != nullptr && code != 0 && e->request_code == code) shmRefused.store(true, std::memory_order_relaxed);
  return 0;
}

int onIoError(::Display*) {
  std::fprintf(stderr, "window: the display went away\n");
  return 0;
}

// Called instead of ending the process: the call under way (made under the
// display's lock) returns and the display is given up.
void onIoExit(::Display*, void*) { state().lost = true; }

// ---------------------------------------------------------------- telling X

void setFullScreen(DisplayState& d, Shown& s, bool on) {
  if (!s.mapped) {
    // Read by the window manager when it maps the window.
    if (on) {
      XChangeProperty(d.x, s.id, d.netWmState, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&d.netWmStateFullScreen), 1);
    } else {
      XDeleteProperty(d.x, s.id, d.netWmState);
    }
    return;
  }
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = s.id;
  e.xclient.message_type = d.netWmState;
  e.xclient.format = 32;
  e.xclient.data.l[0] = on ? 1 : 0;  // add or remove
  e.xclient.data.l[1] = static_cast<long>(d.netWmStateFullScreen);
  e.xclient.data.l[3] = 1;  // asked by an application
  XSendEvent(d.x, RootWindow(d.x, d.screen), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

void setDecorated(DisplayState& d, Shown& s, bool on) {
  // The Motif hints that window managers read: flags (decorations given),
  // functions, decorations (all or none), input mode, status.
  const long hints[5] = {2, 0, on ? 1 : 0, 0, 0};
  XChangeProperty(d.x, s.id, d.motifWmHints, d.motifWmHints, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(hints), 5);
}

void place(DisplayState& d, Shown& s, const Rect& client) {
  const int width = std::max(1, client.width());
  const int height = std::max(1, client.height());
  // The game's window has no sizing border: the user cannot size it.
  XSizeHints* hints = XAllocSizeHints();
  if (hints) {
    hints->flags = PPosition | USPosition | PMinSize | PMaxSize;
    hints->x = client.left;
    hints->y = client.top;
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
    XSetWMNormalHints(d.x, s.id, hints);
    XFree(hints);
  }
  XMoveResizeWindow(d.x, s.id, client.left, client.top, static_cast<unsigned>(width), static_cast<unsigned>(height));
  s.shownWidth = width;
  s.shownHeight = height;
}

// Tells the X window what changed in its window since the last time.
void mirror(DisplayState& d, Window* window, Shown& s) {
  const Rect client = window->clientRect();
  const std::uint32_t style = window->style();
  char title[kMaxTitle + 1];
  windowTitle(window, title, sizeof title);
  const bool decorated = (style & kStyleCaption) == kStyleCaption;
  const bool fullScreen = client.width() >= d.screenWidth && client.height() >= d.screenHeight;
  const bool visible = (style & kStyleVisible) != 0;
  if (!s.told || title != s.title) {
    XStoreName(d.x, s.id, title);
    s.title = title;
  }
  if (!s.told || decorated != s.decorated) setDecorated(d, s, decorated);
  if (!s.told || !(client == s.client)) place(d, s, client);
  if (!s.told || fullScreen != s.fullScreen) setFullScreen(d, s, fullScreen);
  if (!s.told || visible != s.mapped) {
    if (visible) {
      XMapWindow(d.x, s.id);
    } else {
      XUnmapWindow(d.x, s.id);
      s.minimized = false;
    }
  }
  s.told = true;
  s.decorated = decorated;
  s.client = client;
  s.fullScreen = fullScreen;
  s.mapped = visible;
  XFlush(d.x);
}

// Lets go of a window's shared frame (telling the server while the
// connection holds).
void releaseShared(DisplayState& d, SharedFrame& f) {
  if (f.image == nullptr) return;
  if (d.x && !d.lost) XShmDetach(d.x, &f.info);
  f.image->data = nullptr;  // the segment's, not Xlib's to free
  XDestroyImage(f.image);
  shmdt(f.info.shmaddr);
  f = SharedFrame{};
}

// A shared frame of width x height for the window, made when it has none of
// that size; null where the server cannot take one (frames then go through
// the connection from now on).
std::uint32_t* sharedPixels(DisplayState& d, Shown& s, std::uint32_t width, std::uint32_t height) {
  SharedFrame& f = s.shared;
  if (f.image != nullptr && f.width == width && f.height == height) {
    return reinterpret_cast<std::uint32_t*>(f.image->data);
  }
  releaseShared(d, f);
  if (!d.shm || !d.trueColor) return nullptr;
  XImage* image = XShmCreateImage(d.x, d.visual, static_cast<unsigned>(d.depth), ZPixmap, nullptr, &f.info, width, height);
  if (image == nullptr) {
    d.shm = false;
    return nullptr;
  }
  // Rows of whole 32-bit pixels, as the pixels vector holds them.
  if (image->bits_per_pixel != 32 || image->bytes_per_line != static_cast<int>(width * 4)) {
    XDestroyImage(image);
    d.shm = false;
    return nullptr;
  }
  const std::size_t bytes = std::size_t{width} * height * 4;
  f.info.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  void* at = f.info.shmid < 0 ? reinterpret_cast<void*>(-1) : shmat(f.info.shmid, nullptr, 0);
  if (at == reinterpret_cast<void*>(-1)) {
    if (f.info.shmid >= 0) shmctl(f.info.shmid, IPC_RMID, nullptr);
    XDestroyImage(image);
    f = SharedFrame{};
    d.shm = false;
    return nullptr;
  }
  f.info.shmaddr = static_cast<char*>(at);
  f.info.readOnly = False;
  image->data = f.info.shmaddr;
  shmRefused.store(false, std::memory_order_relaxed);
  const bool asked = XShmAttach(d.x, &f.info) != 0;
  XSync(d.x, False);
  // Freed once the server and this process have both let go of it.
  shmctl(f.info.shmid, IPC_RMID, nullptr);
  if (!asked || shmRefused.load(std::memory_order_relaxed) || d.lost) {
    // (A remote server, or one that refuses: the connection serves.)
    image->data = nullptr;
    XDestroyImage(image);
    shmdt(f.info.shmaddr);
    f = SharedFrame{};
    d.shm = false;
    return nullptr;
  }
  f.image = image;
  f.width = width;
  f.height = height;
  return reinterpret_cast<std::uint32_t*>(f.info.shmaddr);
}

// Draws the kept frame; false when the visual takes no such pixels.
bool draw(DisplayState& d, Shown& s) {
  if (s.shared.image != nullptr && s.shared.width == s.width && s.shared.height == s.height) {
    XShmPutImage(d.x, s.id, DefaultGC(d.x, d.screen), s.shared.image, 0, 0, 0, 0, s.width, s.height, False);
    return true;
  }
  if (s.pixels.empty() || !d.trueColor) return false;
  XImage* image = XCreateImage(d.x, d.visual, static_cast<unsigned>(d.depth), ZPixmap, 0,
                               reinterpret_cast<char*>(s.pixels.data()), s.width, s.height, 32, 0);
  if (!image) return false;
  const bool drawn = image->bits_per_pixel == 32;
  if (drawn) XPutImage(d.x, s.id, DefaultGC(d.x, d.screen), image, 0, 0, 0, 0, s.width, s.height);
  image->data = nullptr;  // the pixels stay ours
  XDestroyImage(image);
  return drawn;
}

// ---------------------------------------------------------------- hearing X

std::uint32_t mouseKeys(unsigned state) {
  std::uint32_t keys = 0;
  if (state & Button1Mask) keys |= kMkLButton;
  if (state & Button3Mask) keys |= kMkRButton;
  if (state & Button2Mask) keys |= kMkMButton;
  if (state & ShiftMask) keys |= kMkShift;
  if (state & ControlMask) keys |= kMkControl;
  return keys;
}

// The LParam of a key message: repeat count 1, scan code, extended key,
// previous state, transition.
LParam keyLParam(std::uint8_t scanCode, bool wasDown, bool up) {
  std::uint32_t value = 1u | (std::uint32_t{scanCode} & 0x7F) << 16;
  if (scanCode & 0x80) value |= 1u << 24;
  if (wasDown) value |= 1u << 30;
  if (up) value |= 1u << 31;
  return static_cast<LParam>(value);
}

void post(std::vector<Action>& actions, Window* window, std::uint32_t message, WParam wParam, LParam lParam) {
  actions.push_back(Action{Action::Kind::kPost, window, message, wParam, lParam});
}

void send(std::vector<Action>& actions, Window* window, std::uint32_t message, WParam wParam, LParam lParam) {
  actions.push_back(Action{Action::Kind::kSend, window, message, wParam, lParam});
}

// The text a key typed: ASCII and control characters as WM_CHAR, any other
// character as its UTF-16 units in the IME's character report.
void typed(std::vector<Action>& actions, Window* window, KeySym symbol, const char* text, int length,
           LParam lParam) {
  std::uint32_t codePoint = 0;
  if (symbol >= 0x01000100 && symbol <= 0x0110FFFF) {
    codePoint = static_cast<std::uint32_t>(symbol - 0x01000000);  // a symbol naming a Unicode character
  } else if (length == 1) {
    codePoint = static_cast<std::uint8_t>(text[0]);  // Latin-1
  } else {
    return;
  }
  if (codePoint == 0x7F || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return;
  if (codePoint < 0x80) {
    post(actions, window, kWmChar, codePoint, lParam);
    return;
  }
  if (codePoint < 0x10000) {
    post(actions, window, kWmImeReportChar, codePoint, 255);
    return;
  }
  codePoint -= 0x10000;
  post(actions, window, kWmImeReportChar, 0xD800 + (codePoint >> 10), 255);
  post(actions, window, kWmImeReportChar, 0xDC00 + (codePoint & 0x3FF), 255);
}

void releaseEverything(DisplayState& d) {
  std::memset(d.keys, 0, sizeof d.keys);
  std::memset(d.pressedSinceRead, 0, sizeof d.pressedSinceRead);
  std::fill(std::begin(d.pressedBy), std::end(d.pressedBy), KeyCodes{});
  std::memset(d.mouse.buttons, 0, sizeof d.mouse.buttons);
  std::memset(d.buttonsSinceRead, 0, sizeof d.buttonsSinceRead);
}

void setMinimized(std::vector<Action>& actions, Window* window, Shown& s, bool minimized) {
  if (minimized == s.minimized) return;
  s.minimized = minimized;
  send(actions, window, kWmSize, minimized ? kSizeMinimized : kSizeRestored,
       minimized ? 0 : makeLParam(s.client.width(), s.client.height()));
}

// The pointer moved to (x, y) of window's client area.
void pointerAt(DisplayState& d, std::vector<Action>& actions, Window* window, const Shown& s, int x, int y,
               bool counts) {
  if (counts && d.pointerKnown) {
    d.mouse.dx += x - d.pointerX;
    d.mouse.dy += y - d.pointerY;
  }
  d.pointerKnown = true;
  d.pointerX = x;
  d.pointerY = y;
  actions.push_back(Action{Action::Kind::kCursor, window, 0, 0, makeLParam(s.client.left + x, s.client.top + y)});
}

void button(DisplayState& d, std::vector<Action>& actions, Window* window, const Shown& s, const XButtonEvent& e,
            bool down) {
  pointerAt(d, actions, window, s, e.x, e.y, true);
  if (e.button == kWheelUp || e.button == kWheelDown) {
    if (!down) return;
    const std::int32_t delta = e.button == kWheelUp ? kWheelDelta : -kWheelDelta;
    d.mouse.wheel += delta;
    const std::uint32_t keys = mouseKeys(e.state);
    post(actions, window, kWmMouseWheel, keys | (static_cast<std::uint32_t>(delta) & 0xFFFF) << 16,
         makeLParam(s.client.left + e.x, s.client.top + e.y));
    return;
  }
  struct Button {
    unsigned x;
    std::uint32_t index;  // of the mouse state
    std::uint32_t keyBit;
    std::uint32_t downMessage;
    std::uint32_t upMessage;
  };
  static constexpr Button kButtons[] = {
      {1, 0, kMkLButton, kWmLButtonDown, kWmLButtonUp},
      {2, 2, kMkMButton, kWmMButtonDown, kWmMButtonUp},
      {3, 1, kMkRButton, kWmRButtonDown, kWmRButtonUp},
      {8, 3, 0, 0, 0},
      {9, 4, 0, 0, 0},
  };
  for (const Button& b : kButtons) {
    if (b.x != e.button) continue;
    d.mouse.buttons[b.index] = down ? 0x80 : 0;
    if (down) d.buttonsSinceRead[b.index] = 0x80;
    if (b.downMessage == 0) return;
    // The state X reports is the one before the event.
    const std::uint32_t keys = down ? (mouseKeys(e.state) | b.keyBit) : (mouseKeys(e.state) & ~b.keyBit);
    post(actions, window, down ? b.downMessage : b.upMessage, keys, makeLParam(e.x, e.y));
    return;
  }
}

// A change of focus that counts: not the window manager's grabs, not focus
// that follows the pointer or moves inside the window.
bool focusCounts(const XFocusChangeEvent& e) {
  return e.mode != NotifyGrab && e.mode != NotifyUngrab && e.detail != NotifyInferior && e.detail != NotifyPointer;
}

void translate(DisplayState& d, XEvent& event, std::vector<Action>& actions) {
  if (event.type == MappingNotify) {
    // The keyboard's layout changed: the symbols of its keys are read anew.
    XRefreshKeyboardMapping(&event.xmapping);
    return;
  }
  const auto found = d.byId.find(event.xany.window);
  if (found == d.byId.end()) return;
  Window* window = found->second;
  Shown* s = &d.windows[window];
  // Pointer positions are the client area's, however the X window is sized.
  switch (event.type) {
    case ButtonPress:
    case ButtonRelease:
      toClient(*s, event.xbutton.x, event.xbutton.y);
      break;
    case MotionNotify:
      toClient(*s, event.xmotion.x, event.xmotion.y);
      break;
    case EnterNotify:
    case LeaveNotify:
      toClient(*s, event.xcrossing.x, event.xcrossing.y);
      break;
    default:
      break;
  }
  switch (event.type) {
    case KeyPress: {
      XKeyEvent key = event.xkey;
      KeyCodes codes = keyOfSymbol(static_cast<std::uint32_t>(XLookupKeysym(&key, 0)));
      if (codes.scanCode == 0) codes = keyOfSymbol(static_cast<std::uint32_t>(XLookupKeysym(&key, 1)));
      LParam lParam = keyLParam(codes.scanCode, false, false);
      if (codes.scanCode != 0) {
        const bool wasDown = (d.keys[codes.scanCode] & 0x80) != 0;
        d.keys[codes.scanCode] = 0x80;
        d.pressedSinceRead[codes.scanCode] = 0x80;
        d.pressedBy[key.keycode & 0xFF] = codes;
        lParam = keyLParam(codes.scanCode, wasDown, false);
        post(actions, window, kWmKeyDown, codes.virtualKey, lParam);
      }
      char text[16];
      KeySym symbol = 0;
      const int length = XLookupString(&key, text, sizeof text, &symbol, nullptr);
      typed(actions, window, symbol, text, length, lParam);
      break;
    }
    case KeyRelease: {
      const KeyCodes codes = d.pressedBy[event.xkey.keycode & 0xFF];
      if (codes.scanCode == 0) break;
      d.pressedBy[event.xkey.keycode & 0xFF] = KeyCodes{};
      // Another key of the same scan code may still be held.
      const bool stillHeld = std::any_of(std::begin(d.pressedBy), std::end(d.pressedBy),
                                         [&](const KeyCodes& k) { return k.scanCode == codes.scanCode; });
      if (!stillHeld) d.keys[codes.scanCode] = 0;
      post(actions, window, kWmKeyUp, codes.virtualKey, keyLParam(codes.scanCode, true, true));
      break;
    }
    case ButtonPress:
    case ButtonRelease:
      button(d, actions, window, *s, event.xbutton, event.type == ButtonPress);
      break;
    case MotionNotify:
      pointerAt(d, actions, window, *s, event.xmotion.x, event.xmotion.y, true);
      post(actions, window, kWmMouseMove, mouseKeys(event.xmotion.state),
           makeLParam(event.xmotion.x, event.xmotion.y));
      break;
    case EnterNotify:
      pointerAt(d, actions, window, *s, event.xcrossing.x, event.xcrossing.y, false);
      break;
    case LeaveNotify:
      if (event.xcrossing.mode != NotifyNormal) break;
      d.pointerKnown = false;
      post(actions, window, kWmMouseLeave, 0, 0);
      break;
    case FocusIn:
      if (!focusCounts(event.xfocus) || s->focused) break;
      s->focused = true;
      actions.push_back(Action{Action::Kind::kActivate, window});
      break;
    case FocusOut:
      if (!focusCounts(event.xfocus) || !s->focused) break;
      s->focused = false;
      releaseEverything(d);
      actions.push_back(Action{Action::Kind::kDeactivate, window});
      break;
    case ClientMessage:
      if (event.xclient.message_type == d.wmProtocols && event.xclient.format == 32 &&
          static_cast<Atom>(event.xclient.data.l[0]) == d.wmDeleteWindow) {
        post(actions, window, kWmClose, 0, 0);
      }
      break;
    case Expose:
      if (event.xexpose.count == 0 && draw(d, *s)) XFlush(d.x);
      break;
    case ConfigureNotify:
      // Sized by the window manager or the user: the next frame is fitted
      // to the new size.
      s->shownWidth = event.xconfigure.width;
      s->shownHeight = event.xconfigure.height;
      break;
    case MapNotify:
      setMinimized(actions, window, *s, false);
      break;
    case UnmapNotify:
      // Unmapped while the window is meant to show: the window manager
      // minimised it.
      if (s->mapped) setMinimized(actions, window, *s, true);
      break;
    case PropertyNotify:
      if (event.xproperty.atom == d.wmState && event.xproperty.state == PropertyNewValue) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d.x, s->id, d.wmState, 0, 1, False, d.wmState, &type, &format, &count, &after,
                               &data) == Success &&
            data && format == 32 && count >= 1) {
          const long wmState = reinterpret_cast<const long*>(data)[0];
          if (wmState == IconicState && s->mapped) setMinimized(actions, window, *s, true);
          if (wmState == NormalState) setMinimized(actions, window, *s, false);
        }
        if (data) XFree(data);
      }
      break;
    default:
      break;
  }
}

void apply(const std::vector<Action>& actions) {
  for (const Action& a : actions) {
    // A window destroyed meanwhile gets nothing, as the system drops
    // messages to destroyed windows.
    if (!isWindow(a.window)) continue;
    switch (a.kind) {
      case Action::Kind::kPost:
        postMessage(a.window, a.message, a.wParam, a.lParam);
        break;
      case Action::Kind::kSend:
        sendMessage(a.window, a.message, a.wParam, a.lParam);
        break;
      case Action::Kind::kActivate:
        activateWindow(a.window);
        sendMessage(a.window, kWmActivate, kWaActive, 0);
        // setFocus sends WM_SETFOCUS only when the focus moves.
        if (setFocus(a.window) == a.window) sendMessage(a.window, kWmSetFocus, 0, 0);
        break;
      case Action::Kind::kDeactivate:
        sendMessage(a.window, kWmActivate, kWaInactive, 0);
        forgetWindow(a.window);
        if (focusWindow() == a.window) setFocus(nullptr);
        break;
      case Action::Kind::kCursor:
        setCursorPosition(static_cast<std::int16_t>(a.lParam & 0xFFFF), static_cast<std::int16_t>(a.lParam >> 16));
        break;
    }
  }
}

// Lets go of a display whose connection broke (under its lock): every window
// is asked to close and stays, headless.
void giveUp(DisplayState& d, std::vector<Action>& actions) {
  for (auto& [window, s] : d.windows) {
    detail::setOnDisplay(*window, false);
    post(actions, window, kWmClose, 0, 0);
    releaseShared(d, s.shared);
  }
  d.windows.clear();
  d.byId.clear();
  releaseEverything(d);
  XCloseDisplay(d.x);  // after its input and output failed it only frees the connection
  d.x = nullptr;
  d.lost = false;
  d.connected.store(false, std::memory_order_release);
}

void pumpDisplay();

void forgetConnection(DisplayState& d) {
  d.connected.store(false, std::memory_order_release);
  removeMessageSource(&pumpDisplay);
}

void pumpDisplay() {
  DisplayState& d = state();
  if (!d.connected.load(std::memory_order_acquire)) return;
  std::vector<Action> actions;
  bool gaveUp = false;
  {
    std::lock_guard<std::mutex> lock(d.mutex);
    if (!d.x) return;
    while (!d.lost && XPending(d.x) > 0) {
      XEvent event;
      XNextEvent(d.x, &event);
      translate(d, event, actions);
    }
    if (d.lost) {
      giveUp(d, actions);
      gaveUp = true;
    }
  }
  if (gaveUp) forgetConnection(d);
  apply(actions);
}

}  // namespace

// ---------------------------------------------------------------- connection

bool connectDisplay() {
  DisplayState& d = state();
  std::lock_guard<std::mutex> lock(d.mutex);
  if (d.x) return !d.lost;
  const char* name = std::getenv("DISPLAY");
  if (!name || name[0] == '\0') return false;
  XInitThreads();
  XSetErrorHandler(&onXError);
  XSetIOErrorHandler(&onIoError);
  ::Display* x = XOpenDisplay(name);
  if (!x) {
    if (!d.reportedUnreachable) std::fprintf(stderr, "window: cannot open the display %s; no window is shown\n", name);
    d.reportedUnreachable = true;
    return false;
  }
  XSetIOErrorExitHandler(x, &onIoExit, nullptr);
  d.x = x;
  d.lost = false;
  d.screen = DefaultScreen(x);
  d.visual = DefaultVisual(x, d.screen);
  d.depth = DefaultDepth(x, d.screen);
  d.trueColor = d.visual && d.visual->c_class == TrueColor;
  if (d.trueColor) {
    d.red = channelOf(d.visual->red_mask);
    d.green = channelOf(d.visual->green_mask);
    d.blue = channelOf(d.visual->blue_mask);
  } else if (!d.reportedVisual) {
    std::fprintf(stderr, "window: the display has no true-colour visual; frames are not shown\n");
    d.reportedVisual = true;
  }
  d.swapBytes = (ImageByteOrder(x) == MSBFirst) != (std::endian::native == std::endian::big);
  int shmMajor = 0;
  int shmFirstEvent = 0;
  int shmFirstError = 0;
  d.shm = XQueryExtension(x, "MIT-SHM", &shmMajor, &shmFirstEvent, &shmFirstError) && XShmQueryExtension(x);
  shmRequestCode.store(d.shm ? shmMajor : 0, std::memory_order_relaxed);
  d.refreshHz.store(0, std::memory_order_relaxed);
  int randrEvents = 0;
  int randrErrors = 0;
  if (XRRQueryExtension(x, &randrEvents, &randrErrors)) {
    if (XRRScreenConfiguration* config = XRRGetScreenInfo(x, RootWindow(x, d.screen))) {
      d.refreshHz.store(XRRConfigCurrentRate(config), std::memory_order_relaxed);
      XRRFreeScreenConfigInfo(config);
    }
  }
  d.screenWidth = DisplayWidth(x, d.screen);
  d.screenHeight = DisplayHeight(x, d.screen);
  d.wmProtocols = XInternAtom(x, "WM_PROTOCOLS", False);
  d.wmDeleteWindow = XInternAtom(x, "WM_DELETE_WINDOW", False);
  d.wmState = XInternAtom(x, "WM_STATE", False);
  d.netWmState = XInternAtom(x, "_NET_WM_STATE", False);
  d.netWmStateFullScreen = XInternAtom(x, "_NET_WM_STATE_FULLSCREEN", False);
  d.motifWmHints = XInternAtom(x, "_MOTIF_WM_HINTS", False);
  // The shape of a hidden pointer: one pixel, transparent.
  static const char kBlank[1] = {0};
  const Pixmap blank = XCreateBitmapFromData(x, RootWindow(x, d.screen), kBlank, 1, 1);
  XColor black{};
  d.hiddenPointer = XCreatePixmapCursor(x, blank, blank, &black, &black, 0, 0);
  XFreePixmap(x, blank);
  d.pointerHidden = false;
  // Held keys repeat as presses alone, not as release and press.
  Bool detectable = False;
  XkbSetDetectableAutoRepeat(x, True, &detectable);
  releaseEverything(d);
  d.pointerKnown = false;
  d.connected.store(true, std::memory_order_release);
  addMessageSource(&pumpDisplay);
  return true;
}

bool isDisplayConnected() { return state().connected.load(std::memory_order_acquire); }

std::int32_t refreshRateHz() {
  const DisplayState& d = state();
  const std::int32_t hz = d.connected.load(std::memory_order_acquire) ? d.refreshHz.load(std::memory_order_relaxed) : 0;
  return hz > 0 ? hz : kDefaultRefreshHz;
}

void disconnectDisplay() {
  DisplayState& d = state();
  {
    std::lock_guard<std::mutex> lock(d.mutex);
    if (!d.x) return;
    for (auto& [window, s] : d.windows) {
      detail::setOnDisplay(*window, false);
      releaseShared(d, s.shared);
      if (!d.lost) XDestroyWindow(d.x, s.id);
    }
    d.windows.clear();
    d.byId.clear();
    releaseEverything(d);
    XCloseDisplay(d.x);
    d.x = nullptr;
    d.lost = false;
  }
  forgetConnection(d);
}

bool showOnDisplay(Window* window) {
  if (!window || !isWindow(window) || !connectDisplay()) return false;
  DisplayState& d = state();
  std::lock_guard<std::mutex> lock(d.mutex);
  if (!d.x || d.lost) return false;
  if (d.windows.count(window) != 0) return true;
  // While windows are on the display the desktop is the X screen.
  const Rect screen{0, 0, d.screenWidth, d.screenHeight};
  setMonitors(&screen, 1);
  const DisplayMode mode{static_cast<std::uint32_t>(d.screenWidth), static_cast<std::uint32_t>(d.screenHeight)};
  setDisplayModes(&mode, 1);

  const Rect client = window->clientRect();
  XSetWindowAttributes attributes{};
  attributes.background_pixel = BlackPixel(d.x, d.screen);
  attributes.event_mask = kEventMask;
  Shown s;
  s.id = XCreateWindow(d.x, RootWindow(d.x, d.screen), client.left, client.top,
                       static_cast<unsigned>(std::max(1, client.width())),
                       static_cast<unsigned>(std::max(1, client.height())), 0, CopyFromParent, InputOutput,
                       CopyFromParent, CWBackPixel | CWEventMask, &attributes);
  if (s.id == 0 || d.lost) return false;
  Atom protocols[] = {d.wmDeleteWindow};
  XSetWMProtocols(d.x, s.id, protocols, 1);
  char className[kMaxClassName + 1];
  windowClassName(window, className, sizeof className);
  XClassHint classHint;
  classHint.res_name = className;
  classHint.res_class = className;
  XSetClassHint(d.x, s.id, &classHint);
  XWMHints wmHints{};
  wmHints.flags = InputHint | StateHint;
  wmHints.input = True;
  wmHints.initial_state = NormalState;
  XSetWMHints(d.x, s.id, &wmHints);
  if (d.pointerHidden) XDefineCursor(d.x, s.id, d.hiddenPointer);
  Shown& shown = d.windows[window] = std::move(s);
  d.byId[shown.id] = window;
  detail::setOnDisplay(*window, true);
  mirror(d, window, shown);
  return true;
}

std::uint64_t displayWindowId(const Window* window) {
  DisplayState& d = state();
  std::lock_guard<std::mutex> lock(d.mutex);
  const auto found = d.windows.find(const_cast<Window*>(window));
  return found == d.windows.end() ? 0 : found->second.id;
}

DisplayedFrames displayedFrames(const Window* window) {
  DisplayState& d = state();
  std::lock_guard<std::mutex> lock(d.mutex);
  const auto found = d.windows.find(const_cast<Window*>(window));
  if (found == d.windows.end()) return DisplayedFrames{};
  return DisplayedFrames{found->second.begun, found->second.drawn, found->second.width, found->second.height};
}

void readDisplayKeys(std::uint8_t* keys) {
  DisplayState& d = state();
  if (!keys || !d.connected.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> lock(d.mutex);
  for (int i = 0; i < 256; ++i) keys[i] |= d.keys[i] | d.pressedSinceRead[i];
  std::memset(d.pressedSinceRead, 0, sizeof d.pressedSinceRead);
}

DisplayMouse takeDisplayMouse() {
  DisplayState& d = state();
  if (!d.connected.load(std::memory_order_acquire)) return DisplayMouse{};
  std::lock_guard<std::mutex> lock(d.mutex);
  DisplayMouse taken = d.mouse;
  for (int n = 0; n < 8; ++n) taken.buttons[n] |= d.buttonsSinceRead[n];
  std::memset(d.buttonsSinceRead, 0, sizeof d.buttonsSinceRead);
  d.mouse.dx = d.mouse.dy = d.mouse.wheel = 0;
  return taken;
}

// ---------------------------------------------------------------- the stand-in's side

void detail::windowChanged(Window* window) {
  DisplayState& d = state();
  std::lock_guard<std::mutex> lock(d.mutex);
  const auto found = d.windows.find(window);
  if (found == d.windows.end() || !d.x || d.lost) return;
  mirror(d, window, found->second);
}

void detail::showPointer(bool shown) {
  DisplayState& d = state();
  std::lock_guard<std::mutex> lock(d.mutex);
  if (!d.x || d.lost || d.pointerHidden == !shown) return;
  d.pointerHidden = !shown;
  for (const auto& [window, s] : d.windows) {
    if (shown) {
      XUndefineCursor(d.x, s.id);
    } else {
      XDefineCursor(d.x, s.id, d.hiddenPointer);
    }
  }
  XFlush(d.x);
}

void detail::windowGone(Window* window) {
  DisplayState& d = state();
  std::lock_guard<std::mutex> lock(d.mutex);
  const auto found = d.windows.find(window);
  if (found == d.windows.end()) return;
  releaseShared(d, found->second.shared);
  if (d.x && !d.lost) {
    XDestroyWindow(d.x, found->second.id);
    XFlush(d.x);
  }
  d.byId.erase(found->second.id);
  d.windows.erase(found);
}

namespace {

// Whether the visual takes pixels as 0x00RRGGBB words of this machine:
// eight bits a channel, red above green above blue, no bytes swapped.
bool rgb888(const DisplayState& d) {
  return d.trueColor && d.red.shift == 16 && d.red.bits == 8 && d.green.shift == 8 && d.green.bits == 8 &&
         d.blue.shift == 0 && d.blue.bits == 8 && !d.swapBytes && std::endian::native == std::endian::little;
}

// Draws a frame's pixels, written to the shared frame or the kept vector,
// and counts it drawn.
void drawPixels(DisplayState& d, Shown& s, const std::uint32_t* pixels, std::size_t count) {
  if (draw(d, s)) XSync(d.x, False);
  if (s.shared.image != nullptr && shmRefused.load(std::memory_order_relaxed)) {
    // The server refused the shared frame after all: its pixels go through
    // the connection, now and from now on.
    s.pixels.assign(pixels, pixels + count);
    releaseShared(d, s.shared);
    d.shm = false;
    if (draw(d, s)) XSync(d.x, False);
  }
  s.drawn = s.begun;
}

// Where a frame of width x height for the window is written: the shared
// frame where the server takes one, else the kept vector (the other one
// given up).
std::uint32_t* framePixels(DisplayState& d, Shown& s, std::uint32_t width, std::uint32_t height) {
  if (std::uint32_t* shared = sharedPixels(d, s, width, height)) {
    s.pixels.clear();
    s.pixels.shrink_to_fit();
    return shared;
  }
  s.pixels.resize(std::size_t{width} * height);
  return s.pixels.data();
}

}  // namespace

void detail::showFrame(Window* window, const Picture& picture) {
  DisplayState& d = state();
  std::lock_guard<std::mutex> lock(d.mutex);
  const auto found = d.windows.find(window);
  if (found == d.windows.end() || !d.x || d.lost) return;
  Shown& s = found->second;
  const std::int32_t areaWidth = s.shownWidth > 0 ? s.shownWidth : s.client.width();
  const std::int32_t areaHeight = s.shownHeight > 0 ? s.shownHeight : s.client.height();
  if (areaWidth <= 0 || areaHeight <= 0 || picture.width == 0 || picture.height == 0 ||
      picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4) {
    return;
  }
  ++s.begun;
  const auto width = static_cast<std::uint32_t>(areaWidth);
  const auto height = static_cast<std::uint32_t>(areaHeight);
  s.width = width;
  s.height = height;
  // The picture fitted to the X window, the nearest texel for each pixel;
  // the bars (when there are any) black. The pixels go to the shared frame
  // where the server takes one, else to the kept vector.
  const Fit fit = fitInto(picture.width, picture.height, areaWidth, areaHeight);
  const std::size_t count = static_cast<std::size_t>(width) * height;
  std::uint32_t* pixels = framePixels(d, s, width, height);
  if (fit.width != areaWidth || fit.height != areaHeight) std::fill(pixels, pixels + count, 0u);
  const auto fitWidth = static_cast<std::uint32_t>(fit.width);
  const auto fitHeight = static_cast<std::uint32_t>(fit.height);
  // The common case, a picture shown at its own size on a visual of eight
  // bits a channel in 0x00RRGGBB: each texel's bytes moved into place,
  // a row at a time, four texels a step (the general loop below writes the
  // same words).
  const bool ownSize = fitWidth == picture.width && fitHeight == picture.height;
  if (ownSize && rgb888(d)) {
    const __m128i green = _mm_set1_epi32(0x0000FF00);
    const __m128i low = _mm_set1_epi32(0x000000FF);
    for (std::uint32_t y = 0; y < fitHeight; ++y) {
      const std::uint8_t* row = picture.rgba.data() + std::size_t{y} * picture.width * 4;
      std::uint32_t* out = pixels + (std::size_t{y} + static_cast<std::size_t>(fit.y)) * width +
                           static_cast<std::size_t>(fit.x);
      std::uint32_t x = 0;
      for (; x + 4 <= fitWidth; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + std::size_t{x} * 4));
        const __m128i moved = _mm_or_si128(_mm_and_si128(v, green),
                                           _mm_or_si128(_mm_and_si128(_mm_srli_epi32(v, 16), low),
                                                        _mm_slli_epi32(_mm_and_si128(v, low), 16)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), moved);
      }
      for (; x < fitWidth; ++x) {
        std::uint32_t texel;
        std::memcpy(&texel, row + std::size_t{x} * 4, sizeof texel);
        // Little-endian bytes R G B A: red to bits 16-23, blue to 0-7.
        out[x] = (texel & 0xFFu) << 16 | (texel & 0xFF00u) | (texel >> 16 & 0xFFu);
      }
    }
  } else {
    std::vector<std::uint32_t> columns(fitWidth);
    for (std::uint32_t x = 0; x < fitWidth; ++x) {
      columns[x] = static_cast<std::uint32_t>(std::uint64_t{x} * picture.width / fitWidth);
    }
    for (std::uint32_t y = 0; y < fitHeight; ++y) {
      const std::uint8_t* row =
          picture.rgba.data() + std::uint64_t{y} * picture.height / fitHeight * picture.width * 4;
      std::uint32_t* out = pixels + (std::size_t{y} + static_cast<std::size_t>(fit.y)) * width +
                           static_cast<std::size_t>(fit.x);
      for (std::uint32_t x = 0; x < fitWidth; ++x) {
        const std::uint8_t* texel = row + std::size_t{columns[x]} * 4;
        const std::uint32_t pixel = d.red.place(texel[0]) | d.green.place(texel[1]) | d.blue.place(texel[2]);
        out[x] = d.swapBytes ? __builtin_bswap32(pixel) : pixel;
      }
    }
  }
  drawPixels(d, s, pixels, count);
}

bool detail::showFramePixels(Window* window, std::uint32_t width, std::uint32_t height,
                             const std::function<void(std::uint32_t* pixels, std::size_t pitch)>& write) {
  DisplayState& d = state();
  std::lock_guard<std::mutex> lock(d.mutex);
  const auto found = d.windows.find(window);
  if (found == d.windows.end() || !d.x || d.lost || width == 0 || height == 0 || !rgb888(d)) return false;
  Shown& s = found->second;
  const std::int32_t areaWidth = s.shownWidth > 0 ? s.shownWidth : s.client.width();
  const std::int32_t areaHeight = s.shownHeight > 0 ? s.shownHeight : s.client.height();
  if (areaWidth != static_cast<std::int64_t>(width) || areaHeight != static_cast<std::int64_t>(height)) return false;
  ++s.begun;
  s.width = width;
  s.height = height;
  const std::size_t count = std::size_t{width} * height;
  std::uint32_t* pixels = framePixels(d, s, width, height);
  write(pixels, width);
  drawPixels(d, s, pixels, count);
  return true;
}

}  // namespace platform::window
