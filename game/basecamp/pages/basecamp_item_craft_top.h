#pragma once
// BasecampItemCraftTop: page 27 of the home base's menus, the crafting
// corner's hub: three buttons lead to dress craft (28), install-skill craft
// (29, enabled by the record's flag 3) and item disassembly (30), beside
// the master (character 301, or 302 for gender 1; none for another gender)
// and the screen D2aItemCraftTop with the master's profile and the player's
// resources. With the record's flag 9 the craft buttons show their new
// recipes. The back key leaves to the menus' return top page (the page
// makes the player's room, 1, that page as it opens), or to the page given
// at construction without the basecamp menus.
//
// Inside the online room's menus the page keeps the shop system alive for
// the craft pages: it makes one when entered from outside them and ends it
// when leaving for a page that is not one of them.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/basecamp/pages/basecamp_page_base.h"
#include "game/basecamp/shop/shop_system.h"

namespace vask {

class BasecampItemCraftTop final : public BasecampPageBase {
public:
  static constexpr std::int32_t kPageId = 27;
  static constexpr std::int32_t kButtonCount = 3;
  static constexpr std::int32_t kMyroomTopPage = 21;
  static constexpr std::int32_t kMasterMale = 301;
  static constexpr std::int32_t kMasterFemale = 302;

  BasecampItemCraftTop(ovn::TaskBase* parent, std::int32_t backPage);
  ~BasecampItemCraftTop() override;

  // The page a button leads to; -1 outside 0-2.
  static std::int32_t buttonPage(std::int32_t index);
  // 301 for gender 0, 302 for 1, -1 otherwise.
  static std::int32_t masterOfGender(std::int32_t gender);

  bool isLoaded() override;
  void execute(float dt) override;
  void draw(float dt) override;
  void startOpen() override;
  void open() override;
  void startClose() override;
  void stepWaitClose(float dt) override;
  std::int32_t getNextPage() override;
  void handleInput() override;
  void loadFromUserData(BasecampData& data) override;

  void setupButtons();
  bool installSkillCraftOpen() const { return installSkillCraftOpen_; }
  bool badgesEnabled() const { return badgesEnabled_; }
  const PlayerResources& playerResources() const { return playerResources_; }

private:
  bool isInOnlineRoom() const;
  bool requestPage(std::int32_t pageId);

  std::int32_t loadStep_ = 0;
  std::int32_t gender_ = 0;
  PlayerResources playerResources_;
  std::int32_t backPage_;
  bool badgesEnabled_ = false;
  bool installSkillCraftOpen_ = false;
};

}  // namespace vask
