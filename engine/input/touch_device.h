#pragma once
// TouchDevice: the touch-gesture recogniser of two touch surfaces (0 and 1),
// a process-wide singleton. Pointer events wait in a queue per surface; once
// a frame staticUpdate turns them into tracked contacts (up to 12 per
// surface), taps and multi-taps (up to 6 tap records per surface), a
// two-finger pinch and a two-finger rotation, listed as gesture records by
// surface, by serial or by kind. The mouse feed turns left-button mouse
// messages into the events of pointer 0.
//
// Coordinates: events are in half-pixels of the render area (twice the
// client position less the letterbox margins, which are half the difference
// between the window's client size and the render size); contacts, taps and
// the thresholds are in pixels of the render area (half the event position).
// Times are milliseconds of the platform's millisecond timer; an event
// posted without a time (0, as the mouse feed posts them) is stamped with
// the time it is queued, so that held presses and multi-tap windows are
// measured from the feed as well.
//
// Threads: the frame thread runs staticUpdate under the device's mutex; the
// mouse feed, the pushes and the queries do not lock and belong to the
// frame thread too.

#include <cstdint>

#include "engine/core/thread.h"

namespace ovn {

struct TouchEvent {
  std::int16_t id = 0;             // contact id of the pointer
  std::uint16_t attributes = 0;    // kTouchCancelled: the contact was cancelled
  std::int16_t x = 0, y = 0;       // half-pixels of the render area
  std::uint32_t time = 0;          // milliseconds; 0 = stamp when queued
};
inline constexpr std::uint16_t kTouchCancelled = 0x8000;

enum TouchKind : std::uint8_t { kTouchContact = 1, kTouchTap = 2, kTouchPinch = 3, kTouchRotation = 4 };

// A gesture as the queries hand it out: the common head and the finger data
// of a record.
struct TouchGesture {
  struct Finger {
    std::int16_t id = 0;
    std::uint8_t attribute = 0;
    float x = 0.0f, y = 0.0f;    // position
    float dx = 0.0f, dy = 0.0f;  // movement of the last frame
  };
  std::int32_t serial = 0;
  std::uint8_t kind = 0;
  // Contacts: 1 began, 2 down, 3 ended, 4 cancelled. Taps: 1 new, 2
  // continuing, 3 finished. Pinch and rotation as contacts.
  std::uint8_t state = 0;
  std::uint16_t fingerCount = 0;
  std::uint64_t firstTime = 0;
  std::uint32_t lastTime = 0;
  Finger fingers[2];
  std::int32_t tapCount = 0;  // taps
  float value = 0.0f;         // pinch: scale; rotation: angle in radians
};

class TouchDevice {
public:
  static constexpr std::int32_t kSurfaceCount = 2;
  static constexpr std::int32_t kContactCount = 12;
  static constexpr std::int32_t kTapCount = 6;
  static constexpr std::int32_t kPointerCount = 8;
  static constexpr std::int32_t kQueueSize = 128;

  // Nothing when it exists; otherwise allocates it (tag "Controller",
  // current allocator) with the default thresholds, the event source reset
  // and both surfaces clear. Stays null when the allocation fails.
  static void create();
  static void destroy();
  static TouchDevice* getInstance();

  // The per-frame update; nothing while the device does not exist (dt is
  // not used: the frame delta comes from the millisecond timer).
  static void staticUpdate(float dt);

  // Mouse feed: left button down (0x0201), move (0x0200, while down), up
  // (0x0202) and leave (0x02A3); x and y in client pixels. Other messages
  // are ignored.
  static void postMouseMessage(std::uint32_t message, std::uint64_t wParam, std::int32_t x, std::int32_t y);
  // Pushes an event into a surface's queue (another pointer source); false
  // when the surface is not 0 or 1 or the queue holds 127 events.
  static bool pushEvent(std::int32_t surface, const TouchEvent& event);
  // The queue's peek (index from the oldest) and pop; false when empty.
  static bool getEvent(std::int32_t surface, std::int32_t index, TouchEvent* out);
  static bool popEvent(std::int32_t surface, TouchEvent* out);

  // The surface's acceptance rectangle, given in render pixels and kept in
  // half-pixels; width or height -1 means the whole render area.
  static void setSurfaceRect(std::int32_t surface, std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height);
  static void clearSurfaceRect(std::int32_t surface);
  // {x, y, width, height} in half-pixels; false for another surface.
  static bool getSurfaceRect(std::int32_t surface, std::int16_t out[4]);

  float getMultiTapWindow() const { return multiTapWindow_; }
  void setMultiTapWindow(float seconds) { multiTapWindow_ = seconds; }
  float getMultiTapDistance() const { return multiTapDistance_; }
  void setMultiTapDistance(float distance) { multiTapDistance_ = distance; }
  float getHoldTime() const { return holdTime_; }
  void setHoldTime(float seconds) { holdTime_ = seconds; }
  float getTapMoveLimit() const { return tapMoveLimit_; }
  void setTapMoveLimit(float distance) { tapMoveLimit_ = distance; }

  // Queries of surface 0 or 1 (another surface answers 0 or false), in the
  // order contacts, taps, pinch, rotation. The lists hold the contacts alive
  // this frame, the tap records changed this frame and the pinch and
  // rotation while active.
  std::int32_t getGestureCount(std::int32_t surface) const;
  std::int32_t getGestures(std::int32_t surface, TouchGesture* out, std::int32_t n) const;
  bool getGesture(std::int32_t surface, TouchGesture* out, std::int32_t index) const;
  // Listed records of both surfaces whose serial is id.
  std::int32_t countById(std::int32_t id) const;
  std::int32_t getById(std::int32_t id, TouchGesture* out, std::int32_t n) const;
  bool getByIdIndex(std::int32_t id, TouchGesture* out, std::int32_t index) const;
  // Listed records of one kind (1..4).
  std::int32_t countByKind(std::int32_t surface, std::int32_t kind) const;
  std::int32_t getByKind(std::int32_t surface, std::int32_t kind, TouchGesture* out, std::int32_t n) const;
  bool getByKindIndex(std::int32_t surface, std::int32_t kind, TouchGesture* out, std::int32_t index) const;

  struct Surface;

private:
  TouchDevice();
  ~TouchDevice();
  TouchDevice(const TouchDevice&) = delete;
  TouchDevice& operator=(const TouchDevice&) = delete;

  void update();
  void updateSurface(Surface& surface);
  std::int32_t nextSerial();

  float multiTapWindow_ = 0.5f;    // seconds
  float multiTapDistance_ = 25.0f;
  float holdTime_ = 0.8f;          // seconds
  float tapMoveLimit_ = 10.0f;
  std::int32_t serial_ = 0;        // never 0 once used: wraps from -1 to 1
  std::uint32_t lastFrameTime_ = 0;
  bool firstFrame_ = true;
  std::int32_t frameDelta_ = 0;    // milliseconds
  Surface* surfaces_ = nullptr;    // kSurfaceCount, owned
  thread::Mutex mutex_;            // held during an update
};

}  // namespace ovn
