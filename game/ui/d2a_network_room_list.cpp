/*
 * Drives the room detail panel: D2aNetworkRoomList loads the layout in steps, then binds eight
 * player rows, a lock icon and a caption to objects inside it. load() has to be called repeatedly
 * until it returns true, because each call does one step and the row icons load at their own pace.
 * After that showRoom() pushes a record into the caption, the lock and the rows. Both the lock and
 * each row remember what they showed last, so the same content arriving again plays a loop, not an
 * entrance. Everything bound here points into layout_, which must therefore be destroyed last.
 */
#include "game/ui/d2a_network_room_list.h"

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/core/unicode_helper.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_string_util.h"
#include "game/ui/d2a_common_hero_icon.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

using ovn::D2aTask;

constexpr std::uint32_t kListGroup = ovn::crc32Constant("multi_g_room_list_00");
constexpr std::uint32_t kLockIcon = ovn::crc32Constant("multi_p_icon_rock_00");
constexpr std::uint32_t kNetworkRoomListCaption = ovn::crc32Constant("m_caption_00");
constexpr std::uint32_t kPlayerLeft = ovn::crc32Constant("multi_g_room_player_left_00");
constexpr std::uint32_t kPlayerRight = ovn::crc32Constant("multi_g_room_player_right_00");
constexpr std::uint32_t kNetworkRoomListIconFrame = ovn::crc32Constant("com_g_icon_chara_00");
constexpr std::uint32_t kNetworkRoomListName = ovn::crc32Constant("m_psn_id_00");
constexpr std::uint32_t kTitle = ovn::crc32Constant("m_title_00");

// The icon requests of a row's transition (D2aCommonHeroIcon::setIcon).
struct IconRequest {
  std::int32_t command, look;
  bool keepIcon, keepPattern;
};

// The friend mark's state from the new and the last flags.
std::int32_t friendState(bool now, bool before) {
  // Example: a friend's row that is replaced by a stranger's gives now = false, before = true and
  // so 2.
  if (now && before) return 5;
  if (now) return 1;
  if (before) return 2;
  return 0;
}

}  // namespace

void RoomListPlayerRow::reset() {
  shown = 0;
  name = ovn::SimpleString();
  heroKind = -1;
  isFriend = 0;
}

// ---- D2aObjRoomListPlayer ----

D2aObjRoomListPlayer::~D2aObjRoomListPlayer() { freeIcon(); }

void D2aObjRoomListPlayer::freeIcon() { ovn::memory::destroyTagged(icon_); }

// The range test keeps the state from indexing past the table, so an unknown state still has a
// label to play.
const char* D2aObjRoomListPlayer::labelName(std::int32_t state) const {
  return state >= 0 && state < kStateCount ? D2aObjStateTable::labelName(state) : "loop_blank";
}

// The old icon goes first, since it was made on a frame of the previous layout object. Only the
// base part is assigned, which leaves this class's own fields alone, so the load step and the last
// row are reset by hand. A null task leaves the row unbound.
void D2aObjRoomListPlayer::bind(D2aTask* task) {
  freeIcon();
  static_cast<D2aObjBase&>(*this) = D2aObjBase(task);
  loadStep_ = 0;
  last_.reset();
}

bool D2aObjRoomListPlayer::load() {
  switch (loadStep_) {
    case 0:
      if (task_) {
        if (D2aTask* frame = task_->findChildByHash(kNetworkRoomListIconFrame, 0)) {
          icon_ = ovn::memory::createTagged<D2aCommonHeroIcon>("com_g_icon_chara_00", ovn::memory::getHeap(0), frame);
        }
      }
      loadStep_ = 1;
      return false;
    case 1:
      // A row without a layout object or icon frame has no icon and passes straight on, so a
      // missing part can't hold up the panel's loading.
      if (!icon_ || icon_->isLoaded()) loadStep_ = 2;
      return false;
    default: return true;
  }
}

// Compares the new row with last_ to choose between a steady state and a transition. For example,
// a player appearing in an empty row has shown = 1 against 0 and plays "blank_to_passive", while
// the same row sent again stays in "loop_passive". last_ may be replaced only at the end, after
// the friend mark has used it too.
void D2aObjRoomListPlayer::setPlayer(RoomListPlayerRow& row) {
  if (!task_) return;
  // The reset also clears the friend flag and the kind, so leftovers of a departed player don't
  // reach the icon.
  if (!row.shown) row.reset();
  ovn::SimpleStringWide name;
  if (const ovn::UnicodeHelper* unicode = ovn::UnicodeHelper::instance_) {
    unicode->convertStrBuff(name, row.name.c_str());
  }
  task_->setTextByHash(kNetworkRoomListName, name.c_str() ? name.c_str() : u"");
  task_->setObjectVisibleByHash(kTitle, false, 0);
  if (icon_) {
    icon_->setState(row.heroKind);
    icon_->setFriendVisible(row.isFriend != 0, true);
    const bool now = row.shown != 0;
    const bool before = last_.shown != 0;
    if (now && before) {
      setState(kPassive, false, true);
      icon_->setIcon(2, 1, false, false);
    } else if (now) {
      setState(kBlankToPassive, false, true);
      icon_->setIcon(2, 1, false, true);
      icon_->setIcon(0, 1, true, false);
    } else if (before) {
      setState(kPassiveToBlank, false, true);
      icon_->setIcon(1, 2, false, false);
    } else {
      setState(kBlank, false, true);
      icon_->setIcon(2, 2, false, false);
    }
    if (D2aCommonHeroFriend* mark = icon_->friendMark()) {
      mark->setState(friendState(row.isFriend != 0, last_.isFriend != 0));
    }
  }
  last_ = row;
}

void D2aObjRoomListPlayer::update(float dt) {
  D2aObjBase::update(dt);
  if (icon_) icon_->update(dt);
}

void D2aObjRoomListPlayer::drawIcon() {
  if (icon_) icon_->draw();
}

// ---- D2aNetworkRoomList ----

D2aNetworkRoomList::~D2aNetworkRoomList() {
  // The players' icons go before the layout their frames belong to.
  for (D2aObjRoomListPlayer& p : players_) p.bind(nullptr);
  // Unbound state objects replace the bound ones, so that none refers to a task of the layout when
  // it is destroyed.
  view_ = D2aObjSimpleInLoopOut2();
  lock_ = D2aObjSimpleInLoopOut2();
  listLoop_ = D2aObjSimpleLoop2();
  listGroup_ = nullptr;
  ovn::memory::destroyTagged(layout_);
}

bool D2aNetworkRoomList::load() {
  switch (loadStep_) {
    case 0:
      layout_ = ovn::memory::createTagged<D2aTask>("multi_l_room_list.d2b", ovn::memory::getHeap(0), kLayoutFile, 1);
      loadStep_ = 1;
      return false;
    case 1:
      if (layout_ && isD2aTreeLoaded(layout_)) loadStep_ = 2;
      return false;
    case 2:
      // layout_ can be used without a test here, as step 1 only moves on once it exists and is
      // loaded.
      listGroup_ = layout_->findChildByHash(kListGroup, 0);
      if (listGroup_) {
        for (std::int32_t i = 0; i < kPlayers; ++i) {
          // Example: i = 4 takes the left object number 2 and i = 5 the right object number 2.
          players_[i].bind(listGroup_->findChildByHash((i & 1) ? kPlayerRight : kPlayerLeft, i / 2));
        }
      }
      loadStep_ = 3;
      return false;
    case 3: {
      bool all = true;
      // p.load() stands before all on purpose: the other way round, the first unfinished row would
      // keep the later ones from loading in that call.
      for (D2aObjRoomListPlayer& p : players_) all = p.load() && all;
      if (all) loadStep_ = 4;
      return false;
    }
    case 4:
      view_ = D2aObjSimpleInLoopOut2(layout_);
      if (listGroup_) {
        listLoop_ = D2aObjSimpleLoop2(listGroup_);
        listLoop_.setState(0, false, true);
        lock_ = D2aObjSimpleInLoopOut2(listGroup_->findChildByHash(kLockIcon, 0));
        lock_.stop();
        // The lock is stopped at the last frame of "in", so it rests in its arrived pose until
        // showRoom() gives it a state.
        lock_.setFrame(lock_.getStateLength(D2aObjSimpleInLoopOut2::kIn));
      }
      loadStep_ = 5;
      return false;
    default: return true;
  }
}

void D2aNetworkRoomList::update(float dt) {
  if (layout_ && loadStep_ >= 2) layout_->update(dt);
  view_.update(dt);
  listLoop_.update(dt);
  lock_.update(dt);
  for (D2aObjRoomListPlayer& p : players_) p.update(dt);
}

void D2aNetworkRoomList::draw() {
  if (!layout_ || loadStep_ < 5) return;
  layout_->draw();
  for (D2aObjRoomListPlayer& p : players_) p.drawIcon();
}

void D2aNetworkRoomList::open() { view_.setState(D2aObjSimpleInLoopOut2::kIn, false, true); }

void D2aNetworkRoomList::startClose() { view_.setState(D2aObjSimpleInLoopOut2::kOut, false, true); }

// Also true in the view's other states, such as "in" after open(), so the answer tells about
// closing only once startClose() has been called.
bool D2aNetworkRoomList::isClosed() const { return !view_.isState(D2aObjSimpleInLoopOut2::kOut); }

void D2aNetworkRoomList::showRoom(RoomDetailRecord& record) {
  lock_.setDisplay(true);
  if (record.locked) {
    // "in" plays only when the previous room was not locked; going from one locked room to another
    // keeps the icon in its loop.
    lock_.setState(lastLocked_ ? D2aObjSimpleInLoopOut2::kLoop : D2aObjSimpleInLoopOut2::kIn, false, true);
  } else {
    lock_.setDisplay(false);
  }
  ovn::SimpleStringWide wrapped;
  ovn::wrapOutlineFontTag(record.comment, wrapped);
  // The record keeps the wrapped text, so the caller must fill in a fresh comment before passing
  // the same record again, or it goes through the wrapping twice.
  record.comment = wrapped;
  if (listGroup_ && listLoop_.task())
    listGroup_->setTextByHash(kNetworkRoomListCaption, record.comment.c_str() ? record.comment.c_str() : u"");
  for (std::int32_t i = 0; i < kPlayers; ++i) players_[i].setPlayer(record.players[i]);
  lastLocked_ = record.locked;
}

}  // namespace vask
