/*
 * Takes a motion file from its raw bytes to a pointer that the animation code can use. A slot
 * derives its name from the path and asks its handle for the core; process then checks the bytes
 * and moves the core to READY or FAILED. The handle's getters look the core up again on each call
 * and fall back to null, 0 or false when it is not a motion core.
 */
#include "engine/animation/load_motion.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "engine/animation/compressed_motion.h"
#include "engine/core/byte_order.h"
#include "engine/core/load/loader.h"

namespace jux::animation {

namespace {

// Cuts the text to 63 characters so that the terminator fits; begin need not be terminated at
// length.
void copyName(char* out, const char* begin, std::size_t length) {
  if (length > MotionSlot::kNameCapacity - 1) length = MotionSlot::kNameCapacity - 1;
  std::memcpy(out, begin, length);
  out[length] = '\0';
}

std::atomic<std::uint64_t> nextSerial{1};

}  // namespace

bool makeMotionPath(char* out, std::size_t size, const char* name) {
  if (!out || size == 0) return false;
  const int n = std::snprintf(out, size, kMotionPathFormat, name ? name : "");
  // snprintf returns the length it wanted to write, without the terminator, so n == size is
  // already a cut path. The name "run" gives 30 characters and needs 31 bytes.
  if (n < 0 || static_cast<std::size_t>(n) >= size) {
    out[0] = '\0';
    return false;
  }
  return true;
}

ovn::LoadState LoadMotion::process() {
  if (state() != ovn::LOAD_STATE_READ) return state();
  const std::uint8_t* bytes = data();
  if (bytes && size() >= 4 && ovn::loadLittleEndian32(bytes) == CompressedMotion::kTag) {
    motion_ = CompressedMotion::validate(bytes, size());
    if (!motion_) return setState(ovn::LOAD_STATE_FAILED);
    // Relaxed order is enough because the counter has to give distinct numbers and orders no other
    // data.
    serial_ = nextSerial.fetch_add(1, std::memory_order_relaxed);
  }
  return setState(ovn::LOAD_STATE_READY);
}

const CompressedMotion* LoadMotion::motion() const {
  return state() == ovn::LOAD_STATE_READY ? motion_ : nullptr;
}

void LH_Motion::load(const char* path, std::int32_t) { loadShared(path, true); }

void LH_Motion::loadShared(const char* path, bool shared) {
  release(false);
  if (ovn::Loader* loader = ovn::Loader::getInstance()) take(loader->request<LoadMotion>(path, shared, nullptr));
}

LoadMotion* LH_Motion::motionCore() const { return dynamic_cast<LoadMotion*>(core()); }

const CompressedMotion* LH_Motion::motionData() const {
  const LoadMotion* held = motionCore();
  return held ? held->motion() : nullptr;
}

std::uint64_t LH_Motion::motionSerial() const {
  const LoadMotion* held = motionCore();
  return held ? held->serial() : 0;
}

bool LH_Motion::isNoInterpolation() const {
  const LoadMotion* held = motionCore();
  return held && held->noInterpolation;
}

void LH_Motion::setNoInterpolation(bool flag) {
  if (LoadMotion* held = motionCore()) held->noInterpolation = flag;
}

void MotionSlot::load(const char* path) {
  const char* file = path ? path : "";
  for (const char* p = file; *p; ++p) {
    if (*p == '/' || *p == '\\') file = p + 1;
  }
  // The search starts behind the last separator, so a dot in a folder name does not count:
  // "a.b/run.fast.mtb" gives "run.fast".
  const char* dot = std::strrchr(file, '.');
  copyName(name, file, dot ? static_cast<std::size_t>(dot - file) : std::strlen(file));
  handle.loadShared(path, true);
}

void MotionSlot::share(const char* otherName, const ovn::LoadHandle& other) {
  copyName(name, otherName ? otherName : "", otherName ? std::strlen(otherName) : 0);
  handle.assign(other);
}

void MotionSlot::clear() {
  name[0] = '\0';
  handle.release(false);
}

}  // namespace jux::animation
