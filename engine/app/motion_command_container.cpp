#include "engine/app/motion_command_container.h"

#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/name_id.h"

namespace ovn {
namespace {

constexpr std::uint64_t kHeaderSize = 20;

std::int32_t readWord(const std::uint8_t* data, std::uint64_t offset) {
  std::uint32_t word;
  std::memcpy(&word, data + offset, 4);
  return static_cast<std::int32_t>(word);
}

// The commands that neither end a stream (END, or an id past the known
// ones) nor set a label: the walk's common case.
struct PlainCommands {
  bool plain[128] = {};
  constexpr PlainCommands() {
    for (std::int32_t id = 0; id < MotionCommandContainer::kCommandCount; ++id) {
      plain[id] = id != MotionCommandContainer::kCommandEnd && id != MotionCommandContainer::kCommandLabel &&
                  id != MotionCommandContainer::kCommandComboLoopStart && id != MotionCommandContainer::kCommandLoopLabel;
    }
  }
};
constexpr PlainCommands kPlainCommands{};
static_assert(MotionCommandContainer::kCommandCount <= 128);

// One stream being measured: its words, the words available from its start
// and the place of its next command.
struct StreamWalk {
  const std::int32_t* stream = nullptr;
  std::int64_t available = 0;
  std::int32_t* labels = nullptr;
  std::int64_t p = 0;
  std::int64_t length = 0;  // once the walk has ended
};

// One command of the walk: false once the walk has ended, with its length
// set (0 when a command does not fit or has a negative count, or no END
// comes; an unknown id counts as END). The label rule's positions are
// written to labels on the way.
inline bool stepStream(StreamWalk& w) {
  const std::int64_t p = w.p;
  if (p + 2 <= w.available) {
    const std::uint32_t id = static_cast<std::uint32_t>(w.stream[p]);
    const std::int32_t n = w.stream[p + 1];
    const std::int64_t next = p + 2 + static_cast<std::int64_t>(n);
    if ((id < 128u) & kPlainCommands.plain[id & 127u] & (n >= 0) & (next <= w.available)) {
      w.p = next;
      return true;
    }
    if (n < 0 || next > w.available) {
      w.length = 0;
      return false;
    }
    if (id >= static_cast<std::uint32_t>(MotionCommandContainer::kCommandCount) ||
        id == static_cast<std::uint32_t>(MotionCommandContainer::kCommandEnd)) {
      w.length = next;
      return false;
    }
    // LABEL, COMBOLOOPSTART or LOOPLABEL.
    if (n >= 1) {
      const std::int32_t label = w.stream[p + 2];
      if (label >= 0 && label < 8) w.labels[label] = static_cast<std::int32_t>(next);
    }
    w.p = next;
    return true;
  }
  w.length = 0;
  return false;
}

std::int64_t measureStream(const std::int32_t* stream, std::int64_t available, std::int32_t labels[8]) {
  StreamWalk w{stream, available, labels};
  while (stepStream(w)) {
  }
  return w.length;
}

// Each walk to its end. A walk is a chain of loads, each command's place
// read from the one before, so four walks go side by side: their loads
// overlap where one walk alone would wait on each.
void measureStreams(StreamWalk* walks, std::uint32_t count) {
  std::uint32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    StreamWalk a = walks[i], b = walks[i + 1], c = walks[i + 2], d = walks[i + 3];
    bool goA = true, goB = true, goC = true, goD = true;
    while (goA & goB & goC & goD) {
      goA = stepStream(a);
      goB = stepStream(b);
      goC = stepStream(c);
      goD = stepStream(d);
    }
    while (goA) goA = stepStream(a);
    while (goB) goB = stepStream(b);
    while (goC) goC = stepStream(c);
    while (goD) goD = stepStream(d);
    walks[i] = a;
    walks[i + 1] = b;
    walks[i + 2] = c;
    walks[i + 3] = d;
  }
  for (; i < count; ++i) {
    while (stepStream(walks[i])) {
    }
  }
}

}  // namespace

void scanMotionCommandLabels(const std::int32_t* stream, std::int64_t words, std::int32_t labels[8]) {
  if (stream) measureStream(stream, words, labels);
}

MotionCommandContainer::MotionCommandContainer() {
  entries_.setGrowth(2.0f);
  tracks_.setGrowth(2.0f);
}

MotionCommandContainer::~MotionCommandContainer() { release(); }

void MotionCommandContainer::forget() {
  entries_.truncate(0);
  tracks_.truncate(0);
  trackCount_ = 0;
  nameTable_ = 0;
}

void MotionCommandContainer::load(const char* path) {
  forget();
  file_.load(path);
  state_ = kLoading;
}

bool MotionCommandContainer::isLoading() {
  if (state_ != kLoading) return false;
  if (file_.isLoading()) return true;
  if (!index()) {
    forget();
    // The loader has told of a file it could not read; anything else that
    // left no usable file is told here.
    if (file_.getState() != LOAD_STATE_FAILED) ErrorMessage::reportLoadError(file_.getPath());
  }
  state_ = kReady;
  return false;
}

void MotionCommandContainer::release() {
  forget();
  entries_.clear();
  tracks_.clear();
  file_.release(false);
  state_ = kIdle;
}

bool MotionCommandContainer::index() {
  const std::uint8_t* data = file_.getData();
  const std::uint64_t size = file_.getSize();
  if (!data || size < kHeaderSize) return false;
  const std::int32_t entryCount = readWord(data, 8);
  const std::int32_t trackCount = readWord(data, 12);
  const std::uint32_t nameTable = static_cast<std::uint32_t>(readWord(data, 16));
  if (entryCount < 0 || trackCount < 1 || trackCount > kMaxTracks) return false;
  const std::uint64_t rowWords = static_cast<std::uint64_t>(trackCount) + 1;
  if (kHeaderSize + static_cast<std::uint64_t>(entryCount) * rowWords * 4 > size) return false;
  // Streams are read as words in place.
  if (reinterpret_cast<std::uintptr_t>(data) % alignof(std::int32_t) != 0) return false;

  trackCount_ = trackCount;
  nameTable_ = nameTable;
  entries_.reserve(static_cast<std::uint32_t>(entryCount));
  tracks_.reserve(static_cast<std::uint32_t>(entryCount) * static_cast<std::uint32_t>(trackCount));
  // The rows first, then every stream measured (all must pass).
  ovn::SimpleVector<StreamWalk> walks;
  ovn::SimpleVector<std::uint32_t> walked;  // the track of each walk
  walks.reserve(static_cast<std::uint32_t>(entryCount) * static_cast<std::uint32_t>(trackCount));
  walked.reserve(walks.capacity());
  for (std::int32_t r = 0; r < entryCount; ++r) {
    const std::uint64_t row = kHeaderSize + static_cast<std::uint64_t>(r) * rowWords * 4;
    Entry entry;
    entry.firstTrack = tracks_.count();
    for (std::int32_t t = 0; t < trackCount; ++t) tracks_.push(Track{});
    if (nameTable_ != 0) {
      entry.name = getName(readWord(data, row));
      if (!entry.name) return false;
      entry.nameId = crc32String(entry.name);
    }
    for (std::int32_t t = 0; t < trackCount; ++t) {
      const std::uint32_t offset = static_cast<std::uint32_t>(readWord(data, row + 4 + 4 * static_cast<std::uint64_t>(t)));
      if (offset == 0) {
        if (t == 0) return false;
        continue;
      }
      if (offset % 4 != 0 || offset >= size) return false;
      const std::uint32_t track = entry.firstTrack + static_cast<std::uint32_t>(t);
      tracks_[track].stream = reinterpret_cast<const std::int32_t*>(data + offset);
      walks.push(StreamWalk{tracks_[track].stream, static_cast<std::int64_t>((size - offset) / 4), nullptr});
      walked.push(track);
    }
    entries_.push(entry);
  }
  for (std::uint32_t w = 0; w < walks.count(); ++w) walks[w].labels = tracks_[walked[w]].labels;
  measureStreams(walks.begin(), walks.count());
  for (std::uint32_t w = 0; w < walks.count(); ++w) {
    if (walks[w].length == 0) return false;
    tracks_[walked[w]].length = static_cast<std::int32_t>(walks[w].length);
  }
  return true;
}

const MotionCommandContainer::Entry* MotionCommandContainer::entryAt(std::int32_t entry) const {
  return entry >= 0 && static_cast<std::uint32_t>(entry) < entries_.count() ? &entries_[entry] : nullptr;
}

const MotionCommandContainer::Track* MotionCommandContainer::trackAt(std::int32_t entry, std::int32_t track) const {
  const Entry* e = entryAt(entry);
  if (!e || track < 0 || track >= trackCount_) return nullptr;
  return &tracks_[e->firstTrack + static_cast<std::uint32_t>(track)];
}

std::int32_t MotionCommandContainer::findIndex(std::uint32_t nameId) const {
  for (std::uint32_t i = 0; i < entries_.count(); ++i) {
    if (entries_[i].nameId == nameId) return static_cast<std::int32_t>(i);
  }
  return -1;
}

const std::int32_t* MotionCommandContainer::getStream(std::int32_t entry, std::int32_t track) const {
  const Track* t = trackAt(entry, track);
  return t ? t->stream : nullptr;
}

std::int32_t MotionCommandContainer::getStreamLength(std::int32_t entry, std::int32_t track) const {
  const Track* t = trackAt(entry, track);
  return t ? t->length : 0;
}

std::int32_t MotionCommandContainer::getLabelPosition(std::int32_t entry, std::int32_t track,
                                                      std::int32_t label) const {
  const Track* t = trackAt(entry, track);
  return t && label >= 0 && label < kLabelCount ? t->labels[label] : 0;
}

const char* MotionCommandContainer::getEntryName(std::int32_t index) const {
  const Entry* e = entryAt(index);
  return e ? e->name : nullptr;
}

std::uint32_t MotionCommandContainer::getEntryNameId(std::int32_t index) const {
  const Entry* e = entryAt(index);
  return e ? e->nameId : 0;
}

const char* MotionCommandContainer::findEntryName(std::uint32_t nameId) const { return getEntryName(findIndex(nameId)); }

const char* MotionCommandContainer::getName(std::int32_t nameIndex) const {
  const std::uint8_t* data = file_.getData();
  const std::uint64_t size = file_.getSize();
  if (!data || nameTable_ == 0 || nameIndex < 0) return nullptr;
  const std::uint64_t slot = std::uint64_t{nameTable_} + 4 * static_cast<std::uint64_t>(nameIndex);
  if (slot + 4 > size) return nullptr;
  const std::uint32_t offset = static_cast<std::uint32_t>(readWord(data, slot));
  if (offset >= size || !std::memchr(data + offset, 0, size - offset)) return nullptr;
  return reinterpret_cast<const char*>(data + offset);
}

}  // namespace ovn
