/*
 * Loads a motion list in stages driven by repeated process() calls: parse the table, wait for the
 * memory pack, start one load per accepted line, wait for those loads, then report READY.
 * parseState_ remembers the stage between calls. The handle takes part at both ends: it supplies
 * the resolver that the parse waits for, and afterwards passes the finished entries to a model.
 */
#include "game/resource/motion_pack.h"

#include <cstdio>
#include <cstring>

#include "engine/core/delimited_text.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/path.h"
#include "engine/core/simple_vector.h"
#include "game/resource/animated_model.h"

namespace vask {
namespace {

using ListText = ovn::CsvBase<char, 9, 13, 34>;

// Holds an accepted line until the whole table is read, because entries_ is sized once, when the
// number of lines is known.
struct ParsedLine {
  std::int32_t motionId = -1;
  char file[MotionPackCore::kFieldCapacity] = {};
  std::uint8_t noLerp = 0;
};

// A field of 256 characters or more is refused with a notice.
bool fits(const char* field) {
  // The limit includes the terminator, so 255 characters pass and 256 do not.
  if (std::strlen(field) < MotionPackCore::kFieldCapacity) return true;
  if (ovn::ErrorMessage::instance_) {
    char notice[96];
    // At most 48 characters of the field are shown, which with the 28 of the prefix stay well
    // inside the 96 bytes.
    std::snprintf(notice, sizeof(notice), "[MotionPack]field too long: %.48s", field);
    ovn::ErrorMessage::instance_->add(notice, false, false);
  }
  return false;
}

}  // namespace

MotionPackCore::~MotionPackCore() {
  pack_.release();
  entries_.free();
}

void MotionPackCore::setResolver(IdResolver resolver) {
  resolver_.store(resolver);
  // Set after the resolver, so process() can't see the flag and still read the old pointer. A null
  // resolver sets it as well; the list is then parsed without motion lines instead of waiting
  // forever.
  resolverGiven_.store(true);
}

void MotionPackCore::parse() {
  ovn::SimpleVector<ParsedLine> lines;
  ListText text(reinterpret_cast<const char*>(data()), static_cast<std::int32_t>(size()));
  const IdResolver resolver = resolver_.load();
  if (text.data()) {
    do {
      const char* first = text.nextField();
      // In a do-while loop, continue jumps to the condition, so each skip in this loop still
      // advances to the next line.
      if (first[0] == ';') continue;
      if (std::strcmp(first, "MOTION") == 0) {
        ParsedLine line;
        const char* file = text.nextField();
        if (!fits(file)) continue;
        std::memcpy(line.file, file, std::strlen(file) + 1);
        if (!resolver) continue;
        const char* name = text.nextField();
        if (!fits(name)) continue;
        line.motionId = resolver(name);
        // Only the exact text NO_LERP sets the flag; any other third field leaves interpolation
        // on.
        line.noLerp = std::strcmp(text.nextField(), "NO_LERP") == 0 ? 1 : 0;
        if (line.motionId < 0) continue;
        lines.push(line);
      } else if (std::strcmp(first, "PACK") == 0) {
        const char* name = text.nextField();
        if (!fits(name)) continue;
        char path[ovn::Loader::kPathCapacity + 64];
        std::snprintf(path, sizeof(path), "%s%s.pk", kPackFolder, name);
        // A later PACK line replaces the pack of an earlier one, so the last accepted line decides
        // which pack is mounted.
        pack_.release();
        pack_.open(path, true, false);
      }
    } while (text.nextLine());
  }
  entries_.resize(lines.count());
  for (std::uint32_t i = 0; i < lines.count(); ++i) {
    entries_[i].motionId = lines[i].motionId;
    entries_[i].noLerp = lines[i].noLerp;
    std::memcpy(entries_[i].name, lines[i].file, sizeof(lines[i].file));
  }
}

// Must run once per parse: it replaces each entry's file text with the base name, and a second run
// would resolve that shortened name instead of the path.
void MotionPackCore::startMotions() {
  for (Entry& entry : entries_) {
    char path[ovn::Loader::kPathCapacity];
    if (ovn::Loader::resolvePath(path, entry.name)) {
      entry.motion.load(path);
      // A line naming a file that is loading as something else (this list
      // itself, or another list) shares that core; waiting for it could
      // wait for this list, so the entry keeps no motion.
      if (entry.motion.core() && !dynamic_cast<jux::animation::LoadMotion*>(entry.motion.core())) {
        entry.motion.release(false);
      }
      // The flag is passed on only for a motion whose state lies from QUEUED to READY; an entry
      // that lost its core above or whose load failed is left alone.
      const ovn::LoadState state = entry.motion.getState();
      if (state >= ovn::LOAD_STATE_QUEUED && state <= ovn::LOAD_STATE_READY) {
        entry.motion.setNoInterpolation(entry.noLerp != 0);
      }
    }
    char base[sizeof(entry.name)];
    if (ovn::getBaseName(base, sizeof(base), entry.name)) std::memcpy(entry.name, base, sizeof(base));
  }
}

// A single call can pass through several stages when nothing is left to wait for; otherwise it
// returns the unchanged READ state and the next call resumes at the same stage.
ovn::LoadState MotionPackCore::process() {
  if (state() != ovn::LOAD_STATE_READ) return state();
  // Tested on every call, so a list dropped by its last holder is abandoned even in the middle of
  // a wait.
  if (refCount() == 0) return setState(ovn::LOAD_STATE_ABANDONED);
  if (parseState_ == kToParse) {
    // The requesting handle gives the resolver just after the request; the
    // parse waits for it.
    if (!resolverGiven_.load()) return state();
    parse();
    parseState_ = kWaitForPack;
  }
  if (parseState_ == kWaitForPack) {
    // The motion files may be inside the pack, so no motion is requested until it has finished
    // opening.
    if (pack_.isBusy()) return state();
    startMotions();
    parseState_ = kWaitForMotions;
  }
  if (parseState_ == kWaitForMotions) {
    for (Entry& entry : entries_) {
      // One motion still loading is enough to wait; the next call checks again from the first
      // entry.
      if (entry.motion.isLoading()) return state();
    }
    // The pack is held until here because the motion loads may read from it. The file's data can
    // go too, as parse() copied every name into the entries.
    pack_.release();
    parseState_ = kParsed;
    freeData();
    return setState(ovn::LOAD_STATE_READY);
  }
  return state();
}

void MotionPackHandle::load(const char* path, std::int32_t) {
  release(false);
  ovn::Loader* loader = ovn::Loader::getInstance();
  if (!loader) return;
  take(loader->request<MotionPackCore>(path, true, nullptr));
  // If the path is already shared as another kind of core, the cast gives null and no resolver is
  // handed over.
  if (auto* pack = dynamic_cast<MotionPackCore*>(core())) pack->setResolver(resolver_);
}

void MotionPackHandle::applyMotions(AnimatedModel& model) const {
  const MotionPackCore* core = pack();
  // The null test is part of the loop condition, so without a pack core nothing is applied. Two
  // lines with the same motion id make two calls, in file order.
  for (std::uint32_t i = 0; core && i < core->entryCount(); ++i) {
    const MotionPackCore::Entry& entry = core->entry(i);
    model.setMotionHandle(entry.motionId, entry.name, entry.motion);
  }
}

const MotionPackCore* MotionPackHandle::pack() const { return dynamic_cast<const MotionPackCore*>(core()); }

}  // namespace vask
