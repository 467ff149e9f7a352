#pragma once
// MultiResultView: the screen of the online stage result. One layout,
// "multi_l_result_00.d2b", holds the header, the win or lose banner, the
// record table (six rows, one number cell per player, a highlight for the
// best value of a row) and four player panels (hero icon, account name and
// title, own-player background); four layouts "multi_p_mvp_00.d2b" lie
// over the panels as MVP marks, each following its panel's anchor
// "n_pos_bg_result_01" to "_04" (position and colour) every frame.
//
// The view only displays: its owner, StageResultMulti, fills it, decides
// which values are best and who is MVP, and opens and closes it. isReady
// is polled until true (layouts and textures loaded, parts bound, hero
// icons loaded); open, update, draw and close follow the owner's phases.
//
// Every part that depends on a layout child stays unbound when the child
// is missing, and every operation on it then does nothing; missing
// textures leave their banner objects as they are. Player indexes outside
// 0-3 and row indexes outside 0-5 are ignored.
//
// Threads: the owner's task phases (the task tree's thread).

#include <cstdint>

#include "engine/render/resource/texture.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_multi_room.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class D2aCommonHeroIcon;

// The table of records: the background layout (captions and number cells)
// and the highlight layout (one light per cell), each with an in-loop-out
// part. Rows 0-5, players 0-3.
class MultiResultRecordTable {
public:
  static constexpr std::int32_t kRows = 6;
  static constexpr std::int32_t kPlayers = 4;

  // Binds both layouts (either may be null: nothing is bound then) and
  // sets the rows up: captions "SYS_MENU_7-4_record_title_1" to "_6", the
  // row icons of rows 0-2 (rows 3-5 hide theirs), every row playing
  // "active", every cell on its still "loop" frame and every light hidden.
  void setUp(ovn::D2aTask* background, ovn::D2aTask* highlight);

  // For every row: the player's cell shown or hidden; an absent player's
  // cell also goes back to "loop" and its light is hidden.
  void setPlayerPresent(std::int32_t player, bool present);
  // The cell's "m_num_00" as a decimal number.
  void setValue(std::int32_t player, std::int32_t row, std::int32_t value);
  // "loop_better" (best) or "loop" as a still frame, and the light shown
  // exactly when best.
  void setBest(std::int32_t player, std::int32_t row, bool best);
  // The cell's layout; null when missing.
  ovn::D2aTask* numberCell(std::int32_t player, std::int32_t row) const;
  // The light's object is shown (false when missing).
  bool isHighlighted(std::int32_t player, std::int32_t row) const;

  // "in" of both parts.
  void open();
  void update(float dt);

  ovn::D2aTask* background() const { return background_; }
  ovn::D2aTask* highlight() const { return highlight_; }

private:
  ovn::D2aTask* lightRow(std::int32_t row) const;

  ovn::D2aTask* background_ = nullptr;
  ovn::D2aTask* highlight_ = nullptr;
  D2aObjSimpleInLoopOut2 backgroundPart_;
  D2aObjSimpleInLoopOut2 highlightPart_;
};

class MultiResultView {
public:
  static constexpr std::int32_t kPlayers = 4;
  static constexpr const char* kMainLayout = "multi_l_result_00.d2b";
  static constexpr const char* kMvpLayout = "multi_p_mvp_00.d2b";
  static constexpr const char* kWinTexture = "ui_multi_win_00_00_xx";
  static constexpr const char* kLoseTexture = "ui_multi_lose_00_00_xx";
  static constexpr float kHeaderDepth = 5010.0f;

  enum LoadState : std::int32_t { kLoadLayouts = 0, kLoadIcons = 1, kLoaded = 2 };

  // Starts loading the main layout, the four MVP layouts and both banner
  // textures; hidden until open.
  MultiResultView();
  ~MultiResultView();
  MultiResultView(const MultiResultView&) = delete;
  MultiResultView& operator=(const MultiResultView&) = delete;

  // Drives loading (layouts and textures, then the hero icons, binding the
  // parts in between); true once ready, at once from then on.
  bool isReady();
  // The main layout shown; "in" of the header, the record table, every
  // player background and every MVP panel; every hero icon at once with
  // the passive look.
  void open();
  // "out" of the header and every player background.
  void close();
  // The header loops (without a header: open was called).
  bool isOpened() const;
  // The header has played "out" to its end (without a header: close was
  // called), so that a missing layout never holds the screen open.
  bool isClosed() const;
  void update(float dt);
  // Nothing while the main layout is hidden. Otherwise the main layout,
  // then per present player its hero icon and its MVP layout placed and
  // coloured by its anchor.
  void draw();

  // "t_win_bg_00" shown when win, "t_lose_bg_00" otherwise.
  void setWinLose(bool win);

  // ---- Per player (each does nothing while that part is missing).
  void setHero(std::int32_t player, std::int32_t kind);
  // The icon's friend mark, remembered.
  void setFriend(std::int32_t player, bool on);
  // name: UTF-8 from a peer, read within 63 bytes whether or not it ends in
  // a zero (a character cut there is left out).
  void setPlayerName(std::int32_t player, const char* name);
  void setPlayerTitle(std::int32_t player, const char16_t* title);
  // "SYS_COMMON_net_ai" as the name, an empty title.
  void setAiPlayer(std::int32_t player);
  // The own player's half of the account background, or the others'.
  void setOwnPlayer(std::int32_t player, bool own);

  // ---- What the owner sets directly.
  void setPresent(std::int32_t player, bool present);
  bool isPresent(std::int32_t player) const { return valid(player) && present_[player]; }
  // The player's background shown or hidden.
  void setPlayerBackgroundShown(std::int32_t player, bool shown);
  // The hero icon with its remembered marks, or hidden.
  void setHeroIconVisible(std::int32_t player, bool visible);
  void setMvpPanelShown(std::int32_t player, bool shown);
  MultiResultRecordTable& recordTable() { return recordTable_; }

  // ---- Reads (tests, the owner).
  std::int32_t loadState() const { return loadState_; }
  ovn::D2aTask* mainLayout() const { return main_; }
  ovn::D2aTask* mvpLayout(std::int32_t player) const { return valid(player) ? mvp_[player] : nullptr; }
  const D2aObjSimpleInLoopOut2& header() const { return header_; }
  const D2aObjSimpleInLoopOut2& playerBackground(std::int32_t player) const { return backgrounds_[player & 3]; }
  const D2aObjSimpleInLoopOut2& mvpPanel(std::int32_t player) const { return mvpPanels_[player & 3]; }
  const D2aObjRoomAccount& account(std::int32_t player) const { return accounts_[player & 3]; }
  D2aCommonHeroIcon* heroIcon(std::int32_t player) const { return valid(player) ? icons_[player] : nullptr; }
  const MultiResultRecordTable& recordTable() const { return recordTable_; }

private:
  static bool valid(std::int32_t player) { return player >= 0 && player < kPlayers; }
  void bindParts();
  void placeMvp(std::int32_t player);

  ovn::D2aTask* main_ = nullptr;
  ovn::D2aTask* mvp_[kPlayers] = {};
  ovn::Texture winTexture_;
  ovn::Texture loseTexture_;
  D2aObjSimpleInLoopOut2 header_;
  bool present_[kPlayers] = {};
  D2aObjSimpleInLoopOut2 backgrounds_[kPlayers];
  D2aObjSimpleInLoopOut2 mvpPanels_[kPlayers];
  D2aObjRoomAccount accounts_[kPlayers];
  D2aCommonHeroIcon* icons_[kPlayers] = {};
  MultiResultRecordTable recordTable_;
  std::int32_t loadState_ = kLoadLayouts;
  bool ready_ = false;
  bool opened_ = false;
  bool closed_ = false;
};

}  // namespace vask
