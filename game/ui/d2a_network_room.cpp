/*
 * Draws eight room slots by comparing the current member records with what each slot last showed,
 * and calls the widget just where something differs. query() waits for the layout, binds the
 * widget to it and then waits for the widget; execute() and draw() work between open() and
 * close(). The refresh methods share one table of slot records, indexed by drawn position and not
 * by member index. refreshMembers() and refreshReady() compare against the recorded relative side,
 * which refreshSides() overwrites, so refreshSides() has to run after them or a side change goes
 * unseen.
 */
#include "game/ui/d2a_network_room.h"

#include <cstring>

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/tagged_object.h"
#include "engine/online/matching.h"
#include "engine/text/d2a_task.h"
#include "game/net/member_record.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/ui/d2a_obj_composite.h"
#include "game/ui/d2a_obj_multi_room.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/network_slots.h"
#include "game/ui/network_view_services.h"

namespace vask {
namespace {

using ovn::D2aTask;

// A null result leaves the view without a layout, and query() then stays at step 0 and keeps
// returning false.
const char* layoutOfKind(std::int32_t kind) {
  switch (kind) {
    case 0:
      return "multi_l_room_match_00.d2b";
    case 1:
      return "multi_l_dialog_setting_team_00.d2b";
    default:
      return nullptr;
  }
}

// Hashed at compile time, so the lookups in bind() and setCaption() pass a number instead of a
// string.
constexpr std::uint32_t kNetworkRoomRoot = ovn::crc32Constant("_root_");
constexpr std::uint32_t kNetworkRoomCaption = ovn::crc32Constant("m_caption_00");
constexpr float kDialogDepth = -5010.0f;

// The result may point into s, so the string has to outlive its use; callers keep the title in a
// local until the widget call has returned.
const char16_t* networkRoomTextOf(const ovn::SimpleStringWide& s) { return s.empty() ? u"" : s.c_str(); }

// A peer's online id, cut within its field.
struct OnlineId {
  // The scan stops at the field's end because a full field carries no terminator. An id that fills
  // all kOnlineIdSize bytes loses its last one, which leaves room for the zero written after the
  // copy.
  explicit OnlineId(const MemberRecord& r) {
    std::size_t n = 0;
    while (n < MemberRecord::kOnlineIdSize && r.onlineId[n]) ++n;
    if (n == MemberRecord::kOnlineIdSize) n = MemberRecord::kOnlineIdSize - 1;
    std::memcpy(text, r.onlineId, n);
    text[n] = 0;
  }
  char text[MemberRecord::kOnlineIdSize] = {};
};

// An empty held name is compared as "", so a cleared record matches an empty id and strcmp gets a
// real string.
bool sameName(const ovn::SimpleString& name, const char* id) {
  const char* held = name.empty() ? "" : name.c_str();
  return std::strcmp(held, id) == 0;
}

}  // namespace

// Resets the look and the side as well, so callers set the new look after this call, not before.
// With relativeSide at -1 refreshSlot() sees no side change until refreshSides() has filled it in
// again.
void D2aNetworkRoom::SlotRecord::clear() {
  look = kLookNone;
  name = ovn::SimpleString();
  heroKind = -1;
  titleIds[0] = titleIds[1] = 0;
  costume = 0;
  ready = 0;
  relativeSide = -1;
}

D2aNetworkRoom* D2aNetworkRoom::create(ovn::TaskBase* parent, std::int32_t kind) {
  if (!parent) return nullptr;
  return new ("D2aNetworkRoom") D2aNetworkRoom(parent, kind);
}

D2aNetworkRoom::D2aNetworkRoom(ovn::TaskBase* parent, std::int32_t kind)
    : TaskBase(parent, "D2aNetworkRoom", 0, 0), kind_(kind) {
  // One record per drawn position. The count stays at kSlots from here on, which is what the
  // bounds checks in record() and slotRecord() rely on.
  slots_.resize(kSlots);
  for (std::uint32_t i = 0; i < slots_.count(); ++i) slots_[i].clear();
  if (const char* file = layoutOfKind(kind)) {
    d2anime_ = ovn::memory::createTagged<D2aTask>("D2aNetworkRoom::d2anime_", ovn::memory::getHeap(0), file, 1);
  }
}

// Users go before what they use: the widget sits on a child of the layout and anime_ is bound to
// the layout itself, so both let go before the layout is destroyed.
D2aNetworkRoom::~D2aNetworkRoom() {
  ovn::memory::destroyTagged(widget_);
  anime_ = D2aObjSimpleInLoopOut2();
  ovn::memory::destroyTagged(d2anime_);
}

// Each step falls through to the next, so a single call can go from step 0 to ready when
// everything is loaded. Advancing loadStep_ right after bind() keeps the widget from being created
// twice.
bool D2aNetworkRoom::query() {
  switch (loadStep_) {
    case 0:
      if (!d2anime_ || !isD2aTreeLoaded(d2anime_)) return false;
      bind();
      loadStep_ = 1;
      [[fallthrough]];
    case 1:
      // A layout without the room child has no widget to wait for and becomes ready at once; the
      // widget requests then do nothing.
      if (widget_ && !widget_->isLoaded()) return false;
      loadStep_ = 2;
      [[fallthrough]];
    default:
      return true;
  }
}

// Runs once, from query(), after the layout tree has loaded; d2anime_ is used unchecked here
// because query() has already tested it.
void D2aNetworkRoom::bind() {
  anime_ = D2aObjSimpleInLoopOut2(d2anime_);
  // The transform is read into five floats, of which the first four are kept.
  float root[5] = {};
  d2anime_->getObjectTransform(kNetworkRoomRoot, root);
  for (std::int32_t i = 0; i < 4; ++i) rootPlacement_[i] = root[i];
  if (D2aTask* room = d2anime_->findChild("multi_g_room_00", 0)) {
    widget_ = ovn::memory::createTagged<D2aObjMultiRoom>("D2aNetworkRoom::d2aObjMember_", ovn::memory::getHeap(0), room);
  }
  if (kind_ == 1) setD2aTreeObjectsDepth(d2anime_, kDialogDepth);
  d2anime_->setObjectVisible("com_l_btn_menu_00", false);
  d2anime_->setObjectVisible("multi_g_setting_00", false);
}

void D2aNetworkRoom::execute(float dt) {
  // Animations stand still while the view is hidden, so an "in" or "out" makes progress only while
  // visible_ is set.
  if (!visible_) return;
  if (d2anime_) d2anime_->update(dt);
  anime_.update(dt);
  if (widget_) widget_->update(dt);
}

void D2aNetworkRoom::draw(float) {
  if (!visible_) return;
  if (d2anime_) d2anime_->draw();
  if (widget_) widget_->drawIcons();
}

void D2aNetworkRoom::open(bool animate) {
  visible_ = 1;
  anime_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  if (!widget_) return;
  widget_->setState(animate ? D2aObjSimpleInLoopOut2::kIn : D2aObjSimpleInLoopOut2::kLoop, false, true);
  widget_->showIconsPassive();
}

// Leaves the view visible so that "out" can be seen. Callers wait for isClosed() before close(),
// which hides the view at once and would cut the animation off.
void D2aNetworkRoom::startClose(bool withWidget) {
  anime_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  if (withWidget && widget_) widget_->setState(D2aObjSimpleInLoopOut2::kOut, false, true);
}

void D2aNetworkRoom::close() {
  visible_ = 0;
  if (widget_) widget_->stop();
}

// Tests only that "in" is not the current state, so it also holds during "loop" and "out"; it
// means opened only when asked after open().
bool D2aNetworkRoom::isOpened() const { return !anime_.isState(D2aObjSimpleInLoopOut2::kIn); }
// Likewise true during "in" and "loop", so the answer is useful only after startClose().
bool D2aNetworkRoom::isClosed() const { return !anime_.isState(D2aObjSimpleInLoopOut2::kOut); }

void D2aNetworkRoom::setCaption(const char16_t* text) {
  if (d2anime_) d2anime_->setTextByHash(kNetworkRoomCaption, text ? text : u"");
}

// Null outside 0 to 7. Positions come from the matching data, so each caller tests the result
// before writing.
D2aNetworkRoom::SlotRecord* D2aNetworkRoom::record(std::int32_t position) {
  return position >= 0 && position < kSlots ? &slots_[static_cast<std::uint32_t>(position)] : nullptr;
}

const D2aNetworkRoom::SlotRecord* D2aNetworkRoom::slotRecord(std::int32_t position) const {
  return position >= 0 && position < kSlots ? &slots_[static_cast<std::uint32_t>(position)] : nullptr;
}

std::int32_t D2aNetworkRoom::slotLook(std::int32_t position) const {
  const SlotRecord* s = slotRecord(position);
  return s ? s->look : kLookClosed;
}

bool D2aNetworkRoom::slotReady(std::int32_t position) const {
  const SlotRecord* s = slotRecord(position);
  return s && s->ready != 0;
}

void D2aNetworkRoom::prepareHero(std::int32_t member, std::int32_t heroKind, std::int32_t costume) {
  if (NetTask::getInstance()) network_view::prepareMemberHero(member, heroKind, costume);
}

// Member i's record r drawn at its slot position (see refreshMembers).
void D2aNetworkRoom::refreshSlot(std::int32_t i, std::int32_t own, std::int32_t slotCount, const MemberRecord& r,
                                 bool animate) {
  const NetMatching* match = NetMatching::getInstance();
  // Member index and drawn position differ: i picks the record and the session member, pos picks
  // the slot record and the widget slot.
  const std::int32_t pos = match->slotOfMember(i);
  SlotRecord* s = record(pos);
  if (!s) return;
  const std::int32_t rel = relativeSideOfSlot(pos, own);
  // A recorded side of -1 means unknown and does not count as a change. With 0 recorded and 1
  // computed the slot is redrawn even if its member is the same.
  const bool sideChanged = s->relativeSide >= 0 && s->relativeSide != rel;

  // The limit applies to the member index, not the position. With a slot count of 6, members 6 and
  // 7 are drawn closed wherever their positions lie.
  if (i >= slotCount) {
    if (s->look == kLookClosed && !sideChanged) return;
    showClosed(pos, own);
    s->clear();
    s->look = kLookClosed;
    return;
  }

  if (!r.isFilled()) {
    const ovn::Matching* session = ovn::Matching::getInstance();
    // Present in the session but with no filled record yet: the peer is still joining. This is
    // tested before the AI case so that a connecting peer is not drawn as an AI hero.
    if (session && session->isMemberPresent(i)) {
      if (s->look == kLookJoining) return;
      showJoining(pos, own);
      s->clear();
      s->look = kLookJoining;
      return;
    }
    if (showAiHeroes_) {
      // An unfilled record can still name a hero. A negative kind means it names none, and the
      // slot then falls back to the empty look.
      const std::int32_t kind = NetTask::heroKindAt(r.heroIndex);
      if (kind == s->heroKind && !sideChanged && s->look == kLookAiHero) return;
      if (kind >= 0) {
        prepareHero(i, kind, r.onlineCostume);
        s->clear();
        s->heroKind = kind;
        s->costume = r.onlineCostume;
        s->look = kLookAiHero;
        showHero(pos, own, kind, true);
      } else if (s->look != kLookEmpty) {
        showEmpty(pos, own);
        s->clear();
        s->look = kLookEmpty;
      }
      return;
    }
    if (s->look == kLookEmpty && !sideChanged) return;
    showEmpty(pos, own);
    s->clear();
    s->look = kLookEmpty;
    return;
  }

  const std::int32_t kind = NetTask::heroKindAt(r.heroIndex);
  // A record whose hero is unknown or whose costume belongs to another character is ignored whole.
  // The slot keeps its present look and the next refresh tries again.
  if (kind < 0 || network_view::isCostumeOfOtherChara(r.onlineCostume, kind)) return;
  const OnlineId id(r);
  // A new name, side or look redraws the whole slot and returns. For the same member on the same
  // side, the code below sends only the parts that differ.
  if (!sameName(s->name, id.text) || sideChanged || s->look != kLookMember) {
    ovn::SimpleStringWide title;
    network_view::titleText(r.titleIds[0], r.titleIds[1], title);
    showMember(pos, own, id.text, networkRoomTextOf(title), kind, pos == own, r.localByte, i == 0, animate);
    prepareHero(i, kind, r.onlineCostume);
    // The side is not stored here. Until refreshSides() runs, a changed side still counts as
    // changed and each refresh draws this member in full again.
    s->look = kLookMember;
    s->name.assignCStr(id.text);
    s->heroKind = kind;
    s->titleIds[0] = r.titleIds[0];
    s->titleIds[1] = r.titleIds[1];
    s->costume = r.onlineCostume;
    return;
  }
  if (kind != s->heroKind) {
    changeHero(pos, own, kind);
    prepareHero(i, kind, r.onlineCostume);
    s->heroKind = kind;
    s->costume = r.onlineCostume;
  } else if (r.onlineCostume != s->costume) {
    // A costume change alone prepares the hero again without any widget call, since the hero shown
    // in the slot stays the same.
    prepareHero(i, kind, r.onlineCostume);
    s->costume = r.onlineCostume;
  }
  if (r.titleIds[0] != s->titleIds[0] || r.titleIds[1] != s->titleIds[1]) {
    ovn::SimpleStringWide title;
    network_view::titleText(r.titleIds[0], r.titleIds[1], title);
    setTitle(pos, own, networkRoomTextOf(title));
    s->titleIds[0] = r.titleIds[0];
    s->titleIds[1] = r.titleIds[1];
  }
}

void D2aNetworkRoom::refreshMembers(bool animate) {
  const NetMatching* match = NetMatching::getInstance();
  // refreshSlot() uses the matching object without a check of its own, so this test has to come
  // first.
  if (!NetTask::getInstance() || !match || !ovn::Matching::getInstance() || !widget_) return;
  const std::int32_t own = match->slotOfSelf();
  std::int32_t slotCount = match->roomValue(0);
  // Held to 0 to 8: a room value of 12 counts as 8, and -3 as 0, which draws every placed member
  // closed.
  slotCount = slotCount < 0 ? 0 : slotCount > kSlots ? kSlots : slotCount;
  for (std::int32_t i = 0; i < kSlots; ++i) {
    if (const MemberRecord* r = match->memberRecord(i)) refreshSlot(i, own, slotCount, *r, animate);
  }
}

void D2aNetworkRoom::refreshReady() {
  const NetMatching* match = NetMatching::getInstance();
  if (!match) return;
  const std::int32_t own = match->slotOfSelf();
  for (std::int32_t i = 0; i < kSlots; ++i) {
    const MemberRecord* r = match->memberRecord(i);
    if (!r || !r->isFilled()) continue;
    const std::int32_t pos = match->slotOfMember(i);
    SlotRecord* s = record(pos);
    if (!s) continue;
    const std::int32_t rel = relativeSideOfSlot(pos, own);
    const bool ready = r->isReady();
    const bool sideDiffers = rel != s->relativeSide;
    if (!ready && !sideDiffers) continue;
    // True when the side moved but readiness did not. With side 0 and ready 1 recorded, a new side
    // 1 and still ready gives true; a member who became ready in the same step gives false. It
    // must be computed before s->ready is overwritten.
    const bool sideOnly = sideDiffers && ready == (s->ready != 0);
    s->ready = ready ? 1 : 0;
    showReady(pos, own, ready, sideOnly);
  }
}

void D2aNetworkRoom::refreshSides() {
  const NetMatching* match = NetMatching::getInstance();
  if (!match) return;
  const std::int32_t own = match->slotOfSelf();
  // Covers unfilled members too, so empty, joining and AI slots also have a side to compare with
  // at the next refresh.
  for (std::int32_t i = 0; i < kSlots; ++i) {
    const std::int32_t pos = match->slotOfMember(i);
    if (SlotRecord* s = record(pos)) s->relativeSide = relativeSideOfSlot(pos, own);
  }
}

void D2aNetworkRoom::focusSlot(std::int32_t position) {
  if (widget_) widget_->setSlotState(position, D2aObjRoomPlayerButton::kToActive);
}
void D2aNetworkRoom::unfocusSlot(std::int32_t position) {
  if (widget_) widget_->setSlotState(position, D2aObjRoomPlayerButton::kLoopPassive);
}
void D2aNetworkRoom::pressSlot(std::int32_t position) {
  if (widget_) widget_->setSlotState(position, D2aObjRoomPlayerButton::kPressDown);
}
void D2aNetworkRoom::resetSlots() {
  if (widget_) widget_->resetSlots();
}
// Without a widget the answer is false, so a caller waiting for the press to finish would not see
// it end.
bool D2aNetworkRoom::isSlotPressed(std::int32_t position, bool orLater) const {
  return widget_ && widget_->isSlotPressed(position, orLater);
}
void D2aNetworkRoom::markSlot(std::int32_t position) {
  if (widget_) widget_->openSlotCursor(position);
}
void D2aNetworkRoom::markSlotStrong(std::int32_t position) {
  if (widget_) widget_->setSlotCursorState(position, D2aObjInOutActiveDisable::kShowDisabled);
}
void D2aNetworkRoom::unmarkSlot(std::int32_t position) {
  if (widget_) widget_->closeSlotCursor(position);
}
void D2aNetworkRoom::dimSlot(std::int32_t position, std::int32_t ownPosition) {
  if (widget_) widget_->dimSlot(position, ownPosition);
}
void D2aNetworkRoom::undimSlot(std::int32_t position, std::int32_t ownPosition) {
  if (widget_) widget_->undimSlot(position, ownPosition);
}

// Packs the member's details into one entry for the widget. A nonzero localByte becomes the friend
// mark and first the host mark; refreshSlot() passes first for member 0, whatever position it is
// drawn at.
void D2aNetworkRoom::showMember(std::int32_t position, std::int32_t ownPosition, const char* name,
                                const char16_t* title, std::int32_t heroKind, bool own, std::uint8_t localByte,
                                bool first, bool animate) {
  if (!widget_) return;
  D2aRoomPlayerEntry entry;
  entry.title.assignCStr(title ? title : u"");
  entry.heroKindId = heroKind;
  entry.own = own;
  entry.isFriend = localByte != 0;
  entry.host = first;
  widget_->setPlayer(position, ownPosition, name, entry, animate, true);
}

void D2aNetworkRoom::showHero(std::int32_t position, std::int32_t ownPosition, std::int32_t heroKind, bool withIcon) {
  if (widget_) widget_->setAi(position, ownPosition, heroKind, withIcon, false);
}
void D2aNetworkRoom::changeHero(std::int32_t position, std::int32_t ownPosition, std::int32_t heroKind) {
  if (widget_) widget_->setHero(position, ownPosition, heroKind);
}
void D2aNetworkRoom::setTitle(std::int32_t position, std::int32_t ownPosition, const char16_t* text) {
  if (widget_) widget_->setTitle(position, ownPosition, text ? text : u"");
}
void D2aNetworkRoom::showJoining(std::int32_t position, std::int32_t ownPosition) {
  if (widget_) widget_->setConnecting(position, ownPosition);
}
void D2aNetworkRoom::showEmpty(std::int32_t position, std::int32_t ownPosition) {
  if (widget_) widget_->setWantParticipant(position, ownPosition);
}
void D2aNetworkRoom::showClosed(std::int32_t position, std::int32_t ownPosition) {
  if (widget_) widget_->hideSlot(position, ownPosition);
}
void D2aNetworkRoom::showReady(std::int32_t position, std::int32_t ownPosition, bool ready, bool sideOnly) {
  if (widget_) widget_->setReadiness(position, ownPosition, ready, sideOnly);
}
void D2aNetworkRoom::setRestriction(bool restricted, std::int32_t value) {
  if (widget_) widget_->setRoomState(restricted, value);
}

}  // namespace vask
