#pragma once
// Tool windows: ovn::WindowHandle wraps a window, ovn::Form is a window
// whose messages are dispatched to virtual handlers, and FormManager routes
// the messages of every form window to the form that owns it.
//
// The entry point creates the manager at start-up and destroys it at
// shutdown; nothing in the game creates a form, so the manager stays empty
// unless a tool creates forms. Forms are plain windows of the window
// stand-in: dialog templates, child controls, the colour dialog and the
// shell have no counterpart here (createDialog and chooseColor answer false,
// getDlgItem null), and shellOpen starts the desktop's opener directly,
// never through a shell.
//
// Threads: the thread that pumps the window messages (the entry point's);
// nothing is locked.

#include <cstdint>
#include <map>

#include "platform/window/window_class.h"

namespace ovn {

class Form;

class WindowHandle {
public:
  virtual ~WindowHandle() = default;
  // Shows the window.
  virtual void show();

  platform::window::Rect getWindowRect() const;
  platform::window::Rect getClientRect() const;
  // Moves and sizes the window rectangle and shows the window.
  void setRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
  void moveTo(std::int32_t x, std::int32_t y);
  std::int32_t getWidth() const { return getWindowRect().width(); }
  std::int32_t getHeight() const { return getWindowRect().height(); }
  void hide();
  void setFocus();
  bool isVisible() const;
  // No child controls exist on this platform: null, and false.
  platform::window::Window* getDlgItem(std::int32_t id) const;
  bool redrawItem(std::int32_t id);

  platform::window::Window* handle() const { return window_; }

protected:
  platform::window::Window* window_ = nullptr;
  friend class FormManager;
};

// The window description of Form::createWindow.
struct WindowDescription {
  const char* className = nullptr;
  const char* title = nullptr;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

class Form : public WindowHandle {
public:
  // Result of WM_GETDLGCODE: every key.
  static constexpr platform::window::LResult kAllKeys = 4;
  static constexpr std::int32_t kIdCancel = 2;

  ~Form() override;
  void show() override;

  // Registers the class (a failed registration is ignored: the class may
  // exist), makes this the pending form and creates the window. True when a
  // window was created.
  bool createWindow(Form* parent, const WindowDescription& description);
  // Dialog templates do not exist here: false.
  bool createDialog(Form* parent, std::uint16_t templateId);

  // Every message of the form's window (see form.cpp for the table).
  virtual platform::window::LResult dialogProc(std::uint32_t message, platform::window::WParam wParam,
                                               platform::window::LParam lParam);

  virtual void onCreate(platform::window::LParam) {}
  virtual void onInitDialog() {}
  virtual void onSize(std::uint32_t, std::int32_t, std::int32_t) {}
  virtual void onMove(std::int32_t, std::int32_t) {}
  // Ends a dialog on IDCANCEL.
  virtual void onCommand(std::int32_t id, std::int32_t code, platform::window::LParam control);
  virtual void onDropFiles(platform::window::WParam) {}
  virtual void onPaint() {}
  virtual void onClear() {}
  // False keeps the window open.
  virtual bool onClose() { return true; }
  virtual void onActivate(std::uint32_t, bool, platform::window::LParam) {}
  virtual void onNotify(std::int32_t, platform::window::LParam) {}
  virtual void onDestroy() {}
  virtual void onContextMenu(platform::window::WParam, std::int32_t, std::int32_t) {}
  virtual void onLButtonDown(std::uint32_t, std::int32_t, std::int32_t) {}
  virtual void onLButtonUp(std::uint32_t, std::int32_t, std::int32_t) {}
  virtual void onLButtonDblClk(std::uint32_t, std::int32_t, std::int32_t) {}
  virtual void onRButtonDown(std::uint32_t, std::int32_t, std::int32_t) {}
  virtual void onRButtonUp(std::uint32_t, std::int32_t, std::int32_t) {}
  virtual void onRButtonDblClk(std::uint32_t, std::int32_t, std::int32_t) {}
  virtual void onMButtonDown(std::uint32_t, std::int32_t, std::int32_t) {}
  virtual void onMButtonUp(std::uint32_t, std::int32_t, std::int32_t) {}
  virtual void onMButtonDblClk(std::uint32_t, std::int32_t, std::int32_t) {}
  virtual void onMouseWheel(std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {}
  virtual void onMouseMove(std::uint32_t, std::int32_t, std::int32_t) {}
  virtual void onKeyDown(std::uint32_t, std::uint32_t, std::uint32_t) {}
  virtual void onKeyUp(std::uint32_t, std::uint32_t, std::uint32_t) {}
  virtual void onHScroll(std::uint32_t, std::uint32_t, platform::window::LParam) {}
  virtual void onVScroll(std::uint32_t, std::uint32_t, platform::window::LParam) {}
  virtual void onGetMinMaxInfo(platform::window::LParam) {}
  virtual void onDrawItem(std::int32_t, platform::window::LParam) {}
  virtual std::int32_t onSetCursor(platform::window::WParam, std::uint32_t, std::uint32_t) { return 0; }
  virtual std::int32_t onEraseBackground() { return 0; }

  bool isDialog() const { return dialog_ != 0; }
  // A handler sets it (with result_) to answer the message itself.
  void setHandled(platform::window::LResult result) {
    handled_ = 1;
    result_ = result;
  }
  // The last result a dialog form answered with (its message result).
  platform::window::LResult dialogResult() const { return dialogResult_; }
  bool isDialogEnded() const { return ended_; }

protected:
  std::uint8_t dialog_ = 0;
  std::uint8_t handled_ = 0;
  platform::window::LResult result_ = 0;
  platform::window::LResult dialogResult_ = 0;
  bool ended_ = false;
};

class FormManager {
public:
  // Once; a second create does nothing.
  static void create();
  // Empties the map and frees the manager.
  static void destroy();
  static FormManager* getInstance();

  // The procedure of every form window.
  static platform::window::LResult windowProc(platform::window::Window* window, std::uint32_t message,
                                              platform::window::WParam wParam, platform::window::LParam lParam);

  void* instance = nullptr;  // the process instance, stored by the entry point
  std::size_t formCount() const { return forms_.size(); }

private:
  friend class Form;
  std::map<platform::window::Window*, Form*> forms_;
  Form* pending_ = nullptr;
};

// Sets the window's text to x with at most 6 significant digits and 7
// decimals ("1.5", "0.0125", "3.14159", "999999" for values beyond the
// range); formatWindowTextFloat writes the same text into out (at most 63
// characters).
void setWindowTextFloat(platform::window::Window* window, float x);
void formatWindowTextFloat(float x, char* out, std::size_t capacity);

// Opens file with the desktop's opener: the file is handed over as one
// argument, never read by a shell, so no part of its text can become a
// command. parameters are not used (an opened document takes none);
// directory, when given, is the opener's working directory. False when the
// opener cannot be started (or file is null or empty).
bool shellOpen(platform::window::Window* window, const char* file, const char* parameters, const char* directory);
// How shellOpen starts a program: argv ends with null. Tests install their
// own; null restores the default (posix_spawnp).
using ProgramLauncher = bool (*)(const char* const* argv, const char* directory);
void setProgramLauncher(ProgramLauncher launcher);

// The colour dialog does not exist here: false, out untouched.
bool chooseColor(platform::window::Window* owner, std::uint32_t* out, std::uint32_t initial, bool useInitial,
                 std::uint32_t* customColors);

}  // namespace ovn
