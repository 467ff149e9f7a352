/*
 * Turns a hero's status-effect slots into the rates and bonuses asked for during play, and drives
 * the visuals, tints, cues and camera effects that go with them. The queries only read the slots,
 * combining the skill slots with particular other slots, and fall back to a neutral 0, 1 or false
 * when nothing applies. onSlotStarted adds visuals under a kind and an instance number, updateSlot
 * changes their state or intensity, and onSlotEnded removes them by those same numbers, so the
 * three must agree. The aura also keeps its last distance level in its slot, so camera messages go
 * out on a change of level and not on every update.
 */
#include "game/chara/status/hero_status_effect_block.h"

#include <algorithm>
#include <cmath>

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "engine/core/value_packing.h"
#include "game/chara/status/chara_status.h"

namespace vask {
namespace {

constexpr std::int32_t kNoNode = -1;

// Per-character skill visuals: when a slot of the character starts, its
// effects, nodes and cue replace the slot's own.
struct SkillVisual {
  // onSlotStarted stops at the first row whose kind and slot both match, so a second row for the
  // same pair would never be reached.
  std::int32_t kind;
  std::int32_t slot;
  const char* effectA;
  std::int32_t nodeA;
  // Null keeps the sound the slot already has, unlike a null effect, which is written into the
  // slot as id 0.
  const char* cue;
  const char* effectB;
  std::int32_t nodeB;
};

constexpr SkillVisual kSkillVisuals[] = {
    {1, 18, "xb_ch001_act_005_01", 0, nullptr, "xb_ch001_act_005_02", 1},
    {3, 17, "xb_sv0200_act_000_10", 0, nullptr, nullptr, kNoNode},
    {9, 19, "xb_ch009_act_014_01", kNoNode, nullptr, nullptr, kNoNode},
    {12, 20, "xb_ch012_act_014_01", kNoNode, nullptr, nullptr, kNoNode},
    {13, 17, "xb_ch013_act_004_00", kNoNode, nullptr, nullptr, kNoNode},
    {14, 20, "xb_ch014_act_007_01", 0, nullptr, nullptr, kNoNode},
    {17, 17, "xb_ch017_act_106_01", 0, nullptr, "xb_ch017_act_000_00", kNoNode},
    {21, 15, "xb_ch021_act_102_02", kNoNode, nullptr, nullptr, kNoNode},
    {27, 20, "xb_ch027_act_020_01", kNoNode, nullptr, nullptr, kNoNode},
    {29, 20, "xb_ch029_act_037_00", kNoNode, "CH029_BIGFIRE_LP", nullptr, kNoNode},
};

// A null name becomes id 0, which onSlotStarted takes as no second effect.
std::uint32_t idOf(const char* name) { return name ? ovn::crc32String(name) : 0u; }

// The effect that replaces effect A of a slot; null keeps the slot's.
const char* slotEffect(std::int32_t slot) {
  // These names win over the slot's effect A, but the slot's node and sound still apply and the
  // replacement is not stored in the slot.
  switch (slot) {
    case 11:
    case 23: return "xb_common_any_002_80";
    case 13:
    case 25: return "xb_common_any_002_110";
    case 24: return "xb_cord_def_up_000_00";
    case 26:
    case 28: return "xb_cord_tresure_000_00";
    case 30: return "xg_com_201_00";
    case 31: return "xb_common_enm_012_00";
    default: return nullptr;
  }
}

// Sets the mode and colour only; the t parameters keep their defaults until the caller fills them
// in.
StatusEffectTint tint(std::int32_t mode, float r, float g, float b, float a) {
  StatusEffectTint t;
  t.mode = mode;
  t.colour[0] = r;
  t.colour[1] = g;
  t.colour[2] = b;
  t.colour[3] = a;
  return t;
}

// The fading glow allies see (slot 18 of kind 11, slot 15 of kind 21).
StatusEffectTint glowTint() {
  StatusEffectTint t = tint(8, 1.0f, 1.0f, 1.0f, 0.4f);
  const float values[8] = {1.0f, -1.0f, 0.0f, 0.7f, 0.0f, 0.0f, -5.0f, -1.0f};
  std::copy(values, values + 8, t.t);
  return t;
}

// A slot's own tint; false keeps the default record.
bool slotTint(std::int32_t slot, std::int32_t kind, StatusEffectTint* out) {
  // The result also picks the visual's flags in onSlotStarted: true gives kVisualTint, false gives
  // kVisualFollows. Slot 18 has its own tint for kind 11 alone.
  switch (slot) {
    case 12:
    case 27:
      *out = tint(2, 0.2f, 0.8f, 1.0f, 4.0f);
      out->t[0] = 10.0f;
      out->t[7] = 1.0f;
      return true;
    case 18:
      if (kind != 11) return false;
      *out = tint(8, 1.0f, 1.0f, 1.0f, 0.4f);
      out->t[0] = 1.0f;
      out->t[3] = 0.7f;
      out->t[6] = -5.0f;
      out->t[7] = -1.0f;
      return true;
    case HeroStatusEffectBlock::kAuraSlot:
      *out = tint(8, 1.0f, 1.0f, 1.0f, 0.0f);
      out->t[0] = 1.0f;
      out->t[3] = 1.0f;
      out->t[6] = -5.0f;
      out->t[7] = -1.0f;
      return true;
    default: return false;
  }
}

// Decides both where the glow is added and where it is updated. onSlotEnded spells out the same
// slot and kind pairs in its switch, so a new pair has to be entered there too or its glow is
// never removed.
bool hasAllyGlow(std::int32_t slot, std::int32_t kind) { return (slot == 18 && kind == 11) || (slot == 15 && kind == 21); }

constexpr std::int32_t kGlowKind = 38;
constexpr std::int32_t kGlowInstance = 3;
constexpr std::int32_t kAuraKind = 39;
constexpr std::int32_t kGlowFadingState = 9;

void sendCameraEffect(std::int32_t code, const char* name, bool start) {
  message::appendData data;
  data.pushId(ovn::crc32String(name));
  if (start) {
    // Tag 1 and the stack flag: an effect already running is not started twice.
    data.intsB.push(1);
    data.intsB.push(0x10000);
  }
  // The first header field is a single bit chosen by the code's block of 20,000: a code of 180101,
  // for example, divides to 9 and gives 1 << 9 = 512.
  message::sendMessage(message::MessageHeader{1 << (code / 20000), code, -1}, message::ROUTE_LOCAL, false, data);
}

void startCameraEffect(const char* name) {
  sendCameraEffect(HeroStatusEffectBlock::kMessageCameraEffectStart, name, true);
}
void stopCameraEffect(const char* name) { sendCameraEffect(HeroStatusEffectBlock::kMessageCameraEffectStop, name, false); }

}  // namespace

HeroStatusEffectBlock::HeroStatusEffectBlock(StatusEffectOwner* owner, HeroStatusEffectOwner* heroOwner)
    : StatusEffectBlock(owner, nullptr,
                        [](std::int32_t slot, StatusEffectOwner* hero) {
                          // The lambda captures nothing, so it reaches the hero through the owner
                          // passed to it; an owner that is no HeroStatusEffectOwner casts to null
                          // and is not told.
                          if (auto* h = dynamic_cast<HeroStatusEffectOwner*>(hero)) h->onStatusEffectEnded(slot);
                        }),
      heroOwner_(heroOwner) {}

// ---- Queries ---------------------------------------------------------------------------------

float HeroStatusEffectBlock::skillSum(std::int32_t k) const {
  // Adds value k over the skill slots that pass the test, so several skills stack by addition;
  // with none the sum is 0.
  float sum = 0.0f;
  for (std::int32_t i = kFirstSkillSlot; i <= kLastSkillSlot; ++i) {
    if (s(i)) sum += v(i, k);
  }
  return sum;
}

float HeroStatusEffectBlock::damageDealtRate() const { return s(23) ? v(23, 0) : 1.0f; }
float HeroStatusEffectBlock::damageTakenRate() const { return s(24) ? v(24, 0) : 1.0f; }

float HeroStatusEffectBlock::attackBonus() const {
  float sum = s(11) ? v(11, 0) : 0.0f;
  if (s(1)) sum += v(1, 1);
  return sum + skillSum(1);
}

// The slot holds the excess over 1, so a stored 0.25 gives a rate of 1.25. pointsRate and itemRate
// read slot 6 the same way.
float HeroStatusEffectBlock::boostRate4() const { return s(1) ? v(1, 10) + 1.0f : 1.0f; }
float HeroStatusEffectBlock::boostValue5() const { return s(1) ? v(1, 8) : 0.0f; }

std::int32_t HeroStatusEffectBlock::boostCount6() const {
  std::int32_t count = 0;
  for (std::int32_t i = kFirstSkillSlot; i <= kLastSkillSlot; ++i) {
    // Each value is cut to a whole number before it is added: two slots of 1.6 count 1 + 1 = 2,
    // not 3.
    if (s(i) && v(i, 6) > 0.0f) count += ovn::math::truncateSaturated(v(i, 6));
  }
  if (s(1)) count += ovn::math::truncateSaturated(v(1, 11));
  return count;
}

float HeroStatusEffectBlock::defenceBonus() const { return (s(0) ? v(0, 2) : 0.0f) + skillSum(2); }

float HeroStatusEffectBlock::boostRate8() const {
  float a = 1.0f;
  // A slot 27 value of 0 or less stands for the full rate of 3. The result stays within 1 to 3: a
  // value of 2 gives 2, 0.5 gives 1 and 5 gives 3, while slot 9 or 23 gives 3 whatever slot 27
  // holds.
  if (s(27)) a = v(27, 0) <= 0.0f ? 3.0f : v(27, 0);
  if (s(23)) a = 3.0f;
  if (s(9) || a >= 3.0f) return 3.0f;
  return a <= 1.0f ? 1.0f : a;
}

float HeroStatusEffectBlock::boostValue9() const { return skillSum(7) + (s(8) ? v(8, 7) : 0.0f); }

float HeroStatusEffectBlock::motionSpeedRate() const {
  // Rates are combined by adding their excess over 1, and a rate below 1 adds nothing instead of
  // slowing the hero. Slot 25 at 1.3 and a skill at 1.2 give 1.5; slot 13 at 1.2 would make 1.7,
  // which is held to 1.6.
  float a = s(25) ? 1.0f + std::max(v(25, 0) - 1.0f, 0.0f) : 1.0f;
  for (std::int32_t i = kFirstSkillSlot; i <= kLastSkillSlot; ++i) {
    if (s(i)) a += std::max(v(i, 4) - 1.0f, 0.0f);
  }
  if (s(13)) a += std::max(v(13, 0) - 1.0f, 0.0f);
  // Slot 7 holds a plain addition, not a rate, so no 1 is taken off; a negative value lowers the
  // sum, though the result never drops below 1.
  if (s(7)) a += v(7, 3);
  if (a >= 1.6f) return 1.6f;
  return a <= 1.0f ? 1.0f : a;
}

std::int32_t HeroStatusEffectBlock::extraCount() const { return s(0) ? ovn::math::truncateSaturated(v(0, 9)) : 0; }

float HeroStatusEffectBlock::maxValue12() const {
  // The largest value counts, not the sum; starting from 0 means negative values are ignored.
  float best = 0.0f;
  for (std::int32_t i = kFirstSkillSlot; i <= kLastSkillSlot; ++i) {
    if (s(i) && v(i, 3) > best) best = v(i, 3);
  }
  if (s(12) && v(12, 0) > best) best = v(12, 0);
  return best;
}

bool HeroStatusEffectBlock::boostFlag13() const {
  for (std::int32_t i = kFirstSkillSlot; i <= kLastSkillSlot; ++i) {
    if (s(i) && v(i, 9) > 0.0f) return true;
  }
  return s(24);
}

bool HeroStatusEffectBlock::hasKindOneBoost(std::int32_t kindId) const { return kindId == 1 && s(18); }

float HeroStatusEffectBlock::residueGainRate() const {
  // Slot 26 replaces the base rate of 1 only when its value is positive; the skills then add to
  // it, so 1.5 with a skill of 0.5 gives 2.
  const float a = s(26) && v(26, 0) > 0.0f ? v(26, 0) : 1.0f;
  return a + skillSum(5);
}

float HeroStatusEffectBlock::pointsRate() const { return s(6) ? v(6, 4) + 1.0f : 1.0f; }
float HeroStatusEffectBlock::itemRate() const { return s(6) ? v(6, 5) + 1.0f : 1.0f; }
bool HeroStatusEffectBlock::hasSlot10() const { return s(10); }

void HeroStatusEffectBlock::stopAura() {
  if (!s(kAuraSlot)) return;
  StatusEffectSlot& aura = slotAt(kAuraSlot);
  // Clearing the level makes the next updateAura see a change if the player is still in range, and
  // it then starts the camera effect again. The aura's visual is left in place; onSlotEnded
  // removes it.
  aura.stateByte = 0;
  aura.values[1] = 0.0f;
  stopCameraEffect(kAuraFar);
  stopCameraEffect(kAuraNear);
}

// ---- The slots' acts ---------------------------------------------------------------------------

void HeroStatusEffectBlock::onSlotStarted(std::int32_t slot) {
  HeroStatusEffectOwner* hero = liveHero();
  // A hero that is gone or not alive gets no visuals, and the regeneration slot does not set the
  // hold at one hit point either.
  if (!hero || !hero->statusEffectOwnerAlive()) return;
  const std::int32_t kind = hero->statusEffectKind();
  StatusEffectSlot& s = slotAt(slot);
  for (const SkillVisual& row : kSkillVisuals) {
    if (row.kind != kind || row.slot != slot) continue;
    // The row is written into the slot itself, so a row without effect B also clears one the slot
    // held before.
    s.effectA = idOf(row.effectA);
    s.nodeA = row.nodeA;
    s.effectB = idOf(row.effectB);
    s.nodeB = row.nodeB;
    if (row.cue) s.soundId = idOf(row.cue);
    break;
  }

  StatusEffectTint own;
  const bool ownTint = slotTint(slot, kind, &own);
  const StatusEffectTint record = ownTint ? own : StatusEffectTint{};
  const std::uint32_t flags = HeroStatusEffectOwner::kVisualHideable |
                              (ownTint ? HeroStatusEffectOwner::kVisualTint : HeroStatusEffectOwner::kVisualFollows);
  const std::int32_t visualKind = slot == kAuraSlot ? kAuraKind : slot + kEffectKindBase;
  const char* replacement = slotEffect(slot);
  const std::uint32_t effectA = replacement ? ovn::crc32String(replacement) : s.effectA;
  // Instance 1 is effect A with the sound, instance 2 the optional effect B without one, so the
  // cue is not requested twice.
  hero->addStatusEffectVisual(visualKind, effectA, s.nodeA, 1, s.soundId, record, flags);
  if (s.effectB != 0) hero->addStatusEffectVisual(visualKind, s.effectB, s.nodeB, 2, 0, record, flags);

  if (hasAllyGlow(slot, kind)) {
    hero->addStatusEffectVisual(kGlowKind, 0, kNoNode, kGlowInstance, 0, glowTint(),
                                HeroStatusEffectOwner::kVisualHideable | HeroStatusEffectOwner::kVisualTint);
  }
  if (slot == kRegenerationSlot) {
    if (CharaStatus* status = liveOwner()->getStatus()) status->setHoldAtOne(true);
  }
}

void HeroStatusEffectBlock::onSlotEnded(std::int32_t slot) {
  HeroStatusEffectOwner* hero = liveHero();
  if (!hero) return;
  // The hold at one hit point goes with its slot even when the slot ends
  // while the hero is down: a revived hero would keep it for good.
  if (slot == kRegenerationSlot) {
    if (CharaStatus* status = liveOwner()->getStatus()) status->setHoldAtOne(false);
  }
  if (!hero->statusEffectOwnerAlive()) return;
  const std::int32_t kind = hero->statusEffectKind();
  // Pausing suppresses the end cue and the closing effects of slots 19 and 20, while the visuals
  // are still removed below.
  const bool paused = hero->statusEffectOwnerPaused();
  bool endCue = false;
  switch (slot) {
    case 14:
      // The calls that change the hero's own state, here and in slot 22, are skipped for a
      // network-driven hero; the cue and visual removal are not.
      if (kind == 24 && !hero->statusEffectOwnerNetworkDriven()) hero->setGuardianStopped(true, true);
      endCue = true;
      break;
    case 15:
      if (kind == 21) {
        hero->playStatusEffect("xb_ch021_act_102_01");
        hero->removeStatusEffectVisual(kGlowKind, kGlowInstance, false);
      }
      break;
    case 16:
    case 17:
    case 19:
      if (slot == 19 && kind == 9 && !paused) hero->playStatusEffect("xb_ch009_act_014_02");
      endCue = true;
      break;
    case 18:
      if (kind == 11) hero->removeStatusEffectVisual(kGlowKind, kGlowInstance, false);
      break;
    case 20:
      if (kind == 27 && !paused) hero->playStatusEffect("xb_ch027_act_020_02");
      endCue = true;
      break;
    case 21: endCue = true; break;
    case 22:
      if (!hero->statusEffectOwnerNetworkDriven()) hero->setMimicEnded(false);
      break;
    case kAuraSlot:
      // Sent even when the aura never showed: the camera effect ignores a
      // stop of an effect that does not run.
      stopCameraEffect(kAuraFar);
      stopCameraEffect(kAuraNear);
      hero->removeStatusEffectVisual(kAuraKind, 1, false);
      break;
    default: break;
  }
  if (endCue && !paused) hero->playStatusEffectEndCue();
  // Both instances are removed without checking whether effect B was ever added.
  hero->removeStatusEffectVisual(slot + kEffectKindBase, 1, false);
  hero->removeStatusEffectVisual(slot + kEffectKindBase, 2, false);
}

void HeroStatusEffectBlock::updateSlot(std::int32_t slot, float dt) {
  // The base update goes first, so the glow and the aura work from the slot state it leaves.
  StatusEffectBlock::updateSlot(slot, dt);
  HeroStatusEffectOwner* hero = liveHero();
  if (!hero) return;
  if (hasAllyGlow(slot, hero->statusEffectKind())) updateAllyGlow(*hero, slot);
  if (slot == kAuraSlot) updateAura(*hero);
}

void HeroStatusEffectBlock::updateAllyGlow(HeroStatusEffectOwner& hero, std::int32_t slot) {
  const StatusEffectSlot& s = this->slot(slot);
  if (hero.statusEffectOwnerIsPlayer()) {
    // The player sees its own glow fade over the last fifth of the time;
    // a slot without a time limit never fades.
    if (s.duration > 0.0f && std::trunc(s.remaining) / s.duration < 0.2f) {
      // The remaining time is cut to whole seconds before the division, so the fade starts on a
      // second's edge. With a duration of 10, 2.9 left gives 2 / 10, which is not below 0.2, and
      // 1.9 left gives 0.1 and starts it.
      hero.setStatusEffectVisualState(kGlowKind, kGlowFadingState, 0);
    }
    return;
  }
  hero.hideStatusEffectVisuals();
  float d2 = 0.0f;
  if (!hero.allyPlayerDistanceSq(&d2)) return;
  const float v = std::clamp(d2 - 16.0f, 0.0f, 400.0f);
  hero.setStatusEffectVisualIntensity(kGlowKind, (1.0f - v / 20.0f) * 0.4f, 0);
}

void HeroStatusEffectBlock::updateAura(HeroStatusEffectOwner& hero) {
  float d2 = 0.0f;
  std::uint8_t level = 0;
  if (hero.statusEffectOwnerAlive() && hero.statusEffectAuraVisible() && hero.allyPlayerDistanceSq(&d2)) {
    // Distances are squared: under 8 units is level 1, under 20 is level 2, and beyond that, or
    // with the aura not visible, level 0.
    level = d2 < 64.0f ? 1 : d2 < 400.0f ? 2 : 0;
  }
  // Full strength of 0.9 up to 3 units, then falling with the squared distance: 41 gives (1 - 32 /
  // 64) x 0.9 = 0.45, and from 73 on it is 0. The outer part of level 2 therefore runs the camera
  // effect with the visual at zero intensity.
  const float intensity = level == 0 ? 0.0f : (1.0f - std::clamp(d2 - 9.0f, 0.0f, 64.0f) / 64.0f) * 0.9f;
  hero.setStatusEffectVisualIntensity(kAuraKind, intensity, 0);

  StatusEffectSlot& aura = slotAt(kAuraSlot);
  // The intensity above is sent on every update, but the camera messages below only when the level
  // changes.
  if (level == aura.stateByte) return;
  switch (level) {
    case 1:
      // Set to 1 at either level in range and to 0 outside; stopAura clears it together with the
      // level.
      aura.values[1] = 1.0f;
      startCameraEffect(kAuraNear);
      stopCameraEffect(kAuraFar);
      break;
    case 2:
      aura.values[1] = 1.0f;
      startCameraEffect(kAuraFar);
      stopCameraEffect(kAuraNear);
      break;
    default:
      aura.values[1] = 0.0f;
      stopCameraEffect(kAuraFar);
      stopCameraEffect(kAuraNear);
      break;
  }
  // Stored after the messages, so the next update compares against the level whose camera effect
  // was last requested.
  aura.stateByte = level;
}

}  // namespace vask
