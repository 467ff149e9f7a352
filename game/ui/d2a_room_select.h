#pragma once
// D2ARoomSelect: the dormitory screen of the basecamp, three floors of ten
// rooms. The player picks a floor with the three floor buttons, then moves
// a cursor over the ten rooms; a room with a resident shows the resident's
// icon, and the cursor on it brings in the resident's standing picture and
// detail panel.
//
// The room-select page owns the screen and the two cursor controllers,
// which call the operations below: after a move the leave operation with
// the previous cursor, then the focus operation with the new one; on a
// decision the press operation. The page asks for mode 0 (floors), 1
// (rooms) and 2 (closed) and reads the queries.
//
// Layouts (each owned): the room layout "basecamp_l_dormitory_room_00.d2b"
// (the screen's own; its children "com_g_charapic_menu_00" for the picture
// and "com_g_detail_svnt_00" for the detail panel), the shift layout
// "basecamp_g_dormitory_shift_00.d2b" (its label "position" slides the
// rooms in) and the menu-button layout "com_l_btn_menu_00.d2b" (the first
// three "com_g_btn_menu_00" are the floor buttons). The shift layout's
// child "basecamp_g_dormitory_00" is the floor panel: it holds the rooms'
// corridor lines and the room icons (its n-th "com_g_icon_chara_00" is the
// icon of room n), and its child "basecamp_g_dormitory_floor_00" the rooms:
// room i (0-4) is the (4 - i)-th "basecamp_g_dormitory_room_00", room i
// (5-9) the (i - 5)-th "basecamp_g_dormitory_room_01"; the door plates are
// the (4 - i)-th and (14 - i)-th "basecamp_p_dormitory_room_00".
//
// Who lives where comes from the page (Residents); without it every room is
// empty. A room whose resident is not present counts as empty: its door is
// disabled and the room cursor cannot stop on it. A part the layouts lack
// is skipped; a room without an icon object has no icon, and every
// operation skips the icon of such a room.
//
// Setting a floor hides the rooms' icons and brings them in one after the
// other: rooms 0, 3, 5 and 9 at once (1/600 s), rooms 1, 4 and 6 after 1/12 s,
// rooms 2, 7 and 8 after 1/6 s. Loading runs in steps: the three layouts
// (0), the widgets (1), the set-up (2), the room icons (3, ready).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/ui/d2a_base_task.h"
#include "game/ui/d2a_common_detail.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_button.h"
#include "game/ui/d2a_obj_composite.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class CommonMenuHeroPicture;
class D2aCommonButton;
class D2aCommonHeroIcon;
class D2aHeroIconList;

class D2ARoomSelect : public D2ABaseTask {
public:
  static constexpr std::int32_t kFloorCount = 3;
  static constexpr std::int32_t kRoomCount = 10;
  enum Mode : std::int32_t { kModeFloor = 0, kModeRoom = 1, kModeClosed = 2 };

  // What the room-select page knows of the dormitory.
  class Residents {
  public:
    virtual ~Residents() = default;
    // The hero living in room slot of floor (from the basecamp's room
    // table), -1 for none.
    virtual std::int32_t residentOf(std::int32_t floor, std::int32_t slot) const = 0;
    // The hero may be shown in its room; false without the player's data.
    virtual bool isHeroAvailable(std::int32_t hero) const = 0;
    // The hero's record for the detail panel; false without the player's
    // data.
    virtual bool recordOf(std::int32_t hero, D2aCommonDetail::Record& out) const = 0;
  };

  // Under parent (tag "BasecampRoomSelect::d2aRoomselect_"); floor (0-2,
  // else 0) sets both the floor and the room cursor. Null without a
  // parent.
  static D2ARoomSelect* create(ovn::TaskBase* parent, std::int32_t floor);
  D2ARoomSelect(ovn::TaskBase* parent, std::int32_t floor);
  ~D2ARoomSelect() override;

  // The page's knowledge (not owned; null: every room empty).
  void setResidents(const Residents* residents) { residents_ = residents; }

  // Ready once the three layouts have loaded, the widgets are built and
  // every room icon has loaded.
  bool query() override;
  void draw(float dt) override;
  bool isAvailable() const override { return true; }

  // 0 floor selection, 1 room selection, 2 closed; another value changes
  // nothing. The help text changes with 0 and 1.
  void setMode(std::int32_t mode);
  // The floor shown (0-2): its rooms' texts, residents and rest states.
  void setFloor(std::int32_t floor);
  // Slot 0-9 and floor 0-2; other values are ignored.
  void focusRoom(std::int32_t slot);
  void unfocusRoom(std::int32_t slot);
  void restRoom(std::int32_t slot);
  void pressRoom(std::int32_t slot);
  void focusFloor(std::int32_t floor);
  void unfocusFloor(std::int32_t floor);
  void pressFloor(std::int32_t floor);
  // The cursor's resident on the picture and in the detail panel.
  void showCursorHero();

  // The floor panel has gone out, and the screen was closed from room
  // selection or no inhabited room was pressed.
  bool isLeaveDone() const;
  bool isFloorButtonsOutDone() const;
  // The roomHeroes entry of the cursor.
  std::int32_t getCursorHero() const;

  std::int32_t floor() const { return floor_; }
  std::int32_t roomCursor() const { return roomCursor_; }
  std::int32_t mode() const { return mode_; }
  std::int32_t shownHero() const { return shownHero_; }
  std::int32_t roomDecided() const { return roomDecided_; }
  bool isLeaving() const { return leaving_ != 0; }
  bool isFloorPressPending() const { return floorPressPending_ != 0; }
  bool isFloorPressDone() const { return floorPressDone_ != 0; }
  bool isRoomDecisionDone() const { return roomDecisionDone_ != 0; }
  bool isDetailShown() const { return detailShown_ != 0; }
  std::int32_t roomHero(std::int32_t slot) const {
    return slot >= 0 && slot < kRoomCount ? roomHeroes_[slot] : -1;
  }
  // The room cursor may stop on the room: its resident is present.
  bool isRoomSelectable(std::int32_t slot) const { return roomHero(slot) != -1; }
  // The room's icon still waits for its turn after a floor change.
  bool isIconPending(std::int32_t slot) const {
    return slot >= 0 && slot < kRoomCount && iconPending_[slot] != 0;
  }
  // The delay of the room's icon after a floor change, in seconds.
  static float iconDelay(std::int32_t slot);
  std::int32_t loadStep() const { return loadStep_; }

  // The parts, for the page and for tests; null or unbound when missing.
  ovn::D2aTask* shiftLayout() const { return shiftLayout_; }
  ovn::D2aTask* buttonLayout() const { return buttonLayout_; }
  const D2aObjSimpleInLoopOut2& floorPanel() const { return floorPanel_; }
  const D2aObjSimpleInLoopOut2& floorButtonPanel() const { return floorButtonPanel_; }
  const D2aObjActivePassiveButton& occupantButton(std::int32_t slot) const { return occupantButtons_[slot]; }
  const D2aObjActivePassiveDisable& roomPlate(std::int32_t slot) const { return roomPlates_[slot]; }
  const D2aObjInActivePassiveOut& roomLine(std::int32_t slot) const { return roomLines_[slot]; }
  const D2aObjActivePassiveButton& roomButton(std::int32_t slot) const { return roomButtons_[slot]; }
  const D2aObjSimpleInOut& roomCursorPart(std::int32_t slot) const { return roomCursors_[slot]; }
  const D2aObjActiveDisable& roomCursorFrame(std::int32_t slot) const { return roomCursorFrames_[slot]; }
  D2aCommonHeroIcon* roomIcon(std::int32_t slot) const { return roomIcons_[slot]; }
  CommonMenuHeroPicture* heroPicture() const { return heroPicture_; }
  D2aCommonDetail* heroDetail() const { return heroDetail_; }
  D2aCommonButton* floorButton(std::int32_t floor) const { return floorButtons_[floor]; }

protected:
  bool prepare() override;
  void onUpdate(float dt) override;
  // In: the floor and its cursor's resident shown again; loop: the rooms
  // placed out (floors) or in (rooms) at once.
  void enterPhaseIn() override;
  void enterPhaseLoop() override;

private:
  // The resident of the slot counts as present.
  bool isPresent(std::int32_t slot) const;
  void setHelpText(const char* key);
  void floorButtonsBackIn();
  void roomsBackToRest();
  void setFloorButtonState(std::int32_t floor, std::int32_t state);
  void detailOut();
  void detailHide();
  void buildWidgets();
  bool iconsLoaded();
  void runIconCascade(float dt);
  void enterRoomsAfterFloorPress();
  void setStairPictures(std::int32_t floor);

  std::int32_t floor_ = 0;
  std::int32_t roomCursor_ = 0;
  std::int32_t shownHero_ = -1;
  std::uint8_t floorPressPending_ = 0;
  std::uint8_t floorPressDone_ = 0;
  std::uint8_t leaving_ = 0;
  std::int32_t roomDecided_ = 0;
  std::int32_t roomHeroes_[kRoomCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  D2aObjSimpleInLoopOut2 floorPanel_;
  D2aObjActivePassiveButton occupantButtons_[kRoomCount];
  D2aObjActivePassiveDisable roomPlates_[kRoomCount];
  D2aObjInActivePassiveOut roomLines_[kRoomCount];
  D2aObjActivePassiveButton roomButtons_[kRoomCount];
  D2aObjSimpleInOut roomCursors_[kRoomCount];
  D2aObjActiveDisable roomCursorFrames_[kRoomCount];
  ovn::D2aTask* shiftLayout_ = nullptr;
  D2aCommonHeroIcon* roomIcons_[kRoomCount] = {};
  CommonMenuHeroPicture* heroPicture_ = nullptr;
  D2aCommonDetail* heroDetail_ = nullptr;
  std::uint8_t detailShown_ = 0;
  D2aCommonButton* floorButtons_[kFloorCount] = {};
  D2aObjSimpleInLoopOut2 floorButtonPanel_;
  std::uint8_t roomDecisionDone_ = 0;
  ovn::D2aTask* buttonLayout_ = nullptr;
  const Residents* residents_ = nullptr;
  // The floor layout and each room's object (its texts), in the shift
  // layout's tree; the icons' shared list (owned).
  ovn::D2aTask* floorLayout_ = nullptr;
  ovn::D2aTask* roomObjects_[kRoomCount] = {};
  D2aHeroIconList* iconList_ = nullptr;
  std::int32_t loadStep_ = 0;
  std::uint8_t iconPending_[kRoomCount] = {};
  float iconTimer_ = 0.0f;
};

}  // namespace vask
