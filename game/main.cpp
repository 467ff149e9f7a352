// vask: the game's program. Installs the game's parts of the engine's
// start-up (game_start.h), reads the command line and runs the game until its window is
// closed, a SIGINT or SIGTERM ends it (in any scene) or the requested
// number of frames has run. A replay (a key script, platform/input/key_script.h)
// plays into the keyboard from the first frame, with deterministic frames.

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>

#include "engine/app/application.h"
#include "engine/app/boot_task.h"
#include "engine/app/entry_point.h"
#include "engine/app/frame_loop.h"
#include "engine/core/draw_error.h"
#include "engine/core/error_message.h"
#include "engine/diag/debug_print.h"
#include "engine/input/controller.h"
#include "engine/input/keyboard.h"
#include "engine/render/device/graphics_device.h"
#include "game/flow/game_sequence_controller.h"
#include "game/game_start.h"
#include "game/ui/menu_input.h"
#include "game/stage/step_echo.h"
#include "platform/store/user.h"
#include "platform/input/key_script.h"
#include "platform/window/desktop.h"
#include "platform/window/message.h"
#include "platform/window/window.h"
#include "tools/debug/capture/debug_task.h"
#include "tools/debug/debug_font.h"
#include "tools/debug/menu/debug_menu_host.h"
#include "tools/debug/test/debug_sequences.h"
#include "tools/debug/viewer/viewer_host.h"

namespace {

constexpr int kExitUsage = 2;
constexpr const char* kLoadErrorPrefix = "LoadError: ";
constexpr const char* kDrawErrorPrefix = "DrawError: ";

constexpr long long kMaxSeed = 32767;

void printUsage(const char* program) {
  std::fprintf(stderr,
               "usage: %s [--debug] [--debug-input] [--debug-sequence NAME] [--frames N] [--quiet] [--replay FILE]\n"
               "          [--seed N] [--viewer FILE]\n"
               "  --debug        make the debug menu (SELECT pressed while R is held opens it)\n"
               "                 and, once the boot is done, the debug task (its \"Debug\" folder)\n"
               "  --debug-input  print the frame of each key, mouse button or pad button press (\"input: frame F\n"
               "                 press KEY\", \"... press pad N BUTTON\"), of each step of the flow (\"input: frame F\n"
               "                 step LINE\"), of each answer of a menu that is no step (\"input: frame F answer\n"
               "                 LINE\") and of each interface sound (\"input: frame F sound CUE\")\n"
               "  --debug-sequence NAME\n"
               "                 start the game's flow at the debug scene NAME in place of the title\n"
               "                 (%s)\n"
               "  --frames N     end after N frames (N from 0)\n"
               "  --quiet        no status line\n"
               "  --replay FILE  play the key script FILE from the first frame; every frame\n"
               "                 then lasts 1/30 s of game time, so a replay plays the same each run\n"
               "  --seed N       seed the game's random numbers with N (0 to 32767)\n"
               "  --viewer FILE  start a battle on the debug stage with the resource viewer, which opens\n"
               "                 FILE, a resource or a \".viewer\" configuration (a path of the game's\n"
               "                 tree); files dropped on the window open in it too. Not with\n"
               "                 --debug-sequence\n",
               program, ovn::debugSequenceNames());
}

// A whole decimal argument from 0 to max; false for anything else.
bool readCount(const char* text, long long max, long long* out) {
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text, &end, 10);
  // A count past the range would otherwise be taken as the largest one.
  if (!end || *end != '\0' || end == text || errno == ERANGE || value < 0 || value > max) return false;
  *out = value;
  return true;
}

platform::input::KeyScript replay;
bool replaying = false;
// The frame started last: a step printed during it meets the replay's wait
// for it on that frame.
std::atomic<std::uint64_t> replayFrame{0};

// The script stands in for a person at the game's window, which is then in
// front: the keyboard answers the foreground window only.
void playReplay(std::uint64_t frame) {
  replayFrame.store(frame);
  if (frame == 0) {
    if (ovn::GraphicsDevice* device = ovn::GraphicsDevice::getInstance(); device && device->window_) {
      platform::window::activateWindow(device->window_);
    }
  }
  replay.apply(frame);
}

// A character the replay types reaches the game's window as a keyboard's
// text does.
void typeIntoWindow(char character) {
  if (ovn::GraphicsDevice* device = ovn::GraphicsDevice::getInstance(); device && device->window_) {
    platform::window::postMessage(device->window_, platform::window::kWmChar,
                                  static_cast<platform::window::WParam>(static_cast<unsigned char>(character)), 1);
  }
}

// Each frame start: the replay's keys, then what the debug menu did.
void onFrameStart(std::uint64_t frame) {
  if (replaying) playReplay(frame);
  ovn::DebugMenuHost::poll();
}

// Each notice of the error list once on standard error (the list shows its
// notices again every frame while they live). Load and draw errors are
// printed when they are reported (printLoadError), also those the list
// never holds, and a draw error again in each scene that meets it.
void echoNotice(const char* text, std::uint32_t, std::uint32_t) {
  if (std::strncmp(text, kLoadErrorPrefix, std::strlen(kLoadErrorPrefix)) == 0) return;
  if (std::strncmp(text, kDrawErrorPrefix, std::strlen(kDrawErrorPrefix)) == 0) return;
  static std::size_t printed[256] = {};
  static std::size_t next = 0;
  const std::size_t hash = std::hash<std::string>{}(text);
  for (std::size_t h : printed) {
    if (h == hash) return;
  }
  printed[next++ % 256] = hash;
  std::fprintf(stderr, "%s\n", text);
}

void printLoadError(const char* text) { std::fprintf(stderr, "%s\n", text); }

bool debugInput = false;

// The input listing (--debug-input): each press, step and answer with the
// frame it came in.
void printInputLine(const char* kind, const char* text) {
  std::printf("input: frame %llu %s %s\n", static_cast<unsigned long long>(ovn::currentFrame()), kind, text);
  std::fflush(stdout);
}

void printPress(std::uint8_t slot) {
  using platform::input::KeyScript;
  const KeyScript::KeyName key = slot >= 0xF0 ? KeyScript::KeyName{KeyScript::Target::kMouseButton,
                                                                   static_cast<std::uint8_t>(slot - 0xF0)}
                                              : KeyScript::KeyName{KeyScript::Target::kKey, slot};
  printInputLine("press", KeyScript::nameOfKey(key).c_str());
}

// The pad's name of a button bit of a device pad's word.
const char* padButtonName(std::uint64_t button) {
  static constexpr const char* kNames[] = {
      "Select",  "Start",   "Up",      "Down",    "Left",     "Right",    "L",        "R",
      "Triangle", "Cross",  "Square",  "Circle",  "L2",       "R2",       "L3",       "R3",
      "",        "",        "",        "",        "",         "",         "",         "",
      "LeftStickUp", "LeftStickDown", "LeftStickLeft", "LeftStickRight",
      "RightStickUp", "RightStickDown", "RightStickLeft", "RightStickRight"};
  for (std::size_t i = 0; i < std::size(kNames); ++i) {
    if (button == std::uint64_t{1} << i && kNames[i][0] != '\0') return kNames[i];
  }
  return "button";
}

void printPadPress(std::uint32_t slot, std::uint64_t button) {
  char text[64];
  std::snprintf(text, sizeof text, "pad %u %s", static_cast<unsigned>(slot), padButtonName(button));
  printInputLine("press", text);
}

void printUiSound(const char* cue) { printInputLine("sound", cue); }

void printAnswer(const char* line) {
  if (line) printInputLine("answer", line);
}

// Each step of the game's flow (the save data's start-up result, every scene
// started) as a line on standard output; the replay's waits and the
// capture list's step entries see it.
void printFlowStep(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
  if (debugInput && line) printInputLine("step", line);
  if (replaying && line) replay.notePrinted(line, replayFrame.load());
  if (line) platform::window::noteStep(line, ovn::currentFrame());
}

void onSignal(int) { ovn::requestEnd(); }

bool debugTask = false;

// The boot's last step: the debug task under --debug, the viewer's host
// under --viewer.
void createDebugTask(ovn::TaskBase* root) {
  if (debugTask) ovn::DebugTask::create(root);
  ovn::ViewerHost::createTask(root);
}

std::string executableDirectory(const char* argv0) {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  std::string full = n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string(argv0 ? argv0 : "");
  const std::size_t slash = full.rfind('/');
  return slash == std::string::npos ? std::string(".") : full.substr(0, slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
  ovn::RunOptions options;
  const char* replayPath = nullptr;
  bool debugMenu = false;
  const char* debugSequence = nullptr;
  const char* viewerFile = nullptr;
  for (int i = 1; i < argc; ++i) {
    long long value = 0;
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      if (!readCount(argv[++i], LLONG_MAX, &value)) {
        printUsage(argv[0]);
        return kExitUsage;
      }
      options.frames = value;
    } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
      if (!readCount(argv[++i], kMaxSeed, &value)) {
        printUsage(argv[0]);
        return kExitUsage;
      }
      options.seed = static_cast<std::int32_t>(value);
    } else if (std::strcmp(argv[i], "--replay") == 0 && i + 1 < argc && argv[i + 1][0] != '\0') {
      replayPath = argv[++i];
    } else if (std::strcmp(argv[i], "--quiet") == 0) {
      options.statusLine = false;
    } else if (std::strcmp(argv[i], "--debug") == 0) {
      debugMenu = true;
    } else if (std::strcmp(argv[i], "--debug-input") == 0) {
      debugInput = true;
    } else if (std::strcmp(argv[i], "--debug-sequence") == 0 && i + 1 < argc && ovn::isDebugSequenceName(argv[i + 1])) {
      debugSequence = argv[++i];
    } else if (std::strcmp(argv[i], "--viewer") == 0 && i + 1 < argc && argv[i + 1][0] != '\0') {
      viewerFile = argv[++i];
    } else {
      printUsage(argv[0]);
      return kExitUsage;
    }
  }

  // Both choose the flow's first scene.
  if (viewerFile && debugSequence) {
    printUsage(argv[0]);
    return kExitUsage;
  }

  // Read before the working directory changes: the path is the caller's.
  if (replayPath) {
    std::string error;
    if (!replay.readFile(replayPath, &error)) {
      std::fprintf(stderr, "%s: replay %s: %s\n", argv[0], replayPath, error.c_str());
      return kExitUsage;
    }
    options.fixedStep = true;
    options.frameStart = &playReplay;
    replay.setCharacterSink(&typeIntoWindow);
    replaying = true;
  }

  ovn::setWorkingDirectoryFromFile(executableDirectory(argv[0]).c_str());

  struct sigaction action = {};
  action.sa_handler = &onSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  vask::installGameStart();
  ovn::Application::setNoticeEcho(&echoNotice);
  ovn::ErrorMessage::setLoadErrorEcho(&printLoadError);
  ovn::setDrawErrorEcho(&printLoadError);
  vask::setStepEcho(&printFlowStep);
  if (debugInput) {
    ovn::Keyboard::setPressEcho(&printPress);
    ovn::Controller::setPadPressEcho(&printPadPress);
    vask::setAnswerEcho(&printAnswer);
    vask::setUiSoundEcho(&printUiSound);
  }
  ovn::BootTask::setDebugFontCreator(&ovn::DebugFont::createInstance);
  // The debug scenes are units of the flow under either debug option.
  if (debugMenu || debugSequence) ovn::installDebugSequences();
  if (debugSequence) vask::GameSequenceController::setFirstUnit(debugSequence);
  if (viewerFile) {
    ovn::ViewerHost::install(viewerFile);
    ovn::ViewerHost::setEcho(&printFlowStep);
    ovn::BootTask::setDebugTaskCreator(&createDebugTask);
  }
  // Before the application: the systems it makes register their folders.
  if (debugMenu) {
    // The debug displays the menu switches on show their text. The debug
    // tools sit above the game: the program gives the game's debug listings
    // their printer, and without it their panels are not drawn either.
    ovn::DebugFont::showText(true);
    ovn::setDebugPrintSink(&ovn::DebugFont::print);
    ovn::DebugMenuHost::install();
    ovn::DebugMenuHost::setEcho(&printFlowStep);
    debugTask = true;
    ovn::BootTask::setDebugTaskCreator(&createDebugTask);
    options.frameStart = &onFrameStart;
  }
  const int code = ovn::runGame(options);
  if (debugMenu) ovn::DebugMenuHost::remove();
  if (viewerFile) ovn::ViewerHost::remove();
  // What reached the store stand-in's user statistics.
  for (const std::string& name : platform::store::achievementLog()) std::printf("store: achievement %s\n", name.c_str());
  std::int32_t trophies = 0;
  if (platform::store::GetStat("trophycnt", &trophies)) std::printf("store: trophycnt %d\n", trophies);
  return code;
}
