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

bool isKnownCommand(std::int32_t id) { return id >= 0 && id < MotionCommandContainer::kCommandCount; }

// Words from position 0 to the end of the stream's END (an unknown id counts
// as END), checking every command against the words available; 0 when a
// command does not fit or has a negative count, or no END comes. The label
// rule's positions are written to labels on the way (the same commands the
// rule reads over the stream's length).
std::int64_t measureStream(const std::int32_t* stream, std::int64_t available, std::int32_t labels[8]) {
  std::int64_t p = 0;
  while (p + 2 <= available) {
    const std::int32_t id = stream[p];
    const std::int32_t n = stream[p + 1];
    if (n < 0 || p + 2 + n > available) return 0;
    const std::int64_t next = p + 2 + static_cast<std::int64_t>(n);
    if (!isKnownCommand(id) || id == MotionCommandContainer::kCommandEnd) return next;
    if ((id == MotionCommandContainer::kCommandLabel || id == MotionCommandContainer::kCommandComboLoopStart ||
         id == MotionCommandContainer::kCommandLoopLabel) &&
        n >= 1) {
      const std::int32_t label = stream[p + 2];
      if (label >= 0 && label < 8) labels[label] = static_cast<std::int32_t>(next);
    }
    p = next;
  }
  return 0;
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
      const auto* stream = reinterpret_cast<const std::int32_t*>(data + offset);
      Track& track = tracks_[entry.firstTrack + static_cast<std::uint32_t>(t)];
      const std::int64_t length = measureStream(stream, static_cast<std::int64_t>((size - offset) / 4), track.labels);
      if (length == 0) return false;
      track.stream = stream;
      track.length = static_cast<std::int32_t>(length);
    }
    entries_.push(entry);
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
