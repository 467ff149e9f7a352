/*
 * Turns gadget state records into minimap sprites and emphasis markers. A sprite kind's
 * constructor picks its atlas cell and colour, update moves the active markers, and draw asks
 * isShown before handing the sprite to drawAtScreen or drawSprite, which add the markers; a hidden
 * icon therefore draws no markers either. The wall and the magic base also carry state from one
 * update to the next, so their updates must keep running while nothing is shown. Markers have to
 * be created before startMarker has any effect.
 */
#include "game/hud/minimap/icon_gadget.h"

#include <new>

#include "engine/app/message/message_send.h"
#include "engine/core/memory.h"
#include "engine/render/draw/draw_helper.h"
#include "game/flow/stage_sequence_base.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/hud/minimap/minimap_icon_atlas.h"
#include "game/net/net_task.h"
#include "game/stage/gadget/gadget_manager.h"
#include "game/stage/game_task.h"
#include "game/ui/hud_utility.h"

namespace vask {

namespace {

constexpr float kIconGadgetPi = 3.14159265f;
// Kind indices of the minimap data.
constexpr std::int32_t kKindVirusSprinkler = 8;
// These indices serve only the depth lookup and are not the sub-kinds given to the base
// constructor: the wall is sub-kind 8 but looks up its depth as 9, the warp hole 11 and 12.
constexpr std::int32_t kKindShield = 9;
constexpr std::int32_t kKindItemFolder = 10;
constexpr std::int32_t kKindBlackBox = 11;
constexpr std::int32_t kKindWarp = 12;
constexpr float kIconGadgetWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// A marker under its tag; null when memory is exhausted.
template <class T>
T* iconGadgetNewMarker(const char* tag, const float position[2], const float size[2]) {
  // The type's own alignment is requested because the object is built in place in this block. A
  // null result leaves the slot empty, which is why the marker loops test the pointer as well as
  // the count.
  void* block = ovn::memory::allocateAligned(alignof(T), sizeof(T), tag, 0);
  return block ? new (block) T(position, size, 1.0f) : nullptr;
}

}  // namespace

// ---- IconGadgetBase ----------------------------------------------------------------

IconGadgetBase::IconGadgetBase(const GadgetStateRecord* entry, const ovn::Texture* texture, std::int32_t subKind,
                               std::int32_t iconType)
    : MinimapIcon(kCategoryGadget, subKind), entry_(entry), iconType_(iconType), texture_(texture) {
  hudUtility::getColorById(colour_, 0);
}

// The markers' tagged blocks go back through the global delete.
IconGadgetBase::~IconGadgetBase() = default;

float IconGadgetBase::kindDepthOf(std::int32_t kind) {
  const MinimapHud* hud = MinimapHud::getInstance();
  return hud ? hud->getData().getIconDepth(kind) : 0.0f;
}

// Answers with the shield's depth whatever the icon type. The sprite kinds pass their own depth
// when drawing, so the two can differ: the magic base draws at -5030.
float IconGadgetBase::getDepth() const { return kindDepthOf(kKindShield); }

void IconGadgetBase::setAtlasCell(std::int32_t cell) { minimapIconAtlasRect(cell, uv_); }

bool IconGadgetBase::isFiltered() const {
  MinimapHud* hud = MinimapHud::getInstance();
  const std::int32_t sector = entry_ ? entry_->sectorId : 0;
  return hud && hud->getJammingLayer().isSectorJammed(static_cast<std::uint32_t>(sector));
}

// Null before createMarkers has run, since the count is still 0, and also for a slot whose
// allocation failed.
EmphasisMarker* IconGadgetBase::marker(std::uint64_t slot) const {
  return slot < markerCount_ ? markers_[slot].get() : nullptr;
}

void IconGadgetBase::createMarkers(const float position[2]) {
  // Both slots are taken by the first call: a second one would overrun them.
  if (markerCount_ != 0) return;
  const float size[2] = {kSpriteSize, kSpriteSize};
  markers_[kMarkerGeneral].reset(iconGadgetNewMarker<EmphasisGeneralGadget>("EmphasisGeneralGadget", position, size));
  markers_[kMarkerTarget].reset(iconGadgetNewMarker<EmphasisTargetGadget>("EmphasisTargetGadget", position, size));
  // The count becomes 2 even if an allocation failed, so a later call returns early and does not
  // retry the empty slot.
  markerCount_ = kMarkerCount;
}

void IconGadgetBase::createMarkersAtGadget() {
  float at[2] = {0.0f, 0.0f};
  const MinimapHud* hud = MinimapHud::getInstance();
  // This place only holds until an update finds the marker active and moves it to the screen
  // position. The createMarkers call below is virtual, so a marker gadget gets its own kind of
  // target frame here too.
  if (entry_ && hud) hud->worldToMap(entry_->position.x, entry_->position.y, entry_->position.z, at);
  createMarkers(at);
}

void IconGadgetBase::startMarker(std::uint64_t slot, std::uint32_t colourRow) {
  EmphasisMarker* m = slot <= kMarkerTarget ? marker(slot) : nullptr;
  if (!m) return;
  // The target slot ignores colourRow and takes row 1; the general slot uses the caller's row.
  m->setColorIndex(slot == kMarkerTarget ? 1u : colourRow);
  m->start(EmphasisMarker::kOwnerLifetime, slot == kMarkerTarget, false);
}

void IconGadgetBase::stopMarker(std::uint64_t slot) {
  if (EmphasisMarker* m = slot <= kMarkerTarget ? marker(slot) : nullptr) m->stop();
}

bool IconGadgetBase::isAnyMarkerActive() const {
  for (std::uint64_t i = 0; i < markerCount_; ++i) {
    if (markers_[i] && markers_[i]->isActive()) return true;
  }
  return false;
}

void IconGadgetBase::update(float dt) {
  if (!entry_) return;
  float at[2];
  getScreenPosition(at);
  for (std::uint64_t i = 0; i < markerCount_; ++i) {
    EmphasisMarker* m = markers_[i].get();
    if (!m || !m->isActive()) continue;
    // Idle markers are skipped and keep their old place, so a marker started after a move catches
    // up on the next update.
    m->setPosition(at);
    m->update(dt);
  }
}

void IconGadgetBase::drawSprite(float dt, float x, float y, float depth, float width, float height, float rotation,
                                const float uv[4], std::uint32_t colour, const ovn::Texture* texture,
                                std::uint32_t blend) {
  // The jam test covers the markers below as well as the sprite, and applies even to kinds whose
  // isShown does not ask about jamming.
  if (!entry_ || isFiltered()) return;
  // Without a draw helper only the sprite is skipped; the markers are still asked to draw.
  if (ovn::DrawHelper* helper = ovn::DrawHelper::getInstance()) {
    const ovn::ClipRect clip = MinimapHud::windowClip();
    helper->drawTextureRotateUv(x, y, depth, width, height, rotation, uv[0], uv[1], uv[2], uv[3], colour, texture,
                                blend, ovn::Draw2DOptions{}, &clip);
  }
  for (std::uint64_t i = 0; i < markerCount_; ++i) {
    if (markers_[i] && markers_[i]->isActive()) markers_[i]->draw(dt);
  }
}

void IconGadgetBase::drawAtScreen(float dt, float depth, float size, float rotation, const float colour[4]) {
  float at[2];
  // The position is fetched at draw time, so the sprite does not depend on update having run.
  getScreenPosition(at);
  drawSprite(dt, at[0], at[1], depth, size, size, rotation, uv_, EmphasisMarker::packColor(colour), texture_, 0);
}

// ---- Wall -------------------------------------------------------------------------

IconGadgetWall::IconGadgetWall(const GadgetStateRecord* entry, const ovn::Texture* texture)
    : IconGadgetBase(entry, texture, 8, kWall) {
  setAtlasCell(7);
  angle_ = (entry ? entry->yaw : 0.0f) + kIconGadgetPi;
  const float down[2] = {0.0f, -5.0f};
  // The offset turns with the wall: at yaw 0 the angle is pi, and (0, -5) becomes about (0, 5).
  hudUtility::rotateVec2(down, angle_, offset_);
}

void IconGadgetWall::setPhase(std::int32_t phase) {
  phase_ = phase;
  // The timer is advanced in each phase, so without this reset a fade would start with the time
  // already spent being shown.
  phaseTimer_.reset();
}

void IconGadgetWall::update(float dt) {
  IconGadgetBase::update(dt);
  if (!entry_) return;
  phaseTimer_.update(dt);
  switch (phase_) {
    case kHidden:
      if (entry_->flag) {
        setAtlasCell(7);
        // The last fade left the alpha near 0, so it has to be restored before the wall shows
        // again.
        wallColour_[3] = 1.0f;
        setPhase(kShown);
      }
      break;
    case kShown:
      // The icon starts in kShown, so a gadget that is already off at the first update fades out
      // from full alpha instead of starting hidden.
      if (!entry_->flag) {
        setPhase(kVanishing);
        phaseTimer_.duration = kFadeSeconds;
        angle_ = entry_->yaw + kIconGadgetPi;
      }
      break;
    case kVanishing:
      // Halfway through the fade, at 1/6 s, the rate is 0.5 and so is the alpha. The flag is not
      // read in this phase: a wall switched on again finishes fading, becomes hidden, and shows on
      // the following update.
      wallColour_[3] = 1.0f - phaseTimer_.getRate();
      if (phaseTimer_.isEnd()) setPhase(kHidden);
      break;
    default:
      break;
  }
}

float IconGadgetWall::getDrawAngle() const {
  // Half a turn is added or removed once, not repeatedly, which reaches 0..pi for a yaw from -2 pi
  // to pi. A yaw of 1.0 gives angle_ 4.14 and a draw angle of 1.0 again.
  if (angle_ > kIconGadgetPi) return angle_ - kIconGadgetPi;
  if (angle_ < 0.0f) return angle_ + kIconGadgetPi;
  return angle_;
}

// A fading wall still counts as shown, or the fade would not be seen. Without an entry the phase
// stays kShown, and it is drawSprite that then draws nothing.
bool IconGadgetWall::isShown() const { return phase_ != kHidden && !isFiltered(); }

void IconGadgetWall::draw(float dt) {
  if (!isShown()) return;
  float at[2];
  getScreenPosition(at);
  // The tint is wallColour_, whose alpha carries the fade, and not the base's colour_.
  drawSprite(dt, at[0] + offset_[0], at[1] + offset_[1], kindDepthOf(kKindShield), kSpriteSize, kSpriteSize,
             getDrawAngle(), uv_, EmphasisMarker::packColor(wallColour_), texture_, 0);
}

// ---- Warp hole ----------------------------------------------------------------------

IconGadgetWarpHole::IconGadgetWarpHole(const GadgetStateRecord* entry, const ovn::Texture* texture)
    : IconGadgetBase(entry, texture, 11, kWarpHole) {
  setAtlasCell(19);
  hudUtility::getColorById(colour_, 5);
}

// Jamming is not considered here, so this can be true in a jammed sector while drawSprite draws
// nothing.
bool IconGadgetWarpHole::isShown() const { return entry_ && entry_->state != 0; }

void IconGadgetWarpHole::draw(float dt) {
  if (isShown()) drawAtScreen(dt, kindDepthOf(kKindWarp), kSpriteSize, 0.0f, colour_);
}

// ---- Magic base ----------------------------------------------------------------------

IconGadgetMagicBase::IconGadgetMagicBase(const GadgetStateRecord* entry, const ovn::Texture* texture)
    : IconGadgetBase(entry, texture, 0, kMagicBase) {
  setAtlasCell(11);
  hudUtility::getColorById(colour_, 5);
}

void IconGadgetMagicBase::refreshTeamColor() {
  // Offline the colour stays at row 5 from the constructor; online without a player the last
  // colour is kept.
  if (!entry_ || !NetTask::isOnlineActive()) return;
  const GameTask* game = GameTask::getInstance();
  const PlayerActor* player = game ? game->getPlayer() : nullptr;
  if (!player) return;
  const std::int32_t team = entry_->team;
  // The test for -1 comes first, so a base without a holder gets row 5 whatever the player's team
  // is.
  hudUtility::getColorById(colour_, team == -1 ? 5 : team == player->getPlayerTeam() ? 1 : 2);
}

void IconGadgetMagicBase::update(float dt) {
  if (!entry_) return;
  IconGadgetBase::update(dt);
  refreshTeamColor();
  // Offline the state is not recorded, so lastState_ stays as it was. A base already in state 1 at
  // the first online update is reported as taken, because lastState_ starts at 0.
  if (!NetTask::isOnlineActive()) return;
  const std::int32_t state = entry_->state;
  std::int32_t code = 0;
  // Only changes between 1 and either 0 or 4 are reported. The states 0, 1, 1, 4 on successive
  // updates post taken at the second, nothing at the third and lost at the fourth.
  if ((lastState_ == 0 || lastState_ == 4) && state == 1) code = kCodeTaken;
  if (lastState_ == 1 && (state == 0 || state == 4)) code = kCodeLost;
  if (code != 0) {
    message::postMessageIntInt(message::MessageHeader{kMessageCategory, code, -1}, kInfoKind, entry_->messageValue,
                               false);
  }
  // Recorded after the comparison; storing it earlier would make old and new state equal and no
  // message would be posted.
  lastState_ = state;
}

bool IconGadgetMagicBase::isShown() const { return entry_ && entry_->state == 1; }

void IconGadgetMagicBase::draw(float dt) {
  // Depth and size are fixed here instead of coming from the minimap data; the sprite is 0.8 x 64
  // = 51.2 units wide.
  if (isShown()) drawAtScreen(dt, kDepth, kSize, 0.0f, colour_);
}

// ---- Virus sprinkler -------------------------------------------------------------------

IconGadgetVirusSprinkler::IconGadgetVirusSprinkler(const GadgetStateRecord* entry, const ovn::Texture* texture)
    : IconGadgetBase(entry, texture, 7, kVirusSprinkler) {
  setAtlasCell(15);
  hudUtility::getColorById(colour_, 5);
}

bool IconGadgetVirusSprinkler::isShown() const { return entry_ && entry_->state == 3 && !isFiltered(); }

void IconGadgetVirusSprinkler::draw(float dt) {
  if (isShown()) drawAtScreen(dt, kindDepthOf(kKindVirusSprinkler), kSpriteSize, 0.0f, colour_);
}

// ---- Fire wall ------------------------------------------------------------------------

IconGadgetFireWall::IconGadgetFireWall(const GadgetStateRecord* entry, const ovn::Texture* texture)
    : IconGadgetBase(entry, texture, 13, kFireWall) {
  setAtlasCell(17);
  hudUtility::getColorById(colour_, 5);
  if (entry) {
    // The map scale is read once, at construction, and stays 1 if no minimap exists then. A scale
    // of 0.5 would draw the 32-unit sprite at 16.
    if (const MinimapHud* hud = MinimapHud::getInstance()) spriteScale_[0] = spriteScale_[1] = hud->getData().mapScale;
  }
  rotation_ = (entry ? entry->yaw : 0.0f) + kIconGadgetPi;
}

bool IconGadgetFireWall::isShown() const { return entry_ && entry_->flag && !isFiltered(); }

void IconGadgetFireWall::draw(float dt) {
  if (!isShown()) return;
  float at[2];
  getScreenPosition(at);
  drawSprite(dt, at[0], at[1], kDepth, kSize * spriteScale_[0], kSize * spriteScale_[1], rotation_, uv_,
             EmphasisMarker::packColor(colour_), texture_, 0);
}

// ---- Item folder and black box ----------------------------------------------------------

IconGadgetItemFolder::IconGadgetItemFolder(const GadgetStateRecord* entry, const ovn::Texture* texture)
    : IconGadgetBase(entry, texture, 9, kItemFolder) {
  setAtlasCell(9);
  hudUtility::getColorById(colour_, 5);
}

bool IconGadgetItemFolder::isShown() const {
  if (!entry_ || isFiltered() || !MinimapHud::getInstance() || !entry_->flag) return false;
  if (!NetTask::isOnlineActive()) return true;
  const StageSequenceBase* stage = StageSequenceBase::getInstance();
  const std::int32_t team = stage ? stage->getTeam() : -1;
  // Without a stage the local team is -1, which would match a folder without a team; the first
  // test rules that out.
  return entry_->team != -1 && team == entry_->team;
}

void IconGadgetItemFolder::draw(float dt) {
  // The colour is reloaded for each draw, so a value left in colour_ by other code does not last.
  hudUtility::getColorById(colour_, 5);
  if (isShown()) drawAtScreen(dt, kindDepthOf(kKindItemFolder), kSpriteSize, 0.0f, colour_);
}

IconGadgetBlackBox::IconGadgetBlackBox(const GadgetStateRecord* entry, const ovn::Texture* texture)
    : IconGadgetBase(entry, texture, 10, kBlackBox) {
  setAtlasCell(10);
  for (int i = 0; i < 4; ++i) colour_[i] = kIconGadgetWhite[i];
}

void IconGadgetBlackBox::update(float dt) {
  // While the box is off its markers neither move nor advance, and draw hides them for the same
  // time.
  if (entry_ && entry_->flag && MinimapHud::getInstance()) IconGadgetBase::update(dt);
}

bool IconGadgetBlackBox::isShown() const {
  // The minimap is tested separately because isFiltered answers false when there is none.
  return entry_ && entry_->flag && !isFiltered() && MinimapHud::getInstance();
}

void IconGadgetBlackBox::draw(float dt) {
  if (isShown()) drawAtScreen(dt, kindDepthOf(kKindBlackBox), kSpriteSize, 0.0f, colour_);
}

// ---- Marker ---------------------------------------------------------------------------

IconGadgetMarker::IconGadgetMarker(const GadgetStateRecord* entry, const ovn::Texture* texture)
    : IconGadgetBase(entry, texture, 0, kMarker) {}

void IconGadgetMarker::createMarkers(const float position[2]) {
  if (markerCount_ != 0) return;
  const float size[2] = {kSpriteSize, kSpriteSize};
  markers_[kMarkerGeneral].reset(iconGadgetNewMarker<EmphasisGeneralGadget>("EmphasisGeneralGadget", position, size));
  // This slot is the reason for the override: the target frame is a sector's instead of a
  // gadget's, while the slot order stays the same so that startMarker and stopMarker work
  // unchanged.
  markers_[kMarkerTarget].reset(iconGadgetNewMarker<EmphasisTargetSector>("EmphasisTargetSector", position, size));
  markerCount_ = kMarkerCount;
}

void IconGadgetMarker::draw(float dt) {
  // drawSprite is bypassed because there is no sprite, so its entry and jam tests have to be
  // repeated here.
  if (!entry_ || isFiltered()) return;
  for (std::uint64_t i = 0; i < markerCount_; ++i) {
    if (markers_[i] && markers_[i]->isActive()) markers_[i]->draw(dt);
  }
}

}  // namespace vask
