#pragma once
// MsgDialog: the message dialog through which online code shows a system
// message.
//
// This system has no system message box: a text message (kind 2) is listed
// as an on-screen notice (ErrorMessage) and the dialog counts as shown at
// once; error and code notices (kinds 0 and 1) show nothing. Either way a
// show leaves the dialog closing, and the next update closes it, which is
// what callers wait for.
//
// Threads: MainThread only (created and destroyed by the application, shown,
// updated and cancelled by the network tasks).

#include <cstdint>

namespace ovn {

// What a caller asks the dialog to show.
struct MsgDialogRequest {
  // 0 an error notice with an error code, 1 a message with a message code,
  // 2 a text message.
  std::int32_t kind = 0;
  std::int32_t code = 0;
  std::int32_t value = 0;
  const char16_t* text = nullptr;  // kind 2; null shows nothing
};

class MsgDialog {
public:
  static constexpr std::int32_t kClosed = 0;
  static constexpr std::int32_t kOpen = 1;
  static constexpr std::int32_t kClosing = 2;

  // Makes the instance (tag "MsgDialog", current allocator) unless it exists.
  static void createInstance();
  static void destroyInstance();
  // Null while none exists.
  static MsgDialog* getInstance();

  // False while a dialog is not closed; else shows the request (see above),
  // result 0, state closing.
  bool show(const MsgDialogRequest& request);
  // Every frame: open becomes closing, closing becomes closed.
  void update();
  // An open dialog closes.
  void cancel();
  std::int32_t state() const { return state_; }
  // Callers treat 0 and 3 as closed.
  bool isClosed() const { return state_ == kClosed || state_ == 3; }
  std::int32_t result() const { return result_; }

private:
  std::int32_t state_ = kClosed;
  std::int32_t result_ = 0;
};

}  // namespace ovn
