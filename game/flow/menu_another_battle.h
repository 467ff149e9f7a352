#pragma once
// MenuAnotherBattle: the main menu's page 3, the list of the extra battle
// stages (the stage-select rows whose stage has no story chapter in the
// stage list). Each row shows the stage's title, or "SYS_COMMON_unknown_3"
// while the stage is locked, with the "clear_icon" tag before the title of
// a cleared stage. Beside the list the view D2aAnotherBattleMenu shows the
// stage under the cursor: its card, thumbnail, place name, best rank, map
// picture and, for a locked stage, its hint; below the view the stage's map
// (made through the flow services; none without them), shown only for an
// unlocked stage. The page registers the "clear_icon" text tag (the left
// half of "ui_com_icon_complete_frame_00_00.dds") once loaded and removes it
// when it goes.
//
// Deciding an unlocked stage waits for the row's press animation, closes
// the page and ends the main menu with exit code 6 on that stage; the
// sequence comes back to this page after the battle. Back leads to page 1
// under the black fade.
//
// The entries and the cursor are the main-menu sequence's (its
// MenuUserDataCache): the page takes them when it becomes the active page
// and gives them back when the menu leaves it. An entry is found by its
// stage id, never by its list position: the sequence and the page decide
// which stages are listed by separate tests, so positions may differ.
//
// One instance at a time. Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "game/database/stage_select.h"
#include "game/flow/menu_task_base.h"
#include "game/flow/menu_user_data_cache.h"
#include "game/ui/d2a_flexible_list_menu.h"
#include "game/ui/d2a_typed_lists.h"

namespace ovn {
class Texture;
}

namespace vask {

class D2aAnotherBattleMenu;
class MenuStageMap;
class StageData;

class MenuAnotherBattle final : public MenuPageBase {
public:
  static constexpr std::int32_t kPageId = 3;
  static constexpr std::int32_t kBackPage = 1;
  static constexpr const char* kUnknownText = "SYS_COMMON_unknown_3";
  static constexpr const char* kClearTag = "<clear_icon>";
  static constexpr const char16_t* kClearTagName = u"clear_icon";
  static constexpr const char* kClearMarkTexture = "ui_com_icon_complete_frame_00_00.dds";

  // The existing instance; else a new one under parent (null without one).
  static MenuAnotherBattle* createInstance(ovn::TaskBase* parent);
  static MenuAnotherBattle* getInstance();
  ~MenuAnotherBattle() override;

  // The sequence's entries and cursor in, and back out.
  void restoreState(const MenuUserDataCache& data);
  void saveState(MenuUserDataCache& data) const;

  bool query() override;
  void execute(float dt) override;
  void draw(float dt) override;
  void startOpen() override;
  void open() override;
  void activate() override;
  void startClose() override;
  void close() override;
  void stepOpening(float dt) override;
  void stepWaitClose(float dt) override;
  void handleInput() override;
  std::int32_t getNextPage() override { return kBackPage; }
  std::int32_t getCursor() const override;

  // The entry of a stage; the locked default entry when none has its id.
  const AnotherBattleEntry& findEntry(std::uint32_t stageId) const;
  // The listed stage-select record at a list position; index gets its row
  // in the table, or -1 (and the empty record) when none is there.
  const StageSelectRecord& listedRecordAt(std::int32_t position, std::int32_t* index = nullptr) const;
  std::int32_t listedCount() const;

  const FlexibleListRecords& listItems() const { return listItems_; }
  const ovn::SimpleVector<AnotherBattleEntry>& entries() const { return entries_; }
  bool isDecided() const override { return decided_ != 0; }
  bool isPressWaiting() const { return pressWaiting_ != 0; }
  D2aFlexibleListMenuImpl& list() { return list_; }
  D2aAnotherBattleMenu* view() const { return view_; }
  MenuStageMap* minimap() const { return minimap_; }
  const ovn::Texture* clearMarkTexture() const { return clearMarkTexture_; }

private:
  explicit MenuAnotherBattle(ovn::TaskBase* parent);
  void buildList();
  void showCurrentEntry();
  bool isCurrentUnlocked() const;
  void initTag();
  void setUpMinimap();

  D2aFlexibleListMenuImpl list_;
  FlexibleListRecords listItems_;
  ovn::SimpleVector<AnotherBattleEntry> entries_;
  AnotherBattleEntry defaultEntry_{};
  StageSelectRecord emptyStageSelectRecord_{};
  D2aAnotherBattleMenu* view_ = nullptr;
  ovn::Texture* clearMarkTexture_ = nullptr;
  MenuStageMap* minimap_ = nullptr;
  std::uint8_t tagAdded_ = 0;
  std::uint8_t pressWaiting_ = 0;
  std::uint8_t decided_ = 0;
  std::uint8_t ready_ = 0;
  std::int32_t savedCursor_ = 0;
};

}  // namespace vask
