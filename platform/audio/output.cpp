/*
 * Opens an SDL audio device and wraps it as an Output whose write pushes mixed blocks into SDL's
 * queue. openOutput starts the audio subsystem, and the returned object takes over both it and the
 * device, closing them when destroyed.
 */
#include "platform/audio/output.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace platform::audio {

namespace {

// 48000 bytes, or 12000 stereo frames of 4 bytes.
constexpr Uint32 kMaxQueuedBytes = kMixRate * 4 / 4;

class SdlOutput final : public Output {
 public:
  // SDL opens a device paused, so it is started here.
  explicit SdlOutput(SDL_AudioDeviceID device) : device_(device) { SDL_PauseAudioDevice(device_, 0); }
  ~SdlOutput() override {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  void write(const std::int16_t* interleaved, std::uint32_t frames) override {
    // The test comes before queueing, so the queue may pass the limit by one block.
    if (SDL_GetQueuedAudioSize(device_) > kMaxQueuedBytes) return;
    SDL_QueueAudio(device_, interleaved, frames * 4);
  }

 private:
  SDL_AudioDeviceID device_;
};

}  // namespace

std::unique_ptr<Output> openOutput(std::string* reason) {
  const char* asked = std::getenv("OVN_AUDIO_OUTPUT");
  if (asked && std::strcmp(asked, "null") == 0) {
    if (reason) reason->clear();
    return nullptr;
  }
  // Sound servers first; ALSA only with a sound card, since without one the
  // ALSA library prints its failures itself. SDL_AUDIODRIVER still rules.
  if (!std::getenv("SDL_AUDIODRIVER")) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, ::access("/dev/snd", F_OK) == 0 ? "pipewire,pulseaudio,alsa" : "pipewire,pulseaudio");
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (reason) *reason = std::string("no audio driver: ") + SDL_GetError();
    return nullptr;
  }
  SDL_AudioSpec want;
  std::memset(&want, 0, sizeof want);
  want.freq = static_cast<int>(kMixRate);
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  SDL_AudioSpec have;
  // With no changes allowed, SDL converts to the device's own format itself, so have needs no
  // check.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    if (reason) *reason = std::string("no audio device: ") + SDL_GetError();
    // The error text is read before the subsystem is shut down.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  if (reason) reason->clear();
  return std::make_unique<SdlOutput>(device);
}

}  // namespace platform::audio
