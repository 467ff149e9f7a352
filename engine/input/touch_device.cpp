/*
 * Turns mouse messages and pushed events into contacts, taps, a pinch and a rotation for each
 * surface. Events wait in one queue per surface, in half-pixel units; staticUpdate adds the
 * pointers that are down and then calls update, which empties the queues into the contacts, in
 * whole pixels. updateSurface derives the gestures from those contacts, and the queries hand out
 * copies of whatever is listed for the frame. A contact lives only as long as every frame brings
 * an event with its id, so a source must repeat its event each frame while the finger is down.
 */
#include "engine/input/touch_device.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>

#include "engine/core/memory.h"
#include "engine/render/device/graphics_context.h"
#include "platform/clock/clock.h"

namespace ovn {

struct Vec2 {
  float x = 0.0f, y = 0.0f;
};

// One finger from press to release. The id comes from the event source and is used again later,
// while the serial is drawn anew for each contact. An ended or cancelled contact stays alive for
// the rest of its frame so that queries can report the end once.
struct TouchContact {
  std::int32_t serial = 0;
  std::uint8_t state = 0;  // 0 free, 1 began, 2 down, 3 ended, 4 cancelled
  std::uint64_t firstTime = 0;
  std::uint32_t lastTime = 0;
  std::uint32_t startTime = 0;
  std::int16_t id = 0;
  std::uint8_t attribute = 0;
  // In pixels: start never changes, position is the latest event, previous is the position as of
  // the last movement step, and movement is the difference between the two.
  Vec2 start, position, previous, movement;
  std::uint32_t previousTime = 0;
  // Once a flag is set it stays for the life of the contact, and the contact can no longer count
  // as a tap.
  std::uint8_t flags = 0;  // kMoved, kHeld
  std::uint8_t alive = 0;
  std::uint8_t begunThisFrame = 0;
};

// A run of taps at one place. state is what queries report, while phase drives the tracker: it
// goes from 1 to 2 on each further press and back to 1 on its release, with tapCount going up by
// one.
struct TouchTap {
  std::int32_t serial = 0;
  std::uint8_t state = 0;  // 1 new, 2 continuing, 3 finished
  std::uint64_t firstTime = 0;
  std::uint32_t lastTime = 0;
  std::int32_t tapCount = 0;
  std::int16_t pressContact = 0;
  Vec2 position;
  std::int32_t phase = 0;  // 0 free, 1 waiting for another press, 2 press in progress
  std::uint8_t changed = 0;
};

// The pinch and the rotation: a two-finger tracker each.
struct TouchPair {
  struct Finger {
    std::int16_t id = 0;
    std::uint8_t attribute = 0;
    Vec2 start, position, movement;
  };
  std::int32_t serial = 0;
  std::uint8_t state = 0;  // 1 began, 2 continuing, 3 ended, 4 cancelled
  std::uint64_t firstTime = 0;
  std::uint32_t lastTime = 0;
  Finger fingers[2];
  // How many entries of fingers are in use, 0 to 2; at 2 the pair is tracked instead of collected.
  std::int32_t collected = 0;
  float result = 0.0f;
  std::uint8_t active = 0;
};

struct TouchDevice::Surface {
  TouchContact contacts[kContactCount];
  TouchTap taps[kTapCount];
  TouchPair pinch;
  TouchPair rotation;
  // The surface's own clock in milliseconds, taken from event times, against which waiting taps
  // run out.
  std::uint32_t time = 0;
};

namespace {

constexpr std::uint8_t kMoved = 0x40;
constexpr std::uint8_t kHeld = 0x80;
// A contact stores only the low byte of the attributes, so one made from the mouse carries 0x80.
constexpr std::uint16_t kMouseAttributes = 0x0180;
// With this many events waiting, pushEvent refuses the next one.
constexpr std::int32_t kQueueLimit = 127;

// The event source: the pointers and the queues, alive without the device
// so that the window's messages can reach it at any time.
struct Pointer {
  // The id of the current press, 0 to 15.
  std::int32_t counter = 0;
  std::uint8_t down = 0;
  TouchEvent pending;
};
// A ring: head is the oldest event and tail the next place to write. count tells an empty ring
// from a full one, since head and tail alone could be equal in both cases.
struct Queue {
  TouchEvent events[TouchDevice::kQueueSize];
  std::int32_t head = 0, tail = 0, count = 0;
};
// In half pixels like the events; a negative width or height means that the surface has no limit.
struct Rect16 {
  std::int16_t x = 0, y = 0, width = -1, height = -1;
};
struct TouchInput {
  Pointer pointers[TouchDevice::kPointerCount];
  Queue queues[TouchDevice::kSurfaceCount];
  Rect16 rects[TouchDevice::kSurfaceCount];
};
TouchInput source;

std::atomic<TouchDevice*> touchDeviceInstance{nullptr};

bool validSurface(std::int32_t surface) { return surface >= 0 && surface < TouchDevice::kSurfaceCount; }

// The render area in window pixels and the letterbox margins around it.
struct Screen {
  std::int32_t width = 0, height = 0;
  std::int32_t marginX = 0, marginY = 0;
};
// Without a graphics context the size stays 0, and staticUpdate then lets no pointer through.
Screen screen() {
  Screen s;
  if (const GraphicsContext* context = GraphicsContext::getInstance()) {
    s.width = static_cast<std::int32_t>(context->renderWidth_.load(std::memory_order_relaxed));
    s.height = static_cast<std::int32_t>(context->renderHeight_.load(std::memory_order_relaxed));
  }
  const GraphicsSettings& settings = GraphicsContext::getSettings();
  // A display 1920 wide with a render area of 1440 gives a margin of 240 on each side; a render
  // area larger than the display gives 0.
  s.marginX = std::max(0, (static_cast<std::int32_t>(settings.displayWidth) - s.width) / 2);
  s.marginY = std::max(0, (static_cast<std::int32_t>(settings.displayHeight) - s.height) / 2);
  return s;
}

std::int16_t clamp16(std::int64_t v) { return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, -32768, 32767)); }

float distance(const Vec2& a, const Vec2& b) { return std::hypot(a.x - b.x, a.y - b.y); }

void resetSource() { source = TouchInput(); }

}  // namespace

// ---------------------------------------------------------------- life

TouchDevice::TouchDevice() = default;

// The surfaces were built in place inside one raw block, so each is destroyed by hand before the
// block is released.
TouchDevice::~TouchDevice() {
  if (surfaces_) {
    for (std::int32_t i = 0; i < kSurfaceCount; ++i) surfaces_[i].~Surface();
    memory::release(surfaces_);
  }
}

void TouchDevice::create() {
  if (touchDeviceInstance.load(std::memory_order_acquire)) return;
  memory::MemoryAllocator* allocator = memory::getCurrentAllocator();
  void* block = memory::allocateFrom(sizeof(TouchDevice), "Controller", allocator);
  if (!block) return;
  void* surfaces = memory::allocateFrom(sizeof(Surface) * kSurfaceCount, "Controller", allocator);
  if (!surfaces) {
    // Nothing has been constructed yet, so giving back the raw block is enough.
    memory::release(block);
    return;
  }
  TouchDevice* device = new (block) TouchDevice();
  device->surfaces_ = static_cast<Surface*>(surfaces);
  for (std::int32_t i = 0; i < kSurfaceCount; ++i) new (&device->surfaces_[i]) Surface();
  // Presses and events from before the device existed are dropped, so the first update starts from
  // nothing.
  resetSource();
  touchDeviceInstance.store(device, std::memory_order_release);
}

void TouchDevice::destroy() {
  TouchDevice* device = touchDeviceInstance.exchange(nullptr, std::memory_order_acq_rel);
  if (!device) return;
  device->~TouchDevice();
  memory::release(device);
  resetSource();
}

TouchDevice* TouchDevice::getInstance() { return touchDeviceInstance.load(std::memory_order_acquire); }

std::int32_t TouchDevice::nextSerial() {
  // Counts in unsigned arithmetic and skips 0 (no record) on the wrap.
  serial_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(serial_) + 1u);
  if (serial_ == 0) serial_ = 1;
  return serial_;
}

// ---------------------------------------------------------------- event source

void TouchDevice::postMouseMessage(std::uint32_t message, std::uint64_t, std::int32_t x, std::int32_t y) {
  Pointer& p = source.pointers[0];
  switch (message) {
    case 0x0201:
      p.down = 1;
      // A new id for each press lets a release and a new press between two updates show as one
      // contact ending and another beginning; with the same id the old contact would simply go on.
      p.counter = (p.counter + 1) % 16;
      break;
    case 0x0200:
      // Movement without a press is ignored; there are no hovering contacts.
      if (!p.down) return;
      break;
    case 0x0202:
    case 0x02A3:
      // No event is queued for a release: staticUpdate stops feeding the pointer, and the contact
      // ends for lack of events.
      p.down = 0;
      return;
    default:
      return;
  }
  const Screen s = screen();
  p.pending.id = static_cast<std::int16_t>(p.counter);
  p.pending.attributes = kMouseAttributes;
  // With a margin of 240, x = 340 becomes (340 - 240) * 2 = 200 half pixels, which update reads
  // back as 100 pixels.
  p.pending.x = clamp16((std::int64_t{x} - s.marginX) * 2);
  p.pending.y = clamp16((std::int64_t{y} - s.marginY) * 2);
  // Zero asks pushEvent to stamp the time, so a finger held still gets a fresh time each frame and
  // its hold time keeps growing.
  p.pending.time = 0;
}

bool TouchDevice::pushEvent(std::int32_t surface, const TouchEvent& event) {
  if (!validSurface(surface)) return false;
  Queue& q = source.queues[surface];
  if (q.count >= kQueueLimit) return false;
  TouchEvent& slot = q.events[q.tail];
  slot = event;
  // The stamp goes into the queued copy; the caller's event is left as it was.
  if (slot.time == 0) slot.time = platform::clock::timeGetTime();
  q.tail = (q.tail + 1) % kQueueSize;
  ++q.count;
  return true;
}

// Looks without removing: index 0 is the oldest waiting event.
bool TouchDevice::getEvent(std::int32_t surface, std::int32_t index, TouchEvent* out) {
  if (!validSurface(surface) || !out) return false;
  const Queue& q = source.queues[surface];
  if (index < 0 || index >= q.count) return false;
  *out = q.events[(q.head + index) % kQueueSize];
  return true;
}

bool TouchDevice::popEvent(std::int32_t surface, TouchEvent* out) {
  if (!validSurface(surface)) return false;
  Queue& q = source.queues[surface];
  if (q.count == 0) return false;
  // A null out just drops the oldest event.
  if (out) *out = q.events[q.head];
  q.head = (q.head + 1) % kQueueSize;
  --q.count;
  return true;
}

void TouchDevice::setSurfaceRect(std::int32_t surface, std::int32_t x, std::int32_t y, std::int32_t width,
                                 std::int32_t height) {
  // Events arrive with the letterbox margins taken off already: only the
  // half-pixel scale remains.
  if (!validSurface(surface)) return;
  Rect16& r = source.rects[surface];
  r.x = clamp16(std::int64_t{x} * 2);
  r.y = clamp16(std::int64_t{y} * 2);
  // An x of 10 and a width of 100 are stored as 20 and 200; a negative width is stored as -1, no
  // limit.
  r.width = width < 0 ? -1 : clamp16(std::int64_t{width} * 2);
  r.height = height < 0 ? -1 : clamp16(std::int64_t{height} * 2);
}

void TouchDevice::clearSurfaceRect(std::int32_t surface) {
  if (validSurface(surface)) source.rects[surface].width = source.rects[surface].height = -1;
}

bool TouchDevice::getSurfaceRect(std::int32_t surface, std::int16_t out[4]) {
  // The numbers come out as stored, in half pixels, so they are twice what setSurfaceRect was
  // given.
  if (!validSurface(surface) || !out) return false;
  const Rect16& r = source.rects[surface];
  out[0] = r.x;
  out[1] = r.y;
  out[2] = r.width;
  out[3] = r.height;
  return true;
}

// ---------------------------------------------------------------- per frame

void TouchDevice::staticUpdate(float) {
  TouchDevice* device = getInstance();
  if (!device) return;
  // Pointers held down feed surface 0 once a frame, inside the render area
  // and the surface's rectangle.
  const Screen s = screen();
  const Rect16& r = source.rects[0];
  for (Pointer& p : source.pointers) {
    if (!p.down) continue;
    const std::int32_t x = p.pending.x, y = p.pending.y;
    // A pointer dragged outside gets no event, so its contact ends; if it comes back while still
    // down, a new contact begins with the same id.
    if (x < 0 || y < 0 || x >= 2 * s.width || y >= 2 * s.height) continue;
    // Both edges belong to the rectangle: x = 20 and width = 200 accept 20 to 219. The limit
    // applies only when both width and height are set.
    if (r.width >= 0 && r.height >= 0 && (x < r.x || x > r.x + r.width - 1 || y < r.y || y > r.y + r.height - 1)) {
      continue;
    }
    pushEvent(0, p.pending);
  }
  // Has to follow the pushes above, or contacts would miss this frame's events and end.
  device->update();
}

void TouchDevice::update() {
  const std::uint32_t now = platform::clock::timeGetTime();
  // The unsigned difference survives the wrap of the 32-bit clock: from 0xFFFFFFF0 to 0x10 gives
  // 32.
  frameDelta_ = firstFrame_ ? 0 : static_cast<std::int32_t>(now - lastFrameTime_);
  lastFrameTime_ = now;
  firstFrame_ = false;
  thread::ScopedLock lock(mutex_);
  for (std::int32_t i = 0; i < kSurfaceCount; ++i) {
    Queue& q = source.queues[i];
    Surface& surface = surfaces_[i];

    // a, b: contacts with events this frame stay down, the others end; the
    // ended and cancelled ones of the last frame are free again.
    for (TouchContact& c : surface.contacts) {
      c.alive = 0;
      c.begunThisFrame = 0;
      // A contact that ended or was cancelled has been visible for its one frame and now frees its
      // slot.
      if (c.state != 1 && c.state != 2) {
        c.state = 0;
        continue;
      }
      c.alive = 1;
      c.previousTime = c.lastTime;
      bool hasEvent = false;
      // Only looks through the queue; the events must still be there for the loop below that takes
      // them out.
      for (std::int32_t e = 0; e < q.count && !hasEvent; ++e) hasEvent = q.events[(q.head + e) % kQueueSize].id == c.id;
      c.state = hasEvent ? 2 : 3;
    }

    // c: every queued event.
    TouchEvent event;
    while (popEvent(i, &event)) {
      const bool cancelled = (event.attributes & kTouchCancelled) != 0;
      const Vec2 at{event.x * 0.5f, event.y * 0.5f};
      TouchContact* known = nullptr;
      for (TouchContact& c : surface.contacts) {
        // A new contact starts only when this search fails, so at most one live contact carries a
        // given id.
        if ((c.state == 1 || c.state == 2) && c.id == event.id) known = &c;
      }
      if (known) {
        if (cancelled) {
          known->state = 4;
        } else {
          // A contact that began this frame stays begun.
          if (!known->begunThisFrame) known->state = 2;
          // Several events in one frame overwrite each other and the last one wins; movement is
          // worked out once, afterwards, from the final position.
          known->position = at;
          known->lastTime = event.time;
        }
        continue;
      }
      // Cancelling an id that has no live contact must not start one.
      if (cancelled) continue;
      TouchContact* slot = nullptr;
      for (TouchContact& c : surface.contacts) {
        if (c.state == 0) {
          slot = &c;
          break;
        }
      }
      if (!slot) {
        // Every slot is live: the oldest leaves, the later ones move down.
        std::move(surface.contacts + 1, surface.contacts + kContactCount, surface.contacts);
        // The contact pushed out gets no end state. A pinch or rotation that was following it no
        // longer finds its id and ends.
        slot = &surface.contacts[kContactCount - 1];
      }
      *slot = TouchContact();
      slot->serial = nextSerial();
      slot->state = 1;
      slot->firstTime = slot->lastTime = slot->startTime = slot->previousTime = event.time;
      slot->id = event.id;
      slot->attribute = static_cast<std::uint8_t>(event.attributes);
      slot->start = slot->position = slot->previous = at;
      slot->alive = 1;
      // Keeps state 1 when more events for the same id follow in this frame, so taps, pairs and
      // queries get to see the beginning.
      slot->begunThisFrame = 1;
    }

    updateSurface(surface);
  }
}

// The order of the parts matters: the first loop sets the flags and movement, the tap part judges
// releases by those flags, and the pairs copy the movement.
void TouchDevice::updateSurface(Surface& surface) {
  // d: movement, and whether a press moved too far or was held too long to
  // be a tap.
  const float holdMs = holdTime_ * 1000.0f;
  for (TouchContact& c : surface.contacts) {
    // A contact that has just begun has no movement yet, and an ended one is judged by the flags
    // it gathered before.
    if (!c.alive || c.state != 2) continue;
    c.movement = {c.position.x - c.previous.x, c.position.y - c.previous.y};
    c.previous = c.position;
    if (c.flags) continue;
    // Measured from the start and not from the last frame, so a slow drag counts too. Moving back
    // afterwards does not clear the flag.
    if (distance(c.position, c.start) > tapMoveLimit_) {
      c.flags |= kMoved;
    } else if (static_cast<float>(c.lastTime - c.startTime) >= holdMs) {
      // With holdTime_ at 0.5 a press from 1000 to 1500 ms is already held, as the limit itself
      // counts.
      c.flags |= kHeld;
    }
  }

  // e: taps.
  bool anyAlive = false;
  std::uint32_t latest = 0;
  for (const TouchContact& c : surface.contacts) {
    if (!c.alive) continue;
    latest = anyAlive ? std::max(latest, c.lastTime) : c.lastTime;
    anyAlive = true;
  }
  // With no contacts there are no event times, so the clock moves on by the frame's length: 5000
  // and a 16 ms frame give 5016. Otherwise a waiting tap would never run out.
  surface.time = anyAlive ? latest : surface.time + static_cast<std::uint32_t>(frameDelta_);
  const float windowMs = multiTapWindow_ * 1000.0f;
  for (TouchTap& t : surface.taps) {
    if (t.state == 1) t.state = 2;
    // The signed difference keeps a tap that is slightly later than the surface clock from looking
    // enormously old. With a window of 300 ms, a tap at 5000 lasts through 5300 and finishes at
    // 5301.
    if (t.phase == 1 && static_cast<float>(static_cast<std::int32_t>(surface.time - t.lastTime)) > windowMs) {
      t.phase = 0;
      t.state = 3;
    }
    // A continuing tap is listed every frame; a finished one drops out of the queries.
    t.changed = t.state == 2;
  }
  // The tap record whose follow-up press is this contact, or null.
  auto pressOf = [&](std::int16_t id) -> TouchTap* {
    for (TouchTap& t : surface.taps) {
      if (t.phase == 2 && t.pressContact == id) return &t;
    }
    return nullptr;
  };
  for (const TouchContact& c : surface.contacts) {
    if (!c.alive) continue;
    if (c.state == 3 || c.state == 4) {
      // A tap needs a normal release from a contact that neither moved too far nor was held too
      // long.
      const bool clean = c.state == 3 && c.flags == 0;
      if (TouchTap* t = pressOf(c.id)) {
        if (clean) {
          // The follow-up press was a tap too: a count of 1 becomes 2, and the waiting window
          // starts again from this release.
          t->tapCount += 1;
          t->phase = 1;
          t->lastTime = c.lastTime;
          if (t->serial == 0) {
            t->serial = nextSerial();
            t->state = 1;
          }
          t->changed = 1;
        } else {
          // The follow-up press was cancelled, dragged or held, so the run of taps is over.
          t->phase = 0;
          t->state = 3;
          t->changed = 0;
        }
      } else if (clean) {
        for (TouchTap& t : surface.taps) {
          // Finished records may be reused, running ones may not. When none is free the tap goes
          // unrecorded.
          if (t.phase != 0 || t.state == 1 || t.state == 2) continue;
          t = TouchTap();
          t.serial = nextSerial();
          t.state = 1;
          t.tapCount = 1;
          t.phase = 1;
          // Later presses are measured from this first point, so a run of taps cannot wander
          // across the surface.
          t.position = c.start;
          t.firstTime = c.startTime;
          t.lastTime = c.lastTime;
          t.changed = 1;
          break;
        }
      }
    } else if (c.state == 1) {
      for (TouchTap& t : surface.taps) {
        // A press joins a waiting tap only if it is near enough and soon enough: with a window of
        // 300 ms, a release at 5000 accepts a press at 5250 but not at 5301.
        if (t.phase == 1 && distance(c.position, t.position) <= multiTapDistance_ &&
            static_cast<float>(static_cast<std::int32_t>(c.startTime - t.lastTime)) <= windowMs) {
          t.phase = 2;
          t.pressContact = c.id;
          break;
        }
      }
    } else if (TouchTap* t = pressOf(c.id)) {
      // Gives up while the finger is still down. A press flagged as moved but still near the tap
      // is turned down only on release.
      if ((c.flags & kHeld) || distance(c.position, t->position) > multiTapDistance_) {
        t->phase = 0;
        t->state = 3;
        t->changed = 0;
      }
    }
  }

  // f: pinch and rotation.
  auto find = [&](std::int16_t id) -> const TouchContact* {
    for (const TouchContact& c : surface.contacts) {
      // Contacts that ended this frame are found as well, which lets track tell a release from a
      // cancel.
      if (c.alive && c.id == id) return &c;
    }
    return nullptr;
  };
  // Moves one pair on by a frame and answers 0 while collecting, 1 when the second finger joins, 2
  // while both are down and 3 on the frame it ends.
  auto track = [&](TouchPair& pair) -> std::int32_t {
    if (pair.collected < 2) {
      for (std::int32_t f = 0; f < pair.collected; ++f) {
        const TouchContact* c = find(pair.fingers[f].id);
        // The first finger left before a second one came, so collecting starts again from none.
        if (!c || c->state == 3 || c->state == 4) pair.collected = 0;
      }
      for (const TouchContact& c : surface.contacts) {
        if (pair.collected >= 2) break;
        // Only contacts beginning this frame can join. The id check stops the first finger, which
        // may itself have begun this frame, from being taken twice.
        if (!c.alive || c.state != 1 || (pair.collected == 1 && pair.fingers[0].id == c.id)) continue;
        TouchPair::Finger& finger = pair.fingers[pair.collected++];
        finger.id = c.id;
        finger.attribute = c.attribute;
        finger.start = c.start;
        finger.position = c.position;
        finger.movement = {};
        if (pair.collected == 2) {
          // Each pair gets its own serial, even when one of its fingers stayed down from the pair
          // before.
          pair.serial = nextSerial();
          pair.state = 1;
          pair.firstTime = c.startTime;
          pair.lastTime = c.lastTime;
          return 1;
        }
      }
      return 0;
    }
    const TouchContact* a = find(pair.fingers[0].id);
    const TouchContact* b = find(pair.fingers[1].id);
    const bool aDown = a && (a->state == 1 || a->state == 2);
    const bool bDown = b && (b->state == 1 || b->state == 2);
    if (aDown && bDown) {
      pair.state = 2;
      const TouchContact* both[2] = {a, b};
      for (std::int32_t f = 0; f < 2; ++f) {
        pair.fingers[f].position = both[f]->position;
        pair.fingers[f].movement = both[f]->movement;
      }
      pair.lastTime = std::max(a->lastTime, b->lastTime);
      return 2;
    }
    // One cancelled finger makes the whole pair cancelled; otherwise it simply ended.
    pair.state = (a && a->state == 4) || (b && b->state == 4) ? 4 : 3;
    // The fingers still down stay collected for the next pair.
    std::int32_t kept = 0;
    // If finger 0 lifts, finger 1 moves to entry 0 and collected becomes 1, so the next new
    // contact completes a new pair.
    if (aDown) pair.fingers[kept++] = pair.fingers[0];
    if (bDown) pair.fingers[kept++] = pair.fingers[1];
    pair.collected = kept;
    return 3;
  };
  auto span = [](const Vec2& a, const Vec2& b) { return Vec2{b.x - a.x, b.y - a.y}; };

  TouchPair& pinch = surface.pinch;
  // Pinch and rotation each track their own fingers, so the same two contacts give two records
  // with different serials.
  const std::int32_t p = track(pinch);
  if (p == 1) {
    pinch.result = 1.0f;
  } else if (p == 2) {
    // Two fingers that came down on one point give no scale to measure.
    const float startDistance = distance(pinch.fingers[0].start, pinch.fingers[1].start);
    const float nowDistance = distance(pinch.fingers[0].position, pinch.fingers[1].position);
    // The scale is relative to the start and not to the last frame: fingers 100 pixels apart at
    // first and 150 now give 1.5.
    pinch.result = startDistance > 0.0f ? nowDistance / startDistance : 1.0f;
  }
  // The ending frame is listed too, with the last result still in place.
  pinch.active = p >= 1 && p <= 3;

  TouchPair& rotation = surface.rotation;
  const std::int32_t q = track(rotation);
  if (q == 1) {
    rotation.result = 0.0f;
  } else if (q == 2) {
    const Vec2 from = span(rotation.fingers[0].start, rotation.fingers[1].start);
    const Vec2 to = span(rotation.fingers[0].position, rotation.fingers[1].position);
    const float lengths = std::hypot(from.x, from.y) * std::hypot(to.x, to.y);
    if (lengths > 0.0f) {
      // Rounding can push the quotient just past 1, where acos would give no number.
      const float cosine = std::clamp((from.x * to.x + from.y * to.y) / lengths, -1.0f, 1.0f);
      const float angle = std::acos(cosine);
      // acos gives only the size, 0 to pi; the sign comes from the cross product. From (100, 0) to
      // (0, 100) the cross product is 10000 and the angle about +1.57; to (0, -100) it is about
      // -1.57. The result is in radians from the start, so a full turn reads 0 again.
      rotation.result = from.x * to.y - from.y * to.x < 0.0f ? -angle : angle;
    } else {
      rotation.result = 0.0f;
    }
  }
  rotation.active = q >= 1 && q <= 3;
}

// ---------------------------------------------------------------- queries

namespace {

TouchGesture gestureOf(const TouchContact& c) {
  TouchGesture g;
  g.serial = c.serial;
  g.kind = kTouchContact;
  g.state = c.state;
  g.fingerCount = 1;
  g.firstTime = c.firstTime;
  g.lastTime = c.lastTime;
  g.fingers[0] = {c.id, c.attribute, c.position.x, c.position.y, c.movement.x, c.movement.y};
  return g;
}

TouchGesture gestureOf(const TouchTap& t) {
  TouchGesture g;
  g.serial = t.serial;
  g.kind = kTouchTap;
  g.state = t.state;
  g.fingerCount = 1;
  g.firstTime = t.firstTime;
  g.lastTime = t.lastTime;
  // A tap reports the point of its first press and has no movement or attribute of its own.
  g.fingers[0] = {t.pressContact, 0, t.position.x, t.position.y, 0.0f, 0.0f};
  g.tapCount = t.tapCount;
  return g;
}

TouchGesture gestureOf(const TouchPair& pair, std::uint8_t kind) {
  TouchGesture g;
  g.serial = pair.serial;
  g.kind = kind;
  g.state = pair.state;
  g.fingerCount = 2;
  g.firstTime = pair.firstTime;
  g.lastTime = pair.lastTime;
  for (std::int32_t f = 0; f < 2; ++f) {
    const TouchPair::Finger& finger = pair.fingers[f];
    g.fingers[f] = {finger.id, finger.attribute, finger.position.x, finger.position.y, finger.movement.x,
                    finger.movement.y};
  }
  g.value = pair.result;
  return g;
}

// Visits the listed records of surfaces first..last in query order until
// visit answers false: the contacts alive this frame, the tap records
// changed this frame, the pinch and the rotation while active.
template <class Visit>
bool forEachListed(const TouchDevice::Surface* surfaces, std::int32_t first, std::int32_t last, Visit visit) {
  // True means that nobody stopped the walk, which pickListed reads as not found.
  if (!surfaces) return true;
  for (std::int32_t i = first; i <= last; ++i) {
    if (!validSurface(i)) continue;
    const TouchDevice::Surface& s = surfaces[i];
    for (const TouchContact& c : s.contacts) {
      if (c.alive && !visit(gestureOf(c))) return false;
    }
    for (const TouchTap& t : s.taps) {
      if (t.changed && !visit(gestureOf(t))) return false;
    }
    if (s.pinch.active && !visit(gestureOf(s.pinch, kTouchPinch))) return false;
    if (s.rotation.active && !visit(gestureOf(s.rotation, kTouchRotation))) return false;
  }
  return true;
}

// The listed records that keep accepts: their number, the first n of them,
// or the one at index.
template <class Keep>
std::int32_t countListed(const TouchDevice::Surface* surfaces, std::int32_t first, std::int32_t last, Keep keep) {
  std::int32_t n = 0;
  // The comma makes the visitor answer true whatever the count, so the walk covers every listed
  // record.
  forEachListed(surfaces, first, last, [&](const TouchGesture& g) { return n += keep(g) ? 1 : 0, true; });
  return n;
}

template <class Keep>
std::int32_t copyListed(const TouchDevice::Surface* surfaces, std::int32_t first, std::int32_t last, Keep keep,
                        TouchGesture* out, std::int32_t n) {
  std::int32_t written = 0;
  // Needed because the visitor checks the limit after writing: with n = 0 it would already have
  // stored one record.
  if (!out || n <= 0) return 0;
  forEachListed(surfaces, first, last, [&](const TouchGesture& g) {
    if (keep(g)) out[written++] = g;
    return written < n;
  });
  return written;
}

template <class Keep>
bool pickListed(const TouchDevice::Surface* surfaces, std::int32_t first, std::int32_t last, Keep keep,
                TouchGesture* out, std::int32_t index) {
  if (!out || index < 0) return false;
  std::int32_t i = 0;
  return !forEachListed(surfaces, first, last, [&](const TouchGesture& g) {
    // The counter moves only for accepted records, so index counts matches and not everything
    // listed.
    if (!keep(g) || i++ != index) return true;
    *out = g;
    return false;
  });
}

bool anyRecord(const TouchGesture&) { return true; }

}  // namespace

// A surface outside 0..1 names an empty range.
std::int32_t TouchDevice::getGestureCount(std::int32_t surface) const {
  return validSurface(surface) ? countListed(surfaces_, surface, surface, anyRecord) : 0;
}

std::int32_t TouchDevice::getGestures(std::int32_t surface, TouchGesture* out, std::int32_t n) const {
  return validSurface(surface) ? copyListed(surfaces_, surface, surface, anyRecord, out, n) : 0;
}

bool TouchDevice::getGesture(std::int32_t surface, TouchGesture* out, std::int32_t index) const {
  return validSurface(surface) && pickListed(surfaces_, surface, surface, anyRecord, out, index);
}

std::int32_t TouchDevice::countById(std::int32_t id) const {
  // Contacts, taps and pairs draw serials from the same counter, so an id matches one listed
  // record at most until the counter wraps; 0 is never given out.
  return countListed(surfaces_, 0, kSurfaceCount - 1, [id](const TouchGesture& g) { return g.serial == id; });
}

std::int32_t TouchDevice::getById(std::int32_t id, TouchGesture* out, std::int32_t n) const {
  return copyListed(surfaces_, 0, kSurfaceCount - 1, [id](const TouchGesture& g) { return g.serial == id; }, out, n);
}

bool TouchDevice::getByIdIndex(std::int32_t id, TouchGesture* out, std::int32_t index) const {
  return pickListed(surfaces_, 0, kSurfaceCount - 1, [id](const TouchGesture& g) { return g.serial == id; }, out,
                    index);
}

std::int32_t TouchDevice::countByKind(std::int32_t surface, std::int32_t kind) const {
  if (!validSurface(surface)) return 0;
  return countListed(surfaces_, surface, surface, [kind](const TouchGesture& g) { return g.kind == kind; });
}

std::int32_t TouchDevice::getByKind(std::int32_t surface, std::int32_t kind, TouchGesture* out, std::int32_t n) const {
  if (!validSurface(surface)) return 0;
  return copyListed(surfaces_, surface, surface, [kind](const TouchGesture& g) { return g.kind == kind; }, out, n);
}

bool TouchDevice::getByKindIndex(std::int32_t surface, std::int32_t kind, TouchGesture* out, std::int32_t index) const {
  if (!validSurface(surface)) return false;
  // The index counts within the kind: 1 with kTouchTap picks the second listed tap, however many
  // contacts come before it.
  return pickListed(surfaces_, surface, surface, [kind](const TouchGesture& g) { return g.kind == kind; }, out, index);
}

}  // namespace ovn
