#pragma once
// BasecampSideMission: menu page 34 of the home base (opened from the
// briefing): the side-mission screen (D2aSidemission in its home-base mode)
// lists the side missions the heroes of the base offer, in four tabs, and
// the player checks rows in two columns. The page drives the screen's "in"
// and "out", forwards the input and writes the checks back on leaving: the
// first five rows checked in the first column become the scene's team at
// the start (and the record's team), those of the second column its present
// heroes, the rest -1.
//
// While the screen counts more than five orders, the page warns instead of
// taking the cancel key: "SYS_MENU_2-2-3_dialog_mes_1" with the decision
// button (sound 8), and waits for the dialog. The tab keys (menu keys 12 and
// 13) step the tabs 1 to 4 with wrap (sound 3); menu key 6 commits and
// returns to the briefing (sound 4); cancel with changes asks the discard
// question. Each time the page becomes active it asks for the tutorials 66
// and 55; its open and close start are the menu page's own.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/basecamp/pages/basecamp_page_base.h"

namespace vask {

class D2aSidemission;

class BasecampSideMission final : public BasecampPageBase {
public:
  static constexpr std::int32_t kPageId = 34;
  static constexpr std::int32_t kBackPage = 31;
  static constexpr std::int32_t kOrderLimit = 5;
  static constexpr std::int32_t kTutorials[2] = {66, 55};
  static constexpr const char* kWarning = "SYS_MENU_2-2-3_dialog_mes_1";
  enum State : std::int32_t { kNormal = 0, kWarningOpen = 1 };

  explicit BasecampSideMission(ovn::TaskBase* parent);
  ~BasecampSideMission() override;

  bool isLoaded() override;
  void execute(float dt) override;
  void draw(float) override {}
  void open() override;
  void activate() override;
  void startClose() override;
  void stepOpening(float dt) override;
  void stepWaitClose(float dt) override;
  std::int32_t getNextPage() override { return kBackPage; }
  bool needsConfirmOnCancel() override;
  void handleInput() override;
  void loadFromUserData(BasecampData& data) override;
  void saveToUserData(BasecampData& data) override;

  // The second of the screen's two counts; 0 without the screen.
  std::int32_t orderCount() const;
  std::int32_t pageState() const { return state34_; }
  D2aSidemission* screen() const { return screen_; }

private:
  D2aSidemission* screen_ = nullptr;
  std::int32_t state34_ = kNormal;
};

}  // namespace vask
