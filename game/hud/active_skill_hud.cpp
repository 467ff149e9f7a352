/*
 * Runs a four-slot skill selector around one screen centre and keeps its names and markers in step
 * with messages. The constructor starts the texture loads, query() polls them, and isReady() then
 * fills the names and the tracked list. An update advances the fades and rewrites the vertex
 * arrays; the post-update pass only draws what is there. Messages change tracked_ or config_ and
 * then recompute what depends on them. The icon group holds the cool-down state, so plate and name
 * colours are asked from it.
 */
#include "game/hud/active_skill_hud.h"

#include <cmath>
#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_manager.h"
#include "game/database/hero_db.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "game/ui/hud_utility.h"
#include "game/ui/key_help_glyphs.h"
#include "game/ui/pack_color.h"

namespace vask {
namespace {

constexpr const char* kNoNameKey = "DUMMY";
// A quad's corners: top left, top right, bottom left, top right, bottom
// right, bottom left.
constexpr float kCorners[6][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, -1}, {1, 1}, {-1, 1}};
// By slot: up, left, right, down, with y growing downwards. The offsets are not scaled, so the
// keys grow in place.
constexpr float kKeyOffsets[4][2] = {{0.0f, -32.0f}, {-32.0f, 0.0f}, {32.0f, 0.0f}, {0.0f, 32.0f}};
constexpr float kKeySide = 40.0f;
constexpr float kRingSide = 180.0f;
constexpr float kPlateSide = 80.0f;
// Line plates by slot: origin (offset from the centre), direction (+1 to
// the right), plate slide and name slide (x for the side slots, y for the
// others, in full), name anchor.
struct PlateLayout {
  // Added to kCentre: slot 0 starts at y = 675 - 61.8 = 613.2 and has slid by -81.2 to 532 at full
  // progress.
  float origin[2];
  float direction;
  bool slidesX;
  float plateSlide;
  float nameSlide;
  float nameAnchor[2];
};
constexpr PlateLayout kPlates[4] = {
    {{13.0f, -61.8f}, 1.0f, false, -81.2f, -64.0f, {94.0f, -36.0f}},
    {{-43.8f, -43.0f}, -1.0f, true, -69.2f, -101.6f, {-92.4f, 0.0f}},
    {{43.8f, -43.0f}, 1.0f, true, 69.2f, 101.6f, {92.4f, 0.0f}},
    {{-13.0f, 10.2f}, -1.0f, false, 46.8f, 64.0f, {-94.0f, 36.0f}},
};
// Half of kNameSize (28): a name is placed by its top edge, so this centres the line on its
// anchor.
constexpr float kNameRaise = 14.0f;

std::uint32_t vertexColour(std::uint32_t argb, float alpha) {
  const auto channel = [argb](int shift) { return static_cast<float>((argb >> shift) & 0xFFu) / 255.0f; };
  return packColorRgba8(channel(16), channel(8), channel(0), channel(24) * alpha);
}

// A quad from (x0, y0) to (x1, y1) with the UV rectangle uv (corners in
// the order above).
void setQuad(float (*positions)[4], float (*uvs)[4], std::uint32_t* colours, float x0, float y0, float x1, float y1,
             const float uv[4], std::uint32_t colour) {
  // A corner's sign picks the edge and its UV together, so swapping uv[0] and uv[2] mirrors the
  // picture without moving the quad.
  for (int i = 0; i < 6; ++i) {
    const bool right = kCorners[i][0] > 0;
    const bool bottom = kCorners[i][1] > 0;
    positions[i][0] = right ? x1 : x0;
    positions[i][1] = bottom ? y1 : y0;
    positions[i][2] = 0.0f;
    positions[i][3] = 0.0f;
    uvs[i][0] = right ? uv[2] : uv[0];
    uvs[i][1] = bottom ? uv[3] : uv[1];
    uvs[i][2] = 0.0f;
    uvs[i][3] = 0.0f;
    colours[i] = colour;
  }
}

void setSquare(float (*positions)[4], float (*uvs)[4], std::uint32_t* colours, float cx, float cy, float side,
               const float uv[4], std::uint32_t colour) {
  const float h = side * 0.5f;
  setQuad(positions, uvs, colours, cx - h, cy - h, cx + h, cy + h, uv, colour);
}

ActorBase* findHero(std::int32_t nameHash) {
  const ActorManager* actors = ActorManager::getInstance();
  return actors ? actors->findActorByNameHash(1, static_cast<std::uint32_t>(nameHash)) : nullptr;
}

}  // namespace

// ---- MarkTexTask ----

MarkTexTask::MarkTexTask(ovn::TaskBase* parent, std::int32_t charaId)
    : ovn::TaskBase(parent, kTag, 0, 0), charaId_(charaId) {
  char name[64];
  std::snprintf(name, sizeof(name), kNameFormat, charaId);
  hudUtility::loadTexture(name, texture_);
}

bool MarkTexTask::query() { return !texture_.updateWhenLoaded(); }

// ---- ActiveSkillFade ----

void ActiveSkillFade::show() {
  // Restarts from zero whatever the state was, so a show during the out-animation begins again at
  // the start scale.
  state = kIn;
  scaleTimer = 0.0f;
  alphaTimer = 0.0f;
}

void ActiveSkillFade::hide() {
  // The out timer starts full, so progress and alpha begin at 1 even when the in-animation had not
  // finished.
  state = kOut;
  scaleTimer = kOutTime;
  alphaTimer = 0.0f;
}

void ActiveSkillFade::update(float dt) {
  // Both timers run together, but the scale is done at half time: after 0.1 s its progress is 0.6
  // and the alpha 0.3. The longer alpha timer ends the state.
  if (state == kIn) {
    scaleTimer = std::fmin(scaleTimer + dt, kScaleTime);
    alphaTimer = std::fmin(alphaTimer + dt, kAlphaTime);
    if (alphaTimer >= kAlphaTime) {
      scaleTimer = 0.0f;
      alphaTimer = 0.0f;
      state = kShown;
    }
  } else if (state == kOut) {
    scaleTimer = std::fmax(scaleTimer - dt, 0.0f);
    if (scaleTimer <= 0.0f) state = kHidden;
  }
}

float ActiveSkillFade::progress(bool alphaPaced) const {
  // alphaPaced matters only in kIn. A hidden layer gives 0, so scaleAt() then yields the start
  // scale.
  switch (state) {
    case kIn: return alphaPaced ? alphaTimer / kAlphaTime : scaleTimer / kScaleTime;
    case kShown: return 1.0f;
    case kOut: return scaleTimer / kOutTime;
    default: return 0.0f;
  }
}

float ActiveSkillFade::alpha() const {
  switch (state) {
    case kIn: return alphaTimer / kAlphaTime;
    case kShown: return 1.0f;
    case kOut: return scaleTimer / kOutTime;
    default: return 0.0f;
  }
}

// ---- ActiveSkillHud ----

ActiveSkillHud::ActiveSkillHud(ovn::TaskBase* parent, const ActiveSkillConfig* config)
    : HudInstance(parent, "ActiveSkillHud", kKind),
      icons_(config->charaId, config->skills),
      config_(*config),
      subscription_(kCategoryMask, [this](const message::messageData& message) { onMessage(message); }) {
  tracked_.setGrowth(2.0f);
  hudUtility::loadTexture(getKeyHelpTextureName(), keyTexture_);
  hudUtility::loadTexture(kRingTexture, ringTexture_);
  hudUtility::loadTexture(kLineTexture, lineTexture_);
  markTask_ = new (MarkTexTask::kTag) MarkTexTask(parent, config_.charaId);
  setOwner(markTask_);
}

ActiveSkillHud::~ActiveSkillHud() { tracked_.clear(); }

void ActiveSkillHud::onOwnedTaskDeleted(ovn::TaskBase* task) {
  // The comparison leaves a replacement alone when the notice concerns a task markTask_ no longer
  // points to. Drawing and onSkillsChanged() use the pointer whenever it is not null, so it must
  // not outlive the task.
  if (task == markTask_) markTask_ = nullptr;
}

bool ActiveSkillHud::query() {
  bool loading = keyTexture_.updateWhenLoaded();
  // The poll stands left of || so that it runs even while another texture is loading; the other
  // way round, short-circuiting would skip it. The icon atlas is not waited for here: the icon
  // group checks it when drawing.
  loading = ringTexture_.updateWhenLoaded() || loading;
  loading = icons_.isLoading() || loading;
  loading = lineTexture_.updateWhenLoaded() || loading;
  if (loading) return false;
  if (!built_) {
    buildKeyPlate();
    buildRing();
    buildLinePlates();
    built_ = true;
  }
  return true;
}

bool ActiveSkillHud::isReady() {
  applyVisible(false);
  fillNames();
  // Seeded only when empty, so a second call adds no second player entry. This must precede
  // recomputeMarkers(), which reads the list.
  if (tracked_.count() == 0) tracked_.push(Tracked{config_.actorId, true});
  recomputeMarkers();
  return true;
}

void ActiveSkillHud::show() {
  applyVisible(true);
  keyPlate_.show();
  ring_.show();
  icons_.show();
  lines_.show();
}

void ActiveSkillHud::hide(bool flag) {
  // The HUD stays visible here, since an invisible one is not drawn; update() turns it off once
  // the out-animations have run.
  if (!isVisible() || !flag) return;
  keyPlate_.hide();
  ring_.hide();
  icons_.hide();
  lines_.hide();
}

std::uint32_t ActiveSkillHud::activeSkillSlotColor(std::int32_t slot, std::uint32_t argb) const {
  return icons_.slotColor(slot, argb);
}

std::uint32_t ActiveSkillHud::activeSkillIconColor(std::int32_t slot, std::uint32_t argb) const {
  // An empty slot turns grey here, unlike in activeSkillSlotColor(). The alpha is kept: 0x80FFFFFF
  // becomes 0x80646464.
  return icons_.isReadyWithSkill(slot) ? argb : (argb & 0xFF000000u) | 0x00646464u;
}

// ---- Passes ----

void ActiveSkillHud::collisionParallelUpdate(float dt) { update(dt); }

void ActiveSkillHud::collisionParallelUpdatePaused(float dt) {
  const IngamePauseMenuTask* pause = IngamePauseMenuTask::getInstance();
  if (pause && pause->isMenuOpen()) update(dt);
}

void ActiveSkillHud::update(float dt) {
  // The fades move first because the builders read them. The icon group must also come before
  // buildLinePlates(), whose colours depend on the gauges it updates.
  keyPlate_.update(dt);
  ring_.update(dt);
  icons_.update(dt);
  lines_.update(dt);
  buildKeyPlate();
  buildRing();
  buildLinePlates();
  // Tested after the fades have advanced, so the HUD goes invisible in the same update that ends
  // the last out-animation.
  const bool allHidden = keyPlate_.state == ActiveSkillFade::kHidden && ring_.state == ActiveSkillFade::kHidden &&
                         icons_.state() == ASkillIcon::kHidden && lines_.state == ActiveSkillFade::kHidden;
  if (isVisible() && allHidden) applyVisible(false);
}

void ActiveSkillHud::collisionParallelPostUpdate(float) {
  if (!isAllowedByEvent() || !drawEnabled_ || !isVisible()) return;
  drawLayers();
}

void ActiveSkillHud::drawLayers() {
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  if (!helper) return;
  const ovn::Draw2DOptions options{};
  if (keyPlate_.state != ActiveSkillFade::kHidden) {
    helper->drawTriangles(keyPositions_, keyUvs_, keyColours_, 24, kKeyPlateDepth, &keyTexture_, 0, options, nullptr);
  }
  if (ring_.state != ActiveSkillFade::kHidden) {
    helper->drawTriangles(ringPositions_, ringUvs_, ringColours_, 12, kRingDepth, &ringTexture_, 0, options, nullptr);
    helper->drawTriangles(ringPositions_ + 12, ringUvs_ + 12, ringColours_ + 12, 12, kRingGlowDepth, &ringTexture_, 1,
                          options, nullptr);
  }
  // Without a mark task the whole group is skipped, its frames, gauges and markers included.
  if (markTask_) icons_.draw(markTask_);
  if (lines_.state == ActiveSkillFade::kHidden) return;
  helper->drawTriangles(linePositions_, lineUvs_, lineColours_, 72, kLineDepth, &lineTexture_, 0, options, nullptr);
  for (std::int32_t s = 0; s < 4; ++s) {
    if (names_[s].empty()) continue;
    float at[2];
    std::uint32_t argb = 0;
    namePlacement(s, at, argb);
    ovn::Font::drawTextW(at[0], at[1], kNameDepth, kNameSize, kNameSize, names_[s].c_str(), argb, 0, kNameFont);
  }
}

// ---- Layers ----

void ActiveSkillHud::buildKeyPlate() {
  // The keys grow from 40 x 0.6 = 24 to 40 pixels.
  const float scale = keyPlate_.scaleAt(kKeyPlateStartScale, false);
  const std::uint32_t colour = vertexColour(0xFFFFFFFFu, keyPlate_.alpha());
  for (std::int32_t s = 0; s < 4; ++s) {
    const ovn::ButtonIconRect rect = getKeyGlyphRect(static_cast<std::uint32_t>(kFirstActionCode + s), 1);
    const float uv[4] = {rect.left, rect.top, rect.right, rect.bottom};
    setSquare(keyPositions_ + 6 * s, keyUvs_ + 6 * s, keyColours_ + 6 * s, kCentre[0] + kKeyOffsets[s][0],
              kCentre[1] + kKeyOffsets[s][1], kKeySide * scale, uv, colour);
  }
}

void ActiveSkillHud::buildRing() {
  // Paced by the alpha timer: the ring grows from 180 x 0.25 = 45 to 180 pixels in 1/3 s, where
  // the other layers need 1/6 s.
  const float scale = ring_.scaleAt(kRingStartScale, true);
  const float alpha = ring_.alpha();
  const std::uint32_t colours[2] = {vertexColour(0xFFFFFFFFu, alpha), vertexColour(0xFF00AAAFu, alpha)};
  // The texture's left and right halves are laid over each other on one square, not side by side.
  const float halves[2][4] = {{0.0f, 0.0f, 0.5f, 1.0f}, {0.5f, 0.0f, 1.0f, 1.0f}};
  for (int group = 0; group < 2; ++group) {
    for (int half = 0; half < 2; ++half) {
      const int at = 12 * group + 6 * half;
      setSquare(ringPositions_ + at, ringUvs_ + at, ringColours_ + at, kCentre[0], kCentre[1], kRingSide * scale,
                halves[half], colours[group]);
    }
  }
}

void ActiveSkillHud::buildLinePlates() {
  const float scale = lines_.scaleAt(kLineStartScale, false);
  const float progress = lines_.progress(false);
  const float alpha = lines_.alpha();
  const float side = kPlateSide * scale;
  for (std::int32_t s = 0; s < 4; ++s) {
    const PlateLayout& plate = kPlates[s];
    float origin[2] = {kCentre[0] + plate.origin[0], kCentre[1] + plate.origin[1]};
    origin[plate.slidesX ? 0 : 1] += plate.plateSlide * progress;
    // An empty slot gets a transparent plate instead of none, which keeps the vertex count at the
    // 72 that drawLayers() submits.
    const std::uint32_t colour =
        names_[s].empty() ? 0u : vertexColour(activeSkillSlotColor(s, 0xFFFFFFFFu), alpha);
    const float stretch = nameWidths_[s] * progress;
    // Near and far edges along the direction, from the origin.
    const float edges[3][2] = {{0.0f, side}, {kPlateSide, kPlateSide + side + stretch},
                               {2.0f * kPlateSide + stretch, 2.0f * kPlateSide + stretch + side}};
    // Cap, stretched middle, cap. With a 100 pixel name at full progress the pieces cover 0-80,
    // 80-260 and 260-340 and join up. At scale 0.6 and progress 0 they cover 0-48, 80-128 and
    // 160-208, so the gaps close as the layer comes in.
    for (int q = 0; q < 3; ++q) {
      float uv[4] = {0.25f * static_cast<float>(q), 0.0f, 0.25f * static_cast<float>(q + 1), 1.0f};
      float x0 = origin[0] + plate.direction * edges[q][0];
      float x1 = origin[0] + plate.direction * edges[q][1];
      if (plate.direction < 0.0f) {
        // A leftward plate comes out with x0 beyond x1, while setQuad() takes the left edge first.
        // Swapping the UVs as well keeps the texture's start at the plate's origin.
        std::swap(x0, x1);
        std::swap(uv[0], uv[2]);  // mirrored
      }
      const int at = 18 * s + 6 * q;
      setQuad(linePositions_ + at, lineUvs_ + at, lineColours_ + at, x0, origin[1], x1, origin[1] + side, uv, colour);
    }
  }
}

void ActiveSkillHud::namePlacement(std::int32_t slot, float out[2], std::uint32_t& argb) const {
  // Slot 1 with a 100 pixel name at full progress: x = 1200 - 92.4 - 101.6 - 100 = 906 and y = 675
  // - 14 = 661.
  const PlateLayout& plate = kPlates[slot & 3];
  out[0] = kCentre[0] + plate.nameAnchor[0];
  out[1] = kCentre[1] + plate.nameAnchor[1];
  out[plate.slidesX ? 0 : 1] += plate.nameSlide * lines_.progress(false);
  out[1] -= kNameRaise;
  // Slots 1 and 3 end at the anchor.
  if (plate.direction < 0.0f) out[0] -= nameWidths_[slot & 3];
  const std::uint32_t colour = activeSkillSlotColor(slot & 3, 0xFFFFFFFFu);
  // Clamped before the cast and rounded by the 0.5, so alpha 0.5 gives 128. The result stays
  // 0xAARRGGBB, not the plates' vertex order.
  const float a = std::fmin(std::fmax(lines_.alpha(), 0.0f), 1.0f) * 255.0f + 0.5f;
  argb = (colour & 0x00FFFFFFu) | (static_cast<std::uint32_t>(a) << 24);
}

void ActiveSkillHud::fillNames() {
  const HeroDB* heroes = HeroDB::getInstance();
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  const ovn::Font* fonts = ovn::Font::getInstance();
  for (std::int32_t s = 0; s < 4; ++s) {
    // Cleared first, so a slot that lost its skill also loses its old name and, through that, its
    // plate.
    names_[s] = ovn::SimpleStringWide();
    nameWidths_[s] = 0.0f;
    const std::int32_t id = config_.skills[s];
    if (id == 0) continue;
    const char* key = heroes ? heroes->getSkillNameKey(id) : nullptr;
    if (!key || key[0] == '\0') key = kNoNameKey;
    if (texts) texts->getString(ovn::crc32String(key), names_[s], false);
    // Measured with the size and font drawLayers() uses; the width stretches the plate and
    // right-aligns slots 1 and 3.
    if (fonts && !names_[s].empty()) nameWidths_[s] = fonts->measureText(kNameSize, names_[s].c_str(), true, kNameFont, 0.0f);
  }
}

// ---- Markers ----

std::int32_t ActiveSkillHud::classOfHero(std::int32_t nameHash) const {
  const ActorBase* hero = findHero(nameHash);
  return hero ? heroTextRecordInt(hero->getCharaId()) : -1;
}

void ActiveSkillHud::recomputeMarkers() {
  icons_.clearMarkers();
  const HeroDB* heroes = HeroDB::getInstance();
  if (!heroes) return;
  for (const Tracked& entry : tracked_) {
    // Skipped but kept in tracked_, so the character can still get its markers at a later
    // recompute.
    if (!findHero(entry.nameHash)) continue;
    const std::int32_t k = classOfHero(entry.nameHash);
    for (std::int32_t s = 0; s < 4; ++s) {
      // Markers follow the list's order and addMarker() drops those beyond its limit, so early
      // entries win.
      if (heroes->isClassSkill(k, config_.skills[s])) icons_.addMarker(s, k);
    }
  }
}

// ---- Messages ----

void ActiveSkillHud::onMessage(const message::messageData& message) {
  const message::appendData& in = message.data;
  const std::int32_t first = in.intsA.size() > 0 ? in.intsA.at(0) : 0;
  switch (message.code) {
    case 180078: onEngaged(first); break;
    case 180079:
      for (std::uint32_t i = 0; i < tracked_.count(); ++i) {
        if (tracked_[i].nameHash != first) continue;
        // The loop must end after this, as erasing changes the list under the index; a hash has
        // one entry at most.
        tracked_.eraseAt(i);
        break;
      }
      recomputeMarkers();
      break;
    case 220086: {
      const std::int32_t command = in.intsB.size() > 0 ? in.intsB.at(0) : 0;
      // Commands 25, 26 and 27 pick slots 1 to 3; any other value, or a missing one, picks slot 0.
      icons_.startBurst(command == 25 ? 1 : command == 26 ? 2 : command == 27 ? 3 : 0);
      break;
    }
    case 220133:
      if (first == config_.actorId) onSkillsChanged(in);
      break;
    default: break;
  }
}

void ActiveSkillHud::onEngaged(std::int32_t nameHash) {
  // One entry a character: a repeated engagement changes nothing.
  bool known = nameHash == 0;
  for (const Tracked& entry : tracked_) known = known || entry.nameHash == nameHash;
  if (!known) {
    // Heroes of one class are grouped, so their markers sit together. With [player, A class 2, B
    // class 5], a new C of class 5 goes to index 2: [player, A, C, B]. With class -1 or no match
    // it goes last.
    const std::int32_t k = classOfHero(nameHash);
    std::uint32_t at = tracked_.count();
    for (std::uint32_t i = 0; k >= 0 && i < tracked_.count(); ++i) {
      // The player's own entry stays first.
      if (tracked_[i].own || !findHero(tracked_[i].nameHash)) continue;
      if (classOfHero(tracked_[i].nameHash) == k) {
        at = i;
        break;
      }
    }
    // Makes room for one more; the loop then shifts from the end, so no entry is overwritten
    // before it is copied.
    tracked_.push(Tracked{nameHash, false});
    for (std::uint32_t i = tracked_.count() - 1; i > at; --i) tracked_[i] = tracked_[i - 1];
    tracked_[at] = Tracked{nameHash, false};
  }
  recomputeMarkers();
}

void ActiveSkillHud::onSkillsChanged(const message::appendData& in) {
  // intsB holds the character id, then the skills: {12, 501, 502} sets 501, 502, 0, 0. A missing
  // id keeps the old one, while missing skills become empty.
  if (in.intsB.size() > 0) config_.charaId = in.intsB.at(0);
  for (std::uint32_t s = 0; s < 4; ++s) config_.skills[s] = in.intsB.size() > s + 1 ? in.intsB.at(s + 1) : 0;
  icons_.setSkills(config_.skills);
  // The atlas belongs to one character, so it is replaced. Until the new task is active the icons
  // are not drawn, but frames, gauges and markers are.
  if (markTask_) markTask_->kill();
  markTask_ = new (MarkTexTask::kTag) MarkTexTask(this, config_.charaId);
  setOwner(markTask_);
  fillNames();
  recomputeMarkers();
}

}  // namespace vask
