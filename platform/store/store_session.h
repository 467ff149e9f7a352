#pragma once
// Store-client stand-in: starting and stopping the client and its game
// controller interface, as the entry point does at start-up and shutdown.
//
// There is no store client here: start succeeds unless a test arms its
// failure, and the client answers that it does not run in its big-picture
// mode.
//
// Threads: the entry point's thread; the queries may be read from any.

namespace platform::store {

// True when the client could be reached (false when failStart is armed).
bool start();
// The controller interface; false when failControllerStart is armed.
bool startController();
void stopController();
void stop();
bool isStarted();
bool isControllerStarted();
// The client's big-picture mode: always false here.
bool isInBigPictureMode();

// Fault switches (tests); both off by default.
void setFailStart(bool fail);
void setFailControllerStart(bool fail);

}  // namespace platform::store
