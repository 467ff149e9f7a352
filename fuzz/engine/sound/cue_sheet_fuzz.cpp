// Any bytes as a cue sheet loaded into the engine sound manager: the loaded
// object's read step hands them to the audio kit, which keeps the sheet or
// refuses it (a failed load); every cue of a kept sheet is played by id and
// by name, stepped and stopped. Nothing may read outside the bytes.
// Heavy input: a few bytes of Ogg Vorbis decode to many frames (a packet of
// one byte to a block of samples), up to the sheet's budget.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/memory.h"
#include "engine/sound/audio_device.h"
#include "engine/sound/sound_data.h"
#include "engine/sound/sound_handle.h"
#include "engine/sound/sound_manager.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "platform/audio/audio.h"
#include "platform/file/file.h"

using ovn::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ovn::sound::SoundManager* manager = [] {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::memory::createHeap(1 << 20, ovn::sound::SoundManager::kSoundHeap, "Sound");
    ovn::sound::SoundManager* made = ovn::sound::SoundManager::createInstance();
    ovn::sound::AudioDeviceConfig config;
    config.voiceCount = 8;
    config.streamCount = 2;
    if (made) made->initDevice(config);
    // The device's mixer thread allocates as it mixes: it ends before the
    // process's exit handlers tear the allocators down.
    std::atexit([] {
      if (ovn::sound::SoundManager* running = ovn::sound::SoundManager::getInstance()) running->shutdownDevice();
    });
    return made;
  }();
  require(manager && manager->voiceCount() == 8);
  ovn::Loader* loader = ovn::Loader::getInstance();
  platform::file::addMemoryFile("fz.acb", data, size);
  manager->loadCueSheet(0, "fz.acb");
  ovn::fuzz::settle(*loader);
  const ovn::sound::SoundData* sheet = manager->findSoundData(0);
  require(sheet && !sheet->isLoading());
  require(sheet->isFailed() == (sheet->getCueSheet() == nullptr));
  const std::int32_t count = manager->getCueCount(0);
  for (std::int32_t i = 0; i < count; ++i) {
    const platform::audio::CueInfo* cue = platform::audio::cueEntry(sheet->getCueSheet(), i);
    require(cue != nullptr);
    ovn::sound::SoundHandle byId = manager->playCueById(0, manager->getCueEntry(0, i), 1.0f);
    ovn::sound::SoundHandle byName = manager->playCueByName(0, cue->name.c_str(), 0.5f);
    // A streamed sheet plays only from its AWB on the streaming voices.
    const bool playable = !platform::audio::isStreamedSheet(sheet->getCueSheet());
    require(byId.isEmpty() != playable && byName.isEmpty() != playable);
    require(!playable || byName.getName() != nullptr);
    manager->update(0.1f);
    byId.fadeTo(0.0f, 0.5f);
    (void)byName.isLoop();
    (void)byName.getTime();
    byId.stop(0.0f, false);
    byName.stop(0.0f, false);
  }
  require(manager->releaseCueSheet(0));
  manager->update(0.0f);
  loader->collect(true);
  platform::file::clearMemoryFiles();
  return 0;
}
