/*
 * Boots the whole game inside the test's process and plays it by feeding keys and pad buttons to
 * the platform's input. Every frame goes through frame(), which sets the keys for open dialogs and
 * event scenes before it runs the engine's frame step. runUntil puts the manual clock in front of
 * that, and the longer helpers are chains of such waits: boot finished, sequence started, screen
 * ready. Notices and load errors arrive through plain function echoes into lists shared by the
 * process, which each boot clears, so only one SampleBoot should live at a time.
 */
#include "tests/game/sample_boot.h"

#include <algorithm>
#include <mutex>

#include "engine/app/application.h"
#include "engine/app/boot_task.h"
#include "engine/app/cpad.h"
#include "engine/app/frame_loop.h"
#include "engine/app/window_settings.h"
#include "engine/core/error_message.h"
#include "engine/core/simple_vector.h"
#include "engine/render/device/graphics_device.h"
#include "engine/text/text_database_system.h"
#include "game/basecamp/basecamp_menu_task.h"
#include "game/basecamp/basecamp_task.h"
#include "game/event/event2d/event2d_manager.h"
#include "game/event/event2d/event2d_tutorial.h"
#include "game/event/runtime/event_invoker.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/menu_task.h"
#include "game/flow/network_room_task.h"
#include "game/flow/sequence_param.h"
#include "game/save/user_slot_data.h"
#include "game/stage/pause_task.h"
#include "game/game_start.h"
#include "platform/store/remote_storage.h"
#include "game/ui/common_dialog.h"
#include "game/ui/menu_input.h"
#include "platform/clock/clock.h"
#include "platform/input/virtual_board.h"
#include "platform/window/desktop.h"
#include "tests/support/sample_tree.h"

namespace vask::test {
namespace {

// The one-time notices of parts still to come: each goes with the issue
// that builds its part (the list of run_over_sample_tree.cmake, and the
// sound device's, which a run without keys never meets).
constexpr const char* kKnownNotices[] = {
    // A fresh record has no encyclopedia entry open: a stage's loading
    // screen finds no tip to show.
    "[D2ANowLoading] encyclopedia open count 0",
    // Where no engine sound manager is made, the first cue played (the
    // decide of the first boot's notice, answered by the boot) notes
    // itself once.
    "[SoundManager]cue SYS_SELECT not played: no sound device",
};

// Guards both lists. They stand outside the class because the echoes are plain functions with no
// SampleBoot to reach.
std::mutex noticeMutex;
std::vector<std::string> collected;
std::vector<std::string> loadErrorsReported;

// Keeps the first of equal texts, in order of arrival: a, b, a is stored as a, b.
void collect(const char* text) {
  std::lock_guard<std::mutex> lock(noticeMutex);
  if (std::find(collected.begin(), collected.end(), text) == collected.end()) collected.emplace_back(text);
}

// Each load error reaches the echo once, and the notice echo too when the
// list exists: only the first counts the reports.
void collectLoadError(const char* text) {
  // collect takes and releases the mutex itself, so it must be called before the lock below;
  // std::mutex cannot be locked twice by one thread.
  collect(text);
  std::lock_guard<std::mutex> lock(noticeMutex);
  loadErrorsReported.emplace_back(text);
}

void collectNotice(const char* text, std::uint32_t, std::uint32_t) { collect(text); }

}  // namespace

SampleBoot::SampleBoot(const std::string& root) : directory_(root) {
  // Without the tree as working directory nothing is started: application_ stays null, started()
  // answers false and runFrames does nothing.
  if (!directory_.entered()) return;
  {
    // The lock ends with this block because the echoes take the same mutex once the application
    // starts reporting.
    std::lock_guard<std::mutex> lock(noticeMutex);
    collected.clear();
    loadErrorsReported.clear();
  }
  platform::window::resetDesktop();
  ovn::resetBootFlags();
  installGameStart();
  ovn::Application::setNoticeEcho(&collectNotice);
  // Load errors also when the list does not exist yet or is full.
  ovn::ErrorMessage::setLoadErrorEcho(&collectLoadError);
  // As the entry point: the window settings (the working directory's
  // "win_config.ini"), then the application.
  windowSettings_ = new ovn::WindowSettings();
  application_ = new ovn::Application();
}

SampleBoot::~SampleBoot() {
  // The application goes before the settings and while the echoes are still set, so what it
  // reports on shutting down is collected. directory_ is a member and is left only after this
  // body, so all of this still happens inside the tree.
  delete application_;
  delete windowSettings_;
  ovn::Application::setNoticeEcho(nullptr);
  ovn::ErrorMessage::setLoadErrorEcho(nullptr);
  uninstallGameStart();
  ovn::resetBootFlags();
  platform::window::resetDesktop();
  // The game may have saved: the next boot starts without its file.
  platform::store::FileDelete("savedata/VASKSAVEDATA.bin");
}

std::int32_t SampleBoot::runUntilStepsDone(std::int32_t limit) {
  std::int32_t run = 0;
  for (; run < limit && application_; ++run) {
    // Looked up anew on each pass, as the task may not exist yet or no longer. A boot that is
    // already finished gives 0 frames.
    const ovn::BootTask* boot = ovn::BootTask::getInstance();
    if (ovn::isBootFinished() || (boot && boot->isFinished())) break;
    frame();
  }
  return run;
}

void SampleBoot::runFrames(std::int32_t count) {
  // Only frames are run here; the manual clock is moved by runUntil.
  for (std::int32_t i = 0; i < count && application_; ++i) frame();
}

// Enter down for one frame once the dialog takes keys, then up again, as a
// person at the game's window, which is in front from the dialog's opening
// on (the keyboard answers the foreground window only).
void SampleBoot::frame() {
  constexpr std::uint8_t kEnter = 0x1C;
  const CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(0);
  const bool shown = answerDialogs_ && dialog && dialog->state() != 0 && dialog->localInput();
  if (shown) {
    if (ovn::GraphicsDevice* device = ovn::GraphicsDevice::getInstance(); device && device->window_) {
      platform::window::activateWindow(device->window_);
    }
  }
  const bool open = dialog && dialog->state() == 2;
  const bool asks = shown && open && !answered_;
  // answered_ holds while the dialog stays in state 2, so it gets one Enter only. The first open
  // frame sets asks and presses the key, the next finds enterDown_ set and lets it go, later ones
  // do nothing. Leaving state 2 clears answered_ for the next dialog.
  answered_ = open && (answered_ || asks);
  // enterDown_ alone is enough to come in here, so the key is let go even if the dialog vanished
  // after the press.
  if (enterDown_ || asks) {
    enterDown_ = !enterDown_;
    platform::input::board::setKey(kEnter, enterDown_);
    if (enterDown_) ++dialogsAnswered_;
  }
  if (answerEventScenes_) {
    constexpr std::uint8_t kEscape = 0x01;
    const EventInvoker* events = EventInvoker::getInstance();
    const Event2DTutorial* tutorial = Event2DTutorial::getInstance();
    const bool tutorialShown = tutorial && tutorial->isState(Event2DTutorial::kShown);
    // A blocking event's scene, or a talk of the home base or the menus.
    const bool scene = (events && events->eventMode() == 2) || Event2DManager::isTalking();
    // Counts frames in a row with a scene or tutorial and restarts at 0 when neither shows. A key
    // is down on frames 20, 40 and so on, and up again on 21 and 41, so each press is a fresh one.
    eventFrames_ = scene || tutorialShown ? eventFrames_ + 1 : 0;
    const bool press = eventFrames_ > 0 && eventFrames_ % 20 == 0;
    // Skipped while a dialog's Enter is down, which this would otherwise let go before the frame
    // sees it. On the frames between presses both keys are written as up.
    if (!enterDown_) platform::input::board::setKey(kEnter, press && !tutorialShown);
    platform::input::board::setKey(kEscape, press && tutorialShown);
  }
  ovn::runFrame();
  ++frames_;
}

bool SampleBoot::chooseInternet(std::int32_t limit) {
  const bool answering = answerDialogs_;
  // Off for the wait and the keys, or frame() would press Enter on the first choice as soon as the
  // dialog opens. The old setting returns whether or not the question came.
  answerDialogs_ = false;
  const bool asked = runUntil(
      [] {
        const NetworkRoomTask* room = NetworkRoomTask::getInstance();
        const CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(0);
        return room && room->phase() == 1 && dialog && dialog->state() == 2 && dialog->localInput();
      },
      limit);
  if (asked) {
    constexpr std::uint8_t kKeys[] = {0xD0, 0x1C};  // Down, Enter
    for (const std::uint8_t key : kKeys) {
      platform::input::board::setKey(key, true);
      // A condition that is never true makes runUntil a plain wait of 3 clocked frames.
      runUntil([] { return false; }, 3);
      platform::input::board::setKey(key, false);
      runUntil([] { return false; }, 3);
    }
  }
  answerDialogs_ = answering;
  return asked;
}

// answerDialogs_ is not touched here, so a caller using a pad turns it off first, or frame()
// presses Enter on the same dialogs. Each wait has its own limit: two dialogs can take four times
// limit, plus the frames of the presses.
bool SampleBoot::answerDialogs(const std::function<void(bool)>& holdDecide, std::int32_t count, std::int32_t limit) {
  const auto asks = [] {
    const CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(0);
    return dialog && dialog->state() == 2;
  };
  for (std::int32_t n = 0; n < count; ++n) {
    if (!runUntil(asks, limit)) return false;
    holdDecide(false);
    runUntil([] { return false; }, 1);
    holdDecide(true);
    runUntil([] { return false; }, 3);
    holdDecide(false);
    // Waiting for the dialog to leave state 2 keeps one dialog from being counted twice.
    if (!runUntil([&] { return !asks(); }, limit)) return false;
  }
  return true;
}

// The condition is tested before each frame and once after the last, so a limit of 0 still tests
// it once. A step is 33333333 ns by integer division; 30 of them fall 10 ns short of a second.
bool SampleBoot::runUntil(const std::function<bool()>& done, std::int32_t limit) {
  for (std::int32_t i = 0; i < limit; ++i) {
    if (done()) return true;
    platform::clock::advanceNs(1000000000 / 30);
    runFrames(1);
  }
  return done();
}

bool SampleBoot::startMainMenu(std::int32_t limit, const std::function<void(UserSlotData&)>& prepare) {
  GameSequenceController* controller = nullptr;
  const bool ready = runUntil(
      [&controller] {
        controller = GameSequenceController::getInstance();
        return ovn::isBootFinished() && controller && controller->isActive() && controller->currentRecord();
      },
      limit);
  if (!ready) return false;
  // The record is changed before the sequence starts, so the main menu is started over the
  // prepared data.
  if (prepare) prepare(*controller->currentRecord());
  controller->nextInfo().setSingle(MainMenuSequenceParam());
  ovn::SequenceController::start();
  return true;
}

bool SampleBoot::enterMainMenu(std::int32_t limit, const std::function<void(UserSlotData&)>& prepare) {
  if (!startMainMenu(limit, prepare)) return false;
  // This wait gets the full limit again, so the two together may run twice as many frames.
  return runUntil(
      [] {
        const MenuTask* menu = MenuTask::getInstance();
        return menu && menu->currentPageState() == MenuPageBase::kStateActive;
      },
      limit);
}

std::vector<std::string> SampleBoot::notices() const {
  std::lock_guard<std::mutex> lock(noticeMutex);
  return collected;
}

std::vector<std::string> SampleBoot::loadErrors() const {
  std::lock_guard<std::mutex> lock(noticeMutex);
  return loadErrorsReported;
}

std::vector<std::string> SampleBoot::unexpectedNotices() const {
  std::vector<std::string> unexpected;
  for (const std::string& notice : notices()) {
    // rfind from position 0 matches only at the start of the text. Known notices, by contrast,
    // must match whole.
    if (notice.rfind("DrawError: ", 0) == 0) continue;
    if (std::find(std::begin(kKnownNotices), std::end(kKnownNotices), notice) == std::end(kKnownNotices)) {
      unexpected.push_back(notice);
    }
  }
  return unexpected;
}

void SampleTreeTest::SetUp() {
  std::string error;
  ASSERT_TRUE(ovn::test::writeSampleTree(ovn::test::buildSampleTree(), tree_.path(), &error)) << error;
  // Written before any boot, because the window settings read it from the working directory when
  // SampleBoot makes them.
  ASSERT_TRUE(tree_.writeFile("win_config.ini", "ScreenWidth\t320\r\nScreenHeight\t180\r\n"));
  wasManual_ = platform::clock::isManual();
  platform::clock::setManual(true);
}

void SampleTreeTest::TearDown() { platform::clock::setManual(wasManual_); }

// pad is written only once the tutorial is shown; an earlier failure leaves it as the caller set
// it, so start it at 0. After a later failure it may name a plugged pad that still needs
// unplugging.
bool SampleBoot::enterBase(std::int32_t limit, std::uint32_t& pad) {
  namespace board = platform::input::board;
  GameSequenceController* controller = nullptr;
  if (!runUntil(
          [&] {
            controller = GameSequenceController::getInstance();
            return ovn::isBootFinished() && controller && controller->isActive() && controller->currentRecord();
          },
          limit)) {
    return false;
  }
  BasecampSequenceParam param;
  param.stageName.assignCStr(ovn::test::sample::kStages[0].id);
  param.setName.assignCStr(ovn::test::sample::kBasecampScene);
  controller->nextInfo().setSingle(param);
  ovn::SequenceController::start();
  if (!runUntil([] { return BasecampTask::getInstance() && BasecampMenuTask::getInstance(); }, limit)) return false;
  BasecampTask* camp = BasecampTask::getInstance();
  Event2DTutorial* tutorial = Event2DTutorial::getInstance();
  if (!tutorial || !runUntil([&] { return tutorial->isState(Event2DTutorial::kShown); }, limit)) return false;
  pad = board::plugXInputPad();
  if (pad == 0) return false;
  const auto walking = [camp] { return camp->getState() == BasecampTask::STATE_BASECAMP_FREE_WALK; };
  // One press may not be enough to close the tutorial, so A is tried up to five times: 3 frames
  // down, 3 up, then up to 60 frames for the walk to begin. That is 330 frames at most, whatever
  // limit says.
  for (int i = 0; i < 5 && !walking(); ++i) {
    for (bool down : {true, false}) {
      platform::input::XInputGamepad gamepad;
      gamepad.buttons = down ? platform::input::kXInputA : 0;
      board::setGamepad(pad, gamepad);
      runFrames(3);
    }
    runUntil(walking, 60);
  }
  if (!walking()) return false;
  // No pause task counts as not paused. This wait has its own bound of 300 frames.
  if (!runUntil([] { return !PauseTask::getInstance() || !PauseTask::getInstance()->isPaused(); }, 300)) return false;
  return BasecampMenuTask::getInstance()->isReady();
}

std::uint8_t SampleBoot::keyOfMenuKey(std::int32_t menuKey) {
  const ovn::CPAD* cpad = ovn::CPAD::getInstance();
  if (!cpad) return 0;
  ovn::SimpleVector<ovn::CPADAssignment> list;
  // menuKey indexes MENU_KEY_CODES directly and must be one of its indices. The low byte of the
  // first assignment is the key; 0 stands both for no binding and for no CPAD yet.
  cpad->getAssignment(static_cast<std::uint32_t>(MENU_KEY_CODES[menuKey]), list, 2);
  return list.count() == 0 ? 0 : static_cast<std::uint8_t>(list[0].value & 0xFF);
}

}  // namespace vask::test
