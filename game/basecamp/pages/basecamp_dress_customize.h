#pragma once
// BasecampDressCustomize: menu page 26 of the home base, where the player
// chooses the dress the master wears. Its screen (D2aDressCustomize) lists
// the owned dresses under three sort modes beside a preview of the dress
// under the cursor, the equipped dress's panel and the player's resources.
//
// Deciding a row equips its dress (deciding the equipped one again keeps
// it); menu key 10 takes the dress off (sound 7; silent with none on); key 3
// opens the dress detail window over the row's dress; the tab keys step the
// sort mode; key 6 commits and returns (sound 4). Cancel with a changed
// dress asks the page's discard question first. The dresses go back to the
// record whenever the page is stored, the equipped slot only after the
// commit.
//
// The page returns to the page it was opened from (22 before any).
//
// The online room's menus load it from the room's record instead
// (loadFromNetworkRecord) and take back only the equipped dress after a
// commit (saveToNetworkRecord); loaded so, the page and its screen hold
// while the room's 2D tutorial shows.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/basecamp/pages/basecamp_page_base.h"
#include "game/basecamp/shop/shop_system.h"
#include "game/basecamp/views/d2a_dress_detail.h"

namespace vask {

class D2aDressCustomize;
class RoomSetupData;

class BasecampDressCustomize final : public BasecampPageBase {
public:
  static constexpr std::int32_t kPageId = 26;
  static constexpr std::int32_t kDefaultBackPage = 22;

  explicit BasecampDressCustomize(ovn::TaskBase* parent, std::int32_t backPage = kDefaultBackPage);
  ~BasecampDressCustomize() override;

  bool isLoaded() override;
  void execute(float dt) override;
  void executePaused(float dt) override;
  void open() override;
  void startClose() override;
  void stepOpening(float dt) override;
  void stepWaitClose(float dt) override;
  std::int32_t getNextPage() override { return backPage_; }
  bool needsConfirmOnCancel() override { return hasChanges(); }
  void handleInput() override;
  void loadFromUserData(BasecampData& data) override;
  void saveToUserData(BasecampData& data) override;
  void loadFromNetworkRecord(const RoomSetupData& room);
  void saveToNetworkRecord(RoomSetupData& room) const;

  bool hasChanges() const;
  bool isOnline() const { return online_; }
  D2aDressCustomize* screen() const { return screen_; }
  DressDetailWindow& detailWindow() { return detailWindow_; }
  const PlayerResources& resources() const { return resources_; }
  std::int32_t loadedEquipped() const { return loadedEquipped_; }

private:
  D2aDressCustomize* screen_ = nullptr;
  DressDetailWindow detailWindow_{kPageId};
  PlayerResources resources_;
  std::int32_t backPage_ = kDefaultBackPage;
  std::int32_t loadedEquipped_ = -1;
  bool online_ = false;
};

}  // namespace vask
