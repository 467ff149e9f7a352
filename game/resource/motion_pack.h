#pragma once
// Motion packs: a motion list file names a character's motions, one line
// each (file, motion name, optional "NO_LERP"), and optionally a memory pack
// that holds the motion files ("PACK" name mounts
// "resource/common/pack/memory/<name>.pk"). MotionPackHandle loads such a
// list; its core parses it once read, waits for the pack, starts one motion
// load per line and becomes ready when none is loading any more.
//
// Syntax: tab-separated fields, lines ending at CR, double quotes allowed
// around a field; the first field selects the line ("MOTION", "PACK"; a
// first field beginning with ';' is a comment; anything else is ignored).
// Motion names become ids through the handle's id resolver; a name it does
// not know (negative id) skips the line, and without a resolver no motion
// line is taken. A file, name or pack name of 256 characters or more is
// refused with a notice (the line is skipped): cut, it would name another
// file or motion.
//
// Threads: the core works on the loader's thread (process); the handle and
// the entries belong to the game side once the handle reports ready.

#include <atomic>
#include <cstdint>

#include "engine/animation/load_motion.h"
#include "engine/core/load/load_handle.h"
#include "engine/core/load/pack_ref.h"
#include "engine/core/simple_array.h"

namespace vask {

class AnimatedModel;

class MotionPackCore : public ovn::LoadCore {
public:
  // A motion name to its id; negative for an unknown name.
  using IdResolver = std::int32_t (*)(const char* name);
  static constexpr std::uint64_t kFieldCapacity = 256;
  static constexpr const char* kPackFolder = "resource/common/pack/memory/";

  struct Entry {
    std::int32_t motionId = -1;
    jux::animation::LH_Motion motion;
    std::uint8_t noLerp = 0;
    // The file text, then the file name without folder and extension once
    // its load has started.
    char name[263] = {};
  };
  enum ParseState : std::int32_t { kParsed = 0, kToParse = 1, kWaitForPack = 2, kWaitForMotions = 3 };

  explicit MotionPackCore(const char* path) : ovn::LoadCore(path) {}
  // Releases the pack, then the entries' motions.
  ~MotionPackCore() override;

  // The steps above, while the state is READ: parse (once a handle has
  // given the resolver), wait for the pack, start the motions, wait for them,
  // READY. ABANDONED when nobody holds the core any more.
  ovn::LoadState process() override;
  // A line for each motion of a character.
  static constexpr std::uint64_t kMaxFileSize = 1ull << 20;
  std::uint64_t maxFileSize() const override { return kMaxFileSize; }

  // Given by the handle that requests the core (each request gives it
  // again; the parse uses the one given before it).
  void setResolver(IdResolver resolver);

  std::uint32_t entryCount() const { return entries_.count(); }
  const Entry& entry(std::uint32_t index) const { return entries_[index]; }
  std::int32_t parseState() const { return parseState_; }

private:
  void parse();
  void startMotions();

  ovn::SimpleArray<Entry> entries_;
  std::atomic<IdResolver> resolver_{nullptr};
  std::atomic<bool> resolverGiven_{false};
  std::int32_t parseState_ = kToParse;
  ovn::PackRef pack_;
};

class MotionPackHandle : public ovn::LoadHandle {
public:
  explicit MotionPackHandle(MotionPackCore::IdResolver resolver = nullptr) : resolver_(resolver) {}

  // Releases the core held, takes the shared MotionPackCore of path and
  // gives it this handle's resolver. flag is ignored.
  void load(const char* path, std::int32_t flag = 0) override;

  // The core while it is a motion pack core; null otherwise.
  const MotionPackCore* pack() const;
  // Hands every entry, in order, to model: slot = motion id, with the
  // entry's name and a shared reference to its motion (a failed motion is
  // passed on as it is). Nothing without a core; use it once ready.
  void applyMotions(AnimatedModel& model) const;

private:
  MotionPackCore::IdResolver resolver_;
};

}  // namespace vask
