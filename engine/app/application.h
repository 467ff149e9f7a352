#pragma once
// Application: the object whose constructor brings every engine service up
// in a fixed order and whose destructor takes them down in another fixed
// order (see application.cpp for both lists).
//
// The entry point creates it once, after the window settings and before
// the frame loop's thread starts, and destroys it after the frame loop has
// ended and the main window is gone. Almost every service is a singleton
// owned by its own class; the application fixes only the order, the
// arguments and the few values computed here (the heaps, the graphics
// device's window and render sizes, the text-entry switches).
//
// Services of the game (the downloadable-content manager, the text-entry
// switches of the game's widgets and menus, the databases) are reached
// through what the game installs (setGameServices, BootTask::setGameSteps)
// before constructing the application: the engine never includes game code.
//
// Threads: construction and destruction run on the process's first thread.
// Construction ends by starting the ThreadManager's threads; destruction
// begins by stopping them.

#include <cstdint>

#include "engine/effect/effect_load.h"
#include "engine/effect/effect_manager.h"
#include "engine/sound/audio_device.h"

namespace ovn {

class PackFile;
class WindowSettings;

class Application {
public:
  // Heap indices and sizes (bytes; recorded, not enforced).
  enum Heap : std::int32_t { kHeapDefault, kHeapGraphics, kHeapSound, kHeapCollision, kHeapScript, kHeapCount };
  static constexpr std::uint64_t kHeapSizes[kHeapCount] = {0x4B000000ull - 0x2B400000ull, 0x1F400000ull,
                                                          0x8000000ull, 0x2000000ull, 0x1000000ull};
  static constexpr const char* kHeapNames[kHeapCount] = {"Default", "Graphics", "Sound", "Collision", "Script"};
  static constexpr const char* kPackPath = "resource/target/win/pack/mount/retail/archive.pk";
  static constexpr const char* kPackTablePath = "resource/target/win/pack/mount/retail/archive.pkh";
  static constexpr const char* kBootConfigPath = "resource/common/boot_config.ini";
  static constexpr const char* kConfigPath = "resource/common/config.ini";
  static constexpr const char* kOverlayImagePath = "resource/target/win/icon/overlay1.png";
  static constexpr std::uint32_t kDefaultWidth = 1920;
  static constexpr std::uint32_t kDefaultHeight = 1080;

  // The graphics device's window and render sizes.
  struct DeviceParams {
    std::uint32_t windowWidth = kDefaultWidth;
    std::uint32_t windowHeight = kDefaultHeight;
    std::uint32_t renderWidth = kDefaultWidth;
    std::uint32_t renderHeight = kDefaultHeight;
    bool operator==(const DeviceParams&) const = default;
  };
  // Window size from the window settings; render size the window size,
  // except in exclusive full screen (window mode 1): W x floor(W x 9 / 16);
  // with captureMode the default size times 4 whatever the window. Without
  // window settings only the capture multiplication applies.
  static DeviceParams computeDeviceParams(const WindowSettings* settings, bool captureMode);

  // The three start-up switches of the text-entry widgets and menus: the
  // first 0, the second on for the languages 0, 13, 14 and 15, the third its
  // opposite.
  struct TextEntrySwitches {
    std::int32_t first = 0;
    std::int32_t second = 0;
    std::int32_t third = 1;
  };
  static TextEntrySwitches computeTextEntrySwitches(std::int32_t languageIndex);

  // The pad layer's layout variant: 1 (confirm and cancel on the other face
  // buttons) for the languages 13 and 14 ("cn", "tw"), 0 for every other.
  static std::int32_t computePadLayout(std::int32_t languageIndex);

  // The audio device's boot record: 71 voices (7 of them streams of up to 6
  // channels), the "vask.acf" configuration with the "VASK_BUSS" bus
  // setting, sampling rates up to 96000 Hz.
  static sound::AudioDeviceConfig bootAudioConfig();

  // The game's services the application creates and destroys. Every member
  // may be null.
  struct GameServices {
    void (*createAddContentManager)() = nullptr;
    void (*destroyAddContentManager)() = nullptr;
    void (*setTextEntrySwitches)(const TextEntrySwitches& switches) = nullptr;
    // What played effects follow on the game's models, and the model
    // instances of external-model effect images; installed into the effect
    // manager when it is created.
    EffectManager::BoneMatrixCallback effectBoneMatrix = nullptr;
    EffectManager::RootMatrixCallback effectRootMatrix = nullptr;
    EffectModelFactory effectModelFactory = nullptr;
    // The game's sound stream, made right after the engine sound manager
    // (before the game sound manager's first frame) and ended before it.
    void (*createSoundStream)() = nullptr;
    void (*destroySoundStream)() = nullptr;
  };
  // services must outlive the installation; null removes it.
  static void setGameServices(const GameServices* services);

  // Each step of the construction and destruction is reported by name to
  // the trace hook when one is installed (tests compare the order).
  using TraceHook = void (*)(const char* step);
  static void setTraceHook(TraceHook hook);
  // Sees every notice of the error list each frame, on the thread that
  // updates the list (the entry point echoes new ones on standard error).
  using NoticeEcho = void (*)(const char* text, std::uint32_t index, std::uint32_t color);
  static void setNoticeEcho(NoticeEcho echo);

  // Brings every service up and starts the threads. seed seeds the
  // engine's random generator (random.h); negative: the time of day.
  explicit Application(std::int32_t seed = -1);
  // Stops the threads and takes every service down.
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static Application* getInstance();

  // The models the model drawer queues a frame: 64 when limited, 256
  // otherwise. Nothing without a model drawer.
  static void setModelDrawLimit(bool limited);

  PackFile* pack = nullptr;
  void* instance = nullptr;  // stored by the entry point

private:
  void createHeaps();
  void createSystemThreads();
};

}  // namespace ovn
