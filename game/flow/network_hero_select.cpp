/*
 * Lets the player pick a hero from a grid and stores the choice in the room setup. readRoomSetup
 * builds one row for each playable character, open gives the rows to the view, and execute enables
 * input once the view reports ready. handleInput either takes the hero at once or opens a question
 * whose answer execute picks up. take starts the view's confirmation, and execute sets nextPageId_
 * when that has finished. The flags inputEnabled_, dialogPending_ and leaving_ keep these phases
 * from overlapping.
 */
#include "game/flow/network_hero_select.h"

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "game/chara/kind/command_list.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/database/difficulty_db.h"
#include "game/flow/network_menu_task.h"
#include "game/flow/room_setup_data.h"
#include "game/net/member_record.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/save/playable_chara.h"
#include "game/stage/game_task.h"
#include "game/ui/common_dialog.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

constexpr std::int32_t kLastRosterHero = 30;

}  // namespace

NetworkHeroSerect::NetworkHeroSerect(ovn::TaskBase* parent) : NetworkPageBase(parent, "NetworkHeroSerect", 0, kPageId) {
  view_ = ovn::memory::createTagged<D2aSelectPlayerView>("", ovn::memory::getHeap(0));
}

// The page owns the view made in the constructor, so pointers got from view() end with the page.
NetworkHeroSerect::~NetworkHeroSerect() { ovn::memory::destroyTagged(view_); }

// The pointer leads into rows_ and is valid only until readRoomSetup clears and refills the list.
const SelectPlayerRow* NetworkHeroSerect::rowOf(std::int32_t charaId) const {
  for (const SelectPlayerRow& row : rows_) {
    if (row.charaId == charaId) return &row;
  }
  return nullptr;
}

void NetworkHeroSerect::readRoomSetup(RoomSetupData& data) {
  NetworkPageBase::readRoomSetup(data);
  rows_.clear();
  for (std::int32_t i = 0; i < playableCharaCount(); ++i) {
    const std::int32_t id = playableCharaIdAt(i);
    const HeroSetupEntry& entry = data.heroEntry(id);
    SelectPlayerRow row;
    row.charaId = id;
    row.level = getLevelFromExp(entry.experience);
    row.bondLevel = entry.bondLevel;
    // Character 30 follows its own playable flag. For the others, an id that is not a hero id
    // passes, as does every id while no command list exists; otherwise the list must contain the
    // hero.
    row.selectable = id == kLastRosterHero ? entry.playable
                                           : !isHeroCharaId(id) || !CommandList::getInstance() || CommandList::contains(id);
    // A preset index outside its list (a damaged save) names no preset.
    if (entry.activePreset >= 0 && entry.activePreset < static_cast<std::int32_t>(entry.activePresets.size())) {
      row.activePresetName = entry.activePresets[static_cast<std::size_t>(entry.activePreset)].name;
    }
    if (entry.installPreset >= 0 && entry.installPreset < data.installPresetCount()) {
      row.installPresetName = data.installPresetAt(entry.installPreset).name;
    }
    row.costumeName = costumeNameText(entry.onlineCostume);
    rows_.push(row);
  }
  // The selection starts at the current hero and only take changes it, so leaving by cancel writes
  // the same hero back.
  selectedHero_ = heroId_;
  dressName_ = selectedDressName(data);
}

void NetworkHeroSerect::writeRoomSetup(RoomSetupData& data) {
  data.setSelectedHero(selectedHero_);
  if (GameTask* game = GameTask::getInstance()) game->setPlayerCharaKind(selectedHero_);
}

bool NetworkHeroSerect::isLoaded() {
  if (!MenuPageBase::isLoaded()) return false;
  return !view_ || view_->isLoaded();
}

// Input stays off here; execute turns it on when the view is ready. The detail is filled before
// the view opens, with an empty row if the selected hero has none.
void NetworkHeroSerect::open() {
  readySeen_ = false;
  inputEnabled_ = false;
  dialogPending_ = false;
  leaving_ = false;
  listIdle_ = false;
  MenuPageBase::open();
  if (!view_) return;
  static const SelectPlayerRow kNone;
  const SelectPlayerRow* row = rowOf(selectedHero_);
  view_->showDetail(row ? *row : kNone, dressName_);
  detailId_ = selectedHero_;
  view_->setRows(rows_, selectedHero_);
  view_->open();
}

void NetworkHeroSerect::execute(float dt) {
  MenuPageBase::execute(dt);
  if (!view_ || !isActive()) return;
  view_->update(dt);
  if (!readySeen_ && view_->isReady()) {
    readySeen_ = true;
    inputEnabled_ = true;
  }
  if (!dialogPending_) {
    const bool idle = !view_->isMoving();
    // The detail follows the cursor once it comes to rest (a step within
    // the grid's view rests at once).
    if (idle && (!listIdle_ || view_->currentId() != detailId_)) {
      static const SelectPlayerRow kNone;
      detailId_ = view_->currentId();
      const SelectPlayerRow* row = rowOf(detailId_);
      view_->showDetail(row ? *row : kNone, dressName_);
    }
    listIdle_ = idle;
    // leaving_ lets this run once per visit, although isConfirmFinished may stay true over later
    // frames.
    if (!leaving_ && view_->isConfirmFinished() && state_ == kStateActive) {
      leaving_ = true;
      leftByDecide_ = true;
      nextPageId_ = kReturnPage;
    }
  } else if (!isAnyDialogOpen()) {
    dialogPending_ = false;
    if (getDialogResult(0) == kDialogResultYes) {
      take();
    } else {
      inputEnabled_ = true;
    }
  }
}

void NetworkHeroSerect::draw(float) {
  if (isActive() && view_) view_->draw();
}

// Callers have checked view_ already. The choice is only recorded here; the page leaves later,
// from execute.
void NetworkHeroSerect::take() {
  view_->confirm();
  selectedHero_ = view_->currentId();
}

void NetworkHeroSerect::handleInput() {
  if (!inputEnabled_ || !view_) return;
  if (isCancelPressed()) {
    onCancel();
    return;
  }
  if (isBusy()) return;
  // The view moves its cursor first, so a decide in the same frame applies to the hero it ends on.
  view_->handleInput();
  if (!isMenuKeyTriggered(kMenuKeyDecide) || !view_->canDecide()) return;
  const auto* menu = dynamic_cast<const NetworkMenuTask*>(parent());
  const bool fromTop = !menu || menu->lastNetworkPage() == NetworkMenuTask::kTopPage;
  // Blocks a second decide during the confirmation or the question; answering no turns input on
  // again.
  inputEnabled_ = false;
  if (fromTop || isHeroFree(view_->currentId())) {
    take();
    return;
  }
  dialogPending_ = true;
  // Reset before opening, so that execute cannot take the answer of an earlier dialog for this
  // one.
  resetDialog(0);
  openYesNoDialog(ovn::crc32String(kTakenMessage), true, 0, false, 0);
}

void NetworkHeroSerect::startClose() {
  inputEnabled_ = false;
  NetworkPageBase::startClose();
  if (view_) view_->close();
}

// Compares against the heroes in the other members' records. Under rule 1 with the own slot at 2,
// slots 0, 4 and 6 are checked and odd slots are skipped; if the own slot is unknown (negative),
// both sides are checked.
bool NetworkHeroSerect::isHeroFree(std::int32_t charaId) {
  const NetMatching* session = NetMatching::getInstance();
  if (!session) return true;
  const std::int32_t rule = session->roomValue(kHeroRuleValue);
  if (rule == kFreeHeroRule) return true;
  const std::int32_t own = session->slotOfSelf();
  for (std::int32_t member = 0; member < 8; ++member) {
    const std::int32_t slot = session->slotOfMember(member);
    // A member without a slot is not in the room.
    if (slot < 0 || slot == own) continue;
    if (rule == kSideHeroRule && own >= 0 && (slot & 1) != (own & 1)) continue;
    const MemberRecord* record = session->memberRecord(member);
    if (record && NetTask::heroKindAt(record->heroIndex) == charaId) return false;
  }
  return true;
}

}  // namespace vask
