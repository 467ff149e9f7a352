/*
 * Starts the store client, builds the engine objects, hands the frame loop to AppRunThread and
 * pumps window messages until that thread reports its end, then joins it and tears everything
 * down. The two threads and outside callers meet only in the atomics below: callers store a
 * request or a query, and the pump picks it up on its next idle pass. StatusLine is driven from
 * the same pass and reads counters that the other parts publish.
 */
#include "engine/app/entry_point.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/app/application.h"
#include "engine/app/boot_task.h"
#include "engine/app/cpad.h"
#include "engine/app/frame_loop.h"
#include "engine/app/message/sequence_controller.h"
#include "engine/app/shutdown_watchdog.h"
#include "engine/app/text_input.h"
#include "engine/app/window_settings.h"
#include "engine/core/form.h"
#include "engine/core/thread.h"
#include "engine/input/controller.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/frame/render_manager.h"
#include "platform/clock/clock.h"
#include "platform/file/file.h"
#include "platform/store/store_session.h"
#include "platform/window/desktop.h"
#include "platform/window/message.h"

namespace ovn {
namespace {

namespace win = platform::window;

std::atomic<bool> quitFlag{false};
std::atomic<bool> closeAllowed{false};
std::atomic<LoadingScreenQuery> loadingScreenQuery{nullptr};
std::atomic<bool> endRequested{false};

constexpr std::uint32_t kAppRunStack = 0x40000;
constexpr std::int32_t kPriorityHighest = 2;

// The flag is raised only after frameLoop has returned, so when the pump sees it no further frame
// can start and the join is short.
void appRunThreadMain(void*) {
  frameLoop();
  quitFlag.store(true);
}

// Undoes the start in reverse, the controller part before the client. The test makes a call
// without a started client do nothing.
void shutdownStore() {
  if (!platform::store::isStarted()) return;
  platform::store::stopController();
  platform::store::stop();
}

void fatal(const char* text) { std::fprintf(stderr, "Fatal Error: %s\n", text); }

// The status line: frames submitted so far, the frame rate over the last
// second, the boot's step and logo state while it runs, and the sequence
// unit that runs with what it says of its state. Once a second, and once
// more when the run's frames are used up, so that the last line tells the
// state the run ended in.
class StatusLine {
public:
  // Counting starts at construction, so the first regular line appears a full second later.
  explicit StatusLine(bool on) : on_(on), last_(platform::clock::nowNs()) {}
  void update(bool last = false) {
    if (!on_) return;
    const std::int64_t now = platform::clock::nowNs();
    // The last line needs only 1 ns since the previous one, but not zero: the elapsed time is the
    // divisor of the frame rate. For example, 60 frames in 1000000000 ns give 60.0.
    if (now - last_ < (last ? 1 : 1000000000)) return;
    const std::uint32_t frames = submittedFrameCount.load();
    const double fps = static_cast<double>(frames - lastFrames_) * 1e9 / static_cast<double>(now - last_);
    char boot[96];
    if (isBootFinished()) {
      std::snprintf(boot, sizeof boot, "boot finished");
    } else if (BootTask::Progress progress; BootTask::readProgress(progress)) {
      if (progress.stepsDone) {
        std::snprintf(boot, sizeof boot, "boot: steps done, logo state %d", progress.logoState);
      } else {
        std::snprintf(boot, sizeof boot, "boot: step %u (%s), logo state %d", progress.step + 1,
                      BootTask::stepName(progress.step), progress.logoState);
      }
    } else {
      std::snprintf(boot, sizeof boot, "boot: starting");
    }
    char unit[64];
    char detail[64];
    SequenceController::copyRunningUnitName(unit, sizeof unit);
    SequenceController::copyRunningUnitDetail(detail, sizeof detail);
    // The detail is printed only beside a unit name; without a running unit the line ends after
    // the boot text.
    if (unit[0] && detail[0]) {
      std::printf("frame %u, %.1f fps, %s, sequence: %s (%s)\n", frames, fps, boot, unit, detail);
    } else if (unit[0]) {
      std::printf("frame %u, %.1f fps, %s, sequence: %s\n", frames, fps, boot, unit);
    } else {
      std::printf("frame %u, %.1f fps, %s\n", frames, fps, boot);
    }
    // Standard output is usually buffered in blocks when it is a pipe or a file; the flush makes
    // each line visible at once.
    std::fflush(stdout);
    last_ = now;
    lastFrames_ = frames;
  }

private:
  bool on_;
  std::int64_t last_;
  std::uint32_t lastFrames_ = 0;
};

}  // namespace

bool setWorkingDirectoryFromFile(const char* executableDirectory) {
  if (!executableDirectory) return false;
  std::string path = executableDirectory;
  if (!path.empty() && path.back() != '/') path += '/';
  path += kWorkingDirectoryFile;
  const int fd = platform::file::openRegular(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  // One byte more than the limit tells an over-long file.
  char bytes[kWorkingDirectoryFileLimit + 1];
  std::size_t size = 0;
  // A read may return fewer bytes than asked for, so the pieces are gathered until the end of the
  // file or a full buffer.
  for (;;) {
    const ssize_t n = ::read(fd, bytes + size, sizeof bytes - size);
    if (n <= 0) break;
    size += static_cast<std::size_t>(n);
    if (size == sizeof bytes) break;
  }
  ::close(fd);
  if (size == 0 || size > kWorkingDirectoryFileLimit) return false;
  std::size_t end = size;
  auto isLineEnd = [](char c) { return c == '\r' || c == '\n'; };
  // The second-to-last byte is tested first so that a two-byte line end goes as a whole: "/game"
  // with CR LF has size 7 and is cut to 5. With LF alone the size is 6 and the other branch also
  // gives 5.
  if (size >= 2 && isLineEnd(bytes[size - 2])) {
    end = size - 2;
  } else if (isLineEnd(bytes[size - 1])) {
    end = size - 1;
  }
  // chdir takes a C string, so a NUL inside the path would silently shorten it to another
  // directory.
  if (end == 0 || std::memchr(bytes, '\0', end)) return false;
  const std::string directory(bytes, end);
  return ::chdir(directory.c_str()) == 0;
}

bool isCloseAllowed() { return closeAllowed.load(); }

void setLoadingScreenQuery(LoadingScreenQuery query) { loadingScreenQuery.store(query); }

void requestEnd() { endRequested.store(true); }

int runGame(const RunOptions& options) {
  quitFlag.store(false);
  closeAllowed.store(false);
  endRequested.store(false);
  // 1: set by the caller (setWorkingDirectoryFromFile) before the options
  // are read. 2: the store client.
  if (!platform::store::start()) {
    fatal("SteamAPI_Initに失敗しました。Steamが起動しているか確認してください。");
    return 0;
  }
  if (!platform::store::startController()) {
    fatal("SteamController()->Init failed.");
    // The client is already running at this point, so it has to be stopped before leaving.
    shutdownStore();
    return 0;
  }
  // 3-5.
  auto* windowSettings = new WindowSettings();
  FrameLoopOptions loop;
  loop.fixedStep = options.fixedStep;
  loop.frames = options.frames;
  loop.frameStart = options.frameStart;
  // Set before the thread is created, so that the frame loop finds its options in place from its
  // first frame.
  setFrameLoopOptions(loop);
  auto* application = new Application(options.seed);
  thread::ThreadDescription description;
  description.entry = &appRunThreadMain;
  description.argument = application;
  description.stackSize = kAppRunStack;
  description.priority = kPriorityHighest;
  auto* appRun = new thread::Thread("AppRunThread", description);
  FormManager::create();
  // 6-9: the window exists from the application's construction on.
  GraphicsDevice* device = GraphicsDevice::getInstance();
  win::Window* window = device ? device->window_ : nullptr;
  if (window) windowSettings->attachWindow(window, platform::store::isInBigPictureMode());
  // Until the first idle pass computes the permission, this query answers false, from the reset
  // above.
  GraphicsDevice::setCloseQuery(&isCloseAllowed);
  // 10.
  auto* textInput = new TextInput();
  // 11: the pump.
  StatusLine status(options.statusLine);
  ShutdownWatchdog watchdog;
  bool destroySent = false;
  bool endReported = false;
  while (!quitFlag.load()) {
    win::Message message;
    if (win::peekMessage(&message, true)) {
      win::translateMessage(message);
      win::dispatchMessage(message);
      // Waiting messages are all handled before an idle step runs.
      continue;
    }
    windowSettings->update();
    textInput->updateImeState();
    // Loaded once, so the null test and the call use the same pointer even if the query is
    // replaced in between.
    const LoadingScreenQuery loading = loadingScreenQuery.load();
    closeAllowed.store(isBootFinished() && !(loading && loading()));
    if (window && win::foregroundWindow() != window && CPAD::getInstance()) {
      if (Controller* controller = Controller::getInstance()) controller->stopVibration();
    }
    // The end request stays set, so destroySent keeps later passes from destroying the window
    // again. The watchdog starts first and thereby also covers the time spent in sendMessage.
    if (!destroySent && endRequested.load()) {
      // The game ends whatever it is doing; should a thread not stop, the
      // watchdog ends the process.
      watchdog.start();
      if (window) {
        win::sendMessage(window, win::kWmDestroy, 0, 0);
      } else if (device) {
        device->quitRequested_.store(1);
      }
      destroySent = true;
    }
    // With frames 600 this turns true once the submitted count reaches 600 and stays true, so
    // endReported limits the final status line to one pass. A count of 0 ends the run on the first
    // idle pass.
    const bool framesUsed = options.frames >= 0 && device && submittedFrameCount.load() >= options.frames;
    if (framesUsed) device->quitRequested_.store(1);
    status.update(framesUsed && !endReported);
    endReported = endReported || framesUsed;
    thread::sleepMs(1);
  }
  // 12-13.
  appRun->join();
  // Comes after the join because the frame loop may use the forms and the application for as long
  // as it runs.
  FormManager::destroy();
  // The window goes with the graphics device, after the frame loop.
  delete application;
  // 14-15.
  shutdownStore();
  delete textInput;
  delete appRun;
  delete windowSettings;
  // Stopped last, so a teardown step that hangs after an end request is still covered.
  watchdog.stop();
  return 0;
}

}  // namespace ovn
