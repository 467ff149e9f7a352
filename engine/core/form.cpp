/*
 * Connects native windows to Form objects and adds helpers that place windows, write a float into
 * a title and open a file with the desktop's program. A form about to get a window is noted as
 * pending in the manager; the first message for a window without a form binds the two. From then
 * on windowProc finds the form by its window, and dialogProc turns each message into a handler
 * call. Without a manager, messages go straight to the default procedure, so FormManager::create
 * must run before the first form makes its window.
 */
#include "engine/core/form.h"

#include <spawn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/window/message.h"

// POSIX leaves this declaration to the program; spawnProgram passes it on so that the child
// inherits this process's environment.
extern char** environ;

namespace ovn {
namespace {

namespace win = platform::window;

// Message numbers the forms dispatch beyond the stand-in's own list.
constexpr std::uint32_t kWmCreate = 0x0001;
constexpr std::uint32_t kWmMove = 0x0003;
constexpr std::uint32_t kWmPaint = 0x000F;
constexpr std::uint32_t kWmEraseBackground = 0x0014;
constexpr std::uint32_t kWmSetCursor = 0x0020;
constexpr std::uint32_t kWmGetMinMaxInfo = 0x0024;
constexpr std::uint32_t kWmDrawItem = 0x002B;
constexpr std::uint32_t kWmNotify = 0x004E;
constexpr std::uint32_t kWmContextMenu = 0x007B;
constexpr std::uint32_t kWmNcDestroy = 0x0082;
constexpr std::uint32_t kWmGetDlgCode = 0x0087;
constexpr std::uint32_t kWmSysKeyDown = 0x0104;
constexpr std::uint32_t kWmInitDialog = 0x0110;
constexpr std::uint32_t kWmHScroll = 0x0114;
constexpr std::uint32_t kWmVScroll = 0x0115;
constexpr std::uint32_t kWmClear = 0x0303;
// Windows sends double-click messages only to windows whose class has this style; otherwise the
// second press arrives as another button-down.
constexpr std::uint32_t kClassStyleDoubleClicks = 0x8;

// Null before create() and after destroy(), so the code here tests it before use. Unlike launcher
// it is a plain pointer: it must not change while another thread is using forms.
FormManager* manager = nullptr;
std::atomic<ProgramLauncher> launcher{nullptr};

// The cast through 16 bits restores the sign of a coordinate: a low word of 0xFFFB becomes -5, a
// point left of the origin, where low() would give 65531.
std::int32_t signedLow(win::LParam value) { return static_cast<std::int16_t>(win::loWord(static_cast<std::uintptr_t>(value))); }
std::int32_t signedHigh(win::LParam value) { return static_cast<std::int16_t>(win::hiWord(static_cast<std::uintptr_t>(value))); }
std::uint32_t low(std::uintptr_t value) { return win::loWord(value); }
std::uint32_t high(std::uintptr_t value) { return win::hiWord(value); }

bool spawnProgram(const char* const* argv, const char* directory) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The directory change takes place in the child, so this process keeps its own working
  // directory. A null or empty directory leaves the child in the current one.
  if (directory && *directory) posix_spawn_file_actions_addchdir_np(&actions, directory);
  pid_t pid = 0;
  // The call returns an error number rather than setting errno, and 0 means started. The result
  // therefore says nothing about how the program ends. A name without a slash is looked up in
  // PATH.
  const int result = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  return result == 0;
}

// Gives 0 for 0, not 1; formatWindowTextFloat handles a zero magnitude in a branch of its own.
std::uint32_t decimalDigits(std::uint64_t v) {
  std::uint32_t d = 0;
  for (; v > 0; v /= 10) ++d;
  return d;
}

}  // namespace

// ---- WindowHandle ------------------------------------------------------------------------

void WindowHandle::show() {
  win::showWindow(window_, win::kShow);
}

win::Rect WindowHandle::getWindowRect() const { return window_ ? window_->windowRect() : win::Rect{}; }
win::Rect WindowHandle::getClientRect() const {
  if (!window_) return {};
  const win::Rect client = window_->clientRect();
  // Keeps only the size and puts the origin at 0,0: a client area of 640 by 480 gives {0, 0, 640,
  // 480} wherever it lies.
  return {0, 0, client.width(), client.height()};
}

void WindowHandle::setRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  if (!window_) return;
  // The stacking order is kept, but a hidden window becomes visible here; moveTo changes the
  // position without showing it.
  win::setWindowPos(window_, x, y, width, height, win::kSwpNoZOrder);
  win::showWindow(window_, win::kShow);
}

void WindowHandle::moveTo(std::int32_t x, std::int32_t y) {
  // The two zeros are no size: kSwpNoSize makes the call ignore them.
  if (window_) win::setWindowPos(window_, x, y, 0, 0, win::kSwpNoSize | win::kSwpNoZOrder);
}

void WindowHandle::hide() { win::showWindow(window_, win::kShowHide); }
void WindowHandle::setFocus() { win::setFocus(window_); }
// Reads this window's own style bit only; a hidden parent does not change the answer.
bool WindowHandle::isVisible() const { return window_ && (window_->style() & win::kStyleVisible) != 0; }
win::Window* WindowHandle::getDlgItem(std::int32_t) const { return nullptr; }
bool WindowHandle::redrawItem(std::int32_t id) { return getDlgItem(id) != nullptr; }

// ---- Form --------------------------------------------------------------------------------

Form::~Form() {
  // The form leaves the manager before its window goes. A message sent during destroyWindow then
  // finds neither a map entry nor a pending form to bind again, and cannot reach the handlers of
  // an object being destroyed. A form that outlives the manager skips this part and still destroys
  // its window.
  if (manager) {
    if (window_) manager->forms_.erase(window_);
    if (manager->pending_ == this) manager->pending_ = nullptr;
  }
  if (window_) {
    win::Window* window = window_;
    window_ = nullptr;
    win::destroyWindow(window);
  }
}

void Form::show() {
  win::showWindow(window_, win::kShow);
}

bool Form::createWindow(Form* parent, const WindowDescription& description) {
  dialog_ = 0;
  // Must come before the window is made, so that a message arriving during creation can already
  // bind the form.
  if (manager) manager->pending_ = this;
  win::registerClass({description.className, &FormManager::windowProc, kClassStyleDoubleClicks});
  win::Window* window =
      win::createWindow(description.exStyle, description.className, description.title, description.style,
                        description.x, description.y, description.width, description.height,
                        parent ? parent->window_ : nullptr, nullptr, nullptr);
  if (!window) return false;
  // The system's first message to a new window; it hands the window to the
  // pending form.
  win::sendMessage(window, kWmCreate, 0, 0);
  // Without a manager nothing has bound the window. Storing it here still lets the form show and
  // destroy it, though its messages get default handling.
  if (!window_) window_ = window;
  return true;
}

bool Form::createDialog(Form*, std::uint16_t) {
  dialog_ = 1;
  if (manager) manager->pending_ = this;
  return false;
}

// Cancel only marks a dialog as ended and records the result; the window is not destroyed here,
// and a plain window ignores the command. handled_ stays as it was, so unless something else set
// it dialogProc answers 0.
void Form::onCommand(std::int32_t id, std::int32_t, win::LParam) {
  if (id == kIdCancel && dialog_) {
    ended_ = true;
    dialogResult_ = kIdCancel;
  }
}

// Messages and handlers: WM_CREATE onCreate, WM_INITDIALOG onInitDialog,
// WM_SIZE onSize, WM_MOVE onMove, WM_COMMAND onCommand, WM_DROPFILES
// onDropFiles, WM_PAINT onPaint, WM_CLEAR onClear, WM_CLOSE onClose (false:
// return 0, the window stays), WM_ACTIVATE onActivate, WM_NOTIFY onNotify,
// WM_DESTROY onDestroy, WM_CONTEXTMENU onContextMenu, the mouse buttons,
// WM_MOUSEWHEEL, WM_MOUSEMOVE, WM_KEYDOWN and WM_SYSKEYDOWN onKeyDown,
// WM_KEYUP, WM_HSCROLL, WM_VSCROLL, WM_GETMINMAXINFO, WM_DRAWITEM,
// WM_SETCURSOR (non-zero: 1 at once), WM_ERASEBKGND (non-zero: returned at
// once), WM_NCDESTROY (the form forgets its window), WM_GETDLGCODE (4 at
// once). A handler that set the handled flag answers 1 (its result becomes
// the dialog's message result); otherwise a dialog answers 0 and a plain
// window the default procedure's result.
win::LResult Form::dialogProc(std::uint32_t message, win::WParam wParam, win::LParam lParam) {
  // Cleared for each message so that an earlier answer cannot leak into this one. A handler that
  // sends a message to its own form runs this again, so it must set handled_ and result_ after
  // that call.
  handled_ = 0;
  switch (message) {
    case kWmCreate: onCreate(lParam); break;
    case kWmInitDialog: onInitDialog(); break;
    // The mask undoes the sign extension, since a size is never negative: 40000 would otherwise
    // arrive as -25536. Positions, as in onMove, keep their sign.
    case win::kWmSize: onSize(static_cast<std::uint32_t>(wParam), signedLow(lParam) & 0xFFFF, signedHigh(lParam) & 0xFFFF); break;
    case kWmMove: onMove(signedLow(lParam), signedHigh(lParam)); break;
    case win::kWmCommand:
      onCommand(static_cast<std::int32_t>(low(wParam)), static_cast<std::int32_t>(high(wParam)), lParam);
      break;
    case win::kWmDropFiles: onDropFiles(wParam); break;
    case kWmPaint: onPaint(); break;
    case kWmClear: onClear(); break;
    case win::kWmClose:
      // Returning here keeps the message from the default procedure, which on Windows would
      // destroy the window.
      if (!onClose()) return 0;
      break;
    case win::kWmActivate: onActivate(low(wParam), high(wParam) != 0, lParam); break;
    case kWmNotify: onNotify(static_cast<std::int32_t>(wParam), lParam); break;
    case win::kWmDestroy: onDestroy(); break;
    case kWmContextMenu: onContextMenu(wParam, signedLow(lParam), signedHigh(lParam)); break;
    case win::kWmLButtonDown: onLButtonDown(static_cast<std::uint32_t>(wParam), signedLow(lParam), signedHigh(lParam)); break;
    case win::kWmLButtonUp: onLButtonUp(static_cast<std::uint32_t>(wParam), signedLow(lParam), signedHigh(lParam)); break;
    case win::kWmLButtonDblClk: onLButtonDblClk(static_cast<std::uint32_t>(wParam), signedLow(lParam), signedHigh(lParam)); break;
    case win::kWmRButtonDown: onRButtonDown(static_cast<std::uint32_t>(wParam), signedLow(lParam), signedHigh(lParam)); break;
    case win::kWmRButtonUp: onRButtonUp(static_cast<std::uint32_t>(wParam), signedLow(lParam), signedHigh(lParam)); break;
    case win::kWmRButtonDblClk: onRButtonDblClk(static_cast<std::uint32_t>(wParam), signedLow(lParam), signedHigh(lParam)); break;
    case win::kWmMButtonDown: onMButtonDown(static_cast<std::uint32_t>(wParam), signedLow(lParam), signedHigh(lParam)); break;
    case win::kWmMButtonUp: onMButtonUp(static_cast<std::uint32_t>(wParam), signedLow(lParam), signedHigh(lParam)); break;
    case win::kWmMButtonDblClk: onMButtonDblClk(static_cast<std::uint32_t>(wParam), signedLow(lParam), signedHigh(lParam)); break;
    case win::kWmMouseWheel:
      // The high word is the signed wheel step: on Windows 120 is one notch forward and 0xFF88,
      // read as -120, one notch back.
      onMouseWheel(low(wParam), static_cast<std::int16_t>(high(wParam)),
                   static_cast<std::int32_t>(low(static_cast<std::uintptr_t>(lParam))),
                   static_cast<std::int32_t>(high(static_cast<std::uintptr_t>(lParam))));
      break;
    case win::kWmMouseMove: onMouseMove(static_cast<std::uint32_t>(wParam), signedLow(lParam), signedHigh(lParam)); break;
    case win::kWmKeyDown:
    case kWmSysKeyDown:
      // On Windows the low word of lParam is the repeat count, and the high word holds the scan
      // code and key flags.
      onKeyDown(static_cast<std::uint32_t>(wParam), low(static_cast<std::uintptr_t>(lParam)),
                high(static_cast<std::uintptr_t>(lParam)));
      break;
    case win::kWmKeyUp:
      onKeyUp(static_cast<std::uint32_t>(wParam), low(static_cast<std::uintptr_t>(lParam)),
              high(static_cast<std::uintptr_t>(lParam)));
      break;
    case kWmHScroll: onHScroll(low(wParam), high(wParam), lParam); break;
    case kWmVScroll: onVScroll(low(wParam), high(wParam), lParam); break;
    case kWmGetMinMaxInfo: onGetMinMaxInfo(lParam); break;
    case kWmDrawItem: onDrawItem(static_cast<std::int32_t>(wParam), lParam); break;
    case kWmSetCursor:
      // A zero answer falls through to the handled_ test below, so the default cursor handling can
      // still run.
      if (onSetCursor(wParam, low(static_cast<std::uintptr_t>(lParam)), high(static_cast<std::uintptr_t>(lParam))) != 0) return 1;
      break;
    case kWmEraseBackground:
      if (const std::int32_t result = onEraseBackground(); result != 0) return result;
      break;
    case kWmNcDestroy: window_ = nullptr; break;
    case kWmGetDlgCode: return kAllKeys;
    default: break;
  }
  if (handled_) {
    // Stored for plain windows as well; each handled message replaces the previous value.
    dialogResult_ = result_;
    return 1;
  }
  if (dialog_) return 0;
  return win::defWindowProc(window_, message, wParam, lParam);
}

// ---- FormManager -------------------------------------------------------------------------

void FormManager::create() {
  if (!manager) manager = new FormManager();
}

void FormManager::destroy() {
  if (!manager) return;
  // The map holds plain pointers, so clearing it deletes no form; the forms belong to their
  // creators.
  manager->forms_.clear();
  delete manager;
  manager = nullptr;
}

FormManager* FormManager::getInstance() { return manager; }

win::LResult FormManager::windowProc(win::Window* window, std::uint32_t message, win::WParam wParam,
                                     win::LParam lParam) {
  if (manager) {
    auto found = manager->forms_.find(window);
    if (found != manager->forms_.end()) return found->second->dialogProc(message, wParam, lParam);
    Form* pending = manager->pending_;
    if (pending && !pending->window_) {
      // Both links are set before the dispatch: the handler can already use window_, and messages
      // it causes for this window are found in the map instead of being bound a second time.
      pending->window_ = window;
      manager->forms_[window] = pending;
      pending->dialogProc(message, wParam, lParam);
      manager->pending_ = nullptr;
    }
  }
  return win::defWindowProc(window, message, wParam, lParam);
}

// ---- Free functions ----------------------------------------------------------------------

void formatWindowTextFloat(float x, char* out, std::size_t capacity) {
  if (!out || capacity == 0) return;
  constexpr std::int64_t kLimit = 9999990000000LL;
  // A float times 10000000 fits a double exactly, so the scaling adds no rounding error. Decimals
  // beyond the seventh are dropped by the later conversion to an integer.
  double scaled = static_cast<double>(x) * 10000000.0;
  if (!(scaled == scaled)) scaled = 0.0;  // NaN
  // Limits the value to plus or minus 999999, infinities included, before the cast, which is
  // undefined for a double outside the integer's range. NaN has to be replaced first, as it would
  // pass both comparisons.
  std::int64_t v = scaled >= static_cast<double>(kLimit)    ? kLimit
                   : scaled <= -static_cast<double>(kLimit) ? -kLimit
                                                            : static_cast<std::int64_t>(scaled);
  const bool negative = v < 0;
  std::uint64_t magnitude = static_cast<std::uint64_t>(negative ? -v : v);
  std::uint32_t d = 0;
  // Rounds to six digits, an exact half going down. Rounding can carry into a new digit, so d is
  // counted again: 9999996 has 7 digits and becomes 10000000, which the next pass counts as 8. The
  // point's position depends on that count.
  for (int pass = 0; pass < 3; ++pass) {
    d = decimalDigits(magnitude);
    if (d > 6) {
      std::uint64_t f = 1;
      for (std::uint32_t i = 0; i < d - 6; ++i) f *= 10;
      if (magnitude % f > f / 2) magnitude += f;
      magnitude -= magnitude % f;
    }
  }
  char text[64];
  std::size_t n = 0;
  // Tiny negative values were cut to 0 above, so they print as "0" without a minus sign.
  if (magnitude == 0) {
    text[n++] = '0';
  } else {
    if (negative) text[n++] = '-';
    // Leading zeros of a value below 1: "0." and then one "0" per missing
    // decimal place.
    bool first = true;
    // A magnitude of 500000, which is 0.05, takes two rounds and gives "0.0"; the digit loop then
    // adds the 5.
    for (std::uint64_t s = magnitude; s < 10000000 && n < 60; s *= 10) {
      text[n++] = '0';
      if (first) text[n++] = '.';
      first = false;
    }
    char digits[24];
    const int count = std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(magnitude));
    std::uint64_t remainder = magnitude;
    std::uint64_t unit = 1;
    for (int i = 1; i < count; ++i) unit *= 10;
    for (int i = 0; i < count && i < 6 && n < 62; ++i) {
      text[n++] = digits[i];
      remainder %= unit;
      unit /= 10;
      // Index of the last digit before the point. Seven digits are decimals, so with d = 9 the
      // whole part is digits 0 and 1. It is negative below 1, where the point is already written.
      const int pointIndex = static_cast<int>(d) - 8;
      // Stops once only zeros remain, but not before the whole part is complete: 100 keeps both
      // its zeros and gets no point.
      if (remainder == 0 && i >= pointIndex) break;
      if (i == pointIndex) text[n++] = '.';
    }
  }
  text[n] = '\0';
  std::snprintf(out, capacity, "%s", text);
}

void setWindowTextFloat(win::Window* window, float x) {
  char text[64];
  formatWindowTextFloat(x, text, sizeof text);
  win::setWindowTitle(window, text);
}

void setProgramLauncher(ProgramLauncher program) { launcher.store(program); }

bool shellOpen(win::Window*, const char* file, const char*, const char* directory) {
  if (!file || !*file) return false;
  const char* const argv[] = {"xdg-open", file, nullptr};
  // Read once, so the test and the call use the same pointer even if setProgramLauncher runs on
  // another thread in between.
  const ProgramLauncher run = launcher.load();
  return run ? run(argv, directory) : spawnProgram(argv, directory);
}

bool chooseColor(win::Window*, std::uint32_t*, std::uint32_t, bool, std::uint32_t*) { return false; }

}  // namespace ovn
