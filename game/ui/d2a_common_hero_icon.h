#pragma once
// D2aCommonHeroIcon: the character icon of the menus. It drives a frame
// layout of the caller's (not owned) with the placeholder
// "com_p_icon_chara_00" where the selected icon of a D2aHeroIconList is
// drawn, the level and bond-level numbers, and four marks on the frame's
// children: new badge, check box, favourite and friend.
//
// Frame states: 0 hidden, 1 playing "in", 2 looping "loop". Visibility
// groups (level, bond level, new, check box, favourite, friend) have a
// remembered flag each that showMarks (true) restores.
//
// The owner creates the widget once its frame has loaded, waits for
// isLoaded, then calls update and draw every frame. Without a frame,
// texts, visibility and frame operations do nothing; a missing mark child
// leaves that mark absent (null).
//
// Threads: the owning menu's task thread.

#include <cstdint>

#include "game/ui/d2a_hero_icon.h"

namespace ovn {
class D2aTask;
}

namespace vask {

// The shared behaviour of the four marks: states with a label each, played
// once or looping, and the state that follows when a label ends (-1: the
// task stops at frame 0; 0: none).
class D2aCommonHeroMark {
public:
  struct StateLabel {
    const char* label;
    bool loop;
    std::int32_t next;
  };
  // Clears the task's enabled flag; state 0.
  D2aCommonHeroMark(ovn::D2aTask* task, const StateLabel* states, std::int32_t stateCount);
  virtual ~D2aCommonHeroMark() = default;
  D2aCommonHeroMark(const D2aCommonHeroMark&) = delete;
  D2aCommonHeroMark& operator=(const D2aCommonHeroMark&) = delete;

  // Nothing without a task. A state with a label shows the task and plays
  // it (an already current label keeps its frame); otherwise the task is
  // hidden, stopped and rewound.
  void setState(std::int32_t state);
  // False while the label of that state (the current one) plays unfinished.
  bool isStateDone(std::int32_t state) const;
  // The follow-up state once the current label has ended, then the task's
  // update with its enabled flag set around it.
  void update(float dt);
  void draw();

  std::int32_t state() const { return state_; }
  ovn::D2aTask* task() const { return task_; }

private:
  const StateLabel* find(std::int32_t state) const;

  ovn::D2aTask* task_ = nullptr;
  std::int32_t state_ = 0;
  const StateLabel* states_ = nullptr;
  std::int32_t stateCount_ = 0;
};

// 1 "in", 3 "to_disable", 5 "disable_to_active"; 2 "loop_active", 4 "loop_disable".
class D2aCommonHeroNewIcon : public D2aCommonHeroMark {
public:
  explicit D2aCommonHeroNewIcon(ovn::D2aTask* task);
};
// 1 "to_active", 2 "to_passive", 3 "to_disable", 7 "disable_to_passive";
// 4 "loop_passive", 5 "loop_active", 6 "loop_disable".
class D2aCommonHeroCheckBox : public D2aCommonHeroMark {
public:
  explicit D2aCommonHeroCheckBox(ovn::D2aTask* task);
};
// 1 "in", 2 "to_disable", 5 "disable_to_passive"; 3 "loop_active", 4 "loop_disable".
class D2aCommonHeroFavorite : public D2aCommonHeroMark {
public:
  explicit D2aCommonHeroFavorite(ovn::D2aTask* task);
};
// 1 "in", 2 "out" (then stopped at frame 0), 3 "to_disable",
// 4 "disable_to_passive"; 5 "loop_active", 6 "loop_disable".
class D2aCommonHeroFriend : public D2aCommonHeroMark {
public:
  explicit D2aCommonHeroFriend(ovn::D2aTask* task);
};

class D2aCommonHeroIcon {
public:
  enum FrameState : std::int32_t { kHidden = 0, kPlayingIn = 1, kLooping = 2 };

  // Owns a list of all icons.
  explicit D2aCommonHeroIcon(ovn::D2aTask* frame);
  // Owns a one-icon list of kind and selects it.
  D2aCommonHeroIcon(ovn::D2aTask* frame, std::int32_t kind);
  // Uses the caller's list (not owned).
  D2aCommonHeroIcon(ovn::D2aTask* frame, D2aHeroIconList* sharedList);
  ~D2aCommonHeroIcon();
  D2aCommonHeroIcon(const D2aCommonHeroIcon&) = delete;
  D2aCommonHeroIcon& operator=(const D2aCommonHeroIcon&) = delete;

  // A new frame; selected kind -1; the marks set up again.
  void reset(ovn::D2aTask* frame);
  // True without a list; otherwise the list's updateLoading (advancing it).
  bool isLoaded();
  void update(float dt);
  void draw();
  // Selects the list's findByKind (kind); a kind without an icon changes
  // nothing.
  void setState(std::int32_t kind);
  void setIcon(std::int32_t command, std::int32_t look, bool keepIcon, bool keepPattern);
  bool isIconStateDone(std::int32_t state) const;
  bool isPatternDone(std::int32_t state) const;
  void setSelectedIconDisplay(bool on);
  void showMarks(bool on);
  void setLevelVisible(bool on, bool remember);
  void setBondLevelVisible(bool on, bool remember);
  void setNewVisible(bool on, bool remember);
  void setCheckBoxVisible(bool on, bool remember);
  void setFavoriteVisible(bool on, bool remember);
  void setFriendVisible(bool on, bool remember);
  void hideMarks();
  void setLevelText(const char16_t* text);
  // "%2d" into "m_lv_number_00", respectively "m_bondlv_number_00".
  void setLevelNumber(std::int32_t n);
  void setNumberText(std::int32_t n);
  // Applied at every later update.
  void setLayerAndDepth(std::int32_t layerIndex, float depth);
  void applyLayerAndDepth(std::int32_t layerIndex, float depth);
  void setFrameState(std::int32_t state);
  void hideFrame();

  D2aHeroIcon* selectedIcon() const;
  std::int32_t selectedKind() const { return selectedKind_; }
  std::int32_t frameState() const { return frameState_; }
  D2aHeroIconList* list() const { return list_; }
  D2aCommonHeroNewIcon* newBadge() const { return newBadge_; }
  D2aCommonHeroCheckBox* checkBox() const { return checkBox_; }
  D2aCommonHeroFavorite* favorite() const { return favorite_; }
  D2aCommonHeroFriend* friendMark() const { return friend_; }

private:
  enum Group : std::int32_t { kLevel, kBondLevel, kNew, kCheckBox, kFavorite, kFriend, kGroupCount };
  void setUpMarks();
  void deleteMarks();
  void setGroupVisible(std::int32_t group, bool on, bool remember);
  void setNumber(std::uint32_t object, std::int32_t n);

  bool ownsList_ = false;
  ovn::D2aTask* frame_ = nullptr;
  D2aHeroIconList* list_ = nullptr;
  D2aCommonHeroNewIcon* newBadge_ = nullptr;
  D2aCommonHeroCheckBox* checkBox_ = nullptr;
  D2aCommonHeroFavorite* favorite_ = nullptr;
  D2aCommonHeroFriend* friend_ = nullptr;
  std::int32_t frameState_ = kHidden;
  std::int32_t selectedKind_ = -1;
  bool visible_[kGroupCount] = {};
  bool layerPending_ = false;
  std::int32_t layerIndex_ = 0;
  float depth_ = 0.0f;
};

}  // namespace vask
