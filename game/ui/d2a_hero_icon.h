#pragma once
// D2aHeroIcon: the small square icon of one character kind, a layout
// "com_p_icon_chara_00.d2b" whose pattern part "com_p_icon_chara_pattern_00"
// shows the kind's icon texture on "t_icon_chara_00". Owners change its
// look only through setIcon: 0 active, 1 passive, 2 disabled, 3 unknown,
// 4 disabled and blank. Kind -1 is the empty icon: its pattern part never
// shows.
//
// D2aHeroIconList: a set of such icons loaded together, one picked by kind.
//
// Threads: the owning menu's task thread.

#include <cstdint>

#include "engine/core/simple_vector.h"

namespace ovn {
class D2aCommon;
class D2aTask;
struct ClipRect;
}  // namespace ovn

namespace vask {

class D2aHeroIcon {
public:
  static constexpr const char* kLayoutFile = "com_p_icon_chara_00.d2b";
  static constexpr std::int32_t kEmptyKind = -1;
  // setIcon commands.
  enum Command : std::int32_t { kIn = 0, kTransition = 1, kLoop = 2, kStill = 3, kPress = 4, kReset = 5 };
  // Looks.
  enum Look : std::int32_t { kActive = 0, kPassive = 1, kDisabled = 2, kUnknown = 3, kDisabledBlank = 4 };

  // The labels of icon states 1 to 11 and pattern states 1 to 6; null for
  // other values.
  static const char* iconLabelName(std::int32_t state);
  static const char* patternLabelName(std::int32_t state);
  // The icon texture of a kind (with variant for kind 601) as the tables
  // name it, or null when the kind has none (kinds 18 to 20 among them).
  static const char* textureName(std::int32_t kind, std::int32_t variant);
  // The hero kinds of the icon table in table order: 1 to 17, 21 to 30.
  static std::int32_t heroTableCount();
  static std::int32_t heroTableKind(std::int32_t index);

  // Owns its task, loading kLayoutFile; variant 0.
  explicit D2aHeroIcon(std::int32_t kind);
  // Uses the caller's task (not owned; may be null).
  D2aHeroIcon(std::int32_t kind, ovn::D2aTask* task, std::int32_t variant);
  ~D2aHeroIcon();
  D2aHeroIcon(const D2aHeroIcon&) = delete;
  D2aHeroIcon& operator=(const D2aHeroIcon&) = delete;

  // Advances the load states 0 to 4; true once ready (4). The texture is
  // chosen when the layout has loaded (a failed layout counts as loaded).
  bool updateLoading();
  void update(float dt);
  // Draws the task when owned.
  void draw();
  // Copies the placeholder's evaluated position, colour, rotation, blend
  // type and shadow colour onto "_root_", then draws when owned. Nothing
  // without the placeholder or the task.
  void drawAt(const ovn::D2aCommon* placeholder);
  void setIcon(std::int32_t command, std::int32_t look, bool keepIcon, bool keepPattern);
  bool isIconStateDone(std::int32_t state) const;
  bool isPatternDone(std::int32_t state) const;
  void setDisplay(bool on);
  ovn::D2aTask* getPatternTask() const;
  // Rewinds the task and clears its display flag.
  void hide();

  std::int32_t kind() const { return kind_; }
  std::int32_t look() const { return look_; }
  std::int32_t iconState() const { return iconState_; }
  std::int32_t patternState() const { return patternState_; }
  std::int32_t loadState() const { return loadState_; }
  ovn::D2aTask* task() const { return task_; }
  bool ownsTask() const { return ownsTask_; }

private:
  void setupTexture();
  void playIcon(std::int32_t state, bool loop, bool restart);
  void playPattern(std::int32_t state, bool loop, bool restart);
  void afterIconChange(std::int32_t state);

  bool ownsTask_ = false;
  std::int32_t loadState_ = 0;
  std::int32_t iconState_ = 0;
  std::int32_t patternState_ = 0;
  std::int32_t look_ = kPassive;
  std::int32_t kind_ = kEmptyKind;
  std::int32_t variant_ = 0;
  ovn::D2aTask* task_ = nullptr;
};

class D2aHeroIconList {
public:
  // The empty icon, then one icon for each hero kind of the table (28).
  D2aHeroIconList();
  // A single icon of that kind.
  explicit D2aHeroIconList(std::int32_t kind);
  ~D2aHeroIconList();
  D2aHeroIconList(const D2aHeroIconList&) = delete;
  D2aHeroIconList& operator=(const D2aHeroIconList&) = delete;

  // States 0 to 3; true once every icon has loaded and one more call passed.
  bool updateLoading();
  // The first icon for a kind outside 1 to 30; else that kind's icon or null.
  D2aHeroIcon* findByKind(std::int32_t kind) const;
  void update(float dt);
  void draw();
  // The draw layer of every icon task and its children; stops at the first
  // icon without a task.
  void setDrawLayer(std::int32_t layerIndex);
  void setClipRect(const ovn::ClipRect& clip);

  std::uint32_t count() const { return icons_.count(); }
  D2aHeroIcon* at(std::uint32_t index) const { return index < icons_.count() ? icons_[index] : nullptr; }

private:
  ovn::SimpleVector<D2aHeroIcon*> icons_;
  std::int32_t loadState_ = 0;
};

}  // namespace vask
