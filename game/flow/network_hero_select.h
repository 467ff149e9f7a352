#pragma once
// NetworkHeroSerect: page 73 of the online menu, where the player picks the
// hero to play online from the 27 playable characters (reached from the
// hero row of page 72, to which it returns). Beside the grid the player
// select view shows, for the hero under the cursor once the cursor comes to
// rest, its name, its active and install skill presets in use, the selected
// dress and its costume.
//
// A hero can be chosen when the data lists it as playable (character 30)
// or the roster lists it. Reached from the top page any hero is taken at
// once; in a room a hero that another member already plays asks
// "SYS_MENU_6-3_dialog_mes" first (yes takes it anyway, no keeps the
// cursor): under hero rule 0 any other member's hero, under rule 1 only a
// hero of the own side (slot positions of the same parity), under rule 2
// none. The page leaves once the grid's confirmation has played.
//
// Threads: the task tree's thread.

#include <cstdint>
#include <string>

#include "engine/core/simple_vector.h"
#include "game/flow/network_page_base.h"
#include "game/ui/d2a_select_player_view.h"

namespace vask {

class NetworkHeroSerect final : public NetworkPageBase {
public:
  static constexpr std::int32_t kPageId = 73;
  static constexpr std::int32_t kReturnPage = 72;
  static constexpr std::int32_t kFreeHeroRule = 2;
  static constexpr std::int32_t kSideHeroRule = 1;
  static constexpr std::int32_t kHeroRuleValue = 5;
  static constexpr const char* kTakenMessage = "SYS_MENU_6-3_dialog_mes";

  explicit NetworkHeroSerect(ovn::TaskBase* parent);
  ~NetworkHeroSerect() override;

  void readRoomSetup(RoomSetupData& data) override;
  void writeRoomSetup(RoomSetupData& data) override;
  std::int32_t cancelTarget() const override { return kReturnPage; }
  bool isLoaded() override;
  void execute(float dt) override;
  void draw(float dt) override;
  void open() override;
  void startClose() override;
  void handleInput() override;

  // No other member plays the hero under the room's hero rule (true
  // without the session manager).
  static bool isHeroFree(std::int32_t charaId);

  const ovn::SimpleVector<SelectPlayerRow>& rows() const { return rows_; }
  // The row of the character (null when none).
  const SelectPlayerRow* rowOf(std::int32_t charaId) const;
  std::int32_t selectedHero() const { return selectedHero_; }
  bool isInputEnabled() const { return inputEnabled_; }
  bool isDialogPending() const { return dialogPending_; }
  D2aSelectPlayerView* view() const { return view_; }

private:
  void take();

  D2aSelectPlayerView* view_ = nullptr;
  ovn::SimpleVector<SelectPlayerRow> rows_;
  std::u16string dressName_;
  std::int32_t selectedHero_ = 1;
  // The hero the detail shows.
  std::int32_t detailId_ = -1;
  bool inputEnabled_ = false;
  bool dialogPending_ = false;
  bool listIdle_ = false;
  bool readySeen_ = false;
  bool leaving_ = false;
};

}  // namespace vask
