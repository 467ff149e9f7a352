#include "tests/game/sample_boot.h"

#include <algorithm>
#include <mutex>

#include "engine/app/application.h"
#include "engine/app/boot_task.h"
#include "engine/app/frame_loop.h"
#include "engine/app/window_settings.h"
#include "engine/core/error_message.h"
#include "engine/text/text_database_system.h"
#include "game/game_start.h"
#include "game/save/save_storage.h"
#include "platform/clock/clock.h"
#include "platform/window/desktop.h"

namespace vask::test {
namespace {

// The one-time notices of parts still to come: each goes with the issue
// that builds its part (the same list as run_over_sample_tree.cmake).
constexpr const char* kKnownNotices[] = {
    // A fresh record has no encyclopedia entry open: a stage's loading
    // screen finds no tip to show.
    "[D2ANowLoading] encyclopedia open count 0",
};

std::mutex noticeMutex;
std::vector<std::string> collected;
std::vector<std::string> loadErrorsReported;

void collect(const char* text) {
  std::lock_guard<std::mutex> lock(noticeMutex);
  if (std::find(collected.begin(), collected.end(), text) == collected.end()) collected.emplace_back(text);
}

// Each load error reaches the echo once, and the notice echo too when the
// list exists: only the first counts the reports.
void collectLoadError(const char* text) {
  collect(text);
  std::lock_guard<std::mutex> lock(noticeMutex);
  loadErrorsReported.emplace_back(text);
}

void collectNotice(const char* text, std::uint32_t, std::uint32_t) { collect(text); }

}  // namespace

SampleBoot::SampleBoot(const std::string& root) : directory_(root) {
  if (!directory_.entered()) return;
  {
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
  delete application_;
  delete windowSettings_;
  ovn::Application::setNoticeEcho(nullptr);
  ovn::ErrorMessage::setLoadErrorEcho(nullptr);
  uninstallGameStart();
  ovn::resetBootFlags();
  platform::window::resetDesktop();
  // The game may have saved (in memory): the next boot starts without it.
  SaveStorage::instance().reset();
}

std::int32_t SampleBoot::runUntilStepsDone(std::int32_t limit) {
  std::int32_t run = 0;
  for (; run < limit && application_; ++run) {
    const ovn::BootTask* boot = ovn::BootTask::getInstance();
    if (ovn::isBootFinished() || (boot && boot->isFinished())) break;
    ovn::runFrame();
    ++frames_;
  }
  return run;
}

void SampleBoot::runFrames(std::int32_t count) {
  for (std::int32_t i = 0; i < count && application_; ++i) {
    ovn::runFrame();
    ++frames_;
  }
}

bool SampleBoot::runUntil(const std::function<bool()>& done, std::int32_t limit) {
  for (std::int32_t i = 0; i < limit; ++i) {
    if (done()) return true;
    platform::clock::advanceNs(1000000000 / 30);
    runFrames(1);
  }
  return done();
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
    if (std::find(std::begin(kKnownNotices), std::end(kKnownNotices), notice) == std::end(kKnownNotices)) {
      unexpected.push_back(notice);
    }
  }
  return unexpected;
}

}  // namespace vask::test
