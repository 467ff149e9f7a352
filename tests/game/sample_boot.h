#pragma once
// The whole game booted in the test's own process over a resource tree on
// disk: the game's start-up parts installed, the window settings and the
// application made in the tree (its working directory while the boot lives,
// so a "win_config.ini" there sets the window's size), and the frames run
// through the frame loop's own frame step on the test's thread. The error
// list's notices are collected, and every load error as it is reported.
// Destruction shuts the application down and leaves the process as it found
// it (the save file the game may have written in memory included).
// SampleTreeTest is the fixture of the tests that boot it.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_directory.h"

namespace ovn {
class Application;
class WindowSettings;
}

namespace vask {
class UserSlotData;
}

namespace vask::test {

class SampleBoot {
public:
  // A bound for a wait on loads: the frames run as fast as the test's
  // thread gets them while the loads take the loader threads' time, which a
  // loaded machine stretches. A wait that ends in time stops at once.
  static constexpr std::int32_t kLoadFrames = 30000;

  explicit SampleBoot(const std::string& root);
  ~SampleBoot();
  SampleBoot(const SampleBoot&) = delete;
  SampleBoot& operator=(const SampleBoot&) = delete;

  bool started() const { return application_ != nullptr; }
  // Runs frames until the boot task has done its steps, at most limit
  // frames; the frames run (limit when the steps never end).
  std::int32_t runUntilStepsDone(std::int32_t limit);
  void runFrames(std::int32_t count);
  // On the platform's manual clock: frames of 1/30 s (the clock moved on
  // before each) until done answers true, at most limit; whether it did.
  bool runUntil(const std::function<bool()>& done, std::int32_t limit);
  // Waits for the boot to finish and the game's sequence controller to
  // stand at its first record, lets prepare change that record, and starts
  // the main menu's sequence; whether that came within limit frames. (The
  // boot shows its loading screen after its logos: a scene started before
  // it could close its own screen before the boot's opened, and then wait
  // for that one for ever.)
  bool startMainMenu(std::int32_t limit, const std::function<void(UserSlotData&)>& prepare = {});
  // startMainMenu, then frames until the main menu's page takes input;
  // whether each came within limit frames.
  bool enterMainMenu(std::int32_t limit, const std::function<void(UserSlotData&)>& prepare = {});
  // Waits for the boot and the sequence controller's first record, starts
  // the sample tree's home base on it, closes the base's intro tutorial
  // with a pad's A button (pad, plugged here, stays plugged for the caller
  // to unplug) and frames until the player walks the base and its menus
  // are ready; whether each came within limit frames.
  bool enterBase(std::int32_t limit, std::uint32_t& pad);
  // The keyboard key bound to a menu key (0 when none).
  static std::uint8_t keyOfMenuKey(std::int32_t menuKey);
  std::int32_t frames() const { return frames_; }
  // While on (the default), a common dialog that takes the player's keys
  // is answered as a player at the keyboard would: Enter (decide, its
  // first button) once its window is open. A first boot asks two.
  // A pad in use takes the keyboard's place: answerDialogs answers count
  // dialogs with it, holdDecide(down) holding or letting go its decide
  // button (let go a frame, held three, let go); whether each was answered
  // within limit frames of the manual clock.
  void setAnswerDialogs(bool on) { answerDialogs_ = on; }
  bool answerDialogs(const std::function<void(bool)>& holdDecide, std::int32_t count, std::int32_t limit);
  std::int32_t dialogsAnswered() const { return dialogsAnswered_; }
  // The multiplayer room sequence's network-kind question answered with its
  // second choice, the internet (Down, then Enter), where the dialogs' own
  // answer would take the first, the local network: call it before the
  // question opens; whether it was asked within limit frames.
  bool chooseInternet(std::int32_t limit);
  // While on (off by default), an event's theater scene is answered from
  // the keyboard: Enter every 20 frames of the event mode (or of a talk of
  // the home base or the menus) for its lines, pages and choices, Escape
  // for a tutorial it shows.
  void setAnswerEventScenes(bool on) { answerEventScenes_ = on; }

  // Every notice the error list showed so far, each once, in order.
  std::vector<std::string> notices() const;
  // The notices that none of the known start-up traces (parts still to
  // come that note themselves once over any data) accounts for. Draw
  // errors ("DrawError: ...") are left out: what the sample tree's screens
  // cannot draw is checked where the real program plays them
  // (tests/game/known_notices.cmake).
  std::vector<std::string> unexpectedNotices() const;
  // Every load error as it was reported, repeats kept, in order.
  std::vector<std::string> loadErrors() const;

private:
  ovn::test::CurrentDirectoryScope directory_;
  ovn::WindowSettings* windowSettings_ = nullptr;
  ovn::Application* application_ = nullptr;
  std::int32_t frames_ = 0;
  bool answerDialogs_ = true;
  bool answerEventScenes_ = false;
  std::int32_t eventFrames_ = 0;
  bool enterDown_ = false;
  bool answered_ = false;  // the dialog that is open was answered
  std::int32_t dialogsAnswered_ = 0;

  void frame();
};

// A test over a fresh sample tree in a scratch folder (its window 320 x
// 180) on the platform's manual clock, which is put back as it was.
class SampleTreeTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  ovn::test::TempDirectory tree_;
  bool wasManual_ = false;
};

}  // namespace vask::test
