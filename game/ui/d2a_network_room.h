#pragma once
// D2aNetworkRoom: the eight member slots of a multiplayer room, kept in
// step with the session manager's member records and slot order. It loads
// one layout, puts the room widget D2aObjMultiRoom on its "multi_g_room_00"
// and turns each member record into one of five looks per drawn slot:
// member, joining, empty, AI hero, closed. The room pages own one of kind 0
// (their room view); the custom room a second one of kind 1 (the host's
// member select dialog).
//
//   kind 0 "multi_l_room_match_00.d2b", kind 1
//   "multi_l_dialog_setting_team_00.d2b" (its objects at depth -5010); any
//   other kind loads nothing and never becomes ready. The animation object
//   ("in", "loop", "out") is on the layout root; "m_caption_00" is the
//   caption; "com_l_btn_menu_00" and "multi_g_setting_00" are hidden.
//
// Slots are drawn relative to the local member (relativeSideOfSlot): every
// widget request passes the slot position with the local member's. Member
// records, slot positions and room value 0 (the room's slot count) come
// from peers: positions outside 0 to 7 are skipped, the slot count is held
// to 0 to 8, and a peer's online id is read within its field.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "game/ui/d2a_obj_base.h"

namespace vask {

class D2aObjMultiRoom;
struct MemberRecord;

class D2aNetworkRoom final : public ovn::TaskBase {
public:
  enum Look : std::int32_t { kLookNone = 0, kLookMember = 1, kLookJoining = 2, kLookEmpty = 3, kLookAiHero = 4, kLookClosed = 5 };
  static constexpr std::int32_t kSlots = 8;

  struct SlotRecord {
    std::int32_t look = kLookNone;
    ovn::SimpleString name;  // the member record's online id
    std::int32_t heroKind = -1;
    std::int32_t titleIds[2] = {0, 0};
    std::int32_t costume = 0;
    std::uint8_t ready = 0;
    std::int32_t relativeSide = -1;  // at the last side refresh; -1 unknown
    void clear();
  };

  // Null when parent is null; else the view under parent, its layout
  // loading.
  static D2aNetworkRoom* create(ovn::TaskBase* parent, std::int32_t kind);
  ~D2aNetworkRoom() override;
  D2aNetworkRoom(const D2aNetworkRoom&) = delete;
  D2aNetworkRoom& operator=(const D2aNetworkRoom&) = delete;

  // Step 0 waits for the layout tree and binds the view, step 1 for the
  // widget's slot icons, step 2 ready.
  bool query() override;
  // While visible: the layout, the animation object, the widget.
  void execute(float dt) override;
  void draw(float dt) override;

  // Visible; "in", the widget "in" (animate) or straight to "loop"; the
  // slots' hero icons started.
  void open(bool animate);
  // "out", the widget's too with withWidget.
  void startClose(bool withWidget);
  // Not visible; the widget stops.
  void close();
  bool isOpened() const;
  bool isClosed() const;
  void setCaption(const char16_t* text);

  // The slots from the member records (see the source); nothing without
  // the network task, the session manager, a session or the widget.
  void refreshMembers(bool animate);
  // Ready marks of the filled records.
  void refreshReady();
  // Each placed member's side relative to the local member.
  void refreshSides();

  // The look of slot record position, kLookClosed outside 0 to 7.
  std::int32_t slotLook(std::int32_t position) const;
  // Its ready byte, false outside 0 to 7.
  bool slotReady(std::int32_t position) const;
  const SlotRecord* slotRecord(std::int32_t position) const;
  void setShowAiHeroes(bool on) { showAiHeroes_ = on; }

  // Widget requests (nothing without the widget). Positions are slot
  // positions; ownPosition the local member's.
  void focusSlot(std::int32_t position);
  void unfocusSlot(std::int32_t position);
  void pressSlot(std::int32_t position);
  void resetSlots();
  bool isSlotPressed(std::int32_t position, bool orLater) const;
  void markSlot(std::int32_t position);
  void markSlotStrong(std::int32_t position);
  void unmarkSlot(std::int32_t position);
  void dimSlot(std::int32_t position, std::int32_t ownPosition);
  void undimSlot(std::int32_t position, std::int32_t ownPosition);
  void showMember(std::int32_t position, std::int32_t ownPosition, const char* name, const char16_t* title,
                  std::int32_t heroKind, bool own, std::uint8_t localByte, bool first, bool animate);
  void showHero(std::int32_t position, std::int32_t ownPosition, std::int32_t heroKind, bool withIcon);
  void changeHero(std::int32_t position, std::int32_t ownPosition, std::int32_t heroKind);
  void setTitle(std::int32_t position, std::int32_t ownPosition, const char16_t* text);
  void showJoining(std::int32_t position, std::int32_t ownPosition);
  void showEmpty(std::int32_t position, std::int32_t ownPosition);
  void showClosed(std::int32_t position, std::int32_t ownPosition);
  void showReady(std::int32_t position, std::int32_t ownPosition, bool ready, bool sideOnly);
  // The room header: the restricted look and a room value (the quick room
  // passes false and -1).
  void setRestriction(bool restricted, std::int32_t value);

  std::int32_t kind() const { return kind_; }
  std::int32_t loadStep() const { return loadStep_; }
  bool isVisible() const { return visible_ != 0; }
  ovn::D2aTask* layout() const { return d2anime_; }
  D2aObjMultiRoom* widget() const { return widget_; }

private:
  D2aNetworkRoom(ovn::TaskBase* parent, std::int32_t kind);
  void bind();
  SlotRecord* record(std::int32_t position);
  void prepareHero(std::int32_t member, std::int32_t heroKind, std::int32_t costume);
  void refreshSlot(std::int32_t member, std::int32_t own, std::int32_t slotCount, const MemberRecord& r,
                   bool animate);

  std::int32_t loadStep_ = 0;
  ovn::D2aTask* d2anime_ = nullptr;
  D2aObjSimpleInLoopOut2 anime_;
  float rootPlacement_[4] = {};
  D2aObjMultiRoom* widget_ = nullptr;
  std::int32_t kind_ = 0;
  ovn::SimpleVector<SlotRecord> slots_;
  std::uint8_t visible_ = 0;
  std::uint8_t showAiHeroes_ = 0;
};

}  // namespace vask
