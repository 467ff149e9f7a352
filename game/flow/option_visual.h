#pragma once
// OptionVisual: the options' display page (50): the scene's brightness, the
// window mode, the resolution (one choice per listed size) and the three
// quality switches in the shared option list. Brightness, window mode,
// resolution and FXAA take effect the moment they change, and a discarded
// edit puts back what the page opened with; the two low-quality switches
// take effect at the next start, which the page tells the player
// ("SYS_MENU_9-9_dialog_mes_1", once however many of them changed) before
// it returns to the top page. All but the brightness live in the window
// settings, which save them to their file.
//
// The brightness row is greyed in the main and online menus, and in the
// home base while the base is missing or its menu shows a page; while it is
// editable the home base's backdrop and the screen filter are taken away
// so that the scene shows as it will be.
//
// Threads: the task tree's thread, in the execute phase.

#include <cstdint>

#include "game/flow/option_list_page.h"

namespace vask {

class OptionVisual final : public OptionListPage {
public:
  static constexpr std::int32_t kPageId = 50;
  static constexpr const char* kRestartNotice = "SYS_MENU_9-9_dialog_mes_1";
  static constexpr const char* kResolutionFormat = "SYS_MENU_9-9_preview_mes_3";

  explicit OptionVisual(ovn::TaskBase* parent, std::int32_t mode = 0);

  void openHook() override;
  void startCloseHook() override;
  bool inputHook() override;
  void frameHook(float dt) override;
  void stepWaitClose(float dt) override;

  void loadValues(const OptionSettingData& record) override;
  void storeValues(OptionSettingData& record) override;

  // The rows that changed since the last frame take effect.
  void applyChanges();

  bool isBrightnessLocked() const { return brightnessLocked_; }
  bool isWaitingRestartNotice() const { return waitingRestartNotice_; }
  std::int32_t windowMode() const { return windowMode_; }

protected:
  void leave() override;

private:
  // The brightness row is greyed (see the file comment).
  bool brightnessLockedNow() const;
  // The home base's backdrop and the screen filter off (true) or back on.
  void clearScene(bool clear);
  // A row's value as the game shows it.
  void applyEntry(const OptionListEntry& entry);
  std::int32_t indexOf(std::int32_t item) const;

  bool closing_ = false;
  bool waitingRestartNotice_ = false;
  bool brightnessLocked_ = true;
  bool sceneCleared_ = false;
  std::int32_t windowMode_ = 0;
  std::int32_t resolutionIndex_ = -1;
  std::int32_t lowTextureIndex_ = -1;
  std::int32_t lowModelIndex_ = -1;
};

}  // namespace vask
