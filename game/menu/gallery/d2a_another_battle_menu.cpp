/*
 * Drives one layout and the part objects bound to its child tasks; the setters fill them, and
 * open, closeStart and closeEnd move them through their animations. query has to reach its last
 * step first, since the parts do not exist until setup has run. Two waits are kept as flags, one
 * for the background picture and one for the unlock panel: setMapBackground and open raise them,
 * and execute alone clears them. Closing takes two calls, with isClosed telling when the out
 * animations are over and closeEnd may follow.
 */
#include "game/menu/gallery/d2a_another_battle_menu.h"

#include <cstring>
#include <utility>

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/tagged_object.h"
#include "engine/render/resource/texture.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/d2a_common_days.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_composite.h"
#include "game/ui/d2a_obj_stage_thumbnail.h"
#include "game/ui/d2a_preview_panels.h"
#include "game/ui/d2a_stage_button.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/delay_delete_task.h"

namespace vask {
namespace {

D2aAnotherBattleMenu* gInstance = nullptr;

// These names must match the ones in the layout file. setup looks the parts up by name, and a part
// that is not found leaves its pointer null.
constexpr const char* kUnlockPart = "story_p_stage_unlock_00";
constexpr const char* kHeaderPart = "com_p_detail_header_00";
constexpr const char* kThumbnailPart = "story_p_stage_thumb_00";
constexpr const char* kStagePart = "story_g_stage_list_vertical_00";
constexpr const char* kRecordPart = "com_g_info_difficulty_01";
constexpr const char* kMapPicture = "t_bg_stage_00";
constexpr std::uint32_t kPlaceName = ovn::crc32Constant("m_name_place_00");
constexpr std::uint32_t kHeaderText = ovn::crc32Constant("m_header_00");
constexpr std::uint32_t kMapAnchor = ovn::crc32Constant("n_attach_map");
constexpr std::uint32_t kRoot = ovn::crc32Constant("_root_");
constexpr std::int32_t kRecordMode = 3;
constexpr std::int32_t kDepthChannel = 4;
constexpr float kHeaderDepth = -10000.0f;

// Matches the untyped callback that DelayDeleteTask takes. The cast must name the type that was
// handed over, so that destroyTagged destroys a Texture and not a bare pointer.
void destroyTexture(void* held) {
  auto* texture = static_cast<ovn::Texture*>(held);
  ovn::memory::destroyTagged(texture);
}

// Builds a part on heap 0 under the given tag. What it returns belongs to the view, whose
// destructor releases it with destroyTagged.
template <class T, class... Args>
T* make(const char* tag, Args&&... args) {
  return ovn::memory::createTagged<T>(tag, ovn::memory::getHeap(0), std::forward<Args>(args)...);
}

}  // namespace

D2aAnotherBattleMenu* D2aAnotherBattleMenu::createInstance(ovn::TaskBase* parent) {
  // Without a parent and without an existing instance this returns null. A parent passed while an
  // instance exists is ignored.
  if (!gInstance && parent) gInstance = new ("D2aAnotherBattleMenu::instance__") D2aAnotherBattleMenu(parent);
  return gInstance;
}

D2aAnotherBattleMenu* D2aAnotherBattleMenu::getInstance() { return gInstance; }

D2aAnotherBattleMenu::D2aAnotherBattleMenu(ovn::TaskBase* parent) : TaskBase(parent, "D2aAnotherBattleMenu", 0, 0) {
  layout_ = ovn::memory::createTagged<ovn::D2aTask>("D2aAnotherBattleMenu::d2anime_", ovn::memory::getHeap(0),
                                                    kLayoutFile, 1);
}

D2aAnotherBattleMenu::~D2aAnotherBattleMenu() {
  if (gInstance == this) gInstance = nullptr;
  // The parts were built on the layout's tasks, so they are destroyed before the layout they refer
  // to.
  ovn::memory::destroyTagged(rootAnim_);
  ovn::memory::destroyTagged(unlockPanel_);
  ovn::memory::destroyTagged(header_);
  ovn::memory::destroyTagged(thumbnail_);
  ovn::memory::destroyTagged(stageInfo_);
  ovn::memory::destroyTagged(record_);
  ovn::memory::destroyTagged(layout_);
  // Nothing draws the view once it is destroyed: its picture goes at once.
  ovn::memory::destroyTagged(bgTexture_);
}

// Each call does at most one step and returns false even when that step succeeds, so at least four
// calls pass before the first true: tree loaded, parts bound, icons loaded, ready.
bool D2aAnotherBattleMenu::query() {
  switch (loadStep_) {
    case 0:
      if (layout_ && isD2aTreeLoaded(layout_)) loadStep_ = 1;
      return false;
    case 1:
      setup();
      loadStep_ = 2;
      return false;
    case 2:
      // With no card bound there are no icons to wait for, so the step passes at once.
      if (!stageInfo_ || stageInfo_->isLoaded()) loadStep_ = 3;
      return false;
    default:
      return true;
  }
}

void D2aAnotherBattleMenu::setup() {
  if (!layout_ || !ovn::TextDatabaseSystem::instance()) return;
  rootAnim_ = make<D2aObjSimpleInLoopOut2>("D2aAnotherBattleMenu::rootAnim_", layout_);
  if (ovn::D2aTask* unlock = layout_->findChild(kUnlockPart, 0)) {
    unlockPanel_ = make<D2aObjPreviewUnlock>("D2aAnotherBattleMenu::unlockPanel_", unlock, true);
  }
  if (ovn::D2aTask* header = layout_->findChild(kHeaderPart, 0)) {
    header_ = make<D2aObjSimpleLoop2>("D2aAnotherBattleMenu::header_", header);
    ovn::SimpleStringWide text;
    ovn::TextDatabaseSystem::instance()->getString(ovn::crc32String("SYS_COMMON_index_mapinfo"), text, false);
    // The header text goes in once here, since no setter changes it later.
    header->setTextByHash(kHeaderText, text.empty() ? u"" : text.c_str());
    header->setObjectPosByHash(kRoot, kHeaderDepth, kDepthChannel, 0);
  }
  if (ovn::D2aTask* thumbnail = layout_->findChild(kThumbnailPart, 0)) {
    thumbnail_ = make<D2aObjStageThumbnail>("D2aAnotherBattleMenu::d2aObjThumbnail_", thumbnail);
  }
  if (ovn::D2aTask* stage = layout_->findChild(kStagePart, 0)) {
    stageInfo_ = make<D2aStageButton>("D2aAnotherBattleMenu::d2aStageInfo_", stage);
  }
  if (ovn::D2aTask* record = layout_->findChild(kRecordPart, 0)) {
    record_ = make<D2aCommonDifficulityRecord>("D2aAnotherBattleMenu::d2aRecord_", record, kRecordMode);
  }
}

void D2aAnotherBattleMenu::execute(float dt) {
  if (!active_) return;
  // A false result from updateWhenLoaded ends the wait for success and failure alike; isReady
  // below tells the two apart. As the inactive test comes first, a picture requested while the
  // view is closed is not picked up until open.
  if (bgTexturePending_ && bgTexture_ && !bgTexture_->updateWhenLoaded()) {
    bgTexturePending_ = 0;
    // A picture that failed to load leaves the background hidden.
    if (layout_ && bgTexture_->isReady()) {
      layout_->setTextureObject(kMapPicture, *bgTexture_);
      layout_->setObjectVisible(kMapPicture, true);
    }
  }
  // The layout moves first, so the unlock test below reads this frame's position.
  if (layout_) layout_->update(dt);
  if (rootAnim_) rootAnim_->update(dt);
  if (unlockPanel_) unlockPanel_->update(dt);
  if (header_) header_->update(dt);
  if (thumbnail_) thumbnail_->update(dt);
  if (stageInfo_) stageInfo_->update(dt);
  if (record_) record_->update(dt);
  if (unlockInPending_ && layout_) {
    const float unlockIn = unlockPanel_ ? unlockPanel_->getStateLength(D2aObjSimpleInLoopOut2::kIn) : 0.0f;
    // The panel's own in length is added to the end of the layout's "in". If "in" ends at frame 60
    // and the panel's in lasts 20 frames, the panel starts once the layout reaches frame 80.
    // Without a panel the length is 0, and the flag simply drops at frame 60.
    if (layout_->frame() - unlockIn >= layout_->getLabelEnd("in")) {
      if (unlockPanel_) unlockPanel_->setState(D2aObjSimpleInLoopOut2::kIn, false, true);
      unlockInPending_ = 0;
    }
  }
}

void D2aAnotherBattleMenu::draw(float) {
  if (!active_) return;
  if (layout_) layout_->draw();
  // The card and the record have draw calls of their own; the other parts get only update calls
  // here.
  if (stageInfo_) stageInfo_->draw();
  if (record_) record_->draw();
}

void D2aAnotherBattleMenu::open(bool locked) {
  active_ = 1;
  // Only the flag is raised; execute starts the panel when the layout has run far enough.
  if (locked) unlockInPending_ = 1;
  if (rootAnim_) rootAnim_->setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  if (header_) header_->setState(0, false, true);
  if (thumbnail_) thumbnail_->setState(D2aObjStageThumbnail::kInNoArrow, false, true);
  if (stageInfo_) {
    stageInfo_->setVisible(true);
    stageInfo_->setState(D2aStageButton::kPassive);
  }
}

// active_ stays set, because the out animations started here advance only while execute still
// runs. closeEnd clears it, so calling that too early would freeze them midway.
void D2aAnotherBattleMenu::closeStart() {
  if (rootAnim_) rootAnim_->setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  if (thumbnail_) thumbnail_->setState(D2aObjStageThumbnail::kOut, false, true);
  // A panel that is not playing is left alone, so a stage without a lock does not flash the panel
  // on its way out.
  if (unlockPanel_ && unlockPanel_->isPlaying()) unlockPanel_->setState(D2aObjSimpleInLoopOut2::kOut, false, true);
}

void D2aAnotherBattleMenu::closeEnd() {
  active_ = 0;
  if (header_) header_->stop();
  if (stageInfo_) stageInfo_->setVisible(false);
}

// Tests only that no in animation is running. A missing part counts as done, and an unlock panel
// still waiting for its delayed start does not hold the result back.
bool D2aAnotherBattleMenu::isOpened() const {
  return !(rootAnim_ && rootAnim_->isState(D2aObjSimpleInLoopOut2::kIn)) &&
         !(unlockPanel_ && unlockPanel_->isState(D2aObjSimpleInLoopOut2::kIn));
}

// The thumbnail is tested here but not in isOpened, so closing waits for its out animation while
// opening does not wait for its in.
bool D2aAnotherBattleMenu::isClosed() const {
  return !(rootAnim_ && rootAnim_->isState(D2aObjSimpleInLoopOut2::kOut)) &&
         !(unlockPanel_ && unlockPanel_->isState(D2aObjSimpleInLoopOut2::kOut)) &&
         !(thumbnail_ && thumbnail_->isState(D2aObjStageThumbnail::kOut));
}

void D2aAnotherBattleMenu::setStageInfo(const AnotherBattleStageCard& card) {
  if (!stageInfo_) return;
  stageInfo_->setTitle(card.title);
  stageInfo_->setStageNumber(card.stageNumber);
  stageInfo_->setRecordNumber(card.recordNumber);
  if (D2aObjInActivePassiveOut* mark = stageInfo_->newMark()) mark->setDisplay(card.isNew != 0);
  stageInfo_->setIconCount(card.iconCount);
  if (D2aObjInActivePassiveOut* frame = stageInfo_->completeFrame()) frame->setDisplay(card.complete != 0);
  // The loop is capped at the size of iconKinds, though the card itself receives the full count:
  // with iconCount 5, setIconCount gets 5 and only kinds 0 to 2 are read.
  const std::int32_t icons = card.iconCount < AnotherBattleStageCard::kIcons ? card.iconCount : AnotherBattleStageCard::kIcons;
  for (std::int32_t i = 0; i < icons; ++i) {
    // Kind -1 marks an unknown character. The call for it takes no slot index, unlike
    // setIconState.
    if (card.iconKinds[i] == -1) {
      stageInfo_->showUnknownIcons();
    } else {
      stageInfo_->setIconState(card.iconKinds[i], i);
    }
  }
}

void D2aAnotherBattleMenu::setThumbnail(const char* stageName, std::int32_t number) {
  if (thumbnail_) thumbnail_->setStage(stageName, number);
}

void D2aAnotherBattleMenu::setThumbnailDisplay(bool display) {
  if (thumbnail_) thumbnail_->setDisplay(display);
}

void D2aAnotherBattleMenu::setRank(std::int32_t rank, std::int32_t slot) {
  if (record_) record_->setRank(rank, slot);
}

void D2aAnotherBattleMenu::setPlaceName(const char16_t* text) {
  if (layout_) layout_->setTextByHash(kPlaceName, text ? text : u"");
}

void D2aAnotherBattleMenu::setUnlockText(const char16_t* text) {
  if (!unlockPanel_) return;
  unlockPanel_->setUnlockText(text);
  // Restarting a panel that is coming in or looping would make it jump back. While the delayed
  // start is pending, only the text changes and execute brings the panel in at its time.
  if (unlockPanel_->isState(D2aObjSimpleInLoopOut2::kIn) || unlockPanel_->isState(D2aObjSimpleInLoopOut2::kLoop) ||
      unlockInPending_) {
    return;
  }
  unlockPanel_->setState(D2aObjSimpleInLoopOut2::kIn, false, true);
}

void D2aAnotherBattleMenu::hideUnlock() {
  if (!unlockPanel_) return;
  // A panel already going out, or out, is not restarted, so repeated calls are harmless.
  if (unlockPanel_->isState(D2aObjSimpleInLoopOut2::kIn) || unlockPanel_->isState(D2aObjSimpleInLoopOut2::kLoop)) {
    unlockPanel_->setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  }
}

void D2aAnotherBattleMenu::setMapBackground(const char* path) {
  if (!layout_ || !path) return;
  if (!bgTexturePath_.empty() && std::strcmp(bgTexturePath_.c_str(), path) == 0) {
    layout_->setObjectVisible(kMapPicture, true);
    return;
  }
  // Hidden until execute has the new picture; otherwise the old one would stay on screen under the
  // new stage.
  layout_->setObjectVisible(kMapPicture, false);
  // The old picture may be in this frame's draw commands, loaded or not.
  if (bgTexture_) {
    // Ownership passes to the delete task, so the pointer is cleared and neither the destructor
    // nor a later call frees the texture again.
    DelayDeleteTask::createFor("D2aAnotherBattleMenu::minimapBgTexture_ Deleter", bgTexture_, destroyTexture, this);
    bgTexture_ = nullptr;
  }
  bgTexture_ = ovn::memory::createTagged<ovn::Texture>("D2aAnotherBattleMenu::minimapBgTexture_", ovn::memory::getHeap(0));
  if (bgTexture_) bgTexture_->load(path, 0, 1);
  bgTexturePending_ = 1;
  // The path is stored at the request, not when loading ends, so asking again for the same path
  // during the load does not start a second one.
  bgTexturePath_.assignCStr(path);
}

void D2aAnotherBattleMenu::showMapBackground(bool show) {
  if (layout_) layout_->setObjectVisible(kMapPicture, show);
}

void D2aAnotherBattleMenu::getMinimapAttachPos(float& x, float& y) {
  x = 0.0f;
  y = 0.0f;
  if (!layout_) return;
  // Zeroed before the query, and only the first two of the five values are used, as x and y.
  float transform[5] = {};
  layout_->getObjectTransform(kMapAnchor, transform);
  x = transform[0];
  y = transform[1];
}

}  // namespace vask
