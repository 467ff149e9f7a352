#include "platform/audio/vorbis.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <bit>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/audio/cue_sheet_format.h"

namespace platform::audio {

namespace {

struct Memory {
  const std::uint8_t* bytes = nullptr;
  std::size_t size = 0;
  std::size_t at = 0;
};

std::size_t readMemory(void* into, std::size_t size, std::size_t count, void* source) {
  auto* memory = static_cast<Memory*>(source);
  if (size == 0) return 0;
  const std::size_t left = memory->size - memory->at;
  const std::size_t items = count < left / size ? count : left / size;
  std::memcpy(into, memory->bytes + memory->at, items * size);
  memory->at += items * size;
  return items;
}

// The file ends closed by the caller; vorbisfile must not close it.
int closeNothing(void*) { return 0; }

class VorbisFile {
 public:
  ~VorbisFile() {
    if (open_) ov_clear(&file_);
  }
  bool open(Memory& memory) {
    const ov_callbacks callbacks = {&readMemory, nullptr, &closeNothing, nullptr};
    open_ = ov_open_callbacks(&memory, &file_, nullptr, 0, callbacks) == 0;
    return open_;
  }
  OggVorbis_File* get() { return &file_; }

 private:
  OggVorbis_File file_{};
  bool open_ = false;
};

// Appends the samples of an opened link to wave (of its layout); false for
// a hole or a damaged packet, or past maxFrames.
bool decodeLink(VorbisFile& file, Wave& wave, std::uint64_t maxFrames) {
  const std::size_t frameBytes = static_cast<std::size_t>(wave.channels) * 2;
  std::int16_t buffer[4096];
  for (;;) {
    int section = 0;
    const long got = ov_read(file.get(), reinterpret_cast<char*>(buffer), sizeof buffer,
                             std::endian::native == std::endian::big ? 1 : 0, 2, 1, &section);
    if (got == 0) return true;
    if (got < 0) return false;
    const std::size_t frames = static_cast<std::size_t>(got) / frameBytes;
    if (wave.frames + frames > maxFrames) return false;
    wave.samples.insert(wave.samples.end(), buffer, buffer + frames * static_cast<std::size_t>(wave.channels));
    wave.frames += static_cast<std::uint32_t>(frames);
  }
}

// The byte ranges of the links of a chained stream: each begins with a
// page that begins its logical stream, and the last runs to the end (a page
// cut short there is its decoder's to end on). False for bytes that are
// not Ogg pages (a page whose checksum fails, bytes between pages), which a
// link's decoder would report as a hole or not at all.
bool splitLinks(const std::uint8_t* bytes, std::size_t size, std::vector<std::pair<std::size_t, std::size_t>>& links) {
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  char* buffer = ogg_sync_buffer(&sync, static_cast<long>(size));
  bool whole = buffer != nullptr;
  if (whole) {
    std::memcpy(buffer, bytes, size);
    ogg_sync_wrote(&sync, static_cast<long>(size));
  }
  std::size_t at = 0;
  while (whole && at < size) {
    ogg_page page;
    const long got = ogg_sync_pageseek(&sync, &page);
    if (got == 0) break;  // cut short
    if (got < 0) {
      whole = false;
      break;
    }
    if (ogg_page_bos(&page) || links.empty()) {
      if (!links.empty()) links.back().second = at;
      links.emplace_back(at, size);
    }
    at += static_cast<std::size_t>(got);
  }
  ogg_sync_clear(&sync);
  return whole && !links.empty();
}

}  // namespace

std::shared_ptr<const Wave> decodeVorbis(const std::uint8_t* bytes, std::size_t size, std::uint64_t maxFrames,
                                         const char** reason) {
  *reason = "bad cue sound";
  if (!bytes || size == 0) return nullptr;
  // A chained stream's links are decoded one by one: across a join the
  // decoder reports a hole, which inside a link is damage.
  std::vector<std::pair<std::size_t, std::size_t>> links;
  if (!splitLinks(bytes, size, links)) return nullptr;
  auto wave = std::make_shared<Wave>();
  for (const auto& [begin, end] : links) {
    Memory memory{bytes + begin, end - begin, 0};
    VorbisFile file;
    if (!file.open(memory)) return nullptr;
    const vorbis_info* info = ov_info(file.get(), -1);
    if (!info || (info->channels != 1 && info->channels != 2) || info->rate < static_cast<long>(kMinSoundRate) ||
        info->rate > static_cast<long>(kMaxSoundRate)) {
      return nullptr;
    }
    // The mix takes one layout a cue: every link has the first one's.
    if (begin == 0) {
      wave->channels = info->channels;
      wave->rate = static_cast<std::int32_t>(info->rate);
    } else if (info->channels != wave->channels || info->rate != wave->rate) {
      return nullptr;
    }
    if (!decodeLink(file, *wave, maxFrames)) return nullptr;
  }
  if (wave->frames == 0) return nullptr;
  *reason = nullptr;
  return wave;
}

}  // namespace platform::audio
