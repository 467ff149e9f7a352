#pragma once
// The four top pages of the home base's menus, made with the basecamp menu
// task and living as long as it does: the player's room (21), the briefing
// room (31), the dormitory's floor select (35) and room select (36).
//
// Each is a page without screens of its own: it opens, and the cancel key
// closes it to the field (-2), which hands the base back to walking through
// the door of its room. The room select keeps the hero chosen on it (-1:
// none), which the gallery's hero status page shows when opened from the
// dormitory.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/basecamp/pages/basecamp_page_base.h"

namespace vask {

// A top page of a room of the base: closes to the field and returns the
// player through the room's door (zone -1 for a page of no door).
class BasecampTopPage : public BasecampPageBase {
public:
  BasecampTopPage(ovn::TaskBase* parent, const char* name, std::int32_t pageId, std::int32_t zone);

  std::int32_t getNextPage() override { return MenuTaskBase::kLeaveLevel; }
  // The base's close; a close to the field tells the scene.
  void close() override;
  std::int32_t zone() const { return zone_; }

protected:
  // The page base's close alone, without telling the scene.
  void closeToMenu() { BasecampPageBase::close(); }

private:
  std::int32_t zone_;
};

class BasecampMyroomTop final : public BasecampTopPage {
public:
  static constexpr std::int32_t kPageId = 21;
  explicit BasecampMyroomTop(ovn::TaskBase* parent);
};

class BasecampBriefingTop final : public BasecampTopPage {
public:
  static constexpr std::int32_t kPageId = 31;
  // returnTextId: the text id of the briefing's return button (0: none).
  BasecampBriefingTop(ovn::TaskBase* parent, std::uint32_t returnTextId);
  std::uint32_t getReturnTextId() const { return returnTextId_; }

  // The decide key sends the player out to the stage: the scene is held
  // from pausing and the page closes; the cancel key goes back to the field.
  void handleInput() override;
  // The base's close; after a sortie the menu's edits go into the scene's
  // data (which the scene writes into the record as it ends) and the base
  // leaves forward to the stage's battle, without a walk back to the field.
  void close() override;
  bool isSortieDecided() const { return sortieDecided_; }

private:
  std::uint32_t returnTextId_;
  bool sortieDecided_ = false;
};

class BasecampFloorSelect final : public BasecampTopPage {
public:
  static constexpr std::int32_t kPageId = 35;
  // Allocated under "BasecampFloorSelect::instance__".
  static BasecampFloorSelect* create(ovn::TaskBase* parent);
  explicit BasecampFloorSelect(ovn::TaskBase* parent);
};

class BasecampRoomSelect final : public BasecampTopPage {
public:
  static constexpr std::int32_t kPageId = 36;
  // Allocated under "BasecampRoomSelect::instance__".
  static BasecampRoomSelect* create(ovn::TaskBase* parent);
  explicit BasecampRoomSelect(ovn::TaskBase* parent);
  std::int32_t getSelectedHero() const { return selectedHero_; }
  void setSelectedHero(std::int32_t hero) { selectedHero_ = hero; }

private:
  std::int32_t selectedHero_ = -1;
};

}  // namespace vask
