#pragma once
// BootTask: the first child of RootTask, which brings the game up step by
// step while the logo screens play.
//
// Its steps load the fonts, the common message tag file and the text
// database, add the permanent children of RootTask, and create every game
// database singleton and the pools; its logo state machine shows four logo
// images with half-second fades. When every step is done and the logos
// have ended with the loading screen up, it creates the event delay task,
// marks the boot as finished, starts the sequence controller and kills
// itself. Until then the main window refuses to close.
//
// The databases, the loading screen and most permanent tasks are game code,
// which the engine does not include: the game installs their parts of the
// steps (setGameSteps) before the boot task is created. A step part that is
// not installed starts nothing and counts as loaded.
//
// Threads: the task runs on MainThread; isBootFinished and areLogosDone may
// be read from any thread (the entry point computes the close permission).

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/load/load_handle.h"
#include "engine/core/simple_vector.h"
#include "engine/render/resource/texture.h"

namespace ovn {

class BootTask final : public TaskBase {
public:
  // The boot steps, in their order.
  enum Step : std::uint32_t {
    kStepFonts,
    kStepMessageTags,
    kStepTextDatabase,
    kStepSystemTasks,
    kStepGallery,
    kStepItemData,
    kStepHeroDatabases,
    kStepEventDatabases,
    kStepSequenceController,
    kStepMotionTable,
    kStepEventTextures,
    kStepEffectPool,
    kStepBattleDatabases,
    kStepGameRules,
    kStepSet,
    kStepBasecamp,
    kStepMyroom,
    kStepStageList,
    kStepResults,
    kStepVibration,
    kStepSideMissions,
    kStepUserTitles,
    kStepCount,
  };

  // The game's part of one step: start creates (and starts loading) the
  // step's singletons or tasks under root; isDone answers true once they are
  // loaded. Either may be null.
  struct GamePart {
    void (*start)(TaskBase* root) = nullptr;
    bool (*isDone)() = nullptr;
  };
  // What the game gives the boot. Every member may be null.
  struct GameSteps {
    GamePart parts[kStepCount];
    // The loading screen task exists and is active.
    bool (*isLoadingScreenActive)() = nullptr;
    // Switches the loading screen to kind 2 (arguments 0, 1).
    void (*showLoadingScreen)() = nullptr;
    // Once everything is loaded: the game task creates the actor system
    // tasks under itself.
    void (*createActorSystemTasks)() = nullptr;
    // The event delay task under root, at the end of the boot.
    void (*createEventDelayTask)(TaskBase* root) = nullptr;
    // Destroys every database singleton and the pools (shutdown).
    void (*destroyAllDatabases)() = nullptr;
  };
  // steps must outlive the installation; null removes it.
  static void setGameSteps(const GameSteps* steps);
  // The debug font task's creator (the debug tools sit above the engine:
  // the program installs it), run under RootTask in the system-tasks step;
  // null removes it.
  static void setDebugFontCreator(void (*create)(TaskBase* root));
  // The debug tools' task creator (installed by the program's debug
  // option), run under RootTask when the boot ends, before the sequence
  // controller starts; null removes it.
  static void setDebugTaskCreator(void (*create)(TaskBase* root));

  // Logo entry kinds and the logo sequence.
  enum LogoKind : std::uint8_t { kLogoMovie = 0, kLogoImage = 1, kLogoEnd = 2 };
  struct LogoEntry {
    std::uint8_t kind;
    const char* image;
    const char* wideImage;  // when the main screen is at least kWideScreenWidth wide
    float seconds;
    bool skippable;
  };
  static constexpr std::uint32_t kWideScreenWidth = 2880;
  static constexpr std::int16_t kLogoSequence = 3;
  static const LogoEntry kLogos[];
  // The font configuration ("xx" is the language's suffix).
  static constexpr const char* kFontConfigPath = "resource/common/font/font_config_xx.csv";
  // A line for each glyph set and outline font: a larger file is refused.
  static constexpr std::uint64_t kFontConfigMaxSize = 1ull << 20;
  // Render layers of the logo and of the black overlay.
  static constexpr std::int32_t kLogoLayer = 27;
  static constexpr std::int32_t kOverlayLayer = 31;

  // Allocates (tag "BootTask", heap 0) and constructs the task.
  static BootTask* create(TaskBase* parent);
  static BootTask* getInstance();

  ~BootTask() override;
  bool query() override { return true; }
  // The step runner, the logo state machine, and the end of the boot.
  void execute(float dt) override;
  // The logo and its overlay while a logo fades or shows.
  void draw(float dt) override;
  // Releases a logo whose fade-out ended this frame: the render thread has
  // then finished the last frame that drew it.
  void swap(float dt) override;

  // The boot's progress as the task published it at the end of its last
  // execute, for readers on other threads (the status line reads it once a
  // second from the process's first thread). Readers never touch the task
  // itself, which MainThread may delete at any time; false while no boot
  // task exists.
  struct Progress {
    std::uint32_t step = 0;
    std::int32_t logoState = 0;
    bool stepsDone = false;
  };
  static bool readProgress(Progress& out);

  // Read access on MainThread (the task's own thread) and for tests.
  std::uint32_t currentStep() const { return stepIndex_; }
  bool isFinished() const { return finished_; }
  std::int32_t logoState() const { return logoState_; }
  float overlayAlpha() const { return overlayAlpha_; }
  std::int16_t logoIndex() const { return logoIndex_; }
  const char* logoPath() const { return logoPath_; }
  const Texture& logo() const { return logo_; }
  static const char* stepName(std::uint32_t step);

private:
  struct StepEntry {
    bool started = false;
    void (*start)(BootTask& task) = nullptr;
    bool (*poll)(BootTask& task) = nullptr;
  };

  explicit BootTask(TaskBase* parent);
  void runSteps();
  void runLogos(float dt);
  void requestLogo(const LogoEntry& entry);
  void publishProgress() const;

  static void startStep(BootTask& task, std::uint32_t step);
  static bool gamePartDone(std::uint32_t step);
  template <std::uint32_t Step>
  static void startGeneric(BootTask& task);
  template <std::uint32_t Step>
  static bool pollGeneric(BootTask& task);
  static void startFonts(BootTask& task);
  static bool pollFonts(BootTask& task);
  static bool pollMessageTags(BootTask& task);
  static bool pollTextDatabase(BootTask& task);
  static void startSystemTasks(BootTask& task);
  static bool pollSystemTasks(BootTask& task);
  static void startGallery(BootTask& task);
  static void startMotionTable(BootTask& task);
  static void startBattleDatabases(BootTask& task);

  bool finished_ = false;
  LH_Binary fontConfig_{kFontConfigMaxSize};
  bool fontsRequested_ = false;
  SimpleVector<StepEntry> steps_;
  std::uint32_t stepIndex_ = 0;
  Texture logo_;
  char logoPath_[64] = {};
  std::int32_t logoState_ = 0;
  float overlayAlpha_ = 1.0f;
  float elapsed_ = 0.0f;
  bool tagFileLoaded_ = false;
  bool galleryStarted_ = false;
  bool motionTableStarted_ = false;
  bool movieRequested_ = false;
  bool movieStarted_ = false;
  bool releaseLogo_ = false;
  std::int16_t logoIndex_ = -1;
  std::int16_t logoSequence_ = 0;
};

// The process-wide flags: the boot has finished (never false again), the
// logos have been shown.
bool isBootFinished();
bool areLogosDone();
// Both flags false again: the start-up state of a second application in
// the same process (tests).
void resetBootFlags();
// Shutdown: the motion command pool, the game's destroyAllDatabases (every
// database singleton), then the camera animation pool.
void destroyAllDatabases();

}  // namespace ovn
