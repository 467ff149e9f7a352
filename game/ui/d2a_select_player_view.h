#pragma once
// D2aSelectPlayerView: the screen of the online menu's hero select page: the
// grid of the playable heroes (D2aHeroSelectMenu) on the layout's
// "multi_g_select_player_00" and, beside it, the setting menu
// ("multi_g_setting_00", without its account and rule parts) that shows
// what the hero under the cursor would bring: its name, its active and
// install skill presets in use, the selected dress and its costume. A hero
// that cannot be chosen shows the "none" hero and "SYS_COMMON_index_hidden"
// in the four texts.
//
// The owner (the page) makes it, polls isLoaded until true, hands it the
// rows (setRows) and opens it; per frame update and draw; it reads the
// grid's cursor hero, whether the grid moves, and drives its decide
// (canDecide, confirm, isConfirmFinished).
//
// Threads: the task tree's thread.

#include <cstdint>
#include <string>

#include "engine/core/simple_vector.h"
#include "game/ui/d2a_obj_base.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class D2aHeroSelectMenu;
class D2aObjMultiSetting;

// One playable character as the hero select page shows it.
struct SelectPlayerRow {
  std::int32_t charaId = -1;
  std::int32_t level = 1;
  std::int32_t bondLevel = 0;
  bool selectable = false;
  std::u16string activePresetName;
  std::u16string installPresetName;
  std::u16string costumeName;
};

class D2aSelectPlayerView {
public:
  static constexpr const char* kLayoutFile = "multi_l_select_player_00.d2b";
  static constexpr std::int32_t kHeroRow = 1;

  D2aSelectPlayerView();
  ~D2aSelectPlayerView();
  D2aSelectPlayerView(const D2aSelectPlayerView&) = delete;
  D2aSelectPlayerView& operator=(const D2aSelectPlayerView&) = delete;

  // Load states 0 to 4; true once loaded.
  bool isLoaded();
  void update(float dt);
  void draw();
  // The row's hero, presets, dress and costume in the setting menu.
  void showDetail(const SelectPlayerRow& row, const std::u16string& dressName);
  void setRows(const ovn::SimpleVector<SelectPlayerRow>& rows, std::int32_t selectedId);
  // The setting menu plays "in" with its hero row highlighted; the grid
  // opens.
  void open();
  // The setting menu plays "out"; the grid closes.
  void close();

  // ---- The grid, for the page ----
  // The hero under the cursor (-1 before the grid is loaded).
  std::int32_t currentId() const;
  // The grid's cursor is moving.
  bool isMoving() const;
  // The grid has played in since the last open.
  bool isReady() const;
  void handleInput();
  // "SYS_SELECT" and true on a hero that can be chosen; "SYS_WARN" and
  // false otherwise.
  bool canDecide();
  // The hero's voice and the icon's press.
  void confirm();
  bool isConfirmFinished() const;

  // The texts the setting menu shows (hero id, then active, install, dress
  // and costume), for tests.
  std::int32_t shownHero() const { return shownHero_; }
  const std::u16string& shownText(std::int32_t which) const { return shownTexts_[which & 3]; }
  std::int32_t loadState() const { return loadState_; }
  ovn::D2aTask* layout() const { return layout_; }
  D2aHeroSelectMenu* heroList() const { return heroList_; }

private:
  void build();

  std::int32_t loadState_ = 0;
  ovn::D2aTask* layout_ = nullptr;
  D2aObjPlainLoop loop_;
  D2aObjMultiSetting* setting_ = nullptr;
  D2aHeroSelectMenu* heroList_ = nullptr;
  bool opened_ = false;
  std::int32_t shownHero_ = -1;
  std::u16string shownTexts_[4];
};

}  // namespace vask
