/*
 * Draws one sector of the minimap as a tinted, rotated image with an outline, and carries the
 * markers and effects that lie on it. Owner and level choose two colours, which are packed when
 * they change and reused by draw. Positions are worked out anew from map position, scale and
 * origin, while updateBounds stores the rotated image's extent and offset for draw to read. The
 * simple variant shares colours and geometry but has its own origin and draws the image alone.
 */
#include "game/hud/minimap/icon_sector_color.h"

#include <cmath>
#include <new>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/resource/texture.h"
#include "game/database/game_rule_db.h"
#include "game/database/stage_data.h"
#include "game/flow/stage_sequence_base.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/net/net_task.h"

namespace vask {

namespace {

constexpr float kIconSectorColorWhite[3] = {255, 255, 255};

// Fill and outline by holder, 0..255 per channel.
struct SectorShade {
  float fill[3];
  float outline[3];
};
constexpr SectorShade kNeutral = {{70, 70, 70}, {180, 180, 180}};
constexpr SectorShade kAlly = {{50, 70, 95}, {30, 185, 255}};
// Indexed by level, 0 to 2; setOwnerAndLevel turns higher levels away before it reads a row.
constexpr SectorShade kEnemy[3] = {
    {{110, 65, 65}, {255, 30, 30}}, {{200, 0, 0}, {255, 75, 75}}, {{250, 0, 0}, {255, 220, 0}}};

void writeColour(float out[4], const float rgb[3], float alpha) {
  for (int i = 0; i < 3; ++i) out[i] = rgb[i] / 255.0f;
  out[3] = alpha;
}

struct Pair {
  float v[2];
};
// The blades' first rectangle: the sector's own, at mapPosition + size / 2.
Pair sectorCentre(const IconSectorColorSetup& setup) {
  // Position 100 and size 40 give 120. Neither scale nor origin is applied, so update replaces
  // this rectangle when it differs from the screen centre.
  return {{setup.mapPosition[0] + setup.sectorSize[0] * 0.5f, setup.mapPosition[1] + setup.sectorSize[1] * 0.5f}};
}

// A marker under its tag; null when memory is exhausted.
template <class T, class... Args>
T* iconSectorColorNewMarker(const char* tag, Args&&... args) {
  void* block = ovn::memory::allocateAligned(alignof(T), sizeof(T), tag, 0);
  return block ? new (block) T(static_cast<Args&&>(args)...) : nullptr;
}

}  // namespace

IconSectorColor::IconSectorColor(const IconSectorColorSetup& setup)
    : MinimapIcon(kCategorySector, 0),
      baseTexture_(setup.baseTexture),
      maskTexture_(setup.maskTexture),
      outlineTexture_(setup.outlineTexture),
      mapSize_{setup.mapSize[0], setup.mapSize[1]},
      screenAnchor_{setup.screenAnchor[0], setup.screenAnchor[1]},
      sectorSize_{setup.sectorSize[0], setup.sectorSize[1]},
      imageSize_{setup.imageSize[0], setup.imageSize[1]},
      anchorOffset_{setup.anchorOffset[0], setup.anchorOffset[1]},
      boundsExtent_{setup.boundsExtent[0], setup.boundsExtent[1]},
      sectorRotation_(setup.rotation),
      level_(setup.level),
      sectorId_(setup.sectorId),
      owner_(setup.owner),
      versusEffect_(sectorCentre(setup).v, setup.sectorSize),
      bombingIcon_(setup.screenAnchor) {
  setOwnerAndLevel(owner_, level_);
  // Owner -1 (no holder at all) starts with a white outline.
  if (owner_ == -1) {
    writeColour(outlineColour_, kIconSectorColorWhite, 1.0f);
    repackColours();
  }
  // Has to come before the marker block: getMapOffset reads position_, and the markers' starting
  // points are computed from it.
  setPosition(setup.mapPosition);
  if (NetTask::isOnlineActive()) applyOnlineColors();

  const MinimapHud* hud = MinimapHud::getInstance();
  if (hud) {
    float at[2];
    float centre[2];
    getScreenPosition(at);
    getScreenCentre(centre);
    // reset receives the concrete marker type, so the shared_ptr destroys that type. A failed
    // allocation leaves the slot empty, which marker() reports as null.
    markers_[kMarkerGeneral].reset(iconSectorColorNewMarker<EmphasisGeneralSector>(
        "EmphasisGeneralSector", setup.emphasisTexture, static_cast<const float*>(at),
        static_cast<const float*>(sectorSize_), static_cast<const float*>(boundsExtent_),
        static_cast<const float*>(anchorOffset_), static_cast<const float*>(imageSize_), sectorRotation_, 1.0f));
    markers_[kMarkerTarget].reset(iconSectorColorNewMarker<EmphasisTargetSector>(
        "EmphasisTargetSector", static_cast<const float*>(centre), static_cast<const float*>(sectorSize_), 1.0f));
    markers_[kMarkerEscort].reset(
        iconSectorColorNewMarker<EmphasisEscortSector>("EmphasisEscortSector", static_cast<const float*>(screenAnchor_),
                                                       static_cast<const float*>(sectorSize_), 1.0f));
    const MinimapResourcePool* pool = hud->getPool();
    // Emplaced in both branches, because the summon methods dereference summonIcon_ without a
    // test.
    summonIcon_.emplace(IconCharaSource{pool ? pool->getIconTexture(0) : nullptr, 0});
    summonIcon_->setVisible(false);
    float mapCentre[2];
    getMapCentre(mapCentre);
    summonIcon_->setPosition(mapCentre);
  } else {
    summonIcon_.emplace();
  }
  updateBounds();
}

// The markers' tagged blocks go back through the global delete.
IconSectorColor::~IconSectorColor() = default;

void IconSectorColor::applyNeutralColours() {
  writeColour(fillColour_, kNeutral.fill, kFillAlpha);
  writeColour(outlineColour_, kNeutral.outline, 1.0f);
  repackColours();
}

// drawImage reads the packed copies, not the float colours, so this has to follow each change to
// them.
void IconSectorColor::repackColours() {
  packedFill_ = EmphasisMarker::packColor(fillColour_);
  packedOutline_ = EmphasisMarker::packColor(outlineColour_);
}

void IconSectorColor::setOwnerAndLevel(std::int32_t owner, std::uint32_t level) {
  owner_ = owner;
  level_ = level;
  if (owner == 1) {
    writeColour(fillColour_, kAlly.fill, kFillAlpha);
    writeColour(outlineColour_, kAlly.outline, 1.0f);
    repackColours();
  } else if (owner == 2) {
    // Owner and level are already stored at this point, but a level above 2 has no row, so the
    // previous colours stay.
    if (level > 2) return;
    writeColour(fillColour_, kEnemy[level].fill, kFillAlpha);
    writeColour(outlineColour_, kEnemy[level].outline, 1.0f);
    repackColours();
  } else {
    applyNeutralColours();
  }
}

void IconSectorColor::applyOnlineColors() {
  const StageSequenceBase* sequence = StageSequenceBase::getInstance();
  const StageData* stage = sequence ? sequence->getSetRecord() : nullptr;
  const GameRuleDB* rules = GameRuleDB::getInstance();
  // Without a set record or the rules every value reads 0, as a missing row.
  const std::int32_t set =
      stage && stage->name_ ? static_cast<std::int32_t>(ovn::crc32String(stage->name_)) : 0;
  for (std::int32_t i = 0; i < 3; ++i) {
    // A sector named by one of the three values keeps the colours it has. Without the rules the
    // values are 0, so sector 0 is the one that matches.
    if ((rules ? rules->getSetValue(set, i) : 0) == sectorId_) return;
  }
  applyNeutralColours();
}

// ---- Geometry ----------------------------------------------------------------------

void IconSectorColor::getMapOffset(float out[2]) const {
  // Map x runs against screen x, while y runs the same way. With a map of 400 by 400, position
  // (100, 150) and scale 2, the offset is (2 * (200 - 100), 2 * (150 - 200)) = (200, -100).
  const float m = getScale();
  out[0] = m * (mapSize_[0] * 0.5f - position_[0]);
  out[1] = m * (position_[1] - mapSize_[1] * 0.5f);
}

void IconSectorColor::getScreenPosition(float out[2]) const {
  float origin[2];
  getOrigin(origin);
  getMapOffset(out);
  out[0] += origin[0];
  out[1] += origin[1];
}

void IconSectorColor::getScreenCentre(float out[2]) const {
  const float m = getScale();
  getScreenPosition(out);
  out[0] += m * sectorSize_[0] * 0.5f;
  out[1] += m * sectorSize_[1] * 0.5f;
}

void IconSectorColor::getMapCentre(float out[2]) const {
  const float m = getScale();
  getMapOffset(out);
  out[0] += m * sectorSize_[0] * 0.5f;
  out[1] += m * sectorSize_[1] * 0.5f;
}

void IconSectorColor::getDrawCentre(float out[2]) const {
  getScreenPosition(out);
  // boundsExtent_ already contains the scale, unlike sectorSize_ above, so it is halved without m.
  // It is as old as the last updateBounds.
  out[0] += boundsExtent_[0] * 0.5f;
  out[1] += boundsExtent_[1] * 0.5f;
}

// Counts whole quarter turns as 0 to 3, truncating towards zero: 100 degrees gives 1, and both 45
// and -45 give 0.
std::int32_t IconSectorColor::rotationQuarter(float radians) {
  // Degrees in double: a whole multiple of 90 degrees stored in radians
  // must not truncate to the degree below it.
  const double degrees = static_cast<double>(radians) * 180.0 / 3.14159265358979323846;
  // Not finite, or beyond the integer range: no quarter turn.
  if (!(std::fabs(degrees) < 2147483520.0)) return 0;
  // Narrowing to float rounds a value just short of a multiple, such as 89.999999, to 90 before
  // the truncation.
  std::int32_t q = static_cast<std::int32_t>(static_cast<float>(degrees)) / 90;
  // Negative turns become their positive equals: -90 degrees gives 1, then 3; -180 stays at 2;
  // -270 gives 3, then 5, which is 1 modulo 4.
  if (q < 0) {
    q = -q;
    if (q % 2 != 0) q += 2;
  }
  return q % 4;
}

void IconSectorColor::updateBounds() {
  const float m = getScale();
  const float w = m * imageSize_[0];
  const float h = m * imageSize_[1];
  const float c = std::fabs(std::cos(sectorRotation_));
  const float s = std::fabs(std::sin(sectorRotation_));
  // The upright box around the rotated image: at 90 degrees a 40 by 20 image takes 20 by 40.
  boundsExtent_[0] = c * w + s * h;
  boundsExtent_[1] = s * w + c * h;
  // Room left in the scaled sector beside the box. The box goes to the right after one quarter
  // turn, right and down after two, down after three. For that 20 by 40 box in a 64 by 64 sector
  // at scale 1, r is (44, 24) and one quarter gives the offset (44, 0).
  const float r[2] = {m * sectorSize_[0] - boundsExtent_[0], m * sectorSize_[1] - boundsExtent_[1]};
  switch (rotationQuarter(sectorRotation_)) {
    case 1:
      anchorOffset_[0] = r[0], anchorOffset_[1] = 0.0f;
      break;
    case 2:
      anchorOffset_[0] = r[0], anchorOffset_[1] = r[1];
      break;
    case 3:
      anchorOffset_[0] = 0.0f, anchorOffset_[1] = r[1];
      break;
    default:
      anchorOffset_[0] = anchorOffset_[1] = 0.0f;
      break;
  }
}

// ---- Markers and embedded icons -----------------------------------------------------

EmphasisMarker* IconSectorColor::marker(std::uint32_t index) const {
  // An index out of range and an empty slot both come back as null, so the marker methods built on
  // this do nothing for them.
  return index < kMarkerCount ? markers_[index].get() : nullptr;
}

void IconSectorColor::startGeneralMarker(bool flag) {
  EmphasisMarker* m = marker(kMarkerGeneral);
  if (!m) return;
  // Blue when flag agrees with whether the owner is 1: owner 1 with true, or another owner with
  // false. The two mixed cases give amber.
  m->setColorIndex((owner_ == 1) == flag ? kRowBlue : kRowAmber);
  m->start(EmphasisMarker::kOwnerLifetime, false, false);
}

void IconSectorColor::startMarker(std::uint32_t index, bool loop) {
  if (EmphasisMarker* m = marker(index)) m->start(EmphasisMarker::kOwnerLifetime, loop, false);
}

void IconSectorColor::restartMarker(std::uint32_t index, bool loop) {
  if (isMarkerActive(index)) startMarker(index, loop);
}

void IconSectorColor::stopMarker(std::uint32_t index) {
  if (EmphasisMarker* m = marker(index)) m->stop();
}

void IconSectorColor::setMarkerColor(std::uint32_t index, std::uint32_t row) {
  if (EmphasisMarker* m = marker(index)) m->setColorIndex(row);
}

bool IconSectorColor::isMarkerActive(std::uint32_t index) const {
  const EmphasisMarker* m = marker(index);
  return m && m->isActive();
}

void IconSectorColor::setEscortVariant(std::int32_t variant) {
  if (EmphasisMarker* m = marker(kMarkerEscort)) m->setVariant(variant);
}

// update and draw go by the effect's own isActive, not by versusActive_, so the two are changed
// together.
void IconSectorColor::startVersus() {
  versusEffect_.start();
  versusActive_ = 1;
}

void IconSectorColor::stopVersus() {
  versusEffect_.stop();
  versusActive_ = 0;
}

void IconSectorColor::setSummonIconVisible(bool visible) { summonIcon_->setVisible(visible); }

bool IconSectorColor::isSummonIconVisible() const {
  return summonIcon_->isVisible() || summonIcon_->isForcedVisible();
}

void IconSectorColor::setSummonMarker(bool on) {
  if (on) {
    summonIcon_->startMarker(IconCharaBase::kMarkerGeneral, true, false, false);
  } else {
    summonIcon_->stopMarker(IconCharaBase::kMarkerGeneral);
  }
  summonIcon_->setMarkerColour(IconCharaBase::kMarkerGeneral, kRowBlue);
}

bool IconSectorColor::isSummonMarkerActive() const {
  return summonIcon_->isMarkerActive(IconCharaBase::kMarkerGeneral);
}

// ---- Frame ---------------------------------------------------------------------

bool IconSectorColor::isFiltered() const {
  MinimapHud* hud = MinimapHud::getInstance();
  return hud && hud->getJammingLayer().isSectorJammed(static_cast<std::uint32_t>(sectorId_));
}

bool IconSectorColor::isHighlighted() const {
  const MinimapHud* hud = MinimapHud::getInstance();
  return hud && hud->isPlantAttacking(static_cast<std::uint32_t>(sectorId_));
}

// In bombing-only mode the whole icon lasts as long as the bombing alert: once the alert hides
// itself, update and draw both return early.
bool IconSectorColor::isActiveForFrame() const {
  if (!visible_ && !forcedVisible_) return false;
  return !bombingOnly_ || bombingIcon_.isVisible();
}

void IconSectorColor::update(float dt) {
  if (!isActiveForFrame()) return;
  const float m = getScale();
  float at[2];
  float centre[2];
  getScreenPosition(at);
  getScreenCentre(centre);
  for (std::uint32_t i = 0; i < kMarkerCount; ++i) {
    EmphasisMarker* mk = markers_[i].get();
    if (!mk || !mk->isActive()) continue;
    mk->setPosition(i == kMarkerGeneral ? at : centre);
    mk->update(dt);
  }
  if (versusEffect_.isActive()) {
    const float* stored = versusEffect_.getCentre();
    if (std::fabs(stored[0] - centre[0]) >= 1.1920929e-7f || std::fabs(stored[1] - centre[1]) >= 1.1920929e-7f) {
      const float size[2] = {m * sectorSize_[0], m * sectorSize_[1]};
      versusEffect_.setRect(centre, size);
    }
    versusEffect_.setScale(m);
    versusEffect_.update(dt);
  }
  // The embedded icons get the centre without the origin. The bombing icon adds the origin itself
  // in placeLayout, so a screen position would count it twice.
  float mapCentre[2];
  getMapCentre(mapCentre);
  if (isSummonIconVisible()) {
    summonIcon_->setPosition(mapCentre);
    summonIcon_->update(dt);
  }
  if (bombingIcon_.isVisible()) {
    bombingIcon_.setPosition(mapCentre);
    bombingIcon_.update(dt);
  }
  // Done last so that draw finds bounds at the current scale; an inactive icon keeps its old ones
  // until its next active update.
  updateBounds();
}

void IconSectorColor::drawImage(const ovn::ClipRect* clip) const {
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  if (!helper) return;
  const float m = getScale();
  float c[2];
  getDrawCentre(c);
  c[0] += anchorOffset_[0];
  c[1] += anchorOffset_[1];
  const float w = m * imageSize_[0];
  const float h = m * imageSize_[1];
  const ovn::Draw2DOptions options;
  // One ready texture is enough for the fill, and both pointers are passed on. The outline has its
  // own test, so either can appear without the other.
  if ((baseTexture_ && baseTexture_->isReady()) || (maskTexture_ && maskTexture_->isReady())) {
    helper->drawTextureMaskRotateUv(c[0], c[1], kImageDepth, w, h, sectorRotation_, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f,
                                    0.0f, 1.0f, 1.0f, packedFill_, baseTexture_,
                                    maskTexture_, 0, options, clip);
  }
  if (outlineTexture_ && outlineTexture_->isReady()) {
    helper->drawTextureRotate(c[0], c[1], kImageDepth, w, h, sectorRotation_,
                              packedOutline_, outlineTexture_, options, clip);
  }
}

void IconSectorColor::draw(float dt) {
  if (!isActiveForFrame()) return;
  const bool filtered = isFiltered();
  if (showDetails_) {
    // Looked up for the first active marker only (most sectors show none).
    int highlighted = -1;
    for (const std::shared_ptr<EmphasisMarker>& mk : markers_) {
      if (!mk || !mk->isActive()) continue;
      if (highlighted < 0) highlighted = isHighlighted() ? 1 : 0;
      mk->setHighlighted(highlighted != 0);
      // A jammed sector's active markers still get their draw call, with the hidden flag set
      // first; the image and the other effects stop at the return below.
      mk->setHidden(filtered);
      mk->draw(dt);
    }
  }
  if (filtered) return;
  const ovn::ClipRect clip = MinimapHud::windowClip();
  drawImage(&clip);
  if (!showDetails_) return;
  if (versusEffect_.isActive()) versusEffect_.draw();
  if (isSummonIconVisible()) summonIcon_->draw(dt);
  if (bombingIcon_.isVisible()) bombingIcon_.draw(dt);
}

// ---- IconSectorColorSimple --------------------------------------------------------

IconSectorColorSimple::IconSectorColorSimple(const IconSectorColorSetup& setup) : IconSectorColor(setup) {
  // Every neutral holder, -1 included, gets the grey outline here.
  setOwnerAndLevel(owner_, level_);
}

// Same offset as in the base, but added to origin_ instead of the result of getOrigin.
void IconSectorColorSimple::getScreenPosition(float out[2]) const {
  getMapOffset(out);
  out[0] += origin_[0];
  out[1] += origin_[1];
}

// Bounds are all that the image needs, as no markers or embedded icons are drawn here.
// bombingOnly_ switches the simple icon off outright, whatever the bombing alert does.
void IconSectorColorSimple::update(float) {
  if ((visible_ || forcedVisible_) && !bombingOnly_) updateBounds();
}

// Passes no clip rectangle, unlike the base draw, which hands over the minimap window's.
void IconSectorColorSimple::draw(float) {
  if ((visible_ || forcedVisible_) && !bombingOnly_ && !isFiltered()) drawImage(nullptr);
}

}  // namespace vask
