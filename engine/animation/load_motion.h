#pragma once
// Motions through the resource loader: LoadMotion (the core of one ".mtb"
// file), its handle LH_Motion, and MotionSlot, a model's named motion.
//
// A motion file is one compressed motion (compressed_motion.h) beginning with
// the bytes "80AE"; the core keeps the file's bytes as read. Cores are shared
// by path, so the no-interpolation flag belongs to the file: every handle and
// slot holding the same motion sees the same flag, and the last setter wins.
//
// The file is outside input: when the core is processed a file tagged as a
// motion is validated once (CompressedMotion::validate); a damaged one fails
// its load ("LoadError: " with its path) and never hands out motion data. A
// file with another first word is not a motion: it loads, but motionData is
// null for it.
//
// Threads: the loader threads fill and process the core; the owner's thread
// reads the handle. The motion pointer is stored before the state READY and
// read only after it. The no-interpolation flag is a plain byte of the
// owner's thread.

#include <cstddef>
#include <cstdint>

#include "engine/core/load/load_core.h"
#include "engine/core/load/load_handle.h"

namespace jux::animation {

class CompressedMotion;

// Where motions live: the motion's name in place of %s.
inline constexpr const char* kMotionPathFormat = "resource/common/motion/%s.mtb";
// The path of the motion called name into out (size bytes, terminated);
// false, with out empty, when it does not fit.
bool makeMotionPath(char* out, std::size_t size, const char* name);

class LoadMotion : public ovn::LoadCore {
public:
  explicit LoadMotion(const char* path) : ovn::LoadCore(path) {}

  // READ: a file tagged "80AE" is validated; READY with the motion, or
  // FAILED when it does not hold together. Any other file becomes READY
  // without a motion.
  ovn::LoadState process() override;
  // A compressed motion: minutes of a few hundred tracks.
  static constexpr std::uint64_t kMaxFileSize = 8ull << 20;
  std::uint64_t maxFileSize() const override { return kMaxFileSize; }

  // The validated motion once READY; null otherwise.
  const CompressedMotion* motion() const;
  // A number no other motion core of the process ever gets (from 1), given
  // when the motion is validated: users that cache what they learnt about
  // a motion key it by this, not by an address that a later core may reuse.
  std::uint64_t serial() const { return motion() ? serial_ : 0; }

  // false at construction.
  bool noInterpolation = false;

private:
  const CompressedMotion* motion_ = nullptr;
  std::uint64_t serial_ = 0;
};

class LH_Motion : public ovn::LoadHandle {
public:
  // Shared request (flag ignored): loadShared(path, true).
  void load(const char* path, std::int32_t flag = 0) override;
  // Releases the held core, then requests path as a LoadMotion core.
  void loadShared(const char* path, bool shared);

  // The motion when the handle holds a ready motion core whose data is a
  // valid motion; null otherwise (no core, still loading, failed, not a
  // motion, or a core of the same path made by another handle type).
  const CompressedMotion* motionData() const;
  // LoadMotion::serial of the held core; 0 without a motion.
  std::uint64_t motionSerial() const;
  // The core's flag; false without a motion core.
  bool isNoInterpolation() const;
  // Sets the core's flag; ignored without a motion core.
  void setNoInterpolation(bool flag);

private:
  LoadMotion* motionCore() const;
};

// One motion of a model, owned by the model's motion map.
class MotionSlot {
public:
  static constexpr std::size_t kNameCapacity = 64;

  MotionSlot() = default;
  virtual ~MotionSlot() = default;
  MotionSlot(const MotionSlot&) = delete;
  MotionSlot& operator=(const MotionSlot&) = delete;

  // name = the path's file name without folder ('/' or '\') and extension
  // (from its last '.'; a name without one is kept whole), at most 63
  // characters; then a shared load of path.
  void load(const char* path);
  // Copies name (at most 63 characters) and shares other's core.
  void share(const char* name, const ovn::LoadHandle& other);
  // Empties the name and releases the core.
  void clear();
  // True while the core is queued or read but not yet finished.
  bool isLoading() const { return handle.isLoading(); }
  void setNoInterpolation(bool flag) { handle.setNoInterpolation(flag); }

  char name[kNameCapacity] = {};
  LH_Motion handle;
};

}  // namespace jux::animation
