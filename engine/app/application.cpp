/*
 * Brings the engine up in the constructor and takes it down in the destructor, from memory heaps
 * and file loading through configuration, services, graphics, sound and input to effects,
 * collision and threads. The order carries the dependencies: heaps come first and go last, while
 * threads start last and stop first. Subsystems are singletons, and their pointers are tested
 * before use here, so an absent one skips its step. The game takes part through an optional table
 * of callbacks, which must be installed before construction for its creation callbacks to run. A
 * trace hook, if set, is told the name of each stage as it completes.
 */
#include "engine/app/application.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/app/boot_config.h"
#include "engine/app/boot_task.h"
#include "engine/app/config.h"
#include "engine/app/cpad.h"
#include "engine/app/frame_loop.h"
#include "engine/app/net_config.h"
#include "engine/app/resource_path_resolver.h"
#include "engine/app/thread_manager.h"
#include "engine/app/timer.h"
#include "engine/app/window_settings.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/date_time.h"
#include "engine/core/error_message.h"
#include "engine/core/load/live_streaming.h"
#include "engine/core/load/loader.h"
#include "engine/core/localisation.h"
#include "engine/core/memory.h"
#include "engine/core/random.h"
#include "engine/core/region.h"
#include "engine/core/unicode_helper.h"
#include "engine/diag/imgui_manager.h"
#include "engine/diag/mindows.h"
#include "engine/effect/effect_graph.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_resource_manager.h"
#include "engine/input/controller.h"
#include "engine/input/game_keyboard.h"
#include "engine/input/input_device.h"
#include "engine/input/touch_device.h"
#include "engine/model/model_draw.h"
#include "engine/online/msg_dialog.h"
#include "engine/online/system_services.h"
#include "engine/online/user_service.h"
#include "engine/online/user_service_manager.h"
#include "engine/online/word_filter.h"
#include "engine/postfx/post_effect.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/graphics_heap.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/render_manager.h"
#include "engine/sound/sound_manager.h"
#include "engine/text/d2a_manager.h"
#include "engine/text/font.h"

namespace ovn {
namespace {

// Set at the start of the constructor and cleared at the end of the destructor, so code called
// from either can already, or still, reach the application.
Application* current = nullptr;
// These hooks are globals rather than members so that they can be installed before an Application
// exists. They are atomic because they may be read on a thread other than the one that set them.
std::atomic<Application::TraceHook> traceHook{nullptr};
std::atomic<const Application::GameServices*> gameServices{nullptr};
std::atomic<Application::NoticeEcho> noticeEcho{nullptr};

constexpr std::int32_t kTimerFps = 30;
constexpr std::int32_t kRandomModulus = 32767;
constexpr std::int32_t kRegionCount = 5;
constexpr std::int32_t kCaptureScale = 4;
constexpr std::int32_t kRenderCommandEntries = 0xA000;
constexpr std::int32_t kModelDrawCommandBytes = 0x7E8000;
constexpr std::int32_t kDrawHelperCommandBytes = 0x7E8000;
constexpr std::int32_t kDrawHelperVertexBytes = 0x1000000;
constexpr std::uint32_t kEffectEmitters = 1024;
constexpr std::uint32_t kEffectParticles = 4096;
constexpr std::uint32_t kEffectRequests = 384;
constexpr int kCollectionPasses = 20;
constexpr int kFinalCollectionPasses = 6;

void trace(const char* step) {
  // The hook is loaded once into a local, so a concurrent change to null cannot fall between the
  // test and the call.
  if (Application::TraceHook hook = traceHook.load()) hook(step);
}

const Application::GameServices& services() {
  // Standing in an empty table means callers test the one callback they need and not the table as
  // well.
  static const Application::GameServices none;
  const Application::GameServices* installed = gameServices.load();
  return installed ? *installed : none;
}

// The error list's debug-print hook: the debug overlay shows the notices
// while "DrawErrorMessage" is on (this program has no debug overlay); the
// entry point's echo sees every notice.
void printNotice(const char* text, std::uint32_t index, std::uint32_t color) {
  if (Application::NoticeEcho echo = noticeEcho.load()) echo(text, index, color);
}

// The error list's listing hook (the reporting thread): while
// "DrawErrorMessage" is on, each new notice goes to the UI bridge's log.
void logNotice(const char* text, std::uint32_t index, std::uint32_t color) {
  // The switch is read for each notice, so turning it on or off takes effect without reinstalling
  // the hook.
  if (!Config::isSwitchOn(Config::kDrawErrorMessage)) return;
  if (ImguiManager* bridge = ImguiManager::instance_) bridge->addLogLine(text, index, static_cast<std::int32_t>(color));
}

// The post-effect chain sits above the renderer: the render manager's
// set-up creates it and the render manager's destruction destroys it.
void createPostEffect(std::int32_t finalVariantMask) { PostEffect::create(finalVariantMask); }

// Call with true before the render manager's setup and with false only after its destruction,
// since those two are what use the hooks.
void installPostEffectChain(bool install) {
  RenderManager::hooks.createPostEffect = install ? &createPostEffect : nullptr;
  RenderManager::hooks.destroyPostEffect = install ? &PostEffect::destroy : nullptr;
}

// Runs a fixed number of collection passes, and nothing at all once the loader is gone. The
// destructor calls it after groups of services have been destroyed.
void collect(int passes) {
  Loader* loader = Loader::getInstance();
  if (!loader) return;
  for (int i = 0; i < passes; ++i) loader->collect(true);
}

}  // namespace

void Application::setTraceHook(TraceHook hook) { traceHook.store(hook); }
// Keeps the pointer, not a copy: the table must stay alive until the destructor has made its last
// callback.
void Application::setGameServices(const GameServices* services) { gameServices.store(services); }
void Application::setNoticeEcho(NoticeEcho echo) { noticeEcho.store(echo); }
Application* Application::getInstance() { return current; }

// The limit is 64 or 256 models. It is not remembered here, so a call before ModelDraw exists has
// no effect.
void Application::setModelDrawLimit(bool limited) {
  if (ModelDraw* modelDraw = ModelDraw::getInstance()) modelDraw->modelLimit_.store(limited ? 64 : 256);
}

// Window size and render size are kept apart, so the image can be drawn at a size other than the
// window's. Null settings leave the defaults of DeviceParams in place.
Application::DeviceParams Application::computeDeviceParams(const WindowSettings* settings, bool captureMode) {
  DeviceParams params;
  if (settings) {
    params.windowWidth = static_cast<std::uint32_t>(settings->getScreenWidth());
    params.windowHeight = static_cast<std::uint32_t>(settings->getScreenHeight());
    params.renderWidth = params.windowWidth;
    params.renderHeight = params.windowHeight;
    if (settings->getWindowMode() == 1) {
      // Window mode 1 renders at 16:9 whatever the window height: a 2560 x 1600 window renders
      // 2560 x 1440. The cast drops any fraction, so a width of 1366 gives 768.375 and then 768.
      params.renderHeight = static_cast<std::uint32_t>(static_cast<float>(params.windowWidth) * 0.0625f * 9.0f);
    }
  }
  // Comes after the window sizes so that capture overrides the render size alone; the window keeps
  // its own size.
  if (captureMode) {
    params.renderWidth = kDefaultWidth * kCaptureScale;
    params.renderHeight = kDefaultHeight * kCaptureScale;
  }
  return params;
}

Application::TextEntrySwitches Application::computeTextEntrySwitches(std::int32_t languageIndex) {
  TextEntrySwitches switches;
  // Indices 0, 13, 14 and 15 give 0, 1, 0 and the rest give 0, 0, 1, so exactly one of the second
  // and third switches is on.
  const bool second = languageIndex == 0 || languageIndex == 13 || languageIndex == 14 || languageIndex == 15;
  switches.first = 0;
  switches.second = second ? 1 : 0;
  switches.third = second ? 0 : 1;
  return switches;
}

std::int32_t Application::computePadLayout(std::int32_t languageIndex) {
  // Index 15 shares its text-entry switches with 13 and 14 but not this layout: it returns 0.
  return languageIndex == 13 || languageIndex == 14 ? 1 : 0;
}

sound::AudioDeviceConfig Application::bootAudioConfig() {
  sound::AudioDeviceConfig config;
  config.voiceCount = 71;
  config.serverFrequency = 60.0f;
  // snprintf bounds the copy to the config's array and always terminates it; a longer name would
  // be cut short.
  std::snprintf(config.acfName, sizeof config.acfName, "%s", "vask.acf");
  std::snprintf(config.busSettingName, sizeof config.busSettingName, "%s", "VASK_BUSS");
  config.kitScale = 1.0f;
  config.streamCount = 7;
  config.streamChannels = 6;
  config.limitA = 16;
  config.limitB = 12;
  config.limitC = 8;
  config.limitD = 1536;
  config.maxSamplingRate = 96000;
  config.limitE = 64;
  return config;
}

void Application::createHeaps() {
  // The loop index is also the heap's number, so kHeapDefault and kHeapGraphics must stay in step
  // with the order of kHeapSizes and kHeapNames.
  for (std::int32_t i = 0; i < kHeapCount; ++i) memory::createHeap(kHeapSizes[i], i, kHeapNames[i]);
  memory::setCurrentAllocator(memory::getHeap(kHeapDefault));
  trace("heaps");
}

Application::Application(std::int32_t seed) {
  current = this;
  // 1-2: heaps, the loader with the resource path resolver, rooted at the
  // working directory.
  createHeaps();
  // The debug tools' UI bridge, before anything can report a notice to it.
  ImguiManager::createInstance();
  ImguiManager::initialize();
  Loader::create();
  if (Loader* loader = Loader::getInstance()) {
    installResourcePathResolver(*loader);
    char directory[1024];
    // One byte is held back for the slash: at most 1022 characters fit with their terminator, and
    // the slash then brings the string to exactly 1024 bytes. If getcwd fails, no root is added
    // and start-up goes on.
    if (getcwd(directory, sizeof directory - 1)) {
      const std::size_t length = std::strlen(directory);
      // The length test guards the index length - 1. A directory of "/" already ends in a slash
      // and is kept as it is.
      if (length == 0 || directory[length - 1] != '/') std::strcat(directory, "/");
      loader->addRoot(directory);
    }
  }
  trace("Loader");
  // 3-5: the configuration files.
  BootConfig::createInstance();
  BootConfig* boot = BootConfig::getInstance();
  if (boot) boot->load(kBootConfigPath);
  trace("BootConfig");
  Config::createInstance();
  trace("Config");
  NetConfig::createInstance();
  trace("NetConfig");
  // 6: the application's pack archive; loose files unless packs only.
  if (Loader* loader = Loader::getInstance()) {
    pack = loader->mountPack(kPackPath, kPackTablePath);
    // Without a boot configuration, loose files are allowed.
    loader->setLooseFileMode(!(boot && boot->isPackOnly()));
  }
  trace("pack");
  // 7-10.
  if (services().createAddContentManager) services().createAddContentManager();
  trace("AddContentManager");
  startPerformanceClock();
  Timer::create(kTimerFps);
  trace("Timer");
  // A seed of 0 or more makes the random sequence repeatable; a negative one takes the clock,
  // reduced to 0..32766.
  setRandomSeed(seed >= 0 ? static_cast<std::uint32_t>(seed)
                     : static_cast<std::uint32_t>(std::time(nullptr) % kRandomModulus));
  // 11: the user services and the system services.
  UserServiceManager::createInstance();
  trace("UserServiceManager");
  jux::userservice::UserServiceWin32::createInstance();
  trace("UserService");
  jux::userservice::QdrSystem::createInstance();
  LiveStreaming::create();
  trace("LiveStreaming");
  jux::SystemService::createInstance();
  jux::SharePlay::createInstance();
  jux::network::WordFilter::createInstance();
  // 12-13: region and language (the store client's; 16 and above leave the
  // index), and the text-entry switches.
  if (boot && boot->region() < kRegionCount) setRegion(boot->region());
  if (jux::userservice::UserService* users = jux::userservice::UserService::getInstance()) {
    const std::int32_t language = users->language();
    if (language >= 0 && language < 16) setLanguageIndex(static_cast<std::uint32_t>(language));
  }
  // Must follow the language step above, because the switches are worked out from the index it may
  // have just set.
  if (services().setTextEntrySwitches) services().setTextEntrySwitches(computeTextEntrySwitches(getLanguageIndex()));
  trace("switches");
  // 14: the graphics device on heap 1, its sizes, its window.
  graphics::initializeAllocator(memory::getHeap(kHeapGraphics));
  GraphicsDevice::create();
  WindowSettings* windowSettings = WindowSettings::getInstance();
  const DeviceParams params = computeDeviceParams(windowSettings, boot && boot->isCaptureMode());
  // A reference to the context's own settings, so the sizes written here stay there for later
  // readers as well as going to initialize.
  GraphicsSettings& settings = GraphicsContext::getSettings();
  settings.displayWidth = params.windowWidth;
  settings.displayHeight = params.windowHeight;
  settings.renderWidth = params.renderWidth;
  settings.renderHeight = params.renderHeight;
  if (GraphicsDevice* device = GraphicsDevice::getInstance()) device->initialize(settings);
  GraphicsDevice::setActivateCallback(&WindowSettings::onActivate);
  trace("GraphicsDevice");
  // 15-16.
  RenderManager::create();
  DrawHelper::create();
  UnicodeHelper::create();
  Font::create();
  if (Font* font = Font::getInstance()) font->addDebugItems(nullptr);
  D2aManager::create();
  trace("RenderManager");
  sound::SoundManager::createInstance();
  if (sound::SoundManager* sound = sound::SoundManager::getInstance()) {
    sound->initDevice(bootAudioConfig());
    sound->setMasterVolume(1.0f);
  }
  if (services().createSoundStream) services().createSoundStream();
  trace("SoundManager");
  // Also depends on the language index set earlier, so it cannot move above the language step.
  CPAD::create(computePadLayout(getLanguageIndex()));
  TouchDevice::create();
  trace("CPAD");
  // 17: the window settings' input and quality switches.
  if (windowSettings) {
    if (InputDevice* input = InputDevice::getInstance()) input->setBackgroundInput(windowSettings->getEnableBackgroundInput());
    if (RenderManager* render = RenderManager::getInstance()) {
      // Low-quality models also switch cascaded shadows off.
      render->cascadedShadows_ = windowSettings->getLowQualityModel() ? 0 : 1;
    }
  }
  // 18-21.
  ModelDraw::create(boot && boot->isCaptureMode());
  trace("ModelDraw");
  // Must precede setup below, which creates the post-effect chain through this hook; installed
  // later, the chain would not be created.
  installPostEffectChain(true);
  if (RenderManager* render = RenderManager::getInstance()) {
    RenderManager::SetupParams setup;
    setup.commandBufferSize = kRenderCommandEntries;
    render->setup(setup, "", -1);
  }
  trace("RenderManager::setup");
  if (DrawHelper* helper = DrawHelper::getInstance()) helper->init(kDrawHelperCommandBytes, kDrawHelperVertexBytes);
  if (ModelDraw* modelDraw = ModelDraw::getInstance()) modelDraw->initCommandBuffer(kModelDrawCommandBytes);
  trace("command storage");
  // 22: input devices and the error list with its print hook.
  Controller::create();
  GameKeyboard::create();
  ErrorMessage::create();
  if (ErrorMessage* list = ErrorMessage::instance_) {
    // The first hook feeds the entry point's echo and the second the UI log, so a notice can reach
    // either one without the other.
    list->drawCallback_ = &printNotice;
    list->listedCallback_ = &logNotice;
  }
  trace("ErrorMessage");
  // 23: the message dialog (the user service's overlay set-up comes with the
  // user services).
  MsgDialog::createInstance();
  trace("MsgDialog");
  // The system service's screenshot set-up and power setting (both nothing
  // on this platform).
  if (jux::userservice::QdrSystem* system = jux::userservice::QdrSystem::getInstance()) {
    const bool overlay = boot && boot->isScreenShotOverlay();
    // The position is the render size less 480 by 272: 1920 x 1080 gives 1440, 808. Going through
    // a signed type first lets a width of 320 give -160 instead of wrapping to a huge unsigned
    // value.
    system->setOverlay(boot && boot->isScreenShot() ? 1 : 0, overlay ? "resource/target/win/icon/overlay1.png" : "",
                       static_cast<std::int16_t>(static_cast<std::int32_t>(params.renderWidth) - 480),
                       static_cast<std::int16_t>(static_cast<std::int32_t>(params.renderHeight) - 272));
    system->setOverlayShown(boot && boot->isPowerMode());
  }
  // 24-25.
  EffectManager::create(kEffectEmitters, kEffectParticles, kEffectRequests, false);
  effect::EffectResourceManager::create(2048, 2048, 256, 0x8000, 0, 256, 0);
  // Effects follow the game's models and build its external models; emitters
  // of selection switch 0 start, those of switch 1 stay off and their images
  // load no textures; low-quality models load the effects' "_switch" files.
  if (EffectManager* effects = EffectManager::getInstance()) {
    // The callbacks go through as the table holds them, without a test here, so a game that
    // installed no table passes on that table's defaults.
    effects->setModelCallbacks(services().effectBoneMatrix, services().effectRootMatrix);
    setEffectModelFactory(services().effectModelFactory);
    effects->emitterSystem().setSelectionSwitch(0, true);
    effects->emitterSystem().setSelectionSwitch(1, false);
    effects->setSwitchLoadForce(windowSettings && windowSettings->getLowQualityModel());
  }
  // Absolute effect graph time runs at the frame timer's rate.
  effect::setFramesPerSecondQuery([]() -> std::int32_t {
    // The timer is looked up on each query rather than captured, so the query can outlive it; with
    // no timer the rate falls back to 30, the same as kTimerFps.
    const FPSTimer* timer = FPSTimer::getInstance();
    return timer ? timer->fps() : 30;
  });
  trace("EffectManager");
  jux::CollisionManager::create();
  trace("CollisionManager");
  // 26-27.
  createSystemThreads();
  // Threads start only now, when the subsystems created above are in place for them to use.
  if (ThreadManager* threads = ThreadManager::getInstance()) threads->start();
  trace("start threads");
}

void Application::createSystemThreads() {
  // The qualified name selects the namespace function; without ovn:: this method would call itself
  // without end.
  ovn::createSystemThreads();
  trace("system threads");
}

// Takes the subsystems down in stages rather than as an exact mirror of the constructor. What
// later stages still need, such as the loader, the configuration and the heaps, is kept until near
// the end.
Application::~Application() {
  // 2-4: the threads, the task tree, the distribution threads, SystemInfo,
  // the timer.
  destroySystemThreads();
  trace("system threads");
  Timer::destroy();
  trace("Timer");
  // 5-7.
  destroyAllDatabases();
  trace("databases");
  // 6: the system services and the user services; a save still in flight
  // ends first.
  jux::network::WordFilter::destroyInstance();
  jux::SharePlay::destroyInstance();
  jux::SystemService::destroyInstance();
  if (jux::userservice::UserService* users = jux::userservice::UserService::getInstance()) users->onShutdown();
  jux::userservice::UserServiceWin32::destroyInstance();
  trace("UserService");
  jux::userservice::QdrSystem::destroyInstance();
  LiveStreaming::destroy();
  trace("LiveStreaming");
  UserServiceManager::destroyInstance();
  trace("UserServiceManager");
  // The loader, the graphics device and the heaps still exist here, so releasing resources can
  // still rely on them.
  collect(kCollectionPasses);
  // 8-9.
  jux::CollisionManager::destroy();
  ErrorMessage::destroy();
  Controller::destroy();
  MsgDialog::destroyInstance();
  effect::EffectResourceManager::destroyInstance();
  EffectManager::destroyInstance();
  // The factory and the query below are set globally, not on the manager, so destroying the
  // manager does not remove them; they are cleared separately.
  setEffectModelFactory(nullptr);
  effect::setFramesPerSecondQuery(nullptr);
  ModelDraw::destroy();
  trace("services");
  collect(kCollectionPasses);
  // 10: the renderer and the window.
  CPAD::destroy();
  TouchDevice::destroy();
  if (services().destroySoundStream) services().destroySoundStream();
  if (sound::SoundManager* sound = sound::SoundManager::getInstance()) {
    // Stops stream groups 0 to 4 while the device is still running; shutting the device down comes
    // after.
    for (std::int32_t group = 0; group <= 4; ++group) sound->streams().stopGroup(group, 0.0f, true);
    sound->shutdownDevice();
  }
  sound::SoundManager::destroyInstance();
  trace("SoundManager");
  D2aManager::destroy();
  Font::destroy();
  UnicodeHelper::destroy();
  DrawHelper::destroy();
  RenderManager::destroy();
  // Cleared only after the render manager is destroyed, because its destruction calls the hook
  // that destroys the post-effect chain.
  installPostEffectChain(false);
  GameKeyboard::destroy();
  GraphicsDevice::destroy();
  graphics::finalizeAllocator();
  trace("GraphicsDevice");
  // 11-12.
  BootConfig::destroyInstance();
  NetConfig::destroyInstance();
  // Config outlives the error list destroyed above, since logNotice reads a Config switch whenever
  // a notice is listed. The UI bridge it writes to goes later still.
  Config::destroyInstance();
  ImguiManager::finalize();
  ImguiManager::destroyInstance();
  Mindows::destroyInstance();
  if (services().destroyAddContentManager) services().destroyAddContentManager();
  trace("configuration");
  if (Loader* loader = Loader::getInstance()) {
    // The pack may never have been mounted, hence the test. Unmounting needs the loader, and the
    // last collection passes follow while it still exists.
    if (pack) loader->unmountPack(pack);
    pack = nullptr;
    collect(kFinalCollectionPasses);
  }
  Loader::destroy();
  trace("Loader");
  // 13.
  memory::setCurrentAllocator(nullptr);
  // Runs from the highest number down, the reverse of creation.
  for (std::int32_t i = kHeapCount - 1; i >= 0; --i) memory::destroyHeap(i);
  trace("heaps");
  // If another Application has been constructed since, current refers to that one and is left
  // alone.
  if (current == this) current = nullptr;
}

}  // namespace ovn
