#pragma once
// The player profile screens: D2APlayerProfile, a column of nine profile
// rows (titles, subjects, selection arrows) on "hud_vaskage_player_prof.d2b",
// and D2APlayerProfileList, a scrollable list of nine rows with eight side
// tags, sort captions, a scroll bar and left/right key hints on
// "hud_vaskage_prof_list.d2b". Both only show what their owner writes into
// them: they read no game data and take no input or messages.
//
// Both layouts are authored for a 960 x 544 screen: every update sets the
// "_root_" object's position channels to (0, 0, 2.0, 1.9852941, 100000),
// which stretches them to 1920 x 1080.
//
// Rows are 0 to 8 and side tags 0 to 7; a setter given an index outside that
// range does nothing, and so does one whose row or tag layout was not found.
// Setters called before the screen is ready (query true) do nothing either.
//
// Each is a singleton made by createInstance under its owner; the task tree
// deletes it. Threads: the task tree's serial phases.

#include <cstdint>

#include "engine/render/resource/texture.h"
#include "game/ui/d2a_base_task.h"
#include "game/ui/d2a_input_widgets.h"
#include "game/ui/d2a_list_items.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/list_scroll_bar.h"

namespace vask {

namespace d2a_states {
inline constexpr R kProfileTagArrow[] = {{"in", R::kGo, 1}, {"loop", R::kGo, 1}, {"not_ready_loop", R::kGo, 2}};
}  // namespace d2a_states

// A row's selection arrow: 0 "in", 1 "loop", 2 "not_ready_loop"; 0 and 1 go
// on to "loop", 2 replays.
class ProfileTagArrow final : public D2aObjStateTable<d2a_states::kProfileTagArrow> {
public:
  enum State : std::int32_t { kIn = 0, kLoop = 1, kNotReadyLoop = 2 };
  using D2aObjStateTable::D2aObjStateTable;
};

// A profile row: the button on the row's layout and the two arrows, the
// children 0 and 1 of its "hud_ss_yajirushilist" references.
class PlayerProfileTag {
public:
  static constexpr const char* kArrowLayout = "hud_ss_yajirushilist";

  PlayerProfileTag() = default;
  // Binds the button to task (may be null) and the arrows to its children.
  explicit PlayerProfileTag(ovn::D2aTask* task);

  // The button's update, then both arrows'.
  void update(float dt);

  D2aObjPlainButton& button() { return button_; }
  const D2aObjPlainButton& button() const { return button_; }
  ProfileTagArrow& arrow(std::int32_t i) { return arrows_[i == 1 ? 1 : 0]; }
  const ProfileTagArrow& arrow(std::int32_t i) const { return arrows_[i == 1 ? 1 : 0]; }
  ovn::D2aTask* task() const { return button_.task(); }

private:
  D2aObjPlainButton button_;
  ProfileTagArrow arrows_[2];
};

class D2APlayerProfile final : public D2ABaseTask {
public:
  static constexpr const char* kTag = "D2APlayerProfile";
  static constexpr const char* kLayoutFile = "hud_vaskage_player_prof.d2b";
  static constexpr const char* kRowLayout = "hud_vaskage_player_listtag_A";
  static constexpr const char* kHiddenLayout = "hud_vaskage_player_listtag_B";
  static constexpr std::int32_t kRows = 9;
  static constexpr float kRootTransform[5] = {0.0f, 0.0f, 2.0f, 1.9852941f, 100000.0f};

  // The instance; a new one under parent when there is none and parent is
  // not null.
  static D2APlayerProfile* createInstance(ovn::TaskBase* parent);
  static D2APlayerProfile* getInstance();
  ~D2APlayerProfile() override;

  // False until the layout and its children have loaded; then binds the
  // in/loop/out object and the nine rows and hides the first
  // "hud_vaskage_player_listtag_B" child; true.
  bool query() override;
  // The root transform, the layout, the in/loop/out object, the rows.
  void execute(float dt) override;
  // The layout on its current frame.
  void draw(float dt) override;

  // "in" (forced) and every row's arrows to "in"; "out"; the in/loop/out
  // object plays.
  void open();
  void close();
  bool isPlaying() const;
  // "m_title" of the row.
  void setTitle(std::int32_t row, const char16_t* text);
  // Into "m_subject_r1" when first, else "m_subject_r2"; the written object
  // shows and the other hides.
  void setSubject(std::int32_t row, const char16_t* text, bool first);
  // Female shows "t_master_f" and hides "t_master_m"; male the reverse.
  void setMasterFemale(bool female);
  // "to_active" with both arrows shown and playing "in", or "to_passive"
  // with the arrows hidden.
  void setTagActive(std::int32_t row, bool active);
  void setArrowsShown(std::int32_t row, bool shown);
  // The row's "n_grd".
  void setGridShown(std::int32_t row, bool shown);

  bool isBound() const { return bound_; }
  const D2aObjSimpleInLoopOut2& inLoopOut() const { return inLoopOut_; }
  // Null outside 0 to 8.
  const PlayerProfileTag* row(std::int32_t row) const;

private:
  explicit D2APlayerProfile(ovn::TaskBase* parent);
  PlayerProfileTag* rowAt(std::int32_t row);

  float rootTransform_[5];
  D2aObjSimpleInLoopOut2 inLoopOut_;
  PlayerProfileTag rows_[kRows];
  bool bound_ = false;
};

class D2APlayerProfileList final : public D2ABaseTask {
public:
  static constexpr const char* kTag = "D2APlayerProfileList";
  static constexpr const char* kLayoutFile = "hud_vaskage_prof_list.d2b";
  static constexpr const char* kBubbleLayout = "hud_eff_bubble";
  static constexpr const char* kScrollLayout = "hud_charmskill_scroll";
  static constexpr const char* kKeyHintLayout = "hud_keyhelp_lr";
  static constexpr const char* kRowLayout = "hud_vaskage_prof_list_listtag";
  static constexpr const char* kSideTagLayout = "hud_vaskage_prof_list_listtag_r";
  static constexpr std::int32_t kRows = 9;
  static constexpr std::int32_t kSideTags = 8;

  struct Row {
    D2aObjPlainButton button;
    std::uint8_t flag = 0;
  };

  static D2APlayerProfileList* createInstance(ovn::TaskBase* parent);
  static D2APlayerProfileList* getInstance();
  ~D2APlayerProfileList() override;

  // False while the key texture loads or the layout tree has not loaded;
  // then binds the in/loop/out object, the bubble, the scroll bar (nine
  // rows), the key hints (glyphs of key codes 64 and 128, looping), the
  // rows and the side tags; true.
  bool query() override;
  // The root transform, the layout, the in/loop/out object, the bubble, the
  // key hints, the rows and the side tags.
  void execute(float dt) override;
  void draw(float dt) override;

  void open();
  void close();
  bool isPlaying() const;

  // Row i: "m_name", the button ("to_active" or "to_passive"), the byte
  // flag, "t_base_grd".
  void setRowName(std::int32_t row, const char16_t* text);
  void setRowActive(std::int32_t row, bool active);
  void setRowFlag(std::int32_t row, bool flag);
  bool rowFlag(std::int32_t row) const;
  void setRowGridShown(std::int32_t row, bool shown);
  // Side tag i: "m_title", "m_name", "t_base_grd".
  void setSideTagTitle(std::int32_t tag, const char16_t* text);
  void setSideTagName(std::int32_t tag, const char16_t* text);
  void setSideTagGridShown(std::int32_t tag, bool shown);
  // The screen's captions.
  void setTitle(const char16_t* text);
  void setSort(const char16_t* text);
  void setSortNumber(const char16_t* text);
  void setSortNumberMax(const char16_t* text);
  void setSortSlash(const char16_t* text);
  void setSortNumberTitle(const char16_t* text);
  // Female shows "t_master_f" and "t_master_mask_f" and hides the male
  // pair; male the reverse. hideMasterIcons hides all four.
  void setMasterFemale(bool female);
  void hideMasterIcons();
  // The scroll bar's position and total rows.
  void setScroll(std::int32_t position, std::int32_t total);
  // Key hint 0 or 1 plays "input", then "loop".
  void playKeyHintInput(std::int32_t hint);

  bool isBound() const { return bound_; }
  const D2aObjSimpleInLoopOut2& inLoopOut() const { return inLoopOut_; }
  const D2aObjSimpleLoop2& bubble() const { return bubble_; }
  const ListScrollBar& scrollBar() const { return scrollBar_; }
  // Null outside their ranges.
  const D2aObjKeyHelpLR* keyHint(std::int32_t hint) const;
  const Row* row(std::int32_t row) const;
  const D2aObjSimpleLoop2* sideTag(std::int32_t tag) const;
  const ovn::Texture& keyTexture() const { return keyTexture_; }

private:
  explicit D2APlayerProfileList(ovn::TaskBase* parent);
  Row* rowAt(std::int32_t row);
  // The tag's layout; null outside 0 to 7 or when its child was not found.
  ovn::D2aTask* sideTagLayout(std::int32_t tag) const;
  void setScreenText(const char* object, const char16_t* text);

  float rootTransform_[5];
  D2aObjSimpleInLoopOut2 inLoopOut_;
  D2aObjSimpleLoop2 bubble_;
  ListScrollBar scrollBar_;
  D2aObjKeyHelpLR keyHints_[2];
  ovn::Texture keyTexture_;
  Row rows_[kRows];
  D2aObjSimpleLoop2 sideTags_[kSideTags];
  bool bound_ = false;
};

}  // namespace vask
