/*
 * Animates and draws four skill slots, made of a frame, an icon, a glow, a cool-down gauge and a
 * row of markers. One state drives the group: show() and hide() start the in and out moves,
 * startBurst() flashes one slot, and update() carries the state on and writes positions and
 * colours into shared vertex arrays that draw() submits. The gauges read the player hero's
 * cool-downs themselves, and the slot colours are taken from them. isLoading() has to report false
 * before the gauges' child layouts can be coloured.
 */
#include "game/hud/askill_icon.h"

#include <cmath>

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/render/draw/draw_helper.h"
#include "game/actor/actor_manager.h"
#include "game/chara/hero/hero.h"
#include "game/chara/status/status_effect_block.h"
#include "game/database/hero_db.h"
#include "game/hud/active_skill_hud.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/hud_utility.h"
#include "game/ui/pack_color.h"

namespace vask {
namespace {

constexpr float kEpsilon = 1.1920929e-7f;
// These three equal the times in ActiveSkillFade, so the icon group starts and ends its moves
// together with the other layers.
constexpr float kInScaleTime = 1.0f / 6.0f;
constexpr float kInAlphaTime = 1.0f / 3.0f;
constexpr float kOutTime = 1.0f / 12.0f;
constexpr float kBurstFirst = 1.0f / 3.0f;
constexpr float kBurstSecond = 2.0f / 3.0f;
constexpr std::uint32_t kGreyRgb = 0x00646464u;
// The hero's status effects and state flag that turn the gauges special.
constexpr std::int32_t kSpecialEffects[3] = {9, 23, 27};
constexpr std::uint32_t kSpecialStateFlag = 1u << 29;
// A quad's corners: top left, top right, bottom left, top right, bottom
// right, bottom left.
constexpr float kAskillIconCorners[6][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, -1}, {1, 1}, {-1, 1}};
constexpr float kFrameUv[4] = {0.0f, 0.0f, 0.5f, 1.0f};
// Marker cells by kind 0 to 7.
constexpr std::int32_t kMarkerCells[8] = {0, 4, 1, 5, 2, 6, 3, 7};
// Marker anchors (absolute) and steps by slot.
constexpr float kMarkerAnchors[4][2] = {{1164.0f, 539.0f}, {1064.0f, 639.0f}, {1336.0f, 711.0f}, {1236.0f, 811.0f}};
// Further markers go left for slots 0 and 1 and right for 2 and 3: the third one of slot 0 sits at
// x = 1164 - 86 = 1078.
constexpr float kMarkerSteps[4] = {-43.0f, -43.0f, 43.0f, 43.0f};

const char* const kRootObjects[2] = {"t_gauge_cooldown_add_00", "t_gauge_cooldown_add_01"};
const char* const kChildLayouts[2] = {"hud_p_gauge_cooldown_00_00", "hud_p_gauge_cooldown_01_00"};
const char* const kChildObjects[2] = {"t_gauge_cooldown_00", "t_gauge_cooldown_01"};

bool validSlot(std::int32_t slot) { return slot >= 0 && slot < 4; }

float channel(std::uint32_t argb, int shift) { return static_cast<float>((argb >> shift) & 0xFFu) / 255.0f; }

// argb (0xAARRGGBB) in vertex order with its alpha times factor.
std::uint32_t askillIconVertexColour(std::uint32_t argb, float factor) {
  return packColorRgba8(channel(argb, 16), channel(argb, 8), channel(argb, 0), channel(argb, 24) * factor);
}

std::uint32_t withAlpha(std::uint32_t argb, float factor) {
  const float a = channel(argb, 24) * factor * 255.0f + 0.5f;
  // Clamped before the cast, because converting an out-of-range float to unsigned is undefined;
  // the negated test also sends NaN to 0. An alpha of 255 with factor 0.5 gives 128.
  const std::uint32_t alpha = !(a > 0.0f) ? 0u : (a >= 255.0f ? 255u : static_cast<std::uint32_t>(a));
  return (argb & 0x00FFFFFFu) | (alpha << 24);
}

// A ramp up to 1 and back to 0 at v = 2: both 0.5 and 1.5 give 0.5.
float tri(float v) { return v <= 1.0f ? v : 2.0f - v; }

void askillIconSetSquare(float (*positions)[4], const float centre[2], float side) {
  for (int i = 0; i < 6; ++i) {
    positions[i][0] = centre[0] + kAskillIconCorners[i][0] * side * 0.5f;
    positions[i][1] = centre[1] + kAskillIconCorners[i][1] * side * 0.5f;
    positions[i][2] = 0.0f;
    positions[i][3] = 0.0f;
  }
}

void setUvs(float (*uvs)[4], const float uv[4]) {
  for (int i = 0; i < 6; ++i) {
    uvs[i][0] = kAskillIconCorners[i][0] < 0 ? uv[0] : uv[2];
    uvs[i][1] = kAskillIconCorners[i][1] < 0 ? uv[1] : uv[3];
    uvs[i][2] = 0.0f;
    uvs[i][3] = 0.0f;
  }
}

ovn::D2aTask* childOf(ovn::D2aTask& layout, const char* name) {
  const ovn::D2aCommon* object = layout.data().findObject(name);
  return object ? layout.findChildByObject(object) : nullptr;
}

const Hero* playerHero() {
  const ActorManager* actors = ActorManager::getInstance();
  // The cast gives null for a missing player actor and for one that is not a Hero; a gauge then
  // keeps its last cool-down state.
  return actors ? dynamic_cast<const Hero*>(actors->getPlayerActor(false)) : nullptr;
}

}  // namespace

// ---- ASkillCooldown ----

ASkillCooldown::ASkillCooldown(std::int32_t slot, const char* layout) : ovn::D2aTask(nullptr, 1), slot_(slot) {
  load(layout);
  // applyCooldown() picks the frames from the cool-down, so the layout must not play on by itself.
  speed_ = 0.0f;
}

bool ASkillCooldown::isLayoutLoading() {
  const bool loading = !isD2aTreeLoaded(this);
  if (!loading && !speedSet_) {
    // The children exist once the tree has loaded.
    setD2aTreeSpeed(this, 0.0f);
    speedSet_ = true;
  }
  return loading;
}

void ASkillCooldown::setTreeFrame(float frame) {
  frame_ = frame;
  setD2aTreeFrame(this, frame);
}

void ASkillCooldown::applyCooldown(bool hasSkill, float max, float remaining, float dt) {
  // Stored before the early return below, so isReadyWithSkill() is right for ready slots too.
  hasSkill_ = hasSkill;
  // A slot without a full cool-down cannot recover part-way: ready.
  if (!(remaining > kEpsilon) || !(max > 0.0f)) {
    // flashTime_ is above zero only after a cool-down was seen, so a slot that was ready from the
    // start does not flash. The flash runs from frame 220 towards 230, with 225 at half time.
    if (flashTime_ > 0.0f) {
      coolingDown_ = false;
      setTreeFrame((1.0f - flashTime_ / kFlashTime) * 10.0f + 220.0f);
      flashTime_ -= dt;
    } else {
      // The flash is over: the gauge stays undrawn until the next cool-down.
      flashTime_ = 0.0f;
      coolingDown_ = false;
      drawn_ = false;
    }
    return;
  }
  coolingDown_ = true;
  drawn_ = true;
  // The cool-down covers frames 140 to 220: with max 10 and remaining 4 the frame is 0.6 x 80 +
  // 140 = 188. A remaining time above max is held at 140.
  setTreeFrame((1.0f - std::fmin(remaining / max, 1.0f)) * 80.0f + 140.0f);
  // Rearmed on each cooling update, so the flash has its full length when the cool-down ends.
  flashTime_ = kFlashTime;
}

void ASkillCooldown::update(float dt) {
  if (const Hero* hero = playerHero()) {
    bool special = (hero->getActorFlags() & kSpecialStateFlag) != 0;
    if (const StatusEffectBlock* effects = hero->heroStatusEffectBlock()) {
      for (std::int32_t entry : kSpecialEffects) special = special || effects->isActive(entry);
    }
    // Asked on each update with a hero; setColor() returns at once while the colour is unchanged.
    setColor(special ? kSpecialColour : kNormalColour);
    const HeroActionTable& table = hero->getActionTable();
    applyCooldown(table.getSlotSkill(slot_) != 0, static_cast<float>(table.getSlotCooldownTime(slot_)),
                  table.getSlotCooldownLeft(slot_), dt);
  }
  ovn::D2aTask::update(dt);
}

void ASkillCooldown::draw() {
  if (drawn_) ovn::D2aTask::draw();
}

void ASkillCooldown::setColor(std::uint32_t argb) {
  if (colour_ == argb) return;
  // Remembered before the children are looked up, so a repeat with the same colour does not reach
  // children that were absent the first time. The first call therefore belongs after the tree has
  // loaded, as isLoading() does it.
  colour_ = argb;
  for (const char* name : kRootObjects) setObjectColorU32(ovn::crc32String(name), argb);
  for (const char* child : kChildLayouts) {
    ovn::D2aTask* layout = childOf(*this, child);
    if (!layout) continue;
    for (const char* name : kChildObjects) layout->setObjectColorU32(ovn::crc32String(name), argb);
  }
}

void ASkillCooldown::setPosition(float x, float y) {
  const std::uint32_t root = ovn::crc32String("_root_");
  // Property 0 is x, 1 is y and 4 the depth; setScale() uses 2 and 3.
  setObjectPosByHash(root, x, 0, 0);
  setObjectPosByHash(root, y, 1, 0);
  setObjectPosByHash(root, kDepth, 4, 0);
}

void ASkillCooldown::setAlpha(float alpha) {
  setObjectColorChannelByHash(ovn::crc32String("_root_"), alpha * 255.0f, 0, 0);  // channels a, r, g, b
}

void ASkillCooldown::setScale(float sx, float sy) {
  const std::uint32_t root = ovn::crc32String("_root_");
  setObjectPosByHash(root, sx, 2, 0);
  setObjectPosByHash(root, sy, 3, 0);
}

// ---- ASkillIcon ----

ASkillIcon::ASkillIcon(std::int32_t /*charaId*/, const std::int32_t (&skills)[4]) {
  hudUtility::loadTexture(kFrameTexture, frameTexture_);
  hudUtility::loadTexture(kMarkerTexture, markerTexture_);
  for (std::int32_t s = 0; s < 4; ++s) {
    slots_[s].markers.setGrowth(2.0f);
    // The gauges have no parent task, so this class calls their update and draw itself, and its
    // destructor destroys them.
    gauges_[s] = ovn::memory::createTagged<ASkillCooldown>(ASkillCooldown::kIconTag, ovn::memory::getHeap(0), s,
                                                           ASkillCooldown::kIconLayout);
  }
  setSkills(skills);
}

ASkillIcon::~ASkillIcon() {
  for (ASkillCooldown*& gauge : gauges_) ovn::memory::destroyTagged(gauge);
  clearMarkers();
}

void ASkillIcon::setSkills(const std::int32_t (&skills)[4]) {
  for (std::int32_t s = 0; s < 4; ++s) {
    const std::int32_t id = skills[s];
    const HeroDB* heroes = HeroDB::getInstance();
    // Id 0 and ids without a hero record count as unknown; they get number 0 and a zero UV
    // rectangle.
    const bool known = id != 0 && findHeroRecord(id) != nullptr;
    const std::int32_t number = known && heroes ? heroes->textIdOf(id) : 0;
    slots_[s].iconNumber = number < 0 ? 0 : number;
    if (known) {
      hudUtility::setIconAtlasRect(slots_[s].uv, id);
    } else {
      for (float& v : slots_[s].uv) v = 0.0f;
    }
  }
  // The vertex arrays hold copies of the slot rectangles, so they must be refreshed after a
  // change.
  refreshUvs();
  for (std::int32_t s = 0; s < 4; ++s) {
    float centre[2];
    slotCentre(s, 0.0f, centre);
    placeSlot(s, centre, kStartScale, kIconSide * kStartScale);
  }
}

void ASkillIcon::refreshUvs() {
  for (std::int32_t s = 0; s < 4; ++s) {
    setUvs(frames_.uvs + 6 * s, kFrameUv);
    setUvs(icons_.uvs + 6 * s, slots_[s].uv);
    setUvs(glows_.uvs + 6 * s, slots_[s].uv);
  }
}

bool ASkillIcon::isLoading() {
  bool loading = frameTexture_.updateWhenLoaded();
  loading = markerTexture_.updateWhenLoaded() || loading;
  // Each gauge is polled even when something before it still loads, since isLayoutLoading() also
  // stops the playback of a finished tree.
  for (ASkillCooldown* gauge : gauges_) loading = (gauge && gauge->isLayoutLoading()) || loading;
  if (!loading && !coloured_) {
    for (ASkillCooldown* gauge : gauges_) {
      if (gauge) gauge->setColor(ASkillCooldown::kNormalColour);
    }
    coloured_ = true;
  }
  return loading;
}

void ASkillIcon::show() {
  state_ = kIn;
  firstTimer_ = 0.0f;
  secondTimer_ = 0.0f;
  scale_ = kStartScale;
}

void ASkillIcon::hide() {
  state_ = kOut;
  scale_ = 1.0f;
  // One timer runs down for both size and alpha, from full, even if the in-animation was cut
  // short.
  firstTimer_ = kOutTime;
}

void ASkillIcon::startBurst(std::int32_t slot) {
  // Ignored while hidden, on the way out or during another burst.
  if (!validSlot(slot) || (state_ != kIn && state_ != kShown)) return;
  // The slots jump to their full place, as a burst may interrupt the in-animation. Clearing all
  // four bursts also drops one that hide() cut short.
  for (std::int32_t s = 0; s < 4; ++s) {
    resetShown(s);
    bursts_[s] = Burst{};
  }
  bursts_[slot].active = true;
  state_ = kBurst;
}

void ASkillIcon::addMarker(std::int32_t slot, std::int32_t kind) {
  if (!validSlot(slot)) return;
  ovn::SimpleVector<Marker>& markers = slots_[slot].markers;
  // Beyond the limit a marker is dropped silently; recomputeMarkers() relies on this.
  if (markers.count() >= static_cast<std::uint32_t>(kMaxMarkers)) return;
  Marker marker;
  marker.kind = kind;
  const float step = kMarkerSteps[slot] * static_cast<float>(markers.count());
  marker.position[0] = kMarkerAnchors[slot][0] + step;
  marker.position[1] = kMarkerAnchors[slot][1];
  markerUv(kind, marker.uv);
  markers.push(marker);
}

void ASkillIcon::clearMarkers() {
  for (Slot& slot : slots_) slot.markers.clear();
}

void ASkillIcon::markerUv(std::int32_t kind, float out[4]) {
  // The texture is 4 cells wide and 2 high, with even kinds in the top row and odd ones below.
  // Kind 3 is cell 5, column 1 of row 1: (0.25, 0.5) to (0.5, 1). An unknown kind shows cell 0.
  const std::int32_t cell = kind >= 0 && kind < 8 ? kMarkerCells[kind] : 0;
  out[0] = static_cast<float>(cell % 4) * 0.25f;
  out[1] = static_cast<float>(cell / 4) * 0.5f;
  out[2] = out[0] + 0.25f;
  out[3] = out[1] + 0.5f;
}

void ASkillIcon::slotCentre(std::int32_t slot, float p, float out[2]) {
  // The slots travel from 40 to 100 pixels off the centre: slot 0 ends at (1200, 575).
  const float d = 40.0f + 60.0f * p;
  out[0] = ActiveSkillHud::kCentre[0];
  out[1] = ActiveSkillHud::kCentre[1];
  switch (slot) {
    case 0: out[1] -= d; break;
    case 1: out[0] -= d; break;
    case 2: out[0] += d; break;
    default: out[1] += d; break;
  }
}

bool ASkillIcon::isCoolingDown(std::int32_t slot) const {
  const ASkillCooldown* g = gauge(slot);
  return g && g->isCoolingDown();
}

bool ASkillIcon::isReadyWithSkill(std::int32_t slot) const {
  const ASkillCooldown* g = gauge(slot);
  // Not the opposite of isCoolingDown(): an empty slot or a missing gauge is neither cooling down
  // nor ready.
  return g && !g->isCoolingDown() && g->hasSkill();
}

std::uint32_t ASkillIcon::slotColor(std::int32_t slot, std::uint32_t argb) const {
  return isCoolingDown(slot) ? (argb & 0xFF000000u) | kGreyRgb : argb;
}

void ASkillIcon::placeSlot(std::int32_t s, const float centre[2], float scale, float glowSide) {
  askillIconSetSquare(frames_.positions + 6 * s, centre, kFrameSide * scale);
  askillIconSetSquare(icons_.positions + 6 * s, centre, kIconSide * scale);
  askillIconSetSquare(glows_.positions + 6 * s, centre, glowSide);
}

void ASkillIcon::colourSlot(std::int32_t s, std::uint32_t frameArgb, std::uint32_t glowArgb) {
  const std::uint32_t frame = askillIconVertexColour(frameArgb, 1.0f);
  const std::uint32_t glow = askillIconVertexColour(glowArgb, 1.0f);
  for (int i = 0; i < 6; ++i) {
    frames_.colours[6 * s + i] = frame;
    icons_.colours[6 * s + i] = frame;
    glows_.colours[6 * s + i] = glow;
  }
}

void ASkillIcon::resetShown(std::int32_t s) {
  float centre[2];
  slotCentre(s, 1.0f, centre);
  placeSlot(s, centre, 1.0f, kIconSide);
  const std::uint32_t colour = slotColor(s, 0xFFFFFFFFu);
  // The glow keeps the colour but gets alpha 0, so it is invisible outside a burst.
  colourSlot(s, colour, colour & 0x00FFFFFFu);
  if (ASkillCooldown* g = gauges_[s]) {
    g->setPosition(centre[0], centre[1]);
    g->setAlpha(1.0f);
  }
  markerColours_[s] = colour;
}

void ASkillIcon::placeMoving(float progress, float fade) {
  // progress sets size and distance, fade only the alpha. At progress 0.5 a slot is 40 + 30 = 70
  // pixels out. Markers do not travel; they just fade.
  scale_ = kStartScale + (1.0f - kStartScale) * progress;
  for (std::int32_t s = 0; s < 4; ++s) {
    float centre[2];
    slotCentre(s, progress, centre);
    placeSlot(s, centre, scale_, kIconSide * scale_);
    const std::uint32_t colour = withAlpha(slotColor(s, 0xFFFFFFFFu), fade);
    colourSlot(s, colour, colour & 0x00FFFFFFu);
    if (ASkillCooldown* g = gauges_[s]) {
      g->setPosition(centre[0], centre[1]);
      g->setAlpha(fade);
    }
    markerColours_[s] = colour;
  }
}

void ASkillIcon::update(float dt) {
  switch (state_) {
    case kIn: {
      firstTimer_ = std::fmin(firstTimer_ + dt, kInScaleTime);
      secondTimer_ = std::fmin(secondTimer_ + dt, kInAlphaTime);
      const float p = firstTimer_ / kInScaleTime;
      const float f = secondTimer_ / kInAlphaTime;
      placeMoving(p, f);
      // Tested after placing, so the final position is written before the state changes. The size
      // was already full at half of this time.
      if (secondTimer_ >= kInAlphaTime) {
        firstTimer_ = 0.0f;
        secondTimer_ = 0.0f;
        state_ = kShown;
      }
      break;
    }
    case kShown:
      scale_ = 1.0f;
      // Redone on each update because the colours turn grey or back as cool-downs start and end.
      for (std::int32_t s = 0; s < 4; ++s) resetShown(s);
      break;
    case kBurst: {
      bool any = false;
      for (std::int32_t s = 0; s < 4; ++s) {
        Burst& burst = bursts_[s];
        if (!burst.active) continue;
        any = true;
        // Both timers start together; the first stops at 1/3 s, the second runs on to 2/3 s and
        // ends the burst.
        burst.first = std::fmin(burst.first + dt, kBurstFirst);
        burst.second = std::fmin(burst.second + dt, kBurstSecond);
        float centre[2];
        slotCentre(s, 1.0f, centre);
        // The glow grows from 1.2 to 1.8 times the icon's side. Frame and icon keep the place and
        // colour startBurst() gave them.
        const float side = kIconSide * (1.2f + 0.6f * burst.second / kBurstSecond);
        askillIconSetSquare(glows_.positions + 6 * s, centre, side);
        const std::uint32_t colour = slotColor(s, 0xFFFFFFFFu);
        // Two nested ramps. At 1/6 s the inner one is tri(1) = 1 and the outer tri(1 x 2 x 0.25) =
        // 0.5, the peak. From 1/3 s on the inner one is tri(2) = 0, so the glow is gone while the
        // burst still runs.
        const float alpha = tri(tri(channel(colour, 24) * 2.0f * burst.first / kBurstFirst) * 2.0f * burst.second /
                                kBurstSecond);
        const std::uint32_t glow = packColorRgba8(channel(colour, 16), channel(colour, 8), channel(colour, 0), alpha);
        for (int i = 0; i < 6; ++i) glows_.colours[6 * s + i] = glow;
        if (ASkillCooldown* g = gauges_[s]) {
          g->setPosition(centre[0], centre[1]);
          g->setAlpha(1.0f);
        }
        if (burst.second >= kBurstSecond) {
          burst = Burst{};
          state_ = kShown;
        }
      }
      // Leaves the burst state even if no slot is active, so the group cannot stay in it.
      if (!any) state_ = kShown;
      break;
    }
    case kOut: {
      firstTimer_ = std::fmax(firstTimer_ - dt, 0.0f);
      const float q = firstTimer_ / kOutTime;
      // Size and alpha share one value here, so the slots shrink, close in and fade together.
      placeMoving(q, q);
      if (firstTimer_ <= 0.0f) state_ = kHidden;
      break;
    }
    default: break;
  }
  // Runs in all states, hidden too, so cool-downs stay followed. Coming last, it means the slot
  // colours above used the gauges of the previous update.
  for (ASkillCooldown* gauge : gauges_) {
    if (gauge) gauge->update(dt);
  }
}

void ASkillIcon::draw(const MarkTexTask* atlas) {
  if (state_ == kHidden) return;
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  if (!helper) return;
  helper->drawTriangles(frames_.positions, frames_.uvs, frames_.colours, 24, kFrameDepth, &frameTexture_, 0,
                        ovn::Draw2DOptions{}, nullptr);
  for (ASkillCooldown* gauge : gauges_) {
    if (gauge) gauge->draw();
  }
  for (std::int32_t s = 0; s < 4; ++s) {
    for (const Marker& marker : slots_[s].markers) {
      const float half = kMarkerSide * 0.5f;
      // The stored position is the marker's centre, so half a side is taken off for the top-left
      // corner.
      helper->drawTextureUv(marker.position[0] - half, marker.position[1] - half, kMarkerDepth, kMarkerSide,
                            kMarkerSide, marker.uv[0], marker.uv[1], marker.uv[2], marker.uv[3], markerColours_[s],
                            &markerTexture_, ovn::Draw2DOptions{}, nullptr);
    }
  }
  // Frames, gauges and markers are already drawn; only icons and glows need the character's atlas
  // and wait for it.
  if (!atlas || !atlas->isActive() || !atlas->texture().isReady()) return;
  helper->drawTriangles(icons_.positions, icons_.uvs, icons_.colours, 24, kIconDepth, &atlas->texture(), 0,
                        ovn::Draw2DOptions{}, nullptr);
  helper->drawTriangles(glows_.positions, glows_.uvs, glows_.colours, 24, kGlowDepth, &atlas->texture(), 1,
                        ovn::Draw2DOptions{}, nullptr);
}

}  // namespace vask
