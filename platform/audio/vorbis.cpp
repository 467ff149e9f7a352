#include "platform/audio/vorbis.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <bit>
#include <cstring>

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

}  // namespace

std::shared_ptr<const Wave> decodeVorbis(const std::uint8_t* bytes, std::size_t size, std::uint64_t maxFrames,
                                         const char** reason) {
  *reason = "bad cue sound";
  if (!bytes || size == 0) return nullptr;
  Memory memory{bytes, size, 0};
  VorbisFile file;
  if (!file.open(memory)) return nullptr;
  const vorbis_info* info = ov_info(file.get(), -1);
  if (!info || (info->channels != 1 && info->channels != 2) || info->rate < static_cast<long>(kMinSoundRate) ||
      info->rate > static_cast<long>(kMaxSoundRate)) {
    return nullptr;
  }
  auto wave = std::make_shared<Wave>();
  wave->channels = info->channels;
  wave->rate = static_cast<std::int32_t>(info->rate);
  const std::size_t frameBytes = static_cast<std::size_t>(wave->channels) * 2;
  std::int16_t buffer[4096];
  for (;;) {
    int section = 0;
    const long got = ov_read(file.get(), reinterpret_cast<char*>(buffer), sizeof buffer,
                             std::endian::native == std::endian::big ? 1 : 0, 2, 1, &section);
    if (got == 0) break;
    if (got < 0) return nullptr;  // a hole or a damaged packet
    // A chained stream may change its layout; the mix takes one layout a cue.
    const vorbis_info* now = ov_info(file.get(), section);
    if (!now || now->channels != wave->channels || now->rate != wave->rate) return nullptr;
    const std::size_t frames = static_cast<std::size_t>(got) / frameBytes;
    if (wave->frames + frames > maxFrames) return nullptr;
    wave->samples.insert(wave->samples.end(), buffer, buffer + frames * static_cast<std::size_t>(wave->channels));
    wave->frames += static_cast<std::uint32_t>(frames);
  }
  if (wave->frames == 0) return nullptr;
  *reason = nullptr;
  return wave;
}

}  // namespace platform::audio
