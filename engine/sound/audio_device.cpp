/*
 * Brings the audio kit up in the device's constructor, takes it down in the destructor, and passes
 * listener, category, snapshot and cue requests to it in between. The base class copies the
 * configuration and fills the voice array through the virtual createVoice, so the derived device
 * gets kit voices out of the same loop. Control also runs the other way: the kit calls the free
 * functions here for memory, errors and server ticks, and the last two reach the engine through
 * the SoundManager singleton. Set-up order matters, as the callbacks must be in place before the
 * kit is initialized.
 */
#include "engine/sound/audio_device.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/load/loader.h"
#include "engine/core/memory.h"
#include "engine/core/tagged_object.h"
#include "engine/sound/sound_core.h"
#include "engine/sound/sound_data.h"
#include "engine/sound/sound_manager.h"
#include "platform/audio/audio.h"

namespace ovn::sound {
namespace {

constexpr std::int32_t kSoundHeapIndex = 2;
constexpr std::int32_t kOutputRate = 48000;

// The context is one of the two KitHeap constants. A negative heap index, or an index for which
// getHeap gives nothing, falls back to the current allocator. Blocks are aligned to 16 bytes and
// carry the heap's tag.
void* kitAllocate(void* context, std::uint32_t size) {
  const auto* heap = static_cast<const AudioDeviceCri::KitHeap*>(context);
  memory::MemoryAllocator* allocator = heap->heap >= 0 ? memory::getHeap(heap->heap) : nullptr;
  if (!allocator) allocator = memory::getCurrentAllocator();
  return memory::allocateAlignedFrom(16, size, heap->tag, allocator);
}

void kitFree(void*, void* block) { memory::release(block); }

// Errors can arrive while there is no manager, since this is installed first in the device's
// constructor; such a message is dropped.
void kitError(const char* message, void*) {
  SoundManager* manager = SoundManager::getInstance();
  if (manager && manager->errorCallback_) manager->errorCallback_(message);
}

void kitServer(void* context) {
  SoundManager* manager = static_cast<SoundManager*>(context);
  // The context is the manager that existed when the device was built. Comparing it with the
  // present instance before using it keeps a tick from reaching a manager that has since gone or
  // been replaced.
  if (!manager || manager != SoundManager::getInstance() || !manager->clockCallback_) return;
  const AudioDevice* device = manager->device();
  manager->clockCallback_(0, 0, device ? device->getClockPosition() : 0);
}

}  // namespace

const AudioDeviceCri::KitHeap AudioDeviceCri::kSoundHeap = {"cri snd", kSoundHeapIndex};
const AudioDeviceCri::KitHeap AudioDeviceCri::kFileSystemHeap = {"cri fs", -1};

// ---- AudioDevice ----

AudioDevice::AudioDevice(const AudioDeviceConfig& config) {
  config_.voiceCount = config.voiceCount;
  config_.serverFrequency = config.serverFrequency;
  // The precision limits the read to the size of the source array, so a name that fills it with no
  // terminator is not read past its end. The copy keeps at most 31 characters and is always
  // terminated.
  std::snprintf(config_.acfName, sizeof config_.acfName, "%.*s", static_cast<int>(sizeof config.acfName),
                config.acfName);
  std::snprintf(config_.busSettingName, sizeof config_.busSettingName, "%.*s",
                static_cast<int>(sizeof config.busSettingName), config.busSettingName);
  config_.kitScale = config.kitScale;
  config_.streamCount = config.streamCount;
  config_.streamChannels = config.streamChannels;
  config_.limitA = config.limitA;
  config_.limitB = config.limitB;
  config_.limitC = config.limitC;
  config_.limitD = config.limitD;
  config_.maxSamplingRate = config.maxSamplingRate;
  config_.limitE = config.limitE;
}

SoundCore* AudioDevice::createVoice() {
  return memory::createTagged<SoundCore>("SoundCore", memory::getCurrentAllocator(), this);
}

SoundCore** AudioDevice::createVoices(std::int32_t count) {
  // The count stays 0 until every voice exists, so after a failure destroyVoices has nothing to
  // walk. The result is all or nothing: null, or an array with count valid entries.
  voiceCount_ = 0;
  if (count <= 0) return nullptr;
  auto** voices = static_cast<SoundCore**>(memory::allocateZeroedFrom(
      static_cast<std::uint64_t>(count), sizeof(SoundCore*), "snd core list", memory::getCurrentAllocator()));
  if (!voices) return nullptr;
  for (std::int32_t i = 0; i < count; ++i) {
    voices[i] = createVoice();
    if (!voices[i]) {
      // Voice i was not made, so only the entries before it are destroyed, then the array itself.
      for (std::int32_t j = 0; j < i; ++j) memory::destroyTagged(voices[j]);
      memory::release(voices);
      return nullptr;
    }
  }
  voiceCount_ = count;
  return voices;
}

void AudioDevice::destroyVoices(SoundCore** voices) {
  if (voices) {
    // The length comes from voiceCount_, not from the array, so the array passed in must be the
    // one the latest createVoices call returned.
    for (std::int32_t i = 0; i < voiceCount_; ++i) memory::destroyTagged(voices[i]);
    memory::release(voices);
  }
  voiceCount_ = 0;
}

// ---- AudioDeviceCri ----

AudioDeviceCri::AudioDeviceCri(const AudioDeviceConfig& config) : AudioDevice(config) {
  namespace kit = platform::audio;
  kit::setErrorCallback(&kitError, nullptr);
  kit::setSoundMemoryCallbacks({&kitAllocate, &kitFree, const_cast<KitHeap*>(&kSoundHeap)});
  kit::setFileSystemMemoryCallbacks({&kitAllocate, &kitFree, const_cast<KitHeap*>(&kFileSystemHeap)});

  const std::int32_t v = config_.voiceCount;
  kit::InitRecord record;
  record.versions[0] = 0x02143500;
  record.versions[1] = 0x02141000;
  record.versions[2] = 0x02750500;
  for (float& frequency : record.serverFrequency) frequency = config_.serverFrequency;
  // The limits grow with the voice count: 128 voices give 257 kit voices, 514 playbacks and 273
  // sequences.
  record.maxVoices[0] = record.maxVoices[1] = 2 * v + 1;
  record.maxPlaybacks[0] = record.maxPlaybacks[1] = 2 * (2 * v + 1);
  for (std::int32_t& sequences : record.maxSequences) sequences = 2 * v + 17;
  record.workSize = config_.limitD + 1024;
  record.limitE = config_.limitE;
  record.limitA = config_.limitA;
  record.limitB = config_.limitB < 16 ? config_.limitB : 16;
  record.limitC = config_.limitC < 0 ? 8 : config_.limitC;
  record.memoryVoices = v - config_.streamCount;
  record.outputChannels[0] = record.outputChannels[1] = 6;
  record.outputChannels[2] = 2;
  for (std::int32_t& rate : record.outputRates) rate = kOutputRate;
  for (std::int32_t& one : record.ones) one = 1;
  record.twos[0] = record.twos[1] = 2;
  record.four = 4;
  record.eight = 8;
  record.sixteen = 16;
  record.twoFiftySix = 256;
  record.fixedFloat = 2400.0f;
  kitInitialized_ = kit::initialize(record);

  if (kit::hasOutputClient()) {
    // A clock that cannot be read leaves clock_ false and the frequency and block alignment at 0,
    // and getClockPosition then answers 0 without asking the kit.
    std::uint64_t frequency = 0;
    clock_ = kit::getClock(&frequency, nullptr);
    clockFrequency_ = clock_ ? frequency : 0;
    blockAlign_ = clock_ ? kit::outputBlockAlign() : 0;
  }
  kit::setServerCallback(&kitServer, SoundManager::getInstance());

  // The configuration is optional: an empty name, an unresolved path or a failed load is passed
  // over and set-up goes on. The bus setting is attached only once the configuration that precedes
  // it is registered. The handle stays a member because the kit was given a pointer to its data.
  if (config_.acfName[0]) {
    char path[Loader::kPathCapacity] = {};
    if (Loader::resolvePath(path, config_.acfName)) {
      acfHandle_.loadSync(path, 0);
      if (acfHandle_.isReady() && kit::registerAcf(acfHandle_.getData(), acfHandle_.getSize()) &&
          config_.busSettingName[0]) {
        kit::attachBusSetting(config_.busSettingName);
      }
    }
  }
  kit::setUpParts();
  listener_ = kit::createListener();
  kit::setGlobalScale(config_.kitScale);

  // A configured rate is doubled, so 48000 gives 96000 for the memory pool; a negative one gives
  // 48000.
  const std::int32_t rate = config_.maxSamplingRate < 0 ? kOutputRate : config_.maxSamplingRate * 2;
  const std::int32_t channels = config_.streamChannels < 0 ? 2 : config_.streamChannels;
  // The total size is the data rate of one stream times the number of streams, widened to 64 bits
  // before multiplying. A negative count gives eight stereo buffers instead.
  if (config_.streamCount >= 0) {
    streamingId_ = kit::createStreamingBuffers(
        config_.streamCount,
        static_cast<std::uint64_t>(config_.streamCount) * kit::streamDataRate(channels, rate, 2));
  } else {
    streamingId_ = kit::createStreamingBuffers(8, 8ull * kit::streamDataRate(2, kOutputRate, 2));
  }
  // Streaming voices are taken out of the total: 128 voices with 16 streams make pools of 112 and
  // 16. A negative count leaves all of them to the memory pool. The leading 0 and 1 match the pool
  // ids that SoundCoreCri::play selects.
  const std::int32_t streams = config_.streamCount < 0 ? 0 : config_.streamCount;
  memoryPool_ = kit::createVoicePool({0, v - streams, 2, rate, false, 0});
  streamingPool_ = kit::createVoicePool({1, streams, channels, kOutputRate, true, 2});
}

AudioDeviceCri::~AudioDeviceCri() {
  namespace kit = platform::audio;
  // Everything made on the kit goes before finalize, and the server callback is cleared first so
  // that no tick comes during it. The configuration data is released last, after the kit has
  // unregistered it.
  kit::freeVoicePool(streamingPool_);
  kit::freeVoicePool(memoryPool_);
  streamingPool_ = memoryPool_ = nullptr;
  kit::destroyStreamingBuffers(streamingId_);
  streamingId_ = -1;
  kit::destroyListener(listener_);
  listener_ = nullptr;
  kit::tearDownParts();
  kit::unregisterAcf();
  kit::setServerCallback(nullptr, nullptr);
  kit::finalize();
  acfHandle_.release(true);
}

void AudioDeviceCri::update() {
  if (const SoundManager* manager = SoundManager::getInstance()) {
    const math::Vector4& at = manager->listenerPosition_;
    platform::audio::setListenerPosition(listener_, at.x, at.y, at.z);
    // The angle is in degrees about the vertical axis: 0 faces +z, and 90 faces +x.
    const double radians = static_cast<double>(manager->listenerAngle_) * (2.0 * 3.14159265358979323846 / 360.0);
    const float front[3] = {static_cast<float>(std::sin(radians)), 0.0f, static_cast<float>(std::cos(radians))};
    const float up[3] = {0.0f, 1.0f, 0.0f};
    platform::audio::setListenerOrientation(listener_, front, up);
  }
  platform::audio::updateListener(listener_);
  platform::audio::executeMain();
}

SoundCore* AudioDeviceCri::createVoice() {
  return memory::createTagged<SoundCoreCri>("SoundCoreCri", memory::getCurrentAllocator(), this);
}

void AudioDeviceCri::setCategoryVolume(std::int32_t category, float volume) {
  platform::audio::setCategoryVolume(category, volume);
}

void AudioDeviceCri::setCategoryFlag(std::int32_t category, bool on) { platform::audio::setCategoryFlag(category, on); }

std::uint64_t AudioDeviceCri::getClockPosition() const {
  if (!clock_) return 0;
  std::uint64_t position = 0;
  return platform::audio::getClock(nullptr, &position) ? position : 0;
}

void AudioDeviceCri::applyBusSnapshot(const char* name, float seconds) {
  // Seconds become whole milliseconds, with the fraction cut off: 0.25 gives 250. A null name is
  // ignored here because to the kit call it means clearing, which is how clearBusSnapshot uses it.
  if (name) platform::audio::applySnapshot(name, static_cast<std::int32_t>(seconds * 1000.0f));
}

void AudioDeviceCri::clearBusSnapshot(float seconds) {
  platform::audio::applySnapshot(nullptr, static_cast<std::int32_t>(seconds * 1000.0f));
}

void AudioDeviceCri::setCategoryAisacByName(std::int32_t category, const char* control, float value) {
  if (!control) return;
  setCategoryAisac(category, platform::audio::aisacIdByName(control), value);
}

void AudioDeviceCri::setCategoryAisac(std::int32_t category, std::int32_t control, float value) {
  platform::audio::setCategoryAisac(category, control, value);
}

void AudioDeviceCri::applyBusSnapshotMs(const char* name, std::int32_t milliseconds) {
  platform::audio::applySnapshot(name, milliseconds);
}

std::int32_t AudioDeviceCri::getCueCount(const SoundData* sheet) const {
  return sheet && sheet->handle() && sheet->handle()->object() ? platform::audio::cueCount(sheet->getCueSheet()) : 0;
}

// An index with no entry gives 0, the same value as a missing sheet, so callers cannot tell the
// two apart.
std::int32_t AudioDeviceCri::getCueEntry(const SoundData* sheet, std::int32_t index) const {
  if (!sheet || !sheet->handle() || !sheet->handle()->object()) return 0;
  const platform::audio::CueInfo* cue = platform::audio::cueEntry(sheet->getCueSheet(), index);
  return cue ? cue->id : 0;
}

}  // namespace ovn::sound
