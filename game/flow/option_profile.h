#pragma once
// OptionProfile: the options' profile page (47): the player's name and
// gender of the save slot being played, in the shared option list. The
// name row hands over to the name page (7): when the name input window
// reports that a name entry was asked for, the page leaves towards page 7
// and, when the name page closes back to it, loads again still holding the
// names from before the hand-over, so that a later cancel (and yes to
// "SYS_MENU_9-1_dialog_mes") puts them back. The gender is edited in
// place. In a battle's pause (mode 3) both rows are greyed.
//
// Threads: the task tree's thread, in the execute phase.

#include <cstdint>

#include "game/flow/option_list_page.h"
#include "game/menu/option/option_page_values.h"

namespace vask {

class OptionProfile final : public OptionListPage {
public:
  static constexpr std::int32_t kPageId = 47;

  explicit OptionProfile(ovn::TaskBase* parent, std::int32_t mode = 0);

  void frameHook(float dt) override;

  void loadValues(const OptionSettingData& record) override;
  void storeValues(OptionSettingData& record) override;

  bool isFromNamePage() const { return fromNamePage_; }
  const option_values::ProfileBefore& before() const { return before_; }

protected:
  void leave() override;

private:
  option_values::ProfileBefore before_;
  bool fromNamePage_ = false;
};

}  // namespace vask
