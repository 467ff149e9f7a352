/*
 * Checks the start-up and shutdown of Application, and the values it computes before any device
 * exists. The first three tests call static functions that turn window settings and a language
 * index into sizes, text-entry switches and a pad layout. The last test builds the whole
 * application, inspects the singletons it leaves behind, deletes it and inspects them again. Two
 * hooks feed that test: a trace function that records each named step, and a table of game
 * services whose callbacks write to file-level counters. Both must be installed before
 * construction and stay installed until the application is deleted, because shutdown reports
 * through them too.
 */
#include "engine/app/application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/boot_task.h"
#include "engine/app/cpad.h"
#include "engine/app/root_task.h"
#include "engine/app/thread_manager.h"
#include "engine/sound/sound_manager.h"
#include "platform/audio/audio.h"
#include "engine/app/window_settings.h"
#include "engine/core/load/loader.h"
#include "engine/core/localisation.h"
#include "engine/core/memory.h"
#include "engine/effect/effect_emitter_system.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_resource_manager.h"
#include "engine/input/touch_device.h"
#include "engine/model/model_draw.h"
#include "engine/online/msg_dialog.h"
#include "engine/online/system_services.h"
#include "engine/postfx/post_effect.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/light/lens_flare_manager.h"
#include "engine/render/resource/resolve_texture.h"
#include "platform/store/store_session.h"
#include "platform/store/user.h"
#include "platform/window/desktop.h"
#include "tests/support/temp_directory.h"

namespace ovn {
namespace {

// The trace hook is a plain function pointer and carries no context, so it finds the test's vector
// through this pointer. recordStep doesn't check it for null, so it has to be set before the hook
// is installed and cleared only after the hook is removed.
std::vector<std::string>* steps = nullptr;
void recordStep(const char* step) { steps->push_back(step); }

// Written by the callbacks in kServices. The two counters are reset at the start of the lifetime
// test, so its final counts cover one application only.
Application::TextEntrySwitches seenSwitches;
int addContentCreated = 0;
int addContentDestroyed = 0;

// These three return null because the test only compares their addresses, to see that the
// application passed the game's callbacks on to the effect code.
const math::Matrix4* modelRoot(const void*) { return nullptr; }
const math::Matrix4* modelBone(const void*, std::uint32_t, std::int32_t) { return nullptr; }
EffectModelObject* noModel() { return nullptr; }

// Filled once by a lambda called on the spot, which lets the table be const. It has static
// lifetime, so the pointer given to setGameServices stays valid for as long as it is installed.
// The lambdas capture nothing and reach their results through the file-level variables.
const Application::GameServices kServices = [] {
  Application::GameServices services;
  services.effectBoneMatrix = &modelBone;
  services.effectRootMatrix = &modelRoot;
  services.effectModelFactory = &noModel;
  services.createAddContentManager = [] { ++addContentCreated; };
  services.destroyAddContentManager = [] { ++addContentDestroyed; };
  services.setTextEntrySwitches = [](const Application::TextEntrySwitches& s) { seenSwitches = s; };
  return services;
}();

// Which of the post-effect chain and the renderer's calls into it exist: the
// chain, the render manager's two, the resize, flag byte, exposure reset,
// colour-filter clear and lens-flare occlusion calls.
std::vector<bool> postEffectChainParts() {
  // The order matches the comment above. Callers compare the result with eight equal values, so an
  // entry added here also needs the count changed in both comparisons of the lifetime test.
  return {PostEffect::getInstance() != nullptr,
          RenderManager::hooks.createPostEffect != nullptr,
          RenderManager::hooks.destroyPostEffect != nullptr,
          GraphicsContext::resizeHooks.recreatePostEffectTargets != nullptr,
          ResolveTexture::hooks.postEffectFlags != nullptr,
          RenderConfig::hooks.resetExposure != nullptr,
          RenderConfig::hooks.requestColorFilterClear != nullptr,
          LensFlareManager::hooks.isPointOccluded != nullptr};
}

TEST(ApplicationSizes, RenderSizeFollowsTheWindowModeAndCaptureMode) {
  struct Case {
    std::int32_t mode;
    std::int32_t width;
    std::int32_t height;
    bool capture;
    Application::DeviceParams expected;
  };
  // In each expected value the first pair is the window size and the second the render size. Mode
  // 1 derives the render height from the width at 16:9: 1600 gives 900, and 1000 gives 562.5, cut
  // to 562, even though the window is only 500 high. Mode 0 keeps the window's own 1200. Capture
  // mode renders at 7680x4320 whatever the window size.
  const Case cases[] = {
      {1, 2560, 1440, false, {2560, 1440, 2560, 1440}},
      {1, 1600, 1200, false, {1600, 1200, 1600, 900}},
      {1, 1000, 500, false, {1000, 500, 1000, 562}},
      {0, 1600, 1200, false, {1600, 1200, 1600, 1200}},
      {2, 1280, 720, true, {1280, 720, 7680, 4320}},
  };
  test::TempDirectory dir;
  for (const Case& c : cases) {
    // The file is rewritten for each case with tab-separated keys and CRLF line ends, and a new
    // WindowSettings is then built from it.
    const std::string text = "WindowMode\t" + std::to_string(c.mode) + "\r\nScreenWidth\t" + std::to_string(c.width) +
                             "\r\nScreenHeight\t" + std::to_string(c.height) + "\r\n";
    ASSERT_TRUE(dir.writeFile("win_config.ini", text));
    const std::string path = dir.join("win_config.ini");
    WindowSettings settings(path.c_str());
    EXPECT_EQ(Application::computeDeviceParams(&settings, c.capture), c.expected) << c.width << "x" << c.height;
  }
  // Without settings both pairs are 1920x1080; capture mode changes only the render pair.
  const Application::DeviceParams none{1920, 1080, 1920, 1080};
  EXPECT_EQ(Application::computeDeviceParams(nullptr, false), none);
  const Application::DeviceParams capture{1920, 1080, 7680, 4320};
  EXPECT_EQ(Application::computeDeviceParams(nullptr, true), capture);
}

TEST(ApplicationSwitches, TextEntrySwitchesFollowTheLanguage) {
  for (std::int32_t language = 0; language < 16; ++language) {
    // Languages 0, 13, 14 and 15 turn the second switch on and the others turn the third on, so
    // exactly one of the two is set for each index. The first stays 0 throughout.
    const bool second = language == 0 || language == 13 || language == 14 || language == 15;
    const Application::TextEntrySwitches s = Application::computeTextEntrySwitches(language);
    EXPECT_EQ(s.first, 0);
    EXPECT_EQ(s.second, second ? 1 : 0) << language;
    EXPECT_EQ(s.third, second ? 0 : 1) << language;
  }
}

TEST(ApplicationSwitches, PadLayoutFollowsTheLanguage) {
  // US English ("us") is language 1 and keeps layout 0; the confirm and
  // cancel buttons trade places for "cn" and "tw" only.
  ASSERT_STREQ(languageSuffix(1), "_us");
  // Index 15 shows that this rule is separate from the text-entry one: it turns the second switch
  // on there but keeps layout 0 here.
  for (std::int32_t language = 0; language < 16; ++language) {
    EXPECT_EQ(Application::computePadLayout(language), language == 13 || language == 14 ? 1 : 0) << language;
  }
}

// The whole start-up and shutdown as the entry point runs them, in an empty
// working directory: no game data, so every file is missing.
TEST(ApplicationLifetime, ServicesComeUpAndGoDownInTheirOrder) {
  // dir is declared before inDir so that it outlives the scope that uses its path.
  test::TempDirectory dir;
  test::CurrentDirectoryScope inDir(dir.path());
  platform::window::resetDesktop();
  resetBootFlags();
  std::vector<std::string> trace;
  steps = &trace;
  addContentCreated = 0;
  addContentDestroyed = 0;
  // Installed only now that steps points at the trace, since construction reports its first step
  // at once.
  Application::setTraceHook(&recordStep);
  Application::setGameServices(&kServices);
  // The user service reports the store client's language ("tchinese" is
  // 14), which the language index takes.
  const std::int32_t language = getLanguageIndex();
  // Index 0 has pad layout 0, so the later isConfirmSwapped check can pass only if construction
  // replaced it with the store's 14, which has layout 1.
  setLanguageIndex(0);
  ASSERT_TRUE(platform::store::start());
  platform::store::setGameLanguage("tchinese");

  // Construction changes the selection switches, which belong to the class and not to an instance,
  // so the mask is kept here and put back at the end.
  const std::uint64_t selection = EffectEmitterSystem::selectionMask();

  // Allocated by hand so that the test decides when shutdown runs and can look at the singletons
  // both before and after it.
  auto* application = new Application();
  EXPECT_EQ(Application::getInstance(), application);
  // The effect managers exist, with the game's model callbacks and model
  // factory, selection switch 0 on and 1 off, and (no window settings) the
  // full-quality effect files.
  ASSERT_NE(EffectManager::getInstance(), nullptr);
  EXPECT_EQ(EffectManager::getInstance()->boneMatrixCallback(), &modelBone);
  EXPECT_EQ(EffectManager::getInstance()->rootMatrixCallback(), &modelRoot);
  EXPECT_EQ(getEffectModelFactory(), &noModel);
  EXPECT_FALSE(EffectManager::getInstance()->switchLoadForce());
  EXPECT_NE(effect::EffectResourceManager::getInstance(), nullptr);
  EXPECT_TRUE(EffectEmitterSystem::selectionSwitchOn(0));
  EXPECT_FALSE(EffectEmitterSystem::selectionSwitchOn(1));
  // Ties each heap index to its name; a change in the order of creation or of kHeapNames alone
  // fails here.
  for (std::int32_t i = 0; i < Application::kHeapCount; ++i) {
    EXPECT_STREQ(memory::getHeap(i)->name(), Application::kHeapNames[i]) << i;
  }
  EXPECT_EQ(memory::getCurrentAllocator(), memory::getHeap(Application::kHeapDefault));
  ASSERT_NE(GraphicsDevice::getInstance(), nullptr);
  EXPECT_NE(GraphicsDevice::getInstance()->window_, nullptr);
  ASSERT_NE(RootTask::getInstance(), nullptr);
  EXPECT_NE(BootTask::getInstance(), nullptr);
  EXPECT_NE(ThreadManager::getInstance(), nullptr);
  EXPECT_NE(CPAD::getInstance(), nullptr);
  const CPAD* pad = CPAD::getInstance();
  EXPECT_TRUE(pad && pad->isConfirmSwapped());  // layout 1
  EXPECT_NE(TouchDevice::getInstance(), nullptr);
  // The sound manager with its device over the kit, from the boot record
  // (no "vask.acf" here: the kit runs without its configuration).
  ASSERT_NE(sound::SoundManager::getInstance(), nullptr);
  EXPECT_EQ(sound::SoundManager::getInstance()->voiceCount(), 71u);
  EXPECT_TRUE(platform::audio::isInitialized());
  // For language 14 the second switch is 1 and the third 0. The check asks only that the two are
  // complementary.
  EXPECT_EQ(seenSwitches.third, 1 - seenSwitches.second);
  // The post-effect chain, made by the render manager's set-up, answers the
  // renderer's calls into the post effects.
  EXPECT_EQ(postEffectChainParts(), std::vector<bool>(8, true));
  // The home base's limit of the models drawn a frame reaches the model
  // drawer.
  ASSERT_NE(ModelDraw::getInstance(), nullptr);
  EXPECT_NE(MsgDialog::getInstance(), nullptr);
  EXPECT_NE(jux::SharePlay::getInstance(), nullptr);
  EXPECT_NE(jux::SystemService::getInstance(), nullptr);
  ASSERT_NE(jux::userservice::QdrSystem::getInstance(), nullptr);
  EXPECT_TRUE(jux::userservice::QdrSystem::getInstance()->isKind3());
  // Both directions are tried: on lowers the limit to 64, off sets it to 256.
  Application::setModelDrawLimit(true);
  EXPECT_EQ(ModelDraw::getInstance()->modelLimit_.load(), 64);
  Application::setModelDrawLimit(false);
  EXPECT_EQ(ModelDraw::getInstance()->modelLimit_.load(), 256);
  // The trace hook, the services and the store are still in place here, because the destructor
  // records its steps and calls destroyAddContentManager.
  delete application;
  setLanguageIndex(static_cast<std::uint32_t>(language));
  platform::store::stop();
  platform::store::resetUser();
  // The application installs its resource path resolver process-wide.
  Loader::setPathResolver(nullptr);

  // The hook goes before steps is cleared, so recordStep can't run with a null pointer.
  Application::setTraceHook(nullptr);
  Application::setGameServices(nullptr);
  steps = nullptr;
  // These are EXPECT checks, so one run lists every singleton that survived instead of stopping at
  // the first.
  EXPECT_EQ(Application::getInstance(), nullptr);
  EXPECT_EQ(GraphicsDevice::getInstance(), nullptr);
  EXPECT_EQ(RootTask::getInstance(), nullptr);
  EXPECT_EQ(CPAD::getInstance(), nullptr);
  EXPECT_EQ(TouchDevice::getInstance(), nullptr);
  EXPECT_EQ(sound::SoundManager::getInstance(), nullptr);
  EXPECT_FALSE(platform::audio::isInitialized());
  // Each hook has to be null again, otherwise the renderer could call into a post-effect chain
  // that no longer exists.
  EXPECT_EQ(postEffectChainParts(), std::vector<bool>(8, false));
  EXPECT_EQ(EffectManager::getInstance(), nullptr);
  EXPECT_EQ(MsgDialog::getInstance(), nullptr);
  EXPECT_EQ(jux::SharePlay::getInstance(), nullptr);
  EXPECT_EQ(jux::SystemService::getInstance(), nullptr);
  EXPECT_EQ(jux::userservice::QdrSystem::getInstance(), nullptr);
  EXPECT_EQ(effect::EffectResourceManager::getInstance(), nullptr);
  EXPECT_EQ(getEffectModelFactory(), nullptr);
  EffectEmitterSystem::setSelectionMask(selection);
  EXPECT_EQ(addContentCreated, 1);
  EXPECT_EQ(addContentDestroyed, 1);
  // The full trace, in order. Heaps come first and go last, since the rest is built between them.
  // Shutdown isn't a plain reversal: Timer goes second, right after the system threads, and
  // UserService goes before LiveStreaming just as it came up. Adding, removing or moving a traced
  // step in Application means changing this list.
  const std::vector<std::string> expected = {
      // construction
      "heaps", "Loader", "BootConfig", "Config", "NetConfig", "pack", "AddContentManager", "Timer", "UserServiceManager",
      "UserService", "LiveStreaming",
      "switches", "GraphicsDevice", "RenderManager", "SoundManager", "CPAD", "ModelDraw", "RenderManager::setup", "command storage",
      "ErrorMessage", "MsgDialog", "EffectManager", "CollisionManager", "system threads", "start threads",
      // destruction
      "system threads", "Timer", "databases", "UserService", "LiveStreaming", "UserServiceManager",
      "services", "SoundManager", "GraphicsDevice", "configuration", "Loader",
      "heaps"};
  EXPECT_EQ(trace, expected);
  resetBootFlags();
}

}  // namespace
}  // namespace ovn
