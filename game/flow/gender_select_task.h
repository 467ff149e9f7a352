#pragma once
// GenderSelectTask: the main menu's page 6, on which a new game chooses the
// master's gender (0 or 1) over the board D2aGenderSelect. Left and right
// move the choice (the gender follows it); decide plays the chosen figure's
// decide animation and, once it has played, leaves for the decide page;
// cancel leaves for the cancel page at once, the screen fading to black
// when that is the top page (1). Input is off from the decide until the
// page closes. The page reads and writes only the profile's gender.
//
// The board is made with the page and lives as its child.
//
// Threads: the task tree's thread, in the execute phase.

#include <cstdint>

#include "game/flow/option_page_base.h"

namespace vask {

class D2aGenderSelect;
struct MenuUserDataCache;

class GenderSelectTask final : public OptionPageBase {
public:
  static constexpr std::int32_t kPageId = 6;

  // The page (tag "GenderSelectTask::setTask") under parent; null without
  // a parent. The main menu makes it with pages 1 and 7.
  static GenderSelectTask* setTask(ovn::TaskBase* parent, std::int32_t cancelPage, std::int32_t decidePage);

  void startClose() override;
  void close() override;
  void stepOpening(float dt) override;
  void stepWaitClose(float dt) override;
  void openHook() override;
  void startCloseHook() override;
  bool inputHook() override;
  void frameHook(float dt) override;
  std::int32_t backPage() override { return cancelPage_; }

  void loadFromUserData(const MenuUserDataCache& data);
  void saveToUserData(MenuUserDataCache& data) const;

  std::int32_t cursor() const { return cursor_; }
  std::int32_t gender() const { return gender_; }
  bool isChoosing() const { return choosing_ != 0; }
  D2aGenderSelect* board() const { return board_; }

private:
  GenderSelectTask(ovn::TaskBase* parent, std::int32_t cancelPage, std::int32_t decidePage);

  D2aGenderSelect* board_ = nullptr;
  std::int32_t cursor_ = 0;
  std::int32_t gender_ = 0;
  // Set once the opening has ended, cleared by the decide.
  std::int32_t choosing_ = 1;
  bool decided_ = false;
  std::int32_t cancelPage_;
  std::int32_t decidePage_;
};

}  // namespace vask
