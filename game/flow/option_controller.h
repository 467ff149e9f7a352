#pragma once
// OptionController: the options' controller page (43). It hosts the
// controller screen (D2aOtherOptionController: vibration, the camera
// switch, the stick value, background input and the key assignment) in
// place of an option list of its own, and exchanges values with it: the
// screen loads what the page loaded from the working record and, unless the
// page is left by cancel, the page takes the screen's values back as it
// starts closing.
//
// Input, while the screen is not busy (no dialog): menu key 6 at the
// screen's top level keeps and leaves; decide goes down a level; cancel
// leaves at the top level (asking "SYS_MENU_9-1_dialog_mes" when anything
// changed: a key, a switch, or the stick value by a tenth) and goes back
// one level below it. The values are stored into the working record when
// the page is left with menu key 6 or by cancel, and then applied, always:
// the key table to the pad layer, vibration, the camera block to the
// camera, background input to the input devices and the window settings.
//
// Without the screen (its allocation failed) the page loads, shows nothing,
// reports no change and leaves with the option pages' keys.
//
// Threads: the task tree's thread, in the execute phase.

#include <cstdint>

#include "engine/render/resource/texture.h"
#include "game/flow/option_page_base.h"
#include "game/menu/option/option_page_values.h"

namespace vask {

class D2aOtherOptionController;
struct OptionSettingData;

class OptionController final : public OptionPageBase {
public:
  static constexpr std::int32_t kPageId = 43;
  static constexpr std::int32_t kLoadDone = 4;

  explicit OptionController(ovn::TaskBase* parent, std::int32_t mode = 0);
  ~OptionController() override;

  bool extraLoadStep(std::int32_t step) override;
  void openHook() override;
  void startCloseHook() override;
  void frameHook(float dt) override;
  void drawHook(float dt) override;
  bool canActivate() override;
  void stepWaitClose(float dt) override;

  // From the working record: the values, the screen's copy and the
  // preview rows (17, 20, 21, 22).
  void loadValues(const OptionSettingData& record) override;
  // Into the working record when left with menu key 6 or cancel; then the
  // values are applied.
  void storeValues(OptionSettingData& record) override;
  // The screen's values differ from the page's.
  bool isChanged() const;

  const option_values::ControllerValues& values() const { return values_; }
  D2aOtherOptionController* screen() const { return screen_; }
  std::int32_t controllerLoadStep() const { return loadStep_; }
  // The screen runs and draws only from the page's opening until it has
  // hidden: it draws the option list the other option pages share, and
  // their pages run on other distribution threads.
  bool isScreenOpen() const { return screenOpen_; }

protected:
  void pageInput() override;
  void leave() override;

private:
  // What the screen holds now, in the page's form.
  option_values::ControllerValues screenValues() const;

  std::int32_t loadStep_ = 0;
  option_values::ControllerValues values_;
  D2aOtherOptionController* screen_ = nullptr;
  ovn::Texture keyHelpTexture_;
  bool shown_ = false;
  bool screenOpen_ = false;
};

}  // namespace vask
