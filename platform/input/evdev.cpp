/*
 * Turns Linux event-device records into XInput gamepad states and hands them to the virtual board.
 * Bytes are cut into records, checked, gathered by a PadFeed until a report ends, then recomputed
 * as a gamepad, which goes to board::setGamepad. Recordings take this path through ReplayPad, live
 * devices through pumpDevices, which startDevices registers as a message source. The live devices
 * sit in one process-wide structure behind a mutex. Calls into the board that plug, unplug or
 * update a pad are made after that mutex is released, because plugging and unplugging send window
 * messages.
 */
#include "platform/input/evdev.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/input.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/window/message.h"

namespace platform::input::evdev {
namespace {

// decode reads fields at fixed offsets and the read loops step by kRecordSize, so a different
// record layout has to stop the build.
static_assert(sizeof(input_event) == kRecordSize, "records are those of a 64-bit machine");

// Bits are numbered from the lowest bit of the first byte: code 0x130 (304) is bit 0 of byte 38. A
// bit past the end of the array reads as clear, so short bitmaps need no padding.
bool testBit(const std::uint8_t* bits, std::size_t bytes, std::uint32_t bit) {
  return bit / 8 < bytes && (bits[bit / 8] >> (bit % 8) & 1) != 0;
}

// The highest code of each event type that has codes; 0 for a type no
// device writes.
std::uint32_t codeLimit(std::uint16_t type) {
  switch (type) {
    case EV_SYN: return SYN_DROPPED;
    case EV_KEY: return KEY_MAX;
    case EV_REL: return REL_MAX;
    case EV_ABS: return ABS_MAX;
    case EV_MSC: return MSC_MAX;
    case EV_SW: return SW_MAX;
    case EV_LED: return LED_MAX;
    case EV_SND: return SND_MAX;
    case EV_REP: return REP_MAX;
    case EV_FF: return FF_MAX;
    case EV_PWR: return 0xFFFF;
    case EV_FF_STATUS: return FF_STATUS_MAX;
    default: return 0;
  }
}

// A zero limit doubles as the mark of an unknown type, so a type added to codeLimit must have a
// limit above 0 to be accepted.
bool knownType(std::uint16_t type) { return type == EV_SYN || codeLimit(type) != 0; }

// The fields are copied out one by one because the bytes may start at any alignment. The caller
// must have 24 readable bytes at p.
Event decode(const std::uint8_t* p) {
  Event e;
  std::memcpy(&e.seconds, p, 8);
  std::memcpy(&e.microseconds, p + 8, 8);
  std::memcpy(&e.type, p + 16, 2);
  std::memcpy(&e.code, p + 18, 2);
  std::memcpy(&e.value, p + 20, 4);
  return e;
}

// Values are checked for keys only; axis and other events may carry any int32. The two callers
// treat a failure differently: readStream refuses the whole stream, readDevice skips just that
// record.
bool valid(const Event& e) {
  if (e.seconds < 0 || e.microseconds < 0 || e.microseconds > 999999) return false;
  if (!knownType(e.type) || e.code > codeLimit(e.type)) return false;
  if (e.type == EV_KEY && (e.value < 0 || e.value > 2)) return false;
  return true;
}

// Button flags of the gamepad layout's buttons.
struct ButtonEntry {
  std::uint16_t code;
  std::uint16_t flag;
};
// The codes are not contiguous (the d-pad buttons lie far above the others), hence pairs rather
// than an array indexed by code.
constexpr ButtonEntry kButtons[] = {
    {BTN_SOUTH, kXInputA},          {BTN_EAST, kXInputB},          {BTN_WEST, kXInputX},
    {BTN_NORTH, kXInputY},          {BTN_TL, kXInputLeftShoulder}, {BTN_TR, kXInputRightShoulder},
    {BTN_SELECT, kXInputBack},      {BTN_START, kXInputStart},     {BTN_THUMBL, kXInputLeftThumb},
    {BTN_THUMBR, kXInputRightThumb}, {BTN_DPAD_UP, kXInputDpadUp}, {BTN_DPAD_DOWN, kXInputDpadDown},
    {BTN_DPAD_LEFT, kXInputDpadLeft}, {BTN_DPAD_RIGHT, kXInputDpadRight},
};
// Numbered joystick buttons BTN_TRIGGER + n; 0 for the two that act as
// triggers (n = 6, 7).
constexpr std::uint16_t kJoystickButtons[12] = {
    kXInputA, kXInputB, kXInputX, kXInputY, kXInputLeftShoulder, kXInputRightShoulder,
    0,        0,        kXInputBack, kXInputStart, kXInputLeftThumb, kXInputRightThumb,
};

}  // namespace

bool readStream(const std::uint8_t* data, std::size_t size, std::vector<Event>* out) {
  if (!out) return false;
  out->clear();
  // Size 0 is a valid empty stream, even with null data. 48 bytes give two records; 50 bytes are
  // refused before anything is decoded.
  if (size % kRecordSize != 0 || (size != 0 && !data)) return false;
  out->reserve(size / kRecordSize);
  for (std::size_t at = 0; at < size; at += kRecordSize) {
    const Event e = decode(data + at);
    if (!valid(e)) {
      // Records already decoded are thrown away too, so the caller never sees the good first part
      // of a bad stream.
      out->clear();
      return false;
    }
    out->push_back(e);
  }
  return true;
}

// ---------------------------------------------------------------- a pad's state

PadFeed::PadFeed(const PadDescription& description) : description_(description) { computeGamepad(); }

// Key and axis events only queue up here; nothing shows in gamepad() until SYN_REPORT commits
// them. Other synchronisation codes leave the queue as it is, and other event types are ignored.
bool PadFeed::apply(const Event& e) {
  if (e.type == EV_SYN) {
    if (e.code == SYN_DROPPED) {
      pending_.clear();
      dropping_ = true;
      return false;
    }
    if (e.code != SYN_REPORT) return false;
    if (dropping_) {
      // The report that ends a drop: what came before is lost, the state
      // must be read again.
      dropping_ = false;
      // The flag stays set until setState is called. A replayed stream has no device to read
      // again, so there the pad keeps its state from before the drop and later reports apply on
      // top of it.
      resyncWanted_ = true;
      pending_.clear();
      return true;
    }
    commit();
    return true;
  }
  if (dropping_ || (e.type != EV_KEY && e.type != EV_ABS)) return false;
  // The 257th event of one report discards the whole report, since applying part of it would show
  // a state the pad never had. From here on it is handled like a kernel drop, up to the next
  // SYN_REPORT.
  if (pending_.size() >= kMaxPending) {
    pending_.clear();
    dropping_ = true;
    return false;
  }
  pending_.push_back(e);
  return false;
}

// A null keyBits releases every key and null axisValues sets the axes to 0. As this state replaces
// whatever was missed, the drop and the resync request end here too.
void PadFeed::setState(const std::uint8_t* keyBits, std::size_t keyBytes, const std::int32_t* axisValues) {
  for (std::uint32_t code = 0; code < kKeyCount; ++code) keys_[code] = keyBits && testBit(keyBits, keyBytes, code);
  for (std::uint32_t axis = 0; axis < kAxisCount; ++axis) axes_[axis] = axisValues ? axisValues[axis] : 0;
  pending_.clear();
  dropping_ = false;
  resyncWanted_ = false;
  computeGamepad();
}

// Events apply in arrival order, so the last value for a code wins within a report. A key value of
// 2 (repeat) still counts as down. The bounds checks matter because apply takes events that need
// not have passed valid().
void PadFeed::commit() {
  for (const Event& e : pending_) {
    if (e.type == EV_KEY && e.code < kKeyCount) keys_[e.code] = e.value != 0;
    if (e.type == EV_ABS && e.code < kAxisCount) axes_[e.code] = e.value;
  }
  pending_.clear();
  computeGamepad();
}

void PadFeed::computeGamepad() {
  // This test must come before unit(), which divides by half the range: an equal minimum and
  // maximum would make that divisor 0.
  auto has = [&](std::uint32_t axis) {
    return description_.axes[axis].maximum > description_.axes[axis].minimum;
  };
  // -1..1 over the stated range, centre at its middle (64-bit: ranges may
  // span every int32).
  auto unit = [&](std::uint32_t axis) {
    const AxisRange& r = description_.axes[axis];
    const double centre = (static_cast<double>(r.minimum) + r.maximum) / 2.0;
    const double half = (static_cast<double>(r.maximum) - r.minimum) / 2.0;
    // Example for a range of 0..255: centre and half are both 127.5, so 0 gives -1, 255 gives 1
    // and 128 gives about 0.004. Values outside the stated range are held at the ends.
    return std::clamp((axes_[axis] - centre) / half, -1.0, 1.0);
  };
  auto stick = [&](std::uint32_t axis, bool up) -> std::int16_t {
    if (!has(axis)) return 0;
    const double v = unit(axis);
    // Scaling by 32767 keeps both ends within int16, also after the sign is turned: the result
    // runs from -32767 to 32767.
    return static_cast<std::int16_t>(std::lround((up ? -v : v) * 32767.0));
  };
  auto trigger = [&](std::uint32_t axis) -> std::uint8_t {
    if (!has(axis)) return 0;
    // Moves -1..1 to 0..255, so an axis resting at its minimum reads as a released trigger. With a
    // range of 0..1023, 1023 gives 255 and 0 gives 0.
    return static_cast<std::uint8_t>(std::lround((unit(axis) + 1.0) / 2.0 * 255.0));
  };

  XInputGamepad g;
  g.thumbLX = stick(ABS_X, false);
  g.thumbLY = stick(ABS_Y, true);
  // Z and RZ mean triggers on a pad that has RX or RY, and the right stick on one that has
  // neither. Either axis is enough to choose the first layout; the missing one then reads 0.
  if (has(ABS_RX) || has(ABS_RY)) {
    g.thumbRX = stick(ABS_RX, false);
    g.thumbRY = stick(ABS_RY, true);
    g.leftTrigger = trigger(ABS_Z);
    g.rightTrigger = trigger(ABS_RZ);
  } else {
    g.thumbRX = stick(ABS_Z, false);
    g.thumbRY = stick(ABS_RZ, true);
  }
  // Taking the larger value lets brake and gas work in both layouts: an axis the pad lacks gives 0
  // and so changes nothing.
  g.leftTrigger = std::max(g.leftTrigger, trigger(ABS_BRAKE));
  g.rightTrigger = std::max(g.rightTrigger, trigger(ABS_GAS));
  // A digital trigger has no travel, so a pressed one counts as fully pulled and overrides
  // whatever the axis says.
  if (key(BTN_TL2) || key(BTN_TRIGGER + 6)) g.leftTrigger = 255;
  if (key(BTN_TR2) || key(BTN_TRIGGER + 7)) g.rightTrigger = 255;
  for (const ButtonEntry& b : kButtons) {
    if (key(b.code)) g.buttons |= b.flag;
  }
  for (std::uint32_t n = 0; n < 12; ++n) {
    if (key(BTN_TRIGGER + n)) g.buttons |= kJoystickButtons[n];
  }
  // The hat is read by sign alone and adds to the d-pad buttons. A pad without a hat leaves these
  // axes at 0, which sets nothing.
  if (axes_[ABS_HAT0X] < 0) g.buttons |= kXInputDpadLeft;
  if (axes_[ABS_HAT0X] > 0) g.buttons |= kXInputDpadRight;
  if (axes_[ABS_HAT0Y] < 0) g.buttons |= kXInputDpadUp;
  if (axes_[ABS_HAT0Y] > 0) g.buttons |= kXInputDpadDown;
  gamepad_ = g;
}

// ---------------------------------------------------------------- replay

ReplayPad::ReplayPad(const PadDescription& description)
    : feed_(description), id_(board::plugXInputPad(description.vendor, description.product, description.name.c_str())) {}

// id_ is 0 when the board had no free user; then there is nothing to unplug.
ReplayPad::~ReplayPad() {
  if (id_ != 0) board::unplug(id_);
}

// The stream is checked whole before the first event is applied. The pad is updated once per
// report. Events after the last SYN_REPORT stay queued in feed_, so the next call can complete
// that report.
bool ReplayPad::feed(const std::uint8_t* data, std::size_t size) {
  std::vector<Event> events;
  if (id_ == 0 || !readStream(data, size, &events)) return false;
  for (const Event& e : events) {
    if (feed_.apply(e)) board::setGamepad(id_, feed_.gamepad());
  }
  return true;
}

bool ReplayPad::feedFile(const char* path) {
  if (!path) return false;
  // O_NONBLOCK keeps the open from waiting when the path names a FIFO; the regular-file test below
  // then refuses it. The size limit is tested before memory is reserved for the contents.
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info;
  std::vector<std::uint8_t> bytes;
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 &&
            static_cast<std::uint64_t>(info.st_size) <= kMaxFileBytes;
  if (ok) {
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t at = 0;
    while (at < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + at, bytes.size() - at);
      // A signal may interrupt the read before any byte arrives, which is no error, so it is tried
      // again. A result of 0 means the file ended early, and the size comparison after the loop
      // refuses it.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    // A file that changed size meanwhile is not the recording it was.
    ok = at == bytes.size();
  }
  ::close(fd);
  return ok && feed(bytes.data(), bytes.size());
}

// ---------------------------------------------------------------- live devices

bool isGamePad(const std::uint8_t* keyBits, std::size_t keyBytes, const std::uint8_t* absBits, std::size_t absBytes,
               bool accelerometer) {
  if (accelerometer || !testBit(absBits, absBytes, ABS_X) || !testBit(absBits, absBytes, ABS_Y)) return false;
  // The range runs from the joystick buttons through the gamepad's stick buttons. Mouse buttons
  // lie below it and touchpad tool codes above it, so those devices do not pass for having X and Y
  // axes.
  for (std::uint32_t code = BTN_JOYSTICK; code <= BTN_THUMBR; ++code) {
    if (testBit(keyBits, keyBytes, code)) return true;
  }
  return false;
}

namespace {

// An open fd is owned here but not closed by a destructor: closeDevice must be called before a
// LiveDevice is dropped. An fd of -1 marks a device that has gone and awaits removal by
// pumpDevices. id stays 0 until plugFound has plugged the pad.
struct LiveDevice {
  std::string entry;  // its name in the folder
  int fd = -1;
  std::unique_ptr<PadFeed> feed;
  board::PadId id = 0;
  std::vector<std::uint8_t> partial;
};

// A device found, to be plugged once the lock is let go.
struct Found {
  LiveDevice device;
  PadDescription description;
};

// The mutex guards the other fields. inotify is a valid descriptor only while started is true.
struct Live {
  std::mutex mutex;
  bool started = false;
  std::string folder;
  int inotify = -1;
  std::vector<LiveDevice> devices;
};

Live& live() {
  static Live* l = new Live;  // lives for the process: the pump may run at exit
  return *l;
}

// The device's keys and axis values now.
void readDeviceState(int fd, PadFeed& feed) {
  std::uint8_t keys[KEY_MAX / 8 + 1] = {};
  // If the keys cannot be read they count as released, so no button stays stuck down. Likewise an
  // axis whose query fails reads 0.
  if (::ioctl(fd, EVIOCGKEY(sizeof keys), keys) < 0) std::memset(keys, 0, sizeof keys);
  std::int32_t axes[kAxisCount] = {};
  for (std::uint32_t axis = 0; axis < kAxisCount; ++axis) {
    input_absinfo info{};
    if (::ioctl(fd, EVIOCGABS(axis), &info) == 0) axes[axis] = info.value;
  }
  feed.setState(keys, sizeof keys, axes);
}

// Opens entry when it is a game pad; false otherwise (the file is closed).
bool openDevice(const std::string& folder, const std::string& entry, Found* found) {
  // Skips the folder's other entries, such as "js0", "mouse0", "." and "..", without opening them.
  if (entry.compare(0, 5, "event") != 0) return false;
  const std::string path = folder + "/" + entry;
  // Reads are made on the pumping thread with the lock held, so they must return at once when no
  // event is waiting.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;  // not readable (yet: a change of its rights brings it back)
  std::uint8_t keyBits[KEY_MAX / 8 + 1] = {};
  std::uint8_t absBits[ABS_MAX / 8 + 1] = {};
  std::uint8_t props[INPUT_PROP_MAX / 8 + 1] = {};
  const bool device = ::ioctl(fd, EVIOCGBIT(EV_KEY, sizeof keyBits), keyBits) >= 0 &&
                      ::ioctl(fd, EVIOCGBIT(EV_ABS, sizeof absBits), absBits) >= 0;
  if (::ioctl(fd, EVIOCGPROP(sizeof props), props) < 0) std::memset(props, 0, sizeof props);
  if (!device || !isGamePad(keyBits, sizeof keyBits, absBits, sizeof absBits,
                            testBit(props, sizeof props, INPUT_PROP_ACCELEROMETER))) {
    ::close(fd);
    return false;
  }
  PadDescription& d = found->description;
  // One byte less than the buffer is offered to the kernel, so the zeroed last byte ends the name
  // even when it is cut.
  char name[256] = {};
  if (::ioctl(fd, EVIOCGNAME(sizeof name - 1), name) < 0) name[0] = '\0';
  d.name = name;
  input_id id{};
  if (::ioctl(fd, EVIOCGID, &id) == 0) {
    d.vendor = id.vendor;
    d.product = id.product;
  }
  for (std::uint32_t axis = 0; axis < kAxisCount; ++axis) {
    input_absinfo info{};
    // Axes the device does not list, or cannot describe, keep the range 0..0, which PadFeed takes
    // as absent.
    if (testBit(absBits, sizeof absBits, axis) && ::ioctl(fd, EVIOCGABS(axis), &info) == 0) {
      d.axes[axis] = AxisRange{info.minimum, info.maximum};
    }
  }
  found->device.entry = entry;
  found->device.fd = fd;
  found->device.feed = std::make_unique<PadFeed>(d);
  // Events report changes only. Without this first reading, a button already held or a stick
  // already pushed when the device is opened would go unseen until it moved.
  readDeviceState(fd, *found->device.feed);
  return true;
}

bool isOpen(const Live& l, const std::string& entry) {
  return std::any_of(l.devices.begin(), l.devices.end(), [&](const LiveDevice& d) { return d.entry == entry; });
}

// Reads what the device has; false when it has gone.
bool readDevice(LiveDevice& device, bool* changed) {
  std::uint8_t buffer[64 * kRecordSize];
  for (;;) {
    const ssize_t n = ::read(device.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (n <= 0) return false;
    // Bytes are gathered across reads: with 60 bytes held, two records (48 bytes) are used and the
    // last 12 wait for more.
    device.partial.insert(device.partial.end(), buffer, buffer + n);
    std::size_t at = 0;
    for (; at + kRecordSize <= device.partial.size(); at += kRecordSize) {
      const Event e = decode(device.partial.data() + at);
      if (!valid(e) || !device.feed->apply(e)) continue;
      // The device can be asked for its present state, so a drop is repaired here at once.
      // setState also clears the request.
      if (device.feed->resyncWanted()) readDeviceState(device.fd, *device.feed);
      *changed = true;
    }
    device.partial.erase(device.partial.begin(), device.partial.begin() + static_cast<std::ptrdiff_t>(at));
  }
}

// Clearing fd makes a second call harmless. The pad stays plugged in the board; unplugging is the
// caller's task.
void closeDevice(LiveDevice& device) {
  if (device.fd >= 0) ::close(device.fd);
  device.fd = -1;
}

// Plugs what was found (the lock let go: the board broadcasts the arrival)
// and keeps it, unless the watch stopped or another pass took the entry.
void plugFound(std::vector<Found>& found) {
  Live& l = live();
  for (Found& f : found) {
    // Windows handle the arrival message during this call. If one of them called back into this
    // module with the mutex held, its thread would wait for itself.
    const board::PadId id = board::plugXInputPad(f.description.vendor, f.description.product, f.description.name.c_str());
    if (id == 0) {
      closeDevice(f.device);  // four pads already: this one waits for its next change of rights
      continue;
    }
    board::setGamepad(id, f.device.feed->gamepad());
    bool kept = false;
    {
      std::lock_guard<std::mutex> lock(l.mutex);
      // While the lock was free, stopDevices may have run or the same entry may have been found
      // twice, for instance by a create and an attribute change in one batch. The surplus pad is
      // closed and unplugged below.
      if (l.started && !isOpen(l, f.device.entry)) {
        f.device.id = id;
        l.devices.push_back(std::move(f.device));
        kept = true;
      }
    }
    if (!kept) {
      closeDevice(f.device);
      board::unplug(id);
    }
  }
}

// Under the lock it takes folder changes, then device events, then removes what has gone; the
// board is told afterwards from local lists. The order matters: a device closed in the first two
// steps is erased in the third, with its id kept for unplugging.
void pumpDevices() {
  Live& l = live();
  std::vector<Found> found;
  std::vector<board::PadId> gone;
  std::vector<std::pair<board::PadId, XInputGamepad>> states;
  {
    std::lock_guard<std::mutex> lock(l.mutex);
    if (!l.started) return;
    alignas(inotify_event) char changes[4096];
    for (;;) {
      const ssize_t n = ::read(l.inotify, changes, sizeof changes);
      if (n <= 0) break;
      for (std::size_t at = 0; at + sizeof(inotify_event) <= static_cast<std::size_t>(n);) {
        inotify_event change;
        std::memcpy(&change, changes + at, sizeof change);
        // Change records vary in length: a header, then change.len bytes of name padded with
        // zeros. That is why strnlen finds the name's end and the next record starts after the
        // padding.
        const std::size_t end = at + sizeof change + change.len;
        if (end > static_cast<std::size_t>(n)) break;
        const std::string entry(changes + at + sizeof change, strnlen(changes + at + sizeof change, change.len));
        at = end;
        if (change.mask & (IN_DELETE | IN_MOVED_FROM)) {
          for (LiveDevice& d : l.devices) {
            if (d.entry == entry) closeDevice(d);
          }
        } else if (!isOpen(l, entry)) {
          Found f;
          if (openDevice(l.folder, entry, &f)) found.push_back(std::move(f));
        }
      }
    }
    for (LiveDevice& d : l.devices) {
      bool changed = false;
      if (d.fd >= 0 && !readDevice(d, &changed)) closeDevice(d);
      // Only the state after the last report read in this pass is handed on, however many reports
      // were waiting.
      if (changed && d.fd >= 0) states.emplace_back(d.id, d.feed->gamepad());
    }
    for (auto it = l.devices.begin(); it != l.devices.end();) {
      if (it->fd < 0) {
        gone.push_back(it->id);
        it = l.devices.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Another thread may have unplugged an id since the lock was released; setGamepad and unplug
  // ignore ids the board no longer knows.
  for (const auto& [id, gamepad] : states) board::setGamepad(id, gamepad);
  for (board::PadId id : gone) board::unplug(id);
  plugFound(found);
}

}  // namespace

bool startDevices(const char* folder) {
  Live& l = live();
  std::vector<Found> found;
  {
    std::lock_guard<std::mutex> lock(l.mutex);
    if (l.started) return true;
    if (!folder) return false;
    const int inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify < 0) return false;
    // The watch starts before the folder is listed, so a device that arrives in between is not
    // missed. One seen both ways is kept once, by the check in plugFound. Attribute changes are
    // watched because a new node may become readable only later.
    if (::inotify_add_watch(inotify, folder, IN_CREATE | IN_ATTRIB | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM) < 0) {
      ::close(inotify);
      return false;
    }
    l.inotify = inotify;
    l.folder = folder;
    l.started = true;
    // A folder that can be watched but not listed still counts as started; devices then come in
    // through changes alone.
    if (DIR* dir = ::opendir(folder)) {
      while (const dirent* entry = ::readdir(dir)) {
        Found f;
        if (openDevice(l.folder, entry->d_name, &f)) found.push_back(std::move(f));
      }
      ::closedir(dir);
    }
  }
  plugFound(found);
  platform::window::addMessageSource(&pumpDevices);
  return true;
}

void stopDevices() {
  Live& l = live();
  // The pump is taken off the message queue first, so later queue reads no longer start it. One
  // already running finds started false once it gets the lock.
  platform::window::removeMessageSource(&pumpDevices);
  std::vector<board::PadId> gone;
  {
    std::lock_guard<std::mutex> lock(l.mutex);
    if (!l.started) return;
    // Also tells a plugFound running on another thread to unplug what it has just plugged instead
    // of keeping it.
    l.started = false;
    for (LiveDevice& d : l.devices) {
      closeDevice(d);
      gone.push_back(d.id);
    }
    l.devices.clear();
    ::close(l.inotify);
    l.inotify = -1;
  }
  for (board::PadId id : gone) board::unplug(id);
}

std::uint32_t liveDeviceCount() {
  Live& l = live();
  std::lock_guard<std::mutex> lock(l.mutex);
  return static_cast<std::uint32_t>(l.devices.size());
}

}  // namespace platform::input::evdev
